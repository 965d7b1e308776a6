#pragma once

#include "common/result.h"

#include <QString>

namespace zvr::demo {

// Writes zvr.ini of a program folder whose tool works on a virtual bus (zvr-sim): the local
// bus interface 127.0.0.1:port chosen as the settings window chooses it (no LAN, WAN or
// serial port), no update check and no daily log, projectDir as the last project, and the
// read-me marked as seen so that the tool opens straight on the project. The local
// endpoint wins over any LAN or WAN endpoint of the project, so the tool connects nowhere
// else. Other keys of an existing zvr.ini stay.
Status writeVirtualBusSettings(const QString& appDir, const QString& projectDir, int port);

} // namespace zvr::demo
