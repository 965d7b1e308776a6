// The filter compiler and evaluator: any text against a table with a column of every type.
// The text compiles, or is refused with the character position of the fault; a compiled filter
// evaluates on rows with every kind of value, missing ones included. And any text put into a
// filter through the quoting helper compiles and finds itself.
#include "fuzz_support.h"

#include "data/column.h"
#include "data/filter.h"

#include <QRegularExpression>

#include <limits>

using namespace zvr::data;

namespace {

class Row : public RowReader {
public:
    explicit Row(QList<QVariant> values) : m_values(std::move(values)) {}
    QVariant value(int column) const override { return m_values.value(column); }

private:
    QList<QVariant> m_values;
};

const ColumnList& columns() {
    static const ColumnList list = [] {
        ColumnList c;
        c.add(Column::text(QStringLiteral("Name"), 50));
        c.add(Column::integer(QStringLiteral("Group")));
        c.add(Column::smallInt(QStringLiteral("Address")));
        c.add(Column::boolean(QStringLiteral("Param9")));
        c.add(Column::memo(QStringLiteral("Pins")));
        c.add(Column::floating(QStringLiteral("Temp")));
        c.add(Column::text(QStringLiteral("Version"), 20));
        c.add(Column::text(QStringLiteral("Module naam"), 20));
        c.add(Column::integer(QStringLiteral("And")));
        return c;
    }();
    return list;
}

const QList<Row>& rows() {
    static const QList<Row> list = {
        Row({QStringLiteral("Keuken"), 3, 25, true, QStringLiteral("Pin 1\r\nPin 2"), 21.5,
             QStringLiteral("KXW_3"), QStringLiteral("Hal"), 1}),
        Row({QString(), 0, 0, false, QString(), 0.0, QString(), QString(), 0}),
        Row({}), // every value missing
        Row({QStringLiteral("'s Avonds %_*"), -1, 255, QVariant(), QStringLiteral("é ü ß"), -1e300,
             QStringLiteral("BTQ*"), QStringLiteral("[x]"), std::numeric_limits<int>::min()}),
        Row({QStringLiteral("kEUKEN"), std::numeric_limits<int>::max(), -32768, true,
             QStringLiteral("%"), std::numeric_limits<double>::quiet_NaN(), QStringLiteral("q_1"),
             QStringLiteral("and"), 15}),
    };
    return list;
}

void evaluateEverywhere(const Filter& filter) {
    for (const Row& row : rows())
        (void)filter.matches(row);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zvr::fuzz::prepareQt();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const auto compiled = Filter::compile(text, columns());
    if (compiled) {
        FUZZ_CHECK(compiled->expression() == text, text);
        for (const int column : compiled->columns())
            FUZZ_CHECK(column >= 0 && column < columns().size(), text);
        evaluateEverywhere(*compiled);
    } else {
        static const QRegularExpression kError(
            QStringLiteral("^Error in filter at character (\\d+): \\S"));
        const QRegularExpressionMatch match = kError.match(compiled.errorText());
        FUZZ_CHECK(match.hasMatch(), text + QStringLiteral(" -> ") + compiled.errorText());
        const qlonglong position = match.captured(1).toLongLong();
        FUZZ_CHECK(position >= 1 && position <= text.size() + 1,
                   text + QStringLiteral(" -> ") + compiled.errorText());
    }

    // The same text as a value, quoted as every window quotes what the user typed.
    const QString byValue = QStringLiteral("Name = ") + quoteFilterValue(text);
    const auto quoted = Filter::compile(byValue, columns());
    FUZZ_CHECK(quoted.ok(), byValue + QStringLiteral(" -> ") + quoted.errorText());
    FUZZ_CHECK(quoted->matches(Row({text})), byValue);
    return 0;
}
