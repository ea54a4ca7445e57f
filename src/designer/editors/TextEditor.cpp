/*
 * Implements the memo dialog: a plain-text pane above a code editor for the script in a vertical
 * splitter, with a tool bar and OK/Cancel. An event filter on both panes records which pane last
 * had focus, so the insert, cut, copy and paste buttons and the Insert key act on that pane. The
 * filter also turns Ctrl+Enter into OK. done compiles a non-empty script before accepting, and on
 * OK stores whether the script was shown, the splitter position and the window bounds.
 */
#include "designer/editors/TextEditor.h"

#include "app/Report.h"
#include "designer/DesignerOptions.h"
#include "designer/Icons.h"
#include "designer/editors/CodeEditor.h"
#include "designer/editors/EditorSupport.h"
#include "designer/editors/EditorTexts.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "script/ScriptCompiler.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace km::design;

bool& TkmMemoForm::ScriptShown()
{
    // One flag for the whole process, shared by every memo form and starting true.
    static bool shown = true;
    return shown;
}

TkmMemoForm::TkmMemoForm(QWidget* parent, const Content& content, TkmDesignerOptions& options)
    : QDialog(parent), options_(options), hasText_(content.HasText)
{
    setObjectName(QStringLiteral("TkmMemoForm"));
    setWindowTitle(LoadText(53060));
    resize(560, 420);
    RestoreBounds(*this);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("M1"));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setPlainText(content.Text.join(QLatin1Char('\n')));
    text_->setReadOnly(content.TextReadOnly);
    // The object's own font, at size 10, is used only when UseDefaultFont is set and the object
    // names a font. Otherwise the configured font and size are used.
    const bool objectFont = options.UseDefaultFont && !content.TextFontName.isEmpty();
    text_->setFont(QFont(objectFont ? content.TextFontName : options.TextFontName,
                         objectFont ? 10 : options.TextFontSize));

    script_ = new TkmCodeEditor(this);
    script_->setObjectName(QStringLiteral("M2"));
    script_->SetHighlighting(options.SyntaxHighlight);
    QFont scriptFont(options.ScriptFontName, options.ScriptFontSize);
    scriptFont.setStyleHint(QFont::TypeWriter);
    script_->setFont(scriptFont);
    // A script that holds only the empty skeleton is replaced by the standard one, so the caret
    // position below matches it.
    if (content.Script.isEmpty() || IsEmptyScript(content.Script)) {
        // Typing starts inside the empty script's "begin" and "end".
        script_->SetLines(EmptyScriptLines());
        script_->MoveCaret(static_cast<int>(EmptyScriptLines().at(1).size()) + 1, 2);
    } else {
        script_->SetLines(content.Script);
    }
    script_->setReadOnly(content.ScriptReadOnly);

    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("Splitter"));
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(text_);
    splitter_->addWidget(script_);

    auto* bar = new QHBoxLayout;
    // Without an icon the button shows the hint's plain text. NoFocus keeps keyboard focus and the
    // caret in the pane the button acts on.
    auto tool = [&](const QString& name, int hint, const QString& icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(LoadText(hint));
        if (!icon.isEmpty())
            b->setIcon(Icon(icon));
        else
            b->setText(PlainText(hint));
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        return b;
    };
    QToolButton* expression = tool(QStringLiteral("ExprB"), 53061, QString());
    expression->setText(QStringLiteral("[ƒ]"));
    QToolButton* field = tool(QStringLiteral("FieldB"), 53062, QStringLiteral("insert-fields"));
    QToolButton* cut = tool(QStringLiteral("CutB"), 53091, QStringLiteral("cut"));
    QToolButton* copy = tool(QStringLiteral("CopyB"), 53092, QStringLiteral("copy"));
    QToolButton* paste = tool(QStringLiteral("PasteB"), 53093, QStringLiteral("paste"));
    wrap_ = tool(QStringLiteral("WrapB"), 53063, QString());
    wrap_->setText(QStringLiteral("↵"));
    wrap_->setCheckable(true);
    showScript_ = tool(QStringLiteral("ScriptB"), 53064, QString());
    showScript_->setText(QStringLiteral("Script"));
    showScript_->setCheckable(true);
    bar->addStretch(1);
    auto* ok = new QPushButton(LoadText(55000), this);
    ok->setObjectName(QStringLiteral("OkB"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(LoadText(55001), this);
    cancel->setObjectName(QStringLiteral("CancelB"));
    bar->addWidget(ok);
    bar->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter_, 1);
    layout->addLayout(bar);

    // OK and Cancel both go through done, so the script check and saving of state apply to the OK
    // button as well.
    connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(expression, &QToolButton::clicked, this, [this] {
        if (TkmReportDesigner* designer = DesignerOf(this))
            insertIntoPane(designer->InsertExpression());
    });
    connect(field, &QToolButton::clicked, this, [this] {
        if (TkmReportDesigner* designer = DesignerOf(this))
            insertIntoPane(designer->InsertField());
    });
    // These act on the last focused pane from activePane, not on the button.
    connect(cut, &QToolButton::clicked, this, [this] { activePane()->cut(); });
    connect(copy, &QToolButton::clicked, this, [this] { activePane()->copy(); });
    connect(paste, &QToolButton::clicked, this, [this] { activePane()->paste(); });
    connect(wrap_, &QToolButton::toggled, this, [this](bool on) {
        text_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    });
    connect(showScript_, &QToolButton::toggled, this, [this](bool on) { setScriptVisible(on); });
    // The filter tracks focus and catches keys on both panes. Because only these two are watched,
    // the casts in eventFilter find a pane.
    for (QPlainTextEdit* pane : {text_, static_cast<QPlainTextEdit*>(script_)})
        pane->installEventFilter(this);

    // Without text, only the script pane shows: the toggle is forced on and disabled.
    // setScriptVisible returns early here, so the splitter is not resized.
    if (!hasText_) {
        text_->hide();
        showScript_->setChecked(true);
        showScript_->setEnabled(false);
        lastPane_ = script_;
    } else {
        lastPane_ = text_;
        // Checking the box fires toggled only when its state changes. The explicit call also
        // applies the state when the box stays unchecked and the script must be hidden.
        showScript_->setChecked(ScriptShown());
        setScriptVisible(ScriptShown());
    }
    (hasText_ ? static_cast<QWidget*>(text_) : script_)->setFocus();
}

TkmMemoForm::~TkmMemoForm() = default;

QStringList TkmMemoForm::Text() const
{
    const QString text = text_->toPlainText();
    // An empty pane gives an empty list, not one empty line.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QStringList TkmMemoForm::Script() const
{
    const QStringList lines = script_->Lines();
    return IsEmptyScript(lines) ? QStringList() : lines;
}

// Falls back to the text pane before any pane has had focus.
QPlainTextEdit* TkmMemoForm::activePane() const { return lastPane_ ? lastPane_ : text_; }

void TkmMemoForm::insertIntoPane(const QString& text)
{
    QPlainTextEdit* pane = activePane();
    // Empty insertions and read-only panes are ignored.
    if (text.isEmpty() || pane->isReadOnly())
        return;
    pane->insertPlainText(text);
    pane->setFocus();
}

void TkmMemoForm::setScriptVisible(bool visible)
{
    script_->setVisible(visible);
    if (!visible || !hasText_)
        return;
    const int total = splitter_->height();
    // Example: splitter height 300 and SplitterPos 500 give a top of 260. The bottom is then
    // 300-260 minus the handle width, but never below 20.
    const int top = std::clamp(options_.SplitterPos, 20, std::max(20, total - 40));
    splitter_->setSizes({top, std::max(20, total - top - splitter_->handleWidth())});
}

void TkmMemoForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A script pane higher than the window allows takes half of it.
    if (hasText_ && script_->isVisible() && script_->height() > splitter_->height() - 40)
        splitter_->setSizes({splitter_->height() / 2, splitter_->height() / 2});
}

bool TkmMemoForm::CheckScript()
{
    QStringList compiled;
    QStringList errors;
    // Only the first error is shown and located.
    km::script::ScriptCompiler(script_->Lines()).compile(compiled, errors);
    if (errors.isEmpty())
        return true;
    if (!script_->isVisible())
        showScript_->setChecked(true);
    const auto at = ErrorPosition(errors.first());
    script_->setFocus();
    // With no position in the error text, the caret goes to the first line and column.
    script_->MoveCaret(at ? at->second : 1, at ? at->first : 1);
    script_->SetErrorText(errors.first());
    return false;
}

void TkmMemoForm::done(int result)
{
    // An empty script skips compilation. A failed check returns without calling QDialog::done, so
    // the dialog stays open.
    if (result == mrOk && !IsEmptyScript(script_->Lines()) && !CheckScript())
        return;
    if (result == mrOk) {
        text_->setLineWrapMode(QPlainTextEdit::NoWrap);
        if (hasText_) {
            ScriptShown() = showScript_->isChecked();
            if (script_->isVisible())
                options_.SplitterPos = splitter_->sizes().value(0, options_.SplitterPos);
        }
        SaveBounds(*this);
    }
    QDialog::done(result);
}

bool TkmMemoForm::eventFilter(QObject* watched, QEvent* event)
{
    // Focus on either pane makes it the target of the tool buttons.
    if (event->type() == QEvent::FocusIn)
        lastPane_ = qobject_cast<QPlainTextEdit*>(watched);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is masked so that Ctrl with the numeric-pad Enter also counts as OK.
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::ControlModifier) {
            done(mrOk);
            return true;
        }
        if (key->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
            // The pane receiving the key becomes the target even if its focus event was not seen,
            // and the key is consumed so the pane never handles it.
            lastPane_ = qobject_cast<QPlainTextEdit*>(watched);
            if (TkmReportDesigner* designer = DesignerOf(this))
                insertIntoPane(designer->InsertField());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
