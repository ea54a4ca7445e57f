#pragma once

#include "platform/Variant.h"

#include <QString>

#include <vector>

namespace km::script {

// An ordered list of named values: global script variables, constants,
// dictionary variables and aggregate accumulators. Names are unique and
// compared without regard to letter case; setting an existing name replaces
// its value. When sorted, the list keeps its names in order and finds them by
// binary search.
class TkmVariables {
public:
    // Clears the list, then copies every pair of the other list in order.
    void Assign(const TkmVariables& other);
    void Clear();
    void SetVariable(const QString& name, const Variant& value);
    // Null when the name is absent.
    Variant GetVariable(const QString& name) const;
    int IndexOf(const QString& name) const;
    int Count() const { return static_cast<int>(items_.size()); }
    // Empty text when out of range.
    QString GetNameAt(int index) const;
    void SetNameAt(int index, const QString& name);
    // Integer 0 when out of range.
    Variant GetValueAt(int index) const;
    // Ignored when out of range.
    void SetValueAt(int index, const Variant& value);
    // Adds the name with the value 0 (or sets an existing one to 0) and moves
    // it to the index. A sorted list keeps its order instead.
    void InsertAt(int index, const QString& name);
    // Ignored when out of range.
    void DeleteAt(int index);
    void SetSorted(bool sorted);

private:
    struct Item {
        QString name;
        Variant value;
    };

    bool inRange(int index) const { return index >= 0 && index < Count(); }
    // Where the name stands or, in a sorted list, where it would go.
    std::vector<Item>::const_iterator lowerBound(const QString& name) const;
    // Index of the name, adding it with the value 0 when absent.
    int add(const QString& name);

    std::vector<Item> items_;
    bool sorted_ = false;
};

}  // namespace km::script
