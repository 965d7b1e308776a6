/*
 * Shows and edits an older clock display's timers and clock, programs them, and copies legacy
 * clock lines into them. TOldKlok is built from a ClockWindowSetup that supplies the caption, the
 * legacy conversion table and its columns, the weekday handling, the time fields, and the function
 * that packs a timer into a bus sequence. The constructor makes the grid's time columns editable
 * through TimeFieldDelegate. It then points the two program buttons at ProgTimer and
 * ProgAllTimers, and builds the clock box and the legacy-lines box. The seven clock spin boxes are
 * kept in kClockFields order, and clockField, clockTime and PcTime rely on that order.
 */
#include "modules/ui/old_clock_window.h"

#include "data/conversion_tables.h"
#include "data/table.h"
#include "members/lookup_modes.h"
#include "modules/ui/old_lines_box.h"
#include "platform/platform.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>

namespace zvr::modules {

namespace {

// The time columns of the timer grid edited in place, each within its range.
class TimeFieldDelegate : public QStyledItemDelegate {
public:
    // The field list is held by reference, so the list passed in must outlive the delegate.
    TimeFieldDelegate(data::TableModel* model, const QList<TimeField>& fields, QObject* parent)
        : QStyledItemDelegate(parent), m_model(model), m_fields(fields) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // A column that is not a time field, or that has no table column behind it, gets the
        // default editor.
        const TimeField* field = fieldOf(index);
        if (!field)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* spin = new QSpinBox(parent);
        // The object name is "edGrid" followed by the field name, for example "edGridmin" for a
        // field named "min".
        spin->setObjectName(QStringLiteral("edGrid") + field->field);
        spin->setRange(field->least, field->most);
        spin->setFrame(false);
        return spin;
    }

private:
    const TimeField* fieldOf(const QModelIndex& index) const {
        // View columns are mapped to table columns; a negative result means the view column has no
        // table column behind it.
        const int column = m_model->tableColumn(index.column());
        if (column < 0 || !m_model->table())
            return nullptr;
        return timeFieldIn(m_fields, m_model->table()->column(column).name);
    }

    data::TableModel* m_model;
    const QList<TimeField>& m_fields;
};

// The pixel width given to each grid column that holds a time field.
constexpr int kTimeColumnWidth = 52;

// These names are in the same order as m_clock, the initial and most arrays in buildClockBox, and
// the values in clockTime and PcTime; reordering one breaks the others.
const char* const kClockFields[] = {"sec", "min", "uur", "dag", "dd", "mm", "jj"};

} // namespace

const ClockWindowSetup& oldKlokSetup() {
    // The setup is built once, on the first call, and the same static object is returned
    // afterwards. That lets the constructor's default argument be bound to the reference member
    // m_setup.
    static const ClockWindowSetup setup = [] {
        ClockWindowSetup s;
        s.window = WindowId::OldKlok;
        s.caption = QStringLiteral("Klok Display");
        s.legacyTable = QStringLiteral("cdsKlokDispDBFXml");
        for (const char* f : {"SEC", "MIN", "UUR", "WEEKDAG", "DAG", "MAAND", "ACTIEGROEP",
                              "ACTIEADRES", "ACTFCTNAAM", "ACTIENAAM", "ACTIENR"})
            s.legacyColumns.append({QString::fromLatin1(f), QString::fromLatin1(f)});
        s.weekday = LegacyWeekday::Number;
        s.packing = programOldClockTimer;
        return s;
    }();
    return setup;
}

TOldKlok::TOldKlok(ModuleWindowContext& context, const ClockWindowSetup& setup, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(setup.window), parent), m_setup(setup) {
    setWindowTitle(setup.caption);
    resize(kWidth, height());
    // The time columns are typed into the grid; the others show the row.
    if (auto* model = qobject_cast<data::TableModel*>(actionGrid()->model())) {
        QStringList fields;
        for (const TimeField& f : setup.timeFields)
            fields << f.field;
        model->setEditableFields(fields);
        // The delegate is parented to the grid, so Qt deletes it along with the grid.
        actionGrid()->setItemDelegate(new TimeFieldDelegate(model, setup.timeFields, actionGrid()));
        // This loops over view columns and narrows only those whose table column is a time field.
        for (int c = 0; c < model->columnCount(); ++c) {
            const int column = model->tableColumn(c);
            if (column >= 0 && timeFieldIn(setup.timeFields, model->table()->column(column).name))
                actionGrid()->setColumnWidth(c, kTimeColumnWidth);
        }
        // AnyKeyPressed lets a digit typed on a selected time cell open the spin box at once.
        actionGrid()->setEditTriggers(QAbstractItemView::DoubleClicked |
                                      QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed);
    }
    progActionButton()->setText(QStringLiteral("Prog actie"));
    // The timers go out as the setup packs them.
    disconnect(progActionButton(), &QPushButton::clicked, this, nullptr);
    connect(progActionButton(), &QPushButton::clicked, this, &TOldKlok::ProgTimer);
    disconnect(progModuleButton(), &QPushButton::clicked, this, nullptr);
    connect(progModuleButton(), &QPushButton::clicked, this, &TOldKlok::ProgAllTimers);
    buildClockBox();
    buildOldData();
}

TOldKlok::~TOldKlok() = default;

void TOldKlok::buildClockBox() {
    auto* box = new QGroupBox(QStringLiteral("Klokinstellingen"), pageArea());
    box->setObjectName(QStringLiteral("gbClock"));
    auto* grid = new QGridLayout(box);
    const OldClockTime defaults;
    const int initial[] = {defaults.sec, defaults.min, defaults.uur, defaults.dag,
                           defaults.dd,  defaults.mm,  defaults.jj};
    // The ranges in sec..jj order: seconds and minutes 0 to 59, uur 0 to 23, dag 0 to 7, dd 0 to
    // 31, mm 0 to 12, jj 0 to 9999.
    const int most[] = {59, 59, 23, 7, 31, 12, 9999};
    for (int i = 0; i < 7; ++i) {
        const QString name = QString::fromLatin1(kClockFields[i]);
        grid->addWidget(new QLabel(name, box), 0, i);
        auto* spin = new QSpinBox(box);
        // The first letter is capitalised after "ed", so "sec" becomes "edSec" and "jj" becomes
        // "edJj".
        spin->setObjectName(QStringLiteral("ed") + name.left(1).toUpper() + name.mid(1));
        spin->setRange(0, most[i]);
        spin->setValue(initial[i]);
        grid->addWidget(spin, 1, i);
        m_clock << spin;
    }
    m_pcTime = makeButton(box, QStringLiteral("btnPCTime"), QStringLiteral("PC tijd?"));
    connect(m_pcTime, &QPushButton::clicked, this, &TOldKlok::PcTime);
    QPushButton* write =
        makeButton(box, QStringLiteral("btnTimeToModule"), QStringLiteral("PC tijd -> Module"));
    connect(write, &QPushButton::clicked, this, &TOldKlok::WriteTimeToModule);
    QPushButton* set = makeButton(box, QStringLiteral("btnSetClock"), QStringLiteral("Set"));
    connect(set, &QPushButton::clicked, this, &TOldKlok::SetClock);
    // Row 2 holds the buttons: "PC tijd?" spans columns 0 to 2, the write button spans 3 to 5, and
    // "Set" sits under "jj".
    grid->addWidget(m_pcTime, 2, 0, 1, 3);
    grid->addWidget(write, 2, 3, 1, 3);
    grid->addWidget(set, 2, 6);
    pageArea()->layout()->addWidget(box);
}

void TOldKlok::buildOldData() {
    // The legacy lines come from the conversion table named in the setup, "cdsKlokDispDBFXml" for
    // oldKlokSetup.
    data::Table* lines = context().data.conversion().table(m_setup.legacyTable);
    m_oldLines = new OldLinesBox(lines, m_setup.legacyColumns, this);
    connect(m_oldLines, &OldLinesBox::insertClicked, this, &TOldKlok::InsertOldLine);
    // Beside the timers: the window widens for it.
    m_oldLines->placeBeside(actionGroup(), *rowsLayout());
    QAction* item =
        addExtraItem(QStringLiteral("mOldClockData"), QStringLiteral("Oude data invoegen"));
    connect(item, &QAction::triggered, this, &TOldKlok::ShowOldData);
}

// Linear search by name; an unknown name returns nullptr.
QSpinBox* TOldKlok::clockField(const QString& name) const {
    for (int i = 0; i < m_clock.size(); ++i) {
        if (name == QLatin1String(kClockFields[i]))
            return m_clock[i];
    }
    return nullptr;
}

// Brace order sec, min, uur, dag, dd, mm, jj must match OldClockTime's member order, the same
// order buildClockBox reads the defaults in.
OldClockTime TOldKlok::clockTime() const {
    return {m_clock[0]->value(), m_clock[1]->value(), m_clock[2]->value(), m_clock[3]->value(),
            m_clock[4]->value(), m_clock[5]->value(), m_clock[6]->value()};
}

void TOldKlok::PcTime() {
    const QDateTime now = context().platform.now();
    // The current "dag" edit (index 3) is passed in, so the result can carry the weekday the user
    // set rather than one taken from the platform clock.
    const OldClockTime t = oldClockTimeOf(now, m_clock[3]->value());
    m_pcTime->setText(pcTimeCaption(now));
    const int values[] = {t.sec, t.min, t.uur, t.dag, t.dd, t.mm, t.jj};
    for (int i = 0; i < m_clock.size(); ++i)
        m_clock[i]->setValue(values[i]);
}

void TOldKlok::WriteTimeToModule() {
    const auto m = memberToChange();
    if (!m)
        return;
    // The edits are checked here. An error result shows its text and sends nothing.
    const auto sequence = writeOldClockTime(*m, clockTime());
    if (!sequence) {
        showWarning(sequence.errorText());
        return;
    }
    // Unlike the other sends in this window, this one passes false as the second argument.
    commander().sendSequence(*sequence, false);
}

void TOldKlok::SetClock() {
    // Uses member() rather than memberToChange() and sends the take-over sequence without any
    // check.
    if (const auto m = member())
        commander().sendSequence(oldClockTakeOver(*m));
}

void TOldKlok::ProgTimer() {
    const auto m = memberToChange();
    const auto row = currentRow();
    // Both a member to change and a current grid row are required, or nothing happens.
    if (!m || !row)
        return;
    if (const Status s = checkTimeFields(*row, m_setup.timeFields); !s) {
        showWarning(s.errorText());
        return;
    }
    commander().sendSequence(m_setup.packing(*m, *row));
}

void TOldKlok::ProgAllTimers() {
    const auto m = memberToChange();
    if (!m || !usableActions())
        return;
    // Two passes: every row is checked first, so one bad value sends no timer at all. For example,
    // a row whose minute is out of range stops all timers from being sent.
    const QList<ActionRow> rows = rowsInView(*actions());
    for (const ActionRow& row : rows) {
        if (const Status s = checkTimeFields(row, m_setup.timeFields); !s) {
            showWarning(s.errorText());
            return;
        }
    }
    bus::Sequence all;
    // All packed timers are joined into one sequence and sent in a single call.
    for (const ActionRow& row : rows)
        all += m_setup.packing(*m, row);
    commander().sendSequence(all);
}

Status TOldKlok::eraseRow() {
    return eraseOldClockRow(*actions());
}

void TOldKlok::ShowOldData() {
    // A read failure is reported, but the box is still shown and the window still widened.
    if (const Status s = m_oldLines->readLines(context().store.ProjDir()); !s)
        showWarning(s.errorText());
    m_oldLines->show();
    resize(OldLinesBox::windowWidth(*this, *bodyLayout(), kWidthWithOldData), height());
}

void TOldKlok::InsertOldLine() {
    data::Table* lines = m_oldLines->lines();
    // The guard needs an open legacy table with a current line, plus the window's action table and
    // a current timer row.
    if (!lines->isOpen() || !lines->hasCurrentRow() || !actions() || !currentRow())
        return;
    const LegacyLineFill fill = convertLegacyClockLine(legacyClockLineOf(*lines), m_setup.weekday,
                                                       *context().data.project().cdsLookup1());
    // eraseOldClockRow is handed in so the box can clear the timer row the same way eraseRow does.
    const auto outcome = m_oldLines->insert(fill, *actions(), eraseOldClockRow);
    if (!outcome.written) {
        showWarning(outcome.written.errorText());
        return;
    }
    if (!outcome.lookupFilter.isEmpty()) {
        showLookup(members::kLookupModeTargetOnly, outcome.lookupFilter);
        // The row waits off; the pick that names its target switches it on.
        if (context().handOver && context().handOver->table() == actions())
            context().handOver->markWaitingForTarget();
    }
}

} // namespace zvr::modules
