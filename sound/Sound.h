#pragma once

#include <optional>
#include <string>

// Music and effects for the whole game, on one SDL2_mixer device.
//
// The device opens lazily on the first call: 44.1 kHz stereo, 512-frame buffers, tunes
// through FluidSynth with the TimGM6mb soundfont. With no audio device, no soundfont or
// broken files every call still returns at once and the game plays on in silence;
// diagnostics go to the "pechi.sound" logging category, which is off by default
// (QT_LOGGING_RULES="pechi.sound=true" turns it on). SDL_AUDIODRIVER chooses the
// device as usual: "dummy" plays nothing, "disk" writes the output to SDL_DISKAUDIOFILE.
//
// At exit: the layer lives in objects that are never destroyed, so no static destructor
// can touch it. Shutdown() closes the device; the program should call it once its event
// loop has ended. It is also registered with std::atexit when the device opens, so the
// device is closed cleanly even when the program ends without calling it.
//
// All calls belong to the user-interface thread.
namespace pechi::sound {

enum class MciResult { Ok, AliasTaken, NotOpen, FileError, BadCommand };

// One music command, UTF-8 text:
//   open "<path>" alias <name>   opens a tune; AliasTaken if <name> is open already, which
//                                then keeps its own tune
//   play <name> from 0           plays it once from its beginning, stopping any other tune
//   close <name>                 stops it and frees the alias
// Keywords and aliases ignore ASCII case. The quoted path is taken whole: everything
// between the first and the last double quote, whatever it holds. A tune must be a whole
// Standard MIDI File of at most 4 MiB; anything else, and any open without an audio
// device, is a FileError and leaves the alias free. Commands on aliases that are not open
// are NotOpen, anything else BadCommand; neither changes what plays.
// Opening costs the synthesiser's start (about 0.1-0.3 s with its soundfont), and so does
// each play of a tune that has been played before, since it starts afresh.
MciResult SendMci(const std::string& command);

// Plays Module1::BasePath + fileName on the one effect channel without waiting; a new
// effect stops the one still sounding, and effects mix over the music. Effects are WAV
// files, read once and kept; a missing or broken one plays nothing and stops the last.
void PlayEffect(const std::string& fileName);

// Stops all sound, frees every tune and effect and closes the device. Later calls do
// nothing: the layer stays silent for the rest of the run.
void Shutdown();

// What the layer holds now, for tests and diagnostics. DeviceOpen() opens the device if
// no call has yet.
bool DeviceOpen();
std::optional<std::string> OpenPath(const std::string& alias); // the file open under alias
std::string PlayingAlias(); // the tune sounding now, as it was opened; "" when none
std::string PlayingEffect(); // the path of the effect sounding now, "" when none
MciResult LastMciResult(); // what the last SendMci returned, for callers that ignore it

} // namespace pechi::sound
