#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace km::script {

class TkmVariables;

// Walks an expression and collects the calls of chosen functions (the
// aggregates), looking into function arguments and into the expression texts
// of the variables it meets. The three lists belong to the caller.
class TkmFunctionSplitter {
public:
    // matchList: names of the functions to collect; variables: values are
    // expression texts; output: receives the collected call texts.
    TkmFunctionSplitter(const QStringList& matchList, const TkmVariables& variables, QStringList& output);

    void CollectCalls(const QString& text);

private:
    bool isMatch(const QString& name) const;
    // Splits a variable's expression text; a variable that refers back to
    // itself, directly or through others, is not entered again.
    void collectVariable(int index);

    const QStringList& matchList_;
    const TkmVariables& variables_;
    QStringList& output_;
    QSet<QString> expanding_;
};

}  // namespace km::script
