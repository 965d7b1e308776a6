#pragma once

#include <QString>

namespace zvr::datapacket::detail {

// The name under which a field's value is an attribute of ROW. Field names are written as they
// are when they are XML names, which every column of this program's tables is. Otherwise each
// character that an XML name cannot hold (and a '_' that is followed by 'x') is written as
// "_xHHHH_", its UTF-16 code in hexadecimal, so that the file still reads back.
QString rowAttributeName(const QString& fieldName);

} // namespace zvr::datapacket::detail
