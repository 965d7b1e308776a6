/*
 * Describes the main window's menu bar as one static table of MainMenuItem values, which the main
 * form turns into menus and actions. The four helpers fill the aggregate fields in declaration
 * order (kind, name, caption, shortcut, window, run), so modal and needsProject stay false unless
 * an item is changed afterwards. Command lambdas get the main form by reference and reach the
 * project store or its Show methods through it, so the table holds no window pointers. Items that
 * need extra flags (save, backup run, versions, recent, settings) are built first and then placed
 * into the lists.
 */
#include "app/main_menus.h"

#include "app/main_form.h"
#include "project/project_store.h"

namespace zvr::app {

namespace {

using Kind = MainMenuItem::Kind;

// A window item has no run function; the window id alone decides what it shows and when it is
// enabled.
MainMenuItem window(const char* name, const QString& caption, WindowId id,
                    const QKeySequence& shortcut = {}) {
    return {Kind::Window, QString::fromLatin1(name), caption, shortcut, id, {}};
}

// The optional `needs` goes into the `window` field, so a command given a window id is enabled
// only while that window exists, as with the settings and project data items; `run` may be left
// empty.
MainMenuItem command(const char* name, const QString& caption, std::function<void(TMainForm&)> run,
                     const QKeySequence& shortcut = {},
                     std::optional<WindowId> needs = std::nullopt) {
    return {Kind::Command, QString::fromLatin1(name), caption, shortcut, needs, std::move(run)};
}

// A delegated item carries neither window nor run: it only reserves the name, caption and shortcut
// for the members window to enable and run.
MainMenuItem delegated(const char* name, const QString& caption,
                       const QKeySequence& shortcut = {}) {
    return {Kind::Delegated, QString::fromLatin1(name), caption, shortcut, std::nullopt, {}};
}

// A value-initialised item is a separator, because Kind defaults to Separator and every other
// field is empty.
MainMenuItem separator() {
    return {};
}

} // namespace

// The lambda runs once, on the first call, and C++ guarantees that this static initialisation
// happens exactly once; every later call returns the same list.
const QList<MainMenu>& mainMenus() {
    static const QList<MainMenu> menus = [] {
        MainMenuItem save = command(
            "mSaveProject", QStringLiteral("O&pslaan Project"),
            [](TMainForm& f) { f.projectStore().saveCommand(); },
            QKeySequence(Qt::CTRL | Qt::Key_S));
        // Nothing to save, and no folder to save into, until a project is open.
        save.needsProject = true;
        // The empty run and the BackUp window id make this a shortcut-only entry: F11 does nothing
        // here until the backup window connects its action to it.
        MainMenuItem backupRun = command("mBackupRun", QStringLiteral("Backup uitvoeren"), {},
                                         QKeySequence(Qt::Key_F11), WindowId::BackUp);
        // The backup window connects its BackItup to it.
        backupRun.kind = Kind::Hidden;
        // Like save, this stays disabled until a project is open, because there is no project
        // whose versions could be listed.
        MainMenuItem versions = command("mProjectVersions", QStringLiteral("Vorige versies..."),
                                        [](TMainForm& f) { f.ShowProjectVersions(); });
        versions.needsProject = true;
        // The recent item is built with no name or caption; it stands for the five recent-project
        // entries, whose captions come from the recent list.
        MainMenuItem recent;
        recent.kind = Kind::Recent;
        // Opens the settings window modally and, through its Config id, is enabled only while that
        // window exists.
        MainMenuItem settings = command(
            "mSettings", QStringLiteral("Software &Instellingen"),
            [](TMainForm& f) { f.ShowConfig(true); }, {}, WindowId::Config);
        // The menus appear in this order (File, Opties, Extra, Help), and within each menu the
        // items appear in list order, separators included.
        return QList<MainMenu>{
            {QStringLiteral("mFile"),
             QStringLiteral("&File"),
             {command(
                  "mNewProject", QStringLiteral("&Nieuw Project"),
                  [](TMainForm& f) { f.projectStore().newProjectCommand(); },
                  QKeySequence(Qt::CTRL | Qt::Key_N)),
              command(
                  "mOpenProject", QStringLiteral("&Open Project"),
                  [](TMainForm& f) { f.projectStore().openProjectCommand(); },
                  QKeySequence(Qt::CTRL | Qt::Key_O)),
              save, backupRun,
              window("mBackupWindow", QStringLiteral("Backup/Restore venster openen"),
                     WindowId::BackUp),
              versions, separator(), settings,
              command(
                  "mProjectData", QStringLiteral("Project &Gegevens"),
                  [](TMainForm& f) { f.ShowDosGeg(); }, {}, WindowId::DosGeg),
              separator(),
              // The member reports belong to the members window.
              delegated("mPrintInputs", QStringLiteral("Print lijst ingangen")),
              delegated("mPrintLogic", QStringLiteral("Print lijst logische functies")),
              delegated("mPrintComplete", QStringLiteral("Print lijst compleet")), separator(),
              recent, separator(),
              command("mExit", QStringLiteral("&Afsluiten"), [](TMainForm& f) { f.close(); })}},
            {QStringLiteral("mOptions"),
             QStringLiteral("&Opties"),
             {window("mBusMonitor", QStringLiteral("&BusMonitor"), WindowId::BusMonitor),
              // Moving through the members and the commands to the current member belong to
              // the members window.
              delegated("mPreviousLine", QStringLiteral("Ga naar vorige lijn"),
                        QKeySequence(Qt::Key_F4)),
              delegated("mNextLine", QStringLiteral("Ga naar volgende lijn"),
                        QKeySequence(Qt::Key_F5)),
              delegated("mSendToggle", QStringLiteral("Zend Toggle"), QKeySequence(Qt::Key_F6)),
              delegated("mSendSet", QStringLiteral("Zend Set"), QKeySequence(Qt::Key_F7)),
              delegated("mSendReset", QStringLiteral("Zend Reset"), QKeySequence(Qt::Key_F8)),
              delegated("mAskStatus", QStringLiteral("Vraag status op"), QKeySequence(Qt::Key_F9)),
              window("mSpeedButtons", QStringLiteral("Sneltoetsen Configureren"),
                     WindowId::ArrangeSpeedButtons)}},
            {QStringLiteral("mExtra"),
             QStringLiteral("&Extra"),
             {window("mTestStrings", QStringLiteral("&Test Strings"), WindowId::TestStrings,
                     QKeySequence(Qt::CTRL | Qt::Key_W)),
              window("mCompareInstallation", QStringLiteral("Installatie vergelijken"),
                     WindowId::CompareInstallation),
              delegated("mMemberTypes", QStringLiteral("Member types aanvullen")),
              delegated("mParametersOff", QStringLiteral("Alle parameters uitschakelen")),
              delegated("mEditableGrid", QStringLiteral("Editable DataGrid")),
              delegated("mEmptyModule", QStringLiteral("Module leegmaken"))}},
            {QStringLiteral("mHelpMenu"),
             QStringLiteral("&Help"),
             {command(
                  "mHelp", QStringLiteral("&Help"), [](TMainForm& f) { f.ShowHelp(); },
                  QKeySequence(Qt::Key_F1)),
              command("mSoftwareHistory", QStringLiteral("Geschiedenis van &Software versies "),
                      [](TMainForm& f) { f.ShowSoftwareHistory(); }),
              command("mModuleVersions", QStringLiteral("Overzicht van de &Module versies"),
                      [](TMainForm& f) { f.ShowModuleVersions(); }),
              command("mReadMe", QStringLiteral("ReadMe"), [](TMainForm& f) { f.ShowReadMe(); }),
              command("mMigration", QStringLiteral("Mi&gratie informatie"), {}), separator(),
              command("mContact", QStringLiteral("&Contacteer ons"),
                      [](TMainForm& f) { f.openContactMail(); }),
              command("mWebsite", QStringLiteral("Bezoek onze &website"),
                      [](TMainForm& f) { f.openWebsite(); }),
              window("mUpdates", QStringLiteral("Controleer op nieuwe updates"), WindowId::Updater),
              separator(),
              command("mAbout", QStringLiteral("&Over Zelvaron Configuratie Software"),
                      [](TMainForm& f) { f.ShowAbout(); })}},
        };
    }();
    // A reference to the static list, which stays valid for the rest of the program.
    return menus;
}

} // namespace zvr::app
