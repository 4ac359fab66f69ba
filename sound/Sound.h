#pragma once

#include <optional>
#include <string>

// Music and effects for the whole game, on one SDL2_mixer device.
//
// The device opens lazily on the first call (44.1 kHz, 512-frame buffers). With no audio
// device, no soundfont or broken files every call still returns at once and the game
// plays on in silence; diagnostics go to the "pechi.sound" logging category, which is
// off by default (QT_LOGGING_RULES="pechi.sound.debug=true" turns it on).
//
// The layer lives in a singleton that is never destroyed, so no static destructor can
// touch it; the device itself is closed by Shutdown(), which the program should call
// after its event loop ends. Shutdown() is also registered with std::atexit when the
// device opens, so a program that ends without calling it still closes the device
// before the process goes away.
//
// All calls belong to the user-interface thread.
namespace pechi::sound {

enum class MciResult { Ok, AliasTaken, NotOpen, FileError, BadCommand };

// One music command, UTF-8 text:
//   open "<path>" alias <name>   opens a tune; fails with AliasTaken if <name> is open
//   play <name> from 0           plays it once from its beginning, stopping any other tune
//   close <name>                 stops it and frees it
// Keywords and aliases ignore ASCII case. The quoted path is taken whole: everything
// between the first and the last double quote, whatever it holds.
// With no audio device an open returns FileError and nothing is ever open.
MciResult SendMci(const std::string& command);

// Plays Module1::BasePath + fileName on the one effect channel without waiting; a new
// effect stops the one still sounding, and effects mix over the music.
void PlayEffect(const std::string& fileName);

// Stops all sound, frees every tune and effect and closes the device. Later calls do
// nothing: the layer stays silent for the rest of the run.
void Shutdown();

// What the layer holds now, for tests and diagnostics.
bool DeviceOpen();
std::optional<std::string> OpenPath(const std::string& alias); // the file open under alias
std::string PlayingAlias(); // the tune sounding now, "" when none
std::string PlayingEffect(); // the path of the effect sounding now, "" when none

} // namespace pechi::sound
