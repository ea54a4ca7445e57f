#pragma once

#include "model/KmObject.h"
#include "platform/Font.h"

#include <QRegion>
#include <QStringList>

#include <cstdint>
#include <optional>

class QIODevice;
class TkmExportTarget;
class TkmGraphic;
class QPainter;
class TkmPage;
class TkmBand;
class TkmDataset;
namespace km {
class StreamReader;
class StreamWriter;
}

// Object kind codes that lead every stored object record.
enum TkmObjKind : std::uint8_t { okMemo = 0, okPicture = 1, okBand = 2, okSubReport = 3, okLine = 4, okAddIn = 10 };

// Frame sides.
enum TkmFrameSide : std::uint16_t { fbRight = 1, fbBottom = 2, fbLeft = 4, fbTop = 8 };

// Restrictions on what the designer may do with an object.
enum TkmRestriction : std::uint16_t {
    rsDontEditMemo = 1,
    rsDontEditScript = 2,
    rsDontEditContents = 4,
    rsDontModify = 8,
    rsDontSize = 16,
    rsDontMove = 32,
    rsDontDelete = 64,
};

enum TkmFrameStyle : std::uint16_t { psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4, psDouble = 5 };

enum TkmBandAlign : std::uint8_t { baNone, baLeft, baRight, baCenter, baWidth, baBottom, baTop, baRest };

// A rectangle with exclusive right and bottom edges.
struct TkmRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TkmRect&) const = default;
};

// Flags bit 0: the object stretches to its content.
inline constexpr std::uint16_t flStretched = 1;
// Flags bit 15: the object wants NotifyHook calls while a report is built.
inline constexpr std::uint16_t flWantHook = 0x8000;

// Base of every object placed on a page: geometry, frame, fill, text lines,
// script, its stored record, frame and background drawing, band alignment.
class TkmView : public TkmObject {
public:
    TkmView();
    ~TkmView() override;

    // Class name as stored for add-in objects and written into the XML form.
    virtual QString ClassName() const { return QStringLiteral("TkmView"); }
    // Element name of the view in the XML form.
    virtual QString XmlElementName() const { return ClassName(); }

    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    km::Variant CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                           const km::Variant& arg3) override;
    void RegisterProperties() override;

    virtual void PaintBackground();
    virtual void PaintFrame();
    virtual void LoadFromBlob(const QByteArray&) {}
    virtual void NotifyHook(TkmView*) {}
    virtual void AfterTemplateLoad() {}
    // The index of the template page a sub-report view shows; -1 otherwise.
    virtual int SubReportPage() const { return -1; }
    virtual void ScaleToCanvas();
    virtual void RestoreUnscaled();
    virtual void Paint(QPainter& canvas) = 0;
    // Writes the object, as evaluated, into the prepared page being built.
    virtual void PrintTo(km::StreamWriter& stream);
    // Kind byte, class name and the record as a prepared copy.
    void WritePrepared(km::StreamWriter& stream);
    virtual void ReadRecord(km::StreamReader& stream);
    virtual void WriteRecord(km::StreamWriter& stream) const;
    virtual void WriteXmlAttributes(QIODevice& stream) const;
    virtual QRegion ClipRegion(bool extended) const;
    // Hands the view to an export: the object with its position; text
    // objects add their drawn lines.
    virtual void ExportItem(TkmExportTarget& target);
    // The picture the view shows, when it holds a non-empty graphic.
    virtual const TkmGraphic* Graphic() const { return nullptr; }

    // Binds the view to a canvas, makes it the current object and applies
    // band alignment.
    void AttachCanvas(QPainter* canvas);
    void PlaceAt(int left, int top, int width, int height);
    void MakeUniqueName();
    // Last band view of the page whose box holds the view's top-left corner.
    TkmView* FindOwnerBandView() const;
    // Takes another view's name, kind and selection and, through its stored
    // record, all its other data.
    void CopyFrom(TkmView& other);

    bool IsBandView() const { return ObjKind == okBand; }
    // Replaces every bracketed expression of the text by its formatted value;
    // values are never expanded a second time.
    void ExpandBrackets(QString& text) const;

    // Unscaled geometry saved by ScaleToCanvas.
    int SavedLeft = 0, SavedTop = 0, SavedWidth = 0, SavedHeight = 0;
    int SavedGapX = 0, SavedGapY = 0;
    float SavedFrameWidth = 0;

    QString NamePrefix = QStringLiteral("View");
    QPainter* TargetCanvas = nullptr;
    TkmRect DrawBox;
    QStringList ExpandedText;
    TkmDataset* BlobDataSet = nullptr;
    QString BlobFieldName;
    bool PreparedCopy = false;
    QString Name;
    std::uint8_t ObjKind = okAddIn;
    std::uint8_t VersionMajor = 2;
    std::uint8_t VersionMinor = 0;
    std::int32_t ObjectId = 0;
    bool IsSelected = false;
    double ZoomX = 1, ZoomY = 1;
    int ShiftX = 0, ShiftY = 0;
    bool ToPrinter = false;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::uint16_t Flags = flStretched;
    std::uint16_t FrameTyp = 0;
    float FrameWidth = 1;
    km::Color FrameColor = km::kBlack;
    std::uint16_t FrameStyle = psSolid;
    km::Color FillColor = km::kNoColor;
    std::uint32_t DisplayFormat;
    QString DisplayFormatText;
    bool Visible = true;
    int GapX = 2, GapY = 1;
    std::uint16_t Restrictions = 0;
    QString Tag;
    QStringList Memo;
    QStringList Script;
    std::uint8_t BandAlign = baNone;
    TkmBand* OwnerBand = nullptr;
    TkmPage* OwnerPage = nullptr;

protected:
    // Draws one frame side, honouring dashed and double styles.
    void PaintFrameLine(QPainter& canvas, int x1, int y1, int x2, int y2) const;
    // Band views, sub-report views and controls have no frame or fill.
    virtual bool HasFrameProperties() const { return true; }
    // The value of the XML form's "Color" attribute: the fill colour, or the
    // colour of a dialog control.
    virtual km::Color XmlColor() const { return FillColor; }
    // The outer right and bottom edges of the unscaled box, scaled.
    int ScaledRight() const;
    int ScaledBottom() const;

    // Alignment against the band being printed.
    void ApplyPrintingBandAlign();

private:
    void ApplyBandAlign();
};

// Views that stretch to their content.
class TkmStretcheable : public TkmView {
public:
    km::Variant CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                           const km::Variant& arg3) override;
    // Height the content needs, the least height it can be cut to, and the
    // height of what did not fit on the last print.
    virtual int MeasureHeight() { return Height; }
    virtual int MinimumHeight() { return 0; }
    virtual int LeftoverHeight() { return 0; }

    // 0 normal, 1 measuring, 2 printing the part that fits.
    std::uint8_t StretchPass = 0;
};

// Position of the "]" that closes the "[" at `open`, brackets inside quotes
// not counted; the text's size when none closes it.
qsizetype MatchingBracket(const QString& text, qsizetype open);

// The value of the text between brackets, formatted by the view's display
// format or the inline format after " #".
QString FormattedValue(const QString& bracketText, const TkmView& view);

// Shared routines for the FONT.* properties of views with a font.
bool AssignFontProperty(km::Font& font, const QString& upperName, const km::Variant& value);
km::Variant ReadFontProperty(const km::Font& font, const QString& upperName);

// The list methods of a named text list ("MEMO", "LINES").
km::Variant CallListMethod(QStringList& list, const QString& listName, const QString& name,
                           const km::Variant& arg1, const km::Variant& arg2, const km::Variant& arg3);
