/*
 * Checks a MIDI file held in memory and sums it up, or says why it is refused. ReadMidi walks the
 * header and chunks and hands each track to ReadTrack, which adds its events, tempo changes and
 * notes to one shared Tune. Only after the last track does EventTimes merge the ticks and turn
 * them into seconds, since a tempo change in one track alters the timing of the others. Busiest
 * relies on the ascending order of those times.
 */
#include "MidiFile.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace pechi::sound {
namespace {

// A cursor over big-endian bytes. A read that would pass the end gives nullopt, and pos_ never
// exceeds the size, so the subtraction in Left() cannot wrap. A failed Variable() may already have
// moved on, so callers give up after a failure.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }
    std::size_t Left() const { return bytes_.size() - pos_; }

    std::optional<std::uint32_t> Fixed(int count)
    {
        if (Left() < static_cast<std::size_t>(count))
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 8 | bytes_[pos_++];
        return value;
    }

    // Variable-length quantities are at most four bytes long.
    std::optional<std::uint32_t> Variable()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (AtEnd())
                return std::nullopt;
            const std::uint8_t byte = bytes_[pos_++];
            // Seven bits a byte, high group first; a clear top bit marks the last byte. 0x81 0x48
            // gives 1 << 7 | 0x48, which is 200.
            value = value << 7 | (byte & 0x7F);
            if ((byte & 0x80) == 0)
                return value;
        }
        return std::nullopt;
    }

    std::optional<std::span<const std::uint8_t>> Take(std::size_t count)
    {
        if (Left() < count)
            return std::nullopt;
        const auto taken = bytes_.subspan(pos_, count);
        pos_ += count;
        return taken;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Everything the tracks read so far have told.
struct Tune {
    std::vector<std::uint64_t> Ticks; // when each event comes, track after track
    // A later change at the same tick replaces the earlier one, even from another track.
    std::map<std::uint64_t, std::uint32_t> Tempi; // microseconds a quarter note, from a tick on
    int Notes = 0;
};

// Reads one track into the tune; nullopt when all of it is well made and within mostEvents.
std::optional<MidiFault> ReadTrack(std::span<const std::uint8_t> data, Tune& tune, std::size_t mostEvents,
                                   const std::function<void(const ChannelMessage&)>& heard)
{
    Reader track(data);
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!track.AtEnd()) {
        const auto delta = track.Variable();
        const auto first = track.Fixed(1);
        if (!delta || !first)
            return MidiFault::Malformed;
        tick += *delta;
        // Meta events and the end of the track count too, so a well-made track adds at least one
        // entry. The limit holds for all tracks together, as the list is shared.
        tune.Ticks.push_back(tick);
        if (tune.Ticks.size() > mostEvents)
            return MidiFault::TooManyEvents;
        std::uint8_t status = static_cast<std::uint8_t>(*first);
        if (status == 0xFF) {
            const auto type = track.Fixed(1);
            const auto length = track.Variable();
            if (!type || !length)
                return MidiFault::Malformed;
            const auto body = track.Take(*length);
            if (!body)
                return MidiFault::Malformed;
            if (*type == 0x2F)
                return track.AtEnd() ? std::nullopt : std::optional(MidiFault::Malformed);
            if (*type == 0x51) {
                if (body->size() != 3)
                    return MidiFault::Malformed;
                const std::uint32_t usPerQuarter = (*body)[0] << 16 | (*body)[1] << 8 | (*body)[2];
                if (usPerQuarter == 0)
                    return MidiFault::Malformed;
                tune.Tempi[tick] = usPerQuarter;
            }
            running = 0;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            const auto length = track.Variable();
            if (!length || !track.Take(*length))
                return MidiFault::Malformed;
            running = 0;
            continue;
        }
        std::optional<std::uint32_t> data1;
        if (status < 0x80) {
            if (running == 0)
                return MidiFault::Malformed;
            // Running status: the byte already read is the first data byte. After 90 3C 40, a
            // delta followed by 3E 40 is another note-on, for key 3E.
            data1 = status;
            status = running;
        } else if (status >= 0xF0) {
            return MidiFault::Malformed;
        } else {
            data1 = track.Fixed(1);
        }
        running = status;
        const std::uint8_t kind = status & 0xF0;
        // Program and channel pressure changes carry one data byte, the other messages two.
        const auto data2 = kind == 0xC0 || kind == 0xD0 ? std::optional<std::uint32_t>(0) : track.Fixed(1);
        if (!data1 || !data2 || *data1 > 0x7F || *data2 > 0x7F)
            return MidiFault::Malformed;
        // A note-on with velocity zero means note-off, so it is not counted.
        tune.Notes += kind == 0x90 && *data2 > 0;
        // Called while the file is still being read: track after track rather than in time order,
        // and also for a tune that is refused further on.
        if (heard)
            heard({kind, status & 0x0F, *data1, *data2, tick});
    }
    return MidiFault::Malformed; // a track must end with its end-of-track event
}

// The playing time of every event, in order, through the tempo changes.
std::vector<double> EventTimes(Tune& tune, int division)
{
    std::sort(tune.Ticks.begin(), tune.Ticks.end());
    std::vector<double> times;
    times.reserve(tune.Ticks.size());
    auto tempo = tune.Tempi.begin();
    std::uint64_t tempoFrom = 0;
    std::uint32_t usPerQuarter = 500000;
    double seconds = 0; // at tempoFrom
    const auto span = [&](std::uint64_t ticks) { return static_cast<double>(ticks) * usPerQuarter / 1e6 / division; };
    for (std::uint64_t tick : tune.Ticks) {
        // Changes up to and including this tick are applied first, each closing the stretch before
        // it at the old tempo. With division 480 and a change to 250000 at tick 480, an event at
        // tick 960 comes at 0.5 + 0.25 = 0.75 seconds.
        for (; tempo != tune.Tempi.end() && tempo->first <= tick; ++tempo) {
            seconds += span(tempo->first - tempoFrom);
            tempoFrom = tempo->first;
            usPerQuarter = tempo->second;
        }
        times.push_back(seconds + span(tick - tempoFrom));
    }
    return times;
}

// The most events within any stretch of the given length.
std::size_t Busiest(const std::vector<double>& times, double stretch)
{
    std::size_t most = 0;
    // A window slides over the sorted times, and both ends only move forward. For 0, 0.5, 1.0 and
    // 1.2 with a stretch of 1, the first three fit, as the limit is inclusive; 1.2 then pushes out
    // 0, so the answer is 3.
    for (std::size_t first = 0, last = 0; last < times.size(); ++last) {
        while (times[last] - times[first] > stretch)
            ++first;
        most = std::max(most, last - first + 1);
    }
    return most;
}

} // namespace

MidiCheck ReadMidi(std::span<const std::uint8_t> bytes, const TuneLimits& limits,
                   const std::function<void(const ChannelMessage&)>& heard)
{
    Reader file(bytes);
    const auto magic = file.Fixed(4);
    const auto headerLength = file.Fixed(4);
    if (magic != 0x4D546864u || !headerLength || *headerLength < 6)
        return MidiFault::Malformed;
    const auto format = file.Fixed(2);
    const auto tracks = file.Fixed(2);
    const auto division = file.Fixed(2);
    // A header longer than its three fields is accepted and the rest of it skipped.
    if (!format || !tracks || !division || !file.Take(*headerLength - 6))
        return MidiFault::Malformed;
    // Time-code divisions (top bit set) are not used by any tune of ours.
    if (*format > 2 || *tracks == 0 || *division == 0 || (*division & 0x8000) != 0)
        return MidiFault::Malformed;
    if (*tracks > static_cast<std::uint32_t>(limits.Tracks))
        return MidiFault::TooManyTracks;

    Tune tune;
    // Only track chunks count towards the header's number. Running out of bytes before that is
    // malformed, while anything after the last track is not looked at.
    for (std::uint32_t found = 0; found < *tracks;) {
        const auto id = file.Fixed(4);
        const auto length = file.Fixed(4);
        if (!id || !length)
            return MidiFault::Malformed;
        const auto body = file.Take(*length);
        if (!body)
            return MidiFault::Malformed;
        if (*id != 0x4D54726Bu)
            continue; // chunks of unknown kinds are skipped
        ++found;
        if (const auto fault = ReadTrack(*body, tune, limits.Events, heard))
            return *fault;
    }
    const auto times = EventTimes(tune, static_cast<int>(*division));
    const std::size_t busiest = Busiest(times, limits.AtOnceSeconds);
    if (busiest > limits.EventsAtOnce)
        return MidiFault::TooBusy;
    // At least one track was read through its end event, so times has a last element.
    return MidiSummary{static_cast<int>(*format), static_cast<int>(*tracks), tune.Notes, times.size(), busiest,
                       times.back()};
}

} // namespace pechi::sound
