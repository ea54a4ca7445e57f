#pragma once

#include "model/View.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

using TkmViewFactory = std::function<std::unique_ptr<TkmView>()>;
// Draws a class's palette picture when a window first asks for it, so that a
// program without windows never draws one.
using TkmPictureMaker = std::function<QImage()>;

// An add-in object class: shapes, rich text, dialog controls, data components.
struct TkmAddInObjectInfo {
    QString ClassName;
    TkmViewFactory Create;
    TkmPictureMaker MakeButtonPicture;
    QString ButtonHint;
    bool IsControl = false;  // a dialog-page control

    // Null when the class has none.
    QImage ButtonPicture() const { return MakeButtonPicture ? MakeButtonPicture() : QImage(); }
};

// Add-in classes in registration order; a class is listed once.
void RegisterObject(const QString& className, TkmViewFactory factory, TkmPictureMaker picture, const QString& hint);
void RegisterControl(const QString& className, TkmViewFactory factory, TkmPictureMaker picture, const QString& hint);
void UnregisterObject(const QString& className);
const QList<TkmAddInObjectInfo>& AddInObjects();

// The built-in view classes register themselves under their kind code.
void RegisterViewKind(std::uint8_t kind, TkmViewFactory factory);

// A new view of the kind (the registered add-in class named for kind 10)
// with the next ObjectId, or nothing for an unknown kind. An unknown add-in
// class sets ErrorFlag, appends its name to ErrorText and raises
// ClassNotFoundError.
std::unique_ptr<TkmView> CreateObject(std::uint8_t kind, const QString& className);

// Enumeration names (";"-separated, valued 0, 1, ...) that scripts know as
// constants; a view class registers its lists when it is first made. The
// listener (the script layer) hears of every list, the ones registered
// before it came first.
void RegisterEnumNames(const QString& joinedNames);
void SetEnumNamesListener(std::function<void(const QString& joinedNames)> listener);

// Serial numbers handed to created views, one more per view.
std::int32_t NextObjectId();
