/*
 * Runs one event's delivery inside a try block and turns any exception that escapes it into a
 * critical log line and a false result, so the error ends here instead of leaving the event loop.
 */
#include "app/event_guard.h"

#include "common/log.h"

#include <QEvent>
#include <QObject>

#include <exception>

namespace zvr::app {

namespace {

void logEscaped(const QString& what, const QObject* receiver, const QEvent* event) {
    qCCritical(lcApp).noquote() << "error escaped an event handler:" << what << "| receiver:"
                                << (receiver ? receiver->metaObject()->className() : "none")
                                << (receiver ? receiver->objectName() : QString())
                                << "| event:" << (event ? int(event->type()) : -1);
}

} // namespace

bool deliverGuarded(const std::function<bool()>& deliver, const QObject* receiver,
                    const QEvent* event) {
    try {
        return deliver();
    } catch (const std::exception& error) {
        logEscaped(QString::fromLocal8Bit(error.what()), receiver, event);
    } catch (...) {
        logEscaped(QStringLiteral("unknown error"), receiver, event);
    }
    // Reached only after one of the catches, so a failed delivery always counts as not handled.
    return false;
}

} // namespace zvr::app
