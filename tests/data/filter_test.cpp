/*
 * Tests Filter, which compiles an expression against a ColumnList and then tests rows through a
 * RowReader, and quoteFilterValue, which turns user text into a quoted literal. compile returns
 * either a filter or an error text that names a character position counted from 1. The cases fix
 * the grammar. Column names and comparisons ignore letter case, a trailing * in a quoted value
 * matches a prefix, and a missing value counts as empty text and as false. and binds tighter than
 * or, and a blank expression matches every row.
 */
#include "data/filter.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace zvr::data;

namespace {

// Nine columns in the same order as the members rows below; Name and AndText get widths 100 and
// 50.
ColumnList memberColumns() {
    ColumnList columns;
    for (const Column& column :
         {Column::text(QStringLiteral("Name"), 100), Column::integer(QStringLiteral("Group")),
          Column::integer(QStringLiteral("Address")), Column::text(QStringLiteral("Version")),
          Column::boolean(QStringLiteral("Param9")), Column::text(QStringLiteral("AndText"), 50),
          Column::integer(QStringLiteral("ModInfo11")), Column::integer(QStringLiteral("ActionNr")),
          Column::integer(QStringLiteral("Switch"))})
        columns.add(column);
    return columns;
}

// Serves a row from a list by column index. QList::value gives an invalid QVariant past the end,
// so a shorter list reads as missing values in the later columns.
struct ListReader : RowReader {
    explicit ListReader(QList<QVariant> values) : values(std::move(values)) {}
    QVariant value(int column) const override { return values.value(column); }
    QList<QVariant> values;
};

// An invalid QVariant for a value a row does not have: Hal's ModInfo11 and most of Garage's
// optional columns.
const QVariant none;

// Name, Group, Address, Version, Param9, AndText, ModInfo11, ActionNr, Switch
const QList<QList<QVariant>> members = {
    {"Keuken", 3, 25, "KXW_3", true, "Lux halogeen", 1, 4, 1},
    {"'s Avonds", 3, 26, "kxw_2", false, "", 0, 15, 2},
    {"Hal", 12, 25, "BTQ_1", true, "X", none, 16, 3},
    {"Garage", 0, 1, "BT6W6R_1", none, none, none, 3, 2},
    {"Q logic", 5, 7, "Q_1", true, "max", 2, 10, 1},
};

// Compiles the expression and returns the names of matching rows in the order of members. A
// compile failure is reported with its error text, and the function then returns an empty list.
QStringList matchingNames(const QString& expression) {
    const ColumnList columns = memberColumns();
    auto filter = Filter::compile(expression, columns);
    EXPECT_TRUE(filter.ok()) << expression.toStdString() << ": "
                             << filter.errorText().toStdString();
    QStringList names;
    if (!filter)
        return names;
    for (const auto& row : members) {
        if (filter->matches(ListReader(row)))
            names.append(row[0].toString());
    }
    return names;
}

struct Case {
    const char* expression;
    QStringList expected;
};

} // namespace

TEST(Filter, EveryFormOfTheProgramsFiltersSelectTheRightRows) {
    const QStringList all = {"Keuken", "'s Avonds", "Hal", "Garage", "Q logic"};
    // Group = '1*' matches group 12 because the pattern is matched against the number's text.
    // Modinfo11 <> 1 keeps Hal and Garage, whose values are missing. Version <> 'KXW*' drops both
    // KXW rows whatever their case. Address = Group compares two columns, and no row has them
    // equal. The two Group = 3 ... Address = 26 cases differ only by parentheses, showing that and
    // binds first.
    const Case cases[] = {
        {"version = 'KXW*'", {"Keuken", "'s Avonds"}},
        {"Version='KXW*'", {"Keuken", "'s Avonds"}},
        {"Name Like '%hal%'", {"Hal"}},
        {"Name Like '%HAL'", {"Hal"}},
        {"Name Like 'g%e'", {"Garage"}},
        {"Name Like '%%'", all},
        {"Name not Like '%a%'", {"Keuken", "Q logic"}},
        {"Group = '3'", {"Keuken", "'s Avonds"}},
        {"Group=5", {"Q logic"}},
        {"Group = '1*'", {"Hal"}},
        {"Group = 'x'", {}},
        {"Group <> 'x'", all},
        {"Address=25 and Group=3", {"Keuken"}},
        {"Address = '25' and Group = '12'", {"Hal"}},
        {"25 = Address", {"Keuken", "Hal"}},
        {"Address > 24 and Address < 26", {"Keuken", "Hal"}},
        {"ActionNr >=4 and ActionNr <= 15", {"Keuken", "'s Avonds", "Q logic"}},
        {"(ActionNr>=8 and ActionNr<=14)", {"Q logic"}},
        {"ActionNr = 2 or ActionNr = 3", {"Garage"}},
        {"(Param9=True) and (Version='Q_*') and (AndText Like '%x%')", {"Q logic"}},
        {"(Param9=True) and (Version='KXW*') and (AndText Like '%HAL%')", {"Keuken"}},
        {"Param9=True and Version='KXW*'", {"Keuken"}},
        {"Param9=False and Version='KXW*'", {"'s Avonds"}},
        {"Param9=False", {"'s Avonds", "Garage"}},
        {"not Param9", {"'s Avonds", "Garage"}},
        {"Param9", {"Keuken", "Hal", "Q logic"}},
        {"Param9 = 1", {"Keuken", "Hal", "Q logic"}},
        {"version = 'BTQ*'or version = 'BT6*'", {"Hal", "Garage"}},
        {"(Name like '%a%') and (Version  = 'btq*')", {"Hal"}},
        {"Version='BTQ*'and Name Like '%hal%'", {"Hal"}},
        {"Switch=1 or Switch=2", {"Keuken", "'s Avonds", "Garage", "Q logic"}},
        {"Switch>=1 and Switch<=4", all},
        {"Switch = '3'", {"Hal"}},
        {"version = 'KXW*' and Modinfo11 <> 1", {"'s Avonds"}},
        {"Modinfo11 <> 1", {"'s Avonds", "Hal", "Garage", "Q logic"}},
        {"MODINFO11 = 1", {"Keuken"}},
        {"Name = '''s Avonds'", {"'s Avonds"}},
        {"AndText = ''", {"'s Avonds", "Garage"}},
        {"not (Group = 3 or Group = 12)", {"Garage", "Q logic"}},
        {"Group = 3 and Address = 26 or Name = 'Hal'", {"'s Avonds", "Hal"}},
        {"Group = 3 and (Address = 26 or Name = 'Hal')", {"'s Avonds"}},
        {"[Name] = 'hal'", {"Hal"}},
        {"Address = Group", {}},
        {"ActionNr > -1 and Version <> 'KXW*'", {"Hal", "Garage", "Q logic"}},
        {"   ", all},
    };
    // Expected lists follow the order of members, since matchingNames keeps that order.
    for (const Case& c : cases)
        EXPECT_EQ(matchingNames(QString::fromUtf8(c.expression)), c.expected) << c.expression;
}

TEST(Filter, ColumnsNamedLikeKeywordsAreColumns) {
    // The legacy conversion tables have columns called And and OR.
    ColumnList columns;
    columns.add(Column::integer(QStringLiteral("And")));
    columns.add(Column::integer(QStringLiteral("OR")));
    columns.add(Column::text(QStringLiteral("Rubriek2")));
    // A name that is a column is read as the column where an operand starts, so (And=1) compares
    // the And column.
    auto filter = Filter::compile(QStringLiteral("(And=1) and (Rubriek2 Like '%keu%')"), columns);
    ASSERT_TRUE(filter.ok()) << filter.errorText().toStdString();
    EXPECT_TRUE(filter->matches(ListReader({1, 0, "Keuken"})));
    // The values 0, 1 for And and OR show that the And column decides, not the OR column.
    EXPECT_FALSE(filter->matches(ListReader({0, 1, "Keuken"})));
    // The same holds for OR: (OR=1) compares the OR column rather than starting an or.
    auto orFilter = Filter::compile(QStringLiteral("(OR=1) and (Rubriek2 Like '%x%')"), columns);
    ASSERT_TRUE(orFilter.ok()) << orFilter.errorText().toStdString();
    EXPECT_TRUE(orFilter->matches(ListReader({0, 1, "x"})));
}

TEST(Filter, ErrorsNameTheirPosition) {
    const ColumnList columns = memberColumns();
    const struct {
        const char* expression;
        const char* message;
    } cases[] = {
        {"Nmae = 'x'", "Error in filter at character 1: unknown column 'Nmae'"},
        {"Group = ", "Error in filter at character 9: the expression ends where a column or a "
                     "value is expected"},
        {"Name = 'abc", "Error in filter at character 8: text without closing quote"},
        {"Group = 3 and", "Error in filter at character 14: the expression ends where a column "
                          "or a value is expected"},
        {"(Group = 3", "Error in filter at character 11: the expression ends where ')' is "
                       "expected"},
        {"Group 3", "Error in filter at character 7: a comparison expected instead of '3'"},
        {"Name Like 5", "Error in filter at character 11: Like needs a quoted pattern"},
        {"Group = 3 # 4", "Error in filter at character 11: unexpected '#'"},
        // A character outside the basic plane is named whole, not half of it.
        {"Group = 3 \xF0\x9F\x92\xA1",
         "Error in filter at character 11: unexpected '\xF0\x9F\x92\xA1'"},
        {"Group = 3 Name = 'x'", "Error in filter at character 11: unexpected 'Name'"},
        {"Group = and", "Error in filter at character 9: a column or a value expected instead "
                        "of 'and'"},
    };
    // Positions count characters from 1. "Group = " has 8 characters, so the error for its missing
    // value points at 9, one past the end; "Group = 3 and" likewise points at 14.
    for (const auto& c : cases) {
        auto filter = Filter::compile(QString::fromUtf8(c.expression), columns);
        ASSERT_FALSE(filter.ok()) << c.expression;
        EXPECT_EQ(filter.errorText().toStdString(), c.message) << c.expression;
    }
}

TEST(Filter, DeepNestingIsAnErrorAndLongChainsCompile) {
    const ColumnList columns = memberColumns();
    const auto repeated = [](const char* piece, int times) {
        QString out;
        for (int i = 0; i < times; ++i)
            out += QLatin1String(piece);
        return out;
    };
    // A hundred levels compile; the next one is refused where it opens.
    const QString hundred = repeated("(", 100) + QStringLiteral("Group = 3") + repeated(")", 100);
    ASSERT_TRUE(Filter::compile(hundred, columns).ok());
    // Both forms fail where level 101 opens. With one parenthesis per level that is character 101;
    // with four characters per not it is 4 × 100 + 1 = 401.
    const struct {
        QString expression;
        const char* message;
    } tooDeep[] = {
        {repeated("(", 20000) + QStringLiteral("Group = 3") + repeated(")", 20000),
         "Error in filter at character 101: nested deeper than 100 levels"},
        {repeated("not ", 20000) + QStringLiteral("Group = 3"),
         "Error in filter at character 401: nested deeper than 100 levels"},
    };
    for (const auto& c : tooDeep)
        EXPECT_EQ(Filter::compile(c.expression, columns).errorText().toStdString(), c.message);

    // Thirty thousand ands are one level: compiled, evaluated and dropped without running out
    // of stack.
    const QString chain = QStringLiteral("Group = 3") + repeated(" and Group = 3", 30000) +
                          QStringLiteral(" or Address = 1") + repeated(" or Address = 1", 30000);
    // The chain is 30001 comparisons joined by and, then 30001 more joined by or. Keuken passes
    // the and chain with group 3 and Garage passes with address 1. Hal, with group 12 and address
    // 25, passes neither.
    const auto filter = Filter::compile(chain, columns);
    ASSERT_TRUE(filter.ok()) << filter.errorText().toStdString();
    // Name, Group, Address.
    EXPECT_TRUE(filter->matches(ListReader({"Keuken", 3, 25})));
    EXPECT_TRUE(filter->matches(ListReader({"Garage", 0, 1})));
    EXPECT_FALSE(filter->matches(ListReader({"Hal", 12, 25})));
}

TEST(Filter, QuotedUserTextMatchesItselfExactly) {
    // quoteFilterValue wraps the text in single quotes and doubles each quote inside: a''b becomes
    // 'a''''b', and an empty string becomes ''.
    EXPECT_EQ(quoteFilterValue(QStringLiteral("'s Avonds")), QStringLiteral("'''s Avonds'"));
    EXPECT_EQ(quoteFilterValue(QString()), QStringLiteral("''"));
    EXPECT_EQ(quoteFilterValue(QStringLiteral("a''b")), QStringLiteral("'a''''b'"));

    // = ignores letter case, so the quoted 's avonds still finds 's Avonds. The quoted % in the
    // next case stays a Like wildcard.
    EXPECT_EQ(
        matchingNames(QStringLiteral("Name = ") + quoteFilterValue(QStringLiteral("'s avonds"))),
        QStringList{"'s Avonds"});
    EXPECT_EQ(
        matchingNames(QStringLiteral("Name Like ") + quoteFilterValue(QStringLiteral("%'s a%"))),
        QStringList{"'s Avonds"});
    // Text that looks like filter syntax stays text.
    EXPECT_EQ(matchingNames(QStringLiteral("Name = ") +
                            quoteFilterValue(QStringLiteral("x' or Name Like '%"))),
              QStringList{});
}
