#pragma once

#include "model/BandTypes.h"
#include "model/View.h"

#include <vector>

// The designer's option that draws band names on tabs above (or, for cross
// bands, to the left of) the bands; on unless the designer turns it off.
bool BandTitlesOnTabs();
void SetBandTitlesOnTabs(bool on);

// The runtime band a band view stands for while a report is built. What a
// script reads and writes through the view's properties ("VISIBLE",
// "HEIGHT", "DATASOURCE", ...) and the dataset steps it calls reach the
// band the engine shows.
class TkmRuntimeBandLink {
public:
    virtual ~TkmRuntimeBandLink() = default;
    // "LEFT", "TOP", "WIDTH", "HEIGHT", "VISIBLE" and "BREAKED" as the
    // runtime band has them; unassigned for other names.
    virtual km::Variant ReadRuntime(const QString& upperName) const = 0;
    // Takes over an assignment the view has taken already; names the
    // runtime band does not keep are ignored.
    virtual void AssignRuntime(const QString& upperName, const km::Variant& value) = 0;
    // The band's dataset is at its end (a band without one is).
    virtual bool DataSetEof() = 0;
    // "NEXT", "PRIOR" or "FIRST" on the band's dataset; false when the name
    // is none of them or the band has no dataset.
    virtual bool StepDataSet(const QString& upperName) = 0;
};

// A band placed on a template page: a horizontal strip across the page (or a
// vertical one for cross bands) of one band type. FrameTyp holds the type,
// DisplayFormatText the data source of data bands or the condition of a
// group header, and Memo stays empty. The band engine turns it into a
// runtime band while a report is built.
class TkmBandView : public TkmView {
public:
    TkmBandView();

    QString ClassName() const override { return QStringLiteral("TkmBandView"); }
    QString XmlElementName() const override { return BandXmlElementName(BandKind()); }

    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    km::Variant CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                           const km::Variant& arg3) override;
    void RegisterProperties() override;

    void Paint(QPainter& canvas) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;
    void WriteXmlAttributes(QIODevice& stream) const override;
    QRegion ClipRegion(bool extended) const override;

    int BandKind() const { return FrameTyp & kBandTypeMask; }
    void SetBandKind(int code) { FrameTyp = static_cast<std::uint16_t>(code & kBandTypeMask); }
    bool IsCrossBand() const { return IsCrossBandType(BandKind()); }
    bool HasBandType(TkmBandTypeSet types) const { return InBandTypes(types, BandKind()); }

    // Width of the title tab: the type name's width plus 8, at least 100.
    int TitleWidth() const;

    // Sets or clears the flag of a designer menu item: on every selected
    // object of the page for the items that apply to the selection, on this
    // band alone for the others. Objects with rsDontModify stay unchanged.
    // Returns the new state of the flag.
    bool ToggleMenuFlag(const TkmBandFlagInfo& item);

    QString ChildBand;
    QString Master;
    std::int32_t Columns = 1;
    std::int32_t ColumnWidth = 200;
    std::int32_t ColumnGap = 20;
    std::int32_t NewColumnAfter = 1;
    // Set by the engine while a report is built; not owned.
    TkmRuntimeBandLink* Runtime = nullptr;

protected:
    bool HasFrameProperties() const override { return false; }

private:
    // Names of the other band views of the given types on this band's page,
    // joined by ";"; empty while a report is built.
    QString OtherBandNames(TkmBandTypeSet types) const;
    void PaintTitle(QPainter& p, int titleWidth) const;
};
