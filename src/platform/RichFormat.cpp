#include "platform/RichFormat.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace km::rich {

namespace {

constexpr double kSlack = 1e-6;
// Default stops reach this far from the left edge (22 inches, the widest
// paper RTF knows) and are never closer together than an eighth of an inch.
constexpr double kDefaultStopsReach = 2112;
constexpr double kLeastInterval = 12;

QVariantList toVariants(const QList<QTextOption::Tab>& stops)
{
    QVariantList list;
    for (const QTextOption::Tab& tab : stops)
        list.append(QVariant::fromValue(tab));
    return list;
}

// Height of the font's ascent and descent per pixel of its size: the
// document raises text by a percentage of that height.
double heightPerPixel(const QFont& font)
{
    // Documents use a handful of fonts; text naming ever more of them starts
    // the list afresh rather than growing it.
    constexpr qsizetype kMaxKnown = 64;
    static QHash<QString, double> known;
    if (known.size() >= kMaxKnown)
        known.clear();
    QFont large(font);
    large.setPixelSize(1000);
    const QString key = large.key();
    const auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    const QFontMetricsF metrics(large);
    const double ratio = (metrics.ascent() + metrics.descent()) / 1000;
    known.insert(key, ratio > 0 ? ratio : 1);
    return known.value(key);
}

}  // namespace

void setTabStops(QTextBlockFormat& format, QList<QTextOption::Tab> stops, double interval)
{
    std::sort(stops.begin(), stops.end(),
              [](const QTextOption::Tab& a, const QTextOption::Tab& b) { return a.position < b.position; });
    format.setProperty(kTabStopsProperty, toVariants(stops));
    format.setProperty(kDefaultTabProperty, interval);
    layOutTabStops(format);
}

QList<QTextOption::Tab> tabStops(const QTextBlockFormat& format)
{
    if (!format.hasProperty(kTabStopsProperty))
        return format.tabPositions();
    QList<QTextOption::Tab> stops;
    for (const QVariant& v : format.property(kTabStopsProperty).toList())
        stops.append(v.value<QTextOption::Tab>());
    return stops;
}

void layOutTabStops(QTextBlockFormat& format)
{
    if (!format.hasProperty(kTabStopsProperty))
        return;
    QList<QTextOption::Tab> stated = tabStops(format);
    const double left = format.leftMargin();
    const double start = left + format.textIndent();
    // Under a hanging indent the indent is a stop of its own.
    if (start < left &&
        std::none_of(stated.cbegin(), stated.cend(), [&](const QTextOption::Tab& t) { return std::abs(t.position - left) < kSlack; })) {
        stated.append(QTextOption::Tab(left, QTextOption::LeftTab));
        std::sort(stated.begin(), stated.end(),
                  [](const QTextOption::Tab& a, const QTextOption::Tab& b) { return a.position < b.position; });
    }
    QList<QTextOption::Tab> laid;
    double last = std::max(start, 0.0);
    for (const QTextOption::Tab& tab : stated) {
        if (tab.position > start + kSlack) {
            laid.append(QTextOption::Tab(tab.position - start, tab.type, tab.delimiter));
            last = std::max(last, tab.position);
        }
    }
    const double interval = std::max(kLeastInterval, format.doubleProperty(kDefaultTabProperty));
    for (double next = (std::floor(last / interval + kSlack) + 1) * interval; next <= kDefaultStopsReach;
         next += interval)
        laid.append(QTextOption::Tab(next - start, QTextOption::LeftTab));
    format.setTabPositions(laid);
}

void setRaise(QTextCharFormat& format, int halfPoints, const QFont& font)
{
    if (halfPoints == 0) {
        format.clearProperty(kRaiseProperty);
        format.clearProperty(QTextFormat::TextBaselineOffset);
        return;
    }
    format.setProperty(kRaiseProperty, halfPoints);
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 12;
    format.setBaselineOffset(100.0 * (halfPoints / 2.0) / (points * heightPerPixel(font)));
}

int raise(const QTextCharFormat& format) { return format.intProperty(kRaiseProperty); }

bool isBullet(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    return list && list->format().style() == QTextListFormat::ListDisc;
}

void setBullet(QTextCursor& cursor, bool on)
{
    const QTextBlock block = cursor.block();
    if (isBullet(block) == on)
        return;
    // Leaving a list keeps the paragraph's indents.
    if (QTextList* list = block.textList())
        list->remove(block);
    if (!on)
        return;
    for (const QTextBlock& neighbour : {block.previous(), block.next()}) {
        if (neighbour.isValid() && isBullet(neighbour)) {
            neighbour.textList()->add(block);
            return;
        }
    }
    QTextListFormat format;
    format.setStyle(QTextListFormat::ListDisc);
    format.setIndent(0);  // the bullet hangs in the paragraph's own indent
    cursor.createList(format);
}

}  // namespace km::rich
