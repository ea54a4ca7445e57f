#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace km {

// Converts between the Unicode text held in memory and the 8-bit text of
// stored files. One codec serves the whole process; its code page is a
// setting ("CodePage" in the settings store), 936 (GBK) by default.
class TextCodec {
public:
    static constexpr int kDefaultCodePage = 936;

    explicit TextCodec(int codePage = kDefaultCodePage);

    int codePage() const { return codePage_; }
    // The encoding's name as documents declare it ("GBK", "UTF-8", ...).
    QByteArray name() const;
    QByteArray encode(const QString& text) const;
    // Encodes a text of plain ASCII into `out` (room for text.size() bytes)
    // one byte per character; false, with nothing written, for any other
    // text or when the code page does not write ASCII as itself.
    bool encodeAscii(QStringView text, char* out) const;
    QString decode(const QByteArray& bytes) const;
    QString decode(const char* data, qsizetype size) const;

    static const TextCodec& current();
    static void setCurrentCodePage(int codePage);
    // Reads the code page from the settings store.
    static int codePageFromSettingsStore();
    // The DOS (OEM) code page that goes with a code page: the same for the
    // East Asian double-byte code pages, the matching IBM code page for the
    // Windows code pages.
    static int oemCodePageOf(int codePage);

private:
    int codePage_;
    // Bytes below 128 stand for the same characters (as in GBK, Big5, the
    // Windows code pages, UTF-8): plain ASCII text needs no conversion.
    bool asciiCompatible_ = false;
    mutable QStringEncoder encoder_;
    mutable QStringDecoder decoder_;
};

}  // namespace km
