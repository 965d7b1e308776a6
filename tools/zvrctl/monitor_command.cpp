/*
 * Runs the monitor command: it parses the arguments, can load the project's members so senders get
 * names, and opens the link with its signals wired to a local QEventLoop. Each received telegram
 * goes through TelegramInterpreter, whose observer formats one line and counts it. The loop ends
 * when the --count limit is reached or the link reports it was lost. Output is flushed once per
 * burst by a zero-delay timer, and again before the link is closed.
 */
#include "monitor_command.h"
#include "cli_args.h"
#include "cli_link.h"

#include "bus/interpreter.h"
#include "pctouch/pctouch_tables.h"
#include "project/project_store.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <memory>
#include <optional>

using namespace zvr::bus;

namespace zvrctl {

namespace {

// Returned when openLink gives no link; argument and project errors return kUsageError instead.
constexpr int kLinkError = 1;

enum class Format { Text, Csv, Json };

struct MonitorOptions {
    LinkOptions link;
    QString project;
    // Empty means no limit; parseOptions only ever stores values of at least 1.
    std::optional<qint64> count;
    Format format = Format::Text;
};

MonitorOptions parseOptions(const QStringList& args) {
    MonitorOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&] { return takeValue(args, i); };
        // Link options are tried first, and whatever they consume skips the monitor's own checks.
        if (o.link.take(args, i))
            continue;
        if (a == QLatin1String("--project")) {
            o.project = value();
        } else if (a == QLatin1String("--count")) {
            const QString text = value();
            bool ok = false;
            // For example "--count 5x" fails to convert and "--count 0" is below 1, so both are
            // usage errors.
            const qint64 n = text.toLongLong(&ok);
            if (!ok || n < 1)
                throw UsageError(
                    QStringLiteral("--count must be a number of at least 1, not '%1'").arg(text));
            o.count = n;
        } else if (a == QLatin1String("--format")) {
            const QString f = value();
            if (f == QLatin1String("text"))
                o.format = Format::Text;
            else if (f == QLatin1String("csv"))
                o.format = Format::Csv;
            else if (f == QLatin1String("json"))
                o.format = Format::Json;
            else
                throw UsageError(QStringLiteral("--format is text, csv or json, not '%1'").arg(f));
        } else {
            throw UsageError(QStringLiteral("unexpected argument '%1'").arg(a));
        }
    }
    // Checked only after every argument has been accepted.
    o.link.require();
    return o;
}

// ISO 8601 local time with milliseconds and the offset from UTC.
QString isoTime(const QDateTime& time) {
    // Converting to a fixed offset makes the text end in the offset, such as "+02:00", instead of
    // relying on the time spec.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QString formatLine(const Interpretation& t, Format format) {
    switch (format) {
    case Format::Text:
        return t.line;
    case Format::Csv:
        // The column order matches the header that runMonitor writes; name and member_id stay
        // empty for a telegram without a sender.
        return QStringList{isoTime(t.time),
                           QString::number(t.function),
                           csvField(t.functionName),
                           QString::number(t.group),
                           QString::number(t.byte0),
                           t.hasSender() ? csvField(t.senderName) : QString(),
                           t.hasSender() ? csvField(t.memberId) : QString()}
            .join(QLatin1Char(','));
    case Format::Json: {
        QJsonObject o;
        o.insert(QStringLiteral("time"), isoTime(t.time));
        o.insert(QStringLiteral("function"), t.function);
        o.insert(QStringLiteral("function_name"), t.functionName);
        o.insert(QStringLiteral("group"), t.group);
        o.insert(QStringLiteral("byte0"), t.byte0);
        // A telegram without a sender gets JSON null here, not an empty string.
        o.insert(QStringLiteral("name"), t.hasSender() ? QJsonValue(t.senderName) : QJsonValue());
        o.insert(QStringLiteral("member_id"),
                 t.hasSender() ? QJsonValue(t.memberId) : QJsonValue());
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

} // namespace

// The project's members as the touch panel loads them, by group and address.
std::unique_ptr<zvr::data::Table> loadMonitorMembers(const QString& projectDir) {
    const QString file =
        zvr::project::resolveFileIgnoringCase(projectDir, QStringLiteral("Members.xml"));
    if (!QFileInfo::exists(file))
        throw UsageError(QStringLiteral("no Members.xml in %1").arg(projectDir));
    auto members = zvr::pctouch::createPCTouchTableDefinition(QStringLiteral("cdsLookup1"));
    if (const zvr::Status s = members->loadFromFile(file); !s)
        throw UsageError(s.errorText());
    return members;
}

void printMonitorUsage(QTextStream& out) {
    out << "  zvrctl monitor (--tcp HOST:PORT | --serial DEVICE [--old-interface]) "
           "[--project DIR] [--count N] [--format text|csv|json]\n"
           "      one line per received telegram until N telegrams or the link closes;\n"
           "      text is the bus monitor's line, csv and json carry the time, function, "
           "group,\n"
           "      byte 0 and the sender (names from the project's members with --project)\n";
}

int runMonitor(const QStringList& args, QTextStream& out, QTextStream& err) {
    MonitorOptions options;
    std::unique_ptr<zvr::data::Table> members;
    try {
        options = parseOptions(args);
        if (!options.project.isEmpty())
            members = loadMonitorMembers(options.project);
    } catch (const UsageError& e) {
        err << "zvrctl monitor: " << e.message << Qt::endl;
        return kUsageError;
    }

    TelegramInterpreter interpreter;
    // Only the second slot is filled; without --project it is null and senders stay unnamed.
    interpreter.setTables({nullptr, members.get(), nullptr, nullptr, nullptr});
    QEventLoop loop;
    qint64 printed = 0;
    if (options.format == Format::Csv)
        out << "time,function,function_name,group,byte0,name,member_id\n";
    interpreter.setObserver([&](const Interpretation& t) {
        // This drops telegrams that arrive after the limit but before the loop stops; with --count
        // 2, a third telegram in the same burst is not printed.
        if (options.count && printed >= *options.count)
            return;
        out << formatLine(t, options.format) << '\n';
        ++printed;
        if (options.count && printed >= *options.count)
            loop.quit();
    });
    // Lines go out as each burst has been read.
    QTimer flush;
    // A zero-delay single-shot timer fires once the queued events have been handled, so a burst of
    // telegrams costs one flush, not one per line.
    flush.setSingleShot(true);
    QObject::connect(&flush, &QTimer::timeout, [&] { out.flush(); });
    auto receive = [&](Telegram telegram) {
        interpreter.receiveTelegram(telegram);
        if (!flush.isActive())
            flush.start(0);
    };

    QString closed;
    const std::unique_ptr<Link> link =
        openLink(options.link, QStringLiteral("zvrctl monitor"), err, [&](Link& opening) {
            QObject::connect(&opening, &Link::telegramReceived, &loop, receive);
            QObject::connect(&opening, &Link::lost, &loop, [&](const QString& reason) {
                closed = reason;
                loop.quit();
            });
        });
    if (!link)
        return kLinkError;
    // The limit or a loss may already have occurred during opening; a QEventLoop ignores quit()
    // called before exec(), so starting it then would wait without end.
    if ((!options.count || printed < *options.count) && closed.isEmpty() && link->isUp())
        loop.exec();
    out.flush();
    // A lost link is reported on err, but the exit status stays 0.
    if (!closed.isEmpty())
        err << "zvrctl monitor: the link closed after " << printed << " telegrams (" << closed
            << ")" << Qt::endl;
    closeLink(*link);
    return 0;
}

} // namespace zvrctl
