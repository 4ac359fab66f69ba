// Writes the game's sound files: each score given becomes "<its name>.mid" and every
// effect recipe its ".wav", all in the output folder.
//   pechi_sound_builder <output folder> <score file>...

#include "Effects.h"
#include "Score.h"
#include "Smf.h"
#include "Synth.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written beside and then renamed, so the game never finds half a file.
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    const fs::path partial = path.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + partial.string());
    }
    fs::rename(partial, path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " <output folder> <score file>...\n";
        return 2;
    }
    const fs::path folder = argv[1];
    try {
        fs::create_directories(folder);
        for (int i = 2; i < argc; ++i) {
            const fs::path score = argv[i];
            try {
                const pechi::score::Song song = pechi::score::ParseScore(ReadText(score));
                WriteFile(folder / score.stem().concat(".mid"), pechi::score::WriteSmf(song));
            } catch (const pechi::score::ScoreError& error) {
                std::cerr << score.string() << ":" << error.Line << ": " << error.what() << "\n";
                return 1;
            }
        }
        for (const pechi::effects::Effect& effect : pechi::effects::All())
            WriteFile(folder / effect.FileName, pechi::synth::WriteWav(effect.Make()));
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
