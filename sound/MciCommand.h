#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pechi::sound {

enum class MciVerb { Open, Play, Close };

// A music command taken apart. Path is set for Open only.
struct MciCommand {
    MciVerb Verb;
    std::string Alias;
    std::string Path;
};

// Reads one command of the three forms SendMci accepts; nullopt for anything else.
std::optional<MciCommand> ParseMci(std::string_view text);

// Aliases are compared without regard to ASCII case; this is the form they are kept in.
std::string AliasKey(std::string_view alias);

} // namespace pechi::sound
