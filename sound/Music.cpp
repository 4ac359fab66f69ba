#include "Music.h"

#include "SoundLog.h"
#include "SynthSettings.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <thread>

namespace pechi::sound {
namespace {

// A stopped tune fades out over this long rather than being cut mid-wave, which clicks.
constexpr float FadeSeconds = 0.025f;
constexpr float FadeStep = 1.0f / (FadeSeconds * static_cast<float>(synth::SampleRate));
// The longest the sound thread waits for the audio callback to let a player go; a device
// that stalls longer leaves the player in memory rather than pulling it from under the callback.
constexpr auto LetGoBound = std::chrono::seconds(1);

// Two of the synthesiser's 64-frame blocks: in the first a stopped player sends its
// all-sound-off, in the second that takes effect.
constexpr int StopFrames = 128;

std::int16_t Sample(float value)
{
    return static_cast<std::int16_t>(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
}

// The synthesiser reports through these; a broken soundfont or tune could say a lot, so
// only the first few reach the sound log.
constexpr int SynthMessagesShown = 20;

void SynthMessage(int level, const char* message, void*)
{
    static std::atomic<int> shown{0};
    const int count = ++shown;
    if (count <= SynthMessagesShown)
        qCWarning(lcSound) << "synthesiser:" << (level <= FLUID_ERR ? "error:" : "warning:") << message;
    else if (count == SynthMessagesShown + 1)
        qCWarning(lcSound) << "synthesiser: further messages left out";
}

// GLib's critical, warning and message levels.
constexpr int LibraryMessages = 1 << 3 | 1 << 4 | 1 << 5;

void LibraryMessage(const char*, int, const char* message, void*)
{
    SynthMessage(FLUID_WARN, message, nullptr);
}

} // namespace

bool Music::Make(const SoundLibrary& sound)
{
    assert(On(Role::Sound));
    sound_ = &sound;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN})
        sound.fluid_set_log_function(level, &SynthMessage, nullptr);
    for (int level : {FLUID_INFO, FLUID_DBG})
        sound.fluid_set_log_function(level, nullptr, nullptr);
    // Kept for the whole run: the synthesiser reads its settings as long as it lives.
    fluid_settings_t* settings = sound.new_fluid_settings();
    if (!settings) {
        qCWarning(lcSound) << "cannot play tunes: the synthesiser has no settings";
        return false;
    }
    ApplySynthSettings(settings, sound.fluid_settings_setnum, sound.fluid_settings_setint);
    // The soundfont loader reads samples on a pool of OpenMP threads that then spin idle
    // for a while; the sound layer keeps to its own two.
    if (sound.omp_set_num_threads)
        sound.omp_set_num_threads(1);
    synth_ = sound.new_fluid_synth(settings);
    if (!synth_)
        qCWarning(lcSound) << "cannot play tunes: the synthesiser does not start";
    return synth_ != nullptr;
}

int Music::LoadSoundFont(const std::string& path)
{
    assert(On(Role::Sound));
    // A file the synthesiser's own loader refuses goes on to its DLS loader, whose library
    // complains on the standard error through GLib, with no domain of its own.
    const bool routed = sound_->g_log_set_handler && sound_->g_log_remove_handler;
    const unsigned handler = routed ? sound_->g_log_set_handler(nullptr, LibraryMessages, &LibraryMessage, nullptr) : 0;
    const int id = sound_->fluid_synth_sfload(synth_, path.c_str(), 1);
    if (routed)
        sound_->g_log_remove_handler(nullptr, handler);
    if (id != FLUID_FAILED)
        return id;
    qCWarning(lcSound) << "cannot play a tune: no soundfont loads from" << path.c_str();
    return NoSoundFont;
}

void Music::UnloadSoundFont(int soundFont)
{
    assert(On(Role::Sound));
    // The channels quietly take their presets from the soundfonts left: a program reset
    // would warn of each of the 16 left without one, filling the synthesiser's share of the
    // sound log at the first close.
    if (soundFont != NoSoundFont)
        sound_->fluid_synth_sfunload(synth_, soundFont, 0);
}

fluid_player_t* Music::NewPlayer(const std::vector<std::uint8_t>& tune)
{
    assert(On(Role::Sound));
    fluid_player_t* player = nullptr;
    {
        const std::lock_guard guard(lock_);
        player = sound_->new_fluid_player(synth_);
    }
    if (player && sound_->fluid_player_add_mem(player, tune.data(), tune.size()) == FLUID_OK)
        return player;
    qCWarning(lcSound) << "the synthesiser cannot play a tune";
    if (player) {
        const std::lock_guard guard(lock_);
        sound_->delete_fluid_player(player);
    }
    return nullptr;
}

void Music::DeletePlayer(fluid_player_t* player)
{
    assert(On(Role::Sound));
    {
        const std::lock_guard guard(lock_);
        if (requested_.Player == player)
            requested_ = {};
    }
    const auto deadline = std::chrono::steady_clock::now() + LetGoBound;
    while (Sounding(player)) {
        if (std::chrono::steady_clock::now() > deadline) {
            qCWarning(lcSound) << "the audio device stalls; a closed tune stays in memory";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::lock_guard guard(lock_);
    sound_->delete_fluid_player(player);
}

void Music::Play(fluid_player_t* player, std::uint64_t serial)
{
    assert(On(Role::Sound));
    const std::lock_guard guard(lock_);
    requested_ = {player, serial};
}

void Music::Stop()
{
    assert(On(Role::Sound));
    const std::lock_guard guard(lock_);
    requested_ = {};
}

bool Music::Quiet()
{
    assert(On(Role::Sound));
    const std::lock_guard guard(lock_);
    return !inUse_ && (!requested_.Player || requested_ == current_);
}

bool Music::Sounding(fluid_player_t* player)
{
    const std::lock_guard guard(lock_);
    return inUse_ == player;
}

void Music::Render(void* music, std::uint8_t* stream, int bytes) noexcept
{
    try {
        static_cast<Music*>(music)->RenderInto(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
    } catch (...) {
        // Nothing may leave the audio thread; this callback allocates nothing that could throw.
    }
}

void Music::RenderInto(std::int16_t* frames, int count)
{
    const std::lock_guard guard(lock_);
    for (int done = 0; done < count;) {
        if (aheadFrom_ == AheadFrames) {
            FollowRequest();
            if (phase_ == Phase::Silent)
                return; // the mixer's silence stays
            Synthesise();
            aheadFrom_ = 0;
        }
        const int taken = std::min(count - done, AheadFrames - aheadFrom_);
        std::copy_n(ahead_.begin() + 2 * aheadFrom_, 2 * taken, frames + 2 * done);
        aheadFrom_ += taken;
        done += taken;
    }
}

void Music::FollowRequest()
{
    if (phase_ == Phase::Sounding && !(requested_ == current_))
        phase_ = Phase::FadingOut;
    if (phase_ == Phase::Sounding && sound_->fluid_player_get_status(current_.Player) == FLUID_PLAYER_DONE) {
        ended_.store(current_.Serial);
        FallSilent();
    }
    if (phase_ == Phase::Silent && requested_.Player && !(requested_ == current_)) {
        sound_->fluid_player_play(requested_.Player);
        current_ = requested_;
        inUse_ = current_.Player;
        phase_ = Phase::Sounding;
        gain_ = 1;
    }
}

void Music::Synthesise()
{
    sound_->fluid_synth_write_float(synth_, AheadFrames, left_.data(), 0, 1, right_.data(), 0, 1);
    const bool fading = phase_ == Phase::FadingOut;
    for (int i = 0; i < AheadFrames; ++i) {
        if (fading)
            gain_ = std::max(0.0f, gain_ - FadeStep);
        ahead_[2 * i] = Sample(left_[i] * gain_);
        ahead_[2 * i + 1] = Sample(right_[i] * gain_);
    }
    // A fade starts with a render and ends within the next one, whose rest is silence: a
    // moment of it (21 ms) comes between a stopped tune and the next.
    if (fading && gain_ == 0)
        FallSilent();
}

void Music::FallSilent()
{
    // The player's notes end as the synthesiser renders, unheard: left for the next tune,
    // they would sound on at its start, or its stop would silence the next tune's first notes.
    sound_->fluid_player_stop(current_.Player);
    sound_->fluid_synth_write_float(synth_, StopFrames, left_.data(), 0, 1, right_.data(), 0, 1);
    // The next tune starts on a clean synthesiser: no controller or reverb tail of this
    // one carries over.
    sound_->fluid_synth_system_reset(synth_);
    inUse_ = nullptr;
    phase_ = Phase::Silent;
}

} // namespace pechi::sound
