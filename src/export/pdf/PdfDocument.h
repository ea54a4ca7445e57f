#pragma once

#include "export/pdf/PdfFile.h"
#include "export/pdf/PdfPaintEngine.h"
#include "export/pdf/PdfResources.h"

#include <QPageLayout>
#include <QPaintDevice>

#include <vector>

class QIODevice;

namespace km::pdf {

// The surface a QPainter draws the pages on: the page of the document being
// written, measured in pixels of the document's resolution.
class PageDevice : public QPaintDevice {
public:
    PageDevice(PaintEngine& engine, int resolution) : engine_(engine), resolution_(resolution) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    void SetLayout(const QPageLayout& layout) { layout_ = layout; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    PaintEngine& engine_;
    int resolution_;
    QPageLayout layout_;
};

// A PDF document written page by page as it is painted: each page goes to
// the output when the next begins; fonts (subsets of the glyphs the pages
// used), the shared resources and the page tree follow at the end.
class Document {
public:
    Document(QIODevice& out, int resolution, const QString& title);

    // Starts a page on paper of this layout; the same device serves every
    // page, so a painter stays active over the whole document.
    QPaintDevice& NewPage(const QPageLayout& layout);
    // Ends the last page and writes the rest of the file.
    void Finish();

private:
    void EndPage();

    File file_;
    Resources resources_;
    PaintEngine engine_;
    PageDevice device_;
    int resolution_;
    QString title_;
    int catalog_;
    int pageTree_;
    int resourceDictionary_;
    int info_;
    std::vector<int> pages_;
    bool pageOpen_ = false;
    QRectF media_;
};

}  // namespace km::pdf
