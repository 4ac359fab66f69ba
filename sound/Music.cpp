#include "Music.h"

#include "SoundLog.h"
#include "SynthSettings.h"

#include <algorithm>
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

// Where every channel starts, and where every stop puts it back.
const std::map<Preset, Keys> StartPresets{{{0, 0}, {}}, {{DrumBank, 0}, {}}};

} // namespace

bool Music::Make(const SoundLibrary& sound)
{
    sound_ = &sound;
    // Kept for the whole run: the synthesiser reads its settings as long as it lives.
    fluid_settings_t* settings = sound.new_fluid_settings();
    if (!settings) {
        qCWarning(lcSound) << "cannot play tunes: the synthesiser has no settings";
        return false;
    }
    sound.fluid_settings_setnum(settings, "synth.sample-rate", synth::SampleRate);
    sound.fluid_settings_setnum(settings, "synth.gain", synth::Gain);
    sound.fluid_settings_setint(settings, "synth.polyphony", synth::Polyphony);
    sound.fluid_settings_setint(settings, "synth.reverb.active", synth::Reverb);
    sound.fluid_settings_setint(settings, "synth.chorus.active", synth::Chorus);
    // The soundfont's samples stay swappable like any other memory.
    sound.fluid_settings_setint(settings, "synth.lock-memory", 0);
    // Only the samples of the presets the open tunes play are read (see LoadPresets): a
    // soundfont that cannot be cut is loaded whole, and TimGM6mb has 5.5 MiB of them.
    sound.fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    synth_ = sound.new_fluid_synth(settings);
    if (!synth_) {
        qCWarning(lcSound) << "cannot play tunes: the synthesiser does not start";
        return false;
    }
    // Tried before the synthesiser's own loaders, which follow should it fail.
    if (fluid_sfloader_t* loader = sound.new_fluid_defsfloader(settings)) {
        ReadSoundFontsThrough(loader, sound.fluid_sfloader_set_callbacks);
        sound.fluid_synth_add_sfloader(synth_, loader);
    }
    return true;
}

bool Music::LoadSoundFont(const std::string& list)
{
    std::size_t from = 0;
    while (!hasSoundFont_ && from <= list.size()) {
        const std::size_t end = std::min(list.find_first_of(":;", from), list.size());
        const std::string path = list.substr(from, end - from);
        hasSoundFont_ = !path.empty() && LoadFrom(path);
        from = end + 1;
    }
    if (!hasSoundFont_)
        qCWarning(lcSound) << "cannot play tunes: no soundfont loads from" << list.c_str();
    return hasSoundFont_;
}

bool Music::LoadFrom(const std::string& path)
{
    index_ = SoundFontIndex::Read(path);
    if (index_ && LoadCut(StartPresets, true) != FLUID_FAILED)
        return true;
    index_.reset();
    soundFontId_ = sound_->fluid_synth_sfload(synth_, path.c_str(), 1);
    return soundFontId_ != FLUID_FAILED;
}

int Music::LoadCut(const std::map<Preset, Keys>& presets, bool resetChannels)
{
    auto image = index_->Cut(presets);
    const int id = image ? sound_->fluid_synth_sfload(synth_, NameImage(image).c_str(), resetChannels) : FLUID_FAILED;
    if (id != FLUID_FAILED)
        cuts_[id] = {std::move(image), presets};
    return id;
}

// What the synthesiser plays for a program the soundfont lacks: the first drum kit, or the
// program in bank 0, or else the first program.
std::optional<Preset> Music::SoundingFor(Preset asked) const
{
    const auto has = [this](Preset preset) {
        if (index_)
            return index_->Has(preset);
        fluid_sfont_t* soundFont = sound_->fluid_synth_get_sfont_by_id(synth_, soundFontId_);
        return soundFont && sound_->fluid_sfont_get_preset(soundFont, preset.Bank, preset.Program) != nullptr;
    };
    const std::vector<Preset> standIns = asked.Bank == DrumBank ? std::vector<Preset>{asked, {DrumBank, 0}}
                                                                : std::vector<Preset>{asked, {0, asked.Program}, {0, 0}};
    const auto found = std::find_if(standIns.begin(), standIns.end(), has);
    return found == standIns.end() ? std::nullopt : std::optional(*found);
}

int Music::LoadPresets(const std::map<Preset, Keys>& presets)
{
    if (!hasSoundFont_)
        return NoTune;
    std::map<Preset, Keys> sounding;
    for (const auto& [asked, keys] : presets)
        if (const auto preset = SoundingFor(asked))
            sounding[*preset] |= keys;
    if (!index_) {
        // Every stop resets the channels to their first presets on the audio callback.
        for (const auto& [preset, keys] : StartPresets)
            sounding.try_emplace(preset, keys);
        for (const auto& [preset, keys] : sounding)
            sound_->fluid_synth_pin_preset(synth_, soundFontId_, preset.Bank, preset.Program);
        return NoTune;
    }
    if (sounding.empty())
        return NoTune;
    for (auto& [preset, keys] : sounding)
        for (const auto& [id, cut] : cuts_)
            if (const auto shared = cut.Presets.find(preset); shared != cut.Presets.end())
                keys |= shared->second;
    const int id = LoadCut(sounding, false);
    if (id == FLUID_FAILED) {
        qCWarning(lcSound) << "a tune's instruments do not load; others play in their place";
        return NoTune;
    }
    for (const auto& [preset, keys] : sounding)
        sound_->fluid_synth_pin_preset(synth_, id, preset.Bank, preset.Program);
    return id;
}

void Music::UnloadPresets(int tune)
{
    const auto cut = cuts_.find(tune);
    if (cut == cuts_.end())
        return;
    for (const auto& [preset, keys] : cut->second.Presets)
        sound_->fluid_synth_unpin_preset(synth_, tune, preset.Bank, preset.Program);
    // Channels still on its presets move to those of other cuts; it goes when no voice
    // plays it any longer.
    sound_->fluid_synth_sfunload(synth_, tune, 0);
    cuts_.erase(cut);
}

fluid_player_t* Music::NewPlayer(const std::vector<std::uint8_t>& tune)
{
    if (!hasSoundFont_)
        return nullptr;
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
    const std::lock_guard guard(lock_);
    requested_ = {player, serial};
}

void Music::Stop()
{
    const std::lock_guard guard(lock_);
    requested_ = {};
}

bool Music::Quiet()
{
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
        if (aheadFrom_ == AheadFrames && !RenderAhead())
            return; // the mixer's silence stays
        const int taken = std::min(count - done, AheadFrames - aheadFrom_);
        std::copy_n(ahead_.begin() + 2 * aheadFrom_, 2 * taken, frames + 2 * done);
        aheadFrom_ += taken;
        done += taken;
    }
}

// The next frames of the tune into ahead_; false when none sounds.
bool Music::RenderAhead()
{
    FollowRequest();
    if (phase_ == Phase::Silent)
        return false;
    Synthesise();
    aheadFrom_ = 0;
    return true;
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
