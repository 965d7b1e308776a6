/*
 * Carries out the member verbs move, remove and find for a project folder from the command line.
 * runMemberChange checks each verb's options, opens the project through OpenProject without
 * writing to it, locates the member by id or name and passes its id to move, remove or find. move
 * plans the change, prints the planned telegrams, sends them over a link before it writes the
 * project, and then reports the action rows that still aim at the old place. remove and find hand
 * the work to the removal and search code and print its counts. A bad command line returns
 * kUsageError, a refusal returns kRefused and success returns 0.
 */
#include "member_change_command.h"

#include "cli_args.h"
#include "cli_link.h"
#include "data/table.h"
#include "members/member_by_name.h"
#include "members/member_change.h"
#include "members/member_removal.h"
#include "members/member_search.h"
#include "members/table_files.h"
#include "platform/core_platform.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <climits>
#include <memory>

namespace zvrctl {

namespace {

// Exit status of a refusal: the project could not be opened, the member was not found, or the
// change or removal was turned down. It is kept apart from kUsageError, which is for a bad command
// line.
constexpr int kRefused = 1;

// --name VALUE pairs, each at most once; flags take no value.
QHash<QString, QString> parseOptions(const QStringList& args, const QStringList& known,
                                     const QStringList& flags = {}) {
    QHash<QString, QString> options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const QString name = arg.mid(2);
        // The option name is the text after the two dashes. An argument without them, or one that
        // is in neither known nor flags (a stray value, say), is refused.
        if (!arg.startsWith(QLatin1String("--")) || !(known.contains(name) || flags.contains(name)))
            throw UsageError(QStringLiteral("unexpected '%1'").arg(arg));
        if (options.contains(name))
            throw UsageError(QStringLiteral("%1 given twice").arg(arg));
        // A flag takes no value, so it is stored as "1" and only its presence is read later, as
        // with dry-run.
        if (flags.contains(name)) {
            options.insert(name, QStringLiteral("1"));
            continue;
        }
        options.insert(name, takeValue(args, i));
    }
    // Every verb needs --project and --member; the per-verb checks in runMemberChange run after
    // this.
    for (const char* needed : {"project", "member"}) {
        if (!options.contains(QString::fromLatin1(needed)))
            throw UsageError(QStringLiteral("--%1 is needed").arg(QString::fromLatin1(needed)));
    }
    return options;
}

// A message of the windows for a terminal: its line breaks as new lines.
QString forTerminal(QString message) {
    // Each carriage return becomes a line feed, so "a\rb" prints as two lines and a "\r\n" pair
    // gives two line feeds.
    return message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The project of a folder, opened as the program opens it (nothing is connected).
struct OpenProject {
    // Declared first so that it is destroyed last, after the data and store built over its path.
    QTemporaryDir appDir;
    zvr::CorePlatform platform;
    std::unique_ptr<zvr::project::ProjectData> data;
    std::unique_ptr<zvr::project::ProjectStore> store;
    // Refers to the store, and because it is declared after the store it is destroyed before it.
    std::unique_ptr<zvr::members::StoreTableFiles> files;

    bool open(const QString& dir) {
        // The tables read the function and edge names of a program folder; the built-in ones
        // serve here, and nothing is written there.
        const QString app = appDir.path() + QLatin1Char('/');
        data = std::make_unique<zvr::project::ProjectData>(app);
        store = std::make_unique<zvr::project::ProjectStore>(app, platform, data.get(), nullptr);
        // Opening writes nothing into the folder: a dry run or a refused change leaves it as
        // it was.
        store->setOpensWithoutWriting(true);
        data->connectStore(*store);
        files = std::make_unique<zvr::members::StoreTableFiles>(*store);
        // The store and data are built before the folder is checked; a path that is no directory
        // returns false without InitOpenProject being called.
        return QFileInfo(dir).isDir() && store->InitOpenProject(dir);
    }
    // move and find read Name, Version, Group and Address from this table's current row.
    zvr::data::Table& members() { return *data->project().cdsMembers(); }
};

// Parses a number limited to half of int's range in each direction, so any sign passes and no
// group or address range is checked here; a text that is not a number throws the UsageError that
// runMemberChange catches.
int anyNumber(const QString& text, const char* what) {
    return parseNumber(text, INT_MIN / 2, INT_MAX / 2, QString::fromLatin1(what));
}

// Re-addresses one member. The old group, address, name and version default to the table's current
// row and the options override them. The plan then decides which telegrams are needed, and the
// project is written only after they are sent.
int move(OpenProject& p, const QString& memberId, const QHash<QString, QString>& o,
         QTextStream& out, QTextStream& err) {
    zvr::data::Table& members = p.members();
    zvr::members::MemberChangeRequest r;
    r.memberId = memberId;
    // --name renames the member; without it the current name is kept.
    r.name = o.value(QStringLiteral("name"), members.value(QStringLiteral("Name")).toString());
    r.version = members.value(QStringLiteral("Version")).toString();
    r.oldGroup = members.value(QStringLiteral("Group")).toInt();
    r.oldAddress = members.value(QStringLiteral("Address")).toInt();
    // --old-group and --old-address replace the place read from the table, each on its own.
    if (o.contains(QStringLiteral("old-group")))
        r.oldGroup = anyNumber(o.value(QStringLiteral("old-group")), "old group");
    if (o.contains(QStringLiteral("old-address")))
        r.oldAddress = anyNumber(o.value(QStringLiteral("old-address")), "old address");
    // Both are present because runMemberChange required them before opening the project; a text
    // that is not a number throws UsageError out of this function.
    r.newGroup = anyNumber(o.value(QStringLiteral("group")), "group");
    r.newAddress = anyNumber(o.value(QStringLiteral("address")), "address");

    // A failed plan and a protected member are both refused before anything is printed or sent, so
    // neither the folder nor the bus is touched.
    const auto plan = zvr::members::planMemberChange(members, r);
    if (!plan) {
        err << "zvrctl member move: " << forTerminal(plan.errorText()) << Qt::endl;
        return kRefused;
    }
    if (plan->kind == zvr::members::MemberChangeKind::Protected) {
        err << "zvrctl member move: " << forTerminal(zvr::members::kModulePartMoveWarning)
            << Qt::endl;
        return kRefused;
    }
    const bool dryRun = o.contains(QStringLiteral("dry-run"));
    // The planned telegrams are printed as hex on every path, not only for a dry run, and before
    // anything is sent.
    for (const zvr::bus::Telegram& t : plan->telegrams)
        out << t.toHex() << '\n';
    if (dryRun) {
        // A dry run stops here, so applyMemberChange is never reached; the project was also opened
        // without writing.
        out.flush();
        return 0;
    }
    // The module is told first: when it cannot be reached, the project keeps the place the
    // module still has.
    LinkOptions link;
    link.tcp = o.value(QStringLiteral("tcp"));
    link.serial = o.value(QStringLiteral("serial"));
    // A plan without telegrams goes straight to the project change, with neither a link nor a
    // note.
    if (!plan->telegrams.isEmpty()) {
        if (link.given()) {
            out.flush();
            // A non-zero result from the link becomes the exit status, and the project is left
            // unchanged.
            if (const int sent = sendOverLink(link, plan->telegrams, err); sent != 0)
                return sent;
        } else {
            // --project-only: the installer re-addresses the module another way.
            err << "zvrctl member move: nothing sent (--project-only); the project is changed"
                << Qt::endl;
        }
    }
    // The project is written only after the telegrams went out, when none were needed, or when
    // --project-only was given.
    if (const zvr::Status s = zvr::members::applyMemberChange(members, r, *plan); !s) {
        err << "zvrctl member move: " << forTerminal(s.errorText()) << Qt::endl;
        return kRefused;
    }
    out << r.name << ": " << r.newGroup << '/' << r.newAddress << Qt::endl;
    if (!plan->telegrams.isEmpty()) {
        // Modules hold the address of every member they aim at: the rows aimed at the moved
        // member still name its old place until their modules are programmed again.
        int aimed = 0;
        QStringList where;
        for (const zvr::members::SearchCount& c :
             zvr::members::searchMember(p.data->project(), *p.files, memberId)) {
            if (c.count > 0) {
                aimed += c.count;
                where << QStringLiteral("%1 %2").arg(c.key).arg(c.count);
            }
        }
        if (aimed > 0)
            out << aimed << " action rows aim at " << forTerminal(r.name) << " ("
                << where.join(QStringLiteral(", "))
                << "): program their modules again (zvrctl member find lists them)" << Qt::endl;
    }
    return 0;
}

// Removes the member through the removal code and prints its name and the number of rows detached
// and deleted, plus a note when references remain. A refusal prints its message on err and returns
// kRefused.
int remove(OpenProject& p, const QString& memberId, QTextStream& out, QTextStream& err) {
    const auto removed = zvr::members::removeMember(p.data->project(), *p.files, memberId);
    if (!removed) {
        err << "zvrctl member remove: " << forTerminal(removed.errorText()) << Qt::endl;
        return kRefused;
    }
    out << "removed " << removed->name << " (" << memberId << "): " << removed->detached
        << " rows detached, " << removed->deleted << " own rows deleted\n";
    if (const QString note = zvr::members::remainingReferencesText(removed->remaining);
        !note.isEmpty())
        out << forTerminal(note) << '\n';
    out.flush();
    return 0;
}

// Reports how many action rows aim at the member in each search table. format is empty when
// --format was not given, and that takes the text branch just as "text" does.
int find(OpenProject& p, const QString& memberId, const QString& format, QTextStream& out) {
    const QString name = p.members().value(QStringLiteral("Name")).toString();
    const QList<zvr::members::SearchCount> counts =
        zvr::members::searchMember(p.data->project(), *p.files, memberId);
    if (format == QLatin1String("json")) {
        QJsonArray tables;
        for (const zvr::members::SearchCount& c : counts) {
            QJsonObject t{{QStringLiteral("table"), c.key},
                          {QStringLiteral("file"), zvr::members::searchTable(c.key)->file},
                          {QStringLiteral("count"), c.count}};
            // The problem field appears only when the search set one; count is written either way.
            if (!c.problem.isEmpty())
                t.insert(QStringLiteral("problem"), c.problem);
            tables.append(t);
        }
        const QJsonObject doc{{QStringLiteral("memberId"), memberId},
                              {QStringLiteral("name"), name},
                              {QStringLiteral("tables"), tables}};
        out << QJsonDocument(doc).toJson(QJsonDocument::Indented);
    } else {
        // Text form: a heading with the name and member id, then one tab-separated line per table,
        // with any problem in brackets.
        out << name << " (" << memberId << ")\n";
        for (const zvr::members::SearchCount& c : counts) {
            out << c.key << '\t' << c.count;
            if (!c.problem.isEmpty())
                out << "\t(" << c.problem << ')';
            out << '\n';
        }
    }
    out.flush();
    return 0;
}

} // namespace

// Exactly the three verbs runMemberChange handles; runMember uses this to route move, remove and
// find here.
bool isMemberChangeVerb(const QString& verb) {
    return verb == QLatin1String("move") || verb == QLatin1String("remove") ||
           verb == QLatin1String("find");
}

// The change verbs' part of the usage text; printMemberUsage appends it after the add and list
// lines.
void printMemberChangeUsage(QTextStream& out) {
    out << "  zvrctl member move --project DIR --member NAME|MEMBERID --group G --address A\n"
           "               [--name NEW] [--old-group G --old-address A]\n"
           "               (--tcp HOST:PORT | --serial DEV | --dry-run | --project-only)\n"
           "                              re-addresses a member as the change window does:\n"
           "                              the three telegrams go out first, then the project\n"
           "                              is written (--dry-run prints them, writes nothing;\n"
           "                              --project-only writes the project and sends nothing,\n"
           "                              for a module re-addressed another way)\n"
           "  zvrctl member remove --project DIR --member NAME|MEMBERID\n"
           "                              removes a member and detaches every action aimed at it\n"
           "  zvrctl member find --project DIR --member NAME|MEMBERID [--format text|json]\n"
           "                              counts the action rows aimed at a member, per table\n";
}

// The whole command line is checked before the project is opened, so a usage error never touches
// the folder; every refusal after that returns kRefused.
int runMemberChange(const QString& verb, const QStringList& args, QTextStream& out,
                    QTextStream& err) {
    QHash<QString, QString> options;
    try {
        if (verb == QLatin1String("move")) {
            options = parseOptions(
                args,
                {QStringLiteral("project"), QStringLiteral("member"), QStringLiteral("group"),
                 QStringLiteral("address"), QStringLiteral("name"), QStringLiteral("old-group"),
                 QStringLiteral("old-address"), QStringLiteral("tcp"), QStringLiteral("serial")},
                {QStringLiteral("dry-run"), QStringLiteral("project-only")});
            // move also needs the new place; the checks that follow apply only to move.
            for (const char* needed : {"group", "address"}) {
                if (!options.contains(QString::fromLatin1(needed)))
                    throw UsageError(
                        QStringLiteral("--%1 is needed").arg(QString::fromLatin1(needed)));
            }
            // Without a link the project would name a place the module does not have: writing
            // only the project is asked for explicitly.
            const int transports = int(options.contains(QStringLiteral("tcp"))) +
                                   int(options.contains(QStringLiteral("serial"))) +
                                   int(options.contains(QStringLiteral("dry-run"))) +
                                   int(options.contains(QStringLiteral("project-only")));
            // Exactly one transport is required: --tcp together with --dry-run counts 2 and is
            // refused, and none at all counts 0 and is refused too.
            if (transports != 1)
                throw UsageError(
                    QStringLiteral("give one of --tcp, --serial, --dry-run and --project-only"));
            // Only the endpoint's form is checked here, so a malformed host:port is a usage error
            // rather than a link failure after the project was opened.
            if (options.contains(QStringLiteral("tcp")))
                parseEndpoint(options.value(QStringLiteral("tcp")));
        } else if (verb == QLatin1String("find")) {
            options = parseOptions(args, {QStringLiteral("project"), QStringLiteral("member"),
                                          QStringLiteral("format")});
            // The "text" default serves only this check; options still lacks format, and find
            // treats that as text.
            const QString format = options.value(QStringLiteral("format"), QStringLiteral("text"));
            if (format != QLatin1String("text") && format != QLatin1String("json"))
                throw UsageError(QStringLiteral("--format is text or json"));
        } else {
            options = parseOptions(args, {QStringLiteral("project"), QStringLiteral("member")});
        }
    } catch (const UsageError& e) {
        // A usage error prints the message and the change verbs' usage, then returns kUsageError.
        err << "zvrctl member " << verb << ": " << e.message << Qt::endl;
        printMemberChangeUsage(err);
        return kUsageError;
    }

    OpenProject project;
    const QString dir = options.value(QStringLiteral("project"));
    if (!project.open(dir)) {
        err << "zvrctl member " << verb << ": cannot open the project " << dir << Qt::endl;
        return kRefused;
    }
    // The member is located by id or by name; only its id goes on to the verb functions.
    const auto found = zvr::members::locateMemberByIdOrName(
        project.members(), options.value(QStringLiteral("member")));
    if (!found) {
        err << "zvrctl member " << verb << ": " << found.errorText() << Qt::endl;
        return kRefused;
    }
    const QString memberId = *found;
    // move parses the group and address numbers itself, so their UsageError is caught here, after
    // the project was opened, and prints no usage text.
    try {
        if (verb == QLatin1String("move"))
            return move(project, memberId, options, out, err);
    } catch (const UsageError& e) {
        err << "zvrctl member move: " << e.message << Qt::endl;
        return kUsageError;
    }
    if (verb == QLatin1String("remove"))
        return remove(project, memberId, out, err);
    // Any verb other than move and remove runs find; runMember calls this only for the three verbs
    // isMemberChangeVerb accepts.
    return find(project, memberId, options.value(QStringLiteral("format")), out);
}

} // namespace zvrctl
