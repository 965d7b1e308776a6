#pragma once

#include <QString>

class QWidget;

namespace zvr::modules {
struct ModuleWindowContext;
}

namespace zvr::panel {

// What a panel window does for a panel without records: the question of a member without rows
// and, on Yes, all of the panel's records at once (`CreateGPNModule`), the window's input
// blocked meanwhile. A panel whose records were begun but not finished (the program stopped
// between two tables) is completed without the question: the installer said Yes then. False on
// No and when the records are refused (the reason shown).
bool offerPanelRecords(modules::ModuleWindowContext& context, QWidget& window,
                       const QString& memberId);

// What every panel window does when it takes a panel: records begun but not finished are
// completed (only the missing rows, only the tables that lack some are written). A panel
// without any records is left to the question above. False when the completion failed (the
// reason shown).
bool completePanelRecords(modules::ModuleWindowContext& context, QWidget& window,
                          const QString& memberId);

} // namespace zvr::panel
