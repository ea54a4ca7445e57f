#pragma once

#include "model/View.h"
#include "platform/Font.h"

#include <optional>

namespace km {
class CharWidths;
}

// Flag bits of text objects (bit 0, Stretched, is shared by every view).
enum TkmMemoFlag : std::uint16_t {
    flWordWrap = 2,
    flWordBreak = 4,
    flAutoWidth = 8,
    flTextOnly = 16,
    flSuppress = 32,
    flHideZeros = 64,
    flUnderlines = 128,
    flRTLReading = 256,
};

// Alignment bits.
enum TkmMemoAlign : std::uint32_t {
    taLeft = 0,
    taRight = 1,
    taCenter = 2,
    taJustify = 3,
    taHorizontalMask = 3,
    taRotated = 4,
    taVCenter = 8,
    taVBottom = 16,
    taVerticalMask = 24,
};

// Marks the end of a paragraph on a wrapped line.
inline constexpr QChar kParagraphMark = QChar(1);

// The text object: a box with a font, alignment, spacing, a conditional
// highlight and a display format, whose lines may hold bracketed
// expressions.
class TkmMemoView : public TkmStretcheable {
public:
    TkmMemoView();

    QString ClassName() const override { return QStringLiteral("TkmMemoView"); }
    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    km::Variant CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                           const km::Variant& arg3) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;
    void WriteXmlAttributes(QIODevice& stream) const override;
    void LoadFromBlob(const QByteArray& data) override;
    void Paint(QPainter& canvas) override;
    int MinimumHeight() override;
    int MeasureHeight() override;
    void PrintTo(km::StreamWriter& stream) override;
    int LeftoverHeight() override;
    void ExportItem(TkmExportTarget& target) override;

    // ExpandedText from Memo with its bracketed expressions replaced.
    void ExpandText();
    // Wraps ExpandedText to the box (unscaled geometry, 96 dpi) and returns
    // the output lines; sets TextHeight and LinePitch.
    QStringList WrapText();
    // Width the box needs to show the lines without wrapping.
    int AutoWidthOf(const QStringList& lines) const;
    // The font as measured and drawn at zoom 1.
    QFont MeasuringFont() const;
    // Font height in the classic sense: negative pixels for point sizes.
    int FontHeight() const;

    km::Font Font;
    QString PrevPrintedText;
    bool HasLineMarks = false;
    int TextHeight = 0;
    bool ClipToBox = false;
    int LinePitch = 0;
    int LinesDrawn = 0;
    bool ToExporter = false;
    std::uint32_t Alignment = 0;
    std::uint16_t HighlightFontStyle = 2;
    km::Color HighlightFontColor = km::kBlack;
    km::Color HighlightFillColor = km::kWhite;
    QString HighlightCondition;
    int LineSpacing = 2;
    int CharSpacing = 0;

private:
    // Applies the highlight when its condition holds, for the life of the
    // scope; font and fill are restored afterwards.
    class HighlightScope {
    public:
        explicit HighlightScope(TkmMemoView& memo);
        ~HighlightScope();
        HighlightScope(const HighlightScope&) = delete;
        HighlightScope& operator=(const HighlightScope&) = delete;

    private:
        TkmMemoView& memo_;
        km::Font font_;
        km::Color fill_;
    };

    // A highlight condition that failed has been logged once.
    bool highlightFailureLogged_ = false;

    // ExpandedText for printing: the before-print event's text, or Memo expanded.
    void PrepareText();
    void DrawText();

    // The text as evaluated for the print in hand, before wrapping: its
    // lines, and joined when first asked for (repeats are told by it).
    QStringList preparedLines_;
    std::optional<QString> preparedText_;
    const QString& PreparedText();
    void DrawUnderlines();
    QFont CanvasFont() const;
    // Pixel size of CanvasFont, without making the font.
    int CanvasPixelSize() const;
    // The CharWidths of MeasuringFont, found without making the font when
    // the font is the one measured last.
    const km::CharWidths& MeasuringWidths() const;

    // The export the object is handing its lines to (ExportItem).
    const TkmExportTarget* exportTarget_ = nullptr;
};

// Positions inside an upper-cased word after which it may be hyphenated.
QList<int> HyphenPoints(const QString& word);
