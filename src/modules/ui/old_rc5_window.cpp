/*
 * Runs the window of the older RC5 infrared receiver module: the base window's program buttons are
 * rerouted here, so "Prog Actie" programs the current row and the module button programs every row
 * in view. A radio pair picks the row order of the action table, and setOrder is the single path
 * that ticks the radio and reorders the table, used by the buttons, showEvent and ShowOldData. A
 * box of old RC5 lines, opened from an extra menu item, converts the picked line and writes it
 * into the current action row, then may open a target-only lookup to finish it.
 */
#include "modules/ui/old_rc5_window.h"

#include "data/conversion_tables.h"
#include "data/table.h"
#include "data/text_tables.h"
#include "members/lookup_modes.h"
#include "modules/module_tables.h"
#include "modules/slot_image.h"
#include "modules/ui/old_lines_box.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QAction>
#include <QBoxLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace zvr::modules {

TOldRC5::TOldRC5(ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(WindowId::OldRC5), parent) {
    setWindowTitle(QStringLiteral("RC Infrarood ontvanger"));
    resize(kWidth, height());
    progActionButton()->setText(QStringLiteral("Prog Actie"));
    // Every handler of this window on the button's clicked signal is dropped first, so a click
    // runs only the RC5 handler and not the base window's as well.
    disconnect(progActionButton(), &QPushButton::clicked, this, nullptr);
    connect(progActionButton(), &QPushButton::clicked, this, &TOldRC5::ProgChannel);
    disconnect(progModuleButton(), &QPushButton::clicked, this, nullptr);
    connect(progModuleButton(), &QPushButton::clicked, this, &TOldRC5::ProgAllChannels);
    // The magnifier beside the name search runs it.
    if (QLineEdit* search = nameSearchEdit(); search && search->parentWidget()) {
        auto* magnifier = new QToolButton(search->parentWidget());
        magnifier->setObjectName(QStringLiteral("imgSearch"));
        magnifier->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        connect(magnifier, &QToolButton::clicked, this, &TOldRC5::FilterByName);
        // In the row of the name search.
        QLayout* outer = search->parentWidget()->layout();
        // Searches the items of the outer layout for the box layout that holds the search field;
        // if none holds it, the magnifier keeps its parent but is placed in no layout.
        for (int i = 0; outer && i < outer->count(); ++i) {
            auto* row = qobject_cast<QBoxLayout*>(outer->itemAt(i)->layout());
            if (row && row->indexOf(search) >= 0)
                row->addWidget(magnifier);
        }
    }
    buildOrderBox();
    buildOldData();
}

TOldRC5::~TOldRC5() = default;

void TOldRC5::buildOrderBox() {
    auto* box = new QGroupBox(QStringLiteral("Weergave"), pageArea());
    box->setObjectName(QStringLiteral("gbOrder"));
    auto* layout = new QHBoxLayout(box);
    m_perSwitch = new QRadioButton(QStringLiteral("Per Schakelaar"), box);
    m_perSwitch->setObjectName(QStringLiteral("rbPerSwitch"));
    m_perSwitch->setChecked(true);
    m_bySlot = new QRadioButton(QStringLiteral("Oude weergave"), box);
    m_bySlot->setObjectName(QStringLiteral("rbOldView"));
    connect(m_perSwitch, &QRadioButton::clicked, this, [this] { setOrder(Rc5Order::PerSwitch); });
    connect(m_bySlot, &QRadioButton::clicked, this, [this] { setOrder(Rc5Order::BySlot); });
    layout->addWidget(m_perSwitch);
    layout->addWidget(m_bySlot);
    layout->addStretch(1);
    pageArea()->layout()->addWidget(box);
}

void TOldRC5::buildOldData() {
    QList<data::ModelColumn> columns;
    // Each column gets the same field name for both of its entries.
    for (const char* f : {"NAAMMODULE", "NAAMKONTAK", "UITGANG", "GROEP", "ADRES", "FUNCTIE"})
        columns.append({QString::fromLatin1(f), QString::fromLatin1(f)});
    m_oldLines = new OldLinesBox(context().data.conversion().cdsRc5DbfXml(), columns, this);
    m_oldLines->setNote(oldRc5Instructions().join(QLatin1Char('\n')));
    connect(m_oldLines, &OldLinesBox::insertClicked, this, &TOldRC5::InsertOldLine);
    m_oldLines->placeBeside(actionGroup(), *rowsLayout());
    QAction* item =
        addExtraItem(QStringLiteral("mOldRc5Data"), QStringLiteral("Oude RC5 data invoegen"));
    connect(item, &QAction::triggered, this, &TOldRC5::ShowOldData);
    // An item of the design that does nothing on this module: shown, not enabled.
    QAction* factory = fileMenu()->addAction(QStringLiteral("Fabrieks programmatie"));
    factory->setObjectName(QStringLiteral("mFactory"));
    factory->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    factory->setEnabled(false);
}

void TOldRC5::showEvent(QShowEvent* event) {
    TModuleWindow::showEvent(event);
    // The table was read again: the order chosen stays.
    setOrder(m_bySlot->isChecked() ? Rc5Order::BySlot : Rc5Order::PerSwitch);
}

void TOldRC5::setOrder(Rc5Order order) {
    (order == Rc5Order::BySlot ? m_bySlot : m_perSwitch)->setChecked(true);
    // With no open action table only the radio state changes; showEvent applies it to the table
    // later.
    if (actions() && actions()->isOpen())
        setRc5Order(*actions(), order);
}

void TOldRC5::ProgAllChannels() {
    const auto m = memberToChange();
    if (!m || !usableActions())
        return;
    // Every row in view is sent in the current order, then the cursor goes back to the first row.
    commander().sendSequence(programRows(type(), *m, rowsInView(*actions())));
    actions()->first();
}

void TOldRC5::ProgChannel() {
    const auto m = memberToChange();
    const auto row = currentRow();
    if (!m || !row)
        return;
    // Sends only the current row; a missing member or row sends nothing.
    commander().sendSequence(programRows(type(), *m, {*row}), false);
}

void TOldRC5::ShowOldData() {
    // A failed read only warns: the box is still shown, the order switched and the window widened.
    if (const Status s = m_oldLines->readLines(context().store.ProjDir()); !s)
        showWarning(s.errorText());
    m_oldLines->show();
    setOrder(Rc5Order::BySlot);
    // The width is worked out by OldLinesBox from this window, its body layout and the wider
    // target width.
    resize(OldLinesBox::windowWidth(*this, *bodyLayout(), kWidthWithOldData), height());
}

void TOldRC5::InsertOldLine() {
    data::Table* lines = m_oldLines->lines();
    // Needs an open old-lines table with a current row and a current action row; otherwise nothing
    // happens.
    if (!lines->isOpen() || !lines->hasCurrentRow() || !actions() || !currentRow())
        return;
    const data::TextTables& texts = context().data.texts();
    const LegacyLineFill fill = convertLegacyRc5Line(
        legacyRc5LineOf(*lines), texts.oldFunctionNames(), *context().data.project().cdsLookup1());
    const auto outcome = m_oldLines->insert(fill, *actions(), eraseActionRow);
    // A failed write warns and stops, so no lookup is opened.
    if (!outcome.written) {
        showWarning(outcome.written.errorText());
        return;
    }
    // A non-empty filter means the converted line still needs a target chosen through the lookup.
    if (!outcome.lookupFilter.isEmpty()) {
        showLookup(members::kLookupModeTargetOnly, outcome.lookupFilter);
        // The row waits off; the pick that names its target switches it on.
        if (context().handOver && context().handOver->table() == actions())
            context().handOver->markWaitingForTarget();
    }
}

} // namespace zvr::modules
