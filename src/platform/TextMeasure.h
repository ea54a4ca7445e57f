#pragma once

#include <QFont>
#include <QHash>
#include <QStringView>

#include <memory>

namespace km {

// Widths of text in one font, summed from cached per-character advances, so
// measuring never shapes the same characters twice. Kerning is off in every
// font the system draws with, which makes a text's width the sum of its
// characters' advances.
class CharWidths {
public:
    explicit CharWidths(const QFont& font);

    int width(QStringView text) const;
    int width(QChar c) const;

    // The thread's instance for a font, made on first use.
    static const CharWidths& of(const QFont& font);

private:
    int measure(char16_t c) const;

    QFont font_;
    mutable QHash<char16_t, int> cache_;
    int latin1_[256];
};

}  // namespace km
