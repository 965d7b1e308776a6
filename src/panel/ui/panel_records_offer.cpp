/*
 * Provides the two ways a panel window gets a panel's records made. Both go through createRecords,
 * which runs CreateGPNModule with the window disabled and a wait cursor shown. It then reports a
 * failure or logs the rows that were made. The offer asks only when the panel has no records at
 * all. The completion acts only on records that are incomplete and never asks.
 */
#include "panel/ui/panel_records_offer.h"

#include "common/log.h"
#include "members/table_files.h"
#include "modules/module_tables.h"
#include "modules/ui/module_window.h"
#include "panel/panel_records.h"
#include "platform/platform.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QApplication>
#include <QWidget>

namespace zvr::panel {

namespace {

// One call without the event loop: a second click cannot start it again.
bool createRecords(modules::ModuleWindowContext& context, QWidget& window,
                   const QString& memberId) {
    // The window is re-enabled and the cursor restored before the result is checked, so a failure
    // leaves neither behind.
    window.setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    members::StoreTableFiles files(context.store);
    const Result<CreatedRecords> made = CreateGPNModule(context.data, files, memberId);
    QApplication::restoreOverrideCursor();
    window.setEnabled(true);
    if (!made) {
        context.platform.showMessage(MessageKind::Warning, made.errorText(), MessageButtons::Ok);
        return false;
    }
    // The log line is written only when rows were actually made, with the tables touched separated
    // by spaces.
    if (made->rows > 0)
        qCInfo(lcProject).noquote() << "panel" << memberId << ":" << made->rows << "rows made in"
                                    << made->tables.join(QLatin1Char(' '));
    return true;
}

} // namespace

bool offerPanelRecords(modules::ModuleWindowContext& context, QWidget& window,
                       const QString& memberId) {
    // Only the None state asks the question. Any other state goes straight to creation, and a No
    // answer returns false without creating anything.
    if (panelRecordsState(context.data, memberId) == RecordsState::None &&
        context.platform.showMessage(MessageKind::Warning, modules::kCreateRowsQuestion,
                                     MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;
    return createRecords(context, window, memberId);
}

bool completePanelRecords(modules::ModuleWindowContext& context, QWidget& window,
                          const QString& memberId) {
    // An empty member id or any state other than Incomplete returns true without creating
    // anything.
    if (memberId.isEmpty() || panelRecordsState(context.data, memberId) != RecordsState::Incomplete)
        return true;
    return createRecords(context, window, memberId);
}

} // namespace zvr::panel
