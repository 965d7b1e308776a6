/*
 * Fans each outgoing sequence out to every registered link that is up, and reports telegrams that
 * a lost link never passed on. Links are held through QPointer, so a destroyed link is skipped
 * rather than dereferenced.
 */
#include "bus/sender.h"

#include "common/log.h"

namespace zvr::bus {

void Sender::addLink(Link* link) {
    // A null or already added link is ignored, so each link gets each sequence once and has only
    // one lost handler.
    if (!link || m_links.contains(link))
        return;
    m_links.append(link);
    connect(link, &Link::lost, this, [this, link](const QString& reason) {
        // Two bytes per telegram: 5 bytes not passed on are reported as 2 telegrams, and a link
        // that lost nothing stays silent.
        const int telegrams = int(link->bytesNotPassedOn() / 2);
        if (telegrams <= 0)
            return;
        qCWarning(lcBus) << telegrams << "telegrams not sent:" << reason;
        Q_EMIT notSent(telegrams, reason);
    });
}

void Sender::removeLink(Link* link) {
    if (link)
        disconnect(link, &Link::lost, this, nullptr);
    m_links.removeAll(link);
}

void Sender::SendData(Telegram telegram) {
    send({telegram});
}

void Sender::send(const Sequence& sequence) {
    if (sequence.isEmpty())
        return;
    for (const QPointer<Link>& link : std::as_const(m_links)) {
        if (link && link->isUp())
            link->write(sequence);
    }
    // Emitted even when no link was up.
    Q_EMIT sequenceSent(sequence);
}

qint64 Sender::pendingBytes() const {
    // The largest and not the sum, since every link is handed the same bytes.
    qint64 most = 0;
    for (const QPointer<Link>& link : m_links) {
        if (link)
            most = std::max(most, link->pendingBytes());
    }
    return most;
}

bool Sender::anyLinkUp() const {
    for (const QPointer<Link>& link : m_links) {
        if (link && link->isUp())
            return true;
    }
    return false;
}

} // namespace zvr::bus
