#include "SoundProbe.h"

#include <Channels.h>
#include <MciCommand.h>
#include <SoundThread.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace pechi::sound {
namespace {

// Only ends a hung run: a sound thread kept waiting by a sound server that never answers.
constexpr auto SettleBound = std::chrono::seconds(10);

// What `ask` answers on the sound thread once it has carried out every command given so
// far; `otherwise` when it carries out none (no device, or the layer shut down). The
// question is a command of its own: a command the thread drops lets go of its promise,
// which then answers at once.
template <class Answer>
Answer Ask(std::function<Answer(const SoundThread&)> ask, Answer otherwise)
{
    SoundThread& thread = SoundThread::Instance();
    thread.Start(Device::GameRest);
    if (thread.Now() == SoundThread::State::Closed)
        return otherwise;
    auto promised = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promised->get_future();
    thread.Push({.CarryOut = [promise = std::move(promised), ask](SoundThread& sound) { promise->set_value(ask(sound)); }});
    if (answer.wait_for(SettleBound) != std::future_status::ready)
        return otherwise;
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return otherwise;
    }
}

} // namespace

bool DeviceOpen()
{
    return Ask<bool>([](const SoundThread&) { return true; }, false);
}

std::optional<std::string> OpenPath(const std::string& alias)
{
    const auto& open = Channels::Instance().Open;
    const auto tune = open.find(AliasKey(alias));
    if (tune == open.end())
        return std::nullopt;
    return tune->second.Path;
}

std::string PlayingAlias()
{
    const Channels& channels = Channels::Instance();
    const auto tune = channels.Open.find(channels.Playing);
    if (tune == channels.Open.end() || !Ask<bool>([](const SoundThread& sound) { return sound.TuneWaits(); }, false))
        return {};
    return tune->second.Alias;
}

std::string PlayingEffect()
{
    return Ask<std::string>([](const SoundThread& sound) { return sound.EffectSounding(); }, {});
}

std::string EffectFolder()
{
    return Channels::Instance().EffectFolder;
}

} // namespace pechi::sound
