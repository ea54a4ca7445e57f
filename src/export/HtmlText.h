#pragma once

#include <QString>

// Report text as HTML text: "&", "<" and ">" become entities, everything
// else stays as it is.
QString HtmlEscaped(const QString& text);
