/*
 * Keeps an object's property descriptions in PropRecs. Properties() calls RegisterProperties
 * whenever the list is empty, and FindProperty scans that list for a name that matches without
 * regard to case, returning a pointer into it or null. The base property reads, writes and method
 * calls do nothing and return an empty variant.
 */
#include "model/KmObject.h"

#include "stream/TextUtils.h"

void TkmObject::AssignProperty(const QString&, const km::Variant&) {}

km::Variant TkmObject::ReadProperty(const QString&) { return {}; }

km::Variant TkmObject::CallMethod(const QString&, const km::Variant&, const km::Variant&, const km::Variant&)
{
    return {};
}

const std::vector<TkmPropRec>& TkmObject::Properties()
{
    if (PropRecs.empty())
        RegisterProperties();
    return PropRecs;
}

const TkmPropRec* TkmObject::FindProperty(const QString& name)
{
    for (const TkmPropRec& p : Properties()) {
        if (p.PropName.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

void TkmObject::AddProperty(const QString& name, std::uint16_t type, const QString& editor)
{
    // Only the first 32 characters of the name are kept.
    PropRecs.push_back(TkmPropRec{name.left(32), type, {}, {}, editor});
}

void TkmObject::AddEnumProperty(const QString& name, std::uint16_t type, const QString& enumNames,
                                const QList<km::Variant>& values)
{
    PropRecs.push_back(TkmPropRec{name.left(32), type, km::SplitItems(enumNames), values, QString()});
}
