#pragma once

#include <QString>

// A date format of the program's notation (y year, m month, d day, text in
// quotes) in the notation of Qt's date widgets.
QString QtDateFormat(const QString& format);
