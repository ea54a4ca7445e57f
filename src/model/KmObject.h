#pragma once

#include "platform/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Property-type bits: how the object inspector shows a property. A property
// registered with type 0 is reachable by scripts and by name only.
enum TkmPropType : std::uint16_t {
    pdString = 1,
    pdInteger = 2,
    pdFloat = 4,
    pdBoolean = 8,
    pdColor = 16,
    pdEnum = 32,
    pdEditor = 64,
    pdUnits = 128,
    pdSingle = 256,
};

// One named property of an object.
struct TkmPropRec {
    QString PropName;  // at most 32 characters; matched without regard to case
    std::uint16_t PropType = 0;
    QStringList EnumNames;
    QList<km::Variant> EnumValues;
    // The dialog that edits the property, named for the designer to open
    // ("TagEditor", "MemoEditor", "RestrictionsEditor", ...); empty for none.
    QString Editor;
};

// Root of everything with named, script-reachable properties.
class TkmObject {
public:
    TkmObject() = default;
    TkmObject(const TkmObject&) = delete;
    TkmObject& operator=(const TkmObject&) = delete;
    virtual ~TkmObject() = default;

    virtual void AssignProperty(const QString& name, const km::Variant& value);
    virtual km::Variant ReadProperty(const QString& name);
    // Method names arrive upper-cased.
    virtual km::Variant CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                                   const km::Variant& arg3);
    virtual void RegisterProperties() { PropRecs.clear(); }

    // The property list, built on first use.
    const std::vector<TkmPropRec>& Properties();
    const TkmPropRec* FindProperty(const QString& name);
    bool HasProperty(const QString& name) { return FindProperty(name) != nullptr; }

protected:
    // Appends a property description; enumNames is a ";"-separated text.
    void AddProperty(const QString& name, std::uint16_t type, const QString& editor = QString());
    void AddEnumProperty(const QString& name, std::uint16_t type, const QString& enumNames,
                         const QList<km::Variant>& values);

    std::vector<TkmPropRec> PropRecs;
};
