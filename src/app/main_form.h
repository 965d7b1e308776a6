#pragma once

#include "app/app_context.h"
#include "app/app_settings.h"
#include "app/speed_buttons.h"
#include "app/window_id.h"

#include <QList>
#include <QMainWindow>
#include <QPair>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace zvr::app {

class GraphicalStartMenu;
class MembersWindow;

// The main window: menus, the graphical start menu, the side panels, the speed buttons,
// and the start-up sequence. It holds the program's settings (AppDir, ProjDir, AppTouch
// ...); the connection settings are the bus link's. The members grid and the controls
// bound to the current member belong to the members window (members_window.h).
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // `FormCreate`: reads zvr.ini and Versions.ini and points the member reports at their
    // definitions (when missing, "Rapportlijsten Members zijn niet teruggevonden." goes into
    // the log once; the start is not held up).
    explicit TMainForm(AppContext& context, QWidget* parent = nullptr);
    ~TMainForm() override;

    AppContext& context() { return m_context; }

    // The program's fields.
    const QString& AppDir() const { return m_context.appDir; }
    const QString& ProjDir() const { return m_settings.ProjDir; }
    const QString& ManualDir() const { return m_manualDir; }
    const QString& ProjPics() const { return m_projPics; }
    const QString& NoPic() const { return m_noPic; }
    AppSettings& settings() { return m_settings; }
    const AppSettings& settings() const { return m_settings; }
    bool Updated() const { return m_updated; }
    bool FirstStart() const { return m_firstStart; }
    bool StopParams() const { return m_stopParams; }
    void setStopParams(bool stop) { m_stopParams = stop; }
    const ModuleVersions& moduleVersions() const { return m_moduleVersions; }
    QString moduleVersion(const QString& typeCode) const;
    const QStringList& reportDefinitions() const { return m_reportDefinitions; }
    const SpeedButtonChoices& speedButtonChoices() const { return m_speedChoices; }

    // `FormActivate`: the start-up sequence, on the first activation only.
    void FormActivate();

    void StartMenu();
    void ResetMenuBoxes();
    void ResetMenuColors();
    void ShowHelp();
    void ShowModuleVersions();
    void ShowSoftwareHistory();
    // Shows the read-me window modally; false when the user chose to end the program.
    bool ShowReadMe();
    void ShowDosGeg();
    // "Vorige versies...": the project's earlier versions, modally (versions_window.h).
    void ShowProjectVersions();
    void ShowAbout();
    // "Contacteer ons" (a mail to the support address) and "Bezoek onze website".
    void openContactMail();
    void openWebsite();
    project::ProjectStore& projectStore() const;
    // The settings window, modally (menu) or not (the picture in the left panel).
    void ShowConfig(bool modal);
    void HideLogicTexts();
    void SetLogicTexts();
    // `SetButtonActions`: binds the five speed buttons to the actions of their choices
    // and gives them their captions.
    void SetButtonActions(const SpeedButtonChoices& choices);
    // Drops the link and closes the main window, which ends the program; the project is
    // saved unless the tables no longer fit their files.
    void endProgram(bool saveProject = true);

    // Where the members grid goes.
    QWidget* membersGridArea() const { return m_membersGridArea; }
    // The members window in the centre; null when the program has no tables (tests of the
    // shell alone).
    MembersWindow* members() const { return m_members; }
    // Member creation, modally ("Maak &Nieuwe Member", the picture in the left panel).
    void ShowCreateMember();
    // Shows a window when it exists; the start menu and speed buttons call this.
    void showWindow(WindowId id);

Q_SIGNALS:
    // The main window was closed: the program ends.
    void closed();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // `FormClose`: stops the link and saves the project.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void buildMenus();
    QWidget* buildTopPanel();
    QWidget* buildLeftPanel();
    QWidget* buildRightPanel();
    QWidget* buildBottomPanel();
    QWidget* buildHintPanel();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut = {});
    // The item shows that window and is enabled only while the window exists.
    void bindToWindow(QAction* action, WindowId id, bool modal = false);
    void requireWindow(QObject* control, WindowId id);
    void updateAvailability();
    bool isStartMenuHidingArea(const QWidget* widget) const;
    void setRecentCaptions(const QStringList& dirs);
    void openDocument(const QString& path, const QString& missingMessage);
    void speedButtonClicked(int slot);
    void showConnectionNotice(bool visible);
    void onTcpConnected();

    AppContext& m_context;
    AppSettings m_settings;
    ModuleVersions m_moduleVersions;
    QStringList m_reportDefinitions;
    QString m_manualDir;
    QString m_projPics;
    QString m_noPic;
    bool m_updated = false;
    bool m_firstStart = true;
    bool m_stopParams = false;
    bool m_ending = false;
    bool m_saveOnClose = true;
    SpeedButtonChoices m_speedChoices = defaultSpeedButtonChoices();
    bool m_speedButtonsBound = false;

    GraphicalStartMenu* m_startMenu = nullptr;
    QWidget* m_topPanel = nullptr;
    QWidget* m_centrePanel = nullptr;
    QWidget* m_startPicture = nullptr;
    QWidget* m_membersGridArea = nullptr;
    MembersWindow* m_members = nullptr;
    QFrame* m_connectionNotice = nullptr;
    QLabel* m_hintText = nullptr;
    QList<QPushButton*> m_speedButtons;
    QList<QAction*> m_recentItems;
    QList<QWidget*> m_logicTextControls;
    QList<QPair<QObject*, WindowId>> m_windowControls;
};

} // namespace zvr::app
