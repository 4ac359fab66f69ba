#include "HeldKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

void HeldKeys::Watch()
{
    if (!qApp->findChild<HeldKeys*>(QString(), Qt::FindDirectChildrenOnly))
        qApp->installEventFilter(new HeldKeys(qApp));
}

HeldKeys::Key HeldKeys::KeyOf(const QKeyEvent& event)
{
    if (event.nativeScanCode() != 0)
        return {event.nativeScanCode(), 0};
    return {0, event.key()};
}

bool HeldKeys::eventFilter(QObject* receiver, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (SameEventPassedOn(receiver, key)) {
        last_.receiver = receiver;
    } else {
        const bool heldBack = key.type() == QEvent::KeyPress ? HoldBackPress(key) : HoldBackRelease(key);
        last_ = {event, receiver, key.type(), KeyOf(key), key.timestamp(), key.isAutoRepeat(), heldBack};
    }
    if (last_.heldBack)
        event->accept(); // and goes no further
    return last_.heldBack;
}

bool HeldKeys::SameEventPassedOn(const QObject* receiver, const QKeyEvent& event) const
{
    // The toolkit hands one event on from the window to its focused control, and from a
    // control that has no use for it to the control around it; each is a receiver of its
    // own here. A new event may take the place in memory of one gone before.
    if (&event != last_.event || !last_.receiver || event.type() != last_.type || KeyOf(event) != last_.key ||
        event.timestamp() != last_.time || event.isAutoRepeat() != last_.repeat)
        return false;
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    if (!widget)
        return false;
    if (qobject_cast<const QWindow*>(last_.receiver.data()))
        return true;
    const auto* before = qobject_cast<const QWidget*>(last_.receiver.data());
    return before && widget != before && widget->isAncestorOf(before);
}

bool HeldKeys::HoldBackPress(const QKeyEvent& event)
{
    const Key key = KeyOf(event);
    return event.isAutoRepeat() || (key == released_ && event.timestamp() != 0 && event.timestamp() == releasedAt_);
}

bool HeldKeys::HoldBackRelease(const QKeyEvent& event)
{
    if (event.isAutoRepeat())
        return true;
    released_ = KeyOf(event);
    releasedAt_ = event.timestamp();
    return false;
}
