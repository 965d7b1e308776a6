/*
 * Groups a client's telegram stream into command sequences so that each one can be queued whole.
 * feed collects telegrams in m_partial until the first telegram's function says the sequence is
 * complete, then hands the sequence over and starts afresh. takePartial gives up an unfinished
 * sequence, for example on a timeout or when the client leaves, and mustNotGoIncomplete tells
 * whether that remainder may still go out. asksForAnswers marks the sequences after which their
 * sender keeps the bus while answers come back.
 */
#include "sequence_splitter.h"

#include <utility>

using namespace zvr::bus;

namespace zvr::hub {

int SequenceSplitter::lengthStartingWith(Telegram first) {
    switch (first.function()) {
    case Function::Program:
        return 3;
    case Function::Data:
    case Function::Misc:
        return 2;
    default:
        return 1;
    }
}

Sequence SequenceSplitter::feed(Telegram telegram) {
    m_partial.append(telegram);
    // The length is decided by the first telegram alone. A Program telegram returns an empty
    // result after the first and second telegrams and the whole three-telegram sequence on the
    // third, whatever the later two contain.
    if (m_partial.size() < lengthStartingWith(m_partial.first()))
        return {};
    // std::exchange returns the collected sequence and empties m_partial in one step, so the next
    // telegram begins a new sequence.
    return std::exchange(m_partial, {});
}

Sequence SequenceSplitter::takePartial() {
    return std::exchange(m_partial, {});
}

bool SequenceSplitter::asksForAnswers(const Sequence& sequence) {
    if (sequence.isEmpty())
        return false;
    const Function last = sequence.last().function();
    // A two-telegram sequence ending in Select is a data- or misc-select. The first-telegram check
    // excludes a Program-headed pair, although feed only ever returns Program sequences of three.
    if (sequence.size() == 2)
        return last == Function::Select && sequence.first().function() != Function::Program;
    // Three-telegram program sequences never ask for answers; among single telegrams, only a
    // Status request does.
    return sequence.size() == 1 && last == Function::Status;
}

bool SequenceSplitter::mustNotGoIncomplete(const Sequence& partial) {
    // Only a Program-headed remainder has to be held back; any other remainder consists of whole
    // telegrams that can go out alone.
    return !partial.isEmpty() && partial.first().function() == Function::Program;
}

} // namespace zvr::hub
