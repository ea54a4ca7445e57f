#pragma once

#include "platform/Font.h"
#include "platform/Variant.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// How a published option of an export filter is typed.
enum class TkmOptionType { Boolean, Integer, Real, Char, Text, Color, Enum, Set };

// One published option: its name, type and how it is read and changed.
// Enumerations hold the index of their member; sets hold one bit per member
// (the first member is bit 0).
struct TkmFilterOption {
    QString Name;
    TkmOptionType Type = TkmOptionType::Boolean;
    QStringList Members;
    std::function<km::Variant()> Get;
    std::function<void(const km::Variant&)> Set;
};

// The published options of a filter, bound to its fields. Names are matched
// without regard to case; nested settings use dotted names
// ("Navigator.Position").
class TkmFilterOptions {
public:
    void Add(const QString& name, bool& value);
    void Add(const QString& name, int& value);
    void Add(const QString& name, QString& value);
    // A character option; assigning an empty text keeps the old character.
    void Add(const QString& name, QChar& value);
    // A scale: anything but a positive finite number sets it to 1.
    void AddScale(const QString& name, double& value);
    void AddReal(const QString& name, double& value);
    void AddColor(const QString& name, km::Color& value);
    void AddEnum(const QString& name, int& value, const QStringList& members);
    void AddSet(const QString& name, unsigned& bits, const QStringList& members);
    // Any other binding.
    void Add(TkmFilterOption option);

    const std::vector<TkmFilterOption>& List() const { return options_; }
    const TkmFilterOption* Find(const QString& name) const;

    // Raise km::Error for unknown names and values of the wrong kind.
    km::Variant Read(const QString& name) const;
    void Assign(const QString& name, const km::Variant& value);
    // From text as typed on a command line: booleans "true"/"false",
    // numbers with a point, enumerations and sets by member names (sets
    // comma-separated), colours as numbers ("0xBBGGRR" or decimal).
    void AssignText(const QString& name, const QString& text);
    // The value as such text.
    QString ReadText(const QString& name) const;

private:
    const TkmFilterOption& Get(const QString& name) const;
    std::vector<TkmFilterOption> options_;
};
