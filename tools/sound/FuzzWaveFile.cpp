// libFuzzer target: the check that every effect passes before the mixer decodes it must
// finish on any bytes without reading outside them, and what it lets through must be a
// sound in the device format whose data lies within the file.
#include <WaveFile.h>

#include <cstdint>
#include <cstdlib>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pechi::sound;
    const WaveCheck check = ReadWave({data, size});
    const auto* sound = std::get_if<WaveSound>(&check);
    if (sound && sound->Frames * 4 > size)
        std::abort();
    return 0;
}
