#pragma once

#include "designer/editors/RichEditing.h"
#include "platform/RichDocument.h"

#include <QByteArray>
#include <QDialog>

class QComboBox;
class QHBoxLayout;
class QTextCharFormat;
class QTextEdit;
class QToolButton;
class TkmFontComboBox;
class TkmRichRuler;
class TkmRichView;

// "Rich Edit ": the rich-text object's editor. A tool bar (open and save
// as RTF files, undo, bold, italic, underline, alignment, bullets, the font
// dialog, font name and size, insert expression and data field) over a
// ruler with the current paragraph's indent markers and the text; OK,
// Cancel and Help below. The tool bar and the ruler follow the selection.
class TkmRichForm : public QDialog {
    Q_OBJECT
public:
    // Edits a copy of the RTF text.
    TkmRichForm(QWidget* parent, const QByteArray& rtf);
    ~TkmRichForm() override;

    // The text as RTF: the very bytes given while nothing was changed.
    QByteArray Rtf() const { return text_.saveRtf(); }
    void SetReadOnly(bool readOnly);

    QTextEdit* Editor() const { return editor_; }
    TkmRichRuler* Ruler() const { return ruler_; }
    void done(int result) override;

private:
    void buildToolBar(QHBoxLayout& bar);
    // Shows the selection's attributes in the tool bar and on the ruler.
    void followSelection();
    void mergeFormat(const QTextCharFormat& format);
    void setAlignment(Qt::Alignment alignment);
    void applySize();
    void chooseFont();
    void openFile();
    void saveFile();
    void insertText(const QString& text);
    void showHelp();
    void load(const QByteArray& rtf);

    km::RichDocument text_;
    QTextEdit* editor_ = nullptr;
    TkmRichRuler* ruler_ = nullptr;
    TkmFontComboBox* fontName_ = nullptr;
    QComboBox* fontSize_ = nullptr;
    QToolButton* bold_ = nullptr;
    QToolButton* italic_ = nullptr;
    QToolButton* underline_ = nullptr;
    QToolButton* left_ = nullptr;
    QToolButton* center_ = nullptr;
    QToolButton* right_ = nullptr;
    QToolButton* bullets_ = nullptr;
};

namespace km::design {

// Opens the editor on the object; OK writes the changed text back (after
// the designer's before-change service). True when the text changed.
bool EditRichText(QWidget* parent, TkmRichView& view);

}  // namespace km::design
