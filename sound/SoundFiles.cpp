#include "SoundFiles.h"

#include "SoundLog.h"
#include "WaveFile.h"

#include <QString>

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <variant>

namespace pechi::sound {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The game asks for a broken effect at every hit, so each file's trouble is told once.
// Never destroyed: a thread may still be reading a file while the program exits.
void Refuse(const char* what, const std::string& path, const QString& why)
{
    static auto& told = *new std::set<std::string>;
    static auto& guard = *new std::mutex;
    const std::lock_guard lock(guard);
    if (told.insert(path + '\n' + why.toStdString()).second)
        qCWarning(lcSound).noquote() << what << path.c_str() << "-" << why;
}

QString SystemError(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

struct FileHandle {
    const int Fd;
    ~FileHandle()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

// The whole file if it is a plain one of at most `largest` bytes, or why not. The size a
// file claims may refuse it at once but never lets it in: files under /proc claim to be
// empty and sparse files anything, so only what the reads bring counts. Devices are
// never opened (opening some does something); the opened file is looked at again in case
// the name has changed hands, and opening without blocking keeps a FIFO slipped in
// meanwhile, or a kernel file that waits for news, from holding the caller.
std::variant<Bytes, QString> ReadFile(const std::string& path, std::size_t largest)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return SystemError(errno);
    const QString notPlain = QStringLiteral("not a plain file");
    if (!S_ISREG(status.st_mode))
        return notPlain;
    const FileHandle file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.Fd < 0 || ::fstat(file.Fd, &status) != 0)
        return SystemError(errno);
    if (!S_ISREG(status.st_mode))
        return notPlain;
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(largest);
    if (static_cast<std::uintmax_t>(status.st_size) > largest)
        return tooLarge;
    constexpr std::size_t Step = 64 << 10;
    Bytes bytes;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(std::min(had + Step, largest + 1));
        const ssize_t got = ::read(file.Fd, bytes.data() + had, bytes.size() - had);
        if (got < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        if (got < 0)
            return SystemError(errno);
        bytes.resize(had + static_cast<std::size_t>(got));
        if (bytes.size() > largest)
            return tooLarge;
        if (got == 0)
            return bytes;
    }
}

// Why the synthesiser must not have these bytes; empty when it may.
QString TuneFault(const Bytes& bytes)
{
    const MidiCheck check = ReadMidi(bytes, TuneLimit);
    if (std::holds_alternative<MidiSummary>(check))
        return {};
    switch (std::get<MidiFault>(check)) {
    case MidiFault::Malformed:
        break;
    case MidiFault::TooManyTracks:
        return QStringLiteral("more than %1 tracks").arg(TuneLimit.Tracks);
    case MidiFault::TooManyEvents:
        return QStringLiteral("more than %1 events").arg(TuneLimit.Events);
    case MidiFault::TooBusy:
        return QStringLiteral("more than %1 events at once (within %2 s)").arg(TuneLimit.EventsAtOnce).arg(TuneLimit.AtOnceSeconds);
    }
    return QStringLiteral("malformed or cut short");
}

// Why the mixer must not decode these bytes; empty when it may.
QString EffectFault(const Bytes& bytes)
{
    const WaveCheck check = ReadWave(bytes);
    if (const auto* sound = std::get_if<WaveSound>(&check))
        return sound->Seconds() > LongestEffectSeconds ? QStringLiteral("longer than %1 seconds").arg(LongestEffectSeconds) : QString();
    return std::get<WaveFault>(check) == WaveFault::OddFormat ? QStringLiteral("not 16-bit stereo PCM at 44.1 kHz")
                                                              : QStringLiteral("not a WAV file");
}

// The file's bytes when they read whole within `largest` and `fault` finds nothing wrong.
// Whatever goes wrong, even running out of memory, costs the sound and not the game.
std::optional<Bytes> ReadSound(const char* refusal, const std::string& path, std::size_t largest, QString (*fault)(const Bytes&))
{
    try {
        auto read = ReadFile(path, largest);
        auto* bytes = std::get_if<Bytes>(&read);
        const QString why = bytes ? fault(*bytes) : std::get<QString>(read);
        if (why.isEmpty())
            return std::move(*bytes);
        Refuse(refusal, path, why);
    } catch (const std::exception& error) {
        qCWarning(lcSound) << refusal << path.c_str() << "-" << error.what();
    }
    return std::nullopt;
}

} // namespace

std::optional<Bytes> ReadTune(const std::string& path)
{
    return ReadSound("not a readable Standard MIDI File:", path, LargestTune, TuneFault);
}

std::optional<Bytes> ReadEffect(const std::string& path)
{
    return ReadSound("cannot read effect", path, LargestEffect, EffectFault);
}

} // namespace pechi::sound
