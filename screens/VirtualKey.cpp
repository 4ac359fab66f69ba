/*
 * Maps a Qt key event to the round rules' key code, by a switch first and then by range.
 */
#include "VirtualKey.h"

#include "Holes.h"

#include <QKeyEvent>

int VirtualKey(const QKeyEvent& event)
{
    const int key = event.key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return pechi::Key::Enter;
    case Qt::Key_Left: return pechi::Key::Left;
    case Qt::Key_Up: return pechi::Key::Up;
    case Qt::Key_Right: return pechi::Key::Right;
    case Qt::Key_Down: return pechi::Key::Down;
    case Qt::Key_Space: return pechi::Key::Space;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key; // Qt's codes for these are their upper-case ASCII
    // Qt::Key_A is 65 and has already been returned as it is; F1 lies above both ranges and ends
    // here.
    return 0;
}
