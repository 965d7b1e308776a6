/*
 * Defines the program's logging categories, each named under "zvr.".
 */
#include "common/log.h"

Q_LOGGING_CATEGORY(lcBus, "zvr.bus")
Q_LOGGING_CATEGORY(lcData, "zvr.data")
Q_LOGGING_CATEGORY(lcProject, "zvr.project")
Q_LOGGING_CATEGORY(lcPlatform, "zvr.platform")
Q_LOGGING_CATEGORY(lcApp, "zvr.app")
