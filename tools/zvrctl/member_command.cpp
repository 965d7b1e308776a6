/*
 * Implements the add and list member commands and routes move, remove and find to runMemberChange.
 * add checks the options against the module type that the version selects, loads the project's
 * members file into a ProjectData and creates the member, and a second one when asked, through the
 * creation code. list loads the members file into a standalone table and prints it as text, CSV or
 * JSON, optionally with each module's state against what the project knows it holds. Usage errors
 * thrown by either command reach runMember, which prints the message and the full member usage.
 */
#include "member_command.h"

#include "cli_args.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "member_change_command.h"
#include "members/member_creation.h"
#include "members/table_files.h"
#include "modules/member_module.h"
#include "modules/module_state.h"
#include "platform/core_platform.h"
#include "project/known_images.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "project/save_set.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace zvrctl {

namespace {

// Exit status when the folder is not a project, a table fails to load or creation is refused;
// usage errors return kUsageError instead.
constexpr int kMemberError = 1;

// The options of a command: --name VALUE pairs, each at most once.
QHash<QString, QString> parseOptions(const QStringList& args, const QStringList& known) {
    QHash<QString, QString> options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Unlike the change commands' parser, every option here takes a value, so list removes
        // --state before this runs.
        if (!arg.startsWith(QLatin1String("--")) || !known.contains(arg.mid(2)))
            throw UsageError(QStringLiteral("unexpected '%1'").arg(arg));
        if (options.contains(arg.mid(2)))
            throw UsageError(QStringLiteral("%1 given twice").arg(arg));
        options.insert(arg.mid(2), takeValue(args, i));
    }
    return options;
}

// Throws UsageError naming the option when it was not given; the check is on presence, not on the
// value.
QString required(const QHash<QString, QString>& options, const char* name) {
    const QString key = QString::fromLatin1(name);
    if (!options.contains(key))
        throw UsageError(QStringLiteral("--%1 is needed").arg(key));
    return options.value(key);
}

// The members file of a project folder; empty when the folder holds none.
QString membersFile(const QString& dir) {
    // resolveFileIgnoringCase finds the file under whatever spelling it has in the folder; the
    // path is returned only when that file exists.
    const QString path = zvr::project::resolveFileIgnoringCase(dir, QStringLiteral("Members.xml"));
    return QFileInfo::exists(path) ? path : QString();
}

// A message of the window for a terminal: its line breaks as new lines.
QString forTerminal(QString message) {
    return message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Builds a NewMemberRequest from the options, checks it against the type the version selects, then
// creates the member and prints each new id with its name.
int add(const QStringList& args, QTextStream& out, QTextStream& err) {
    const auto options = parseOptions(
        args, {QStringLiteral("project"), QStringLiteral("name"), QStringLiteral("version"),
               QStringLiteral("group"), QStringLiteral("address"), QStringLiteral("second-name"),
               QStringLiteral("second-group"), QStringLiteral("second-address"),
               QStringLiteral("second-version"), QStringLiteral("pins")});
    const QString dir = required(options, "project");
    zvr::members::NewMemberRequest r;
    r.name = required(options, "name");
    r.version = required(options, "version");
    r.group = required(options, "group");
    r.address = required(options, "address");
    // A second member is asked for by any one of --second-name, --second-group or
    // --second-address; --second-version alone does not ask for one.
    const bool second = options.contains(QStringLiteral("second-name")) ||
                        options.contains(QStringLiteral("second-group")) ||
                        options.contains(QStringLiteral("second-address"));
    const auto type = zvr::members::memberTypeForVersion(r.version, second);
    if (!type)
        throw UsageError(QStringLiteral("no module type begins version '%1'").arg(r.version));
    // The request must match the type: a pair type without the second options, or a second member
    // for a type that is not a pair, is a usage error.
    if (second != type->pair)
        throw UsageError(
            type->pair
                ? QStringLiteral("a %1 is created as a pair: give --second-name, "
                                 "--second-group and --second-address")
                      .arg(type->code)
                : QStringLiteral("only a relay (KXW) or a six-button module (BT6W6R) takes a "
                                 "second member"));
    if (second) {
        r.secondName = required(options, "second-name");
        r.secondGroup = required(options, "second-group");
        r.secondAddress = required(options, "second-address");
        // The second member takes the first one's version unless --second-version is given.
        r.secondVersion = options.value(QStringLiteral("second-version"), r.version);
    }
    if (options.contains(QStringLiteral("pins"))) {
        // Only a type with inputs takes --pins. parseNumber allows 2 to 6, and the odd values 3
        // and 5 are refused just after.
        if (!type->inputCount)
            throw UsageError(QStringLiteral("--pins is for an input module (BTQ)"));
        r.pins = parseNumber(required(options, "pins"), 2, 6, QStringLiteral("--pins"));
        if (r.pins % 2 != 0)
            throw UsageError(QStringLiteral("--pins is 2, 4 or 6"));
    }
    // The entry, member type and picture all come from the chosen type, never from the options.
    r.type = *type;
    r.entry = type->code;
    r.memberType = type->memberType;
    r.picture = type->picture;

    // A save that did not end is finished or undone before the project is read, as opening
    // the project in the program does.
    zvr::project::recoverInterruptedSave(dir);
    // The interrupted-save recovery just above runs before this check, even on a folder that then
    // turns out to hold no Members.xml.
    const QString file = membersFile(dir);
    if (file.isEmpty()) {
        err << "zvrctl member add: " << dir << " is not a project folder (no Members.xml)\n";
        return kMemberError;
    }
    // The tables read the function names of a program folder; their defaults do here.
    QTemporaryDir appDir;
    // The temporary program folder and the data built over it are removed when add returns.
    zvr::project::ProjectData data(appDir.path() + QLatin1Char('/'));
    // Only the members table is loaded from the file before createMember runs.
    zvr::data::Table* members = data.project().cdsMembers();
    if (const zvr::Status loaded = members->loadFromFile(file); !loaded) {
        err << "zvrctl member add: " << loaded.errorText() << '\n';
        return kMemberError;
    }
    zvr::members::FolderTableFiles files(data, dir);
    zvr::CorePlatform platform;
    // The creation time comes from the platform clock. A refusal prints the creation code's
    // message on err and returns kMemberError.
    const auto created = zvr::members::createMember(data, files, r, platform.now());
    if (!created) {
        err << "zvrctl member add: " << forTerminal(created.errorText()) << '\n';
        return kMemberError;
    }
    // memberIds and names are read index by index, one line per created member, as id, tab, name.
    for (int i = 0; i < created->memberIds.size(); ++i)
        out << created->memberIds[i] << '\t' << created->names[i] << '\n';
    out.flush();
    return 0;
}

int list(QStringList args, QTextStream& out, QTextStream& err) {
    // --state: each member's module against the project (current, out of date, unknown).
    const bool withState = args.removeAll(QStringLiteral("--state")) > 0;
    // --state is removed before option parsing because it takes no value; given more than once, it
    // is still accepted.
    const auto options = parseOptions(args, {QStringLiteral("project"), QStringLiteral("format")});
    const QString dir = required(options, "project");
    const QString format = options.value(QStringLiteral("format"), QStringLiteral("text"));
    if (format != QLatin1String("text") && format != QLatin1String("csv") &&
        format != QLatin1String("json"))
        throw UsageError(QStringLiteral("--format is text, csv or json, not '%1'").arg(format));
    const QString file = membersFile(dir);
    if (file.isEmpty()) {
        err << "zvrctl member list: " << dir << " is not a project folder (no Members.xml)\n";
        return kMemberError;
    }
    // A standalone members table, loaded from the file alone without opening the project.
    auto members = zvr::data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    if (const zvr::Status loaded = members->loadFromFile(file); !loaded) {
        err << "zvrctl member list: " << loaded.errorText() << '\n';
        return kMemberError;
    }
    const QStringList columns = {QStringLiteral("MemberID"), QStringLiteral("Group"),
                                 QStringLiteral("Address"),  QStringLiteral("Name"),
                                 QStringLiteral("Version"),  QStringLiteral("MemberType")};
    QHash<QString, zvr::modules::MemberState> states;
    // States need the whole project opened, which list otherwise avoids.
    if (withState) {
        zvr::modules::HeadlessProject project;
        if (const zvr::Status s = project.open(dir); !s) {
            err << "zvrctl member list: " << s.errorText() << '\n';
            return kMemberError;
        }
        // When the known images cannot be read, a warning is printed and an empty set is used, so
        // every member shows as unknown rather than the command failing.
        const auto known = zvr::project::KnownImages::load(dir);
        if (!known)
            err << "zvrctl member list: " << known.errorText()
                << "; every member is taken as unknown\n";
        states = zvr::modules::memberStates(project, known ? *known : zvr::project::KnownImages{});
    }
    // A member with no state entry shows "-"; stateOf is called only with --state.
    const auto stateOf = [&](const QString& memberId) {
        const auto it = states.constFind(memberId);
        return it == states.cend() ? QStringLiteral("-") : it->text();
    };
    QJsonArray json;
    // The CSV header names the six columns, plus State when --state is given.
    if (format == QLatin1String("csv"))
        out << columns.join(QLatin1Char(',')) << (withState ? QStringLiteral(",State") : QString())
            << '\n';
    for (members->first(); !members->eof(); members->next()) {
        const auto text = [&](const QString& column) { return members->value(column).toString(); };
        if (format == QLatin1String("text")) {
            // Group/address is padded on the right to seven characters so the names line up; for
            // example "1/12" is followed by three spaces.
            out << QStringLiteral("%1/%2")
                       .arg(text(QStringLiteral("Group")), text(QStringLiteral("Address")))
                       .leftJustified(7)
                << text(QStringLiteral("Name")) << "  [" << text(QStringLiteral("Version")) << "]  "
                << text(QStringLiteral("MemberID"));
            if (withState)
                out << "  " << stateOf(text(QStringLiteral("MemberID")));
            out << '\n';
        } else if (format == QLatin1String("csv")) {
            QStringList fields;
            for (const QString& column : columns)
                fields << csvField(text(column));
            if (withState)
                fields << csvField(stateOf(text(QStringLiteral("MemberID"))));
            out << fields.join(QLatin1Char(',')) << '\n';
        } else {
            QJsonObject o;
            for (const QString& column : columns) {
                const QVariant value = members->value(column);
                // A null value becomes JSON null and any other value keeps its variant type, so
                // numbers stay numbers in JSON while text and CSV print strings.
                o.insert(column, value.isNull() ? QJsonValue() : QJsonValue::fromVariant(value));
            }
            if (withState)
                o.insert(QStringLiteral("State"), stateOf(text(QStringLiteral("MemberID"))));
            json.append(o);
        }
    }
    // The JSON array is built over all rows and printed once at the end.
    if (format == QLatin1String("json"))
        out << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented));
    out.flush();
    return 0;
}

} // namespace

void printMemberUsage(QTextStream& out) {
    out << "  zvrctl member add --project DIR --name NAME --version VERSION --group G "
           "--address A\n"
           "      [--second-name N --second-group G2 --second-address A2 "
           "[--second-version V2]] [--pins 2|4|6]\n"
           "                              creates a member as the creation window does, with "
           "its\n"
           "                              default action rows, zones and scene members\n"
           "  zvrctl member list --project DIR [--format text|csv|json] [--state]\n"
           "                              the members in group/address order; --state adds\n"
           "                              each module against the project: current, out of\n"
           "                              date (and how many slots) or unknown\n";
    printMemberChangeUsage(out);
}

// Dispatches on the first argument and hands the remaining arguments to the verb.
int runMember(const QStringList& args, QTextStream& out, QTextStream& err) {
    try {
        if (args.isEmpty())
            throw UsageError(QStringLiteral("expected add, list, move, remove or find"));
        if (args.first() == QLatin1String("add"))
            return add(args.mid(1), out, err);
        if (args.first() == QLatin1String("list"))
            return list(args.mid(1), out, err);
        // move, remove and find have their own parser and catch their own usage errors.
        if (isMemberChangeVerb(args.first()))
            return runMemberChange(args.first(), args.mid(1), out, err);
        throw UsageError(
            QStringLiteral("expected add, list, move, remove or find, not '%1'").arg(args.first()));
    } catch (const UsageError& e) {
        // Usage errors from add and list land here and print the whole member usage, change verbs
        // included.
        err << "zvrctl member: " << e.message << '\n';
        printMemberUsage(err);
        return kUsageError;
    }
}

} // namespace zvrctl
