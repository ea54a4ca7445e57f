#include "export/RtfText.h"

namespace {

void appendHex(QByteArray& out, const QByteArray& bytes)
{
    static const char digits[] = "0123456789abcdef";
    for (const char b : bytes) {
        const auto v = static_cast<unsigned char>(b);
        out += "\\'";
        // High nibble first, then low: byte 0xE9 gives "\'e9".
        out += digits[v >> 4];
        out += digits[v & 15];
    }
}

void appendUnicode(QByteArray& out, QStringView units)
{
    for (const QChar u : units) {
        const int n = u.unicode() > 32767 ? u.unicode() - 65536 : u.unicode();
        out += "\\u";
        out += QByteArray::number(n);
        out += '?';
    }
}

}  // namespace

TkmRtfText::TkmRtfText(int codePage, bool unicode) : codec_(codePage), unicode_(unicode) {}

QByteArray TkmRtfText::Opening() const { return "{\\rtf1\\ansi\\ansicpg" + QByteArray::number(CodePage()); }

QByteArray TkmRtfText::Escape(const QString& text) const
{
    QByteArray out;
    AppendEscaped(out, text);
    return out;
}

void TkmRtfText::AppendEscaped(QByteArray& out, const QString& text) const
{
    out.reserve(out.size() + text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
            continue;
        }
        // Line breaks in the file mean nothing to a reader.
        if ((u >= 0x20 && u < 0x7F) || u == '\r' || u == '\n') {
            out += static_cast<char>(u);
            continue;
        }
        // A high surrogate alone or at the end of the text is treated as a single unit.
        const bool pair = QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QStringView piece = QStringView(text).mid(i, pair ? 2 : 1);
        // Steps past the low surrogate so the loop does not handle it a second time.
        i += piece.size() - 1;
        // Control characters other than CR and LF, and 0x7F, are still ASCII and go out as one hex
        // byte.
        if (u < 0x80) {
            appendHex(out, QByteArray(1, static_cast<char>(u)));
            continue;
        }
        if (!unicode_) {
            const QByteArray encoded = codec_.encode(piece.toString());
            if (!encoded.isEmpty() && codec_.decode(encoded) == piece) {
                appendHex(out, encoded);
                continue;
            }
        }
        appendUnicode(out, piece);
    }
}
