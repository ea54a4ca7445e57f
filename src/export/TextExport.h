#pragma once

#include "export/CharGrid.h"
#include "export/ExportFilter.h"
#include "export/TextEncoding.h"

#include <optional>

// Plain text laid out in character cells: every line slot of a page becomes
// a line, every piece of text sits at the column of its position, frames of
// text objects can be drawn with frame characters, and pages end with a
// form feed. Base of the other line-layout formats, which share its
// collection of text pieces into line slots.
class TkmTextExport : public TkmExportFilter {
public:
    TkmTextExport();
    QString ClassName() const override { return QStringLiteral("TkmTextExport"); }
    bool TakesPagesAsFormed() const override { return true; }
    // Right-aligned pieces sit at the right edge of their box.
    bool PlacesRightAlignedLinesByBox() const override { return true; }
    // A page's text needs nothing but the page.
    bool ExportsOnOwnThread() const override { return true; }

    // Published properties. A character cell is 6.5 / ScaleX report units
    // wide, a line slot 14 / ScaleY high.
    double ScaleX = 1;
    double ScaleY = 1;
    bool KillEmptyLines = true;
    bool ConvertToOEM = false;
    bool ExportFrames = false;
    bool UsePseudographic = false;
    bool PageBreaks = true;
    // Write UTF-8 instead of the report's code page.
    bool UTF8 = false;

    // The lines of the page being finished.
    TkmCharGrid OutLines;

    void BeginExportDoc() override;
    void BeginExportPage() override;
    void ExportTextLine(const TkmRect& drawRect, int x, int y, const QString& text, std::uint16_t frameTyp,
                        TkmView* view) override;
    void EndExportPage() override;

protected:
    // For derived formats, which register themselves.
    struct Unlisted {};
    explicit TkmTextExport(Unlisted);

    // The encoding the format writes in; made at BeginExportDoc.
    virtual TkmTextEncoding::Kind EncodingKind() const;
    const TkmTextEncoding& Encoding() const { return *encoding_; }
    // Writes text in the format's encoding; WriteLine adds CR LF.
    void Write(const QString& text);
    void WriteLine(const QString& text);

    // A position divided by a cell size, rounded, kept within the columns
    // there can be.
    static int CellOf(double position, double cellSize);

private:
    void PublishOptions();
    // Draws the frame sides of a piece around row r of OutLines; r moves
    // down when a line is put above it.
    void DrawFrame(const TkmTextRec& piece, double cell, int& r);
    void DrawHorizontal(int row, int first, int width, int leftCorner, int rightCorner);
    QString RowText(const TkmCharGrid::Row& row) const;

    std::optional<TkmTextEncoding> encoding_;
};
