/*
 * Builds the window for the older push-button input modules and keeps the view of its action table
 * in step with the controls. The constructor hides the base window's programming buttons and
 * parameter group. It adds contact buttons, the "Per schakelaar" box, a pins combo, a press-time
 * edit, "I"/"O" test buttons and two menu items, then attaches an EdgeList to the action grid. The
 * view is held in two strings: m_filterExp is the last per-contact filter, and m_view is the
 * filter last applied, which viewOnShow() returns unless every line is to be shown. SetFilter()
 * works out the overall view from these controls, applies it and then warns about pins or press
 * time. Programming and erasing act on the contact of the current row.
 */
#include "modules/ui/in_old_window.h"

#include "data/column_names.h"
#include "data/table.h"
#include "data/text_tables.h"
#include "data/ui/table_binder.h"
#include "modules/button_module.h"
#include "modules/legacy_row_erase.h"
#include "modules/ui/edge_list.h"
#include "modules/ui/switch_buttons.h"
#include "platform/platform.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

namespace zvr::modules {

TInOld::TInOld(ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(WindowId::InOld), parent) {
    setWindowTitle(QStringLiteral("Drukknoppendatabase"));
    // The title changes only when the action group really is a QGroupBox.
    if (auto* box = qobject_cast<QGroupBox*>(actionGroup()))
        box->setTitle(QStringLiteral("Schakelaars"));
    // The registers are programmed a contact at a time.
    progActionButton()->hide();
    progModuleButton()->hide();
    // An older input module has no parameters to set.
    parameterGroup()->hide();
    buildContacts();
    buildTests();
    buildMenus();
    const data::TextTables& texts = context.data.texts();
    // The edge list shares the action table and grid. It gets the old flank captions and
    // oldEdgeFlanks(), which map each list position to the Flank value it stores.
    m_edges = new EdgeList(actions(), actionGrid(), texts.oldFlankNames(), oldEdgeFlanks(), this);
    // A value the row refuses ends up as an ordinary warning from this window.
    connect(m_edges, &EdgeList::refused, this, &TInOld::showWarning);
    // Every double click on the grid goes to the edge list, which decides whether the cell is on
    // the edge column of a row that is on.
    connect(actionGrid(), &QTableView::doubleClicked, m_edges, &EdgeList::gridDoubleClicked);
    // Wide enough for the contacts' rows and the register grid's names on a 1366 x 768
    // screen.
    resize(1120, height());
}

TInOld::~TInOld() = default;

// ---------------------------------------------------------------------------------------
// Building

void TInOld::buildContacts() {
    auto* box = new QWidget(pageArea());
    box->setObjectName(QStringLiteral("pnlContacts"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* select = new QGroupBox(QStringLiteral("Selecteer een schakelaar"), box);
    select->setObjectName(QStringLiteral("gbSelectSwitch"));
    auto* s = new QHBoxLayout(select);
    // There is one button per contact, 1..kOldInputRules.switches. Button n is stored at index n -
    // 1, and markChosenButton() is given the contact number.
    for (int n = 1; n <= kOldInputRules.switches; ++n) {
        QPushButton* b =
            makeButton(select, QStringLiteral("btnSwitch%1").arg(n), QString::number(n));
        // Wide enough for three digits plus padding.
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
        connect(b, &QPushButton::clicked, this, [this, n] { selectSwitch(n); });
        m_switchButtons << b;
        s->addWidget(b);
    }
    // "All" starts hidden because "Per schakelaar" starts ticked; setPerSwitch() hands both
    // widgets to tickPerSwitch() whenever the box changes.
    m_all = makeButton(select, QStringLiteral("btnAll"), QStringLiteral("All"));
    connect(m_all, &QPushButton::clicked, this, &TInOld::SetFilter);
    s->addWidget(m_all);
    m_perSwitch = new QCheckBox(QStringLiteral("Per schakelaar"), select);
    m_perSwitch->setObjectName(QStringLiteral("cbPerSwitch"));
    m_perSwitch->setChecked(true);
    m_all->hide();
    connect(m_perSwitch, &QCheckBox::clicked, this, &TInOld::setPerSwitch);
    s->addWidget(m_perSwitch);
    layout->addWidget(select);

    auto* actions = new QVBoxLayout;
    QPushButton* prog =
        makeButton(box, QStringLiteral("btnProgSwitch"), QStringLiteral("Prog schakelaar"));
    prog->setToolTip(QStringLiteral("Programmeer alle acties van de schakelaar"));
    connect(prog, &QPushButton::clicked, this, &TInOld::progSwitch);
    QPushButton* erase =
        makeButton(box, QStringLiteral("btnEraseSwitch"), QStringLiteral("Wis schakelaar"));
    connect(erase, &QPushButton::clicked, this, &TInOld::eraseSwitchRows);
    actions->addWidget(prog);
    actions->addWidget(erase);
    layout->addLayout(actions);

    auto* pinsBox = new QGroupBox(QStringLiteral("Pins"), box);
    pinsBox->setObjectName(QStringLiteral("gbPins"));
    auto* p = new QHBoxLayout(pinsBox);
    m_pins = new QComboBox(pinsBox);
    m_pins->setObjectName(QStringLiteral("cbPins"));
    for (int pins : kOldInputRules.pinCounts)
        m_pins->addItem(QString::number(pins));
    memberBinder()->bind(m_pins, data::column::Pins);
    // activated fires only on a user choice, not on changes the binder makes, so pinsChosen() runs
    // only when the user picks a pin count.
    connect(m_pins, &QComboBox::activated, this, &TInOld::pinsChosen);
    p->addWidget(m_pins);
    layout->addWidget(pinsBox);

    auto* timeBox = new QGroupBox(QStringLiteral("Kortdruktijd"), box);
    timeBox->setObjectName(QStringLiteral("gbPressTime"));
    auto* t = new QHBoxLayout(timeBox);
    m_pressTime = new QLineEdit(timeBox);
    // The name matches the bound field ModInfo2, which is the value SetFilter() passes to
    // pressTimeWarning() as m->modInfo2.
    m_pressTime->setObjectName(QStringLiteral("edModInfo2"));
    m_pressTime->setMaximumWidth(
        m_pressTime->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    memberBinder()->bind(m_pressTime, QStringLiteral("ModInfo2"), 0, 255);
    t->addWidget(m_pressTime);
    layout->addWidget(timeBox);
    layout->addStretch(1);
    pageArea()->layout()->addWidget(box);
}

void TInOld::buildTests() {
    m_inputTests = new QGroupBox(QStringLiteral("Test ingang"), pageArea());
    m_inputTests->setObjectName(QStringLiteral("gbTestInput"));
    auto* g = new QGridLayout(m_inputTests);
    const QString hint = QStringLiteral("Simuleer het sluiten van de drukknop");
    for (int n = 1; n <= kOldInputRules.switches; ++n) {
        // Each contact's number label spans its two test buttons. For contact 3 the label covers
        // columns 4 and 5, "I" (btnI3) sits in column 4 and "O" (btnO3) in column 5.
        g->addWidget(new QLabel(QString::number(n), m_inputTests), 0, 2 * (n - 1), 1, 2,
                     Qt::AlignCenter);
        for (const bool closed : {true, false}) {
            QPushButton* b =
                makeButton(m_inputTests, QStringLiteral("btn%1%2").arg(closed ? 'I' : 'O').arg(n),
                           closed ? QStringLiteral("I") : QStringLiteral("O"));
            b->setToolTip(hint);
            b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("OO")) + 16);
            connect(b, &QPushButton::clicked, this, [this, n, closed] { testInput(n, closed); });
            g->addWidget(b, 1, 2 * (n - 1) + (closed ? 0 : 1));
        }
    }
    pageArea()->layout()->addWidget(m_inputTests);
}

void TInOld::buildMenus() {
    m_showAllLines = addExtraItem(QStringLiteral("mShowAllLines"),
                                  QStringLiteral("Altijd alle lijnen laten zien"));
    // Checkable, so its state is read by viewOnShow(), applyView() and SetFilter() as "show every
    // line".
    m_showAllLines->setCheckable(true);
    connect(m_showAllLines, &QAction::triggered, this, &TInOld::setShowAllLines);
    connect(
        addExtraItem(QStringLiteral("mCompleteDataSets"), QStringLiteral("DataSets vervolledigen")),
        &QAction::triggered, this, &TInOld::CompleteDataSets);
}

// ---------------------------------------------------------------------------------------
// The view

void TInOld::setUpOnce() {
    // The window starts on contact 1, so m_filterExp and m_view begin as the same filter and
    // button 1 is marked.
    m_filterExp = switchView(1);
    m_view = m_filterExp;
    markChosenButton(m_switchButtons, 1);
}

QString TInOld::viewOnShow() const {
    // An empty filter means the window shows every line when it opens.
    return m_showAllLines->isChecked() ? QString() : m_view;
}

void TInOld::applyView(const QString& filter) {
    // The filter is stored even when the table is not usable, so viewOnShow() applies it when the
    // window next opens.
    m_view = filter;
    if (!usableActions())
        return;
    if (const Status s = applyButtonView(*actions(), {!m_showAllLines->isChecked(), filter, false});
        !s)
        showWarning(s.errorText());
}

void TInOld::SetFilter() {
    const auto m = member();
    // Without a member, 0 pins are passed to the view rules.
    const ButtonView view = buttonOverallView(m_showAllLines->isChecked(), m_perSwitch->isChecked(),
                                              m_filterExp, m ? m->pins : 0, kOldInputRules);
    // m_view changes only for a filtered view; an unfiltered one leaves the last filter to come
    // back on the next show.
    if (view.filtered)
        m_view = view.filter;
    // The view is applied only to an open table, but the pin and press-time checks below still run
    // when the table is closed.
    if (actions() && actions()->isOpen()) {
        if (const Status s = applyButtonView(*actions(), view); !s) {
            showWarning(s.errorText());
            return;
        }
    }
    // With every line shown there is nothing to check.
    if (m_showAllLines->isChecked())
        return;
    if (view.pinsWarning)
        showWarning(kOldCheckPins);
    if (m && pressTimeWarning(m->modInfo2))
        showWarning(kCheckPressTime);
}

void TInOld::selectSwitch(int contact) {
    // Choosing a contact replaces the per-contact filter, marks its button, applies the filter and
    // moves to the view's first row.
    m_filterExp = switchView(contact);
    markChosenButton(m_switchButtons, contact);
    applyView(m_filterExp);
    if (actions() && actions()->isOpen())
        actions()->first();
}

void TInOld::setPerSwitch(bool ticked) {
    tickPerSwitch(m_perSwitch, m_all, ticked);
    if (ticked) {
        const auto row = currentRow();
        // When ticked, the view follows the current row's contact, or contact 1 if there is no
        // current row.
        m_filterExp = perSwitchView(row ? row->pushButton : 1);
        applyView(m_filterExp);
    } else {
        SetFilter();
    }
}

void TInOld::setShowAllLines(bool ticked) {
    // Setting the tick here keeps the menu in step when this is called from code rather than from
    // the menu. Without an action table, only the tick changes.
    m_showAllLines->setChecked(ticked);
    if (const Status s = actions() ? showAllButtonLines(*actions(), ticked) : Status{}; !s)
        showWarning(s.errorText());
}

void TInOld::memberChanged(const ModuleMember&) {
    // Every member change works out the whole view again, including the pin and press-time
    // warnings.
    SetFilter();
}

void TInOld::showJumpTarget(std::optional<int>, std::optional<int> switchNr) {
    // The page number is ignored. A contact in 1..switches selects that contact; anything else, or
    // no contact at all, falls back to the overall view.
    if (switchNr && *switchNr >= 1 && *switchNr <= kOldInputRules.switches)
        selectSwitch(*switchNr);
    else
        SetFilter();
}

void TInOld::pinsChosen() {
    // The chosen pins are posted first. Per contact, the view does not depend on pins, so it is
    // only recomputed when "Per schakelaar" is off.
    if (!postMember())
        return;
    if (!m_perSwitch->isChecked())
        SetFilter();
}

// ---------------------------------------------------------------------------------------
// Editing, programming, tests

Status TInOld::prepareInsert() {
    return prepareButtonInsert(*actions());
}

bool TInOld::insertShowsAllFunctions() const {
    const auto row = currentRow();
    // Only a current row in register 1 offers every function on insert.
    return row && row->reg == 1;
}

bool TInOld::confirmErase() {
    return context().platform.showMessage(MessageKind::Warning, kEraseQuestion,
                                          MessageButtons::YesNo) == MessageAnswer::Yes;
}

Status TInOld::eraseRow() {
    // Without an open action table or a current row, this gives an error instead of erasing.
    if (!actions() || !actions()->hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    return eraseInputRow(*actions());
}

QString TInOld::oldDataCaption() const {
    return QStringLiteral("Voeg oude drukknoppen data in");
}

void TInOld::progSwitch() {
    const auto m = memberToChange();
    const auto row = currentRow();
    if (!m || !row || !actions())
        return;
    // The monitor is cleared before anything is sent.
    clearMonitor();
    // rowsWithoutView() gives the contact's rows regardless of the view, and the contact comes
    // from the current row. For example, a current row with pushButton 4 programs contact 4.
    const auto sent = programContact(*m, rowsWithoutView(*actions()), row->pushButton);
    if (!sent) {
        showWarning(sent.errorText());
        return;
    }
    // The cursor is moved to the first register before the sequence is sent.
    gotoFirstRegister(*actions(), kOldInputRules);
    commander().sendSequence(*sent, false);
}

void TInOld::eraseSwitchRows() {
    // Nothing is erased without a current row and a Yes to the question. Each row of the contact
    // is erased through eraseInputRow, the same routine eraseRow() uses.
    if (!currentRow() || !confirmErase())
        return;
    clearMonitor();
    if (const Status s = eraseSwitch(*actions(), kOldInputRules, &eraseInputRow); !s)
        showWarning(s.errorText());
}

void TInOld::testInput(int contact, bool closed) {
    if (const auto m = member())
        commander().sendSequence(
            oldInputTest(*m, closed ? OldInputTest::In : OldInputTest::Out, contact));
}

} // namespace zvr::modules
