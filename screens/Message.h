#pragma once

#include <QString>

class QWidget;

// The game's only kind of message: modal, no icon, one OK button. Returns when dismissed.
void ShowGameMessage(QWidget* parent, const QString& text);
