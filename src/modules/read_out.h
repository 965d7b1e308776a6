#pragma once

#include "bus/readback.h"
#include "bus/telegram.h"
#include "common/result.h"
#include "modules/action_program.h"
#include "modules/module_types.h"
#include "project/member_panel_rules.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace zvr::bus {
class Sender;
class TelegramInterpreter;
} // namespace zvr::bus

namespace zvr::data {
class Table;
}

namespace zvr::modules {

// The texts of a compared slot.
inline const QString kReadOutOk = QStringLiteral("Ok");
inline const QString kReadOutNotOk = QStringLiteral("Niet Ok");

// One row of the read-out buffer (cdsReadOut) as the module sent it.
struct ReadOutValues {
    int lsb = 0;  // stored byte 0
    int msb = 0;  // stored byte 1 (function and group)
    int lsb1 = 0; // the edge byte (push-button registers)
    int lsb2 = 0; // the slot number (relay records)
};
QList<ReadOutValues> readOutValues(const data::Table& readOut);

// One slot (or register) compared: what the module holds and what programming the project's
// row would store there.
struct SlotCheck {
    int slot = 0;
    QList<SlotValue> module;
    QList<SlotValue> project; // empty: the project has no row for the slot
    bool ok = false;
    QString okText() const { return ok ? kReadOutOk : kReadOutNotOk; }
};

// `CheckReadout`: read-out row i is the slot range's i-th row (slot first + i * step), compared
// with the member's row of that slot. A slot is "Ok" when the module holds exactly what
// programming the row stores there, so a switched-off row that still names a target and
// function matches the empty slot (0, 0) it was programmed as; a register compares its edge
// byte as well. Rows the module did not send are missing from the result.
QList<SlotCheck> compareReadOut(const ModuleType& type, const ModuleMember& member,
                                const ReadOutRange& range, const QList<ReadOutValues>& read,
                                const QList<ActionRow>& memberRows);
// Writes "Ok" / "Niet Ok" into the read-out rows, in order.
Status writeReadOutResult(data::Table& readOut, const QList<SlotCheck>& checks);

// Whether a read-out row holds a row in use, judged by the layout it came in. A row is off
// only when the module holds what an unused row is programmed as: a relay or clock slot the
// empty telegram (0, 0) (a target in group 0 with function Null, such as the relay's
// ventilator, has a second byte of 0 and is still in use); a push-button register the empty
// telegram and an edge byte without bit 7 (every register in use has bit 7 in its edge byte).
bool readOutRowIsOn(ReadOutLayout layout, const ReadOutValues& read);

// The copy button ("<-- De waardes uit de module in de dataset zetten."): the current
// read-out row written into the current action row.
//   - a slot the module holds empty (`readOutRowIsOn` false) (or, for a push-button register, with
//   function Program)
//     erases the row, as "Wis actie" does;
//   - otherwise On_Off, Function (and Flank where the table has it) are copied; Data (224)
//     and Misc (64) are kept as raw data ("DATAW", DataAd, DataGr); on a relay, function Null
//     is a loop pause ("PAUZE" + group + count) in the loop's action slots 43..122 with group
//     1 or 2, names the ventilator member in slot 3, and is raw data in every other slot;
//     any other function names its target by
//     address and group in the member view: exactly one member sets ActionID, none or
//     several leave the choice to the target lookup with `lookupFilter`.
struct ReadOutCopy {
    enum class Outcome { Erased, Copied, NeedsLookup };
    Outcome outcome = Outcome::Copied;
    QString lookupFilter; // "Address = '12' and Group = '5'"
};
Result<ReadOutCopy> copyReadOutRow(const ModuleType& type, const ReadOutValues& read,
                                   data::Table& actions, const data::Table& memberView);
// The MemberIDs of the members in the view at that address and group.
QStringList membersAt(const data::Table& memberView, int address, int group);

// --- Decoders shared by several windows ------------------------------------------------

// Logic inputs: bit 0 lights the first "ACTIEF" label, bit 1 the second, ...
QList<bool> logicInputs(int value, int labels);
// Logic state: 48 active, 16 not active (inverted for the relay's Or function); any other
// value: none (the label stays as it is).
std::optional<bool> logicStateActive(int value, bool inverted = false);
// Parameter check: the value read from the module against the ticked parameters (1-based,
// all within one byte: 1..8 or 9..16), "OK" or "Niet Ok".
QString parameterCheck(int value, const project::ParameterValues& params,
                       const QList<int>& parameters);

// --- A slot-range read-out on the bus --------------------------------------------------

// `StartReadout` and its end: empties the read-out buffer, sets the interpreter's counters
// (ReadData 0, ReadDataNr, ReadData01 false), arms the type's read-out wait
// ("TKXW.cbReadOut") and sends the data-select request. The wait takes replies only after the
// bus has handed the request back (its echo), counting on from there: a module's last reply
// telegram comes after the one that completes a range, and at the bus's own rate it arrives
// when the next range has started; counted there it would shift every record of that range by
// one and the range would never complete. The interpreter's routing fills the
// buffer; when the last telegram has come `completed` is emitted, and when they stop coming
// the wait expires and `expired` is emitted instead (no stale wait catches a later reply).
// The module windows and `zvrctl readout` run the same session. A session made while another
// holds the type's wait (the PC touch clock screen beside the clock window) borrows it for
// each read-out and gives it back when the read-out completes, expires or is stopped; while
// one of the two reads out, the other's start is refused.
class ReadOutSession : public QObject, public bus::ReadBackTarget {
    Q_OBJECT
public:
    ReadOutSession(const ModuleType& type, bus::TelegramInterpreter& interpreter,
                   bus::Sender& sender, QObject* parent = nullptr);
    ~ReadOutSession() override;

    QString waitName() const;
    bool isRunning() const;
    const ReadOutRange* range() const { return m_range ? &*m_range : nullptr; }

    // False (nothing sent) when the type has no read-out wait or the buffer is missing.
    bool start(const ModuleMember& member, const ReadOutRange& range, data::Table& readOut);
    // Ends a running read-out without a result.
    void stop();

    // ReadBackTarget
    void writeField(const QString& field, int value) override;
    void runOperation(const QString& operation) override;
    void readBackExpired(const QString& waitName) override;

Q_SIGNALS:
    void stepped(int rowsRead, int rowsExpected);
    void completed();
    void expired();

private:
    // The wait for a read-out: its own, or the holder's borrowed until the read-out ends. Null
    // when the holder is reading out itself.
    bus::ReadBackWait* takeWait();
    // A borrowed wait disarmed and handed back to its holder (nothing for its own wait).
    void giveBack();

    const ModuleType& m_type;
    bus::TelegramInterpreter& m_interpreter;
    QPointer<bus::TelegramInterpreter> m_alive; // null once the interpreter has ended
    bus::Sender& m_sender;
    // The session's own wait, or the one it borrows during a read-out.
    QPointer<bus::ReadBackWait> m_wait;
    // The wait's holder while this session borrows it (null: none borrowed).
    bus::ReadBackTarget* m_lender = nullptr;
    // The holder as an object, to know whether it is still there when the wait goes back.
    QPointer<QObject> m_lenderObject;
    bool m_lenderIsObject = false;
    std::optional<ReadOutRange> m_range;
    int m_rowsRead = 0;
};

} // namespace zvr::modules
