/*
 * Maps RTF font character sets to Windows code pages through one table, and the reverse. It also
 * caches a TextCodec per code page. The cache returns the fallback codec for pages of 0 or less,
 * for the fallback's own page, for pages that fail to convert, and for new pages once kMaxCodecs
 * are held.
 */
#include "platform/RtfCodePages.h"

#include "platform/Error.h"

namespace km::rtf {

namespace {

struct CharsetCodePage {
    int charset;
    int codePage;
};

constexpr CharsetCodePage kCharsets[] = {
    {0, 1252},   {2, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},  {161, 1253},
    {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250},
};

}  // namespace

int codePageOfCharset(int charset)
{
    for (const CharsetCodePage& c : kCharsets) {
        if (c.charset == charset)
            return c.codePage;
    }
    // Sets missing from the table, such as 1, give 0.
    return 0;
}

int charsetOfCodePage(int codePage)
{
    if (codePage == 1252)
        return 0;
    for (const CharsetCodePage& c : kCharsets) {
        if (c.codePage == codePage)
            return c.charset;
    }
    // Code pages missing from the table are written with set 1.
    return 1;  // the default set
}

const TextCodec& CodecCache::codec(int codePage)
{
    if (codePage <= 0 || codePage == fallback_.codePage())
        return fallback_;
    auto it = codecs_.find(codePage);
    if (it == codecs_.end()) {
        // Text naming ever more code pages gets the fallback for the rest.
        if (codecs_.size() >= kMaxCodecs)
            return fallback_;
        std::unique_ptr<TextCodec> made;
        try {
            made = std::make_unique<TextCodec>(codePage);
        } catch (const Error&) {
            // Unsupported: the fallback reads it.
        }
        // A failed construction stores a null entry, so the page is not tried again and still
        // counts toward kMaxCodecs.
        it = codecs_.emplace(codePage, std::move(made)).first;
    }
    return it->second ? *it->second : fallback_;
}

}  // namespace km::rtf
