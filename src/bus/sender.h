#pragma once

#include "bus/link.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace zvr::bus {

// `SendData`: the one way out to the bus. Every telegram goes to every link that is up
// (TCP and serial both, when both are). A sequence is handed to the links as one unit,
// so a sequence started while another is still going out follows it and never
// interleaves with it; nothing is paced, acknowledged or retried, and a telegram sent
// while no link is up is lost, as on the real bus.
class Sender : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void addLink(Link* link);
    void removeLink(Link* link);

    void SendData(Telegram telegram);
    void send(const Sequence& sequence);

    // Bytes handed to the links that have not left yet (the largest over the links).
    qint64 pendingBytes() const;
    bool anyLinkUp() const;

Q_SIGNALS:
    // Every sequence as it was handed to the links (also when no link was up).
    void sequenceSent(const zvr::bus::Sequence& sequence);
    // A link went down holding telegrams it had not passed on: they never went out.
    void notSent(int telegrams, const QString& reason);

private:
    QList<QPointer<Link>> m_links;
};

} // namespace zvr::bus
