#pragma once

#include "app/app_context.h"
#include "app/config_settings.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace zvr::app {

class OnScreenKeyboard;

// The settings window ("Configuration Settings"): the bus transport (LAN, WAN, the local
// endpoint, the serial port) and the program's own settings. Showing it drops the link;
// "Opslaan en afsluiten" saves and connects again; any other way of closing leaves the
// link down.
class TConfig : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHeight = 455;
    static constexpr int kHeightWithKeyboards = 650;

    explicit TConfig(AppContext& context, QWidget* parent = nullptr);

    // The controls as values, and the reverse.
    ConfigValues values() const;
    void fill(const ConfigValues& values);

    // "Opslaan en afsluiten".
    void saveAndClose();
    // The button with the keyboards: shows or hides both.
    void toggleKeyboards();
    bool keyboardsShown() const { return m_keyboardsShown; }

Q_SIGNALS:
    // Logging was switched on: the daily log file starts at once.
    void dailyLogRequested();
    // The PC touch navigation and reaction tables are to be bound to the files in this
    // folder (the local folder, or the project folder).
    void navigationFolderChanged(const QString& folder);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* makeCheck(const QString& name, const QString& caption);
    QLineEdit* makeEdit(const QString& name);
    void transportToggled(QCheckBox* box, bool checked);
    void setTransportControlsEnabled(QCheckBox* box, bool enabled);
    void showNetworkState();
    void openTelnet();
    void chooseNavigationFolder();

    AppContext& m_context;
    AppSettings m_ownSettings; // used only when no main window exists

    QCheckBox* m_lanCon = nullptr;
    QLineEdit* m_lanHost = nullptr;
    QLineEdit* m_lanPort = nullptr;
    QCheckBox* m_wanCon = nullptr;
    QLineEdit* m_wanHost = nullptr;
    QLineEdit* m_wanPort = nullptr;
    QCheckBox* m_useLocalIP = nullptr;
    QLineEdit* m_localIP = nullptr;
    QLineEdit* m_localPort = nullptr;
    QCheckBox* m_comport = nullptr;
    QComboBox* m_comportPort = nullptr;
    QCheckBox* m_comportType = nullptr;
    QCheckBox* m_appTouch = nullptr;
    QCheckBox* m_appTouchCode = nullptr;
    QLineEdit* m_accessCode = nullptr; // the PC touch panel's access code
    QCheckBox* m_useLocalNav = nullptr;
    QLineEdit* m_localNavPath = nullptr;
    QCheckBox* m_logging = nullptr;
    QCheckBox* m_autoUpdate = nullptr;
    QList<QCheckBox*> m_transports;
    QList<QWidget*> m_keyboards;
    bool m_keyboardsShown = false;
};

} // namespace zvr::app
