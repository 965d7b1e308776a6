/*
 * Builds and runs the window for the relay logic module: a member filter panel, four function
 * pages (Timers/Rol, AND, OR, LOOP) with their ask and read-out buttons, a hidden parameter
 * read-back panel, and extra menu and pop-up items. The constructor builds the widgets first, then
 * the menus, then the pages that refer to both, so the build order matters. Buttons send asks or
 * read-outs through the inherited module-window calls. Replies arrive through `onReply` handlers
 * keyed by the value field's object name, which decode them into labels. When a hand-over exists
 * it gets weak callbacks for the series mode and its function.
 */
#include "modules/ui/kxw_window.h"

#include "common/app_dir.h"
#include "common/log.h"
#include "data/table.h"
#include "data/ui/table_binder.h"
#include "members/action_handover.h"
#include "members/lookup_modes.h"
#include "members/ui/lookup_window.h"
#include "modules/module_tables.h"
#include "modules/ui/logic_window_steps.h"
#include "platform/platform.h"
#include "project/project_store.h"
#include "reports/relay_logic.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>

namespace zvr::modules {

namespace {

// Caption of every input label; the labels start hidden and a reply only toggles their visibility.
const QString kActive = QStringLiteral("ACTIEF");
// Also the number of input labels built per logic group and of flags decoded from an inputs reply.
constexpr int kLogicInputs = 6; // five conditions and the inverse one

} // namespace

TKXW::TKXW(ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(WindowId::KXW), parent) {
    // `addRelayPages` (below) lists widgets and actions made by `buildPages` and `buildMenus`, so
    // those must run before it; the print actions enabled a few lines on also come from
    // `buildMenus`.
    buildFilters();
    buildPages();
    buildParameterReadBack();
    buildMenus();
    wireReadBacks();
    // The report definitions beside the program name the three printed lists.
    QStringList definitions;
    for (const reports::RelayLogicDefinition& d : reports::relayLogicDefinitions())
        definitions << d.definitionFile;
    // The three print actions stay disabled unless every definition file is found; the warning
    // itself waits for `setUpOnce`.
    m_reportsFound = reportDefinitionsFound(definitions);
    for (QAction* print : {m_printAnd, m_printOr, m_printLoop})
        print->setEnabled(m_reportsFound);
    if (context.handOver) {
        // The callbacks guard on the QPointer: once the window is gone, `isTicked` gives false,
        // `function` gives 0 and `setFunction` does nothing.
        QPointer<TKXW> self(this);
        members::ActionHandOver::RelaySeries series;
        series.isTicked = [self] { return self && self->seriesMode(); };
        series.function = [self] { return self ? self->m_seriesFunct : 0; };
        series.setFunction = [self](int function) {
            if (self)
                self->m_seriesFunct = function;
        };
        context.handOver->setRelaySeries(std::move(series));
    }
    addRelayPages();
    // Starts with no function page, so none of the page groups show until a tab is chosen.
    selectPage(RelayPage::None);
}

// The hand-over may end before the window: its series functions hold the window weakly.
TKXW::~TKXW() = default;

// ---------------------------------------------------------------------------------------
// Building

void TKXW::buildFilters() {
    auto* group = new QGroupBox(QStringLiteral("Zoek een functie"), memberGroup());
    group->setObjectName(QStringLiteral("gbFilters"));
    auto* grid = new QGridLayout(group);
    using F = RelayMemberFilter;
    const struct {
        const char* name;
        const char* caption;
        F filter;
    } buttons[] = {
        {"btnFilterAnd", "And", F::And},
        {"btnFilterOr", "Or", F::Or},
        {"btnFilterLoop", "Loop", F::Loop},
        {"btnFilterAll", "Alle", F::All},
        {"btnEmptyAnd", "Zoek een lege And", F::EmptyAnd},
        {"btnEmptyOr", "Zoek een lege Or", F::EmptyOr},
        {"btnEmptyLoop", "Zoek een lege Loop", F::EmptyLoop},
    };
    // Position counter: the first four buttons (And, Or, Loop, Alle) fill row 0 in columns 0 to 3,
    // and the three "empty" searches fill row 1; for example i = 5 ("Zoek een lege Or") lands in
    // row 1, column 1.
    int i = 0;
    for (const auto& b : buttons) {
        QPushButton* button = makeButton(group, b.name, QString::fromLatin1(b.caption));
        // The filter value is copied into the lambda, so each button keeps its own filter after
        // the loop's array goes out of scope.
        connect(button, &QPushButton::clicked, this,
                [this, filter = b.filter] { applyMemberFilter(filter); });
        grid->addWidget(button, i < 4 ? 0 : 1, i < 4 ? i : i - 4);
        ++i;
    }
    const struct {
        const char* name;
        const char* caption;
        F filter;
        QLineEdit** edit;
    } edits[] = {
        {"edSearchAnd", "Zoek And", F::SearchAnd, &m_searchAnd},
        {"edSearchOr", "Zoek Or", F::SearchOr, &m_searchOr},
        {"edSearchLoop", "Zoek Loop", F::SearchLoop, &m_searchLoop},
    };
    int column = 0;
    // Each search gets a caption in row 2 and its edit below it in row 3, in columns 0, 1 and 2.
    // The edit's address is written through `e.edit` into `m_searchAnd`, `m_searchOr` or
    // `m_searchLoop`, which the filter and description calls later read.
    for (const auto& e : edits) {
        grid->addWidget(new QLabel(QString::fromLatin1(e.caption), group), 2, column);
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QString::fromLatin1(e.name));
        // Every change to the typed text re-applies that edit's filter at once.
        connect(edit, &QLineEdit::textChanged, this,
                [this, filter = e.filter] { applyMemberFilter(filter); });
        grid->addWidget(edit, 3, column);
        *e.edit = edit;
        ++column;
    }
    memberGroup()->layout()->addWidget(group);
}

void TKXW::buildPages() {
    auto* area = pageArea()->layout();
    // The relay timer and the roll-shutter pair, on every page.
    auto* fixed = new QHBoxLayout;
    auto* timer = new QGroupBox(QStringLiteral("Relaistimer"), pageArea());
    timer->setObjectName(QStringLiteral("gbTimer"));
    auto* timerLayout = new QGridLayout(timer);
    auto* timerValue = new QLineEdit(timer);
    timerValue->setObjectName(QStringLiteral("edModInfo1"));
    // The timer value is bound to the member's `ModInfo1` field with 0 and 255 as the limits given
    // to the binder; `programTimer` reads that field, not the edit.
    memberBinder()->bind(timerValue, QStringLiteral("ModInfo1"), 0, 255);
    QPushButton* progTimer =
        makeButton(timer, "btnProgTimer", QStringLiteral("Program Timerwaarde"));
    connect(progTimer, &QPushButton::clicked, this, &TKXW::programTimer);
    QPushButton* askSec = makeButton(timer, "btnAskTimSec", QStringLiteral("Timer seconds"));
    QPushButton* askMin = makeButton(timer, "btnAskTimMin", QStringLiteral("Timer Minutes"));
    // Both timer asks go through `Ask` with the name of the flag to query; the reply lands in the
    // labels next to them.
    connect(askSec, &QPushButton::clicked, this, [this] { Ask(QStringLiteral("cbAskTimSec")); });
    connect(askMin, &QPushButton::clicked, this, [this] { Ask(QStringLiteral("cbAskTimMin")); });
    timerLayout->addWidget(timerValue, 0, 0);
    timerLayout->addWidget(progTimer, 0, 1);
    timerLayout->addWidget(askSec, 1, 0);
    timerLayout->addWidget(makeLabel(timer, "lblAskTimeSec", QStringLiteral("0")), 1, 1);
    timerLayout->addWidget(askMin, 2, 0);
    timerLayout->addWidget(makeLabel(timer, "lblAskTimeMin", QStringLiteral("0")), 2, 1);
    fixed->addWidget(timer);

    auto* roll = new QGroupBox(QStringLiteral("KXW verbinden voor rolluikfunctie"), pageArea());
    roll->setObjectName(QStringLiteral("gbRollShutter"));
    auto* rollLayout = new QGridLayout(roll);
    const struct {
        const char* name;
        const char* field;
    } screen[] = {{"lblScreenGroup", "ScreenGroup"},
                  {"lblScreenAddress", "ScreenAddress"},
                  {"lblScreenName", "ScreenName"}};
    int column = 0;
    // The three roll-shutter labels are bound to the member's screen fields and laid out left to
    // right in row 0.
    for (const auto& s : screen) {
        QLabel* l = makeLabel(roll, s.name);
        memberBinder()->bind(l, QString::fromLatin1(s.field));
        rollLayout->addWidget(l, 0, column++);
    }
    QPushButton* rollIn =
        makeButton(roll, "btnRollInsert", QStringLiteral("Rolluik data invoegen..."));
    QPushButton* rollOut =
        makeButton(roll, "btnRollRemove", QStringLiteral("Rolluikdata verwijderen"));
    connect(rollIn, &QPushButton::clicked, this, &TKXW::insertRollShutter);
    connect(rollOut, &QPushButton::clicked, this, &TKXW::removeRollShutter);
    // The insert button spans the first two columns so the remove button lines up under the third
    // label.
    rollLayout->addWidget(rollIn, 1, 0, 1, 2);
    rollLayout->addWidget(rollOut, 1, 2);
    fixed->addWidget(roll);
    area->addItem(fixed);

    // Timers/Rol: the ventilator target.
    m_ventilator =
        new QGroupBox(QStringLiteral("Stel het stuuradres voor de ventilator in"), pageArea());
    m_ventilator->setObjectName(QStringLiteral("gbVentilator"));
    auto* ventilator = new QHBoxLayout(m_ventilator);
    QPushButton* progVent = makeButton(m_ventilator, "btnProgVentilator",
                                       QStringLiteral("Programmeer ventilator adres"));
    QPushButton* insertVent = makeButton(m_ventilator, "btnInsertVentilator",
                                         QStringLiteral("Ventilator data invoegen ...."));
    QPushButton* eraseVent =
        makeButton(m_ventilator, "btnEraseVentilator", QStringLiteral("Wis ventilator adres"));
    QPushButton* readVent =
        makeButton(m_ventilator, "btnReadOutVentilator", QStringLiteral("ReadOut Ventil."));
    // The monitor is cleared before programming the ventilator action, so only this command's
    // traffic shows.
    connect(progVent, &QPushButton::clicked, this, [this] {
        clearMonitor();
        ProgAction();
    });
    connect(insertVent, &QPushButton::clicked, this, &TKXW::insertVentilator);
    connect(eraseVent, &QPushButton::clicked, this, &TKXW::EraseAction);
    connect(readVent, &QPushButton::clicked, this, [this] { StartReadout(18); });
    for (QPushButton* b : {progVent, insertVent, eraseVent, readVent})
        ventilator->addWidget(b);
    area->addWidget(m_ventilator);

    // AND and OR: the inputs with their six labels, the state, the two read-outs.
    const auto logicGroup = [this](bool andGroup, QList<QLabel*>& inputs, QLabel*& active) {
        const QString name = andGroup ? QStringLiteral("And") : QStringLiteral("Or");
        auto* group = new QGroupBox(name + QStringLiteral(" functie"), pageArea());
        group->setObjectName(QStringLiteral("gb") + name);
        auto* grid = new QGridLayout(group);
        QPushButton* askIn = makeButton(group, andGroup ? "btnAskAndIn" : "btnAskOrIn",
                                        andGroup ? QStringLiteral("Vraag and ingangen")
                                                 : QStringLiteral("Vraag or ingangen"));
        QPushButton* ask = makeButton(group, andGroup ? "btnAskAnd" : "btnAskOr",
                                      andGroup ? QStringLiteral("Vraag and toestand")
                                               : QStringLiteral("Vraag or toestand"));
        // The conditional picks the member-function pointer, so each group's buttons call their
        // own logic's ask.
        connect(askIn, &QPushButton::clicked, this, andGroup ? &TKXW::AskAndIn : &TKXW::AskOrIn);
        connect(ask, &QPushButton::clicked, this, andGroup ? &TKXW::AskAnd : &TKXW::AskOr);
        ask->setVisible(andGroup); // the Or state is asked after its inputs
        grid->addWidget(askIn, 0, 0);
        grid->addWidget(
            makeValueField(group, andGroup ? "edAskAndIn" : "edAskOrIn", QStringLiteral("0")), 0,
            1);
        grid->addWidget(ask, 0, 2);
        QLineEdit* state =
            makeValueField(group, andGroup ? "edAskAnd" : "edAskOr", QStringLiteral("0"));
        (andGroup ? m_askAnd : m_askOr) = state;
        grid->addWidget(state, 0, 3);
        // Inputs are numbered from 1, giving object names like `lblAndIn1` to `lblAndIn6`, but
        // placed in grid columns 0 to 5.
        for (int i = 1; i <= kLogicInputs; ++i) {
            auto* l = new QLabel(kActive, group);
            l->setObjectName(QStringLiteral("lbl%1In%2").arg(name).arg(i));
            l->hide();
            grid->addWidget(l, 1, i - 1);
            inputs << l;
        }
        active = new QLabel(name + QStringLiteral(" actief"), group);
        active->setObjectName(QStringLiteral("lbl%1Active").arg(name));
        active->hide();
        grid->addWidget(active, 0, 4);
        // Each group uses two consecutive read-out codes: inputs use `base`, outputs `base + 1`,
        // so AND uses 19 and 20 and OR uses 21 and 22.
        const int base = andGroup ? 19 : 21;
        QPushButton* readIn = makeButton(group, andGroup ? "btnReadOutAndIn" : "btnReadOutOrIn",
                                         QStringLiteral("Uitlezen ingangen ") + name);
        QPushButton* readOut = makeButton(group, andGroup ? "btnReadOutAndOut" : "btnReadOutOrOut",
                                          QStringLiteral("Uitlezen uitgangen ") + name);
        connect(readIn, &QPushButton::clicked, this, [this, base] { StartReadout(base); });
        connect(readOut, &QPushButton::clicked, this, [this, base] { StartReadout(base + 1); });
        grid->addWidget(readIn, 2, 0, 1, 2);
        grid->addWidget(readOut, 2, 2, 1, 2);
        return group;
    };
    // The two calls fill different members, so the AND and OR widgets never share a label list.
    m_and = logicGroup(true, m_andInputs, m_andActive);
    m_or = logicGroup(false, m_orInputs, m_orActive);
    area->addWidget(m_and);
    area->addWidget(m_or);

    // LOOP: the loop's state read back, its read-out, start, series mode and pauses.
    m_loop = new QGroupBox(QStringLiteral("Loop functie"), pageArea());
    m_loop->setObjectName(QStringLiteral("gbLoop"));
    auto* loop = new QGridLayout(m_loop);
    QPushButton* loopType = makeButton(m_loop, "btnLoopType", QStringLiteral("Loop type"));
    connect(loopType, &QPushButton::clicked, this, &TKXW::AskLoopType);
    loop->addWidget(loopType, 0, 0);
    m_askLoopType = makeValueField(m_loop, "edLoopTyp", QStringLiteral("0"));
    loop->addWidget(m_askLoopType, 0, 1);
    m_loopType = makeLabel(m_loop, "lblLoopTyp");
    loop->addWidget(m_loopType, 0, 2);
    const struct {
        const char* name;
        const char* caption;
        const char* flag;
        const char* field;
        int code;
    } loopAsks[] = {{"btnLoopPos", "Loop positie", "cbAskLoopPos", "lblLoopPos", 7},
                    {"btnLoopTimSec", "Loop Timer (s)", "cbAskLoopTimSec", "lblLoopTimSec", 8},
                    {"btnLoopTimMin", "Loop Timer(m)", "cbAskLoopTimMin", "lblLoopTimMin", 9}};
    int row = 1;
    // One row per loop ask, from row 1 down; the value labels are appended to `m_loopValues` in
    // the order position, seconds, minutes, which the loop-type reply resets together.
    for (const auto& a : loopAsks) {
        QPushButton* b = makeButton(m_loop, a.name, QString::fromLatin1(a.caption));
        // The flag pointer refers to a string literal, so capturing it by value stays valid after
        // the loop.
        connect(b, &QPushButton::clicked, this, [this, flag = a.flag] {
            clearMonitor();
            Ask(QString::fromLatin1(flag));
        });
        loop->addWidget(b, row, 0);
        QLabel* value = makeLabel(m_loop, a.field, QStringLiteral("0"));
        m_loopValues << value;
        loop->addWidget(value, row, 1);
        ++row;
    }
    // The read-out button takes the row after the last ask, row 4.
    QPushButton* readLoop = makeButton(m_loop, "btnReadOutLoop", QStringLiteral("Loop uitlezen"));
    connect(readLoop, &QPushButton::clicked, this, [this] { StartReadout(23); });
    loop->addWidget(readLoop, row, 0);
    area->addWidget(m_loop);

    auto* rowLayout = new QHBoxLayout;
    m_progFunction = makeButton(pageArea(), "btnProgFunction", QStringLiteral("Program Functie"));
    connect(m_progFunction, &QPushButton::clicked, this, &TKXW::progFunction);
    m_goStart = makeButton(pageArea(), "btnGoStart", QStringLiteral("Ga naar start"));
    // With no action table the button does nothing.
    connect(m_goStart, &QPushButton::clicked, this, [this] {
        if (actions())
            actions()->first();
    });
    m_series = new QCheckBox(QStringLiteral("Serie"), pageArea());
    m_series->setObjectName(QStringLiteral("cbSeries"));
    rowLayout->addWidget(m_progFunction);
    rowLayout->addWidget(m_goStart);
    rowLayout->addWidget(m_series);
    area->addItem(rowLayout);

    auto* pauses = new QGroupBox(QStringLiteral("Interne wachttijd invoegen"), pageArea());
    pauses->setObjectName(QStringLiteral("gbPause"));
    auto* pauseRow = new QHBoxLayout(pauses);
    // Each pause spin box is limited to the pause range and starts at 1, the count `insertPause`
    // uses if left untouched.
    auto spin = [pauses](const char* name) {
        auto* s = new QSpinBox(pauses);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(kPauseMin, kPauseMax);
        s->setValue(1);
        return s;
    };
    m_seconds = spin("sePauseSec");
    m_minutes = spin("sePauseMin");
    QPushButton* secButton =
        makeButton(pauses, "btnPauseSec", QStringLiteral("Pauze (s) invoegen"));
    QPushButton* minButton =
        makeButton(pauses, "btnPauseMin", QStringLiteral("Pauze (m) invoegen"));
    QPushButton* lineButton = makeButton(pauses, "btnInsertLine", QStringLiteral("Lijn invoegen"));
    connect(secButton, &QPushButton::clicked, this, [this] { insertPause(PauseUnit::Seconds); });
    connect(minButton, &QPushButton::clicked, this, [this] { insertPause(PauseUnit::Minutes); });
    connect(lineButton, &QPushButton::clicked, this, &TKXW::insertLine);
    // The casts give the initializer list one element type, as the spin boxes and buttons differ
    // in type.
    for (QWidget* w : {static_cast<QWidget*>(m_seconds), static_cast<QWidget*>(secButton),
                       static_cast<QWidget*>(m_minutes), static_cast<QWidget*>(minButton),
                       static_cast<QWidget*>(lineButton)})
        pauseRow->addWidget(w);
    // Kept so the LOOP page can show and hide the whole pause group.
    m_pauseGroup = pauses;
    area->addWidget(pauses);

    // "Program Functie" takes the place of "Prog module" here.
    progModuleButton()->hide();

    // "Testfunctions..." shows the row tests again after their close button hid them.
    if (QWidget* tests = rowTestGroup()) {
        QPushButton* close = makeButton(tests, "btnCloseTests", QStringLiteral("Sluiten"));
        tests->layout()->addWidget(close);
        connect(close, &QPushButton::clicked, tests, &QWidget::hide);
        QPushButton* show =
            makeButton(pageArea(), "btnShowTests", QStringLiteral("Testfunctions..."));
        rowLayout->addWidget(show);
        connect(show, &QPushButton::clicked, tests, &QWidget::show);
        m_showTests = show;
    }

    // "Parameters" sends them, then the page is chosen again (its parameter warning).
    connect(sendParametersButton(), &QPushButton::clicked, this, [this] { selectPage(page()); });

    // Ticking "Rolluikfunctie actief" hides the ventilator target.
    connect(parameterBox(4), &QCheckBox::clicked, this, [this](bool ticked) {
        m_ventilator->setVisible(!ticked && page() == RelayPage::TimersRol);
    });
}

void TKXW::buildParameterReadBack() {
    // The read-back panel sits in the window body rather than on a page and stays hidden until
    // `AskParameter18` opens it.
    m_askParams = new QGroupBox(QStringLiteral("Uitlezen parameters"), this);
    m_askParams->setObjectName(QStringLiteral("gbAskParams"));
    auto* grid = new QGridLayout(m_askParams);
    m_askParam18 = makeValueField(m_askParams, "edAskParam18", QStringLiteral("0"));
    m_askParam916 = makeValueField(m_askParams, "edAskParam916", QStringLiteral("0"));
    grid->addWidget(m_askParam18, 0, 0);
    grid->addWidget(m_askParam916, 0, 1);
    m_check18 = makeLabel(m_askParams, "lblParam18");
    m_check916 = makeLabel(m_askParams, "lblParam916");
    grid->addWidget(m_check18, 1, 0);
    grid->addWidget(m_check916, 1, 1);
    m_paramResult = makeLabel(m_askParams, "lblParamResult");
    grid->addWidget(m_paramResult, 2, 0);
    m_details = makeButton(m_askParams, "btnParamDetails", QStringLiteral("Details...."));
    // "Details...." swaps itself for the two per-half check labels; `AskParameter18` hides them
    // and shows the button again.
    connect(m_details, &QPushButton::clicked, this, [this] {
        m_details->hide();
        m_check18->show();
        m_check916->show();
    });
    grid->addWidget(m_details, 2, 1);
    m_paramProgress = new QProgressBar(m_askParams);
    m_paramProgress->setObjectName(QStringLiteral("pbAskParams"));
    // The bar runs from 0 to the parameter count; `copyParametersBack` advances it by one per flag
    // stored.
    m_paramProgress->setRange(0, project::kParameterCount);
    grid->addWidget(m_paramProgress, 3, 0, 1, 2);
    QPushButton* again =
        makeButton(m_askParams, "btnAskParamsAgain", QStringLiteral("Opnieuw opvragen"));
    connect(again, &QPushButton::clicked, this, &TKXW::AskParameter18);
    QPushButton* copy = makeButton(m_askParams, "btnParamsToDataset",
                                   QStringLiteral("<-- ModuleParams in dataset zetten"));
    connect(copy, &QPushButton::clicked, this, &TKXW::copyParametersBack);
    QPushButton* close = makeButton(m_askParams, "btnCloseAskParams", QStringLiteral("Sluiten"));
    // Closing only hides the panel; its fields keep their values until the next ask resets them.
    connect(close, &QPushButton::clicked, m_askParams, &QWidget::hide);
    grid->addWidget(again, 4, 0);
    grid->addWidget(copy, 4, 1);
    grid->addWidget(close, 5, 1);
    bodyLayout()->addWidget(m_askParams);
    m_askParams->hide();
}

void TKXW::buildMenus() {
    // Every item goes to the window's extra menu under the given object name.
    const auto item = [this](const char* name, const QString& caption) {
        return addExtraItem(QString::fromLatin1(name), caption);
    };
    m_printAnd = item("mPrintAnd", QStringLiteral("Print And"));
    m_printOr = item("mPrintOr", QStringLiteral("Print Or"));
    m_printLoop = item("mPrintLoop", QStringLiteral("Print Loop"));
    connect(m_printAnd, &QAction::triggered, this, [this] { printLogic(RelayPage::And); });
    connect(m_printOr, &QAction::triggered, this, [this] { printLogic(RelayPage::Or); });
    connect(m_printLoop, &QAction::triggered, this, [this] { printLogic(RelayPage::Loop); });
    connect(item("mEraseModule", QStringLiteral("Data wissen module + dataset (geen parameters)")),
            &QAction::triggered, this, &TKXW::eraseModule);
    connect(item("mAskParams", QStringLiteral("Uitlezen parameters")), &QAction::triggered, this,
            &TKXW::AskParameter18);
    connect(item("mReadWholeModule", QStringLiteral("Ganse module uitlezen naar BusMonitor")),
            &QAction::triggered, this, &TKXW::readWholeModule);
    connect(item("mCompleteDataSets", QStringLiteral("DataSets vervolledigen")),
            &QAction::triggered, this, &TKXW::CompleteDataSets);

    // The action grid's pop-up.
    QMenu* popup = actionMenu();
    // Added to the action grid's pop-up; `addRelayPages` lists it with the LOOP page.
    m_insertLineItem = popup->addAction(QStringLiteral("Lijn invoegen"));
    m_insertLineItem->setObjectName(QStringLiteral("pmInsertLine"));
    connect(m_insertLineItem, &QAction::triggered, this, &TKXW::insertLine);
    const struct {
        const char* name;
        const char* caption;
        RelayPage page;
    } descriptions[] = {
        {"pmDescribeAnd", "Gebruik deze lijn als omschrijving voor de And functie", RelayPage::And},
        {"pmDescribeOr", "Gebruik deze lijn als omschrijving voor de Or functie", RelayPage::Or},
        {"pmDescribeLoop", "Gebruik deze lijn als omschrijving voor de loop", RelayPage::Loop},
    };
    for (const auto& d : descriptions) {
        QAction* a = popup->addAction(QString::fromLatin1(d.caption));
        a->setObjectName(QString::fromLatin1(d.name));
        // The page is also kept as an integer property on the action, besides the value captured
        // in the lambda.
        a->setProperty("page", static_cast<int>(d.page));
        connect(a, &QAction::triggered, this,
                [this, page = d.page] { useLineAsDescription(page); });
        m_descriptionItems << a;
    }
}

// ---------------------------------------------------------------------------------------
// Pages

void TKXW::addRelayPages() {
    // `SelectFunction`: the tabs "Timers/Rol", "AND", "OR", "LOOP"; each page's view first
    // and the parameter that enables its function. The ventilator target follows Param4 too
    // (pageChosen).
    const unsigned logicControls =
        InsertControl | EraseControl | ProgActionControl | RowTestControl;
    // The lambdas only shorten the page definitions below.
    const auto view = [](RelayPage page) { return relayPageView(page); };
    const auto parameter = [](RelayPage page) { return relayPageParameter(page); };
    Page none;
    none.view = view(RelayPage::None);
    // A page is given its caption, the widgets and menu actions shown with it, the controls it
    // enables, its view and its enabling parameter. Timers/Rol shows no extra widgets; its
    // ventilator group is handled by `pageChosen`.
    Page timers{QStringLiteral("Timers/Rol"),   {}, {}, EraseControl, view(RelayPage::TimersRol),
                parameter(RelayPage::TimersRol)};
    Page andPage{QStringLiteral("AND"), {m_and, m_progFunction, m_showTests},
                 {m_printAnd},          logicControls,
                 view(RelayPage::And),  parameter(RelayPage::And)};
    Page orPage{QStringLiteral("OR"), {m_or, m_progFunction, m_showTests},
                {m_printOr},          logicControls,
                view(RelayPage::Or),  parameter(RelayPage::Or)};
    // LOOP alone shows the start button, the pause group and the series box, and the pop-up's
    // "Lijn invoegen".
    Page loop{QStringLiteral("LOOP"),
              {m_loop, m_progFunction, m_showTests, m_goStart, m_pauseGroup, m_series},
              {m_printLoop, m_insertLineItem},
              logicControls,
              view(RelayPage::Loop),
              parameter(RelayPage::Loop)};
    // The empty page only carries a view; it is what `selectPage(RelayPage::None)` shows.
    addPages(QStringLiteral("tsSelect"), {timers, andPage, orPage, loop}, none);
}

// Called with the index of the page just shown, cast straight to `RelayPage`.
void TKXW::pageChosen(int index) {
    m_ventilator->setVisible(static_cast<RelayPage>(index) == RelayPage::TimersRol &&
                             !parameterTicked(4));
}

void TKXW::setUpOnce() {
    // Told when the window is first shown rather than when the program makes it.
    if (!m_reportsFound)
        showWarning(kReportsMissing);
    // Each first showing starts on the empty page again.
    selectPage(RelayPage::None);
}

void TKXW::afterMemberChosen(int column) {
    // A description column shows its function; another the page with the member's warning.
    const RelayPage function = logicFunctionOfField(memberGridField(column));
    selectPage(function == RelayPage::None ? page() : function);
}

void TKXW::showJumpTarget(std::optional<int> page, std::optional<int>) {
    // Only page numbers 0 to 3 are taken; an absent or other number leaves the page as it is, and
    // the second value is ignored.
    if (page && *page >= 0 && *page <= 3)
        selectPage(static_cast<RelayPage>(*page));
}

QString TKXW::viewOnShow() const {
    return relayPageView(page());
}

QString TKXW::oldDataCaption() const {
    return QStringLiteral("Oude data uit logische database invoeren");
}

QString TKXW::oldDataType() const {
    return oldDataTypeOf(page());
}

ChooserMode TKXW::insertChooserMode() const {
    // In series mode the chooser selects a set or reset; otherwise the base window's mode applies.
    return seriesMode() ? ChooserMode::SelectSetReset : TModuleWindow::insertChooserMode();
}

// Parameters are numbered from 1: `parameterTicked(4)` reads `params[3]`. With no member, or a
// number below 1, the answer is false.
bool TKXW::parameterTicked(int parameter) const {
    const auto m = member();
    return m && parameter >= 1 && m->member.params[parameter - 1];
}

bool TKXW::seriesMode() const {
    return m_series->isChecked();
}

// The enum value is used as the page index for `showPage`.
void TKXW::selectPage(RelayPage page) {
    showPage(static_cast<int>(page));
}

// ---------------------------------------------------------------------------------------
// Programming and editing

void TKXW::endSeries() {
    // Outside series mode nothing changes; otherwise the box is unticked and an open lookup window
    // is closed, if the context can find one.
    if (!seriesMode())
        return;
    m_series->setChecked(false);
    if (QWidget* lookup = context().findWindow ? context().findWindow(WindowId::Lookup) : nullptr)
        lookup->close();
}

void TKXW::progFunction() {
    const auto row = currentRow();
    // A missing page parameter blocks programming, except when the current row is the relay timer
    // slot, which is programmed regardless.
    if (pageParameterMissing() && !(row && row->actionNr == kRelayTimerSlot)) {
        context().platform.showMessage(MessageKind::Warning, kFunctionParameterMissing,
                                       MessageButtons::Yes);
        return;
    }
    // On LOOP a running series is ended before programming, and afterwards the action table goes
    // back to its first row.
    if (page() == RelayPage::Loop)
        endSeries();
    ProgModule();
    if (page() == RelayPage::Loop && actions())
        actions()->first();
}

void TKXW::insertPause(PauseUnit unit) {
    if (!actions())
        return;
    // The count comes from the spin box that belongs to the chosen unit.
    const int count = unit == PauseUnit::Seconds ? m_seconds->value() : m_minutes->value();
    if (const Status s = insertLoopPause(*actions(), unit, count); !s)
        showWarning(s.errorText());
}

void TKXW::insertLine() {
    if (!actions())
        return;
    // The helper asks the user itself; only a failure comes back here as a warning.
    const auto inserted = insertLoopLineAsking(context().platform, *actions(), kRelayLogic);
    if (!inserted)
        showWarning(inserted.errorText());
}

void TKXW::applyMemberFilter(RelayMemberFilter filter) {
    // The result either fails (warning), holds no page (the current page stays) or names a page to
    // select; the members are marked filtered in every case.
    const auto page = applyLogicMemberFilter(*members(), filter,
                                             {m_searchAnd, m_searchOr, m_searchLoop}, kRelayLogic);
    membersFilterSet();
    if (!page)
        showWarning(page.errorText());
    else if (*page)
        selectPage(**page);
}

void TKXW::useLineAsDescription(RelayPage page) {
    // Nothing happens unless the page has a description field and an action row is current.
    if (relayDescriptionField(page).isEmpty() || !currentRow())
        return;
    const Status s = describeFunctionAndSearch(*members(), *actions(), page,
                                               {m_searchAnd, m_searchOr, m_searchLoop});
    membersFilterSet();
    if (!s)
        showWarning(s.errorText());
}

void TKXW::insertVentilator() {
    if (!usableActions() || !member())
        return;
    // The ventilator data goes on the last action row: switched on with function 0, then the
    // lookup opens in target mode to pick the address. A failed edit stops before the lookup.
    actions()->last();
    if (const Status s = editActionRow(
            *actions(), {{QStringLiteral("On_Off"), true}, {QStringLiteral("Function"), 0}});
        !s) {
        showWarning(s.errorText());
        return;
    }
    showLookup(members::kLookupModeTarget);
}

void TKXW::programTimer() {
    // The member is posted first so the bound `ModInfo1` value is stored; the value written is
    // read back from the member table, at offset 0 of the relay timer slot.
    if (!postMember())
        return;
    const auto m = memberToChange();
    if (!m)
        return;
    WriteValue(members()->value(QStringLiteral("ModInfo1")).toInt(), 0, kRelayTimerSlot);
}

void TKXW::insertRollShutter() {
    if (!member())
        return;
    // The lookup opens in roll-link mode whether or not the unlink offer succeeded; a failure is
    // only shown as a warning.
    if (const Status s = offerRollUnlink(context().platform, *members(), kRelayLogic); !s)
        showWarning(s.errorText());
    if (members::TLookup* lookup = lookupWindow())
        lookup->showMode(members::kLookupModeRollLinkRelay);
}

void TKXW::removeRollShutter() {
    if (!member())
        return;
    if (const Status s = askRollUnlink(context().platform, *members(), kRelayLogic); !s)
        showWarning(s.errorText());
}

void TKXW::eraseModule() {
    const auto m = member();
    if (!m || !usableActions())
        return;
    // Nothing is erased unless the user answers Yes.
    if (context().platform.showMessage(MessageKind::Warning, kEraseModuleQuestion,
                                       MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // The page's groups go; the view stays off until a tab is chosen again.
    selectPage(RelayPage::None);
    // The erase returns the command sequence, which is sent only when it succeeded.
    const auto erased = eraseLogicModule(*m, *actions());
    if (!erased) {
        showWarning(erased.errorText());
        return;
    }
    commander().sendSequence(*erased);
}

void TKXW::readWholeModule() {
    // With no member nothing is sent.
    if (const auto m = member())
        commander().SendDS(m->member, 17);
}

void TKXW::printLogic(RelayPage page) {
    // Any page other than AND or OR prints as the loop list.
    const reports::RelayLogic logic = page == RelayPage::And  ? reports::RelayLogic::And
                                      : page == RelayPage::Or ? reports::RelayLogic::Or
                                                              : reports::RelayLogic::Loop;
    // `printList` gets the found flag and the missing message; the job callback builds the rows
    // from the page's view for the member's name and prints them to the report path in the project
    // directory.
    printList(m_reportsFound, kReportsMissing, [this, page, logic](const PrintJob& job) -> Status {
        const auto rows =
            reports::relayLogicRows(*actions(), relayPageView(page), job.member.member.name);
        if (!rows)
            return rows.error();
        return reports::printRelayLogic(logic, *rows, job.projectName, job.today,
                                        reports::relayLogicPath(job.projectDir, logic));
    });
}

// ---------------------------------------------------------------------------------------
// Read-backs

void TKXW::wireReadBacks() {
    // Every reply is decoded, also one that repeats the value the field already showed.
    onReply(QStringLiteral("edAskParam18"), [this](int) { showParameterChecks(); });
    // The second half of the parameters ends the read-back: the bar is hidden and the result is
    // worked out from both check texts.
    onReply(QStringLiteral("edAskParam916"), [this](int) {
        showParameterChecks();
        m_paramProgress->hide();
        m_paramResult->setText(relayParameterResult(m_check18->text(), m_check916->text()));
    });
    // `lit.value(i)` gives false for a position the decoded list does not hold, so such a label is
    // hidden.
    const auto showInputs = [](const QList<QLabel*>& labels, int value) {
        const QList<bool> lit = logicInputs(value, kLogicInputs);
        for (int i = 0; i < labels.size(); ++i)
            labels[i]->setVisible(lit.value(i));
    };
    onReply(QStringLiteral("edAskAndIn"),
            [this, showInputs](int value) { showInputs(m_andInputs, value); });
    onReply(QStringLiteral("edAskOrIn"),
            [this, showInputs](int value) { showInputs(m_orInputs, value); });
    onReply(QStringLiteral("edAskAnd"), [this](int value) {
        // An empty result leaves the label as it was; the OR state passes `true` to the same
        // decoder.
        if (const auto active = logicStateActive(value))
            m_andActive->setVisible(*active);
    });
    onReply(QStringLiteral("edAskOr"), [this](int value) {
        if (const auto active = logicStateActive(value, true))
            m_orActive->setVisible(*active);
    });
    // A new loop type resets the three loop value labels to "0".
    onReply(QStringLiteral("edLoopTyp"), [this](int value) {
        m_loopType->setText(relayLoopTypeText(value));
        for (QLabel* l : std::as_const(m_loopValues))
            l->setText(QStringLiteral("0"));
    });
}

void TKXW::AskParameter18() {
    // The field, checks and result are reset and the hidden panel is shown with the details button
    // and an empty bar before the first half is asked.
    m_askParam18->setText(QStringLiteral("0"));
    m_check18->clear();
    m_check916->clear();
    m_paramResult->clear();
    m_check18->hide();
    m_check916->hide();
    m_details->show();
    m_paramProgress->setValue(0);
    m_paramProgress->show();
    m_askParams->show();
    Ask(QStringLiteral("cbAskParam18"));
}

void TKXW::AskParameter916() {
    // The second half's field is reset to "0" before its ask, like the first.
    m_askParam916->setText(QStringLiteral("0"));
    Ask(QStringLiteral("cbAskParam916"));
}

void TKXW::showParameterChecks() {
    const auto m = member();
    // Without a member the check labels keep their texts.
    if (!m)
        return;
    // Each half's reply is compared against the member's parameter flags for that half.
    m_check18->setText(
        parameterCheck(m_askParam18->text().toInt(), m->member.params, kRelayParameters18));
    m_check916->setText(
        parameterCheck(m_askParam916->text().toInt(), m->member.params, kRelayParameters916));
}

void TKXW::copyParametersBack() {
    // The flags are decoded from both read-back fields before the member check, but nothing is
    // stored unless the member table has a current row.
    const QList<bool> flags =
        parametersFromReadBack(m_askParam18->text().toInt(), m_askParam916->text().toInt());
    if (!members()->hasCurrentRow())
        return;
    m_paramProgress->setValue(0);
    m_paramProgress->show();
    for (int i = 0; i < flags.size(); ++i) {
        // Each flag is written as `Param1`, `Param2`, ... and posted one by one; a refused write
        // shows the table's error and cancels the edit, and a failed post stops the loop, leaving
        // earlier flags stored.
        if (!members()->setValue(QStringLiteral("Param%1").arg(i + 1), flags[i])) {
            showWarning(members()->errorString());
            members()->cancel();
            return;
        }
        if (!postMember())
            return;
        m_paramProgress->setValue(i + 1);
    }
    // Afterwards the parameter texts are refreshed and the page is selected again, which shows its
    // parameter warning anew.
    applyParameterTexts();
    selectPage(page());
}

void TKXW::AskAndIn() {
    Ask(QStringLiteral("cbAskAndIn"));
}

void TKXW::AskAnd() {
    Ask(QStringLiteral("cbAskAnd"));
}

void TKXW::AskOrIn() {
    Ask(QStringLiteral("cbAskOrIn"));
}

void TKXW::AskOr() {
    // The OR state field, like the loop type field below, is set to "0" before asking, so it shows
    // 0 until the reply.
    m_askOr->setText(QStringLiteral("0"));
    Ask(QStringLiteral("cbAskOr"));
}

void TKXW::AskLoopType() {
    m_askLoopType->setText(QStringLiteral("0"));
    // The monitor is cleared before the loop-type ask, so only its traffic shows.
    clearMonitor();
    Ask(QStringLiteral("cbAskLoopTyp"));
}

} // namespace zvr::modules
