#pragma once

#include <QApplication>

namespace zvr::app {

// The program's application object: an error that escapes an event handler is logged
// with its text and the program goes on.
class ZvrApplication : public QApplication {
    Q_OBJECT
public:
    ZvrApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace zvr::app
