#include "TuneRender.h"

#include "FluidHandles.h"

#include <SynthSettings.h>

#include <fluidsynth.h>

#include <stdexcept>

namespace pechi::render {
namespace {

// Frames written at a time; the player is driven by the written samples, not a clock,
// so any size gives the same sound.
constexpr int Block = 1024;

} // namespace

Settings GameSettings()
{
    Settings made(new_fluid_settings());
    sound::ApplySynthSettings(made.get(), &fluid_settings_setnum, &fluid_settings_setint);
    // The tune's time follows the samples written, not a clock.
    fluid_settings_setstr(made.get(), "player.timing-source", "sample");
    return made;
}

loudness::Channels Tune(const std::vector<std::uint8_t>& midi, const std::string& soundFont)
{
    const Settings settings = GameSettings();
    const Synth synth(new_fluid_synth(settings.get()));
    if (!synth || fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED)
        throw std::runtime_error("cannot load the soundfont " + soundFont);
    const Player player(new_fluid_player(synth.get()));
    if (fluid_player_add_mem(player.get(), midi.data(), midi.size()) != FLUID_OK || fluid_player_play(player.get()) != FLUID_OK)
        throw std::runtime_error("the synthesiser cannot read the tune");

    loudness::Channels out(2);
    float left[Block], right[Block];
    // The player stays busy for seconds after the file's end, until every voice has gone:
    // the tune ends where its file does, as the game hears it. The file is read at the
    // first block, so the length is known only after it.
    auto playing = [&] {
        fluid_player_t* p = player.get();
        return fluid_player_get_status(p) == FLUID_PLAYER_PLAYING &&
               fluid_player_get_current_tick(p) < fluid_player_get_total_ticks(p);
    };
    do {
        fluid_synth_write_float(synth.get(), Block, left, 0, 1, right, 0, 1);
        out[0].insert(out[0].end(), left, left + Block);
        out[1].insert(out[1].end(), right, right + Block);
    } while (playing());
    return out;
}

} // namespace pechi::render
