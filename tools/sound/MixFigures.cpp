/*
 * Takes whole sounds held in memory and reduces them to single figures for judging a mix. The
 * loudness figures cut the sound into windows through loudness::Windows and compare extremes or a
 * median, while the peak and offset figures read the raw samples. Nothing is kept between calls.
 */
#include "MixFigures.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pechi::mix {
namespace {

constexpr double ShortTerm = 3.0;
constexpr double ShortTermStep = 0.5;
constexpr double Attack = 0.03;
// The music's loudest moments: a drum accent, a stab of chords.
constexpr double Moment = 0.1;
constexpr double MomentStep = 0.01;
constexpr double OverlayStep = 0.005;

} // namespace

Dip DeepestDip(const Channels& tune, double sampleRate, double from, double to)
{
    const std::vector<double> all = loudness::Windows(tune, sampleRate, ShortTerm, ShortTermStep);
    // Window i starts at i * 0.5 s, so from 2 and to 10 pick windows 4 to 20 of a long enough
    // tune; the + 1 makes last exclusive.
    const auto first = static_cast<std::size_t>(from / ShortTermStep);
    const auto last = std::min(all.size(), static_cast<std::size_t>(to / ShortTermStep) + 1);
    if (first >= last)
        return {from, 0};
    std::vector<double> checked(all.begin() + first, all.begin() + last);
    const auto quietest = std::min_element(checked.begin(), checked.end());
    // Must come before nth_element, which reorders checked and would lose the window's place.
    // UnderMedian holds the plain loudness until the return turns it into a difference.
    const Dip dip{static_cast<double>(first + static_cast<std::size_t>(quietest - checked.begin())) * ShortTermStep, *quietest};
    std::nth_element(checked.begin(), checked.begin() + checked.size() / 2, checked.end());
    return {dip.Start, checked[checked.size() / 2] - dip.UnderMedian};
}

float Peak(const Channels& audio)
{
    float loudest = 0;
    for (const std::vector<float>& channel : audio)
        for (float sample : channel)
            loudest = std::max(loudest, std::abs(sample));
    return loudest;
}

double AttackOverMusic(const Channels& effect, const Channels& music, double sampleRate)
{
    const double attack = loudness::Windows(effect, sampleRate, Attack, Attack).front();
    const std::vector<double> moments = loudness::Windows(music, sampleRate, Moment, MomentStep);
    return attack - *std::max_element(moments.begin(), moments.end());
}

float LoudestOverlay(const Channels& effect, const Channels& music, double sampleRate)
{
    const auto step = static_cast<std::size_t>(OverlayStep * sampleRate);
    float loudest = 0;
    for (std::size_t c = 0; c < music.size(); ++c) {
        // An effect with fewer channels is reused in turn, so a mono one lies over both sides of
        // stereo music.
        const std::vector<float>& over = effect[c % effect.size()];
        const std::vector<float>& under = music[c];
        for (std::size_t start = 0; start < under.size(); start += step) {
            // Near the end of the music only the part of the effect that still overlaps is added.
            const std::size_t length = std::min(over.size(), under.size() - start);
            for (std::size_t i = 0; i < length; ++i)
                loudest = std::max(loudest, std::abs(over[i] + under[start + i]));
        }
    }
    return loudest;
}

std::vector<double> Offsets(const Channels& audio)
{
    std::vector<double> means;
    for (const std::vector<float>& channel : audio)
        means.push_back(channel.empty() ? 0 : std::accumulate(channel.begin(), channel.end(), 0.0) / static_cast<double>(channel.size()));
    return means;
}

} // namespace pechi::mix
