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

PadKeys::PadKeys(QObject* parent) : QObject(parent)
{
    repeatTimer_.setSingleShot(true);
    connect(&repeatTimer_, &QTimer::timeout, this, &PadKeys::Repeat);
}

void PadKeys::Hold(Qt::Key key, Holder holder)
{
    std::set<Holder>& holders = held_[key];
    if (!holders.insert(holder).second || holders.size() > 1)
        return;
    repeating_ = key;
    repeatTimer_.start(RepeatDelay);
    Send(key, true, false);
}

void PadKeys::LetGo(Qt::Key key, Holder holder)
{
    const auto found = held_.find(key);
    if (found == held_.end() || found->second.erase(holder) == 0 || !found->second.empty())
        return;
    held_.erase(found);
    if (repeating_ == key) {
        repeating_ = Qt::Key_unknown;
        repeatTimer_.stop();
    }
    Send(key, false, false);
}

void PadKeys::Repeat()
{
    if (!held_.contains(repeating_))
        return;
    repeatTimer_.start(RepeatEvery);
    Send(repeating_, true, true);
}

void PadKeys::Send(Qt::Key key, bool press, bool autoRepeat)
{
    QMetaObject::invokeMethod(
        this,
        [key, press, autoRepeat] {
            if (QWidget* target = KeyboardFocus()) {
                QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, KeyText(key),
                                autoRepeat);
                QCoreApplication::sendEvent(target, &event);
            }
        },
        Qt::QueuedConnection);
}
