#include "KeyTranslation.h"

#include <QKeyEvent>

pechi::GameKey GameKeyFor(const QKeyEvent& event)
{
    using pechi::GameKey;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return GameKey::Enter;
    case Qt::Key_Left: return GameKey::Left;
    case Qt::Key_Up: return GameKey::Up;
    case Qt::Key_Right: return GameKey::Right;
    case Qt::Key_Down: return GameKey::Down;
    default: return GameKey::Other;
    }
}
