#pragma once

#include "common/result.h"
#include "reports/table_report.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace zvr::data {
class Table;
}

namespace zvr::reports {

// The printed logic of the relay window: the And, the Or and the Loop function of a member.
enum class RelayLogic { And, Or, Loop };

struct RelayLogicDefinition {
    RelayLogic logic;
    QString name;           // on the command line: "kxw-and", "kxw-or", "kxw-loop"
    QString menuCaption;    // "Print And"
    QString definitionFile; // the report definition it stands for: "PrintKXW_AND.rav"
    QString outputFile;     // in the project folder: "KXW_AND.PDF"
    QString title;          // "And functie"
};

const QList<RelayLogicDefinition>& relayLogicDefinitions();
const RelayLogicDefinition& relayLogicDefinition(RelayLogic logic);
std::optional<RelayLogic> relayLogicByName(const QString& name);
QString relayLogicPath(const QString& projectDir, RelayLogic logic);

// The columns printed: the member, the slot, the target, the function, on or off and the
// description.
const QList<ReportColumn>& relayLogicColumns();

// The rows of the logic of the member the action table holds (its current master row): the
// table's view is set to the logic's slots (`slotView`, the relay page's view) for the
// reading and put back afterwards, with the cursor where it was. Each row starts with
// memberName.
Result<QList<QStringList>> relayLogicRows(data::Table& actions, const QString& slotView,
                                          const QString& memberName);

// The titled report of rows gathered with relayLogicRows, written to a PDF file.
Status printRelayLogic(RelayLogic logic, const QList<QStringList>& rows, const QString& projectName,
                       const QDate& date, const QString& outputPath);

} // namespace zvr::reports
