// zvr-sim: a virtual bus interface on 127.0.0.1 for the configuration tool, its tests and demo.
#include "options.h"
#include "simulator.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    // mid(1) drops the program name before the arguments are parsed.
    const auto options = zvr::sim::parseSimulatorArguments(app.arguments().mid(1));
    if (!options) {
        err << "zvr-sim: " << options.errorText() << "\n\n" << zvr::sim::simulatorUsage();
        // Exit code 2 marks a command-line error, and the usage text follows the message.
        return 2;
    }
    if (options->help) {
        out << zvr::sim::simulatorUsage();
        return 0;
    }

    // The simulator takes the parsed options as a whole.
    zvr::sim::Simulator simulator(*options);
    QObject::connect(&simulator, &zvr::sim::Simulator::note,
                     [&err](const QString& line) { err << "zvr-sim: " << line << Qt::endl; });
    if (options->verbose) {
        // Every telegram on the virtual bus is printed, each tagged with its sender: "bus" for the
        // simulator's own modules, otherwise the client number.
        QObject::connect(&simulator.bus(), &zvr::sim::VirtualBus::telegramOnBus,
                         [&out](int sender, zvr::bus::Telegram t) {
                             if (sender == zvr::sim::VirtualBus::kSimulator)
                                 out << "bus " << t.toHex() << Qt::endl;
                             else
                                 out << "client " << sender << ' ' << t.toHex() << Qt::endl;
                         });
    }
    // A failure to start ends the process with exit code 1 before the event loop runs.
    if (const zvr::Status started = simulator.start(); !started) {
        err << "zvr-sim: " << started.errorText() << Qt::endl;
        return 1;
    }
    out << "listening 127.0.0.1:" << simulator.port() << Qt::endl;
    return app.exec();
}
