#pragma once

#include <QString>

class QWidget;

// The game's only kind of message (MessageWindow): modal, with one OK, over the window that
// opens it. Returns when answered.
void ShowGameMessage(QWidget* parent, const QString& text);
