/*
 * Implements a template page and the list of pages that owns it. A page owns its views in objects_
 * and keeps objectList_, a parallel vector of raw pointers in the same order for ObjectList. Every
 * method that changes objects_ must also update or rebuild that vector. Paper settings go through
 * the shared printer model, which decides the actual paper, bin and orientation and fills the
 * Metrics that the margin methods read. Properties are matched by upper-cased name, and report
 * widths are converted between stored and script units. TkmPages sets each page's back pointer so
 * that default naming can check sibling pages.
 */
#include "model/Page.h"

#include "model/EngineState.h"
#include "model/View.h"
#include "printer/PrinterModel.h"
#include "platform/Error.h"
#include "platform/Rounding.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// Default Color given to every new page.
constexpr km::Color kButtonFace = 0x8000000F;

}  // namespace

// Uses the printer model's initial paper with no custom size, portrait, and bin -1, which asks for
// no particular bin.
TkmPage::TkmPage() : TkmPage(km::printerState().InitialPaper, 0, 0, 0, -1) {}

TkmPage::TkmPage(int paperSize, int paperWidth, int paperHeight, std::uint8_t orientation, int bin)
    : Color(kButtonFace)
{
    ChangePaper(paperSize, paperWidth, paperHeight, bin, orientation);
}

void TkmPage::ChangePaper(int paperSize, int paperWidth, int paperHeight, int bin, std::uint8_t orientation)
{
    km::TkmPrinter& printer = km::printerState().PrinterModel;
    const auto paperOrientation = orientation ? km::PaperOrientation::Landscape : km::PaperOrientation::Portrait;
    // The stored value 65535 and -1 both mean that no bin is requested.
    const int requestedBin = bin == 65535 ? -1 : bin;
    try {
        printer.SetPaper(paperSize, paperWidth, paperHeight, requestedBin, paperOrientation);
    } catch (const km::Error&) {
        printer.SetPaper(km::kCustomPaper, paperWidth, paperHeight, -1, paperOrientation);
    }
    // Every field is read back from the printer rather than taken from the arguments, since the
    // printer decides what it actually selected.
    printer.FillPageMetrics(Metrics);
    PaperSize = printer.CurrentPaper();
    PaperWidth = printer.CurrentWidth();
    PaperHeight = printer.CurrentHeight();
    Orientation = printer.CurrentOrientation() == km::PaperOrientation::Landscape ? 1 : 0;
    // When no bin was requested, 65535 is kept instead of the printer's bin, so saving still
    // records that none was chosen.
    PaperBin = requestedBin == -1 ? 65535 : printer.CurrentBin();
}

TkmPage::~TkmPage()
{
    // Clears the engine's pointer so it never refers to a destroyed page.
    if (Engine().CurrentPage == this)
        Engine().CurrentPage = nullptr;
}

void TkmPage::rebuildObjectList()
{
    // Full rebuild in O(n), used after any insert or erase in the middle of objects_.
    objectList_.clear();
    objectList_.reserve(objects_.size());
    for (const auto& v : objects_)
        objectList_.push_back(v.get());
}

TkmView* TkmPage::Add(std::unique_ptr<TkmView> view)
{
    view->OwnerPage = this;
    objects_.push_back(std::move(view));
    // Appending keeps both vectors in the same order, so a push_back replaces a rebuild.
    objectList_.push_back(objects_.back().get());
    return objects_.back().get();
}

TkmView* TkmPage::Insert(int index, std::unique_ptr<TkmView> view)
{
    // Out-of-range indices clamp: -5 becomes 0, and Count()+3 becomes an append.
    index = std::clamp(index, 0, Count());
    view->OwnerPage = this;
    // The raw pointer is taken before the move, because view is empty afterwards.
    TkmView* inserted = view.get();
    objects_.insert(objects_.begin() + index, std::move(view));
    rebuildObjectList();
    return inserted;
}

void TkmPage::Move(int from, int to)
{
    // Equal or out-of-range indices do nothing. Example: with [A,B,C], Move(0,2) removes A to give
    // [B,C], then inserts at 2 to give [B,C,A].
    if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count())
        return;
    auto view = std::move(objects_[static_cast<size_t>(from)]);
    objects_.erase(objects_.begin() + from);
    objects_.insert(objects_.begin() + to, std::move(view));
    rebuildObjectList();
}

int TkmPage::IndexOf(const TkmView* view) const
{
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].get() == view)
            return static_cast<int>(i);
    }
    return -1;
}

std::unique_ptr<TkmView> TkmPage::Take(int index)
{
    // No bounds check: index must be in 0..Count()-1.
    auto it = objects_.begin() + index;
    std::unique_ptr<TkmView> view = std::move(*it);
    objects_.erase(it);
    rebuildObjectList();
    // Detached so that the returned view no longer refers to this page.
    view->OwnerPage = nullptr;
    return view;
}

void TkmPage::Clear()
{
    // Destroys every view the page owns.
    objects_.clear();
    objectList_.clear();
}

void TkmPage::Delete(int index)
{
    // Destroys the view; the index must be valid.
    objects_.erase(objects_.begin() + index);
    rebuildObjectList();
}

int TkmPage::IndexOfID(std::int32_t id) const
{
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i]->ObjectId == id)
            return static_cast<int>(i);
    }
    return -1;
}

TkmView* TkmPage::FindObject(const QString& name) const
{
    for (const auto& v : objects_) {
        // The first match in drawing order wins, with letter case ignored.
        if (v->Name.compare(name, Qt::CaseInsensitive) == 0)
            return v.get();
    }
    return nullptr;
}

int TkmPage::LeftMargin() const
{
    if (!UseMargins)
        return 0;
    // A stored margin of 0 means unset, and the printer's offset from Metrics is used instead.
    return LeftMarginValue != 0 ? LeftMarginValue : Metrics.OffsetX;
}

int TkmPage::TopMargin() const
{
    if (!UseMargins)
        return 0;
    return TopMarginValue != 0 ? TopMarginValue : Metrics.OffsetY;
}

int TkmPage::RightLimit() const
{
    if (!UseMargins)
        return Metrics.PageWidth;
    // Right and bottom limits are positions measured from the left or top edge, not margin widths.
    // Example: with PageWidth 2100 and RightMarginValue 100 the limit is 2000. An unset margin
    // gives offset plus printable width.
    return RightMarginValue != 0 ? Metrics.PageWidth - RightMarginValue : Metrics.OffsetX + Metrics.PrintWidth;
}

int TkmPage::BottomLimit() const
{
    if (!UseMargins)
        return Metrics.PageHeight;
    return BottomMarginValue != 0 ? Metrics.PageHeight - BottomMarginValue : Metrics.OffsetY + Metrics.PrintHeight;
}

void TkmPage::SetDefaultName()
{
    // Tries Page1 to Page10000 and compares names case-insensitively. Without OwnerPages the
    // result is always Page1; if every candidate is taken, Name is left unchanged.
    for (int n = 1; n <= 10000; ++n) {
        const QString candidate = QStringLiteral("Page") + QString::number(n);
        bool taken = false;
        for (int i = 0; OwnerPages && i < OwnerPages->Count() && !taken; ++i)
            taken = OwnerPages->Pages(i)->Name.compare(candidate, Qt::CaseInsensitive) == 0;
        if (!taken) {
            Name = candidate;
            return;
        }
    }
}

void TkmPage::RegisterProperties()
{
    // Dialog and report pages list different properties, so the list is rebuilt from scratch and
    // must be rebuilt after PageType changes.
    PropRecs.clear();
    AddEnumProperty(QStringLiteral("Type"), pdEnum, QStringLiteral("ptReport;ptDialog"), {0, 1});
    AddProperty(QStringLiteral("Visible"), pdBoolean);
    if (PageType == ptDialog) {
        // Each enum name maps to a stored code: bsDialog gives 3, bsSizeable gives 2, and
        // poScreenCenter gives 4.
        AddEnumProperty(QStringLiteral("BorderStyle"), pdEnum, QStringLiteral("bsDialog;bsSizeable"), {3, 2});
        AddProperty(QStringLiteral("Caption"), pdString);
        AddProperty(QStringLiteral("Color"), pdColor);
        for (const char* n : {"Left", "Top", "Width", "Height"})
            AddProperty(QString::fromLatin1(n), pdInteger);
        AddEnumProperty(QStringLiteral("Position"), pdEnum, QStringLiteral("poDesigned;poScreenCenter"), {0, 4});
        AddProperty(QStringLiteral("OnActivate"), pdEditor, QStringLiteral("PageScriptEditor"));
        return;
    }
    AddProperty(QStringLiteral("Size"), pdEnum);
    AddProperty(QStringLiteral("Width"), pdInteger);
    AddProperty(QStringLiteral("Height"), pdInteger);
    for (const char* n : {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin"})
        AddProperty(QString::fromLatin1(n), pdUnits);
    AddEnumProperty(QStringLiteral("Orientation"), pdEnum, QStringLiteral("poPortrait;poLandscape"), {0, 1});
    AddProperty(QStringLiteral("PrintToPrevPage"), pdBoolean);
    AddProperty(QStringLiteral("StretchToPrintable"), pdBoolean);
    AddProperty(QStringLiteral("Columns"), pdInteger);
    AddProperty(QStringLiteral("ColumnWidth"), pdUnits);
    AddProperty(QStringLiteral("ColumnGap"), pdUnits);
    AddProperty(QStringLiteral("OnBeforePrint"), pdEditor, QStringLiteral("PageScriptEditor"));
}

void TkmPage::AssignProperty(const QString& name, const km::Variant& value)
{
    // Names are matched case-insensitively by upper-casing them; unknown names are ignored.
    const QString n = name.toUpper();
    const bool dialog = PageType == ptDialog;
    if (n == QLatin1String("LEFT")) Left = value.toInt();
    else if (n == QLatin1String("TOP")) Top = value.toInt();
    else if (n == QLatin1String("WIDTH")) {
        // Dialog pages store the value as given. For report pages the script value is scaled by
        // 10×5/18 and rounded, so 90 becomes 250; ReadProperty reverses this and turns 250 back
        // into 90.
        if (dialog) Width = value.toInt();
        else PaperWidth = km::roundToInt(value.toDouble() * 10 * 5 / 18);
    } else if (n == QLatin1String("HEIGHT")) {
        if (dialog) Height = value.toInt();
        else PaperHeight = km::roundToInt(value.toDouble() * 10 * 5 / 18);
    }
    else if (n == QLatin1String("TYPE")) PageType = static_cast<std::uint8_t>(value.toInt());
    else if (n == QLatin1String("BORDERSTYLE")) BorderStyle = static_cast<std::uint8_t>(value.toInt());
    else if (n == QLatin1String("CAPTION")) Caption = value.toString();
    else if (n == QLatin1String("NAME")) Name = value.toString();
    else if (n == QLatin1String("COLOR")) Color = static_cast<km::Color>(value.toInt());
    else if (n == QLatin1String("POSITION")) Position = static_cast<std::uint8_t>(value.toInt());
    else if (n == QLatin1String("SIZE")) PaperSize = value.toInt();
    else if (n == QLatin1String("LEFTMARGIN")) LeftMarginValue = value.toInt();
    else if (n == QLatin1String("TOPMARGIN")) TopMarginValue = value.toInt();
    else if (n == QLatin1String("RIGHTMARGIN")) RightMarginValue = value.toInt();
    else if (n == QLatin1String("BOTTOMMARGIN")) BottomMarginValue = value.toInt();
    else if (n == QLatin1String("ORIENTATION")) Orientation = static_cast<std::uint8_t>(value.toInt());
    else if (n == QLatin1String("PRINTTOPREVPAGE")) PrintToPrevPage = value.toBool();
    else if (n == QLatin1String("STRETCHTOPRINTABLE")) UseMargins = !value.toBool();
    else if (n == QLatin1String("COLUMNS")) Columns = value.toInt();
    else if (n == QLatin1String("COLUMNGAP")) ColumnGap = value.toInt();
    else if (n == QLatin1String("COLUMNWIDTH")) ColumnWidth = value.toInt();
    else if (n == QLatin1String("VISIBLE")) Visible = value.toBool();
}

km::Variant TkmPage::ReadProperty(const QString& name)
{
    const QString n = name.toUpper();
    const bool dialog = PageType == ptDialog;
    // In build mode the margin properties read as effective positions from the metrics; otherwise
    // they read as the raw stored values, where 0 means unset.
    const bool building = Engine().RunMode == rmBuild;
    if (n == QLatin1String("LEFT")) return Left;
    if (n == QLatin1String("TOP")) return Top;
    if (n == QLatin1String("WIDTH")) return dialog ? Width : km::roundToInt(PaperWidth / 10.0 * 18 / 5);
    if (n == QLatin1String("HEIGHT")) return dialog ? Height : km::roundToInt(PaperHeight / 10.0 * 18 / 5);
    if (n == QLatin1String("TYPE")) return static_cast<int>(PageType);
    if (n == QLatin1String("BORDERSTYLE")) return static_cast<int>(BorderStyle);
    if (n == QLatin1String("CAPTION")) return Caption;
    if (n == QLatin1String("NAME")) return Name;
    if (n == QLatin1String("COLOR")) return static_cast<int>(Color);
    if (n == QLatin1String("POSITION")) return static_cast<int>(Position);
    if (n == QLatin1String("SIZE")) return PaperSize;
    if (n == QLatin1String("LEFTMARGIN")) return building ? LeftMargin() : LeftMarginValue;
    if (n == QLatin1String("TOPMARGIN")) return building ? TopMargin() : TopMarginValue;
    if (n == QLatin1String("RIGHTMARGIN")) return building ? RightLimit() : RightMarginValue;
    if (n == QLatin1String("BOTTOMMARGIN")) return building ? BottomLimit() : BottomMarginValue;
    if (n == QLatin1String("ORIENTATION")) return static_cast<int>(Orientation);
    if (n == QLatin1String("PRINTTOPREVPAGE")) return PrintToPrevPage;
    if (n == QLatin1String("STRETCHTOPRINTABLE")) return !UseMargins;
    if (n == QLatin1String("COLUMNS")) return Columns;
    if (n == QLatin1String("COLUMNGAP")) return ColumnGap;
    if (n == QLatin1String("VISIBLE")) return Visible;
    // Unknown names give a null variant.
    return km::Variant::null();
}

void TkmPages::Clear() { pages_.clear(); }

int TkmPages::AddPage()
{
    // The new page gets the printer model's initial paper; the returned value is its index.
    Add(std::make_unique<TkmPage>());
    return Count() - 1;
}

TkmPage* TkmPages::Add(std::unique_ptr<TkmPage> page)
{
    // Back pointer that SetDefaultName uses to check the names of sibling pages.
    page->OwnerPages = this;
    pages_.push_back(std::move(page));
    return pages_.back().get();
}

TkmView* TkmPages::FindObject(const QString& name) const
{
    for (const auto& page : pages_) {
        if (TkmView* view = page->FindObject(name))
            return view;
    }
    return nullptr;
}

std::unique_ptr<TkmPage> TkmPages::Take(int index)
{
    auto it = pages_.begin() + index;
    std::unique_ptr<TkmPage> page = std::move(*it);
    pages_.erase(it);
    // Detached so that the page no longer refers to this list.
    page->OwnerPages = nullptr;
    return page;
}

void TkmPages::PrepareAlignedViews()
{
    // A 1×1 off-screen image gives Paint a canvas without needing any window.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&scratch);
    TkmEngineState& engine = Engine();
    TkmPage* const currentPage = engine.CurrentPage;
    for (const auto& page : pages_) {
        // Each page is made current while its views paint, because Paint may read the engine's
        // current page.
        engine.CurrentPage = page.get();
        for (TkmView* view : page->ObjectList()) {
            if (view->BandAlign != baNone && !view->IsBandView())
                view->Paint(canvas);
        }
    }
    // Restores the previous current page, while CurrentObject is cleared regardless of its earlier
    // value.
    engine.CurrentPage = currentPage;
    engine.CurrentObject = nullptr;
}

// Destroys the page; its destructor clears the engine's CurrentPage if it pointed there.
void TkmPages::Delete(int index) { pages_.erase(pages_.begin() + index); }

void TkmPages::Move(int from, int to)
{
    // Same index rules as TkmPage::Move.
    if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count())
        return;
    auto page = std::move(pages_[static_cast<size_t>(from)]);
    pages_.erase(pages_.begin() + from);
    pages_.insert(pages_.begin() + to, std::move(page));
}
