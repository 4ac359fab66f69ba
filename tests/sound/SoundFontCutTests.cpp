#include "FluidHandles.h"
#include "SoundFixtures.h"

#include <MidiFile.h>
#include <SoundFontSubset.h>
#include <SynthSettings.h>

#include <fluidsynth.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

using namespace pechi::sound;
using pechi::soundtest::TempDir;
using pechi::soundtest::WriteBytes;
using pechi::render::Player;
using pechi::render::Settings;
using pechi::render::Synth;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A synthesiser as the game makes it, reading soundfonts through the game's file functions.
struct GameSynth {
    GameSynth()
    {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
        fluid_settings_setnum(settings.get(), "synth.sample-rate", synth::SampleRate);
        fluid_settings_setint(settings.get(), "synth.polyphony", synth::Polyphony);
        fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
        fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
        synth.reset(new_fluid_synth(settings.get()));
        fluid_sfloader_t* loader = new_fluid_defsfloader(settings.get());
        ReadSoundFontsThrough(loader, &fluid_sfloader_set_callbacks);
        fluid_synth_add_sfloader(synth.get(), loader);
    }

    std::set<Preset> PresetsOf(int id)
    {
        std::set<Preset> presets;
        fluid_sfont_t* soundFont = fluid_synth_get_sfont_by_id(synth.get(), id);
        fluid_sfont_iteration_start(soundFont);
        while (fluid_preset_t* preset = fluid_sfont_iteration_next(soundFont))
            presets.insert({fluid_preset_get_banknum(preset), fluid_preset_get_num(preset)});
        return presets;
    }

    Settings settings{new_fluid_settings()};
    Synth synth;
};

// `seconds` of the tune, both channels one after the other in each block.
std::vector<float> Render(fluid_synth_t* synth, const Bytes& tune, int seconds)
{
    const Player player(new_fluid_player(synth));
    fluid_player_add_mem(player.get(), tune.data(), tune.size());
    fluid_player_play(player.get());
    std::vector<float> out;
    float left[1024], right[1024];
    for (int done = 0; done < seconds * synth::SampleRate; done += 1024) {
        fluid_synth_write_float(synth, 1024, left, 0, 1, right, 0, 1);
        out.insert(out.end(), left, left + 1024);
        out.insert(out.end(), right, right + 1024);
    }
    return out;
}

TEST(SoundFontCut, PlaysTheGameTunesAsTheWholeSoundFontDoes)
{
    for (const char* name : {"tam-n08.mid", "tamau01.mid"}) {
        SCOPED_TRACE(name);
        const Bytes tune = pechi::soundtest::ReadBytes(pechi::soundtest::GameSoundFile(name));
        const MidiCheck check = ReadMidi(tune, {16, 1000000, 100000, 1.0});
        const auto* summary = std::get_if<MidiSummary>(&check);
        ASSERT_NE(summary, nullptr);
        const auto index = SoundFontIndex::Read(synth::SoundFont);
        ASSERT_TRUE(index);

        GameSynth whole, cut;
        ASSERT_NE(fluid_synth_sfload(whole.synth.get(), synth::SoundFont, 1), FLUID_FAILED);
        const auto image = index->Cut(summary->Presets);
        const int id = fluid_synth_sfload(cut.synth.get(), NameImage(image).c_str(), 1);
        ASSERT_NE(id, FLUID_FAILED);
        std::set<Preset> played;
        for (const auto& [preset, keys] : summary->Presets)
            played.insert(preset);
        EXPECT_EQ(cut.PresetsOf(id), played);
        EXPECT_EQ(Render(cut.synth.get(), tune, 20), Render(whole.synth.get(), tune, 20));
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
    const auto index = SoundFontIndex::Read(folder / "small.sf2");
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->Has({0, 5}));
    EXPECT_FALSE(index->Has({0, 6}));

    const Keys low = Keys().set(60);
    const auto image = index->Cut({{{0, 5}, low}, {{DrumBank, 0}, low}});
    const std::string cutName = NameImage(image);
    // A note on a fresh synthesiser with the whole soundfont or the cut.
    const auto play = [&](const std::string& soundFont, int key) {
        GameSynth synth;
        const int id = fluid_synth_sfload(synth.synth.get(), soundFont.c_str(), 1);
        EXPECT_NE(id, FLUID_FAILED);
        if (soundFont == cutName) {
            EXPECT_EQ(synth.PresetsOf(id), (std::set<Preset>{{0, 5}, {DrumBank, 0}}));
        }
        return Note(synth.synth.get(), {0, 5}, key);
    };
    // An idle synthesiser's reverb leaves a trace of the order of 1e-8.
    const auto heard = [](const std::vector<float>& sound) {
        return std::ranges::any_of(sound, [](float sample) { return std::abs(sample) > 1e-4f; });
    };
    const std::vector<float> note = play(cutName, 60);
    EXPECT_EQ(note, play(folder / "small.sf2", 60));
    EXPECT_TRUE(heard(note));
    // The zone of the upper keys was left out.
    EXPECT_TRUE(heard(play(folder / "small.sf2", 70)));
    EXPECT_FALSE(heard(play(cutName, 70)));
}

TEST(SoundFontCut, LeavesWhatItCannotCutToTheSynthesiser)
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
    const TempDir folder;
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.What);
        WriteBytes(folder / "broken.sf2", broken.File);
        EXPECT_FALSE(SoundFontIndex::Read(folder / "broken.sf2"));
    }
    EXPECT_FALSE(SoundFontIndex::Read(folder / "missing.sf2"));
}

// Any file at all: either no cut, or one the synthesiser loads or refuses, never a fault.
TEST(SoundFontCut, HoldsAgainstAnyFile)
{
    // A cut the synthesiser refuses goes on to its DLS loader, which complains aloud of
    // every broken file.
    g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    const SmallSoundFont small;
    const TempDir folder;
    std::mt19937 random(9);
    int cuts = 0;
    for (int round = 0; round < 2000; ++round) {
        Bytes file = small.bytes;
        for (int flips = 1 + round % 4; flips > 0; --flips)
            file[random() % file.size()] ^= static_cast<std::uint8_t>(1 << random() % 8);
        WriteBytes(folder / "changed.sf2", file);
        const auto index = SoundFontIndex::Read(folder / "changed.sf2");
        if (!index)
            continue;
        ++cuts;
        GameSynth cut;
        const Keys all = Keys().set();
        const auto image = index->Cut({{{0, 0}, all}, {{0, 5}, all}, {{DrumBank, 0}, all}});
        ASSERT_TRUE(image);
        if (fluid_synth_sfload(cut.synth.get(), NameImage(image).c_str(), 1) != FLUID_FAILED)
            Note(cut.synth.get(), {0, 5}, 60);
    }
    EXPECT_GT(cuts, 100);
}

} // namespace
