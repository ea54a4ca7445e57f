#pragma once

#include <QLoggingCategory>

// What the data components of a dialog page could not do while a template
// was read (open a connection or a dataset, make a link) and went on
// without: the rest of the template loads, and the report says so when it
// needs the component.
Q_DECLARE_LOGGING_CATEGORY(lcDataComponents)
