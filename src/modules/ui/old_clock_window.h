#pragma once

#include "data/table_model.h"
#include "modules/old_clock_module.h"
#include "modules/ui/module_window.h"

#include <QList>
#include <QString>

class QPushButton;
class QSpinBox;

namespace zvr::modules {

class OldLinesBox;

// What makes a clock window of this layout the older clock display's or a panel's clock: its
// type (members filter, name search, action table), caption, legacy clock table and its
// columns, how that table gives the weekday, how a timer is programmed, and the ranges of the
// timers' time fields (typed in the grid, checked before a timer is sent).
struct ClockWindowSetup {
    WindowId window = WindowId::OldKlok;
    QString caption;
    QString legacyTable; // a conversion table, "cdsKlokDispDBFXml"
    QList<data::ModelColumn> legacyColumns;
    LegacyWeekday weekday = LegacyWeekday::Number;
    TimerPacking packing = programOldClockTimer;
    QList<TimeField> timeFields = oldClockTimeFields();
};
// The older clock display's: its table cdsOldKlok, the lines of KlokDisp.Dbf.xml.
const ClockWindowSetup& oldKlokSetup();

// "Klok Display" (`TOldKlok`): the 32 timers of an older clock display in one grid whose time
// columns are edited in place, the module clock ("Klokinstellingen": "PC tijd?", "PC tijd ->
// Module", "Set"), the timers programmed one by one ("Prog actie") or all ("Prog module"),
// and, under "Extra", the old clock lines to copy in. The rules are old_clock_module.h.
class TOldKlok : public TModuleWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 710;
    static constexpr int kWidthWithOldData = 1165;

    explicit TOldKlok(ModuleWindowContext& context, const ClockWindowSetup& setup = oldKlokSetup(),
                      QWidget* parent = nullptr);
    ~TOldKlok() override;

    // "PC tijd?": the platform's clock into the edits (not "dag") and the button's caption.
    void PcTime();
    // "PC tijd -> Module": the edits, checked, into slots 2 to 5 (the monitor kept).
    void WriteTimeToModule();
    // "Set": the monitor cleared, request 17.
    void SetClock();
    // "Prog actie": the current timer; "Prog module": every timer, the monitor cleared once.
    // Every timer to send is checked first: a value outside its field sends nothing.
    void ProgTimer();
    void ProgAllTimers();
    // "Extra" -> "Oude data invoegen": the legacy lines read and shown beside the timers.
    void ShowOldData();
    // "<---Data invoegen": the current legacy line into the current timer.
    void InsertOldLine();

    QSpinBox* clockField(const QString& name) const; // "sec", "min", ... "jj"
    QPushButton* pcTimeButton() const { return m_pcTime; }
    OldLinesBox* oldLinesBox() const { return m_oldLines; }

protected:
    QString oldDataCaption() const override { return {}; }
    Status eraseRow() override;

private:
    void buildClockBox();
    void buildOldData();
    OldClockTime clockTime() const;

    const ClockWindowSetup& m_setup;
    QList<QSpinBox*> m_clock; // sec, min, uur, dag, dd, mm, jj
    QPushButton* m_pcTime = nullptr;
    OldLinesBox* m_oldLines = nullptr;
};

} // namespace zvr::modules
