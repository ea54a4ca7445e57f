#pragma once

#include "export/HTML2Styles.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <vector>

// The items of one page of the styled HTML export, each placed absolutely
// (positions already scaled) and styled by its shared CSS class.
class THFrame {
public:
    virtual ~THFrame() = default;
    int ItemTop = 0;
    int ItemLeft = 0;
    const THStyle* ItemStyle = nullptr;

    int Width() const { return ItemStyle->BoxWidth; }
    int Height() const { return ItemStyle->BoxHeight; }
    // The item's tag, moved by (dx, dy). `pictureFolder` is put before the
    // names of picture files ("report.files/"), or empty.
    virtual QString Render(int dx, int dy, const QString& pictureFolder) const;

protected:
    QString SpanStart(int dx, int dy) const;
};

// One loose line of text, with a box of its own.
class THText : public THFrame {
public:
    QString LineText;
    int SpanWidth = 0;
    int SpanHeight = 0;
    QString Render(int dx, int dy, const QString& pictureFolder) const override;
};

// A whole text object: its lines in one box.
class THFramedText : public THFrame {
public:
    QStringList TextLines;
    bool Wrapped = false;
    std::uint32_t AlignWord = 0;
    QString Render(int dx, int dy, const QString& pictureFolder) const override;
};

// A picture file.
class THGraphic : public THFrame {
public:
    QByteArray ImageBytes;
    bool IsJpeg = false;
    int PageIndex = 0;
    int PicIndex = 0;
    // "im_<page>_<picture>.bmp" or ".jpg".
    QString FileName() const;
    QString Render(int dx, int dy, const QString& pictureFolder) const override;
};

class THPage {
public:
    int PageIndex = 0;
    int MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
    int ContentRight = 0;
    int ContentBottom = 0;
    std::vector<std::unique_ptr<THFrame>> PageItems;
    int PictureCount = 0;

    // Appends the item and widens the content extent.
    void Add(std::unique_ptr<THFrame> item);
    // ContentBottom - top margin + 1.
    int Height() const { return ContentBottom - MarginTop + 1; }
    // The page break and every item, one a line, at vertical offset `offset`
    // (less the top margin).
    QString Render(int offset, const QString& pictureFolder) const;
};
