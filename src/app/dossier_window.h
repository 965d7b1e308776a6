#pragma once

#include "app/app_context.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QLineEdit;
class QWidget;

namespace zvr::app {

// The dossier window ("Dossier Gegevens"): the customer's and the installer's contact
// details, kept in the project's ProjSett.ini (sections Client and Inst). The fields are
// read each time the window is shown and written however it closes; when they cannot be
// written the installer is told and the window stays open with what was typed.
//
// One instance exists hidden for the whole run; the window actually shown is made when
// asked for, shown modally and destroyed (TMainForm::ShowDosGeg).
class TDosGeg : public QDialog {
    Q_OBJECT
public:
    static inline const QString kNotSavedMessage =
        QStringLiteral("De gegevens kunnen niet opgeslagen worden.\rContacteer uw dealer");

    explicit TDosGeg(AppContext& context, QWidget* parent = nullptr);

    // Reads the eighteen fields from ProjSett.ini.
    void loadData();
    // `SaveData`: writes them; false (and the message shown) when that failed.
    bool SaveData();
    // "Open het log bestand": the project's logboek.doc with the system's handler.
    void openLogBook();
    // The keyboard button: shows or hides both on-screen keyboards.
    void toggleKeyboards();

    QLineEdit* field(const QString& key) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    AppContext& m_context;
    QList<QLineEdit*> m_fields; // in the order of project::dossierFields()
    QWidget* m_yourDetails = nullptr;
    QStringList m_unsavedValues; // what could not be written at the last close

    QList<QWidget*> m_keyboards;
};

} // namespace zvr::app
