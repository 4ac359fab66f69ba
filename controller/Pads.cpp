#include "Pads.h"

#include "PadLog.h"
#include "SdlLibrary.h"
#include "SdlSubsystems.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/inotify.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPads, "pechi.controller", QtCriticalMsg)

namespace {

constexpr auto LookEvery = std::chrono::milliseconds(100);
constexpr int LooksAfterAChange = 10;
constexpr auto StartAgainAtMost = std::chrono::milliseconds(1000);
// Every event of a joystick or a controller, which SDL queues for whoever reads them.
constexpr Uint32 LastPadEvent = SDL_FINGERDOWN - 1;
// A stick takes its key past half way and lets it go only back inside a quarter, so a
// stick held near half way does not strike again each time it trembles.
constexpr int HalfWay = 16384;
constexpr int BackInside = 8192;
// Holder inputs of the stick's four directions, apart from the buttons' numbers.
constexpr int StickInput = 100;

Qt::Key KeyForButton(int button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Qt::Key_Up;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Qt::Key_Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Qt::Key_Right;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Qt::Key_Down;
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START: return Qt::Key_Return;
    case SDL_CONTROLLER_BUTTON_B: return Qt::Key_Escape;
    default: return Qt::Key_unknown;
    }
}

// Reads all that waits on a device node or watch; false once it is gone.
bool Drain(int fd)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0 || (got < 0 && errno == EINTR))
            continue;
        return got < 0 && errno == EAGAIN;
    }
}

} // namespace

Pads::Pads(QString inputFolder, QObject* parent)
    : QObject(parent), inputFolder_(std::move(inputFolder)), startAgain_(new QTimer(this)), lookTimer_(new QTimer(this)),
      readTimer_(new QTimer(this))
{
    startAgain_->setSingleShot(true);
    connect(startAgain_, &QTimer::timeout, this, &Pads::Start);
    lookTimer_->setObjectName(QStringLiteral("lookTimer"));
    lookTimer_->setInterval(LookEvery);
    connect(lookTimer_, &QTimer::timeout, this, [this] {
        if (--looksLeft_ <= 0)
            lookTimer_->stop();
        Read();
    });
    readTimer_->setObjectName(QStringLiteral("readTimer"));
    readTimer_->setInterval(ReadEvery);
    readTimer_->setTimerType(Qt::PreciseTimer);
    connect(readTimer_, &QTimer::timeout, this, &Pads::Read);
}

Pads::~Pads()
{
    for (auto& [id, pad] : pads_)
        if (pad.node >= 0)
            close(pad.node);
    if (inputWatch_ >= 0)
        close(inputWatch_);
    if (!started_)
        return;
    for (auto& [id, pad] : pads_)
        sdl_->SDL_GameControllerClose(pad.controller);
    // A sound thread left behind at the end, on a device that never answered, may hold the
    // lock for ever: then SDL is left as it is, and goes with the process.
    const std::unique_lock subsystems(pechi::sdl::SubsystemLock(), std::try_to_lock);
    if (subsystems)
        sdl_->SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Pads::Start()
{
    if (started_)
        return;
    if (inputWatch_ < 0)
        WatchInputFolder();
    if (!AnyDeviceReadable())
        return;
    if (!(sdl_ = pechi::sdl::Library::Load())) {
        qCWarning(lcPads) << "no controllers:" << pechi::sdl::Library::Trouble().c_str();
        return;
    }
    std::unique_lock subsystems(pechi::sdl::SubsystemLock(), std::try_to_lock);
    if (!subsystems) {
        // The sound thread is starting SDL's audio, which a sound server may make slow.
        const auto wait = startAgain_->intervalAsDuration();
        startAgain_->start(std::clamp(2 * wait, std::chrono::milliseconds(50), StartAgainAtMost));
        return;
    }
    started_ = StartSdl();
    subsystems.unlock();
    if (started_)
        LookForAWhile();
}

// SDL's controller support takes about half a megabyte as it starts, its database of the
// pads' layouts among it, so it waits for a device the game may read: the system opens a
// pad's node to the player at the desk, and those of keyboards and mice only to a few.
bool Pads::AnyDeviceReadable() const
{
    const QDir folder(inputFolder_);
    const QStringList devices = folder.entryList({QStringLiteral("event*")}, QDir::Files | QDir::System);
    return std::any_of(devices.begin(), devices.end(), [&](const QString& device) {
        return access(QFile::encodeName(folder.filePath(device)).constData(), R_OK) == 0;
    });
}

bool Pads::StartSdl()
{
    if (sdl_->SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        return true;
    qCWarning(lcPads) << "no controllers:" << sdl_->SDL_GetError();
    return false;
}

void Pads::WatchInputFolder()
{
    inputWatch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inputWatch_ < 0 || inotify_add_watch(inputWatch_, QFile::encodeName(inputFolder_).constData(),
                                             IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVE) < 0) {
        qCWarning(lcPads) << "controllers attached later are not seen: cannot watch" << inputFolder_;
        return;
    }
    auto* changes = new QSocketNotifier(inputWatch_, QSocketNotifier::Read, this);
    connect(changes, &QSocketNotifier::activated, this, [this, changes] {
        changes->setEnabled(Drain(inputWatch_));
        if (!started_)
            Start();
        else
            LookForAWhile();
    });
}

void Pads::LookForAWhile()
{
    Read();
    looksLeft_ = LooksAfterAChange;
    lookTimer_->start();
}

void Pads::Read()
{
    sdl_->SDL_GameControllerUpdate();
    SDL_Event event;
    while (sdl_->SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, LastPadEvent) > 0) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: Attach(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: Detach(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Press(event.cbutton.which, event.cbutton.button, event.cbutton.state == SDL_PRESSED);
            break;
        case SDL_CONTROLLERAXISMOTION: Tilt(event.caxis.which, event.caxis.axis, event.caxis.value); break;
        default: break; // the joystick's own events, which the controller's name by their use
        }
    }
    const bool padWithoutNode =
        std::any_of(pads_.begin(), pads_.end(), [](const auto& pad) { return !pad.second.news; });
    if (padWithoutNode != readTimer_->isActive()) {
        if (padWithoutNode)
            readTimer_->start();
        else
            readTimer_->stop();
    }
}

void Pads::Attach(int deviceIndex)
{
    const SDL_JoystickID id = sdl_->SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || pads_.contains(id))
        return;
    SDL_GameController* controller = sdl_->SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        qCWarning(lcPads) << "cannot open a controller:" << sdl_->SDL_GetError();
        return;
    }
    pads_[id].controller = controller;
    // SDL's virtual pads have no node: their path is empty, and the read timer serves them.
    const char* path = sdl_->SDL_GameControllerPath(controller);
    if (path && *path)
        ReadNode(id, path);
}

// SDL reads the pad's node itself when asked; a second reader of the same node is woken
// with it, and asks.
void Pads::ReadNode(int id, const char* path)
{
    Pad& pad = pads_[id];
    pad.node = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pad.node < 0)
        return;
    pad.news = new QSocketNotifier(pad.node, QSocketNotifier::Read, this);
    connect(pad.news, &QSocketNotifier::activated, this, [this, news = pad.news, node = pad.node] {
        if (!Drain(node)) {
            news->setEnabled(false); // pulled out: SDL says so once the system does
            LookForAWhile();
        }
        Read();
    });
}

// SDL lets go of a pulled pad's buttons and stick before it says the pad has gone.
void Pads::Detach(int id)
{
    const auto found = pads_.find(id);
    if (found == pads_.end())
        return;
    Pad& pad = found->second;
    sdl_->SDL_GameControllerClose(pad.controller);
    if (pad.news) {
        pad.news->setEnabled(false);
        pad.news->deleteLater(); // it may be the one whose news is being read
    }
    if (pad.node >= 0)
        close(pad.node);
    pads_.erase(found);
}

void Pads::Press(int pad, int button, bool down)
{
    const Qt::Key key = KeyForButton(button);
    if (key == Qt::Key_unknown)
        return;
    if (down)
        keys_.Hold(key, {pad, button});
    else
        keys_.LetGo(key, {pad, button});
}

void Pads::Tilt(int pad, int axis, int value)
{
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY)
        return;
    const bool across = axis == SDL_CONTROLLER_AXIS_LEFTX;
    const struct {
        Qt::Key key;
        int reach;
    } directions[] = {{across ? Qt::Key_Left : Qt::Key_Up, -value}, {across ? Qt::Key_Right : Qt::Key_Down, value}};
    for (int side = 0; side < 2; ++side) {
        const PadKeys::Holder holder{pad, StickInput + 2 * axis + side};
        if (directions[side].reach >= HalfWay)
            keys_.Hold(directions[side].key, holder);
        else if (directions[side].reach < BackInside)
            keys_.LetGo(directions[side].key, holder);
    }
}
