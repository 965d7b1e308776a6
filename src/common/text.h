#pragma once

#include <QByteArray>
#include <QString>

namespace zvr::text {

// Windows-1252, the code page of files written on the installers' Windows computers.
QString decodeWindows1252(const QByteArray& bytes);
// Characters outside Windows-1252 become '?'.
QByteArray encodeWindows1252(const QString& text);
bool isEncodableAsWindows1252(const QString& text);

bool isValidUtf8(const QByteArray& bytes);

enum class Encoding { Utf8, Windows1252 };

struct DecodedText {
    QString text;
    Encoding encoding = Encoding::Utf8;
    bool hadByteOrderMark = false;
};

// Reads text that may be UTF-8 (with or without a byte-order mark) or, when its bytes are
// not valid UTF-8, Windows-1252.
DecodedText decodeLenient(const QByteArray& bytes);

} // namespace zvr::text
