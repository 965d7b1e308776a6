#pragma once

#include "modules/old_rc5_module.h"
#include "modules/ui/module_window.h"

class QRadioButton;
class QToolButton;

namespace zvr::modules {

class OldLinesBox;

// "RC Infrarood ontvanger" (`TOldRC5`): the 122 rows of an older infrared receiver (two per
// channel) ordered by channel ("Per Schakelaar") or by slot ("Oude weergave"), "Prog module"
// (every row, then the first row current) and "Prog Actie" (the monitor kept), the RC5 group
// parameters, and, under "Extra", the old RC5 lines to copy in. The rules are old_rc5_module.h.
class TOldRC5 : public TModuleWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 690;
    static constexpr int kWidthWithOldData = 1165;

    explicit TOldRC5(ModuleWindowContext& context, QWidget* parent = nullptr);
    ~TOldRC5() override;

    void setOrder(Rc5Order order);
    // "Prog module": every row in slot order, then the first row current.
    void ProgAllChannels();
    // "Prog Actie": the current row, the bus monitor kept.
    void ProgChannel();
    // "Extra" -> "Oude RC5 data invoegen": the lines read, the box and its note shown, the
    // rows by slot.
    void ShowOldData();
    // "<---Data invoegen".
    void InsertOldLine();

    QRadioButton* perSwitchButton() const { return m_perSwitch; }
    QRadioButton* bySlotButton() const { return m_bySlot; }
    OldLinesBox* oldLinesBox() const { return m_oldLines; }

protected:
    QString oldDataCaption() const override { return {}; }
    void showEvent(QShowEvent* event) override;

private:
    void buildOrderBox();
    void buildOldData();

    QRadioButton* m_perSwitch = nullptr;
    QRadioButton* m_bySlot = nullptr;
    OldLinesBox* m_oldLines = nullptr;
};

} // namespace zvr::modules
