/*
 * Builds a demo project from a parsed Description with the program's own member creation and
 * tables, kept in memory, and then writes it to a folder. writeDemoProject() runs
 * DemoBuilder::build(), which opens the project tables, creates the members in description order
 * with creation times stepped from the created line, and then fills action rows, the PC touch
 * panel and legacy conversion rows; write() then saves every table, the legacy conversion files, a
 * picture for each member whose version starts with "gp_", and ProjSett.ini. Actions and touch
 * lines find members by name through maps that member creation fills, so they may name any member
 * line, wherever it stands in the file. compareDemoProject() builds the same project in a
 * temporary folder and lists every file that is missing, unreadable or different, and every entry
 * of the folder that the description does not make.
 */
#include "demo_project.h"

#include "demo_picture.h"

#include "common/ini_file.h"
#include "data/conversion_tables.h"
#include "data/module_catalogue.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "members/member_creation.h"
#include "modules/old_input_module.h"
#include "pctouch/pctouch_tables.h"
#include "project/project_data.h"
#include "project/project_settings.h"
#include "project/project_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>

namespace zvr::demo {

namespace {

using data::Table;
// Column values of one row, in the order they are set.
using Fields = QList<std::pair<QString, QVariant>>;

// Column names shared by the members table and the action tables.
const QString kMemberId = QStringLiteral("MemberID");
const QString kActionId = QStringLiteral("ActionID");
const QString kActionNr = QStringLiteral("ActionNr");
const QString kFunction = QStringLiteral("Function");
const QString kOnOff = QStringLiteral("On_Off");
const QString kSwitch = QStringLiteral("Switch");
const QString kRegister = QStringLiteral("Register");
const QString kFlank = QStringLiteral("Flank");

// Tables that member creation reads and writes: the demo's tables are all open and kept in
// memory until the project is written.
class MemoryTableFiles : public members::TableFiles {
public:
    // Member creation goes through this interface: tables are opened only when not yet open, and
    // every save reports success without writing, so nothing reaches the disk before write(). A
    // build that fails therefore leaves no files behind.
    Status openTable(Table& table) override { return table.isOpen() ? Status() : table.open(); }
    Status saveTable(Table&) override { return {}; }
    Status saveMembers() override { return {}; }
    Status addToSet(project::SaveSet&, Table&) override { return {}; }
    Status saveSet(const project::SaveSet&, const QString&) override { return {}; }
};

// The action table of a member's version; empty for types without action rows.
QString actionTableOf(const QString& version) {
    // A version missing from the module catalogue gives an empty name, which fillAction() refuses
    // as a member without action rows.
    const data::ModuleTypeRow* row = data::catalogueRowOfVersion(version);
    return row ? row->actionTable : QString();
}

// The clock module's day-of-week list, code = position.
const QStringList& daysOfWeek() {
    // The first entry, code 0, is the day used when a timer line gives none.
    static const QStringList days = {
        QStringLiteral("Alle dagen"), QStringLiteral("Maandag"),   QStringLiteral("Dinsdag"),
        QStringLiteral("Woensdag"),   QStringLiteral("Donderdag"), QStringLiteral("Vrijdag"),
        QStringLiteral("Zaterdag"),   QStringLiteral("Zondag"),    QStringLiteral("Ma t/m vr"),
        QStringLiteral("Ma t/m za"),  QStringLiteral("Za t/m zo")};
    return days;
}

// Returns the position of the first entry equal to text ignoring case, or -1 when there is none.
int indexIgnoringCase(const QStringList& list, const QString& text) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].compare(text, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Uses the same "line N: ..." form as the parser's errors, so a build error points into the
// description file just as a parse error does.
QString lineError(int line, const QString& message) {
    return QStringLiteral("line %1: %2").arg(line).arg(message);
}

// Builds the project in the program's own tables.
class DemoBuilder {
public:
    // Members are initialised in declaration order: the temporary program folder exists before
    // ProjectData is given its path, and the members table is taken from the ProjectData just
    // made. Moving the fields in the class would break this order.
    DemoBuilder()
        : m_data(std::make_unique<project::ProjectData>(m_appDir.path() + QLatin1Char('/'))),
          m_members(m_data->project().cdsMembers()) {}

    Status build(const Description& d);
    Result<DemoSummary> write(const QString& dir);

private:
    // What later lines need of a member: the MemberID that action rows point to and the action
    // table its rows are in.
    struct Member {
        QString id;
        QString table; // its action table; empty when it has none
    };

    Status createMembers(const MemberLine& m, QTime created);
    Status checkPlace(const MemberLine& m, const QString& id, const QString& name, int group,
                      int address) const;
    Status noteMember(const QString& memberId);
    Status changeMember(const QString& memberId, const MemberLine& m);
    Status fillAction(const ActionLine& a);
    Status fillTouchPanel(const Description& d);
    Status fillLegacy(const Description& d);
    Status selectMember(const QString& memberId);
    Result<Member> memberNamed(int line, const QString& name) const;
    Status setFields(Table& table, const Fields& fields, int line);

    QTemporaryDir m_appDir; // the text tables' program folder: nothing there, defaults only
    std::unique_ptr<project::ProjectData> m_data;
    Table* m_members;
    // By name, the last member made under that name; the set below marks names that were made more
    // than once, so that a lookup refuses such a name instead of silently picking one.
    QHash<QString, Member> m_byName;
    QSet<QString> m_namesGivenTwice;
    // Key example: group 6, address 20 gives 6 × 256 + 20 = 1556. Addresses run 0 to 255, so every
    // place has its own key.
    QHash<int, QString> m_nameAt; // group × 256 + address
    // Ids of every member made so far, checked before a new one is made.
    QSet<QString> m_ids;
    // The older installation's conversion tables the description fills, by component name.
    std::map<QString, std::unique_ptr<Table>> m_legacy;
};

// Writes each column on the table's current row, stopping at the first column the table refuses,
// and then posts the row. The caller must have put the row in place first, by locate() or
// append().
Status DemoBuilder::setFields(Table& table, const Fields& fields, int line) {
    for (const auto& [column, value] : fields) {
        if (!table.setValue(column, value))
            return makeError(
                lineError(line, QStringLiteral("%1.%2: %3")
                                    .arg(table.componentName(), column, table.errorString())));
    }
    // Posting makes the values part of the table's stored rows, which write() saves and counts.
    if (const Status posted = table.post(); !posted)
        return makeError(lineError(
            line, QStringLiteral("%1: %2").arg(table.componentName(), posted.errorText())));
    return {};
}

// Makes the member's row the current row of the members table, for reading it and for setFields().
Status DemoBuilder::selectMember(const QString& memberId) {
    if (!m_members->locate(kMemberId, memberId))
        return makeError(QStringLiteral("member %1 not found after it was made").arg(memberId));
    return {};
}

// The demo's own checks before member creation's: no two members of the demo on one group
// and address, so that every member is one module on the bus, each refusal naming the line.
Status DemoBuilder::checkPlace(const MemberLine& m, const QString& id, const QString& name,
                               int group, int address) const {
    // This one place is refused outright, before the id and place checks.
    if (group == 10 && address == 253)
        return makeError(lineError(m.line, QStringLiteral("group 10, address 253 is blocked")));
    // The id is composed from group, address, creation time, name and version, so two lines can
    // give the same id; the message points at the created time and step that change it.
    if (m_ids.contains(id))
        return makeError(lineError(m.line, QStringLiteral("the MemberID %1 of '%2' exists "
                                                          "already; change the time or step")
                                               .arg(id, name)));
    // Group 6, address 20 is key 1556; a second member there is refused and the member already
    // there is named.
    const int at = group * 256 + address;
    if (m_nameAt.contains(at))
        return makeError(lineError(m.line, QStringLiteral("'%1' is on group %2, address %3, "
                                                          "where '%4' is already")
                                               .arg(name)
                                               .arg(group)
                                               .arg(address)
                                               .arg(m_nameAt.value(at))));
    return {};
}

// Remembers a member that creation made, by its name and its place.
Status DemoBuilder::noteMember(const QString& memberId) {
    // The name, place and version are read back from the members table rather than taken from the
    // request, so the maps hold what creation actually stored.
    if (const Status s = selectMember(memberId); !s)
        return s;
    const QString name = m_members->value(QStringLiteral("Name")).toString();
    const int at = m_members->value(QStringLiteral("Group")).toInt() * 256 +
                   m_members->value(QStringLiteral("Address")).toInt();
    m_ids.insert(memberId);
    m_nameAt.insert(at, name);
    if (m_byName.contains(name))
        m_namesGivenTwice.insert(name);
    m_byName.insert(
        name,
        Member{memberId, actionTableOf(m_members->value(QStringLiteral("Version")).toString())});
    return {};
}

// Creates the members of a line as the creation window does, with the entry of the
// version's type.
Status DemoBuilder::createMembers(const MemberLine& m, QTime created) {
    // The module type comes from the version, and whether a pair is given can choose a different
    // type entry.
    const std::optional<members::MemberTypeInfo> type =
        members::memberTypeForVersion(m.version, m.pair.has_value());
    if (!type)
        return makeError(lineError(
            m.line, QStringLiteral("the version '%1' is of no module type this generator makes")
                        .arg(m.version)));
    // A pair is allowed only for a roll-shutter relay or a six-button module, and a six-button
    // module must be given as a pair.
    const bool rollShutter = type->code == QLatin1String("Roll");
    const bool sixButton = type->code == QLatin1String("BT6W6R");
    if (m.pair && !rollShutter && !sixButton)
        return makeError(lineError(m.line, QStringLiteral("only a relay (roll-shutter pair) or a "
                                                          "six-button module makes a pair")));
    if (sixButton && !m.pair)
        return makeError(
            lineError(m.line, QStringLiteral("a six-button module is made as a pair")));

    // The ids are composed before creation, so checkPlace() can refuse a clash while nothing has
    // been made yet.
    const QString id = members::composeMemberId(m.group, m.address, created, m.name, m.version);
    if (const Status s = checkPlace(m, id, m.name, m.group, m.address); !s)
        return s;
    members::NewMemberRequest request;
    request.entry = type->code;
    request.type = *type;
    request.name = m.name;
    request.group = QString::number(m.group);
    request.address = QString::number(m.address);
    request.version = m.version;
    request.picture = type->picture;
    request.memberType = type->memberType;
    if (m.pair) {
        const QString secondId =
            members::composePairMemberId(m.group, m.address, created, m.name, m.version);
        if (const Status s = checkPlace(m, secondId, m.pair->name, m.pair->group, m.pair->address);
            !s)
            return s;
        request.secondName = m.pair->name;
        request.secondGroup = QString::number(m.pair->group);
        request.secondAddress = QString::number(m.pair->address);
        request.secondVersion = m.version;
    }

    MemoryTableFiles files;
    const Result<members::CreatedMembers> made =
        members::createMember(*m_data, files, request, QDateTime(QDate(2000, 1, 1), created));
    if (!made)
        return makeError(lineError(m.line, made.errorText()));
    // Every member that creation made, the pair's second one included, is recorded before the
    // settings are applied.
    for (const QString& memberId : made->memberIds) {
        if (const Status s = noteMember(memberId); !s)
            return s;
    }
    // The first member gets the line's settings; for a pair, the second id made gets the same
    // settings.
    if (const Status s = changeMember(id, m); !s)
        return s;
    if (m.pair)
        return changeMember(made->memberIds.at(1), m);
    return {};
}

// The Column=value settings of a member line, changed afterwards as in the members window.
Status DemoBuilder::changeMember(const QString& memberId, const MemberLine& m) {
    // A line without settings changes nothing and does not even select the member.
    if (m.settings.isEmpty())
        return {};
    // Id, name, group, address and version come from the line's own words, so a setting that tries
    // to set them again is refused, compared ignoring case.
    static const QStringList given = {kMemberId, QStringLiteral("Name"), QStringLiteral("Group"),
                                      QStringLiteral("Address"), QStringLiteral("Version")};
    Fields fields;
    for (const auto& [column, value] : m.settings) {
        const int index = m_members->columnIndex(column);
        // The column must exist and be stored in the table; columns that are not stored are
        // refused as if they were missing.
        if (index < 0 || !m_members->column(index).isStored())
            return makeError(lineError(
                m.line, QStringLiteral("the members table has no column '%1'").arg(column)));
        if (indexIgnoringCase(given, column) >= 0)
            return makeError(lineError(
                m.line,
                QStringLiteral("%1 is given on the line itself, not as a setting").arg(column)));
        // The table's own spelling of the column name is used from here on.
        fields.append({m_members->column(index).name, value});
    }
    if (const Status s = selectMember(memberId); !s)
        return s;
    return setFields(*m_members, fields, m.line);
}

// A name that more than one member has is refused even though the map holds one of them.
Result<DemoBuilder::Member> DemoBuilder::memberNamed(int line, const QString& name) const {
    if (m_namesGivenTwice.contains(name))
        return makeError(
            lineError(line, QStringLiteral("more than one member is named '%1'").arg(name)));
    const auto it = m_byName.find(name);
    if (it == m_byName.end())
        return makeError(lineError(line, QStringLiteral("no member is named '%1'").arg(name)));
    return *it;
}

Status DemoBuilder::fillAction(const ActionLine& a) {
    const auto member = memberNamed(a.line, a.member);
    if (!member)
        return member.error();
    const QString tableName = member->table;
    if (tableName.isEmpty())
        return makeError(
            lineError(a.line, QStringLiteral("'%1' has no action rows").arg(a.member)));
    Table* table = m_data->project().table(tableName);
    if (const Status s = selectMember(member->id); !s)
        return s;

    // A Switch column marks an input or clock table; cdsAGD is the clock's table. Together they
    // decide which kinds of place fit the member.
    const bool hasSwitches = table->columnIndex(kSwitch) >= 0;
    const bool isClock = tableName == QLatin1String("cdsAGD");
    const ActionPlace& p = a.place;
    Fields fields;
    bool found = false;
    switch (p.kind) {
    case ActionPlace::Kind::Slot:
        // Rows of tables with switches are found only by switch and register, so a bare slot is
        // refused there with the form that fits.
        if (hasSwitches)
            return makeError(lineError(
                a.line, isClock ? QStringLiteral("a clock's rows are 'timer T [line L]'")
                                : QStringLiteral("an input's rows are 'switch S register R'")));
        found = table->locate(kActionNr, p.slot);
        break;
    case ActionPlace::Kind::SwitchRegister: {
        if (!hasSwitches || isClock)
            return makeError(lineError(
                a.line, QStringLiteral("'%1' has no switches: give a slot").arg(a.member)));
        // The row is located first; a missing row is reported after the switch, once the edge has
        // been checked.
        found = table->locate({kSwitch, kRegister}, {p.switchNr, p.registerNr});
        const data::TextTables& texts = m_data->texts();
        const bool old = tableName == QLatin1String("cdsInOld");
        const QStringList& edges = old ? texts.oldFlankNames() : texts.flankNames();
        // No edge gives edge 1. A named edge is looked up, ignoring case, in the edge names for
        // this table; for the older input table its position is then mapped through
        // oldEdgeFlanks() to the Flank value that is stored.
        const int edge = p.edge.isEmpty() ? 1 : indexIgnoringCase(edges, p.edge);
        if (edge < 0)
            return makeError(lineError(a.line, QStringLiteral("unknown edge '%1' (one of %2)")
                                                   .arg(p.edge, edges.join(QStringLiteral(", ")))));
        fields.append({kFlank, old ? modules::oldEdgeFlanks().value(edge) : edge});
        break;
    }
    case ActionPlace::Kind::Timer: {
        if (!isClock)
            return makeError(lineError(
                a.line, QStringLiteral("'%1' is no clock module: give a slot").arg(a.member)));
        found = table->locate({kSwitch, kRegister}, {p.timer, p.timerLine});
        if (p.timerLine == 2) {
            if (p.at.isValid() || !p.dayOfWeek.isEmpty() || !p.info.isEmpty())
                return makeError(lineError(a.line, QStringLiteral("the time, day and description "
                                                                  "of a timer are on line 1")));
            break;
        }
        if (!p.at.isValid())
            return makeError(
                lineError(a.line, QStringLiteral("line 1 of a timer needs 'at HH:MM'")));
        // No day gives the first entry, code 0. A named day is looked up ignoring case, and the
        // stored day text is the list's own spelling.
        const QString dayText = p.dayOfWeek.isEmpty() ? daysOfWeek().first() : p.dayOfWeek;
        const int day = indexIgnoringCase(daysOfWeek(), dayText);
        if (day < 0)
            return makeError(lineError(a.line, QStringLiteral("unknown day '%1' (one of %2)")
                                                   .arg(dayText, daysOfWeek().join(", "))));
        // "at 07:30" stores Min 30 and Hrs 7. Day and Mon are set to 0 and Flank to 0 for every
        // timer row.
        fields += Fields{{QStringLiteral("Min"), p.at.minute()},
                         {QStringLiteral("Hrs"), p.at.hour()},
                         {QStringLiteral("Dow"), day},
                         {QStringLiteral("ADow"), daysOfWeek()[day]},
                         {QStringLiteral("Day"), 0},
                         {QStringLiteral("Mon"), 0},
                         {QStringLiteral("ActionInfo"), p.info},
                         {kFlank, 0}};
        break;
    }
    }
    // No value has been written yet, so a missing row leaves the table as it was.
    if (!found)
        return makeError(lineError(
            a.line, QStringLiteral("'%1' has no such row in %2").arg(a.member, tableName)));

    const ActionWhat& w = a.what;
    const bool isRelay = tableName == QLatin1String("cdsKXW");
    switch (w.kind) {
    case ActionWhat::Kind::Target: {
        const auto target = memberNamed(a.line, w.target);
        if (!target)
            return target.error();
        // The function code is stored multiplied by 16: function 3 stores 48.
        fields += Fields{{kActionId, target->id}, {kFunction, w.functionCode * 16}};
        break;
    }
    case ActionWhat::Kind::RelayTimer:
        // The relay timer belongs only in slot 2 of a relay's table. Its ActionID is the text
        // RELTIM followed by the value, so 5 gives "RELTIM5", with function 0.
        if (!isRelay || p.kind != ActionPlace::Kind::Slot || p.slot != 2)
            return makeError(
                lineError(a.line, QStringLiteral("the relay timer is slot 2 of a relay")));
        fields += Fields{{kActionId, QStringLiteral("RELTIM%1").arg(w.value)}, {kFunction, 0}};
        break;
    case ActionWhat::Kind::PauseSeconds:
    case ActionWhat::Kind::PauseMinutes: {
        // A pause fits only a relay's slots 43 to 122. "pause 10 min" stores the ActionID
        // "PAUZE210" and "pause 10 s" stores "PAUZE110", each with function 0.
        if (!isRelay || p.kind != ActionPlace::Kind::Slot || p.slot < 43 || p.slot > 122)
            return makeError(lineError(
                a.line, QStringLiteral("a pause is a loop row of a relay, slot 43 to 122")));
        const char* unit = w.kind == ActionWhat::Kind::PauseSeconds ? "PAUZE1" : "PAUZE2";
        fields += Fields{{kActionId, QStringLiteral("%1%2").arg(QLatin1String(unit)).arg(w.value)},
                         {kFunction, 0}};
        break;
    }
    }
    // Every row the description fills is switched on; write() counts the rows switched on as rows
    // in use.
    fields.append({kOnOff, true});
    return setFields(*table, fields, a.line);
}

// The order matters: the tables must be open before member creation writes to them, and actions
// and touch lines look up members, so all members are made first. The first failure stops the
// build.
Status DemoBuilder::build(const Description& d) {
    // Every table the project keeps is written, empty or not.
    QList<Table*> tables;
    tables << m_members;
    // A table the project expects but the program lacks stops the build, since write() saves every
    // one of them.
    for (const project::TableFile& f : project::projectTableFiles()) {
        Table* t = m_data->projectTable(f.component);
        if (!t)
            return makeError(QStringLiteral("the program has no table %1").arg(f.component));
        tables << t;
    }
    for (Table* t : tables) {
        if (const Status s = t->open(); !s)
            return s;
    }
    for (qsizetype i = 0; i < d.members.size(); ++i) {
        // Each member line gets its own time: with created 10:00:00.000 and a step of 1500 ms, the
        // third line (i = 2) is made at 10:00:03.000. QTime wraps past midnight.
        const QTime created = d.createdAt.addMSecs(static_cast<int>(i) * d.stepMs);
        if (const Status s = createMembers(d.members[i], created); !s)
            return s;
    }
    for (const ActionLine& a : d.actions) {
        if (const Status s = fillAction(a); !s)
            return s;
    }
    if (const Status s = fillTouchPanel(d); !s)
        return s;
    return fillLegacy(d);
}

// The older installation's lines, each a row of its conversion table, in the order given.
Status DemoBuilder::fillLegacy(const Description& d) {
    for (const LegacyLine& l : d.legacyLines) {
        std::unique_ptr<Table>& table = m_legacy[l.table];
        if (!table) {
            table = data::createConversionTableDefinition(l.table);
            if (!table)
                return makeError(lineError(l.line, QStringLiteral("no table %1").arg(l.table)));
            if (const Status s = table->open(); !s)
                return s;
        }
        if (!table->append())
            return makeError(lineError(l.line, table->errorString()));
        Fields fields;
        // The text values become QVariant fields, so the table converts them for each column.
        for (const auto& [column, value] : l.fields)
            fields.append({column, value});
        if (const Status s = setFields(*table, fields, l.line); !s)
            return s;
    }
    return {};
}

// The PC touch panel's screens, buttons and reactions, as the panel makes them: each new
// screen or button named for the creation time (one second apart), a button's first action
// row sending its function to its target on a press, a reaction opening its file or address.
Status DemoBuilder::fillTouchPanel(const Description& d) {
    // next() adds one second and returns the new time, so the first screen gets created plus 1 s;
    // the count goes on from the screens to the buttons.
    pctouch::PCTouchTables& touch = m_data->pctouch();
    QTime at = d.createdAt;
    auto next = [&at] { return at = at.addSecs(1); };
    for (const TouchScreenLine& screen : d.touchScreens) {
        if (const Status s = touch.appendNavigation(screen.caption, {}, next()); !s)
            return makeError(lineError(screen.line, s.errorText()));
    }
    Table& nav = *touch.cdsPCTouchNav();
    Table& but = *touch.cdsPCTouchBut();
    Table& act = *touch.cdsPCTouchAct();
    for (const TouchButtonLine& b : d.touchButtons) {
        const auto target = memberNamed(b.line, b.target);
        if (!target)
            return target.error();
        // A button's screen is found by its caption, which makes that screen the current
        // navigation row before the button is appended.
        if (!nav.locate(QStringLiteral("Caption"), b.screen))
            return makeError(lineError(b.line, QStringLiteral("no screen '%1'").arg(b.screen)));
        if (const Status s = touch.appendButton(next()); !s)
            return makeError(lineError(b.line, s.errorText()));
        // appendButton() leaves the new button as the current row; the name given to it is read
        // here to find its action rows.
        const QString button = but.value(QStringLiteral("Name")).toString();
        if (const Status s = setFields(
                but, {{QStringLiteral("ButCap"), b.caption}, {kActionId, target->id}}, b.line);
            !s)
            return s;
        // The button's row with Register 1 gets the function, the target, edge 1 and switched on.
        if (!act.locate({QStringLiteral("Button"), kRegister}, {button, 1}))
            return makeError(lineError(b.line, QStringLiteral("the button has no action rows")));
        if (const Status s = setFields(act,
                                       {{kActionId, target->id},
                                        {kFunction, b.functionCode * 16},
                                        {kFlank, 1},
                                        {kOnOff, true}},
                                       b.line);
            !s)
            return s;
    }
    Table& react = *touch.cdsPCTouchReact();
    for (const TouchReactionLine& r : d.touchReactions) {
        const auto member = memberNamed(r.line, r.member);
        if (!member)
            return member.error();
        // Each reaction is a new row holding the member, its function times 16 and the file or
        // address to start.
        if (!react.append())
            return makeError(lineError(r.line, QStringLiteral("no reaction row can be added")));
        if (const Status s = setFields(react,
                                       {{kActionId, member->id},
                                        {kFunction, r.functionCode * 16},
                                        {QStringLiteral("StartIt1"), r.startIt}},
                                       r.line);
            !s)
            return s;
    }
    return {};
}

// Members.xml is saved first and then every project table file, whether a table holds rows or not;
// each saved file is added to the summary's list, which compareDemoProject() walks.
Result<DemoSummary> DemoBuilder::write(const QString& dir) {
    if (!QDir().mkpath(dir))
        return makeError(QStringLiteral("cannot make the folder %1").arg(dir));
    DemoSummary summary;
    summary.members = m_members->totalRowCount();
    QList<project::TableFile> files = {
        {QStringLiteral("Members.xml"), QStringLiteral("cdsMembers"), true, true}};
    files += project::projectTableFiles();
    for (const project::TableFile& f : files) {
        Table* t = m_data->projectTable(f.component);
        if (const Status s = t->saveToFile(QDir(dir).filePath(f.file)); !s)
            return s.error();
        summary.files << f.file;
        if (data::projectTableInfo(f.component) &&
            data::projectTableInfo(f.component)->kind == data::TableKind::Action) {
            // Stored rows hold only the stored columns, so the On_Off column's index has to be
            // mapped to its position among them before a row can be read.
            const int onOff = t->columnIndex(kOnOff);
            for (const QList<QVariant>& row : t->storedRows()) {
                const int stored = int(t->storedColumns().indexOf(onOff));
                if (row.value(stored).toBool())
                    ++summary.actionRowsInUse;
            }
        }
    }

    // The older installation's conversion files, in their folder.
    for (const QString& component : data::conversionTableNames()) {
        const auto found = m_legacy.find(component);
        if (found == m_legacy.end())
            continue;
        const QString file =
            data::conversionFolderName() + QLatin1Char('/') + data::conversionFileName(component);
        if (!QDir(dir).mkpath(data::conversionFolderName()))
            return makeError(QStringLiteral("cannot make the folder %1").arg(file));
        if (const Status s = found->second->saveToFile(QDir(dir).filePath(file)); !s)
            return s.error();
        summary.files << file;
    }

    // A graphic panel's picture beside its tables, named after it.
    const int version = m_members->columnIndex(QStringLiteral("Version"));
    const int name = m_members->columnIndex(QStringLiteral("Name"));
    const QList<int>& stored = m_members->storedColumns();
    for (const QList<QVariant>& row : m_members->storedRows()) {
        // Only members whose version starts with "gp_" get a picture, saved as BMP under the
        // member's name, for example "Touchscreen hal.bmp".
        if (!row.value(stored.indexOf(version)).toString().startsWith(QLatin1String("gp_")))
            continue;
        const QString file = row.value(stored.indexOf(name)).toString() + QStringLiteral(".bmp");
        if (!demoPanelPicture().save(QDir(dir).filePath(file), "BMP"))
            return makeError(QStringLiteral("cannot write %1").arg(file));
        summary.files << file;
    }

    // The project's settings: the comfort names, and no LAN or WAN endpoint of its own, so
    // that the bus interface comes from the computer's zvr.ini.
    const QString settings = QDir(dir).filePath(QStringLiteral("ProjSett.ini"));
    // An existing ProjSett.ini is removed first, so the file holds only the comfort names and the
    // two keys below.
    if (QFileInfo::exists(settings) && !QFile::remove(settings))
        return makeError(QStringLiteral("cannot replace %1").arg(settings));
    if (const Status s = project::ProjectSettings().writeComforts(settings); !s)
        return s.error();
    IniFile ini(settings);
    for (const char* key : {"LanCon", "WanCon"}) {
        if (const Status s = ini.writeBool(QStringLiteral("Com"), QLatin1String(key), false); !s)
            return s.error();
    }
    summary.files << QStringLiteral("ProjSett.ini");
    return summary;
}

} // namespace

// Any build error returns before write(), and since the tables are only in memory, the folder is
// then not touched.
Result<DemoSummary> writeDemoProject(const Description& description, const QString& dir) {
    DemoBuilder builder;
    if (const Status s = builder.build(description); !s)
        return s.error();
    return builder.write(dir);
}

Result<QStringList> compareDemoProject(const Description& description, const QString& dir) {
    // The project is made in a temporary folder, which QTemporaryDir removes when it goes out of
    // scope.
    QTemporaryDir made;
    if (!made.isValid())
        return makeError(QStringLiteral("cannot make a temporary folder"));
    const auto summary = writeDemoProject(description, made.path());
    if (!summary)
        return summary.error();
    QStringList differences;
    for (const QString& file : summary->files) {
        const QString there = QDir(dir).filePath(file);
        QFile a(QDir(made.path()).filePath(file));
        QFile b(there);
        if (!b.exists()) {
            differences << QStringLiteral("%1: missing").arg(file);
            continue;
        }
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) {
            differences << QStringLiteral("%1: cannot be read").arg(file);
            continue;
        }
        // Files are compared byte for byte, so any difference in content counts, down to a single
        // byte.
        if (a.readAll() != b.readAll())
            differences << QStringLiteral("%1: differs").arg(file);
    }
    // Only the folder's top level is listed, hidden entries included.
    const QStringList present =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : present) {
        const bool folderMade =
            std::any_of(summary->files.cbegin(), summary->files.cend(), [&entry](const QString& f) {
                return f.startsWith(entry + QLatin1Char('/'));
            });
        if (!summary->files.contains(entry) && !folderMade)
            differences << QStringLiteral("%1: not made by the description").arg(entry);
    }
    return differences;
}

} // namespace zvr::demo
