#pragma once

#include "export/TextExport.h"

// One delimited record per line slot: every piece goes into the field of
// its position (fields 64 / ScaleX report units wide); pieces of one field
// are joined. Fields are quoted as comma-separated files expect them.
class TkmCSVExport : public TkmTextExport {
public:
    TkmCSVExport();
    QString ClassName() const override { return QStringLiteral("TkmCSVExport"); }

    // Published: the field delimiter (never a double quote or a line break).
    QChar Delimiter = QLatin1Char(';');

    // In UTF-8 the file starts with the byte-order mark, by which
    // spreadsheet applications tell UTF-8 from the 8-bit code page.
    void BeginExportDoc() override;
    void EndExportPage() override;

    // The field as written: enclosed in double quotes, inner quotes
    // doubled, when it holds the delimiter, a double quote, CR or LF.
    static QString QuoteField(const QString& field, QChar delimiter);
};
