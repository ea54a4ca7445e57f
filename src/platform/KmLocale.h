#pragma once

#include "platform/TextIds.h"

#include <QString>

#include <functional>

// The program's texts, looked up by number: designer window and command
// texts from 53000, shared texts from 55000, function descriptions from 55360.
class TkmLocale {
public:
    // Asked first; a non-empty answer replaces the built-in text.
    std::function<QString(int identifier)> OnLoadText;

    QString LoadText(int identifier) const;

    static TkmLocale& Instance();
};

// The text with that number from the single locale instance.
QString LoadText(int identifier);
