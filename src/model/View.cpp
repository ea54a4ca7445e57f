/*
 * Implements the base view's named properties, script methods, naming, owner-band lookup and
 * copying. The designer gets the property list from RegisterProperties, and values are set and
 * read by name through AssignProperty and ReadProperty, which match the upper-cased name. A script
 * call to CallMethod first offers its name to CallListMethod for the Memo list and then handles
 * HIDE and SHOW; TkmStretcheable adds CALCHEIGHT. CopyFrom clones a view by writing its record to
 * memory and reading it back.
 */
#include "model/View.h"

#include "model/EngineState.h"
#include "model/Page.h"
#include "platform/Error.h"
#include "platform/Locale.h"
#include "platform/ScopedValue.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "stream/TextUtils.h"

#include <QBuffer>

#include <utility>

namespace {

QString upper(const QString& s) { return s.toUpper(); }

}  // namespace

// The low byte holds the low 8 bits of the locale's decimal separator and the next byte holds 2;
// with '.' (0x2E) the value is 0x022E.
TkmView::TkmView()
    : DisplayFormat(2 * 256 + static_cast<std::uint32_t>(km::FormatSettings::current().decimalSeparator.unicode() & 0xFF))
{
}

TkmView::~TkmView()
{
    // AttachCanvas sets the engine's current object; clearing it here keeps the engine from
    // holding a pointer to a destroyed view.
    if (Engine().CurrentObject == this)
        Engine().CurrentObject = nullptr;
}

void TkmView::RegisterProperties()
{
    // Starts from an empty list, so a second call rebuilds the list instead of adding duplicates.
    PropRecs.clear();
    AddProperty(QStringLiteral("Name"), pdString | pdSingle);
    AddProperty(QStringLiteral("Left"), pdUnits);
    AddProperty(QStringLiteral("Top"), pdUnits);
    AddProperty(QStringLiteral("Width"), pdUnits);
    AddProperty(QStringLiteral("Height"), pdUnits);
    AddProperty(QStringLiteral("Flags"), 0);
    // Views whose HasFrameProperties is false, such as the sub-report view, expose no frame, fill,
    // tag or band-align properties.
    if (HasFrameProperties()) {
        AddProperty(QStringLiteral("FrameTyp"), pdInteger);
        AddProperty(QStringLiteral("FrameWidth"), pdFloat | pdUnits);
        AddProperty(QStringLiteral("FrameColor"), pdColor);
        AddEnumProperty(QStringLiteral("FrameStyle"), pdEnum, QStringLiteral("psSolid;psDash;psDot;psDashDot;psDashDotDot;psDouble"),
                        {0, 1, 2, 3, 4, 5});
        AddProperty(QStringLiteral("FillColor"), pdColor);
        AddProperty(QStringLiteral("Tag"), pdEditor | pdSingle, QStringLiteral("TagEditor"));
        AddEnumProperty(QStringLiteral("BandAlign"), pdEnum, QStringLiteral("baNone;baLeft;baRight;baCenter;baWidth;baBottom;baTop;baRest"),
                        {0, 1, 2, 3, 4, 5, 6, 7});
    }
    AddProperty(QStringLiteral("Visible"), pdBoolean);
    AddProperty(QStringLiteral("Memo"), pdEditor | pdSingle, QStringLiteral("MemoEditor"));
    AddProperty(QStringLiteral("Memo.Count"), 0);
    AddProperty(QStringLiteral("Restrictions"), pdEditor, QStringLiteral("RestrictionsEditor"));
}

void TkmView::AssignProperty(const QString& name, const km::Variant& value)
{
    // Matching uses the upper-cased name, so "left" and "Left" are the same, and unknown names are
    // ignored. GAPX, GAPY, STRETCHED and DATAFIELD are accepted though not registered; STRETCHED
    // changes only the flStretched bit, and DATAFIELD replaces Memo just as MEMO does. Integers
    // are cut to the field's width, so FLAGS 0x18001 stores 0x8001.
    const QString n = upper(name);
    if (n == QLatin1String("NAME")) Name = value.toString();
    else if (n == QLatin1String("LEFT")) Left = value.toInt();
    else if (n == QLatin1String("TOP")) Top = value.toInt();
    else if (n == QLatin1String("WIDTH")) Width = value.toInt();
    else if (n == QLatin1String("HEIGHT")) Height = value.toInt();
    else if (n == QLatin1String("FLAGS")) Flags = static_cast<std::uint16_t>(value.toInt());
    else if (n == QLatin1String("FRAMETYP")) FrameTyp = static_cast<std::uint16_t>(value.toInt());
    else if (n == QLatin1String("FRAMEWIDTH")) FrameWidth = static_cast<float>(value.toDouble());
    else if (n == QLatin1String("FRAMECOLOR")) FrameColor = static_cast<km::Color>(value.toInt());
    else if (n == QLatin1String("FILLCOLOR")) FillColor = static_cast<km::Color>(value.toInt());
    else if (n == QLatin1String("FRAMESTYLE")) FrameStyle = static_cast<std::uint16_t>(value.toInt());
    else if (n == QLatin1String("VISIBLE")) Visible = value.toBool();
    else if (n == QLatin1String("MEMO")) Memo = km::SplitLines(value.toString());
    else if (n == QLatin1String("GAPX")) GapX = value.toInt();
    else if (n == QLatin1String("GAPY")) GapY = value.toInt();
    else if (n == QLatin1String("STRETCHED")) Flags = value.toBool() ? (Flags | flStretched) : (Flags & ~flStretched);
    else if (n == QLatin1String("BANDALIGN")) BandAlign = static_cast<std::uint8_t>(value.toInt());
    else if (n == QLatin1String("DATAFIELD")) Memo = km::SplitLines(value.toString());
    else if (n == QLatin1String("TAG")) Tag = value.toString();
}

// Unknown names give an empty variant. MEMO joins the lines, DATAFIELD gives only the first line
// (an empty string when Memo is empty), and MEMO.COUNT gives the number of lines.
km::Variant TkmView::ReadProperty(const QString& name)
{
    const QString n = upper(name);
    if (n == QLatin1String("NAME")) return Name;
    if (n == QLatin1String("LEFT")) return Left;
    if (n == QLatin1String("TOP")) return Top;
    if (n == QLatin1String("WIDTH")) return Width;
    if (n == QLatin1String("HEIGHT")) return Height;
    if (n == QLatin1String("FLAGS")) return static_cast<int>(Flags);
    if (n == QLatin1String("FRAMETYP")) return static_cast<int>(FrameTyp);
    if (n == QLatin1String("FRAMEWIDTH")) return static_cast<double>(FrameWidth);
    if (n == QLatin1String("FRAMECOLOR")) return static_cast<int>(FrameColor);
    if (n == QLatin1String("FILLCOLOR")) return static_cast<int>(FillColor);
    if (n == QLatin1String("FRAMESTYLE")) return static_cast<int>(FrameStyle);
    if (n == QLatin1String("VISIBLE")) return Visible;
    if (n == QLatin1String("MEMO")) return km::JoinLines(Memo);
    if (n == QLatin1String("GAPX")) return GapX;
    if (n == QLatin1String("GAPY")) return GapY;
    if (n == QLatin1String("STRETCHED")) return (Flags & flStretched) != 0;
    if (n == QLatin1String("BANDALIGN")) return static_cast<int>(BandAlign);
    if (n == QLatin1String("DATAFIELD")) return Memo.isEmpty() ? QString() : Memo.first();
    if (n == QLatin1String("TAG")) return Tag;
    if (n == QLatin1String("MEMO.COUNT")) return static_cast<int>(Memo.size());
    return {};
}

km::Variant TkmView::CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                                const km::Variant& arg3)
{
    // The list handler sees every name and returns an empty variant for names that are not its
    // own. HIDE and SHOW go through AssignProperty so an override of it sees the change. Method
    // names are compared exactly, not upper-cased.
    km::Variant result = CallListMethod(Memo, QStringLiteral("MEMO"), name, arg1, arg2, arg3);
    if (name == QLatin1String("HIDE"))
        AssignProperty(QStringLiteral("Visible"), false);
    else if (name == QLatin1String("SHOW"))
        AssignProperty(QStringLiteral("Visible"), true);
    return result;
}

km::Variant TkmStretcheable::CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                                        const km::Variant& arg3)
{
    // The base handling runs first; CALCHEIGHT then replaces its result with MeasureHeight.
    km::Variant result = TkmView::CallMethod(name, arg1, arg2, arg3);
    if (name == QLatin1String("CALCHEIGHT"))
        result = MeasureHeight();
    return result;
}

// The indexed forms take the list name in arg1 (any case), the index in arg2 and, for
// SETINDEXPROPERTY, the value in arg3; another list's name is ignored. An index outside 0..size-1
// raises km::Error.
km::Variant CallListMethod(QStringList& list, const QString& listName, const QString& name,
                           const km::Variant& arg1, const km::Variant& arg2, const km::Variant& arg3)
{
    if (name == QLatin1String("SETINDEXPROPERTY")) {
        if (arg1.toString().compare(listName, Qt::CaseInsensitive) == 0) {
            const int index = arg2.toInt();
            if (index < 0 || index >= list.size())
                throw km::Error(QStringLiteral("List index out of bounds (%1)").arg(index));
            list[index] = arg3.toString();
        }
        return {};
    }
    if (name == QLatin1String("GETINDEXPROPERTY")) {
        if (arg1.toString().compare(listName, Qt::CaseInsensitive) != 0)
            return {};
        const int index = arg2.toInt();
        if (index < 0 || index >= list.size())
            throw km::Error(QStringLiteral("List index out of bounds (%1)").arg(index));
        return list.at(index);
    }
    const QString prefix = listName + QLatin1Char('.');
    if (!name.startsWith(prefix))
        return {};
    // For "MEMO.DELETE" this leaves "DELETE"; the prefix must match in case.
    const QString method = name.mid(prefix.size());
    if (method == QLatin1String("ADD")) {
        // arg1 is a report expression that is evaluated first, not a literal value.
        list << EvaluateInReport(arg1.toString()).toString();
    } else if (method == QLatin1String("CLEAR")) {
        list.clear();
    } else if (method == QLatin1String("DELETE")) {
        // With the list ["a", "b"], an argument evaluating to 1 removes "b"; one evaluating to 5
        // raises "List index out of bounds (5)".
        const int index = EvaluateInReport(arg1.toString()).toInt();
        if (index < 0 || index >= list.size())
            throw km::Error(QStringLiteral("List index out of bounds (%1)").arg(index));
        list.removeAt(index);
    } else if (method == QLatin1String("INDEXOF")) {
        // Gives -1 when the value is not in the list.
        return static_cast<int>(list.indexOf(EvaluateInReport(arg1.toString()).toString()));
    }
    return {};
}

// Returns false when the name is not a font property, so the caller can try its own names; the
// name must already be upper-cased.
bool AssignFontProperty(km::Font& font, const QString& upperName, const km::Variant& value)
{
    if (upperName == QLatin1String("FONT.NAME")) font.name = value.toString();
    else if (upperName == QLatin1String("FONT.SIZE")) font.size = value.toInt();
    else if (upperName == QLatin1String("FONT.STYLE")) font.setStyleWord(static_cast<std::uint16_t>(value.toInt()));
    else if (upperName == QLatin1String("FONT.COLOR")) font.color = static_cast<km::Color>(value.toInt());
    else return false;
    return true;
}

km::Variant ReadFontProperty(const km::Font& font, const QString& upperName)
{
    if (upperName == QLatin1String("FONT.NAME")) return font.name;
    if (upperName == QLatin1String("FONT.SIZE")) return font.size;
    if (upperName == QLatin1String("FONT.STYLE")) return static_cast<int>(font.styleWord());
    if (upperName == QLatin1String("FONT.COLOR")) return static_cast<int>(font.color);
    return {};
}

void TkmView::PlaceAt(int left, int top, int width, int height)
{
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

void TkmView::AttachCanvas(QPainter* canvas)
{
    TargetCanvas = canvas;
    // Alignment changes Left, Top or Width in place, before any scaling saves them.
    Engine().CurrentObject = this;
    ApplyBandAlign();
}

void TkmView::MakeUniqueName()
{
    // Clearing first keeps the view's old name from counting as taken by the view itself.
    Name.clear();
    // The report's pages when the view is on one of them, else its own page.
    const TkmPages* pages = OwnerPage ? OwnerPage->OwnerPages : nullptr;
    const auto taken = [this, pages](const QString& candidate) {
        if (pages)
            return pages->FindObject(candidate) != nullptr;
        return OwnerPage && OwnerPage->FindObject(candidate) != nullptr;
    };
    // Takes the first free number: with "SubReport1" and "SubReport2" taken, the name becomes
    // "SubReport3". Without an owner page nothing counts as taken, and if all 10000 are taken the
    // name stays empty.
    for (int n = 1; n <= 10000; ++n) {
        const QString candidate = NamePrefix + QString::number(n);
        if (!taken(candidate)) {
            // Set through AssignProperty so a subclass override of it sees the new name.
            AssignProperty(QStringLiteral("Name"), candidate);
            return;
        }
    }
}

TkmView* TkmView::FindOwnerBandView() const
{
    if (!OwnerPage)
        return nullptr;
    TkmView* found = nullptr;
    // Edges count as inside, and when boxes overlap the last matching band in the list wins.
    for (TkmView* v : OwnerPage->ObjectList()) {
        if (v->IsBandView() && Left >= v->Left && Left <= v->Left + v->Width && Top >= v->Top &&
            Top <= v->Top + v->Height)
            found = v;
    }
    return found;
}

void TkmView::CopyFrom(TkmView& other)
{
    Name = other.Name;
    ObjKind = other.ObjKind;
    IsSelected = other.IsSelected;
    // The block ends the writer and the write-only buffer before the data is read back.
    QByteArray data;
    {
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        km::StreamWriter writer(out);
        // Written as a template record, whatever the other was read from.
        const km::ScopedValue<bool> templateRecord(other.PreparedCopy, false);
        other.WriteRecord(writer);
    }
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    km::StreamReader reader(in, km::kCurrentStreamVersion);
    // Cleared so that ReadRecord expects the template layout the other view was written in.
    PreparedCopy = false;
    ReadRecord(reader);
}
