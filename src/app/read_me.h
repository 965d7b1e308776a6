#pragma once

#include <QDialog>

class QCheckBox;

namespace zvr::app {

// The read-me window ("Readme", "Tips & Trics"): a fixed notice after an upgrade, made
// when asked for, shown modally and destroyed afterwards. It ticks its check box when
// Tips/Trics is "1" and, when destroyed, writes Tips/VerNr (this version) and Tips/Trics
// ("1" when the box is ticked, else "0").
class TReadMe : public QDialog {
    Q_OBJECT
public:
    explicit TReadMe(QString zvrIniPath, QWidget* parent = nullptr);
    ~TReadMe() override;

    // "Nu het programma afsluiten" was chosen: the caller drops the link and ends the
    // program.
    bool exitRequested() const { return m_exitRequested; }

Q_SIGNALS:
    // The picture: open the software history.
    void softwareHistoryRequested();

private:
    QString m_zvrIniPath;
    QCheckBox* m_dontShowAgain = nullptr;
    bool m_exitRequested = false;
};

} // namespace zvr::app
