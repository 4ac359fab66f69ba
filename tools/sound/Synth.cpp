/*
 * Mixes synthesised voices into a mono float buffer, then trims it, sets its loudness and converts
 * it to or from WAV bytes. Each voice lengthens the buffer to fit its own tail and adds to the
 * samples already there, so voices may overlap and be laid down in any order. Start times count
 * from the buffer's first sample, which Finish may cut away, so Finish belongs after the last
 * voice. Samples stay unclipped floats until WriteWav limits them to 16 bits.
 */
#include "Synth.h"

#include "Loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

namespace pechi::synth {
namespace {

constexpr double TwoPi = 2 * std::numbers::pi;
constexpr double Nyquist = SampleRate / 2.0;

// Samples beyond this level below the peak count as silence when a sound is trimmed.
constexpr float AudibleLevel = 1.0f / 1000;
constexpr double FadeSeconds = 0.006;

// Rounds down to a whole sample and takes negative times as zero, so 0.006 s gives 264 samples.
std::size_t At(double seconds)
{
    return static_cast<std::size_t>(std::max(0.0, seconds) * SampleRate);
}

// Never shortens the buffer, so a short voice can't cut off a longer one; new samples are zero
// because the voices add to them.
void Grow(Buffer& out, std::size_t size)
{
    if (out.size() < size)
        out.resize(size, 0.0f);
}

// A decay time long enough for a voice to fall below hearing.
double Tail(double decay)
{
    // exp(-7) is about 0.0009, just under AudibleLevel.
    return decay * 7;
}

} // namespace

Buffer Silence(double seconds)
{
    return Buffer(At(seconds), 0.0f);
}

void Bell(Buffer& out, double start, double hz, double gain, double decay)
{
    struct Partial {
        double Ratio, Gain, DecayShare;
    };
    constexpr Partial partials[] = {{1.0, 1.0, 1.0}, {2.0, 0.35, 0.6}, {3.01, 0.18, 0.4}, {4.2, 0.12, 0.25}, {5.43, 0.06, 0.15}};
    // Struck, but not so hard that the strike clicks.
    constexpr double strike = 0.0015;
    const std::size_t begin = At(start);
    const std::size_t length = At(Tail(decay));
    Grow(out, begin + length);
    for (const Partial& partial : partials) {
        const double partialHz = hz * partial.Ratio;
        // Partials near or above the Nyquist frequency would fold back as false lower tones. At
        // 4000 Hz the 5.43 partial (21720 Hz) is left out, while the 4.2 one (16800 Hz) stays.
        if (partialHz >= Nyquist * 0.9)
            continue;
        const double partialDecay = decay * partial.DecayShare;
        for (std::size_t i = 0; i < length; ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            // The pitch is constant, so the sine can be taken straight from t; voices with a
            // moving pitch have to accumulate their phase instead.
            const double level = std::min(1.0, t / strike) * std::exp(-t / partialDecay);
            out[begin + i] += static_cast<float>(gain * partial.Gain * level * std::sin(TwoPi * partialHz * t));
        }
    }
}

void Brass(Buffer& out, double start, double seconds, double hz, double gain)
{
    constexpr double attack = 0.03;
    constexpr double release = 0.08;
    constexpr double vibratoDepth = 0.006;
    // Rises to 1 over the attack, then sinks to 0.75 during the next 0.3 s and stays there.
    auto held = [&](double t) { return t < attack ? t / attack : 1.0 - 0.25 * std::min(1.0, (t - attack) / 0.3); };
    // The release starts from the level the note has reached, so there is no jump at its end: a
    // note of 0.08 s lets go from about 0.96.
    const double releaseFrom = held(seconds);
    // Harmonics stop below the Nyquist frequency even at the top of the vibrato.
    const int harmonics = std::min(24, static_cast<int>(Nyquist * 0.9 / (hz * (1 + vibratoDepth))));

    const std::size_t begin = At(start);
    const std::size_t length = At(seconds + release);
    Grow(out, begin + length);
    double phase = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double level = t < seconds ? held(t) : releaseFrom * std::max(0.0, 1 - (t - seconds) / release);
        const double vibrato = 1 + vibratoDepth * std::min(1.0, std::max(0.0, t - 0.25) / 0.2) * std::sin(TwoPi * 5.5 * t);
        // Summing a small step per sample keeps the wave continuous while the vibrato bends the
        // pitch. The harmonics use multiples of this one phase and so stay locked together.
        phase += TwoPi * hz * vibrato / SampleRate;
        // Goes from 2 to 7 in the first 0.06 s. The factor exp(-(k - 1) / brightness) for harmonic
        // 8 thereby grows from about 0.03 to 0.37, which opens the tone.
        const double brightness = 2 + 5 * std::min(1.0, t / (attack * 2));
        double sample = 0;
        for (int k = 1; k <= harmonics; ++k)
            sample += std::exp(-(k - 1) / brightness) / k * std::sin(k * phase);
        out[begin + i] += static_cast<float>(gain * level * sample);
    }
}

void Hoot(Buffer& out, double start, double seconds, double hz, double endHz, double gain, double vibratoDepth)
{
    constexpr double attack = 0.04;
    constexpr double release = 0.12;
    const std::size_t begin = At(start);
    const std::size_t length = At(seconds + release);
    Grow(out, begin + length);
    double phase = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double glide = std::min(1.0, t / seconds);
        // The glide is even in musical intervals, not in hertz: halfway from 400 to 800 Hz it is
        // at about 566. Both pitches must be above zero. During the release the glide stays at
        // endHz.
        const double pitch = hz * std::pow(endHz / hz, glide) * (1 + vibratoDepth * std::sin(TwoPi * 6 * t));
        phase += TwoPi * pitch / SampleRate;
        const double level = t < attack ? t / attack : t < seconds ? 1.0 : std::max(0.0, 1 - (t - seconds) / release);
        const double sample = std::sin(phase) + 0.22 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase);
        out[begin + i] += static_cast<float>(gain * level * sample);
    }
}

void Thump(Buffer& out, double start, double fromHz, double toHz, double sweep, double gain, double decay, double strike)
{
    const std::size_t begin = At(start);
    const std::size_t length = At(Tail(decay));
    Grow(out, begin + length);
    double phase = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        // sweep is a time constant: after that time about 37% of the distance is left, so a drop
        // from 900 to 260 Hz with sweep 0.015 is then near 495 Hz.
        const double pitch = toHz + (fromHz - toHz) * std::exp(-t / sweep);
        phase += TwoPi * pitch / SampleRate;
        // A strike of 0 takes the second branch from the first sample, so nothing is divided by
        // zero.
        const double level = (t < strike ? t / strike : 1.0) * std::exp(-t / decay);
        // The quarter turn starts the sine at its peak, so that without a strike time the hit
        // begins at full level.
        out[begin + i] += static_cast<float>(gain * level * std::sin(phase + std::numbers::pi / 2));
    }
}

// Noise from a fixed seed, so that every build writes the same file, through a band-pass
// biquad (constant peak gain) and shaped by the envelope.
template <typename Envelope>
void FilteredNoise(Buffer& out, double start, double seconds, double centreHz, double q, double gain, Envelope envelope)
{
    // The coefficients are divided by a0 once here. The x1 term is missing from the sum below
    // because its coefficient is zero in this band-pass; x1 is kept only to become x2.
    const double w = TwoPi * centreHz / SampleRate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    // The generator is local, so each call draws the same sequence and voices differ only by
    // filter, envelope and length.
    std::mt19937 noise(12345);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    const std::size_t begin = At(start);
    const std::size_t length = At(seconds);
    Grow(out, begin + length);
    for (std::size_t i = 0; i < length; ++i) {
        // The envelope shapes the noise before the filter, which therefore rounds off sudden
        // changes of level.
        const double x = white(noise) * envelope(static_cast<double>(i) / SampleRate);
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        out[begin + i] += static_cast<float>(gain * y);
    }
}

void Crack(Buffer& out, double start, double centreHz, double q, double gain, double hold, double decay)
{
    FilteredNoise(out, start, hold + Tail(decay), centreHz, q, gain,
                  [&](double t) { return t < hold ? 1.0 : std::exp(-(t - hold) / decay); });
}

void Cymbal(Buffer& out, double start, double swell, double gain, double decay)
{
    constexpr double centreHz = 7500, q = 0.6;
    // The squared swell is at a quarter of its level halfway through and meets the decay at
    // exactly 1.
    FilteredNoise(out, start, swell + Tail(decay), centreHz, q, gain,
                  [&](double t) { return t < swell ? std::pow(t / swell, 2) : std::exp(-(t - swell) / decay); });
}

void Finish(Buffer& out, double lufs)
{
    float loudest = 0;
    for (float sample : out)
        loudest = std::max(loudest, std::abs(sample));
    // An empty or all-zero buffer is left as it is, since it has no level to scale.
    if (loudest == 0)
        return;
    // The threshold is relative to the peak, so the gains of the recipe don't affect the trim. The
    // peak itself passes, so both searches find a sample.
    const auto first = std::find_if(out.begin(), out.end(), [&](float s) { return std::abs(s) >= loudest * AudibleLevel; });
    out.erase(out.begin(), first);
    const auto last = std::find_if(out.rbegin(), out.rend(), [&](float s) { return std::abs(s) >= loudest * AudibleLevel; });
    // base() of a reverse iterator points one past its sample, so the last audible sample is kept.
    out.erase(last.base(), out.end());

    // A sound shorter than the fade time fades over its whole length.
    const std::size_t fade = std::min(out.size(), At(FadeSeconds));
    for (std::size_t i = 0; i < fade; ++i)
        out[out.size() - fade + i] *= static_cast<float>(fade - i) / static_cast<float>(fade);
    // Measured after the trim and fade, as both change the loudness.
    const double measured = loudness::Integrated(loudness::BothSides(out), SampleRate);
    if (measured == loudness::Silent)
        throw std::runtime_error("an effect too quiet to set by its loudness");
    // Decibels to a linear factor: from -20 to -14 LUFS is 6 dB, about 1.995.
    const double scale = std::pow(10.0, (lufs - measured) / 20);
    for (float& sample : out)
        sample = static_cast<float>(sample * scale);
}

std::vector<std::uint8_t> WriteWav(const Buffer& samples)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + samples.size() * 2);
    // Writes the low byte first, as WAV requires, whatever the machine's own byte order.
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // The array length of 5 counts the terminating zero, which isn't written.
    auto tag = [&](const char (&text)[5]) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(text[i]));
    };
    // Four bytes per mono sample: 100 samples make 400 bytes of data, and a RIFF size of 436,
    // which leaves out the first 8 of the 44 header bytes.
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2 * Sides);
    tag("RIFF");
    put(36 + dataSize, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2); // PCM
    put(Sides, 2);
    put(SampleRate, 4);
    put(SampleRate * 2 * Sides, 4);
    put(2 * Sides, 2);
    put(16, 2);
    tag("data");
    put(dataSize, 4);
    for (float sample : samples) {
        // Clamping first keeps the value between -32767 and 32767, so the 16-bit cast can't wrap a
        // loud peak to the opposite sign.
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        for (int side = 0; side < Sides; ++side)
            put(static_cast<std::uint32_t>(static_cast<std::int16_t>(value)), 2);
    }
    return bytes;
}

Buffer ReadWav(const std::vector<std::uint8_t>& bytes)
{
    constexpr std::size_t header = 44;
    // Taking the header from WriteWav keeps reader and writer in step if the format changes.
    const std::vector<std::uint8_t> expected = WriteWav({});
    auto field = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
    // Everything but the two sizes matches the header of an empty file.
    if (bytes.size() < header || !std::equal(bytes.begin() + 8, bytes.begin() + 40, expected.begin() + 8) ||
        static_cast<std::size_t>(field(40)) != bytes.size() - header)
        throw std::runtime_error("not a WAV of the sound builder");
    Buffer samples((bytes.size() - header) / (2 * Sides));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t at = header + 2 * Sides * i;
        // Only the left side is read, as both are equal. The cast restores the sign (0xFFFF
        // becomes -1), and the divisor undoes WriteWav's scale.
        samples[i] = static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8) / 32767.0f;
    }
    return samples;
}

} // namespace pechi::synth
