/*
 * Reads back a module's stored slots over the bus and compares them with the project.
 * readOutValues turns the read-out table into raw bytes, compareReadOut pairs each read row with
 * the project's slots, and writeReadOutResult writes the verdicts back. copyReadOutRow turns a
 * single read row into action-row values. ReadOutSession manages the router wait named after the
 * type's window, registering it or borrowing it from its holder. start arms the wait and sends the
 * request, and runOperation and readBackExpired end the read-out by handing the wait back.
 */
#include "modules/read_out.h"

#include <QHash>

#include <utility>

#include "bus/interpreter.h"
#include "bus/sender.h"
#include "common/log.h"
#include "data/derived_columns.h"
#include "data/filter.h"
#include "data/table.h"
#include "modules/button_module.h"
#include "modules/module_tables.h"
#include "modules/relay_module.h"
#include "modules/slot_image.h"

namespace zvr::modules {

namespace {

int column(const data::Table& t, int position, const QString& name) {
    const int c = t.columnIndex(name);
    // A missing column reads as 0.
    return c < 0 ? 0 : t.valueAt(position, c).toInt();
}

std::optional<ActionRow> rowOfSlot(const QList<ActionRow>& rows, int slot) {
    for (const ActionRow& r : rows) {
        if (r.actionNr == slot)
            return r;
    }
    return std::nullopt;
}

QList<SlotValue> moduleSlots(ReadOutLayout layout, int slot, const ReadOutValues& v) {
    const bus::Telegram stored = bus::Telegram::raw(v.lsb, v.msb);
    if (layout == ReadOutLayout::Input)
        return {{slot, stored}, {slot + 1, bus::Telegram::raw(v.lsb1, 0)}};
    return {{slot, stored}};
}

} // namespace

QList<ReadOutValues> readOutValues(const data::Table& readOut) {
    QList<ReadOutValues> values;
    for (int i = 0; i < readOut.recordCount(); ++i) {
        values.append({column(readOut, i, QStringLiteral("LSB")),
                       column(readOut, i, QStringLiteral("MSB")),
                       column(readOut, i, QStringLiteral("LSB1")),
                       column(readOut, i, QStringLiteral("LSB2"))});
    }
    return values;
}

QList<SlotCheck> compareReadOut(const ModuleType& type, const ModuleMember& member,
                                const ReadOutRange& range, const QList<ReadOutValues>& read,
                                const QList<ActionRow>& memberRows) {
    QList<SlotCheck> checks;
    // Stops at whichever is shorter, the rows read or the range. Row i covers slot first + i *
    // step; for example, first 3, step 2 and i = 4 give slot 11.
    for (int i = 0; i < read.size() && i < range.rowCount(); ++i) {
        SlotCheck check;
        check.slot = range.slotRange.first + i * range.slotStep;
        check.module = moduleSlots(type.readOutLayout, check.slot, read[i]);
        if (type.readOutLayout == ReadOutLayout::Clock) {
            // A timer's slots come from its two lines together; the last slot of a range is
            // sent back with its first byte only.
            check.project =
                slotsWithin(rowImage(type, member, memberRows), {check.slot, check.slot});
            // The last row's module byte1 is copied in, so that byte never causes a mismatch.
            if (i == range.rowCount() - 1 && check.project.size() == 1)
                check.project[0].stored.byte1 = check.module[0].stored.byte1;
        } else if (const auto row = rowOfSlot(memberRows, check.slot)) {
            // A slot with no project row leaves project empty, and the check then fails.
            check.project = slotsOfRow(type, member, *row);
        }
        if (type.readOutLayout == ReadOutLayout::Input && check.project.size() == 2) {
            // The edge slot's second byte is not sent back.
            check.project[1].stored.byte1 = 0;
        }
        // An empty project never counts as OK, even when the module slot is empty too.
        check.ok = !check.project.isEmpty() && check.project == check.module;
        checks << check;
    }
    return checks;
}

Status writeReadOutResult(data::Table& readOut, const QList<SlotCheck>& checks) {
    // Checks are written onto records in order, starting from the first. Without records there is
    // nowhere to write them.
    if (!readOut.first() && !checks.isEmpty())
        return makeError(QStringLiteral("De uitleestabel is leeg."));
    for (const SlotCheck& check : checks) {
        if (!readOut.setValue(QStringLiteral("Ok"), check.okText()))
            return makeError(readOut.errorString());
        if (const Status s = readOut.post(); !s)
            return s;
        // Running out of records ends the walk. Any checks left over are not written.
        if (!readOut.next())
            break;
    }
    // The cursor goes back to the first record, whatever the outcome.
    readOut.first();
    return {};
}

bool readOutRowIsOn(ReadOutLayout layout, const ReadOutValues& read) {
    // Only a push-button register sends an edge byte.
    const int edge = layout == ReadOutLayout::Input ? read.lsb1 : 0;
    return data::readOutSlotInUse(read.lsb, read.msb, edge);
}

Result<ReadOutCopy> copyReadOutRow(const ModuleType& type, const ReadOutValues& read,
                                   data::Table& actions, const data::Table& memberView) {
    if (!actions.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    // The high nibble is the function and the low nibble is the group: msb 0x53 gives function
    // 0x50 (80) and group 3.
    const int function = read.msb & 0xF0;
    const int group = read.msb & 0x0F;
    const bool on = readOutRowIsOn(type.readOutLayout, read);
    const bool pushButton = type.readOutLayout == ReadOutLayout::Input;
    // A row that is off, or a push-button row whose function reads 0xF0, is erased instead of
    // copied.
    if (!on || (pushButton && function == 0xF0)) {
        if (const Status s = pushButton ? eraseButtonRow(actions) : eraseActionRow(actions); !s)
            return s.error();
        return ReadOutCopy{ReadOutCopy::Outcome::Erased, {}};
    }
    QList<std::pair<QString, QVariant>> values = {{QStringLiteral("On_Off"), true},
                                                  {QStringLiteral("Function"), function}};
    if (actions.columnIndex(QStringLiteral("Flank")) >= 0) {
        // The edge byte as the read-out table shows it (Flank of cdsReadOut).
        static const QHash<int, int> edges = {{1, 0}, {2, 1},  {3, 2},  {4, 3},
                                              {8, 4}, {32, 5}, {64, 9}, {68, 10}};
        // The 128 offset is removed first: 130 gives 2, which stores Flank 1. A value not in the
        // table, such as 5, is stored as it is.
        const int e = read.lsb1 >= 128 ? read.lsb1 - 128 : read.lsb1;
        values.append({QStringLiteral("Flank"), edges.value(e, e)});
    }
    ReadOutCopy result;
    // Function Null as the type takes it (the relay: a loop pause in the loop's action slots
    // with the unit group 1 or 2, the ventilator's member in slot 3, raw data elsewhere).
    const NullFunctionCopy& null = type.nullFunctionCopy;
    const int slot = actions.value(QStringLiteral("ActionNr")).toInt();
    // A pause is written as the prefix, then the group, then lsb: group 2 with lsb 30 appends
    // "230".
    const bool pause = null.rawData && function == 0 && null.pauseSlots.contains(slot) &&
                       (group == 1 || group == 2);
    const bool raw = function == 224 || function == 64 ||
                     (null.rawData && function == 0 && !pause && !null.targetSlots.contains(slot));
    // Raw and pause rows keep address and group as data instead of naming a member.
    if (raw || pause) {
        values.append({QStringLiteral("DataAd"), read.lsb});
        values.append({QStringLiteral("DataGr"), group});
        values.append({QStringLiteral("ActionID"),
                       pause
                           ? QStringLiteral("%1%2%3").arg(null.pausePrefix).arg(group).arg(read.lsb)
                           : QStringLiteral("DATAW")});
    } else {
        result.lookupFilter =
            QStringLiteral("Address = ") + data::quoteFilterValue(QString::number(read.lsb)) +
            QStringLiteral(" and Group = ") + data::quoteFilterValue(QString::number(group));
        const QStringList matches = membersAt(memberView, read.lsb, group);
        if (matches.size() == 1) {
            values.append({QStringLiteral("ActionID"), matches.first()});
            result.lookupFilter.clear();
        } else {
            result.outcome = ReadOutCopy::Outcome::NeedsLookup;
        }
    }
    for (const auto& [column, value] : values) {
        if (!actions.setValue(column, value)) {
            // The error text is taken before cancel, which abandons the pending edit.
            const QString reason = actions.errorString();
            actions.cancel();
            return makeError(reason);
        }
    }
    if (const Status s = actions.post(); !s) {
        actions.cancel();
        return s.error();
    }
    return result;
}

QStringList membersAt(const data::Table& memberView, int address, int group) {
    QStringList matches;
    const int addressColumn = memberView.columnIndex(QStringLiteral("Address"));
    const int groupColumn = memberView.columnIndex(QStringLiteral("Group"));
    const int id = memberView.columnIndex(QStringLiteral("MemberID"));
    // If any of the three columns is missing, nothing matches.
    if (addressColumn < 0 || groupColumn < 0 || id < 0)
        return matches;
    for (int i = 0; i < memberView.recordCount(); ++i) {
        // Every matching member is collected, so callers can tell a unique match from an ambiguous
        // one.
        if (memberView.valueAt(i, addressColumn).toInt() == address &&
            memberView.valueAt(i, groupColumn).toInt() == group)
            matches << memberView.valueAt(i, id).toString();
    }
    return matches;
}

QList<bool> logicInputs(int value, int labels) {
    QList<bool> lit;
    for (int bit = 0; bit < labels; ++bit)
        lit << (((value >> bit) & 1) != 0);
    return lit;
}

std::optional<bool> logicStateActive(int value, bool inverted) {
    // 48 and 16 are the only values with a state. Inversion swaps which of them counts as active.
    // Any other value gives none.
    if (value == 48)
        return !inverted;
    if (value == 16)
        return inverted;
    return std::nullopt;
}

QString parameterCheck(int value, const project::ParameterValues& params,
                       const QList<int>& parameters) {
    int expected = 0;
    for (int p : parameters) {
        // The bit is (p - 1) % 8, so parameters 1 and 9 share bit 0. Parameters 9, 10 and 12 all
        // on give 1 + 2 + 8 = 11. Numbers outside 1..kParameterCount are skipped.
        if (p >= 1 && p <= project::kParameterCount && params.at(p - 1))
            expected |= 1 << ((p - 1) % 8);
    }
    return value == expected ? QStringLiteral("OK") : QStringLiteral("Niet Ok");
}

// --- ReadOutSession ---------------------------------------------------------------------

ReadOutSession::ReadOutSession(const ModuleType& type, bus::TelegramInterpreter& interpreter,
                               bus::Sender& sender, QObject* parent)
    : QObject(parent), m_type(type), m_interpreter(interpreter), m_alive(&interpreter),
      m_sender(sender) {
    // A type without a read-out layout never touches the router.
    if (type.readOutLayout == ReadOutLayout::None)
        return;
    // When another (the type's window) holds the wait, it is borrowed for each read-out and
    // given back when the read-out ends: the holder's own read-outs keep working.
    bus::ReadBackRouter& router = interpreter.router();
    // Only a name nobody holds is registered here. Otherwise m_wait stays null and takeWait
    // borrows the wait when a read-out starts.
    if (!router.wait(waitName()))
        m_wait = router.registerWait(waitName(), this);
}

ReadOutSession::~ReadOutSession() {
    // m_alive tracks the interpreter. Once it is null, nothing is given back or unregistered.
    if (!m_alive)
        return;
    if (m_lender)
        giveBack();
    else
        m_interpreter.router().unregisterOwner(this);
}

QString ReadOutSession::waitName() const {
    return m_type.windowClass() + QStringLiteral(".cbReadOut");
}

bool ReadOutSession::isRunning() const {
    // Running means this session owns the wait and the wait is armed.
    return m_wait && m_wait->owner() == this && m_wait->isArmed();
}

bus::ReadBackWait* ReadOutSession::takeWait() {
    if (!m_alive || m_type.readOutLayout == ReadOutLayout::None)
        return nullptr;
    if (m_wait && m_wait->owner() == this)
        return m_wait;
    if (m_wait && !m_lender)
        return nullptr; // its own wait, lent to another session that reads out now
    bus::ReadBackRouter& router = m_interpreter.router();
    bus::ReadBackWait* held = router.wait(waitName());
    if (!held) {
        // Its holder has gone: the session holds the wait itself from now on.
        m_lender = nullptr;
        m_lenderObject = nullptr;
        m_wait = router.registerWait(waitName(), this);
        return m_wait;
    }
    bus::ReadBackTarget* holder = held->owner();
    // lendTo refuses while the holder uses the wait, so start returns false.
    if (!holder || !held->lendTo(this))
        return nullptr; // the holder reads out now
    m_wait = held;
    m_lender = holder;
    m_lenderObject = dynamic_cast<QObject*>(holder);
    // Recorded so that giveBack can tell a lender that has since been destroyed from one that is
    // not a QObject.
    m_lenderIsObject = m_lenderObject != nullptr;
    return held;
}

void ReadOutSession::giveBack() {
    if (!m_lender)
        return;
    // State is cleared before anything else, so a second call returns at once.
    bus::ReadBackTarget* lender = std::exchange(m_lender, nullptr);
    const QPointer<bus::ReadBackWait> wait = std::exchange(m_wait, nullptr);
    const bool lenderGone = m_lenderIsObject && !m_lenderObject;
    m_lenderObject = nullptr;
    if (!m_alive || !wait)
        return;
    // The wait is disarmed before it changes hands, so the next holder does not receive this
    // session's replies.
    wait->disarm();
    if (lenderGone)
        m_interpreter.router().unregisterOwner(this); // the wait goes, as with its holder
    else
        wait->lendTo(lender);
}

bool ReadOutSession::start(const ModuleMember& member, const ReadOutRange& range,
                           data::Table& readOut) {
    bus::ReadBackWait* wait = takeWait();
    if (!wait)
        return false;
    // If the buffer cannot be opened, the borrowed wait goes back before returning false.
    if (!readOut.isOpen()) {
        if (const Status s = readOut.open(); !s) {
            qCWarning(lcBus).noquote() << "read-out buffer:" << s.errorText();
            giveBack();
            return false;
        }
    }
    // The buffer's filter is lifted before clearing, so that clear reaches every record.
    readOut.setFiltered(false);
    readOut.clear();
    m_range = range;
    m_rowsRead = 0;
    bus::ReadBackRegisters& r = m_interpreter.registers();
    r.ReadData = 0;
    r.ReadDataNr = range.readDataNr;
    r.ReadData01 = false;
    // Counted from the request's echo: what the bus still delivers of an earlier read-out (its
    // last replies come after the telegram that completed it) is nobody's.
    const bus::Sequence request = readRequest(member, range.code);
    // Armed before sending, so the request's own echo is the point replies are counted from.
    wait->armAfterEcho(request);
    m_sender.send(request);
    return true;
}

void ReadOutSession::stop() {
    // stop disarms only a wait this session owns. The lender's wait is disarmed in giveBack.
    if (m_wait && m_wait->owner() == this)
        m_wait->disarm();
    giveBack();
}

void ReadOutSession::writeField(const QString& field, int value) {
    // The session keeps no fields. A write is only logged.
    qCDebug(lcBus) << "read-out: no field" << field << value;
}

void ReadOutSession::runOperation(const QString& operation) {
    // StepProgress matches with case; CheckReadout matches in any case.
    if (operation == QLatin1String("StepProgress")) {
        ++m_rowsRead;
        Q_EMIT stepped(m_rowsRead, m_range ? m_range->rowCount() : 0);
    } else if (operation.compare(QLatin1String("CheckReadout"), Qt::CaseInsensitive) == 0) {
        // Given back first: whoever is told may start the next read-out at once.
        giveBack();
        Q_EMIT completed();
    }
}

void ReadOutSession::readBackExpired(const QString&) {
    giveBack();
    // The wait is given back before expired is emitted, so the receiver can start again at once.
    Q_EMIT expired();
}

} // namespace zvr::modules
