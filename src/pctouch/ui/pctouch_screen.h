#pragma once

#include "bus/telegram.h"
#include "pctouch/touch_config.h"
#include "pctouch/touch_runtime.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zvr {
class Platform;
}

namespace zvr::pctouch {

class TPCTouchConfig;
class TouchGeneralBox;
class TouchNavigationBox;

// What the panel reaches outside its tables; every member may be left empty.
struct TouchScreenHooks {
    std::function<void(const bus::Sequence&)> send;
    std::function<void()> makeLink;
    std::function<void()> dropLink;
    // The layout settings (ProjSett.ini [PCTouch]), read on every show.
    std::function<TouchLayout()> layout;
    // zvr.ini: AppTouch, AppTouchCode and the access code.
    std::function<bool()> appTouch;
    std::function<bool()> appTouchCode;
    std::function<QString()> accessCode;
    // zvr.ini UseLocalNav: the navigation is this PC's own, so removing a screen only hides
    // it ("Verbergen") and keeps its buttons and actions.
    std::function<bool()> useLocalNav;
    // Ends the program the way the main window does (the exit picture with AppTouch on, no
    // code), after the panel dropped the link.
    std::function<void()> endProgram;
    // Writes the project and the panel tables (before a shut-down or restart, on close).
    std::function<Status()> writeTables;
    std::function<QString()> picturesFolder;
    // The ordering window ("Knoppen indexeren") and the reaction window ("Reactie
    // knoppen"); they call editingWindowClosed() when they close.
    std::function<void()> showIndexer;
    std::function<void()> showReactions;
    // The manual and the program's settings window (the settings bar's pictures).
    std::function<void()> showManual;
    std::function<void()> showProgramSettings;
    // Writes the layout settings (ProjSett.ini [PCTouch]): "Gegevens opslaan" of the general
    // settings box.
    std::function<Status(const TouchLayout&)> saveLayout;
    // The two on-screen keyboards, in one widget made for this parent (the code boxes).
    std::function<QWidget*(QWidget*)> makeKeyboards;
    // The program's main window: the panel is shown above it (null: above nothing).
    std::function<QWidget*()> mainWindow;
    // The clock, thermostat and colour screens (the pictures stay disabled without them),
    // and closing the clock and thermostat screens when the screen saver starts.
    std::function<void()> showClockScreen;
    std::function<void()> showClimateScreen;
    std::function<void()> showColourScreen;
    std::function<void()> closeSubScreensForSaver;
};

// `TPCTouchscreen`: the PC as a wall panel. A borderless, maximised black window of its own,
// kept above the main window, that covers the screen also where no window manager maximises
// it, with the navigation column (five fixed pictures and a button per screen) and the
// button area of the chosen screen. A press sends the button's press telegrams, a release its
// release telegrams; Set and Reset from the bus run the PC's reactions and restyle the buttons
// (incoming()). The one-second press timer's work is tick(), so tests call it directly.
class TPCTouchscreen : public QWidget, public TouchPanel {
    Q_OBJECT
public:
    enum class Mode { Normal, ButtonChange, ButtonRemove, NavigationChange, NavigationRemove };

    TPCTouchscreen(PCTouchTables& tables, Platform& platform, TouchScreenHooks hooks,
                   QWidget* parent = nullptr);
    ~TPCTouchscreen() override;

    // The configurator that change mode and new buttons open; told of this panel.
    void setConfigurator(TPCTouchConfig* config);

    bus::IncomingTelegramHandler& incoming() { return *m_incoming; }
    void setStopIncoming(bool stop);

    void SetNavigation();
    // Rebuilds the button area of the screen last chosen, when it still exists.
    void Refresh();
    // A new navigation entry from the navigation box ("Nieuwe navigatie knop").
    Status CreateNewNavigation(const QString& caption, const QString& image);
    void SetButtons() override;
    void SetFonts();
    void leaveChangeMode() override;
    void CreateNewButton() override;
    void editingWindowClosed() override;

    void setMode(Mode mode) { m_mode = mode; }
    Mode mode() const { return m_mode; }
    int lastPressed() const { return m_counter.lastPressed(); }
    // A touch on one of the panel's own screens: the idle count starts again.
    void resetLastPressed() { m_counter.pressed(); }
    // The press timer's second.
    void tick();

    void pressNavigation(const QString& name);
    void pressButton(const QString& name);
    void releaseButton(const QString& name);
    void exitPressed();
    void settingsPressed();
    // "Scherm reinigen": the cleaning panel over the whole window for a minute.
    void startCleaning();
    // The cleaning timer's second.
    void cleaningTick();
    // Opens the settings bar (after the code, when one is asked).
    void openSettingsBar();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSettingsBar();
    void buildCodeBox();
    void buildFixedPictures();
    QWidget* subPanel(const QString& name, const QString& caption, Mode change, Mode remove,
                      const std::function<void()>& create);
    void hideSubPanels();
    void raiseOverlays();
    void discard(QWidget*& widget);
    // Opens the navigation box for a new entry (empty) or a change of that row.
    void openNavigationBox(const QString& changing);
    void hideSettings();
    void layoutSaved(const TouchLayout& layout);
    void navigationSaved(const QString& caption, const QString& image);
    void showCodeBox(bool forExit);
    void codeTyped(const QString& text);
    void sendButton(const QString& name, ButtonEdge edge);
    void removeScreen();
    void removeButton();

    PCTouchTables& m_tables;
    Platform& m_platform;
    TouchScreenHooks m_hooks;
    TouchLayout m_layout;
    PressCounter m_counter;
    std::unique_ptr<TouchIncoming> m_incoming;
    QPointer<TPCTouchConfig> m_config;
    Mode m_mode = Mode::Normal;
    bool m_codeForExit = false;
    bool m_releaseIgnored = false;
    bool m_firstStart = true;       // `FirstStart`
    std::unique_ptr<QWidget> m_bin; // discarded panels until they are deleted
    QString m_screen;               // the navigation row (Name) of the button area on display
    QString m_changingNav;          // the navigation row the change box is open for
    QString m_defaultTopImage;

    QTimer* m_pressTimer = nullptr;
    QWidget* m_nav = nullptr;
    QWidget* m_area = nullptr;
    QWidget* m_settings = nullptr;
    QLabel* m_counterLabel = nullptr;
    QWidget* m_navSub = nullptr;
    QWidget* m_butSub = nullptr;
    TouchGeneralBox* m_general = nullptr;
    TouchNavigationBox* m_navBox = nullptr;
    QWidget* m_codeBox = nullptr;
    QWidget* m_keyboards = nullptr;
    QLabel* m_codeTitle = nullptr;
    QLabel* m_codeText = nullptr;
    QLineEdit* m_codeEdit = nullptr;
    QTimer* m_cleaningTimer = nullptr;
    QWidget* m_cleaning = nullptr;
    QLabel* m_cleaningCount = nullptr;
    int m_cleaningElapsed = 0;
    QWidget* m_saver = nullptr;
    QLabel* m_saverTime = nullptr;
    QLabel* m_saverDate = nullptr;
};

} // namespace zvr::pctouch
