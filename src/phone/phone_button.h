#pragma once

// What the phone's button configurator does to a button row beyond the PC touch
// configurator's operations (pctouch/touch_config.h, which it shares): the member a button
// stands for brings its group, address and symbol; a save stores the symbol and the label
// the phone shows.

#include "common/result.h"
#include "pctouch/touch_config.h"
#include "phone/phone_export.h"

#include <QString>

#include <optional>

namespace zvr::phone {

// A "<-" button of the configurator: what it shows afterwards.
struct PhoneButtonMember {
    pctouch::ButtonMember member; // ActionID ("NoAction" when empty) and AName
    QString caption;              // the caption field (AName when it was empty)
    int dim = 0;                  // the symbol stored with the member
    // What "Bijhorend symbool" shows: always "Lamp", whatever was stored; a save takes the
    // drop-down's symbol, so a button saved right after its member was chosen has a lamp.
    int shownSymbol = kLampSymbol;
};

// Takes the member of action row `registerNr` (1 to 4) for the current button: when
// `caption` is empty ButCap and the caption become AName; Group := Agr, Address := the
// target address, Dim := symbolFor(Function, address); the button row is stored, and the
// symbol drop-down is to show "Lamp". Nothing when there is no such row; an error when the
// store is refused.
Result<std::optional<PhoneButtonMember>>
takePhoneButtonMember(const pctouch::TouchTables& tables, int registerNr, const QString& caption);

// The configurator's fields of a phone button.
struct PhoneButtonFields {
    QString caption;     // "Aangepaste omschrijving" (ButCap)
    QString actionId;    // "ActionID" ("NoAction" when empty)
    QString autoCaption; // "Automatische omschrijving" (the member's name)
    int dim = 0;         // index of "Bijhorend symbool"
};

// Stores ButCap, ActionID, Dim and BtnName (the caption when given, else the automatic
// one) in the current button row. NoIdentity (nothing stored) when caption and ActionID
// are both empty.
Result<pctouch::ButtonSave> savePhoneButton(data::Table& buttons, const PhoneButtonFields& fields);

} // namespace zvr::phone
