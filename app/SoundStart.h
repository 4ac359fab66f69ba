#pragma once

#include <functional>
#include <string>

// The program's folder with one "/" at its end: the tunes and effects lie there.
std::string SoundFolder();

// Runs `start` once the event loop first waits: by then the title is drawn and flushed, so
// what it loads takes no core from the title's first frame.
void OnceTheTitleIsDrawn(std::function<void()> start);

// Starts the sound layer, reading from SoundFolder(), once the title is drawn: the sound
// thread's libraries take no core from its first frame, and the menu's tune is ready a
// second later.
void StartSoundOnceTheTitleIsDrawn();
