#pragma once

#include "platform/Variant.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace km::script {

class TkmFunctionLibrary;

// One entry of the expression builder's function list.
struct TkmFunctionDesc {
    const TkmFunctionLibrary* Library = nullptr;
    // Class of the describing library, so that its descriptions can be
    // removed after the library itself is gone.
    std::string LibraryClass;
    QString Name;
    QString Category;
    // Syntax, "/", then a one-line explanation.
    QString Description;
};

// The descriptions of functions, operators and variables offered by the
// expression builder, in the order they were added.
class TkmInstalledFunctions {
public:
    // Ignores a second description of the same name (compared exactly) and
    // one without a category.
    void Add(const TkmFunctionLibrary* library, const QString& name, const QString& category,
             const QString& description);
    // Letter case ignored; empty when absent.
    QString DescriptionOf(const QString& name) const;
    // The distinct categories, sorted.
    QStringList Categories() const;
    // Names of a category (letter case ignored), sorted; the "all functions"
    // category lists every name.
    QStringList NamesIn(const QString& category) const;
    // Removes the descriptions added by libraries of the same class.
    void RemoveLibrary(const TkmFunctionLibrary& library);
    int Count() const { return static_cast<int>(items_.size()); }
    const TkmFunctionDesc& At(int index) const { return items_.at(static_cast<std::size_t>(index)); }

private:
    std::vector<TkmFunctionDesc> items_;
};

// A set of functions callable from expressions. The position of a name in
// the name list is the function number handed to Compute.
class TkmFunctionLibrary {
public:
    explicit TkmFunctionLibrary(QStringList names);
    virtual ~TkmFunctionLibrary();
    TkmFunctionLibrary(const TkmFunctionLibrary&) = delete;
    TkmFunctionLibrary& operator=(const TkmFunctionLibrary&) = delete;

    // False when the name (letter case ignored) is not one of the library's;
    // otherwise computes the call into value. The arguments are the
    // unevaluated argument texts.
    bool TryCall(const QString& name, const Variant& p1, const Variant& p2, const Variant& p3, Variant& value);
    const QStringList& Names() const { return names_; }

protected:
    virtual void Compute(int number, const Variant& p1, const Variant& p2, const Variant& p3, Variant& value) = 0;
    // Adds a description with this library as its owner; category and
    // description are resource text numbers.
    void Describe(TkmInstalledFunctions& installed, const QString& name, int category, int description) const;

private:
    QStringList names_;
};

}  // namespace km::script
