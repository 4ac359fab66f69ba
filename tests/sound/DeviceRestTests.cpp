// The audio device rests while nothing sounds and wakes at the next sound. The layer
// here looks at the device every 5 ms and rests it after 25 ms of quiet, instead of once
// a second and after five, so that it has looked many times while the test looks once
// (each look of the test's at what sounds wakes the sound thread, and a look of the
// device's comes only while the thread is left waiting); and the test checks the order of
// what happens, never how long it took. (Run in one process after other tests, which start
// the layer first, it waits out the game's rest.)

#include "SoundFixtures.h"

#include <SoundProbe.h>
#include <SoundThread.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace pechi::sound;
using pechi::soundtest::GameSoundFile;
using pechi::soundtest::HangWatch;
using namespace std::chrono_literals;

namespace {

constexpr Device::Rest ShortRest{5ms, 25ms};

// Whether SDL's audio thread, which mixes a buffer every few milliseconds while the device
// is open, runs now. It is made as the device opens, by the sound thread, whose name it
// has until SDL gives it its own; and it is gone once the device's close has returned.
bool AudioThreadRuns()
{
    int soundThreads = 0;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(thread.path() / "comm"), name);
        if (name.starts_with("SDLAudio"))
            return true;
        soundThreads += name == "pechi-sound";
    }
    return soundThreads > 1;
}

// Looks again and again until `done`; false only if it never is within the hang limit.
bool WaitFor(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + HangWatch::Limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Plays an effect and looks at the device until the effect is over: false if the device
// was ever seen closed while the effect sounded, or the effect was never seen sounding.
// The effect is seen sounding first, then the device looked at, and the effect asked
// again: still sounding then, it was sounding when the device was looked at. An effect
// the test came too late to see is played again.
bool OpenAllAlong(const std::string& effect)
{
    const std::string path = GameSoundFile(effect).string();
    return WaitFor([&] {
        PlayEffect(effect);
        if (PlayingEffect() != path)
            return false;
        bool seen = false;
        for (;;) {
            const bool open = AudioThreadRuns();
            if (PlayingEffect() != path)
                return seen;
            if (!open) {
                ADD_FAILURE() << "the device rests while " << effect << " sounds";
                return true;
            }
            seen = true;
            std::this_thread::sleep_for(10ms);
        }
    });
}

TEST(QuietDevice, RestsUntilTheNextSound)
{
    SoundThread::Instance().Start(ShortRest);
    pechi::sound::Start(GameSoundFile("").string());
    ASSERT_TRUE(DeviceOpen());

    // The longest effect sounds through several rests' time, over the menu's tune.
    ASSERT_EQ(SendMci("open \"" + GameSoundFile("tam-n08.mid").string() + "\" alias MainMidi"), MciResult::Ok);
    ASSERT_EQ(SendMci("play MainMidi from 0"), MciResult::Ok);
    EXPECT_TRUE(OpenAllAlong("ose_d7.wav")) << "the effect was never seen sounding";
    EXPECT_TRUE(AudioThreadRuns()) << "the device rests while the tune sounds";

    SendMci("close MainMidi");
    EXPECT_TRUE(WaitFor([] { return !AudioThreadRuns(); })) << "nothing sounds, yet the device mixes silence";

    EXPECT_TRUE(OpenAllAlong("ose_d7.wav")) << "the next sound does not wake the device";
}

} // namespace
