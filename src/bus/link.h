#pragma once

#include "bus/telegram.h"

#include <QObject>

namespace zvr::bus {

// Whoever interprets incoming telegrams: each telegram is handed over once, in arrival order.
class TelegramReceiver {
public:
    virtual ~TelegramReceiver() = default;
    virtual void receiveTelegram(Telegram telegram) = 0;
};

// One transport to the bus interface. Links are used asynchronously on the thread that
// owns them (the user-interface thread in the program).
class Link : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isUp() const = 0;
    // Queues the bytes of the telegrams in order; bytes written while the link is down are
    // lost, as on the real bus interface.
    virtual void write(const Sequence& telegrams) = 0;
    // Bytes handed to the link that have not yet left it.
    virtual qint64 pendingBytes() const = 0;

    // Since the link last came up: the bytes handed to write() and how many of them it
    // passed on to the system (socket or serial driver). When the link goes down, what
    // was handed and not passed on never went out.
    qint64 bytesHanded() const { return m_handed; }
    qint64 bytesPassedOn() const { return m_passedOn; }
    qint64 bytesNotPassedOn() const { return m_handed - m_passedOn; }

Q_SIGNALS:
    void telegramReceived(zvr::bus::Telegram telegram);
    // The link went down by itself (peer closed, connection broken, device gone).
    void lost(const QString& reason);

protected:
    void startCounting() { m_handed = m_passedOn = 0; }
    void countHanded(qint64 bytes) { m_handed += bytes; }
    void countPassedOn(qint64 bytes) { m_passedOn += bytes; }

private:
    qint64 m_handed = 0;
    qint64 m_passedOn = 0;
};

} // namespace zvr::bus
