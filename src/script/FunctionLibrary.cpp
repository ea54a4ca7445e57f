/*
 * Keeps the expression builder's catalogue of function descriptions, and the base class of
 * function libraries. A library looks up a called name in its name list and passes the position to
 * its Compute. Describe records a description in a TkmInstalledFunctions together with the
 * library's dynamic class name, so RemoveLibrary can later drop all of that class's entries.
 */
#include "script/FunctionLibrary.h"

#include "platform/KmLocale.h"

#include <algorithm>
#include <typeinfo>

namespace km::script {

namespace {


void sortCaseless(QStringList& list)
{
    std::sort(list.begin(), list.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

}  // namespace

void TkmInstalledFunctions::Add(const TkmFunctionLibrary* library, const QString& name, const QString& category,
                                const QString& description)
{
    if (category.isEmpty())
        return;
    for (const TkmFunctionDesc& d : items_) {
        // Duplicates are found by exact name, while DescriptionOf ignores case. So "Sum" and "SUM"
        // can both be stored, and the earlier one is returned.
        if (d.Name == name)
            return;
    }
    // typeid on the dereferenced polymorphic object gives its dynamic class; a null library stores
    // an empty class name.
    items_.push_back({library, library ? typeid(*library).name() : std::string(), name, category, description});
}

QString TkmInstalledFunctions::DescriptionOf(const QString& name) const
{
    for (const TkmFunctionDesc& d : items_) {
        if (d.Name.compare(name, Qt::CaseInsensitive) == 0)
            return d.Description;
    }
    return {};
}

QStringList TkmInstalledFunctions::Categories() const
{
    QStringList list;
    for (const TkmFunctionDesc& d : items_) {
        if (!list.contains(d.Category))
            list << d.Category;
    }
    sortCaseless(list);
    return list;
}

QStringList TkmInstalledFunctions::NamesIn(const QString& category) const
{
    // The localized "all functions" text, compared exactly, selects every entry whatever its
    // category.
    const bool all = category == LoadText(km::txt::AllFunctions);
    QStringList list;
    for (const TkmFunctionDesc& d : items_) {
        if (all || d.Category.compare(category, Qt::CaseInsensitive) == 0)
            list << d.Name;
    }
    sortCaseless(list);
    return list;
}

void TkmInstalledFunctions::RemoveLibrary(const TkmFunctionLibrary& library)
{
    const std::string cls = typeid(library).name();
    // Removes by class name, so entries from every instance of that class go, not only this
    // object's.
    std::erase_if(items_, [&cls](const TkmFunctionDesc& d) { return d.LibraryClass == cls; });
}

TkmFunctionLibrary::TkmFunctionLibrary(QStringList names) : names_(std::move(names)) {}

TkmFunctionLibrary::~TkmFunctionLibrary() = default;

bool TkmFunctionLibrary::TryCall(const QString& name, const Variant& p1, const Variant& p2, const Variant& p3,
                                 Variant& value)
{
    for (qsizetype i = 0; i < names_.size(); ++i) {
        // The first name matching with letter case ignored wins; its list position is the function
        // number.
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) {
            Compute(static_cast<int>(i), p1, p2, p3, value);
            return true;
        }
    }
    return false;
}

void TkmFunctionLibrary::Describe(TkmInstalledFunctions& installed, const QString& name, int category,
                                  int description) const
{
    installed.Add(this, name, LoadText(category), LoadText(description));
}

}  // namespace km::script
