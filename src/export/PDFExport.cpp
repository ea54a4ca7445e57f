/*
 * Draws each prepared page in the range onto its own PDF page with one QPainter. The pages go to
 * OutStream, or into an in-memory buffer when there is no stream. BeginExportDoc creates the
 * document and painter, BeginExportPage opens a PDF page, ExportObject paints views scaled into
 * the page's target rectangle, and EndExportDoc finishes the document and releases it all.
 */
#include "export/PDFExport.h"

#include "export/pdf/PdfDocument.h"
#include "export/pdf/PdfSheet.h"
#include "formats/ReportDocument.h"
#include "export/ExportRegistry.h"
#include "model/EngineState.h"
#include "model/View.h"
#include "platform/Error.h"
#include "platform/ScopedValue.h"

#include <QBuffer>
#include <QPainter>



TkmPDFExport::TkmPDFExport()
{
    AddExportFormat(this, QStringLiteral("PDF file (*.pdf)"), QStringLiteral("*.pdf"));
}

TkmPDFExport::~TkmPDFExport() { Release(); }

void TkmPDFExport::Release()
{
    // The painter is ended before the document is destroyed, and the document before the buffer it
    // writes into, because each one draws on or writes to the next.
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
    // Cleared first so that the objects of pages outside the range or without a prepared page are
    // skipped.
    drawing_ = false;
    if (const TkmPreparedPage* page = PreparedPage(pageNo_); page && range_.Contains(pageNo_))
        StartPage(*page);
}

void TkmPDFExport::StartPage(const TkmPreparedPage& page)
{
    QPaintDevice& device = document_->NewPage(km::pdf::SheetLayout(page));
    // The painter is begun once, on the first page's device, and stays active for the later pages.
    if (!painter_->isActive() && !painter_->begin(&device))
        throw km::Error(QStringLiteral("Cannot start the PDF document"));
    const QSize sheet(device.width(), device.height());
    target_ = km::pdf::TargetOnSheet(page, sheet);
    // A page with no size keeps drawing_ false, so there is no division by zero and the PDF page
    // stays blank.
    if (page.Metrics.PageWidth <= 0 || page.Metrics.PageHeight <= 0)
        return;
    // PDF pixels per report unit: a target 9000 pixels wide on a page 900 units wide gives 10.
    scaleX_ = static_cast<double>(target_.width()) / page.Metrics.PageWidth;
    scaleY_ = static_cast<double>(target_.height()) / page.Metrics.PageHeight;
    drawing_ = true;
}

void TkmPDFExport::ExportObject(int, int, TkmView& view)
{
    if (!drawing_)
        return;
    // The scoped values put back the view's zoom, shift and printer flag after painting, and save
    // and restore keep one object's painter state from reaching the next.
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
        document_->NewPage(km::pdf::BlankSheetLayout());
    else
        painter_->end();
    document_->Finish();
    Release();
    bytes_.clear();
}
