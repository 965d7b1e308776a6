#pragma once

#include <functional>

class QEvent;
class QObject;

namespace zvr::app {

// Runs the delivery of one event. An error that escapes the handler is written to the log
// (category zvr.app) with its text, the receiver and the event type, and the event counts
// as not handled; the program goes on. Messages the handler showed before stay shown.
bool deliverGuarded(const std::function<bool()>& deliver, const QObject* receiver,
                    const QEvent* event);

} // namespace zvr::app
