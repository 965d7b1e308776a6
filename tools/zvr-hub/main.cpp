// zvr-hub: one bus interface shared by the configuration tool, zvrctl and scripts.
#include "hub.h"
#include "hub_options.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    // Any non-empty value of the variable turns on the loopback restriction; leaving it unset or
    // empty turns it off.
    const bool loopbackOnly = !qEnvironmentVariableIsEmpty("ZVR_LOOPBACK_ONLY");
    // mid(1) drops the program name, since the parser expects only the arguments.
    const auto options = zvr::hub::parseHubArguments(app.arguments().mid(1), loopbackOnly);
    if (!options) {
        err << "zvr-hub: " << options.errorText() << "\n\n" << zvr::hub::hubUsage();
        // Exit code 2 marks a command-line error, distinct from code 1 for a failure to listen.
        return 2;
    }
    // The bus library's progress lines only with --verbose; the hub's own lines always.
    if (!options->verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("zvr.*.info=false\nzvr.*.debug=false"));
    if (options->help) {
        out << zvr::hub::hubUsage();
        return 0;
    }

    // Hub notes always go to stderr, so stdout keeps only the "listening" line and, with
    // --verbose, the telegram lines.
    zvr::hub::Hub hub;
    QObject::connect(&hub, &zvr::hub::Hub::note,
                     [&err](const QString& line) { err << "zvr-hub: " << line << Qt::endl; });
    if (options->verbose) {
        QObject::connect(&hub, &zvr::hub::Hub::telegramToBus,
                         [&out](int client, zvr::bus::Telegram t) {
                             out << "client " << client << ' ' << t.toHex() << Qt::endl;
                         });
        QObject::connect(&hub, &zvr::hub::Hub::telegramFromBus,
                         [&out](zvr::bus::Telegram t) { out << "bus " << t.toHex() << Qt::endl; });
    }
    // The parser has already ensured that exactly one of tcpHost and serialDevice is set, so an
    // empty serialDevice means TCP.
    if (options->serialDevice.isEmpty())
        hub.useTcpInterface(options->tcpHost, options->tcpPort);
    else
        hub.useSerialInterface(options->serialDevice, options->olderInterface);
    // The allowed networks and the state file are handed over before listen, so the hub has them
    // from its first client on.
    hub.setAllowed(options->allowed);
    hub.setStateFile(options->stateFile);
    if (const zvr::Status listening = hub.listen(options->listenAddress, options->listenPort);
        !listening) {
        err << "zvr-hub: " << listening.errorText() << Qt::endl;
        // Failing to listen, for example because the port is taken, ends the process with exit
        // code 1 before the event loop starts.
        return 1;
    }
    // The address and port are read back from the hub rather than from the options; the usage text
    // promises that port 0 picks a free port, and this is the line that shows which one.
    out << "listening " << hub.address().toString() << ':' << hub.port() << Qt::endl;
    return app.exec();
}
