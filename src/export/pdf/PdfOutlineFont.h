#pragma once

#include "export/pdf/PdfGlyphFont.h"

#include <QRectF>

#include <unordered_map>
#include <vector>

namespace km::pdf {

// A face HarfBuzz cannot subset (a Type 1 font, a CID-keyed CFF one) as
// Type 3 fonts: each glyph the pages use is its outline, taken from Qt's
// font engine, under a one-byte code, 255 glyphs a font object; the
// widths and a ToUnicode map keep the text where it was and searchable.
class OutlineFont : public GlyphFont {
public:
    OutlineFont(File& file, QFontEngine& engine);

    bool Seen(unsigned glyph) const override { return glyphs_.count(glyph) != 0; }
    void Use(QFontEngine& engine, unsigned glyph, const QString& text) override;
    const QByteArray& ResourceOf(unsigned glyph) const override;
    void AppendCode(std::string& out, unsigned glyph) const override;
    double Width(unsigned glyph) override;
    QByteArray Resources() const override;
    void Write(File& file) const override;

private:
    struct Glyph {
        std::size_t slice;
        unsigned code;
        double width;
        QByteArray procedure;
        QString text;
    };
    struct Slice {
        int id;
        QByteArray name;
        std::vector<unsigned> glyphs;
    };

    File& file_;
    double scale_;
    QByteArray name_;
    std::unordered_map<unsigned, Glyph> glyphs_;
    std::vector<Slice> slices_;
    QRectF bounds_;
};

}  // namespace km::pdf
