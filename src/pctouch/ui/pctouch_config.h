#pragma once

#include "pctouch/touch_config.h"
#include "pctouch/ui/touch_ui_support.h"

#include <QWidget>

class QLineEdit;
class QModelIndex;
class QTableView;

namespace zvr {
class Platform;
}
namespace zvr::data {
class TableBinder;
}

namespace zvr::pctouch {

// The button configurator ("Zelvaron PC Touchscreen: Action Configurator"): the panel opens
// it on a new button or on a button pressed in change mode, with that button row current.
// It shows the button's four action rows (`dbgActions`: double click on "Flank" cycles the
// edge, on On_Off toggles it), fills a row through the choosers ("Data invoegen...") or
// clears it ("Wis actie", asked first), takes the button's member from a row (the four
// "<-" buttons), and saves the caption, picture, member and start file into the button row.
//
// The caption, picture, member and start-file edits are not bound to the row: they are
// filled when the configurator opens and written only by a save, so emptying them after
// the save leaves the stored values alone. Closing writes the button and action tables to
// their files and makes the bus link again.
// What differs between the panels that use the configurator: the action grid's address
// column (the phone's calculated one is AadCalc) and whether a button has a picture and
// start files (the phone's have neither).
struct TouchConfigForm {
    QString aadColumn = QStringLiteral("Aad");
    bool pictureAndStartFile = true;
};

class TPCTouchConfig : public QWidget {
    Q_OBJECT
public:
    TPCTouchConfig(TouchTables tables, Platform& platform, TouchWindowHooks hooks = {},
                   QWidget* parent = nullptr, TouchConfigForm form = {});
    ~TPCTouchConfig() override;

    // The panel that is told to rebuild its buttons, leave change mode and make the next
    // button; null: none.
    void setPanel(TouchPanel* panel) { m_panel = panel; }

    // Opens on the current button row: the action grid shows its four rows, the fields its
    // ButCap, GlyphOn, ActionID, member name and StartIt.
    virtual void editCurrentButton();

    // "Opslaan en afsluiten" and "Opslaan en volgende aanmaken" save through this: false
    // when the button was not saved (no identity, or the store was refused).
    bool save();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Stores the fields in the current button row (the panel's own columns).
    virtual Result<ButtonSave> storeFields();
    // One of the four "<-" buttons.
    virtual void takeMember(int registerNr);

    TouchTables m_tables;
    Platform& m_platform;
    QLineEdit* m_caption = nullptr;
    QLineEdit* m_actionId = nullptr;
    QLineEdit* m_memberName = nullptr;

private:
    void buildLayout();
    void actionDoubleClicked(const QModelIndex& index);
    void insertData();
    void clearCurrentAction();
    void choosePicture();
    void emptyPosition();
    void toggleKeyboards();
    void hideKeyboards();
    void restoreActionFilter();

    TouchWindowHooks m_hooks;
    TouchConfigForm m_form;
    TouchPanel* m_panel = nullptr;
    data::TableBinder* m_actionBinder = nullptr;
    QTableView* m_grid = nullptr;
    QLineEdit* m_picture = nullptr;
    QLineEdit* m_startIt = nullptr;
    QWidget* m_keyboards = nullptr;
    // The action table's filter before the configurator restricted it to the button.
    bool m_restricted = false;
    QString m_previousFilter;
    bool m_previousFiltered = false;
};

} // namespace zvr::pctouch
