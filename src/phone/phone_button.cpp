/*
 * Applies the phone's extra rules to a button row. takePhoneButtonMember copies an action row's
 * member into the current button and derives Group, Address and Dim from that action row.
 * savePhoneButton stores the caption, ActionID, symbol and the label the phone shows. Both write
 * through pctouch::storeButton and turn a refused store into an error.
 */
#include "phone/phone_button.h"

#include "pctouch/touch_rows.h"
#include "phone/phone_export.h"

namespace zvr::phone {

using namespace Qt::StringLiterals;
using data::Table;

Result<std::optional<PhoneButtonMember>>
takePhoneButtonMember(const pctouch::TouchTables& tables, int registerNr, const QString& caption) {
    Table& actions = *tables.actions;
    const std::optional<pctouch::ButtonMember> member =
        pctouch::takeMemberOfRow(actions, registerNr);
    // No member in that register: an empty optional is returned and nothing is stored.
    if (!member)
        return std::optional<PhoneButtonMember>();
    // Dim starts at 0 and is replaced just below; shownSymbol stays the lamp.
    PhoneButtonMember taken{*member, caption, 0, kLampSymbol};
    const int address = actions.value(pctouch::kAad).toInt();
    // Function 128 at address 50 gives 1; Function 0 at address 100 gives 0; any function at
    // address 230 gives 1.
    taken.dim = symbolFor(actions.value(u"Function"_s).toInt(), address);
    pctouch::ColumnValues values = {{u"Group"_s, actions.value(u"Agr"_s).toInt()},
                                    {u"Address"_s, address},
                                    {u"Dim"_s, taken.dim}};
    if (caption.isEmpty()) {
        taken.caption = member->name;
        // Prepended so ButCap is the first value stored, and only when no caption was typed.
        values.prepend({u"ButCap"_s, member->name});
    }
    if (const Status s = pctouch::storeButton(*tables.buttons, values); !s)
        return s.error();
    return std::optional<PhoneButtonMember>(taken);
}

Result<pctouch::ButtonSave> savePhoneButton(Table& buttons, const PhoneButtonFields& fields) {
    const std::optional<QString> actionId = pctouch::savedActionId(fields.caption, fields.actionId);
    // No identity means caption and ActionID are both empty; nothing is written.
    if (!actionId)
        return pctouch::ButtonSave::NoIdentity;
    if (const Status s = pctouch::storeButton(
            buttons,
            {{u"ButCap"_s, fields.caption},
             {u"ActionID"_s, *actionId},
             {u"Dim"_s, fields.dim},
             {u"BtnName"_s, fields.caption.isEmpty() ? fields.autoCaption : fields.caption}});
        !s)
        return s.error();
    return pctouch::ButtonSave::Saved;
}

} // namespace zvr::phone
