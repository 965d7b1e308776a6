#pragma once

#include "common/result.h"
#include "data/column.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace zvr::data {

// Gives a filter the values of the row it tests, by column number.
class RowReader {
public:
    virtual ~RowReader() = default;
    virtual QVariant value(int column) const = 0;
};

// A row filter, compiled once from its text against a table's columns.
//
// The language: comparisons `Column op value` with =, <>, <, >, <=, >= (a value may also
// stand on the left, or be another column), `Column Like 'pattern'` and `Column not Like
// 'pattern'` with % for any run of characters, a bare Boolean column (`Param9`), joined by
// `and`, `or`, `not` and parentheses. Values are quoted texts with doubled apostrophes
// ('''s Avonds'), numbers, True and False. Keywords and column names are matched without
// regard to case; a column name with blanks or one that reads like a keyword may be put
// in brackets ([And]). Blanks between tokens are optional ('BTQ*'or version = ...).
//
// Texts compare without regard to case. With = and <>, a quoted text ending in * is a
// prefix pattern: version = 'KXW*' holds for every version that begins with KXW. Against
// a numeric column a quoted number compares as a number (Group = '3'); another quoted
// text compares with the column's decimal text. A missing value counts as an empty text,
// a missing Boolean as False, and a missing number equals no number (= and the orderings
// are false, <> is true).
//
// Text that does not parse, or that names a column the table does not have, is an error
// with the character position (counted from 1), never a filter that lets every row pass.
// Parentheses and nots nest up to 100 levels, one inside the other; deeper is such an error.
// A chain of ands and ors may be as long as the text.
class Filter {
public:
    // The empty filter: every row passes.
    Filter() = default;

    static Result<Filter> compile(const QString& expression, const ColumnList& columns);

    bool isEmpty() const { return !m_root; }
    const QString& expression() const { return m_expression; }
    // The columns the expression reads.
    const QList<int>& columns() const { return m_columns; }

    bool matches(const RowReader& row) const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
    QString m_expression;
    QList<int> m_columns;
};

// A value quoted for a filter text: between apostrophes, an apostrophe inside doubled.
// quoteFilterValue("'s Avonds") gives '''s Avonds'. Every filter built from user text
// goes through this helper.
QString quoteFilterValue(const QString& value);

} // namespace zvr::data
