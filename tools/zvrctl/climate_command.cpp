/*
 * Runs the climate subcommands on a temperature sensor member (window HVQ): show reads it live,
 * while comfort, setpoint and store build sequences that are sent or printed. Every command parses
 * its command line before the project is opened. show registers two read-back waits on a telegram
 * interpreter fed from the link and sends Status. Once the first reading arrives, it asks the
 * heating state from inside the catcher's callback, and the results are printed in Dutch. store
 * writes the comfort fields into the project, except with --dry-run, before programming them.
 */
#include "climate_command.h"

#include "cli_args.h"
#include "cli_link.h"
#include "cli_member.h"

#include "bus/climate_display.h"
#include "bus/interpreter.h"
#include "bus/readback.h"
#include "bus/sender.h"
#include "bus/sequences.h"
#include "common/app_dir.h"
#include "modules/climate_module.h"
#include "modules/member_module.h"
#include "project/project_settings.h"

#include <memory>
#include <optional>

using namespace zvr;
using namespace zvr::modules;

namespace zvrctl {

namespace {

// The program's texts are Dutch, and so are its numbers on the command line: "20,5".
QLocale displayLocale() {
    // A Dutch locale reads a decimal comma, so "20,5" parses here; showTemp is given the same
    // locale.
    return QLocale(QLocale::Dutch, QLocale::Belgium);
}

// The live display fed as the window's is: the interpreter writes the fields, a System
// telegram asks for the reading.
class DisplayCatcher : public bus::ReadBackTarget {
public:
    // Every field goes to the display, and a write to edAskVW is taken as the answer to the
    // heating-state question.
    void writeField(const QString& field, int value) override {
        display.writeField(field, value);
        if (field == QLatin1String("edAskVW"))
            stateAnswered = true;
    }
    void runOperation(const QString& operation) override {
        if (operation != QLatin1String("ShowTemp"))
            return;
        // Only the first ShowTemp reading is kept, so onReading fires at most once and the state
        // is asked once.
        if (auto r = display.showTemp(displayLocale()); r && !reading) {
            reading = r;
            if (onReading)
                onReading();
        }
    }
    // Any expired wait sets this, which ends the second wait in runShow.
    void readBackExpired(const QString&) override { expired = true; }

    bus::ClimateLiveDisplay display;
    std::optional<bus::ClimateReading> reading;
    // Set by runShow to ask the heating state as soon as the reading arrives.
    std::function<void()> onReading;
    bool stateAnswered = false;
    bool expired = false;
};

struct ClimateOptions : MemberOptions {
    std::optional<int> comfort;
};

int printTelegrams(const bus::Sequence& sequence, QTextStream& out) {
    for (const bus::Telegram& t : sequence)
        out << t.toHex() << '\n';
    out.flush();
    return 0;
}

// zvrctl climate show: Status to the sensor, its report shown as the window shows it, then
// its heating state asked.
int runShow(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl climate show");
    MemberOptions o;
    try {
        for (qsizetype i = 0; i < args.size(); ++i) {
            if (!o.take(args, i))
                throw UsageError(QStringLiteral("unknown argument '%1'").arg(args[i]));
        }
        o.require(QStringLiteral("climate show"));
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    HeadlessProject project;
    const auto member = openMember(project, o, {WindowId::HVQ}, who, err);
    if (!member)
        return kFailed;
    const project::CurrentMember& m = member->member.member;
    // Both sequences are built before the dry-run check, so --dry-run prints Status followed by
    // the state question without opening a link.
    const bus::Sequence status = bus::seq::status(m.address, m.group);
    const bus::Sequence askState = readRequest(member->member, bus::kHeatingStateCode);
    if (o.target.dryRun)
        return printTelegrams(status + askState, out);

    DisplayCatcher catcher;
    catcher.display.chooseSensor(m.group, m.address);
    catcher.display.setComfortNames(
        project::ProjectSettings::read(joinPath(o.project, QStringLiteral("ProjSett.ini")), {},
                                       o.project)
            .comforts);
    bus::TelegramInterpreter interpreter;
    bus::ReadBackRouter& router = interpreter.router();
    // The waits are registered before the link opens, because the sensor may answer as soon as the
    // link is up; the returns from the link attempt onward unregister the catcher first.
    bus::ReadBackWait* live = router.registerWait(QStringLiteral("THVQ.CheckVal"), &catcher);
    bus::ReadBackWait* state = router.registerWait(QStringLiteral("THVQ.askVW"), &catcher);
    if (!live || !state) {
        err << who << ": THVQ.CheckVal or THVQ.askVW is not routed" << Qt::endl;
        return kFailed;
    }
    const std::unique_ptr<bus::Link> link =
        openLink(o.target.link, who, err, [&interpreter](bus::Link& l) {
            QObject::connect(&l, &bus::Link::telegramReceived, &interpreter,
                             [&interpreter](bus::Telegram t) { interpreter.receiveTelegram(t); });
        });
    if (!link) {
        router.unregisterOwner(&catcher);
        return kFailed;
    }
    bus::Sender sender;
    sender.addLink(link.get());
    // Runs inside the interpreter's handling of the reading: the display is told the state was
    // asked and the state wait is armed before the question is sent, so its answer finds an armed
    // wait.
    catcher.onReading = [&] {
        catcher.display.stateAsked();
        state->arm();
        sender.send(askState);
    };
    live->arm();
    sender.send(status);
    // The first wait ends on the reading or a lost link. The state wait gets twice the read-back
    // time and also ends when any wait expires.
    waitFor([&] { return catcher.reading.has_value() || !link->isUp(); }, bus::kReadBackTimeoutMs);
    if (catcher.reading)
        waitFor([&] { return catcher.stateAnswered || catcher.expired || !link->isUp(); },
                2 * bus::kReadBackTimeoutMs);
    router.unregisterOwner(&catcher);
    // Read before closeLink takes the link down, so the message can tell a dropped connection from
    // no answer.
    const bool linkUp = link->isUp();
    closeLink(*link);
    if (!catcher.reading) {
        err << who << ": " << m.name << ": geen antwoord van de module"
            << (linkUp ? QString() : QStringLiteral(" (de verbinding is weggevallen)")) << Qt::endl;
        return kFailed;
    }
    const bus::ClimateReading& r = *catcher.reading;
    out << "Temp.: " << r.temperature << "  Instelling: " << r.setPoint
        << "  Comfort: " << r.comfort << "  Toestand: "
        << (catcher.stateAnswered ? bus::heatingState(catcher.display.askVW()).text
                                  : QStringLiteral("geen antwoord"))
        << '\n';
    out.flush();
    // A reading without a heating state is printed with "geen antwoord" but still exits with
    // status 1.
    return catcher.stateAnswered ? 0 : kFailed;
}

// zvrctl climate comfort N: the sensor keeps comfort N (1..4), as "Go" does; 0 is no comfort,
// as the PC touch panel's "Geen comfort geselecteerd." starts it.
int runComfort(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl climate comfort");
    MemberOptions o;
    int n = 0;
    try {
        std::optional<QString> number;
        for (qsizetype i = 0; i < args.size(); ++i) {
            if (o.take(args, i))
                continue;
            // Only one positional argument is taken; a second one, or an unknown --option, is a
            // usage error.
            if (args[i].startsWith(QLatin1String("--")) || number)
                throw UsageError(QStringLiteral("unknown argument '%1'").arg(args[i]));
            number = args[i];
        }
        if (!number)
            throw UsageError(QStringLiteral("'climate comfort' needs the comfort, 0 to 4"));
        // The number is checked before the member options, so a missing or bad comfort is reported
        // first; "5" is refused as outside 0 to 4.
        n = parseNumber(*number, 0, 4, QStringLiteral("comfort"));
        o.require(QStringLiteral("climate comfort"));
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    HeadlessProject project;
    const auto member = openMember(project, o, {WindowId::HVQ}, who, err);
    if (!member)
        return kFailed;
    return sendOrPrint(o.target, comfortCommand(member->member, n), out, err);
}

// The one value of a command (a set point, the comforts), after the member options.
QString commandValue(const QStringList& args, MemberOptions& o, const QString& command,
                     const QString& what, std::optional<int>* start = nullptr) {
    std::optional<QString> value;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (o.take(args, i))
            continue;
        // --start is taken only by callers that pass start, and only with a value after it;
        // otherwise it falls through to the unknown-argument error.
        if (start && args[i] == QLatin1String("--start") && i + 1 < args.size()) {
            *start = parseNumber(args[++i], 0, 4, QStringLiteral("--start"));
            continue;
        }
        if (args[i].startsWith(QLatin1String("--")) || value)
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(args[i]));
        value = args[i];
    }
    if (!value)
        throw UsageError(QStringLiteral("'climate %1' needs %2").arg(command, what));
    o.require(QStringLiteral("climate ") + command);
    return *value;
}

// zvrctl climate setpoint V: the thermostat's direct set point (degrees, "21,5" or "21.5"),
// as the PC touch panel's "Start" sends it.
int runSetPoint(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl climate setpoint");
    MemberOptions o;
    int half = 0;
    try {
        const QString typed =
            commandValue(args, o, QStringLiteral("setpoint"), QStringLiteral("the set point"));
        bool ok = false;
        // The Dutch reading comes first, with the C locale as the fallback, so both "21,5" and
        // "21.5" are accepted.
        double degrees = displayLocale().toDouble(typed, &ok);
        if (!ok)
            degrees = QLocale::c().toDouble(typed, &ok);
        // The negated range test also rejects a NaN, which no comparison passes.
        if (!ok || !(degrees >= 5.0 && degrees <= 40.0))
            throw UsageError(QStringLiteral("'%1' is geen temperatuur van 5 tot 40 °C").arg(typed));
        half = directSetPointByte(degrees);
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    HeadlessProject project;
    const auto member = openMember(project, o, {WindowId::HVQ}, who, err);
    if (!member)
        return kFailed;
    // half / 2.0 sends the degrees the byte holds, not the typed value: a byte of 43 sends 21.5.
    return sendOrPrint(o.target, directSetPoint(member->member, half / 2.0), out, err);
}

// zvrctl climate store C1,C2,C3,C4 [--start N]: the four comfort temperatures stored in the
// member (ModInfo1..4, half degrees) and programmed into slots 6 and 7, then comfort N started,
// as "Sla de comforts op" does.
int runStore(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl climate store");
    MemberOptions o;
    std::optional<int> start;
    QList<int> half;
    try {
        const QStringList typed = commandValue(args, o, QStringLiteral("store"),
                                               QStringLiteral("four comforts, C1,C2,C3,C4"), &start)
                                      .split(QLatin1Char(','));
        if (typed.size() != 4)
            throw UsageError(QStringLiteral("'climate store' needs four comforts, C1,C2,C3,C4"));
        const auto degrees = comfortHalfDegrees(typed, QLocale::c());
        if (!degrees)
            throw UsageError(degrees.errorText());
        half = *degrees;
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    HeadlessProject project;
    const auto member = openMember(project, o, {WindowId::HVQ}, who, err);
    if (!member)
        return kFailed;
    ModuleMember stored = member->member;
    // With --dry-run the project is left unchanged, and only a copy of the member gets the four
    // half-degree values in ModInfo1 to ModInfo4; otherwise the project stores them and the saved
    // member is used.
    if (o.target.dryRun) {
        for (int i = 0; i < 4; ++i)
            stored.modInfos[i] = half[i];
    } else {
        const auto saved = project.storeMemberFields(comfortFields(half));
        if (!saved) {
            err << who << ": " << saved.errorText() << Qt::endl;
            return kFailed;
        }
        stored = *saved;
    }
    // The comfort page is programmed from that member, with comfort N appended only when --start
    // was given.
    bus::Sequence sequence = thermostatPageProgram(stored, ClimatePage::Comforts, {});
    if (start)
        sequence += comfortCommand(stored, *start);
    return sendOrPrint(o.target, sequence, out, err);
}

} // namespace

void printClimateUsage(QTextStream& out) {
    out << "  zvrctl climate show --project DIR --member NAME|MEMBERID\n"
           "         (--tcp HOST:PORT | --serial DEVICE [--old-interface] | --dry-run)\n"
           "      asks a temperature sensor for its values and prints its temperature, set\n"
           "      point, comfort and heating state\n"
           "  zvrctl climate comfort N --project DIR --member NAME\n"
           "         (--tcp HOST:PORT | --serial DEVICE | --dry-run)\n"
           "      makes the sensor keep comfort N (1..4; 0: no comfort)\n"
           "  zvrctl climate setpoint V --project DIR --member NAME\n"
           "         (--tcp HOST:PORT | --serial DEVICE | --dry-run)\n"
           "      gives the thermostat the direct set point V degrees (5 to 40, \"21,5\")\n"
           "  zvrctl climate store C1,C2,C3,C4 [--start N] --project DIR --member NAME\n"
           "         (--tcp HOST:PORT | --serial DEVICE | --dry-run)\n"
           "      stores the four comfort temperatures (degrees, \"21.5\") in the member,\n"
           "      programs them into slots 6 and 7 and starts comfort N (0..4)\n";
}

// Dispatches show, comfort, setpoint and store; anything else prints the climate usage and gives
// status 2.
int runClimate(const QStringList& args, QTextStream& out, QTextStream& err) {
    return runSubcommand(QStringLiteral("climate"), args,
                         {{"show", runShow},
                          {"comfort", runComfort},
                          {"setpoint", runSetPoint},
                          {"store", runStore}},
                         printClimateUsage, out, err);
}

} // namespace zvrctl
