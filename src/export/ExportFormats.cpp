/*
 * Holds the fixed table of export formats. Each entry is a short name, the file extensions that
 * choose it, and a factory for its filter. Formats are looked up by name without regard to case,
 * or by the extension of a file name. The first matching entry in table order wins.
 */
#include "export/ExportFormats.h"

#include "export/CSVExport.h"
#include "export/HTML2Export.h"
#include "export/HTMExport.h"
#include "export/RTFExport.h"
#include "export/RtfAdvExport.h"
#include "export/OLEExcelExport.h"
#include "export/PDFExport.h"
#include "export/ImageExport.h"
#include "export/TextExport.h"

#include <QFileInfo>

namespace {

// Each call of a format's Create builds a new filter of that type.
template <typename Filter>
std::unique_ptr<TkmExportFilter> make()
{
    return std::make_unique<Filter>();
}

}  // namespace

const QList<TkmExportFormat>& ExportFormats()
{
    // Built once, on the first call; the references and pointers the lookups return stay valid
    // afterwards. "rtf-table" lists no extensions, so only its name reaches it.
    static const QList<TkmExportFormat> formats = {
        {QStringLiteral("txt"), {QStringLiteral("txt")}, make<TkmTextExport>},
        {QStringLiteral("csv"), {QStringLiteral("csv")}, make<TkmCSVExport>},
        {QStringLiteral("htm"), {QStringLiteral("htm")}, make<TkmHTMExport>},
        {QStringLiteral("html"), {QStringLiteral("html")}, make<TkmHTML2Export>},
        {QStringLiteral("rtf"), {QStringLiteral("rtf")}, make<TkmRTFExport>},
        {QStringLiteral("rtf-table"), {}, make<TkmRtfAdvExport>},
        {QStringLiteral("xlsx"), {QStringLiteral("xlsx")}, make<TkmOLEExcelExport>},
        {QStringLiteral("bmp"), {QStringLiteral("bmp")}, make<TkmBMPExport>},
        {QStringLiteral("jpeg"), {QStringLiteral("jpg"), QStringLiteral("jpeg")}, make<TkmJPEGExport>},
        {QStringLiteral("tiff"), {QStringLiteral("tif"), QStringLiteral("tiff")}, make<TkmTIFFExport>},
        {QStringLiteral("pdf"), {QStringLiteral("pdf")}, make<TkmPDFExport>},
    };
    return formats;
}

const TkmExportFormat* FindExportFormat(const QString& name)
{
    for (const TkmExportFormat& format : ExportFormats()) {
        // "CSV" finds the "csv" entry.
        if (format.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &format;
    }
    return nullptr;
}

const TkmExportFormat* ExportFormatForFile(const QString& fileName)
{
    // The suffix after the last dot is lowered to match the lower-case lists: "Report.TIF" gives
    // "tif", which finds tiff. A name without a suffix matches no format.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    for (const TkmExportFormat& format : ExportFormats()) {
        if (format.Extensions.contains(extension))
            return &format;
    }
    return nullptr;
}
