#include "modules/ui/edge_list.h"

#include "data/column_names.h"
#include "data/table.h"
#include "data/table_model.h"
#include "modules/module_tables.h"

#include <QTableView>

namespace zvr::modules {

EdgeList::EdgeList(data::Table* actions, QTableView* grid, const QStringList& texts,
                   const QList<int>& flanks, QWidget* parent)
    : QListWidget(parent), m_actions(actions), m_grid(grid), m_flanks(flanks) {
    setObjectName(QStringLiteral("lbFlank"));
    addItems(texts.mid(0, flanks.size()));
    hide();
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(row(item)); });
}

bool EdgeList::gridDoubleClicked(const QModelIndex& index) {
    if (!index.isValid() || !m_actions || !m_actions->hasCurrentRow())
        return false;
    auto* model = qobject_cast<data::TableModel*>(m_grid->model());
    const int column = model ? model->tableColumn(index.column()) : -1;
    if (column < 0 || m_actions->column(column).name != QLatin1String("Aflank"))
        return false;
    if (!m_actions->value(data::column::On_Off).toBool())
        return false;
    show();
    setCurrentRow(
        static_cast<int>(m_flanks.indexOf(m_actions->value(data::column::Flank).toInt())));
    return true;
}

void EdgeList::choose(int position) {
    if (position < 0 || position >= m_flanks.size() || !m_actions || !m_actions->hasCurrentRow())
        return;
    if (const Status s = editActionRow(*m_actions, {{data::column::Flank, m_flanks[position]}}); !s)
        Q_EMIT refused(s.errorText());
    hide();
}

} // namespace zvr::modules
