#pragma once

#include "TunePresets.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace pechi::soundfont {

using Bytes = std::vector<std::uint8_t>;

// Why a soundfont is not cut: the source is malformed, or the cut would pass a limit.
class CutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most a cut may hold. A table's records are counted in 16 bits, so no table may pass
// 65,535; and whatever the source, a cut stays a few megabytes at the most (the game's
// tunes need a few hundred kilobytes of TimGM6mb).
struct CutLimits {
    std::size_t Records = 65535;
    std::size_t Bytes = 16 << 20;
};

struct TableLevel;

// A SoundFont 2 file, its tables read and every index in them checked, so that a cut can
// follow them blindly.
class SoundFont {
public:
    // Throws CutError for anything that is not a well-made soundfont of 16-bit samples.
    explicit SoundFont(std::span<const std::uint8_t> bytes);

    std::vector<Preset> Presets() const;
    // What the synthesiser plays for each preset a tune asks for: the preset, or the one it
    // falls back to when the soundfont lacks it (for a drum kit the first kit, else the
    // program in bank 0, else the first program); none for a preset with no stand-in.
    std::map<Preset, Keys> Sounding(const std::map<Preset, Keys>& asked) const;
    // A soundfont of only these presets, of their zones only those that play one of the
    // keys, and of the samples only those the kept zones play. An instrument is copied once,
    // with every key any kept preset plays on it. Throws CutError past the limits.
    Bytes Cut(const std::map<Preset, Keys>& presets, const CutLimits& limits = {}) const;

private:
    struct Table {
        std::size_t From = 0;  // within tables_, past the chunk's header
        std::size_t Count = 0; // records, the closing one included
    };
    friend class CutWriter;

    const std::uint8_t* Record(int chunk, std::size_t index) const;
    std::uint16_t Word(int chunk, std::size_t index, std::size_t at) const;
    void CheckTables();
    std::pair<Keys, bool> ZoneKeys(const TableLevel& level, std::size_t zone, const Keys& asked) const;

    std::span<const std::uint8_t> info_;    // the INFO list, whole
    std::span<const std::uint8_t> samples_; // the smpl chunk's 16-bit samples
    std::span<const std::uint8_t> tables_;  // the pdta list's contents, past its name
    Table table_[9];
};

// The soundfont a tune plays: the source cut to the presets and keys the tune sounds.
// Throws CutError for a file that is not a Standard MIDI File.
Bytes CutForTune(const SoundFont& source, std::span<const std::uint8_t> tune, const CutLimits& limits = {});

} // namespace pechi::soundfont
