/*
 * Runs the `project` subcommand: new, check [--repair], backup, restore, history, diff and revert.
 * The check first deals with an interrupted save journal, then reads every table file through a
 * ProjectStore backed by a temporary program folder, repairing failed files when asked. It ends
 * with a cross-table pass (checkMembersAndRows) that reads the data packets directly and may save
 * detached targets in one save. history, diff and revert read `--name VALUE` options through
 * historyOptions, whose UsageError runProject turns into a usage failure. The exit code is 0,
 * kProjectError for project failures or problems found, and kUsageError for argument mistakes.
 */
#include "project_command.h"

#include "cli_args.h"

#include "data/column_names.h"
#include "data/datapacket/datapacket.h"
#include "data/module_catalogue.h"
#include "members/default_rows.h"
#include "members/member_removal.h"
#include "platform/core_platform.h"
#include "project/project_backup.h"
#include "project/project_data.h"
#include "project/project_history.h"
#include "project/project_store.h"
#include "project/save_set.h"
#include "project/table_repair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

namespace zvrctl {

namespace {

namespace column = zvr::data::column;
using zvr::datapacket::Packet;

// Exit code for a failed project operation, and for a check that found anything wrong.
constexpr int kProjectError = 1;

// QList::value gives an invalid QVariant for an index out of range, including the -1 of a missing
// field, so a missing field reads as empty text.
QString valueText(const QVariant& v) {
    return v.isValid() ? v.toString() : QString();
}

// A table file's packet, when it reads.
std::optional<Packet> readPacket(const QString& dir, const QString& file) {
    // Says nothing on failure: a missing or unreadable file just gives no packet, and the per-file
    // check reports why.
    const QString path = zvr::project::resolveFileIgnoringCase(dir, file);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    auto packet = zvr::datapacket::readFile(path);
    if (!packet)
        return std::nullopt;
    return std::move(packet).value();
}

// A member ID as the members table makes them: it starts with the member's number; the
// action tables' other targets (a pause, raw data, a relay timer) start with a letter.
bool looksLikeMemberId(const QString& id) {
    // For example "12" or "3A" counts as a member ID, while "P1" and the empty string do not.
    return !id.isEmpty() && id.front().isDigit();
}

// The rows that do not fit the members: a member without the rows its type always has, rows
// of a member that does not exist, and targets that name one. With `repair` the rows of a
// member that does not exist are removed and such targets detached (as a member's removal
// does), in one save.
int checkMembersAndRows(const QString& dir, bool repair, bool detach, QTextStream& out) {
    // An unreadable members file gives zero problems here, since it has already failed the file
    // check.
    const auto members = readPacket(dir, QStringLiteral("Members.xml"));
    if (!members)
        return 0; // the file check said why
    const int idField = members->fieldIndex(column::MemberID);
    const int nameField = members->fieldIndex(column::Name);
    const int versionField = members->fieldIndex(column::Version);
    // Maps member ID to name; if an ID appears twice, the later row's name wins.
    QHash<QString, QString> names;
    for (const auto& row : members->rows)
        names.insert(valueText(row.value(idField)), valueText(row.value(nameField)));

    int problems = 0;
    zvr::project::SaveSet set;
    // Caches each file's packet, or its absence, so each file is read at most once. The second
    // pass edits the cached packets in place through the returned reference.
    QHash<QString, std::optional<Packet>> tables;
    const auto tableOf = [&](const QString& file) -> std::optional<Packet>& {
        auto it = tables.find(file);
        if (it == tables.end())
            it = tables.insert(file, readPacket(dir, file));
        return *it;
    };

    for (const auto& row : members->rows) {
        const QString id = valueText(row.value(idField));
        const zvr::data::ModuleTypeRow* type =
            zvr::data::catalogueRowOfVersion(valueText(row.value(versionField)));
        // Only members whose type is in the catalogue, has an action table and has default rows
        // for its window class are expected to have rows.
        if (!type || !type->hasActionTable() || !zvr::members::defaultRowsFor(type->windowClass()))
            continue;
        const std::optional<Packet>& actions = tableOf(type->file);
        // An action table that does not read is left to the file check.
        if (!actions)
            continue;
        const int owner = actions->fieldIndex(column::MemberID);
        const bool hasRows =
            std::any_of(actions->rows.cbegin(), actions->rows.cend(),
                        [&](const auto& r) { return valueText(r.value(owner)) == id; });
        if (hasRows)
            continue;
        ++problems;
        out << "Members.xml: member " << valueText(row.value(nameField)) << " (" << id
            << ") has no rows in " << type->file << '\n';
    }

    // Files without a MemberID column are skipped. In a file that has one, a missing ActionID or
    // ActionNr column reads as empty text, so no target is checked and the slot is blank.
    for (const zvr::project::TableFile& f : zvr::project::projectTableFiles()) {
        std::optional<Packet>& packet = tableOf(f.file);
        if (!packet)
            continue;
        const int owner = packet->fieldIndex(column::MemberID);
        const int target = packet->fieldIndex(column::ActionID);
        const int slot = packet->fieldIndex(column::ActionNr);
        if (owner < 0)
            continue;
        const int onOff = packet->fieldIndex(column::On_Off);
        const int function = packet->fieldIndex(column::Function);
        const int flank = packet->fieldIndex(column::Flank);
        bool changed = false;
        QMap<QString, QStringList> orphans; // a member that does not exist: its rows' slots
        for (QList<QVariant>& row : packet->rows) {
            const QString ownerId = valueText(row.value(owner));
            const QString where = slot >= 0 ? valueText(row.value(slot)) : QString();
            // Rows with an empty owner are not orphans and still get their target checked. Orphan
            // rows are only collected, and their targets are not looked at.
            if (!ownerId.isEmpty() && !names.contains(ownerId)) {
                orphans[ownerId] << where;
                continue;
            }
            const QString targetId = target >= 0 ? valueText(row.value(target)) : QString();
            // Only targets that look like a member ID are checked, so pauses, raw data and relay
            // timers (which start with a letter) pass.
            if (!looksLikeMemberId(targetId) || names.contains(targetId))
                continue;
            ++problems;
            out << f.file << ": member " << names.value(ownerId, ownerId)
                << (where.isEmpty() ? QString() : QStringLiteral(" slot ") + where) << " points at "
                << targetId << ", which does not exist" << (repair && detach ? " (detached)" : "")
                << '\n';
            // The row is detached in the cached packet on every run, but the change reaches disk
            // only with repair and detach, and "(detached)" is printed only then.
            zvr::members::detachTarget(row, {target, onOff, function, flank});
            changed = true;
        }
        // Rows whose member does not exist are named, never removed here: their member may be
        // what a damaged members file lost.
        for (auto it = orphans.cbegin(); it != orphans.cend(); ++it) {
            // Each orphaned member counts as one problem, however many rows it has, for example "3
            // row(s) of member 17 … (slots 1, 2, 5)".
            ++problems;
            out << f.file << ": " << it->size() << " row(s) of member " << it.key()
                << ", which does not exist (slots " << it->join(QStringLiteral(", ")) << ")\n";
        }
        // Each changed file joins the set as its new bytes, under the file's real on-disk name.
        if (changed && repair && detach) {
            set.addBytes(zvr::project::resolveFileIgnoringCase(dir, f.file),
                         zvr::datapacket::toBytes(*packet));
        }
    }
    // Every detached file is written in one save labelled "project check --repair". A failed save
    // is reported on `out`, and the problems stay counted.
    if (repair && !set.isEmpty()) {
        if (const zvr::Status s =
                zvr::project::saveTogether(dir, set, QStringLiteral("project check --repair"),
                                           {zvr::project::kDefaultKeptVersions, {}});
            !s)
            out << "not repaired: " << s.errorText() << '\n';
    }
    // The problems are returned even after a repair, so a repairing check that found something
    // still exits with kProjectError.
    return problems;
}

// Prints one line per table file; non-zero when anything is wrong. `createMissing` makes the
// missing files (a new project); without `repair` nothing in the folder changes.
int check(const QString& dir, bool createMissing, bool repair, QTextStream& out) {
    // Counts every failed line: the journal, each table file, and each problem from the
    // cross-table pass.
    int failures = 0;
    bool membersSalvaged = false;
    // Only --repair recovers an interrupted save; without it the journal is just inspected,
    // keeping the folder unchanged.
    const zvr::project::SaveRecovery journal = repair ? zvr::project::recoverInterruptedSave(dir)
                                                      : zvr::project::inspectInterruptedSave(dir);
    // A leftover journal counts as a failure even once recovery has dealt with it.
    if (journal.kind != zvr::project::SaveRecovery::Kind::None) {
        ++failures;
        out << zvr::project::kSaveJournal << ": "
            << (repair ? journal.text()
                       : QStringLiteral("a save did not end; opening the project or --repair "
                                        "will see to it (%1)")
                             .arg(journal.text()))
            << '\n';
    }
    // The tables read the function and edge names of a program folder; a check needs only
    // their built-in defaults, and writes nothing there.
    QTemporaryDir appDir;
    // The temporary program folder is removed when `appDir` goes out of scope at the end of this
    // function. ProjectData and ProjectStore take its path with a trailing slash.
    zvr::CorePlatform platform;
    zvr::project::ProjectData data(appDir.path() + QLatin1Char('/'));
    zvr::project::ProjectStore store(appDir.path() + QLatin1Char('/'), platform, &data, nullptr);
    for (const auto& line : store.checkProject(dir, createMissing)) {
        if (line.ok) {
            out << line.file << ": " << line.status << '\n';
            continue;
        }
        ++failures;
        if (!repair) {
            out << line.file << ": " << line.status << '\n';
            continue;
        }
        // The repair runs before the status line is printed, but the line shows checkProject's
        // status, followed by the repair's report lines indented below it.
        const auto repaired = zvr::project::repairTableFile(data, dir, line.file, platform.now(),
                                                            zvr::project::kDefaultKeptVersions);
        out << line.file << ": " << line.status << '\n';
        // Set whenever Members.xml failed under --repair, even if the repair itself failed.
        if (line.file.compare(QStringLiteral("Members.xml"), Qt::CaseInsensitive) == 0)
            membersSalvaged = true;
        if (!repaired) {
            out << "  not repaired: " << repaired.errorText() << '\n';
            continue;
        }
        for (const QString& text : repaired->report)
            out << "  " << text << '\n';
    }
    // After a salvaged members file, targets are only reported and not detached, since the members
    // they name may be the ones the salvage lost.
    failures += checkMembersAndRows(dir, repair, !membersSalvaged, out);
    out.flush();
    return failures == 0 ? 0 : kProjectError;
}

// `project backup DIR --to TARGET [--without-versions]` and `project restore DIR --from
// TARGET`: the copies of the backup window, without asking. Prints the files the receiving
// folder then holds.
int copyCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    // The caller sends only "backup" or "restore" here, and args[0] is always one of them.
    const bool backup = args[0] == QLatin1String("backup");
    const QString option = backup ? QStringLiteral("--to") : QStringLiteral("--from");
    QStringList rest = args;
    // removeAll drops every "--without-versions" for backup. For restore the flag stays, so the
    // size check fails and it becomes a usage error.
    const bool withoutVersions = backup && rest.removeAll(QStringLiteral("--without-versions")) > 0;
    // The rest has to be exactly command, DIR, option, TARGET; for example "backup /p --to /b
    // --without-versions" leaves four words.
    if (rest.size() != 4 || rest[2] != option) {
        err << "zvrctl project " << args[0] << ": expected 'DIR " << option << " TARGET'"
            << (backup ? " [--without-versions]" : "") << '\n';
        printProjectUsage(err);
        return kUsageError;
    }
    const QString dir = rest[1];
    const QString target = rest[3];
    zvr::CorePlatform platform;
    if (backup) {
        // Earlier versions go into the backup unless --without-versions was given.
        const zvr::project::BackupOptions options{!withoutVersions};
        if (const zvr::Status s = zvr::project::backItUp(platform, dir, target, options); !s) {
            err << "zvrctl project backup: " << s.errorText() << '\n';
            return kProjectError;
        }
    } else {
        const auto restored = zvr::project::restoreBackup(platform, dir, target);
        if (!restored) {
            err << "zvrctl project restore: " << restored.errorText() << '\n';
            return kProjectError;
        }
        // A dated copy of DIR is reported only when the restore made one.
        if (!restored->datedCopy.isEmpty())
            out << "kept " << dir << " as " << restored->datedCopy << '\n';
    }
    // Lists the folder that received the files: TARGET after a backup, DIR after a restore.
    for (const QString& file : zvr::project::listFileDir(backup ? target : dir))
        out << file << '\n';
    out.flush();
    return 0;
}

// The options after DIR: --name VALUE pairs among `known`.
QHash<QString, QString> historyOptions(const QStringList& args, const QStringList& known) {
    QHash<QString, QString> options;
    // Starts after the command and DIR. Every later word has to be "--name" with a name in
    // `known`, and its value comes from takeValue. A repeated option keeps its last value.
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1String("--")) || !known.contains(arg.mid(2)))
            throw UsageError(QStringLiteral("unexpected '%1'").arg(arg));
        options.insert(arg.mid(2), takeValue(args, i));
    }
    // --format is checked for every caller; when it is absent it counts as text, so revert, which
    // does not accept it, passes.
    const QString format = options.value(QStringLiteral("format"), QStringLiteral("text"));
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        throw UsageError(QStringLiteral("--format is text or json, not '%1'").arg(format));
    return options;
}

void printJson(const QJsonArray& array, QTextStream& out) {
    out << QJsonDocument(array).toJson(QJsonDocument::Indented);
}

// `project history DIR [--format text|json]`: the earlier versions, newest first.
int history(const QStringList& args, QTextStream& out) {
    const auto options = historyOptions(args, {QStringLiteral("format")});
    // With no versions the output is an empty JSON array, or nothing in text form.
    const QList<zvr::project::ProjectVersion> versions = zvr::project::listVersions(args[1]);
    if (options.value(QStringLiteral("format")) == QLatin1String("json")) {
        QJsonArray list;
        for (qsizetype i = 0; i < versions.size(); ++i) {
            const auto& v = versions[i];
            QJsonArray files;
            for (const auto& f : v.files)
                files.append(QJsonObject{
                    {QStringLiteral("file"), f.file},
                    {QStringLiteral("existed"), f.existed},
                    {QStringLiteral("rowsAdded"), f.rowsAdded},
                    {QStringLiteral("rowsRemoved"), f.rowsRemoved},
                    {QStringLiteral("members"), QJsonArray::fromStringList(f.members)}});
            // Numbers start at 1 for the newest version, the same numbers diff and revert take.
            list.append(QJsonObject{{QStringLiteral("number"), int(i + 1)},
                                    {QStringLiteral("time"), v.time.toString(Qt::ISODate)},
                                    {QStringLiteral("action"), v.action},
                                    {QStringLiteral("files"), files}});
        }
        printJson(list, out);
        return 0;
    }
    for (qsizetype i = 0; i < versions.size(); ++i) {
        const auto& v = versions[i];
        // Text form: one tab-separated line per version, then one tab-indented line per file, for
        // example "+3 -1 rows; members Pump, Door".
        out << i + 1 << '\t' << v.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t'
            << v.action << '\n';
        for (const auto& f : v.files) {
            out << '\t' << f.file << ": ";
            if (!f.existed)
                out << "made by this save, ";
            out << '+' << f.rowsAdded << " -" << f.rowsRemoved << " rows";
            if (!f.members.isEmpty())
                out << "; members " << f.members.join(QStringLiteral(", "));
            out << '\n';
        }
    }
    return 0;
}

// An absent option gives `fallback`; a given one has to be a number from 0 to 1000000, otherwise
// parseNumber reports it under "--name".
int versionOption(const QHash<QString, QString>& options, const QString& name, int fallback) {
    if (!options.contains(name))
        return fallback;
    return parseNumber(options.value(name), 0, 1000000, QStringLiteral("--") + name);
}

// `project diff DIR [--from N] [--to M] [--format text|json]`: version N (default 1) against
// version M (default 0, the project now).
int diff(const QStringList& args, QTextStream& out, QTextStream& err) {
    const auto options = historyOptions(
        args, {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("format")});
    // Version 0 stands for the project as it is now, so the defaults compare version 1 with the
    // current files.
    const int from = versionOption(options, QStringLiteral("from"), 1);
    const int to = versionOption(options, QStringLiteral("to"), 0);
    const auto differences = zvr::project::diffVersions(args[1], from, to);
    if (!differences) {
        err << "zvrctl project diff: " << differences.errorText() << '\n';
        return kProjectError;
    }
    if (options.value(QStringLiteral("format")) == QLatin1String("json")) {
        QJsonArray list;
        for (const auto& d : *differences)
            list.append(QJsonObject{{QStringLiteral("file"), d.file},
                                    {QStringLiteral("member"), d.member},
                                    {QStringLiteral("slot"), d.slot},
                                    {QStringLiteral("before"), d.before},
                                    {QStringLiteral("after"), d.after}});
        printJson(list, out);
        return 0;
    }
    for (const auto& d : *differences) {
        out << d.file << '\t' << d.member;
        if (!d.slot.isEmpty())
            out << " slot " << d.slot;
        // An empty side prints as "(none)", which shows a slot that was added or removed.
        out << ": " << (d.before.isEmpty() ? QStringLiteral("(none)") : d.before) << " -> "
            << (d.after.isEmpty() ? QStringLiteral("(none)") : d.after) << '\n';
    }
    return 0;
}

// `project revert DIR --to N`.
int revert(const QStringList& args, QTextStream& out, QTextStream& err) {
    const auto options = historyOptions(args, {QStringLiteral("to")});
    // --to is required, so versionOption's fallback is never used here.
    if (!options.contains(QStringLiteral("to")))
        throw UsageError(QStringLiteral("--to is needed"));
    const int n = versionOption(options, QStringLiteral("to"), 1);
    const auto written =
        zvr::project::revertToVersion(args[1], n, zvr::project::kDefaultKeptVersions);
    if (!written) {
        err << "zvrctl project revert: " << written.errorText() << '\n';
        return kProjectError;
    }
    // Prints each file that the revert wrote.
    for (const QString& file : *written)
        out << file << '\n';
    return 0;
}

} // namespace

void printProjectUsage(QTextStream& out) {
    out << "  zvrctl project new DIR      creates a project folder with every table file\n"
           "  zvrctl project check DIR [--repair]\n"
           "                              reads every table file of a project: ok, missing or "
           "the error,\n"
           "                              members without their rows and rows of members that "
           "do not exist;\n"
           "                              changes nothing; with --repair puts damaged files back "
           "from the\n"
           "                              newest earlier version that reads (or keeps the rows "
           "that read)\n"
           "                              and detaches rows from members that do not exist\n"
           "  zvrctl project backup DIR --to TARGET [--without-versions]\n"
           "                              copies the project folder with its sub-folders (and "
           "its earlier\n"
           "                              versions, unless --without-versions) into TARGET\n"
           "  zvrctl project restore DIR --from TARGET\n"
           "                              keeps a dated copy of DIR beside it, then copies "
           "TARGET into DIR\n"
           "  zvrctl project history DIR [--format text|json]\n"
           "                              the earlier versions, 1 being the project before its "
           "last save\n"
           "  zvrctl project diff DIR [--from N] [--to M] [--format text|json]\n"
           "                              what differs member by member and slot by slot "
           "(default: version 1\n"
           "                              to the project now, 0)\n"
           "  zvrctl project revert DIR --to N\n"
           "                              puts version N back, keeping the project as it is as "
           "a new version\n";
}

int runProject(const QStringList& args, QTextStream& out, QTextStream& err) {
    // backup and restore are sent off before DIR is made absolute, and they parse their own
    // arguments.
    if (!args.isEmpty() &&
        (args[0] == QLatin1String("backup") || args[0] == QLatin1String("restore")))
        return copyCommand(args, out, err);
    const QStringList commands = {QStringLiteral("new"), QStringLiteral("check"),
                                  QStringLiteral("history"), QStringLiteral("diff"),
                                  QStringLiteral("revert")};
    // Any other command needs a known name and a DIR.
    if (args.size() < 2 || !commands.contains(args[0])) {
        err << "zvrctl project: expected 'new DIR', 'check DIR [--repair]', 'history DIR', "
               "'diff DIR', 'revert DIR --to N', 'backup DIR --to TARGET' or 'restore DIR "
               "--from TARGET'\n";
        printProjectUsage(err);
        return kUsageError;
    }
    const QString& command = args[0];
    // The remaining commands use the absolute DIR for their own checks; history, diff and revert
    // still read args[1] for the versions.
    const QString dir = QDir(args[1]).absolutePath();
    // UsageError thrown by historyOptions, versionOption or the checks below is turned into a
    // usage failure naming the subcommand.
    try {
        if (command == QLatin1String("new")) {
            if (args.size() != 2)
                throw UsageError(QStringLiteral("expected 'new DIR'"));
            // new refuses any existing path, even an empty folder.
            if (QFileInfo::exists(dir)) {
                err << "zvrctl project new: " << dir << " exists already\n";
                return kProjectError;
            }
            if (!QDir().mkpath(dir)) {
                err << "zvrctl project new: cannot make " << dir << '\n';
                return kProjectError;
            }
            // A new project is a check that makes the missing files and repairs nothing; its
            // output is the per-file status list.
            return check(dir, true, false, out);
        }
        if (!QFileInfo(dir).isDir()) {
            err << "zvrctl project " << command << ": " << dir << " is not a folder\n";
            return kProjectError;
        }
        if (command == QLatin1String("check")) {
            // check accepts only "--repair" as its single extra word.
            const bool repair = args.size() == 3 && args[2] == QLatin1String("--repair");
            if (args.size() > 3 || (args.size() == 3 && !repair))
                throw UsageError(QStringLiteral("unexpected '%1'").arg(args.last()));
            return check(dir, false, repair, out);
        }
        if (command == QLatin1String("history"))
            return history(args, out);
        if (command == QLatin1String("diff"))
            return diff(args, out, err);
        // The only command left at this point is revert.
        return revert(args, out, err);
    } catch (const UsageError& e) {
        return usageFailed(err, QStringLiteral("zvrctl project ") + command, e);
    }
}

} // namespace zvrctl
