/*
 * Implements `zvrctl table dump`. It reads a table file into a datapacket Packet and, with
 * --table, reloads that packet through the named table's definition. It then writes the result to
 * standard output as CSV or JSON. Argument problems return kUsageError, and a file that cannot be
 * read or loaded returns kFileError.
 */
#include "table_command.h"

#include "cli_args.h"

#include "data/datapacket/datapacket.h"
#include "data/table.h"
#include "project/project_data.h"

#include <cstdio>

namespace zvrctl {

namespace {

// This status marks a file that could not be read or loaded, as opposed to an argument problem.
constexpr int kFileError = 1;

} // namespace

void printTableUsage(QTextStream& out) {
    out << "  zvrctl table dump FILE [--format csv|json] [--table NAME]\n"
           "      prints the stored columns of every row of a table file, change log applied\n";
}

int runTable(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.isEmpty() || args.first() != QLatin1String("dump")) {
        err << "zvrctl table: expected 'dump'\n";
        printTableUsage(err);
        return kUsageError;
    }
    QString file;
    QString format = QStringLiteral("csv");
    QString table;
    // The loop starts at 1 to skip the word dump.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option given last, without its value, falls through to the unknown-option branch. A
        // repeated option keeps its last value.
        if ((a == QLatin1String("--format") || a == QLatin1String("--table")) &&
            i + 1 < args.size()) {
            (a == QLatin1String("--format") ? format : table) = args[++i];
        } else if (a.startsWith(QLatin1String("--"))) {
            err << "zvrctl table dump: unknown option " << a << '\n';
            return kUsageError;
        } else if (file.isEmpty()) {
            file = a;
        } else {
            err << "zvrctl table dump: unexpected argument " << a << '\n';
            return kUsageError;
        }
    }
    if (file.isEmpty()) {
        err << "zvrctl table dump: no FILE given\n";
        return kUsageError;
    }
    // The format is checked before the file is read, so a bad --format never touches the file.
    if (format != QLatin1String("csv") && format != QLatin1String("json")) {
        err << "zvrctl table dump: --format is csv or json, not " << format << '\n';
        return kUsageError;
    }
    zvr::Result<zvr::datapacket::Packet> packet = zvr::datapacket::readFile(file);
    if (!packet) {
        err << "zvrctl: " << packet.errorText() << '\n';
        return kFileError;
    }
    if (!table.isEmpty()) {
        // Read into the table's own definition: its stored columns, in its order, and the
        // error of a column the file lacks.
        const std::unique_ptr<zvr::data::Table> definition =
            zvr::project::createTableDefinition(table);
        if (!definition) {
            err << "zvrctl table dump: unknown table " << table << '\n';
            return kUsageError;
        }
        // A load failure is reported as a file error, with the file name, because the table name
        // itself was valid.
        if (const zvr::Status loaded = definition->loadPacket(*packet); !loaded) {
            err << "zvrctl: " << file << ": " << loaded.errorText() << '\n';
            return kFileError;
        }
        packet = definition->toPacket();
    }
    // out is flushed first because the bytes go to stdout through fwrite, not through the
    // QTextStream. Anything buffered in out is therefore written before the dump.
    out.flush();
    const QByteArray bytes = format == QLatin1String("json") ? zvr::datapacket::toJson(*packet)
                                                             : zvr::datapacket::toCsv(*packet);
    // The CSV or JSON bytes are written as they are, with no text codec in between.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace zvrctl
