/*
 * Parses a filter text into a tree of Node objects and evaluates that tree against one record at a
 * time. Tokenize cuts the text into words, bracketed fields, quoted texts, numbers, operators and
 * parentheses, ending with an End token. Parser is a recursive descent over that list with OR
 * binding loosest, then AND, then NOT, then a single comparison, IS [NOT] NULL test or bare
 * operand. Evaluation asks the FieldReader for each field operand as it is reached and never
 * changes the tree, so one parsed expression can test many records. Any syntax error raises
 * SqlError quoting the whole text.
 */
#include "data/FilterExpression.h"

#include "data/SqlError.h"

#include <QRegularExpression>

#include <vector>

namespace km {

struct FilterExpression::Node {
    // Or and And hold any number of children, Not exactly one; Compare uses op, left and right;
    // Truth, IsNull and IsNotNull use left only.
    enum Kind { Or, And, Not, Compare, Truth, IsNull, IsNotNull } kind = Truth;
    QString op;
    // Operands: a field (isField) or a constant.
    struct Operand {
        bool isField = false;
        QString field;
        Variant constant;
    } left, right;
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

using Node = FilterExpression::Node;

struct Token {
    enum Type { End, Word, Field, Text, Number, Op, Open, Close } type = End;
    QString text;
};

std::vector<Token> Tokenize(const QString& s)
{
    std::vector<Token> out;
    int i = 0;
    const int n = s.size();
    auto fail = [&s] { throw SqlError(QStringLiteral("Invalid filter: ") + s); };
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString text;
            ++i;
            for (;;) {
                if (i >= n)
                    fail();
                if (s.at(i) == c) {
                    // A doubled quote stands for one quote character, e.g. 'it''s' yields it's.
                    if (i + 1 < n && s.at(i + 1) == c) {
                        text += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s.at(i++);
            }
            out.push_back({Token::Text, text});
        } else if (c == QLatin1Char('[')) {
            // A bracketed field name ends at the first ']', so the name cannot contain one.
            const int end = s.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                fail();
            out.push_back({Token::Field, s.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            out.push_back({c == QLatin1Char('(') ? Token::Open : Token::Close, QString(c)});
            ++i;
        } else if (QStringLiteral("<>=!").contains(c)) {
            QString op(c);
            // "=" never takes a second character, so "==" becomes two tokens and fails to parse.
            if (i + 1 < n && QStringLiteral("<>=").contains(s.at(i + 1)) && !(c == QLatin1Char('=')))
                op += s.at(i + 1);
            if (op == QLatin1String("!"))
                fail();
            // "!=" is stored as "<>" so Compare needs one spelling.
            out.push_back({Token::Op, op == QLatin1String("!=") ? QStringLiteral("<>") : op});
            i += op.size();
        } else if (c.isDigit() || (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1).isDigit())) {
            int j = i + 1;
            while (j < n && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.')))
                ++j;
            out.push_back({Token::Number, s.mid(i, j - i)});
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i + 1;
            // Dots are allowed inside words, so Orders.Total is read as one field name.
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_') || s.at(j) == QLatin1Char('.')))
                ++j;
            out.push_back({Token::Word, s.mid(i, j - i)});
            i = j;
        } else {
            fail();
        }
    }
    // The closing End token lets Peek run to the end without a bounds check.
    out.push_back({Token::End, QString()});
    return out;
}

class Parser {
public:
    Parser(const QString& text) : text_(text), tokens_(Tokenize(text)) {}

    std::unique_ptr<Node> Parse()
    {
        auto root = ParseOr();
        if (Peek().type != Token::End)
            Fail();
        return root;
    }

private:
    [[noreturn]] void Fail() const { throw SqlError(QStringLiteral("Invalid filter: ") + text_); }
    const Token& Peek() const { return tokens_[pos_]; }
    bool IsWord(const char* word) const
    {
        return Peek().type == Token::Word && Peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // Chains of the same word are flattened: "a OR b OR c" gives one Or node with three children,
    // while a single operand is returned without a wrapper node.
    std::unique_ptr<Node> Binary(Node::Kind kind, const char* word, std::unique_ptr<Node> (Parser::*next)())
    {
        auto first = (this->*next)();
        if (!IsWord(word))
            return first;
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->children.push_back(std::move(first));
        while (IsWord(word)) {
            ++pos_;
            node->children.push_back((this->*next)());
        }
        return node;
    }
    std::unique_ptr<Node> ParseOr() { return Binary(Node::Or, "OR", &Parser::ParseAnd); }
    std::unique_ptr<Node> ParseAnd() { return Binary(Node::And, "AND", &Parser::ParseNot); }

    std::unique_ptr<Node> ParseNot()
    {
        if (!IsWord("NOT"))
            return ParsePrimary();
        ++pos_;
        auto node = std::make_unique<Node>();
        node->kind = Node::Not;
        // The recursion lets NOT repeat, and because NOT sits below AND, "NOT a AND b" means (NOT
        // a) AND b.
        node->children.push_back(ParseNot());
        return node;
    }

    Node::Operand ParseOperand()
    {
        const Token t = Peek();
        ++pos_;
        Node::Operand o;
        switch (t.type) {
        case Token::Text:
            o.constant = Variant(t.text);
            break;
        case Token::Number: {
            double d = 0;
            if (!parseFloat(t.text, QLatin1Char('.'), d))
                Fail();
            // A number with a dot becomes a double, one without it a 64-bit integer.
            o.constant = t.text.contains(QLatin1Char('.')) ? Variant(d) : Variant::fromInt64(t.text.toLongLong());
            break;
        }
        case Token::Field:
            o.isField = true;
            o.field = t.text;
            break;
        case Token::Word:
            if (t.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                o.constant = Variant::null();
            else if (t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
                o.constant = Variant(true);
            else if (t.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
                o.constant = Variant(false);
            else {
                // Any other bare word is a field name, e.g. in "Active = TRUE" Active is read from
                // the record.
                o.isField = true;
                o.field = t.text;
            }
            break;
        default:
            Fail();
        }
        return o;
    }

    std::unique_ptr<Node> ParsePrimary()
    {
        if (Peek().type == Token::Open) {
            ++pos_;
            auto inner = ParseOr();
            if (Peek().type != Token::Close)
                Fail();
            ++pos_;
            return inner;
        }
        auto node = std::make_unique<Node>();
        node->left = ParseOperand();
        if (IsWord("IS")) {
            ++pos_;
            node->kind = Node::IsNull;
            if (IsWord("NOT")) {
                ++pos_;
                node->kind = Node::IsNotNull;
            }
            if (!IsWord("NULL"))
                Fail();
            ++pos_;
            return node;
        }
        if (Peek().type == Token::Op || IsWord("LIKE")) {
            node->kind = Node::Compare;
            // The operator is upper-cased so "like" is recognised as LIKE.
            node->op = Peek().text.toUpper();
            ++pos_;
            node->right = ParseOperand();
            return node;
        }
        // A lone operand tests the operand's own truth value.
        node->kind = Node::Truth;
        return node;
    }

    QString text_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
};

Variant ValueOf(const Node::Operand& o, const FilterExpression::FieldReader& field)
{
    return o.isField ? field(o.field) : o.constant;
}

bool Like(const QString& value, const QString& pattern)
{
    QString rx;
    for (const QChar c : pattern) {
        // Both '*' and '%' match any run of characters, and both '?' and '_' match exactly one;
        // every other character is escaped and matched literally.
        if (c == QLatin1Char('*') || c == QLatin1Char('%'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('?') || c == QLatin1Char('_'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    // The pattern must cover the whole value, ignores case and lets wildcards cross line breaks,
    // e.g. 'A*' matches "abc".
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(value).hasMatch();
}

bool Compare(const Node& node, const FilterExpression::FieldReader& field)
{
    const Variant a = ValueOf(node.left, field);
    const Variant b = ValueOf(node.right, field);
    // A null on either side fails every operator, "<>" included, so [x] <> 1 rejects records where
    // x is null.
    if (a.isNull() || b.isNull())
        return false;
    if (node.op == QLatin1String("LIKE"))
        return Like(a.toString(), b.toString());
    int c = 0;
    // Two texts are compared without regard to case; mixed or non-text values use the Variant
    // comparison.
    if (a.isString() && b.isString())
        c = a.rawString().compare(b.rawString(), Qt::CaseInsensitive);
    else
        c = a.compare(b);
    if (node.op == QLatin1String("="))
        return c == 0;
    if (node.op == QLatin1String("<>"))
        return c != 0;
    if (node.op == QLatin1String("<"))
        return c < 0;
    if (node.op == QLatin1String(">"))
        return c > 0;
    if (node.op == QLatin1String("<="))
        return c <= 0;
    // The only operator left at this point is ">=".
    return c >= 0;
}

bool Evaluate(const Node& node, const FilterExpression::FieldReader& field)
{
    switch (node.kind) {
    case Node::Or:
        // Or and And stop at the first child that decides the result, so later children are not
        // read.
        for (const auto& c : node.children)
            if (Evaluate(*c, field))
                return true;
        return false;
    case Node::And:
        for (const auto& c : node.children)
            if (!Evaluate(*c, field))
                return false;
        return true;
    case Node::Not:
        return !Evaluate(*node.children.front(), field);
    case Node::Compare:
        return Compare(node, field);
    case Node::IsNull:
        return ValueOf(node.left, field).isNull();
    case Node::IsNotNull:
        return !ValueOf(node.left, field).isNull();
    case Node::Truth: {
        const Variant v = ValueOf(node.left, field);
        // A bare operand passes only when it is not null and converts to true.
        return !v.isNull() && v.toBool();
    }
    }
    return false;
}

}  // namespace

// Parsing happens in the constructor, so an invalid text raises before any object exists.
FilterExpression::FilterExpression(const QString& text) : root_(Parser(text).Parse()) {}
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

bool FilterExpression::Matches(const FieldReader& field) const { return Evaluate(*root_, field); }

}  // namespace km
