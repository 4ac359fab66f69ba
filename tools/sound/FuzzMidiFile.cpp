// libFuzzer target: the check that every tune passes before it reaches the synthesiser
// must finish on any bytes without reading outside them.
#include <MidiFile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto summary = pechi::sound::ReadMidi({data, size});
    if (summary && (summary->Tracks < 1 || summary->Notes < 0 || !(summary->Seconds >= 0)))
        std::abort();
    return 0;
}
