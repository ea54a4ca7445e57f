/*
 * Provides modal editors for report objects: a picture, the highlight of memo views, a display
 * format, a tag and the restriction bits. Each builds its dialog, runs it and writes back only on
 * OK. The picture, highlight and tag editors call BeforeChange on the parent just before writing.
 * Picture and highlight return true after any OK. The format and tag editors return true only when
 * a value differed. The restrictions editor writes on every OK but returns true only if some view
 * changed. Expression buttons open the builder through the designer form or designer found from
 * the parent.
 */
#include "designer/editors/ObjectEditors.h"

#include "app/Report.h"
#include "designer/DesignerForm.h"
#include "designer/Editors.h"
#include "designer/editors/EditorSupport.h"
#include "designer/editors/EditorTexts.h"
#include "model/MemoView.h"
#include "model/PictureView.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace km::design {

namespace {

// The preview box of the picture editor.
class PicturePreview : public QWidget {
public:
    explicit PicturePreview(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Preview"));
        setMinimumSize(240, 200);
    }
    TkmPicture Picture;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The preview is filled white with a mid-grey frame. With no graphic or an empty one, the
        // "none" text is centred horizontally at y 100.
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        const TkmGraphic* g = Picture.Graphic();
        if (!g || g->Empty()) {
            p.setPen(Qt::black);
            const QString none = LoadText(55076);
            p.drawText((width() - p.fontMetrics().horizontalAdvance(none)) / 2, 100, none);
            return;
        }
        // The box is inset 2 pixels inside the frame. Only graphics larger than the box are scaled
        // down, keeping their aspect, and the result is centred. For example, a 240 by 200 preview
        // gives a 236 by 196 box, so a 480 by 100 graphic becomes 236 by 49, drawn at y 2 + (196 -
        // 49) / 2 = 75.
        const QRect box = rect().adjusted(2, 2, -2, -2);
        QSize size(g->Width(), g->Height());
        if (size.width() > box.width() || size.height() > box.height())
            size.scale(box.size(), Qt::KeepAspectRatio);
        g->Draw(p, QRect(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2,
                         size.width(), size.height()));
    }
};

bool pasteImage(TkmPicture& picture)
{
    const QImage image = QApplication::clipboard()->image();
    // With no image on the clipboard, the picture is left untouched and false is returned.
    if (image.isNull())
        return false;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The image is stored as BMP bytes, whatever form it had on the clipboard.
    image.save(&buffer, "BMP");
    picture.Assign(TkmGraphicKind::Bitmap, data);
    return true;
}

// A colour button showing its colour in a bar.
class ColorButton : public QPushButton {
public:
    ColorButton(const QString& text, km::Color color, QWidget* parent) : QPushButton(text, parent), color_(color)
    {
        connect(this, &QPushButton::clicked, this, [this] {
            const QColor chosen = QColorDialog::getColor(km::toQColor(color_), this);
            // Cancelling the colour dialog gives an invalid colour, so the current colour is kept.
            if (chosen.isValid())
                SetColor(km::fromQColor(chosen));
        });
        SetColor(color);
    }
    km::Color Color() const { return color_; }
    void SetColor(km::Color color)
    {
        color_ = color;
        QPixmap bar(24, 6);
        // The icon is a 24 by 6 bar, and kNoColor is shown as transparent.
        bar.fill(color == km::kNoColor ? Qt::transparent : km::toQColor(color));
        setIcon(QIcon(bar));
    }

private:
    km::Color color_;
};

QToolButton* expressionButton(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("ExprB"));
    b->setText(QStringLiteral("..."));
    b->setToolTip(LoadText(53575));
    return b;
}

// The expression builder on a text, through the designer's editors.
std::optional<QString> buildExpression(QWidget* parent, const QString& text)
{
    TkmDesignerForm* form = DesignerFormOf(parent);
    // Without a designer form above parent, nothing is returned, the same result as Cancel.
    if (!form)
        return std::nullopt;
    return DesignerEditors().BuildExpression(parent, form->Report(), text);
}

}  // namespace

bool EditPicture(QWidget* parent, TkmPictureView& view)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TkmGEditorForm"));
    dialog.setWindowTitle(LoadText(53460));
    auto* preview = new PicturePreview(&dialog);
    // The dialog edits a copy held by the preview; view.Picture is only touched after OK.
    preview->Picture.Assign(view.Picture);
    auto* load = new QPushButton(LoadText(53462), &dialog);
    load->setObjectName(QStringLiteral("LoadB"));
    auto* clear = new QPushButton(LoadText(53463), &dialog);
    clear->setObjectName(QStringLiteral("ClearB"));
    QObject::connect(load, &QPushButton::clicked, &dialog, [&] {
        const QStringList filters{LoadText(55216) + QStringLiteral(" (*.bmp *.jpg *.ico *.wmf *.emf)"),
                                  LoadText(55221) + QStringLiteral(" (*)")};
        const auto chosen = Interaction().ChooseFile(TkmFileDialogKind::Open, PlainText(53462), filters, 0, QString());
        if (!chosen)
            return;
        TkmPicture loaded;
        // A file that fails to load shows an error and leaves the preview as it was.
        if (!loaded.LoadFromFile(chosen->FileName)) {
            Interaction().ShowError(LoadText(55206), chosen->FileName);
            return;
        }
        preview->Picture.Assign(loaded);
        preview->update();
    });
    QObject::connect(clear, &QPushButton::clicked, &dialog, [&] {
        preview->Picture.Clear();
        preview->update();
    });
    // Both paste keys share one handler. The preview's picture is replaced only when the clipboard
    // holds an image.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}) {
        auto* paste = new QShortcut(keys, &dialog);
        QObject::connect(paste, &QShortcut::activated, &dialog, [&] {
            if (pasteImage(preview->Picture))
                preview->update();
        });
    }
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(load);
    buttons->addWidget(clear);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(preview, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(row, 1);
    layout->addWidget(OkCancelButtons(dialog));
    if (dialog.exec() != mrOk)
        return false;
    BeforeChange(parent);
    view.Picture.Assign(preview->Picture);
    return true;
}

bool EditHighlight(QWidget* parent, const QList<TkmView*>& selection)
{
    // The dialog shows the values of the last memo view in the selection. Views of other kinds are
    // skipped here and when writing.
    const TkmMemoView* last = nullptr;
    for (const TkmView* v : selection)
        if (const auto* memo = dynamic_cast<const TkmMemoView*>(v))
            last = memo;
    if (!last)
        return false;
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TkmHilightForm"));
    dialog.setWindowTitle(LoadText(53520));
    auto* condition = new QLineEdit(last->HighlightCondition, &dialog);
    condition->setObjectName(QStringLiteral("Condition"));
    auto* conditionLabel = new QLabel(LoadText(53521), &dialog);
    conditionLabel->setBuddy(condition);
    QToolButton* build = expressionButton(&dialog);
    QObject::connect(build, &QToolButton::clicked, &dialog, [&] {
        if (const auto text = buildExpression(&dialog, condition->text()))
            condition->setText(*text);
    });
    auto* font = new QGroupBox(LoadText(53522), &dialog);
    auto* fontColor = new ColorButton(LoadText(53523), last->HighlightFontColor, font);
    fontColor->setObjectName(QStringLiteral("FontColorB"));
    auto* bold = new QCheckBox(LoadText(53524), font);
    bold->setObjectName(QStringLiteral("Bold"));
    auto* italic = new QCheckBox(LoadText(53525), font);
    italic->setObjectName(QStringLiteral("Italic"));
    auto* underline = new QCheckBox(LoadText(53526), font);
    underline->setObjectName(QStringLiteral("Underline"));
    // The style bits as used here are 1 for italic, 2 for bold and 4 for underline.
    bold->setChecked(last->HighlightFontStyle & 2);
    italic->setChecked(last->HighlightFontStyle & 1);
    underline->setChecked(last->HighlightFontStyle & 4);
    auto* fontLayout = new QVBoxLayout(font);
    for (QWidget* w : std::initializer_list<QWidget*>{fontColor, bold, italic, underline})
        fontLayout->addWidget(w);
    auto* back = new QGroupBox(LoadText(53527), &dialog);
    auto* transparent = new QRadioButton(LoadText(53529), back);
    transparent->setObjectName(QStringLiteral("Transparent"));
    auto* other = new QRadioButton(LoadText(53530), back);
    other->setObjectName(QStringLiteral("Other"));
    // With no fill, the colour button starts at white but disabled, and choosing the other radio
    // enables it through toggled.
    const bool noFill = last->HighlightFillColor == km::kNoColor;
    auto* backColor = new ColorButton(LoadText(53528), noFill ? km::kWhite : last->HighlightFillColor, back);
    backColor->setObjectName(QStringLiteral("BackColorB"));
    (noFill ? transparent : other)->setChecked(true);
    backColor->setEnabled(!noFill);
    QObject::connect(other, &QRadioButton::toggled, backColor, &QWidget::setEnabled);
    auto* backLayout = new QVBoxLayout(back);
    backLayout->addWidget(transparent);
    backLayout->addWidget(other);
    backLayout->addWidget(backColor);
    backLayout->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(condition, 1);
    row->addWidget(build);
    auto* groups = new QHBoxLayout;
    groups->addWidget(font);
    groups->addWidget(back);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(conditionLabel);
    layout->addLayout(row);
    layout->addLayout(groups);
    layout->addWidget(OkCancelButtons(dialog));
    if (dialog.exec() != mrOk)
        return false;
    BeforeChange(parent);
    const std::uint16_t style = static_cast<std::uint16_t>((italic->isChecked() ? 1 : 0) | (bold->isChecked() ? 2 : 0) |
                                                           (underline->isChecked() ? 4 : 0));
    // Every memo view in the selection receives the same condition, colours and style, not only
    // the one shown.
    for (TkmView* v : selection) {
        auto* memo = dynamic_cast<TkmMemoView*>(v);
        if (!memo)
            continue;
        memo->HighlightCondition = condition->text();
        memo->HighlightFontColor = fontColor->Color();
        memo->HighlightFillColor = transparent->isChecked() ? km::kNoColor : backColor->Color();
        // Only the low four bits are replaced, so bit 8 is cleared as well while higher bits are
        // kept. For example, an old style of 0x19 with only Bold checked becomes 0x12.
        memo->HighlightFontStyle = static_cast<std::uint16_t>((memo->HighlightFontStyle & ~0x0F) | style);
    }
    return true;
}

bool EditDisplayFormat(QWidget* parent, km::FormatSpec& spec)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TkmFmtForm"));
    dialog.setWindowTitle(LoadText(53420));
    auto* categories = new QListWidget(&dialog);
    categories->setObjectName(QStringLiteral("Categories"));
    // Five categories fill rows 0 to 4, and each has its own type list.
    for (int c = 0; c < 5; ++c)
        categories->addItem(LoadText(55130 + c));
    auto* types = new QListWidget(&dialog);
    types->setObjectName(QStringLiteral("Types"));
    auto* digits = new QLineEdit(&dialog);
    digits->setObjectName(QStringLiteral("Digits"));
    auto* separator = new QLineEdit(&dialog);
    separator->setObjectName(QStringLiteral("Separator"));
    separator->setMaxLength(1);
    auto* custom = new QLineEdit(&dialog);
    custom->setObjectName(QStringLiteral("Custom"));
    // Returns the type number stored in UserRole of the current type, or 0 when no type is
    // current.
    auto typeNumber = [&]() -> int {
        const QListWidgetItem* item = types->currentItem();
        return item ? item->data(Qt::UserRole).toInt() : 0;
    };
    // Digits and separator apply only to category row 1. The custom text applies only to the type
    // numbered DisplayFormat::UserIndex.
    auto updateEnabled = [&] {
        digits->setEnabled(categories->currentRow() == 1);
        separator->setEnabled(categories->currentRow() == 1);
        custom->setEnabled(typeNumber() == km::DisplayFormat::UserIndex);
    };
    // Each category change refills the types with their numbers, selects the first and updates
    // which boxes are editable.
    QObject::connect(categories, &QListWidget::currentRowChanged, &dialog, [&](int category) {
        types->clear();
        for (const auto& [number, text] : FormatTypes(category)) {
            auto* item = new QListWidgetItem(text, types);
            item->setData(Qt::UserRole, number);
        }
        types->setCurrentRow(0);
        updateEnabled();
    });
    QObject::connect(types, &QListWidget::currentRowChanged, &dialog, [&] { updateEnabled(); });
    const km::DisplayFormat format = spec.format;
    // An out-of-range category is clamped to 0..4, and the connection above fills the types. The
    // type with the format's index is then made current; if none matches, row 0 stays current.
    categories->setCurrentRow(std::clamp(format.categoryNumber(), 0, 4));
    for (int i = 0; i < types->count(); ++i)
        if (types->item(i)->data(Qt::UserRole).toInt() == format.index())
            types->setCurrentRow(i);
    // The boxes are seeded only while enabled. Digits and separator therefore come from the format
    // only in category row 1, and the custom text only for the user type.
    if (digits->isEnabled()) {
        digits->setText(QString::number(format.decimals()));
        separator->setText(format.decimalSeparator().isNull() ? QString() : QString(format.decimalSeparator()));
    }
    if (custom->isEnabled())
        custom->setText(spec.text);
    auto* grid = new QGridLayout;
    grid->addWidget(categories, 0, 0);
    grid->addWidget(types, 0, 1);
    auto* fields = new QGridLayout;
    const std::pair<int, QLineEdit*> boxes[] = {{53422, digits}, {53423, separator}, {53424, custom}};
    int row = 0;
    for (const auto& [text, box] : boxes) {
        auto* label = new QLabel(LoadText(text), &dialog);
        label->setBuddy(box);
        fields->addWidget(label, row, 0);
        fields->addWidget(box, row++, 1);
    }
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(grid, 1);
    layout->addLayout(fields);
    layout->addWidget(OkCancelButtons(dialog));
    dialog.resize(380, 340);
    if (dialog.exec() != mrOk)
        return false;
    km::FormatSpec result = spec;
    // FormatWord receives the digits and separator texts even when those boxes are disabled.
    result.format = km::DisplayFormat(FormatWord(categories->currentRow(), typeNumber(), digits->text(), separator->text()));
    // The custom text is taken only when its box is enabled; otherwise the old text is kept.
    if (custom->isEnabled())
        result.text = custom->text();
    // When nothing changed, spec is left untouched and false is returned.
    if (result == spec)
        return false;
    spec = result;
    return true;
}

bool EditTag(QWidget* parent, TkmView& view)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TkmTagEditorForm"));
    dialog.setWindowTitle(LoadText(53740));
    auto* edit = new QLineEdit(view.Tag, &dialog);
    edit->setObjectName(QStringLiteral("Tag"));
    QToolButton* build = expressionButton(&dialog);
    QObject::connect(build, &QToolButton::clicked, &dialog, [&] {
        // The button inserts the designer's InsertExpression result at the cursor. With no
        // designer or an empty result, nothing is inserted.
        TkmReportDesigner* designer = DesignerOf(parent);
        const QString text = designer ? designer->InsertExpression() : QString();
        if (!text.isEmpty())
            edit->insert(text);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(build);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(row);
    layout->addWidget(OkCancelButtons(dialog));
    dialog.resize(360, 100);
    // An unchanged tag is handled like Cancel: nothing is written and BeforeChange is not called.
    if (dialog.exec() != mrOk || edit->text() == view.Tag)
        return false;
    BeforeChange(parent);
    view.Tag = edit->text();
    return true;
}

bool EditRestrictions(QWidget* parent, const QList<TkmView*>& selection)
{
    if (selection.isEmpty())
        return false;
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TkmRestrictionsForm"));
    dialog.setWindowTitle(LoadText(53260));
    auto* layout = new QVBoxLayout(&dialog);
    QCheckBox* boxes[7];
    // There are seven checkboxes, one for each of bits 0 to 6, seeded from the last selected view.
    for (int bit = 0; bit < 7; ++bit) {
        boxes[bit] = new QCheckBox(LoadText(53261 + bit), &dialog);
        boxes[bit]->setObjectName(QStringLiteral("Bit%1").arg(bit));
        boxes[bit]->setChecked(selection.last()->Restrictions & (1 << bit));
        layout->addWidget(boxes[bit]);
    }
    layout->addWidget(OkCancelButtons(dialog));
    if (dialog.exec() != mrOk)
        return false;
    // Only bits 0 to 6 can be set, so any higher bits of each view are cleared on OK.
    std::uint16_t word = 0;
    for (int bit = 0; bit < 7; ++bit)
        if (boxes[bit]->isChecked())
            word |= static_cast<std::uint16_t>(1 << bit);
    bool changed = false;
    for (TkmView* v : selection) {
        // Every view is written, but changed only records whether any word differed. For example,
        // views holding 0x05 with no box changed give false, while a view holding 0x85 becomes
        // 0x05 and makes the result true.
        changed = changed || v->Restrictions != word;
        v->Restrictions = word;
    }
    return changed;
}

}  // namespace km::design
