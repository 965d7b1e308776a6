#include "app/zvr_application.h"

#include "app/event_guard.h"

namespace zvr::app {

ZvrApplication::ZvrApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// Every event goes through deliverGuarded, which wraps the normal Qt delivery for this receiver
// and event.
bool ZvrApplication::notify(QObject* receiver, QEvent* event) {
    return deliverGuarded([&] { return QApplication::notify(receiver, event); }, receiver, event);
}

} // namespace zvr::app
