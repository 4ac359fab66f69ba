#include "SoundFiles.h"

#include "MidiFile.h"
#include "SoundLog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace pechi::sound {
namespace {

constexpr std::uintmax_t LargestTune = 4 << 20;
constexpr std::uintmax_t LargestEffect = 16 << 20;

// Only plain files are read: a FIFO or a device would block.
bool PlainFile(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::uintmax_t largest)
{
    std::error_code error;
    const auto file = std::filesystem::u8path(path);
    if (!PlainFile(file) || std::filesystem::file_size(file, error) > largest || error)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return bytes;
}

bool LooksLikeWav(const std::vector<std::uint8_t>& bytes)
{
    constexpr std::string_view riff = "RIFF", wave = "WAVE";
    return bytes.size() >= 12 && std::equal(riff.begin(), riff.end(), bytes.begin()) &&
           std::equal(wave.begin(), wave.end(), bytes.begin() + 8);
}

} // namespace

std::optional<std::vector<std::uint8_t>> ReadTune(const std::string& path)
{
    auto bytes = ReadFile(path, LargestTune);
    if (!bytes || !ReadMidi(*bytes)) {
        qCWarning(lcSound) << "not a readable Standard MIDI File:" << path.c_str();
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>> ReadEffect(const std::string& path)
{
    auto bytes = ReadFile(path, LargestEffect);
    if (!bytes || !LooksLikeWav(*bytes)) {
        qCWarning(lcSound) << "cannot read effect" << path.c_str() << ":" << (!bytes ? "unreadable" : "not a WAV file");
        return std::nullopt;
    }
    return bytes;
}

} // namespace pechi::sound
