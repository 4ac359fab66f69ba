#pragma once

#include <string>

// The program's folder with one "/" at its end: the tunes and effects lie there.
std::string SoundFolder();

// Starts the sound layer, reading from SoundFolder(), once the event loop first waits: by
// then the title is drawn and flushed, so the sound thread's libraries take no core from
// the title's first frame, and the menu's tune is ready a second later.
void StartSoundOnceTheTitleIsDrawn();
