/*
 * Makes sounds for the tests: tunes from score text, each written with a SoundFont cut to fit it,
 * and plain sine tones as WAV bytes.
 */
#include "SoundFixtures.h"

#include "SoundFontCut.h"

#include <Score.h>
#include <Smf.h>
#include <Synth.h>

#include <cmath>
#include <numbers>

namespace pechi::soundtest {

std::vector<std::uint8_t> Tune(std::string_view score)
{
    return score::WriteSmf(score::ParseScore(score));
}

std::filesystem::path SystemSoundFont()
{
    return PECHI_SYSTEM_SOUNDFONT;
}

void WriteTune(const std::filesystem::path& path, const std::vector<std::uint8_t>& tune)
{
    // Both are static so that the system font is read once per process. The source is built from
    // these bytes, so they must come first.
    static const std::vector<std::uint8_t> system = ReadBytes(SystemSoundFont());
    static const soundfont::SoundFont source(system);
    WriteBytes(path, tune);
    WriteBytes(std::filesystem::path(path).replace_extension(".sf2"), soundfont::CutForTune(source, tune));
}

std::vector<std::uint8_t> ToneWav(double seconds, double hz, double level)
{
    synth::Buffer samples = synth::Silence(seconds);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(level * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / synth::SampleRate));
    return synth::WriteWav(samples);
}

} // namespace pechi::soundtest
