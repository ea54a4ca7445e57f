/*
 * Packs a view's display format into one 32-bit word and turns values into the text a view shows.
 * Each with... method returns a copy with one bit field replaced, and make chains them.
 * splitInlineFormat cuts a " #" suffix off bracketed text and turns it into a FormatSpec.
 * ValueFormatter::format chooses a formatter by category and then by index: a built-in pattern
 * from BuiltInPatterns, a number layout built from the decimals, or the spec's own text at
 * UserIndex. Any Error raised along the way falls back to the value's plain text.
 */
#include "model/DisplayFormat.h"

#include "platform/KmLocale.h"

#include "model/NumberFormat.h"
#include "platform/Error.h"

#include <algorithm>

namespace km {

// ---------------------------------------------------------------- the word

DisplayFormat DisplayFormat::standard(QChar systemSeparator)
{
    // Index 0 and 2 decimals are stored, but formatIn sends every Text value straight to toString,
    // so only the separator matters once the category is changed.
    return make(FormatCategory::Text, 0, 2, systemSeparator);
}

DisplayFormat DisplayFormat::make(FormatCategory category, int index, int decimals, QChar separator)
{
    // Each field is masked to its width, so a decimals value of 300 is stored as 300 & 0xFF = 44,
    // and a null separator is stored as 0.
    return DisplayFormat()
        .withCategory(category)
        .withIndex(index)
        .withDecimals(decimals)
        .withDecimalSeparator(separator);
}

FormatCategory DisplayFormat::category() const noexcept
{
    const int n = categoryNumber();
    // Raw numbers 5 to 15 can be stored because the field is four bits wide; they are read as
    // Text, so formatIn never meets them.
    return n <= static_cast<int>(FormatCategory::Boolean) ? static_cast<FormatCategory>(n) : FormatCategory::Text;
}

DisplayFormat DisplayFormat::withCategory(FormatCategory category) const noexcept
{
    return withField(24, 0x0F, static_cast<std::uint32_t>(category));
}

DisplayFormat DisplayFormat::withIndex(int index) const noexcept
{
    return withField(16, 0xFF, static_cast<std::uint32_t>(index));
}

DisplayFormat DisplayFormat::withDecimals(int decimals) const noexcept
{
    return withField(8, 0xFF, static_cast<std::uint32_t>(decimals));
}

DisplayFormat DisplayFormat::withDecimalSeparator(QChar separator) const noexcept
{
    // A character outside Latin-1 converts to 0, which reads back as a null separator, and
    // formatNumber then uses the settings' separator.
    return withField(0, 0xFF, static_cast<std::uint32_t>(static_cast<unsigned char>(separator.toLatin1())));
}

// ---------------------------------------------------------------- patterns

namespace {


template <std::size_t N>
void loadInto(std::array<QString, N>& target, int firstIdentifier, const std::function<QString(int)>& source)
{
    // Entry i is read from identifier firstIdentifier + i, so each array takes consecutive
    // identifiers.
    for (std::size_t i = 0; i < N; ++i) {
        const QString text = source(firstIdentifier + static_cast<int>(i));
        // An empty text leaves the entry as it was, which lets load overlay only the texts the
        // source actually has.
        if (!text.isEmpty())
            target[i] = text;
    }
}

}  // namespace

BuiltInPatterns BuiltInPatterns::standard()
{
    BuiltInPatterns p;
    loadInto(p.boolean, km::txt::BooleanTexts, LoadText);
    loadInto(p.date, km::txt::DateFormats, LoadText);
    loadInto(p.time, km::txt::TimeFormats, LoadText);
    return p;
}

BuiltInPatterns BuiltInPatterns::load(const std::function<QString(int identifier)>& textSource)
{
    // The program's own texts are loaded first, so any text the source lacks keeps them.
    BuiltInPatterns p = standard();
    loadInto(p.boolean, km::txt::BooleanTexts, textSource);
    loadInto(p.date, km::txt::DateFormats, textSource);
    loadInto(p.time, km::txt::TimeFormats, textSource);
    return p;
}

// ---------------------------------------------------------------- inline formats

namespace {

bool isDigit(const QString& text, int i) { return i < text.size() && text.at(i).isDigit(); }

// "N..." (the letter is still in front).
FormatSpec numberInlineFormat(QString f)
{
    // A digit right after the letter selects fixed decimals (index 1); anything else makes the
    // rest of the text a user number pattern.
    const bool fixed = isDigit(f, 1);
    QChar separator;
    int separatorAt = -1;
    // The scan runs from the end, so the last ',', '-' or '.' is taken as the decimal separator
    // and rewritten to '.' in the pattern.
    for (int i = f.size() - 1; i >= 1; --i) {
        const QChar c = f.at(i);
        if (c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            separator = c;
            separatorAt = i;
            f[i] = QLatin1Char('.');
            break;
        }
    }
    if (fixed) {
        // Decimals are the characters after the separator: "N0.00" has '.' at 2 in a text of 5,
        // giving 5 - 2 - 1 = 2. With no separator the count is 0 and the stored separator is null.
        const int decimals = separatorAt < 0 ? 0 : static_cast<int>(f.size()) - separatorAt - 1;
        return {DisplayFormat::make(FormatCategory::Number, 1, decimals, separator), {}};
    }
    return {DisplayFormat::make(FormatCategory::Number, DisplayFormat::UserIndex, 0, separator), f.mid(1)};
}

}  // namespace

InlineFormat splitInlineFormat(const QString& bracketText, const FormatSpec& viewFormat)
{
    // Most brackets hold no format at all: one quick look for the '#'.
    if (!bracketText.contains(QLatin1Char('#')))
        return {bracketText, viewFormat};
    // The space before '#' is required: "Total#N2" keeps the whole text and the view's format.
    const int at = bracketText.indexOf(QLatin1String(" #"));
    if (at < 0)
        return {bracketText, viewFormat};
    QString f = bracketText.mid(at + 2);
    InlineFormat result{bracketText.left(at), viewFormat};
    // A bare digit counts as a fixed-decimal number, so " #2" is read like " #N2": index 1, 0
    // decimals.
    if (isDigit(f, 0))
        f.prepend(QLatin1Char('N'));
    // An empty or unrecognised format still cuts the expression at " #" but keeps the view's own
    // spec.
    const QChar letter = f.isEmpty() ? QChar() : f.at(0).toUpper();
    if (letter == QLatin1Char('N'))
        result.spec = numberInlineFormat(f);
    else if (letter == QLatin1Char('B'))
        result.spec = {DisplayFormat::make(FormatCategory::Boolean, DisplayFormat::UserIndex), f.mid(1)};
    else if (letter == QLatin1Char('D') || letter == QLatin1Char('T'))
        result.spec = {DisplayFormat::make(FormatCategory::Date, DisplayFormat::UserIndex), f.mid(1)};
    return result;
}

Variant hideZero(const Variant& value)
{
    // Text is never hidden, not even "0"; only values that convert to exactly 0.0 become empty
    // text.
    if (value.isString() || value.isUnassigned() || value.isNull())
        return value;
    return value.toDouble() == 0.0 ? Variant(QString()) : value;
}

// ---------------------------------------------------------------- formatter

namespace {

bool isBlank(const Variant& value)
{
    // Text made only of whitespace counts as blank, so format shows nothing for it.
    return value.isUnassigned() || value.isNull() || (value.isString() && value.rawString().trimmed().isEmpty());
}

[[noreturn]] void unknownFormat()
{
    throw ConversionError(QStringLiteral("Unknown display format"));
}

}  // namespace

ValueFormatter::ValueFormatter(BuiltInPatterns patterns, FormatSettings settings)
    : patterns_(std::move(patterns)), settings_(std::move(settings))
{
}

QString ValueFormatter::format(const Variant& value, const FormatSpec& spec) const
{
    if (isBlank(value))
        return {};
    // Conversion failures and unknown indices both raise an Error; the value's plain text is shown
    // in their place.
    try {
        return formatIn(value, spec);
    } catch (const Error&) {
        return value.toString();
    }
}

QString ValueFormatter::formatIn(const Variant& value, const FormatSpec& spec) const
{
    switch (spec.format.category()) {
    case FormatCategory::Text: return value.toString();
    case FormatCategory::Number: return formatNumber(value.toDouble(), spec);
    case FormatCategory::Date: return formatDate(value.toDateTime(), spec);
    case FormatCategory::Time: return formatTime(value.toDateTime(), spec);
    case FormatCategory::Boolean: return formatBoolean(value.toDouble(), spec);
    }
    return value.toString();
}

QString ValueFormatter::formatNumber(double value, const FormatSpec& spec) const
{
    const QChar stored = spec.format.decimalSeparator();
    // A stored separator overrides the locale's; the thousands separator always comes from the
    // settings.
    const NumberSymbols symbols{stored.isNull() ? settings_.decimalSeparator : stored, settings_.thousandSeparator};
    const int n = spec.format.decimals();
    // Decimals become optional digits: with n = 2 index 0 uses "##0.##" and index 2 uses
    // "#,##0.##".
    const auto optionalDecimals = [n] { return QStringLiteral(".") + QString(n, QLatin1Char('#')); };
    switch (spec.format.index()) {
    case 0: return formatNumberPattern(value, QStringLiteral("##0") + optionalDecimals(), symbols);
    // Indices 1 and 3 both format with fixed decimals capped at 18 and differ only in the flag
    // passed to formatFixed.
    case 1: return formatFixed(value, std::min(n, 18), false, symbols);
    case 2: return formatNumberPattern(value, QStringLiteral("#,##0") + optionalDecimals(), symbols);
    case 3: return formatFixed(value, std::min(n, 18), true, symbols);
    case DisplayFormat::UserIndex: return formatNumberPattern(value, spec.text, symbols);
    }
    unknownFormat();
}

QString ValueFormatter::formatDate(double value, const FormatSpec& spec) const
{
    const int index = spec.format.index();
    // Indices 0 to 2 select the three stored date patterns; index 3 lies outside that array and
    // reaches the locale's long date below.
    if (index >= 0 && index < static_cast<int>(patterns_.date.size()))
        return datetime::format(patterns_.date.at(static_cast<std::size_t>(index)), value, settings_);
    if (index == 3)
        return datetime::format(settings_.longDateFormat, value, settings_);
    if (index == DisplayFormat::UserIndex)
        return datetime::format(spec.text, value, settings_);
    unknownFormat();
}

QString ValueFormatter::formatTime(double value, const FormatSpec& spec) const
{
    const int index = spec.format.index();
    if (index >= 0 && index < static_cast<int>(patterns_.time.size()))
        return datetime::format(patterns_.time.at(static_cast<std::size_t>(index)), value, settings_);
    if (index == DisplayFormat::UserIndex)
        return datetime::format(spec.text, value, settings_);
    unknownFormat();
}

// The pattern is the false text, ";" and the true text; a pattern without
// ";" is the true text alone.
QString ValueFormatter::formatBoolean(double value, const FormatSpec& spec) const
{
    // Indices 0 to 3 select the stored texts; UserIndex uses the spec's text; any other index
    // raises an Error.
    const int index = spec.format.index();
    QString pattern;
    if (index >= 0 && index < static_cast<int>(patterns_.boolean.size()))
        pattern = patterns_.boolean.at(static_cast<std::size_t>(index));
    else if (index == DisplayFormat::UserIndex)
        pattern = spec.text;
    else
        unknownFormat();
    const int semicolon = pattern.indexOf(QLatin1Char(';'));
    // Any nonzero value is true. With "No;Yes" the semicolon is at 2, so true gives mid(3) = "Yes"
    // and false gives "No". With "Yes" alone, true gives mid(0) = "Yes" and false gives an empty
    // text.
    if (value != 0.0)
        return pattern.mid(semicolon + 1);
    return semicolon < 0 ? QString() : pattern.left(semicolon);
}

}  // namespace km
