#pragma once

#include <cstdint>
#include <vector>

// A few voices for building effects by adding them into one mono buffer. Times are in
// seconds, pitches in hertz, gains linear; every voice starts at full level at once or
// after its own attack, and fades out on its own.
namespace pechi::synth {

inline constexpr int SampleRate = 44100;

using Buffer = std::vector<float>;

Buffer Silence(double seconds);

// A struck metal bar: a few inharmonic partials, the higher ones dying first.
void Bell(Buffer& out, double start, double hz, double gain, double decay);

// A soft brass note: a sawtooth whose upper harmonics open during the attack, with
// vibrato that comes in late.
void Brass(Buffer& out, double start, double seconds, double hz, double gain);

// A round, flute-like note that glides from hz to endHz and may wobble.
void Hoot(Buffer& out, double start, double seconds, double hz, double endHz, double gain, double vibratoDepth);

// A sine whose pitch drops from fromHz to toHz within sweep seconds: the body of a hit or
// a drum. It reaches full level after strike seconds: at once for a slap, a moment later
// for a soft mallet, which keeps a loud low stroke from clicking.
void Thump(Buffer& out, double start, double fromHz, double toHz, double sweep, double gain, double decay, double strike);

// White noise through a band-pass filter around centreHz, held at full level for hold
// seconds and then dying away exponentially.
void Crack(Buffer& out, double start, double centreHz, double q, double gain, double hold, double decay);

// A cymbal rolled louder for swell seconds, then let ring: bright noise that grows and
// dies away exponentially.
void Cymbal(Buffer& out, double start, double swell, double gain, double decay);

// Makes the buffer ready to write: starts it at its first audible sample, ends it with
// a short fade, and scales it to the given loudness (LUFS) as the mixer plays it, so that
// effects are set by how loud they sound rather than by their loudest sample.
void Finish(Buffer& out, double lufs);

// WAV bytes of the buffer in the audio device's own format, 16-bit stereo at SampleRate,
// the same on both sides: the mixer plays them as they are.
inline constexpr int Sides = 2;
std::vector<std::uint8_t> WriteWav(const Buffer& samples);

// The samples of a WAV that WriteWav wrote (one side); throws std::runtime_error for any other.
Buffer ReadWav(const std::vector<std::uint8_t>& bytes);

} // namespace pechi::synth
