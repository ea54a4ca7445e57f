/*
 * Keeps named values in a vector, found by linear search, or by binary search once the list is
 * sorted. add is the one place new names enter, used by SetVariable and InsertAt; in a sorted list
 * it inserts at the lower bound, so the order holds without sorting again. Every comparison
 * ignores letter case, both for equality and for order.
 */
#include "script/Variables.h"

#include <algorithm>

namespace km::script {

namespace {

// Used both as equality and as order, so "Total" and "TOTAL" name the same item.
int compareNames(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); }

}  // namespace

void TkmVariables::Assign(const TkmVariables& other)
{
    if (&other == this)
        return;
    items_ = other.items_;
    // The sorted flag is copied too, so the copy searches the same way.
    sorted_ = other.sorted_;
}

// The sorted flag is kept, so later additions still go in order.
void TkmVariables::Clear() { items_.clear(); }

std::vector<TkmVariables::Item>::const_iterator TkmVariables::lowerBound(const QString& name) const
{
    // Gives a correct result only while items_ is ordered by compareNames.
    return std::lower_bound(items_.begin(), items_.end(), name,
                            [](const Item& item, const QString& n) { return compareNames(item.name, n) < 0; });
}

int TkmVariables::IndexOf(const QString& name) const
{
    if (sorted_) {
        const auto it = lowerBound(name);
        // The lower bound may be a greater name, so equality is checked before its index is
        // returned.
        return it != items_.end() && compareNames(it->name, name) == 0 ? static_cast<int>(it - items_.begin()) : -1;
    }
    // An unsorted list is searched from the start; the first match wins.
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [&](const Item& item) { return compareNames(item.name, name) == 0; });
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TkmVariables::add(const QString& name)
{
    const int index = IndexOf(name);
    if (index >= 0)
        return index;
    if (sorted_) {
        // Example: names "A" and "C", adding "b" inserts at index 1.
        const auto at = lowerBound(name) - items_.begin();
        items_.insert(items_.begin() + at, Item{name, Variant(0)});
        return static_cast<int>(at);
    }
    items_.push_back(Item{name, Variant(0)});
    return Count() - 1;
}

void TkmVariables::SetVariable(const QString& name, const Variant& value)
{
    const int index = add(name);
    items_[static_cast<std::size_t>(index)].value = value;
}

Variant TkmVariables::GetVariable(const QString& name) const
{
    const int index = IndexOf(name);
    // An absent name gives null here, whereas GetValueAt gives 0 out of range.
    return index >= 0 ? items_[static_cast<std::size_t>(index)].value : Variant::null();
}

QString TkmVariables::GetNameAt(int index) const
{
    return inRange(index) ? items_[static_cast<std::size_t>(index)].name : QString();
}

void TkmVariables::SetNameAt(int index, const QString& name)
{
    if (!inRange(index))
        return;
    items_[static_cast<std::size_t>(index)].name = name;
    // A new name may break the order, so the list is sorted again and the renamed item's index may
    // change.
    if (sorted_)
        SetSorted(true);
}

Variant TkmVariables::GetValueAt(int index) const
{
    return inRange(index) ? items_[static_cast<std::size_t>(index)].value : Variant(0);
}

void TkmVariables::SetValueAt(int index, const Variant& value)
{
    if (inRange(index))
        items_[static_cast<std::size_t>(index)].value = value;
}

void TkmVariables::InsertAt(int index, const QString& name)
{
    const int from = add(name);
    // An existing name is reset to 0 as well.
    items_[static_cast<std::size_t>(from)].value = Variant(0);
    // In a sorted list the name decides the position, and the index is ignored.
    if (sorted_)
        return;
    // add left at least one item, so the range is valid; an index of 10 in a list of 3 moves the
    // item last, a negative one first.
    const int to = std::clamp(index, 0, Count() - 1);
    Item item = std::move(items_[static_cast<std::size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
}

void TkmVariables::DeleteAt(int index)
{
    if (inRange(index))
        items_.erase(items_.begin() + index);
}

void TkmVariables::SetSorted(bool sorted)
{
    sorted_ = sorted;
    // A stable sort keeps names that differ only in case in their current order.
    if (sorted_)
        std::stable_sort(items_.begin(), items_.end(),
                         [](const Item& a, const Item& b) { return compareNames(a.name, b.name) < 0; });
}

}  // namespace km::script
