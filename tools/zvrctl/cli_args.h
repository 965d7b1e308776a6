#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <initializer_list>
#include <utility>

namespace zvrctl {

// The exit status of every command: 0 done, kFailed when the work failed (the link, a file, a
// check that is not Ok), kUsageError for a command line that cannot be followed.
inline constexpr int kFailed = 1;
inline constexpr int kUsageError = 2;

// A command line that cannot be followed; the commands print it and exit with status 2.
class UsageError {
public:
    explicit UsageError(QString text) : message(std::move(text)) {}
    QString message;
};

// Says the error as "who: message" and gives kUsageError.
int usageFailed(QTextStream& err, const QString& who, const UsageError& e);

// The value of the option at args[i], moving i onto it; a UsageError "--x needs a value" when
// the command line ends there.
QString takeValue(const QStringList& args, qsizetype& i);
// A decimal or 0x-hex number in [min, max]; `what` names it in the error.
int parseNumber(const QString& text, int min, int max, const QString& what);
// A CSV field: quoted, with doubled quotes, when it holds a comma, a quote or a line break.
QString csvField(const QString& text);
// "HOST:PORT" of --tcp.
std::pair<QString, quint16> parseEndpoint(const QString& text);

// One subcommand of a command ("set" of "zvrctl clock").
struct Subcommand {
    const char* name;
    int (*run)(const QStringList& args, QTextStream& out, QTextStream& err);
};
// Runs the subcommand args[0] names on the rest of args; without one, or with one it does not
// know, says which there are ("zvrctl clock: set, read or timer"), prints the usage and gives
// status 2.
int runSubcommand(const QString& command, const QStringList& args,
                  std::initializer_list<Subcommand> subcommands, void (*usage)(QTextStream&),
                  QTextStream& out, QTextStream& err);

} // namespace zvrctl
