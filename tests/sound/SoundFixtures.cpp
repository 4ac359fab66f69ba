#include "SoundFixtures.h"

#include <Score.h>
#include <Smf.h>
#include <Synth.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace pechi::soundtest {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pechi-sound-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::filesystem::path& path, std::string_view text)
{
    WriteBytes(path, {text.begin(), text.end()});
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> Tune(std::string_view score)
{
    return score::WriteSmf(score::ParseScore(score));
}

std::vector<std::uint8_t> ToneWav(double seconds, double hz, double level)
{
    synth::Buffer samples = synth::Silence(seconds);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(level * std::sin(2 * std::numbers::pi * hz * i / synth::SampleRate));
    return synth::WriteWav(samples);
}

std::filesystem::path GameSoundFile(std::string_view name)
{
    return std::filesystem::path(PECHI_RUNTIME_DIR) / name;
}

} // namespace pechi::soundtest
