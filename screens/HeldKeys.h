#pragma once

#include <QObject>
#include <QPointer>

#include <utility>

class QKeyEvent;

// One press, one strike: a key held down reaches the game once, as a controller's held
// button does, so that a held key neither strikes every mole that rises in its hole nor
// answers a message the player has not seen. Watching every key event of the application,
// it holds back the keyboard's own repeats before any screen, button or message box sees
// them, whether the toolkit marks them as repeats or not: X11 repeats a held key as a
// release and a press of the same moment, marked as repeats only when the press was
// already waiting as the release came. A key that is down when a message opens answers it
// only once it has been let go and pressed again.
//
// It keeps no list of the keys that are down: a release the game never sees (the window
// that had the keyboard went away before it came) would leave its key taken for down, and
// the player's next press of it would be lost.
class HeldKeys : public QObject {
    Q_OBJECT
public:
    // Puts the watch on the application, once however often it is asked.
    static void Watch();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    // A key by its place on the keyboard, or, for a key with none (a controller's, or one
    // made by a program), by what it is.
    using Key = std::pair<quint32, int>;
    // What tells one key event from another that the toolkit has since made in its place.
    struct Seen {
        const QEvent* event = nullptr;
        QPointer<QObject> receiver;
        int type = 0;
        Key key;
        quint64 time = 0;
        bool repeat = false;
        bool heldBack = false;
    };

    using QObject::QObject;

    static Key KeyOf(const QKeyEvent& event);
    bool SameEventPassedOn(const QObject* receiver, const QKeyEvent& event) const;
    bool HoldBackPress(const QKeyEvent& event);
    bool HoldBackRelease(const QKeyEvent& event);

    // The last key let go, and when: a press of it at that very moment is its repeat.
    Key released_;
    quint64 releasedAt_ = 0;
    Seen last_;
};
