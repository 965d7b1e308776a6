/*
 * Creates new members in a project's members table from the creation window's request. A Planner
 * builds every member of one creation: the main one, the second member of a pair, audio zones and
 * dimmer scenes. It checks each one against the table's group-and-address and MemberID indexes and
 * against the members planned before it, without writing anything. createMember then opens the
 * action tables those members need, appends and posts each member, and removes its own rows again
 * if a post fails. Finally it adds the default action rows and saves the members and action tables
 * together. The remaining functions pick a member type for an entry, find a free address, name
 * shutter halves and compose MemberIDs.
 */
#include "members/member_creation.h"

#include "data/column_names.h"
#include "data/module_catalogue.h"
#include "data/table.h"
#include "project/project_store.h"

#include <QTime>

#include <algorithm>

namespace zvr::members {

namespace column = data::column;

using namespace creation_messages;

namespace {

const QString kMembers = QStringLiteral("cdsMembers");
const QString kIndexGroupAddress = QStringLiteral("cdsMembersIndexGroupAddress");
const QString kScreenId = QStringLiteral("ScreenID");

// The largest group and address. inRange, rangeMessage's wording and findFreeAddress all keep to
// 0..15 and 0..255.
constexpr int kMaxGroup = 15;
constexpr int kMaxAddress = 255;

QString modInfo(int n) {
    return QStringLiteral("ModInfo%1").arg(n);
}
QString param(int n) {
    return QStringLiteral("Param%1").arg(n);
}

// The creation lists: every entry of the module catalogue, in the lists' order.
QList<MemberTypeInfo> buildTypes() {
    // A catalogue row can carry several creation entries. Each entry is paired with its list rank
    // for sorting.
    QList<std::pair<int, MemberTypeInfo>> ranked;
    for (const data::ModuleTypeRow& row : data::moduleCatalogue()) {
        for (const data::CreationEntry& e : row.creation) {
            MemberTypeInfo t;
            t.code = e.code;
            t.memberType = e.memberType;
            t.picture = e.picture;
            t.deprecated = e.deprecated;
            t.secondMember = e.secondMember;
            t.inputCount = e.inputCount;
            t.hideEight = e.hideEight;
            t.pair = e.pair;
            ranked.append({e.listRank, t});
        }
    }
    // The stable sort orders by rank and keeps catalogue order among entries of equal rank.
    std::ranges::stable_sort(ranked, {}, [](const auto& r) { return r.first; });
    QList<MemberTypeInfo> types;
    for (const auto& [rank, type] : ranked)
        types << type;
    return types;
}

// For example, {{1, 3}, {2, 3}} gives ModInfo1 = 3 and ModInfo2 = 3.
QList<ColumnValue> modInfos(std::initializer_list<std::pair<int, int>> values) {
    QList<ColumnValue> fields;
    for (const auto& [n, value] : values)
        fields << ColumnValue{modInfo(n), value};
    return fields;
}

// One member to append.
struct PlannedMember {
    QString memberId;
    QString name;
    int group = 0;
    int address = 0;
    // values is the field list that createMember writes with setValue, one column at a time.
    QList<ColumnValue> values; // every field, MemberID, Name, Group and Address included
    QString window;            // default rows; empty for none
};

// Replaces the value of a column already in the list, or appends it when it is new. A later set
// therefore overrides an earlier one, and the planner relies on that order when type fields follow
// the base fields.
void set(QList<ColumnValue>& values, const QString& column, const QVariant& value) {
    for (ColumnValue& v : values) {
        if (v.first == column) {
            v.second = value;
            return;
        }
    }
    values << ColumnValue{column, value};
}

void setAll(QList<ColumnValue>& values, const QList<ColumnValue>& fields) {
    for (const ColumnValue& v : fields)
        set(values, v.first, v.second);
}

// MemberID, Name, Group, Address, Version, MemberType, the sixteen parameters and On_Off.
PlannedMember member(const QString& memberId, const QString& name, int group, int address,
                     const QString& version, int memberType) {
    PlannedMember m{memberId, name, group, address, {}, {}};
    m.values = {{column::MemberID, memberId},     {column::Name, name},
                {column::Address, address},       {column::Group, group},
                {data::column::Version, version}, {QStringLiteral("MemberType"), memberType}};
    for (int n = 1; n <= 16; ++n)
        m.values << ColumnValue{param(n), false};
    m.values << ColumnValue{QStringLiteral("On_Off"), false};
    return m;
}

bool inRange(int group, int address) {
    return group >= 0 && group <= kMaxGroup && address >= 0 && address <= kMaxAddress;
}

// Most creation messages end with this text. It starts with a blank so it can follow a sentence
// directly. companionClash trims it because its own message ends with a carriage return.
const QString kAborted = QStringLiteral(" Het aanmaken wordt afgebroken.");

// A field's text as a number, as the conversion of the field does.
Result<int> number(const QString& text, const QString& what) {
    // Leading and trailing blanks are ignored. A text that does not convert gives a message naming
    // the field, for example "'1a' is geen geldig getal voor de groep." followed by kAborted.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return makeError(QStringLiteral("'%1' is geen geldig getal voor %2.").arg(text, what) +
                         kAborted);
    return value;
}

QString rangeMessage(const QString& whose) {
    // whose is put before the sentence: empty for the first member, "Tweede member: " for the
    // second.
    return whose +
           QStringLiteral("De groep moet tussen 0 en 15 liggen en het adres tussen 0 en 255!Maak "
                          "een nieuwe selectie.") +
           kAborted;
}

// Zones of an audio gateway entry: count, zone version and member type; none for others.
struct ZoneKind {
    int count = 0;
    QString version;
    int memberType = 16;
};

// Entries are told apart by their prefix. "GWX" and "GWR" give 7 zones and "GWM" gives 19, each
// with member type 16. "GWK24" gives 3 zones of version GWK with member type 23. Any other entry
// gives a count of 0, so no zones are added.
ZoneKind zonesOf(const QString& entry) {
    if (entry.startsWith(QLatin1String("GWX")))
        return {7, QStringLiteral("GWX"), 16};
    if (entry.startsWith(QLatin1String("GWR")))
        return {7, QStringLiteral("GWR"), 16};
    if (entry.startsWith(QLatin1String("GWM")))
        return {19, QStringLiteral("GWM"), 16};
    if (entry.startsWith(QLatin1String("GWK24")))
        return {3, QStringLiteral("GWK"), 23};
    return {};
}

// Names the thirty scene members of an "fdr_" entry at addresses 2 to 31. Addresses 4 to 11 become
// "Sfeer1 Dim" to "Sfeer8 Dim", 14 to 18 become "Kanaal 1" to "Kanaal 5", and every address
// without a name of its own becomes "Gereserveerd".
QString legacySceneName(int address) {
    if (address == 2)
        return QStringLiteral("Record");
    if (address == 3)
        return QStringLiteral("Alles uit");
    if (address >= 4 && address <= 11)
        return QStringLiteral("Sfeer%1 Dim").arg(address - 3);
    if (address >= 14 && address <= 18)
        return QStringLiteral("Kanaal %1").arg(address - 13);
    if (address == 22)
        return QStringLiteral("Stop Dim");
    if (address == 26)
        return QStringLiteral("Alles aan");
    if (address == 28)
        return QStringLiteral("Data niveau");
    return QStringLiteral("Gereserveerd");
}

// The members of a creation, checked against the members table and each other.
class Planner {
public:
    // The planner keeps references to the table and the request, so both must outlive it. Only the
    // time of day of now goes into the MemberIDs.
    Planner(const data::Table& members, const NewMemberRequest& request, const QDateTime& now)
        : m_members(members), m_request(request), m_time(now.time()) {}

    // The message of the first check that fails; `filterOff` tells whether the members
    // filter is switched off after it (the checks of a taken group and address).
    Result<QList<PlannedMember>> plan(bool& filterOff);

private:
    QString memberAt(int group, int address) const;
    bool idTaken(const QString& memberId) const;
    QString companionClash(const PlannedMember& companion) const;
    void addCompanions(int group, int address);

    const data::Table& m_members;
    const NewMemberRequest& m_request;
    QTime m_time;
    // The members planned so far, in append order. Once step 4 passes, the main member is first.
    QList<PlannedMember> m_planned;
};

// Looks among the planned members first, then in the group-and-address index. A row without a name
// reports "?", so any taken place gives a non-empty text.
QString Planner::memberAt(int group, int address) const {
    for (const PlannedMember& p : m_planned) {
        if (p.group == group && p.address == address)
            return p.name;
    }
    const data::RowId row = m_members.findKey(kIndexGroupAddress, {group, address});
    if (row == 0)
        return {};
    const QString name = m_members.rowValue(row, column::Name).toString();
    return name.isEmpty() ? QStringLiteral("?") : name;
}

// A MemberID counts as taken when a planned member or any indexed table row carries it.
bool Planner::idTaken(const QString& memberId) const {
    for (const PlannedMember& p : m_planned) {
        if (p.memberId == memberId)
            return true;
    }
    return m_members.findKey(data::index::MembersByMemberId, {memberId}) != 0;
}

// Checks a companion for range, then place, then MemberID. The first failing check gives the
// message, and an empty text means the companion fits.
QString Planner::companionClash(const PlannedMember& c) const {
    if (!inRange(c.group, c.address))
        return QStringLiteral("\"%1\" zou op groep %2, adres %3 komen: dat ligt buiten groep "
                              "0-15, adres 0-255.\r")
                   .arg(c.name)
                   .arg(c.group)
                   .arg(c.address) +
               kAborted.trimmed();
    if (const QString there = memberAt(c.group, c.address); !there.isEmpty())
        return QStringLiteral("\"%1\" zou op groep %2, adres %3 komen, maar daar staat al "
                              "\"%4\".\r")
                   .arg(c.name)
                   .arg(c.group)
                   .arg(c.address)
                   .arg(there) +
               kAborted.trimmed();
    if (idTaken(c.memberId))
        return QStringLiteral("\"%1\" zou MemberID %2 krijgen, maar die bestaat reeds.\r")
                   .arg(c.name, c.memberId) +
               kAborted.trimmed();
    return {};
}

Result<QList<PlannedMember>> Planner::plan(bool& filterOff) {
    filterOff = false;
    const NewMemberRequest& r = m_request;
    // 1. The blocked combination, compared as numbers ("010" is 10).
    bool groupOk = false, addressOk = false;
    // The blocked combination is checked before the name and the other field checks, so it is
    // refused first. Padded or zero-led input such as " 010" is parsed and blocked too.
    const int g = r.group.trimmed().toInt(&groupOk);
    const int a = r.address.trimmed().toInt(&addressOk);
    if (groupOk && addressOk && g == 10 && a == 253)
        return makeError(kBlocked);
    // 2. A name.
    if (r.name.isEmpty())
        return makeError(kNoName);
    const Result<int> group = number(r.group, QStringLiteral("de groep"));
    if (!group)
        return group.error();
    const Result<int> address = number(r.address, QStringLiteral("het adres"));
    if (!address)
        return address.error();
    if (!inRange(*group, *address))
        return makeError(rangeMessage(QString()));

    // 3. The MemberID.
    const QString memberId = composeMemberId(*group, *address, m_time, r.name, r.version);
    if (idTaken(memberId))
        return makeError(kMemberExists);
    // 4. The group and address.
    if (!memberAt(*group, *address).isEmpty()) {
        // Only a taken place sets filterOff, which makes createMember switch the members filter
        // off.
        filterOff = true;
        return makeError(kPlaceTaken);
    }
    PlannedMember first = member(memberId, r.name, *group, *address, r.version, r.memberType);
    set(first.values, QStringLiteral("AdditionalInfo"), r.additionalInfo);
    set(first.values, QStringLiteral("PowerInfo"), r.powerInfo);
    set(first.values, QStringLiteral("Picture"), r.picture);
    m_planned << first;

    // 5. The second member of a pair.
    const bool roll = r.type.pair && r.type.code == QLatin1String("Roll");
    // A pair whose type code is "Roll" becomes a roll-shutter pair. Any other pair is treated as a
    // six-button pair.
    const bool sixButton = r.type.pair && !roll;
    if (r.type.pair) {
        // The second member's MemberID is checked before its group and address fields are parsed.
        // Its place is compared with the planned main member as well.
        const QString secondId = composePairMemberId(*group, *address, m_time, r.name, r.version);
        if (idTaken(secondId))
            return makeError(kSecondExists);
        const Result<int> secondGroup = number(r.secondGroup, QStringLiteral("de tweede groep"));
        if (!secondGroup)
            return secondGroup.error();
        const Result<int> secondAddress =
            number(r.secondAddress, QStringLiteral("het tweede adres"));
        if (!secondAddress)
            return secondAddress.error();
        if (!inRange(*secondGroup, *secondAddress))
            return makeError(rangeMessage(QStringLiteral("Tweede member: ")));
        if (!memberAt(*secondGroup, *secondAddress).isEmpty()) {
            filterOff = true;
            return makeError(kPlaceTaken);
        }
        // The second member takes the request's second name and version but the main member's
        // type. Its ScreenID holds the main member's MemberID, and the main member gets the
        // second's MemberID in step 7.
        PlannedMember second = member(secondId, r.secondName, *secondGroup, *secondAddress,
                                      r.secondVersion, r.memberType);
        set(second.values, QStringLiteral("AdditionalInfo"), QString());
        set(second.values, QStringLiteral("PowerInfo"), QString());
        set(second.values, QStringLiteral("Picture"), r.picture);
        set(second.values, kScreenId, memberId);
        if (roll) {
            set(second.values, param(4), true);
            set(second.values, modInfo(1), 3);
            second.window = QStringLiteral("TKXW");
        } else {
            // The six-button second member gets ModInfo3 = 0 and ModInfo4 = 1. The main member
            // gets the reverse, 1 and 0.
            setAll(second.values, modInfos({{1, 3}, {2, 3}, {3, 0}, {4, 1}}));
            set(second.values, column::Pins, 6);
            second.window = QStringLiteral("TBTQ");
        }
        m_planned << second;
    }

    // 7. The member fields of the type and the window of its default rows.
    // The catalogue's entries are told apart on their leading characters: at most one applies.
    PlannedMember& main = m_planned.first();
    // main is used only before addCompanions appends to m_planned, so the reference is not held
    // across those appends.
    for (const data::ModuleTypeRow& row : data::moduleCatalogue()) {
        for (const data::CreationEntry& e : row.creation) {
            // An entry matches on its leading characters. The matching catalogue entry's fields
            // override the base fields, and its row names the default-rows window.
            if (!r.entry.startsWith(e.code))
                continue;
            for (const auto& [column, value] : e.fields)
                set(main.values, column, value);
            main.window = row.windowClass();
        }
    }
    // The roll-shutter and six-button overrides come after the catalogue fields, so they win over
    // them.
    if (roll) {
        setAll(main.values,
               {{modInfo(1), 3}, {kScreenId, m_planned[1].memberId}, {param(4), true}});
        main.window = QStringLiteral("TKXW");
    } else if (sixButton) {
        setAll(main.values, {{kScreenId, m_planned[1].memberId}});
        setAll(main.values, modInfos({{1, 3}, {2, 3}, {3, 1}, {4, 0}}));
        set(main.values, column::Pins, 6);
        main.window = QStringLiteral("TBTQ");
    }
    // A "BTQ" entry takes Pins from the request when it is 4 or 6, and 2 for any other value. This
    // runs after the six-button branch, so it replaces the Pins of 6 set there.
    if (r.entry.startsWith(QLatin1String("BTQ"))) {
        setAll(main.values, modInfos({{1, 3}, {2, 3}}));
        set(main.values, column::Pins, r.pins == 4 || r.pins == 6 ? r.pins : 2);
    }
    // The main member of an audio gateway takes ModInfo1 to ModInfo6 = 1, 2, 3, 4, 3, 0. Its zones
    // differ only in ModInfo5 and ModInfo6.
    if (zonesOf(r.entry).count > 0)
        setAll(main.values, modInfos({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 3}, {6, 0}}));

    // 8, 9. Audio zones and dimmer scene members, each checked before anything is added.
    const int planned = int(m_planned.size());
    // Only members appended from index planned on are companions. They were built without checks,
    // so the loop below checks each one.
    addCompanions(*group, *address);
    for (int i = planned; i < m_planned.size(); ++i) {
        const PlannedMember companion = m_planned[i];
        // The companion is taken out of the list while it is checked, so memberAt and idTaken do
        // not report it clashing with itself. It is put back at the same index afterwards, so each
        // companion is still checked against every other planned member.
        m_planned.removeAt(i);
        const QString clash = companionClash(companion);
        m_planned.insert(i, companion);
        if (!clash.isEmpty())
            return makeError(clash);
    }
    return m_planned;
}

void Planner::addCompanions(int group, int address) {
    const NewMemberRequest& r = m_request;
    const auto companionId = [&](int k) {
        return composeCompanionMemberId(group, address, k, r.name, r.version);
    };
    const ZoneKind zones = zonesOf(r.entry);
    for (int q = 0; q < zones.count; ++q) {
        // For example, a GWR entry at group 1, address 40 gives seven zones at addresses 41 to 47,
        // named "… Zone 2" to "… Zone 8". Their k and ModInfo5 run 5, 7, …, 17 and their ModInfo6
        // runs 1 to 7.
        const int k = 5 + 2 * q;
        PlannedMember zone =
            member(companionId(k), r.name + QStringLiteral(" Zone ") + QString::number(q + 2),
                   group, address + q + 1, zones.version, zones.memberType);
        set(zone.values, QStringLiteral("AdditionalInfo"), r.additionalInfo);
        set(zone.values, QStringLiteral("PowerInfo"), r.powerInfo);
        set(zone.values, QStringLiteral("Picture"), r.picture);
        setAll(zone.values, modInfos({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, k}, {6, q + 1}}));
        m_planned << zone;
    }

    const auto scene = [&](int sceneAddress, const QString& name) {
        m_planned << member(companionId(sceneAddress), name, group, sceneAddress,
                            QStringLiteral("SDim"), 19);
    };
    // GLO2P and CQW entries get eleven scene members at addresses 219 to 229 of their group, each
    // with version SDim and member type 19. The scene address doubles as k in the MemberID.
    if (r.entry.startsWith(QLatin1String("GLO2P")) || r.entry.startsWith(QLatin1String("CQW"))) {
        // The scenes exist once per group: a group whose address 220 is taken (by an earlier
        // dimmer's scenes, or by this member) gets none.
        if (memberAt(group, 220).isEmpty()) {
            for (int sceneAddress = 219; sceneAddress <= 229; ++sceneAddress)
                scene(sceneAddress, dimmerSceneName(sceneAddress));
        }
    } else if (r.entry.startsWith(QLatin1String("fdr_"))) {
        // An "fdr_" entry gets thirty scene members at addresses 2 to 31 of its group, named by
        // legacySceneName.
        for (int sceneAddress = 2; sceneAddress <= 31; ++sceneAddress)
            scene(sceneAddress, legacySceneName(sceneAddress));
    }
}

// Removes the rows of this creation again after a post was refused.
void removeRows(data::Table& members, const QList<data::RowId>& rows) {
    // Rows are removed newest first. A row that is no longer found is skipped, and a refused
    // remove is ignored.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (members.gotoRow(*it))
            (void)members.remove();
    }
}

} // namespace

// Built from the catalogue on first use and kept for the rest of the run.
const QList<MemberTypeInfo>& memberTypeTable() {
    static const QList<MemberTypeInfo> types = buildTypes();
    return types;
}

std::optional<MemberTypeInfo>
memberTypeForEntry(const QString& entry, bool deprecated,
                   const std::function<QString(const QString&)>& listName) {
    // A non-deprecated entry starting with "Roll" returns the table's second entry at once.
    // Otherwise the search below skips the Roll type.
    if (!deprecated && entry.startsWith(QLatin1String("Roll")))
        return memberTypeTable().at(1);
    std::optional<MemberTypeInfo> best;
    qsizetype bestLength = 0;
    // The longest match wins. Among types with the same deprecated flag, the chosen one is the
    // type whose list name (or code, without listName) is the longest prefix of entry. With names
    // "BTQ" and "BTQ6", the entry "BTQ6 Knop" picks "BTQ6". An empty name never matches.
    for (const MemberTypeInfo& type : memberTypeTable()) {
        if (type.deprecated != deprecated || type.code == QLatin1String("Roll"))
            continue;
        const QString name = listName ? listName(type.code) : type.code;
        if (!name.isEmpty() && entry.startsWith(name) && name.size() > bestLength) {
            best = type;
            bestLength = name.size();
        }
    }
    return best;
}

// Uses the same longest-prefix rule on type codes, whatever the deprecated flag.
std::optional<MemberTypeInfo> memberTypeForVersion(const QString& version, bool pair) {
    std::optional<MemberTypeInfo> best;
    for (const MemberTypeInfo& type : memberTypeTable()) {
        if (type.code == QLatin1String("Roll"))
            continue;
        if (version.startsWith(type.code) && (!best || type.code.size() > best->code.size()))
            best = type;
    }
    // When a pair member's version matches KXW, the table's second entry is returned instead.
    if (best && pair && best->code == QLatin1String("KXW"))
        return memberTypeTable().at(1);
    return best;
}

QString freeAddressMessage(int group, int address) {
    return QStringLiteral("First found unused Member in group \"%1\" has address \"%2\".")
        .arg(group)
        .arg(address);
}

// Tries addresses 1 to 255 in order through the group-and-address index. Address 0 is never
// offered, and a group with every address taken gives none.
std::optional<int> findFreeAddress(const data::Table& members, int group) {
    for (int address = 1; address <= kMaxAddress; ++address) {
        if (members.findKey(kIndexGroupAddress, {group, address}) == 0)
            return address;
    }
    return std::nullopt;
}

// For example, "Keuken" with upFirst gives ("Keuken Op", "Keuken Neer"). Without upFirst the order
// is reversed.
std::pair<QString, QString> rollShutterNames(const QString& name, bool upFirst) {
    const QString up = name + QStringLiteral(" Op");
    const QString down = name + QStringLiteral(" Neer");
    return upFirst ? std::pair{up, down} : std::pair{down, up};
}

QString composeMemberId(int group, int address, const QTime& time, const QString& name,
                        const QString& version) {
    // The digits are concatenated, not added, and the time parts are not padded. Group 2, address
    // 5 at 12:34:56.789 with name "Keuken" and version "BTQ2" gives "2005" + "34" + "56" + "789" +
    // "Ke" + "BT" = "20053456789KeBT".
    return QString::number(group * 1000 + address) + QString::number(time.minute()) +
           QString::number(time.second()) + QString::number(time.msec()) + name.left(2) +
           version.left(2);
}

QString composePairMemberId(int group, int address, const QTime& time, const QString& name,
                            const QString& version) {
    // Here the time parts are added into the number. The same inputs give 2005 + 34 + 56 + 789 =
    // 2884, so "2884KeBT".
    return QString::number(group * 1000 + address + time.minute() + time.second() + time.msec()) +
           name.left(2) + version.left(2);
}

QString composeCompanionMemberId(int group, int address, int k, const QString& name,
                                 const QString& version) {
    // Group 2, address 5, k 7 with "Keuken" and "BTQ2" gives 2012 + "Keuken" + "BTQ2" =
    // "2012KeukenBTQ2". No time is used, so repeating a creation with the same inputs gives the
    // same IDs, which idTaken then refuses.
    return QString::number(group * 1000 + address + k) + name.left(6) + version.left(6);
}

QString dimmerSceneName(int address) {
    // Addresses 221 to 228 fall to the default and become "Sfeer1 Dim" to "Sfeer8 Dim".
    switch (address) {
    case 219:
        return QStringLiteral("GroepsReset");
    case 220:
        return QStringLiteral("Stop Dim");
    case 229:
        return QStringLiteral("Record Sfeer Dim");
    default:
        return QStringLiteral("Sfeer%1 Dim").arg(address - 220);
    }
}

Result<CreatedMembers> createMember(project::ProjectTableSet& tables, TableFiles& files,
                                    const NewMemberRequest& request, const QDateTime& now) {
    data::Table* members = tables.projectTable(kMembers);
    if (!members || !members->isOpen())
        return makeError(QStringLiteral("Er is geen project geopend."));
    // A pending edit on the members table is posted first. If that post is refused, nothing is
    // planned or created and its error is returned.
    if (members->isEditing()) {
        if (Status posted = members->post(); !posted)
            return posted.error();
    }

    bool filterOff = false;
    const Result<QList<PlannedMember>> planned = Planner(*members, request, now).plan(filterOff);
    if (!planned) {
        // Only a taken place switches the filter off. Every other refusal leaves the filter as it
        // was.
        if (filterOff)
            members->setFiltered(false);
        return planned.error();
    }

    // The action tables are read before anything is added, so that a table file that
    // cannot be read refuses the creation instead of leaving members without their rows.
    for (const PlannedMember& m : *planned) {
        // A member without a window, or whose window has no default rows or action table, needs no
        // table opened.
        const DefaultRows* rows = m.window.isEmpty() ? nullptr : defaultRowsFor(m.window);
        data::Table* table = rows ? tables.projectTable(rows->actionTable) : nullptr;
        if (!table)
            continue;
        if (Status opened = files.openTable(*table); !opened)
            return makeError(opened.errorText() + kAborted);
    }

    // 6 to 9: append every member; the rows are visible while they are added.
    members->setFiltered(false);
    QList<data::RowId> added;
    for (const PlannedMember& m : *planned) {
        // For each member: append, then set every column. The && stops at the first refused value,
        // and the row is posted only when every value was set.
        bool set = members->append();
        for (const ColumnValue& v : m.values)
            set = set && members->setValue(v.first, v.second);
        Status posted = set ? members->post() : Status(makeError(members->errorString()));
        if (!posted) {
            // The unposted row is cancelled, the members this creation already posted are removed,
            // and the members table is saved, so a failed creation leaves none of its members. The
            // save's result is ignored.
            members->cancel();
            removeRows(*members, added);
            (void)files.saveMembers();
            return makeError(QStringLiteral("\"%1\" kon niet aangemaakt worden: %2")
                                 .arg(m.name, posted.errorText()) +
                             kAborted);
        }
        // The posted row's id is kept for the rollback and for putting the cursor back on the main
        // member.
        added << members->currentRowId();
    }
    // 10. The members with their default rows, in one save: the project on disk holds every
    // new member with its rows or none of them.
    CreatedMembers created;
    QStringList failures;
    QList<data::Table*> changed = {members};
    for (const PlannedMember& m : *planned) {
        created.memberIds << m.memberId;
        created.names << m.name;
        if (m.window.isEmpty())
            continue;
        const DefaultRows* rows = defaultRowsFor(m.window);
        data::Table* table = rows ? tables.projectTable(rows->actionTable) : nullptr;
        if (!table)
            continue;
        // A failure to append default rows is collected rather than stopping the loop. The members
        // stay and are saved with whatever rows were appended.
        if (const Result<int> appended = appendMissingDefaultRows(*table, *rows, m.memberId);
            !appended)
            failures << appended.errorText();
        if (!changed.contains(table))
            changed << table;
    }
    // The save is labelled "member add " followed by the names, for example "member add Keuken,
    // Keuken Zone 2". A failed save returns its error while the appended rows remain in the
    // tables.
    if (Status saved =
            saveTogether(files, changed, QStringLiteral("member add ") + created.names.join(u", "));
        !saved)
        return saved.error();
    // The cursor ends on the main member, the first row appended.
    members->gotoRow(added.first());
    // When this error is returned, the members and their saved rows already exist.
    if (!failures.isEmpty())
        return makeError(QStringLiteral("De member is aangemaakt, maar de standaardacties "
                                        "konden niet bewaard worden:\r") +
                         failures.join(QLatin1Char('\r')));
    return created;
}

} // namespace zvr::members
