#pragma once

#include "data/table_model.h"
#include "pctouch/touch_config.h"
#include "pctouch/ui/touch_ui_support.h"

#include <QList>
#include <QWidget>

class QTableView;

namespace zvr {
class Platform;
}

namespace zvr::pctouch {

// The ordering window: the screens ("Navigatiedataset", `dbgNav`) and the buttons of the
// current screen ("Knoppen dataset", `dbgButtons`), each with an up and a down button that
// exchange the selected row's Indexer with its neighbour's and "Reset", which renumbers
// the rows from 0 in their present order. "Afsluiten" closes; closing writes the screens
// and the buttons to their files and tells the panel.
class TPCTouchIndexer : public QWidget {
    Q_OBJECT
public:
    // navigationColumns: the navigation grid's columns (the phone's screens have no
    // picture); empty: Indexer, Caption, Image, Screen.
    TPCTouchIndexer(TouchTables tables, Platform& platform, TouchWindowHooks hooks = {},
                    QList<data::ModelColumn> navigationColumns = {}, QWidget* parent = nullptr);

    void setPanel(TouchPanel* panel) { m_panel = panel; }

protected:
    // Shows every screen and every button of the current screen: the panel restricts both
    // tables to what it shows.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeGroup(const QString& title, const QString& name, data::Table* table,
                       const QList<data::ModelColumn>& columns);

    TouchTables m_tables;
    Platform& m_platform;
    TouchWindowHooks m_hooks;
    TouchPanel* m_panel = nullptr;
};

} // namespace zvr::pctouch
