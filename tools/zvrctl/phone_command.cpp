/*
 * Implements `zvrctl phone export`: reads --project and --out, loads the phone tables from the
 * project folder, reads the comfort names from ProjSett.ini, and passes both to exportPhoneData,
 * which saves tables through the callback given and returns the export folder and the files it
 * copied. Members.xml must exist; the other table files start empty when missing.
 */
#include "phone_command.h"

#include "cli_args.h"

#include "phone/phone_export.h"
#include "phone/phone_tables.h"
#include "project/project_settings.h"
#include "project/project_store.h"

#include <QFileInfo>

namespace zvrctl {

namespace {

using namespace Qt::StringLiterals;
using zvr::Status;
using zvr::data::Table;

// Exit code for a missing folder, a failed load or a failed export, kept apart from kUsageError.
constexpr int kProjectError = 1;

// The phone tables read from the project folder's files; a table file the project lacks
// starts empty (the program creates it the same way when it opens the project).
Status loadPhoneTables(zvr::phone::PhoneTables& tables, const QString& dir) {
    const QList<std::pair<Table*, QString>> files = {
        {tables.cdsLookup1(), u"Members.xml"_s},
        {tables.cdsIPhoneNav(), u"iPhoneNav.xml"_s},
        {tables.cdsIPhoneBut(), u"iPhoneBut.xml"_s},
        {tables.cdsIPhoneAct(), u"iPhoneAct.xml"_s},
        {tables.cdsIPhoneReact(), u"iPhoneReact.xml"_s},
        {tables.cdsSettings(), u"iPhoneSettings.xml"_s}};
    for (const auto& [table, name] : files) {
        const QString path = zvr::project::resolveFileIgnoringCase(dir, name);
        // Members is the only table whose missing file is an error, reported by loadFromFile with
        // the path.
        if (!QFileInfo::exists(path) && table != tables.cdsLookup1()) {
            if (const Status s = table->open(); !s)
                return s;
            continue;
        }
        if (const Status s = table->loadFromFile(path); !s)
            return zvr::makeError(path + u": "_s + s.errorText());
    }
    return {};
}

} // namespace

void printPhoneUsage(QTextStream& out) {
    out << "  zvrctl phone export --project DIR [--out FOLDER]\n"
           "      writes the phone tables and the settings row (project name, comfort names)\n"
           "      and copies iPhoneNav, iPhoneBut, iPhoneAct, iPhoneSettings, AGD and Members\n"
           "      into FOLDER (default DIR/IOSExport)\n";
}

int runPhone(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.isEmpty() || args[0] != u"export"_s) {
        err << "zvrctl phone: expected export\n";
        printPhoneUsage(err);
        return kUsageError;
    }
    QString dir;
    QString outDir;
    // Each option needs a following value; an option at the end, or any other argument, is a usage
    // error, and a repeated option keeps the last value.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if ((a == u"--project"_s || a == u"--out"_s) && i + 1 < args.size()) {
            (a == u"--project"_s ? dir : outDir) = args[++i];
        } else {
            err << "zvrctl phone export: unexpected argument " << a << '\n';
            printPhoneUsage(err);
            return kUsageError;
        }
    }
    if (dir.isEmpty()) {
        err << "zvrctl phone export: --project DIR is required\n";
        return kUsageError;
    }
    if (!QFileInfo(dir).isDir()) {
        err << "zvrctl phone export: no project folder " << dir << '\n';
        return kProjectError;
    }

    zvr::phone::PhoneTables tables;
    if (const Status loaded = loadPhoneTables(tables, dir); !loaded) {
        err << "zvrctl phone export: " << loaded.errorText() << '\n';
        return kProjectError;
    }
    const QString projSett = zvr::project::resolveFileIgnoringCase(dir, u"ProjSett.ini"_s);
    zvr::phone::ExportRequest request;
    request.projDir = QFileInfo(dir).absoluteFilePath();
    // Passed as given, so it stays empty when --out is absent.
    request.exportDir = outDir;
    request.comforts = zvr::project::ProjectSettings::read(projSett, QString(), dir).comforts;
    const auto result =
        zvr::phone::exportPhoneData(tables, request, [&dir](Table& table, const QString& file) {
            return table.saveToFile(zvr::project::resolveFileIgnoringCase(dir, file));
        });
    if (!result) {
        err << "zvrctl phone export: " << result.errorText() << '\n';
        return kProjectError;
    }
    // Prints the folder the export reports, then the names of the copied files on the same line.
    out << "exported to " << result->exportDir << ":";
    for (const QString& file : result->copied)
        out << ' ' << file;
    out << '\n';
    return 0;
}

} // namespace zvrctl
