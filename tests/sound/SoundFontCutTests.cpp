#include "FluidHandles.h"
#include "SoundFixtures.h"
#include "SoundFontCut.h"
#include "TuneRender.h"

#include <fluidsynth.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace pechi::soundfont;
using pechi::soundtest::GameSoundFile;
using pechi::soundtest::ReadBytes;
using pechi::soundtest::SystemSoundFont;
using pechi::soundtest::TempDir;
using pechi::soundtest::WriteBytes;

namespace {

// A synthesiser as the game sets it up, with one soundfont loaded whole.
struct GameSynth {
    explicit GameSynth(const std::string& soundFont)
    {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
        synth.reset(new_fluid_synth(settings.get()));
        id = fluid_synth_sfload(synth.get(), soundFont.c_str(), 1);
    }

    std::set<Preset> Presets()
    {
        std::set<Preset> presets;
        fluid_sfont_t* soundFont = fluid_synth_get_sfont_by_id(synth.get(), id);
        fluid_sfont_iteration_start(soundFont);
        while (fluid_preset_t* preset = fluid_sfont_iteration_next(soundFont))
            presets.insert({fluid_preset_get_banknum(preset), fluid_preset_get_num(preset)});
        return presets;
    }

    pechi::render::Settings settings = pechi::render::GameSettings();
    pechi::render::Synth synth;
    int id = FLUID_FAILED;
};

// The size of a chunk of a soundfont the cutter wrote, by its name.
std::size_t ChunkSize(const Bytes& soundFont, const char* name)
{
    const auto found = std::search(soundFont.begin(), soundFont.end(), name, name + 4);
    if (found == soundFont.end())
        return 0;
    const auto at = static_cast<std::size_t>(found - soundFont.begin()) + 4;
    return soundFont[at] | soundFont[at + 1] << 8 | soundFont[at + 2] << 16 | soundFont[at + 3] << 24;
}

// The build's cuts: each tune, played to its end, sounds sample for sample as it does
// through the whole soundfont; each cut is made anew byte for byte the same, holds only the
// presets its tune plays, and is a small part of the whole.
TEST(SoundFontCut, PlaysTheGameTunesAsTheWholeSoundFontDoes)
{
    const Bytes system = ReadBytes(SystemSoundFont());
    const SoundFont source(system);
    for (const char* name : {"tam-n08", "tamau01"}) {
        SCOPED_TRACE(name);
        const Bytes tune = ReadBytes(GameSoundFile(std::string(name) + ".mid"));
        const std::string cutFile = GameSoundFile(std::string(name) + ".sf2").string();
        const Bytes built = ReadBytes(cutFile);
        EXPECT_EQ(CutForTune(source, tune), built);
        EXPECT_LT(built.size() * 5, system.size());
        const auto cut = pechi::render::Tune(tune, cutFile);
        const auto whole = pechi::render::Tune(tune, SystemSoundFont());
        EXPECT_GT(cut[0].size(), 44100u * 10);
        EXPECT_TRUE(cut == whole) << "the cut sounds otherwise";

        std::set<Preset> played;
        for (const auto& [preset, keys] : source.Sounding(TunePresets(tune).value()))
            played.insert(preset);
        EXPECT_EQ(GameSynth(cutFile).Presets(), played);
    }
}

// A small soundfont: three presets over two instruments, which play two samples.
class SmallSoundFont {
public:
    SmallSoundFont()
    {
        Bytes info = List("INFO", {Chunk("ifil", {2, 0, 1, 0}), Chunk("isng", Text("EMU8000", 8)),
                                   Chunk("INAM", Text("small", 6))});
        Bytes samples;
        for (int i = 0; i < 2 * (SampleLength + 46); ++i)
            Put16(samples, i % (SampleLength + 46) < SampleLength ? (i * 1237 % 4000) - 2000 : 0);
        Bytes presets, presetZones, presetGenerators, instruments, instrumentZones, instrumentGenerators, headers;
        const Preset kept[] = {{0, 0}, {0, 5}, {DrumBank, 0}};
        for (int i = 0; i < 3; ++i) {
            Append(presets, Text("preset", 20));
            Put16(presets, kept[i].Program), Put16(presets, kept[i].Bank), Put16(presets, i);
            presets.resize(presets.size() + 12);
            Put16(presetZones, i), Put16(presetZones, 0);
            Put16(presetGenerators, 41), Put16(presetGenerators, i % 2); // the instrument
        }
        Append(presets, Text("EOP", 20));
        Put16(presets, 0), Put16(presets, 0), Put16(presets, 3);
        presets.resize(presets.size() + 12);
        Put16(presetZones, 3), Put16(presetZones, 0);
        Put16(presetGenerators, 0), Put16(presetGenerators, 0);
        // The first instrument plays the first sample on every key; the second splits the
        // keyboard between the two at key 64.
        const struct {
            int Instrument, Sample, LowKey, HighKey;
        } zones[] = {{0, 0, 0, 127}, {1, 0, 0, 63}, {1, 1, 64, 127}};
        for (int zone = 0; zone < 3; ++zone) {
            if (zone == 0 || zones[zone].Instrument != zones[zone - 1].Instrument) {
                Append(instruments, Text("instrument", 20));
                Put16(instruments, zone);
            }
            Put16(instrumentZones, static_cast<int>(instrumentGenerators.size() / 4)), Put16(instrumentZones, 0);
            Put16(instrumentGenerators, 43), Put16(instrumentGenerators, zones[zone].LowKey | zones[zone].HighKey << 8);
            Put16(instrumentGenerators, 54), Put16(instrumentGenerators, 1); // looped
            Put16(instrumentGenerators, 53), Put16(instrumentGenerators, zones[zone].Sample);
        }
        for (int i = 0; i < 2; ++i) {
            Append(headers, Text("sample", 20));
            const int start = i * (SampleLength + 46);
            for (int value : {start, start + SampleLength, start + 8, start + SampleLength - 8, 44100})
                Put16(headers, value), Put16(headers, 0);
            headers.insert(headers.end(), {60, 0, 0, 0, 1, 0});
        }
        Append(instruments, Text("EOI", 20));
        Put16(instruments, 3);
        Put16(instrumentZones, static_cast<int>(instrumentGenerators.size() / 4)), Put16(instrumentZones, 0);
        Put16(instrumentGenerators, 0), Put16(instrumentGenerators, 0);
        Append(headers, Text("EOS", 46));
        const Bytes noModulator(10, 0);
        Bytes tables = List("pdta", {Chunk("phdr", presets), Chunk("pbag", presetZones), Chunk("pmod", noModulator),
                                     Chunk("pgen", presetGenerators), Chunk("inst", instruments),
                                     Chunk("ibag", instrumentZones), Chunk("imod", noModulator),
                                     Chunk("igen", instrumentGenerators), Chunk("shdr", headers)});
        bytes = Chunk("RIFF", Concat({Text("sfbk", 4), info, List("sdta", {Chunk("smpl", samples)}), tables}));
        tablesAt = bytes.size() - tables.size();
    }

    static constexpr int SampleLength = 200;
    Bytes bytes;
    std::size_t tablesAt;

    // One preset of `presetZones` zones, each a key range of its own over one instrument of
    // `instrumentZones` zones, which all play one sample.
    static Bytes ManyZones(int presetZones, int instrumentZones)
    {
        Bytes samples(2 * (SampleLength + 46), 1);
        Bytes presets = Text("many", 20), presetZoneList, presetGenerators, instruments = Text("one", 20),
              instrumentZoneList, instrumentGenerators, headers = Text("sample", 20);
        Put16(presets, 0), Put16(presets, 0), Put16(presets, 0);
        presets.resize(presets.size() + 12);
        for (int zone = 0, low = 0, high = 0; zone < presetZones; ++zone, high = high == 127 ? ++low : high + 1) {
            Put16(presetZoneList, 2 * zone), Put16(presetZoneList, 0);
            Put16(presetGenerators, 43), Put16(presetGenerators, low | std::max(low, high) << 8);
            Put16(presetGenerators, 41), Put16(presetGenerators, 0);
        }
        Put16(instruments, 0);
        for (int zone = 0; zone < instrumentZones; ++zone) {
            Put16(instrumentZoneList, 2 * zone), Put16(instrumentZoneList, 0);
            Put16(instrumentGenerators, 43), Put16(instrumentGenerators, (zone % 128) * 0x101);
            Put16(instrumentGenerators, 53), Put16(instrumentGenerators, 0);
        }
        for (int value : {0, SampleLength, 8, SampleLength - 8, 44100})
            Put16(headers, value), Put16(headers, 0);
        headers.insert(headers.end(), {60, 0, 0, 0, 1, 0});
        Append(presets, Text("EOP", 20));
        Put16(presets, 0), Put16(presets, 0), Put16(presets, presetZones);
        presets.resize(presets.size() + 12);
        Put16(presetZoneList, 2 * presetZones), Put16(presetZoneList, 0);
        Put16(presetGenerators, 0), Put16(presetGenerators, 0);
        Append(instruments, Text("EOI", 20));
        Put16(instruments, instrumentZones);
        Put16(instrumentZoneList, 2 * instrumentZones), Put16(instrumentZoneList, 0);
        Put16(instrumentGenerators, 0), Put16(instrumentGenerators, 0);
        Append(headers, Text("EOS", 46));
        const Bytes noModulator(10, 0);
        const Bytes info = List("INFO", {Chunk("ifil", {2, 0, 1, 0})});
        const Bytes tables = List("pdta", {Chunk("phdr", presets), Chunk("pbag", presetZoneList), Chunk("pmod", noModulator),
                                           Chunk("pgen", presetGenerators), Chunk("inst", instruments),
                                           Chunk("ibag", instrumentZoneList), Chunk("imod", noModulator),
                                           Chunk("igen", instrumentGenerators), Chunk("shdr", headers)});
        return Chunk("RIFF", Concat({Text("sfbk", 4), info, List("sdta", {Chunk("smpl", samples)}), tables}));
    }

private:
    static Bytes Text(const char* text, std::size_t size)
    {
        Bytes made(size, 0);
        std::memcpy(made.data(), text, std::min(size, std::strlen(text)));
        return made;
    }
    static void Put16(Bytes& into, int value)
    {
        into.push_back(static_cast<std::uint8_t>(value));
        into.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    static void Append(Bytes& into, const Bytes& more) { into.insert(into.end(), more.begin(), more.end()); }
    static Bytes Concat(std::initializer_list<Bytes> parts)
    {
        Bytes all;
        for (const Bytes& part : parts)
            Append(all, part);
        return all;
    }
    static Bytes Chunk(const char* name, const Bytes& content)
    {
        Bytes made = Text(name, 4);
        Put16(made, static_cast<int>(content.size()));
        Put16(made, static_cast<int>(content.size() >> 16));
        Append(made, content);
        return made;
    }
    static Bytes List(const char* name, std::initializer_list<Bytes> chunks)
    {
        return Chunk("LIST", Concat({Text(name, 4), Concat(chunks)}));
    }
};

// A note of the preset, long enough to loop.
std::vector<float> Note(fluid_synth_t* synth, Preset preset, int key)
{
    fluid_synth_bank_select(synth, 0, preset.Bank);
    fluid_synth_program_change(synth, 0, preset.Program);
    fluid_synth_noteon(synth, 0, key, 100);
    std::vector<float> out(2 * 4096);
    fluid_synth_write_float(synth, 4096, out.data(), 0, 1, out.data() + 4096, 0, 1);
    return out;
}

TEST(SoundFontCut, KeepsTheAskedPresetsAndKeysOfAnySoundFont)
{
    const SmallSoundFont small;
    const TempDir folder;
    WriteBytes(folder / "small.sf2", small.bytes);
    const SoundFont source(small.bytes);
    EXPECT_EQ(source.Presets(), (std::vector<Preset>{{0, 0}, {0, 5}, {DrumBank, 0}}));

    const Keys low = Keys().set(60);
    WriteBytes(folder / "cut.sf2", source.Cut({{{0, 5}, low}, {{DrumBank, 0}, low}}));
    // A note on a fresh synthesiser with the whole soundfont or the cut.
    const auto play = [&](const std::string& soundFont, int key) {
        GameSynth synth(folder / soundFont);
        EXPECT_NE(synth.id, FLUID_FAILED);
        if (soundFont == "cut.sf2") {
            EXPECT_EQ(synth.Presets(), (std::set<Preset>{{0, 5}, {DrumBank, 0}}));
        }
        return Note(synth.synth.get(), {0, 5}, key);
    };
    // An idle synthesiser's reverb leaves a trace of the order of 1e-8.
    const auto heard = [](const std::vector<float>& sound) {
        return std::ranges::any_of(sound, [](float sample) { return std::abs(sample) > 1e-4f; });
    };
    const std::vector<float> note = play("cut.sf2", 60);
    EXPECT_EQ(note, play("small.sf2", 60));
    EXPECT_TRUE(heard(note));
    // The zone of the upper keys was left out, and with it the sample only it plays.
    EXPECT_TRUE(heard(play("small.sf2", 70)));
    EXPECT_FALSE(heard(play("cut.sf2", 70)));
    EXPECT_EQ(ChunkSize(ReadBytes(folder / "cut.sf2"), "shdr"), 2 * 46u);
}

// What a tune asks for that the soundfont lacks is cut as the synthesiser's stand-in.
TEST(SoundFontCut, KeepsTheStandInsOfMissingPresets)
{
    const SmallSoundFont small;
    const SoundFont source(small.bytes);
    const Keys key = Keys().set(60);
    const struct {
        Preset Asked, Sounding;
    } cases[] = {
        {{0, 5}, {0, 5}},
        {{3, 5}, {0, 5}},              // the program in bank 0
        {{0, 9}, {0, 0}},              // the first program
        {{DrumBank, 25}, {DrumBank, 0}}, // the first kit
    };
    for (const auto& [asked, sounding] : cases)
        EXPECT_EQ(source.Sounding({{asked, key}}), (std::map<Preset, Keys>{{sounding, key}}));
}

// However many presets and key sets play an instrument, the cut holds one copy of it.
TEST(SoundFontCut, CopiesEachInstrumentOnceAndKeepsToItsLimits)
{
    const SmallSoundFont small;
    const SoundFont source(small.bytes);
    const std::map<Preset, Keys> all{{{0, 0}, Keys().set(10)}, {{0, 5}, Keys().set(70)}, {{DrumBank, 0}, Keys().set(20)}};
    const Bytes cut = source.Cut(all);
    EXPECT_EQ(ChunkSize(cut, "inst"), 3 * 22u); // two and the closing record
    EXPECT_NO_THROW(SoundFont{cut});

    // Its largest table, the instruments' generators, holds two zones of three and the
    // closing record.
    EXPECT_THROW(source.Cut(all, {.Records = 6}), CutError);
    EXPECT_NO_THROW(source.Cut(all, {.Records = 7}));
    EXPECT_THROW(source.Cut(all, {.Bytes = cut.size() / 2}), CutError);
}

// A preset whose zones each play one instrument over a key range of its own (8,256 ranges,
// a thousand zones) once made a copy of the instrument for each, past what the 16-bit
// counts hold: now it gets one copy, and a cut past the record limit is refused.
TEST(SoundFontCut, HoldsAgainstZonesThatMultiplyCopies)
{
    const Bytes many = SmallSoundFont::ManyZones(8256, 1000);
    const SoundFont source(many);
    const Bytes cut = source.Cut({{{0, 0}, Keys().set()}});
    EXPECT_EQ(ChunkSize(cut, "inst"), 2 * 22u);
    EXPECT_EQ(ChunkSize(cut, "igen"), (2 * 1000 + 1) * 4u);
    EXPECT_NO_THROW(SoundFont{cut});

    EXPECT_EQ(ChunkSize(cut, "pgen"), (2 * 8256 + 1) * 4u);
    EXPECT_THROW(source.Cut({{{0, 0}, Keys().set()}}, {.Records = 2 * 8256}), CutError);
}

// The small soundfont with bytes changed: `at` counts from the first place its bytes
// name `name` (a chunk's name, followed by its size and its contents; a list's name,
// after its "LIST" and size).
class ChangedSmallSoundFont {
public:
    Bytes operator()(const char* name, std::ptrdiff_t at, std::initializer_list<std::uint8_t> bytes) const
    {
        Bytes changed = small_.bytes;
        const auto named = std::search(changed.begin(), changed.end(), name, name + 4);
        std::copy(bytes.begin(), bytes.end(), named + at);
        return changed;
    }
    // The same with a 32-bit size there, `by` bytes more or less than it was.
    Bytes Resized(const char* name, std::ptrdiff_t at, std::int64_t by) const
    {
        const Bytes unchanged = (*this)(name, 0, {});
        const auto field = std::search(unchanged.begin(), unchanged.end(), name, name + 4) + at;
        const std::int64_t size = field[0] | field[1] << 8 | field[2] << 16 | std::int64_t(field[3]) << 24;
        const auto resized = static_cast<std::uint32_t>(size + by);
        return (*this)(name, at, {std::uint8_t(resized), std::uint8_t(resized >> 8), std::uint8_t(resized >> 16),
                                  std::uint8_t(resized >> 24)});
    }
    const Bytes& Whole() const { return small_.bytes; }

private:
    const SmallSoundFont small_;
};

// Its records: a preset header is 38 bytes, with its program at 20, bank at 22 and first
// zone at 24; an instrument header 22, with its first zone at 20; a zone 4, its first
// generator at 0 and modulator at 2; a generator 4, its number at 0 and amount at 2; a
// sample header 46, with its start, end, loop start and loop end from 20 on, its rate at
// 36, other side at 42 and type at 44. Past a chunk's name and size, its first record is
// at 8. The instruments' generators are three for each zone: the key range, the loop and
// the sample.
constexpr std::ptrdiff_t Header = 8;

TEST(SoundFontCut, RefusesWhatItCannotRead)
{
    const ChangedSmallSoundFont small;
    const Bytes& whole = small.Whole();
    const struct {
        const char* What;
        Bytes File;
        const char* Why;
    } cases[] = {
        {"empty", {}, "cut short"},
        {"shorter than a chunk's header", Bytes(whole.begin(), whole.begin() + 6), "cut short"},
        {"not a RIFF file", small("RIFF", 3, {'X'}), "not a soundfont"},
        {"no soundfont", small("sfbk", 0, {'W', 'A', 'V', 'E'}), "not a soundfont"},
        {"cut short in its tables", Bytes(whole.begin(), whole.end() - 30), "runs past its file"},
        {"a list that is no list", small("INFO", -8, {'L', 'I', 'S', 'X'}), "no INFO list"},
        {"a list too short for its name", small("INFO", -4, {2, 0, 0, 0}), "no INFO list"},
        {"no information list first", small("INFO", 3, {'X'}), "no INFO list"},
        {"no sample data list second", small("sdta", 3, {'X'}), "no sdta list"},
        {"no tables list third", small("pdta", 3, {'X'}), "no pdta list"},
        {"tables longer than the file", small("pdta", -4, {0xff, 0xff, 0xff, 0x00}), "runs past its file"},
        {"no sample data", small("smpl", 3, {'x'}), "other than 16-bit"},
        {"sample data longer than its list", small.Resized("smpl", 4, 2), "runs past its file"},
        {"more sample data after the 16-bit samples", small.Resized("smpl", 4, -100), "other than 16-bit"},
        {"tables in another order", small("phdr", 0, {'p', 'b', 'a', 'g'}), "missing phdr table"},
        {"a record cut in two", small("phdr", 4, {37}), "missing phdr table"},
        {"an empty table", small("pmod", 4, {0, 0, 0, 0}), "missing pmod table"},
        {"a table longer than its list", small.Resized("shdr", 4, 46), "runs past its file"},
        {"the last table's header cut off", small.Resized("pdta", -4, -(8 + 3 * 46 - 4)), "cut short"},
        // Each table's first indices, into the table below: going back, or past its end.
        {"a preset's zones going back", small("phdr", Header + 38 + 24, {3}), "phdr table points outside"},
        {"the presets' zones past their table", small("phdr", Header + 3 * 38 + 24, {4}), "phdr table points outside"},
        {"a preset zone's generators going back", small("pbag", Header + 2 * 4, {0}), "pbag table points outside"},
        {"the preset zones' generators past their table", small("pbag", Header + 3 * 4, {4}), "pbag table points outside"},
        {"a preset zone's modulators past their table", small("pbag", Header + 2, {1}), "pbag table points outside"},
        {"an instrument's zones going back", small("inst", Header + 2 * 22 + 20, {0}), "inst table points outside"},
        {"the instruments' zones past their table", small("inst", Header + 2 * 22 + 20, {4}), "inst table points outside"},
        {"an instrument zone's generators going back", small("ibag", Header + 2 * 4, {2}), "ibag table points outside"},
        {"the instrument zones' generators past their table", small("ibag", Header + 3 * 4, {10}), "ibag table points outside"},
        {"an instrument zone's modulators past their table", small("ibag", Header + 2, {1}), "ibag table points outside"},
        // Links: a preset zone's to an instrument, an instrument zone's to a sample.
        {"an instrument beyond the last", small("pgen", Header + 2, {2}), "past the inst table"},
        {"a sample beyond the last", small("igen", Header + 2 * 4 + 2, {2}), "past the shdr table"},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.What);
        try {
            SoundFont{broken.File};
            ADD_FAILURE() << "read";
        } catch (const CutError& error) {
            EXPECT_NE(std::string(error.what()).find(broken.Why), std::string::npos) << error.what();
        }
    }
}

const std::map<Preset, Keys> EveryPreset{{{0, 0}, Keys().set()}, {{0, 5}, Keys().set()}, {{DrumBank, 0}, Keys().set()}};

// A soundfont that reads well can still name samples that are not there: the cut of a
// preset that plays one is refused.
TEST(SoundFontCut, RefusesToCutSamplesThatAreNotThere)
{
    const ChangedSmallSoundFont small;
    const struct {
        const char* What;
        Bytes File;
        const char* Why;
    } cases[] = {
        {"a sample that ends before it starts", small("shdr", Header + 20, {201}), "outside the sample data"},
        {"a sample past the sample data", small("shdr", Header + 46 + 24, {0xed, 1}), "outside the sample data"},
        {"a loop past the sample data", small("shdr", Header + 46 + 32, {0xf4, 1}), "outside the sample data"},
        {"a sample in the synthesiser's own memory", small("shdr", Header + 44, {1, 0x80}), "outside the sample data"},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.What);
        const SoundFont source(broken.File);
        try {
            source.Cut(EveryPreset);
            ADD_FAILURE() << "cut";
        } catch (const CutError& error) {
            EXPECT_NE(std::string(error.what()).find(broken.Why), std::string::npos) << error.what();
        }
    }
}

// What reads well and names only what is there is cut, however odd: the cut reads back,
// and the synthesiser loads or refuses it and plays a note of it without a fault. (The
// fuzzer, tools/sound/fuzz.sh, tries any bytes at all.)
TEST(SoundFontCut, CutsOddButWholeSoundFonts)
{
    // A cut the synthesiser refuses goes on to its DLS loader, which complains aloud of
    // every broken file.
    g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    const ChangedSmallSoundFont small;
    const TempDir folder;
    const struct {
        const char* What;
        Bytes File;
    } cases[] = {
        {"odd bytes in the information list", small("isng", Header, {0xff, 0x00, 0x80, 0x7f})},
        {"a preset in a bank nobody asks for", small("phdr", Header + 38 + 22, {7})},
        {"modulators of nonsense", small("pmod", Header, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff})},
        {"a key range upside down", small("igen", Header + 2, {100, 20})},
        {"a generator nobody knows", small("igen", Header + 4, {99, 0})},
        {"a zone with no sample", small("igen", Header + 5 * 4, {52})},
        {"a sample of no length", small("shdr", Header + 24, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"a loop that ends before it starts", small("shdr", Header + 28, {150, 0, 0, 0, 50, 0, 0, 0})},
        {"a loop reaching before its sample", small("shdr", Header + 46 + 28, {100, 0})},
        {"a rate of nought", small("shdr", Header + 36, {0, 0, 0, 0})},
        {"a stereo side whose other side is not there", small("shdr", Header + 42, {7, 0, 4, 0})},
    };
    for (const auto& odd : cases) {
        SCOPED_TRACE(odd.What);
        Bytes cut;
        ASSERT_NO_THROW(cut = SoundFont(odd.File).Cut(EveryPreset));
        EXPECT_NO_THROW(SoundFont{cut});
        WriteBytes(folder / "cut.sf2", cut);
        GameSynth synth(folder / "cut.sf2");
        if (synth.id != FLUID_FAILED)
            Note(synth.synth.get(), {0, 5}, 60);
    }
}

} // namespace
