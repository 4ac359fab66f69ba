/*
 * Serialises a Song to the bytes of a Standard MIDI File. WriteSmf writes the header, then hands
 * each track to PutTrack as a list of events at absolute ticks: ConductorEvents makes the first
 * list and VoiceEvents one for each voice. PutTrack sorts the list, turns the ticks into the gaps
 * the format stores and puts the track's length in front.
 */
#include "Smf.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

namespace pechi::score {
namespace {

// Controllers set at the start of every voice.
constexpr std::uint8_t VolumeController = 7;
constexpr std::uint8_t PanController = 10;
constexpr std::uint8_t ReverbController = 91;
constexpr std::uint8_t ChorusController = 93;

// Release tails of the last notes sound before the tune's end of track.
constexpr int TailTicks = TicksPerQuarter * 2;

struct Event {
    int Tick;
    int Order; // at one tick: settings, then note-offs, then note-ons
    std::vector<std::uint8_t> Bytes;
};

void PutFixed(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Seven bits a byte, highest group first, with the top bit set on all but the last: 480 becomes 83
// 60 in hex. Four groups hold values up to 268435455.
void PutVariable(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    std::uint8_t groups[4];
    int count = 0;
    do {
        groups[count++] = value & 0x7F;
        value >>= 7;
    } while (value != 0 && count < 4);
    while (count-- > 0)
        out.push_back(static_cast<std::uint8_t>(groups[count] | (count > 0 ? 0x80 : 0)));
}

std::vector<std::uint8_t> Meta(std::uint8_t type, const std::vector<std::uint8_t>& body)
{
    std::vector<std::uint8_t> bytes{0xFF, type};
    PutVariable(bytes, static_cast<std::uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

std::vector<std::uint8_t> Text(const std::string& text)
{
    return {text.begin(), text.end()};
}

void PutTrack(std::vector<std::uint8_t>& file, std::vector<Event> events, int endTick)
{
    // Stable, so events equal in tick and order stay as they were built. With note-offs first, a
    // key held to its full length and struck again at that tick is not cut off by the end of the
    // earlier note.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return std::tie(a.Tick, a.Order) < std::tie(b.Tick, b.Order); });
    // Added after the sort, since its order of 0 would put it ahead of note events at the same
    // tick. endTick must not lie before the last event, or the gap below would be negative and
    // wrap.
    events.push_back({endTick, 0, Meta(0x2F, {})});
    std::vector<std::uint8_t> body;
    int tick = 0;
    for (const Event& event : events) {
        PutVariable(body, static_cast<std::uint32_t>(event.Tick - tick));
        body.insert(body.end(), event.Bytes.begin(), event.Bytes.end());
        tick = event.Tick;
    }
    PutFixed(file, 0x4D54726B, 4); // "MTrk"
    PutFixed(file, static_cast<std::uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
}

std::vector<Event> ConductorEvents(const Song& song)
{
    // The format stores the unit as a power of two, so 8 is written as 3.
    const int unitPower = static_cast<int>(std::lround(std::log2(song.MeterUnit)));
    std::vector<Event> events{
        {0, 0, Meta(0x03, Text(song.Title))},
        {0, 0, Meta(0x58, {static_cast<std::uint8_t>(song.MeterBeats), static_cast<std::uint8_t>(unitPower), 24, 8})},
    };
    for (const TempoChange& change : song.Tempi) {
        // Tempo is stored as microseconds a quarter: 120 gives 500000, and the slowest the score
        // allows, 30, gives 2000000, which fits the three bytes.
        const auto usPerQuarter = static_cast<std::uint32_t>(std::lround(60e6 / change.Bpm));
        std::vector<std::uint8_t> body;
        PutFixed(body, usPerQuarter, 3);
        events.push_back({change.Tick, 0, Meta(0x51, body)});
    }
    return events;
}

std::vector<Event> VoiceEvents(const Voice& voice)
{
    // Score channels count from 1, the low four bits of a MIDI status byte from 0.
    const auto channel = static_cast<std::uint8_t>(voice.Channel - 1);
    auto control = [&](std::uint8_t controller, int value) {
        return Event{0, 0, {static_cast<std::uint8_t>(0xB0 | channel), controller, static_cast<std::uint8_t>(value)}};
    };
    std::vector<Event> events{
        {0, 0, Meta(0x03, Text(voice.Name))},
        {0, 0, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(voice.Program - 1)}},
        control(VolumeController, voice.Volume),
        control(PanController, voice.Pan),
        control(ReverbController, voice.Reverb),
        control(ChorusController, voice.Chorus),
    };
    for (const Note& note : voice.Notes) {
        const auto key = static_cast<std::uint8_t>(note.Key);
        events.push_back({note.Tick, 2, {static_cast<std::uint8_t>(0x90 | channel), key, static_cast<std::uint8_t>(note.Velocity)}});
        events.push_back({note.Tick + note.Length, 1, {static_cast<std::uint8_t>(0x80 | channel), key, 0}});
    }
    return events;
}

} // namespace

std::vector<std::uint8_t> WriteSmf(const Song& song)
{
    std::vector<std::uint8_t> file;
    PutFixed(file, 0x4D546864, 4); // "MThd"
    PutFixed(file, 6, 4);
    PutFixed(file, 1, 2);
    // One track more than there are voices, for the conductor.
    PutFixed(file, static_cast<std::uint32_t>(song.Voices.size() + 1), 2);
    PutFixed(file, TicksPerQuarter, 2);
    const int endTick = song.EndTick + TailTicks;
    PutTrack(file, ConductorEvents(song), endTick);
    for (const Voice& voice : song.Voices)
        PutTrack(file, VoiceEvents(voice), endTick);
    return file;
}

} // namespace pechi::score
