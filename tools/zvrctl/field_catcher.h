#pragma once

#include "bus/readback.h"

#include <QHash>
#include <QString>

namespace zvrctl {

// Where a command's read-back replies land: the fields by name, as a window's controls would
// get them, and whether the wait ran out.
class FieldCatcher : public zvr::bus::ReadBackTarget {
public:
    void writeField(const QString& field, int value) override { fields.insert(field, value); }
    void runOperation(const QString&) override {}
    void readBackExpired(const QString&) override { expired = true; }
    QHash<QString, int> fields;
    bool expired = false;
};

} // namespace zvrctl
