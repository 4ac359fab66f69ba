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

// Each tune is rendered once for all the checks: it takes seconds.
const loudness::Channels& Tune(const std::string& name)
{
    static std::map<std::string, loudness::Channels> rendered;
    if (!rendered.contains(name))
        rendered[name] = render::Tune(ReadBytes(GameSoundFile(name)), GameSoundFile(name).replace_extension(".sf2"));
    return rendered[name];
}

double Seconds(const loudness::Channels& audio)
{
    return audio.front().size() / Rate;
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

TEST(Mix, TheHitStandsOverTheLoudestPlayMusicWithoutClipping)
{
    const loudness::Channels& hit = Effect(HitEffect);
    const loudness::Channels& music = Tune(PlayTune);
    EXPECT_GE(mix::AttackOverMusic(hit, music, Rate), 6.0);
    EXPECT_LT(mix::LoudestOverlay(hit, music, Rate), 1.0f);
}

TEST(Mix, ThePlayTuneNeverSinksAndOutlastsTheLongestRound)
{
    const loudness::Channels& music = Tune(PlayTune);
    const mix::Dip dip = mix::DeepestDip(music, Rate, 5, 92);
    EXPECT_LE(dip.UnderMedian, 6.0) << "the 3 s from " << dip.Start << " s";
    const auto longest = std::max_element(Levels.begin(), Levels.end(), [](const Level& a, const Level& b) {
        return a.TimeLimit < b.TimeLimit;
    });
    // The round's clock starts a moment after the tune.
    EXPECT_GT(Seconds(music), longest->TimeLimit + 5);
}

TEST(Mix, TheMenuTuneLastsWhileTheInstructionsAreRead)
{
    EXPECT_GE(Seconds(Tune(MenuTune)), 75);
}

// An offset would add a click to every stop of the music or an effect.
TEST(Mix, NoSoundCarriesAnOffset)
{
    for (const std::string& name : {PlayTune, MenuTune, std::string("ose_a1.wav"), HitEffect, std::string("ose_b1.wav"),
                                    std::string("ose_d7.wav")}) {
        SCOPED_TRACE(name);
        const loudness::Channels& audio = name.ends_with(".mid") ? Tune(name) : Effect(name);
        for (double offset : mix::Offsets(audio))
            EXPECT_LT(std::abs(offset), 1e-3);
    }
}

} // namespace
