#include "SoundFixtures.h"

#include <Level.h>
#include <SoundFiles.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <variant>

using pechi::soundtest::GameSoundFile;
using pechi::soundtest::ReadBytes;

namespace {

struct Wav {
    int Channels;
    int Rate;
    int Bits;
    std::vector<std::int16_t> Samples; // interleaved
    double Seconds() const { return static_cast<double>(Samples.size()) / Channels / Rate; }
};

std::uint32_t Little(const std::vector<std::uint8_t>& b, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | b[at + i];
    return value;
}

// Reads a canonical PCM WAV: RIFF, WAVE, a "fmt " chunk, then a "data" chunk.
std::optional<Wav> ReadWav(const std::vector<std::uint8_t>& b)
{
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0 ||
        std::memcmp(b.data() + 12, "fmt ", 4) != 0 || Little(b, 20, 2) != 1 || std::memcmp(b.data() + 36, "data", 4) != 0 ||
        Little(b, 4, 4) != b.size() - 8 || Little(b, 40, 4) != b.size() - 44)
        return std::nullopt;
    Wav wav{static_cast<int>(Little(b, 22, 2)), static_cast<int>(Little(b, 24, 4)), static_cast<int>(Little(b, 34, 2)), {}};
    for (std::size_t at = 44; at + 1 < b.size(); at += 2)
        wav.Samples.push_back(static_cast<std::int16_t>(Little(b, at, 2)));
    return wav;
}

TEST(SoundFiles, TunesAreStandardMidiFilesOfTheirLengths)
{
    const auto menuCheck = pechi::sound::ReadMidi(ReadBytes(GameSoundFile("tam-n08.mid")), pechi::sound::TuneLimit);
    const auto* menu = std::get_if<pechi::sound::MidiSummary>(&menuCheck);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Format, 1);
    // Long enough to read the instructions to.
    EXPECT_GE(menu->Seconds, 75);
    EXPECT_LE(menu->Seconds, 120);
    EXPECT_GT(menu->Notes, 200);

    const auto playCheck = pechi::sound::ReadMidi(ReadBytes(GameSoundFile("tamau01.mid")), pechi::sound::TuneLimit);
    const auto* play = std::get_if<pechi::sound::MidiSummary>(&playCheck);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->Format, 1);
    // The play tune lasts through the longest round there is.
    EXPECT_GE(play->Seconds, 60);
    for (const pechi::Level& level : pechi::Levels)
        EXPECT_GE(play->Seconds, level.TimeLimit) << level.Name;
    EXPECT_GT(play->Notes, 500);
}

// A tune or effect that grows near a limit would one day fall silent, so each keeps far
// from them: within a quarter of every count and size, and half the longest effect.
TEST(SoundFiles, EveryFileKeepsWellWithinTheLimits)
{
    using namespace pechi::sound;
    for (const char* name : {"tam-n08.mid", "tamau01.mid"}) {
        SCOPED_TRACE(name);
        const auto bytes = ReadBytes(GameSoundFile(name));
        const MidiCheck check = ReadMidi(bytes, TuneLimit);
        const auto* tune = std::get_if<MidiSummary>(&check);
        ASSERT_TRUE(tune);
        EXPECT_LE(bytes.size() * 4, LargestTune);
        EXPECT_LE(tune->Tracks * 4, TuneLimit.Tracks);
        EXPECT_LE(tune->Events * 4, TuneLimit.Events);
        EXPECT_LE(tune->BusiestMoment * 4, TuneLimit.EventsAtOnce);
    }
    for (const char* name : {"ose_a1.wav", "bse_b4.wav", "ose_b1.wav", "ose_d7.wav"}) {
        SCOPED_TRACE(name);
        const auto bytes = ReadEffect(GameSoundFile(name).string());
        ASSERT_TRUE(bytes);
        EXPECT_LE(bytes->size() * 4, LargestEffect);
        const auto wav = ReadWav(*bytes);
        ASSERT_TRUE(wav);
        EXPECT_LE(wav->Seconds() * 2, LongestEffectSeconds);
    }
}

TEST(SoundFiles, EffectsAreCleanPcmOfTheirLengths)
{
    const struct {
        const char* Name;
        double ShortestSeconds, LongestSeconds;
        double FirstSampleShare; // of the peak: how hard the effect starts
    } effects[] = {
        {"ose_a1.wav", 0.3, 1.0, 0.0},
        {"bse_b4.wav", 0.05, 0.3, 0.25},
        {"ose_b1.wav", 1.8, 2.5, 0.0},
        {"ose_d7.wav", 1.0, 2.0, 0.0},
    };
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.Name);
        const auto wav = ReadWav(ReadBytes(GameSoundFile(effect.Name)));
        ASSERT_TRUE(wav);
        EXPECT_EQ(wav->Rate, 44100);
        EXPECT_EQ(wav->Bits, 16);
        // The audio device's own format, which the mixer plays as it is.
        EXPECT_EQ(wav->Channels, 2);
        EXPECT_GE(wav->Seconds(), effect.ShortestSeconds);
        EXPECT_LE(wav->Seconds(), effect.LongestSeconds);

        int peak = 0;
        for (std::int16_t sample : wav->Samples)
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        EXPECT_LT(peak, 32767 * 9 / 10) << "too close to clipping";
        EXPECT_GT(peak, 32767 / 4) << "too quiet";

        // Heard at once: no silence before the sound, within its first 5 ms.
        const std::size_t firstMs = 5 * static_cast<std::size_t>(wav->Rate * wav->Channels) / 1000;
        int opening = 0;
        for (std::size_t i = 0; i < firstMs; ++i)
            opening = std::max(opening, std::abs(static_cast<int>(wav->Samples[i])));
        EXPECT_GE(opening, peak / 50);
        EXPECT_GE(std::abs(static_cast<int>(wav->Samples[0])), peak * effect.FirstSampleShare);
    }
}

} // namespace
