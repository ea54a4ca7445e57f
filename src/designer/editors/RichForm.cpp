/*
 * Runs the rich-text editor dialog over a private copy of an object's RTF. The constructor loads
 * the bytes into text_, and both a QTextEdit and a TkmRichRuler work on that same document. Every
 * change of caret, selection, format or content calls followSelection. It reads the selection's
 * attributes through AttributesOf and shows them on the tool bar buttons, the two font boxes and
 * the ruler. Tool bar and ruler actions change the document through the editor or the RichEditing
 * helpers, then call followSelection and give the focus back to the text. EditRichText writes the
 * result back to the object only after OK, and only when the bytes differ.
 */
#include "designer/editors/RichForm.h"

#include "designer/DesignerForm.h"
#include "designer/HelpWindow.h"
#include "designer/Icons.h"
#include "designer/controls/FontComboBox.h"
#include "designer/editors/EditorSupport.h"
#include "designer/editors/RichRuler.h"
#include "model/RichView.h"
#include "platform/Font.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "platform/TextIds.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace km::design;

namespace {

// The tool tips the program has no text of its own for.
const char* const kOpenHint = "打开 RTF 文件";
const char* const kSaveAsHint = "另存为 RTF 文件";
const char* const kBulletsHint = "项目符号";
// Pixels between the editor's frame and the text; the ruler reads it back as the document margin.
constexpr int kEditMargin = 4;

QStringList rtfFilters()
{
    // The RTF filter must stay first, because saveFile adds ".rtf" only when filter index 0 was
    // chosen.
    return {LoadText(km::txt::RtfFileFilter) + QStringLiteral(" (*.rtf)"), LoadText(55221) + QStringLiteral(" (*)")};
}

}  // namespace

TkmRichForm::TkmRichForm(QWidget* parent, const QByteArray& rtf) : QDialog(parent)
{
    setObjectName(QStringLiteral("TkmRichForm"));
    setWindowTitle(QStringLiteral("Rich Edit "));
    resize(600, 440);
    // This runs after the default size, so stored bounds override 600 × 440; they are saved again
    // only when OK closes the dialog.
    RestoreBounds(*this);

    editor_ = new QTextEdit(this);
    editor_->setObjectName(QStringLiteral("RichEdit"));
    editor_->setAcceptRichText(false);  // pasted text takes the format at the caret
    load(rtf);
    // The text keeps its own default font, not the window's.
    const QFont font = text_.document().defaultFont();
    // From here on, the editor shows and changes the document owned by text_.
    editor_->setDocument(&text_.document());
    text_.document().setDefaultFont(font);
    // The ruler keeps a reference to the editor and reads its viewport and scroll bar to place its
    // markers.
    ruler_ = new TkmRichRuler(*editor_, this);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(1);
    buildToolBar(*bar);

    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton(PlainText(53190), this);
    help->setObjectName(QStringLiteral("HelpB"));
    auto* ok = new QPushButton(LoadText(km::txt::Ok), this);
    ok->setObjectName(QStringLiteral("OkB"));
    // None of the buttons is an auto default. Return in the font size box can then apply the size
    // without also pressing a button and closing the dialog.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(LoadText(km::txt::Cancel), this);
    cancel->setObjectName(QStringLiteral("CancelB"));
    cancel->setAutoDefault(false);
    help->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(ruler_);
    layout->addWidget(editor_, 1);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(help, &QPushButton::clicked, this, &TkmRichForm::showHelp);
    // The dragged indents go to the paragraphs of the editor's current selection, through a copy
    // of its cursor.
    connect(ruler_, &TkmRichRuler::indentsChanged, this, [this](const TkmIndents& indents) {
        QTextCursor cursor = editor_->textCursor();
        ApplyIndents(cursor, indents);
        editor_->setFocus();
    });
    // All of these signals are connected, because some changes raise only one of them; a format
    // change at a caret that has not moved is one such case.
    connect(editor_, &QTextEdit::cursorPositionChanged, this, &TkmRichForm::followSelection);
    connect(editor_, &QTextEdit::selectionChanged, this, &TkmRichForm::followSelection);
    connect(editor_, &QTextEdit::currentCharFormatChanged, this, &TkmRichForm::followSelection);
    // Undo changes paragraphs without moving the caret.
    connect(&text_.document(), &QTextDocument::contentsChanged, this, &TkmRichForm::followSelection);
    // Shows the loaded text's attributes before the first edit.
    followSelection();
    editor_->setFocus();
}

// The member text_ is destroyed before the QDialog base deletes its child editor, so the editor
// must let go of the document here first.
TkmRichForm::~TkmRichForm()
{
    // The document belongs to the text, not to the editor.
    editor_->setDocument(nullptr);
}

void TkmRichForm::buildToolBar(QHBoxLayout& bar)
{
    // Tool buttons take no focus, so clicking one leaves the caret and selection in the text.
    const auto tool = [&](const char* name, const QString& hint, const QString& icon, bool checkable) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        if (!icon.isEmpty())
            b->setIcon(Icon(icon));
        b->setAutoRaise(true);
        b->setCheckable(checkable);
        b->setFocusPolicy(Qt::NoFocus);
        bar.addWidget(b);
        return b;
    };
    const auto gap = [&bar] { bar.addSpacing(6); };
    QToolButton* open = tool("OpenB", QString::fromUtf8(kOpenHint), QStringLiteral("open"), false);
    QToolButton* save = tool("SaveB", QString::fromUtf8(kSaveAsHint), QStringLiteral("save"), false);
    gap();
    QToolButton* undo = tool("UndoB", LoadText(53094), QStringLiteral("undo"), false);
    gap();
    bold_ = tool("BoldB", LoadText(53115), QStringLiteral("bold"), true);
    italic_ = tool("ItalicB", LoadText(53116), QStringLiteral("italic"), true);
    underline_ = tool("UnderlineB", LoadText(53117), QStringLiteral("underline"), true);
    gap();
    left_ = tool("LeftB", LoadText(53107), QStringLiteral("align-left"), true);
    center_ = tool("CenterB", LoadText(53109), QStringLiteral("align-center"), true);
    right_ = tool("RightB", LoadText(53108), QStringLiteral("align-right"), true);
    bullets_ = tool("BulletB", QString::fromUtf8(kBulletsHint), QStringLiteral("bullets"), true);
    gap();
    QToolButton* fontDialog = tool("FontB", LoadText(53522), QStringLiteral("font"), false);
    fontName_ = new TkmFontComboBox(this);
    fontName_->setObjectName(QStringLiteral("FontName"));
    fontName_->setToolTip(LoadText(53121));
    bar.addWidget(fontName_);
    fontSize_ = new QComboBox(this);
    fontSize_->setObjectName(QStringLiteral("FontSize"));
    fontSize_->setToolTip(LoadText(53120));
    fontSize_->setEditable(true);
    // Sizes typed into the box are applied but never added to its list.
    fontSize_->setInsertPolicy(QComboBox::NoInsert);
    fontSize_->setFixedWidth(56);
    for (const int size : FontSizeChoices())
        fontSize_->addItem(QString::number(size));
    bar.addWidget(fontSize_);
    gap();
    // This button has no picture, only the text "[ƒ]".
    QToolButton* expression = tool("ExprB", LoadText(53061), QString(), false);
    expression->setText(QStringLiteral("[ƒ]"));
    QToolButton* field = tool("FieldB", LoadText(53062), QStringLiteral("insert-fields"), false);
    bar.addStretch(1);

    // The group makes the three alignment buttons exclusive.
    auto* alignment = new QButtonGroup(this);
    for (QToolButton* b : {left_, center_, right_})
        alignment->addButton(b);

    connect(open, &QToolButton::clicked, this, &TkmRichForm::openFile);
    connect(save, &QToolButton::clicked, this, &TkmRichForm::saveFile);
    connect(undo, &QToolButton::clicked, editor_, &QTextEdit::undo);
    // The undo button starts disabled and then follows the document's undoAvailable signal.
    undo->setEnabled(false);
    connect(&text_.document(), &QTextDocument::undoAvailable, undo, &QToolButton::setEnabled);
    // Each style button passes its new checked state. Only the weight, italic or underline
    // property is merged, so the other properties of each character stay.
    connect(bold_, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(f);
    });
    connect(italic_, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        mergeFormat(f);
    });
    connect(underline_, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        mergeFormat(f);
    });
    connect(left_, &QToolButton::clicked, this, [this] { setAlignment(Qt::AlignLeft); });
    connect(center_, &QToolButton::clicked, this, [this] { setAlignment(Qt::AlignHCenter); });
    connect(right_, &QToolButton::clicked, this, [this] { setAlignment(Qt::AlignRight); });
    connect(bullets_, &QToolButton::clicked, this, [this](bool on) {
        QTextCursor cursor = editor_->textCursor();
        ApplyBullets(cursor, on);
        followSelection();
        editor_->setFocus();
    });
    connect(fontDialog, &QToolButton::clicked, this, &TkmRichForm::chooseFont);
    connect(fontName_, &TkmFontComboBox::fontChosen, this, [this](const QString& family) {
        QTextCursor cursor = editor_->textCursor();
        ApplyFamily(cursor, family);
        // The changed cursor is handed back to the editor, so that its current format, and with it
        // followSelection, shows the new family.
        editor_->setTextCursor(cursor);
        followSelection();
        editor_->setFocus();
    });
    // The size is applied both on choosing an entry and on Return in the typed text.
    connect(fontSize_, &QComboBox::activated, this, &TkmRichForm::applySize);
    connect(fontSize_->lineEdit(), &QLineEdit::returnPressed, this, &TkmRichForm::applySize);
    connect(expression, &QToolButton::clicked, this, [this] {
        if (TkmReportDesigner* designer = DesignerOf(this))
            insertText(designer->InsertExpression());
    });
    connect(field, &QToolButton::clicked, this, [this] {
        if (TkmReportDesigner* designer = DesignerOf(this))
            insertText(designer->InsertField());
    });
    // The expression and field buttons work only when the dialog finds a designer above it.
    expression->setEnabled(DesignerOf(this) != nullptr);
    field->setEnabled(DesignerOf(this) != nullptr);
}

void TkmRichForm::load(const QByteArray& rtf)
{
    // Loading is no step the user can undo.
    QTextDocument& document = text_.document();
    // Room between the frame and the text (the RTF knows no margin); set
    // before the text, so that it counts as no change.
    document.setDocumentMargin(kEditMargin);
    document.setUndoRedoEnabled(false);
    text_.loadRtf(rtf);
    document.setUndoRedoEnabled(true);
}

void TkmRichForm::SetReadOnly(bool readOnly)
{
    editor_->setReadOnly(readOnly);
    ruler_->setEnabled(!readOnly);
    // Every tool button except save is switched, so read-only text can still be written to a file.
    for (QWidget* w : findChildren<QToolButton*>())
        if (w->objectName() != QLatin1String("SaveB"))
            w->setEnabled(!readOnly);
    fontName_->setEnabled(!readOnly);
    // A disabled ruler ignores presses, so its markers cannot be dragged either.
    fontSize_->setEnabled(!readOnly);
}

void TkmRichForm::followSelection()
{
    const TkmRichAttributes a = AttributesOf(editor_->textCursor());
    const auto show = [](QToolButton* b, bool on) {
        // The blocker keeps the display from sending toggled signals while it updates.
        const QSignalBlocker blocker(b);
        b->setChecked(on);
    };
    show(bold_, a.Bold);
    show(italic_, a.Italic);
    show(underline_, a.Underline);
    // Left shows as pressed whenever neither center nor right is set, so justified text also shows
    // left.
    show(left_, !(a.Alignment & (Qt::AlignHCenter | Qt::AlignRight)));
    show(center_, a.Alignment & Qt::AlignHCenter);
    show(right_, a.Alignment & Qt::AlignRight);
    show(bullets_, a.Bullet);
    fontName_->ShowFont(a.Family);
    // While the user types a size, the box is not overwritten. Mixed sizes (Size 0) show an empty
    // box.
    if (!fontSize_->lineEdit()->hasFocus()) {
        const QSignalBlocker blocker(fontSize_);
        fontSize_->setEditText(a.Size > 0 ? QString::number(a.Size) : QString());
    }
    ruler_->SetIndents(a.Indents);
}

void TkmRichForm::mergeFormat(const QTextCharFormat& format)
{
    editor_->mergeCurrentCharFormat(format);
    followSelection();
    editor_->setFocus();
}

void TkmRichForm::setAlignment(Qt::Alignment alignment)
{
    editor_->setAlignment(alignment);
    followSelection();
    editor_->setFocus();
}

void TkmRichForm::applySize()
{
    // An invalid entry such as "abc" or "2000" parses to 0 and only puts the text's size back in
    // the box. "12.5" is merged as 12.5 points.
    const double size = ParseFontSize(fontSize_->currentText());
    if (size <= 0) {
        followSelection();  // back to the size the text has
        return;
    }
    QTextCharFormat f;
    f.setFontPointSize(size);
    mergeFormat(f);
}

void TkmRichForm::chooseFont()
{
    // Strike-out and colour come from the caret's format, not from the whole selection.
    const QTextCharFormat current = editor_->currentCharFormat();
    const TkmRichAttributes a = AttributesOf(editor_->textCursor());
    km::Font font;
    // A mixed family falls back to the document default. A mixed size gives 10, and 10.5 rounds to
    // 11.
    font.name = a.Family.isEmpty() ? text_.document().defaultFont().family() : a.Family;
    font.size = a.Size > 0 ? static_cast<int>(std::lround(a.Size)) : 10;
    font.style = (a.Bold ? km::fsBold : 0) | (a.Italic ? km::fsItalic : 0) | (a.Underline ? km::fsUnderline : 0) |
                 (current.fontStrikeOut() ? km::fsStrikeOut : 0);
    if (current.hasProperty(QTextFormat::ForegroundBrush))
        font.color = km::fromQColor(current.foreground().color());
    const std::optional<km::Font> chosen = Interaction().ChooseFont(font);
    if (!chosen)
        return;
    QTextCursor cursor = editor_->textCursor();
    // The family change and the style merge become one undo step.
    cursor.beginEditBlock();
    ApplyFamily(cursor, chosen->name);
    // The editor takes the cursor that ApplyFamily changed, so the merge below acts on the same
    // selection.
    editor_->setTextCursor(cursor);
    QTextCharFormat f;
    f.setFontPointSize(chosen->size);
    f.setFontWeight(chosen->style & km::fsBold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(chosen->style & km::fsItalic);
    f.setFontUnderline(chosen->style & km::fsUnderline);
    f.setFontStrikeOut(chosen->style & km::fsStrikeOut);
    f.setForeground(km::toQColor(chosen->color));
    editor_->mergeCurrentCharFormat(f);
    cursor.endEditBlock();
    followSelection();
}

void TkmRichForm::openFile()
{
    const auto chosen = Interaction().ChooseFile(TkmFileDialogKind::Open, QString::fromUtf8(kOpenHint), rtfFilters(), 0,
                                                 QString());
    if (!chosen)
        return;
    QFile file(chosen->FileName);
    // A file that cannot be opened shows the name and the reason, and the text stays as it was.
    if (!file.open(QIODevice::ReadOnly)) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), chosen->FileName + QStringLiteral(": ") + file.errorString());
        return;
    }
    // The file replaces the whole text, the same way as the bytes given to the constructor.
    load(file.readAll());
    followSelection();
}

void TkmRichForm::saveFile()
{
    const auto chosen = Interaction().ChooseFile(TkmFileDialogKind::Save, QString::fromUtf8(kSaveAsHint), rtfFilters(), 0,
                                                 QString());
    if (!chosen)
        return;
    QString name = chosen->FileName;
    // With the RTF filter, "notes" becomes "notes.rtf" and "A.RTF" stays as it is. With the
    // all-files filter, the name stays as typed.
    if (chosen->FilterIndex == 0 && !name.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive))
        name += QStringLiteral(".rtf");
    QSaveFile file(name);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so any failing
    // step leaves an existing file untouched and shows the error.
    if (!file.open(QIODevice::WriteOnly) || file.write(text_.saveRtf()) < 0 || !file.commit())
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), name + QStringLiteral(": ") + file.errorString());
}

void TkmRichForm::insertText(const QString& text)
{
    // An empty text, or a read-only editor, inserts nothing.
    if (text.isEmpty() || editor_->isReadOnly())
        return;
    // The text is inserted as plain text and takes the format at the caret.
    editor_->insertPlainText(text);
    editor_->setFocus();
}

void TkmRichForm::showHelp()
{
    TkmHelpWindow::ShowFor(*this, QStringLiteral("rich"));
}

void TkmRichForm::done(int result)
{
    // The window bounds are stored only when OK closes the dialog.
    if (result == mrOk)
        SaveBounds(*this);
    QDialog::done(result);
}

namespace km::design {

bool EditRichText(QWidget* parent, TkmRichView& view)
{
    // The object's current text as RTF; it is kept to tell whether the edit changed anything.
    const QByteArray before = view.RichText.saveRtf();
    const bool readOnly = view.Restrictions & rsDontEditMemo;
    TkmRichForm form(parent, before);
    form.SetReadOnly(readOnly);
    // A read-only object can be viewed but never written back, whatever button closes the dialog.
    if (form.exec() != mrOk || readOnly)
        return false;
    const QByteArray after = form.Rtf();
    // Unchanged text gives back the very bytes it was given, so an OK without edits changes
    // nothing and skips BeforeChange.
    if (after == before)
        return false;
    // The before-change service runs before the object's text is replaced.
    BeforeChange(parent);
    view.RichText.loadRtf(after);
    return true;
}

}  // namespace km::design
