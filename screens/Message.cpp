/*
 * Runs a stack-made box in its own event loop until answered.
 */
#include "Message.h"

#include "MessageWindow.h"

void ShowGameMessage(QWidget* parent, const QString& text)
{
    MessageWindow message(parent, text);
    message.exec();
}
