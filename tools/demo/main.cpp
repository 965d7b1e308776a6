// zvr-demo-gen: writes the demo installation (Files/VoorbeeldProject) from its readable
// description, through the program's own tables, or checks that a folder holds it.
#include "demo_project.h"
#include "program_folder.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Takes the stream so the same text serves --help on stdout and wrong arguments on stderr.
void printUsage(QTextStream& out) {
    out << "zvr-demo-gen: the demo installation from its description\n\n"
           "  zvr-demo-gen DESCRIPTION DIR          writes the project's files into DIR\n"
           "  zvr-demo-gen --check DESCRIPTION DIR  says whether DIR holds exactly what\n"
           "                                        DESCRIPTION makes (exit 1 when not)\n"
           "  zvr-demo-gen --settings APPDIR PROJECT PORT\n"
           "      writes APPDIR/zvr.ini: the tool opens PROJECT and connects to the virtual\n"
           "      bus on 127.0.0.1:PORT, nowhere else\n\n"
           "The demo's description is tools/demo/demo_house.txt; its files are committed in\n"
           "examples/VoorbeeldProject.\n";
}

} // namespace

// The first argument picks the mode: help, --settings, --check or writing. Exit code 0 means done,
// 1 means a failure or (with --check) a difference, and 2 means wrong arguments.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Drops the program's own name, so args holds only what the user typed.
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() &&
        (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
        printUsage(out);
        return 0;
    }
    if (!args.isEmpty() && args.first() == QLatin1String("--settings")) {
        bool ok = false;
        // value(3) gives an empty string when there are fewer than four arguments, which makes
        // toInt fail. The size test also rejects extra arguments. For example, "--settings app
        // proj 9000" gives port 9000.
        const int port = args.value(3).toInt(&ok);
        if (args.size() != 4 || !ok) {
            printUsage(err);
            return 2;
        }
        if (const zvr::Status s = zvr::demo::writeVirtualBusSettings(args[1], args[2], port); !s) {
            err << "zvr-demo-gen: " << s.errorText() << Qt::endl;
            return 1;
        }
        return 0;
    }
    // --check counts only as the first argument. Removing it leaves the same two positional
    // arguments that writing takes.
    const bool check = !args.isEmpty() && args.first() == QLatin1String("--check");
    if (check)
        args.removeFirst();
    if (args.size() != 2) {
        printUsage(err);
        return 2;
    }
    const QString& descriptionFile = args[0];
    const QString& dir = args[1];
    const auto description = zvr::demo::readDescription(descriptionFile);
    if (!description) {
        err << "zvr-demo-gen: " << description.errorText() << Qt::endl;
        return 1;
    }
    // The check only reads dir and never writes to it.
    if (check) {
        const auto differences = zvr::demo::compareDemoProject(*description, dir);
        if (!differences) {
            err << "zvr-demo-gen: " << differences.errorText() << Qt::endl;
            return 1;
        }
        if (differences->isEmpty()) {
            out << dir << " holds what " << descriptionFile << " makes" << Qt::endl;
            return 0;
        }
        // Prints every difference and exits 1, so a script or build can fail on a stale folder.
        for (const QString& line : *differences)
            out << line << '\n';
        out << "regenerate with: zvr-demo-gen " << descriptionFile << ' ' << dir << Qt::endl;
        return 1;
    }
    const auto summary = zvr::demo::writeDemoProject(*description, dir);
    if (!summary) {
        err << "zvr-demo-gen: " << summary.errorText() << Qt::endl;
        return 1;
    }
    // Prints a summary from the DemoSummary returned by the writer, with the file count taken from
    // its file list.
    out << summary->members << " members, " << summary->actionRowsInUse << " action rows in use; "
        << summary->files.size() << " files written to " << dir << Qt::endl;
    return 0;
}
