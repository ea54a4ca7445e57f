#pragma once

#include "platform/Locale.h"

#include <QChar>
#include <QString>

#include <optional>

// What a spreadsheet cell holds for the text a report printed. A sheet
// application turns a typed text that reads as a number or a date into one;
// the workbook is written directly, so the export does that here: a text
// that reads as a number in the report's number settings becomes a number,
// one that reads as a date in the report's short date format (with its long
// time when it has a time) or as an ISO date becomes a date, each with a
// number format that shows it as the report printed it. Everything else
// stays text, and so do texts a sheet would change: leading zeros ("007"),
// more than 15 digits (account numbers), blanks anywhere, names of months
// or days that the sheet would spell in its own language.
struct TkmSheetValue {
    // The number, or the date as days since 1899-12-30 with the time as
    // fraction (the sheet's own date serial).
    double Number = 0;
    // The sheet's number format that shows it as printed ("#,##0.00",
    // "yyyy\-mm\-dd", ...).
    QString Format;

    // The value of a printed text; none when it stays text. `decimal` and
    // `thousand` are the separators numbers were printed with (no grouping
    // when both are the same).
    static std::optional<TkmSheetValue> Of(const QString& text, QChar decimal, QChar thousand,
                                           const km::FormatSettings& settings = km::FormatSettings::current());

    // The sheet's number format for a date-time pattern of the report
    // ("yyyy-m-d" gives "yyyy\-m\-d"); none when the pattern holds parts a
    // sheet would show differently (names of months and days, am/pm
    // markers, milliseconds).
    static std::optional<QString> DateFormat(const QString& pattern, const km::FormatSettings& settings);

    // Digits a sheet keeps exactly.
    static constexpr int kMaxDigits = 15;
};
