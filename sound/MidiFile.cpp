#include "MidiFile.h"

#include <algorithm>
#include <map>

namespace pechi::sound {
namespace {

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

struct TrackFacts {
    std::uint64_t EndTick = 0;
    int Notes = 0;
};

// Bytes of data that follow a channel message's status byte.
int DataBytes(std::uint8_t status)
{
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

std::optional<TrackFacts> ReadTrack(std::span<const std::uint8_t> data, std::map<std::uint64_t, std::uint32_t>& tempi)
{
    Reader track(data);
    TrackFacts facts;
    std::uint8_t running = 0;
    while (!track.AtEnd()) {
        const auto delta = track.Variable();
        const auto first = track.Fixed(1);
        if (!delta || !first)
            return std::nullopt;
        facts.EndTick += *delta;
        std::uint8_t status = static_cast<std::uint8_t>(*first);
        if (status == 0xFF) {
            const auto type = track.Fixed(1);
            const auto length = track.Variable();
            if (!type || !length)
                return std::nullopt;
            const auto body = track.Take(*length);
            if (!body)
                return std::nullopt;
            if (*type == 0x2F)
                return track.AtEnd() ? std::optional(facts) : std::nullopt;
            if (*type == 0x51) {
                if (body->size() != 3)
                    return std::nullopt;
                const std::uint32_t usPerQuarter = (*body)[0] << 16 | (*body)[1] << 8 | (*body)[2];
                if (usPerQuarter == 0)
                    return std::nullopt;
                tempi[facts.EndTick] = usPerQuarter;
            }
            running = 0;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            const auto length = track.Variable();
            if (!length || !track.Take(*length))
                return std::nullopt;
            running = 0;
            continue;
        }
        std::optional<std::uint32_t> data1;
        if (status < 0x80) {
            if (running == 0)
                return std::nullopt;
            data1 = status;
            status = running;
        } else if (status >= 0xF0) {
            return std::nullopt;
        } else {
            data1 = track.Fixed(1);
        }
        running = status;
        const auto data2 = DataBytes(status) == 2 ? track.Fixed(1) : std::optional<std::uint32_t>(0);
        if (!data1 || !data2 || *data1 > 0x7F || *data2 > 0x7F)
            return std::nullopt;
        if ((status & 0xF0) == 0x90 && *data2 > 0)
            ++facts.Notes;
    }
    return std::nullopt; // a track must end with its end-of-track event
}

double TicksToSeconds(std::uint64_t endTick, int division, const std::map<std::uint64_t, std::uint32_t>& tempi)
{
    double seconds = 0;
    std::uint64_t tick = 0;
    std::uint32_t usPerQuarter = 500000;
    for (const auto& [at, tempo] : tempi) {
        if (at >= endTick)
            break;
        seconds += static_cast<double>(at - tick) * usPerQuarter / 1e6 / division;
        tick = at;
        usPerQuarter = tempo;
    }
    return seconds + static_cast<double>(endTick - tick) * usPerQuarter / 1e6 / division;
}

} // namespace

std::optional<MidiSummary> ReadMidi(std::span<const std::uint8_t> bytes)
{
    Reader file(bytes);
    const auto magic = file.Fixed(4);
    const auto headerLength = file.Fixed(4);
    if (magic != 0x4D546864u || !headerLength || *headerLength < 6)
        return std::nullopt;
    const auto format = file.Fixed(2);
    const auto tracks = file.Fixed(2);
    const auto division = file.Fixed(2);
    if (!format || !tracks || !division || !file.Take(*headerLength - 6))
        return std::nullopt;
    // Time-code divisions (top bit set) are not used by any tune of ours.
    if (*format > 2 || *tracks == 0 || *division == 0 || (*division & 0x8000) != 0)
        return std::nullopt;

    std::map<std::uint64_t, std::uint32_t> tempi;
    std::uint64_t endTick = 0;
    int notes = 0;
    for (std::uint32_t found = 0; found < *tracks;) {
        const auto id = file.Fixed(4);
        const auto length = file.Fixed(4);
        if (!id || !length)
            return std::nullopt;
        const auto body = file.Take(*length);
        if (!body)
            return std::nullopt;
        if (*id != 0x4D54726Bu)
            continue; // chunks of unknown kinds are skipped
        ++found;
        const auto facts = ReadTrack(*body, tempi);
        if (!facts)
            return std::nullopt;
        endTick = std::max(endTick, facts->EndTick);
        notes += facts->Notes;
    }
    return MidiSummary{static_cast<int>(*format), static_cast<int>(*tracks), notes,
                       TicksToSeconds(endTick, static_cast<int>(*division), tempi)};
}

} // namespace pechi::sound
