#pragma once

#include "data/text_tables.h"

#include <QString>

#include <functional>
#include <optional>

namespace zvr::data {

// How an action table shows its rows: which special tokens it knows and which extra
// derived columns it has.
struct ActionTableRules {
    bool hasEdges = false;   // derived Aflank from Flank (cdsBtq, cdsInOld, cdsOldRC5, cdsGPNBut)
    QChar pauseSecondsDigit; // "PAUZE" rows: the unit digit meaning seconds ('1' cdsKXW,
                             // '8' cdsOldLogic); null when the table has no pauses
    bool hasRelayTimer = false;      // "RELTIM" rows (cdsKXW, cdsOldLogic)
    bool hasPushPulse = false;       // "PushPulse" rows and the pulse counter (cdsBtq)
    bool hasActionNrOffset = false;  // derived AActionNr = ActionNr - 42 (cdsKXW)
    bool starsForFunction17 = false; // Afct "****" for Function 17 (cdsAGD)
};

// The stored values a derivation reads.
struct ActionRowValues {
    QString actionId;
    int function = 0; // code * 16
    int actionNr = 0;
    int flank = 0;
    int dataAd = 0;
    int dataGr = 0;
    QString dataName;
};

struct ActionRowDerived {
    int aad = 0;
    int agr = 0;
    QString aname;
    QString afct;
    QString aflank;
    std::optional<int> aActionNr;

    friend bool operator==(const ActionRowDerived&, const ActionRowDerived&) = default;
};

// A member as a derivation sees it: found by MemberID through the member view's index.
struct MemberRef {
    int address = 0;
    int group = 0;
    QString name;
};
using MemberLookup = std::function<std::optional<MemberRef>(const QString& memberId)>;

// The target columns of an action row: the target member's address, group and name, or
// the values of a special token, and the function's name.
ActionRowDerived deriveActionRow(const ActionTableRules& rules, const ActionRowValues& row,
                                 const MemberLookup& lookup, const TextTables& texts);

// The read-out buffer's columns from the bytes a module sent back.
struct ReadOutDerived {
    int function = 0; // MSB with the group bits cleared
    int group = 0;
    bool onOff = false;
    int flank = 0;
    QString afct;

    friend bool operator==(const ReadOutDerived&, const ReadOutDerived&) = default;
};
// A read-out row is in use unless the module holds what an unused slot is programmed as: the
// empty telegram (LSB 0, MSB 0) and, for a push-button register, an edge byte without bit 7.
// Slots that send no edge byte leave LSB1 at 0. The copy button and the grid's On_Off column
// judge a row alike.
bool readOutSlotInUse(int lsb, int msb, int lsb1);
ReadOutDerived deriveReadOut(int lsb, int lsb1, int msb, const TextTables& texts);

} // namespace zvr::data
