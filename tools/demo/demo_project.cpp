#include "demo_project.h"

#include "common/ini_file.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "pctouch/pctouch_tables.h"
#include "project/project_data.h"
#include "project/project_settings.h"
#include "project/project_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace zvr::demo {

namespace {

using data::Table;
// Column values of one row, in the order they are set.
using Fields = QList<std::pair<QString, QVariant>>;

const QString kMemberId = QStringLiteral("MemberID");
const QString kActionId = QStringLiteral("ActionID");
const QString kActionNr = QStringLiteral("ActionNr");
const QString kFunction = QStringLiteral("Function");
const QString kOnOff = QStringLiteral("On_Off");
const QString kSwitch = QStringLiteral("Switch");
const QString kRegister = QStringLiteral("Register");
const QString kFlank = QStringLiteral("Flank");

// The companion members a module type brings.
enum class Companions { None, DimmerScenes, AudioZones };

// What member creation does for one module type: the member type number and picture of
// the chosen entry, the module settings it writes into the member, the action table it
// fills with default rows, and its companion members.
struct ModuleKind {
    const char* code;
    int memberType;
    const char* picture;
    const char* table; // nullptr: no action table
    Fields settings;
    Companions companions = Companions::None;
    const char* zoneVersion = nullptr;
    int zoneCount = 0;
    int zoneMemberType = 0;
};

Fields modInfos(std::initializer_list<int> values, int first = 1) {
    Fields f;
    int n = first;
    for (int v : values)
        f.append({QStringLiteral("ModInfo%1").arg(n++), v});
    return f;
}

Fields flags(std::initializer_list<int> params) {
    Fields f;
    for (int p : params)
        f.append({QStringLiteral("Param%1").arg(p), true});
    return f;
}

// The module types this generator makes. A push-button input's two creation tests both
// apply: the second one's ModInfo1 and ModInfo2 (3, 3) and its Pins (2 when no input
// count is chosen; a description sets Pins afterwards).
const QList<ModuleKind>& moduleKinds() {
    static const QList<ModuleKind> kinds = {
        {"KXW", 1, "KXW.BMP", "cdsKXW", modInfos({3})},
        {"GLO2P", 2, "GLO2P.BMP", "cdsGlo2P", modInfos({20, 7, 5}), Companions::DimmerScenes},
        {"BTQ", 3, "BTQ.BMP", "cdsBtq", modInfos({3, 3}) + Fields{{QStringLiteral("Pins"), 2}}},
        {"BT6W6R", 21, "BTQ.BMP", "cdsBtq", {}},
        {"VirtX", 4, "VIRTX.BMP", nullptr, {}},
        {"PXR", 5, "PXR.BMP", "cdsPXR", modInfos({3})},
        {"NYF", 6, "NYF.BMP", nullptr, {}},
        {"HVQ", 7, "HVQ.BMP", "cdsHVQ", modInfos({34, 44, 20, 10, 20, 240, 0, 200, 0, 0})},
        {"XPNL", 10, "XPNL.BMP", nullptr, {}},
        {"PHQ", 11, "PHQ.BMP", "cdsPHQ", modInfos({60}, 17)},
        {"AGD", 12, "AGD.BMP", "cdsAGD", modInfos({3})},
        {"AYR", 13, "AYR.BMP", "cdsAYR", modInfos({48, 3, 2, 10})},
        {"YBX", 14, "YBX.BMP", nullptr, {}},
        {"GWM", 15, "GWM.BMP", nullptr, modInfos({1, 2, 3, 4, 3, 0}), Companions::AudioZones, "GWM",
         19, 16},
        {"GWR", 16, "GWR.BMP", nullptr, modInfos({1, 2, 3, 4, 3, 0}), Companions::AudioZones, "GWR",
         7, 16},
        {"GWK24", 23, "GWK24.BMP", nullptr, modInfos({1, 2, 3, 4, 3, 0}), Companions::AudioZones,
         "GWK", 3, 23},
        {"GWX", 22, "GWX.BMP", nullptr, modInfos({1, 2, 3, 4, 3, 0}), Companions::AudioZones, "GWX",
         7, 16},
        {"VDT", 17, "VDT.BMP", "cdsVDT", modInfos({3})},
        // The older generation: their picture field reads "BMP".
        {"pq_", 221, "BMP", nullptr, {}},
        {"kb_", 222, "BMP", "cdsInOld", modInfos({2, 2})},
        {"ph_", 225, "BMP", nullptr, {}},
        {"sn_", 227, "BMP", nullptr, {}},
        {"Q_1", 228, "BMP", "cdsOldLogic", flags({1, 4, 15})},
        {"Q_2", 229, "BMP", nullptr, {}},
        {"cs_", 231, "BMP", "cdsOldHVQ", modInfos({200, 1})},
    };
    return kinds;
}

// The kind whose code is the longest match on the leading characters of the version
// (case-sensitive, as module types are told apart).
const ModuleKind* kindOf(const QString& version) {
    const ModuleKind* best = nullptr;
    for (const ModuleKind& k : moduleKinds()) {
        const QLatin1String code(k.code);
        if (version.startsWith(code) && (!best || code.size() > qsizetype(qstrlen(best->code))))
            best = &k;
    }
    return best;
}

QList<Fields> slotRows(int first, int last) {
    QList<Fields> rows;
    for (int slot = first; slot <= last; ++slot)
        rows.append({{kActionNr, slot}, {kFunction, 0}, {kOnOff, false}});
    return rows;
}

// The rows a module window creates for a new member (its default-row operation).
QList<Fields> defaultRows(const ModuleKind& kind) {
    const QLatin1String code(kind.code);
    if (code == QLatin1String("KXW")) {
        // Slots 2 to 127; slot 2 holds the relay timer, preset at 60.
        QList<Fields> rows = slotRows(2, 127);
        rows[0] = {{kActionNr, 2}, {kFunction, 0}, {kOnOff, true}, {kActionId, "RELTIM60"}};
        return rows;
    }
    if (code == QLatin1String("BTQ") || code == QLatin1String("BT6W6R")) {
        // Four registers of eight switches on the odd slots 3 to 65, then the push-and-pulse
        // row (slot 2) and the blocking row (slot 67).
        QList<Fields> rows;
        for (int s = 1; s <= 8; ++s) {
            for (int r = 1; r <= 4; ++r)
                rows.append({{kSwitch, s},
                             {kRegister, r},
                             {kActionNr, 3 + 8 * (s - 1) + 2 * (r - 1)},
                             {kFunction, 0},
                             {kOnOff, false}});
        }
        rows.append({{kSwitch, 9},
                     {kRegister, 9},
                     {kActionNr, 2},
                     {kOnOff, true},
                     {QStringLiteral("DataName"), QStringLiteral("Push - Pulse")},
                     {kActionId, QStringLiteral("PushPulse")},
                     {QStringLiteral("DataAd"), 3},
                     {QStringLiteral("DataGr"), 3}});
        rows.append({{kSwitch, 10}, {kRegister, 10}, {kActionNr, 67}, {kOnOff, false}});
        return rows;
    }
    if (code == QLatin1String("AGD")) {
        // 24 timers of two lines; both lines carry the timer's first slot.
        QList<Fields> rows;
        for (int t = 1; t <= 24; ++t) {
            for (int line = 1; line <= 2; ++line) {
                Fields f = {{kSwitch, t}, {kRegister, line}, {kActionNr, 6 + 5 * (t - 1)}};
                for (const char* c : {"Function", "Min", "Hrs", "Dow", "Day", "Mon"})
                    f.append({QLatin1String(c), 0});
                f.append({kOnOff, false});
                rows.append(f);
            }
        }
        return rows;
    }
    if (code == QLatin1String("kb_")) {
        // Five registers of eight contacts on the even slots 2 to 80.
        QList<Fields> rows;
        for (int s = 1; s <= 8; ++s) {
            for (int r = 1; r <= 5; ++r)
                rows.append({{kSwitch, s},
                             {kRegister, r},
                             {kActionNr, 2 * (5 * (s - 1) + r)},
                             {kFunction, 0},
                             {kOnOff, false}});
        }
        return rows;
    }
    if (code == QLatin1String("Q_1")) {
        QList<Fields> rows = slotRows(8, 21) + slotRows(65, 96);
        for (Fields& f : rows)
            f.append({kActionId, QString()});
        return rows;
    }
    if (code == QLatin1String("GLO2P"))
        return slotRows(2, 40);
    if (code == QLatin1String("PXR"))
        return slotRows(3, 40);
    if (code == QLatin1String("VDT") || code == QLatin1String("AYR") ||
        code == QLatin1String("cs_"))
        return slotRows(2, 40);
    if (code == QLatin1String("PHQ"))
        return slotRows(2, 127);
    if (code == QLatin1String("HVQ"))
        return slotRows(8, 40);
    return {};
}

// The names of the dimmer scene addresses 219 to 229.
QString sceneName(int address) {
    if (address == 219)
        return QStringLiteral("GroepsReset");
    if (address == 220)
        return QStringLiteral("Stop Dim");
    if (address == 229)
        return QStringLiteral("Record Sfeer Dim");
    return QStringLiteral("Sfeer%1 Dim").arg(address - 220);
}

// The clock module's day-of-week list, code = position.
const QStringList& daysOfWeek() {
    static const QStringList days = {
        QStringLiteral("Alle dagen"), QStringLiteral("Maandag"),   QStringLiteral("Dinsdag"),
        QStringLiteral("Woensdag"),   QStringLiteral("Donderdag"), QStringLiteral("Vrijdag"),
        QStringLiteral("Zaterdag"),   QStringLiteral("Zondag"),    QStringLiteral("Ma t/m vr"),
        QStringLiteral("Ma t/m za"),  QStringLiteral("Za t/m zo")};
    return days;
}

int indexIgnoringCase(const QStringList& list, const QString& text) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].compare(text, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString lineError(int line, const QString& message) {
    return QStringLiteral("line %1: %2").arg(line).arg(message);
}

// Builds the project in the program's own tables.
class DemoBuilder {
public:
    DemoBuilder()
        : m_data(std::make_unique<project::ProjectData>(m_appDir.path() + QLatin1Char('/'))),
          m_members(m_data->project().cdsMembers()) {}

    Status build(const Description& d);
    Result<DemoSummary> write(const QString& dir);

private:
    struct Member {
        QString id;
        const ModuleKind* kind = nullptr;
    };

    Status createMembers(const MemberLine& m, QTime created);
    Status appendMember(const MemberLine& m, const Fields& fields);
    Status addDefaultRows(const QString& memberId, const ModuleKind& kind);
    Status addCompanions(const MemberLine& m, const ModuleKind& kind);
    Status changeMember(const QString& memberId, const MemberLine& m);
    Status fillAction(const ActionLine& a);
    Status fillTouchPanel(const Description& d);
    Status selectMember(const QString& memberId);
    Result<Member> memberNamed(int line, const QString& name) const;
    Status setFields(Table& table, const Fields& fields, int line);

    QTemporaryDir m_appDir; // the text tables' program folder: nothing there, defaults only
    std::unique_ptr<project::ProjectData> m_data;
    Table* m_members;
    QHash<QString, Member> m_byName;
    QSet<QString> m_namesGivenTwice;
    QHash<int, QString> m_nameAt; // group × 256 + address
    QSet<QString> m_ids;
};

Status DemoBuilder::setFields(Table& table, const Fields& fields, int line) {
    for (const auto& [column, value] : fields) {
        if (!table.setValue(column, value))
            return makeError(
                lineError(line, QStringLiteral("%1.%2: %3")
                                    .arg(table.componentName(), column, table.errorString())));
    }
    if (const Status posted = table.post(); !posted)
        return makeError(lineError(
            line, QStringLiteral("%1: %2").arg(table.componentName(), posted.errorText())));
    return {};
}

Status DemoBuilder::selectMember(const QString& memberId) {
    if (!m_members->locate(kMemberId, memberId))
        return makeError(QStringLiteral("member %1 not found after it was made").arg(memberId));
    return {};
}

Status DemoBuilder::appendMember(const MemberLine& m, const Fields& fields) {
    QString id;
    QString name;
    QString version;
    int group = 0;
    int address = 0;
    for (const auto& [column, value] : fields) {
        if (column == kMemberId)
            id = value.toString();
        else if (column == QLatin1String("Name"))
            name = value.toString();
        else if (column == QLatin1String("Group"))
            group = value.toInt();
        else if (column == QLatin1String("Address"))
            address = value.toInt();
        else if (column == QLatin1String("Version"))
            version = value.toString();
    }
    // The checks of member creation, and one more: no two members of the demo on one
    // group and address, companions included, so that every member is one module on the bus.
    if (group == 10 && address == 253)
        return makeError(lineError(m.line, QStringLiteral("group 10, address 253 is blocked")));
    if (m_ids.contains(id))
        return makeError(lineError(m.line, QStringLiteral("the MemberID %1 of '%2' exists "
                                                          "already; change the time or step")
                                               .arg(id, name)));
    const int at = group * 256 + address;
    if (m_nameAt.contains(at))
        return makeError(lineError(m.line, QStringLiteral("'%1' is on group %2, address %3, "
                                                          "where '%4' is already")
                                               .arg(name)
                                               .arg(group)
                                               .arg(address)
                                               .arg(m_nameAt.value(at))));
    if (!m_members->append())
        return makeError(lineError(m.line, m_members->errorString()));
    if (const Status s = setFields(*m_members, fields, m.line); !s)
        return s;
    m_ids.insert(id);
    m_nameAt.insert(at, name);
    if (m_byName.contains(name))
        m_namesGivenTwice.insert(name);
    m_byName.insert(name, Member{id, kindOf(version)});
    return {};
}

Fields newMemberFields(const QString& id, const QString& name, int group, int address,
                       const QString& version, int memberType, const QString& picture) {
    Fields f = {{kMemberId, id},
                {QStringLiteral("Name"), name},
                {QStringLiteral("Address"), address},
                {QStringLiteral("Group"), group},
                {QStringLiteral("Version"), version},
                {QStringLiteral("AdditionalInfo"), QString()},
                {QStringLiteral("MemberType"), memberType},
                {QStringLiteral("PowerInfo"), QString()}};
    for (int p = 1; p <= 16; ++p)
        f.append({QStringLiteral("Param%1").arg(p), false});
    f.append({kOnOff, false});
    f.append({QStringLiteral("Picture"), picture});
    return f;
}

// A field list with a value replaced or added.
void put(Fields& fields, const QString& column, const QVariant& value) {
    for (auto& [c, v] : fields) {
        if (c == column) {
            v = value;
            return;
        }
    }
    fields.append({column, value});
}

Status DemoBuilder::createMembers(const MemberLine& m, QTime created) {
    const ModuleKind* kind = kindOf(m.version);
    if (!kind)
        return makeError(lineError(
            m.line, QStringLiteral("the version '%1' is of no module type this generator makes")
                        .arg(m.version)));
    const bool rollShutter = m.pair && QLatin1String(kind->code) == QLatin1String("KXW");
    const bool sixButton = m.pair && QLatin1String(kind->code) == QLatin1String("BT6W6R");
    if (m.pair && !rollShutter && !sixButton)
        return makeError(lineError(m.line, QStringLiteral("only a relay (roll-shutter pair) or a "
                                                          "six-button module makes a pair")));
    if (sixButton != (QLatin1String(kind->code) == QLatin1String("BT6W6R")))
        return makeError(
            lineError(m.line, QStringLiteral("a six-button module is made as a pair")));

    const int memberType = rollShutter ? 20 : kind->memberType;
    const QString picture = QLatin1String(kind->picture);
    const QString id = composeMemberId(m.group, m.address, created, m.name, m.version);
    Fields first = newMemberFields(id, m.name, m.group, m.address, m.version, memberType, picture);
    for (const auto& [column, value] : kind->settings)
        put(first, column, value);

    QString secondId;
    Fields second;
    if (m.pair) {
        secondId = composePairMemberId(m.group, m.address, created, m.name, m.version);
        second = newMemberFields(secondId, m.pair->name, m.pair->group, m.pair->address, m.version,
                                 memberType, picture);
        put(first, QStringLiteral("ScreenID"), secondId);
        put(second, QStringLiteral("ScreenID"), id);
        if (rollShutter) {
            put(first, QStringLiteral("ModInfo1"), 3);
            put(first, QStringLiteral("Param4"), true);
            put(second, QStringLiteral("ModInfo1"), 3);
            put(second, QStringLiteral("Param4"), true);
        } else {
            for (const auto& [column, value] :
                 modInfos({3, 3, 1, 0}) + Fields{{QStringLiteral("Pins"), 6}})
                put(first, column, value);
            for (const auto& [column, value] :
                 modInfos({3, 3, 0, 1}) + Fields{{QStringLiteral("Pins"), 6}})
                put(second, column, value);
        }
    }

    if (const Status s = appendMember(m, first); !s)
        return s;
    if (const Status s = addDefaultRows(id, *kind); !s)
        return s;
    if (m.pair) {
        if (const Status s = appendMember(m, second); !s)
            return s;
        if (const Status s = addDefaultRows(secondId, *kind); !s)
            return s;
    }
    if (const Status s = addCompanions(m, *kind); !s)
        return s;
    if (const Status s = changeMember(id, m); !s)
        return s;
    if (m.pair)
        return changeMember(secondId, m);
    return {};
}

Status DemoBuilder::addDefaultRows(const QString& memberId, const ModuleKind& kind) {
    if (!kind.table)
        return {};
    Table* table = m_data->project().table(QLatin1String(kind.table));
    if (const Status s = selectMember(memberId); !s)
        return s;
    for (const Fields& row : defaultRows(kind)) {
        if (!table->append())
            return makeError(table->errorString());
        if (const Status s = setFields(*table, row, 0); !s)
            return s;
    }
    return {};
}

Status DemoBuilder::addCompanions(const MemberLine& m, const ModuleKind& kind) {
    const QString picture = QLatin1String(kind.picture);
    if (kind.companions == Companions::DimmerScenes) {
        // The first dimmer of a group brings the group's scene addresses.
        if (m_nameAt.contains(m.group * 256 + 220))
            return {};
        for (int address = 219; address <= 229; ++address) {
            Fields f = {{kMemberId,
                         composeCompanionMemberId(m.group, m.address, address, m.name, m.version)},
                        {QStringLiteral("Name"), sceneName(address)},
                        {QStringLiteral("Address"), address},
                        {QStringLiteral("Group"), m.group},
                        {QStringLiteral("Version"), QStringLiteral("SDim")},
                        {QStringLiteral("MemberType"), 19}};
            for (int p = 1; p <= 16; ++p)
                f.append({QStringLiteral("Param%1").arg(p), false});
            f.append({kOnOff, false});
            if (const Status s = appendMember(m, f); !s)
                return s;
        }
    }
    if (kind.companions == Companions::AudioZones) {
        for (int q = 0; q < kind.zoneCount; ++q) {
            const int k = 5 + 2 * q;
            if (m.address + q + 1 > 255)
                return makeError(lineError(
                    m.line,
                    QStringLiteral("the zones of '%1' do not fit below address 256").arg(m.name)));
            Fields f = newMemberFields(
                composeCompanionMemberId(m.group, m.address, k, m.name, m.version),
                QStringLiteral("%1 Zone %2").arg(m.name).arg(q + 2), m.group, m.address + q + 1,
                QLatin1String(kind.zoneVersion), kind.zoneMemberType, picture);
            f += modInfos({1, 2, 3, 4, k, q + 1});
            if (const Status s = appendMember(m, f); !s)
                return s;
        }
    }
    return {};
}

// The Column=value settings of a member line, changed afterwards as in the members window.
Status DemoBuilder::changeMember(const QString& memberId, const MemberLine& m) {
    if (m.settings.isEmpty())
        return {};
    static const QStringList given = {kMemberId, QStringLiteral("Name"), QStringLiteral("Group"),
                                      QStringLiteral("Address"), QStringLiteral("Version")};
    Fields fields;
    for (const auto& [column, value] : m.settings) {
        const int index = m_members->columnIndex(column);
        if (index < 0 || !m_members->column(index).isStored())
            return makeError(lineError(
                m.line, QStringLiteral("the members table has no column '%1'").arg(column)));
        if (indexIgnoringCase(given, column) >= 0)
            return makeError(lineError(
                m.line,
                QStringLiteral("%1 is given on the line itself, not as a setting").arg(column)));
        fields.append({m_members->column(index).name, value});
    }
    if (const Status s = selectMember(memberId); !s)
        return s;
    return setFields(*m_members, fields, m.line);
}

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
    const ModuleKind* kind = member->kind;
    if (!kind || !kind->table)
        return makeError(
            lineError(a.line, QStringLiteral("'%1' has no action rows").arg(a.member)));
    const QString tableName = QLatin1String(kind->table);
    Table* table = m_data->project().table(tableName);
    if (const Status s = selectMember(member->id); !s)
        return s;

    const bool hasSwitches = table->columnIndex(kSwitch) >= 0;
    const bool isClock = tableName == QLatin1String("cdsAGD");
    const ActionPlace& p = a.place;
    Fields fields;
    bool found = false;
    switch (p.kind) {
    case ActionPlace::Kind::Slot:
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
        found = table->locate({kSwitch, kRegister}, {p.switchNr, p.registerNr});
        const data::TextTables& texts = m_data->texts();
        const bool old = tableName == QLatin1String("cdsInOld");
        const QStringList& edges = old ? texts.oldFlankNames() : texts.flankNames();
        const int edge = p.edge.isEmpty() ? 1 : indexIgnoringCase(edges, p.edge);
        if (edge < 0)
            return makeError(lineError(a.line, QStringLiteral("unknown edge '%1' (one of %2)")
                                                   .arg(p.edge, edges.join(QStringLiteral(", ")))));
        fields.append({kFlank, edge});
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
        const QString dayText = p.dayOfWeek.isEmpty() ? daysOfWeek().first() : p.dayOfWeek;
        const int day = indexIgnoringCase(daysOfWeek(), dayText);
        if (day < 0)
            return makeError(lineError(a.line, QStringLiteral("unknown day '%1' (one of %2)")
                                                   .arg(dayText, daysOfWeek().join(", "))));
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
        fields += Fields{{kActionId, target->id}, {kFunction, w.functionCode * 16}};
        break;
    }
    case ActionWhat::Kind::RelayTimer:
        if (!isRelay || p.kind != ActionPlace::Kind::Slot || p.slot != 2)
            return makeError(
                lineError(a.line, QStringLiteral("the relay timer is slot 2 of a relay")));
        fields += Fields{{kActionId, QStringLiteral("RELTIM%1").arg(w.value)}, {kFunction, 0}};
        break;
    case ActionWhat::Kind::PauseSeconds:
    case ActionWhat::Kind::PauseMinutes: {
        if (!isRelay || p.kind != ActionPlace::Kind::Slot || p.slot < 43 || p.slot > 122)
            return makeError(lineError(
                a.line, QStringLiteral("a pause is a loop row of a relay, slot 43 to 122")));
        const char* unit = w.kind == ActionWhat::Kind::PauseSeconds ? "PAUZE1" : "PAUZE2";
        fields += Fields{{kActionId, QStringLiteral("%1%2").arg(QLatin1String(unit)).arg(w.value)},
                         {kFunction, 0}};
        break;
    }
    }
    fields.append({kOnOff, true});
    return setFields(*table, fields, a.line);
}

Status DemoBuilder::build(const Description& d) {
    // Every table the project keeps is written, empty or not.
    QList<Table*> tables;
    tables << m_members;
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
        const QTime created = d.createdAt.addMSecs(static_cast<int>(i) * d.stepMs);
        if (const Status s = createMembers(d.members[i], created); !s)
            return s;
    }
    for (const ActionLine& a : d.actions) {
        if (const Status s = fillAction(a); !s)
            return s;
    }
    return fillTouchPanel(d);
}

// The PC touch panel's screens, buttons and reactions, as the panel makes them: each new
// screen or button named for the creation time (one second apart), a button's first action
// row sending its function to its target on a press, a reaction opening its file or address.
Status DemoBuilder::fillTouchPanel(const Description& d) {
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
        if (!nav.locate(QStringLiteral("Caption"), b.screen))
            return makeError(lineError(b.line, QStringLiteral("no screen '%1'").arg(b.screen)));
        if (const Status s = touch.appendButton(next()); !s)
            return makeError(lineError(b.line, s.errorText()));
        const QString button = but.value(QStringLiteral("Name")).toString();
        if (const Status s = setFields(
                but, {{QStringLiteral("ButCap"), b.caption}, {kActionId, target->id}}, b.line);
            !s)
            return s;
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
            const int onOff = t->columnIndex(kOnOff);
            for (const QList<QVariant>& row : t->storedRows()) {
                const int stored = int(t->storedColumns().indexOf(onOff));
                if (row.value(stored).toBool())
                    ++summary.actionRowsInUse;
            }
        }
    }

    // The project's settings: the comfort names, and no LAN or WAN endpoint of its own, so
    // that the bus interface comes from the computer's zvr.ini.
    const QString settings = QDir(dir).filePath(QStringLiteral("ProjSett.ini"));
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

QString composeMemberId(int group, int address, QTime created, const QString& name,
                        const QString& version) {
    return QString::number(group * 1000 + address) + QString::number(created.minute()) +
           QString::number(created.second()) + QString::number(created.msec()) + name.left(2) +
           version.left(2);
}

QString composePairMemberId(int group, int address, QTime created, const QString& name,
                            const QString& version) {
    return QString::number(group * 1000 + address + created.minute() + created.second() +
                           created.msec()) +
           name.left(2) + version.left(2);
}

QString composeCompanionMemberId(int group, int address, int k, const QString& name,
                                 const QString& version) {
    return QString::number(group * 1000 + address + k) + name.left(6) + version.left(6);
}

Result<DemoSummary> writeDemoProject(const Description& description, const QString& dir) {
    DemoBuilder builder;
    if (const Status s = builder.build(description); !s)
        return s.error();
    return builder.write(dir);
}

Result<QStringList> compareDemoProject(const Description& description, const QString& dir) {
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
        if (a.readAll() != b.readAll())
            differences << QStringLiteral("%1: differs").arg(file);
    }
    const QStringList present =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : present) {
        if (!summary->files.contains(entry))
            differences << QStringLiteral("%1: not made by the description").arg(entry);
    }
    return differences;
}

} // namespace zvr::demo
