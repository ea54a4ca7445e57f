/*
 * Embeds the fonts the pages use. FontTable gives each face, by file and face index, one
 * GlyphFont: an EmbeddedFont when HarfBuzz opens the file and finds TrueType outlines or a CFF
 * table that is not CID-keyed, otherwise an OutlineFont. While painting, Use records each glyph
 * the first time it appears, with its width and the text it shows. At the end WriteAll writes the
 * fonts in the order they were created. Each EmbeddedFont writes a HarfBuzz subset of its file, a
 * ToUnicode CMap built by UnicodeMap, a font descriptor, a CID font, and a Type0 font under the
 * number reserved when it was created, which the page resources already name.
 */
#include "export/pdf/PdfFonts.h"

#include "export/pdf/PdfFile.h"
#include "export/pdf/PdfOutlineFont.h"

#include <QtGui/private/qfontengine_p.h>

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <cmath>

namespace km::pdf {

namespace {

hb_tag_t tag(const char (&t)[5]) { return HB_TAG(t[0], t[1], t[2], t[3]); }

bool hasTable(hb_face_t* face, hb_tag_t which)
{
    hb_blob_t* blob = hb_face_reference_table(face, which);
    // A table the face lacks comes back as an empty blob, length 0.
    const bool present = hb_blob_get_length(blob) > 0;
    hb_blob_destroy(blob);
    return present;
}

QByteArray tableOf(hb_face_t* face, hb_tag_t which)
{
    hb_blob_t* blob = hb_face_reference_table(face, which);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // The bytes are copied, so the blob can be released at once.
    QByteArray bytes(data, static_cast<qsizetype>(length));
    hb_blob_destroy(blob);
    return bytes;
}

int int16At(const QByteArray& table, int at)
{
    // Reads a big-endian signed 16-bit value; out of range it reads 0.
    if (table.size() < at + 2)
        return 0;
    return static_cast<std::int16_t>((static_cast<unsigned char>(table[at]) << 8) | static_cast<unsigned char>(table[at + 1]));
}

// Whether a CFF table is CID-keyed (its top dictionary starts with ROS):
// the glyphs of such a font are chosen by its own character collection, not
// by glyph number, so it is not embedded.
bool cidKeyed(const QByteArray& cff)
{
    // Past the end every byte reads 0, so a truncated table ends the scan instead of reading
    // outside it.
    const auto byte = [&cff](qsizetype at) { return at < cff.size() ? static_cast<unsigned char>(cff[at]) : 0u; };
    // Skips an INDEX, returning the start and end of its first entry.
    auto index = [&](qsizetype at, qsizetype* first, qsizetype* firstEnd) -> qsizetype {
        // An INDEX holds a 2-byte count, an offset size, count + 1 offsets, then the data.
        const unsigned count = (byte(at) << 8) | byte(at + 1);
        // An empty INDEX is just its count.
        if (count == 0)
            return at + 2;
        const unsigned offSize = byte(at + 2);
        auto offset = [&](unsigned i) {
            qsizetype value = 0;
            for (unsigned k = 0; k < offSize; ++k)
                value = (value << 8) | byte(at + 3 + i * offSize + k);
            return value;
        };
        // Offsets count from 1, from the byte before the data: with count 1 and offSize 1 at 4,
        // the offsets sit at 7 and 8, data is 8, and offset 1 points to byte 9, just after them.
        const qsizetype data = at + 3 + (count + 1) * offSize - 1;
        if (first) {
            *first = data + offset(0);
            *firstEnd = data + offset(1);
        }
        return data + offset(count);
    };
    qsizetype dict = 0;
    qsizetype dictEnd = 0;
    // byte(2) is the header size; the Name INDEX follows the header and the Top DICT INDEX follows
    // that, whose first entry is the top dictionary.
    index(index(byte(2), nullptr, nullptr), &dict, &dictEnd);
    for (qsizetype at = dict; at < dictEnd && at < cff.size();) {
        const unsigned b = byte(at);
        // Escape 12 followed by 30 is ROS; any other first operator means not CID-keyed.
        if (b == 12)
            return byte(at + 1) == 30;
        if (b <= 21)
            return false;  // the first operator is not ROS
        // Operand lengths: 28 takes 2 more bytes, 29 takes 4, 247–254 take 1, a real (30) runs to
        // a byte with a nibble of 0xf, and other operand bytes stand alone.
        if (b == 28) at += 3;
        else if (b == 29) at += 5;
        else if (b == 30) {
            ++at;
            while (at < dictEnd && (byte(at) & 0x0f) != 0x0f && (byte(at) & 0xf0) != 0xf0)
                ++at;
            ++at;
        } else if (b >= 247 && b <= 254) at += 2;
        else ++at;
    }
    return false;
}

// Four uppercase hex digits, high nibble first: 0x41 gives "0041".
void appendHex16(std::string& out, unsigned value)
{
    static const char digits[] = "0123456789ABCDEF";
    const char hex[4] = {digits[(value >> 12) & 15], digits[(value >> 8) & 15], digits[(value >> 4) & 15],
                         digits[value & 15]};
    out.append(hex, 4);
}

}  // namespace

void UnicodeMap::Add(unsigned code, const QString& text)
{
    // Empty text adds no entry.
    if (text.isEmpty())
        return;
    std::string entry("<");
    if (codeBytes_ == 1) {
        static const char digits[] = "0123456789ABCDEF";
        entry.push_back(digits[(code >> 4) & 15]);
        entry.push_back(digits[code & 15]);
    } else {
        appendHex16(entry, code);
    }
    entry.append("><");
    for (const QChar c : text)
        appendHex16(entry, c.unicode());
    entry.append(">\n");
    // Each entry is one line, for example "<0024><0041>" with two-byte codes; count_ counts them
    // for ToCMap.
    entries_.append(entry.data(), static_cast<qsizetype>(entry.size()));
    ++count_;
}

QByteArray UnicodeMap::ToCMap() const
{
    QByteArray out("/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                   "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                   "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n");
    out.append(codeBytes_ == 1 ? "<00><FF>\n" : "<0000><FFFF>\n");
    out.append("endcodespacerange\n");
    // At most a hundred entries a block.
    const QList<QByteArray> lines = entries_.split('\n');
    for (int at = 0; at < count_; at += 100) {
        const int block = std::min(100, count_ - at);
        appendNumber(out, block);
        out.append(" beginbfchar\n");
        for (int i = at; i < at + block; ++i)
            out.append(lines.at(i) + '\n');
        out.append("endbfchar\n");
    }
    out.append("endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n");
    return out;
}

// The face is owned from here and destroyed with the font. name_ is "F" plus the number (7 gives
// F7); upem_ is at least 1 so the scaling never divides by zero; a width of -1 means not yet
// computed.
EmbeddedFont::EmbeddedFont(int id, hb_face_t* face, bool cff)
    : id_(id), name_("F" + QByteArray::number(id)), face_(face), font_(hb_font_create(face)), cff_(cff),
      upem_(std::max(1u, hb_face_get_upem(face)))
{
    const unsigned count = hb_face_get_glyph_count(face);
    seen_.assign(count, false);
    widths_.assign(count, -1);
}

EmbeddedFont::~EmbeddedFont()
{
    hb_font_destroy(font_);
    hb_face_destroy(face_);
}

double EmbeddedFont::Width(unsigned glyph)
{
    if (glyph >= widths_.size())
        return 0;
    double& width = widths_[glyph];
    if (width < 0)
        width = std::round(hb_font_get_glyph_h_advance(font_, glyph) * 1000000.0 / upem_) / 1000.0;
    return width;
}

void EmbeddedFont::AppendCode(std::string& out, unsigned glyph) const { appendHex16(out, glyph); }

QByteArray EmbeddedFont::Resources() const
{
    QByteArray out('/' + name_ + ' ');
    appendNumber(out, id_);
    out.append(" 0 R");
    return out;
}

void EmbeddedFont::Use(QFontEngine&, unsigned glyph, const QString& text)
{
    // Only a glyph's first use counts, so its first text is the one kept.
    if (glyph >= seen_.size() || seen_[glyph])
        return;
    seen_[glyph] = true;
    Width(glyph);
    if (!text.isEmpty())
        texts_.emplace(glyph, text);
}

QByteArray EmbeddedFont::PostScriptName() const
{
    char name[128];
    unsigned length = sizeof name;
    QByteArray result;
    // length is in-out: room on entry, bytes written on return.
    if (hb_ot_name_get_utf8(face_, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &length, name) > 0)
        result = QByteArray(name, static_cast<qsizetype>(length));
    QByteArray clean;
    for (const char c : result)
        if (c > 32 && c < 127 && !QByteArray("()<>[]{}/%#").contains(c))
            clean.append(c);
    if (clean.isEmpty())
        clean = "Font" + QByteArray::number(id_);
    // A subset's name starts with a tag of six capitals of its own.
    QByteArray prefix;
    // The number in base 26, last digit last: 7 gives AAAAAH.
    for (int i = 0, n = id_; i < 6; ++i, n /= 26)
        prefix.prepend(static_cast<char>('A' + n % 26));
    return prefix + '+' + clean;
}

QByteArray EmbeddedFont::Subset() const
{
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input)
        return {};
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    // Glyph 0 is always kept.
    hb_set_add(glyphs, 0);
    for (unsigned g = 0; g < seen_.size(); ++g)
        if (seen_[g])
            hb_set_add(glyphs, g);
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    // Layout tables are dropped: the glyphs are already chosen when they reach the pages.
    for (const hb_tag_t t : {tag("GSUB"), tag("GPOS"), tag("GDEF"), tag("kern"), tag("morx"), tag("DSIG")})
        hb_set_add(dropped, t);
    // Glyph numbers stay as in the full font, so the codes already written on the pages still name
    // the right glyphs.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    hb_face_t* subset = hb_subset_or_fail(face_, input);
    hb_subset_input_destroy(input);
    if (!subset)
        return {};
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    QByteArray bytes(data, static_cast<qsizetype>(length));
    hb_blob_destroy(blob);
    hb_face_destroy(subset);
    return bytes;
}

// Groups consecutive used glyphs as "first[widths]": glyphs 3, 4 and 7 with widths 500, 600 and
// 250 give "[3[500 600]\n7[250]\n]". The loop runs one past the end so the last run closes.
QByteArray EmbeddedFont::WidthArray() const
{
    QByteArray out("[");
    unsigned runStart = 0;
    bool inRun = false;
    for (unsigned g = 0; g <= seen_.size(); ++g) {
        const bool used = g < seen_.size() && seen_[g];
        if (used && !inRun) {
            runStart = g;
            inRun = true;
            appendNumber(out, static_cast<int>(g));
            out.append('[');
        } else if (!used && inRun) {
            inRun = false;
            out.append("]\n");
        }
        if (used) {
            if (g > runStart)
                out.append(' ');
            appendNumber(out, widths_[g]);
        }
    }
    out.append(']');
    return out;
}

QByteArray EmbeddedFont::ToUnicode() const
{
    // Two-byte codes, the glyph numbers the pages carry, in glyph order.
    UnicodeMap map(2);
    for (const auto& [glyph, text] : texts_)
        map.Add(glyph, text);
    return map.ToCMap();
}

void EmbeddedFont::Write(File& file) const
{
    const int cidFont = file.Reserve();
    const int descriptor = file.Reserve();
    const int program = file.Reserve();
    const int toUnicode = file.Reserve();
    const QByteArray name = PostScriptName();

    // A CFF program goes in as OpenType under FontFile3; TrueType goes under FontFile2 with no
    // subtype.
    file.WriteStream(program, cff_ ? QByteArray("/Subtype/OpenType") : QByteArray(), Subset());
    file.WriteStream(toUnicode, {}, ToUnicode());

    // In the head table, bytes 36 to 43 hold xMin, yMin, xMax and yMax in font units, scaled here
    // to thousandths of the em: -1000 at 2048 per em gives -488.281.
    const QByteArray head = tableOf(face_, tag("head"));
    const auto scaled = [this](int units) { return units * 1000.0 / upem_; };
    hb_position_t ascent = 0;
    hb_position_t descent = 0;
    hb_position_t capHeight = 0;
    hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascent);
    hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descent);
    // Without a cap height the ascent stands in.
    if (!hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight))
        capHeight = ascent;
    QByteArray d("<</Type/FontDescriptor/FontName/" + name + "/Flags 4/FontBBox[");
    for (int at = 36; at <= 42; at += 2) {
        appendNumber(d, scaled(int16At(head, at)));
        d.append(at < 42 ? " " : "]");
    }
    d.append("/ItalicAngle 0/Ascent ");
    appendNumber(d, scaled(ascent));
    d.append("/Descent ");
    appendNumber(d, scaled(descent));
    d.append("/CapHeight ");
    appendNumber(d, scaled(capHeight));
    d.append(cff_ ? "/StemV 80/FontFile3 " : "/StemV 80/FontFile2 ");
    appendNumber(d, program);
    d.append(" 0 R>>");
    file.WriteObject(descriptor, d);

    QByteArray c(cff_ ? "<</Type/Font/Subtype/CIDFontType0/BaseFont/" : "<</Type/Font/Subtype/CIDFontType2/BaseFont/");
    c.append(name + "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor ");
    appendNumber(c, descriptor);
    c.append(" 0 R/W ");
    c.append(WidthArray());
    // Only for TrueType: CIDs are used directly as glyph numbers.
    if (!cff_)
        c.append("/CIDToGIDMap/Identity");
    c.append(">>");
    file.WriteObject(cidFont, c);

    QByteArray t("<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts[");
    appendNumber(t, cidFont);
    t.append(" 0 R]/ToUnicode ");
    appendNumber(t, toUnicode);
    t.append(" 0 R>>");
    // Written under id_, the number the Resources entry already names.
    file.WriteObject(id_, t);
}

FontTable::FontTable(File& file) : file_(file) {}

FontTable::~FontTable() = default;

GlyphFont* FontTable::FontFor(QFontEngine& engine)
{
    const QFontEngine::FaceId face = engine.faceId();
    // Faces with no file are left out, as are those with OS/2 fsType value 2 (restricted licence)
    // or the bitmap-only bit 0x200.
    if (face.filename.isEmpty() || (engine.fsType & 0x200) || engine.fsType == 2)
        return nullptr;
    // Keyed by file and face index, so engines for several sizes of one face share one font.
    const std::pair<QByteArray, int> key(face.filename, face.index);
    if (const auto found = fonts_.find(key); found != fonts_.end())
        return found->second.get();
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(face.filename.constData());
    hb_face_t* hbFace = blob ? hb_face_create(blob, static_cast<unsigned>(face.index)) : nullptr;
    hb_blob_destroy(blob);
    bool usable = hbFace && hb_face_get_glyph_count(hbFace) > 0;
    const bool truetype = usable && hasTable(hbFace, tag("glyf"));
    const QByteArray cff = usable && !truetype ? tableOf(hbFace, tag("CFF ")) : QByteArray();
    // TrueType (a glyf table) or a CFF table that is not CID-keyed can be embedded.
    usable = usable && (truetype || (!cff.isEmpty() && !cidKeyed(cff)));
    std::unique_ptr<GlyphFont> font;
    if (usable) {
        // The reserved number becomes the Type0 font's; the face now belongs to the EmbeddedFont.
        font = std::make_unique<EmbeddedFont>(file_.Reserve(), hbFace, !truetype);
    } else {
        // A Type 1 face, a CID-keyed one: its glyphs' outlines become a
        // font of their own.
        hb_face_destroy(hbFace);
        font = std::make_unique<OutlineFont>(file_, engine);
    }
    GlyphFont* result = font.get();
    // order_ keeps creation order, so resources and fonts come out in that order, not in map key
    // order.
    order_.push_back(result);
    fonts_.emplace(key, std::move(font));
    return result;
}

QByteArray FontTable::Resources() const
{
    QByteArray out;
    for (const GlyphFont* font : order_)
        out.append(font->Resources());
    return out;
}

void FontTable::WriteAll()
{
    for (const GlyphFont* font : order_)
        font->Write(file_);
}

}  // namespace km::pdf
