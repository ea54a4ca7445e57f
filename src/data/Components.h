#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The hidden form that owns the components of dialog pages (connections,
// tables, queries, their data sources and report datasets); they are found
// here by name.
QObject& DialogForm();

// A path without a dot names a component of `owner` (or, failing that, of
// DialogForm); "A.B" names component B of the top-level form A, "A.B.C"
// component C of container B in A. Names are matched without regard to
// letter case. Nothing when not found.
QObject* FindComponentByPath(QObject* owner, const QString& path);

// Names of the components of DialogForm that satisfy `isClass`, `except`
// left out, in creation order.
QStringList ListComponents(const std::function<bool(const QObject*)>& isClass, const QObject* except = nullptr);

// The name by which `owner` reaches `component`: the bare name when it
// belongs to `owner`, else the name of its container, a dot and its name.
QString ComponentPath(const QObject* component, const QObject* owner);
