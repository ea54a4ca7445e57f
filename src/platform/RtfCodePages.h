#pragma once

#include "platform/TextCodec.h"

#include <QTextFormat>

#include <map>
#include <memory>

namespace km::rtf {

// Character formats read from RTF keep their font's character set here, so
// that writing them back names the same set.
inline constexpr int kCharsetProperty = QTextFormat::UserProperty + 1;

// The code page of a font character set ("\fcharsetN"); 0 when the set
// means "the document's code page" or has none.
int codePageOfCharset(int charset);
// The font character set that writes text of the code page.
int charsetOfCodePage(int codePage);

// Text codecs by code page, made on first use. A code page the platform
// cannot convert falls back to the codec given at construction.
class CodecCache {
public:
    static constexpr std::size_t kMaxCodecs = 16;

    explicit CodecCache(const TextCodec& fallback) : fallback_(fallback) {}
    CodecCache(const CodecCache&) = delete;
    CodecCache& operator=(const CodecCache&) = delete;

    const TextCodec& codec(int codePage);

private:
    const TextCodec& fallback_;
    std::map<int, std::unique_ptr<TextCodec>> codecs_;
};

}  // namespace km::rtf
