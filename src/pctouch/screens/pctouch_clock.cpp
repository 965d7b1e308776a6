/*
 * Handles the clock modules: a one-second timer redraws the clock line from the platform's time.
 * Building the column or choosing a clock sends the PC's time to a clock and fills the selector
 * with a heading and the timer entries from the module table. Choosing an entry sets
 * `m_selectorItem` and loads that timer line from `cdsAGD` into the editor; user edits reveal
 * "Prog Actie", which stores the line and programs its slots. "Actie uitlezen" runs a
 * `ReadOutSession` whose `completed` signal leads to `checkDone`, which compares the read-out with
 * the stored line; closing the screen stops the session.
 */
#include "pctouch/screens/pctouch_clock.h"

#include "bus/interpreter.h"
#include "data/table.h"
#include "modules/clock_module.h"
#include "modules/module_tables.h"
#include "modules/module_types.h"
#include "modules/read_out.h"
#include "modules/slot_image.h"
#include "pctouch/ui/touch_ui_support.h"
#include "platform/platform.h"
#include "project/project_data.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace zvr::pctouch {

namespace {

// Wrapping spin box from 0 to max: minutes step from 59 to 0. Day and month also allow 0.
QSpinBox* column(QWidget* parent, const QString& name, int max) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(0, max);
    s->setWrapping(true);
    s->setMinimumHeight(40);
    return s;
}

} // namespace

// The clock line is redrawn every second for as long as the screen exists.
TPCTouchAGD::TPCTouchAGD(const SubScreenContext& context, QWidget* parent)
    : TouchSubScreen(context, SubScreen::Clock, u"TPCTouchAGD"_s, parent) {
    setWindowTitle(u"Klok"_s);
    buildLayout();
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &TPCTouchAGD::fillClockLine);
    m_clockTimer->start();
}

// Defined here rather than in the header so that `std::unique_ptr<modules::ReadOutSession>` is
// destroyed where the type is complete.
TPCTouchAGD::~TPCTouchAGD() = default;

void TPCTouchAGD::buildLayout() {
    auto* grid = new QGridLayout(body());
    m_clockLine = new QLabel(body());
    m_clockLine->setObjectName(u"lblKlok"_s);
    QFont big = m_clockLine->font();
    big.setPixelSize(24);
    m_clockLine->setFont(big);
    grid->addWidget(m_clockLine, 0, 0, 1, 2);
    auto* help =
        makeButton(body(), u"imgHelp"_s, u"?"_s, u"Open de inhoudstabel van de handleiding"_s);
    connect(help, &QPushButton::clicked, this, [this] {
        context().platform.showMessage(MessageKind::Information, u"Deze knop heeft geen funtie"_s,
                                       MessageButtons::Ok);
    });
    grid->addWidget(help, 0, 2);

    m_selector = new QComboBox(body());
    m_selector->setObjectName(u"cbActions"_s);
    m_selector->setMinimumHeight(40);
    // `activated` fires only on a user's choice, so the `setCurrentIndex` call in `progActie` does
    // not run `chooseEntry` again.
    connect(m_selector, &QComboBox::activated, this, [this](int position) {
        resetLastPressed();
        chooseEntry(position);
    });
    grid->addWidget(m_selector, 1, 0, 1, 3);

    m_editor = new QGroupBox(body());
    m_editor->setObjectName(u"gbEditor"_s);
    auto* editor = new QGridLayout(m_editor);
    m_itemLabel = new QLabel(m_editor);
    m_itemLabel->setObjectName(u"lblSelectorItem"_s);
    editor->addWidget(m_itemLabel, 0, 0);
    m_dow = new QComboBox(m_editor);
    m_dow->setObjectName(u"cbDow"_s);
    m_dow->addItems(modules::dayOfWeekTexts());
    m_dow->setMinimumHeight(40);
    m_hours = column(m_editor, u"seHrs"_s, 23);
    m_minutes = column(m_editor, u"seMin"_s, 59);
    m_day = column(m_editor, u"seDay"_s, 31);
    m_month = column(m_editor, u"seMon"_s, 12);
    m_onOff = new QComboBox(m_editor);
    m_onOff->setObjectName(u"cbOnOff"_s);
    m_onOff->addItems({u"Uitgeschakeld"_s, u"Ingeschakeld"_s});
    m_onOff->setMinimumHeight(40);
    const QList<QWidget*> columns = {m_dow, m_hours, m_minutes, m_day, m_month, m_onOff};
    for (int i = 0; i < columns.size(); ++i)
        editor->addWidget(columns[i], 1, i);
    for (QComboBox* c : {m_dow, m_onOff})
        connect(c, &QComboBox::activated, this, &TPCTouchAGD::editorTapped);
    // `valueChanged` also fires on programmatic `setValue`, hence the visibility check;
    // `fillActionData` additionally blocks these four spin boxes while it loads. The combo boxes
    // use `activated`, which fires on user choices only.
    for (QSpinBox* s : {m_hours, m_minutes, m_day, m_month})
        connect(s, &QSpinBox::valueChanged, this, [this] {
            if (m_editor->isVisible())
                editorTapped();
        });
    editor->addWidget(new QLabel(u"Gebruik een alternatieve omschrijving"_s, m_editor), 2, 0, 1, 2);
    m_info = new QLineEdit(m_editor);
    m_info->setObjectName(u"edActionInfo"_s);
    m_info->setPlaceholderText(u"Geef een alternatieve omschrijving voor deze actie"_s);
    connect(m_info, &QLineEdit::textEdited, this, &TPCTouchAGD::editorTapped);
    editor->addWidget(m_info, 2, 2, 1, 3);
    auto* keyboard = makeButton(m_editor, u"btnEditorKeyboard"_s, u"Toetsenbord"_s);
    editor->addWidget(keyboard, 2, 5);
    m_keyboards = makeKeyboards(this, {116, 225}, {716, 225});
    // `m_prog` is created further down; the lambda only runs on a click, after `buildLayout` has
    // finished.
    connect(keyboard, &QPushButton::clicked, this, [this] {
        resetLastPressed();
        if (m_keyboards) {
            m_keyboards->setVisible(!m_keyboards->isVisible());
            m_keyboards->raise();
        }
        m_info->setFocus();
        m_prog->show();
    });
    grid->addWidget(m_editor, 2, 0, 1, 3);
    m_editor->hide();

    m_prog = makeButton(body(), u"btnProgActie"_s, u"Prog Actie"_s,
                        u"Programmeer de geselecteerde actie in de module"_s);
    connect(m_prog, &QPushButton::clicked, this, &TPCTouchAGD::progActie);
    m_readAction = makeButton(body(), u"btnReadAction"_s, u"Actie uitlezen"_s,
                              u"Vergelijk de data uit de software met de data uit de module"_s);
    connect(m_readAction, &QPushButton::clicked, this, &TPCTouchAGD::readAction);
    m_result = new QLabel(u"Niet getest"_s, body());
    m_result->setObjectName(u"lblReadOut"_s);
    m_waiting = new QProgressBar(body());
    m_waiting->setObjectName(u"pnlWaiting"_s);
    // A 0..0 range makes the bar a busy indicator with no progress value.
    m_waiting->setRange(0, 0);
    grid->addWidget(m_prog, 3, 0);
    grid->addWidget(m_readAction, 3, 1);
    grid->addWidget(m_result, 4, 0);
    grid->addWidget(m_waiting, 4, 1);
    grid->setRowStretch(5, 1);
    // Stays hidden until `fillActionLists` finds a module version for which `storesOnBit` holds.
    m_readAction->hide();
    resetScreen();
}

QString TPCTouchAGD::noMemberMessage() const {
    return u"Er is geen Real Time klok beschikbaar in deze installatie.\nDit venster wordt afgesloten"_s;
}

// May return null; every caller checks before using the table.
data::Table* TPCTouchAGD::clockTable() const {
    return context().data.projectTable(u"cdsAGD"_s);
}

void TPCTouchAGD::fillClockLine() {
    m_clockLine->setText(modules::clockLine(modules::clockTimeOf(context().platform.now())));
}

// A lone clock is chosen automatically and its timers are listed; with several clocks the user
// picks one. The PC's time always goes to the last button's clock, and only when `chooseMember`
// succeeds for it.
void TPCTouchAGD::columnBuilt(const QList<MemberButton>& buttons) {
    fillClockLine();
    if (buttons.size() == 1) {
        setClickBut(buttons.first().memberId);
        fillActionLists();
    }
    // The PC's time goes into the column's last clock.
    if (chooseMember(members(), SubScreen::Clock, buttons.last().memberId))
        writeTimeTo(buttons.last().memberId);
}

// The action lists are filled before the time is written, and both use the MemberID just set by
// `setClickBut`.
void TPCTouchAGD::chooseClock(const QString& memberId) {
    setClickBut(memberId);
    fillActionLists();
    writeTimeToModule();
}

void TPCTouchAGD::writeTimeToModule() {
    writeTimeTo(clickBut());
}

// The member is looked up by MemberID, independently of the current member. A sequence that cannot
// be built shows its error text as a warning, and nothing is sent.
void TPCTouchAGD::writeTimeTo(const QString& memberId) {
    const auto m = modules::moduleMemberOfId(members(), memberId);
    if (!m)
        return;
    // The PC's clock, read once; never the clock window's edits.
    const auto sequence =
        modules::setClockSequence(*m, modules::clockTimeOf(context().platform.now()));
    if (!sequence) {
        context().platform.showMessage(MessageKind::Warning, sequence.errorText(),
                                       MessageButtons::Ok);
        return;
    }
    send(*sequence);
}

// Returns early unless the table can point at the chosen member. `m_selectorItem` goes back to -1,
// so the editor and programming refuse to act until the user picks an entry again.
void TPCTouchAGD::fillActionLists() {
    if (!pointAtChosenMember())
        return;
    data::Table* table = reloadModuleTable();
    m_selector->clear();
    m_selector->addItems(modules::timerSelectorHeading());
    if (table)
        m_selector->addItems(modules::timerSelectorEntries(*table));
    m_selectorItem = -1;
    const auto m = member();
    m_readAction->setVisible(m && modules::storesOnBit(m->version()));
}

void TPCTouchAGD::resetScreen() {
    m_result->setText(u"Niet getest"_s);
    m_result->hide();
    m_waiting->hide();
    m_prog->hide();
    if (m_keyboards)
        m_keyboards->hide();
}

// Position 0 gives -1 (the heading), 1 gives 0 (the dashes), and 5 gives timer 4. The number is
// shown in `m_itemLabel`.
void TPCTouchAGD::chooseEntry(int position) {
    m_selectorItem = position - 1;
    m_itemLabel->setText(QString::number(m_selectorItem));
    resetScreen();
    fillActionData();
}

// Any failed condition, including a timer line without an `ActionID`, hides the editor. `On_Off`
// maps true to index 1 and false to index 0.
void TPCTouchAGD::fillActionData() {
    data::Table* table = clockTable();
    // The timer lines are the chosen clock's rows of the action table (its detail view).
    if (m_selectorItem < 1 || !table || !pointAtChosenMember() ||
        !modules::locateTimerLine(*table, m_selectorItem, 1) ||
        table->value(u"ActionID"_s).toString().isEmpty()) {
        m_editor->hide();
        return;
    }
    const QSignalBlocker b1(m_hours), b2(m_minutes), b3(m_day), b4(m_month);
    m_dow->setCurrentIndex(table->value(u"Dow"_s).toInt());
    m_hours->setValue(table->value(u"Hrs"_s).toInt());
    m_minutes->setValue(table->value(u"Min"_s).toInt());
    m_day->setValue(table->value(u"Day"_s).toInt());
    m_month->setValue(table->value(u"Mon"_s).toInt());
    m_onOff->setCurrentIndex(table->value(u"On_Off"_s).toBool() ? 1 : 0);
    m_info->setText(table->value(u"ActionInfo"_s).toString());
    m_editor->show();
}

// "Prog Actie" appears only while `touchCodeOn()` is false.
void TPCTouchAGD::editorTapped() {
    resetLastPressed();
    if (!touchCodeOn())
        m_prog->show();
}

// `resetScreen` hides "Prog Actie" first, so it stays hidden after any early return. `Flank` is
// carried over from the table row, since the editor has no control for it. `editActionRow` runs
// only when `storeTimerSettings` succeeded; either failure is reported and nothing is sent.
void TPCTouchAGD::progActie() {
    resetLastPressed();
    resetScreen();
    data::Table* table = clockTable();
    const auto m = member();
    if (!table || !m || m_selectorItem < 1 || !pointAtChosenMember() ||
        !modules::locateTimerLine(*table, m_selectorItem, 1))
        return;
    modules::TimerSettings settings{m_dow->currentIndex(),
                                    m_hours->value(),
                                    m_minutes->value(),
                                    m_day->value(),
                                    m_month->value(),
                                    m_info->text(),
                                    table->value(u"Flank"_s).toInt() != 0};
    Status s = modules::storeTimerSettings(*table, settings);
    if (s)
        s = modules::editActionRow(*table, {{u"On_Off"_s, m_onOff->currentIndex() == 1}});
    if (!s) {
        reportFailure(context().platform, s);
        return;
    }
    const auto lines = modules::timerLines(modules::rowsInView(*table), m_selectorItem);
    if (lines)
        send(modules::programSlots(*m,
                                   modules::timerSlots(m->version(), lines->first, lines->second)),
             false);
    // `fillActionLists` resets `m_selectorItem` to -1, so the timer is saved and restored. The
    // selector index is item+1, the inverse of `chooseEntry`, e.g. timer 4 selects position 5.
    const int item = m_selectorItem;
    fillActionLists();
    m_selectorItem = item;
    m_selector->setCurrentIndex(item + 1);
    m_editor->hide();
}

// The session is created once and connected once, then reused by later read-outs. The busy
// indicator is shown before the start and hidden again if the start fails.
void TPCTouchAGD::readAction() {
    resetLastPressed();
    resetScreen();
    const auto m = member();
    data::Table* readOut = context().data.project().cdsReadOut();
    const modules::ModuleType* type = modules::moduleTypeFor(WindowId::AGD);
    if (!m || !type || !readOut || !context().interpreter || m_selectorItem < 1)
        return;
    const modules::ReadOutRange* range =
        modules::readOutRange(*type, modules::timerReadCode(m_selectorItem));
    if (!range)
        return;
    if (!m_check) {
        m_check = std::make_unique<modules::ReadOutSession>(*type, *context().interpreter,
                                                            context().sender);
        connect(m_check.get(), &modules::ReadOutSession::completed, this, &TPCTouchAGD::checkDone);
    }
    m_waiting->show();
    if (!m_check->start(*m, *range, *readOut))
        m_waiting->hide();
}

// The timer lines are located again from the rows in view and compared with the read-out values
// for the module's version.
void TPCTouchAGD::checkDone() {
    data::Table* table = clockTable();
    data::Table* readOut = context().data.project().cdsReadOut();
    const auto m = member();
    if (!table || !readOut || !m || !pointAtChosenMember())
        return;
    const auto lines = modules::timerLines(modules::rowsInView(*table), m_selectorItem);
    if (!lines)
        return;
    const modules::TimerReading r = modules::checkTimer(m->version(), lines->first, lines->second,
                                                        modules::readOutValues(*readOut));
    if (!r.complete)
        return; // the waiting indicator stays
    m_result->setText(r.ok ? modules::kTimerOk : modules::kTimerNotOk);
    m_result->setStyleSheet(r.ok ? u"color: green;"_s : u"color: red;"_s);
    m_result->show();
    m_waiting->hide();
}

// Stopping the session first keeps `checkDone` from running after the screen has closed; the
// member list is then unfiltered before the base class handles the close.
void TPCTouchAGD::closeEvent(QCloseEvent* event) {
    if (m_check)
        m_check->stop();
    members().setFiltered(false);
    TouchSubScreen::closeEvent(event);
}

} // namespace zvr::pctouch
