// libFuzzer target: the check that every tune passes before it reaches the synthesiser
// must finish on any bytes without reading outside them, and what it lets through must
// keep within the limits.
#include <SoundFiles.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pechi::sound;
    const MidiCheck check = ReadMidi({data, size}, TuneLimit);
    const auto* summary = std::get_if<MidiSummary>(&check);
    if (summary && (summary->Tracks < 1 || summary->Tracks > TuneLimit.Tracks || summary->Notes < 0 ||
                    summary->Events > TuneLimit.Events || summary->BusiestMoment > TuneLimit.EventsAtOnce ||
                    !(summary->Seconds >= 0)))
        std::abort();
    return 0;
}
