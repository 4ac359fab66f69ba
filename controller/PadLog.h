#pragma once

#include <QLoggingCategory>

// Why no controller is read. Off by default: a game without one plays as before.
Q_DECLARE_LOGGING_CATEGORY(lcPads)
