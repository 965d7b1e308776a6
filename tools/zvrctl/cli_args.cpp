/*
 * Holds the command-line helpers shared by the zvrctl commands: option values, bounded numbers,
 * TCP endpoints, CSV fields and dispatch to subcommands. Each bad input is raised as a UsageError,
 * which usageFailed reports with status 2.
 */
#include "cli_args.h"

namespace zvrctl {

QString takeValue(const QStringList& args, qsizetype& i) {
    // Precondition: i indexes the option itself. On success i is left on the value, so the
    // caller's loop increment steps past it.
    if (i + 1 >= args.size())
        throw UsageError(QStringLiteral("%1 needs a value").arg(args[i]));
    return args[++i];
}

int parseNumber(const QString& text, int min, int max, const QString& what) {
    bool ok = false;
    int value = 0;
    // A 0x or 0X prefix selects hex, so "0x1F" gives 31; "0x" alone fails to convert and is
    // reported like any bad number.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    if (!ok || value < min || value > max)
        throw UsageError(QStringLiteral("%1 must be a number from %2 to %3, not '%4'")
                             .arg(what)
                             .arg(min)
                             .arg(max)
                             .arg(text));
    return value;
}

QString csvField(const QString& text) {
    // Text with none of the four special characters is returned as is; otherwise quotes are
    // doubled and the field is wrapped, so a"b becomes "a""b".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

std::pair<QString, quint16> parseEndpoint(const QString& text) {
    // The last colon splits the host from the port, and a missing colon or an empty host is
    // refused: "bus:10001" gives bus and 10001.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        throw UsageError(QStringLiteral("--tcp needs HOST:PORT, not '%1'").arg(text));
    const int port = parseNumber(text.mid(colon + 1), 1, 65535, QStringLiteral("port"));
    return {text.left(colon), quint16(port)};
}

int runSubcommand(const QString& command, const QStringList& args,
                  std::initializer_list<Subcommand> subcommands, void (*usage)(QTextStream&),
                  QTextStream& out, QTextStream& err) {
    const QString name = args.value(0);
    QStringList names;
    for (const Subcommand& s : subcommands) {
        if (name == QLatin1String(s.name))
            return s.run(args.mid(1), out, err);
        names << QString::fromLatin1(s.name);
    }
    err << "zvrctl " << command << ": ";
    if (!name.isEmpty())
        err << "unknown command '" << name << "'; ";
    // Needs at least one subcommand. The last name is joined with "or", giving "set, read or
    // timer", or just the lone name when there is only one.
    const QString last = names.takeLast();
    err << (names.isEmpty() ? last : names.join(QStringLiteral(", ")) + " or " + last) << Qt::endl;
    usage(err);
    return 2;
}

int usageFailed(QTextStream& err, const QString& who, const UsageError& e) {
    err << who << ": " << e.message << Qt::endl;
    return kUsageError;
}

} // namespace zvrctl
