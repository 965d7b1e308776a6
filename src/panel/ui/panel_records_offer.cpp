#include "panel/ui/panel_records_offer.h"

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

bool offerPanelRecords(modules::ModuleWindowContext& context, QWidget& window,
                       const QString& memberId) {
    if (context.platform.showMessage(MessageKind::Warning, modules::kCreateRowsQuestion,
                                     MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;
    // One call without the event loop: a second click cannot start it again.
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
    return true;
}

} // namespace zvr::panel
