#include "SoundFixtures.h"

#include <Level.h>
#include <Loudness.h>
#include <MixFigures.h>
#include <Synth.h>
#include <TuneRender.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

// The game's built sounds, judged as the player hears them: effects through the mixer at
// full volume, tunes through the game's synthesiser at its music level.
namespace {

using namespace pechi;
using soundtest::GameSoundFile;
using soundtest::ReadBytes;

constexpr double Rate = synth::SampleRate;
const std::string PlayTune = "tamau01.mid";
const std::string MenuTune = "tam-n08.mid";
const std::string HitEffect = "bse_b4.wav";

const loudness::Channels& Effect(const std::string& name)
{
    static std::map<std::string, loudness::Channels> played;
    if (!played.contains(name))
        played[name] = loudness::BothSides(synth::ReadWav(ReadBytes(GameSoundFile(name))));
    return played[name];
}

loudness::Channels Tune(const std::string& name)
{
    return render::Tune(ReadBytes(GameSoundFile(name)), GameSoundFile(name).replace_extension(".sf2"));
}

double Seconds(const loudness::Channels& audio)
{
    return static_cast<double>(audio.front().size()) / Rate;
}

TEST(Mix, EachEffectHasItsLoudnessWithoutClipping)
{
    const struct {
        const char* File;
        double Lufs;
    } effects[] = {
        {"ose_a1.wav", -16}, // a level is chosen
        {"bse_b4.wav", -14}, // a mole is hit: the loudest, it must cut through the music
        {"ose_b1.wav", -13}, // the round is cleared
        {"ose_d7.wav", -17}, // time is up: the gentlest
    };
    double loudest = loudness::Silent, quietest = 0;
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.File);
        const loudness::Channels& played = Effect(effect.File);
        const double lufs = loudness::Integrated(played, Rate);
        EXPECT_NEAR(lufs, effect.Lufs, 1.0);
        EXPECT_LT(mix::Peak(played), 32767 / 32768.0f);
        loudest = std::max(loudest, lufs);
        quietest = std::min(quietest, lufs);
    }
    EXPECT_LE(loudest - quietest, 6.0);
}

// An offset would add a click to every stop of the music or an effect.
void ExpectNoOffset(const loudness::Channels& audio)
{
    for (double offset : mix::Offsets(audio))
        EXPECT_LT(std::abs(offset), 1e-3);
}

TEST(Mix, NoEffectCarriesAnOffset)
{
    for (const char* name : {"ose_a1.wav", "bse_b4.wav", "ose_b1.wav", "ose_d7.wav"}) {
        SCOPED_TRACE(name);
        ExpectNoOffset(Effect(name));
    }
}

// A tune takes seconds to render, and each test runs in a process of its own: all that is
// checked of one tune is checked in one test.
TEST(Mix, ThePlayTune)
{
    const loudness::Channels music = Tune(PlayTune);
    {
        SCOPED_TRACE("the hit stands over the loudest music without clipping");
        const loudness::Channels& hit = Effect(HitEffect);
        EXPECT_GE(mix::AttackOverMusic(hit, music, Rate), 6.0);
        EXPECT_LT(mix::LoudestOverlay(hit, music, Rate), 1.0f);
    }
    {
        SCOPED_TRACE("it never sinks and outlasts the longest round");
        const mix::Dip dip = mix::DeepestDip(music, Rate, 5, 92);
        EXPECT_LE(dip.UnderMedian, 6.0) << "the 3 s from " << dip.Start << " s";
        const auto longest = std::max_element(Levels.begin(), Levels.end(), [](const Level& a, const Level& b) {
            return a.TimeLimit < b.TimeLimit;
        });
        // The round's clock starts a moment after the tune.
        EXPECT_GT(Seconds(music), longest->TimeLimit + 5);
    }
    {
        SCOPED_TRACE("it carries no offset");
        ExpectNoOffset(music);
    }
}

TEST(Mix, TheMenuTune)
{
    const loudness::Channels music = Tune(MenuTune);
    {
        SCOPED_TRACE("it lasts while the instructions are read");
        EXPECT_GE(Seconds(music), 75);
    }
    {
        SCOPED_TRACE("it carries no offset");
        ExpectNoOffset(music);
    }
}

} // namespace
