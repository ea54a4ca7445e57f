/*
 * Implements the text helpers: length and position counted in characters, name casing, trimming
 * and edit-mask formatting. Length counts UCS-4 code points, and Pos turns a UTF-16 index into
 * that count by measuring the text before it. FormatMaskText first splits the fill character off
 * the mask, then walks the mask once, taking the next character of the text only at positions that
 * take input.
 */
#include "script/TextFunctions.h"

#include <QStringList>

namespace km::script::text {

// toUcs4 joins each surrogate pair into one element, so a character outside the basic plane counts
// as 1, not 2.
int Length(const QString& text) { return static_cast<int>(text.toUcs4().size()); }

int Pos(const QString& sub, const QString& text)
{
    const qsizetype at = text.indexOf(sub);
    if (at < 0)
        return 0;
    // indexOf gives a UTF-16 index, so the prefix is measured instead. Example: text "😀ab", sub
    // "a": indexOf is 2, the prefix "😀" has length 1, the result is 2.
    return Length(text.left(at)) + 1;
}

QString NameCase(const QString& text)
{
    QString result = text.toLower();
    if (result.isEmpty())
        return result;
    // When the first unit is a high surrogate, both halves are taken so upper-casing sees the
    // whole character.
    const qsizetype first = result.at(0).isHighSurrogate() && result.size() > 1 ? 2 : 1;
    return result.left(first).toUpper() + result.mid(first);
}

QString Trim(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Every code unit up to the space, all control characters included, counts as blank; a text of
    // only blanks gives an empty result.
    while (start < end && text.at(start).unicode() <= u' ')
        ++start;
    while (end > start && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(start, end - start);
}

namespace {

enum class CaseMode { Keep, Upper, Lower };

bool takesInput(QChar c)
{
    return QStringView(u"09#LlAaCc").contains(c);
}

// The mask's own sections: mask;save-literals;fill.
struct MaskParts {
    QString mask;
    QChar fill = QLatin1Char('_');
};

MaskParts splitMask(const QString& editMask)
{
    MaskParts parts;
    const QStringList sections = editMask.split(QLatin1Char(';'));
    // With three or more sections the last is the fill, the one before it is dropped and the rest
    // is joined back, so "999;0;*" gives mask "999" and fill '*'. An empty last section keeps '_'.
    if (sections.size() >= 3) {
        parts.mask = sections.mid(0, sections.size() - 2).join(QLatin1Char(';'));
        const QString fill = sections.last();
        if (!fill.isEmpty())
            parts.fill = fill.at(0);
    } else {
        // With fewer than three sections the whole text is the mask, its semicolons included.
        parts.mask = editMask;
    }
    return parts;
}

}  // namespace

QString FormatMaskText(const QString& editMask, const QString& text)
{
    const MaskParts parts = splitMask(editMask);
    const QString& mask = parts.mask;
    QString out;
    qsizetype next = 0;
    CaseMode mode = CaseMode::Keep;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar m = mask.at(i);
        if (m == QLatin1Char('>')) {
            // ">" alone switches to upper case; "><" together switches conversion off, and its '<'
            // is skipped.
            const bool both = i + 1 < mask.size() && mask.at(i + 1) == QLatin1Char('<');
            mode = both ? CaseMode::Keep : CaseMode::Upper;
            i += both ? 1 : 0;
        } else if (m == QLatin1Char('<')) {
            mode = CaseMode::Lower;
        } else if (m == QLatin1Char('!')) {
            continue;
        } else if (m == QLatin1Char('\\')) {
            // A backslash makes the next mask character a literal; a backslash at the very end
            // adds nothing.
            if (++i < mask.size())
                out += mask.at(i);
        } else if (takesInput(m)) {
            // Example: mask "(999)", text "12" gives "(12_)": literals are still written after the
            // text runs out.
            if (next >= text.size()) {
                out += parts.fill;
                continue;
            }
            const QChar c = text.at(next++);
            out += mode == CaseMode::Upper ? c.toUpper() : mode == CaseMode::Lower ? c.toLower() : c;
        } else {
            // Any other mask character is written as it stands and takes no text.
            out += m;
        }
    }
    return out;
}

}  // namespace km::script::text
