#pragma once

#include "app/app_context.h"
#include "app/update_check.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace zvr::app {

// The updater ("Zelvaron Updater"): asks the update server for the offered version,
// downloads its setup program and starts it. Shown not modally from the Help menu, the
// picture "Upgrade", and once per run when the TCP link comes up and AutoUpdate is set.
class TUpdater : public QDialog {
    Q_OBJECT
public:
    static inline const QString kInstallQuestion =
        QStringLiteral("Wil je de update installeren?\rHet programma zal afgesloten worden.");
    static inline const QString kInstallProblem =
        QStringLiteral("Er is een probleem opgetreden. Installeer manueel.");

    explicit TUpdater(AppContext& context, QWidget* parent = nullptr);

    UpdateCheck& updateCheck() { return m_check; }

    // "Zoek nu naar nieuwe update...", "Download", "Installeer".
    void CheckForNewUpdate() { m_check.CheckForNewUpdate(); }
    void Download() { m_check.Download(); }
    void Install();
    // "OK": keeps the check box in zvr.ini and in the main window, and closes.
    void saveAndClose();
    // The check of the connection set-up: shows the window and looks for an update, when
    // an update address is set.
    void automaticCheck();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showState();

    AppContext& m_context;
    UpdateCheck m_check;
    QLabel* m_newVersion = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_checkButton = nullptr;
    QPushButton* m_download = nullptr;
    QPushButton* m_install = nullptr;
    QCheckBox* m_autoUpdate = nullptr;
};

} // namespace zvr::app
