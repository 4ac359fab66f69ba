#pragma once

#include "MidiFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fluidsynth.h>

namespace pechi::sound {

// A soundfont file as the synthesiser would read it, with only a few of its presets in its
// tables. FluidSynth keeps every preset of a soundfont it loads, each zone with a full set
// of generators: TimGM6mb's 136 presets take 5.7 MB of it, the tunes' dozen 1 MB. The
// bytes up to the sample data and the cut-down tables are held here; the sample data
// itself is read from the file, where it lies.
struct SoundFontImage {
    std::string Path;                    // the soundfont file
    std::vector<std::uint8_t> Head;      // the file's first bytes, up to its sample data
    std::uint64_t SamplesEnd = 0;        // the file's bytes from Head's end to here follow
    std::vector<std::uint8_t> Tables;    // then these: the preset and instrument tables

    std::uint64_t Size() const { return SamplesEnd + Tables.size(); }
};

// A soundfont file that can be cut: its presets, read and checked once. Its tables are
// read again for each cut and dropped after it.
class SoundFontIndex {
public:
    // Nothing if the file is no soundfont this can cut, for any reason: the synthesiser
    // then reads it whole, with its own checks.
    static std::optional<SoundFontIndex> Read(const std::string& path);

    bool Has(Preset preset) const;
    // The file with only these presets in its tables, and of their instruments only the
    // zones that play one of the keys; nothing if the file has changed past cutting.
    std::shared_ptr<const SoundFontImage> Cut(const std::map<Preset, Keys>& presets) const;

private:
    std::string path_;
    std::vector<Preset> presets_;
};

// The soundfont loader's file functions: an image's name (see NameImage) reads as the
// image while its owner keeps it, any other name as the file it names. Any thread.
void ReadSoundFontsThrough(fluid_sfloader_t* loader,
                           decltype(&::fluid_sfloader_set_callbacks) setCallbacks);
// A name for the image under which the loader reads it. It names the image's file too, in
// another spelling, so that what FluidSynth asks of the file system about it still holds.
std::string NameImage(const std::shared_ptr<const SoundFontImage>& image);

} // namespace pechi::sound
