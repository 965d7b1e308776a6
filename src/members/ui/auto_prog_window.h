#pragma once

#include "members/function_buttons.h"
#include "members/ui/chooser_context.h"

#include <QMap>
#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;

namespace zvr::members {

class TDataBox;
class TLookup;

// The function chooser ("AutoProg"): a palette of function buttons built from the button
// table (function_buttons.h). The calling window hands over its action table with the
// cursor on the slot, picks the offer set for the slot and shows it; a button writes the
// function(s) and opens the lookup in the mode that finishes the action (or the data
// chooser, for "Data"). Closing the lookup or the data chooser closes it.
class TAutoProg : public QWidget {
    Q_OBJECT
public:
    TAutoProg(ChooserContext context, TLookup* lookup, TDataBox* dataBox,
              QWidget* parent = nullptr);
    ~TAutoProg() override;

    // The offer operations.
    void SelectOneLine() { offer(OfferSet::SelectOneLine); }
    void SelectTwoLines() { offer(OfferSet::SelectTwoLines); }
    void SelectAGD() { offer(OfferSet::SelectAGD); }
    void SelectBtqIn() { offer(OfferSet::SelectBtqIn); }
    void SelectTwoBtqLines() { offer(OfferSet::SelectTwoBtqLines); }
    void SelectBtqInFirst() { offer(OfferSet::SelectBtqInFirst); }
    void SelectLed() { offer(OfferSet::SelectLed); }
    void SelectTO8() { offer(OfferSet::SelectTO8); }
    void SelectBtqOut() { offer(OfferSet::SelectBtqOut); }
    void SelectSetReset() { offer(OfferSet::SelectSetReset); }
    void SelectSet() { offer(OfferSet::SelectSet); }
    void offer(OfferSet set);
    // "Laat alle functies zien" (F12).
    void showAllFunctions();
    // "More...": shows the box of text buttons for good.
    void showMore();

    // A function button pressed.
    void press(FunctionButton button);

    bool isAutoFilter() const;
    void setAutoFilter(bool on);

private:
    QAbstractButton* buttonOf(FunctionButton button) const { return m_buttons.value(button); }

    ChooserContext m_context;
    TLookup* m_lookup;
    TDataBox* m_dataBox;
    QMap<FunctionButton, QAbstractButton*> m_buttons;
    QCheckBox* m_autoFilter = nullptr;
    QGroupBox* m_more = nullptr;
    QLabel* m_moreLabel = nullptr;
};

// Links the three windows: AutoFilter kept equal in the lookup and the function chooser,
// the lookup opening the data chooser, and the function chooser closing with the lookup
// and the data chooser.
void linkChoosers(TLookup& lookup, TDataBox& dataBox, TAutoProg& autoProg);

} // namespace zvr::members
