#pragma once

#include "export/TextExport.h"

#include <QByteArray>

#include <vector>

// A simple HTML table: one row per line slot, one cell per piece of text
// with its colour, size and style; pictures can be written as files beside
// the page and shown in their row.
class TkmHTMExport : public TkmTextExport {
public:
    TkmHTMExport();
    QString ClassName() const override { return QStringLiteral("TkmHTMExport"); }
    // Pictures go to side files: kept on the preparing thread.
    bool ExportsOnOwnThread() const override { return false; }

    // Published.
    bool ExportPictures = false;

    // A picture of the page waiting to be written.
    struct QueuedPicture {
        int X = 0, Y = 0, Width = 0, Height = 0;
        bool IsJpeg = false;
        QByteArray Data;
    };
    std::vector<QueuedPicture> PictureQueue;
    // Picture files written in this document.
    int PictureCounter = 0;

    void BeginExportDoc() override;
    void EndExportDoc() override;
    void ExportObject(int x, int y, TkmView& view) override;
    void EndExportPage() override;

    // The cell of a piece of text: font tag, style tags, escaped text.
    static QString TextCell(const TkmTextRec& piece);

protected:
    TkmTextEncoding::Kind EncodingKind() const override;

private:
    // Writes the queued pictures and puts them into the line slots.
    void PlacePictures();
};
