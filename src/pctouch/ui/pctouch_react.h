#pragma once

#include "pctouch/touch_config.h"
#include "pctouch/ui/touch_ui_support.h"

#include <QWidget>

namespace zvr {
class Platform;
}
namespace zvr::data {
class Table;
class TableBinder;
} // namespace zvr::data

namespace zvr::pctouch {

// The reaction window: every reaction of the PC to bus telegrams (`dbgReact`), moved
// through with first, previous, next and last; "Data invoegen..." adds one and opens the
// chooser on it, "Wis actie" deletes the current one (asked first). The current row's PC
// action ("Directe actie naar de PC", `cbPCFunct`) and its four start files
// (`edStartIt1` .. `edStartIt4`) are bound to the row. "Opslaan en afsluiten" stores the
// row and closes; closing writes the reactions to their file and tells the panel. On show
// the reactions are unfiltered.
class TPCTouchReact : public QWidget {
    Q_OBJECT
public:
    TPCTouchReact(data::Table* reactions, Platform& platform, TouchWindowHooks hooks = {},
                  QWidget* parent = nullptr);

    void setPanel(TouchPanel* panel) { m_panel = panel; }

    // "Data invoegen..." and "Wis actie".
    void insertReaction();
    void deleteReaction();
    // Stores the current row when it is being edited; false when that was refused.
    bool storeCurrent();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    data::Table* m_reactions;
    Platform& m_platform;
    TouchWindowHooks m_hooks;
    TouchPanel* m_panel = nullptr;
    data::TableBinder* m_binder = nullptr;
};

} // namespace zvr::pctouch
