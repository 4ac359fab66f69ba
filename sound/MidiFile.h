#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace pechi::sound {

// What a Standard MIDI File holds, read all the way through.
struct MidiSummary {
    int Format;
    int Tracks;
    int Notes; // note-on events with a velocity above zero
    double Seconds; // from the start to the last event of any track
};

// Checks every chunk and event of a Standard MIDI File; nullopt when any of it is
// malformed or cut short, so that broken files never reach the synthesiser.
std::optional<MidiSummary> ReadMidi(std::span<const std::uint8_t> bytes);

} // namespace pechi::sound
