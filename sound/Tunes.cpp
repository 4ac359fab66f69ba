/*
 * Keeps the open tunes by number and turns each play into a fresh player on the one synthesiser,
 * swapping soundfonts between tunes as needed. Start() comes first: until it succeeds, Open()
 * keeps nothing and Play() only stops the music. The record of the last play outlives a failed
 * one, and Waiting() checks it against the tunes still open.
 */
#include "Tunes.h"

#include "SoundLog.h"
#include "ThreadRoles.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

namespace pechi::sound {
namespace {

// How long the sound thread lets a tune fade before the device closes at the end.
constexpr auto FadeBound = std::chrono::milliseconds(100);

// The soundfonts the player names, as the mixer reads them: ':' or ';' between them.
std::string NamedSoundFonts()
{
    const char* force = std::getenv("SDL_FORCE_SOUNDFONTS");
    const char* named = std::getenv("SDL_SOUNDFONTS");
    return force && force[0] == '1' && named ? named : "";
}

} // namespace

Music* Tunes::Start(const SoundLibrary& sound)
{
    assert(On(Role::Sound));
    if (!music_.Make(sound))
        return nullptr;
    ready_ = true;
    const std::string named = NamedSoundFonts();
    if (named.empty())
        return &music_;
    ownSoundFonts_ = false;
    bool loaded = false;
    // Tries the names in order until one loads, skipping empty ones. For "a:b" the name starts are
    // 0 and 2, then 4 passes the size of 3 and ends the loop.
    for (std::size_t from = 0; !loaded && from <= named.size();) {
        const std::size_t end = std::min(named.find_first_of(":;", from), named.size());
        loaded = end > from && music_.LoadSoundFont(named.substr(from, end - from)) != Music::NoSoundFont;
        from = end + 1;
    }
    // The music is returned even when no soundfont loads, but then no tune is kept.
    ready_ = loaded;
    if (!loaded)
        qCWarning(lcSound) << "cannot play tunes: none of the soundfonts named loads:" << named.c_str();
    return &music_;
}

void Tunes::Open(int tune, std::vector<std::uint8_t> bytes, std::string soundFont)
{
    assert(On(Role::Sound));
    if (ready_)
        open_[tune] = {std::move(bytes), std::move(soundFont)};
}

void Tunes::Play(int tune, std::uint64_t serial)
{
    assert(On(Role::Sound));
    last_ = {tune, serial};
    if (!open_.contains(tune) || !LoadSoundFontOf(tune)) {
        music_.Stop();
        return;
    }
    // Looked up only now, as a failed soundfont load erases the tune.
    Tune& open = open_.at(tune);
    fluid_player_t* fresh = music_.NewPlayer(open.Bytes);
    if (fresh)
        music_.Play(fresh, serial);
    else
        music_.Stop();
    // The old player goes only after the music has moved on or stopped. A failed NewPlayer()
    // leaves null here, so Close() cannot delete the old one twice.
    if (fluid_player_t* last = std::exchange(open.Player, fresh))
        music_.DeletePlayer(last);
}

void Tunes::Close(int tune)
{
    assert(On(Role::Sound));
    const auto found = open_.find(tune);
    if (found == open_.end())
        return;
    // Waits for the fade, so that whatever comes next is heard after the tune.
    if (found->second.Player)
        music_.DeletePlayer(found->second.Player);
    if (soundFontOf_ == tune)
        UnloadSoundFont();
    open_.erase(found);
}

bool Tunes::LoadSoundFontOf(int tune)
{
    // 0 means no tune, so tune numbers must not be 0.
    if (!ownSoundFonts_ || soundFontOf_ == tune)
        return true;
    music_.Stop();
    const int loaded = music_.LoadSoundFont(open_.at(tune).SoundFont);
    // Must come before the new id is stored, or it would unload the new soundfont. It also clears
    // soundFontOf_, so Close() below does not unload again.
    UnloadSoundFont();
    if (loaded == Music::NoSoundFont) {
        Close(tune);
        return false;
    }
    soundFont_ = loaded;
    soundFontOf_ = tune;
    return true;
}

void Tunes::UnloadSoundFont()
{
    music_.UnloadSoundFont(std::exchange(soundFont_, Music::NoSoundFont));
    soundFontOf_ = 0;
}

void Tunes::FadeOut()
{
    assert(On(Role::Sound));
    music_.Stop();
    const auto deadline = std::chrono::steady_clock::now() + FadeBound;
    // Polls every 2 ms, and gives up at the deadline if the music never falls quiet.
    while (!music_.Quiet() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

bool Tunes::Quiet()
{
    return !ready_ || music_.Quiet();
}

bool Tunes::Waiting() const
{
    assert(On(Role::Sound));
    // Comparing serials keeps an earlier play's end from counting: play 7 still waits while
    // Ended() gives 6.
    return open_.contains(last_.Tune) && music_.Ended() != last_.Serial;
}

} // namespace pechi::sound
