/*
 * Writes the printed sheets into one PDF document through a QPdfWriter on a QSaveFile, so the
 * named file changes only when Finish commits. SelectPaper fixes the sheet size that Metrics
 * reports and BeginJob lays out. The first BeginJob opens the file, writer and painter, and each
 * later one continues the same document on a new page. Release, called on abort and on
 * destruction, ends the painter and cancels the save file. Finish must end the painter before the
 * commit.
 */
#include "output/PdfFileDevice.h"

#include "formats/PreparedPages.h"
#include "platform/Error.h"
#include "platform/Rounding.h"
#include "platform/Units.h"
#include "printer/Printer.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

// Converts millimetres to dots at kResolution: 210 mm is 210 / 25.4 * 1200, about 9921 dots.
int devicePixels(double millimetres) { return km::roundToInt(millimetres / 25.4 * TkmPdfFileDevice::kResolution); }

}  // namespace

// Until a paper is selected, the sheet is 210 by 297 mm.
TkmPdfFileDevice::TkmPdfFileDevice(const QString& fileName) : fileName_(fileName), sheet_(210, 297) {}

TkmPdfFileDevice::~TkmPdfFileDevice() { Release(); }

void TkmPdfFileDevice::Release()
{
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
    writer_.reset();
    // Cancelling the save file leaves any existing file of that name untouched.
    if (file_)
        file_->cancelWriting();
    file_.reset();
}

bool TkmPdfFileDevice::IsSamePaper(const TkmPreparedPage& page) const
{
    return TkmPaperRequest::Of(page) == selected_;
}

void TkmPdfFileDevice::SelectPaper(const TkmPreparedPage& page)
{
    selected_ = TkmPaperRequest::Of(page);
    // The virtual printer knows every paper by its code, and keeps custom sizes.
    km::TkmPrinter sizes;
    const auto orientation = selected_.Landscape ? km::PaperOrientation::Landscape : km::PaperOrientation::Portrait;
    sizes.SetPaper(selected_.Code, selected_.Width, selected_.Height, km::kDefaultBin, orientation, true);
    // The printer reports sizes in tenths of a millimetre. A size that is not positive falls back
    // to 210 by 297 mm.
    double width = sizes.CurrentWidth() / 10.0;
    double height = sizes.CurrentHeight() / 10.0;
    if (width <= 0 || height <= 0) {
        width = 210;
        height = 297;
    }
    sheet_ = QSizeF(width, height);
}

km::PageMetrics TkmPdfFileDevice::Metrics() const
{
    km::PageMetrics m;
    // The PDF has no unprintable margin, so the print size equals the page size and the offsets
    // stay 0.
    m.DevicePageWidth = m.DevicePrintWidth = devicePixels(sheet_.width());
    m.DevicePageHeight = m.DevicePrintHeight = devicePixels(sheet_.height());
    m.PageWidth = m.PrintWidth = km::units::fromTenthMm(sheet_.width() * 10);
    m.PageHeight = m.PrintHeight = km::units::fromTenthMm(sheet_.height() * 10);
    return m;
}

QPainter& TkmPdfFileDevice::BeginJob(const QString& title, int, bool)
{
    // The page size is given upright and the orientation turns it, so a 297 by 210 sheet becomes a
    // landscape page of size 210 by 297.
    const bool landscape = sheet_.width() > sheet_.height();
    const QPageLayout layout(QPageSize(landscape ? sheet_.transposed() : sheet_, QPageSize::Millimeter),
                             landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    ++jobs_;
    // A live painter means the document is already open. The copies and collate arguments are not
    // used.
    if (painter_) {
        // A new paper: the document goes on with a page of that paper.
        writer_->setPageLayout(layout);
        if (!writer_->newPage())
            throw km::Error(QStringLiteral("Cannot start a new page in %1").arg(fileName_));
        return *painter_;
    }
    file_ = std::make_unique<QSaveFile>(fileName_);
    if (!file_->open(QIODevice::WriteOnly))
        throw km::Error(QStringLiteral("Cannot write %1: %2").arg(fileName_, file_->errorString()));
    // The writer's resolution and layout are set before the painter begins on it.
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    writer_->setResolution(kResolution);
    writer_->setCreator(QStringLiteral("kmDesigner"));
    writer_->setTitle(title);
    writer_->setPageLayout(layout);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get()))
        throw km::Error(QStringLiteral("Cannot start the PDF document %1").arg(fileName_));
    return *painter_;
}

void TkmPdfFileDevice::NewSheet()
{
    // A new sheet needs a job begun first; otherwise, or when the writer refuses the page, an
    // error is raised.
    if (!painter_ || !writer_->newPage())
        throw km::Error(QStringLiteral("Cannot start a new page in %1").arg(fileName_));
}


// The next job goes on in the same document.
void TkmPdfFileDevice::EndJob() {}

void TkmPdfFileDevice::AbortJob() { Release(); }

void TkmPdfFileDevice::Finish()
{
    if (!painter_)
        return;
    painter_->end();
    painter_.reset();
    writer_.reset();
    // The file is moved out first, so whatever commit does, a later Release finds no file to
    // cancel.
    const std::unique_ptr<QSaveFile> file = std::move(file_);
    if (!file->commit())
        throw km::Error(QStringLiteral("Cannot write %1: %2").arg(fileName_, file->errorString()));
}
