/*
 * Turns the designer's selection into inspector rows and writes edited rows back. Rebuild lists
 * the properties of the page (nothing selected), of one view, or those shared by several views. A
 * row's text is filled only when all objects agree, and unit values are converted from pixels.
 * Rows are sorted by name, so a row index given to Apply refers to this sorted list until the next
 * Rebuild. Apply converts the text back and assigns it to the page or to each selected view. For
 * views it snapshots them first, and that snapshot becomes the undo entry or rolls everything back
 * if an assignment throws.
 */
#include "designer/properties/PropertyRows.h"

#include "designer/DesignerState.h"
#include "app/Report.h"
#include "designer/Units.h"
#include "designer/properties/PropertyText.h"
#include "model/BandView.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "platform/Rounding.h"

#include <algorithm>
#include <map>

namespace {

// The font of a text object is listed by its name, size and colour, so
// that a multiple selection can set them together.
std::uint16_t listedKind(const TkmObject& object, const TkmPropRec& rec)
{
    // A declared type always stands. Only a memo view's untyped Font.Name, Font.Size and
    // Font.Color records get one; every other untyped record gives 0 and is left out of the rows.
    if (rec.PropType != 0 || !dynamic_cast<const TkmMemoView*>(&object))
        return rec.PropType;
    const QString name = rec.PropName.toUpper();
    if (name == QLatin1String("FONT.NAME"))
        return pdString;
    if (name == QLatin1String("FONT.SIZE"))
        return pdInteger;
    if (name == QLatin1String("FONT.COLOR"))
        return pdColor;
    return 0;
}

struct Candidate {
    // The kind to list and the record it came from.
    std::uint16_t Kind = 0;
    const TkmPropRec* Rec = nullptr;
};

}  // namespace

QString TkmPropertyRows::ShownClass() const
{
    // A view gives its class name. Any other inspected object is shown as TkmPage, and nothing is
    // shown when several views are selected.
    if (auto* view = dynamic_cast<TkmView*>(inspected_))
        return view->ClassName();
    return inspected_ ? QStringLiteral("TkmPage") : QString();
}

int TkmPropertyRows::IndexOf(const QString& name) const
{
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (rows_[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TkmPropertyRows::Rebuild()
{
    rows_.clear();
    inspected_ = nullptr;
    inspectedName_.clear();
    TkmPage* page = state_.Page();
    if (!page)
        return;
    std::vector<TkmObject*> objects;
    for (TkmView* view : state_.Selection.Selected())
        objects.push_back(view);
    if (objects.empty()) {
        objects.push_back(page);
        inspected_ = page;
        // The page index is shown 1-based, e.g. index 0 gives "Page1".
        inspectedName_ = QStringLiteral("Page") + QString::number(state_.PageIndex() + 1);
    } else if (objects.size() == 1) {
        inspected_ = objects.front();
        inspectedName_ = static_cast<TkmView*>(objects.front())->Name;
    }

    // Names the first object lists, narrowed by every further one.
    std::map<QString, Candidate> names;  // upper-cased name → kind
    for (size_t i = 0; i < objects.size(); ++i) {
        TkmObject* object = objects[i];
        // Properties are registered before Properties() is read.
        object->RegisterProperties();
        std::map<QString, Candidate> own;
        for (const TkmPropRec& rec : object->Properties()) {
            const std::uint16_t kind = listedKind(*object, rec);
            // Keys are upper-cased so that names match across objects regardless of case.
            if (kind != 0)
                own[rec.PropName.toUpper()] = Candidate{kind, &rec};
        }
        // The first object seeds the map with its kinds. Each later object removes names it lacks
        // and every pdSingle name, so single-object properties survive only when one object is
        // inspected.
        if (i == 0) {
            names = own;
        } else {
            for (auto it = names.begin(); it != names.end();) {
                if (!own.count(it->first) || (it->second.Kind & pdSingle))
                    it = names.erase(it);
                else
                    ++it;
            }
        }
    }
    // The description of the object selected last (highest list index).
    TkmObject* describing = objects.back();
    // Units apply only on report pages; other pages always show pixels.
    const int units = state_.IsReportPage() ? state_.Options.Units : km::design::unPixels;
    for (const auto& [upperName, candidate] : names) {
        // The describing object supplies name, editor and enum lists; a name it cannot find is
        // skipped.
        const TkmPropRec* rec = describing->FindProperty(upperName);
        if (!rec)
            continue;
        TkmPropItem item;
        item.Name = rec->PropName;
        item.Kind = candidate.Kind;
        item.Editor = rec->Editor;
        item.EnumNames = rec->EnumNames;
        item.EnumValues = rec->EnumValues;
        // "-" marks that no value has been read yet, so the first object's value is taken. Any
        // later mismatch empties the text, and it stays empty: values 10, 10, 12 give "10", "10",
        // "". A read that throws counts as an empty value.
        QString text = QStringLiteral("-");
        for (TkmObject* object : objects) {
            QString value;
            try {
                value = object->ReadProperty(rec->PropName).toString();
            } catch (const km::Error&) {
                value.clear();
            }
            text = (value != text && text != QLatin1String("-")) ? QString() : value;
        }
        // Editor rows that are not strings show "(Name)" instead of a value.
        if ((item.Kind & pdEditor) && !(item.Kind & pdString))
            text = QLatin1Char('(') + item.Name + QLatin1Char(')');
        item.DeclaredKind = item.Kind;
        // A numeric value is converted when the units are not pixels and the row has no editor. A
        // plain pdUnits row becomes an integer row in pixels and a float row otherwise.
        // DeclaredKind keeps pdUnits so that Apply converts back.
        if (item.Kind & pdUnits) {
            bool ok = false;
            const double pixels = text.toDouble(&ok);
            if (ok && units != km::design::unPixels && !(item.Kind & pdEditor))
                text = km::design::FloatText(km::design::ToUnits(pixels, units));
            if (item.Kind == pdUnits)
                item.Kind = units == km::design::unPixels ? pdInteger : pdFloat;
        }
        // An empty text (values that differ) is left empty rather than formatted.
        if (!text.isEmpty())
            item.Text = km::design::DisplayText(item.Kind, text, item.EnumNames, item.EnumValues);
        rows_.push_back(std::move(item));
    }
    // The map is ordered by upper-cased key; rows are re-sorted by name without regard to case.
    std::sort(rows_.begin(), rows_.end(),
              [](const TkmPropItem& a, const TkmPropItem& b) { return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0; });
}

void TkmPropertyRows::applyName(TkmView& view, const QString& name)
{
    // Empty names and views marked rsDontModify keep their names. A name that any page already
    // uses is silently refused.
    if (name.isEmpty() || (view.Restrictions & rsDontModify))
        return;
    const TkmPages& pages = state_.Report().Pages;
    if (pages.FindObject(name))
        return;
    const QString old = view.Name;
    if (TkmPage* page = state_.Page()) {
        // On the current page, bands whose ChildBand names the old name are pointed at the new one
        // before the rename.
        for (TkmView* other : page->ObjectList()) {
            if (auto* band = dynamic_cast<TkmBandView*>(other);
                band && !old.isEmpty() && band->ChildBand.compare(old, Qt::CaseInsensitive) == 0)
                band->ChildBand = name;
        }
    }
    view.AssignProperty(QStringLiteral("Name"), name);
}

TkmPropertyRows::Result TkmPropertyRows::applyToPage(const TkmPropItem& item, const km::Variant& value)
{
    TkmPage* page = state_.Page();
    km::Variant v = value;
    // Page values in display units go back to pixels, rounded to an integer.
    if ((item.DeclaredKind & pdUnits) && state_.IsReportPage())
        v = km::roundToInt(km::design::FromUnits(value.toDouble(), state_.Options.Units));
    Result result = Result::Changed;
    // A type equal to the current one changes nothing. If the page has objects, the user is asked;
    // declining leaves it untouched. Accepting deselects everything before Clear, so the selection
    // holds no deleted views.
    if (item.Name.compare(QLatin1String("Type"), Qt::CaseInsensitive) == 0) {
        if (v.toInt() == page->PageType)
            return Result::Unchanged;
        if (page->Count() > 0) {
            if (!Interaction().AskYesNo(LoadText(55437), LoadText(55436)))
                return Result::Unchanged;
            state_.Selection.DeselectAll();
            page->Clear();
            result = Result::PageCleared;
        }
    }
    page->AssignProperty(item.Name, v);
    // Every assignment, whatever the property, re-applies the page's own paper settings through
    // ChangePaper unless the page is a dialog.
    if (page->PageType != ptDialog)
        page->ChangePaper(page->PaperSize, page->PaperWidth, page->PaperHeight, page->PaperBin, page->Orientation);
    return result;
}

void TkmPropertyRows::assignAll(const std::vector<TkmView*>& selected, const TkmPropItem& item, const km::Variant& value)
{
    const QString upper = item.Name.toUpper();
    for (TkmView* view : selected) {
        // Views restricted from moving or sizing silently skip position or size values, while the
        // other views still take them.
        if ((upper == QLatin1String("LEFT") || upper == QLatin1String("TOP")) && (view->Restrictions & rsDontMove))
            continue;
        if ((upper == QLatin1String("WIDTH") || upper == QLatin1String("HEIGHT")) && (view->Restrictions & rsDontSize))
            continue;
        if (upper == QLatin1String("NAME"))
            applyName(*view, value.toString());
        else
            view->AssignProperty(item.Name, value);
    }
}

TkmPropertyRows::Result TkmPropertyRows::Apply(int row, const QString& text, std::optional<TkmUndoEntry>& entry)
{
    // The entry is cleared first, so an early return never hands back an old one.
    entry.reset();
    if (row < 0 || row >= static_cast<int>(rows_.size()) || !state_.Page())
        return Result::Unchanged;
    const TkmPropItem item = rows_[static_cast<size_t>(row)];
    const bool isName = item.Name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0;
    // A blank name is refused.
    if (isName && text.trimmed().isEmpty())
        return Result::Unchanged;
    // Read first: a bad text leaves every object as it was.
    const km::Variant value = km::design::TypedValue(item.Kind, text, item.EnumNames, item.EnumValues);
    const std::vector<TkmView*> selected = state_.Selection.Selected();
    // With nothing selected the page takes the value, and no undo entry is made.
    if (selected.empty())
        return applyToPage(item, value);

    TkmPage& page = *state_.Page();
    // The snapshot is taken before any assignment, so it serves both the undo entry and the
    // rollback.
    TkmUndoEntry before = TkmUndoHistory::MakeEntry(ckModify, page, state_.PageIndex(), selected);
    km::Variant v = value;
    if ((item.DeclaredKind & pdUnits) && state_.IsReportPage()) {
        const double pixels = km::design::FromUnits(value.toDouble(), state_.Options.Units);
        // Float rows keep fractional pixels; other rows are rounded.
        v = (item.DeclaredKind & pdFloat) ? km::Variant(pixels) : km::Variant(km::roundToInt(pixels));
    }
    try {
        // Name takes the trimmed text rather than the converted value.
        assignAll(selected, item, isName ? km::Variant(text.trimmed()) : v);
    } catch (...) {
        // Never half applied: every object takes its state back.
        for (const TkmUndoRecord& record : before.Records) {
            // ObjectId and IsSelected are saved and put back around CopyFrom, so the restored view
            // keeps its live identity and selection mark.
            if (record.Copy && record.Index >= 0 && record.Index < page.Count()) {
                TkmView* live = page.Object(record.Index);
                const std::int32_t id = live->ObjectId;
                const bool selectedFlag = live->IsSelected;
                live->CopyFrom(*record.Copy);
                live->ObjectId = id;
                live->IsSelected = selectedFlag;
            }
        }
        // After the rollback the error still reaches the caller.
        throw;
    }
    // Recorded only when an object did change.
    bool changed = false;
    // One view that differs from its snapshot is enough to count as a change.
    for (const TkmUndoRecord& record : before.Records) {
        if (record.Index >= 0 && record.Copy && !TkmUndoHistory::SameAs(*page.Object(record.Index), *record.Copy))
            changed = true;
    }
    if (!changed)
        return Result::Unchanged;
    // An entry is handed back only when it holds records.
    if (!before.Records.empty())
        entry = std::move(before);
    return Result::Changed;
}
