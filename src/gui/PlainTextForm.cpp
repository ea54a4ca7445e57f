/*
 * Shows a text in a plain editor inside a modal form, with cut, copy and paste buttons above it
 * and OK and Cancel below. An event filter on the editor turns Ctrl+Enter into mrOk and Escape
 * into mrCancel. No button is auto-default, so plain Enter stays a line break. TkmLinesEditorForm
 * joins a string list into that text with line feeds and splits it back into lines.
 */
#include "gui/PlainTextForm.h"

#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TkmPlainTextForm::TkmPlainTextForm(const QString& caption, const QString& text, QWidget* parent)
    : TkmModalForm(parent), m1_(new QPlainTextEdit(this)), tools_(new QHBoxLayout)
{
    setWindowTitle(caption);
    setSizeGripEnabled(true);
    resize(480, 320);
    m1_->setObjectName(QStringLiteral("M1"));
    m1_->setPlainText(text);
    m1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The filter sees the editor's keys before the editor does, which eventFilter needs in order
    // to catch Ctrl+Enter and Escape.
    m1_->installEventFilter(this);
    connect(AddToolButton("CutBtn", 53091), &QPushButton::clicked, m1_, &QPlainTextEdit::cut);
    connect(AddToolButton("CopyBtn", 53092), &QPushButton::clicked, m1_, &QPlainTextEdit::copy);
    connect(AddToolButton("PasteBtn", 53093), &QPushButton::clicked, m1_, &QPlainTextEdit::paste);
    tools_->addStretch();
    auto* ok = new QPushButton(LoadText(km::txt::Ok), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setToolTip(LoadText(km::txt::Ok));
    auto* cancel = new QPushButton(LoadText(km::txt::Cancel), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setToolTip(LoadText(km::txt::Cancel));
    for (QPushButton* b : {ok, cancel})
        b->setAutoDefault(false);  // Enter is a line break in the text
    connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools_);
    layout->addWidget(m1_);
    layout->addLayout(buttons);
    m1_->setFocus();
}

QPushButton* TkmPlainTextForm::AddToolButton(const char* objectName, int hint)
{
    auto* button = new QPushButton(LoadText(hint), this);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(LoadText(hint));
    button->setAutoDefault(false);
    // Without focus, a click leaves the cursor and selection in the editor, so cut and copy act on
    // what is selected there.
    button->setFocusPolicy(Qt::NoFocus);
    tools_->addWidget(button);
    return button;
}

QString TkmPlainTextForm::Text() const { return m1_->toPlainText(); }

bool TkmPlainTextForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m1_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & Qt::ControlModifier)) {
            done(mrOk);
            // Returning true keeps the key from reaching the editor.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            done(mrCancel);
            return true;
        }
    }
    return TkmModalForm::eventFilter(watched, event);
}

TkmLinesEditorForm::TkmLinesEditorForm(const QStringList& lines, QWidget* parent)
    : TkmPlainTextForm(LoadText(57000), lines.join(QLatin1Char('\n')), parent)
{
    setObjectName(QStringLiteral("TkmLinesEditorForm"));
}

QStringList TkmLinesEditorForm::Lines() const
{
    // Example: "a\nb\n" splits into "a", "b" and "", and the empty last item is dropped, giving
    // two lines; an empty text gives no lines at all.
    QStringList lines = Text().split(QLatin1Char('\n'));
    // A line break at the very end adds no line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
