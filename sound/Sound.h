#pragma once

#include <string>

// Music and effects for the whole game, on one SDL2_mixer device.
//
// The sound thread starts at Start() (or at the first command, for tools and tests): it opens the device
// (44.1 kHz stereo, 256-frame buffers) and one FluidSynth synthesiser, and then carries out
// the commands in order; those that come before it is ready are kept. Each tune plays
// through its own soundfont, which lies beside it under its name with ".sf2" (the build
// cuts it from TimGM6mb to what the tune plays), loaded when the tune plays and let go when
// it closes or another tune plays. No call waits for the sound thread, the device, a soundfont or a sound server.
// After five quiet seconds the device closes, so that nothing runs while nothing sounds;
// the next tune or effect opens it again.
// A device that goes away while open (its sound server restarts, or it is unplugged) is
// closed; while a tune wants it, it is tried again, soon and then once a second, and the
// tune goes on from where it fell silent once it is back. The game's stream shows in the
// desktop's volume mixer as ぺちころ, with the role "game" and the game's icon where the
// sound server takes them.
// With no audio device, no soundfont or broken files every call still returns at once
// and the game plays on in silence; diagnostics go to the "pechi.sound" logging category,
// which is off by default (QT_LOGGING_RULES="pechi.sound=true" turns it on). SDL_AUDIODRIVER
// chooses the device as usual: "dummy" plays nothing, "disk" writes the output to
// SDL_DISKAUDIOFILE; SDL_SOUNDFONTS with SDL_FORCE_SOUNDFONTS=1 names a soundfont that
// every tune plays through instead, loaded whole (the first of a list that loads).
//
// No file, however it is made, can hold up the game, its memory or its log: SoundFiles.h
// says what a tune and an effect may be, and a refused file is logged once. The
// synthesiser plays at most 64 voices, and at most 20 of its own messages in a run go to
// "pechi.sound".
//
// At exit: the layer lives in objects that are never destroyed, so no static destructor
// can touch it. Shutdown() fades out the music, closes the device and ends the sound
// thread; the program should call it once its event loop has ended. It is also registered
// with std::atexit when the sound thread starts.
//
// All calls belong to the user-interface thread.
namespace pechi::sound {

enum class MciResult { Ok, AliasTaken, NotOpen, FileError, BadCommand };

// One music command, UTF-8 text:
//   open "<path>" alias <name>   opens a tune; AliasTaken if <name> is open already, which
//                                then keeps its own tune
//   play <name> from 0           plays it once from its beginning, stopping any other tune
//   close <name>                 stops it (a short fade) and frees the alias
// Keywords and aliases ignore ASCII case. The quoted path is taken whole: everything
// between the first and the last double quote, whatever it holds. A tune must be a whole
// Standard MIDI File of at most 4 MiB, read and checked before the call returns; anything
// else is a FileError and leaves the alias free, and so is any open once the layer knows
// there is no audio device. An open before the sound thread knows is Ok: the tune sounds
// once the device and the synthesiser are there, or never if they do not come. Commands on
// aliases that are not open are NotOpen, anything else BadCommand; neither changes what plays.
MciResult SendMci(const std::string& command);

// Starts the sound thread, once, and reads every effect from programFolder, which ends in
// one "/". The game calls it once the title is drawn, so that the thread's libraries take
// no core from the title's first frame and the menu's tune is ready when the menu opens.
// A later call only changes the folder.
void Start(const std::string& programFolder);

// Plays the program folder's fileName on the one effect channel without waiting; a new
// effect stops the one still sounding, and effects mix over the music. Effects are WAV
// files in the device's format (SoundFiles.h); only the one played last is kept, so an
// effect played again and again is read once. A missing or broken one plays nothing and
// stops the last; played between others it is read again each time, and its trouble is
// logged once.
void PlayEffect(const std::string& fileName);

// Stops all sound, frees every tune and effect and closes the device. Later calls do
// nothing: the layer stays silent for the rest of the run.
void Shutdown();

} // namespace pechi::sound
