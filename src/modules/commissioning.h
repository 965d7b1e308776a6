#pragma once

#include "common/result.h"
#include "modules/action_program.h"
#include "modules/member_module.h"
#include "modules/read_out.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zvr::bus {
class Sender;
class TelegramInterpreter;
} // namespace zvr::bus

namespace zvr::modules {

// Commissioning a whole installation: the members chosen (all, a group, by name), each
// member's slot image programmed and read back, and the comparison per member. The command
// line (`zvrctl program`, `zvrctl readout`) runs it; nothing here needs a window.

// Which members: every member, the members of one group, or members by MemberID or by a Name
// only one member carries (several may be given; combined, a member is taken once).
struct MemberSelection {
    bool all = false;
    std::optional<int> group;
    QStringList names;
    bool isEmpty() const { return !all && !group && names.isEmpty(); }
};

struct ChosenMember {
    QString memberId;
    QString name;
    int group = 0;
    int address = 0;
};

// The chosen members in address order (group, then address); an error names a member that is
// not in the project, or a name several members carry with their MemberIDs.
Result<QList<ChosenMember>> chooseMembers(HeadlessProject& project,
                                          const MemberSelection& selection);

// One member's slot image, or why it is skipped (a type without a module window, without
// action rows or without a slot image rule yet).
struct MemberImage {
    ChosenMember who;
    QString skipped; // empty: the member is programmed or read
    ModuleMember member;
    QList<SlotValue> image;
    const ModuleType* type = nullptr; // set when not skipped
};
MemberImage memberImage(HeadlessProject& project, const ChosenMember& who);

// A slot whose module bytes differ from the project's.
struct SlotDifference {
    int slot = 0;
    QList<SlotValue> module;
    QList<SlotValue> project; // empty: the project has no row there
    QString target;           // the row's target in words ("Keuken", "DATAW", "-")
    QString function;         // the row's function in words ("Set")
};

// One member read back and compared.
struct MemberComparison {
    ChosenMember who;
    ModuleMember member; // as it stood when read (what a read-out teaches is about it)
    QString skipped;
    int slotsRead = 0;
    int ok = 0;
    int notOk = 0;
    int notAnswered = 0;          // slots of ranges the module did not answer
    QStringList unansweredRanges; // "Uitlezen And (slots 14-19)"
    QList<SlotDifference> differences;
    QList<SlotCheck> checks; // every slot compared, in the order read
    bool allOk() const { return skipped.isEmpty() && notOk == 0 && notAnswered == 0; }
};

// Runs the read-outs of members over one interpreter and sender (one session per module type,
// kept for the run). `wait` runs the event loop until its condition holds or the time is up.
class InstallationReadOut {
public:
    using Wait = std::function<bool(const std::function<bool()>& done, int timeoutMs)>;
    InstallationReadOut(bus::TelegramInterpreter& interpreter, bus::Sender& sender, Wait wait);
    ~InstallationReadOut();
    InstallationReadOut(const InstallationReadOut&) = delete;
    InstallationReadOut& operator=(const InstallationReadOut&) = delete;

    // Every slot range of the member's type (those that meet `within`, when given), read and
    // compared with its slot image. `linkUp` false stops the member's remaining ranges. With
    // `only`, just the ranges that hold one of those slots are read and only those slots
    // compared.
    MemberComparison readOut(HeadlessProject& project, const ChosenMember& who,
                             const std::function<bool()>& linkUp,
                             const std::optional<SlotRange>& within = std::nullopt,
                             const std::optional<QSet<int>>& only = std::nullopt);

private:
    ReadOutSession& sessionFor(const ModuleType& type);

    bus::TelegramInterpreter& m_interpreter;
    bus::Sender& m_sender;
    Wait m_wait;
    std::map<const ModuleType*, std::unique_ptr<ReadOutSession>> m_sessions;
};

enum class ReportFormat { Text, Csv, Json };
std::optional<ReportFormat> reportFormat(const QString& name);
// The summary of a read-out run: per member the counts and the differing slots.
QString comparisonReport(const QList<MemberComparison>& members, ReportFormat format);
// Telegrams as the reports write them: "05 f1 + 80 00", "-" for none.
QString telegramsText(const QList<SlotValue>& values);

// The comparison as lines of a grid or a printed list: one per differing slot and per range
// the module did not answer; with `everyMember`, also one for each member that is Ok and for
// each member skipped, so that a printed record names every module of the run.
struct ComparisonLine {
    ChosenMember who;
    int slot = 0;      // 0: the line names no slot
    QStringList cells; // under comparisonColumns()
};
QStringList comparisonColumns();
QList<int> comparisonColumnWidths();
QList<ComparisonLine> comparisonLines(const QList<MemberComparison>& members, bool everyMember);
// The printed list's title and the file "Afdrukken" writes into the project folder.
inline constexpr char kComparisonTitle[] = "Installatie vergelijken";
inline constexpr char kComparisonPdf[] = "Vergelijking.PDF";

} // namespace zvr::modules
