#include "KeyTranslation.h"

#include <QKeyEvent>

pechi::GameKey GameKeyFor(const QKeyEvent& event)
{
    using pechi::GameKey;
    // The keypad's cross of 8, 4, 5, 6 and 2 has the holes' own shape. With NumLock off its
    // keys are the arrows already, and its 5 is Clear.
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return GameKey::Enter;
    case Qt::Key_Left: return GameKey::Left;
    case Qt::Key_Up: return GameKey::Up;
    case Qt::Key_Right: return GameKey::Right;
    case Qt::Key_Down: return GameKey::Down;
    case Qt::Key_8: return keypad ? GameKey::Up : GameKey::Other;
    case Qt::Key_4: return keypad ? GameKey::Left : GameKey::Other;
    case Qt::Key_5:
    case Qt::Key_Clear: return keypad ? GameKey::Enter : GameKey::Other;
    case Qt::Key_6: return keypad ? GameKey::Right : GameKey::Other;
    case Qt::Key_2: return keypad ? GameKey::Down : GameKey::Other;
    default: return GameKey::Other;
    }
}
