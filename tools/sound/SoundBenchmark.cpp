// Prints how long each command holds the calling (user-interface) thread over a game's
// worth of commands, how quickly an effect is heard and how much of one core the mixer
// needs while the play tune plays, measured on SDL's disk driver writing to /dev/null (it
// keeps real time as a sound card would).
//   pechi_sound_benchmark [folder with the game's sound files]

#include <Sound.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int Rate = 44100;
constexpr int DeviceBufferFrames = 256;

// Counted on the audio thread after each buffer is mixed.
std::atomic<long> mixedFrames{0};
std::atomic<long> armedAt{-1};
std::atomic<long> firstSound{-1};
std::atomic<Clock::rep> firstSoundAt{0};

void AfterMix(void*, Uint8* stream, int bytes)
{
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    const long frames = bytes / 4;
    const long start = mixedFrames.fetch_add(frames);
    if (armedAt.load() < 0 || firstSound.load() >= 0)
        return;
    for (long i = 0; i < frames; ++i) {
        if (samples[2 * i] != 0 || samples[2 * i + 1] != 0) {
            firstSound = start + i;
            firstSoundAt = Clock::now().time_since_epoch().count();
            return;
        }
    }
}

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double Ms(long frames)
{
    return static_cast<double>(frames) * 1000.0 / Rate;
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Three rounds of what the screens send: the menu tune, a level chosen, the play tune
// with thirty hits, the clear effect; each call timed on this thread.
void CommandTimes(const std::string& folder)
{
    std::map<std::string, std::vector<double>> times;
    auto timed = [&times](const std::string& kind, const std::function<void()>& call) {
        const auto start = Clock::now();
        call();
        times[kind].push_back(MsSince(start));
    };
    auto send = [&timed](const std::string& kind, const std::string& command) {
        timed(kind, [&command] { pechi::sound::SendMci(command); });
    };
    auto effect = [&timed](const char* file) { timed("effect", [file] { pechi::sound::PlayEffect(file); }); };
    std::mt19937 random(2);
    for (int round = 0; round < 3; ++round) {
        send("open", "open \"" + folder + "tam-n08.mid\" alias MainMidi");
        send("play", "play MainMidi from 0");
        std::this_thread::sleep_for(1s);
        send("close", "close MainMidi");
        effect("ose_a1.wav");
        send("open", "open \"" + folder + "tamau01.mid\" alias BackMidi");
        std::this_thread::sleep_for(500ms);
        send("play", "play BackMidi from 0");
        for (int hit = 0; hit < 30; ++hit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(80 + random() % 200));
            effect("bse_b4.wav");
        }
        send("close", "close BackMidi");
        effect("ose_b1.wav");
        std::this_thread::sleep_for(500ms);
    }
    std::vector<double> all;
    std::printf("time on the calling thread in each command over 3 rounds (ms):\n");
    auto report = [](const char* kind, std::vector<double> spent) {
        std::sort(spent.begin(), spent.end());
        const double p99 = spent[std::min(spent.size() - 1, spent.size() * 99 / 100)];
        std::printf("  %-8s %3zu calls: max %.3f, p99 %.3f, median %.3f\n", kind, spent.size(), spent.back(), p99,
                    spent[spent.size() / 2]);
    };
    for (const auto& [kind, spent] : times) {
        report(kind.c_str(), spent);
        all.insert(all.end(), spent.begin(), spent.end());
    }
    report("all", all);
}

// The first play of an effect reads, checks and decodes its file on the sound thread,
// every later one only starts it: both timed on this thread, each over twenty files of
// their own (copies of the hit), a hit's time apart.
void FirstPlayTimes(const std::string& folder)
{
    namespace fs = std::filesystem;
    constexpr int files = 20;
    const fs::path copies = fs::temp_directory_path() / ("pechi-first-plays-" + std::to_string(::getpid()));
    fs::create_directories(copies);
    for (int i = 0; i < files; ++i)
        fs::copy_file(folder + "bse_b4.wav", copies / ("hit" + std::to_string(i) + ".wav"));
    pechi::sound::Start(copies.string() + "/");
    std::vector<double> first, again;
    for (auto* times : {&first, &again}) {
        for (int i = 0; i < files; ++i) {
            std::this_thread::sleep_for(150ms);
            const auto start = Clock::now();
            pechi::sound::PlayEffect("hit" + std::to_string(i) + ".wav");
            times->push_back(MsSince(start));
        }
    }
    pechi::sound::Start(folder);
    std::this_thread::sleep_for(300ms);
    fs::remove_all(copies);
    std::sort(first.begin(), first.end());
    std::sort(again.begin(), again.end());
    std::printf("time on the calling thread in an effect's first play (%d files): max %.3f, median %.3f ms;"
                " in a later play: max %.3f, median %.3f ms\n",
                files, first.back(), first[files / 2], again.back(), again[files / 2]);
}

void EffectLatency()
{
    constexpr int tries = 40;
    std::mt19937 random(1);
    std::vector<long> latencies;
    std::vector<double> waits;
    for (int i = 0; i < tries; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250 + random() % 40)); // let the last hit die away
        firstSound = -1;
        armedAt = mixedFrames.load();
        const auto called = Clock::now();
        pechi::sound::PlayEffect("bse_b4.wav");
        const auto deadline = Clock::now() + 1s;
        while (firstSound.load() < 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        if (firstSound.load() >= 0) {
            latencies.push_back(firstSound.load() - armedAt.load());
            waits.push_back(std::chrono::duration<double, std::milli>(Clock::time_point(Clock::duration(firstSoundAt.load())) - called).count());
        }
        armedAt = -1;
    }
    if (latencies.empty()) {
        std::printf("effect latency: no effect was heard\n");
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    std::sort(waits.begin(), waits.end());
    const auto nextBuffer = std::count(latencies.begin(), latencies.end(), 0L);
    const double fastest = waits.front(), median = waits[waits.size() / 2], slowest = waits.back();
    auto frames = [](double ms) { return static_cast<long>(ms * Rate / 1000); };
    std::printf("effect latency, PlayEffect to its first sound in the mix (%zu hits):\n", waits.size());
    std::printf("  min %.1f, median %.1f, max %.1f ms = %ld, %ld, %ld frames\n", fastest, median, slowest,
                frames(fastest), frames(median), frames(slowest));
    std::printf("  %ld of %zu hits start on the first frame of the next buffer the mixer fills\n", nextBuffer,
                latencies.size());
    std::printf("  then the device buffer of %d frames (%.1f ms) to the speaker: at most %.1f ms = %ld frames in all\n",
                DeviceBufferFrames, Ms(DeviceBufferFrames), slowest + Ms(DeviceBufferFrames),
                frames(slowest) + DeviceBufferFrames);
}

void MixerLoad(const std::string& folder)
{
    auto start = Clock::now();
    pechi::sound::SendMci("open \"" + folder + "tamau01.mid\" alias BackMidi");
    const double openMs = MsSince(start);
    start = Clock::now();
    pechi::sound::SendMci("play BackMidi from 0");
    const double firstPlayMs = MsSince(start);

    constexpr auto span = 10s;
    const double cpuBefore = CpuSeconds();
    start = Clock::now();
    std::this_thread::sleep_for(span);
    const double share = (CpuSeconds() - cpuBefore) / (MsSince(start) / 1000);

    start = Clock::now();
    pechi::sound::SendMci("play BackMidi from 0");
    const double replayMs = MsSince(start);
    pechi::sound::SendMci("close BackMidi");

    std::printf("mixer CPU while the play tune plays (%lld s): %.2f %% of one core\n",
                static_cast<long long>(std::chrono::seconds(span).count()), share * 100);
    std::printf("open of the play tune: %.0f ms; its first play: %.1f ms; play from 0 again: %.0f ms\n", openMs,
                firstPlayMs, replayMs);
}

// Whether the sound thread opens the device, as the mixer it opens it with tells; it may
// wait for a sound server a while first.
bool DeviceOpens()
{
    const auto deadline = Clock::now() + 10s;
    while (!Mix_QuerySpec(nullptr, nullptr, nullptr) && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    std::string folder = argc > 1 ? argv[1] : PECHI_RUNTIME_DIR;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    pechi::sound::Start(folder);

    if (!DeviceOpens()) {
        std::fprintf(stderr, "no audio device\n");
        return 1;
    }
    CommandTimes(folder);
    FirstPlayTimes(folder);
    Mix_SetPostMix(AfterMix, nullptr);
    EffectLatency();
    MixerLoad(folder);
    Mix_SetPostMix(nullptr, nullptr);
    pechi::sound::Shutdown();
    return 0;
}
