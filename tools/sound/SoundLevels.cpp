// Prints the loudness figures of the game's built sounds: each effect as the mixer plays
// it, each tune as the game's synthesiser renders it, and the hit over the play tune.
//   pechi_sound_levels [folder of the built sounds]

#include "Loudness.h"
#include "MixFigures.h"
#include "Synth.h"
#include "TuneRender.h"

#include <SynthSettings.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace pechi;

// Effects and tunes are both measured at this one rate. Being a double, it also makes the length
// in seconds a fraction rather than a whole number.
constexpr double Rate = sound::synth::SampleRate;

// Reads the whole file into memory. One that cannot be opened throws, which ends the run through
// the handler in main; an empty one gives an empty vector.
std::vector<std::uint8_t> Bytes(const fs::path& path)
{
    // Without binary mode, Windows would turn CR LF pairs into LF and corrupt the samples.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decibels relative to a level of 1, with 20 as the factor because levels are amplitudes: 1 gives
// 0, 0.5 about -6.0, and silence minus infinity.
double Db(double level)
{
    return 20 * std::log10(level);
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path folder = argc > 1 ? argv[1] : PECHI_RUNTIME_DIR;
    try {
        std::printf("%-12s %8s %10s %8s %12s\n", "effect", "LUFS", "peak dBFS", "seconds", "DC");
        std::map<std::string, loudness::Channels> effects;
        for (const char* name : {"ose_a1.wav", "bse_b4.wav", "ose_b1.wav", "ose_d7.wav"}) {
            // The length and the DC figure printed below come from the first channel alone.
            const loudness::Channels played = loudness::BothSides(synth::ReadWav(Bytes(folder / name)));
            std::printf("%-12s %8.1f %10.1f %8.2f %12.2e\n", name, loudness::Integrated(played, Rate),
                        Db(mix::Peak(played)), static_cast<double>(played[0].size()) / Rate, mix::Offsets(played)[0]);
            effects[name] = played;
        }
        std::printf("\n%-12s %8s %10s %8s %12s %12s %18s\n", "tune", "LUFS", "peak dBFS", "seconds", "DC left",
                    "DC right", "deepest 3 s dip");
        std::map<std::string, loudness::Channels> tunes;
        for (const char* name : {"tam-n08.mid", "tamau01.mid"}) {
            // Each tune is rendered with the soundfont of its own name beside it: tam-n08.mid with
            // tam-n08.sf2.
            const loudness::Channels tune = render::Tune(Bytes(folder / name), fs::path(folder / name).replace_extension(".sf2"));
            const std::vector<double> offsets = mix::Offsets(tune);
            const mix::Dip dip = mix::DeepestDip(tune, Rate, 5, 92);
            std::printf("%-12s %8.1f %10.1f %8.1f %12.2e %12.2e %9.1f LU at %.1f s\n", name,
                        loudness::Integrated(tune, Rate), Db(mix::Peak(tune)), static_cast<double>(tune[0].size()) / Rate, offsets[0],
                        offsets[1], dip.UnderMedian, dip.Start);
            tunes[name] = tune;
        }
        // These names must match entries in the lists above, since operator[] would quietly add
        // empty channels for an unknown one.
        const loudness::Channels& hit = effects["bse_b4.wav"];
        const loudness::Channels& play = tunes["tamau01.mid"];
        std::printf("\nhit's first 30 ms over the play tune's loudest 100 ms: %.1f LU\n",
                    mix::AttackOverMusic(hit, play, Rate));
        std::printf("loudest sample of the hit over the play tune: %.1f dBFS\n",
                    Db(mix::LoudestOverlay(hit, play, Rate)));
    } catch (const std::exception& error) {
        // Rows already printed stay on standard output, so only the exit code and this message
        // tell that the figures are incomplete.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
