// libFuzzer target: any text given to the command reader is either refused or read into
// a command that, written out again in the game's own form, reads back the same.
#include <MciCommand.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using pechi::sound::MciCommand;
using pechi::sound::MciVerb;

namespace {

std::string Written(const MciCommand& command)
{
    switch (command.Verb) {
    case MciVerb::Open:
        return "open \"" + command.Path + "\" alias " + command.Alias;
    case MciVerb::Play:
        return "play " + command.Alias + " from 0";
    case MciVerb::Close:
        return "close " + command.Alias;
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto command = pechi::sound::ParseMci(text);
    if (!command)
        return 0;
    const auto again = pechi::sound::ParseMci(Written(*command));
    if (!again || again->Verb != command->Verb || again->Alias != command->Alias || again->Path != command->Path)
        std::abort();
    return 0;
}
