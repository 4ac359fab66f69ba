/*
 * Turns score text into a Song in two passes. Run strips the comment from each line, splits it
 * with Tokens and hands it to Statement, which collects the voices, the sections and the play
 * order; a section's notes are held in ticks from its own start. Assemble then walks the play
 * order, copies each played section's notes to their place in the tune, transposed, and lays down
 * the tempo changes. The parser's methods share the open section and the current line, and the
 * first error ends the parse with a ScoreError.
 */
#include "Score.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

namespace pechi::score {
namespace {

constexpr int DrumChannel = 10;
constexpr int WholeNote = 4 * TicksPerQuarter;
constexpr double NormalGate = 0.9;
constexpr double StaccatoGate = 0.5;
constexpr int AccentBoost = 20;

const std::map<std::string_view, int> DrumKeys{
    {"bd", 36}, {"rs", 37}, {"sd", 38}, {"cp", 39}, {"hh", 42}, {"ph", 44}, {"oh", 46}, {"lt", 45},
    {"mt", 47}, {"ht", 50}, {"cr", 49}, {"rd", 51}, {"tb", 54}, {"sk", 55}, {"cb", 56}, {"mc", 70},
    {"wb", 76}, {"tri", 81},
};

// Semitones above the root; the empty name is a plain major chord. A ninth can stand as 2 rather
// than 14, since Keys folds every note into one octave.
const std::map<std::string_view, std::vector<int>> ChordShapes{
    {"", {0, 4, 7}},       {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},  {"maj7", {0, 4, 7, 11}},
    {"m7", {0, 3, 7, 10}}, {"6", {0, 4, 7, 9}},     {"m6", {0, 3, 7, 9}},  {"sus4", {0, 5, 7}},
    {"sus2", {0, 2, 7}},   {"add9", {0, 2, 4, 7}},  {"dim", {0, 3, 6}},    {"aug", {0, 4, 8}},
    {"9", {0, 2, 4, 7, 10}},
};

constexpr int PitchClass(char letter)
{
    constexpr int classes[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    return classes[letter - 'a'];
}

// One voice's running state in one section. Position and LastBar are ticks from the section's
// start; Duration and Velocity carry over from event to event, also across several lines of the
// same voice. Each section begins with a fresh one, so neither carries into the next.
struct SectionVoice {
    std::vector<Note> Notes;
    int Position = 0;
    int LastBar = 0;
    int Duration = TicksPerQuarter;
    int Velocity = 90;
};

struct Section {
    // Empty when the section names no tempo; Assemble then uses the score's own, not that of the
    // section before.
    std::optional<double> Bpm;
    std::map<std::string, SectionVoice> Voices;
    int Line = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits at blanks outside brackets, so [c4 e4 g4]/8 stays one token. The views point into the
// given text, which must outlive them.
std::vector<std::string_view> Tokens(std::string_view line)
{
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        int depth = 0;
        while (i < line.size() && (depth > 0 || !IsBlank(line[i]))) {
            depth += line[i] == '[' ? 1 : line[i] == ']' ? -1 : 0;
            ++i;
        }
        tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

// A comment starts with a "#" that begins a word; elsewhere "#" is a sharp.
std::size_t CommentStart(std::string_view line)
{
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || IsBlank(line[i - 1])))
            return i;
    return line.size();
}

class Parser {
public:
    Song Run(std::string_view text);

private:
    [[noreturn]] void Fail(const std::string& message) const { throw ScoreError(line_, message); }

    int Number(std::string_view text, int low, int high) const;
    void Statement(const std::vector<std::string_view>& tokens);
    void DefineVoice(const std::vector<std::string_view>& tokens);
    void StartSection(const std::vector<std::string_view>& tokens);
    void FinishSection();
    void CheckBar(const std::string& voice, const SectionVoice& part) const;
    void Event(const Voice& voice, SectionVoice& part, std::string_view token);
    std::vector<int> Keys(const Voice& voice, std::string_view head) const;
    int Key(const Voice& voice, std::string_view name) const;
    int Duration(std::string_view text, std::size_t& at) const;
    const Voice* FindVoice(std::string_view name) const;
    void Assemble();

    Song song_;
    double bpm_ = 120;
    std::map<std::string, Section, std::less<>> sections_;
    // Points into sections_, whose map nodes stay put as more sections are added; null outside a
    // section.
    Section* open_ = nullptr;
    std::vector<std::pair<std::string, int>> order_;
    int line_ = 0;
    // The last play line read. Assemble reports its errors there, since by then line_ has reached
    // the end of the text.
    int playLine_ = 0;
};

// The whole text must be the number: from_chars stops at the first character it cannot use, so 12x
// leaves end short and fails, as do an empty text, an overflow and a value outside low to high.
int Parser::Number(std::string_view text, int low, int high) const
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        Fail("expected a number from " + std::to_string(low) + " to " + std::to_string(high) + ", got \"" +
             std::string(text) + "\"");
    return value;
}

const Voice* Parser::FindVoice(std::string_view name) const
{
    for (const Voice& voice : song_.Voices)
        if (voice.Name == name)
            return &voice;
    return nullptr;
}

Song Parser::Run(std::string_view text)
{
    while (!text.empty()) {
        ++line_;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        line = line.substr(0, CommentStart(line));
        const auto tokens = Tokens(line);
        if (!tokens.empty())
            Statement(tokens);
    }
    // The end of the text closes the last section too, so its bars and lengths are checked here;
    // nothing happens if a play line already closed it.
    FinishSection();
    Assemble();
    return song_;
}

// The open section decides what a line may be: tempo, meter and voice are read only outside one,
// event lines only inside. Keywords are tried before voice names, and a line that fits no branch
// ends in the error at the bottom.
void Parser::Statement(const std::vector<std::string_view>& tokens)
{
    const std::string_view head = tokens[0];
    if (head == "title") {
        for (std::size_t i = 1; i < tokens.size(); ++i)
            song_.Title += (i > 1 ? " " : "") + std::string(tokens[i]);
    } else if (head == "tempo" && tokens.size() == 2 && !open_) {
        bpm_ = Number(tokens[1], 30, 300);
    } else if (head == "meter" && tokens.size() == 2 && !open_) {
        const std::size_t slash = tokens[1].find('/');
        if (slash == std::string_view::npos)
            Fail("a meter is written beats/unit, as 4/4");
        song_.MeterBeats = Number(tokens[1].substr(0, slash), 1, 16);
        song_.MeterUnit = Number(tokens[1].substr(slash + 1), 1, 16);
    } else if (head == "voice" && !open_) {
        DefineVoice(tokens);
    } else if (head == "section") {
        StartSection(tokens);
    } else if (head == "play") {
        FinishSection();
        playLine_ = line_;
        for (std::size_t i = 1; i < tokens.size(); ++i) {
            // chorus-3 splits into the section name chorus and -3 semitones. Names are not looked
            // up until Assemble, so a play line may come before the sections it lists.
            const std::size_t shift = tokens[i].find_first_of("+-");
            const int semitones = shift == std::string_view::npos
                                      ? 0
                                      : (tokens[i][shift] == '-' ? -1 : 1) * Number(tokens[i].substr(shift + 1), 0, 24);
            order_.emplace_back(std::string(tokens[i].substr(0, shift)), semitones);
        }
    } else if (const Voice* voice = FindVoice(head); voice && open_) {
        SectionVoice& part = open_->Voices[voice->Name];
        for (std::size_t i = 1; i < tokens.size(); ++i)
            Event(*voice, part, tokens[i]);
    } else {
        Fail("cannot read \"" + std::string(head) + "\" here");
    }
}

void Parser::DefineVoice(const std::vector<std::string_view>& tokens)
{
    if (tokens.size() < 2 || tokens.size() % 2 != 0 || FindVoice(tokens[1]) || DrumKeys.contains(tokens[1]))
        Fail("a voice is \"voice <new name> <setting> <value>...\"");
    Voice voice;
    voice.Name = tokens[1];
    for (std::size_t i = 2; i < tokens.size(); i += 2) {
        const std::string_view key = tokens[i];
        const std::string_view value = tokens[i + 1];
        if (key == "channel")
            voice.Channel = Number(value, 1, 16);
        else if (key == "program")
            voice.Program = Number(value, 1, 128);
        else if (key == "volume")
            voice.Volume = Number(value, 0, 127);
        else if (key == "pan")
            voice.Pan = Number(value, 0, 127);
        else if (key == "reverb")
            voice.Reverb = Number(value, 0, 127);
        else if (key == "chorus")
            voice.Chorus = Number(value, 0, 127);
        else if (key == "low")
            voice.Low = Number(value, 12, 108);
        else
            Fail("unknown voice setting \"" + std::string(key) + "\"");
    }
    song_.Voices.push_back(voice);
}

void Parser::StartSection(const std::vector<std::string_view>& tokens)
{
    FinishSection();
    if (tokens.size() != 2 && !(tokens.size() == 4 && tokens[2] == "tempo"))
        Fail("a section is \"section <name> [tempo <bpm>]\"");
    if (sections_.contains(tokens[1]))
        Fail("section \"" + std::string(tokens[1]) + "\" is written twice");
    if (tokens[1].find_first_of("+-") != std::string_view::npos)
        Fail("a section name cannot hold + or -");
    Section section;
    section.Line = line_;
    if (tokens.size() == 4)
        section.Bpm = Number(tokens[3], 30, 300);
    open_ = &sections_.emplace(std::string(tokens[1]), section).first->second;
}

void Parser::FinishSection()
{
    if (!open_)
        return;
    // -1 stands for no voice seen yet. Equal lengths are what let Assemble take any voice's
    // Position as the length of the section.
    int length = -1;
    for (const auto& [name, part] : open_->Voices) {
        CheckBar(name, part);
        if (length >= 0 && part.Position != length)
            Fail("the voices of the section that starts at line " + std::to_string(open_->Line) +
                 " are not all the same length");
        length = part.Position;
    }
    open_ = nullptr;
}

// The notes since the last bar line fill a whole bar, or there are none yet.
void Parser::CheckBar(const std::string& voice, const SectionVoice& part) const
{
    // In 3/4 a bar is 1920 * 3 / 4 = 1440 ticks, and in 6/8 also 1440. Zero filled ticks pass, so
    // a section may end with or without a last bar line.
    const int barTicks = WholeNote * song_.MeterBeats / song_.MeterUnit;
    const int filled = part.Position - part.LastBar;
    if (filled != 0 && filled != barTicks)
        Fail("voice " + voice + " has a bar of " + std::to_string(filled) + " ticks; the meter wants " +
             std::to_string(barTicks));
}

int Parser::Duration(std::string_view text, std::size_t& at) const
{
    std::size_t end = at + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    const int divisor = Number(text.substr(at + 1, end - at - 1), 1, 64);
    // The 1920 ticks split evenly by 12 (160, an eighth triplet) but not by 7, and rounded lengths
    // would keep a bar from adding up.
    if (WholeNote % divisor != 0)
        Fail("no note lasts 1/" + std::to_string(divisor) + " of a bar of 4/4");
    int ticks = WholeNote / divisor;
    // Each dot adds half of what the one before added: /8 is 240 ticks, /8. is 360 and /8.. is
    // 420.
    for (int dot = ticks / 2; end < text.size() && text[end] == '.'; dot /= 2, ++end)
        ticks += dot;
    at = end;
    return ticks;
}

int Parser::Key(const Voice& voice, std::string_view name) const
{
    if (voice.Channel == DrumChannel) {
        const auto drum = DrumKeys.find(name);
        if (drum == DrumKeys.end())
            Fail("unknown drum \"" + std::string(name) + "\"");
        return drum->second;
    }
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'g')
        Fail("cannot read the note \"" + std::string(name) + "\"");
    // c4 gives 0 + (4 + 1) * 12 = 60. The first letter is taken before the accidentals, so bb3
    // reads as b flat: 11 - 1 + 48 = 58.
    int key = PitchClass(name[0]);
    std::size_t i = 1;
    for (; i < name.size() && (name[i] == '#' || name[i] == 'b'); ++i)
        key += name[i] == '#' ? 1 : -1;
    key += (Number(name.substr(i), 0, 9) + 1) * 12;
    if (key < 0 || key > 127)
        Fail("the note \"" + std::string(name) + "\" is out of range");
    return key;
}

std::vector<int> Parser::Keys(const Voice& voice, std::string_view head) const
{
    if (head == "r")
        return {};
    if (head.front() == '[') {
        if (head.back() != ']')
            Fail("a chord is written [c4 e4 g4]");
        std::vector<int> keys;
        for (std::string_view name : Tokens(head.substr(1, head.size() - 2)))
            keys.push_back(Key(voice, name));
        if (keys.empty())
            Fail("an empty chord");
        return keys;
    }
    // Case tells a chord symbol from a note: G is a chord, g4 a note. On the drum channel a
    // capital is looked up as a drum name instead.
    if (head.front() < 'A' || head.front() > 'G' || voice.Channel == DrumChannel)
        return {Key(voice, head)};

    int root = PitchClass(static_cast<char>(head.front() - 'A' + 'a'));
    std::size_t i = 1;
    if (i < head.size() && (head[i] == '#' || head[i] == 'b'))
        root += head[i++] == '#' ? 1 : -1;
    const auto shape = ChordShapes.find(head.substr(i));
    if (shape == ChordShapes.end())
        Fail("unknown chord \"" + std::string(head) + "\"");
    std::vector<int> keys;
    // Moves each chord note to the one key of its pitch class from Low to Low + 11. The + 12 and
    // second % 12 are needed because % can give a negative result: with Low 55, the 0, 4 and 7 of
    // C land on 60, 64 and 55, sorted to 55, 60, 64.
    for (int interval : shape->second)
        keys.push_back(voice.Low + ((root + interval - voice.Low) % 12 + 12) % 12);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Reads a token in a fixed order: the note or chord, an optional duration, then any marks. A new
// duration or velocity stays in part for later events; a gate or an accent counts for this one
// alone.
void Parser::Event(const Voice& voice, SectionVoice& part, std::string_view token)
{
    if (token == "|") {
        CheckBar(voice.Name, part);
        part.LastBar = part.Position;
        return;
    }
    if (token.size() > 1 && token[0] == 'v' && token[1] >= '0' && token[1] <= '9') {
        part.Velocity = Number(token.substr(1), 1, 127);
        return;
    }
    // With no ] in a chord, find gives npos and npos + 1 wraps to 0, so the head is empty and
    // fails below. A note without duration or marks leaves at as npos: substr takes the whole
    // token and the steps that read further are skipped.
    std::size_t at = token.front() == '[' ? token.find(']') + 1 : token.find_first_of("/'~>");
    const std::string_view head = token.substr(0, at);
    if (head.empty())
        Fail("an event with no note in \"" + std::string(token) + "\"");
    const std::vector<int> keys = Keys(voice, head);

    if (at < token.size() && token[at] == '/')
        part.Duration = Duration(token, at);
    double gate = NormalGate;
    int velocity = part.Velocity;
    for (; at < token.size(); ++at) {
        switch (token[at]) {
        case '\'': gate = StaccatoGate; break;
        case '~': gate = 1.0; break;
        case '>': velocity = std::min(127, velocity + AccentBoost); break;
        default: Fail("cannot read \"" + std::string(token.substr(at)) + "\" after a note");
        }
    }
    // The gate shortens only what sounds, while Position moves by the full duration: a plain
    // quarter sounds for 432 of its 480 ticks. Drums take half, whatever gate the marks set.
    const int length = voice.Channel == DrumChannel ? part.Duration / 2
                                                    : std::max(1, static_cast<int>(part.Duration * gate));
    for (int key : keys)
        part.Notes.push_back({part.Position, length, key, velocity});
    part.Position += part.Duration;
}

void Parser::Assemble()
{
    if (order_.empty())
        Fail("the score has no play line");
    line_ = playLine_;
    double bpm = bpm_;
    song_.Tempi.push_back({0, bpm});
    int offset = 0;
    for (const auto& [name, semitones] : order_) {
        const auto found = sections_.find(name);
        if (found == sections_.end())
            Fail("no section is called \"" + name + "\"");
        const Section& section = found->second;
        const double wanted = section.Bpm.value_or(bpm_);
        // A change at the same tick as the last one overwrites it, so no tick gets two tempi. This
        // happens when the first section played has a tempo of its own.
        if (wanted != bpm && song_.Tempi.back().Tick == offset)
            song_.Tempi.back().Bpm = wanted;
        else if (wanted != bpm)
            song_.Tempi.push_back({offset, wanted});
        bpm = wanted;
        int length = 0;
        for (Voice& voice : song_.Voices) {
            const auto part = section.Voices.find(voice.Name);
            if (part == section.Voices.end())
                continue;
            length = part->second.Position;
            // A drum's key picks the instrument, not a pitch, so transposing it would swap one
            // drum for another.
            const int shift = voice.Channel == DrumChannel ? 0 : semitones;
            // The note is a copy: a section played twice must start again from its own ticks and
            // keys.
            for (Note note : part->second.Notes) {
                note.Tick += offset;
                note.Key += shift;
                if (note.Key < 0 || note.Key > 127)
                    Fail("section \"" + name + "\" moved out of the MIDI range");
                voice.Notes.push_back(note);
            }
        }
        offset += length;
    }
    song_.EndTick = offset;
}

} // namespace

ScoreError::ScoreError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), Line(line)
{
}

// Adds up the seconds of each tempo's stretch before the tick, so Tempi must be in tick order.
// With 120 from tick 0 and 60 from tick 960, tick 1440 is 960 ticks at 120 (1 s) plus 480 at 60 (1
// s), 2 s in all.
double Song::SecondsAt(int tick) const
{
    double seconds = 0;
    for (std::size_t i = 0; i < Tempi.size() && Tempi[i].Tick < tick; ++i) {
        const int until = i + 1 < Tempi.size() ? std::min(tick, Tempi[i + 1].Tick) : tick;
        seconds += (until - Tempi[i].Tick) * 60.0 / (Tempi[i].Bpm * TicksPerQuarter);
    }
    return seconds;
}

Song ParseScore(std::string_view text)
{
    return Parser().Run(text);
}

} // namespace pechi::score
