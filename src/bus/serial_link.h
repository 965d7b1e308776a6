#pragma once

#include "bus/link.h"
#include "common/result.h"

#include <QSerialPort>

#include <deque>

namespace zvr::bus {

// The serial transport: 9600 baud, 8 data bits, no parity, 1 stop bit, DTR off, no
// XON/XOFF. The flow control depends on the generation of the bus interface:
//
//   current interface: output CTS flow control on, RTS held off;
//   older interface:   RTS raised around each transmission, output DSR flow control on.
//
// Not every combination can be said through QSerialPort:
// - Hardware flow control on Linux (CRTSCTS) is RTS/CTS as a pair: the driver drives RTS
//   itself, so RTS cannot be held off while CTS flow control is on. The current interface
//   uses that mode; it honours CTS on output, which is what the interface needs.
// - Output DSR flow control has no QSerialPort (nor Linux termios) setting. The older
//   interface runs without flow control and RTS is toggled by hand: raised before a
//   telegram is written, dropped once the output has drained, one telegram at a time.
class SerialLink : public Link {
    Q_OBJECT
public:
    explicit SerialLink(QObject* parent = nullptr);
    ~SerialLink() override;

    // `SetTheComParams`: port name (a name such as "ttyUSB0" or a full path) and generation.
    void setPortParameters(const QString& portName, bool olderInterface);
    QString portName() const { return m_portName; }
    bool olderInterface() const { return m_olderInterface; }

    // `OpenComport` / `CloseComport`. Opening an open port does nothing.
    Status open();
    void close();

    bool isUp() const override;
    void write(const Sequence& telegrams) override;
    qint64 pendingBytes() const override;

    // The serial port itself, for inspection in tests.
    const QSerialPort& port() const { return m_port; }

private:
    void onReadyRead();
    void onBytesWritten();
    void onError(QSerialPort::SerialPortError error);
    void writeNextToggled();
    void setRequestToSend(bool on);

    QSerialPort m_port;
    TelegramPairer m_pairer;
    QString m_portName;
    bool m_olderInterface = false;
    // Older interface: telegrams waiting for their turn with RTS raised.
    std::deque<Telegram> m_toggleQueue;
    bool m_toggleBusy = false;
};

} // namespace zvr::bus
