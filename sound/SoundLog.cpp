/*
 * Sets the category's threshold to critical, so warnings need a logging rule to show.
 */
#include "SoundLog.h"

Q_LOGGING_CATEGORY(lcSound, "pechi.sound", QtCriticalMsg)
