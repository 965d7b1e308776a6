#pragma once

#include "bus/telegram.h"

#include <QList>

namespace zvr::hub {

// Cuts one client's telegrams into the command sequences they form, so that each goes on the
// bus whole (bus/sequences.h):
//   (A, 0xF0 + G), payload, (slot, 0)   a program sequence: three telegrams, whatever the
//                                       payload and the third are (a panel's page sequences,
//                                       re-addressing and the parameter block are this shape);
//   (code, 0xE0) or (code, 0x40), next  a data- or misc-select, or a value and its command:
//                                       two telegrams;
//   any other telegram                  one.
class SequenceSplitter {
public:
    // Appends a telegram; returns the sequence it completes (empty while one is incomplete).
    bus::Sequence feed(bus::Telegram telegram);
    // The telegrams of the sequence begun and not yet complete.
    const bus::Sequence& partial() const { return m_partial; }
    bool midSequence() const { return !m_partial.isEmpty(); }
    // Hands back what was begun and forgets it.
    bus::Sequence takePartial();

    // The length of the sequence this telegram begins.
    static int lengthStartingWith(bus::Telegram first);
    // A request whose answers come from a module: a data- or misc-select (version, a read-out,
    // a value asked) or a status request.
    static bool asksForAnswers(const bus::Sequence& sequence);
    // A program sequence cut short must never reach the bus: its module would take another
    // client's telegrams as payload and slot. Any other incomplete sequence is whole telegrams
    // that may go alone.
    static bool mustNotGoIncomplete(const bus::Sequence& partial);

private:
    bus::Sequence m_partial;
};

} // namespace zvr::hub
