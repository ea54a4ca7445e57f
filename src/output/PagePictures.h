#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <list>
#include <unordered_map>

class TkmEMFPages;

// Pictures of prepared pages as the preview shows them at its current
// zoom, kept so that a page scrolled past again is not drawn again. A page
// becomes objects only while its picture is drawn; the least recently used
// pictures go when the store holds more than its budget.
class TkmPagePictures {
public:
    explicit TkmPagePictures(std::int64_t budgetBytes = 160LL * 1024 * 1024) : budget_(budgetBytes) {}

    // The picture of page `index`: `size` pixels, white, with the page's
    // objects drawn into `drawRect` (relative to the picture).
    const QImage& Picture(TkmEMFPages& pages, int index, const QSize& size, const QRect& drawRect);
    // Forgets every picture (the zoom or the pages changed).
    void Clear();
    int Count() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        int index;
        QRect drawRect;
        QImage picture;
    };

    std::int64_t budget_;
    std::int64_t bytes_ = 0;
    void Drop(std::list<Entry>::iterator entry);

    // Most recently used first.
    std::list<Entry> entries_;
    std::unordered_map<int, std::list<Entry>::iterator> byIndex_;
};
