#pragma once

#include "bus/readback.h"
#include "common/window_id.h"
#include "data/table_model.h"
#include "modules/action_program.h"
#include "modules/member_commander.h"
#include "modules/module_types.h"
#include "modules/read_out.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QScreen;
class QScrollArea;
class QSplitter;
class QTabBar;
class QTableView;
class QVBoxLayout;

namespace zvr {
class Platform;
namespace bus {
class MonitorLines;
class Sender;
class TelegramInterpreter;
} // namespace bus
namespace data {
class Table;
class TableBinder;
class TableModel;
} // namespace data
namespace members {
class ActionHandOver;
class TLookup;
} // namespace members
namespace project {
class ProjectData;
class ProjectStore;
} // namespace project
} // namespace zvr

namespace zvr::modules {

// What a module window works with. The program entry fills it from its own context; the
// windows reach other windows only through the two registry functions.
struct ModuleWindowContext {
    ModuleWindowContext(Platform& platform_, project::ProjectStore& store_,
                        project::ProjectData& data_, bus::Sender& sender_)
        : platform(platform_), store(store_), data(data_), sender(sender_) {}

    Platform& platform;
    project::ProjectStore& store;
    project::ProjectData& data;
    bus::Sender& sender;
    bus::MonitorLines* monitor = nullptr;
    // The receive side: read-back waits are registered with its router. Null: no read-backs.
    bus::TelegramInterpreter* interpreter = nullptr;
    // `SelDataSet`. Null: "Data invoegen..." opens nothing.
    members::ActionHandOver* handOver = nullptr;
    // The window registry: a window by its id (null when not built yet), and showing it.
    std::function<QWidget*(WindowId)> findWindow;
    std::function<bool(WindowId)> showWindow;
    // The manual (the main window's `ShowHelp`).
    std::function<void()> showHelp;
    // The MemberIDs of the rows selected in the members grid, in grid order. Unset: no
    // selection to offer.
    std::function<QStringList()> selectedMembers;
};

// The base of every module window (`TKXW`, `TBTQ`, `TPXR`, ...): the members of the type in
// `dbgChoise` with the name search `edLookName`, the member's action rows in the action grid
// painted by slot, "Data invoegen...", "Wis actie", "&Zoek Actieadres" (Ctrl+Z), programming
// ("Program Actie", "Prog module"), the test buttons, the parameter check boxes with the
// module's captions and hints, read-backs and slot-range read-outs, Help and the old-data menu
// item, and opening and closing as every module window does.
//
// The type (module_types.h) decides the filters, the view, the chooser mode by slot, the
// colours, the payload and the read-out ranges. A module window derives from this, lays out
// the groups the base builds (memberGroup(), actionGroup(), ... or leaves the default
// layout) and adds its own pages and operations; where the pattern varies it overrides a
// hook (see "Hooks" below). Every control carries the design's objectName.
class TModuleWindow : public QWidget, public bus::ReadBackTarget {
    Q_OBJECT
    Q_PROPERTY(QString RememberID READ RememberID WRITE setRememberID)

public:
    // The rows the member grid and the action grid show at the least, whatever the window's
    // size: a window opens ready to work in.
    static constexpr int kMemberRowsShown = 5;
    static constexpr int kActionRowsShown = 12;
    // On a laptop's screen (less than kLargeScreenHeight of height available, the common
    // 1366x768 one) the window fits the screen with fewer rows in view.
    static constexpr int kMemberRowsShownSmall = 3;
    static constexpr int kActionRowsShownSmall = 8;
    static constexpr int kLargeScreenHeight = 800;
    struct GridRows {
        int members;
        int actions;
    };
    // The rows the grids show at the least on that screen.
    static GridRows gridRowsOn(const QScreen* screen);

    TModuleWindow(ModuleWindowContext& context, const ModuleType& type, QWidget* parent = nullptr);
    ~TModuleWindow() override;

    const ModuleType& type() const { return m_type; }
    ModuleWindowContext& context() const { return m_context; }
    const QString& RememberID() const { return m_rememberId; }
    // The member the window is to show (the members grid's double click): at its next show,
    // or at once when it is shown already.
    void setRememberID(const QString& memberId);
    bool First() const { return m_first; }
    // The next show runs the window's set-up again (a member removed, a project opened).
    void resetFirst() { m_first = true; }
    // The next show keeps the window as it was left (the member search shows a found row).
    // A window not yet shown still gets its set-up: it has never been ready to work in.
    void clearFirst() {
        if (m_setUp)
            m_first = false;
    }

    data::Table* members() const { return m_members; }
    data::Table* actions() const { return m_actions; } // null for a type without rows
    // The action table to work on: opened from its file when it is closed. Null, and the
    // reason shown, when it cannot be (and for a type without rows, silently).
    data::Table* usableActions() const;
    MemberCommander& commander() { return m_commander; }

    // --- The member the window works on -------------------------------------------------
    //
    // A window works on one member, named by its MemberID. Whatever asks for another member
    // (a choice in the member grid by mouse or keyboard, a show for a member, a jump of the
    // member search, the data) goes through bindMember(); the window learns its member only
    // through memberChanged(). The members table and the action tables are shared with the
    // other windows, so every read and write of the member first puts the shared cursor back
    // on it (enterMember()): a cursor another window moved never decides what is stored or
    // sent.

    // Why the binding changes. A choice in the member grid offers a member without rows its
    // default rows and runs the window's follow-up (afterMemberChosen); the other ways in only
    // show the member.
    enum class BindReason { Choice, Show };
    // Binds the window to the member: input typed for the member it leaves is stored (or
    // asked about) first (leaveMember); then the shared cursor is put on the new member and
    // every page is filled from it (memberChanged). False, and the binding stays, when the
    // member is not one of the window's type or the window keeps the one it has.
    bool bindMember(const QString& memberId, BindReason why, int column = -1);
    // The MemberID of the member the window works on; empty before it works on one.
    const QString& boundMemberId() const { return m_boundId; }
    // The member the window works on, with a pending edit of its fields; the shared members
    // cursor, and with it the action table's rows, is put on it first. None when the window
    // works on no member or the member is gone.
    std::optional<ModuleMember> member() const;
    // member() for a store or a program: where the window works on a member that is gone or
    // no longer of its type, says so (nothing is stored or sent) and gives none.
    std::optional<ModuleMember> memberToChange();
    // The current action row of the member the window works on.
    std::optional<ActionRow> currentRow() const;
    // Puts the shared members cursor on the member the window works on, within the window's
    // members filter, so the action table shows that member's rows. False when the window
    // works on no member or it is gone (or no longer of the window's type).
    bool enterMember() const;

    QTableView* memberGrid() const { return m_memberGrid; }
    // The members table's field a member grid column shows ("AndText"); empty outside.
    QString memberGridField(int column) const;
    QTableView* actionGrid() const { return m_actionGrid; }
    // The colour the action grid paints a row in (the type's colours by slot).
    virtual RowColour rowColourOf(int actionNr) const { return rowColour(m_type, actionNr); }

    // --- The common algorithms, in the design's order ------------------------------------

    // Opening (on show): the action table read again (pending rows saved first), the members
    // filtered to the type, the one-time set-up on the first show, the view set, the window
    // bound to the remembered member (else the one it worked on, else its grid's first).
    void FormShow();
    // A choice in the member grid (a click, or the keyboard moving its row): the window bound
    // to the grid's member; a member without rows is offered its default rows (No leaves the
    // pages empty); the view on again; the window's follow-up.
    void dbgChoiseCellClick(int column);
    // Opens the window on a member (a jump of the member search): RememberID, the window
    // shown in front on it, then the page or switch that shows the found row.
    void jumpTo(const QString& memberId, std::optional<int> page, std::optional<int> switchNr);
    // The default rows of the member the window works on; false when the table refused them.
    bool CreateModule();
    // A double click in the action grid: only the On_Off column toggles the row.
    void dbgActionDblClick(const QModelIndex& index);
    void btnInsertClick();
    void EraseAction();
    void ZoekActieadres();
    // "Program Actie": the bus monitor cleared, the current row programmed.
    void ProgAction();
    // "Prog module" / "Program Functie": the bus monitor cleared once, every row in view.
    void ProgModule();
    // "alleen gewijzigde slots" beside it: only the rows in view whose slots differ from what
    // the module is known to hold.
    void ProgChangedSlots();
    // "Prog timer" and the like: a value written into a slot.
    void WriteValue(int value, int second, int slot);
    void TestSelected(RowTest test);
    void btnSendParametersClick();
    void ResetAllParams();
    void FilterByName();
    void Help();
    void InsertOldData();
    // "DataSets vervolledigen": every member in the members view without rows gets its
    // default rows; the current member stays current. False when the table refused rows.
    bool CompleteDataSets();

    // --- Read-backs --------------------------------------------------------------------

    // Registers the wait "<window class>.<flag>" (a name of the interpreter's route table)
    // with this window as the place its replies land; null without a receive side. The base
    // registers every read-back the type declares when the window is made.
    bus::ReadBackWait* registerWait(const QString& flag);
    // A wait that stands until the window closes (a live display): armed now, ended on close.
    bus::ReadBackWait* armUntilClosed(const QString& flag);
    // Algorithm 10 for a read-back the type declares (module_types.h, `readBacks`): the wait
    // armed, the bus monitor cleared, (code, 0xE0), (A, 0xD0 + G). False for a flag the type
    // does not declare, without a member or without a receive side.
    bool Ask(const QString& flag);
    // Algorithm 11: reads a slot range of the type back into cdsReadOut.
    bool StartReadout(int code);
    ReadOutSession* readOutSession() const { return m_readOut.get(); }
    // The copy button: the current read-out row into the current action row; with "Ga naar
    // volgende lijn" both move on. Where no single member has the address, the target lookup
    // opens on the hand-over with the address filter (its "FilterText" property).
    void CopyReadOut();
    const QList<SlotCheck>& lastReadOut() const { return m_lastReadOut; }

    // bus::ReadBackTarget: a reply's value goes into the child edit or label of that name
    // (or the window property of that name), then to the window's decoder of that field
    // (onReply); an operation is the window's invokable of that name (`AskParameter916`); a
    // wait without reply shows that no reply came.
    void writeField(const QString& field, int value) override;
    void runOperation(const QString& operation) override;
    void readBackExpired(const QString& waitName) override;

    // A store or program for a member that is gone or no longer of the window's type (its
    // MemberID, the window's type code).
    static inline const QString kNotOfTheWindowsType =
        QStringLiteral("De module %1 staat niet (meer) als %2 in het project: er wordt niets "
                       "bewaard of verzonden.");
    // "geen antwoord": what a read-back field and the status line show when no reply came.
    static inline const QString kNoReply = QStringLiteral("geen antwoord");

    // --- Pages ------------------------------------------------------------------------

    // The base's controls a page shows; the others are hidden while it is chosen.
    enum PageControl : unsigned {
        NoControls = 0,
        InsertControl = 1,     // "Data invoegen..."
        EraseControl = 2,      // "Wis actie"
        ProgActionControl = 4, // "Program Actie"
        ProgModuleControl = 8, // "Prog module"
        RowTestControl = 16,   // "Test selected action"
    };
    // One page of the window's tab set (or the state before a tab is chosen): what it shows
    // and the action view it sets.
    struct Page {
        QString caption;
        QList<QWidget*> shows;       // the window's own groups and buttons, shown on this page only
        QList<QAction*> items;       // menu items shown on this page only
        unsigned controls = 0;       // PageControl bits
        std::optional<QString> view; // the action view; "" switches it off; none: kept
        int parameter = 0;           // the parameter that enables the page's function; 0: none
    };
    // The tab set `tabsName` at the top of the page area, with its pages, and the state
    // before a tab is chosen (index -1). Where a page has a parameter, the warning "The
    // parameter is not checked!" (lblParamWarning) stands under the tabs.
    QTabBar* addPages(const QString& tabsName, const QList<Page>& pages, const Page& noPage);
    // Chooses a page (-1: none): its groups, items and controls shown and the other pages'
    // hidden, the tab set to it (without a signal), the warning where its parameter is off,
    // its view set and the first row made current; then the window's pageChosen(index).
    void showPage(int index);
    int currentPage() const { return m_page; }
    QTabBar* pageTabs() const { return m_tabs; }
    // "The parameter is not checked!" (null without a page that has a parameter).
    QLabel* parameterWarning() const { return m_pageWarning; }
    // The chosen page's parameter is off (its function cannot be programmed).
    bool pageParameterMissing() const;
    static inline const QString kParameterWarning = QStringLiteral("The parameter is not checked!");

    // The action grid shows at least this many rows (a view longer than kActionRowsShown).
    void showActionRowsAtLeast(int rows);
    // The groups the base builds, for a window's own layout.
    QWidget* memberGroup() const { return m_memberGroup; }
    QWidget* actionGroup() const { return m_actionGroup; }
    QWidget* parameterGroup() const { return m_parameterGroup; }
    QWidget* testGroup() const { return m_testGroup; }
    QWidget* readOutPanel() const { return m_readOutPanel; }
    // Where a window puts its own pages (empty in the base).
    QWidget* pageArea() const { return m_pageArea; }
    // The layout under the menu that holds the groups; a window adds its own rows at its end.
    QBoxLayout* bodyLayout() const;
    // The row of the member group, the parameters and the tests, above the splitter.
    QBoxLayout* topRowLayout() const { return m_topRow; }
    // Below the splitter: the page area and the action group.
    QBoxLayout* rowsLayout() const { return m_rowsLayout; }
    // Between the top row and the pages with the action grid ("splModule").
    QSplitter* splitter() const { return m_splitter; }
    QMenu* extraMenu() const { return m_extraMenu; }
    // The base's controls a window shows, hides or joins on its pages.
    QPushButton* insertButton() const { return m_insertButton; }         // "Data invoegen..."
    QPushButton* eraseButton() const { return m_eraseButton; }           // "Wis actie"
    QPushButton* progActionButton() const { return m_progActionButton; } // "Program Actie"
    QPushButton* progModuleButton() const { return m_progModuleButton; } // "Prog module"
    QWidget* rowTestGroup() const { return m_rowTestGroup; }             // "Test selected action"
    QPushButton* sendParametersButton() const { return m_sendParametersButton; }
    // The parameter box of Param1..Param16.
    QCheckBox* parameterBox(int parameter) const { return m_parameters.value(parameter - 1); }
    QCheckBox* nextLineBox() const { return m_nextLine; } // "Ga naar volgende lijn"
    // The name search over the member grid ("Look for module by name", edLookName); a window
    // without one hides it.
    QLineEdit* nameSearchEdit() const { return m_lookName; }
    void showNameSearch(bool shown);
    // The button of "Test the module" that sends this test (the first, where two do); null
    // when the type offers none.
    QPushButton* moduleTestButton(ModuleTest test) const;
    // The button of "Test the module" of that name (a test the window wires itself); null
    // when the type offers none.
    QPushButton* moduleTestButton(const QString& name) const;
    // "Data uit module leegmaken (database blijft behouden)"; null where the type does not
    // offer it.
    QAction* emptyModuleItem() const { return m_emptyModuleItem; }
    QMenu* actionMenu() const { return m_actionMenu; }
    // The action grid pop-up's "&Zoek Actieadres".
    QAction* searchTargetItem() const { return m_searchTargetItem; }
    // The button of "Test selected action" that sends this test; null where the type does not
    // offer it.
    QPushButton* rowTestButton(RowTest test) const { return m_rowTests.value(test); }
    // The menu "&Bestand" and its "Afsluiten" (null where the type does not offer it); the
    // menu "&Help" (null without Help).
    QMenu* fileMenu() const { return m_fileMenu; }
    QAction* closeItem() const { return m_closeItem; }
    QMenu* helpMenu() const { return m_helpMenu; }

Q_SIGNALS:
    // A read-back got no reply in time (its flag name, "cbAskParam18").
    void noReply(const QString& flag);
    // A read-out compared its slots (lastReadOut()).
    void readOutChecked();

protected:
    // --- Hooks -------------------------------------------------------------------------

    // The window's set-up at a show with First set: the first show, and the first after a
    // removal. First is cleared before the call; a window that keeps it set calls
    // resetFirst().
    virtual void setUpOnce() {}
    // For a window made without First: its first show only gives the captions.
    void madeWithoutFirst() { m_first = false; }
    // How a show treats the action table: read again from its file (pending rows saved
    // first), or only opened when it is closed (a window that shares its table with another
    // and must not lose that one's cursor or view).
    enum class TableOnShow { Reload, OpenOnly };
    virtual TableOnShow tableOnShow() const { return TableOnShow::Reload; }
    // A member chosen in the member grid that has no rows yet: the question, and on Yes its
    // default rows. False stops the choice (No, or rows refused).
    virtual bool offerDefaultRows();
    // Whether a member choice goes on after the creation question (the view on again,
    // RememberID, the follow-up); a window whose grid click only offers the rows says no.
    virtual bool memberChoiceFollows() const { return true; }
    // What follows a member choice (a request for current values, a page).
    // (`column`: the grid column clicked, which picks a page in some windows.)
    virtual void afterMemberChosen(int column) { Q_UNUSED(column); }
    // Fills every page control from the member the window now works on: its fields and its
    // rows. Called whenever the binding is made, also again for the same member (a show),
    // and the only place a window reads its member into its controls.
    virtual void memberChanged(const ModuleMember& m) { Q_UNUSED(m); }
    // Before the binding leaves the member: input typed for it and not stored yet is stored
    // in it, or the window asks. False keeps the window on the member.
    virtual bool leaveMember() { return true; }
    // The page (a tab index) or switch a jump of the member search asks for.
    virtual void showJumpTarget(std::optional<int> page, std::optional<int> switchNr) {
        Q_UNUSED(page);
        Q_UNUSED(switchNr);
    }
    // The action view on show; empty switches the view filter off. Default: the type's.
    virtual QString viewOnShow() const;
    // What the chooser mode depends on besides the slot (Switch, Param1, ModInfo4).
    virtual ChooserContext chooserContext() const;
    // The action grid's columns: the type's (made while the base is built, so no hook).
    QList<data::ModelColumn> actionColumns() const;
    // Another grid on the action rows, made as the action grid is (columns, colours, the
    // On_Off double click, the pop-up), for a window that shows its pages' rows in grids of
    // their own.
    QTableView* addActionGrid(QWidget* parent, const QString& name);
    // "Data invoegen...": the current row made ready for the chooser (switched on, posted).
    virtual Status prepareInsert();
    // "Wis actie": asked first where the window asks; the row emptied as the module's rule says.
    virtual bool confirmErase() { return true; }
    virtual Status eraseRow();
    // Preset rows after the default rows (timer value, display texts, special rows); the
    // default rows themselves are data. Returns false when the table refused a row.
    virtual bool addPresetRows() { return true; }
    // The caption of the old-data menu item ("Oude PXR data invoegen"); empty: no such item.
    virtual QString oldDataCaption() const;
    // What "Oude data invoegen" tells the legacy import window (its "OldType"); empty: nothing.
    virtual QString oldDataType() const { return {}; }
    // The function chooser's offer set for "Data invoegen..." on the current row.
    virtual ChooserMode insertChooserMode() const;
    // Whether "Data invoegen..." opens the chooser with all its functions shown.
    virtual bool insertShowsAllFunctions() const { return false; }
    // After a page was chosen: the window's own rules of the page.
    virtual void pageChosen(int index) { Q_UNUSED(index); }
    // How an action view is set (the pages', the window's): the filter, or off for an empty
    // view; a view that does not compile is shown as a warning.
    virtual void setActionView(const QString& view);
    // Told after a read-out was compared, before readOutChecked.
    virtual void readOutDone() {}
    // The copy button's caption.
    virtual QString copyReadOutCaption() const;

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The size of the first show.
    QSize openingSize() const;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Controls with the design's objectName, for the windows' own groups.
    static QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption);
    static QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text = {});
    // A legend over the action grid in the colour of the rows it names.
    static QLabel* makeLegend(QWidget* parent, const QString& name, const QString& text,
                              RowColour colour);
    // A read-back's value field: read-only and narrow.
    static QLineEdit* makeValueField(QWidget* parent, const QString& name,
                                     const QString& text = {});
    // An item of the window's "Extra" menu with the design's objectName.
    QAction* addExtraItem(const QString& name, const QString& caption);
    // True when every report definition the window prints with stands beside the program
    // ("Reports/<file>"); a window without them keeps its print items off and says so.
    bool reportDefinitionsFound(const QStringList& definitionFiles) const;
    // The print flow of a printed list: refused with `missingText` while the definitions are
    // missing; nothing without a member, its open action table or a project folder; then
    // `print` (the member, the project folder and its name, today) writes the PDF, and a
    // failure is shown.
    struct PrintJob {
        const ModuleMember& member;
        QString projectDir;
        QString projectName;
        QDate today;
    };
    void printList(bool definitionsFound, const QString& missingText,
                   const std::function<Status(const PrintJob&)>& print);

    // The decoder of a read-back field: told every value written into it, also one that
    // repeats what the field showed.
    void onReply(const QString& field, std::function<void(int)> decode);

    // The target lookup; null when the program has none.
    members::TLookup* lookupWindow() const;
    // The lookup in a mode on this window's action table (the hand-over), with a filter
    // text when one is given.
    void showLookup(int mode, const QString& filterText = {});

    void clearMonitor();
    // The window filtered the members itself (a search of its own): the filter is kept when
    // the window comes back to its member, and the window works on the member the grid shows
    // when the filter hides the one it worked on.
    void membersFilterSet();
    // The binder of the members table, for a window's own member fields.
    data::TableBinder* memberBinder() const { return m_binder; }
    void showWarning(const QString& text);
    // Posts the members table's pending edit (a ticked parameter); a refusal is shown.
    bool postMember();
    // The parameter captions, hints and enabled boxes of the member's version.
    void applyParameterTexts();
    // The type's parameter locks: a ticked box disables the boxes it names.
    void applyParameterLocks();

private:
    void build();
    void buildMemberGroup();
    void buildActionGroup();
    QTableView* makeActionGrid(QWidget* parent, const QString& name);
    void buildParameterGroup();
    void buildTestGroup();
    void buildReadOutPanel();
    void buildMenus();
    // The member's default rows and the window's preset rows, for the member of that id.
    bool createRowsFor(const QString& memberId);
    void readOutCompleted();
    void readOutExpired();
    void updateAvailability();
    void applyGridRows(GridRows rows);
    void fitWidthToBody();

    ModuleWindowContext& m_context;
    const ModuleType& m_type;
    MemberCommander m_commander;
    data::Table* m_members = nullptr;
    data::Table* m_actions = nullptr;
    bool m_first = true;
    bool m_setUp = false; // the first show's captions are given
    bool m_sized = false; // the first show has given the window its opening size
    QScrollArea* m_scroll = nullptr;
    QSplitter* m_splitter = nullptr;
    QBoxLayout* m_topRow = nullptr;
    QBoxLayout* m_rowsLayout = nullptr;
    GridRows m_gridRows{kMemberRowsShown, kActionRowsShown};
    int m_actionRowsAsked = 0; // a window's own view longer than the rows shown
    QWidget* m_body = nullptr;
    QString m_rememberId;
    QString m_boundId;
    // The members filter the window set last (its type, or the name search within it).
    mutable QString m_memberFilter;
    // The bound member's action row the window was on: put back when the window comes back
    // to its member after another window moved the shared cursor.
    data::RowId m_actionRow = 0;
    mutable bool m_entering = false;

    data::TableBinder* m_binder = nullptr;
    data::TableBinder* m_actionBinder = nullptr;
    data::TableBinder* m_readOutBinder = nullptr;
    data::TableModel* m_actionModel = nullptr;
    QTableView* m_memberGrid = nullptr;
    QList<data::ModelColumn> m_memberColumns;
    QTableView* m_actionGrid = nullptr;
    QTableView* m_readOutGrid = nullptr;
    QLineEdit* m_lookName = nullptr;
    QLabel* m_lookNameLabel = nullptr;
    QList<QCheckBox*> m_parameters;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QCheckBox* m_nextLine = nullptr;
    QWidget* m_memberGroup = nullptr;
    QWidget* m_actionGroup = nullptr;
    QWidget* m_parameterGroup = nullptr;
    QWidget* m_testGroup = nullptr;
    QWidget* m_readOutPanel = nullptr;
    QWidget* m_pageArea = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_extraMenu = nullptr;
    QMenu* m_actionMenu = nullptr;
    QAction* m_searchTargetItem = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_closeItem = nullptr;
    QMap<RowTest, QPushButton*> m_rowTests;
    QAction* m_oldData = nullptr;
    QAction* m_emptyModuleItem = nullptr;
    QTabBar* m_tabs = nullptr;
    QLabel* m_pageWarning = nullptr;
    QList<Page> m_pages; // index 0: no page; tab i is m_pages[i + 1]
    int m_page = -1;
    QPushButton* m_insertButton = nullptr;
    QPushButton* m_eraseButton = nullptr;
    QPushButton* m_progActionButton = nullptr;
    QPushButton* m_progModuleButton = nullptr;
    QPushButton* m_progChangedButton = nullptr;
    QPushButton* m_sendParametersButton = nullptr;
    QWidget* m_rowTestGroup = nullptr;
    QList<QPushButton*> m_moduleTests;   // in the order laid out
    QList<ModuleTest> m_moduleTestKinds; // what each of them sends

    QPointer<bus::TelegramInterpreter> m_interpreter;
    std::unique_ptr<ReadOutSession> m_readOut;
    QList<SlotCheck> m_lastReadOut;
    QHash<QString, QPointer<bus::ReadBackWait>> m_waits; // by flag name
    QHash<QString, std::function<void(int)>> m_decoders; // by field name
    QList<QPointer<bus::ReadBackWait>> m_standing;       // ended on close
};

} // namespace zvr::modules
