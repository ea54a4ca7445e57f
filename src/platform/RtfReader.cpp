#include "platform/RtfReader.h"

#include "platform/RtfCodePages.h"
#include "platform/RtfTokenizer.h"
#include "platform/TextCodec.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>
#include <vector>

namespace km {

namespace {

using rtf::Token;

// Lengths are stored in twips; the document lays out in pixels at 96 dpi.
constexpr double kTwipsPerPixel = 15.0;
constexpr int kMaxIndent = 31680;  // 22 inches
constexpr int kMaxTabStops = 64;
// Font sizes from 2 points (raised and lowered text is drawn smaller still)
// up to the largest size of the classic rich-edit control.
constexpr int kMinHalfPoints = 4;
constexpr int kMaxHalfPoints = 3276;

enum class Destination { Text, FontTable, ColorTable, Skip };

struct CharState {
    int font = -1;  // -1: the document's default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int foreground = 0;
    int background = -1;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
};

struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int left = 0, right = 0, first = 0, before = 0, after = 0;
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
};

struct Group {
    CharState chars;
    ParaState para;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
};

struct FontEntry {
    QString name;
    int charset = -1;
};

// Words that open a part of the document that is never shown: document
// information, styles, pictures, embedded objects, headers and footers,
// field instructions and the like.
bool isSkippedDestination(const QByteArray& w)
{
    static const QList<QByteArray> words = {
        "info",       "stylesheet", "pict",       "object",     "objdata",        "header",       "headerl",
        "headerr",    "headerf",    "footer",     "footerl",    "footerr",        "footerf",      "footnote",
        "fldinst",    "xe",         "tc",         "txe",        "themedata",      "colorschememapping",
        "datastore",  "latentstyles", "listtable", "listoverridetable", "rsidtbl", "generator",   "xmlnstbl",
        "mmathPr",    "nonshppict", "shp",        "shpinst",    "sp",             "pn",           "pnseclvl",
        "bkmkstart",  "bkmkend",    "template",   "revtbl",     "filetbl",        "docvar",       "userprops",
        "atnid",      "atnauthor",  "annotation", "private",    "fchars",         "lchars",       "pgdsctbl",
    };
    return words.contains(w);
}

// Words that stand for one character.
std::optional<char16_t> specialCharacter(const QByteArray& w)
{
    static const QHash<QByteArray, char16_t> chars = {
        {"tab", u'\t'},          {"cell", u'\t'},         {"nestcell", u'\t'},     {"line", 0x2028},
        {"emdash", 0x2014},      {"endash", 0x2013},      {"emspace", 0x2003},     {"enspace", 0x2002},
        {"qmspace", 0x2005},     {"bullet", 0x2022},      {"lquote", 0x2018},      {"rquote", 0x2019},
        {"ldblquote", 0x201C},   {"rdblquote", 0x201D},
    };
    const auto it = chars.constFind(w);
    return it == chars.constEnd() ? std::nullopt : std::optional<char16_t>(*it);
}

// One reading: the group stack, the tables and the cursor writing into the
// document.
class Reading {
public:
    Reading(const QByteArray& rtf, QTextDocument& document, const TextCodec& fallback)
        : tokens_(rtf), document_(document), cursor_(&document), codecs_(fallback),
          codePage_(fallback.codePage())
    {
    }

    int run()
    {
        document_.clear();
        cursor_ = QTextCursor(&document_);
        // One edit: the document is laid out once, not after every piece.
        cursor_.beginEditBlock();
        for (;;) {
            const Token t = tokens_.next();
            if (t.kind == Token::End || !take(t))
                break;
        }
        finish();
        cursor_.endEditBlock();
        return codePage_;
    }

private:
    // Handles one token; false once the document's outer group is closed.
    bool take(const Token& t)
    {
        if (overflow_ > 0) {
            // Inside groups nested too deeply: dropped.
            if (t.kind == Token::GroupOpen)
                ++overflow_;
            else if (t.kind == Token::GroupClose)
                --overflow_;
            return true;
        }
        if (t.kind == Token::GroupOpen) {
            skipCount_ = 0;
            flush();
            if (static_cast<int>(stack_.size()) >= RtfReader::kMaxGroupDepth)
                overflow_ = 1;
            else
                stack_.push_back(stack_.empty() ? Group{} : stack_.back());
            return true;
        }
        if (t.kind == Token::GroupClose) {
            skipCount_ = 0;
            if (stack_.empty())
                return false;
            closeGroup();
            return !stack_.empty();
        }
        if (stack_.empty())
            return true;  // nothing outside the outer group belongs to the text
        if (skipCount_ > 0 && skipFallback(t))
            return true;
        switch (t.kind) {
        case Token::Text: text(t.data); break;
        case Token::HexByte: bytes(QByteArrayView(reinterpret_cast<const char*>(&t.byte), 1)); break;
        case Token::ControlSymbol: symbol(t.word); break;
        case Token::ControlWord: word(t.word, t.hasParam, t.param); break;
        default: break;  // binary data is never shown
        }
        return true;
    }

    // Drops the characters that stand in for a Unicode character for readers
    // without Unicode; true when the token is used up.
    bool skipFallback(const Token& t)
    {
        if (t.kind == Token::Text && t.data.size() > skipCount_) {
            const qsizetype rest = skipCount_;
            skipCount_ = 0;
            Token shortened = t;
            shortened.data = t.data.sliced(rest);
            take(shortened);
            return true;
        }
        skipCount_ -= t.kind == Token::Text ? static_cast<int>(t.data.size()) : 1;
        return true;
    }

    Group& top() { return stack_.back(); }

    void closeGroup()
    {
        flush();
        if (top().destination == Destination::FontTable && (!fontNameBytes_.isEmpty() || !fontName_.isEmpty()))
            endFontEntry();
        if (stack_.size() == 1)
            finishParagraph();  // the outer group ends the last paragraph
        stack_.pop_back();
    }

    void text(QByteArrayView data)
    {
        switch (top().destination) {
        case Destination::Text:
            for (const char c : data) {
                // Control characters in the text stand for nothing, except a tab.
                if (c == '\t') {
                    character(u'\t');
                } else if (static_cast<unsigned char>(c) >= 0x20) {
                    pendingBytes_.append(c);
                }
            }
            break;
        case Destination::FontTable:
            for (const char c : data) {
                if (c == ';')
                    endFontEntry();
                else
                    fontNameBytes_.append(c);
            }
            break;
        case Destination::ColorTable:
            for (const char c : data) {
                if (c == ';')
                    endColorEntry();
            }
            break;
        case Destination::Skip: break;
        }
    }

    void bytes(QByteArrayView data)
    {
        if (top().destination == Destination::Text)
            pendingBytes_.append(data);
        else if (top().destination == Destination::FontTable)
            fontNameBytes_.append(data);
    }

    void character(char16_t c)
    {
        if (top().destination == Destination::Text) {
            decodePending();
            pendingText_.append(QChar(c));
        } else if (top().destination == Destination::FontTable) {
            fontName_ += codec(currentFont_.charset).decode(fontNameBytes_);
            fontNameBytes_.clear();
            fontName_.append(QChar(c));
        }
    }

    void symbol(const QByteArray& s)
    {
        const char c = s.isEmpty() ? '\0' : s.front();
        switch (c) {
        case '\\':
        case '{':
        case '}': bytes(QByteArrayView(&c, 1)); break;
        case '~': character(0x00A0); break;
        case '-': character(0x00AD); break;
        case '_': character(0x2011); break;
        case '*':
            // An optional destination: none of them is shown.
            flush();
            top().destination = Destination::Skip;
            break;
        default: break;
        }
    }

    void word(const QByteArray& w, bool hasParam, int param)
    {
        const bool on = !hasParam || param != 0;
        if (w == "u") {
            character(static_cast<char16_t>(param < 0 ? param + 65536 : param));
            skipCount_ = top().unicodeSkip;
            return;
        }
        if (const std::optional<char16_t> c = specialCharacter(w)) {
            character(*c);
            return;
        }
        flush();
        Group& g = top();
        CharState& ch = g.chars;
        ParaState& pa = g.para;
        if (w == "par" || w == "sect" || w == "page" || w == "row") {
            if (g.destination == Destination::Text)
                paragraph();
        } else if (w == "fonttbl") {
            g.destination = Destination::FontTable;
        } else if (w == "colortbl") {
            g.destination = Destination::ColorTable;
        } else if (isSkippedDestination(w)) {
            g.destination = Destination::Skip;
        } else if (g.destination == Destination::FontTable) {
            fontTableWord(w, param);
        } else if (g.destination == Destination::ColorTable) {
            colorTableWord(w, param);
        } else if (w == "ansicpg") {
            if (param > 0)
                codePage_ = param;
        } else if (w == "ansi") {
            codePage_ = 1252;
        } else if (w == "deff") {
            defaultFont_ = param;
        } else if (w == "uc") {
            g.unicodeSkip = std::clamp(param, 0, 8);
        } else if (w == "plain") {
            ch = CharState{};
        } else if (w == "b") {
            ch.bold = on;
        } else if (w == "i") {
            ch.italic = on;
        } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulth" || w == "uldash" ||
                   w == "ulwave" || w == "uldashd" || w == "uldashdd") {
            ch.underline = on;
        } else if (w == "ulnone") {
            ch.underline = false;
        } else if (w == "strike" || w == "striked") {
            ch.strike = on;
        } else if (w == "fs") {
            ch.halfPoints = std::clamp(hasParam ? param : 24, kMinHalfPoints, kMaxHalfPoints);
        } else if (w == "f") {
            ch.font = param;
        } else if (w == "cf") {
            ch.foreground = param;
        } else if (w == "cb" || w == "highlight" || w == "chcbpat") {
            ch.background = param;
        } else if (w == "super") {
            ch.vertical = QTextCharFormat::AlignSuperScript;
        } else if (w == "sub") {
            ch.vertical = QTextCharFormat::AlignSubScript;
        } else if (w == "nosupersub") {
            ch.vertical = QTextCharFormat::AlignNormal;
        } else {
            paragraphWord(pa, w, param);
        }
    }

    static void paragraphWord(ParaState& pa, const QByteArray& w, int param)
    {
        const int twips = std::clamp(param, -kMaxIndent, kMaxIndent);
        const int positive = std::max(twips, 0);
        if (w == "pard") {
            pa = ParaState{};
        } else if (w == "ql") {
            pa.alignment = Qt::AlignLeft;
        } else if (w == "qr") {
            pa.alignment = Qt::AlignRight;
        } else if (w == "qc") {
            pa.alignment = Qt::AlignHCenter;
        } else if (w == "qj" || w == "qd") {
            pa.alignment = Qt::AlignJustify;
        } else if (w == "li" || w == "lin") {
            pa.left = positive;
        } else if (w == "ri" || w == "rin") {
            pa.right = positive;
        } else if (w == "fi") {
            pa.first = twips;
        } else if (w == "sb") {
            pa.before = positive;
        } else if (w == "sa") {
            pa.after = positive;
        } else if (w == "tqr") {
            pa.nextTabType = QTextOption::RightTab;
        } else if (w == "tqc") {
            pa.nextTabType = QTextOption::CenterTab;
        } else if (w == "tqdec") {
            pa.nextTabType = QTextOption::DelimiterTab;
        } else if (w == "tx") {
            if (pa.tabs.size() < kMaxTabStops) {
                const QChar delimiter = pa.nextTabType == QTextOption::DelimiterTab ? QLatin1Char('.') : QChar();
                pa.tabs.append(QTextOption::Tab(positive / kTwipsPerPixel, pa.nextTabType, delimiter));
            }
            pa.nextTabType = QTextOption::LeftTab;
        }
    }

    void fontTableWord(const QByteArray& w, int param)
    {
        if (w == "f") {
            currentFontNumber_ = param;
            currentFont_ = FontEntry{};
        } else if (w == "fcharset") {
            currentFont_.charset = param;
        }
    }

    void endFontEntry()
    {
        fontName_ += codec(currentFont_.charset).decode(fontNameBytes_);
        fontNameBytes_.clear();
        currentFont_.name = fontName_.trimmed();
        fontName_.clear();
        fonts_.insert(currentFontNumber_, currentFont_);
    }

    void colorTableWord(const QByteArray& w, int param)
    {
        const int value = std::clamp(param, 0, 255);
        if (w == "red") {
            color_.setRed(value);
            colorSet_ = true;
        } else if (w == "green") {
            color_.setGreen(value);
            colorSet_ = true;
        } else if (w == "blue") {
            color_.setBlue(value);
            colorSet_ = true;
        }
    }

    void endColorEntry()
    {
        colors_.push_back(colorSet_ ? std::optional<QColor>(color_) : std::nullopt);
        color_ = QColor(0, 0, 0);
        colorSet_ = false;
    }

    const TextCodec& codec(int charset)
    {
        const int page = codePageOfFont(charset);
        return codecs_.codec(page);
    }

    int codePageOfFont(int charset) const
    {
        const int page = charset >= 0 ? rtf::codePageOfCharset(charset) : 0;
        return page != 0 ? page : codePage_;
    }

    const FontEntry* font(int number) const
    {
        const auto it = fonts_.constFind(number < 0 ? defaultFont_ : number);
        return it == fonts_.constEnd() ? nullptr : &*it;
    }

    std::optional<QColor> color(int index) const
    {
        if (index < 0 || index >= static_cast<int>(colors_.size()))
            return std::nullopt;
        return colors_[static_cast<std::size_t>(index)];
    }

    QTextCharFormat charFormat() const
    {
        const CharState& s = stack_.back().chars;
        QTextCharFormat f;
        if (const FontEntry* entry = font(s.font)) {
            if (!entry->name.isEmpty())
                f.setFontFamilies(QStringList{entry->name});
            if (entry->charset >= 0)
                f.setProperty(rtf::kCharsetProperty, entry->charset);
        }
        f.setFontPointSize(s.halfPoints / 2.0);
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        f.setFontStrikeOut(s.strike);
        if (const std::optional<QColor> c = color(s.foreground))
            f.setForeground(*c);
        if (const std::optional<QColor> c = color(s.background))
            f.setBackground(*c);
        if (s.vertical != QTextCharFormat::AlignNormal)
            f.setVerticalAlignment(s.vertical);
        return f;
    }

    static QTextBlockFormat blockFormat(const ParaState& p)
    {
        QTextBlockFormat f;
        f.setAlignment(p.alignment);
        f.setLeftMargin(p.left / kTwipsPerPixel);
        f.setRightMargin(p.right / kTwipsPerPixel);
        f.setTextIndent(p.first / kTwipsPerPixel);
        f.setTopMargin(p.before / kTwipsPerPixel);
        f.setBottomMargin(p.after / kTwipsPerPixel);
        if (!p.tabs.isEmpty())
            f.setTabPositions(p.tabs);
        return f;
    }

    void decodePending()
    {
        if (pendingBytes_.isEmpty())
            return;
        const FontEntry* entry = font(stack_.back().chars.font);
        pendingText_ += codec(entry ? entry->charset : -1).decode(pendingBytes_);
        pendingBytes_.clear();
    }

    // Writes the text gathered under the current character state.
    void flush()
    {
        if (stack_.empty())
            return;
        decodePending();
        if (pendingText_.isEmpty())
            return;
        startPendingParagraph();
        cursor_.insertText(pendingText_, charFormat());
        pendingText_.clear();
    }

    // A paragraph ended by "\par" is followed by a new one only when more
    // text comes, so a final "\par" adds no empty paragraph.
    void startPendingParagraph()
    {
        if (!paragraphPending_)
            return;
        paragraphPending_ = false;
        cursor_.insertBlock(blockFormat(top().para), charFormat());
    }

    void paragraph()
    {
        startPendingParagraph();
        finishParagraph();
        paragraphPending_ = true;
    }

    // The paragraph takes the formatting in force where it ends.
    void finishParagraph()
    {
        if (paragraphPending_ || top().destination != Destination::Text)
            return;
        cursor_.setBlockFormat(blockFormat(top().para));
        if (cursor_.block().length() <= 1)
            cursor_.setBlockCharFormat(charFormat());
    }

    void finish()
    {
        // Input cut short inside groups still ends its paragraph.
        while (!stack_.empty())
            closeGroup();
    }

    rtf::Tokenizer tokens_;
    QTextDocument& document_;
    QTextCursor cursor_;
    rtf::CodecCache codecs_;
    int codePage_;
    std::vector<Group> stack_;
    int overflow_ = 0;
    int skipCount_ = 0;
    bool paragraphPending_ = false;
    QByteArray pendingBytes_;
    QString pendingText_;
    QHash<int, FontEntry> fonts_;
    int defaultFont_ = 0;
    int currentFontNumber_ = 0;
    FontEntry currentFont_;
    QByteArray fontNameBytes_;
    QString fontName_;
    std::vector<std::optional<QColor>> colors_;
    QColor color_{0, 0, 0};
    bool colorSet_ = false;
};

}  // namespace

bool RtfReader::isRtf(const QByteArray& bytes) { return bytes.startsWith("{\\rtf"); }

int RtfReader::read(const QByteArray& rtf, QTextDocument& document) const
{
    return Reading(rtf, document, fallback_).run();
}

}  // namespace km
