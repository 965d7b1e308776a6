// The data-packet reader: any bytes as a table file. What reads is written and read again; the
// second read holds the same fields and values, and writing it again gives the same bytes.
// The salvage reader takes the same bytes as a damaged file: what it keeps is written and reads
// back whole, with its fields and as many rows. The rows scanner and the XML reader give the
// same packet, or the same error, for the same bytes.
#include "fuzz_support.h"

#include "data/datapacket/datapacket.h"
#include "data/datapacket/row_scanner.h"
#include "data/datapacket/salvage.h"

#include <QMetaType>

#include <cmath>
#include <cstring>

using namespace zvr::datapacket;

namespace {

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType().id() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

QString describe(const QVariant& value) {
    return value.isValid() ? QStringLiteral("%1 '%2'").arg(value.typeName(), value.toString())
                           : QStringLiteral("no value");
}

// The rows of a damaged file that read on their own, under its fields or the table's own.
void salvage(const QByteArray& bytes) {
    static const QList<FieldDef> fallback = {{QStringLiteral("MemberID"), FieldType::String, 20},
                                             {QStringLiteral("Name"), FieldType::String, 100},
                                             {QStringLiteral("ActionNr"), FieldType::Integer}};
    const Salvaged kept = salvageBytes(bytes, fallback);
    if (!kept.fieldsFromFile)
        FUZZ_CHECK(kept.packet.fields == fallback, QStringLiteral("the fallback fields changed"));
    const QByteArray written = toBytes(kept.packet);
    const auto again = readBytes(written, QStringLiteral("salvaged.xml"));
    FUZZ_CHECK(again.ok(), again.errorText() + QLatin1Char('\n') + QString::fromUtf8(written));
    FUZZ_CHECK(again->fields == kept.packet.fields, QString::fromUtf8(written));
    FUZZ_CHECK(again->rows.size() == kept.packet.rows.size(), QString::fromUtf8(written));
}

// readBytes (the scanner where the file allows) against the XML reader alone.
void sameAsTheXmlReader(const QByteArray& bytes, const zvr::Result<Packet>& read) {
    const auto reader =
        detail::readBytesWith(bytes, QStringLiteral("Members.xml"), detail::RowReading::XmlReader);
    FUZZ_CHECK(read.ok() == reader.ok(), read.ok() ? reader.errorText() : read.errorText());
    if (!read.ok()) {
        FUZZ_CHECK(read.errorText() == reader.errorText(),
                   read.errorText() + QStringLiteral(" / ") + reader.errorText());
        return;
    }
    FUZZ_CHECK(read->fields == reader->fields, QStringLiteral("the fields differ"));
    FUZZ_CHECK(
        read->rows.size() == reader->rows.size(),
        QStringLiteral("%1 rows scanned, %2 read").arg(read->rows.size()).arg(reader->rows.size()));
    for (qsizetype r = 0; r < read->rows.size(); ++r) {
        FUZZ_CHECK(read->rows[r].size() == reader->rows[r].size(),
                   QStringLiteral("row %1 has %2 values").arg(r).arg(read->rows[r].size()));
        for (qsizetype f = 0; f < read->rows[r].size(); ++f)
            FUZZ_CHECK(sameValue(read->rows[r][f], reader->rows[r][f]),
                       QStringLiteral("row %1, field %2: scanned %3, read %4")
                           .arg(r)
                           .arg(f)
                           .arg(describe(read->rows[r][f]), describe(reader->rows[r][f])));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zvr::fuzz::prepareQt();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    salvage(bytes);
    const auto first = readBytes(bytes, QStringLiteral("Members.xml"));
    sameAsTheXmlReader(bytes, first);
    if (!first) {
        FUZZ_CHECK(first.errorText().startsWith(QStringLiteral("Members.xml")), first.errorText());
        return 0;
    }
    const QByteArray written = toBytes(*first);
    const auto second = readBytes(written, QStringLiteral("written.xml"));
    FUZZ_CHECK(second.ok(), second.errorText() + QLatin1Char('\n') + QString::fromUtf8(written));
    FUZZ_CHECK(second->fields == first->fields, QString::fromUtf8(written));
    FUZZ_CHECK(second->rows.size() == first->rows.size(), QString::fromUtf8(written));
    for (qsizetype r = 0; r < first->rows.size(); ++r) {
        const QList<QVariant>& was = first->rows[r];
        const QList<QVariant>& now = second->rows[r];
        FUZZ_CHECK(was.size() == first->fields.size() && now.size() == was.size(),
                   QStringLiteral("row %1 has %2 values").arg(r).arg(now.size()));
        for (qsizetype f = 0; f < was.size(); ++f) {
            FUZZ_CHECK(sameValue(was[f], now[f]),
                       QStringLiteral("row %1, field '%2': read %3, read back %4")
                           .arg(r)
                           .arg(first->fields[f].name, describe(was[f]), describe(now[f])));
        }
    }
    FUZZ_CHECK(toBytes(*second) == written, QString::fromUtf8(written));
    // The command line's renderings of the same packet.
    (void)toCsv(*first);
    (void)toJson(*first);
    return 0;
}
