#pragma once

#include "export/ExportFilter.h"
#include "export/PageRange.h"
#include "export/RtfPicture.h"
#include "export/RtfTables.h"
#include "export/RtfText.h"
#include "platform/Font.h"

#include <QByteArray>

#include <optional>
#include <vector>

// A Rich Text document that keeps every object of a page in its place: each
// text object becomes an absolutely positioned table row of one cell with
// its frame, fill, alignment and font, rich text likewise with its plain
// text, and every other object is painted into a bitmap embedded at its
// position. Takes a page range of its own.
class TkmRtfAdvExport : public TkmExportFilter {
public:
    TkmRtfAdvExport();
    QString ClassName() const override { return QStringLiteral("TkmRtfAdvExport"); }

    // Published.
    bool ExportPictures = true;
    bool PageBreaks = true;
    // Edited with the options, not used in the document.
    double LeftMargin = 0;
    double TopMargin = 0;
    // Every character outside ASCII as Unicode instead of code-page bytes.
    bool UTF8 = false;

    double ScaleX = 1;
    double ScaleY = 1;
    // Pages begun in this export.
    int PageNo = 0;
    TkmPageRange PageRange;

    // What is kept of a text or rich-text object of the page.
    struct Object {
        bool Rich = false;
        int Left = 0, Top = 0, Width = 0, Height = 0;
        km::Color FillColor = km::kNoColor;
        std::uint16_t FrameTyp = 0;
        std::uint32_t Alignment = 0;
        km::Font Font;
        // The text without paragraph marks, lines ending with CR LF.
        QString Text;
    };
    std::vector<Object> Objects;
    TkmRtfTables Tables;
    std::vector<TkmRtfPicture> PictureQueue;
    QByteArray Body;
    bool PageWritten = false;

    bool AcceptPageRange(const TkmPageRange& range) override;
    void BeginExportDoc() override;
    void BeginExportPage() override;
    void ExportObject(int x, int y, TkmView& view) override;
    void EndExportPage() override;
    void EndExportDoc() override;

    // Report units in twips at 15.05 twips a unit.
    static long long Twips(double v);

private:
    bool InRange() const { return PageRange.IsAll() || PageRange.Contains(PageNo); }
    // The view drawn at (0, 0) on a white bitmap one unit larger than it.
    static std::optional<TkmRtfPicture> Painted(TkmView& view);
    void WritePage();
    void WriteObject(const Object& object);
    // The escaped lines of a text, a line break between them (readers take
    // the line ends of the file for nothing).
    void AppendLines(QByteArray& out, const QString& text) const;

    std::optional<TkmRtfText> text_;
};
