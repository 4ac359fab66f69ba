#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <variant>
#include <vector>

namespace pechi::sound {

// How much a tune may ask of the synthesiser. Its player takes every event of a moment
// in one go while it holds the audio device, so a tune that piles up events keeps
// everything else off the device for as long as it takes.
struct TuneLimits {
    int Tracks;
    std::size_t Events; // every event, meta events and system exclusive ones included
    std::size_t EventsAtOnce; // within any stretch of AtOnceSeconds of playing time
    double AtOnceSeconds;
};

// A channel message of a tune: its kind (the status byte's upper half), channel, data
// bytes (the second 0 for kinds with one) and tick, as the tracks are read.
struct ChannelMessage {
    std::uint8_t Kind;
    int Channel;
    std::uint32_t Data1, Data2;
    std::uint64_t Tick;
};

// What a Standard MIDI File holds, read all the way through.
struct MidiSummary {
    int Format;
    int Tracks;
    int Notes; // note-on events with a velocity above zero
    std::size_t Events;
    std::size_t BusiestMoment; // the most events within any AtOnceSeconds
    double Seconds; // from the start to the last event of any track
};

// Why a file is not a tune the synthesiser may have.
enum class MidiFault { Malformed, TooManyTracks, TooManyEvents, TooBusy };

using MidiCheck = std::variant<MidiSummary, MidiFault>;

// Checks every chunk and event of a Standard MIDI File against the limits, so that
// neither a broken file nor an overwhelming one reaches the synthesiser. Stops at the
// first event past the limit: the time it takes grows with the limits, not the file.
// Hands each channel message read to `heard`, if given.
MidiCheck ReadMidi(std::span<const std::uint8_t> bytes, const TuneLimits& limits,
                   const std::function<void(const ChannelMessage&)>& heard = {});

} // namespace pechi::sound
