/*
 * Drives the bus over a serial port in one of two modes. For the current interface, whole
 * sequences are written at once under hardware flow control. For the older one, telegrams are
 * queued and written one at a time: RTS is raised before each write and dropped once the output
 * has drained, and the next write is scheduled through the event loop. Received bytes are paired
 * into telegrams, and a resource error closes the port and reports the link lost.
 */
#include "bus/serial_link.h"

#include "common/log.h"

#include <QTimer>

#include <termios.h>

namespace zvr::bus {

SerialLink::SerialLink(QObject* parent) : Link(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
    // bytesWritten feeds both the passed-on count and the older interface's RTS chain.
    connect(&m_port, &QSerialPort::bytesWritten, this, [this](qint64 n) {
        countPassedOn(n);
        onBytesWritten();
    });
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::onError);
}

SerialLink::~SerialLink() {
    close();
}

void SerialLink::setPortParameters(const QString& portName, bool olderInterface) {
    m_portName = portName;
    m_olderInterface = olderInterface;
    // On an open port the flow control changes at once; a new port name only takes effect at the
    // next open.
    if (m_port.isOpen())
        m_port.setFlowControl(olderInterface ? QSerialPort::NoFlowControl
                                             : QSerialPort::HardwareControl);
}

Status SerialLink::open() {
    // An open port keeps its settings and queue.
    if (m_port.isOpen())
        return {};
    m_port.setPortName(m_portName);
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(m_olderInterface ? QSerialPort::NoFlowControl
                                           : QSerialPort::HardwareControl);
    if (!m_port.open(QIODevice::ReadWrite))
        return makeError(QStringLiteral("%1: %2").arg(m_portName, m_port.errorString()));
    // Settings again once open: some drivers only take them from an open port.
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setDataTerminalReady(false);
    if (m_olderInterface)
        setRequestToSend(false);
    // A fresh open starts with no half telegram and no queue left from an earlier session.
    m_pairer.reset();
    m_toggleQueue.clear();
    m_toggleBusy = false;
    startCounting();
    qCInfo(lcBus) << "serial port open:" << m_portName
                  << (m_olderInterface ? "(older interface)" : "");
    return {};
}

void SerialLink::close() {
    if (!m_port.isOpen())
        return;
    m_port.close();
    m_pairer.reset();
    m_toggleQueue.clear();
    m_toggleBusy = false;
}

bool SerialLink::isUp() const {
    return m_port.isOpen();
}

void SerialLink::write(const Sequence& telegrams) {
    if (!isUp())
        return;
    // Counted as two bytes per telegram at hand-over, so telegrams still waiting in the RTS queue
    // count as handed.
    countHanded(qint64(telegrams.size()) * 2);
    if (!m_olderInterface) {
        m_port.write(toBytes(telegrams));
        return;
    }
    // Appended, so a sequence that arrives while the chain is busy follows in order; only an idle
    // chain is started here.
    m_toggleQueue.insert(m_toggleQueue.end(), telegrams.begin(), telegrams.end());
    if (!m_toggleBusy)
        writeNextToggled();
}

qint64 SerialLink::pendingBytes() const {
    if (!isUp())
        return 0;
    // Queued telegrams count two bytes each: 3 queued and 1 byte in the port buffer gives 7.
    return m_port.bytesToWrite() + qint64(m_toggleQueue.size()) * 2;
}

void SerialLink::writeNextToggled() {
    // The chain stops on an empty queue or a closed port; clearing the busy flag lets the next
    // write restart it.
    if (m_toggleQueue.empty() || !isUp()) {
        m_toggleBusy = false;
        return;
    }
    m_toggleBusy = true;
    const Telegram t = m_toggleQueue.front();
    m_toggleQueue.pop_front();
    setRequestToSend(true);
    m_port.write(toBytes({t}));
}

void SerialLink::onBytesWritten() {
    // Only the bytesWritten that leaves nothing to write ends the RTS cycle of the current
    // telegram.
    if (!m_olderInterface || !m_toggleBusy || m_port.bytesToWrite() > 0)
        return;
    // The driver has the bytes; wait until they have left the line before RTS drops.
    // Two bytes at 9600 baud take about two milliseconds.
    if (m_port.handle() >= 0)
        ::tcdrain(m_port.handle());
    setRequestToSend(false);
    // Queued, so the next telegram starts from the event loop rather than inside this bytesWritten
    // handler.
    QTimer::singleShot(0, this, &SerialLink::writeNextToggled);
}

void SerialLink::setRequestToSend(bool on) {
    // Lines that a device does not have (a pseudo-terminal in tests, some adapters) are
    // not an error for the bus: the bytes still go out.
    if (!m_port.setRequestToSend(on))
        qCDebug(lcBus) << "RTS not set on" << m_portName << m_port.errorString();
    // Cleared so that a refused RTS leaves no error standing on the port.
    m_port.clearError();
}

void SerialLink::onReadyRead() {
    const Sequence telegrams = m_pairer.feed(m_port.readAll());
    for (const Telegram& t : telegrams) {
        // Stops if a receiver closed the port while handling an earlier telegram.
        if (!isUp())
            break;
        Q_EMIT telegramReceived(t);
    }
}

void SerialLink::onError(QSerialPort::SerialPortError error) {
    // Only a resource error on an open port counts as a loss; the port is closed before lost() is
    // emitted, so listeners already see the link down.
    if (error == QSerialPort::ResourceError && m_port.isOpen()) {
        const QString reason = m_port.errorString();
        qCWarning(lcBus) << "serial port lost:" << m_portName << reason;
        close();
        Q_EMIT lost(reason);
    }
}

} // namespace zvr::bus
