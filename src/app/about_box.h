#pragma once

#include <QDialog>

namespace zvr::app {

// The about box ("About"): product, version and date; "OK" closes it. Made when asked
// for, shown modally and destroyed afterwards.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

} // namespace zvr::app
