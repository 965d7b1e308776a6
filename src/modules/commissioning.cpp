/*
 * Picks project members by a selection, builds each member's programmed slot image, reads slot
 * ranges back from the modules over the bus, compares them with the project and formats the
 * result. chooseMembers gives the ordered member list that memberImage and
 * InstallationReadOut::readOut then work through. Both go through the project's selectMember and
 * slotImage. readOut keeps one ReadOutSession per module type and drives it through the wait
 * callback given at construction. Its MemberComparison results feed comparisonReport (text, CSV or
 * JSON) and comparisonLines (rows for a table).
 */
#include "modules/commissioning.h"

#include "bus/interpreter.h"
#include "bus/readback.h"
#include "bus/sender.h"
#include "common/function_names.h"
#include "data/table.h"
#include "members/member_by_name.h"
#include "modules/module_types.h"
#include "modules/read_out.h"
#include "modules/slot_image.h"
#include "project/project_data.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace zvr::modules {

namespace {

// Clears the members table's filter so that recordCount and valueAt cover every member and not
// only those in view; the table stays unfiltered afterwards.
data::Table* membersTable(HeadlessProject& project) {
    data::Table* members = project.data().project().cdsMembers();
    if (members)
        members->setFiltered(false);
    return members;
}

// A negative column index gives an empty text instead of reading the table.
QString text(const data::Table& t, int row, int column) {
    return column < 0 ? QString() : t.valueAt(row, column).toString();
}

// Maps MemberID to Name over every member, for naming a difference's target. With a duplicate ID
// the later record wins, because insert replaces. The map is empty when the project has no members
// table.
QHash<QString, QString> namesById(HeadlessProject& project) {
    QHash<QString, QString> names;
    data::Table* members = membersTable(project);
    if (!members)
        return names;
    const int id = members->columnIndex(QStringLiteral("MemberID"));
    const int name = members->columnIndex(QStringLiteral("Name"));
    for (int i = 0; i < members->recordCount(); ++i)
        names.insert(text(*members, i, id), text(*members, i, name));
    return names;
}

// A range with caption X and slots 6 to 125 reads "X (slots 6-125)".
QString rangeText(const ReadOutRange& range) {
    return QStringLiteral("%1 (slots %2-%3)")
        .arg(range.caption)
        .arg(range.slotRange.first)
        .arg(range.slotRange.last);
}

// Quotes a CSV field only when it holds a comma or a double quote, doubling the quotes inside: a"b
// becomes "a""b".
QString csvField(const QString& value) {
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// Takes members in table order, first every member (all) or those of the selected group, then each
// named one. Duplicates are dropped by MemberID. The result is then ordered by group and address.
Result<QList<ChosenMember>> chooseMembers(HeadlessProject& project,
                                          const MemberSelection& selection) {
    data::Table* members = membersTable(project);
    if (!members)
        return makeError(QStringLiteral("the project has no members table"));
    const int id = members->columnIndex(QStringLiteral("MemberID"));
    const int name = members->columnIndex(QStringLiteral("Name"));
    const int group = members->columnIndex(QStringLiteral("Group"));
    const int address = members->columnIndex(QStringLiteral("Address"));
    QList<ChosenMember> all;
    for (int i = 0; i < members->recordCount(); ++i)
        all.append({text(*members, i, id), text(*members, i, name),
                    members->valueAt(i, group).toInt(), members->valueAt(i, address).toInt()});

    QList<ChosenMember> chosen;
    QSet<QString> taken;
    // Keeps the first take of a MemberID, so a member both in the group and named appears once.
    auto take = [&](const ChosenMember& m) {
        if (!taken.contains(m.memberId)) {
            taken.insert(m.memberId);
            chosen << m;
        }
    };
    for (const ChosenMember& m : all) {
        if (selection.all || (selection.group && m.group == *selection.group))
            take(m);
    }
    // One name that cannot be located fails the whole selection; members already taken are
    // discarded with it.
    for (const QString& wanted : selection.names) {
        // MemberID first, a name only when one member carries it.
        const auto found = zvr::members::locateMemberByIdOrName(*members, wanted);
        if (!found)
            return found.error();
        // A located ID that has no record among the loaded members is passed over without error.
        const auto it = std::find_if(all.cbegin(), all.cend(),
                                     [&](const ChosenMember& m) { return m.memberId == *found; });
        if (it != all.cend())
            take(*it);
    }
    // Stable, so members sharing a group and address keep the order in which they were taken.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const ChosenMember& a, const ChosenMember& b) {
                         return std::pair(a.group, a.address) < std::pair(b.group, b.address);
                     });
    return chosen;
}

// Skipped when the member cannot be selected, when its slot image fails, or when a type with no
// action table yields nothing to write.
MemberImage memberImage(HeadlessProject& project, const ChosenMember& who) {
    MemberImage result;
    result.who = who;
    const auto member = project.selectMember(who.memberId);
    if (!member) {
        result.skipped = member.errorText();
        return result;
    }
    result.member = member->member;
    // A type without action rows (the audio gateways) writes only what its fields hold.
    const QList<ActionRow> rows =
        member->actions ? rowsInView(*member->actions) : QList<ActionRow>{};
    // Without an action table, only a type with field slots can still produce an image.
    if (!member->actions && !member->type->fieldSlots) {
        result.skipped = member->type->windowClass() + QStringLiteral(" keeps no action rows");
        return result;
    }
    const auto image = slotImage(*member->type, member->member, rows);
    if (!image) {
        result.skipped = image.errorText();
        return result;
    }
    // The same refusal when field slots exist but produce no slots.
    if (!member->actions && image->isEmpty()) {
        result.skipped = member->type->windowClass() + QStringLiteral(" keeps no action rows");
        return result;
    }
    result.image = *image;
    result.type = member->type;
    return result;
}

// --- InstallationReadOut -----------------------------------------------------------------

InstallationReadOut::InstallationReadOut(bus::TelegramInterpreter& interpreter, bus::Sender& sender,
                                         Wait wait)
    : m_interpreter(interpreter), m_sender(sender), m_wait(std::move(wait)) {}

InstallationReadOut::~InstallationReadOut() = default;

// The session is made on first use and kept for this object's lifetime. It is keyed by the
// ModuleType's address, so each type object gets its own session.
ReadOutSession& InstallationReadOut::sessionFor(const ModuleType& type) {
    auto& session = m_sessions[&type];
    if (!session)
        session = std::make_unique<ReadOutSession>(type, m_interpreter, m_sender);
    return *session;
}

// Only ranges that overlap `within` and hold a wanted slot are read. A range that does not
// complete counts its wanted steps as not answered. A completed range is compared slot by slot.
// Differences get the target's name and function from the action rows.
MemberComparison InstallationReadOut::readOut(HeadlessProject& project, const ChosenMember& who,
                                              const std::function<bool()>& linkUp,
                                              const std::optional<SlotRange>& within,
                                              const std::optional<QSet<int>>& only) {
    MemberComparison result;
    result.who = who;
    const auto member = project.selectMember(who.memberId);
    if (!member) {
        result.skipped = member.errorText();
        return result;
    }
    result.member = member->member;
    const ModuleType& type = *member->type;
    // A row of a range: its slot (and, for a register, the edge byte in the slot after it).
    const auto wanted = [&](int slot, int step) {
        if (within && !within->contains(slot))
            return false;
        // Without `only` the loop never runs and the lambda returns true.
        for (int s = slot; only && s < slot + step; ++s) {
            if (only->contains(s))
                return true;
        }
        return !only;
    };
    QList<ReadOutRange> ranges;
    for (const ReadOutRange& r : type.readOuts) {
        if (within && (r.slotRange.first > within->last || r.slotRange.last < within->first))
            continue;
        bool holdsWanted = !only;
        // With `only`, a range is kept as soon as one of its steps is wanted; without it,
        // overlapping `within` is enough.
        for (int s = r.slotRange.first; !holdsWanted && s <= r.slotRange.last; s += r.slotStep)
            holdsWanted = wanted(s, r.slotStep);
        if (holdsWanted)
            ranges << r;
    }
    // A member with no readable range or no action table is skipped before any telegram is sent.
    if (ranges.isEmpty() || !member->actions) {
        result.skipped = type.windowClass() + QStringLiteral(" reads no slots back");
        return result;
    }
    const QList<ActionRow> rows = rowsInView(*member->actions);
    // The image is built only to refuse a member whose rows cannot be programmed; its slots are
    // not used here.
    if (const auto image = slotImage(type, member->member, rows); !image) {
        result.skipped = image.errorText();
        return result;
    }
    const QHash<QString, QString> names = namesById(project);
    data::Table* readOut = project.readOutTable();
    ReadOutSession& session = sessionFor(type);
    for (const ReadOutRange& range : ranges) {
        bool completed = false;
        bool expired = false;
        // With the link down nothing is started; completed stays false and the range is counted as
        // unanswered.
        if (linkUp()) {
            // The handlers capture stack flags, so they are disconnected after each range and
            // cannot fire into a later one.
            const auto c1 = QObject::connect(&session, &ReadOutSession::completed,
                                             [&completed] { completed = true; });
            const auto c2 = QObject::connect(&session, &ReadOutSession::expired,
                                             [&expired] { expired = true; });
            // The session's wait ends by itself when the module stops answering.
            if (session.start(member->member, range, *readOut))
                m_wait([&] { return completed || expired || !linkUp(); },
                       range.readDataNr * 50 + 4 * bus::kReadBackTimeoutMs);
            QObject::disconnect(c1);
            QObject::disconnect(c2);
        }
        // The session is stopped so a late answer cannot complete it. Only wanted steps are added
        // to notAnswered, and no comparison is made.
        if (!completed) {
            session.stop();
            int missing = 0;
            for (int s = range.slotRange.first; s <= range.slotRange.last; s += range.slotStep)
                missing += wanted(s, range.slotStep) ? 1 : 0;
            result.notAnswered += missing;
            result.unansweredRanges << rangeText(range);
            continue;
        }
        // compareReadOut reads the values the session just wrote into the project's read-out
        // table.
        const QList<SlotCheck> checks =
            compareReadOut(type, member->member, range, readOutValues(*readOut), rows);
        for (const SlotCheck& check : checks) {
            // Checks outside `within` or `only` are neither counted nor reported.
            if (!wanted(check.slot, range.slotStep))
                continue;
            ++result.slotsRead;
            result.checks << check;
            if (check.ok) {
                ++result.ok;
                continue;
            }
            ++result.notOk;
            // The target and function stay "-" when no action row has this slot as its ActionNr.
            SlotDifference d{check.slot, check.module, check.project, QStringLiteral("-"),
                             QStringLiteral("-")};
            // When several rows share the slot, the last one sets the target and function.
            for (const ActionRow& row : rows) {
                if (row.actionNr != check.slot)
                    continue;
                // Falls back to the raw ActionID when no member has that ID.
                d.target = names.value(row.actionId, row.actionId);
                if (d.target.isEmpty())
                    d.target = QStringLiteral("-");
                // The row stores the function code times 16, so the division gives the code
                // itself.
                d.function = defaultFunctionName(row.function / 16);
                if (!row.onOff)
                    d.function += QStringLiteral(" (uit)");
            }
            result.differences << d;
        }
    }
    return result;
}

// --- Reports -------------------------------------------------------------------------------

std::optional<ReportFormat> reportFormat(const QString& name) {
    if (name == QLatin1String("text"))
        return ReportFormat::Text;
    if (name == QLatin1String("csv"))
        return ReportFormat::Csv;
    if (name == QLatin1String("json"))
        return ReportFormat::Json;
    return std::nullopt;
}

// Each slot's stored telegram in hex, joined with " + "; "-" when the slot holds none.
QString telegramsText(const QList<SlotValue>& values) {
    if (values.isEmpty())
        return QStringLiteral("-");
    QStringList texts;
    for (const SlotValue& v : values)
        texts << v.stored.toHex();
    return texts.join(QStringLiteral(" + "));
}

// JSON gives one object per member; a skipped member carries only its identity and the reason. CSV
// and text list the counts and the differences. Only the text form lists unanswered ranges by name
// and ends with a total line.
QString comparisonReport(const QList<MemberComparison>& members, ReportFormat format) {
    QString out;
    if (format == ReportFormat::Json) {
        QJsonArray array;
        for (const MemberComparison& m : members) {
            QJsonObject o{{QStringLiteral("member"), m.who.name},
                          {QStringLiteral("memberId"), m.who.memberId},
                          {QStringLiteral("group"), m.who.group},
                          {QStringLiteral("address"), m.who.address}};
            // A skipped member gets only the skipped reason after its identity fields.
            if (!m.skipped.isEmpty()) {
                o.insert(QStringLiteral("skipped"), m.skipped);
                array.append(o);
                continue;
            }
            o.insert(QStringLiteral("slotsRead"), m.slotsRead);
            o.insert(QStringLiteral("ok"), m.ok);
            o.insert(QStringLiteral("notOk"), m.notOk);
            o.insert(QStringLiteral("notAnswered"), m.notAnswered);
            o.insert(QStringLiteral("unansweredRanges"),
                     QJsonArray::fromStringList(m.unansweredRanges));
            QJsonArray differences;
            for (const SlotDifference& d : m.differences)
                differences.append(
                    QJsonObject{{QStringLiteral("slot"), d.slot},
                                {QStringLiteral("module"), telegramsText(d.module)},
                                {QStringLiteral("project"), telegramsText(d.project)},
                                {QStringLiteral("target"), d.target},
                                {QStringLiteral("function"), d.function}});
            o.insert(QStringLiteral("differences"), differences);
            array.append(o);
        }
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    }
    if (format == ReportFormat::Csv) {
        // Thirteen columns. Each member gets a summary row with the five slot columns empty, then
        // one row per difference that repeats the head and counts.
        out += QStringLiteral("member,group,address,status,slots read,ok,niet ok,not answered,"
                              "slot,module,project,target,function\n");
        for (const MemberComparison& m : members) {
            const QString head = csvField(m.who.name) +
                                 QStringLiteral(",%1,%2,").arg(m.who.group).arg(m.who.address);
            if (!m.skipped.isEmpty()) {
                // The status column takes the reason and the nine remaining columns stay empty,
                // keeping thirteen fields.
                out += head + QStringLiteral("skipped: ") + csvField(m.skipped) +
                       QStringLiteral(",,,,,,,,,\n");
                continue;
            }
            const QString counts =
                QStringLiteral("%1,%2,%3,%4,%5,")
                    .arg(m.allOk() ? QStringLiteral("Ok") : QStringLiteral("Niet Ok"))
                    .arg(m.slotsRead)
                    .arg(m.ok)
                    .arg(m.notOk)
                    .arg(m.notAnswered);
            out += head + counts + QStringLiteral(",,,,\n");
            for (const SlotDifference& d : m.differences)
                out += head + counts + QString::number(d.slot) + QLatin1Char(',') +
                       telegramsText(d.module) + QLatin1Char(',') + telegramsText(d.project) +
                       QLatin1Char(',') + csvField(d.target) + QLatin1Char(',') +
                       csvField(d.function) + QLatin1Char('\n');
        }
        return out;
    }
    // Only members that were not skipped are compared; ok counts those whose comparison is all Ok.
    int ok = 0;
    int compared = 0;
    for (const MemberComparison& m : members) {
        const QString head =
            QStringLiteral("%1 (%2/%3)")
                .arg(m.who.name, QString::number(m.who.group), QString::number(m.who.address));
        if (!m.skipped.isEmpty()) {
            out += head + QStringLiteral(": skipped: ") + m.skipped + QLatin1Char('\n');
            continue;
        }
        ++compared;
        ok += m.allOk() ? 1 : 0;
        out += head + QStringLiteral(": %1 slots read, %2 Ok, %3 Niet Ok, %4 not answered\n")
                          .arg(m.slotsRead)
                          .arg(m.ok)
                          .arg(m.notOk)
                          .arg(m.notAnswered);
        for (const QString& range : m.unansweredRanges)
            out += QStringLiteral("  %1: geen antwoord van de module\n").arg(range);
        for (const SlotDifference& d : m.differences)
            out +=
                QStringLiteral("  slot %1  module %2  project %3  %4 %5\n")
                    .arg(d.slot)
                    .arg(telegramsText(d.module), telegramsText(d.project), d.target, d.function);
    }
    // The skipped count is the member total minus those compared.
    out += QStringLiteral("%1 of %2 members Ok, %3 skipped\n")
               .arg(ok)
               .arg(compared)
               .arg(members.size() - compared);
    return out;
}

QStringList comparisonColumns() {
    return {QStringLiteral("Member"),  QStringLiteral("Slot"), QStringLiteral("Module"),
            QStringLiteral("Project"), QStringLiteral("Doel"), QStringLiteral("Functie")};
}

// One relative width per column of comparisonColumns, in the same order.
QList<int> comparisonColumnWidths() {
    return {4, 1, 3, 3, 4, 2};
}

// A member that is not all Ok gives one line per difference and one per unanswered range. Skipped
// and all-Ok members give a line only when everyMember is set. A slot of 0 marks a line that
// belongs to no slot.
QList<ComparisonLine> comparisonLines(const QList<MemberComparison>& members, bool everyMember) {
    QList<ComparisonLine> lines;
    for (const MemberComparison& m : members) {
        if (!m.skipped.isEmpty()) {
            if (everyMember)
                lines.append({m.who,
                              0,
                              {m.who.name, QString(), QStringLiteral("overgeslagen"), m.skipped,
                               QString(), QString()}});
            continue;
        }
        if (m.allOk()) {
            if (everyMember)
                lines.append({m.who,
                              0,
                              {m.who.name, QString(), QStringLiteral("Ok"),
                               QStringLiteral("%1 slots").arg(m.slotsRead), QString(), QString()}});
            continue;
        }
        for (const SlotDifference& d : m.differences)
            lines.append({m.who,
                          d.slot,
                          {m.who.name, QString::number(d.slot), telegramsText(d.module),
                           telegramsText(d.project), d.target, d.function}});
        for (const QString& range : m.unansweredRanges)
            lines.append({m.who,
                          0,
                          {m.who.name, QString(), QStringLiteral("geen antwoord"), range, QString(),
                           QString()}});
    }
    return lines;
}

} // namespace zvr::modules
