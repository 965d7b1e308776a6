#pragma once

#include "bus/link.h"
#include "bus/telegram.h"

#include <QByteArray>

namespace zvr::test {

// A link that is always up and keeps every telegram handed to it, in order.
class RecordingLink : public bus::Link {
public:
    bool isUp() const override { return true; }
    void write(const bus::Sequence& telegrams) override { written += telegrams; }
    qint64 pendingBytes() const override { return 0; }
    QByteArray bytes() const { return bus::toBytes(written); }
    QByteArray hex() const { return bytes().toHex(' '); }
    bus::Sequence written;
};

} // namespace zvr::test
