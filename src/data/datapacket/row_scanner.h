#pragma once

#include "common/result.h"
#include "data/datapacket/datapacket.h"

#include <QByteArray>
#include <QString>

// How readBytes reads the rows of a file. The rows of a file as this program writes it (UTF-8,
// every ROW an empty element of attributes, nothing else between them) are read by a scanner
// made for that form; the rest of the file, and every file the scanner does not take whole,
// is read by the XML reader. Both give the same packet: the scanner gives up on anything it
// is not sure of (an entity it does not know, a value that does not convert, an attribute that
// names no field, a character XML does not allow...) and the XML reader reads the file from
// the start instead, with its own errors.
namespace zvr::datapacket::detail {

enum class RowReading {
    Scanner,   // as readBytes reads: the scanner where the file allows
    XmlReader, // the XML reader throughout
};

// readBytes, the rows read as asked; `scanned` (when given) tells whether the scanner read them.
zvr::Result<Packet> readBytesWith(const QByteArray& bytes, const QString& fileNameForErrors,
                                  RowReading how, bool* scanned = nullptr);

} // namespace zvr::datapacket::detail
