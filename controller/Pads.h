#pragma once

#include "PadKeys.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <map>

class QSocketNotifier;
class QTimer;
struct _SDL_GameController;

namespace pechi::sdl {
struct Library;
}

// The game controllers on this machine, known through SDL's game controller support (its
// database of the pads' layouts), given to the game as the keys they stand for: the d-pad
// and the left stick pushed past half way are the arrows, the south button (A, ×) and
// Start are Enter, the east button is Escape.
//
// Nothing runs while no pad is attached: the folder of input devices is watched, and each
// time a device comes or goes the pads are looked at, then for a second more (the system
// may open a new pad to the player a moment after it appears). A pad with a device node is
// read whenever the node has news; one without (SDL's virtual pads) every ReadEvery.
class Pads : public QObject {
    Q_OBJECT
public:
    static constexpr auto ReadEvery = std::chrono::milliseconds(10);

    explicit Pads(QString inputFolder = QStringLiteral("/dev/input"), QObject* parent = nullptr);
    ~Pads() override;

    // Watches the folder of input devices, and starts SDL's controller support and takes
    // the pads attached as soon as it holds a device the game may read. A machine with no
    // SDL or no controller support in it plays on with the keyboard alone.
    void Start();

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        int node = -1;
        QSocketNotifier* news = nullptr;
    };

    bool StartSdl();
    bool AnyDeviceReadable() const;
    void WatchInputFolder();
    void LookForAWhile();
    void Read();
    void Attach(int deviceIndex);
    void Detach(int pad);
    void ReadNode(int pad, const char* path);
    void Press(int pad, int button, bool down);
    void Tilt(int pad, int axis, int value);

    QString inputFolder_;
    const pechi::sdl::Library* sdl_ = nullptr;
    bool started_ = false;
    QTimer* startAgain_;
    int inputWatch_ = -1;
    QTimer* lookTimer_;
    int looksLeft_ = 0;
    QTimer* readTimer_;
    std::map<int, Pad> pads_; // by SDL's instance id
    PadKeys keys_;
};
