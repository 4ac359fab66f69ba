#pragma once

#include <QLoggingCategory>

// Why a sound did not play. Off by default: the game never reports sound trouble.
Q_DECLARE_LOGGING_CATEGORY(lcSound)
