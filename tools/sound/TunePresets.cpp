#include "TunePresets.h"

#include <MidiFile.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <variant>

namespace pechi::soundfont {
namespace {

constexpr int Channels = 16;
constexpr int DrumChannel = 9;

// Each channel's bank selects and program changes and the keys it plays, whenever and in
// whichever track they come.
struct Heard {
    std::array<std::bitset<128>, Channels> Banks{}, Programs{};
    std::array<Keys, Channels> Played{};
    std::array<std::uint64_t, Channels> FirstNote, FirstProgram;

    Heard()
    {
        FirstNote.fill(UINT64_MAX);
        FirstProgram.fill(UINT64_MAX);
    }

    void Note(const sound::ChannelMessage& message)
    {
        const int channel = message.Channel;
        switch (message.Kind) {
        case 0x90:
            if (message.Data2 > 0) {
                Played[channel].set(message.Data1);
                FirstNote[channel] = std::min(FirstNote[channel], message.Tick);
            }
            break;
        case 0xB0:
            if (message.Data1 == 0)
                Banks[channel].set(message.Data2);
            break;
        case 0xC0:
            Programs[channel].set(message.Data1);
            FirstProgram[channel] = std::min(FirstProgram[channel], message.Tick);
            break;
        }
    }
};

} // namespace

std::optional<std::map<Preset, Keys>> TunePresets(std::span<const std::uint8_t> tune)
{
    Heard heard;
    // No limit of the game's: the game checks the tune on its own when it opens it.
    const sound::MidiCheck check = sound::ReadMidi(tune, {65535, SIZE_MAX, SIZE_MAX, 1},
                                                   [&heard](const sound::ChannelMessage& message) { heard.Note(message); });
    if (!std::holds_alternative<sound::MidiSummary>(check))
        return std::nullopt;
    std::map<Preset, Keys> presets;
    for (int channel = 0; channel < Channels; ++channel) {
        if (heard.Played[channel].none())
            continue;
        std::bitset<128> banks = heard.Banks[channel], programs = heard.Programs[channel];
        banks.set(0);
        // Ties count: tracks that meet at one tick may play in either order.
        if (heard.FirstNote[channel] <= heard.FirstProgram[channel])
            programs.set(0);
        for (int bank = 0; bank < 128; ++bank) {
            if (!banks.test(bank) || (channel == DrumChannel && bank > 0))
                continue;
            for (int program = 0; program < 128; ++program)
                if (programs.test(program))
                    presets[{channel == DrumChannel ? DrumBank : bank, program}] |= heard.Played[channel];
        }
    }
    return presets;
}

} // namespace pechi::soundfont
