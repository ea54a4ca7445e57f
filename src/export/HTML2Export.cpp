/*
 * Collects a report's objects into styled pages: each exported object becomes a positioned item on
 * the current page, with its look stored as a style entry. Text lines either extend the memo item
 * they belong to or become spans of their own. BeginExportDoc resets pages and styles and picks
 * the encoding, BeginExportPage opens a page record, and ExportObject and ExportTextLine fill it.
 * Coordinates and sizes pass through Scaled, so the Scale option resizes the whole output, and
 * nothing is written during collection.
 */
#include "export/HTML2Export.h"

#include "export/ExportRegistry.h"
#include "export/ViewBitmap.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "model/Picture.h"
#include "model/ShapeView.h"
#include "platform/Error.h"
#include "platform/ImageDecoder.h"
#include "platform/Rounding.h"
#include "platform/Units.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>

#include <QLoggingCategory>

#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcStyledHtml, "km.export.html")

}  // namespace

// Nested navigator settings are published under dotted names, and the filter registers itself for
// "*.html".
TkmHTML2Export::TkmHTML2Export()
{
    Published.Add(QStringLiteral("ExportPictures"), ExportPictures);
    Published.Add(QStringLiteral("MultiPage"), MultiPage);
    Published.AddScale(QStringLiteral("Scale"), Scale);
    Published.Add(QStringLiteral("AllJPEG"), AllJPEG);
    Published.AddSet(QStringLiteral("Navigator.Position"), Navigator.Position,
                     {QStringLiteral("Top"), QStringLiteral("Bottom")});
    Published.Add(QStringLiteral("Navigator.Font.Name"), Navigator.Font.name);
    Published.Add(QStringLiteral("Navigator.Font.Size"), Navigator.Font.size);
    Published.AddColor(QStringLiteral("Navigator.Font.Color"), Navigator.Font.color);
    Published.AddEnum(QStringLiteral("Navigator.Align"), Navigator.Align,
                      {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    Published.AddColor(QStringLiteral("Navigator.FillColor"), Navigator.FillColor);
    Published.Add(QStringLiteral("Navigator.InFrame"), Navigator.InFrame);
    Published.AddColor(QStringLiteral("Navigator.Border"), Navigator.Border);
    Published.Add(QStringLiteral("Navigator.WideInFrame"), Navigator.WideInFrame);
    Published.Add(QStringLiteral("UTF8"), UTF8);
    AddExportFormat(this, QStringLiteral("HTML File advanced (*.html)"), QStringLiteral("*.html"));
}

// For "/out/report.html" this is "/out/report.files"; ImageFolder gives the relative
// "report.files" used in links.
QString TkmHTML2Export::ImageFolderFull() const
{
    const QFileInfo file(FileName);
    return file.absolutePath() + QLatin1Char('/') + ImageFolder();
}

QString TkmHTML2Export::ImageFolder() const { return BaseName() + QStringLiteral(".files"); }

// Only the last extension is removed: "a.b.html" gives "a.b", and a name without a dot is kept
// whole.
QString TkmHTML2Export::BaseName() const
{
    const QString name = QFileInfo(FileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

// Scales, then rounds to whole pixels: with Scale 1.5, 10 gives 15.
int TkmHTML2Export::Scaled(double value) const { return km::roundToInt(value * Scale); }

// Must run before anything is written, since WriteHtml and WriteMain encode through encoding_.
void TkmHTML2Export::BeginExportDoc()
{
    styles_.Clear();
    pages_.clear();
    groups_.clear();
    currentText_ = nullptr;
    currentView_ = nullptr;
    encoding_.emplace(UTF8 ? TkmTextEncoding::Utf8 : TkmTextEncoding::Ansi);
}

// PageIndex is the page's position in pages_, from 0. The current memo is forgotten so lines on a
// new page never join an item of the previous page.
void TkmHTML2Export::BeginExportPage()
{
    auto page = std::make_unique<THPage>();
    page->PageIndex = static_cast<int>(pages_.size());
    pages_.push_back(std::move(page));
    currentText_ = nullptr;
    currentView_ = nullptr;
}

// The width is rounded, scaled and rounded again, and a positive frame never vanishes: FrameWidth
// 1 at Scale 0.4 rounds to 0, which is raised to 1.
THFrameLook TkmHTML2Export::FrameLookOf(const TkmView& view) const
{
    THFrameLook look;
    look.Sides = view.FrameTyp;
    const int width = km::roundToInt(Scale * km::roundToInt(view.FrameWidth));
    look.Width = view.FrameWidth > 0 ? std::max(1, width) : width;
    look.Color = view.FrameColor;
    look.Style = view.FrameStyle;
    look.Fill = view.FillColor;
    return look;
}

THFontLook TkmHTML2Export::FontLookOf(const TkmMemoView& memo) const
{
    return {memo.Font.name, Scaled(std::abs(memo.FontHeight())), memo.Font.color, memo.Font.style};
}

// Box sizes are one pixel larger than the scaled view. The sides are set after the look, so lines
// and rectangles choose which edges show.
std::unique_ptr<THFrame> TkmHTML2Export::FrameItem(TkmView& view, std::uint16_t sides)
{
    auto style = std::make_unique<THStyleFrame>();
    style->Frame = FrameLookOf(view);
    style->Frame.Sides = sides;
    style->BoxWidth = Scaled(view.Width) + 1;
    style->BoxHeight = Scaled(view.Height) + 1;
    auto item = std::make_unique<THFrame>();
    item->ItemStyle = styles_.Add(std::move(style));
    return item;
}

// Vertically aligned memos get only their frame; currentText_ stays unset, so their lines later
// become separate spans. Otherwise the item is remembered with its memo, so the following lines of
// that memo are appended to it.
std::unique_ptr<THFrame> TkmHTML2Export::TextObjectItem(TkmMemoView& memo)
{
    if (memo.Alignment & taVerticalMask)
        return FrameItem(memo, memo.FrameTyp);
    auto style = std::make_unique<THStyleFramedText>();
    style->Frame = FrameLookOf(memo);
    style->Font = FontLookOf(memo);
    style->AlignWord = memo.Alignment;
    style->LineGap = Scaled(memo.LineSpacing);
    style->WrapFlag = memo.Flags & flWordWrap;
    style->PadX = Scaled(memo.GapX);
    style->PadY = Scaled(memo.GapY);
    style->BoxWidth = Scaled(memo.Width) + 1;
    style->BoxHeight = Scaled(memo.Height) + 1;
    auto item = std::make_unique<THFramedText>();
    item->Wrapped = style->WrapFlag;
    item->AlignWord = memo.Alignment;
    item->ItemStyle = styles_.Add(std::move(style));
    currentText_ = item.get();
    currentView_ = &memo;
    return item;
}

// A JPEG is copied untouched only at Scale 1 when its pixel size equals the view's. Everything
// else is painted, resized to the scaled size and encoded as JPEG or bitmap per AllJPEG. An
// unpaintable or empty image yields no item. The size is set one pixel smaller, so with the +1 the
// box matches the image exactly.
std::unique_ptr<THFrame> TkmHTML2Export::GraphicItem(TkmView& view)
{
    auto item = std::make_unique<THGraphic>();
    QSize size(view.Width, view.Height);
    const TkmGraphic* graphic = view.Graphic();
    if (Scale == 1 && graphic && graphic->Kind() == TkmGraphicKind::Jpeg && graphic->Width() == view.Width &&
        graphic->Height() == view.Height) {
        item->ImageBytes = graphic->Data();
        item->IsJpeg = true;
    } else {
        QImage image = PaintedView(view);
        if (image.isNull())
            return nullptr;
        const QSize scaled(Scaled(image.width()), Scaled(image.height()));
        if (scaled.isEmpty())
            return nullptr;
        if (scaled != image.size())
            image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        item->IsJpeg = AllJPEG;
        item->ImageBytes = km::EncodeImage(image, AllJPEG ? "jpeg" : "bmp");
        size = QSize(image.width() - 1, image.height() - 1);
    }
    auto style = std::make_unique<THStyleFrame>();
    style->Frame = FrameLookOf(view);
    if (dynamic_cast<const TkmShapeView*>(&view))
        style->Frame.Width = 0;
    style->BoxWidth = size.width() + 1;
    style->BoxHeight = size.height() + 1;
    item->ItemStyle = styles_.Add(std::move(style));
    THPage& page = *pages_.back();
    item->PageIndex = page.PageIndex;
    // PicIndex counts pictures within the page, from 0.
    item->PicIndex = page.PictureCount++;
    return item;
}

void TkmHTML2Export::ExportObject(int x, int y, TkmView& view)
{
    // Forgets the current memo first, so only lines that directly follow their memo are merged
    // into it.
    currentText_ = nullptr;
    currentView_ = nullptr;
    if (pages_.empty())
        BeginExportPage();
    THPage& page = *pages_.back();
    // Margins come from the current paper once, when the page receives its first item.
    if (page.PageItems.empty()) {
        if (const TkmPage* paper = Engine().CurrentPage) {
            page.MarginLeft = Scaled(paper->LeftMarginValue);
            page.MarginRight = Scaled(paper->RightMarginValue);
            page.MarginTop = Scaled(paper->TopMarginValue);
            page.MarginBottom = Scaled(paper->BottomMarginValue);
        }
    }
    std::unique_ptr<THFrame> item;
    try {
        // Memos are exported always; other objects only with ExportPictures.
        if (auto* memo = dynamic_cast<TkmMemoView*>(&view); memo && view.ObjKind == okMemo) {
            item = TextObjectItem(*memo);
        } else if (ExportPictures) {
            const auto* shape = dynamic_cast<const TkmShapeView*>(&view);
            if (view.ObjKind == okLine) {
                // A line is the top side of a flat box or the left side of a tall one.
                item = FrameItem(view, view.Height < view.Width ? fbTop : fbLeft);
            } else if (shape && shape->ShapeKind == skRectangle) {
                item = FrameItem(view, fbLeft | fbRight | fbTop | fbBottom);
            } else {
                item = GraphicItem(view);
            }
        }
    } catch (const km::Error& error) {
        // An object that cannot be made is left out; the export goes on.
        qCWarning(lcStyledHtml).noquote() << QStringLiteral("%1 (%2) left out of the page: %3")
                                                 .arg(view.Name, view.ClassName(), error.message());
        item.reset();
    }
    if (!item)
        return;
    // Positions are scaled here for every kind of item, after the item is built.
    item->ItemLeft = Scaled(x);
    item->ItemTop = Scaled(y);
    page.Add(std::move(item));
}

void TkmHTML2Export::ExportTextLine(const TkmRect&, int x, int y, const QString& text, std::uint16_t, TkmView* view)
{
    if (!view || pages_.empty())
        return;
    // Lines of the current memo become lines of its item. Unwrapped text is cut one character at a
    // time until it fits: with BoxWidth 101 and PadX 4, room is 101 + 8 - 2 = 107 pixels.
    if (view == currentView_ && currentText_) {
        QString line = text.trimmed();
        if (!currentText_->Wrapped) {
            const auto& style = static_cast<const THStyleFramedText&>(*currentText_->ItemStyle);
            const QFontMetrics metrics(style.Font.ToQFont());
            const int room = style.BoxWidth + 2 * style.PadX - 2;
            while (!line.isEmpty() && metrics.horizontalAdvance(line) > room)
                line.chop(1);
        }
        currentText_->TextLines << line;
        return;
    }
    // A line of any other memo becomes a free span with a style of its own.
    auto* memo = dynamic_cast<TkmMemoView*>(view);
    if (!memo)
        return;
    auto style = std::make_unique<THStyleText>();
    style->Font = FontLookOf(*memo);
    style->PadX = Scaled(memo->GapX);
    style->PadY = Scaled(memo->GapY);
    style->LineGap = Scaled(memo->LineSpacing);
    style->BoxWidth = Scaled(memo->Width);
    style->BoxHeight = Scaled(memo->Height);
    auto item = std::make_unique<THText>();
    item->LineText = text;
    item->ItemLeft = Scaled(x);
    item->ItemTop = Scaled(y);
    const int px = style->Font.Px;
    // The measured width is widened by half the pixel size for bold and again for italic, so at 20
    // px bold italic text gains 20 pixels.
    item->SpanWidth = Scaled(QFontMetrics(memo->Font.toQFont()).horizontalAdvance(text)) +
                      ((memo->Font.style & km::fsBold) ? px / 2 : 0) + ((memo->Font.style & km::fsItalic) ? px / 2 : 0);
    item->SpanHeight = Scaled(memo->Height);
    item->ItemStyle = styles_.Add(std::move(style));
    pages_.back()->Add(std::move(item));
}
