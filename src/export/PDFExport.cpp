#include "export/PDFExport.h"

#include "export/pdf/PdfDocument.h"
#include "formats/ReportDocument.h"
#include "export/ExportRegistry.h"
#include "model/EngineState.h"
#include "model/View.h"
#include "printer/PaperTable.h"
#include "platform/Error.h"
#include "platform/Rounding.h"
#include "platform/ScopedValue.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>

#include <algorithm>

namespace {

// The paper of a prepared page in millimetres, as it lies (landscape papers
// wider than high), the way the printer model selects it.
QSizeF paperOf(const TkmPreparedPage& page)
{
    double width = page.PaperWidth;
    double height = page.PaperHeight;
    if (const km::PaperEntry* paper = km::findBuiltInPaper(page.PaperSize);
        paper && page.PaperSize != km::kCustomPaper) {
        width = paper->width;
        height = paper->height;
        if (page.Orientation != 0)
            std::swap(width, height);
    }
    if (width <= 0 || height <= 0) {
        // No size of its own: the size the page was formed on.
        width = page.Metrics.PageWidth * 254.0 / 91.6256157635468;
        height = page.Metrics.PageHeight * 254.0 / 91.6256157635468;
    }
    if (width <= 0 || height <= 0) {
        const km::PaperEntry* a4 = km::findBuiltInPaper(km::kPaperA4);
        width = a4->width;
        height = a4->height;
    }
    return QSizeF(width / 10.0, height / 10.0);
}

QPageLayout layoutOf(const QSizeF& paper)
{
    const bool landscape = paper.width() > paper.height();
    const QSizeF portrait = landscape ? paper.transposed() : paper;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// Where printing puts the page on a sheet without unprintable margins: the
// whole sheet, or, for a page that does not use its margins, the sheet less
// the page's margins.
QRect targetOf(const TkmPreparedPage& page, const QSize& sheet)
{
    if (page.UseMargins || page.Metrics.PageWidth <= 0 || page.Metrics.PageHeight <= 0)
        return QRect(QPoint(0, 0), sheet);
    const double perUnitX = static_cast<double>(sheet.width()) / page.Metrics.PageWidth;
    const double perUnitY = static_cast<double>(sheet.height()) / page.Metrics.PageHeight;
    const int left = km::roundToInt(page.LeftMargin * perUnitX);
    const int top = km::roundToInt(page.TopMargin * perUnitY);
    const int right = sheet.width() - km::roundToInt(page.RightMargin * perUnitX);
    const int bottom = sheet.height() - km::roundToInt(page.BottomMargin * perUnitY);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace

TkmPDFExport::TkmPDFExport()
{
    AddExportFormat(this, QStringLiteral("PDF file (*.pdf)"), QStringLiteral("*.pdf"));
}

TkmPDFExport::~TkmPDFExport() { Release(); }

void TkmPDFExport::Release()
{
    drawing_ = false;
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
    document_.reset();
    buffer_.reset();
}

bool TkmPDFExport::AcceptPageRange(const TkmPageRange& range)
{
    range_ = range;
    return true;
}

void TkmPDFExport::BeginExportDoc()
{
    Release();
    pageNo_ = 0;
    bytes_.clear();
    // Pages go straight to the export file as they are finished; without
    // one the document is gathered in memory.
    QIODevice* target = OutStream;
    if (!target) {
        buffer_ = std::make_unique<QBuffer>(&bytes_);
        buffer_->open(QIODevice::WriteOnly);
        target = buffer_.get();
    }
    const TkmReportDocument* report = Engine().CurrentReport;
    document_ = std::make_unique<km::pdf::Document>(*target, kResolution, report ? report->Title : QString());
    painter_ = std::make_unique<QPainter>();
}

void TkmPDFExport::BeginExportPage()
{
    ++pageNo_;
    drawing_ = false;
    if (const TkmPreparedPage* page = PreparedPage(pageNo_); page && range_.Contains(pageNo_))
        StartPage(*page);
}

void TkmPDFExport::StartPage(const TkmPreparedPage& page)
{
    QPaintDevice& device = document_->NewPage(layoutOf(paperOf(page)));
    if (!painter_->isActive() && !painter_->begin(&device))
        throw km::Error(QStringLiteral("Cannot start the PDF document"));
    const QSize sheet(device.width(), device.height());
    target_ = targetOf(page, sheet);
    if (page.Metrics.PageWidth <= 0 || page.Metrics.PageHeight <= 0)
        return;
    scaleX_ = static_cast<double>(target_.width()) / page.Metrics.PageWidth;
    scaleY_ = static_cast<double>(target_.height()) / page.Metrics.PageHeight;
    drawing_ = true;
}

void TkmPDFExport::ExportObject(int, int, TkmView& view)
{
    if (!drawing_)
        return;
    const km::ScopedValue<double> zoomX(view.ZoomX, scaleX_);
    const km::ScopedValue<double> zoomY(view.ZoomY, scaleY_);
    const km::ScopedValue<int> shiftX(view.ShiftX, target_.left());
    const km::ScopedValue<int> shiftY(view.ShiftY, target_.top());
    const km::ScopedValue<bool> toPrinter(view.ToPrinter, true);
    painter_->save();
    view.Paint(*painter_);
    painter_->restore();
}

void TkmPDFExport::EndExportDoc()
{
    drawing_ = false;
    // A document without pages is still a PDF file: one empty A4 page.
    if (!painter_->isActive())
        document_->NewPage(layoutOf(QSizeF(210, 297)));
    else
        painter_->end();
    document_->Finish();
    Release();
    bytes_.clear();
}
