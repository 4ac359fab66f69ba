#include "MciCommand.h"

#include <algorithm>
#include <vector>

namespace pechi::sound {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWord(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsSpace(text[i]))
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// An alias is one word that no other part of a command could be mistaken for.
bool ValidAlias(std::string_view alias)
{
    return !alias.empty() && std::ranges::none_of(alias, [](char c) { return c == '"' || static_cast<unsigned char>(c) < 0x20; });
}

// open "<path>" alias <name>: the alias is read from the end, so the path between the
// first quote and the last one may hold anything except a NUL, which would cut it short.
std::optional<MciCommand> ParseOpen(std::string_view rest)
{
    if (rest.empty() || rest.front() != '"')
        return std::nullopt;
    const std::size_t close = rest.rfind('"');
    if (close == 0)
        return std::nullopt;
    const std::string_view path = rest.substr(1, close - 1);
    const std::vector<std::string_view> tail = Words(rest.substr(close + 1));
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (close + 1 >= rest.size() || !IsSpace(rest[close + 1]))
        return std::nullopt;
    if (tail.size() != 2 || !SameWord(tail[0], "alias") || !ValidAlias(tail[1]))
        return std::nullopt;
    return MciCommand{MciVerb::Open, std::string(tail[1]), std::string(path)};
}

} // namespace

std::string AliasKey(std::string_view alias)
{
    std::string key(alias);
    for (char& c : key)
        c = AsciiLower(c);
    return key;
}

std::optional<MciCommand> ParseMci(std::string_view text)
{
    const std::vector<std::string_view> words = Words(text);
    if (words.size() < 2)
        return std::nullopt;
    if (SameWord(words[0], "open"))
        return ParseOpen(text.substr(static_cast<std::size_t>(words[1].data() - text.data())));
    if (!ValidAlias(words[1]))
        return std::nullopt;
    if (SameWord(words[0], "close") && words.size() == 2)
        return MciCommand{MciVerb::Close, std::string(words[1]), {}};
    if (SameWord(words[0], "play") && words.size() == 4 && SameWord(words[2], "from") && words[3] == "0")
        return MciCommand{MciVerb::Play, std::string(words[1]), {}};
    return std::nullopt;
}

} // namespace pechi::sound
