#pragma once

#include <QObject>

#include <map>
#include <set>

// The keys a game controller's buttons and stick stand for, given to the game as the
// keyboard's own: a press when the first of a key's holders takes it, a release when the
// last lets go. Like a held key, a held button does not repeat: the game takes one press
// for one strike. Each goes where a key from the keyboard would go at that moment: the
// open popup, the focused control, or the active window.
class PadKeys : public QObject {
    Q_OBJECT
public:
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
    // Queued, so that a key reaches the game from the event loop, as the keyboard's do,
    // and never inside the reading of the pads.
    void Send(Qt::Key key, bool press);

    std::map<Qt::Key, std::set<Holder>> held_;
};
