#include "WaveFile.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace pechi::sound {
namespace {

std::uint32_t Little(std::span<const std::uint8_t> bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + i];
    return value;
}

bool Named(std::span<const std::uint8_t> bytes, std::size_t at, const char* name)
{
    return std::memcmp(bytes.data() + at, name, 4) == 0;
}

bool PlainFormat(std::uint32_t encoding, std::uint32_t channels, std::uint32_t rate, std::uint32_t bits, std::uint32_t blockAlign)
{
    const bool integer = encoding == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floating = encoding == 3 && bits == 32;
    return (integer || floating) && (channels == 1 || channels == 2) && rate >= 8000 && rate <= 96000 &&
           blockAlign == channels * bits / 8;
}

} // namespace

WaveCheck ReadWave(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 12 || !Named(bytes, 0, "RIFF") || !Named(bytes, 8, "WAVE"))
        return WaveFault::Malformed;
    std::optional<WaveSound> format;
    std::uint64_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = Little(bytes, at + 4, 4);
        const std::uint64_t body = at + 8, present = bytes.size() - body;
        if (Named(bytes, at, "fmt ") && !format) {
            if (length < 16 || length > present)
                return WaveFault::Malformed;
            const std::uint32_t encoding = Little(bytes, body, 2), channels = Little(bytes, body + 2, 2),
                                rate = Little(bytes, body + 4, 4), blockAlign = Little(bytes, body + 12, 2),
                                bits = Little(bytes, body + 14, 2);
            if (!PlainFormat(encoding, channels, rate, bits, blockAlign))
                return WaveFault::OddFormat;
            format = WaveSound{static_cast<int>(channels), static_cast<int>(rate), static_cast<int>(bits), 0};
        } else if (Named(bytes, at, "data")) {
            if (!format)
                return WaveFault::Malformed;
            // A data chunk cut short decodes to what is there.
            format->Frames = static_cast<std::size_t>(std::min<std::uint64_t>(length, present)) /
                             static_cast<std::size_t>(format->Channels * format->Bits / 8);
            return *format;
        }
        at = body + length + (length & 1); // chunks start at even offsets
    }
    return WaveFault::Malformed;
}

} // namespace pechi::sound
