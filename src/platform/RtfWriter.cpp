/*
 * Writes a QTextDocument as RTF bytes in two passes over its blocks. collectTables works out every
 * run's state only to fill the font and colour lists, so that header can write complete tables
 * before any text. paragraph then writes each block as "\pard", its paragraph words, an optional
 * bullet and its runs. For each run, runState writes only the character words that differ from
 * state_, which carries over from paragraph to paragraph. afterWord_ records whether the output
 * ends in a control word, so that text written next is kept apart from it.
 */
#include "platform/RtfWriter.h"

#include "platform/RichFormat.h"
#include "platform/Rounding.h"
#include "platform/RtfCodePages.h"
#include "platform/SymbolFonts.h"
#include "platform/TextCodec.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>

#include <optional>
#include <vector>

namespace km {

namespace {

constexpr double kTwipsPerPixel = 15.0;
constexpr int kSymbolCharset = 2;

// Formats that agree on the written family and the character set share one font-table index.
struct FontKey {
    QString family;
    int charset = 1;
    bool operator==(const FontKey&) const = default;
};

// The character properties as RTF states them.
struct RunState {
    // -1 matches no table index, so the first run always writes "\f".
    int font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int caps = QFont::MixedCase;
    int foreground = 0;
    // Here 0 means no colour, as colorIndex returns it, unlike the reader's -1.
    int background = 0;
    int vertical = QTextCharFormat::AlignNormal;
    int raise = 0;
    bool operator==(const RunState&) const = default;
};

// The byte of a symbol font that shows the character.
std::optional<std::uint8_t> symbolByte(SymbolFace face, char32_t c)
{
    // Bytes below 0x20 are never chosen. When several bytes show the character, the lowest wins.
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (SymbolFontChar(face, static_cast<std::uint8_t>(b)) == c)
            return static_cast<std::uint8_t>(b);
    }
    return std::nullopt;
}

class Writing {
public:
    Writing(const QTextDocument& document, int codePage, const TextCodec& fallback)
        : document_(document), codePage_(codePage), codecs_(fallback)
    {
    }

    QByteArray run()
    {
        // This must come first: header writes the font and colour tables, and every index that
        // paragraph uses later has to be in them.
        collectTables();
        header();
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next())
            paragraph(block);
        // Closes the group that header opens with "{\rtf1".
        out_ += "}";
        return out_;
    }

private:
    FontKey fontOf(const QTextCharFormat& f) const
    {
        FontKey key;
        const QStringList families = f.fontFamilies().toStringList();
        // A face recorded on reading takes precedence over the font families, so the name written
        // back is the one the input used.
        const QVariant written = f.property(rich::kWrittenFaceProperty);
        if (written.isValid())
            key.family = written.toString();
        else
            key.family = families.isEmpty() ? document_.defaultFont().family() : families.first();
        const QVariant charset = f.property(rtf::kCharsetProperty);
        // Without a recorded character set, the font takes the character set of the document's
        // code page.
        key.charset = charset.isValid() ? charset.toInt() : rtf::charsetOfCodePage(codePage_);
        return key;
    }

    int fontIndex(const FontKey& key)
    {
        // Indexes follow first use, so the first font seen becomes "\f0", the "\deff0" default.
        for (std::size_t i = 0; i < fonts_.size(); ++i) {
            if (fonts_[i] == key)
                return static_cast<int>(i);
        }
        fonts_.push_back(key);
        return static_cast<int>(fonts_.size() - 1);
    }

    // Index in the colour table (entry 0 is "automatic"); 0 for no colour.
    int colorIndex(const QBrush& brush)
    {
        if (brush.style() == Qt::NoBrush)
            return 0;
        // Alpha is dropped, so colours that differ only in opacity share one entry. The first
        // colour added gets index 1, because entry 0 is automatic.
        const QRgb rgb = brush.color().rgb() & 0xFFFFFF;
        for (std::size_t i = 0; i < colors_.size(); ++i) {
            if (colors_[i] == rgb)
                return static_cast<int>(i + 1);
        }
        colors_.push_back(rgb);
        return static_cast<int>(colors_.size());
    }

    RunState stateOf(const QTextCharFormat& f)
    {
        RunState s;
        s.font = fontIndex(fontOf(f));
        const double points = f.fontPointSize() > 0 ? f.fontPointSize() : document_.defaultFont().pointSizeF();
        // Half points are rounded from the format's size, or else from the document font's: 10.5
        // points gives 21.
        s.halfPoints = points > 0 ? roundToInt(points * 2) : 24;
        // Demi-bold and heavier count as bold, since the RTF word is only on or off.
        s.bold = f.fontWeight() >= QFont::DemiBold;
        s.italic = f.fontItalic();
        s.underline = f.fontUnderline();
        s.strike = f.fontStrikeOut();
        // A colour is registered only when the format sets one. Otherwise the run gets 0, the
        // automatic entry.
        s.foreground = f.hasProperty(QTextFormat::ForegroundBrush) ? colorIndex(f.foreground()) : 0;
        s.background = f.hasProperty(QTextFormat::BackgroundBrush) ? colorIndex(f.background()) : 0;
        s.caps = f.hasProperty(QTextFormat::FontCapitalization) ? f.fontCapitalization() : QFont::MixedCase;
        s.vertical = f.verticalAlignment();
        s.raise = rich::raise(f);
        return s;
    }

    void collectTables()
    {
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            // A block of length 1 holds only its paragraph separator and has no fragments, so its
            // character format stands in for them; paragraph does the same.
            if (block.length() <= 1)
                stateOf(block.charFormat());
            for (auto it = block.begin(); !it.atEnd(); ++it)
                stateOf(it.fragment().charFormat());
        }
        // Makes sure a font 0 exists even when no format was seen.
        if (fonts_.empty())
            fontIndex(fontOf(QTextCharFormat()));
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            if (rich::isBullet(block)) {
                // The Symbol font is added once, after all the text fonts, and only when some
                // block is a bullet.
                bulletFont_ = fontIndex(FontKey{QStringLiteral("Symbol"), kSymbolCharset});
                break;
            }
        }
    }

    void header()
    {
        out_ += "{\\rtf1\\ansi\\ansicpg" + QByteArray::number(codePage_) + "\\deff0{\\fonttbl";
        for (std::size_t i = 0; i < fonts_.size(); ++i) {
            out_ += "{\\f" + QByteArray::number(static_cast<int>(i)) + "\\fnil\\fcharset" +
                    QByteArray::number(fonts_[i].charset);
            // Setting afterWord_ makes text put a space between "\fcharsetN" and the name.
            afterWord_ = true;
            // With fontName set, a ";" in the name is written as a hex escape, because ";" ends a
            // table entry.
            text(fonts_[i].family, fonts_[i].charset, SymbolFace::None, true);
            out_ += ";}";
        }
        // The bare ";" is colour entry 0, "automatic", which is why colorIndex counts from 1.
        out_ += "}\r\n{\\colortbl ;";
        for (const QRgb rgb : colors_)
            out_ += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) +
                    "\\blue" + QByteArray::number(qBlue(rgb)) + ";";
        out_ += "}\r\n\\uc1";
        afterWord_ = true;
        const double interval = document_.begin().blockFormat().doubleProperty(rich::kDefaultTabProperty);
        // "\deftab" is written only when the interval, rounded to twips, differs from the default.
        if (interval > 0 && roundToInt(interval * kTwipsPerPixel) != roundToInt(rich::kDefaultTabInterval * kTwipsPerPixel))
            word("deftab", roundToInt(interval * kTwipsPerPixel));
    }

    void word(const char* name, int value)
    {
        out_ += '\\';
        out_ += name;
        out_ += QByteArray::number(value);
        afterWord_ = true;
    }

    void word(const char* name)
    {
        out_ += '\\';
        out_ += name;
        afterWord_ = true;
    }

    void flag(const char* on, const char* off, bool value) { value ? word(on) : word(off); }

    void paragraph(const QTextBlock& block)
    {
        const QTextBlockFormat f = block.blockFormat();
        word("pard");
        // Left alignment is the "\pard" default, so it is not written.
        const Qt::Alignment align = f.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignRight)
            word("qr");
        else if (align & Qt::AlignHCenter)
            word("qc");
        else if (align & Qt::AlignJustify)
            word("qj");
        const auto twips = [](double pixels) { return roundToInt(pixels * kTwipsPerPixel); };
        // A bullet paragraph's first line starts at the bullet, left of its text.
        const bool bullet = rich::isBullet(block);
        // This is the inverse of blockFormat in the reader, which adds kBulletHang back to a
        // bullet paragraph's first line.
        const double first = f.textIndent() - (bullet ? rich::kBulletHang : 0);
        const std::pair<const char*, double> lengths[] = {
            {"li", f.leftMargin()}, {"ri", f.rightMargin()}, {"fi", first},
            {"sb", f.topMargin()},  {"sa", f.bottomMargin()},
        };
        for (const auto& [name, pixels] : lengths) {
            // Zero lengths are the "\pard" defaults and are left out.
            if (twips(pixels) != 0)
                word(name, twips(pixels));
        }
        lineSpacing(f);
        for (const QTextOption::Tab& tab : rich::tabStops(f)) {
            // The type word goes before "\tx" because paragraphWord applies a pending type to the
            // next stop only.
            if (tab.type == QTextOption::RightTab)
                word("tqr");
            else if (tab.type == QTextOption::CenterTab)
                word("tqc");
            else if (tab.type == QTextOption::DelimiterTab)
                word("tqdec");
            word("tx", twips(tab.position));
        }
        if (bullet) {
            // As rich edit controls write bullets: the bullet shown, then
            // the numbering that makes it one.
            const QByteArray font = QByteArray::number(bulletFont_);
            out_ += "{\\pntext\\f" + font + "\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + font +
                    "\\pnindent0{\\pntxtb\\'b7}}";
            // The closing brace ends the last word, so text that follows needs no space.
            afterWord_ = false;
        }
        // Writing the empty block's character format keeps its font and size when the text is read
        // back.
        if (block.length() <= 1)
            runState(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            runState(fragment.charFormat());
            // runState has just set state_.font to an index that fontIndex returned, so the index
            // lies within fonts_.
            const FontKey& key = fonts_[static_cast<std::size_t>(state_.font)];
            text(fragment.text(), key.charset, SymbolFaceOf(key.family, key.charset), false);
        }
        word("par");
        // A line break also ends a word and is dropped on reading, so afterWord_ can be cleared.
        out_ += "\r\n";
        afterWord_ = false;
    }

    void lineSpacing(const QTextBlockFormat& f)
    {
        const double height = f.lineHeight();
        switch (f.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // A proportional height is a percentage, and multiplying by 2.4 turns it into 240ths
            // of a line: 150 percent is written as "\sl360\slmult1".
            word("sl", roundToInt(height * 2.4));
            word("slmult", 1);
            break;
        case QTextBlockFormat::MinimumHeight:
            // At-least and exact heights are in pixels. 20 pixels gives "\sl300", or "\sl-300" for
            // an exact height.
            word("sl", roundToInt(height * kTwipsPerPixel));
            word("slmult", 0);
            break;
        case QTextBlockFormat::FixedHeight:
            word("sl", -roundToInt(height * kTwipsPerPixel));
            word("slmult", 0);
            break;
        // Other height types write nothing, which leaves the automatic spacing that "\pard" sets.
        default: break;
        }
    }

    // Writes the words that take the current state to the format's.
    void runState(const QTextCharFormat& f)
    {
        const RunState s = stateOf(f);
        if (s.font != state_.font) word("f", s.font);
        if (s.halfPoints != state_.halfPoints) word("fs", s.halfPoints);
        if (s.bold != state_.bold) flag("b", "b0", s.bold);
        if (s.italic != state_.italic) flag("i", "i0", s.italic);
        if (s.underline != state_.underline) flag("ul", "ulnone", s.underline);
        if (s.strike != state_.strike) flag("strike", "strike0", s.strike);
        if (s.caps != state_.caps) {
            if (s.caps == QFont::AllUppercase)
                word("caps");
            else if (s.caps == QFont::SmallCaps)
                word("scaps");
            else
                word(state_.caps == QFont::SmallCaps ? "scaps0" : "caps0");
        }
        if (s.raise != state_.raise) {
            if (s.raise >= 0)
                word("up", s.raise);
            else
                word("dn", -s.raise);
        }
        if (s.foreground != state_.foreground) word("cf", s.foreground);
        // The background goes out as "\highlight", with 0 meaning none.
        if (s.background != state_.background) word("highlight", s.background);
        if (s.vertical != state_.vertical) {
            if (s.vertical == QTextCharFormat::AlignSuperScript)
                word("super");
            else if (s.vertical == QTextCharFormat::AlignSubScript)
                word("sub");
            else
                word("nosupersub");
        }
        // The state is kept across paragraphs because "\pard" resets only paragraph properties,
        // not character ones.
        state_ = s;
    }

    void literal(char c)
    {
        // A space after a control word is read as its delimiter. Without it, "\b" followed by
        // "old" would read as "\bold".
        if (afterWord_)
            out_ += ' ';
        afterWord_ = false;
        out_ += c;
    }

    void hexBytes(const QByteArray& bytes)
    {
        static const char digits[] = "0123456789abcdef";
        for (const char b : bytes) {
            const auto v = static_cast<unsigned char>(b);
            out_ += "\\'";
            out_ += digits[v >> 4];
            out_ += digits[v & 15];
        }
        afterWord_ = false;
    }

    void unicode(QStringView units)
    {
        for (const QChar u : units) {
            const int n = u.unicode() > 32767 ? u.unicode() - 65536 : u.unicode();
            out_ += "\\u" + QByteArray::number(n) + '?';
        }
        afterWord_ = false;
    }

    // Writes a character of a symbol font as the byte that shows it, or,
    // when no byte does, as Unicode; answers how many code units it took.
    qsizetype symbolCharacter(QStringView s, qsizetype i, SymbolFace face)
    {
        const bool pair = s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(s[i], s[i + 1]) : s[i].unicode();
        const qsizetype n = pair ? 2 : 1;
        const std::optional<std::uint8_t> b = symbolByte(face, c);
        if (!b) {
            unicode(s.sliced(i, n));
        } else if (*b == '\\' || *b == '{' || *b == '}') {
            // The three special bytes are escaped with a backslash, which also ends any word
            // before them.
            out_ += '\\';
            out_ += static_cast<char>(*b);
            afterWord_ = false;
        } else if (*b < 0x7F) {
            literal(static_cast<char>(*b));
        } else {
            hexBytes(QByteArray(1, static_cast<char>(*b)));
        }
        return n;
    }

    // Writes text in the code page of the character set, or, in a symbol
    // font, as the bytes that show it.
    void text(const QString& s, int charset, SymbolFace face, bool fontName)
    {
        // A character set with no code page (0) falls back to the document's code page.
        const int page = rtf::codePageOfCharset(charset);
        const TextCodec& codec = codecs_.codec(page != 0 ? page : codePage_);
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            const char16_t u = c.unicode();
            // The checks run in this order, so a tab or a line separator is written as a word even
            // in a symbol font.
            if (fontName && u == ';') {
                hexBytes(QByteArray(1, ';'));
            } else if (u == '\t') {
                word("tab");
            } else if (u == 0x2028) {
                word("line");
            } else if (face != SymbolFace::None) {
                i += symbolCharacter(s, i, face) - 1;
            } else if (u == '\\' || u == '{' || u == '}') {
                out_ += '\\';
                out_ += static_cast<char>(u);
                afterWord_ = false;
            } else if (u == 0x00A0) {
                out_ += "\\~";
                afterWord_ = false;
            } else if (u >= 0x20 && u < 0x7F) {
                literal(static_cast<char>(u));
            } else {
                // A surrogate pair is encoded as one piece, so a code page that can hold it gets
                // the whole character.
                const qsizetype n = c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate() ? 2 : 1;
                const QString piece = s.mid(i, n);
                const QByteArray encoded = u >= 0x20 ? codec.encode(piece) : QByteArray();
                if (!encoded.isEmpty() && codec.decode(encoded) == piece)
                    hexBytes(encoded);
                else
                    unicode(piece);
                i += n - 1;
            }
        }
    }

    const QTextDocument& document_;
    int codePage_;
    rtf::CodecCache codecs_;
    std::vector<FontKey> fonts_;
    std::vector<QRgb> colors_;
    RunState state_;
    // Stays -1 until collectTables finds a bullet paragraph.
    int bulletFont_ = -1;
    QByteArray out_;
    bool afterWord_ = false;
};

}  // namespace

QByteArray RtfWriter::write(const QTextDocument& document, int codePage) const
{
    // Each call builds a new Writing, so tables and run state never carry over from one document
    // to the next.
    return Writing(document, codePage, fallback_).run();
}

}  // namespace km
