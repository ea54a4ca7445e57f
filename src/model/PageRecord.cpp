// The stored record of one template page.

#include "model/Page.h"

#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

// Writes -1 first as a marker so that LoadFromStream can tell this layout, which ends with the
// script, from one whose first integer is the paper size. The field order must match
// LoadFromStream exactly.
void TkmPage::SaveToStream(km::StreamWriter& s) const
{
    s.WriteInteger(-1);
    s.WriteInteger(PaperSize);
    s.WriteInteger(PaperWidth);
    s.WriteInteger(PaperHeight);
    s.WriteInteger(LeftMarginValue);
    s.WriteInteger(TopMarginValue);
    s.WriteInteger(RightMarginValue);
    s.WriteInteger(BottomMarginValue);
    s.WriteByte(Orientation);
    s.WriteInteger(PaperBin);
    s.WriteWordBool(PrintToPrevPage);
    s.WriteWordBool(UseMargins);
    s.WriteInteger(Columns);
    s.WriteInteger(ColumnGap);
    s.WriteByte(PageType);
    s.WriteString(Name);
    s.WriteByte(BorderStyle);
    s.WriteString(Caption);
    s.WriteInteger(static_cast<std::int32_t>(Color));
    s.WriteInteger(Left);
    s.WriteInteger(Top);
    s.WriteInteger(Width);
    s.WriteInteger(Height);
    s.WriteByte(Position);
    s.WriteMemo(Script);
}

void TkmPage::LoadFromStream(km::StreamReader& s)
{
    // The stream version decides which fields are present.
    const std::uint8_t version = s.version();
    Script.clear();
    const std::int32_t marker = s.ReadInteger();
    // Without the marker, the first integer is the paper size itself, and no script is read even
    // for version 24 and later.
    const int paperSize = marker == -1 ? s.ReadInteger() : marker;
    const int paperWidth = s.ReadInteger();
    const int paperHeight = s.ReadInteger();
    LeftMarginValue = s.ReadInteger();
    TopMarginValue = s.ReadInteger();
    RightMarginValue = s.ReadInteger();
    BottomMarginValue = s.ReadInteger();
    const std::uint8_t orientation = s.ReadByte();
    // Versions before 23 carry 6 extra bytes at this point, which are skipped.
    if (version < 23)
        s.skip(6);
    // The bin is present only after version 23; otherwise -1 requests no bin.
    const int bin = version > 23 ? s.ReadInteger() : -1;
    PrintToPrevPage = s.ReadWord() != 0;
    UseMargins = s.ReadWord() != 0;
    Columns = s.ReadInteger();
    ColumnGap = s.ReadInteger();
    if (version < 24) {
        // Versions before 24 store no name, so one is generated among the sibling pages.
        SetDefaultName();
    } else {
        PageType = s.ReadByte();
        Name = s.ReadVersionedString();
        const std::uint8_t border = s.ReadByte();
        // Stored codes 0 and 1 become 3 and 2; any other value is kept.
        BorderStyle = border == 0 ? 3 : border == 1 ? 2 : border;
        Caption = s.ReadVersionedString();
        Color = static_cast<km::Color>(s.ReadInteger());
        Left = s.ReadInteger();
        Top = s.ReadInteger();
        Width = s.ReadInteger();
        Height = s.ReadInteger();
        // Any nonzero byte gives 4, and 0 gives 0.
        Position = s.ReadByte() != 0 ? 4 : 0;
        if (marker == -1)
            s.ReadVersionedMemo(Script);
    }
    // The paper is applied last, through the printer model, which may replace the size, bin and
    // orientation that were read.
    ChangePaper(paperSize, paperWidth, paperHeight, bin, orientation);
}
