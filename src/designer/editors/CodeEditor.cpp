/*
 * Builds the script and SQL editor on Qt's plain-text editor and routes its special keys into the
 * indentation rules of CodeEditing. A highlighter colours each block from one scan of the whole
 * text, a side strip paints line numbers from the editor's block geometry, and a label along the
 * bottom shows an error until the caret moves, unless the editor itself is placing it. The
 * viewport margins leave room for both strips and are recomputed when the line count or the error
 * changes. keyPressEvent takes Enter, Tab, Backspace and Ctrl+I/U before the base editor sees
 * them, and makes its edits through a QTextCursor.
 */
#include "designer/editors/CodeEditor.h"

#include "designer/editors/CodeEditing.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSyntaxHighlighter>
#include <QTextBlock>

using namespace km::design;

// Colours the text by the scanner. The whole text is scanned once per
// change; a block's state is the hash of its codes and of the code of its
// line break, so that a comment opened or closed re-colours the blocks
// after it.
class TkmSyntaxHighlighter : public QSyntaxHighlighter {
public:
    explicit TkmSyntaxHighlighter(QTextDocument* document) : QSyntaxHighlighter(static_cast<QObject*>(nullptr))
    {
        // Connected before the highlighter's own handler, so the codes are
        // stale before any block is coloured.
        connect(document, &QTextDocument::contentsChange, this, [this] { codes_.clear(); });
        setDocument(document);
    }

    // Both are read at each highlightBlock; after changing either, Refresh must run for the
    // colours to follow.
    TkmSyntaxLanguage Language = TkmSyntaxLanguage::Script;
    bool Enabled = true;

    void Refresh()
    {
        codes_.clear();
        rehighlight();
    }

protected:
    void highlightBlock(const QString& text) override
    {
        if (!Enabled)
            return;
        // Rescanned lazily once after each change; the extra plain code stands for the last
        // block's missing line break, so every block can take text.size() + 1 codes.
        if (codes_.isEmpty())
            codes_ = ScanSyntax(document()->toPlainText(), Language) + QByteArray(1, scPlain);
        // The codes are indexed by document position, which counts one per character plus one per
        // line break, the same as toPlainText.
        const int start = currentBlock().position();
        const QByteArray block = codes_.mid(start, text.size() + 1);
        int run = 0;
        // Run-length walk: i advances until the code changes or the text ends, then [run, i) gets
        // one format; e.g. codes A, A, B on "xyz" format [0, 2) and then [2, 3).
        for (int i = 1; i <= text.size(); ++i) {
            if (i < text.size() && block.at(i) == block.at(run))
                continue;
            const auto code = static_cast<TkmSyntaxCode>(block.at(run));
            if (code != scPlain) {
                const TkmSyntaxStyle style = SyntaxStyle(code);
                QTextCharFormat format;
                if (style.Color.isValid())
                    format.setForeground(style.Color);
                format.setFontWeight(style.Bold ? QFont::Bold : QFont::Normal);
                format.setFontItalic(style.Italic);
                setFormat(run, i - run, format);
            }
            run = i;
        }
        // Masking the sign bit keeps the state at 0 or above, apart from Qt's default of -1 for an
        // unset block.
        setCurrentBlockState(static_cast<int>(qHash(block) & 0x7fffffff));
    }

private:
    QByteArray codes_;
};

// The strip left of the text with the line numbers.
class TkmLineNumberArea : public QWidget {
public:
    explicit TkmLineNumberArea(TkmCodeEditor* editor) : QWidget(editor), editor_(editor) {}
    QSize sizeHint() const override { return {editor_->LineNumberWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { editor_->paintLineNumbers(event); }

private:
    TkmCodeEditor* editor_;
};

TkmCodeEditor::TkmCodeEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("TSyntaxMemo"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab has to reach keyPressEvent for the smart tab instead of moving focus.
    setTabChangesFocus(false);
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    highlighter_ = new TkmSyntaxHighlighter(document());
    lineNumbers_ = new TkmLineNumberArea(this);
    errorBand_ = new QLabel(this);
    errorBand_->setObjectName(QStringLiteral("ErrorBand"));
    errorBand_->setAutoFillBackground(true);
    QPalette palette = errorBand_->palette();
    palette.setColor(QPalette::Window, Qt::red);
    palette.setColor(QPalette::WindowText, Qt::white);
    errorBand_->setPalette(palette);
    errorBand_->setContentsMargins(6, 3, 6, 3);
    errorBand_->hide();
    // More lines can need another digit, so the left margin is recomputed.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateMargins(); });
    // Scrolling shifts the painted numbers by dy; other updates repaint only the rows of the
    // changed rectangle.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy)
            lineNumbers_->scroll(0, dy);
        else
            lineNumbers_->update(0, rect.y(), lineNumbers_->width(), rect.height());
    });
    // Any caret move the user makes hides the error; moves made while placing_ is set keep it.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!placing_)
            SetErrorText(QString());
    });
    updateMargins();
}

TkmCodeEditor::~TkmCodeEditor() = default;

QStringList TkmCodeEditor::Lines() const
{
    QStringList lines;
    for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) {
        QString text = b.text();
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        lines << text;
    }
    return lines;
}

void TkmCodeEditor::SetLines(const QStringList& lines)
{
    // placing_ stops setPlainText's caret move from clearing the error; MoveCaret below clears it
    // anyway, so loading lines always hides the band.
    placing_ = true;
    setPlainText(lines.join(QLatin1Char('\n')));
    placing_ = false;
    MoveCaret(1, 1);
}

void TkmCodeEditor::SetLanguage(TkmSyntaxLanguage language)
{
    language_ = language;
    highlighter_->Language = language;
    highlighter_->Refresh();
}

void TkmCodeEditor::SetHighlighting(bool on)
{
    highlighter_->Enabled = on;
    highlighter_->Refresh();
}

void TkmCodeEditor::SetErrorText(const QString& text)
{
    if (text == errorBand_->text())
        return;
    errorBand_->setText(text);
    errorBand_->setVisible(!text.isEmpty());
    updateMargins();
}

QString TkmCodeEditor::ErrorText() const { return errorBand_->text(); }

void TkmCodeEditor::MoveCaret(int column, int line)
{
    // Because the error is cleared first, a caller showing an error at a position must call
    // SetErrorText after MoveCaret.
    SetErrorText(QString());
    const QTextBlock block = document()->findBlockByNumber(std::clamp(line, 1, blockCount()) - 1);
    QTextCursor cursor(block);
    // block.length() includes the line break, so the upper bound is the position after the last
    // character; e.g. on "abc" column 10 lands after the c.
    cursor.setPosition(block.position() + std::clamp(column - 1, 0, static_cast<int>(block.length()) - 1));
    placing_ = true;
    setTextCursor(cursor);
    placing_ = false;
    ensureCursorVisible();
}

void TkmCodeEditor::InsertText(const QString& text)
{
    if (isReadOnly())
        return;
    textCursor().insertText(text);
}

int TkmCodeEditor::LineNumberWidth() const
{
    int digits = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10)
        ++digits;
    // At least two digit widths plus 8 pixels; e.g. 150 lines take three digits, 5 lines still
    // take two.
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(2, digits);
}

void TkmCodeEditor::updateMargins()
{
    const int band = errorBand_->isVisible() ? errorBand_->sizeHint().height() : 0;
    setViewportMargins(LineNumberWidth(), 0, 0, band);
    layoutBands();
}

void TkmCodeEditor::layoutBands()
{
    const QRect r = contentsRect();
    lineNumbers_->setGeometry(r.left(), r.top(), LineNumberWidth(), r.height());
    const int band = errorBand_->sizeHint().height();
    errorBand_->setGeometry(r.left(), r.bottom() + 1 - band, r.width(), band);
}

void TkmCodeEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    layoutBands();
}

void TkmCodeEditor::paintLineNumbers(QPaintEvent* event)
{
    QPainter painter(lineNumbers_);
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Mid));
    QTextBlock block = firstVisibleBlock();
    // Block geometry is in document coordinates; contentOffset turns it into viewport coordinates,
    // matching the strip's rows.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        // Blocks outside the exposed rectangle or hidden draw nothing; numbers are 1-based and
        // right-aligned 4 pixels from the strip's edge.
        if (block.isVisible() && top + height >= event->rect().top())
            painter.drawText(0, top, lineNumbers_->width() - 4, height, Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top += height;
    }
}

bool TkmCodeEditor::enter()
{
    QTextCursor cursor = textCursor();
    // A selection is replaced by the line break, like typing over it.
    cursor.removeSelectedText();
    const QString before = cursor.block().text().left(cursor.positionInBlock());
    const int indent = IndentAfterSplit(before, cursor.positionInBlock() + 1);
    cursor.beginEditBlock();
    // The split line keeps no trailing blanks.
    int trailing = 0;
    while (trailing < before.size() && before.at(before.size() - 1 - trailing) == QLatin1Char(' '))
        ++trailing;
    // Trailing blanks are dropped only when something else precedes them; on an all-blank line
    // they stay and IndentAfterSplit carries the caret column over, e.g. four blanks with the
    // caret at column 5 give a new line indented by 4.
    if (trailing < before.size())
        for (int i = 0; i < trailing; ++i)
            cursor.deletePreviousChar();
    cursor.insertText(QStringLiteral("\n") + QString(indent, QLatin1Char(' ')));
    cursor.endEditBlock();
    setTextCursor(cursor);
    return true;
}

bool TkmCodeEditor::smartTab()
{
    QTextCursor cursor = textCursor();
    const int line = cursor.blockNumber() + 1;
    const int column = cursor.positionInBlock() + 1;
    const int target = SmartTabTarget(Lines(), line, column);
    // A target of 0 or one not right of the caret inserts nothing; Tab is still consumed, so no
    // tab character enters the text.
    const int blanks = target > column ? target - column : 0;
    cursor.insertText(QString(blanks, QLatin1Char(' ')));
    setTextCursor(cursor);
    return true;
}

bool TkmCodeEditor::backspaceUnindent()
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return false;
    const int target = UnindentTarget(Lines(), cursor.blockNumber() + 1, cursor.positionInBlock() + 1);
    if (target <= 0)
        return false;
    // UnindentTarget returns a column left of the caret, so this selects the blanks back to it;
    // e.g. caret at column 5 and target 3 remove two blanks.
    cursor.setPosition(cursor.block().position() + target - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
    return true;
}

void TkmCodeEditor::indentSelection(bool indent)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextBlock first = document()->findBlock(start);
    QTextBlock last = document()->findBlock(end);
    // A selection ending in column 1 leaves that line out.
    if (last != first && end == last.position())
        last = last.previous();
    QStringList lines;
    for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next())
        lines << b.text();
    // Indent always adds two blanks; unindent takes what UnindentCount allows, 0 when a non-blank
    // line starts at column 1.
    const int count = indent ? 2 : UnindentCount(lines);
    if (count <= 0)
        return;
    // A separate cursor makes the edits, and its edit block makes the whole block change one undo
    // step.
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next()) {
        edit.setPosition(b.position());
        if (indent) {
            edit.insertText(QStringLiteral("  "));
        } else if (!b.text().trimmed().isEmpty()) {
            edit.setPosition(b.position() + count, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        }
    }
    edit.endEditBlock();
}

void TkmCodeEditor::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is masked so keypad Enter counts as an unmodified Enter.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (!isReadOnly()) {
        const int key = event->key();
        bool done = false;
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier)
            done = enter();
        else if (key == Qt::Key_Tab && mods == Qt::NoModifier)
            done = smartTab();
        else if (key == Qt::Key_Backspace && mods == Qt::NoModifier) {
            SetErrorText(QString());
            done = backspaceUnindent();
        } else if (key == Qt::Key_Delete && mods == Qt::NoModifier)
            SetErrorText(QString());
        else if ((key == Qt::Key_I || key == Qt::Key_U) && mods == Qt::ControlModifier) {
            indentSelection(key == Qt::Key_I);
            done = true;
        }
        if (done) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}
