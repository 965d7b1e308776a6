#pragma once

#include "common/result.h"
#include "data/table.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace zvr::members {

// Field values written into one row: (column, value) in the order they are set.
using FieldValues = QList<QPair<QString, QVariant>>;

// The member picked in the target lookup, read from the member view once at the click, so
// that a reload of the view (after any post of a member) cannot change it under a mode.
struct PickedMember {
    QString memberId;
    QString name;
    QString version;
    QString screenId;
    int group = 0;
    int address = 0;
};

// The action hand-over (`SelDataSet`): the action table that the function and data
// choosers, the target lookup and the legacy import write into, at its current row. It
// points at the shared table of the data module, never at a copy, and forgets it when the
// table closes or goes away. Writers edit and post through the table, so its validation
// and the save rules of the table layer apply.
//
// How a window uses it (a module window's "Data invoegen...", a panel or phone
// configurator):
//
//     context.handOver->setTable(cdsKXW);          // the cursor on the slot to fill
//     autoProg->SelectTwoLines();                  // the offer set for the slot
//     context.windows.show(WindowId::AutoProg);    // chooser -> lookup -> data chooser
//
// A window the lookup copies a member into lends it a receiver when it is created:
//
//     context.handOver->setTargetReceiver(kLookupModeThermostatSensor,
//                                         [this](const PickedMember& s) { ... });
//
// and the relay window lends its series state (`cbSeries`, `SeriesFunct`), the clock
// window its redraw (`ResetScreen`, `FIllActionData`).
class ActionHandOver : public QObject {
    Q_OBJECT
public:
    explicit ActionHandOver(QObject* parent = nullptr);

    data::Table* table() const { return m_table.data(); }
    bool isSet() const { return !m_table.isNull(); }
    // The table is the one of that component name ("cdsKXW"), without regard to case.
    bool is(const QString& componentName) const;

    // Points the hand-over at `table` (null clears it).
    void setTable(data::Table* table);
    void clear() { setTable(nullptr); }

    // --- The current row -----------------------------------------------------------------

    bool hasCurrentRow() const;
    QVariant value(const QString& column) const;
    bool hasColumn(const QString& column) const;
    // True when every visible row from `from` to `to` rows away from the current row
    // (negative: before it) exists and belongs to the current row's member.
    bool rowsWithinMember(int from, int to) const;
    // Moves the cursor that many visible rows on (back when negative), stopping at the
    // first or last row as the table's cursor does.
    void step(int rows);
    // Sets the fields of the current row and posts it. A refused post leaves no edit behind
    // and returns the reason. `Flank` is left out on tables without edges.
    Status write(const FieldValues& fields);
    // write(), then, when the table is the panel button table, the button's register options
    // are put to their defaults and the row is stored again (`ZetDrukknop`; In_Out 2, a
    // button with feedback, stays).
    Status writeWithPanelDefaults(const FieldValues& fields);

    // --- What other windows lend ---------------------------------------------------------

    // A window that takes a picked member into its own fields, by lookup mode.
    using TargetReceiver = std::function<void(const PickedMember&)>;
    void setTargetReceiver(int lookupMode, TargetReceiver receiver);
    bool hasTargetReceiver(int lookupMode) const;
    // False when no window has lent a receiver for the mode.
    bool deliverTarget(int lookupMode, const PickedMember& member) const;

    // The relay window's series state: the tick of `cbSeries`, and `SeriesFunct`.
    struct RelaySeries {
        std::function<bool()> isTicked;
        std::function<int()> function;
        std::function<void(int)> setFunction;
    };
    void setRelaySeries(RelaySeries series) { m_series = std::move(series); }
    // None unless the relay window is there and its "series" box is ticked.
    std::optional<int> seriesFunction() const;
    // `SeriesFunct` := function, when the series box is ticked.
    void storeSeriesFunction(int function) const;

    // --- A row waiting for its target ------------------------------------------------------

    // An imported line written off until the lookup names its target (an older clock or
    // infrared line): the target-only pick that names it switches the row on as well. The
    // mark holds for that row of that table only.
    void markWaitingForTarget();
    bool currentRowWaitsForTarget() const;
    void clearWaitingForTarget();

    // The clock window redraws its action when the hand-over is its table.
    void setClockRedraw(std::function<void()> redraw) { m_clockRedraw = std::move(redraw); }
    void redrawClockAction() const;

signals:
    void tableChanged(zvr::data::Table* table);

private:
    QPointer<data::Table> m_table;
    QMetaObject::Connection m_closed;
    QList<QPair<int, TargetReceiver>> m_receivers;
    RelaySeries m_series;
    std::function<void()> m_clockRedraw;
    QPointer<data::Table> m_waitingTable;
    quint64 m_waitingRow = 0;
};

} // namespace zvr::members
