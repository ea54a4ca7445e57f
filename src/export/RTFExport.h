#pragma once

#include "export/RtfPicture.h"
#include "export/RtfTables.h"
#include "export/RtfText.h"
#include "export/TextExport.h"

#include <QByteArray>

#include <optional>
#include <vector>

// A Rich Text document rebuilt from the line slots of the pages: every slot
// becomes a paragraph with a tab stop at each piece of text, or a table row
// with a cell per piece; pictures can be embedded as metafiles carrying a
// bitmap. The document is 7-bit text in the report's code page, which its
// header names; "UTF8" writes every character outside ASCII as Unicode.
class TkmRTFExport : public TkmTextExport {
public:
    TkmRTFExport();
    QString ClassName() const override { return QStringLiteral("TkmRTFExport"); }
    // Objects may be drawn into pictures: kept on the preparing thread.
    bool ExportsOnOwnThread() const override { return false; }

    // Published.
    bool ExportBitmaps = false;
    bool ConvertToTable = false;

    // Fonts and colours in order of first use.
    TkmRtfTables Tables;
    // Pictures of the page being exported.
    std::vector<TkmRtfPicture> PictureQueue;
    // The document body, written after the tables at the end.
    QByteArray Body;
    bool PageWritten = false;

    void BeginExportDoc() override;
    void ExportObject(int x, int y, TkmView& view) override;
    void EndExportPage() override;
    void EndExportDoc() override;

    // A horizontal position in twips at the filter's scale.
    long long Twips(double v) const;

private:
    void WritePictures();
    // The attributes of the piece before it in a paragraph; a paragraph
    // starts with none.
    struct RunState {
        QString Font;
        long long Size = -1;
        long long Style = -1;
        long long Color = -1;
    };
    // The font, size, style and colour words of a piece: those that differ
    // from `previous` (which then takes the piece's), or without a previous
    // piece every word.
    QByteArray Attributes(const TkmTextRec& piece, RunState* previous);
    void WriteParagraph(const std::vector<TkmTextRec>& pieces);
    void WriteRow(const std::vector<TkmTextRec>& pieces);

    std::optional<TkmRtfText> text_;
};
