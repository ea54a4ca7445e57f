/*
 * Exports prepared pages as CSV text. Each line slot of a page becomes one record, and its pieces
 * of text fall into fields by horizontal position. A field is quoted when it holds the delimiter,
 * a double quote or a line break.
 */
#include "export/CSVExport.h"

#include "export/ExportRegistry.h"
#include "platform/Error.h"
#include "platform/KmLocale.h"

#include <QIODevice>

#include <algorithm>

TkmCSVExport::TkmCSVExport() : TkmTextExport(Unlisted{})
{
    // An empty value leaves the delimiter unchanged and only the first character is used; a double
    // quote or line break raises an error.
    Published.Add({QStringLiteral("Delimiter"), TkmOptionType::Char, {},
                   [this] { return km::Variant(QString(Delimiter)); },
                   [this](const km::Variant& value) {
                       const QString text = value.toString();
                       if (text.isEmpty())
                           return;
                       const QChar c = text.at(0);
                       if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                           throw km::Error(QStringLiteral("The CSV delimiter cannot be a double quote or a line break"));
                       Delimiter = c;
                   }});
    AddExportFormat(this, LoadText(km::txt::CsvFileFilter) + QStringLiteral(" (*.csv)"), QStringLiteral("*.csv"));
}

namespace {

bool needsQuotes(const QString& field, QChar delimiter)
{
    return std::any_of(field.begin(), field.end(), [delimiter](QChar c) {
        return c == delimiter || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    });
}

}  // namespace

QString TkmCSVExport::QuoteField(const QString& field, QChar delimiter)
{
    if (!needsQuotes(field, delimiter))
        return field;
    QString doubled = field;
    // Quotes inside a quoted field are doubled, so a"b is written as "a""b".
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

void TkmCSVExport::BeginExportDoc()
{
    TkmTextExport::BeginExportDoc();
    // For UTF-8 output a byte order mark is written before any record.
    if (Encoding().kind() == TkmTextEncoding::Utf8)
        OutStream->write("\xEF\xBB\xBF", 3);
}

void TkmCSVExport::EndExportPage()
{
    // Fields are 64 units wide at the export scale; CellOf maps a piece's X to a field index, with
    // negatives counted as 0.
    const double width = 64 / ScaleX;
    const int last = PageLines.LastUsed();
    // The record is made field by field; a field is complete when a piece
    // falls into a later one, or at the end of the slot.
    QString record;
    QString field;
    const auto addField = [&] {
        if (needsQuotes(field, Delimiter))
            record += QuoteField(field, Delimiter);
        else
            record += field;
        field.clear();
    };
    for (int slot = 0; slot <= last; ++slot) {
        record.resize(0);
        int col = 0;
        for (const TkmTextRec& piece : PageLines.Slot(slot)) {
            const int k = std::max(0, CellOf(piece.PosX, width));
            // Empty fields are written for skipped cells: a first piece in cell 2 gives ",,"
            // before its text. Pieces in the same cell join into one field.
            for (; col < k; ++col) {
                addField();
                record += Delimiter;
            }
            field += piece.PieceText;
        }
        addField();
        // With KillEmptyLines a slot without text writes no line; a record holding only delimiters
        // is not empty and is still written, ending in CRLF.
        if (!record.isEmpty() || !KillEmptyLines) {
            record += QLatin1String("\r\n");
            Write(record);
        }
    }
}
