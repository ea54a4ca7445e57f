#include "export/CSVExport.h"

#include "export/ExportRegistry.h"
#include "platform/Error.h"
#include "platform/KmLocale.h"

#include <QIODevice>

TkmCSVExport::TkmCSVExport() : TkmTextExport(Unlisted{})
{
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

QString TkmCSVExport::QuoteField(const QString& field, QChar delimiter)
{
    const bool quoted = field.contains(delimiter) || field.contains(QLatin1Char('"')) ||
                        field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n'));
    if (!quoted)
        return field;
    QString doubled = field;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

void TkmCSVExport::BeginExportDoc()
{
    TkmTextExport::BeginExportDoc();
    if (Encoding().kind() == TkmTextEncoding::Utf8)
        OutStream->write("\xEF\xBB\xBF", 3);
}

void TkmCSVExport::EndExportPage()
{
    const double width = 64 / ScaleX;
    const int last = PageLines.LastUsed();
    for (int slot = 0; slot <= last; ++slot) {
        QStringList fields{QString()};
        int col = 0;
        for (const TkmTextRec& piece : PageLines.Slot(slot)) {
            const int k = std::max(0, CellOf(piece.PosX, width));
            for (; col < k; ++col)
                fields.append(QString());
            fields.last() += piece.PieceText;
        }
        QString record;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                record += Delimiter;
            record += QuoteField(fields.at(i), Delimiter);
        }
        if (!record.isEmpty() || !KillEmptyLines)
            WriteLine(record);
    }
}
