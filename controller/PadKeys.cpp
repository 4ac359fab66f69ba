/*
 * Merges the holds of several pads and inputs into one press and one release for a key. Hold and
 * LetGo keep a set of holders under each key and call Send when it gains its first or loses its
 * last. Send looks up the target widget only when the event loop delivers the key.
 */
#include "PadKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Where the keyboard would send a key now; nullptr while the game is not the active program.
QWidget* KeyboardFocus()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

QString KeyText(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    default: return {};
    }
}

} // namespace

PadKeys::PadKeys(QObject* parent) : QObject(parent) {}

void PadKeys::Hold(Qt::Key key, Holder holder)
{
    std::set<Holder>& holders = held_[key];
    // The same holder again inserts nothing, and a second holder makes the size 2: neither sends
    // another press.
    if (!holders.insert(holder).second || holders.size() > 1)
        return;
    Send(key, true);
}

void PadKeys::LetGo(Qt::Key key, Holder holder)
{
    const auto found = held_.find(key);
    // A holder not in the set changes nothing; of two holders, the first to let go leaves one, so
    // no release goes out yet.
    if (found == held_.end() || found->second.erase(holder) == 0 || !found->second.empty())
        return;
    held_.erase(found);
    Send(key, false);
}

void PadKeys::Send(Qt::Key key, bool press)
{
    QMetaObject::invokeMethod(
        this,
        [key, press] {
            if (QWidget* target = KeyboardFocus()) {
                QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, KeyText(key));
                QCoreApplication::sendEvent(target, &event);
            }
        },
        Qt::QueuedConnection);
}
