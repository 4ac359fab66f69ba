#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <map>
#include <set>

// The keys a game controller's buttons and stick stand for, given to the game as the
// keyboard's own: a press when the first of a key's holders takes it, a release when the
// last lets go, and, like a held key, repeated presses while it stays held. Each goes
// where a key from the keyboard would go at that moment: the open popup, the focused
// control, or the active window.
class PadKeys : public QObject {
    Q_OBJECT
public:
    // A held key repeats as a key on the slowest of the desktops' defaults does (the X
    // server's own: after 660 ms, 25 times a second; GNOME waits 500 ms, KDE 600 ms), so a
    // pad never repeats faster than the keyboard beside it. Qt tells no repeat delay, and
    // its repeat rate on Linux is a fixed 30 a second, not the desktop's.
    static constexpr auto RepeatDelay = std::chrono::milliseconds(660);
    static constexpr auto RepeatEvery = std::chrono::milliseconds(40);

    // Which pad holds a key, and with what (a button, or a direction of the stick).
    struct Holder {
        int pad;
        int input;
        auto operator<=>(const Holder&) const = default;
    };

    explicit PadKeys(QObject* parent = nullptr);

    void Hold(Qt::Key key, Holder holder);
    void LetGo(Qt::Key key, Holder holder);

private:
    void Repeat();
    // Queued, so that a key reaches the game from the event loop, as the keyboard's do,
    // and never inside the reading of the pads.
    void Send(Qt::Key key, bool press, bool autoRepeat);

    std::map<Qt::Key, std::set<Holder>> held_;
    // The key pressed last repeats while it is held, as on a keyboard.
    Qt::Key repeating_ = Qt::Key_unknown;
    QTimer repeatTimer_;
};
