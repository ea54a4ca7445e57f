// Prepared reports of the oldest form: every page stored as a metafile.

#include "formats/OldestPrepared.h"

#include "formats/ReportDocument.h"
#include "model/ObjectRegistry.h"
#include "model/PictureView.h"
#include "platform/Error.h"
#include "printer/PrinterModel.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

#include <QBuffer>

namespace {

// The smallest page record: end offset, paper size, width, height,
// orientation and the margins flag.
constexpr qint64 kPageRecordSize = 16;

// The page stream of a page that is one picture covering the page.
QByteArray pictureStream(const km::PageMetrics& metrics, QByteArray metafile)
{
    // The picture is placed at 0,0 with the page's metric size, so the metafile covers the whole
    // page.
    TkmPictureView picture;
    picture.PlaceAt(0, 0, metrics.PageWidth, metrics.PageHeight);
    picture.Picture.Assign(TkmGraphicKind::Metafile, std::move(metafile));
    picture.PreparedCopy = true;
    QByteArray stream;
    QBuffer buffer(&stream);
    buffer.open(QIODevice::WriteOnly);
    km::StreamWriter s(buffer);
    // This is the layout readObjects reads back: a version byte, then each object's kind byte and
    // record.
    s.WriteByte(km::kCurrentStreamVersion);
    s.WriteByte(picture.ObjKind);
    picture.WriteRecord(s);
    return stream;
}

}  // namespace

std::vector<std::unique_ptr<TkmPreparedPage>> ReadOldestPreparedPages(km::StreamReader& s, TkmReportDocument* report)
{
    // Reading restarts at offset 0 because LoadFromStream has already consumed bytes before it
    // recognised this form.
    s.seek(0);
    QStringList printers;
    s.ReadMemo22(printers);
    const std::int32_t count = s.ReadInteger();
    // Each page record takes at least 16 bytes, so a larger count cannot fit in the rest of the
    // file. For example, 1000 remaining bytes allow at most 62 pages.
    if (count < 0 || count > s.remaining() / kPageRecordSize)
        throw km::StreamError(QStringLiteral("Damaged prepared report: %1 pages announced").arg(count));
    if (report && !printers.isEmpty())
        report->SelectPrinter(printers.first());
    km::TkmPrinter& printerModel = km::printerState().PrinterModel;
    std::vector<std::unique_ptr<TkmPreparedPage>> pages;
    for (std::int32_t i = 0; i < count; ++i) {
        auto page = std::make_unique<TkmPreparedPage>();
        const std::int32_t end = s.ReadInteger();
        page->PaperSize = s.ReadWord();
        page->PaperWidth = s.ReadInteger();
        page->PaperHeight = s.ReadInteger();
        page->Orientation = s.ReadByte();
        page->UseMargins = s.ReadBoolean();
        // This form stores no bin or margins; the bin is set to -1 and the margins keep their zero
        // defaults.
        page->PaperBin = -1;
        // The end offset must lie between the current position and the file size, so the length
        // passed to ReadBytes is never negative and never runs past the file.
        if (end < s.pos() || end > s.size())
            throw km::StreamError(QStringLiteral("Damaged prepared report: page %1 ends outside the file").arg(i + 1));
        const auto orientation = page->Orientation ? km::PaperOrientation::Landscape : km::PaperOrientation::Portrait;
        // The shared printer model is switched to each page's paper so that FillPageMetrics gives
        // that page's metrics. Afterwards the model is left on the last page's paper.
        printerModel.SetPaper(page->PaperSize, page->PaperWidth, page->PaperHeight, -1, orientation);
        printerModel.FillPageMetrics(page->Metrics);
        page->Stream = pictureStream(page->Metrics, s.ReadBytes(end - s.pos()));
        pages.push_back(std::move(page));
    }
    return pages;
}
