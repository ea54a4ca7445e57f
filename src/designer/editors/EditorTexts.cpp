/*
 * String helpers for the editors: naming and bracketing inserted text, building and splitting
 * function calls and field references, recognising empty scripts and error positions, packing
 * display-format words, and reading and writing the band-to-source text of cross bands. No
 * function touches windows or shared state; only FormatTypes reads program texts.
 */
#include "designer/editors/EditorTexts.h"

#include "platform/KmLocale.h"

#include <QRegularExpression>

namespace km::design {

QString WrapName(const QString& name)
{
    // Upper-casing lets lower-case letters pass; a space or any non-ASCII character brackets the
    // name, so "Order Date" gives "[Order Date]" while "Sum_1" stays. An empty name is returned
    // unchanged.
    for (const QChar c : name.toUpper()) {
        const char16_t u = c.unicode();
        if (!(u == '.' || u == '_' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')))
            return QLatin1Char('[') + name + QLatin1Char(']');
    }
    return name;
}

QString BracketExpression(const QString& text)
{
    // "[A]" stays as it is, but "[A]+[B]" has a second "[" and becomes "[[A]+[B]]".
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')) &&
        text.indexOf(QLatin1Char('['), 1) < 0)
        return text;
    return QLatin1Char('[') + text + QLatin1Char(']');
}

TkmFunctionHelp SplitFunctionDescription(const QString& description)
{
    const qsizetype slash = description.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {description, QString()};
    return {description.left(slash), description.mid(slash + 1)};
}

int ArgumentCount(const QString& callForm)
{
    if (!callForm.contains(QLatin1Char('(')))
        return 0;
    // "Copy(S, I, N)" has two commas, giving 3; more commas are still capped at 3.
    return std::min(3, 1 + static_cast<int>(callForm.count(QLatin1Char(','))));
}

QString FunctionCall(const QString& name, const QString& first, const QString& second, const QString& third)
{
    QString call = name + QLatin1Char('(') + first;
    if (!second.isEmpty())
        call += QStringLiteral(", ") + second;
    if (!third.isEmpty())
        call += QStringLiteral(", ") + third;
    return call + QLatin1Char(')');
}

QString FieldReference(const QString& dataset, const QString& field)
{
    return dataset + QStringLiteral(".\"") + field + QLatin1Char('"');
}

std::optional<std::pair<QString, QString>> SplitValueReference(const QString& value)
{
    // The last dot is used so the dataset part may contain dots: Db.Orders."Name" gives Db.Orders
    // and Name.
    const qsizetype dot = value.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    QString field = value.mid(dot + 1);
    // Quotes are stripped only when both ends have one.
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
        field = field.mid(1, field.size() - 2);
    return std::make_pair(value.left(dot), field);
}

bool IsEmptyScript(const QStringList& lines)
{
    QString all = lines.join(QString());
    // Every character up to the space is removed, so "begin", "  ", "end" joins to "beginend" and
    // counts as empty.
    all.removeIf([](QChar c) { return c.unicode() <= 32; });
    return all.isEmpty() || all.compare(QLatin1String("beginend"), Qt::CaseInsensitive) == 0;
}

QStringList EmptyScriptLines() { return {QStringLiteral("begin"), QStringLiteral("  "), QStringLiteral("end")}; }

std::optional<std::pair<int, int>> ErrorPosition(const QString& error)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*Line\\s+(\\d+)\\s*/\\s*(\\d+)"));
    const QRegularExpressionMatch m = pattern.match(error);
    if (!m.hasMatch())
        return std::nullopt;
    return std::make_pair(m.captured(1).toInt(), m.captured(2).toInt());
}

std::uint32_t FormatWord(int category, int type, const QString& digits, const QString& separator)
{
    bool ok = false;
    int n = digits.trimmed().toInt(&ok);
    if (!ok)
        n = 0;
    const QChar sep = separator.isEmpty() ? QLatin1Char(',') : separator.at(0);
    // Each part is masked to its width, so category keeps 4 bits and 300 digits wrap to 44.
    // Category 1, type 2, digits "2" and "," give 0x0102022C.
    return (static_cast<std::uint32_t>(category & 0x0F) << 24) + (static_cast<std::uint32_t>(type & 0xFF) << 16) +
           (static_cast<std::uint32_t>(n & 0xFF) << 8) + (sep.unicode() & 0xFF);
}

QList<std::pair<int, QString>> FormatTypes(int category)
{
    QList<std::pair<int, QString>> types;
    for (int i = 0; i < 5; ++i) {
        // The texts come in blocks of five per category.
        const QString text = LoadText(55150 + 5 * category + i);
        if (!text.isEmpty())
            types.append({i, text});
    }
    return types;
}

bool IsRecordCount(const QString& text)
{
    // "0" does not count as a record count.
    return !text.isEmpty() && text.at(0).unicode() >= '1' && text.at(0).unicode() <= '9';
}

QString CrossBandSource(const QString& text, const QString& band)
{
    const QString key = band + QLatin1Char('=');
    qsizetype at = 0;
    while ((at = text.indexOf(key, at, Qt::CaseInsensitive)) >= 0) {
        // Only a whole band name counts.
        if (at == 0 || text.at(at - 1) == QLatin1Char(';')) {
            const qsizetype start = at + key.size();
            const qsizetype end = text.indexOf(QLatin1Char(';'), start);
            return text.mid(start, end < 0 ? -1 : end - start);
        }
        at += key.size();
    }
    return text.contains(QLatin1Char(';')) ? QStringLiteral("0") : text;
}

QString CrossBandText(const QList<std::pair<QString, QString>>& sources)
{
    QString text;
    for (const auto& [band, source] : sources)
        text += band + QLatin1Char('=') + source + QLatin1Char(';');
    return text;
}

}  // namespace km::design
