#include "platform/TextMeasure.h"

#include <QFontMetrics>

namespace km {

CharWidths::CharWidths(const QFont& font) : font_(font)
{
    const QFontMetrics fm(font_);
    for (int c = 0; c < 256; ++c)
        latin1_[c] = fm.horizontalAdvance(QChar(c));
}

int CharWidths::measure(char16_t c) const
{
    const auto it = cache_.constFind(c);
    if (it != cache_.constEnd())
        return it.value();
    const int w = QFontMetrics(font_).horizontalAdvance(QChar(c));
    cache_.insert(c, w);
    return w;
}

int CharWidths::width(QChar c) const
{
    const char16_t u = c.unicode();
    return u < 256 ? latin1_[u] : measure(u);
}

int CharWidths::width(QStringView text) const
{
    int total = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size()) {
            // Characters outside the basic plane are measured whole.
            total += QFontMetrics(font_).horizontalAdvance(text.mid(i, 2).toString());
            ++i;
        } else {
            total += width(c);
        }
    }
    return total;
}

const CharWidths& CharWidths::of(const QFont& font)
{
    // Each thread measures with fonts of its own.
    thread_local QHash<QString, std::shared_ptr<CharWidths>> cache;
    // Text objects in a row mostly share their font: the last one is
    // compared first, which is much cheaper than building the font's key.
    thread_local std::shared_ptr<CharWidths> last;
    if (last && last->font_ == font && last->font_.letterSpacing() == font.letterSpacing())
        return *last;
    const QString key = font.key() + QString::number(font.letterSpacing());
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::make_shared<CharWidths>(font));
    last = it.value();
    return *last;
}

}  // namespace km
