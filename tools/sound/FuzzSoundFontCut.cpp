// libFuzzer target: the build's soundfont cutter must refuse or cut any bytes without
// reading outside them, keep to its limits, and write only cuts that it reads back.
#include "SoundFontCut.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pechi::soundfont;
    const CutLimits limits{.Records = 4096, .Bytes = 8 << 20};
    Bytes cut;
    try {
        const SoundFont source({data, size});
        // Every preset, each on a few keys of its own, so that zones are both kept and left.
        std::map<Preset, Keys> asked;
        for (const Preset preset : source.Presets())
            asked[preset].set(static_cast<std::size_t>(preset.Program + preset.Bank) % 128).set(60);
        asked[{0, 0}].set(64);
        cut = source.Cut(source.Sounding(asked), limits);
    } catch (const CutError&) {
        return 0;
    }
    if (cut.size() > limits.Bytes + (1 << 20))
        std::abort();
    try {
        const SoundFont again(cut);
    } catch (const CutError&) {
        std::abort();
    }
    return 0;
}
