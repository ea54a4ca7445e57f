/*
 * Recursive-descent compiler that reads the script once. It emits a compiled line for each
 * assignment or call, and turns if, while, repeat and for into jump lines whose targets are
 * patched once the line after each branch is known. Expressions are only checked for syntax here;
 * their source text is stored and converted to postfix in finish, after goto labels are resolved
 * from labels_. The parsing methods share and move src_.pos, and error_, cleared at each
 * statement, lets nested methods unwind after the first error. lines_ and linePositions_ grow
 * together, so a line's index also finds the position its errors are reported at.
 */
#include "script/ScriptCompiler.h"

#include "platform/Error.h"
#include "script/CompiledLine.h"
#include "script/Parser.h"

namespace km::script {

namespace {

const QString kNeedSemicolonOrEnd = QStringLiteral("Need \";\" or \"end\" here");
const QString kNeedThen = QStringLiteral("Need \"then\" here");
const QString kNeedSemicolonOrUntil = QStringLiteral("Need \";\" or \"until\" here");
const QString kNeedDo = QStringLiteral("Need \"do\" here");
const QString kNeedTo = QStringLiteral("Need \"to\" here");
const QString kGotoLabel = QStringLiteral("\"goto\" label must be a number");
const QString kNeedAssign = QStringLiteral("Need \":=\" here");
const QString kNeedClose = QStringLiteral("Need \")\" here");
const QString kNeedBracket = QStringLiteral("Need \"]\" here");
const QString kNeedCommaOrClose = QStringLiteral("Need \",\" or \")\" here");
const QString kNeedExpression = QStringLiteral("Need expression here");
const QString kUnterminatedString = QStringLiteral("Unterminated string");
const QString kTooLong = QStringLiteral("Script is too long");
const QString kTooManyLabels = QStringLiteral("Too many labels");

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isNameStart(QChar c) { return c.isLetter(); }
// The dot is a name character, so a dotted name such as Table.Field is read as one designator.
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'); }

}  // namespace

ScriptCompiler::ScriptCompiler(const QStringList& source) : src_(source) {}

void ScriptCompiler::compile(QStringList& target, QStringList& errors)
{
    // An over-long text is reported at position kMaxSize and not parsed, so finish appends no
    // lines.
    if (src_.tooLong())
        error(ScriptSource::kMaxSize, kTooLong);
    else if (src_.size() > 0)
        statement();  // a script is one statement; text after it is ignored
    finish(target);
    errors.append(errors_);
}

void ScriptCompiler::error(qsizetype position, const QString& message)
{
    errors_.append(src_.location(position) + QStringLiteral(": ") + message);
    error_ = true;
}

int ScriptCompiler::emitLine(QString line)
{
    // At the line limit the line is dropped and kEndOfScript is returned instead of an index;
    // checking error_ keeps the limit from being reported twice in one statement.
    if (nextLine() >= compiled::kMaxLines) {
        if (!error_)
            error(statementStart_, kTooLong);
        return compiled::kEndOfScript;
    }
    lines_.push_back(std::move(line));
    linePositions_.push_back(statementStart_);
    return nextLine() - 1;
}

void ScriptCompiler::setLineTarget(int line, int target)
{
    if (line >= 0 && line < nextLine())
        compiled::setTarget(lines_[static_cast<std::size_t>(line)], target);
}

QString ScriptCompiler::peek()
{
    // nextToken may cut comments at or after the position, and the cuts stay; restoring pos is
    // sound because no text before it moves.
    const qsizetype saved = src_.pos;
    const QString token = src_.nextToken();
    lookStart_ = src_.tokenStart();
    src_.pos = saved;
    return token;
}

// ---- statements -----------------------------------------------------------

void ScriptCompiler::statement()
{
    // Clearing error_ here lets a caller's check right after statement() see only this statement's
    // failure.
    error_ = false;
    statementStart_ = src_.pos;
    const QString token = src_.nextToken();
    if (token == QLatin1String("BEGIN")) {
        block();
    } else if (token == QLatin1String("IF")) {
        ifStatement();
    } else if (token == QLatin1String("REPEAT")) {
        repeatStatement();
    } else if (token == QLatin1String("WHILE")) {
        whileStatement();
    } else if (token == QLatin1String("FOR")) {
        forStatement();
    } else if (token == QLatin1String("GOTO")) {
        gotoStatement();
    } else if (token == QLatin1String("END") || token == QLatin1String("END;") || token == QLatin1String("UNTIL") ||
               token == QLatin1String(" ")) {
        // The closing token is left unread for the block, repeat or if that owns it; a single
        // blank is how nextToken marks the end of the text.
        src_.pos = statementStart_;  // an empty statement
    } else {
        src_.pos = statementStart_;
        src_.skipBlanks();
        // The label is consumed and the statement after it is compiled in its place, so in "10: x
        // := 1" the label points at the assignment's line.
        if (label()) {
            if (!error_)
                statement();
            return;
        }
        const qsizetype start = src_.pos;
        QString name;
        if (designator(name)) {
            assignment(name);
            return;
        }
        if (error_)
            return;
        // A procedure or method call: an expression whose value is dropped.
        src_.pos = start;
        QString text;
        if (expressionText(text))
            emitLine(QChar(compiled::kEvaluate) + text.trimmed());
    }
}

void ScriptCompiler::block()
{
    for (;;) {
        statement();
        if (error_)
            return;
        const QString token = src_.nextToken();
        const qsizetype at = src_.tokenStart();
        // Only the semicolon is consumed; the rest of a glued token like ";x" is read by the next
        // statement.
        if (token.startsWith(QLatin1Char(';'))) {
            src_.pos = at + 1;
        } else if (token == QLatin1String("END") || token == QLatin1String("END;")) {
            // Passing only the three letters of END leaves the ";" of "END;" for an enclosing
            // block or repeat.
            src_.pos = at + 3;
            return;
        } else {
            error(at, kNeedSemicolonOrEnd);
            return;
        }
    }
}

// Digits directly followed by ":" make a label, keyed with its colon, e.g. "10:", because finish
// looks it up that way. A second definition keeps the first line, only new labels count toward
// kMaxLabels, and on overflow true is still returned so statement stops.
bool ScriptCompiler::label()
{
    qsizetype p = src_.pos;
    while (isDigit(src_.at(p)))
        ++p;
    if (p == src_.pos || src_.at(p) != QLatin1Char(':'))
        return false;
    const QString text = src_.text().mid(src_.pos, p - src_.pos + 1);
    if (!labels_.contains(text)) {
        if (labels_.size() >= kMaxLabels) {
            error(src_.pos, kTooManyLabels);
            return true;
        }
        labels_.insert(text, nextLine());
    }
    src_.pos = p + 1;
    return true;
}

bool ScriptCompiler::designator(QString& text)
{
    const qsizetype start = src_.pos;
    if (!isNameStart(src_.at(start)))
        return false;
    while (isNameChar(src_.at(src_.pos)))
        ++src_.pos;
    if (src_.at(src_.pos) == QLatin1Char('[')) {
        ++src_.pos;
        if (!expression())
            return false;
        peek();
        if (src_.at(lookStart_) != QLatin1Char(']')) {
            error(lookStart_, kNeedBracket);
            return false;
        }
        src_.pos = lookStart_ + 1;
    }
    // A name followed by "(" is a call; the position goes back to the name so the caller reads it
    // as an expression.
    if (src_.at(src_.pos) == QLatin1Char('(')) {
        src_.pos = start;
        return false;
    }
    text = src_.text().mid(start, src_.pos - start).trimmed();
    return true;
}

void ScriptCompiler::assignment(const QString& name)
{
    const QString token = src_.nextToken();
    const qsizetype at = src_.tokenStart();
    // The ":=" may be glued to the value, as in ":=5", so only its two characters are passed.
    if (token.startsWith(QLatin1String(":="))) {
        src_.pos = at + 2;
        QString text;
        if (!expressionText(text))
            return;
        const qsizetype bracket = name.indexOf(QLatin1Char('['));
        if (bracket < 0) {
            // A plain assignment line is the name, one blank and the expression text; finish keeps
            // everything up to that first blank.
            emitLine(name + QLatin1Char(' ') + text);
            return;
        }
        // The index is the text between the first "[" and the last "]": "a[i+1] := x" becomes the
        // evaluate line SETARRAY(a, i+1, x).
        const QString index = name.mid(bracket + 1, name.lastIndexOf(QLatin1Char(']')) - bracket - 1);
        emitLine(QChar(compiled::kEvaluate) + QStringLiteral("SETARRAY(") + name.left(bracket) + QStringLiteral(", ") +
             index + QStringLiteral(", ") + text.trimmed() + QLatin1Char(')'));
    } else if (token.startsWith(QLatin1Char(';')) || token == QLatin1String("END") ||
               token == QLatin1String("END;") || token == QLatin1String("ELSE")) {
        // A procedure called without arguments: Exit becomes Exit(0).
        src_.pos = at;
        emitLine(QChar(compiled::kEvaluate) + name + QStringLiteral("(0)"));
    } else {
        error(at, kNeedAssign);
    }
}

void ScriptCompiler::ifStatement()
{
    QString condition;
    if (!expressionText(condition))
        return;
    const int test = emitLine(QChar(compiled::kJumpIfZero) + compiled::targetChars(0) + condition);
    if (src_.nextToken() != QLatin1String("THEN")) {
        error(src_.tokenStart(), kNeedThen);
        return;
    }
    statement();
    if (error_)
        return;
    const qsizetype back = src_.pos;
    if (src_.nextToken() != QLatin1String("ELSE")) {
        // Without else, a zero condition jumps to the line after the then-branch, and the token
        // read ahead is put back.
        setLineTarget(test, nextLine());
        src_.pos = back;
        return;
    }
    // For "if c then A else B" with one-line branches: L0 jumps to L3 when c is zero, L1 is A, L2
    // jumps to L4, L3 is B.
    const int skip = emitLine(QChar(compiled::kJump) + compiled::targetChars(0));
    setLineTarget(test, nextLine());
    statement();
    if (error_)
        return;
    setLineTarget(skip, nextLine());
}

void ScriptCompiler::whileStatement()
{
    const int loopStart = nextLine();
    QString condition;
    if (!expressionText(condition))
        return;
    const int test = emitLine(QChar(compiled::kJumpIfZero) + compiled::targetChars(0) + condition);
    if (src_.nextToken() != QLatin1String("DO")) {
        error(src_.tokenStart(), kNeedDo);
        return;
    }
    statement();
    if (error_)
        return;
    emitLine(QChar(compiled::kJump) + compiled::targetChars(loopStart));
    setLineTarget(test, nextLine());
}

void ScriptCompiler::repeatStatement()
{
    const int loopStart = nextLine();
    for (;;) {
        statement();
        if (error_)
            return;
        const QString token = src_.nextToken();
        const qsizetype at = src_.tokenStart();
        if (token == QLatin1String("UNTIL")) {
            src_.pos = at + 5;
            QString condition;
            if (expressionText(condition))
                emitLine(QChar(compiled::kJumpIfZero) + compiled::targetChars(loopStart) + condition);
            return;
        }
        if (!token.startsWith(QLatin1Char(';'))) {
            error(at, kNeedSemicolonOrUntil);
            return;
        }
        src_.pos = at + 1;
    }
}

void ScriptCompiler::forStatement()
{
    // For "for i := 1 to n do S" with a one-line S: L0 assigns 1 to i, L1 leaves the loop when
    // "i<=n" is zero, L2 is S, L3 sets i to i+1 and L4 jumps back to L1, so n is evaluated on
    // every pass.
    src_.skipBlanks();
    const qsizetype at = src_.pos;
    QString variable;
    if (!designator(variable)) {
        if (!error_)
            error(at, kNeedAssign);
        return;
    }
    assignment(variable);
    if (error_)
        return;
    if (src_.nextToken() != QLatin1String("TO")) {
        error(src_.tokenStart(), kNeedTo);
        return;
    }
    QString last;
    if (!expressionText(last))
        return;
    const int test = emitLine(QChar(compiled::kJumpIfZero) + compiled::targetChars(0) + variable + QStringLiteral("<=") + last);
    if (src_.nextToken() != QLatin1String("DO")) {
        error(src_.tokenStart(), kNeedDo);
        return;
    }
    statement();
    if (error_)
        return;
    emitLine(variable + QLatin1Char(' ') + variable + QStringLiteral("+1"));
    emitLine(QChar(compiled::kJump) + compiled::targetChars(test));
    setLineTarget(test, nextLine());
}

void ScriptCompiler::gotoStatement()
{
    // The label is a run of digits not followed by a name character, so "goto 12a" is rejected.
    // The jump line holds the raw digits in place of a target until finish resolves them, and
    // statementStart_ moves to the digits so an undefined label is reported there.
    src_.skipBlanks();
    const qsizetype at = src_.pos;
    qsizetype p = at;
    while (isDigit(src_.at(p)))
        ++p;
    if (p == at || isNameChar(src_.at(p))) {
        error(at, kGotoLabel);
        return;
    }
    statementStart_ = at;
    const int line = emitLine(QChar(compiled::kJump) + src_.text().mid(at, p - at));
    // finish indexes lines_ with every recorded entry, so only the index of a stored line is kept.
    if (line < nextLine())
        gotoLines_.push_back(line);
    src_.pos = p;
}

// ---- expressions ----------------------------------------------------------

bool ScriptCompiler::expressionText(QString& text)
{
    const qsizetype start = src_.pos;
    if (!expression())
        return false;
    text = src_.text().mid(start, src_.pos - start);
    return true;
}

bool ScriptCompiler::expression()
{
    // The recursion decides only which text is accepted; that text itself is converted by
    // ToPostfix in finish.
    if (!simpleExpression())
        return false;
    peek();
    const QStringView rest = QStringView(src_.text()).mid(lookStart_);
    // Two-character operators are tried first so ">=" is not read as ">". At most one comparison
    // is consumed; anything after its second operand is left to the caller.
    for (const char* op : {">=", "<=", "<>", "<", "=", ">"}) {
        const QLatin1String o(op);
        if (rest.startsWith(o)) {
            src_.pos = lookStart_ + o.size();
            return simpleExpression();
        }
    }
    return true;
}

bool ScriptCompiler::simpleExpression()
{
    if (!term())
        return false;
    const QString token = peek();
    // The operator is the character where the next token starts, so "a+b" without blanks reads as
    // a, + and b.
    const QChar c = src_.at(lookStart_);
    if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
        src_.pos = lookStart_ + 1;
        return simpleExpression();
    }
    // OR, AND and MOD match as prefixes of the token, so one glued to its operand, as in "OR(b)",
    // is split after its letters.
    if (token.startsWith(QLatin1String("OR"))) {
        src_.pos = lookStart_ + 2;
        return simpleExpression();
    }
    return true;
}

bool ScriptCompiler::term()
{
    if (!factor())
        return false;
    const QString token = peek();
    const QChar c = src_.at(lookStart_);
    if (c == QLatin1Char('*') || c == QLatin1Char('/')) {
        src_.pos = lookStart_ + 1;
        return term();
    }
    if (token.startsWith(QLatin1String("AND")) || token.startsWith(QLatin1String("MOD"))) {
        src_.pos = lookStart_ + 3;
        return term();
    }
    return true;
}

bool ScriptCompiler::factor()
{
    const QString token = peek();
    const qsizetype at = lookStart_;
    const QChar c = src_.at(at);
    if (at >= src_.size()) {
        error(at, kNeedExpression);
        return false;
    }
    if (c == QLatin1Char('(')) {
        src_.pos = at + 1;
        if (!expression())
            return false;
        peek();
        if (src_.at(lookStart_) != QLatin1Char(')')) {
            error(lookStart_, kNeedClose);
            return false;
        }
        src_.pos = lookStart_ + 1;
        return true;
    }
    if (c == QLatin1Char('[')) {
        qsizetype start = at;
        qsizetype end = at;
        // An end at or past the text size means no closing "]" was found.
        TkmParser::ReadBracketedName(src_.text(), start, end);
        if (end >= src_.size()) {
            error(at, kNeedBracket);
            return false;
        }
        src_.pos = end + 1;
        return true;
    }
    if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
        src_.pos = at + 1;
        return expression();
    }
    // "NOT(x)" is a single token that differs from NOT, so it is read below as a call.
    if (token == QLatin1String("NOT")) {
        src_.pos = at + 3;
        return expression();
    }
    src_.pos = at;
    if (isNameStart(c)) {
        QString name;
        if (designator(name))
            return true;
        if (error_)
            return false;
        // A call: the name is followed by "(".
        while (isNameChar(src_.at(src_.pos)))
            ++src_.pos;
        if (src_.at(src_.pos) != QLatin1Char('(')) {
            error(src_.pos, kNeedExpression);
            return false;
        }
        return callArguments();
    }
    if (isDigit(c))
        return constant();
    if (c == QLatin1Char('\''))
        return stringConstant();
    error(at, kNeedExpression);
    return false;
}

bool ScriptCompiler::callArguments()
{
    ++src_.pos;  // "("
    peek();
    if (src_.at(lookStart_) == QLatin1Char(')')) {
        src_.pos = lookStart_ + 1;
        return true;
    }
    for (;;) {
        if (!expression())
            return false;
        peek();
        const QChar c = src_.at(lookStart_);
        if (c == QLatin1Char(')')) {
            src_.pos = lookStart_ + 1;
            return true;
        }
        if (c != QLatin1Char(',')) {
            error(lookStart_, kNeedCommaOrClose);
            return false;
        }
        src_.pos = lookStart_ + 1;
    }
}

bool ScriptCompiler::constant()
{
    while (isDigit(src_.at(src_.pos)))
        ++src_.pos;
    // A fraction is taken only when a digit follows the dot: "3.14" is one constant, but in "3."
    // the dot stays unread.
    if (src_.at(src_.pos) == QLatin1Char('.') && isDigit(src_.at(src_.pos + 1))) {
        ++src_.pos;
        while (isDigit(src_.at(src_.pos)))
            ++src_.pos;
    }
    return true;
}

bool ScriptCompiler::stringConstant()
{
    const qsizetype at = src_.pos;
    qsizetype p = at + 1;
    for (;;) {
        if (p >= src_.size()) {
            error(at, kUnterminatedString);
            return false;
        }
        if (src_.at(p) == QLatin1Char('\'')) {
            // A doubled quote is a quote inside the string, so 'it''s' is one constant.
            if (src_.at(p + 1) != QLatin1Char('\''))
                break;
            ++p;
        }
        ++p;
    }
    src_.pos = p + 1;
    return true;
}

// ---- last pass ------------------------------------------------------------

void ScriptCompiler::finish(QStringList& target)
{
    for (const int line : gotoLines_) {
        QString& text = lines_[static_cast<std::size_t>(line)];
        const QString digits = text.mid(1);
        const auto found = labels_.constFind(digits + QLatin1Char(':'));
        // An undefined label is reported at the goto's digits, and its jump goes to kEndOfScript.
        if (found == labels_.cend())
            error(linePositions_[static_cast<std::size_t>(line)], QStringLiteral("Undefined label \"%1\"").arg(digits));
        text = QChar(compiled::kJump) +
               compiled::targetChars(found == labels_.cend() ? compiled::kEndOfScript : found.value());
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        QString& line = lines_[i];
        const char16_t kind = line.isEmpty() ? 0 : line[0].unicode();
        qsizetype keep = 0;  // characters that stay in front of the expression
        // Characters kept before the expression: three on a conditional jump (the marker and its
        // target), one on an evaluate line, and up to the first blank on an assignment; plain
        // jumps carry no expression.
        if (kind == compiled::kJumpIfZero) {
            keep = 3;
        } else if (kind == compiled::kEvaluate) {
            keep = 1;
        } else if (kind != compiled::kJump) {
            keep = line.indexOf(QLatin1Char(' ')) + 1;
        }
        if (kind != compiled::kJump) {
            try {
                // When ToPostfix throws, the assignment is skipped, the line keeps its source text
                // and a missing ")" is reported at the statement's start.
                line = line.left(keep) + TkmParser::ToPostfix(line.mid(keep));
            } catch (const Error&) {
                error(linePositions_[i], kNeedClose);
            }
        }
        // Lines are appended even when errors were reported.
        target.append(line);
    }
}

}  // namespace km::script
