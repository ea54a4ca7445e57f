#pragma once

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
class EmbeddedFont {
public:
    EmbeddedFont(int id, hb_face_t* face, bool cff);
    ~EmbeddedFont();
    EmbeddedFont(const EmbeddedFont&) = delete;
    EmbeddedFont& operator=(const EmbeddedFont&) = delete;

    int Id() const { return id_; }
    const QByteArray& ResourceName() const { return name_; }
    // Advance of a glyph in thousandths of the em, as written in the font's
    // width array (to three decimals: the font's own units are finer).
    double Width(unsigned glyph);
    bool Seen(unsigned glyph) const { return glyph < seen_.size() && seen_[glyph]; }
    // Marks a glyph used; `text` is what it shows (the first one given stays).
    void Use(unsigned glyph, const QString& text);
    void Write(File& file) const;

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

    // The embedded font for a font engine's face; null when the face cannot
    // be embedded (no font file, a licence that forbids it, an unreadable
    // file): such text is drawn as outlines.
    EmbeddedFont* FontFor(QFontEngine& engine);
    // "/F1 5 0 R..." for the resource dictionary.
    QByteArray Resources() const;
    void WriteAll();

private:
    File& file_;
    std::map<std::pair<QByteArray, int>, std::unique_ptr<EmbeddedFont>> fonts_;
    std::map<std::pair<QByteArray, int>, bool> refused_;
    std::vector<EmbeddedFont*> order_;
};

}  // namespace km::pdf
