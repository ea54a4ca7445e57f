#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace km::script {

// The text of a script being compiled: the source lines joined with a
// carriage return after each, tabs turned into blanks. Reading tokens cuts
// comments out of it; the cuts are remembered so that error positions can be
// given in the text as written.
class ScriptSource {
public:
    static constexpr qsizetype kMaxSize = 32000;

    explicit ScriptSource(const QStringList& lines);

    bool tooLong() const { return text_.size() > kMaxSize; }
    const QString& text() const { return text_; }
    qsizetype size() const { return text_.size(); }
    QChar at(qsizetype i) const { return i >= 0 && i < text_.size() ? text_[i] : QChar(); }

    // The reading position.
    qsizetype pos = 0;

    // Skips control characters and blanks, then takes characters up to the
    // next one of them, removing "{...}" and "//..." comments on the way
    // unless the token begins with a single quote. Returns the token
    // upper-cased, or a single blank at the end of the text.
    QString nextToken();
    // Where the last token began.
    qsizetype tokenStart() const { return tokenStart_; }
    void skipBlanks();

    // "Line L/C" of a position: blanks are skipped first, then the lengths of
    // the comments removed before it are added back.
    QString location(qsizetype position) const;

private:
    // Removes a comment starting at from; returns false when there is none.
    bool cutComment(qsizetype from);

    QStringList lines_;
    QString text_;
    qsizetype tokenStart_ = 0;
    std::vector<std::pair<qsizetype, qsizetype>> comments_;  // start, length
};

}  // namespace km::script
