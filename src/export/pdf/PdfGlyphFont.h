#pragma once

#include <QByteArray>
#include <QString>

#include <string>

class QFontEngine;

namespace km::pdf {

class File;

// A font of the document as the page content uses it: which font object
// shows a glyph, under which code, and how wide the font says it is.
class GlyphFont {
public:
    virtual ~GlyphFont() = default;

    virtual bool Seen(unsigned glyph) const = 0;
    // Marks a glyph of `engine`'s face used; `text` is what it shows (the
    // first one given stays).
    virtual void Use(QFontEngine& engine, unsigned glyph, const QString& text) = 0;
    // The resource name of the font object that shows a used glyph.
    virtual const QByteArray& ResourceOf(unsigned glyph) const = 0;
    // Appends a used glyph's code, in hexadecimal digits.
    virtual void AppendCode(std::string& out, unsigned glyph) const = 0;
    // Advance of a used glyph in thousandths of the em, as the font object
    // says.
    virtual double Width(unsigned glyph) = 0;
    // "/F1 5 0 R..." for the resource dictionary.
    virtual QByteArray Resources() const = 0;
    virtual void Write(File& file) const = 0;
};

// The ToUnicode map of a font: each code with the text it shows.
class UnicodeMap {
public:
    explicit UnicodeMap(int codeBytes) : codeBytes_(codeBytes) {}
    void Add(unsigned code, const QString& text);
    QByteArray ToCMap() const;

private:
    int codeBytes_;
    QByteArray entries_;
    int count_ = 0;
};

}  // namespace km::pdf
