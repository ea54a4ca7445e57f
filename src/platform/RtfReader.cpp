#include "platform/RtfReader.h"

#include "platform/RichFormat.h"
#include "platform/RtfCodePages.h"
#include "platform/RtfState.h"
#include "platform/RtfTokenizer.h"
#include "platform/SymbolFonts.h"
#include "platform/TextCodec.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <optional>
#include <vector>

namespace km {

namespace {

using rtf::Token;

using rtf::CharState;
using rtf::ParaState;

constexpr double kTwipsPerPixel = 15.0;
// The default tab interval lies between a twentieth of an inch and 22 inches.
constexpr int kMinTabInterval = 72;
constexpr int kMaxTabInterval = 31680;

// Numbering: the paragraph numbering ("\pn") of the paragraph the group
// is in, of which bullets are kept.
enum class Destination { Text, FontTable, ColorTable, Numbering, Skip };

struct Group {
    CharState chars;
    ParaState para;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
    bool footnote = false;  // text goes to the footnotes
    bool marker = false;    // the text shown for the paragraph's number or bullet ("\pntext")
};

// Where text is written: the document's body, or the footnotes, which are
// gathered apart and follow the body at the end.
struct Sink {
    QTextCursor cursor;
    // A paragraph ended by "\par" is followed by a new one only when more
    // text comes, so a final "\par" adds no empty paragraph.
    bool paragraphPending = false;
};

struct FontEntry {
    QString name;
    int charset = -1;
    SymbolFace symbol = SymbolFace::None;  // a font whose bytes are pictures
};

// Windows programs write a symbol font's byte in 16-bit text as U+F000 plus
// the byte.
constexpr char16_t kSymbolPrivateFirst = 0xF020;
constexpr char16_t kSymbolPrivateLast = 0xF0FF;

// Words that open a part of the document that is never shown: document
// information, styles, pictures, embedded objects, headers and footers,
// field instructions and the like.
bool isSkippedDestination(const QByteArray& w)
{
    static const QList<QByteArray> words = {
        "info",       "stylesheet", "pict",       "object",     "objdata",        "header",       "headerl",
        "headerr",    "headerf",    "footer",     "footerl",    "footerr",        "footerf",      "nonesttables",
        "fldinst",    "xe",         "tc",         "txe",        "themedata",      "colorschememapping",
        "datastore",  "latentstyles", "listtable", "listoverridetable", "rsidtbl", "generator",   "xmlnstbl",
        "mmathPr",    "nonshppict", "shp",        "shpinst",    "sp",             "pnseclvl",
        "bkmkstart",  "bkmkend",    "template",   "revtbl",     "filetbl",        "docvar",       "userprops",
        "atnid",      "atnauthor",  "annotation", "private",    "fchars",         "lchars",       "pgdsctbl",
        "ftnsep",     "ftnsepc",    "aftnsep",    "aftnsepc",   "ftncn",          "aftncn",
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

// One reading: the group stack, the tables and the cursors writing into the
// document.
class Reading {
public:
    Reading(const QByteArray& rtf, QTextDocument& document, const TextCodec& fallback)
        : tokens_(rtf), document_(document), codecs_(fallback), codePage_(fallback.codePage())
    {
    }

    int run()
    {
        document_.clear();
        body_.cursor = QTextCursor(&document_);
        // One edit: the document is laid out once, not after every piece.
        body_.cursor.beginEditBlock();
        for (;;) {
            const Token t = tokens_.next();
            if (t.kind == Token::End || !take(t))
                break;
        }
        finish();
        body_.cursor.endEditBlock();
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
    const Group& top() const { return stack_.back(); }
    Sink& sink() { return top().footnote ? notes_ : body_; }

    void closeGroup()
    {
        flush();
        if (top().destination == Destination::FontTable && (!fontNameBytes_.isEmpty() || !fontName_.isEmpty()))
            endFontEntry();
        const bool endsFootnote = top().footnote && (stack_.size() < 2 || !stack_[stack_.size() - 2].footnote);
        if (endsFootnote) {
            // The next footnote starts a paragraph of its own.
            finishParagraph();
            notes_.paragraphPending = true;
        }
        if (top().marker && markerFrom_ >= 0)
            markerTo_ = body_.cursor.position();
        // The numbering states the bullet of the paragraph around it.
        if (top().destination == Destination::Numbering && top().para.bullet && stack_.size() >= 2)
            stack_[stack_.size() - 2].para.bullet = true;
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
                    characters(u"\t");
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
        case Destination::Numbering:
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

    void characters(QStringView chars)
    {
        if (top().destination == Destination::Text) {
            decodePending();
            pendingText_.append(chars);
        } else if (top().destination == Destination::FontTable) {
            fontName_ += codec(currentFont_.charset).decode(fontNameBytes_);
            fontNameBytes_.clear();
            fontName_.append(chars);
        }
    }

    void character(char16_t c) { characters(QStringView(&c, 1)); }

    // A "\\uN" character; in a symbol font, the private-use form of a byte
    // shows what the byte shows.
    void unicode(char16_t c)
    {
        const FontEntry* entry = font(top().chars.font);
        if (entry && entry->symbol != SymbolFace::None && c >= kSymbolPrivateFirst && c <= kSymbolPrivateLast) {
            const char32_t shown = SymbolFontChar(entry->symbol, static_cast<std::uint8_t>(c & 0xFF));
            characters(QString::fromUcs4(&shown, 1));
        } else {
            character(c);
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
        if (w == "u") {
            unicode(static_cast<char16_t>(param < 0 ? param + 65536 : param));
            skipCount_ = top().unicodeSkip;
            return;
        }
        if (const std::optional<char16_t> c = specialCharacter(w)) {
            character(*c);
            return;
        }
        if (w == "chftn") {
            footnoteMark();
            return;
        }
        flush();
        Group& g = top();
        if (w == "par" || w == "sect" || w == "page" || w == "row" || w == "nestrow") {
            // A hidden paragraph mark is hidden too: its paragraph runs on.
            if (g.destination == Destination::Text && !g.chars.hidden)
                paragraph();
        } else if (w == "fonttbl") {
            g.destination = Destination::FontTable;
        } else if (w == "colortbl") {
            g.destination = Destination::ColorTable;
        } else if (w == "footnote") {
            if (g.destination == Destination::Text)
                startFootnote(g);
        } else if (w == "pn") {
            g.destination = Destination::Numbering;
        } else if (g.destination == Destination::Numbering) {
            if (w == "pnlvlblt")
                g.para.bullet = true;
        } else if (w == "pntext") {
            g.marker = g.destination == Destination::Text && !g.footnote;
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
        } else if (w == "deftab") {
            if (hasParam)
                tabInterval_ = std::clamp(param, kMinTabInterval, kMaxTabInterval) / kTwipsPerPixel;
        } else if (w == "uc") {
            g.unicodeSkip = std::clamp(param, 0, 8);
        } else if (!rtf::characterWord(g.chars, w, hasParam, param) && !rtf::tableWord(row_, g.para, w, param)) {
            rtf::paragraphWord(g.para, w, hasParam, param);
        }
    }

    // Footnotes: the reference mark is the footnote's number; the footnote's
    // text, which shows the number again, follows the body at the end.
    void footnoteMark()
    {
        if (!top().footnote) {
            ++footnoteCount_;
            markWaiting_ = true;
        }
        characters(QString::number(top().footnote ? currentFootnote_ : footnoteCount_));
    }

    void startFootnote(Group& g)
    {
        if (g.footnote)
            return;  // a footnote inside a footnote is part of it
        g.footnote = true;
        if (!notesDocument_) {
            notesDocument_ = std::make_unique<QTextDocument>();
            notes_.cursor = QTextCursor(notesDocument_.get());
        }
        currentFootnote_ = markWaiting_ ? footnoteCount_ : ++footnoteCount_;
        markWaiting_ = false;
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
        currentFont_.symbol = SymbolFaceOf(currentFont_.name, currentFont_.charset);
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
        const CharState& s = top().chars;
        QTextCharFormat f;
        QFont shown = document_.defaultFont();
        if (const FontEntry* entry = font(s.font)) {
            if (!entry->name.isEmpty()) {
                const QString family = ShownFamily(entry->name, entry->charset);
                f.setFontFamilies(QStringList{family});
                shown.setFamilies(QStringList{family});
                if (family != entry->name)
                    f.setProperty(rich::kWrittenFaceProperty, entry->name);
            }
            if (entry->charset >= 0)
                f.setProperty(rtf::kCharsetProperty, entry->charset);
        }
        f.setFontPointSize(s.halfPoints / 2.0);
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        f.setFontStrikeOut(s.strike);
        if (s.caps != QFont::MixedCase)
            f.setFontCapitalization(s.caps);
        if (const std::optional<QColor> c = color(s.foreground))
            f.setForeground(*c);
        if (const std::optional<QColor> c = color(s.background))
            f.setBackground(*c);
        if (s.vertical != QTextCharFormat::AlignNormal)
            f.setVerticalAlignment(s.vertical);
        if (s.raise != 0) {
            shown.setPointSizeF(s.halfPoints / 2.0);
            shown.setBold(s.bold);
            shown.setItalic(s.italic);
            rich::setRaise(f, s.raise, shown);
        }
        return f;
    }

    QTextBlockFormat blockFormat() const { return rtf::blockFormat(top().para, row_, tabInterval_); }

    void decodePending()
    {
        if (pendingBytes_.isEmpty())
            return;
        const FontEntry* entry = font(top().chars.font);
        if (entry && entry->symbol != SymbolFace::None)
            pendingText_ += DecodeSymbolText(entry->symbol, pendingBytes_);
        else
            pendingText_ += codec(entry ? entry->charset : -1).decode(pendingBytes_);
        pendingBytes_.clear();
    }

    // Writes the text gathered under the current character state; hidden
    // text is left out.
    void flush()
    {
        if (stack_.empty())
            return;
        decodePending();
        if (pendingText_.isEmpty())
            return;
        if (!top().chars.hidden) {
            startPendingParagraph();
            if (top().marker && markerFrom_ < 0)
                markerFrom_ = body_.cursor.position();
            sink().cursor.insertText(pendingText_, charFormat());
        }
        pendingText_.clear();
    }

    void startPendingParagraph()
    {
        Sink& out = sink();
        if (!out.paragraphPending)
            return;
        out.paragraphPending = false;
        out.cursor.insertBlock(blockFormat(), charFormat());
    }

    void paragraph()
    {
        startPendingParagraph();
        finishParagraph();
        sink().paragraphPending = true;
    }

    // The paragraph takes the formatting in force where it ends.
    void finishParagraph()
    {
        Sink& out = sink();
        if (out.paragraphPending || top().destination != Destination::Text)
            return;
        out.cursor.setBlockFormat(blockFormat());
        if (out.cursor.block().length() <= 1)
            out.cursor.setBlockCharFormat(charFormat());
        if (&out == &body_)
            finishMarker();
    }

    // A bullet paragraph shows its bullet as a list item instead of the
    // text standing in for it; any other number stays text.
    void finishMarker()
    {
        if (top().para.bullet) {
            const int start = body_.cursor.block().position();
            if (markerFrom_ >= start && markerTo_ > markerFrom_) {
                QTextCursor marker(&document_);
                marker.setPosition(markerFrom_);
                marker.setPosition(markerTo_, QTextCursor::KeepAnchor);
                marker.removeSelectedText();
            }
            rich::setBullet(body_.cursor, true);
        }
        markerFrom_ = markerTo_ = -1;
    }

    void finish()
    {
        // Input cut short inside groups still ends its paragraph.
        while (!stack_.empty())
            closeGroup();
        appendFootnotes();
    }

    // The footnotes follow the body, each paragraph as it was formatted.
    void appendFootnotes()
    {
        if (!notesDocument_ || notesDocument_->isEmpty())
            return;
        QTextCursor& out = body_.cursor;
        out.movePosition(QTextCursor::End);
        bool first = document_.isEmpty();
        for (QTextBlock block = notesDocument_->begin(); block.isValid(); block = block.next()) {
            if (first) {
                out.setBlockFormat(block.blockFormat());
                out.setBlockCharFormat(block.charFormat());
                first = false;
            } else {
                out.insertBlock(block.blockFormat(), block.charFormat());
            }
            for (auto it = block.begin(); !it.atEnd(); ++it)
                out.insertText(it.fragment().text(), it.fragment().charFormat());
        }
    }

    rtf::Tokenizer tokens_;
    QTextDocument& document_;
    Sink body_;
    std::unique_ptr<QTextDocument> notesDocument_;
    Sink notes_;
    int footnoteCount_ = 0;
    int currentFootnote_ = 0;
    bool markWaiting_ = false;  // a reference mark waits for its footnote
    rtf::CodecCache codecs_;
    int codePage_;
    double tabInterval_ = rich::kDefaultTabInterval;
    rtf::TableRow row_;
    std::vector<Group> stack_;
    int overflow_ = 0;
    int skipCount_ = 0;
    // Where the paragraph's "\pntext" lies in the body; -1 for none.
    int markerFrom_ = -1;
    int markerTo_ = -1;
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
