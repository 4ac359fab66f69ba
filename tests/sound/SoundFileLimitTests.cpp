/*
 * Checks which tunes and effects the sound readers refuse, and that those within the limits come
 * back byte for byte. Each refused case pairs a description with a function that makes the file at
 * a given path; ExpectRefused makes it in a fresh folder, reads it with the reader under test and
 * checks both the answer and how much was read. The last test catches Qt's log messages to check
 * that repeated refusals are reported once.
 */
#include "SoundFixtures.h"

#include <SoundFiles.h>

#include <QLoggingCategory>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

using namespace pechi::sound;
using namespace pechi::soundtest;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Crafted {
    const char* What;
    std::function<void(const std::string&)> Make;
};

void LinkToUnreadable(const std::string& path)
{
    // Says it is empty, and fails any read that is not a multiple of 8 bytes.
    std::filesystem::create_symlink("/proc/self/pagemap", path);
}

void MakeFolder(const std::string& path)
{
    std::filesystem::create_directory(path);
}

// Opening a pipe to read normally blocks until someone opens it to write, which nobody does here.
// Mode 0600 lets the owner read it, so the refusal does not come from its permissions.
void MakePipe(const std::string& path)
{
    mkfifo(path.c_str(), 0600);
}

constexpr std::size_t MiB = 1 << 20;

const Crafted UnreadableFiles[] = {
    {"a link to a file that cannot be read", LinkToUnreadable},
    {"a folder", MakeFolder},
    {"a pipe nobody writes to", MakePipe},
};

// Any of these once held the audio device for many seconds or took the memory of a
// whole album. Each is refused on what the reader took from it, never more than a byte
// past the largest file of its kind, whatever its size claims, and a pipe is never
// waited on. (How long the checks take is the file check benchmark's business.)
void ExpectRefused(const Crafted& crafted, std::optional<Bytes> (*read)(const std::string&), std::size_t largest)
{
    SCOPED_TRACE(crafted.What);
    TempDir dir;
    const std::string path = dir / "sound";
    crafted.Make(path);
    std::optional<Bytes> bytes;
    const HangWatch watch(std::string("reading ") + crafted.What);
    // Made after the file and just before the read, so that the count covers this read alone.
    BytesRead taken;
    EXPECT_NO_THROW(bytes = read(path));
    EXPECT_LE(taken.Since(), largest + 1);
    // The answer must be no value at all; an empty vector would fail here.
    EXPECT_FALSE(bytes);
}

TEST(SoundFileLimits, TunesThatWouldSwampTheSynthesiserAreRefused)
{
    // A MIDI note takes at least three bytes (delay, key, velocity), so a third of LargestTune in
    // notes, with the file's headers on top, passes the size limit in the last case.
    const Crafted tunes[] = {
        {"1.3 million notes a tick apart", [](const auto& path) { WriteBytes(path, BusyTune(1'300'000, 1)); }},
        {"1.3 million notes at once", [](const auto& path) { WriteBytes(path, BusyTune(1'300'000, 0)); }},
        {"30,000 notes at once", [](const auto& path) { WriteBytes(path, BusyTune(30'000, 0)); }},
        {"a tune past the largest size", [](const auto& path) { WriteBytes(path, BusyTune(LargestTune / 3, 100)); }},
    };
    for (const Crafted& tune : tunes)
        ExpectRefused(tune, ReadTune, LargestTune);
    for (const Crafted& unreadable : UnreadableFiles)
        ExpectRefused(unreadable, ReadTune, LargestTune);
}

TEST(SoundFileLimits, EffectsTooLargeOrNotInTheDeviceFormatAreRefused)
{
    // Wav takes the format tag (1 PCM, 2 ADPCM, 3 float), channels, rate, bits and bytes of data.
    // Taking 44 off for the header makes a file of exactly 16 MiB. At 4 bytes a frame, 5.1 s is 4
    // * 44100 * 5.1 = 899,640 bytes.
    const Crafted effects[] = {
        {"16 MiB of 8-bit mono at 8 kHz", [](const auto& path) { WriteBytes(path, Wav(1, 1, 8000, 8, 16 * MiB - 44)); }},
        {"16 MiB of 8-bit mono at 2 kHz", [](const auto& path) { WriteBytes(path, Wav(1, 1, 2000, 8, 16 * MiB - 44)); }},
        {"3 MiB of 16-bit stereo at 44.1 kHz", [](const auto& path) { WriteBytes(path, Wav(1, 2, 44100, 16, 3 * MiB)); }},
        {"5.1 s of 16-bit stereo at 44.1 kHz", [](const auto& path) { WriteBytes(path, Wav(1, 2, 44100, 16, 4 * 44100 * 51 / 10)); }},
        {"ADPCM, four times its size decoded", [](const auto& path) { WriteBytes(path, Wav(2, 1, 8000, 4, 4096)); }},
        {"64-bit floats", [](const auto& path) { WriteBytes(path, Wav(3, 1, 44100, 64, 8 * 4410)); }},
        {"six channels", [](const auto& path) { WriteBytes(path, Wav(1, 6, 44100, 16, 12 * 4410)); }},
        {"a rate of 1 Hz", [](const auto& path) { WriteBytes(path, Wav(1, 1, 1, 16, 2)); }},
        // Within the size and length, but not the device's format, which the mixer would convert.
        {"1 s of 8-bit mono at 8 kHz", [](const auto& path) { WriteBytes(path, Wav(1, 1, 8000, 8, 8000)); }},
        {"1 s of float stereo at 44.1 kHz", [](const auto& path) { WriteBytes(path, Wav(3, 2, 44100, 32, 8 * 44100)); }},
        {"1 s of 16-bit mono at 44.1 kHz", [](const auto& path) { WriteBytes(path, Wav(1, 1, 44100, 16, 2 * 44100)); }},
        {"1 s of 16-bit stereo at 48 kHz", [](const auto& path) { WriteBytes(path, Wav(1, 2, 48000, 16, 4 * 48000)); }},
    };
    for (const Crafted& effect : effects)
        ExpectRefused(effect, ReadEffect, LargestEffect);
    for (const Crafted& unreadable : UnreadableFiles)
        ExpectRefused(unreadable, ReadEffect, LargestEffect);
}

TEST(SoundFileLimits, SoundsWithinTheLimitsAreTaken)
{
    TempDir dir;
    const struct {
        const char* What;
        Bytes File;
    } effects[] = {
        {"4.9 s of 16-bit stereo at 44.1 kHz", Wav(1, 2, 44100, 16, 4 * 44100 * 49 / 10)},
        {"a data chunk that claims more than there is", [] {
             Bytes file = Wav(1, 2, 44100, 16, 4 * 44100);
             // Bytes 40 to 43 hold the data chunk's size, which now claims almost 4 GiB where
             // 176,400 bytes follow. The file is still taken, and returned with this claim
             // unchanged.
             file[40] = file[41] = file[42] = file[43] = 0xFF;
             return file;
         }()},
    };
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.What);
        WriteBytes(dir / "effect.wav", effect.File);
        EXPECT_EQ(ReadEffect(dir / "effect.wav"), effect.File);
    }
    // A gap of 0 puts all the notes at one moment, just under the count allowed there.
    const Bytes busyButWithin = BusyTune(TuneLimit.EventsAtOnce - 1, 0);
    WriteBytes(dir / "tune.mid", busyButWithin);
    EXPECT_EQ(ReadTune(dir / "tune.mid"), busyButWithin);
}

// At namespace scope because a Qt message handler is a plain function and can't capture a local
// list.
QStringList Told;

void Collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    Told << message;
}

TEST(SoundFileLimits, EachRefusalIsToldOnce)
{
    QLoggingCategory::setFilterRules(QStringLiteral("pechi.sound=true"));
    // The old handler is put back before the checks below, since a failed ASSERT leaves the test
    // at once and would skip it.
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    TempDir dir;
    WriteBytes(dir / "bse_b4.wav", Wav(1, 2, 44100, 16, 3 * MiB));
    WriteBytes(dir / "tam-n08.mid", BusyTune(30'000, 0));
    // Sixty refusals in all, but two messages. The effect is read first, so its message is
    // Told[0].
    for (int hit = 0; hit < 30; ++hit) {
        ReadEffect(dir / "bse_b4.wav");
        ReadTune(dir / "tam-n08.mid");
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules({});
    // Must be an ASSERT: the lines below index Told and need both entries.
    ASSERT_EQ(Told.size(), 2) << Told.join('\n').toStdString();
    EXPECT_TRUE(Told[0].contains("bse_b4.wav") && Told[0].contains("longer than")) << Told[0].toStdString();
    EXPECT_TRUE(Told[1].contains("tam-n08.mid") && Told[1].contains("at once")) << Told[1].toStdString();
}

} // namespace
