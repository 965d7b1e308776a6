// zvr-manual: the installer's manual (ZelvaronHandleiding.pdf) from its Markdown chapters and
// the pictures of the windows. The build runs it; it needs no display.
#include "reports/manual_book.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QTextStream>

namespace {

// Takes the stream so the same text serves --help on stdout and wrong arguments on stderr.
void printUsage(QTextStream& out) {
    out << "zvr-manual: the installer's manual from its chapters\n\n"
           "  zvr-manual --chapters DIR --pictures DIR --out FILE [--version TEXT]\n"
           "      writes FILE (PDF) from the chapters DIR/NN-name.md, with the pictures\n"
           "      they name read from the pictures DIR; names the pictures of that folder\n"
           "      that no chapter shows\n";
}

} // namespace

// Exit code 0 means the PDF was written, 1 means reading, making the folder or writing failed, and
// 2 means wrong arguments.
int main(int argc, char** argv) {
    // Fonts need a platform; a build has no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    // Help is honoured anywhere on the command line, before any other argument is parsed.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        printUsage(out);
        return 0;
    }
    QString chapters;
    QString pictures;
    QString output;
    QString version;
    // Each option consumes the next argument as its value. An unknown word, or an option with no
    // value after it, gives exit code 2. A repeated option keeps its last value, so "--out a.pdf
    // --out b.pdf" writes b.pdf.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        QString* target = a == QLatin1String("--chapters")   ? &chapters
                          : a == QLatin1String("--pictures") ? &pictures
                          : a == QLatin1String("--out")      ? &output
                          : a == QLatin1String("--version")  ? &version
                                                             : nullptr;
        if (!target || i + 1 >= args.size()) {
            printUsage(err);
            return 2;
        }
        *target = args.at(++i);
    }
    // --version is optional, and an empty version is passed on to the cover as it is.
    if (chapters.isEmpty() || pictures.isEmpty() || output.isEmpty()) {
        printUsage(err);
        return 2;
    }

    const auto read = zvr::reports::readManualChapters(chapters);
    if (!read) {
        err << "zvr-manual: " << read.errorText() << "\n";
        return 1;
    }
    // Makes the output's folder before the PDF is written into it.
    if (!QDir().mkpath(QFileInfo(output).absolutePath())) {
        err << "zvr-manual: cannot make the folder of " << output << "\n";
        return 1;
    }
    const zvr::reports::ManualCover cover{QStringLiteral("Zelvaron Configuratiesoftware"),
                                          QStringLiteral("Handleiding voor de installateur"),
                                          version};
    const auto book = zvr::reports::writeManualPdf(cover, *read, pictures, output);
    if (!book) {
        err << "zvr-manual: " << book.errorText() << "\n";
        return 1;
    }
    // Collects the picture names the book used, then lists the folder's .png files sorted by name.
    // Each unused picture is warned about on stderr, but the exit code stays 0.
    const QSet<QString> shown(book->pictures.begin(), book->pictures.end());
    for (const QString& name :
         QDir(pictures).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        if (!shown.contains(name))
            err << "zvr-manual: no chapter shows " << name << "\n";
    }
    // Prints the page, chapter and picture counts of the finished book.
    out << QFileInfo(output).fileName() << ": " << book->pageCount << " pages, " << read->size()
        << " chapters, " << book->pictures.size() << " pictures\n";
    return 0;
}
