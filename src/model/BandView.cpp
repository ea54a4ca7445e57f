// Band view: properties, stored record and XML form element.

#include "model/BandView.h"

#include "model/EngineState.h"
#include "model/Page.h"
#include "platform/TextCodec.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "stream/TextUtils.h"

#include <QIODevice>

namespace {

QString upper(const QString& s) { return s.toUpper(); }

// Band flags by their upper-case property name; Stretched is the base's.
const TkmBandFlagInfo* findFlag(const QString& upperName)
{
    // Callers pass upper-cased names, so each PropName is upper-cased before comparing; no match
    // returns null and callers go on to their own names.
    for (const TkmBandFlagInfo& flag : BandFlags()) {
        if (flag.Bit != flStretched && upperName == QString::fromLatin1(flag.PropName).toUpper())
            return &flag;
    }
    return nullptr;
}

// Enumerated names carry themselves as values.
QList<km::Variant> namesAsValues(const QString& joined)
{
    // Each name is both the shown text and the stored value, so the enum property stores the
    // chosen band's name.
    QList<km::Variant> values;
    for (const QString& name : km::SplitItems(joined))
        values << name;
    return values;
}

}  // namespace

TkmBandView::TkmBandView()
{
    NamePrefix = QStringLiteral("Band");
    ObjKind = okBand;
    DisplayFormat = 0;
    // New bands print on the first and last page; the XML writer emits PrintOnFirstPage or
    // PrintOnLastPage only when these bits are cleared.
    Flags = bfOnFirstPage | bfOnLastPage;
    VersionMinor = 1;
}

QString TkmBandView::OtherBandNames(TkmBandTypeSet types) const
{
    // Outside design mode, or without a page, the list is empty.
    if (Engine().RunMode != rmDesign || !OwnerPage)
        return {};
    QStringList names;
    for (const TkmView* view : OwnerPage->ObjectList()) {
        if (view == this || !view->IsBandView())
            continue;
        // A view that fails the cast is skipped. Example: with child bands Band1 and Band2 on the
        // page, any other band gets "Band1;Band2".
        if (const auto* band = dynamic_cast<const TkmBandView*>(view); band && band->HasBandType(types))
            names << band->Name;
    }
    return names.join(QLatin1Char(';'));
}

void TkmBandView::RegisterProperties()
{
    TkmView::RegisterProperties();
    if (HasBandType(kChildBandTypes)) {
        const QString children = OtherBandNames(BandTypes({btChild}));
        // Every type except page footer gets ChildBand, listing the page's child bands by name.
        AddEnumProperty(QStringLiteral("ChildBand"), pdEnum, children, namesAsValues(children));
    }
    for (const TkmBandFlagInfo& flag : BandFlags()) {
        // Each flag is registered only for the types in its set, in BandFlags order, so Stretched
        // is added here too.
        if (HasBandType(flag.Types))
            AddProperty(QString::fromLatin1(flag.PropName), pdBoolean);
    }
    if (BandKind() == btCrossData)
        AddProperty(QStringLiteral("DataSource"), pdEditor, QStringLiteral("CrossDataEditor"));
    if (HasBandType(kDataBandTypes)) {
        AddProperty(QStringLiteral("Columns"), pdInteger);
        AddProperty(QStringLiteral("ColumnWidth"), pdUnits);
        AddProperty(QStringLiteral("ColumnGap"), pdUnits);
        AddProperty(QStringLiteral("DataSource"), pdEditor, QStringLiteral("DataSetEditor"));
    }
    if (BandKind() == btGroupHeader) {
        AddProperty(QStringLiteral("Condition"), pdString);
        const QString masters = OtherBandNames(kDataBandTypes);
        AddEnumProperty(QStringLiteral("Master"), pdEnum, masters, namesAsValues(masters));
    }
    AddProperty(QStringLiteral("EOF"), 0);
    // The text editor of a band edits its script.
    for (TkmPropRec& rec : PropRecs) {
        if (rec.PropName == QLatin1String("Memo"))
            rec.PropName = QStringLiteral("OnBeforePrint");
    }
}

void TkmBandView::AssignProperty(const QString& name, const km::Variant& value)
{
    // The base takes the assignment first and the runtime band then mirrors it; band-only names
    // are applied after that. A flag name returns early after setting or clearing its bit: true
    // for "BREAKED" ORs 8 into Flags.
    TkmView::AssignProperty(name, value);
    const QString n = upper(name);
    if (Runtime)
        Runtime->AssignRuntime(n, value);
    if (const TkmBandFlagInfo* flag = findFlag(n)) {
        Flags = value.toBool() ? (Flags | flag->Bit) : (Flags & ~flag->Bit);
        return;
    }
    if (n == QLatin1String("CHILDBAND")) ChildBand = value.toString();
    else if (n == QLatin1String("MASTER")) Master = value.toString();
    else if (n == QLatin1String("CONDITION")) DisplayFormatText = value.toString();
    else if (n == QLatin1String("COLUMNS")) Columns = value.toInt();
    else if (n == QLatin1String("COLUMNGAP")) ColumnGap = value.toInt();
    else if (n == QLatin1String("COLUMNWIDTH")) ColumnWidth = value.toInt();
    else if (n == QLatin1String("NEWCOLUMNAFTER")) NewColumnAfter = value.toInt();
}

km::Variant TkmBandView::ReadProperty(const QString& name)
{
    const QString n = upper(name);
    // An assigned runtime answer wins over the view's own fields, so during a build a script sees
    // the live band's position, size and visibility.
    if (Runtime) {
        km::Variant runtime = Runtime->ReadRuntime(n);
        if (!runtime.isUnassigned())
            return runtime;
        // EOF is asked of the dataset only when ReadRuntime has no value for it.
        if (n == QLatin1String("EOF"))
            return Runtime->DataSetEof();
    }
    // An unassigned base result means the name is not the base's, so band names are tried next; an
    // unknown name ends as unassigned.
    km::Variant result = TkmView::ReadProperty(name);
    if (!result.isUnassigned())
        return result;
    if (const TkmBandFlagInfo* flag = findFlag(n))
        return (Flags & flag->Bit) != 0;
    if (n == QLatin1String("CHILDBAND")) return ChildBand;
    if (n == QLatin1String("MASTER")) return Master;
    // Only a runtime band has a dataset that can reach its end.
    if (n == QLatin1String("EOF")) return false;
    if (n == QLatin1String("CONDITION")) return DisplayFormatText;
    if (n == QLatin1String("COLUMNS")) return Columns;
    if (n == QLatin1String("COLUMNGAP")) return ColumnGap;
    if (n == QLatin1String("NEWCOLUMNAFTER")) return NewColumnAfter;
    if (n == QLatin1String("COLUMNWIDTH")) return ColumnWidth;
    return {};
}

km::Variant TkmBandView::CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                                    const km::Variant& arg3)
{
    km::Variant result = TkmView::CallMethod(name, arg1, arg2, arg3);
    // The dataset step runs after the base method, and its own result is discarded, so calling
    // NEXT on a band returns the base's value.
    if (Runtime)
        Runtime->StepDataSet(upper(name));
    return result;
}

bool TkmBandView::ToggleMenuFlag(const TkmBandFlagInfo& item)
{
    // The new state is the opposite of this band's bit, and that one state is applied to every
    // target, so selected objects with mixed bits all end up the same.
    const bool on = (Flags & item.Bit) == 0;
    auto apply = [&](TkmView& view) {
        if (!(view.Restrictions & rsDontModify))
            view.Flags = on ? (view.Flags | item.Bit) : (view.Flags & ~item.Bit);
    };
    // Without a page, even a selection item changes this band alone.
    if (item.AppliesToSelection && OwnerPage) {
        // Only selected objects change, of any kind; this band itself is changed only if it is
        // selected.
        for (TkmView* view : OwnerPage->ObjectList()) {
            if (view->IsSelected)
                apply(*view);
        }
    } else {
        apply(*this);
    }
    return on;
}

void TkmBandView::WriteRecord(km::StreamWriter& s) const
{
    // The band fields follow the base record in the order ReadRecord expects: ChildBand, the four
    // column integers, then Master.
    TkmView::WriteRecord(s);
    s.WriteString(ChildBand);
    s.WriteInteger(Columns);
    s.WriteInteger(ColumnWidth);
    s.WriteInteger(ColumnGap);
    s.WriteInteger(NewColumnAfter);
    s.WriteString(Master);
}

void TkmBandView::ReadRecord(km::StreamReader& s)
{
    TkmView::ReadRecord(s);
    // Streams of version 23 or older end the band record after the base part, so the band fields
    // keep their defaults.
    if (s.version() > 23) {
        ChildBand = s.ReadString();
        Columns = s.ReadInteger();
        ColumnWidth = s.ReadInteger();
        ColumnGap = s.ReadInteger();
        NewColumnAfter = s.ReadInteger();
        // Major 2 with minor 1 gives 21 and reads Master; 2 with 0 gives 20 and leaves Master
        // empty.
        if (VersionMajor * 10 + VersionMinor > 20)
            Master = s.ReadString();
    }
    // Whatever it was read from, the band is written again in this
    // program's layout, Master included; the sub-version must say so.
    VersionMinor = 1;
}

void TkmBandView::WriteXmlAttributes(QIODevice& stream) const
{
    const QString element = XmlElementName();
    // Types whose table entry is empty write nothing at all.
    if (element.isEmpty())
        return;
    QStringList attributes;
    auto add = [&attributes](const char* name, const QString& value) {
        attributes << QString::fromLatin1(name) + QStringLiteral("=\"") + value + QLatin1Char('"');
    };
    // Flags are written only when they differ from their defaults. Most are written when their bit
    // is set; Visible and the first-page and last-page flags, which default to on, are written
    // only when off.
    auto addIf = [&add](bool condition, const char* name, const char* value) {
        if (condition)
            add(name, QString::fromLatin1(value));
    };
    add("Name", km::EscapeXml(Name));
    add("Left", QString::number(Left));
    add("Top", QString::number(Top));
    add("Width", QString::number(Width));
    add("Height", QString::number(Height));
    add("Columns", QString::number(Columns));
    add("ColumnWidth", QString::number(ColumnWidth));
    add("ColumnGap", QString::number(ColumnGap));
    addIf(!Visible, "Visible", "False");
    addIf(Flags & flStretched, "Stretched", "True");
    addIf(Flags & bfFormNewPage, "StartNewPage", "True");
    addIf(Flags & bfPrintIfSubsetEmpty, "PrintIfDetailEmpty", "True");
    addIf(Flags & bfBreaked, "AllowSplit", "True");
    addIf(!(Flags & bfOnFirstPage), "PrintOnFirstPage", "False");
    addIf(!(Flags & bfOnLastPage), "PrintOnLastPage", "False");
    addIf(Flags & bfRepeatHeader, "ReprintOnNewPage", "True");
    addIf(Flags & bfPrintChildIfInvisible, "PrintChildIfInvisible", "True");
    // The attribute holds a handler name built from the band name, e.g. Band1OnBeforePrint, not
    // the script text.
    if (!Script.isEmpty())
        add("OnBeforePrint", Name + QStringLiteral("OnBeforePrint"));
    // DisplayFormatText goes out as DataSet for data bands and as Condition for group headers; the
    // types do not overlap, so at most one is written.
    if (HasBandType(kDataBandTypes))
        add("DataSet", km::EscapeXml(DisplayFormatText));
    if (BandKind() == btGroupHeader)
        add("Condition", km::EscapeXml(DisplayFormatText));
    // The start tag is written without its closing '>' and is encoded with the current codec.
    const QString out = QLatin1Char('<') + element + QLatin1Char(' ') + attributes.join(QLatin1Char(' '));
    stream.write(km::TextCodec::current().encode(out));
}
