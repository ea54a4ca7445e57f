#pragma once

#include <QString>

#include <exception>

class TkmObject;

// Where a name with an optional dot ("Memo1.Left", "Page2.Left", "Left")
// points: the object and the property of it.
struct TkmPropertyRef {
    TkmObject* Object = nullptr;
    QString Property;
};

// Splits X.P at the first dot: "PAGE" + digit addresses a template page of
// the current report, otherwise X is an object of the report or, failing
// that, the whole text is a property of the current object.
TkmPropertyRef FindObjectProperty(const QString& text);

// Records an error raised while a report is prepared: sets ErrorFlag,
// composes ErrorText with the current object and report, and asks the outer
// report to stop.
void ReportError(const std::exception& error);
