// Prints how long reading and checking a sound file takes, for the game's own files, for
// the largest and busiest ones the limits let through, and for files made to swamp the
// synthesiser or the memory: the wait a first play may cost its caller before anything
// is decoded.
//   pechi_file_check_benchmark

#include "SoundFileFixtures.h"

#include <SoundFiles.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

using namespace pechi::sound;
using namespace pechi::soundtest;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Reader = std::optional<Bytes> (*)(const std::string&);

constexpr std::size_t MiB = 1 << 20;
constexpr int Rounds = 20;

void Measure(const char* what, const std::string& path, Reader read)
{
    using Clock = std::chrono::steady_clock;
    double best = 1e9, worst = 0;
    bool taken = false;
    for (int round = 0; round < Rounds; ++round) {
        const auto start = Clock::now();
        taken = read(path).has_value();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        best = std::min(best, ms);
        worst = std::max(worst, ms);
    }
    std::printf("%-44s %-8s %8.2f %8.2f\n", what, taken ? "taken" : "refused", best, worst);
}

void Measure(const TempDir& dir, const char* what, const Bytes& file, Reader read)
{
    const std::string path = dir / what;
    WriteBytes(path, file);
    Measure(what, path, read);
}

} // namespace

int main()
{
    TempDir dir;
    std::printf("%-44s %-8s %8s %8s\n", "file", "", "best ms", "worst ms");
    Measure("the menu tune", GameSoundFile("tam-n08.mid"), ReadTune);
    Measure("the play tune", GameSoundFile("tamau01.mid"), ReadTune);
    Measure("the longest effect", GameSoundFile("ose_d7.wav"), ReadEffect);
    Measure(dir, "100,000 events 52 ms apart", BusyTune(TuneLimit.Events - 1, 50), ReadTune);
    Measure(dir, "256 events at once", BusyTune(TuneLimit.EventsAtOnce - 1, 0), ReadTune);
    Measure(dir, "1.3 million notes 1 ms apart", BusyTune(1'300'000, 1), ReadTune);
    Measure(dir, "1.3 million notes at once", BusyTune(1'300'000, 0), ReadTune);
    Measure(dir, "5 s of 16-bit stereo at 44.1 kHz", Wav(1, 2, 44100, 16, 5 * 44100 * 4), ReadEffect);
    Measure(dir, "16 MiB of 8-bit mono at 8 kHz", Wav(1, 1, 8000, 8, 16 * MiB - 44), ReadEffect);
    Measure(dir, "4 MiB of 16-bit stereo at 44.1 kHz", Wav(1, 2, 44100, 16, 4 * MiB - 44), ReadEffect);
    const std::string unreadable = dir / "unreadable";
    std::filesystem::create_symlink("/proc/self/pagemap", unreadable);
    Measure("a tune that cannot be read", unreadable, ReadTune);
    Measure("an effect that cannot be read", unreadable, ReadEffect);
}
