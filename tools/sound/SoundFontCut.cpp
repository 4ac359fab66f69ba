#include "SoundFontCut.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace pechi::soundfont {
namespace {

constexpr const char* ChunkNames[] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
constexpr std::size_t RecordSizes[] = {38, 4, 10, 4, 22, 4, 10, 4, 46};
enum Chunk { PresetHeaders, PresetZones, PresetModulators, PresetGenerators, InstrumentHeaders, InstrumentZones,
             InstrumentModulators, InstrumentGenerators, Samples, ChunkCount };

// Where a preset's bank and program are; where a zone's first generator and modulator are
// named; the generator of a zone's key range; and the fields of a sample's header.
constexpr std::size_t PresetProgram = 20, PresetBank = 22;
constexpr std::size_t ZoneGenerator = 0, ZoneModulator = 2;
constexpr std::uint16_t KeyRange = 43;
constexpr std::size_t SampleStart = 20, SampleEnd = 24, LoopStart = 28, LoopEnd = 32, SampleLink = 42, SampleType = 44;
// Zero samples after each sample, as the format asks.
constexpr std::size_t SamplePadding = 46;
constexpr std::uint16_t RomSample = 0x8000;

std::uint32_t Little32(const std::uint8_t* at)
{
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint16_t Little16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

void PutLittle16(std::uint8_t* at, std::uint64_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLittle32(std::uint8_t* at, std::uint64_t value)
{
    PutLittle16(at, value);
    PutLittle16(at + 2, value >> 16);
}

// The chunk at `at` of `bytes`: its name and contents; throws if it runs past them.
struct RiffChunk {
    std::span<const std::uint8_t> Name, Body;
    std::size_t Next; // where the chunk after it starts
};

RiffChunk ChunkAt(std::span<const std::uint8_t> bytes, std::size_t at)
{
    if (bytes.size() < at || bytes.size() - at < 8)
        throw CutError("a chunk is cut short");
    const std::size_t size = Little32(&bytes[at + 4]);
    if (bytes.size() - at - 8 < size)
        throw CutError("a chunk runs past its file");
    return {bytes.subspan(at, 4), bytes.subspan(at + 8, size), at + 8 + size + (size & 1)};
}

bool Named(std::span<const std::uint8_t> name, const char* expected)
{
    return std::memcmp(name.data(), expected, 4) == 0;
}

// A list chunk named `name` at `at`: its contents past the name.
RiffChunk ListAt(std::span<const std::uint8_t> bytes, std::size_t at, const char* name)
{
    RiffChunk list = ChunkAt(bytes, at);
    if (!Named(list.Name, "LIST") || list.Body.size() < 4 || !Named(list.Body, name))
        throw CutError(std::string("no ") + name + " list where the synthesiser reads it");
    list.Body = list.Body.subspan(4);
    return list;
}

void Append(Bytes& into, std::span<const std::uint8_t> bytes)
{
    into.insert(into.end(), bytes.begin(), bytes.end());
}

// A chunk of the given name around `body`.
void AppendChunk(Bytes& into, const char* name, std::span<const std::uint8_t> body)
{
    const std::size_t at = into.size();
    into.resize(at + 8);
    std::memcpy(&into[at], name, 4);
    PutLittle32(&into[at + 4], body.size());
    Append(into, body);
}

} // namespace

// Where the zones of a preset or an instrument are listed, and what their generators name:
// an instrument, or a sample.
struct TableLevel {
    int Headers, Zones, Generators, Modulators;
    std::size_t FirstZone;
    std::uint16_t Link;
};

namespace {
constexpr TableLevel PresetLevel{PresetHeaders, PresetZones, PresetGenerators, PresetModulators, 24, 41};
constexpr TableLevel InstrumentLevel{InstrumentHeaders, InstrumentZones, InstrumentGenerators, InstrumentModulators, 20, 53};
} // namespace

SoundFont::SoundFont(std::span<const std::uint8_t> bytes)
{
    const RiffChunk riff = ChunkAt(bytes, 0);
    if (!Named(riff.Name, "RIFF") || riff.Body.size() < 4 || !Named(riff.Body, "sfbk"))
        throw CutError("not a soundfont");
    const auto file = riff.Body;
    // The synthesiser reads an information list, the sample data and the tables, in that order.
    const RiffChunk info = ListAt(file, 4, "INFO");
    const RiffChunk sampleData = ListAt(file, info.Next, "sdta");
    const RiffChunk tables = ListAt(file, sampleData.Next, "pdta");
    info_ = file.subspan(4, info.Next - 4);
    const RiffChunk samples = ChunkAt(sampleData.Body, 0);
    if (!Named(samples.Name, "smpl") || samples.Next < sampleData.Body.size())
        throw CutError("sample data other than 16-bit samples");
    samples_ = samples.Body;
    tables_ = tables.Body;
    CheckTables();
}

const std::uint8_t* SoundFont::Record(int chunk, std::size_t index) const
{
    return &tables_[table_[chunk].From + index * RecordSizes[chunk]];
}

std::uint16_t SoundFont::Word(int chunk, std::size_t index, std::size_t at) const
{
    return Little16(Record(chunk, index) + at);
}

void SoundFont::CheckTables()
{
    std::size_t at = 0;
    for (int chunk = 0; chunk < ChunkCount; ++chunk) {
        const RiffChunk found = ChunkAt(tables_, at);
        if (!Named(found.Name, ChunkNames[chunk]) || found.Body.size() % RecordSizes[chunk] != 0 ||
            found.Body.empty() || (found.Body.size() & 1))
            throw CutError(std::string("a broken or missing ") + ChunkNames[chunk] + " table");
        table_[chunk] = {at + 8, found.Body.size() / RecordSizes[chunk]};
        at = found.Next;
    }
    // Each record's first index is no less than the one before and no more than the next
    // table's closing record; each link names a record before the closing one.
    const auto ascending = [this](int chunk, std::size_t field, int into) {
        std::size_t last = 0;
        for (std::size_t i = 0; i < table_[chunk].Count; ++i) {
            const std::size_t first = Word(chunk, i, field);
            if (first < last || first >= table_[into].Count)
                throw CutError(std::string("the ") + ChunkNames[chunk] + " table points outside its own");
            last = first;
        }
    };
    const auto linksWithin = [this](const TableLevel& level, int linked) {
        for (std::size_t i = 0; i < table_[level.Generators].Count; ++i)
            if (Word(level.Generators, i, 0) == level.Link && Word(level.Generators, i, 2) + 1u >= table_[linked].Count)
                throw CutError(std::string("a link past the ") + ChunkNames[linked] + " table");
    };
    for (const TableLevel& level : {PresetLevel, InstrumentLevel}) {
        ascending(level.Headers, level.FirstZone, level.Zones);
        ascending(level.Zones, ZoneGenerator, level.Generators);
        ascending(level.Zones, ZoneModulator, level.Modulators);
        linksWithin(level, level.Headers == PresetHeaders ? InstrumentHeaders : Samples);
    }
}

std::vector<Preset> SoundFont::Presets() const
{
    std::vector<Preset> presets;
    for (std::size_t i = 0; i + 1 < table_[PresetHeaders].Count; ++i)
        presets.push_back({Word(PresetHeaders, i, PresetBank), Word(PresetHeaders, i, PresetProgram)});
    return presets;
}

std::map<Preset, Keys> SoundFont::Sounding(const std::map<Preset, Keys>& asked) const
{
    const std::vector<Preset> all = Presets();
    const auto has = [&all](Preset preset) { return std::ranges::find(all, preset) != all.end(); };
    std::map<Preset, Keys> sounding;
    for (const auto& [preset, keys] : asked) {
        const std::vector<Preset> standIns = preset.Bank == DrumBank
                                                 ? std::vector<Preset>{preset, {DrumBank, 0}}
                                                 : std::vector<Preset>{preset, {0, preset.Program}, {0, 0}};
        if (const auto found = std::ranges::find_if(standIns, has); found != standIns.end())
            sounding[*found] |= keys;
    }
    return sounding;
}

std::pair<Keys, bool> SoundFont::ZoneKeys(const TableLevel& level, std::size_t zone, const Keys& asked) const
{
    Keys keys = asked;
    bool links = false;
    for (std::size_t i = Word(level.Zones, zone, ZoneGenerator); i < Word(level.Zones, zone + 1, ZoneGenerator); ++i) {
        const std::uint16_t generator = Word(level.Generators, i, 0);
        const std::uint16_t amount = Word(level.Generators, i, 2);
        links = links || generator == level.Link;
        if (generator == KeyRange)
            for (int key = 0; key < 128; ++key)
                if (key < (amount & 0xFF) || key > amount >> 8)
                    keys.reset(key);
    }
    return {keys, links};
}

// The tables of a cut as they grow, each kept within the limits as it grows, so that no
// source can make a cut larger than they allow.
class CutWriter {
public:
    CutWriter(const SoundFont& source, const CutLimits& limits) : source_(source), limits_(limits) {}

    std::size_t Count(int chunk) const { return chunk_[chunk].size() / RecordSizes[chunk]; }
    std::uint8_t* Add(int chunk, const std::uint8_t* record)
    {
        if (Count(chunk) >= limits_.Records)
            throw CutError(std::string("the cut's ") + ChunkNames[chunk] + " table would pass " +
                           std::to_string(limits_.Records) + " records");
        Grow(RecordSizes[chunk]);
        auto& bytes = chunk_[chunk];
        bytes.insert(bytes.end(), record, record + RecordSizes[chunk]);
        return bytes.data() + bytes.size() - RecordSizes[chunk];
    }
    void Grow(std::size_t bytes)
    {
        size_ += bytes;
        if (size_ > limits_.Bytes)
            throw CutError("the cut would pass " + std::to_string(limits_.Bytes) + " bytes");
    }

    // Copies the zones of a preset or an instrument that play one of the keys: a first
    // zone with no link holds what every zone shares and stays, other zones with no link
    // the synthesiser ignores. `link` gives the cut's index for a linked record.
    template <class Link>
    void CopyZones(const TableLevel& level, std::size_t header, const Keys& keys, const Link& link)
    {
        PutLittle16(Add(level.Headers, source_.Record(level.Headers, header)) + level.FirstZone, Count(level.Zones));
        const std::size_t first = source_.Word(level.Headers, header, level.FirstZone);
        for (std::size_t zone = first; zone < source_.Word(level.Headers, header + 1, level.FirstZone); ++zone) {
            const auto [zoneKeys, links] = source_.ZoneKeys(level, zone, keys);
            if (links ? zoneKeys.none() : zone != first)
                continue;
            std::uint8_t* copied = Add(level.Zones, source_.Record(level.Zones, zone));
            PutLittle16(copied + ZoneGenerator, Count(level.Generators));
            PutLittle16(copied + ZoneModulator, Count(level.Modulators));
            for (std::size_t i = source_.Word(level.Zones, zone, ZoneGenerator);
                 i < source_.Word(level.Zones, zone + 1, ZoneGenerator); ++i) {
                std::uint8_t* generator = Add(level.Generators, source_.Record(level.Generators, i));
                if (Little16(generator) == level.Link)
                    PutLittle16(generator + 2, link(Little16(generator + 2)));
            }
            for (std::size_t i = source_.Word(level.Zones, zone, ZoneModulator);
                 i < source_.Word(level.Zones, zone + 1, ZoneModulator); ++i)
                Add(level.Modulators, source_.Record(level.Modulators, i));
        }
    }

    // Each table closes with the source's own closing record, pointing past the cut's last.
    void Close(const TableLevel& level)
    {
        const std::size_t closing = source_.table_[level.Headers].Count - 1;
        PutLittle16(Add(level.Headers, source_.Record(level.Headers, closing)) + level.FirstZone, Count(level.Zones));
        std::uint8_t* closingZone = Add(level.Zones, source_.Record(level.Zones, source_.table_[level.Zones].Count - 1));
        PutLittle16(closingZone + ZoneGenerator, Count(level.Generators));
        PutLittle16(closingZone + ZoneModulator, Count(level.Modulators));
        Add(level.Generators, source_.Record(level.Generators, source_.table_[level.Generators].Count - 1));
        Add(level.Modulators, source_.Record(level.Modulators, source_.table_[level.Modulators].Count - 1));
    }

    // The sample's data into the cut's, with its header moved along with it. The data kept
    // reaches from the first to the last point its header names, loop included.
    void CopySample(std::size_t sample, Bytes& data)
    {
        std::uint8_t* header = Add(Samples, source_.Record(Samples, sample));
        const std::size_t points = source_.samples_.size() / 2;
        const std::uint32_t start = Little32(header + SampleStart), end = Little32(header + SampleEnd),
                            loopStart = Little32(header + LoopStart), loopEnd = Little32(header + LoopEnd);
        const std::uint32_t from = std::min(start, loopStart), to = std::max(end, loopEnd);
        if (start > end || to > points || (Little16(header + SampleType) & RomSample))
            throw CutError("a sample the cut plays lies outside the sample data");
        const std::size_t at = data.size() / 2;
        Grow(2 * (to - from + SamplePadding));
        Append(data, source_.samples_.subspan(2 * from, 2 * (to - from)));
        data.resize(data.size() + 2 * SamplePadding);
        for (std::size_t field : {SampleStart, SampleEnd, LoopStart, LoopEnd})
            PutLittle32(header + field, Little32(header + field) - from + at);
    }

    std::vector<std::uint8_t>& Table(int chunk) { return chunk_[chunk]; }

private:
    const SoundFont& source_;
    const CutLimits& limits_;
    std::vector<std::uint8_t> chunk_[ChunkCount];
    std::size_t size_ = 0;
};

Bytes SoundFont::Cut(const std::map<Preset, Keys>& presets, const CutLimits& limits) const
{
    const auto wanted = [&](std::size_t preset) {
        return presets.find({Word(PresetHeaders, preset, PresetBank), Word(PresetHeaders, preset, PresetProgram)});
    };
    // Every instrument the kept zones play, with every key they play it on, numbered in
    // the source's order.
    std::map<std::size_t, Keys> instruments;
    for (std::size_t preset = 0; preset + 1 < table_[PresetHeaders].Count; ++preset) {
        const auto keys = wanted(preset);
        if (keys == presets.end())
            continue;
        for (std::size_t zone = Word(PresetHeaders, preset, PresetLevel.FirstZone); zone < Word(PresetHeaders, preset + 1, PresetLevel.FirstZone); ++zone)
            for (std::size_t i = Word(PresetZones, zone, ZoneGenerator); i < Word(PresetZones, zone + 1, ZoneGenerator); ++i)
                if (Word(PresetGenerators, i, 0) == PresetLevel.Link)
                    instruments[Word(PresetGenerators, i, 2)] |= ZoneKeys(PresetLevel, zone, keys->second).first;
    }
    std::erase_if(instruments, [](const auto& instrument) { return instrument.second.none(); });
    std::map<std::size_t, std::size_t> instrumentIndex, sampleIndex;
    for (const auto& [instrument, keys] : instruments)
        instrumentIndex.emplace(instrument, instrumentIndex.size());

    CutWriter cut(*this, limits);
    for (std::size_t preset = 0; preset + 1 < table_[PresetHeaders].Count; ++preset)
        if (const auto keys = wanted(preset); keys != presets.end())
            cut.CopyZones(PresetLevel, preset, keys->second,
                          [&](std::size_t instrument) { return instrumentIndex.at(instrument); });
    for (const auto& [instrument, keys] : instruments)
        cut.CopyZones(InstrumentLevel, instrument, keys, [&](std::size_t sample) {
            return sampleIndex.try_emplace(sample, sampleIndex.size()).first->second;
        });
    cut.Close(PresetLevel);
    cut.Close(InstrumentLevel);
    // The samples in their new order. A stereo sample names its other side, which stays
    // named only if it was kept (the synthesiser plays each side on its own anyway).
    std::vector<std::size_t> byIndex(sampleIndex.size());
    for (const auto& [sample, index] : sampleIndex)
        byIndex[index] = sample;
    Bytes sampleData;
    for (std::size_t sample : byIndex) {
        cut.CopySample(sample, sampleData);
        std::uint8_t* header = cut.Table(Samples).data() + cut.Table(Samples).size() - RecordSizes[Samples];
        const auto other = sampleIndex.find(Little16(header + SampleLink));
        PutLittle16(header + SampleLink, other == sampleIndex.end() ? 0 : other->second);
    }
    cut.Add(Samples, Record(Samples, table_[Samples].Count - 1));

    Bytes tables(4), file(4);
    std::memcpy(tables.data(), "pdta", 4);
    for (int chunk = 0; chunk < ChunkCount; ++chunk)
        AppendChunk(tables, ChunkNames[chunk], cut.Table(chunk));
    Bytes samples(4);
    std::memcpy(samples.data(), "sdta", 4);
    AppendChunk(samples, "smpl", sampleData);
    std::memcpy(file.data(), "sfbk", 4);
    Append(file, info_);
    AppendChunk(file, "LIST", samples);
    AppendChunk(file, "LIST", tables);
    Bytes whole;
    AppendChunk(whole, "RIFF", file);
    return whole;
}

Bytes CutForTune(const SoundFont& source, std::span<const std::uint8_t> tune, const CutLimits& limits)
{
    const auto presets = TunePresets(tune);
    if (!presets)
        throw CutError("not a Standard MIDI File");
    return source.Cut(source.Sounding(*presets), limits);
}

} // namespace pechi::soundfont
