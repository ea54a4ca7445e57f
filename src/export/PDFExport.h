#pragma once

#include "export/ExportFilter.h"
#include "export/PageRange.h"

#include <QByteArray>
#include <QRect>

#include <memory>

class QBuffer;
class QPainter;
struct TkmPreparedPage;

namespace km::pdf {
class Document;
}

// A PDF document with one page per prepared page, on the page's paper and in
// its orientation. The objects are drawn as printing draws them: text stays
// text (with its fonts embedded, so that it can be selected and searched),
// frames and lines stay vector drawings. The pages go to the file as they
// are finished; the fonts, subsets of the glyphs the document used, follow
// at its end.
class TkmPDFExport : public TkmExportFilter {
public:
    TkmPDFExport();
    ~TkmPDFExport() override;
    QString ClassName() const override { return QStringLiteral("TkmPDFExport"); }
    bool TakesPagesAsFormed() const override { return true; }
    // Text objects are drawn whole onto the PDF page.
    bool TakesTextLines() const override { return false; }

    // Drawing resolution in dots per inch.
    static constexpr int kResolution = 1200;

    bool AcceptPageRange(const TkmPageRange& range) override;
    void BeginExportDoc() override;
    void BeginExportPage() override;
    void ExportObject(int x, int y, TkmView& view) override;
    void EndExportDoc() override;

private:
    // Starts the PDF page of a prepared page and finds where its objects go.
    void StartPage(const TkmPreparedPage& page);
    void Release();

    TkmPageRange range_;
    int pageNo_ = 0;
    QByteArray bytes_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<km::pdf::Document> document_;
    std::unique_ptr<QPainter> painter_;
    // Whether the objects of the page being exported are drawn, and where.
    bool drawing_ = false;
    QRect target_;
    double scaleX_ = 1, scaleY_ = 1;
};
