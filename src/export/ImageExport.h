#pragma once

#include "export/ExportFilter.h"
#include "export/PageBitmap.h"
#include "export/PageRange.h"

#include <QByteArray>
#include <QImage>

#include <memory>

// Base of the picture formats: every exported page is painted onto a bitmap
// (as printing paints it, one report unit to a pixel) and saved as a file of
// its own, named after the export file with "_" and the page number before
// the extension ("report.bmp" gives "report_1.bmp", "report_2.bmp", ...).
// The export file itself is not written.
class TkmImgFltExport : public TkmExportFilter {
public:
    // Published: JPEG quality (used within 1 to 100), whether pictures are
    // cut to the box around the page's objects, and black and white.
    int Quality = 90;
    bool CropImages = true;
    bool Monochrome = false;

    // The pages exported (all unless a range was given), the page being
    // exported (from 1) and its picture.
    TkmPageRange PageRange;
    int PageNo = 0;
    std::unique_ptr<TkmPageBitmap> PageImage;

    bool WritesMainFile() const override { return false; }
    bool TakesPagesAsFormed() const override { return true; }
    // Text objects are painted whole onto the page's picture.
    bool TakesTextLines() const override { return false; }
    bool AcceptPageRange(const TkmPageRange& range) override;

    void BeginExportDoc() override;
    void BeginExportPage() override;
    void ExportObject(int x, int y, TkmView& view) override;
    void EndExportPage() override;

    // The file of a page.
    QString PageFileName(int pageNo) const;
    // The file's bytes for the finished picture of a page.
    virtual QByteArray ImageFile(const QImage& picture) const = 0;
    // With its dot.
    virtual QString Extension() const = 0;

protected:
    TkmImgFltExport();

private:
    // Writes the page's picture file.
    void SaveImage(const TkmPageBitmap& image);
};

class TkmBMPExport : public TkmImgFltExport {
public:
    TkmBMPExport();
    QString ClassName() const override { return QStringLiteral("TkmBMPExport"); }
    QByteArray ImageFile(const QImage& picture) const override;
    QString Extension() const override { return QStringLiteral(".bmp"); }
};

class TkmJPEGExport : public TkmImgFltExport {
public:
    TkmJPEGExport();
    QString ClassName() const override { return QStringLiteral("TkmJPEGExport"); }
    QByteArray ImageFile(const QImage& picture) const override;
    QString Extension() const override { return QStringLiteral(".jpg"); }
};

// Uncompressed TIFF written by TkmTiffEncoder.
class TkmTIFFExport : public TkmImgFltExport {
public:
    TkmTIFFExport();
    QString ClassName() const override { return QStringLiteral("TkmTIFFExport"); }
    QByteArray ImageFile(const QImage& picture) const override;
    QString Extension() const override { return QStringLiteral(".tif"); }
};
