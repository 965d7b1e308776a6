#include "sensor_command.h"

#include "cli_args.h"
#include "cli_link.h"

#include "bus/interpreter.h"
#include "bus/readback.h"
#include "bus/sender.h"
#include "modules/member_module.h"
#include "modules/sensor_module.h"

#include <QHash>

#include <memory>
#include <optional>

using namespace zvr;
using namespace zvr::modules;

namespace zvrctl {

namespace {

constexpr int kUsageError = 2;
constexpr int kFailed = 1;

struct SensorOptions {
    QString project;
    QString member;
    LinkOptions link;
    bool dryRun = false;
};

SensorOptions parseOptions(const QString& command, const QStringList& args) {
    SensorOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (o.link.take(args, i))
            continue;
        if (a == QLatin1String("--project"))
            o.project = takeValue(args, i);
        else if (a == QLatin1String("--member"))
            o.member = takeValue(args, i);
        else if (a == QLatin1String("--dry-run"))
            o.dryRun = true;
        else
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
    }
    if (o.project.isEmpty() || o.member.isEmpty())
        throw UsageError(
            QStringLiteral("'sensor %1' needs --project DIR and --member NAME").arg(command));
    if (!o.dryRun)
        o.link.require(QStringLiteral(" (or --dry-run)"));
    return o;
}

// Where the read-backs land: the fields by name, as a window's controls would get them.
class FieldCatcher : public bus::ReadBackTarget {
public:
    void writeField(const QString& field, int value) override { fields.insert(field, value); }
    void runOperation(const QString&) override {}
    void readBackExpired(const QString&) override { expired = true; }
    QHash<QString, int> fields;
    bool expired = false;
};

bool isAndSensor(WindowId window) {
    return window == WindowId::PXR || window == WindowId::VDT || window == WindowId::AYR;
}

int runRead(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl sensor read");
    SensorOptions o;
    try {
        o = parseOptions(QStringLiteral("read"), args);
    } catch (const UsageError& e) {
        err << who << ": " << e.message << Qt::endl;
        return kUsageError;
    }
    HeadlessProject project;
    if (const Status s = project.open(o.project); !s) {
        err << who << ": " << s.errorText() << Qt::endl;
        return kFailed;
    }
    const auto member = project.selectMember(o.member);
    if (!member) {
        err << who << ": " << member.errorText() << Qt::endl;
        return kFailed;
    }
    const ModuleType& type = *member->type;
    if (!isAndSensor(type.window) && type.window != WindowId::PHQ) {
        err << who << ": " << member->member.member.name << " (" << type.windowClass()
            << ") is no sensor with read-backs" << Qt::endl;
        return kFailed;
    }
    // The type's declared read-backs, in their order: the And inputs and state, or the level.
    const QList<ReadBack>& reads = type.readBacks;
    if (o.dryRun) {
        for (const ReadBack& r : reads)
            for (const bus::Telegram& t : readRequest(member->member, r.code))
                out << t.toHex() << '\n';
        out.flush();
        return 0;
    }
    const std::unique_ptr<bus::Link> link = openLink(o.link, who, err);
    if (!link)
        return kFailed;
    bus::Sender sender;
    sender.addLink(link.get());
    bus::TelegramInterpreter interpreter;
    QObject::connect(link.get(), &bus::Link::telegramReceived, &interpreter,
                     [&interpreter](bus::Telegram t) { interpreter.receiveTelegram(t); });
    FieldCatcher catcher;
    for (const ReadBack& r : reads) {
        bus::ReadBackWait* wait = interpreter.router().registerWait(
            type.windowClass() + QLatin1Char('.') + r.flag, &catcher);
        if (!wait) {
            err << who << ": " << type.windowClass() << "." << r.flag << " is not routed"
                << Qt::endl;
            return kFailed;
        }
        wait->arm();
        sender.send(readRequest(member->member, r.code));
        waitFor([&] { return !wait->isArmed() || catcher.expired || !link->isUp(); },
                2 * bus::kReadBackTimeoutMs);
        if (wait->isArmed()) {
            err << who << ": " << r.flag << ": geen antwoord van de module" << Qt::endl;
            interpreter.router().unregisterOwner(&catcher);
            return kFailed;
        }
    }
    interpreter.router().unregisterOwner(&catcher);
    if (isAndSensor(type.window)) {
        out << "And ingangen: "
            << andInputDigits(catcher.fields.value(QStringLiteral("edAskAndin"))) << '\n'
            << "And functie: " << andStateText(catcher.fields.value(QStringLiteral("edAskAnd")))
            << '\n';
    } else {
        const int low = catcher.fields.value(QStringLiteral("edAskValA"));
        const int high = catcher.fields.value(QStringLiteral("edAskValG"));
        out << "Meetwaarde: " << (Level{low, high}.value()) << '\n';
    }
    out.flush();
    return 0;
}

} // namespace

void printSensorUsage(QTextStream& out) {
    out << "  zvrctl sensor read --project DIR --member NAME|MEMBERID\n"
           "         (--tcp HOST:PORT | --serial DEVICE [--old-interface] | --dry-run)\n"
           "      a motion detector's, voltage detector's or wind sensor's And inputs (four\n"
           "      digits in label order) and And state, or a light sensor's level\n";
}

int runSensor(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.isEmpty()) {
        err << "zvrctl sensor: read" << Qt::endl;
        printSensorUsage(err);
        return kUsageError;
    }
    const QString sub = args.first();
    if (sub == QLatin1String("read"))
        return runRead(args.mid(1), out, err);
    err << "zvrctl sensor: unknown command '" << sub << "'" << Qt::endl;
    printSensorUsage(err);
    return kUsageError;
}

} // namespace zvrctl
