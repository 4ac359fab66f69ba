/*
 * Measures loudness from the frequency-weighted power of the audio. Each channel is filtered,
 * squared and added into running sums, from which the mean power of overlapping windows is read
 * and turned into decibels. Integrated reduces those windows to one gated figure, while Windows
 * returns them all ungated. Averages are taken over power, never over decibels.
 */
#include "Loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pechi::loudness {
namespace {

constexpr double BlockSeconds = 0.4;
constexpr double BlockStep = 0.1;
constexpr double AbsoluteGate = -70;
// Relative to the mean of the blocks that pass the absolute gate, not a level of its own.
constexpr double RelativeGate = -10;

struct Biquad {
    double B0, B1, B2, A1, A2;
};

// The two K-weighting stages, worked out for any sample rate from their analogue forms
// so that 44.1 kHz reads the same as the 48 kHz coefficients the standard lists.
Biquad HeadShelf(double rate)
{
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent maps the analogue corner frequency onto the sample rate; it stays positive and
    // finite only while the rate is above twice f0.
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

Biquad EarHighPass(double rate)
{
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1 + k / q + k * k;
    return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

void Filter(std::vector<double>& signal, const Biquad& f)
{
    // History starts at zero on every call, so a signal must be passed whole, not in pieces.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& sample : signal) {
        const double y = f.B0 * sample + f.B1 * x1 + f.B2 * x2 - f.A1 * y1 - f.A2 * y2;
        x2 = x1;
        x1 = sample;
        y2 = y1;
        y1 = y;
        sample = y;
    }
}

// Running sums of the K-weighted power of all channels: the power of any span is the
// difference of two entries.
std::vector<double> PowerSums(const Channels& audio, double rate)
{
    // The first channel sets the length; the others must be at least as long, since they are
    // indexed up to it.
    const std::size_t length = audio.empty() ? 0 : audio.front().size();
    std::vector<double> sums(length + 1, 0.0);
    for (const std::vector<float>& channel : audio) {
        std::vector<double> weighted(channel.begin(), channel.end());
        Filter(weighted, HeadShelf(rate));
        Filter(weighted, EarHighPass(rate));
        for (std::size_t i = 0; i < length; ++i)
            sums[i + 1] += weighted[i] * weighted[i];
    }
    // Powers 1, 4, 9 become sums 0, 1, 5, 14, so the last two samples hold 14 - 1 = 13.
    for (std::size_t i = 0; i < length; ++i)
        sums[i + 1] += sums[i];
    return sums;
}

std::vector<double> WindowPowers(const Channels& audio, double rate, double window, double step)
{
    const std::vector<double> sums = PowerSums(audio, rate);
    const auto span = static_cast<std::size_t>(std::lround(window * rate));
    const auto hop = static_cast<std::size_t>(std::lround(step * rate));
    // A sound shorter than one window is read over its own length, as a meter hears a
    // single short effect.
    if (span > sums.size() - 1)
        return {sums.size() > 1 ? sums.back() / static_cast<double>(sums.size() - 1) : 0};
    std::vector<double> powers;
    // A window may end exactly on the last sample, but a shorter tail is dropped: 10 samples with
    // span 4 and hop 3 give starts 0, 3 and 6.
    for (std::size_t start = 0; span > 0 && hop > 0 && start + span < sums.size(); start += hop)
        powers.push_back((sums[start + span] - sums[start]) / static_cast<double>(span));
    return powers;
}

double Lufs(double power)
{
    // Zero power has no logarithm, hence the separate value.
    return power > 0 ? -0.691 + 10 * std::log10(power) : Silent;
}

double MeanPowerAbove(const std::vector<double>& powers, double gate)
{
    double total = 0;
    int count = 0;
    for (double power : powers)
        if (Lufs(power) > gate) {
            total += power;
            ++count;
        }
    return count > 0 ? total / count : 0;
}

} // namespace

double Integrated(const Channels& audio, double sampleRate)
{
    const std::vector<double> blocks = WindowPowers(audio, sampleRate, BlockSeconds, BlockStep);
    const double ungated = MeanPowerAbove(blocks, AbsoluteGate);
    if (ungated == 0)
        return Silent;
    // Blocks at -20 and -40 average about -23 in power, so the gate lands near -33, the quiet
    // block drops out and the result is -20. The maximum stops the second gate from falling below
    // the first.
    return Lufs(MeanPowerAbove(blocks, std::max(AbsoluteGate, Lufs(ungated) + RelativeGate)));
}

std::vector<double> Windows(const Channels& audio, double sampleRate, double window, double step)
{
    std::vector<double> loudness;
    for (double power : WindowPowers(audio, sampleRate, window, step))
        loudness.push_back(Lufs(power));
    return loudness;
}

Channels BothSides(const std::vector<float>& mono)
{
    // Channel powers add up, so this reads about 3 dB above the single channel.
    return {mono, mono};
}

} // namespace pechi::loudness
