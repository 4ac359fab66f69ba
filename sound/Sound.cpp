#include "Sound.h"

#include "MciCommand.h"
#include "Mixer.h"
#include "SoundFiles.h"
#include "SoundLog.h"

#include <Module1.h>

#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <vector>

namespace pechi::sound {
namespace {

struct Tune {
    std::string Alias;
    std::string Path;
    std::vector<std::uint8_t> Bytes;
    Mix_Music* Music;
    bool Played = false;
};

// The open tunes by alias key, and which of them was played last.
struct Channels {
    std::map<std::string, Tune> Open;
    std::string Playing;
    std::string Effect;
    MciResult LastResult = MciResult::Ok;
};

// Never destroyed, like the mixer, so that no destructor runs at exit.
Channels& State()
{
    static Channels* channels = new Channels;
    return *channels;
}

MciResult OpenTune(const MciCommand& command)
{
    const std::string key = AliasKey(command.Alias);
    if (State().Open.contains(key))
        return MciResult::AliasTaken;
    auto bytes = Mixer::Instance().Ready() ? ReadTune(command.Path) : std::nullopt;
    Mix_Music* music = bytes ? Mixer::Instance().LoadMusic(*bytes) : nullptr;
    if (!music)
        return MciResult::FileError;
    State().Open.emplace(key, Tune{command.Alias, command.Path, std::move(*bytes), music});
    return MciResult::Ok;
}

MciResult PlayTune(const std::string& key)
{
    const auto tune = State().Open.find(key);
    if (tune == State().Open.end())
        return MciResult::NotOpen;
    Tune& playing = tune->second;
    if (playing.Played) {
        if (Mix_Music* fresh = Mixer::Instance().LoadMusic(playing.Bytes)) {
            Mixer::Instance().FreeMusic(playing.Music);
            playing.Music = fresh;
        }
    }
    Mixer::Instance().PlayMusic(playing.Music);
    playing.Played = true;
    State().Playing = key;
    return MciResult::Ok;
}

MciResult CloseTune(const std::string& key)
{
    const auto tune = State().Open.find(key);
    if (tune == State().Open.end())
        return MciResult::NotOpen;
    if (State().Playing == key) {
        Mixer::Instance().StopMusic();
        State().Playing.clear();
    }
    Mixer::Instance().FreeMusic(tune->second.Music);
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

MciResult SendMci(const std::string& command)
{
    State().LastResult = CarryOut(command);
    return State().LastResult;
}

void PlayEffect(const std::string& fileName)
{
    const std::string path = Module1::BasePath + fileName;
    Mixer::Instance().PlayEffect(path);
    State().Effect = path;
}

void Shutdown()
{
    Mixer& mixer = Mixer::Instance();
    mixer.StopMusic();
    for (auto& [key, tune] : State().Open)
        mixer.FreeMusic(tune.Music);
    State() = Channels{};
    mixer.Close();
}

bool DeviceOpen()
{
    return Mixer::Instance().Ready();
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
    if (State().Playing.empty() || !Mixer::Instance().MusicPlaying())
        return {};
    return State().Open.at(State().Playing).Alias;
}

MciResult LastMciResult()
{
    return State().LastResult;
}

std::string PlayingEffect()
{
    return Mixer::Instance().EffectPlaying() ? State().Effect : std::string{};
}

} // namespace pechi::sound
