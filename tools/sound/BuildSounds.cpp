// Writes the game's sound files: each score given becomes "<its name>.mid", with
// "<its name>.sf2", the soundfont cut to what the tune plays, and every effect recipe its
// ".wav", all in the output folder.
//   pechi_sound_builder <output folder> <soundfont> <score file>...

#include "Effects.h"
#include "Score.h"
#include "Smf.h"
#include "SoundFontCut.h"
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

std::vector<std::uint8_t> ReadBytes(const fs::path& path)
{
    const std::string text = ReadText(path);
    return {text.begin(), text.end()};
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
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " <output folder> <soundfont> <score file>...\n";
        return 2;
    }
    const fs::path folder = argv[1];
    try {
        fs::create_directories(folder);
        const std::vector<std::uint8_t> soundFontFile = ReadBytes(argv[2]);
        const pechi::soundfont::SoundFont soundFont(soundFontFile);
        for (int i = 3; i < argc; ++i) {
            const fs::path score = argv[i];
            try {
                const pechi::score::Song song = pechi::score::ParseScore(ReadText(score));
                const std::vector<std::uint8_t> tune = pechi::score::WriteSmf(song);
                WriteFile(folder / score.stem().concat(".mid"), tune);
                WriteFile(folder / score.stem().concat(".sf2"), pechi::soundfont::CutForTune(soundFont, tune));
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
