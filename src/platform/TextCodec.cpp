/*
 * Builds a Qt encoder and decoder pair for one code page, and at construction checks whether that
 * code page maps bytes 0 to 127 to themselves. When it does, encode, encodeAscii and decode skip
 * the converters for pure ASCII text. The process-wide code page number is kept in an atomic.
 * current() gives each thread its own codec and rebuilds it when that number changes.
 * setCurrentCodePage builds a throwaway codec first, so a code page that cannot be converted
 * raises before it is stored.
 */
#include "platform/TextCodec.h"

#include "platform/Error.h"

#include <QSettings>

#include <atomic>
#include <memory>

namespace km {

namespace {

// Gives each code page the name QStringConverter looks up: the listed DOS code pages become
// "IBMnnn", and every other unlisted number becomes "windows-nnn" (1252 gives "windows-1252"). A
// name the converter does not know leaves it invalid, and the constructor then throws.
QByteArray encodingName(int codePage)
{
    switch (codePage) {
    case 936: return "GBK";
    case 950: return "Big5";
    case 932: return "Shift_JIS";
    case 949: return "EUC-KR";
    case 65001: return "UTF-8";
    case 28591: return "ISO-8859-1";
    case 437:
    case 720:
    case 737:
    case 775:
    case 850:
    case 852:
    case 855:
    case 857:
    case 862:
    case 866: return "IBM" + QByteArray::number(codePage);
    default: return "windows-" + QByteArray::number(codePage);
    }
}

bool isAscii(const char16_t* text, qsizetype size)
{
    // OR-ing every unit together lets one test at the end decide: the result stays below 0x80 only
    // if every unit does. Empty input gives 0 and counts as ASCII.
    char16_t bits = 0;
    for (qsizetype i = 0; i < size; ++i)
        bits |= text[i];
    return bits < 0x80;
}

bool isAscii(const char* bytes, qsizetype size)
{
    unsigned char bits = 0;
    for (qsizetype i = 0; i < size; ++i)
        bits |= static_cast<unsigned char>(bytes[i]);
    return bits < 0x80;
}

std::atomic<int>& currentCodePage()
{
    static std::atomic<int> codePage = TextCodec::kDefaultCodePage;
    return codePage;
}

}  // namespace

TextCodec::TextCodec(int codePage)
    : codePage_(codePage),
      encoder_(encodingName(codePage).constData(), QStringConverter::Flag::Stateless),
      decoder_(encodingName(codePage).constData(), QStringConverter::Flag::Stateless)
{
    // Both directions must be usable, or the codec cannot be built at all.
    if (!encoder_.isValid() || !decoder_.isValid())
        throw Error(QStringLiteral("Code page %1 is not supported").arg(codePage));
    // Some DOS code pages give control bytes pictures: ask the converter.
    QByteArray ascii(128, Qt::Uninitialized);
    for (int i = 0; i < 128; ++i)
        ascii[i] = static_cast<char>(i);
    const QString text = QString::fromLatin1(ascii);
    // The round trip of all 128 bytes must match both ways before the ASCII shortcut is allowed.
    asciiCompatible_ = encoder_.encode(text) == ascii && QString(decoder_.decode(ascii)) == text;
}

QByteArray TextCodec::name() const { return encodingName(codePage_); }

QByteArray TextCodec::encode(const QString& text) const
{
    if (text.isEmpty())
        return QByteArray();
    // For ASCII text, toLatin1 yields the same bytes the encoder would, without calling it.
    if (asciiCompatible_ && isAscii(reinterpret_cast<const char16_t*>(text.constData()), text.size()))
        return text.toLatin1();
    return encoder_.encode(text);
}

bool TextCodec::encodeAscii(QStringView text, char* out) const
{
    const auto* chars = reinterpret_cast<const char16_t*>(text.data());
    // The check comes first, so `out` is left untouched whenever false is returned.
    if (!asciiCompatible_ || !isAscii(chars, text.size()))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(chars[i]);
    return true;
}

QString TextCodec::decode(const QByteArray& bytes) const { return decode(bytes.constData(), bytes.size()); }

QString TextCodec::decode(const char* data, qsizetype size) const
{
    // A zero or negative size gives an empty string without touching the decoder.
    if (size <= 0)
        return QString();
    if (asciiCompatible_ && isAscii(data, size))
        return QString::fromLatin1(data, size);
    return decoder_.decode(QByteArrayView(data, size));
}

const TextCodec& TextCodec::current()
{
    // Converters keep state while they convert: each thread has its own.
    thread_local std::unique_ptr<TextCodec> codec;
    const int codePage = currentCodePage().load(std::memory_order_relaxed);
    // Each thread rebuilds its codec the first time it sees a code page other than the one its
    // codec was built for.
    if (!codec || codec->codePage() != codePage)
        codec = std::make_unique<TextCodec>(codePage);
    return *codec;
}

void TextCodec::setCurrentCodePage(int codePage)
{
    // Setting the same code page again does nothing and skips the check.
    if (codePage == currentCodePage().load())
        return;
    const TextCodec check(codePage);  // raises for a code page that cannot be converted
    currentCodePage().store(codePage);
}

int TextCodec::codePageFromSettingsStore()
{
    QSettings store;
    bool ok = false;
    const int cp = store.value(QStringLiteral("CodePage")).toInt(&ok);
    // A missing, non-numeric, zero or negative setting falls back to kDefaultCodePage.
    return ok && cp > 0 ? cp : kDefaultCodePage;
}

int TextCodec::oemCodePageOf(int codePage)
{
    // For example, 1251 gives 866 and 1252 gives 850.
    switch (codePage) {
    case 1250: return 852;
    case 1251: return 866;
    case 1252: return 850;
    case 1253: return 737;
    case 1254: return 857;
    case 1255: return 862;
    case 1256: return 720;
    case 1257: return 775;
    case 28591: return 850;
    default: return codePage;  // 874, 932, 936, 949, 950 and UTF-8 are their own
    }
}

}  // namespace km
