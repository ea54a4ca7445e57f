/*
 * Keeps rendered page pictures in a list ordered by last use, with a map from page index to list
 * position for lookup. A request for a cached page with the same size and draw rectangle moves
 * that picture to the front. Any other request draws the page anew, then evicts from the back
 * until the byte total fits the budget. Drop is the one path that keeps the list, the map and the
 * byte count in step.
 */
#include "output/PagePictures.h"

#include "formats/PreparedPages.h"
#include "model/Page.h"
#include "platform/Error.h"

#include <QPainter>

const QImage& TkmPagePictures::Picture(TkmEMFPages& pages, int index, const QSize& size, const QRect& drawRect)
{
    if (const auto found = byIndex_.find(index); found != byIndex_.end()) {
        const auto entry = found->second;
        // A changed size or draw rectangle makes the stored picture stale, so it is dropped and
        // redrawn.
        if (entry->picture.size() == size && entry->drawRect == drawRect) {
            entries_.splice(entries_.begin(), entries_, entry);
            return entry->picture;
        }
        Drop(entry);
    }
    // An empty size is widened to 1 by 1 pixel.
    QImage picture(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, false);
        TkmPreparedPage& page = pages.Pages(index);
        // The page is objects only while it is drawn.
        const bool inView = page.InView;
        page.InView = true;
        try {
            pages.Draw(index, painter, drawRect);
        } catch (const km::Error& e) {
            // A damaged page shows what is wrong with it instead.
            painter.setPen(Qt::red);
            painter.drawText(picture.rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::TextWordWrap, e.message());
        }
        // The page's objects are released after drawing, and its earlier InView state is put back.
        page.InView = false;
        page.Page.reset();
        page.InView = inView;
    }
    // A 1000 by 1414 pixel picture at 4 bytes per pixel counts 5,656,000 bytes.
    bytes_ += picture.sizeInBytes();
    entries_.push_front({index, drawRect, std::move(picture)});
    byIndex_[index] = entries_.begin();
    // The picture just made stays, whatever its size.
    while (bytes_ > budget_ && entries_.size() > 1)
        Drop(std::prev(entries_.end()));
    return entries_.front().picture;
}

void TkmPagePictures::Drop(std::list<Entry>::iterator entry)
{
    bytes_ -= entry->picture.sizeInBytes();
    byIndex_.erase(entry->index);
    entries_.erase(entry);
}

void TkmPagePictures::Clear()
{
    entries_.clear();
    byIndex_.clear();
    bytes_ = 0;
}
