/*
 * Compiles a filter expression over a table's columns into a tree of nodes, then evaluates the
 * tree row by row. Tokenizer turns the text into tokens, always ending with an End token. Parser
 * is a recursive-descent parser that follows the grammar below; it resolves column names to
 * indexes and decides at compile time whether each comparison is numeric, Boolean or textual,
 * based on the column type and the literal. Every error carries a 1-based character position. An
 * empty expression builds no tree and matches every row.
 */
#include "data/filter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace zvr::data {

// ---------------------------------------------------------------------------------------
// Predicate tree

struct Filter::Node {
    // Nodes are built once by Parser and shared as pointers to const. eval runs once per row.
    virtual ~Node() = default;
    virtual bool eval(const RowReader& row) const = 0;
};

namespace {

using NodePtr = std::shared_ptr<const Filter::Node>;

enum class Op { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

// Used when the literal stands left of the column: '5 < Col' is built as 'Col > 5'. = and <> are
// their own mirror.
Op mirrored(Op op) {
    switch (op) {
    case Op::Less:
        return Op::Greater;
    case Op::Greater:
        return Op::Less;
    case Op::LessOrEqual:
        return Op::GreaterOrEqual;
    case Op::GreaterOrEqual:
        return Op::LessOrEqual;
    default:
        return op;
    }
}

// Turns a three-way result (negative, zero or positive) into the truth of op. Numeric, Boolean and
// QString::compare orderings all go through this one switch.
bool holds(Op op, int order) {
    switch (op) {
    case Op::Equal:
        return order == 0;
    case Op::NotEqual:
        return order != 0;
    case Op::Less:
        return order < 0;
    case Op::Greater:
        return order > 0;
    case Op::LessOrEqual:
        return order <= 0;
    case Op::GreaterOrEqual:
        return order >= 0;
    }
    return false;
}

// Returns -1, 0 or 1. For example, order(2.0, 5.0) is -1, and holds(Op::Less, -1) is then true.
template <class T> int order(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The text a column value compares as; a missing Boolean reads False.
QString comparedText(ColumnType type, const QVariant& value) {
    // A Boolean cell with no value compares as the text False, so a text test against 'False' also
    // matches empty cells.
    if (type == ColumnType::Boolean && !value.isValid())
        return QStringLiteral("False");
    return valueText(type, value);
}

bool isNumericType(ColumnType type) {
    return type == ColumnType::Integer || type == ColumnType::SmallInt || type == ColumnType::Float;
}

struct ConstantNode : Filter::Node {
    explicit ConstantNode(bool value) : value(value) {}
    bool eval(const RowReader&) const override { return value; }
    bool value;
};

// `a and b and c` is one node of three operands, not a chain: however long the expression, the
// tree is only as deep as its parentheses and nots.
struct AndNode : Filter::Node {
    explicit AndNode(std::vector<NodePtr> o) : operands(std::move(o)) {}
    // all_of stops at the first false operand. Parser builds an AndNode only when there are two or
    // more operands.
    bool eval(const RowReader& row) const override {
        return std::all_of(operands.begin(), operands.end(),
                           [&](const NodePtr& n) { return n->eval(row); });
    }
    std::vector<NodePtr> operands;
};

struct OrNode : Filter::Node {
    explicit OrNode(std::vector<NodePtr> o) : operands(std::move(o)) {}
    // any_of stops at the first true operand.
    bool eval(const RowReader& row) const override {
        return std::any_of(operands.begin(), operands.end(),
                           [&](const NodePtr& n) { return n->eval(row); });
    }
    std::vector<NodePtr> operands;
};

struct NotNode : Filter::Node {
    explicit NotNode(NodePtr o) : operand(std::move(o)) {}
    bool eval(const RowReader& row) const override { return !operand->eval(row); }
    NodePtr operand;
};

// A column compared with a text, without regard to case; `prefix` for 'X*' with = or <>.
struct TextCompareNode : Filter::Node {
    // With prefix, = means "begins with the literal" and <> means "does not". For example, Name =
    // 'ab*' matches "ABC". Other operators order the two texts without regard to case.
    bool eval(const RowReader& row) const override {
        const QString text = comparedText(type, row.value(column));
        if (prefix) {
            const bool begins = text.startsWith(literal, Qt::CaseInsensitive);
            return op == Op::Equal ? begins : !begins;
        }
        return holds(op, QString::compare(text, literal, Qt::CaseInsensitive));
    }
    int column = -1;
    ColumnType type = ColumnType::Text;
    Op op = Op::Equal;
    QString literal;
    bool prefix = false;
};

struct NumberCompareNode : Filter::Node {
    bool eval(const RowReader& row) const override {
        const QVariant value = row.value(column);
        // An empty numeric cell satisfies only <>. For example, 'Col < 5' and 'Col = 0' are both
        // false for it.
        if (!value.isValid())
            return op == Op::NotEqual;
        return holds(op, order(value.toDouble(), literal));
    }
    int column = -1;
    Op op = Op::Equal;
    double literal = 0;
};

struct BooleanCompareNode : Filter::Node {
    bool eval(const RowReader& row) const override {
        // Here false orders before true, so with a literal of true, '<' holds only for false
        // cells. A missing value converts to false.
        return holds(op, order(row.value(column).toBool(), literal));
    }
    int column = -1;
    Op op = Op::Equal;
    bool literal = false;
};

struct ColumnCompareNode : Filter::Node {
    bool eval(const RowReader& row) const override {
        const QVariant a = row.value(left);
        const QVariant b = row.value(right);
        // Two numeric columns compare as doubles, treating empty cells as NumberCompareNode does.
        // Two Boolean columns compare as flags. Any other mix compares their texts without regard
        // to case.
        if (isNumericType(leftType) && isNumericType(rightType)) {
            if (!a.isValid() || !b.isValid())
                return op == Op::NotEqual;
            return holds(op, order(a.toDouble(), b.toDouble()));
        }
        if (leftType == ColumnType::Boolean && rightType == ColumnType::Boolean)
            return holds(op, order(a.toBool(), b.toBool()));
        return holds(op, QString::compare(comparedText(leftType, a), comparedText(rightType, b),
                                          Qt::CaseInsensitive));
    }
    int left = -1, right = -1;
    ColumnType leftType = ColumnType::Text, rightType = ColumnType::Text;
    Op op = Op::Equal;
};

// `Column Like 'a%b%c'`: the pieces between the % signs, in order, without regard to case.
struct LikeNode : Filter::Node {
    bool eval(const RowReader& row) const override {
        return matchesPattern(comparedText(type, row.value(column))) != negated;
    }
    bool matchesPattern(const QString& text) const {
        // With no % in the pattern, the whole text must equal it, ignoring case.
        if (pieces.size() == 1)
            return QString::compare(text, pieces.front(), Qt::CaseInsensitive) == 0;
        const QString& head = pieces.front();
        const QString& tail = pieces.back();
        // The first piece must start the text. Each middle piece is searched for after the end of
        // the previous match. The last piece must end the text. For example, 'a%b%c' on "abxc":
        // 'b' is found at 1, so from becomes 2, and 'c' ends the text at 3, which is >= 2.
        if (!text.startsWith(head, Qt::CaseInsensitive))
            return false;
        qsizetype from = head.size();
        for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
            // An empty middle piece comes from "%%" and matches anywhere.
            if (pieces[i].isEmpty())
                continue;
            const qsizetype at = text.indexOf(pieces[i], from, Qt::CaseInsensitive);
            if (at < 0)
                return false;
            from = at + pieces[i].size();
        }
        // The size check stops the tail from reusing characters already matched. For example,
        // 'ab%bc' does not match "abc", because 3 - 2 = 1 is less than from (2).
        return text.size() - tail.size() >= from && text.endsWith(tail, Qt::CaseInsensitive);
    }
    int column = -1;
    ColumnType type = ColumnType::Text;
    QStringList pieces;
    bool negated = false;
};

struct BooleanColumnNode : Filter::Node {
    explicit BooleanColumnNode(int column) : column(column) {}
    // A Boolean column used alone as a condition. An empty cell converts to false.
    bool eval(const RowReader& row) const override { return row.value(column).toBool(); }
    int column;
};

// ---------------------------------------------------------------------------------------
// Tokens

struct Token {
    enum Kind { End, Word, Bracketed, Text, Number, Minus, Compare, Open, Close };
    Kind kind = End;
    QString text; // the word, the unquoted text, the number as written, the operator
    double number = 0;
    // The character position where the token starts, counted from 1. The End token's position is
    // one past the last character.
    int position = 0; // from 1
};

struct ParseError {
    int position;
    QString message;
};

class Tokenizer {
public:
    explicit Tokenizer(const QString& source) : m_source(source) {}

    // Appends tokens until the source runs out, then appends one End token. It stops at the first
    // error and returns that error, leaving tokens only partly filled.
    std::optional<ParseError> run(QList<Token>& tokens) {
        while (true) {
            skipBlanks();
            Token token;
            token.position = int(m_at) + 1;
            if (m_at >= m_source.size()) {
                tokens.append(token);
                return std::nullopt;
            }
            const QChar c = m_source[m_at];
            if (c == QLatin1Char('\'')) {
                if (auto error = readText(token))
                    return error;
            } else if (c == QLatin1Char('[')) {
                // A bracketed name runs to the first ']', so it cannot contain ']'. Its text is
                // trimmed: '[ Ad Nr ]' gives "Ad Nr".
                const qsizetype close = m_source.indexOf(QLatin1Char(']'), m_at + 1);
                if (close < 0)
                    return ParseError{token.position, QStringLiteral("missing ]")};
                token.kind = Token::Bracketed;
                token.text = m_source.mid(m_at + 1, close - m_at - 1).trimmed();
                m_at = close + 1;
            } else if (c.isDigit() || (c == QLatin1Char('.') && nextIsDigit())) {
                readNumber(token);
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                // Keywords such as and, or, not, like, true and false are plain Word tokens. Only
                // Parser tells them apart from column names.
                const qsizetype start = m_at;
                while (m_at < m_source.size() &&
                       (m_source[m_at].isLetterOrNumber() || m_source[m_at] == QLatin1Char('_')))
                    ++m_at;
                token.kind = Token::Word;
                token.text = m_source.mid(start, m_at - start);
            } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
                token.kind = c == QLatin1Char('(') ? Token::Open : Token::Close;
                token.text = c;
                ++m_at;
            } else if (c == QLatin1Char('-')) {
                token.kind = Token::Minus;
                token.text = c;
                ++m_at;
            } else if (!readOperator(token)) {
                return ParseError{token.position,
                                  QStringLiteral("unexpected '%1'").arg(characterAt(m_at))};
            }
            tokens.append(token);
        }
    }

private:
    void skipBlanks() {
        while (m_at < m_source.size() && m_source[m_at].isSpace())
            ++m_at;
    }

    // The character at `at` whole: both halves of a character outside the basic plane.
    QString characterAt(qsizetype at) const {
        // Both halves of a surrogate pair are returned, so the error message shows a whole
        // character rather than half of one.
        const bool pair = m_source[at].isHighSurrogate() && at + 1 < m_source.size() &&
                          m_source[at + 1].isLowSurrogate();
        return m_source.mid(at, pair ? 2 : 1);
    }

    bool nextIsDigit() const { return m_at + 1 < m_source.size() && m_source[m_at + 1].isDigit(); }

    // Two quotes in a row stand for one quote: 'it''s' gives the text it's. The closing quote is
    // consumed, and a missing one is an error at the opening quote.
    std::optional<ParseError> readText(Token& token) {
        token.kind = Token::Text;
        ++m_at;
        while (true) {
            if (m_at >= m_source.size())
                return ParseError{token.position, QStringLiteral("text without closing quote")};
            const QChar c = m_source[m_at++];
            if (c != QLatin1Char('\'')) {
                token.text.append(c);
            } else if (m_at < m_source.size() && m_source[m_at] == QLatin1Char('\'')) {
                token.text.append(c);
                ++m_at;
            } else {
                return std::nullopt;
            }
        }
    }

    // Reads digits, then an optional '.' with more digits. There is no sign or exponent, so "1e5"
    // reads as the number 1 followed by the word e5.
    void readNumber(Token& token) {
        const qsizetype start = m_at;
        while (m_at < m_source.size() && m_source[m_at].isDigit())
            ++m_at;
        if (m_at < m_source.size() && m_source[m_at] == QLatin1Char('.')) {
            ++m_at;
            while (m_at < m_source.size() && m_source[m_at].isDigit())
                ++m_at;
        }
        token.kind = Token::Number;
        token.text = m_source.mid(start, m_at - start);
        token.number = token.text.toDouble();
    }

    bool readOperator(Token& token) {
        // The order of this list matters: "<>" must come before '<' and ">=" before '>', or the
        // shorter operator would match first.
        static const char* const operators[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
        for (const char* op : operators) {
            const QLatin1String text(op);
            if (QStringView(m_source).mid(m_at).startsWith(text)) {
                token.kind = Token::Compare;
                token.text = text;
                m_at += text.size();
                return true;
            }
        }
        return false;
    }

    // This is a reference, so the source text must outlive the Tokenizer. compile uses it within a
    // single expression.
    const QString& m_source;
    qsizetype m_at = 0;
};

// ---------------------------------------------------------------------------------------
// Parser: or-expression := and-expression { "or" and-expression }
//         and-expression := not-expression { "and" not-expression }
//         not-expression := "not" not-expression | "(" or-expression ")" | comparison
//         comparison := operand ( compare operand | ["not"] "like" operand )
//                     | boolean-column

struct Operand {
    enum Kind { ColumnRef, Text, Number, Boolean } kind = Text;
    int column = -1;
    ColumnType type = ColumnType::Text;
    QString text;
    double number = 0;
    bool flag = false;
    int position = 0;
};

class Parser {
public:
    // Both the tokens and the columns are held by reference, so they must outlive the Parser.
    Parser(const QList<Token>& tokens, const ColumnList& columns)
        : m_tokens(tokens), m_columns(columns) {}

    // If parsing ends before the End token, the first leftover token is reported. On any error the
    // result is null and error() holds the first failure.
    NodePtr parse() {
        NodePtr root = parseOr();
        if (!m_error && peek().kind != Token::End)
            fail(peek().position, QStringLiteral("unexpected '%1'").arg(peek().text));
        return m_error ? nullptr : root;
    }

    const std::optional<ParseError>& error() const { return m_error; }
    const QList<int>& usedColumns() const { return m_used; }

private:
    // Looking past the end keeps returning the last token, which is End, so lookahead never goes
    // out of range.
    const Token& peek(int ahead = 0) const {
        return m_tokens[std::min<qsizetype>(m_at + ahead, m_tokens.size() - 1)];
    }
    const Token& take() {
        const Token& token = peek();
        // take never moves past the End token, so repeated takes at the end stay on End.
        if (m_at < m_tokens.size() - 1)
            ++m_at;
        return token;
    }
    static bool isKeyword(const Token& token, const char* word) {
        return token.kind == Token::Word &&
               token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // Only the first failure is kept. Failures reported while the calls unwind are dropped, so the
    // message points at where parsing first went wrong.
    NodePtr fail(int position, const QString& message) {
        if (!m_error)
            m_error = ParseError{position, message};
        return nullptr;
    }
    NodePtr failHere(const QString& expected) {
        const Token& token = peek();
        if (token.kind == Token::End)
            return fail(token.position,
                        QStringLiteral("the expression ends where %1 is expected").arg(expected));
        return fail(token.position,
                    QStringLiteral("%1 expected instead of '%2'").arg(expected, token.text));
    }

    NodePtr parseOr() {
        std::vector<NodePtr> operands{parseAnd()};
        // A null operand means a failure below; it ends the loop and makes this level return null
        // too.
        while (operands.back() && isKeyword(peek(), "or")) {
            take();
            operands.push_back(parseAnd());
        }
        if (!operands.back())
            return nullptr;
        return operands.size() == 1 ? operands.front() : std::make_shared<OrNode>(operands);
    }

    NodePtr parseAnd() {
        std::vector<NodePtr> operands{parseNot()};
        while (operands.back() && isKeyword(peek(), "and")) {
            take();
            operands.push_back(parseNot());
        }
        if (!operands.back())
            return nullptr;
        return operands.size() == 1 ? operands.front() : std::make_shared<AndNode>(operands);
    }

    NodePtr parseNot() {
        // "not" is the operator unless it is a column being compared (Not = 1).
        const bool isNot = isKeyword(peek(), "not") && peek(1).kind != Token::Compare &&
                           !isKeyword(peek(1), "like");
        // For example, 'Not = 1' compares a column named Not, while 'not Flag' negates the column
        // Flag.
        if (!isNot && peek().kind != Token::Open)
            return parseComparison();
        // Each level is a call: a text of thousands of parentheses must not use up the stack.
        if (m_depth >= kMaxNesting)
            return fail(peek().position,
                        QStringLiteral("nested deeper than %1 levels").arg(kMaxNesting));
        // m_depth counts only the nots and parentheses currently open. It is decremented after
        // each one, so sibling groups do not add up.
        ++m_depth;
        const NodePtr node = isNot ? parseNegation() : parseParenthesised();
        --m_depth;
        return node;
    }

    // Consumes "not" and negates the next not-expression, so 'not not A' nests two NotNodes.
    NodePtr parseNegation() {
        take();
        NodePtr operand = parseNot();
        return operand ? std::make_shared<NotNode>(operand) : nullptr;
    }

    // Consumes '(' and a whole or-expression. The matching ')' must follow, and it adds no node to
    // the tree.
    NodePtr parseParenthesised() {
        take();
        NodePtr inner = parseOr();
        if (!inner)
            return nullptr;
        if (peek().kind != Token::Close)
            return failHere(QStringLiteral("')'"));
        take();
        return inner;
    }

    // After the left operand comes a compare operator, "like", "not like", or nothing. Nothing is
    // allowed only when the left operand is a Boolean column used as a condition; any other case
    // is an error at the next token.
    NodePtr parseComparison() {
        const auto left = parseOperand();
        if (!left)
            return nullptr;
        const Token& next = peek();
        if (next.kind == Token::Compare) {
            const Op op = toOp(take().text);
            const auto right = parseOperand();
            if (!right)
                return nullptr;
            return makeComparison(*left, op, *right);
        }
        const bool negated = isKeyword(next, "not") && isKeyword(peek(1), "like");
        if (negated || isKeyword(next, "like")) {
            take();
            if (negated)
                take();
            const auto pattern = parseOperand();
            if (!pattern)
                return nullptr;
            return makeLike(*left, *pattern, negated);
        }
        if (left->kind == Operand::ColumnRef && left->type == ColumnType::Boolean)
            return std::make_shared<BooleanColumnNode>(left->column);
        return failHere(QStringLiteral("a comparison"));
    }

    std::optional<Operand> parseOperand() {
        const Token& token = peek();
        Operand operand;
        operand.position = token.position;
        switch (token.kind) {
        case Token::Text:
            operand.kind = Operand::Text;
            operand.text = take().text;
            return operand;
        case Token::Number:
            operand.kind = Operand::Number;
            operand.number = take().number;
            return operand;
        case Token::Minus:
            // A '-' acts as a sign only right before a number. '- 5' also works because blanks are
            // skipped, but '-Col' is an error.
            if (peek(1).kind != Token::Number)
                break;
            take();
            operand.kind = Operand::Number;
            operand.number = -take().number;
            return operand;
        case Token::Word:
            // Unbracketed true and false are always literals, so a column named True must be
            // written [True].
            if (isKeyword(token, "true") || isKeyword(token, "false")) {
                operand.kind = Operand::Boolean;
                operand.flag = isKeyword(take(), "true");
                return operand;
            }
            [[fallthrough]];
        case Token::Bracketed: {
            const int column = m_columns.indexOf(token.text);
            if (column < 0) {
                // A keyword in operand position is not reported as an unknown column. It falls
                // through to the general "a column or a value expected" message instead.
                const bool keyword = token.kind == Token::Word &&
                                     (isKeyword(token, "and") || isKeyword(token, "or") ||
                                      isKeyword(token, "not") || isKeyword(token, "like"));
                if (keyword)
                    break;
                fail(token.position, QStringLiteral("unknown column '%1'").arg(token.text));
                return std::nullopt;
            }
            take();
            operand.kind = Operand::ColumnRef;
            operand.column = column;
            operand.type = m_columns.at(column).type;
            // Each column is recorded once, in order of first use. compile stores this list in the
            // filter.
            if (!m_used.contains(column))
                m_used.append(column);
            return operand;
        }
        default:
            break;
        }
        failHere(QStringLiteral("a column or a value"));
        return std::nullopt;
    }

    // Only called with operator texts that readOperator produced, so anything not matched above is
    // ">=".
    static Op toOp(const QString& text) {
        if (text == QLatin1String("="))
            return Op::Equal;
        if (text == QLatin1String("<>") || text == QLatin1String("!="))
            return Op::NotEqual;
        if (text == QLatin1String("<"))
            return Op::Less;
        if (text == QLatin1String(">"))
            return Op::Greater;
        if (text == QLatin1String("<="))
            return Op::LessOrEqual;
        return Op::GreaterOrEqual;
    }

    // Numbers are written with up to 15 significant digits (2.50 gives "2.5"). Booleans are
    // written as True or False.
    static QString literalText(const Operand& literal) {
        switch (literal.kind) {
        case Operand::Number:
            return QString::number(literal.number, 'g', 15);
        case Operand::Boolean:
            return literal.flag ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return literal.text;
        }
    }

    // A text literal counts as a number when its trimmed text converts to a finite double. For
    // example, ' 42 ' gives 42, while 'abc' gives none.
    static std::optional<double> literalNumber(const Operand& literal) {
        if (literal.kind == Operand::Number)
            return literal.number;
        if (literal.kind == Operand::Boolean)
            return literal.flag ? 1.0 : 0.0;
        bool ok = false;
        const double number = literal.text.trimmed().toDouble(&ok);
        return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }

    // A number is true when it is not zero. Text goes through booleanFromText.
    static std::optional<bool> literalBoolean(const Operand& literal) {
        if (literal.kind == Operand::Boolean)
            return literal.flag;
        if (literal.kind == Operand::Number)
            return literal.number != 0;
        return booleanFromText(literal.text);
    }

    // Chooses the node type: two columns, two literals folded now into a constant, or one column
    // with a literal. When the literal is on the left, the operator is mirrored.
    NodePtr makeComparison(const Operand& left, Op op, const Operand& right) {
        if (left.kind == Operand::ColumnRef && right.kind == Operand::ColumnRef) {
            auto node = std::make_shared<ColumnCompareNode>();
            node->left = left.column;
            node->leftType = left.type;
            node->right = right.column;
            node->rightType = right.type;
            node->op = op;
            return node;
        }
        if (left.kind != Operand::ColumnRef && right.kind != Operand::ColumnRef)
            return std::make_shared<ConstantNode>(compareLiterals(left, op, right));
        if (left.kind == Operand::ColumnRef)
            return compareColumn(left, op, right);
        return compareColumn(right, mirrored(op), left);
    }

    // Two literals compare as numbers unless both are quoted texts. For example, '10' < '9' is
    // true as text, while 10 < '9' is false as numbers.
    static bool compareLiterals(const Operand& left, Op op, const Operand& right) {
        const auto a = literalNumber(left);
        const auto b = literalNumber(right);
        if (a && b && (left.kind != Operand::Text || right.kind != Operand::Text))
            return holds(op, order(*a, *b));
        return holds(op,
                     QString::compare(literalText(left), literalText(right), Qt::CaseInsensitive));
    }

    // A numeric column with a literal that converts compares as numbers; a Boolean column with one
    // that converts compares as flags. Every other case, including a literal that does not
    // convert, compares the column's text with the literal's text.
    NodePtr compareColumn(const Operand& column, Op op, const Operand& literal) {
        if (isNumericType(column.type)) {
            if (const auto number = literalNumber(literal)) {
                auto node = std::make_shared<NumberCompareNode>();
                node->column = column.column;
                node->op = op;
                node->literal = *number;
                return node;
            }
        } else if (column.type == ColumnType::Boolean) {
            if (const auto flag = literalBoolean(literal)) {
                auto node = std::make_shared<BooleanCompareNode>();
                node->column = column.column;
                node->op = op;
                node->literal = *flag;
                return node;
            }
        }
        auto node = std::make_shared<TextCompareNode>();
        node->column = column.column;
        node->type = column.type;
        node->op = op;
        node->literal = literalText(literal);
        // Only a quoted text with = or <> can end in '*' to mean a prefix match. For example, Name
        // = 'Ab*' tests whether the text starts with "Ab".
        if (literal.kind == Operand::Text && (op == Op::Equal || op == Op::NotEqual) &&
            node->literal.endsWith(QLatin1Char('*'))) {
            node->literal.chop(1);
            node->prefix = true;
        }
        return node;
    }

    NodePtr makeLike(const Operand& subject, const Operand& pattern, bool negated) {
        if (subject.kind != Operand::ColumnRef)
            return fail(subject.position, QStringLiteral("Like needs a column on its left"));
        if (pattern.kind != Operand::Text)
            return fail(pattern.position, QStringLiteral("Like needs a quoted pattern"));
        auto node = std::make_shared<LikeNode>();
        node->column = subject.column;
        node->type = subject.type;
        // split keeps empty pieces: 'a%' gives "a" and "", so it matches any text that starts with
        // a.
        node->pieces = pattern.text.split(QLatin1Char('%'));
        node->negated = negated;
        return node;
    }

    // Parentheses and nots, one inside the other.
    static constexpr int kMaxNesting = 100;

    const QList<Token>& m_tokens;
    const ColumnList& m_columns;
    qsizetype m_at = 0;
    int m_depth = 0;
    std::optional<ParseError> m_error;
    // Columns the expression reads, in order of first use, without duplicates.
    QList<int> m_used;
};

// Builds the single message a failed compile returns, containing the 1-based position and the
// reason.
Error filterError(const ParseError& error) {
    return makeError(QStringLiteral("Error in filter at character %1: %2")
                         .arg(error.position)
                         .arg(error.message));
}

} // namespace

// A blank expression compiles to a filter with no tree. Tokenizing finishes before parsing starts,
// and the first error from either step is the only one returned.
Result<Filter> Filter::compile(const QString& expression, const ColumnList& columns) {
    Filter filter;
    filter.m_expression = expression;
    if (expression.trimmed().isEmpty())
        return filter;

    QList<Token> tokens;
    if (auto error = Tokenizer(expression).run(tokens))
        return filterError(*error);
    Parser parser(tokens, columns);
    NodePtr root = parser.parse();
    if (parser.error())
        return filterError(*parser.error());
    filter.m_root = std::move(root);
    filter.m_columns = parser.usedColumns();
    return filter;
}

// A filter without a tree, from a blank expression, matches every row.
bool Filter::matches(const RowReader& row) const {
    return !m_root || m_root->eval(row);
}

// Doubles each quote and wraps the result in quotes, the form readText reads back: it's becomes
// 'it''s'.
QString quoteFilterValue(const QString& value) {
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace zvr::data
