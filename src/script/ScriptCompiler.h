#pragma once

#include "script/ScriptSource.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace km::script {

// Compiles one script text into compiled lines: checks the syntax, flattens
// the control statements into jumps between lines and converts every
// expression to its postfix form. One object serves one compilation.
class ScriptCompiler {
public:
    static constexpr int kMaxLabels = 101;

    explicit ScriptCompiler(const QStringList& source);

    // Appends the compiled lines to target and the error messages to errors.
    void compile(QStringList& target, QStringList& errors);

private:
    // Statements; each returns early once an error has been reported.
    void statement();
    void block();
    void ifStatement();
    void whileStatement();
    void repeatStatement();
    void forStatement();
    void gotoStatement();
    bool label();
    // A designator at the current position: a name with an optional index,
    // not followed by "(". On success the position is left after it.
    bool designator(QString& text);
    void assignment(const QString& designatorText);

    // Expression checks; each leaves the position after what it accepted.
    bool expression();
    bool simpleExpression();
    bool term();
    bool factor();
    bool callArguments();
    bool constant();
    bool stringConstant();
    // The next token, with the position left where it was; lookStart_ is
    // where the token begins.
    QString peek();
    // The source text of an expression read from the current position.
    bool expressionText(QString& text);

    int nextLine() const { return static_cast<int>(lines_.size()); }
    int emitLine(QString line);
    void setLineTarget(int line, int target);
    void error(qsizetype position, const QString& message);
    // Resolves goto labels and converts expressions to postfix.
    void finish(QStringList& target);

    ScriptSource src_;
    std::vector<QString> lines_;
    std::vector<qsizetype> linePositions_;  // where each line's statement began
    std::vector<int> gotoLines_;
    QHash<QString, int> labels_;
    qsizetype statementStart_ = 0;
    qsizetype lookStart_ = 0;
    bool error_ = false;
    QStringList errors_;
};

}  // namespace km::script
