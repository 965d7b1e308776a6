/*
 * Escapes a field name for use as an XML attribute name, in two passes. The first pass only checks
 * the name, so a name that fits is returned unchanged. The second pass builds the escaped copy one
 * character at a time.
 */
#include "data/datapacket/row_attribute_name.h"

namespace zvr::datapacket::detail {

namespace {

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool fitsInName(QChar c, bool first) {
    const char16_t u = c.unicode();
    if (isAsciiLetter(u) || u == u'_')
        return true;
    // ASCII other than letters and '_' is allowed only as digits, '.' and '-', and never as the
    // first character. For example, a leading '1' is escaped.
    if (u < 0x80)
        return !first && ((u >= u'0' && u <= u'9') || u == u'.' || u == u'-');
    // Each UTF-16 unit is judged on its own, so both halves of a pair are escaped. For example,
    // U+1F600 gives _xD83D__xDE00_.
    if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
        return false;
    return c.isLetter() || (!first && (c.isNumber() || c.isMark()));
}

} // namespace

QString rowAttributeName(const QString& fieldName) {
    bool plain = true;
    for (qsizetype i = 0; i < fieldName.size() && plain; ++i) {
        plain = fitsInName(fieldName[i], i == 0) &&
                !(fieldName[i] == u'_' && i + 1 < fieldName.size() && fieldName[i + 1] == u'x');
    }
    if (plain)
        return fieldName;
    QString encoded;
    for (qsizetype i = 0; i < fieldName.size(); ++i) {
        const QChar c = fieldName[i];
        const bool escapesUnderscore =
            c == u'_' && i + 1 < fieldName.size() && fieldName[i + 1] == u'x';
        if (fitsInName(c, i == 0) && !escapesUnderscore)
            encoded += c;
        else
            encoded += QStringLiteral("_x%1_").arg(
                QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
    }
    return encoded;
}

} // namespace zvr::datapacket::detail
