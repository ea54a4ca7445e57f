#pragma once

#include "platform/Variant.h"

#include <QString>

#include <functional>
#include <memory>

namespace km {

// A record filter in the syntax of the "Filter" property:
//   Country = 'Germany' AND (Amount >= 100 OR Name LIKE 'A*') AND NOT Paid
//   Note IS NULL, [Order Date] <> '2020-01-01'
// Comparisons: = <> != < > <= >=, LIKE with * or % (any run) and ? or _
// (one character), IS [NOT] NULL; operands are field names (bare or in
// brackets), quoted strings, numbers, TRUE, FALSE and NULL. A bare field
// name alone tests the field for truth. A comparison with a null is false.
class FilterExpression {
public:
    using FieldReader = std::function<Variant(const QString& fieldName)>;

    // Raises SqlError for text that is not a filter.
    explicit FilterExpression(const QString& text);
    ~FilterExpression();
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

    bool Matches(const FieldReader& field) const;

    struct Node;

private:
    std::unique_ptr<Node> root_;
};

}  // namespace km
