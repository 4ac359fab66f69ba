#include "Sound.h"
#include "SoundProbe.h"

#include "MciCommand.h"
#include "SoundFiles.h"
#include "SoundLog.h"
#include "SoundThread.h"

#include <exception>
#include <map>

Q_LOGGING_CATEGORY(lcSound, "pechi.sound", QtCriticalMsg)

namespace pechi::sound {
namespace {

using Command = SoundThread::Command;

struct Tune {
    std::string Alias;
    std::string Path;
    int Id;
};

// The user-interface thread's side of the layer: the open tunes by alias key, and which of
// them was played last.
struct Channels {
    std::map<std::string, Tune> Open;
    std::string Playing;
    std::uint64_t PlaySerial = 0;
    int LastId = 0;
    std::string EffectFolder;
};

// Never destroyed, like the sound thread (Sound.h).
Channels& State()
{
    static Channels* channels = new Channels;
    return *channels;
}

SoundThread& Started()
{
    SoundThread& thread = SoundThread::Instance();
    thread.Start(Device::GameRest);
    return thread;
}

// A tune's own soundfont lies beside it, under its name with ".sf2" for its extension.
std::string SoundFontOf(const std::string& tune)
{
    const std::size_t name = tune.rfind('/') + 1; // 0 without a folder
    const std::size_t extension = tune.rfind('.');
    return tune.substr(0, extension == std::string::npos || extension < name ? tune.size() : extension) + ".sf2";
}

MciResult OpenTune(const MciCommand& command)
{
    const std::string key = AliasKey(command.Alias);
    if (State().Open.contains(key))
        return MciResult::AliasTaken;
    const SoundThread::State now = Started().Now();
    const bool silenced = now == SoundThread::State::Silent || now == SoundThread::State::Closed;
    auto bytes = silenced ? std::nullopt : ReadTune(command.Path);
    if (!bytes)
        return MciResult::FileError;
    const int id = ++State().LastId;
    Started().Push({.What = Command::Kind::Open, .Tune = id, .Bytes = std::move(*bytes), .Path = SoundFontOf(command.Path)});
    State().Open.emplace(key, Tune{command.Alias, command.Path, id});
    return MciResult::Ok;
}

MciResult PlayTune(const std::string& key)
{
    const auto tune = State().Open.find(key);
    if (tune == State().Open.end())
        return MciResult::NotOpen;
    Started().Push({.What = Command::Kind::Play, .Tune = tune->second.Id, .Serial = ++State().PlaySerial});
    State().Playing = key;
    return MciResult::Ok;
}

MciResult CloseTune(const std::string& key)
{
    const auto tune = State().Open.find(key);
    if (tune == State().Open.end())
        return MciResult::NotOpen;
    Started().Push({.What = Command::Kind::Close, .Tune = tune->second.Id});
    if (State().Playing == key)
        State().Playing.clear();
    State().Open.erase(tune);
    return MciResult::Ok;
}

MciResult CarryOut(const std::string& command)
{
    const std::optional<MciCommand> parsed = ParseMci(command);
    if (!parsed) {
        qCWarning(lcSound) << "ignored command:" << command.c_str();
        return MciResult::BadCommand;
    }
    switch (parsed->Verb) {
    case MciVerb::Open:
        return OpenTune(*parsed);
    case MciVerb::Play:
        return PlayTune(AliasKey(parsed->Alias));
    case MciVerb::Close:
        return CloseTune(AliasKey(parsed->Alias));
    }
    return MciResult::BadCommand;
}

} // namespace

void Start(const std::string& programFolder)
{
    State().EffectFolder = programFolder;
    Started();
}

MciResult SendMci(const std::string& command)
{
    try {
        return CarryOut(command);
    } catch (const std::exception& error) {
        qCWarning(lcSound) << "command failed:" << command.c_str() << ":" << error.what();
        return MciResult::FileError;
    }
}

void PlayEffect(const std::string& fileName)
{
    try {
        Started().Push({.What = Command::Kind::Effect, .Path = State().EffectFolder + fileName});
    } catch (const std::exception& error) {
        qCWarning(lcSound) << "effect failed:" << fileName.c_str() << ":" << error.what();
    }
}

void Shutdown()
{
    SoundThread::Instance().Shutdown();
    State().Open.clear();
    State().Playing.clear();
}

bool DeviceOpen()
{
    SoundThread& thread = Started();
    thread.Settle();
    return thread.Now() == SoundThread::State::Open;
}

std::optional<std::string> OpenPath(const std::string& alias)
{
    const auto tune = State().Open.find(AliasKey(alias));
    if (tune == State().Open.end())
        return std::nullopt;
    return tune->second.Path;
}

std::string PlayingAlias()
{
    const auto tune = State().Open.find(State().Playing);
    const SoundThread& thread = SoundThread::Instance();
    if (tune == State().Open.end() || thread.Now() == SoundThread::State::Silent ||
        thread.Now() == SoundThread::State::Closed || thread.Ended() == State().PlaySerial)
        return {};
    return tune->second.Alias;
}

std::string EffectFolder()
{
    return State().EffectFolder;
}

std::string PlayingEffect()
{
    return SoundThread::Instance().EffectSounding();
}

} // namespace pechi::sound
