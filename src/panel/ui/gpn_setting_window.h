#pragma once

#include "modules/ui/module_window.h"
#include "panel/panel_settings.h"

#include <QList>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QTimer;

namespace zvr::panel {

class PanelScreenView;

// "Touchscreen" ("3.6 Touchscreen Layout"): a graphic panel's screens. The screen pictures,
// browsed with "+1" and "-1" and sent with "Programmeer scherm"; the activation of text and
// graphic screens; the start screens ("Start") and the places of the sixteen sensor values
// ("Sens1" to "Sens16"), stored and programmed with "Bewaren". A panel without records gets
// them all at once (`CreateGPNModule`) after the question.
class TGPNSetting : public modules::TModuleWindow {
    Q_OBJECT
public:
    explicit TGPNSetting(modules::ModuleWindowContext& context, QWidget* parent = nullptr);

    // `sens`: the sensor of the tab (1..16), + 20 while a set value's place is chosen.
    int sens() const { return m_sens; }
    // The screen number of the screen row shown (1..16; 0 without a row).
    int screenNr() const { return m_screen; }
    PanelScreenView* screenView() const { return m_view; }

    // The buttons' operations.
    void Bewaren();
    void ProgrammeerScherm();
    void Activeren();
    void ActivateText(int screen);
    void ActivateGraphic(int screen);
    void KiesPositie(bool setValue);
    void WisSensor();
    void KoppelDisp1();
    void DataInvoegen();
    void SelectPicture();
    void StepScreen(int step);
    // A transfer is on its way out: "Programmeer scherm" waits for it.
    bool transferring() const { return m_transferring; }

protected:
    bool offerDefaultRows() override;
    void memberChanged(const modules::ModuleMember& m) override;
    void afterMemberChosen(int column) override;
    void pageChosen(int index) override;
    void setUpOnce() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildLayout();
    QGroupBox* buildScreenPanel();
    QGroupBox* buildActivationBox();
    void buildStartBox();
    void buildSensorBox();
    void refreshTab();
    void showScreen();
    void fillSensorBox(const SensorFields& fields);
    SensorFields sensorBox() const;
    void layerClicked();
    void sendSettingsRows(int first, int last);
    void transferProgress();
    data::Table* texts() const;
    data::Table* displays() const;
    data::RowId screenRow() const;

    int m_sens = 0;
    int m_screen = 1;
    QString m_screenOf; // the panel whose screen m_screen is
    bool m_transferring = false;
    bool m_awaitingPick = false; // the target lookup was opened by "Data invoegen..."

    int m_transferTotal = 0;
    PanelScreenView* m_view = nullptr;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_colour = nullptr;
    QLineEdit* m_cell = nullptr;
    QLineEdit* m_screenField = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_program = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_progressTimer = nullptr;
    QGroupBox* m_startBox = nullptr;
    QComboBox* m_graf = nullptr;
    QComboBox* m_text = nullptr;
    QGroupBox* m_sensorBox = nullptr;
    QList<QLineEdit*> m_fields; // gs1 as1 ts1 bs1 ps1 ss1 bi1 pi1 si1
    QWidget* m_buttons = nullptr;
    QAction* m_database = nullptr;
};

} // namespace zvr::panel
