#pragma once

#include "pctouch/ui/pctouch_config.h"

class QComboBox;
class QLabel;

namespace zvr::phone {

// The phone's button configurator: the PC touch configurator over the phone's tables,
// without picture and start files, with "Indrukken" (the current action row acts on
// press, Flank 1) and "Loslaten" (on release, Flank 0), and "Bijhorend symbool", the
// button's symbol (Dim). A "<-" button also takes the member's group, address and symbol;
// a save stores the symbol and the label the phone shows (BtnName).
class TIPhoneConfig : public pctouch::TPCTouchConfig {
    Q_OBJECT
public:
    TIPhoneConfig(pctouch::TouchTables tables, Platform& platform,
                  pctouch::TouchWindowHooks hooks = {}, QWidget* parent = nullptr);

    void editCurrentButton() override;

protected:
    Result<pctouch::ButtonSave> storeFields() override;
    void takeMember(int registerNr) override;

private:
    void setFlank(int flank);
    void showSymbol(int dim);

    QComboBox* m_symbol = nullptr;
    QLabel* m_preview = nullptr;
};

} // namespace zvr::phone
