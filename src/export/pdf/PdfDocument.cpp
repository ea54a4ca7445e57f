/*
 * Writes a PDF page by page as a QPainter draws it. The constructor reserves the numbers for the
 * catalog, page tree, shared resource dictionary and info dictionary first, so every page can
 * refer to them before they are written. Each NewPage ends the previous page, which hands the
 * paint engine's content stream and a page dictionary to File. Finish ends the last page and
 * writes the resources, the page tree, the catalog and the info, then the trailer. PageDevice
 * reports the page layout to the painter in pixels of the document's resolution.
 */
#include "export/pdf/PdfDocument.h"

#include <QDateTime>

namespace km::pdf {

namespace {

// A text string of the document information: UTF-16 with its byte-order mark.
QByteArray textString(const QString& text)
{
    // Each UTF-16 unit becomes four hex digits, high nibble first: "Ab" gives <FEFF00410062>.
    QByteArray out("<FEFF");
    static const char digits[] = "0123456789ABCDEF";
    for (const QChar c : text) {
        const ushort u = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4)
            out.append(digits[(u >> shift) & 15]);
    }
    out.append('>');
    return out;
}

}  // namespace

int PageDevice::metric(PaintDeviceMetric metric) const
{
    // Pixel sizes come from the layout's paint rectangle at the document resolution, so a
    // painter's coordinates match what the engine expects for this page.
    const QRect pixels = layout_.paintRectPixels(resolution_);
    switch (metric) {
    case PdmWidth: return pixels.width();
    case PdmHeight: return pixels.height();
    case PdmWidthMM: return qRound(layout_.paintRect(QPageLayout::Millimeter).width());
    case PdmHeightMM: return qRound(layout_.paintRect(QPageLayout::Millimeter).height());
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return resolution_;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    }
    return QPaintDevice::metric(metric);
}

// Members initialise in declaration order, so file_ exists before the objects built on it. The
// four Reserve calls return 1, 2, 3 and 4, for catalog, page tree, resources and info.
Document::Document(QIODevice& out, int resolution, const QString& title)
    : file_(out), resources_(file_), engine_(resources_), device_(engine_, resolution), resolution_(resolution),
      title_(title), catalog_(file_.Reserve()), pageTree_(file_.Reserve()), resourceDictionary_(file_.Reserve()),
      info_(file_.Reserve())
{
}

QPaintDevice& Document::NewPage(const QPageLayout& layout)
{
    // The previous page goes out first; before the first page nothing is open, so this does
    // nothing.
    EndPage();
    device_.SetLayout(layout);
    media_ = layout.fullRectPoints();
    engine_.StartPage(media_.height(), resolution_);
    pageOpen_ = true;
    return device_;
}

void Document::EndPage()
{
    if (!pageOpen_)
        return;
    // Cleared before writing, so a failure thrown below is not retried by Finish for the same
    // page.
    pageOpen_ = false;
    // The content stream number is reserved before the page's own; the page refers to the shared
    // page tree and resource dictionary by their numbers reserved up front.
    const int content = file_.Reserve();
    file_.WriteStream(content, {}, engine_.FinishPage());
    const int page = file_.Reserve();
    QByteArray d("<</Type/Page/Parent ");
    appendNumber(d, pageTree_);
    d.append(" 0 R/MediaBox[0 0 ");
    appendNumber(d, media_.width());
    d.append(' ');
    appendNumber(d, media_.height());
    d.append("]/Resources ");
    appendNumber(d, resourceDictionary_);
    d.append(" 0 R/Contents ");
    appendNumber(d, content);
    d.append(" 0 R>>");
    file_.WriteObject(page, d);
    // The order of pages_ is the order of /Kids, which is the page order.
    pages_.push_back(page);
}

void Document::Finish()
{
    EndPage();
    // Resources are written only after every page, so the dictionary covers everything any page
    // used.
    resources_.Write(resourceDictionary_);

    QByteArray tree("<</Type/Pages/Kids[");
    for (const int page : pages_) {
        appendNumber(tree, page);
        tree.append(" 0 R ");
    }
    tree.append("]/Count ");
    // With no page, /Kids is empty and /Count is 0.
    appendNumber(tree, static_cast<int>(pages_.size()));
    tree.append(">>");
    file_.WriteObject(pageTree_, tree);

    QByteArray catalog("<</Type/Catalog/Pages ");
    appendNumber(catalog, pageTree_);
    catalog.append(" 0 R>>");
    file_.WriteObject(catalog_, catalog);

    QByteArray info("<</Creator" + textString(QStringLiteral("kmDesigner")) + "/Producer" +
                    textString(QStringLiteral("kmDesigner")));
    if (!title_.isEmpty())
        info.append("/Title" + textString(title_));
    info.append("/CreationDate(D:" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
                "Z)>>");
    file_.WriteObject(info_, info);
    // Writes the cross-reference table and trailer, waits for the writing thread, and raises its
    // first failure.
    file_.Finish(catalog_, info_);
}

}  // namespace km::pdf
