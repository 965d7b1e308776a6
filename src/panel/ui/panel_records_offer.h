#pragma once

#include <QString>

class QWidget;

namespace zvr::modules {
struct ModuleWindowContext;
}

namespace zvr::panel {

// What a panel window does for a panel without records: the question of a member without rows
// and, on Yes, all of the panel's records at once (`CreateGPNModule`), the window's input
// blocked meanwhile. False on No and when the records are refused (the reason shown).
bool offerPanelRecords(modules::ModuleWindowContext& context, QWidget& window,
                       const QString& memberId);

} // namespace zvr::panel
