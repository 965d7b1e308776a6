/*
 * Builds and drives the window for BTQ button modules: a tab for the switches and their action
 * rows, one for the push and pulse timers and one for the blocking address, plus hidden panels for
 * IO/OC checks, ID sending, switch read-out and an old database import. The constructor builds
 * every widget first and only then adds the tab pages, because the pages hold the group boxes
 * built earlier. m_filterExp keeps the switch view last chosen, and the per-switch tick box
 * decides whether that view or the overall view from SetFilter is applied to the action table.
 * Read-back buttons call Ask or StartReadout, and the replies reach the callbacks that
 * wireReadBacks registers for each value field.
 */
#include "modules/ui/btq_window.h"

#include "bus/interpreter.h"
#include "common/app_dir.h"
#include "common/log.h"
#include "data/conversion_tables.h"
#include "data/table.h"
#include "data/table_model.h"
#include "data/text_tables.h"
#include "data/ui/table_binder.h"
#include "members/lookup_modes.h"
#include "members/ui/lookup_window.h"
#include "modules/module_tables.h"
#include "modules/ui/edge_list.h"
#include "modules/ui/switch_buttons.h"
#include "platform/platform.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "reports/button_list.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>

namespace zvr::modules {

namespace {

// Width set on construction; kTestWidth is used whenever a test or read-out panel is opened or the
// read-out panel is closed.
constexpr int kNarrow = 685;
constexpr int kTestWidth = 865;

} // namespace

// The order matters: m_showAllLines (buildMenus) is read without a null check by applyView and
// SetFilter, and addButtonPages needs the group boxes from buildPages, so the tab pages are added
// last.
TBTQ::TBTQ(ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(WindowId::BTQ), parent) {
    buildPages();
    buildChecks();
    buildOldData();
    buildMenus();
    // Checked once here; printModule passes the result to printList, which receives kReportMissing
    // along with it.
    m_reportFound = reportDefinitionsFound({reports::kButtonListDefinition});
    // Double-clicks on the action grid go to the edge list, which edits the flank of the clicked
    // row.
    connect(actionGrid(), &QTableView::doubleClicked, this, &TBTQ::actionGridDoubleClicked);
    wireReadBacks();
    addButtonPages();
    // The window opens narrow with no page selected; the test and old-data panels widen it later.
    resize(kNarrow, height());
    selectPage(Page::None);
}

TBTQ::~TBTQ() = default;

// ---------------------------------------------------------------------------------------
// Building

void TBTQ::buildPages() {
    // m_panBlock stays hidden; memberChanged shows it only for a module whose version is BTQ_21.
    auto* area = pageArea()->layout();
    m_panBlock = new QWidget(pageArea());
    m_panBlock->setObjectName(QStringLiteral("panBlock"));
    m_panBlock->hide();
    area->addWidget(m_panBlock);

    m_switches = new QGroupBox(QStringLiteral("Schakelaars"), pageArea());
    m_switches->setObjectName(QStringLiteral("gbSwitches"));
    buildSwitches(m_switches);
    area->addWidget(m_switches);
    m_timers = new QGroupBox(QStringLiteral("Push & Pulse Timers"), pageArea());
    m_timers->setObjectName(QStringLiteral("gbTimers"));
    buildTimers(m_timers);
    area->addWidget(m_timers);
    m_blocking = new QGroupBox(QStringLiteral("Blocking Address"), pageArea());
    m_blocking->setObjectName(QStringLiteral("gbBlocking"));
    buildBlocking(m_blocking);
    area->addWidget(m_blocking);

    // Each edge text stores its own position.
    const data::TextTables& texts = context().data.texts();
    // Positions are simply 0..n-1, so each flank name is paired with its own index; three names
    // give positions 0, 1 and 2.
    QList<int> flanks;
    for (int flank = 0; flank < texts.flankNames().size(); ++flank)
        flanks << flank;
    // The edge list works on the same action table and grid as the window and reports refused
    // edits through showWarning.
    m_flanks = new EdgeList(actions(), actionGrid(), texts.flankNames(), flanks, this);
    connect(m_flanks, &EdgeList::refused, this, &TBTQ::showWarning);
}

void TBTQ::buildSwitches(QWidget* page) {
    auto* layout = new QGridLayout(page);
    auto* wired = new QHBoxLayout;
    // Switch buttons are numbered from 1; the first six go into one row, buttons 7 and 8 (indexes
    // 6 and 7) into the software group below, so this needs kButtonSwitches to be at least 8.
    for (int n = 1; n <= kButtonSwitches; ++n) {
        QPushButton* b = makeButton(page, QStringLiteral("btnSwitch%1").arg(n), QString::number(n));
        // n is captured by value so each button selects its own switch number.
        connect(b, &QPushButton::clicked, this, [this, n] { selectSwitch(n); });
        m_switchButtons << b;
        if (n <= 6)
            wired->addWidget(b);
    }
    layout->addLayout(wired, 0, 0, 1, 3);
    auto* software = new QGroupBox(QStringLiteral("Software schakelaars"), page);
    software->setObjectName(QStringLiteral("gbSoftSwitches"));
    auto* softLayout = new QHBoxLayout(software);
    softLayout->addWidget(m_switchButtons[6]);
    softLayout->addWidget(m_switchButtons[7]);
    layout->addWidget(software, 0, 3);

    m_perSwitch = new QCheckBox(QStringLiteral("Per schakelaar"), page);
    m_perSwitch->setObjectName(QStringLiteral("cbPerSwitch"));
    connect(m_perSwitch, &QCheckBox::clicked, this, &TBTQ::setPerSwitch);
    m_all = makeButton(page, QStringLiteral("btnAll"), QStringLiteral("All"));
    // The "All" button applies the overall view computed by SetFilter rather than a single switch
    // view.
    connect(m_all, &QPushButton::clicked, this, &TBTQ::SetFilter);
    layout->addWidget(m_perSwitch, 1, 0);
    layout->addWidget(m_all, 1, 1);

    layout->addWidget(new QLabel(QStringLiteral("Pins"), page), 1, 2);
    m_pins = new QComboBox(page);
    m_pins->setObjectName(QStringLiteral("cbPins"));
    // The pin counts offered are 2, 4 and 6; the choice is bound to the member's Pins field and
    // pinsChosen posts it.
    m_pins->addItems({QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6")});
    memberBinder()->bind(m_pins, QStringLiteral("Pins"));
    connect(m_pins, &QComboBox::activated, this, &TBTQ::pinsChosen);
    layout->addWidget(m_pins, 1, 3);
    QPushButton* check = makeButton(page, QStringLiteral("btnCheckPins"), QStringLiteral("Check"));
    connect(check, &QPushButton::clicked, this, &TBTQ::CheckPins);
    layout->addWidget(check, 1, 4);
    // The object name edPinsResp is the key wireReadBacks uses for the pins reply, so the two must
    // match.
    m_pinsResponse = makeValueField(page, "edPinsResp");
    layout->addWidget(m_pinsResponse, 1, 5);

    QPushButton* prog =
        makeButton(page, QStringLiteral("btnProgSwitch"), QStringLiteral("Prog schakelaar"));
    connect(prog, &QPushButton::clicked, this, &TBTQ::progSwitch);
    QPushButton* erase =
        makeButton(page, QStringLiteral("btnEraseSwitch"), QStringLiteral("Wis schakelaar"));
    connect(erase, &QPushButton::clicked, this, &TBTQ::eraseSwitchRows);
    layout->addWidget(prog, 2, 0);
    layout->addWidget(erase, 2, 1);
}

void TBTQ::buildTimers(QWidget* page) {
    auto* layout = new QGridLayout(page);
    // Each timer edit is bound to its ModInfo field with an allowed range of 0 to 255.
    const struct {
        const char* name;
        const char* caption;
        const char* field;
    } edits[] = {{"edModInfo1", "Puls timer", "ModInfo1"},
                 {"edModInfo2", "Puls tellers", "ModInfo2"},
                 {"edModInfo5", "Software timer", "ModInfo5"}};
    int row = 0;
    for (const auto& e : edits) {
        layout->addWidget(new QLabel(QString::fromLatin1(e.caption), page), row, 0);
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(e.name));
        memberBinder()->bind(edit, QString::fromLatin1(e.field), 0, 255);
        // row is incremented after use, so with three edits the program button lands on row 3
        // beneath them.
        layout->addWidget(edit, row++, 1);
    }
    QPushButton* prog =
        makeButton(page, QStringLiteral("btnProgTimers"), QStringLiteral("Program Timers"));
    connect(prog, &QPushButton::clicked, this, &TBTQ::programTimers);
    layout->addWidget(prog, row, 1);
}

void TBTQ::buildBlocking(QWidget* page) {
    auto* layout = new QGridLayout(page);
    QPushButton* insert =
        makeButton(page, QStringLiteral("btnInsertBlock"), QStringLiteral("Data invoegen..."));
    QPushButton* prog = makeButton(page, QStringLiteral("btnProgBlock"),
                                   QStringLiteral("Programmeer blokkeradres"));
    QPushButton* erase =
        makeButton(page, QStringLiteral("btnEraseBlock"), QStringLiteral("Wis blokkeeradres"));
    connect(insert, &QPushButton::clicked, this, &TBTQ::insertBlock);
    connect(prog, &QPushButton::clicked, this, &TBTQ::progBlock);
    // Unlike eraseSwitchRows this erases the current row without asking; eraseRow fails with a
    // message when no action is selected.
    connect(erase, &QPushButton::clicked, this, [this] {
        if (const Status s = eraseRow(); !s)
            showWarning(s.errorText());
    });
    layout->addWidget(insert, 0, 0);
    layout->addWidget(prog, 0, 1);
    layout->addWidget(erase, 0, 2);

    auto* tests = new QGroupBox(QStringLiteral("Testopties Blokkeer adres"), page);
    tests->setObjectName(QStringLiteral("gbBlockTests"));
    auto* t = new QGridLayout(tests);
    // S and R run blockTest with true and false on the blocking row.
    QPushButton* s = makeButton(tests, QStringLiteral("btnBlockSet"), QStringLiteral("S"));
    QPushButton* r = makeButton(tests, QStringLiteral("btnBlockReset"), QStringLiteral("R"));
    connect(s, &QPushButton::clicked, this, [this] { blockTest(true); });
    connect(r, &QPushButton::clicked, this, [this] { blockTest(false); });
    QPushButton* active =
        makeButton(tests, QStringLiteral("btnBlockActive"), QStringLiteral("Active?"));
    connect(active, &QPushButton::clicked, this, &TBTQ::AskBlockActive);
    m_blockActive = makeLabel(tests, QStringLiteral("lblBlockActive"));
    QPushButton* read =
        makeButton(tests, QStringLiteral("btnReadBlock"), QStringLiteral("Uitlezen"));
    connect(read, &QPushButton::clicked, this, &TBTQ::ReadOutBlock);
    m_blockReadOk = makeLabel(tests, QStringLiteral("lblBlockReadOk"));
    // Hidden until a blocking read-back is judged not OK; it then opens the lookup filtered on the
    // address and group read back.
    m_moduleToPc =
        makeButton(tests, QStringLiteral("btnModuleToPc"), QStringLiteral("Module-> PC"));
    m_moduleToPc->hide();
    connect(m_moduleToPc, &QPushButton::clicked, this, [this] {
        showLookup(members::kLookupModeTargetOnly,
                   addressGroupFilter(m_blockReadAddress->text().toInt(),
                                      m_blockReadGroup->text().toInt()));
    });
    t->addWidget(s, 0, 0);
    t->addWidget(r, 0, 1);
    t->addWidget(active, 1, 0);
    t->addWidget(m_blockActive, 1, 1);
    // This field is not kept as a member; its reply is handled under the name edAskBlock in
    // wireReadBacks.
    t->addWidget(makeValueField(tests, "edAskBlock"), 1, 2);
    t->addWidget(read, 2, 0);
    m_blockReadAddress = makeValueField(tests, "edReadOutBlockAd");
    // The mixed-case object name is the key used by the group reply handler in wireReadBacks and
    // must stay identical.
    m_blockReadGroup = makeValueField(tests, "edReadOutBloCkGr");
    t->addWidget(m_blockReadAddress, 2, 1);
    t->addWidget(m_blockReadGroup, 2, 2);
    t->addWidget(m_blockReadOk, 2, 3);
    t->addWidget(m_moduleToPc, 2, 4);
    layout->addWidget(tests, 1, 0, 1, 3);
}

void TBTQ::buildChecks() {
    // Three buttons open the test panel, the ID panel and the switch read-out panel shown further
    // down.
    auto* links = new QHBoxLayout;
    QPushButton* testOptions =
        makeButton(this, QStringLiteral("btnTestOptions"), QStringLiteral("Test Opties ..."));
    QPushButton* idOptions =
        makeButton(this, QStringLiteral("btnIdOptions"), QStringLiteral("ID Opties..."));
    QPushButton* readOut =
        makeButton(this, QStringLiteral("btnShowReadOut"), QStringLiteral("Uitlezen ...."));
    links->addWidget(testOptions);
    links->addWidget(idOptions);
    links->addWidget(readOut);
    bodyLayout()->addLayout(links);

    m_checks = new QGroupBox(QStringLiteral("Controleer de schakelaars"), this);
    m_checks->setObjectName(QStringLiteral("gbCheckSwitches"));
    auto* c = new QGridLayout(m_checks);
    QPushButton* io =
        makeButton(m_checks, QStringLiteral("btnCheckIO"), QStringLiteral("Check IO"));
    connect(io, &QPushButton::clicked, this, &TBTQ::CheckIO);
    c->addWidget(io, 0, 0);
    // Six IO labels start as "-" and are filled from the edAskIO reply; memberChanged resets them
    // to "-".
    for (int n = 1; n <= 6; ++n) {
        QLabel* l = makeLabel(m_checks, QStringLiteral("lblIO%1").arg(n), QStringLiteral("-"));
        m_ioLabels << l;
        c->addWidget(l, 0, n);
    }
    m_askIO = makeValueField(m_checks, "edAskIO");
    c->addWidget(m_askIO, 0, 7);
    m_oc = new QGroupBox(QStringLiteral("OC"), m_checks);
    m_oc->setObjectName(QStringLiteral("gbOC"));
    auto* o = new QGridLayout(m_oc);
    QPushButton* oc = makeButton(m_oc, QStringLiteral("btnCheckOC"), QStringLiteral("Check OC"));
    connect(oc, &QPushButton::clicked, this, &TBTQ::CheckOC);
    o->addWidget(oc, 0, 0);
    // The OC buttons show "-" until an edAskOC reply sets their captions.
    for (int n = 1; n <= 6; ++n) {
        QPushButton* b = makeButton(m_oc, QStringLiteral("btnOC%1").arg(n), QStringLiteral("-"));
        b->setToolTip(QStringLiteral("OC %1").arg(n));
        // The push button is held while the mouse button is down.
        connect(b, &QPushButton::pressed, this, [this, n] { ocPressed(n, true); });
        connect(b, &QPushButton::released, this, [this, n] { ocPressed(n, false); });
        m_ocButtons << b;
        o->addWidget(b, 0, n);
    }
    m_askOC = makeValueField(m_oc, "edAskOC");
    o->addWidget(m_askOC, 0, 7);
    c->addWidget(m_oc, 1, 0, 1, 8);
    // The OC group stays hidden until CheckIO has been run once.
    m_oc->hide();
    bodyLayout()->addWidget(m_checks);
    m_checks->hide();

    m_sendId = new QGroupBox(QStringLiteral("Zend ID"), this);
    m_sendId->setObjectName(QStringLiteral("gbSendId"));
    auto* id = new QHBoxLayout(m_sendId);
    QPushButton* on = makeButton(m_sendId, QStringLiteral("btnIdOn"), QStringLiteral("On"));
    QPushButton* off = makeButton(m_sendId, QStringLiteral("btnIdOff"), QStringLiteral("Off"));
    connect(on, &QPushButton::clicked, this, [this] { sendIdTelegrams(true); });
    connect(off, &QPushButton::clicked, this, [this] { sendIdTelegrams(false); });
    id->addWidget(on);
    id->addWidget(off);
    bodyLayout()->addWidget(m_sendId);
    m_sendId->hide();

    m_readOutSwitch = new QGroupBox(QStringLiteral("Readout Switch"), this);
    m_readOutSwitch->setObjectName(QStringLiteral("gbReadOutSwitch"));
    auto* r = new QHBoxLayout(m_readOutSwitch);
    // One read-out button per switch; ReadOutSwitch marks the clicked one and starts that switch's
    // read-out.
    for (int n = 1; n <= kButtonSwitches; ++n) {
        QPushButton* b =
            makeButton(m_readOutSwitch, QStringLiteral("btnReadOut%1").arg(n), QString::number(n));
        connect(b, &QPushButton::clicked, this, [this, n] { ReadOutSwitch(n); });
        m_readOutButtons << b;
        r->addWidget(b);
    }
    QPushButton* close = makeButton(m_readOutSwitch, QStringLiteral("btnCloseReadOutSwitch"),
                                    QStringLiteral("Sluiten"));
    // Closing keeps the test width instead of returning to kNarrow.
    connect(close, &QPushButton::clicked, this, [this] {
        m_readOutSwitch->hide();
        readOutPanel()->hide();
        resize(kTestWidth, height());
    });
    r->addWidget(close);
    bodyLayout()->addWidget(m_readOutSwitch);
    m_readOutSwitch->hide();

    // Opening the tests hides both read-out panels so only one of them shows at a time.
    connect(testOptions, &QPushButton::clicked, this, [this] {
        m_checks->show();
        m_readOutSwitch->hide();
        readOutPanel()->hide();
        resize(kTestWidth, height());
    });
    // The ID options button hides itself once the ID panel is shown; nothing in this window shows
    // it again.
    connect(idOptions, &QPushButton::clicked, this, [this, idOptions] {
        m_sendId->show();
        idOptions->hide();
    });
    connect(readOut, &QPushButton::clicked, this, [this] {
        m_readOutSwitch->show();
        resize(kTestWidth, height());
    });
}

void TBTQ::buildMenus() {
    // Wraps addExtraItem so each menu entry is created with a Latin-1 object name and its caption.
    const auto item = [this](const char* name, const QString& caption) {
        return addExtraItem(QString::fromLatin1(name), caption);
    };
    connect(item("mPrintModule", QStringLiteral("Print module")), &QAction::triggered, this,
            &TBTQ::printModule);
    m_showAllLines = item("mShowAllLines", QStringLiteral("Altijd alle lijnen laten zien"));
    // Checkable so its state can serve as the "show all lines" flag read by viewOnShow, applyView
    // and SetFilter.
    m_showAllLines->setCheckable(true);
    connect(m_showAllLines, &QAction::triggered, this, &TBTQ::setShowAllLines);
    connect(item("mCompleteDataSets", QStringLiteral("DataSets aanvullen")), &QAction::triggered,
            this, &TBTQ::CompleteDataSets);
    connect(item("mInsertBtqData", QStringLiteral("Insert BTQ data")), &QAction::triggered, this,
            &TBTQ::insertBtqData);
}

void TBTQ::buildOldData() {
    m_oldData = new QGroupBox(QStringLiteral("Oude software database"), this);
    m_oldData->setObjectName(QStringLiteral("gbOldData"));
    auto* grid = new QGridLayout(m_oldData);
    grid->addWidget(new QLabel(QStringLiteral("Zoek BTQ"), m_oldData), 0, 0);
    m_searchOld = new QLineEdit(m_oldData);
    m_searchOld->setObjectName(QStringLiteral("edSearchBtq"));
    connect(m_searchOld, &QLineEdit::textChanged, this, &TBTQ::searchOldModules);
    grid->addWidget(m_searchOld, 0, 1);
    data::ConversionTables& old = context().data.conversion();
    // Both old-data grids are bound read-only to the conversion tables, which insertBtqData loads
    // and filters.
    auto* binder = new data::TableBinder(old.cdsOutputsDbfXml(), this);
    auto* modulesGrid = new QTableView(m_oldData);
    modulesGrid->setObjectName(QStringLiteral("dbgOldModules"));
    binder
        ->bindGrid(modulesGrid, {{QStringLiteral("NAAMMODULE"), QStringLiteral("Module")},
                                 {QStringLiteral("GROEP"), QStringLiteral("G")},
                                 {QStringLiteral("ADRES"), QStringLiteral("A")}})
        ->setReadOnly(true);
    grid->addWidget(modulesGrid, 1, 0, 1, 2);
    auto* lineBinder = new data::TableBinder(old.cdsBtqDbfXml(), this);
    auto* linesGrid = new QTableView(m_oldData);
    linesGrid->setObjectName(QStringLiteral("dbgOldLines"));
    lineBinder
        ->bindGrid(linesGrid, {{QStringLiteral("SCHAK"), QStringLiteral("S")},
                               {QStringLiteral("REG"), QStringLiteral("R")},
                               {QStringLiteral("UITGANG"), QStringLiteral("Uitgang")},
                               {QStringLiteral("FUNCTIE"), QStringLiteral("Functie")},
                               {QStringLiteral("FLANK"), QStringLiteral("Flank")},
                               {QStringLiteral("ON_OFF"), QStringLiteral("Aan")}})
        ->setReadOnly(true);
    grid->addWidget(linesGrid, 2, 0, 1, 2);
    const struct {
        const char* name;
        const char* caption;
        // A null run member means the button needs a lambda, because useOldLine returns bool and
        // cannot be stored as void (TBTQ::*)().
        void (TBTQ::*run)();
    } buttons[] = {{"btnUseOld", "<-- Gebruik deze data", nullptr},
                   {"btnUseAllOld", "All", &TBTQ::useAllOldLines},
                   {"btnOldPins", "pins", &TBTQ::useOldPins},
                   {"btnNextOldModule", "Volgende  module", &TBTQ::nextOldModule}};
    auto* row = new QHBoxLayout;
    for (const auto& b : buttons) {
        QPushButton* button =
            makeButton(m_oldData, QString::fromLatin1(b.name), QString::fromLatin1(b.caption));
        if (b.run)
            connect(button, &QPushButton::clicked, this, b.run);
        else
            connect(button, &QPushButton::clicked, this, [this] { useOldLine(); });
        row->addWidget(button);
    }
    grid->addLayout(row, 3, 0, 1, 2);
    bodyLayout()->addWidget(m_oldData);
    // The old-data panel stays hidden until insertBtqData has loaded the conversion tables.
    m_oldData->hide();
}

// ---------------------------------------------------------------------------------------
// Pages and views

void TBTQ::setUpOnce() {
    // Switch 1 is the starting filter and its button is marked as chosen.
    m_filterExp = switchView(1);
    markChosenButton(m_switchButtons, 1);
    selectPage(Page::None);
    emptyModuleItem()->setText(QStringLiteral("Module leegmaken (database blijft behouden)"));
}

QString TBTQ::viewOnShow() const {
    // With all lines shown no filter is applied, whatever page is open.
    if (m_showAllLines && m_showAllLines->isChecked())
        return {};
    switch (page()) {
    // The timers and blocking pages each show one fixed switch view; every other page uses the
    // last switch chosen.
    case Page::Tijden:
        return switchView(kPushPulseSwitch);
    case Page::BlokAdres:
        return switchView(kBlockingSwitch);
    default:
        return m_filterExp;
    }
}

bool TBTQ::isPerSwitch() const {
    return m_perSwitch->isChecked();
}

RowColour TBTQ::rowColourOf(int actionNr) const {
    // In per-switch mode every row gets the default colour; otherwise colouring is left to the
    // base window.
    return isPerSwitch() ? RowColour::Default : TModuleWindow::rowColourOf(actionNr);
}

void TBTQ::applyView(const QString& filter) {
    // Does nothing while the action table cannot be used, so it is safe to call before a member is
    // loaded.
    if (!usableActions())
        return;
    if (const Status s = applyButtonView(*actions(), {!m_showAllLines->isChecked(), filter, false});
        !s)
        showWarning(s.errorText());
}

void TBTQ::SetFilter() {
    if (!usableActions())
        return;
    const auto m = member();
    // The overall view depends on show-all, per-switch mode, the last switch and the member's pin
    // count, which is 0 when no member is chosen.
    const ButtonView view =
        buttonOverallView(m_showAllLines->isChecked(), isPerSwitch(), m_filterExp, m ? m->pins : 0);
    if (const Status s = applyButtonView(*actions(), view); !s) {
        showWarning(s.errorText());
        return;
    }
    // The pins warning comes after the view has been applied, so the view still changes.
    if (view.pinsWarning)
        showWarning(kCheckPins);
    // Repainted because row colours depend on per-switch mode.
    actionGrid()->viewport()->update();
}

void TBTQ::addButtonPages() {
    // "Knoppen" shows the switch chosen (FilterExp) or the overall view (pageChosen).
    const unsigned buttonControls =
        InsertControl | EraseControl | ProgActionControl | ProgModuleControl | RowTestControl;
    TModuleWindow::Page knoppen{
        QStringLiteral("Knoppen"), {m_switches}, {}, buttonControls, std::nullopt, 0};
    TModuleWindow::Page tijden{QStringLiteral("Tijden"),     {m_timers}, {}, NoControls,
                               switchView(kPushPulseSwitch), 0};
    TModuleWindow::Page blokAdres{
        QStringLiteral("BlokAdres"), {m_blocking}, {}, NoControls, switchView(kBlockingSwitch), 0};
    // The order of these pages must match the Page values, because selectPage and pageChosen
    // convert between Page and tab index with static_cast.
    addPages(QStringLiteral("tsPages"), {knoppen, tijden, blokAdres}, TModuleWindow::Page{});
}

void TBTQ::selectPage(Page page) {
    showPage(static_cast<int>(page));
}

void TBTQ::pageChosen(int index) {
    const Page chosen = static_cast<Page>(index);
    // On Knoppen the per-switch view is reapplied as stored; otherwise the overall view is
    // recomputed from the current state.
    if (chosen == Page::Knoppen) {
        if (isPerSwitch())
            applyView(m_filterExp);
        else
            SetFilter();
    }
    // The cursor goes back to the first action so the grid does not stay on a row hidden by the
    // new view.
    if ((chosen == Page::Knoppen || chosen == Page::None) && actions() && actions()->isOpen())
        actions()->first();
}

void TBTQ::setActionView(const QString& view) {
    applyView(view);
}

void TBTQ::showSwitchButtons() {
    const auto m = member();
    // Buttons 1 and 2 always stay visible and 7 and 8 are left alone; for example, a shown count
    // of 4 shows buttons 3 and 4 and hides 5 and 6.
    const int shown = shownSwitches(m ? m->pins : 0);
    for (int n = 3; n <= 6; ++n)
        m_switchButtons[n - 1]->setVisible(n <= shown);
}

void TBTQ::selectSwitch(int switchNr) {
    const QString view = switchView(switchNr);
    // Only wired switches 1 to 6 become the stored filter and get marked; switch 7 applies its
    // view for now while m_filterExp keeps the earlier switch.
    if (switchNr <= 6) {
        m_filterExp = view;
        markChosenButton(m_switchButtons, switchNr);
    }
    applyView(view);
    if (actions() && actions()->isOpen())
        actions()->first();
}

void TBTQ::setPerSwitch(bool ticked) {
    tickPerSwitch(m_perSwitch, m_all, ticked);
    if (ticked) {
        // The per-switch view follows the push button of the current row, or switch 1 when no row
        // is selected.
        const auto row = currentRow();
        m_filterExp = perSwitchView(row ? row->pushButton : 1);
        applyView(m_filterExp);
    } else {
        SetFilter();
    }
    actionGrid()->viewport()->update();
}

void TBTQ::setShowAllLines(bool ticked) {
    // The action's check state is set here too, so a call from code keeps the menu tick in line
    // with the view.
    m_showAllLines->setChecked(ticked);
    if (const Status s = actions() ? showAllButtonLines(*actions(), ticked) : Status{}; !s)
        showWarning(s.errorText());
}

void TBTQ::memberChanged(const ModuleMember& chosen) {
    // Copied into an optional so it has the same shape as member() results elsewhere; it always
    // holds a value here.
    const std::optional<ModuleMember> m = chosen;
    // Pin counts that fail validPins are checked with the module instead of being used to build a
    // filter.
    if (!validPins(m->pins))
        CheckPins();
    else
        SetFilter();
    showSwitchButtons();
    // A BTQ_21 has no blocking address: the blank panel lies over its page's tab.
    const bool btq21 = m->version() == QLatin1String("BTQ_21");
    m_panBlock->setVisible(btq21);
    pageTabs()->setTabVisible(static_cast<int>(Page::BlokAdres), !btq21);
    selectPage(Page::Knoppen);
    // IO and OC results belong to the previous member, so they go back to "-" and the answer
    // fields are cleared.
    for (QLabel* l : m_ioLabels)
        l->setText(QStringLiteral("-"));
    for (QPushButton* b : m_ocButtons)
        b->setText(QStringLiteral("-"));
    m_askIO->clear();
    m_askOC->clear();
}

void TBTQ::showJumpTarget(std::optional<int> page, std::optional<int> switchNr) {
    // Page numbers outside 0..2 are ignored; a valid switch number always ends on the Knoppen page
    // with that switch selected.
    if (page && *page >= 0 && *page <= 2)
        selectPage(static_cast<Page>(*page));
    if (switchNr && *switchNr >= 1 && *switchNr <= kButtonSwitches) {
        selectPage(Page::Knoppen);
        selectSwitch(*switchNr);
    }
}

void TBTQ::pinsChosen() {
    // Nothing else runs unless the pin change was posted to the member table.
    if (!postMember())
        return;
    showSwitchButtons();
    // In per-switch mode the view does not depend on pins, so only the overall view is recomputed.
    if (!isPerSwitch())
        SetFilter();
}

// ---------------------------------------------------------------------------------------
// Editing and programming

Status TBTQ::prepareInsert() {
    return prepareButtonInsert(*actions());
}

bool TBTQ::confirmErase() {
    // Only a Yes answer confirms; No or closing the message counts as a refusal.
    return context().platform.showMessage(MessageKind::Warning, kEraseQuestion,
                                          MessageButtons::YesNo) == MessageAnswer::Yes;
}

Status TBTQ::eraseRow() {
    // An empty table or a table without a current row yields an error instead of an erase.
    if (!actions() || !actions()->hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    return eraseButtonRow(*actions());
}

QString TBTQ::oldDataCaption() const {
    return QStringLiteral("Insert old inputs data");
}

QString TBTQ::copyReadOutCaption() const {
    return QStringLiteral("<-- Use this in the database");
}

void TBTQ::actionGridDoubleClicked(const QModelIndex& index) {
    // Forwarded so the edge list can decide, from the clicked index, whether a flank is being
    // edited.
    m_flanks->gridDoubleClicked(index);
}

void TBTQ::chooseFlank(int flank) {
    m_flanks->choose(flank);
}

void TBTQ::progSwitch() {
    const auto m = memberToChange();
    const auto row = currentRow();
    // Needs a member that may be changed, a current row and an action table; otherwise nothing is
    // sent.
    if (!m || !row || !actions())
        return;
    clearMonitor();
    // The sequence is built from all rows, not just the ones the current view shows, for the push
    // button of the current row.
    const auto sent = programSwitch(*m, rowsWithoutView(*actions()), row->pushButton);
    // On failure a warning is shown and nothing is sent to the module.
    if (!sent) {
        showWarning(sent.errorText());
        return;
    }
    // The table cursor is moved to the first register before the sequence goes out.
    gotoFirstRegister(*actions());
    commander().sendSequence(*sent, false);
}

void TBTQ::eraseSwitchRows() {
    // Nothing is erased without a current row and a Yes to the erase question.
    if (!currentRow() || !confirmErase())
        return;
    clearMonitor();
    if (const Status s = eraseSwitch(*actions()); !s)
        showWarning(s.errorText());
}

void TBTQ::programTimers() {
    // Posting first stores the edited ModInfo values so the timer sequence is built from them.
    if (!postMember())
        return;
    if (const auto m = memberToChange())
        commander().sendSequence(modules::programTimers(*m));
}

std::optional<ActionRow> TBTQ::blockingRow() const {
    if (!usableActions())
        return std::nullopt;
    const auto row = currentRow();
    // Keeps the current row when it is already the blocking slot.
    if (row && row->actionNr == kBlockingSlot)
        return row;
    // locate moves the action table's cursor onto the blocking slot, so callers leave the table
    // there; when no such row exists nothing is returned.
    if (!actions()->locate(QStringLiteral("ActionNr"), kBlockingSlot))
        return std::nullopt;
    return currentRow();
}

void TBTQ::progBlock() {
    const auto m = memberToChange();
    const auto row = blockingRow();
    if (!m || !row)
        return;
    // The blocking row is programmed with the InputEdge payload kind.
    commander().sendSequence(programRow(PayloadKind::InputEdge, *m, *row));
}

void TBTQ::insertBlock() {
    // Moves the cursor onto the blocking slot before the usual insert runs, and skips the insert
    // when no blocking row exists.
    if (!blockingRow())
        return;
    btnInsertClick();
}

void TBTQ::blockTest(bool set) {
    if (const auto row = blockingRow())
        commander().sendSequence(blockingTest(set, *row));
}

void TBTQ::sendIdTelegrams(bool on) {
    if (const auto m = memberToChange())
        commander().sendSequence(sendId(*m, on));
}

// ---------------------------------------------------------------------------------------
// Old data

void TBTQ::insertBtqData() {
    const auto m = member();
    const QString projectDir = context().store.ProjDir();
    // Needs a chosen member and a project folder, since both tables are loaded from the conversion
    // folder under it.
    if (!m || projectDir.isEmpty())
        return;
    data::ConversionTables& old = context().data.conversion();
    const QString folder = joinPath(projectDir, data::conversionFolderName());
    for (data::Table* table : {old.cdsOutputsDbfXml(), old.cdsBtqDbfXml()}) {
        // Each table is closed before it is reloaded, and the first load failure stops the import
        // with a warning.
        table->close();
        const QString file = joinPath(folder, data::conversionFileName(table->componentName()));
        if (const Status s = table->loadFromFile(file); !s) {
            showWarning(s.errorText());
            return;
        }
    }
    // The module list is narrowed to the chosen member's name; an empty result only warns, and the
    // panel still opens.
    if (const Status s = old.cdsOutputsDbfXml()->applyFilter(oldModuleFilter(m->member.name)); !s)
        showWarning(s.errorText());
    else if (old.cdsOutputsDbfXml()->isEmpty())
        showWarning(kOldModuleNotFound);
    // setText emits textChanged when the text changes, so searchOldModules then runs with "%".
    m_searchOld->setText(QStringLiteral("%"));
    resize(1400, height());
    m_oldData->show();
    readOutPanel()->hide();
    m_readOutSwitch->hide();
    m_checks->hide();
}

void TBTQ::searchOldModules(const QString& typed) {
    data::Table* modules = context().data.conversion().cdsOutputsDbfXml();
    // Ignored until insertBtqData has opened the module table.
    if (!modules->isOpen())
        return;
    if (const Status s = modules->applyFilter(oldModuleSearch(typed)); !s)
        showWarning(s.errorText());
}

bool TBTQ::useOldLine() {
    data::Table* lines = context().data.conversion().cdsBtqDbfXml();
    // Needs a current old line, an action table and a current action row, and returns false so
    // useAllOldLines stops.
    if (!lines->isOpen() || !lines->hasCurrentRow() || !actions() || !currentRow())
        return false;
    OldButtonRow old;
    // Any non-zero ON_OFF value counts as on.
    old.on = lines->value(QStringLiteral("ON_OFF")).toInt() != 0;
    old.function = lines->value(QStringLiteral("FUNCTIE")).toString().trimmed();
    old.flank = lines->value(QStringLiteral("FLANK")).toString().trimmed();
    old.address = lines->value(QStringLiteral("ADRES")).toInt();
    old.group = lines->value(QStringLiteral("GROEP")).toInt();
    old.output = lines->value(QStringLiteral("UITGANG")).toString();
    const data::TextTables& texts = context().data.texts();
    // The old function names and the first lookup table are used to turn the old line into an
    // action row.
    const auto copied = copyOldButtonRow(old, texts.oldFunctionNames(), *actions(),
                                         *context().data.project().cdsLookup1());
    if (!copied) {
        showWarning(copied.errorText());
        return false;
    }
    // A line that needs the lookup keeps its register, so the pick lands on it; a run of
    // lines stops there.
    const bool needsLookup = copied->outcome == ReadOutCopy::Outcome::NeedsLookup;
    if (needsLookup)
        showLookup(members::kLookupModeTargetOnly, copied->lookupFilter);
    // With the next-line box ticked the old table always moves on, but the action table only moves
    // when no lookup is pending.
    if (nextLineBox()->isChecked()) {
        lines->next();
        if (!needsLookup)
            actions()->next();
    }
    return !needsLookup;
}

void TBTQ::useAllOldLines() {
    // At most one pass per switch register; the loop stops at the first line that fails or needs a
    // lookup, for example after three calls when the third line needs one.
    for (int i = 0; i < kButtonSwitches * kButtonRegisters; ++i) {
        if (!useOldLine())
            break;
    }
}

void TBTQ::useOldPins() {
    // The pin count is read from the PINS column of the current row of the old lines table.
    data::Table* modules = context().data.conversion().cdsBtqDbfXml();
    if (!modules->isOpen() || !modules->hasCurrentRow() || !members()->hasCurrentRow())
        return;
    if (!members()->setValue(QStringLiteral("Pins"),
                             modules->value(QStringLiteral("PINS")).toInt())) {
        // When the value is refused the member edit is cancelled so no half-changed row is left.
        showWarning(members()->errorString());
        members()->cancel();
        return;
    }
    // pinsChosen posts again, then updates the switch buttons and the view.
    if (postMember())
        pinsChosen();
}

void TBTQ::nextOldModule() {
    // The old module list and the member table move on together, so both end on their next rows.
    context().data.conversion().cdsOutputsDbfXml()->next();
    members()->next();
    afterMemberChosen(0);
}

void TBTQ::printModule() {
    printList(m_reportFound, kReportMissing, [this](const PrintJob& job) -> Status {
        // The list is built in the overall view, so per-switch mode is switched off first.
        setPerSwitch(false);
        const auto rows = reports::buttonListRows(*actions(), job.member.member.name);
        // A failing row query is returned as the print job's status.
        if (!rows)
            return rows.error();
        return reports::printButtonList(*rows, job.projectName, job.today,
                                        reports::buttonListPath(job.projectDir));
    });
}

// ---------------------------------------------------------------------------------------
// Read-backs

void TBTQ::CheckPins() {
    // The field is set to "0" before asking so an old answer is not shown as the new one.
    m_pinsResponse->setText(QStringLiteral("0"));
    Ask(QStringLiteral("chPinsCheck"));
}

void TBTQ::CheckIO() {
    Ask(QStringLiteral("cbAskIO"));
    // The OC group appears after the first IO check, since the OC captions are built from the IO
    // labels.
    m_oc->show();
}

void TBTQ::CheckOC() {
    Ask(QStringLiteral("cbAskOC"));
}

void TBTQ::ocPressed(int pin, bool pressed) {
    // Nothing is sent without a chosen member.
    if (const auto m = member())
        commander().SendDS(m->member, ocCode(pin, pressed));
}

void TBTQ::AskBlockActive() {
    Ask(QStringLiteral("cbAskBlock"));
}

void TBTQ::ReadOutBlock() {
    m_blockReadGroup->clear();
    m_blockReadOk->clear();
    // Clears the read data register, when an interpreter exists, so the coming read-back does not
    // see an old value.
    if (context().interpreter)
        context().interpreter->registers().ReadData = 0;
    Ask(QStringLiteral("cbReadOutBlock"));
}

void TBTQ::ReadOutSwitch(int switchNr) {
    // Marking 0 first clears the mark on every read-out button, then only the chosen one is
    // marked.
    markChosenButton(m_readOutButtons, 0);
    m_filterExp = switchView(switchNr);
    markChosenButton(m_readOutButtons, switchNr);
    applyView(m_filterExp);
    // The read-out number is 23 plus the switch number, so switch 3 starts read-out 26.
    StartReadout(23 + switchNr);
}

void TBTQ::wireReadBacks() {
    onReply(QStringLiteral("edPinsResp"), [this](int value) {
        const auto m = member();
        // A missing reply is dropped; the reply is judged against the member's pin count, 0 when
        // there is no member.
        const auto reply = pinsReply(value, m ? m->pins : 0);
        if (!reply)
            return;
        // A pin count that is accepted and different is written to the member and posted; any
        // failure ends here without showing the reply's messages.
        if (reply->accepted && m && reply->pins != m->pins) {
            if (!members()->setValue(QStringLiteral("Pins"), reply->pins)) {
                showWarning(members()->errorString());
                members()->cancel();
                return;
            }
            if (!postMember())
                return;
        }
        for (const QString& message : reply->messages)
            context().platform.showMessage(MessageKind::Information, message, MessageButtons::Ok);
        showSwitchButtons();
        if (reply->accepted && !isPerSwitch())
            SetFilter();
    });
    onReply(QStringLiteral("edAskIO"), [this](int value) {
        const QStringList labels = ioLabels(value);
        // labels.value(i) gives an empty text when fewer labels come back than there are IO
        // labels.
        for (int i = 0; i < m_ioLabels.size(); ++i)
            m_ioLabels[i]->setText(labels.value(i));
    });
    onReply(QStringLiteral("edAskOC"), [this](int value) {
        // The OC captions depend on the IO labels' current texts, so a CheckIO answer should come
        // first.
        QStringList io;
        for (QLabel* l : std::as_const(m_ioLabels))
            io << l->text();
        const QStringList captions = ocCaptions(value, io);
        for (int i = 0; i < m_ocButtons.size(); ++i)
            m_ocButtons[i]->setText(captions.value(i));
    });
    onReply(QStringLiteral("edAskBlock"),
            [this](int value) { m_blockActive->setText(blockingActiveText(value)); });
    onReply(QStringLiteral("edReadOutBloCkGr"), [this](int value) {
        const auto row = blockingRow();
        // Judged OK only when a blocking row exists and the address field and the returned group
        // match it; otherwise the Module-> PC button appears.
        const bool ok = row && blockingReadBackOk(m_blockReadAddress->text().toInt(), value, *row);
        m_blockReadOk->setText(ok ? QStringLiteral("Ok") : QStringLiteral("Not OK"));
        m_moduleToPc->setVisible(!ok);
    });
}

} // namespace zvr::modules
