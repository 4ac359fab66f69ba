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
#include <random>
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

TEST(SoundFontCut, RefusesWhatItCannotCut)
{
    const SmallSoundFont small;
    const std::size_t tables = small.tablesAt;
    const auto changed = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        Bytes changed = small.bytes;
        std::copy(bytes.begin(), bytes.end(), changed.begin() + static_cast<std::ptrdiff_t>(at));
        return changed;
    };
    const struct {
        const char* What;
        Bytes File;
    } cases[] = {
        {"empty", {}},
        {"no soundfont", changed(8, {'W', 'A', 'V', 'E'})},
        {"cut short in its tables", Bytes(small.bytes.begin(), small.bytes.end() - 30)},
        {"tables longer than the file", changed(tables + 4, {0xff, 0xff, 0xff, 0x00})},
        {"tables in another order", changed(tables + 12, {'p', 'b', 'a', 'g'})},
        {"a record cut in two", changed(tables + 16, {37})},
        {"a preset's zones going back", changed(tables + 20 + 38 + 24, {3})},
        {"an instrument beyond the last", changed(tables + 20 + 3 * 38 + 38 + 8 + 16 + 8 + 10 + 8 + 2, {2})},
        {"no sample data", changed(tables - 2 * (SmallSoundFont::SampleLength + 46) * 2 - 8, {'x'})},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.What);
        EXPECT_THROW(SoundFont{broken.File}, CutError);
    }
}

// Any file at all: either refused, or a cut that reads back and that the synthesiser
// loads or refuses, never a fault.
TEST(SoundFontCut, HoldsAgainstAnyFile)
{
    // A cut the synthesiser refuses goes on to its DLS loader, which complains aloud of
    // every broken file.
    g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    const SmallSoundFont small;
    const TempDir folder;
    std::mt19937 random(9);
    int cuts = 0;
    const Keys all = Keys().set();
    for (int round = 0; round < 2000; ++round) {
        Bytes file = small.bytes;
        for (int flips = 1 + round % 4; flips > 0; --flips)
            file[random() % file.size()] ^= static_cast<std::uint8_t>(1 << random() % 8);
        Bytes cut;
        try {
            cut = SoundFont(file).Cut({{{0, 0}, all}, {{0, 5}, all}, {{DrumBank, 0}, all}});
        } catch (const CutError&) {
            continue;
        }
        ++cuts;
        EXPECT_NO_THROW(SoundFont{cut});
        WriteBytes(folder / "cut.sf2", cut);
        GameSynth synth(folder / "cut.sf2");
        if (synth.id != FLUID_FAILED)
            Note(synth.synth.get(), {0, 5}, 60);
    }
    EXPECT_GT(cuts, 100);
}

} // namespace
