/*
 * Picture export filters: for each page inside the range the base class makes a bitmap, lets every
 * exported object paint onto it and at the page's end encodes it through the subclass's ImageFile
 * and writes it as a side file. BeginExportPage has to run before ExportObject and EndExportPage;
 * pages outside the range leave PageImage empty, so painting and saving are skipped. The BMP, JPEG
 * and TIFF subclasses register their format and supply the encoding and extension.
 */
#include "export/ImageExport.h"

#include "export/ExportRegistry.h"
#include "export/TiffEncoder.h"
#include "formats/PreparedPages.h"
#include "platform/ImageDecoder.h"

#include <algorithm>

TkmImgFltExport::TkmImgFltExport()
{
    // Makes the three settings reachable by name.
    Published.Add(QStringLiteral("Quality"), Quality);
    Published.Add(QStringLiteral("CropImages"), CropImages);
    Published.Add(QStringLiteral("Monochrome"), Monochrome);
}

bool TkmImgFltExport::AcceptPageRange(const TkmPageRange& range)
{
    // Any range is accepted and kept for BeginExportPage.
    PageRange = range;
    return true;
}

void TkmImgFltExport::BeginExportDoc()
{
    PageNo = 0;
    PageImage.reset();
}

void TkmImgFltExport::BeginExportPage()
{
    // PageNo counts every page, also those outside the range, so file numbers match the report's
    // page numbers.
    ++PageNo;
    PageImage.reset();
    if (!PageRange.Contains(PageNo))
        return;
    // The paper in report units; empty when it is not known.
    const TkmPreparedPage* page = PreparedPage(PageNo);
    const QSize paper = page ? QSize(page->Metrics.PageWidth, page->Metrics.PageHeight) : QSize();
    // An unknown paper gives an empty QSize to the bitmap.
    PageImage = std::make_unique<TkmPageBitmap>(paper, CropImages);
}

void TkmImgFltExport::ExportObject(int x, int y, TkmView& view)
{
    if (PageImage)
        PageImage->Paint(x, y, view);
}

void TkmImgFltExport::EndExportPage()
{
    // The page's bitmap goes whatever happens.
    const std::unique_ptr<TkmPageBitmap> image = std::move(PageImage);
    if (image)
        SaveImage(*image);
}

void TkmImgFltExport::SaveImage(const TkmPageBitmap& image)
{
    // Monochrome is applied when the picture is taken from the bitmap, before encoding.
    WriteSideFile(PageFileName(PageNo), ImageFile(image.Picture(Monochrome)));
}

QString TkmImgFltExport::PageFileName(int pageNo) const
{
    // The extension is what follows the last dot of the file's own name.
    const qsizetype slash = std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > slash ? FileName.left(dot) : FileName;
    return base + QLatin1Char('_') + QString::number(pageNo) + Extension();
}

TkmBMPExport::TkmBMPExport() { AddExportFormat(this, QStringLiteral("BMP file (*.bmp)"), QStringLiteral("*.bmp")); }

QByteArray TkmBMPExport::ImageFile(const QImage& picture) const { return km::EncodeImage(picture, "bmp"); }

TkmJPEGExport::TkmJPEGExport()
{
    AddExportFormat(this, QStringLiteral("JPEG file (*.jpg)"), QStringLiteral("*.jpg"));
}

QByteArray TkmJPEGExport::ImageFile(const QImage& picture) const
{
    // Quality 0 is written as 1 and 150 as 100.
    return km::EncodeImage(picture, "jpeg", std::clamp(Quality, 1, 100));
}

TkmTIFFExport::TkmTIFFExport()
{
    AddExportFormat(this, QStringLiteral("TIFF file (*.tif)"), QStringLiteral("*.tif"));
}

QByteArray TkmTIFFExport::ImageFile(const QImage& picture) const { return TkmTiffEncoder::Encode(picture); }
