#include "SoundFontSubset.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

namespace pechi::sound {
namespace {

// A soundfont's tables are a few hundred kilobytes, its header a few; anything larger is
// left to the synthesiser to read whole.
constexpr std::uint64_t TablesLimit = 64u << 20;
constexpr std::uint64_t HeadLimit = 1u << 20;

constexpr const char* ChunkNames[] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
constexpr std::size_t RecordSizes[] = {38, 4, 10, 4, 22, 4, 10, 4, 46};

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

class File {
public:
    explicit File(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}
    ~File()
    {
        if (file_)
            std::fclose(file_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::optional<std::uint64_t> Size()
    {
        if (!file_ || fseeko(file_, 0, SEEK_END) != 0)
            return std::nullopt;
        const off_t size = ftello(file_);
        return size < 0 ? std::nullopt : std::optional<std::uint64_t>(size);
    }
    bool ReadAt(std::uint64_t at, void* into, std::uint64_t count)
    {
        return file_ && fseeko(file_, static_cast<off_t>(at), SEEK_SET) == 0 &&
               std::fread(into, 1, count, file_) == count;
    }
    // A list chunk's size and name at `at`, if that is a list named `name`.
    std::optional<std::uint64_t> ListAt(std::uint64_t at, const char* name)
    {
        std::uint8_t header[12];
        if (!ReadAt(at, header, sizeof header) || std::memcmp(header, "LIST", 4) != 0 ||
            std::memcmp(header + 8, name, 4) != 0)
            return std::nullopt;
        return Little32(header + 4);
    }

private:
    std::FILE* file_;
};

// The tables, one list of records per chunk, as they are being cut.
struct CutTables {
    std::vector<std::uint8_t> Chunk[std::size(ChunkNames)];

    std::size_t Count(std::size_t chunk) const { return Chunk[chunk].size() / RecordSizes[chunk]; }
    std::uint8_t* Add(std::size_t chunk, const std::uint8_t* record)
    {
        auto& bytes = Chunk[chunk];
        bytes.insert(bytes.end(), record, record + RecordSizes[chunk]);
        return bytes.data() + bytes.size() - RecordSizes[chunk];
    }
};

// A soundfont file's layout and tables, every index in them checked, so that a cut can
// follow them blindly.
class Tables {
public:
    static std::optional<Tables> Read(const std::string& path);

    std::vector<Preset> Presets() const;
    std::shared_ptr<const SoundFontImage> Cut(const std::map<Preset, Keys>& presets) const;

private:
    enum Chunk { PresetHeaders, PresetZones, PresetModulators, PresetGenerators, InstrumentHeaders, InstrumentZones,
                 InstrumentModulators, InstrumentGenerators, Samples, ChunkCount };
    struct Table {
        std::size_t From = 0; // within bytes_, past the chunk's header
        std::size_t Count = 0; // records, the closing one included
    };
    // Where the zones of a preset or an instrument are listed, and what their generators
    // name: an instrument, or a sample.
    struct Level {
        Chunk Headers, Zones, Generators, Modulators;
        std::size_t FirstZone;
        std::uint16_t Link;
    };
    static constexpr Level PresetLevel{PresetHeaders, PresetZones, PresetGenerators, PresetModulators, 24, 41};
    static constexpr Level InstrumentLevel{InstrumentHeaders, InstrumentZones, InstrumentGenerators, InstrumentModulators,
                                           20, 53};

    bool Check();
    const std::uint8_t* Record(Chunk chunk, std::size_t index) const
    {
        return &bytes_[table_[chunk].From + index * RecordSizes[chunk]];
    }
    std::uint16_t Word(Chunk chunk, std::size_t index, std::size_t at) const
    {
        return Little16(Record(chunk, index) + at);
    }
    std::size_t Count(Chunk chunk) const { return table_[chunk].Count; }
    // The keys a zone plays, of those asked, and whether it links to an instrument or a sample.
    std::pair<Keys, bool> ZoneKeys(const Level& level, std::size_t zone, const Keys& asked) const;
    template <class CopyGenerator>
    void CopyZones(const Level& level, std::size_t header, const Keys& keys, CutTables& cut,
                   const CopyGenerator& copyGenerator) const;

    std::string path_;
    std::vector<std::uint8_t> head_;
    std::uint64_t samplesEnd_ = 0;
    std::vector<std::uint8_t> bytes_; // the pdta list's contents, its own name first
    Table table_[ChunkCount];
};

// Where a preset's bank and program are; where a zone's first generator and modulator are
// named; the generator of a zone's key range, which comes first if at all; and where a
// sample names the other side of a stereo pair.
constexpr std::size_t PresetProgram = 20, PresetBank = 22;
constexpr std::size_t ZoneGenerator = 0, ZoneModulator = 2;
constexpr std::uint16_t KeyRange = 43;
constexpr std::size_t SampleLink = 42;

std::optional<Tables> Tables::Read(const std::string& path)
{
    File file(path);
    const auto size = file.Size();
    std::uint8_t riff[12];
    if (!size || !file.ReadAt(0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "sfbk", 4) != 0)
        return std::nullopt;
    // The synthesiser reads an information list, the sample data and the tables, in that order.
    const auto info = file.ListAt(12, "INFO");
    const std::uint64_t samplesAt = info ? 12 + 8 + *info : 0;
    const auto samples = info ? file.ListAt(samplesAt, "sdta") : std::nullopt;
    const std::uint64_t tablesAt = samples ? samplesAt + 8 + *samples : 0;
    const auto tables = samples ? file.ListAt(tablesAt, "pdta") : std::nullopt;
    // The sample data's own header ends the part kept in memory.
    const std::uint64_t headEnd = samplesAt + 20;
    if (!tables || *samples < 12 || headEnd > HeadLimit || *tables < 4 || *tables > TablesLimit ||
        tablesAt + 8 + *tables > *size)
        return std::nullopt;

    Tables read;
    read.path_ = path;
    read.head_.resize(headEnd);
    read.bytes_.resize(*tables);
    read.samplesEnd_ = tablesAt;
    std::uint8_t samplesName[4];
    if (!file.ReadAt(samplesAt + 12, samplesName, 4) || std::memcmp(samplesName, "smpl", 4) != 0 ||
        !file.ReadAt(0, read.head_.data(), headEnd) || !file.ReadAt(tablesAt + 8, read.bytes_.data(), *tables) ||
        !read.Check())
        return std::nullopt;
    return read;
}

bool Tables::Check()
{
    std::size_t at = 4;
    for (int chunk = 0; chunk < ChunkCount; ++chunk) {
        if (bytes_.size() - at < 8 || std::memcmp(&bytes_[at], ChunkNames[chunk], 4) != 0)
            return false;
        const std::size_t size = Little32(&bytes_[at + 4]);
        at += 8;
        if (size > bytes_.size() - at || size % RecordSizes[chunk] != 0 || size == 0)
            return false;
        table_[chunk] = {at, size / RecordSizes[chunk]};
        at += size;
    }
    // Each record's first index is no less than the one before and no more than the next
    // table's closing record; each link names a record before the closing one.
    const auto ascending = [this](Chunk chunk, std::size_t field, Chunk into) {
        std::size_t last = 0;
        for (std::size_t i = 0; i < Count(chunk); ++i) {
            const std::size_t first = Word(chunk, i, field);
            if (first < last || first >= Count(into))
                return false;
            last = first;
        }
        return true;
    };
    const auto linksWithin = [this](const Level& level, Chunk linked) {
        for (std::size_t i = 0; i < Count(level.Generators); ++i)
            if (Word(level.Generators, i, 0) == level.Link && Word(level.Generators, i, 2) + 1u >= Count(linked))
                return false;
        return true;
    };
    return std::ranges::all_of(std::array{PresetLevel, InstrumentLevel},
                               [&](const Level& level) {
                                   return ascending(level.Headers, level.FirstZone, level.Zones) &&
                                          ascending(level.Zones, ZoneGenerator, level.Generators) &&
                                          ascending(level.Zones, ZoneModulator, level.Modulators);
                               }) &&
           linksWithin(PresetLevel, InstrumentHeaders) && linksWithin(InstrumentLevel, Samples);
}

std::vector<Preset> Tables::Presets() const
{
    std::vector<Preset> presets;
    for (std::size_t i = 0; i + 1 < Count(PresetHeaders); ++i)
        presets.push_back({Word(PresetHeaders, i, PresetBank), Word(PresetHeaders, i, PresetProgram)});
    return presets;
}

std::pair<Keys, bool> Tables::ZoneKeys(const Level& level, std::size_t zone, const Keys& asked) const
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

// Copies the zones of a preset or an instrument that play one of the keys: a first zone
// with no link holds what every zone shares and stays, other zones with no link the
// synthesiser ignores.
template <class CopyGenerator>
void Tables::CopyZones(const Level& level, std::size_t header, const Keys& keys, CutTables& cut,
                       const CopyGenerator& copyGenerator) const
{
    PutLittle16(cut.Add(level.Headers, Record(level.Headers, header)) + level.FirstZone, cut.Count(level.Zones));
    const std::size_t first = Word(level.Headers, header, level.FirstZone);
    for (std::size_t zone = first; zone < Word(level.Headers, header + 1, level.FirstZone); ++zone) {
        const auto [zoneKeys, links] = ZoneKeys(level, zone, keys);
        if (links ? zoneKeys.none() : zone != first)
            continue;
        std::uint8_t* copied = cut.Add(level.Zones, Record(level.Zones, zone));
        PutLittle16(copied + ZoneGenerator, cut.Count(level.Generators));
        PutLittle16(copied + ZoneModulator, cut.Count(level.Modulators));
        for (std::size_t i = Word(level.Zones, zone, ZoneGenerator); i < Word(level.Zones, zone + 1, ZoneGenerator); ++i)
            copyGenerator(cut.Add(level.Generators, Record(level.Generators, i)), zoneKeys);
        for (std::size_t i = Word(level.Zones, zone, ZoneModulator); i < Word(level.Zones, zone + 1, ZoneModulator); ++i)
            cut.Add(level.Modulators, Record(level.Modulators, i));
    }
}

std::shared_ptr<const SoundFontImage> Tables::Cut(const std::map<Preset, Keys>& presets) const
{
    CutTables cut;
    // The file's index of each instrument and the keys it plays, to the cut's index.
    std::map<std::pair<std::size_t, std::string>, std::size_t> instruments;
    // The file's index of each sample the instruments play, to the cut's.
    std::map<std::size_t, std::size_t> samples;
    const auto copyInstrument = [&](std::size_t instrument, const Keys& keys) {
        const auto [known, added] = instruments.try_emplace({instrument, keys.to_string()}, cut.Count(InstrumentHeaders));
        if (added)
            CopyZones(InstrumentLevel, instrument, keys, cut, [&](std::uint8_t* generator, const Keys&) {
                if (Little16(generator) == InstrumentLevel.Link)
                    PutLittle16(generator + 2, samples.try_emplace(Little16(generator + 2), samples.size()).first->second);
            });
        return known->second;
    };
    for (std::size_t preset = 0; preset + 1 < Count(PresetHeaders); ++preset) {
        const auto wanted = presets.find({Word(PresetHeaders, preset, PresetBank), Word(PresetHeaders, preset, PresetProgram)});
        if (wanted == presets.end())
            continue;
        CopyZones(PresetLevel, preset, wanted->second, cut, [&](std::uint8_t* generator, const Keys& keys) {
            if (Little16(generator) == PresetLevel.Link)
                PutLittle16(generator + 2, copyInstrument(Little16(generator + 2), keys));
        });
    }
    // Each table closes with the file's own closing record, pointing past the cut's last.
    for (const Level& level : {PresetLevel, InstrumentLevel}) {
        const std::size_t closing = Count(level.Headers) - 1;
        PutLittle16(cut.Add(level.Headers, Record(level.Headers, closing)) + level.FirstZone, cut.Count(level.Zones));
        std::uint8_t* closingZone = cut.Add(level.Zones, Record(level.Zones, Count(level.Zones) - 1));
        PutLittle16(closingZone + ZoneGenerator, cut.Count(level.Generators));
        PutLittle16(closingZone + ZoneModulator, cut.Count(level.Modulators));
        cut.Add(level.Generators, Record(level.Generators, Count(level.Generators) - 1));
        cut.Add(level.Modulators, Record(level.Modulators, Count(level.Modulators) - 1));
    }
    // The samples in their new order. A stereo sample names its other side, which stays
    // named only if it was kept (the synthesiser plays each side on its own anyway).
    cut.Chunk[Samples].resize(samples.size() * RecordSizes[Samples]);
    for (const auto& [file, kept] : samples) {
        std::uint8_t* header = &cut.Chunk[Samples][kept * RecordSizes[Samples]];
        std::memcpy(header, Record(Samples, file), RecordSizes[Samples]);
        const auto other = samples.find(Little16(header + SampleLink));
        PutLittle16(header + SampleLink, other == samples.end() ? 0 : other->second);
    }
    cut.Add(Samples, Record(Samples, Count(Samples) - 1));

    auto image = std::make_shared<SoundFontImage>();
    image->Path = path_;
    image->Head = head_;
    image->SamplesEnd = samplesEnd_;
    auto& tables = image->Tables;
    tables.resize(12);
    std::memcpy(tables.data(), "LIST\0\0\0\0pdta", 12);
    for (int chunk = 0; chunk < ChunkCount; ++chunk) {
        const std::size_t at = tables.size();
        tables.resize(at + 8);
        std::memcpy(&tables[at], ChunkNames[chunk], 4);
        PutLittle32(&tables[at + 4], cut.Chunk[chunk].size());
        tables.insert(tables.end(), cut.Chunk[chunk].begin(), cut.Chunk[chunk].end());
    }
    PutLittle32(&tables[4], tables.size() - 8);
    PutLittle32(&image->Head[4], image->Size() - 8);
    return image;
}

} // namespace

std::optional<SoundFontIndex> SoundFontIndex::Read(const std::string& path)
{
    const auto tables = Tables::Read(path);
    if (!tables)
        return std::nullopt;
    SoundFontIndex index;
    index.path_ = path;
    index.presets_ = tables->Presets();
    return index;
}

bool SoundFontIndex::Has(Preset preset) const
{
    return std::ranges::find(presets_, preset) != presets_.end();
}

std::shared_ptr<const SoundFontImage> SoundFontIndex::Cut(const std::map<Preset, Keys>& presets) const
{
    const auto tables = Tables::Read(path_);
    return tables ? tables->Cut(presets) : nullptr;
}

namespace {

// What the loader's file functions share: the images by name, each as long as its owner
// keeps it. Never destroyed, as a synthesiser may read its soundfont on the audio thread
// up to the process's very end.
struct Images {
    std::mutex Lock;
    std::map<std::string, std::weak_ptr<const SoundFontImage>, std::less<>> ByName;
};

Images& KnownImages()
{
    static Images* images = new Images;
    return *images;
}

struct OpenSoundFont {
    OpenSoundFont(std::shared_ptr<const SoundFontImage> image, const std::string& path)
        : Image(std::move(image)), Whole(path)
    {
    }

    std::shared_ptr<const SoundFontImage> Image; // none: the file as it is
    File Whole;
    std::uint64_t Size = 0;
    std::uint64_t At = 0;
};

void* OpenForSynth(const char* name)
{
    std::shared_ptr<const SoundFontImage> image;
    {
        Images& images = KnownImages();
        const std::lock_guard guard(images.Lock);
        // A name whose image has gone still names the file, whose samples are the same.
        if (const auto known = images.ByName.find(std::string_view(name)); known != images.ByName.end())
            image = known->second.lock();
    }
    auto open = std::make_unique<OpenSoundFont>(image, image ? image->Path : name);
    const auto size = open->Whole.Size();
    if (!size || (image && *size < image->SamplesEnd))
        return nullptr;
    open->Size = image ? image->Size() : *size;
    return open.release();
}

int ReadForSynth(void* into, fluid_long_long_t count, void* handle)
{
    auto& open = *static_cast<OpenSoundFont*>(handle);
    if (count < 0 || static_cast<std::uint64_t>(count) > open.Size - open.At)
        return FLUID_FAILED;
    auto* bytes = static_cast<std::uint8_t*>(into);
    std::uint64_t left = static_cast<std::uint64_t>(count);
    const auto copy = [&](const std::vector<std::uint8_t>& part, std::uint64_t partAt) {
        const std::uint64_t from = open.At - partAt;
        const std::uint64_t taken = std::min<std::uint64_t>(left, part.size() - from);
        std::memcpy(bytes, part.data() + from, taken);
        return taken;
    };
    while (left > 0) {
        std::uint64_t taken = 0;
        if (!open.Image) {
            if (!open.Whole.ReadAt(open.At, bytes, left))
                return FLUID_FAILED;
            taken = left;
        } else if (open.At < open.Image->Head.size()) {
            taken = copy(open.Image->Head, 0);
        } else if (open.At < open.Image->SamplesEnd) {
            taken = std::min(left, open.Image->SamplesEnd - open.At);
            if (!open.Whole.ReadAt(open.At, bytes, taken))
                return FLUID_FAILED;
        } else {
            taken = copy(open.Image->Tables, open.Image->SamplesEnd);
        }
        bytes += taken;
        open.At += taken;
        left -= taken;
    }
    return FLUID_OK;
}

int SeekForSynth(void* handle, fluid_long_long_t offset, int origin)
{
    auto& open = *static_cast<OpenSoundFont*>(handle);
    const auto from = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<fluid_long_long_t>(open.At)
                                                                  : static_cast<fluid_long_long_t>(open.Size);
    if ((origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) || offset < -from ||
        offset > static_cast<fluid_long_long_t>(open.Size) - from)
        return FLUID_FAILED;
    open.At = static_cast<std::uint64_t>(from + offset);
    return FLUID_OK;
}

fluid_long_long_t TellForSynth(void* handle)
{
    return static_cast<fluid_long_long_t>(static_cast<OpenSoundFont*>(handle)->At);
}

int CloseForSynth(void* handle)
{
    delete static_cast<OpenSoundFont*>(handle);
    return FLUID_OK;
}

} // namespace

void ReadSoundFontsThrough(fluid_sfloader_t* loader, decltype(&::fluid_sfloader_set_callbacks) setCallbacks)
{
    setCallbacks(loader, &OpenForSynth, &ReadForSynth, &SeekForSynth, &TellForSynth, &CloseForSynth);
}

std::string NameImage(const std::shared_ptr<const SoundFontImage>& image)
{
    const std::size_t base = image->Path.rfind('/') + 1; // 0 without a folder
    Images& images = KnownImages();
    const std::lock_guard guard(images.Lock);
    std::erase_if(images.ByName, [](const auto& known) { return known.second.expired(); });
    std::string name = image->Path;
    do
        name.insert(base, "./");
    while (images.ByName.contains(name));
    images.ByName.emplace(name, image);
    return name;
}

} // namespace pechi::sound
