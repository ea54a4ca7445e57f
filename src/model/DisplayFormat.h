#pragma once

#include "platform/Locale.h"
#include "platform/Variant.h"

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace km {

// What kind of value a view's display format shows.
enum class FormatCategory : std::uint8_t { Text = 0, Number = 1, Date = 2, Time = 3, Boolean = 4 };

// The display format word every view carries: bits 0-7 the decimal
// separator character for numbers, 8-15 the number of decimals, 16-23 the
// format index within the category (UserIndex: the view's format text is
// the pattern), 24-27 the category.
class DisplayFormat {
public:
    static constexpr int UserIndex = 4;

    constexpr DisplayFormat() noexcept = default;
    constexpr explicit DisplayFormat(std::uint32_t word) noexcept : word_(word) {}
    // Category text, 2 decimals, the given (system) decimal separator.
    static DisplayFormat standard(QChar systemSeparator = FormatSettings::current().decimalSeparator);
    static DisplayFormat make(FormatCategory category, int index, int decimals = 0, QChar separator = QChar());

    constexpr std::uint32_t word() const noexcept { return word_; }
    // The raw category number (0 to 15); category() maps 5 to 15 to Text.
    constexpr int categoryNumber() const noexcept { return static_cast<int>((word_ >> 24) & 0x0F); }
    FormatCategory category() const noexcept;
    constexpr int index() const noexcept { return static_cast<int>((word_ >> 16) & 0xFF); }
    constexpr int decimals() const noexcept { return static_cast<int>((word_ >> 8) & 0xFF); }
    // The stored separator character; a null character when none is stored.
    QChar decimalSeparator() const noexcept { return QChar::fromLatin1(static_cast<char>(word_ & 0xFF)); }

    DisplayFormat withCategory(FormatCategory category) const noexcept;
    DisplayFormat withIndex(int index) const noexcept;
    DisplayFormat withDecimals(int decimals) const noexcept;
    DisplayFormat withDecimalSeparator(QChar separator) const noexcept;

    friend constexpr bool operator==(DisplayFormat a, DisplayFormat b) noexcept { return a.word_ == b.word_; }

private:
    DisplayFormat withField(int shift, std::uint32_t mask, std::uint32_t value) const noexcept
    {
        return DisplayFormat((word_ & ~(mask << shift)) | ((value & mask) << shift));
    }

    std::uint32_t word_ = 0;
};

// A display format word together with its user format text.
struct FormatSpec {
    DisplayFormat format;
    QString text;  // `DisplayFormatText`

    friend bool operator==(const FormatSpec&, const FormatSpec&) = default;
};

// The built-in patterns of each category, by format index 0 to 3 (date index
// 3 is the locale's long date; number formats are built from the decimals).
struct BuiltInPatterns {
    std::array<QString, 4> boolean;
    std::array<QString, 3> date;
    std::array<QString, 4> time;

    // The program's own texts 55170-55173, 55175-55177 and 55179-55182.
    static BuiltInPatterns standard();
    // The same texts read through a text source by number; a text the source
    // does not have keeps the program's own.
    static BuiltInPatterns load(const std::function<QString(int identifier)>& textSource);
};

// A bracketed expression split at its inline format (" #" and what follows).
struct InlineFormat {
    QString expression;
    FormatSpec spec;
};

// Splits the text between the brackets at the first " #": "N0.00" fixed
// decimals, "N#,##0.00" a number pattern, a leading digit as if "N" came
// first, "B" a boolean pattern, "D" or "T" a date-time pattern; any other
// format keeps the view's.
InlineFormat splitInlineFormat(const QString& bracketText, const FormatSpec& viewFormat);

// A value that equals 0 and is neither text nor empty becomes an empty text
// (the view's "HideZeros").
Variant hideZero(const Variant& value);

// Turns values into the text a view shows for a display format.
class ValueFormatter {
public:
    explicit ValueFormatter(BuiltInPatterns patterns = BuiltInPatterns::standard(),
                            FormatSettings settings = FormatSettings::current());

    // Empty, null and blank text values give an empty text; a value that
    // cannot be formatted in the category gives the value as plain text.
    QString format(const Variant& value, const FormatSpec& spec) const;

private:
    QString formatIn(const Variant& value, const FormatSpec& spec) const;
    QString formatNumber(double value, const FormatSpec& spec) const;
    QString formatDate(double value, const FormatSpec& spec) const;
    QString formatTime(double value, const FormatSpec& spec) const;
    QString formatBoolean(double value, const FormatSpec& spec) const;

    BuiltInPatterns patterns_;
    FormatSettings settings_;
};

}  // namespace km
