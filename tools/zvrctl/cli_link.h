#pragma once

#include "bus/link.h"
#include "bus/telegram.h"

#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>

namespace zvrctl {

// The bus interface a command talks to: `--tcp HOST:PORT` or `--serial DEVICE
// [--old-interface]`.
struct LinkOptions {
    QString tcp;
    QString serial;
    bool olderInterface = false;

    // Takes the link option at args[i] (and its value, moving i past it); false when args[i] is
    // not one. A missing value is a UsageError.
    bool take(const QStringList& args, qsizetype& i);
    bool given() const { return !tcp.isEmpty() || !serial.isEmpty(); }
    // Exactly one of --tcp and --serial, and a well-formed endpoint; a UsageError otherwise
    // (`alternative` names what else the command accepts, e.g. " (or --dry-run)").
    void require(const QString& alternative = {}) const;
    // The endpoint or the device, as the messages name it.
    QString name() const { return tcp.isEmpty() ? serial : tcp; }
};

// The module a command sends to: `--group G --address A`, the link options, and `--dry-run`
// (print the telegrams, connect to nothing).
struct TargetOptions {
    std::optional<int> group;
    std::optional<int> address;
    bool dryRun = false;
    LinkOptions link;

    // Takes one of these options at args[i] (and its value, moving i past it); false when
    // args[i] is none of them. A bad or missing value is a UsageError.
    bool take(const QStringList& args, qsizetype& i);
    bool hasModule() const { return group && address; }
    // A link unless --dry-run was given; a UsageError otherwise.
    void requireLinkUnlessDryRun() const;
};

// The options of a command on one member of a project: --project DIR, --member M (name or
// MemberID), the link options and --dry-run.
struct MemberOptions {
    QString project;
    QString member;
    TargetOptions target;

    // Takes one of these options at args[i] (and its value, moving i past it); false when
    // args[i] is none of them.
    bool take(const QStringList& args, qsizetype& i);
    // --project and --member given, and a link unless --dry-run; a UsageError naming
    // `command` otherwise.
    void require(const QString& command) const;
};

// Prints each telegram as two hex bytes (--dry-run), or sends the sequence over the link as
// sendOverLink does.
int sendOrPrint(const TargetOptions& target, const zvr::bus::Sequence& sequence, QTextStream& out,
                QTextStream& err);

// Opens the link and waits until it is up; null, with the reason on err after `who` (for example
// "zvrctl monitor"), when it does not come up. `wire` is called with the link before it opens:
// a peer may send as soon as the link is up, and what it sends then reaches what `wire` connected.
std::unique_ptr<zvr::bus::Link> openLink(const LinkOptions& options, const QString& who,
                                         QTextStream& err,
                                         const std::function<void(zvr::bus::Link&)>& wire = {});
// Closes a link openLink opened.
void closeLink(zvr::bus::Link& link);
// Opens the link, sends the sequence, waits until it has left and closes the link. 0 when it
// did; 1 with the reason and "N of M telegrams went out" on err otherwise.
int sendOverLink(const LinkOptions& options, const zvr::bus::Sequence& sequence, QTextStream& err);

// Runs the event loop until the condition holds or the deadline passes.
bool waitFor(const std::function<bool()>& done, int timeoutMs);

} // namespace zvrctl
