#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// Colours SQL text: key words, quoted texts, numbers, ":name" parameters
// and comments ("--" to the end of the line, "/* */" over several lines).
class TkmSqlHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit TkmSqlHighlighter(QTextDocument* document);

    // The formats used, for whoever shows or checks them.
    const QTextCharFormat& KeywordFormat() const { return keyword_; }
    const QTextCharFormat& TextFormat() const { return text_; }
    const QTextCharFormat& NumberFormat() const { return number_; }
    const QTextCharFormat& ParameterFormat() const { return parameter_; }
    const QTextCharFormat& CommentFormat() const { return comment_; }

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat keyword_;
    QTextCharFormat text_;
    QTextCharFormat number_;
    QTextCharFormat parameter_;
    QTextCharFormat comment_;
};
