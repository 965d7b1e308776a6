#include "members/action_handover.h"

#include "data/table.h"

namespace zvr::members {

ActionHandOver::ActionHandOver(QObject* parent) : QObject(parent) {}

void ActionHandOver::setTable(data::Table* table) {
    if (table == m_table.data())
        return;
    QObject::disconnect(m_closed);
    m_table = table;
    if (table)
        m_closed = connect(table, &data::Table::closed, this, [this] { clear(); });
    emit tableChanged(table);
}

} // namespace zvr::members
