/*
 * Turns the game's text commands and effect names into work for the sound thread. SendMci() parses
 * a command, checks it against the open tunes in Channels and pushes a closure that carries it out
 * on the SoundThread. The books in Channels are kept here, on the calling thread, so an answer
 * comes back without waiting for the sound thread; Ok therefore means accepted and queued, not
 * heard. Tunes are known by alias key on this side and by number on the other.
 */
#include "Sound.h"

#include "Channels.h"
#include "MciCommand.h"
#include "SoundFiles.h"
#include "SoundLog.h"
#include "SoundThread.h"

#include <exception>

// The category starts at critical level, so the warnings logged through it stay hidden until a
// logging rule turns them on.
Q_LOGGING_CATEGORY(lcSound, "pechi.sound", QtCriticalMsg)

namespace pechi::sound {
namespace {

Channels& State()
{
    return Channels::Instance();
}

// Commands and effects come through here too, so one sent before Start() still has the thread
// started.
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
    // A dot counts only within the file name: "/t/x.mid" gives "/t/x.sf2", but in "/a.b/song" the
    // dot at 2 lies before the name at 5, so the result is "/a.b/song.sf2".
    return tune.substr(0, extension == std::string::npos || extension < name ? tune.size() : extension) + ".sf2";
}

MciResult OpenTune(const MciCommand& command)
{
    const std::string key = AliasKey(command.Alias);
    if (State().Open.contains(key))
        return MciResult::AliasTaken;
    const SoundThread::State now = Started().Now();
    // With the sound thread silent or closed the file is not even read, and the open fails as if
    // it were missing.
    const bool silenced = now == SoundThread::State::Silent || now == SoundThread::State::Closed;
    auto bytes = silenced ? std::nullopt : ReadTune(command.Path);
    if (!bytes)
        return MciResult::FileError;
    const int id = ++State().LastId;
    // The closure is mutable so that it can move the tune's bytes on instead of copying them; it
    // is good for one run.
    Started().Push({.CarryOut = [id, tune = std::move(*bytes), soundFont = SoundFontOf(command.Path)](SoundThread& sound) mutable {
        sound.OpenTune(id, std::move(tune), std::move(soundFont));
    }});
    // Recorded only after the push: if that throws, the alias stays free for another try.
    State().Open.emplace(key, Channels::Tune{command.Alias, command.Path, id});
    return MciResult::Ok;
}

MciResult PlayTune(const std::string& key)
{
    const auto tune = State().Open.find(key);
    if (tune == State().Open.end())
        return MciResult::NotOpen;
    // The closure holds plain numbers, since the map entry may be gone by the time it runs.
    // Playing a tune again keeps its id but takes a new serial, which tells the two plays apart.
    Started().Push({.CarryOut = [id = tune->second.Id, serial = ++State().PlaySerial](SoundThread& sound) { sound.PlayTune(id, serial); }});
    State().Playing = key;
    return MciResult::Ok;
}

MciResult CloseTune(const std::string& key)
{
    const auto tune = State().Open.find(key);
    if (tune == State().Open.end())
        return MciResult::NotOpen;
    Started().Push({.CarryOut = [id = tune->second.Id](SoundThread& sound) { sound.CloseTune(id); }});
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
    // Reached only by a verb that none of the cases covers.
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
    // A standard exception, such as running out of memory, ends here as a FileError and does not
    // reach the game.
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
        // The path is put together on the calling thread, with no separator added: the folder
        // given to Start() has to end in one.
        Started().Push({.CarryOut = [path = State().EffectFolder + fileName](SoundThread& sound) { sound.PlayEffect(path); },
                        .Effect = true});
    } catch (const std::exception& error) {
        qCWarning(lcSound) << "effect failed:" << fileName.c_str() << ":" << error.what();
    }
}

void Shutdown()
{
    // The thread shuts down before the books are cleared. LastId and PlaySerial are left as they
    // are, so numbers do not start over.
    SoundThread::Instance().Shutdown();
    State().Open.clear();
    State().Playing.clear();
}

} // namespace pechi::sound
