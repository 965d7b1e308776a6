/*
 * GoogleTest PrintTo overloads, so failed comparisons of QString, QVariant, QStringList and
 * QList<QVariant> print readable values. The list printers print each element with the matching
 * element printer.
 */
#pragma once

// Readable GoogleTest output for the Qt values the table tests compare.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* out) {
    // An invalid QVariant prints as "(no value)" so it stands apart from an empty string; any
    // other value prints its type name and then its text.
    if (!value.isValid())
        *out << "(no value)";
    else
        *out << value.typeName() << ' ' << value.toString().toStdString();
}

inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i ? ", " : "");
        PrintTo(list[i], out);
    }
    *out << '}';
}

inline void PrintTo(const QList<QVariant>& list, std::ostream* out) {
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i ? ", " : "");
        PrintTo(list[i], out);
    }
    *out << '}';
}
