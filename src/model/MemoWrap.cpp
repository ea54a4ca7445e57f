// Wrapping the lines of a text object to its box. Text is measured on the
// shared 96-dpi scale whatever the zoom, so wrapping never depends on the
// screen or on the canvas that draws it.

#include "model/EngineState.h"
#include "model/MemoView.h"

#include "platform/TextMeasure.h"

#include <functional>

namespace {

// Tests a character against a fixed set of upper-case code points. HyphenPoints relies on it,
// which is why words are upper-cased before they reach it.
bool isVowel(QChar c)
{
    switch (c.unicode()) {
    case 0x0401: case 0x0410: case 0x0415: case 0x0418: case 0x041E:
    case 0x0423: case 0x042B: case 0x042D: case 0x042E: case 0x042F:
        return true;
    default:
        return false;
    }
}

bool isSign(QChar c) { return c.unicode() == 0x042A || c.unicode() == 0x042C; }

// Characters that end a word when wrap scans for hyphen points. Only a blank also serves as a
// break candidate.
bool isDelimiter(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

bool isLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// Breaks lines at blanks (or anywhere in text without blanks) so that each
// fits the available width. Positions are 1-based as in the text it walks.
class LineWrapper {
public:
    // `metrics` is asked for the font's widths when a line is to be wrapped.
    LineWrapper(const std::function<const km::CharWidths&()>& metrics, int width, bool wordBreak, int pitch,
                QStringList& out, int& position)
        : metricsOf_(metrics), width_(width), wordBreak_(wordBreak), pitch_(pitch), out_(out), position_(position)
    {
    }

    // Emits one output line and advances the running position by one pitch. WrapText derives
    // TextHeight from that position, so every emitted line must pass through here.
    void put(const QString& line)
    {
        out_ << line;
        position_ += pitch_;
    }

    // A line without CR or LF that is one character long or fits whole is emitted with a paragraph
    // mark. Otherwise the characters are walked 1-based with a running width. `from` starts the
    // current output line, and `pos` is the latest break candidate. `guard` stops the walk from
    // breaking at the same place twice.
    void wrap(const QString& s)
    {
        const km::CharWidths& metrics = metricsOf_();
        const int n = static_cast<int>(s.size());
        if (!s.contains(QLatin1Char('\r')) && !s.contains(QLatin1Char('\n')) && (n <= 1 || fits(s))) {
            put(s + kParagraphMark);
            return;
        }
        int a = 1;
        int from = 1;
        int pos = 1;
        int guard = 0;
        // Width of s[from..a-1], kept as a grows so that no prefix is
        // measured again from its start.
        int lineWidth = 0;
        int measuredFrom = 1;
        auto at = [&s](int i) { return s.at(i - 1); };
        auto piece = [&s](int first, int last) { return s.mid(first - 1, std::max(0, last - first + 1)); };
        while (a <= n) {
            // Each run of CR/LF ends the current line with a paragraph mark, and empty lines
            // inside the run produce nothing: "ab\r\n\r\ncd" gives two lines. Trailing line breaks
            // end the walk with no further output.
            if (isLineBreak(at(a))) {
                put(piece(from, a - 1) + kParagraphMark);
                while (a <= n && isLineBreak(at(a)))
                    ++a;
                if (a > n)
                    return;
                from = pos = a;
                continue;
            }
            // After a break `from` has moved, so the carried-over characters s[from..a-1] are
            // measured once. Later iterations only add the new character.
            if (measuredFrom != from) {
                lineWidth = metrics.width(QStringView(s).mid(from - 1, std::max(0, a - from)));
                measuredFrom = from;
            }
            // A surrogate pair is measured as one two-unit piece; a high surrogate in the last
            // position is measured alone.
            lineWidth += at(a).isHighSurrogate() && a < n ? metrics.width(QStringView(s).mid(a - 1, 2))
                                                          : metrics.width(at(a));
            // A blank never triggers a break itself, so trailing blanks may overhang the width.
            if (at(a) != QLatin1Char(' ') && lineWidth > width_) {
                bool hyphenBreak = false;
                // The hyphen points of the word after `pos` are tried in order. The last one whose
                // prefix plus '-' still fits becomes the break, and the first that does not fit
                // ends the search.
                if (wordBreak_) {
                    int j = a;
                    while (j <= n && !isDelimiter(at(j)))
                        ++j;
                    const QList<int> points = HyphenPoints(piece(pos + 1, j - 1).toUpper());
                    for (const int k : points) {
                        if (!fits(piece(from, pos + k) + QLatin1Char('-')))
                            break;
                        a = pos + k;
                        hyphenBreak = true;
                    }
                    if (hyphenBreak)
                        pos = a;
                } else if (pos == from) {
                    pos = a;
                }
                // A hyphen break keeps the text through the point plus '-'. A break at a blank
                // drops the blank. Any other break ends before `pos` and steps `pos` back, so the
                // next line starts at that character.
                if (hyphenBreak) {
                    put(piece(from, pos) + QLatin1Char('-'));
                } else if (at(pos) == QLatin1Char(' ')) {
                    put(piece(from, pos - 1));
                } else {
                    put(piece(from, pos - 1));
                    --pos;
                }
                if (wordBreak_ && !hyphenBreak && a == pos + 1) {
                    if (a == guard) {
                        // No progress since the last break: skip one character
                        // and give the rest as one line rather than loop.
                        put(piece(a + 1, n) + kParagraphMark);
                        return;
                    }
                    guard = a;
                }
                // A `measuredFrom` of 0 never equals a 1-based `from`, which forces the next
                // iteration to re-measure the carried-over text.
                from = pos + 1;
                pos = from;
                measuredFrom = 0;
            }
            if (at(a) == QLatin1Char(' '))
                pos = a;
            a += (at(a).isHighSurrogate() && a < n) ? 2 : 1;
        }
        // Emits the rest after the last break, unless the walk ended exactly at a break.
        if (a != from)
            put(piece(from, n) + kParagraphMark);
    }

private:
    // Measures the whole string afresh on each call, unlike the running width in wrap.
    bool fits(const QString& text) const { return metricsOf_().width(text) <= width_; }

    // These are held by reference, so the function, the list and the position passed in must
    // outlive the wrapper, as WrapText's locals do.
    const std::function<const km::CharWidths&()>& metricsOf_;
    int width_;
    bool wordBreak_;
    int pitch_;
    QStringList& out_;
    int& position_;
};

}  // namespace

// Returns 1-based positions p from 2 to length-2, so at least two characters stay on each side.
// Words of three or fewer characters get none. Each decision looks at the character at p and the
// two after it.
QList<int> HyphenPoints(const QString& word)
{
    QList<int> points;
    const int length = static_cast<int>(word.size());
    if (length <= 3)
        return points;
    for (int p = 2; p <= length - 2; ++p) {
        const QChar c = word.at(p - 1);
        const QChar d = word.at(p);
        const QChar e = word.at(p + 1);
        bool point;
        if (isVowel(c))
            point = isVowel(d) || isVowel(e);
        else if (!isSign(c) || isDelimiter(e))
            point = !isVowel(d) && !isSign(d) && isVowel(e);
        else
            point = true;
        if (point)
            points << p;
    }
    return points;
}

// Builds the font that text is measured in. Absolute letter spacing is applied only when
// CharSpacing is non-zero.
QFont TkmMemoView::MeasuringFont() const
{
    QFont f = Font.toQFont();
    if (CharSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, CharSpacing);
    return f;
}

// Caches, per thread, the widths of the last font measured, keyed by name, size, style and
// CharSpacing. Any change to those replaces the entry. The cache keeps the pointer CharWidths::of
// returned and reuses it on later calls.
const km::CharWidths& TkmMemoView::MeasuringWidths() const
{
    // Text objects in a row mostly share their font.
    struct Last {
        QString name;
        int size = 0;
        std::uint8_t style = 0;
        int spacing = 0;
        const km::CharWidths* widths = nullptr;
    };
    thread_local Last last;
    if (!last.widths || last.size != Font.size || last.style != Font.style || last.spacing != CharSpacing ||
        last.name != Font.name)
        last = Last{Font.name, Font.size, Font.style, CharSpacing, &km::CharWidths::of(MeasuringFont())};
    return *last.widths;
}

// Rotated text wraps against the box height and advances from Left + GapX; unrotated text uses the
// width and Top + GapY. With LineSpacing 2 and a pixel size of 13 the pitch is 15. TextHeight adds
// the closing gap: three lines with GapY 3 give 3 + 45 + 3 = 51.
QStringList TkmMemoView::WrapText()
{
    const std::function<const km::CharWidths&()> metrics = [this]() -> const km::CharWidths& {
        return MeasuringWidths();
    };
    const bool rotated = Alignment & taRotated;
    const int pitch = LineSpacing - FontHeight();
    int position = rotated ? Left + GapX : Top + GapY;
    const int width = rotated ? Height - 2 * GapY : Width - 2 * GapX;
    QStringList out;
    LineWrapper wrapper(metrics, width, Flags & flWordBreak, pitch, out, position);

    // In design mode, a single unrotated line that starts with '[' and is too wide is emitted
    // unwrapped and without a paragraph mark.
    const bool oneLongExpression = !rotated && Engine().RunMode == rmDesign && ExpandedText.size() == 1 &&
                                   ExpandedText.first().startsWith(QLatin1Char('[')) &&
                                   metrics().width(ExpandedText.first()) > width;
    if (oneLongExpression) {
        wrapper.put(ExpandedText.first());
    } else {
        for (const QString& line : std::as_const(ExpandedText)) {
            // Lines that already carry line marks are emitted as they are. Other lines are
            // wrapped, or, with word wrap off, each becomes one line with a paragraph mark.
            if (HasLineMarks)
                wrapper.put(line);
            else if (Flags & flWordWrap)
                wrapper.wrap(line);
            else
                wrapper.put(line + kParagraphMark);
        }
    }
    TextHeight = rotated ? position + GapX - Left : position + GapY - Top;
    LinePitch = pitch;
    return out;
}
