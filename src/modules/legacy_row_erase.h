#pragma once

#include "common/result.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace zvr::data {
class Table;
}

namespace zvr::modules {

// How a window erases one of its action rows, as the legacy import and the insert buttons of
// the windows need it: by the action table's component name.
using RowErase = Status (*)(data::Table& actions);

// The erase of a table: the framework's (`EraseAction`: Function 0, no target, off) unless the
// table has its own: the push-button registers (`eraseButtonRow`), the older input module's
// (also its edge), the panel buttons' line clear.
RowErase rowEraseOf(const QString& componentName);
// rowEraseOf(the table's name) on its current row.
Status eraseRowOf(data::Table& actions);

// The panel button window's line clear: In_Out, Function, Flank and ProgF0 to ProgF4 0, off,
// no target; posted.
Status clearPanelButtonLine(data::Table& actions);
// Its fields, for the panel window's own row operations.
QList<std::pair<QString, QVariant>> panelButtonLineClearFields();
// The older input module's erase: the framework's, and Flank 0.
Status eraseInputRow(data::Table& actions);

} // namespace zvr::modules
