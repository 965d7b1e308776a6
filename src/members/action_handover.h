#pragma once

#include "data/table.h"

#include <QObject>
#include <QPointer>

namespace zvr::members {

// The action hand-over (`SelDataSet`): the action table that the function and data
// choosers, the target lookup and the legacy import write into, at its current row. It
// points at the shared table of the data module, never at a copy, and forgets it when the
// table closes or goes away. Writers edit and post through the table, so its validation
// and the save rules of the table layer apply.
class ActionHandOver : public QObject {
    Q_OBJECT
public:
    explicit ActionHandOver(QObject* parent = nullptr);

    data::Table* table() const { return m_table.data(); }
    bool isSet() const { return !m_table.isNull(); }

    // Points the hand-over at `table` (null clears it).
    void setTable(data::Table* table);
    void clear() { setTable(nullptr); }

signals:
    void tableChanged(zvr::data::Table* table);

private:
    QPointer<data::Table> m_table;
    QMetaObject::Connection m_closed;
};

} // namespace zvr::members
