#pragma once

#include "data/datapacket/datapacket.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zvr::datapacket {

// What can still be read of a damaged table file: every ROW that reads completely on its own.
struct Salvaged {
    Packet packet;
    bool fieldsFromFile = false; // false: the file's fields did not read; the given ones stand
    bool complete = false;       // the file ends with its closing tags
    // One text per row that did not read: "line 57: <ROW KXWModuleID="103" Memb...".
    QStringList lost;
};

// Reads a file that does not read as a whole (readBytes failed): its fields from its header
// when that reads, otherwise `fallbackFields` (the table's own), and then each ROW element on
// its own, with those fields; a row cut off, malformed or with a value that does not fit its
// field is lost and named. Never fails: garbage salvages to no rows.
Salvaged salvageBytes(const QByteArray& bytes, const QList<FieldDef>& fallbackFields);

} // namespace zvr::datapacket
