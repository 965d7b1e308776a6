// The legacy import: any bytes as one file of the project's conversion folder
// (ZVRConversionFiles), read as the import windows and `zvrctl import` read it, and every line
// it holds moved into a member's action rows by the conversion of its kind. Whatever the file
// holds, a line writes only into the rows of the member it is imported into (the other
// member's rows and the number of rows stay as they were), no edit is left open, a refused line
// changes nothing, and a push-button line lands only on the register it names (never on the
// push-and-pulse row or the blocking row).
// Input: a byte choosing the file, then the file's bytes.
#include "fuzz_support.h"

#include "common/window_id.h"
#include "data/conversion_tables.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "data/text_tables.h"
#include "members/action_handover.h"
#include "members/default_rows.h"
#include "modules/button_module.h"
#include "modules/legacy_import.h"
#include "modules/old_clock_module.h"
#include "modules/old_rc5_module.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <memory>

using namespace zvr;
using namespace zvr::modules;

namespace {

// Lines run per file: enough to reach every kind of line, few enough to keep runs quick.
constexpr int kMostLines = 48;

const QString kMember = QStringLiteral("0101Me");
const QString kOther = QStringLiteral("0202Ot");

// Every stored value of every row of the table, in the table's order, filter off.
QList<QList<QVariant>> allRows(data::Table& table) {
    const bool filtered = table.isFiltered();
    table.setFiltered(false);
    QList<QList<QVariant>> rows;
    for (int i = 0; i < table.recordCount(); ++i) {
        QList<QVariant> row;
        for (int c = 0; c < table.columnCount(); ++c)
            row << table.valueAt(i, c);
        rows << row;
    }
    table.setFiltered(filtered);
    return rows;
}

QList<QList<QVariant>> rowsOf(data::Table& table, const QString& memberId) {
    QList<QList<QVariant>> rows;
    const int id = table.columnIndex(QStringLiteral("MemberID"));
    for (const QList<QVariant>& row : allRows(table)) {
        if (row.value(id).toString() == memberId)
            rows << row;
    }
    return rows;
}

QList<QVariant> currentRow(const data::Table& table) {
    QList<QVariant> row;
    for (int c = 0; c < table.columnCount(); ++c)
        row << table.value(c);
    return row;
}

// The members the lines name: the member imported into, another one, two at 12/3 (the lookup
// opens) and one at 7/1.
std::unique_ptr<data::Table> makeMembers(const QString& version) {
    auto members = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    FUZZ_CHECK(members->open().ok(), members->errorString());
    const struct {
        QString id;
        int group, address;
        QString version;
    } rows[] = {{kMember, 1, 1, version},
                {kOther, 2, 2, version},
                {QStringLiteral("0312Aa"), 3, 12, QStringLiteral("KXW_3")},
                {QStringLiteral("0312Bb"), 3, 12, QStringLiteral("KXW_3")},
                {QStringLiteral("0107Cc"), 1, 7, QStringLiteral("GLO2P")}};
    for (const auto& r : rows) {
        FUZZ_CHECK(members->append(), members->errorString());
        members->setValue(QStringLiteral("MemberID"), r.id);
        members->setValue(QStringLiteral("Name"), r.id);
        members->setValue(QStringLiteral("Group"), r.group);
        members->setValue(QStringLiteral("Address"), r.address);
        members->setValue(QStringLiteral("Version"), r.version);
        const Status posted = members->post();
        FUZZ_CHECK(posted.ok(), posted.errorText());
    }
    FUZZ_CHECK(members->locate(QStringLiteral("MemberID"), kMember), kMember);
    return members;
}

// The action table of a window with the default rows of the member and of the other member
// (made once per window, then loaded as a file's rows would be).
std::unique_ptr<data::Table> makeActions(WindowId window) {
    const members::DefaultRows* defaults = members::defaultRowsFor(windowClassName(window));
    FUZZ_CHECK(defaults, windowClassName(window));
    static QHash<QString, QList<QList<QVariant>>> made;
    auto actions = data::createProjectTableDefinition(defaults->actionTable);
    if (!made.contains(defaults->actionTable)) {
        FUZZ_CHECK(actions->open().ok(), actions->errorString());
        for (const QString& id : {kMember, kOther}) {
            const auto appended = members::appendMissingDefaultRows(*actions, *defaults, id);
            FUZZ_CHECK(appended.ok() && *appended > 0, appended.errorText());
        }
        made.insert(defaults->actionTable, actions->storedRows());
        return actions;
    }
    const Status loaded = actions->loadRows(made.value(defaults->actionTable));
    FUZZ_CHECK(loaded.ok(), loaded.errorText());
    return actions;
}

// How the lines of a file are imported.
struct Kind {
    const char* table;
    WindowId window;
    QString version;
    QString oldType;
};

const QList<Kind>& kinds() {
    static const QList<Kind> all = {
        {"cdsOutputsDbfXml", WindowId::KXW, QStringLiteral("KXW_3"), {}},
        {"cdsOutlogicDbfXml", WindowId::KXW, QStringLiteral("KXW_3"), {}},
        {"cdsInputsDbfXml", WindowId::BTQ, QStringLiteral("BTQ"), {}},
        {"cdsKlokDispDBFXml", WindowId::OldKlok, QStringLiteral("cw_1"), {}},
        {"cdsKlokDbfXml", WindowId::OldKlok, QStringLiteral("cw_1"), {}},
        {"cdsDispTouchDbfXml", WindowId::OldDisplay, QStringLiteral("hv_1"),
         QStringLiteral("OldDisplay")},
        {"cdsRc5DbfXml", WindowId::OldRC5, QStringLiteral("hc_1"), {}},
        {"cdsKnopTouchDbFXml", WindowId::GPNKnop, QStringLiteral("GPN"), {}},
        {"cdsBtqDbfXml", WindowId::KXW, QStringLiteral("KXW_3"), {}},
    };
    return all;
}

const QStringList& oldFunctions() {
    static const data::TextTables texts;
    static const QStringList names = texts.oldFunctionNames();
    return names;
}

// The module table: a filter on each module's name finds that module.
void checkModuleNames(data::Table& lines) {
    const int name = lines.columnIndex(QStringLiteral("NAAMMODULE"));
    if (name < 0)
        return;
    const QList<QList<QVariant>> rows = allRows(lines);
    for (int i = 0; i < rows.size() && i < 8; ++i) {
        const QString moduleName = rows[i].value(name).toString();
        const QString filter = legacyInputModuleFilter(moduleName);
        const Status applied = lines.applyFilter(filter);
        FUZZ_CHECK(applied.ok(), filter + QStringLiteral(": ") + applied.errorText());
        bool found = false;
        for (int r = 0; r < lines.recordCount() && !found; ++r)
            found = lines.valueAt(r, name).toString().compare(moduleName, Qt::CaseInsensitive) == 0;
        FUZZ_CHECK(found, QStringLiteral("%1 finds no module named '%2'").arg(filter, moduleName));
        lines.setFiltered(false);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepareQt();
    fuzz::FuzzInput input(data, size);
    const Kind& kind = kinds()[input.number(0, int(kinds().size()) - 1)];
    const QString tableName = QString::fromLatin1(kind.table);

    // The project folder with the one conversion file.
    const QString project = fuzz::tempDir() + QStringLiteral("/project");
    const QString folder = project + QLatin1Char('/') + data::conversionFolderName();
    QDir(folder).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(folder), folder);
    {
        QFile file(folder + QLatin1Char('/') + data::conversionFileName(tableName));
        const QByteArray bytes = input.rest();
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(),
                   file.fileName());
    }
    std::unique_ptr<data::Table> lines = data::createConversionTableDefinition(tableName);
    FUZZ_CHECK(lines, tableName);
    if (!reopenLegacyTables(project, {lines.get()}))
        return 0;
    FUZZ_CHECK(lines->isOpen(), tableName + QStringLiteral(" read but not open"));

    // The module tables: the import windows find a module by its name.
    if (tableName == QLatin1String("cdsOutputsDbfXml") ||
        tableName == QLatin1String("cdsBtqDbfXml")) {
        checkModuleNames(*lines);
        return 0;
    }

    auto members = makeMembers(kind.version);
    auto actions = makeActions(kind.window);
    members::ActionHandOver handOver;
    handOver.setTable(actions.get());
    LegacyTarget target{handOver, *members, members.get(), kind.oldType};
    const qsizetype rowCount = allRows(*actions).size();
    const QList<QList<QVariant>> otherBefore = rowsOf(*actions, kOther);
    const QList<QList<QVariant>> memberBefore = rowsOf(*actions, kMember);
    // The window shows the member's rows alone.
    const QString own = QStringLiteral("MemberID = '%1'").arg(kMember);
    FUZZ_CHECK(actions->applyFilter(own).ok(), own);
    FUZZ_CHECK(actions->first(), own);
    const InputModuleRules* inputRules = legacyInputRules(kind.window);

    const auto insertLine = [&]() -> Result<LegacyLineResult> {
        if (tableName == QLatin1String("cdsOutlogicDbfXml"))
            return insertLogicLine(outlogicLineAt(*lines), target);
        if (tableName == QLatin1String("cdsDispTouchDbfXml"))
            return insertDisplayLine(outlogicLineAt(*lines), target);
        if (tableName == QLatin1String("cdsKnopTouchDbFXml"))
            return insertPanelButtonLine(panelButtonLineAt(*lines), target);
        if (tableName == QLatin1String("cdsRc5DbfXml"))
            return insertConvertedLine(
                convertLegacyRc5Line(legacyRc5LineOf(*lines), oldFunctions(), *members), target);
        const LegacyWeekday weekday = tableName == QLatin1String("cdsKlokDbfXml")
                                          ? LegacyWeekday::PanelText
                                          : LegacyWeekday::Number;
        return insertConvertedLine(
            convertLegacyClockLine(legacyClockLineOf(*lines), weekday, *members), target);
    };

    int done = 0;
    bool more = lines->first();
    while (more && done < kMostLines) {
        ++done;
        if (inputRules) {
            // A push-button line goes to the register it names, as the window and the
            // command line put it there, or nowhere.
            const InputLine line = inputLineAt(*lines);
            (void)useLegacyPins(*members, line);
            (void)useLegacyShortPress(*members, line);
            more = lines->next();
            if (!gotoLegacyInputRow(*actions, line, *inputRules))
                continue;
            const int slot = actions->value(QStringLiteral("ActionNr")).toInt();
            FUZZ_CHECK(
                actions->value(QStringLiteral("MemberID")).toString() == kMember &&
                    slot == registerSlot(line.switchNr, line.reg, *inputRules),
                QStringLiteral("%1 put on slot %2").arg(legacyInputLineText(line)).arg(slot));
            const QList<QVariant> before = currentRow(*actions);
            const auto result = insertButtonLine(line, target);
            FUZZ_CHECK(!actions->isEditing(), legacyInputLineText(line));
            if (!result)
                FUZZ_CHECK(currentRow(*actions) == before, result.errorText());
            continue;
        }
        // The other kinds run as the windows run them: line after line into row after row.
        const QList<QVariant> before = currentRow(*actions);
        const auto result = insertLine();
        FUZZ_CHECK(!actions->isEditing(),
                   QStringLiteral("an edit left open after line %1").arg(done));
        if (!result || result->refused) {
            FUZZ_CHECK(currentRow(*actions) == before,
                       QStringLiteral("a refused line changed its row: ") +
                           (result ? result->message : result.errorText()));
            break;
        }
        FUZZ_CHECK(actions->value(QStringLiteral("MemberID")).toString() == kMember,
                   QStringLiteral("line %1 wrote into %2's row")
                       .arg(done)
                       .arg(actions->value(QStringLiteral("MemberID")).toString()));
        more = moveOnAfterLine(*lines, handOver, *result, true);
    }

    FUZZ_CHECK(allRows(*actions).size() == rowCount,
               QStringLiteral("%1 rows became %2").arg(rowCount).arg(allRows(*actions).size()));
    FUZZ_CHECK(rowsOf(*actions, kOther) == otherBefore,
               QStringLiteral("a line changed the rows of another member"));
    if (inputRules) {
        // The push-and-pulse row and the blocking row are no register: no line reaches them.
        const int actionNr = actions->columnIndex(QStringLiteral("ActionNr"));
        const QList<QList<QVariant>> after = rowsOf(*actions, kMember);
        for (int i = 0; i < after.size() && i < memberBefore.size(); ++i) {
            const int slot = after[i].value(actionNr).toInt();
            if (registerSlot(
                    after[i].value(actions->columnIndex(QStringLiteral("Switch"))).toInt(),
                    after[i].value(actions->columnIndex(QStringLiteral("Register"))).toInt(),
                    *inputRules) != slot)
                FUZZ_CHECK(after[i] == memberBefore[i],
                           QStringLiteral("a line changed the row of slot %1").arg(slot));
        }
    }
    return 0;
}
