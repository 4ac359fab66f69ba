#include "SoundFontSubset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <tuple>

namespace pechi::sound {
namespace {

// A soundfont's tables are a few hundred kilobytes, its header a few; anything larger is
// left to the synthesiser to read whole.
constexpr std::uint64_t TablesLimit = 64u << 20;
constexpr std::uint64_t HeadLimit = 1u << 20;

constexpr const char* ChunkNames[] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
constexpr std::size_t RecordSizes[] = {38, 4, 10, 4, 22, 4, 10, 4, 46};
// Where a preset's and an instrument's first zone is named, and a zone's first generator
// and modulator; and the generator that names a preset zone's instrument.
constexpr std::size_t PresetProgram = 20, PresetBank = 22, PresetZone = 24, InstrumentZone = 20;
constexpr std::size_t ZoneGenerator = 0, ZoneModulator = 2;
constexpr std::uint16_t InstrumentGenerator = 41;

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
    std::vector<std::uint8_t> Chunk[9];

    std::size_t Count(std::size_t chunk) const { return Chunk[chunk].size() / RecordSizes[chunk]; }
    std::uint8_t* Add(std::size_t chunk, const std::uint8_t* record)
    {
        auto& bytes = Chunk[chunk];
        bytes.insert(bytes.end(), record, record + RecordSizes[chunk]);
        return bytes.data() + bytes.size() - RecordSizes[chunk];
    }
};

} // namespace

std::optional<SoundFontIndex> SoundFontIndex::Read(const std::string& path)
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

    SoundFontIndex index;
    index.path_ = path;
    index.head_.resize(headEnd);
    index.tables_.resize(*tables);
    index.samplesEnd_ = tablesAt;
    std::uint8_t samplesName[4];
    if (!file.ReadAt(samplesAt + 12, samplesName, 4) || std::memcmp(samplesName, "smpl", 4) != 0 ||
        !file.ReadAt(0, index.head_.data(), headEnd) || !file.ReadAt(tablesAt + 8, index.tables_.data(), *tables) ||
        !index.CheckTables())
        return std::nullopt;
    return index;
}

// Every chunk in its place and every index within its table, so that a cut can follow them
// blindly.
bool SoundFontIndex::CheckTables()
{
    std::size_t at = 4;
    for (int chunk = 0; chunk < ChunkCount; ++chunk) {
        if (tables_.size() - at < 8 || std::memcmp(&tables_[at], ChunkNames[chunk], 4) != 0)
            return false;
        const std::size_t bytes = Little32(&tables_[at + 4]);
        at += 8;
        if (bytes > tables_.size() - at || bytes % RecordSizes[chunk] != 0 || bytes == 0)
            return false;
        table_[chunk] = {at, bytes / RecordSizes[chunk]};
        at += bytes;
    }
    // Each record's first index is no less than the one before and no more than the next
    // table's closing record.
    const auto ascending = [this](Chunk chunk, std::size_t field, Chunk into) {
        std::size_t last = 0;
        for (std::size_t i = 0; i < table_[chunk].Count; ++i) {
            const std::size_t first = Word(chunk, i, field);
            if (first < last || first >= table_[into].Count)
                return false;
            last = first;
        }
        return true;
    };
    if (!ascending(Presets, PresetZone, PresetZones) || !ascending(PresetZones, ZoneGenerator, PresetGenerators) ||
        !ascending(PresetZones, ZoneModulator, PresetModulators) ||
        !ascending(Instruments, InstrumentZone, InstrumentZones) ||
        !ascending(InstrumentZones, ZoneGenerator, InstrumentGenerators) ||
        !ascending(InstrumentZones, ZoneModulator, InstrumentModulators))
        return false;
    for (std::size_t i = 0; i < table_[PresetGenerators].Count; ++i)
        if (Word(PresetGenerators, i, 0) == InstrumentGenerator && Word(PresetGenerators, i, 2) + 1u >= table_[Instruments].Count)
            return false;
    return true;
}

const std::uint8_t* SoundFontIndex::Record(Chunk chunk, std::size_t index) const
{
    return &tables_[table_[chunk].From + index * RecordSizes[chunk]];
}

std::uint16_t SoundFontIndex::Word(Chunk chunk, std::size_t index, std::size_t at) const
{
    return Little16(Record(chunk, index) + at);
}

bool SoundFontIndex::Has(Preset preset) const
{
    for (std::size_t i = 0; i + 1 < table_[Presets].Count; ++i)
        if (Word(Presets, i, PresetBank) == preset.Bank && Word(Presets, i, PresetProgram) == preset.Program)
            return true;
    return false;
}

std::shared_ptr<const SoundFontImage> SoundFontIndex::Cut(const std::vector<Preset>& presets) const
{
    const std::set<Preset> wanted(presets.begin(), presets.end());
    CutTables cut;
    std::map<std::size_t, std::size_t> instruments; // the file's index to the cut's

    // The zones of a preset or an instrument, with their generators and modulators.
    const auto copyZones = [&](Chunk zones, std::size_t from, std::size_t to, Chunk generators, Chunk modulators,
                               const auto& copyGenerator) {
        for (std::size_t zone = from; zone < to; ++zone) {
            std::uint8_t* copied = cut.Add(zones, Record(zones, zone));
            PutLittle16(copied + ZoneGenerator, cut.Count(generators));
            PutLittle16(copied + ZoneModulator, cut.Count(modulators));
            for (std::size_t i = Word(zones, zone, ZoneGenerator); i < Word(zones, zone + 1, ZoneGenerator); ++i)
                copyGenerator(i);
            for (std::size_t i = Word(zones, zone, ZoneModulator); i < Word(zones, zone + 1, ZoneModulator); ++i)
                cut.Add(modulators, Record(modulators, i));
        }
    };
    const auto copyInstrument = [&](std::size_t instrument) {
        const auto [known, added] = instruments.try_emplace(instrument, cut.Count(Instruments));
        if (!added)
            return known->second;
        PutLittle16(cut.Add(Instruments, Record(Instruments, instrument)) + InstrumentZone, cut.Count(InstrumentZones));
        copyZones(InstrumentZones, Word(Instruments, instrument, InstrumentZone), Word(Instruments, instrument + 1, InstrumentZone),
                  InstrumentGenerators, InstrumentModulators,
                  [&](std::size_t i) { cut.Add(InstrumentGenerators, Record(InstrumentGenerators, i)); });
        return known->second;
    };

    for (std::size_t preset = 0; preset + 1 < table_[Presets].Count; ++preset) {
        if (!wanted.contains({Word(Presets, preset, PresetBank), Word(Presets, preset, PresetProgram)}))
            continue;
        PutLittle16(cut.Add(Presets, Record(Presets, preset)) + PresetZone, cut.Count(PresetZones));
        copyZones(PresetZones, Word(Presets, preset, PresetZone), Word(Presets, preset + 1, PresetZone),
                  PresetGenerators, PresetModulators, [&](std::size_t i) {
                      std::uint8_t* generator = cut.Add(PresetGenerators, Record(PresetGenerators, i));
                      if (Little16(generator) == InstrumentGenerator)
                          PutLittle16(generator + 2, copyInstrument(Little16(generator + 2)));
                  });
    }
    // Each table closes with the file's own closing record, pointing past the cut's last.
    PutLittle16(cut.Add(Presets, Record(Presets, table_[Presets].Count - 1)) + PresetZone, cut.Count(PresetZones));
    PutLittle16(cut.Add(Instruments, Record(Instruments, table_[Instruments].Count - 1)) + InstrumentZone,
                cut.Count(InstrumentZones));
    for (const auto& [zones, generators, modulators] : {std::tuple{PresetZones, PresetGenerators, PresetModulators},
                                                        std::tuple{InstrumentZones, InstrumentGenerators, InstrumentModulators}}) {
        std::uint8_t* closing = cut.Add(zones, Record(zones, table_[zones].Count - 1));
        PutLittle16(closing + ZoneGenerator, cut.Count(generators));
        PutLittle16(closing + ZoneModulator, cut.Count(modulators));
        cut.Add(generators, Record(generators, table_[generators].Count - 1));
        cut.Add(modulators, Record(modulators, table_[modulators].Count - 1));
    }
    // Samples keep their numbers: the instruments name them, and unused ones cost little.
    cut.Chunk[Samples].assign(Record(Samples, 0), Record(Samples, 0) + table_[Samples].Count * RecordSizes[Samples]);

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

namespace {

// What the loader's file functions share: the images by name. Never destroyed, as a
// synthesiser may read its soundfont on the audio thread up to the process's very end.
struct Images {
    std::mutex Lock;
    std::map<std::string, std::shared_ptr<const SoundFontImage>, std::less<>> ByName;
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
        if (const auto known = images.ByName.find(std::string_view(name)); known != images.ByName.end())
            image = known->second;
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

std::string NameImage(std::shared_ptr<const SoundFontImage> image)
{
    const std::size_t base = image->Path.rfind('/') + 1; // 0 without a folder
    Images& images = KnownImages();
    const std::lock_guard guard(images.Lock);
    std::string name = image->Path;
    do
        name.insert(base, "./");
    while (images.ByName.contains(name));
    images.ByName.emplace(name, std::move(image));
    return name;
}

} // namespace pechi::sound
