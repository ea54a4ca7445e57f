#pragma once

#include "designer/editors/SyntaxScanner.h"

#include <QPlainTextEdit>
#include <QStringList>

class QLabel;
class TkmSyntaxHighlighter;

// The editor of scripts and SQL texts: Qt's plain-text editor with the
// scanner's colours, line numbers, auto-indent, smart tab, block indent and
// unindenting backspace, and an error band at the bottom that stays until
// the caret is placed again. The caret stays within the text of its line
// (Qt's editor has no column beyond the line's end). Typing and deleting
// without moving the caret is undone in one step.
class TkmCodeEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TkmCodeEditor(QWidget* parent = nullptr);
    ~TkmCodeEditor() override;

    // The lines without trailing blanks; setting them starts a new history.
    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    void SetLanguage(km::design::TkmSyntaxLanguage language);
    km::design::TkmSyntaxLanguage Language() const { return language_; }
    // Colouring on or off (the plain script pane has none).
    void SetHighlighting(bool on);
    void SetErrorText(const QString& text);
    QString ErrorText() const;
    // Column and line from 1; limited to the text.
    void MoveCaret(int column, int line);
    // Replaces the selection (or inserts at the caret).
    void InsertText(const QString& text);

    int LineNumberWidth() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TkmLineNumberArea;
    void paintLineNumbers(QPaintEvent* event);
    void updateMargins();
    void layoutBands();
    bool enter();
    bool smartTab();
    bool backspaceUnindent();
    void indentSelection(bool indent);

    QWidget* lineNumbers_ = nullptr;
    QLabel* errorBand_ = nullptr;
    TkmSyntaxHighlighter* highlighter_ = nullptr;
    km::design::TkmSyntaxLanguage language_ = km::design::TkmSyntaxLanguage::Script;
    // Set while the editor itself moves the caret (the error stays).
    bool placing_ = false;
};
