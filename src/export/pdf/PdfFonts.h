#pragma once

#include "export/pdf/PdfGlyphFont.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QFontEngine;
struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace km::pdf {

class File;

// One font file face embedded in the document: the glyphs the pages used,
// what text each shows, and their widths. At the end it is written as a
// Type0 font over a CID font holding a subset of the file (glyph numbers
// kept, so the codes on the pages are the glyph numbers), with a ToUnicode
// map so that text can be selected and searched.
class EmbeddedFont : public GlyphFont {
public:
    EmbeddedFont(int id, hb_face_t* face, bool cff);
    ~EmbeddedFont();
    EmbeddedFont(const EmbeddedFont&) = delete;
    EmbeddedFont& operator=(const EmbeddedFont&) = delete;

    bool Seen(unsigned glyph) const override { return glyph < seen_.size() && seen_[glyph]; }
    void Use(QFontEngine& engine, unsigned glyph, const QString& text) override;
    const QByteArray& ResourceOf(unsigned) const override { return name_; }
    void AppendCode(std::string& out, unsigned glyph) const override;
    // The width array's widths carry three decimals: the font's own units
    // are finer than thousandths of the em.
    double Width(unsigned glyph) override;
    QByteArray Resources() const override;
    void Write(File& file) const override;

private:
    QByteArray Subset() const;
    QByteArray WidthArray() const;
    QByteArray ToUnicode() const;
    QByteArray PostScriptName() const;

    int id_;
    QByteArray name_;
    hb_face_t* face_;
    hb_font_t* font_;
    bool cff_;
    unsigned upem_;
    std::vector<bool> seen_;
    std::vector<double> widths_;
    std::map<unsigned, QString> texts_;
};

// The embedded fonts of a document by font file and face.
class FontTable {
public:
    explicit FontTable(File& file);
    ~FontTable();

    // The font for a font engine's face: the face embedded when HarfBuzz
    // can subset it, else its glyphs' outlines as a font of their own. Null
    // when the face has no file or a licence that forbids embedding: such
    // text is drawn as outlines only, as Qt draws it.
    GlyphFont* FontFor(QFontEngine& engine);
    // "/F1 5 0 R..." for the resource dictionary.
    QByteArray Resources() const;
    void WriteAll();

private:
    File& file_;
    std::map<std::pair<QByteArray, int>, std::unique_ptr<GlyphFont>> fonts_;
    std::vector<GlyphFont*> order_;
};

}  // namespace km::pdf
