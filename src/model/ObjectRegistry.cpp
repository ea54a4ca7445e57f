/*
 * Keeps process-wide registries, each in a function-local static: add-in classes by name in
 * registration order, built-in view factories by kind code, and enumeration name lists with one
 * optional listener. CreateObject is the one path from a kind and class name to a new view. Its
 * first call registers the built-in views. Kind okAddIn searches the add-in list by name, and
 * other kinds use the kind table. Every view it returns gets the next serial id. Lists registered
 * before SetEnumNamesListener are replayed to that listener when it is set.
 */
#include "model/ObjectRegistry.h"

#include "model/BuiltInViews.h"
#include "model/EngineState.h"
#include "platform/Error.h"

#include <QHash>

#include <atomic>

namespace {

// A function-local static exists on first use, so registrations work whatever order static
// initializers run in.
QList<TkmAddInObjectInfo>& addIns()
{
    static QList<TkmAddInObjectInfo> list;
    return list;
}

QHash<std::uint8_t, TkmViewFactory>& viewKinds()
{
    static QHash<std::uint8_t, TkmViewFactory> kinds;
    return kinds;
}

void registerAddIn(const QString& className, TkmViewFactory factory, TkmPictureMaker picture, const QString& hint,
                   bool isControl)
{
    // A repeated name is ignored rather than replaced: the first factory, picture and hint for a
    // class stay, and names are compared case-sensitively.
    for (const TkmAddInObjectInfo& info : addIns()) {
        if (info.ClassName == className)
            return;
    }
    addIns().append(TkmAddInObjectInfo{className, std::move(factory), std::move(picture), hint, isControl});
}

}  // namespace

void RegisterObject(const QString& className, TkmViewFactory factory, TkmPictureMaker picture, const QString& hint)
{
    registerAddIn(className, std::move(factory), std::move(picture), hint, false);
}

void RegisterControl(const QString& className, TkmViewFactory factory, TkmPictureMaker picture, const QString& hint)
{
    registerAddIn(className, std::move(factory), std::move(picture), hint, true);
}

void UnregisterObject(const QString& className)
{
    // Removes every entry with that name; an unknown name leaves the list unchanged.
    addIns().removeIf([&](const TkmAddInObjectInfo& info) { return info.ClassName == className; });
}

const QList<TkmAddInObjectInfo>& AddInObjects() { return addIns(); }

// insert replaces any factory already stored under that kind.
void RegisterViewKind(std::uint8_t kind, TkmViewFactory factory) { viewKinds().insert(kind, std::move(factory)); }

namespace {

struct EnumNames {
    QStringList lists;
    std::function<void(const QString&)> listener;
};

EnumNames& enumNames()
{
    static EnumNames names;
    return names;
}

}  // namespace

void RegisterEnumNames(const QString& joinedNames)
{
    EnumNames& names = enumNames();
    // The same joined text registered twice is stored once and reported to the listener once.
    if (names.lists.contains(joinedNames))
        return;
    names.lists << joinedNames;
    if (names.listener)
        names.listener(joinedNames);
}

void SetEnumNamesListener(std::function<void(const QString& joinedNames)> listener)
{
    EnumNames& names = enumNames();
    names.listener = std::move(listener);
    // Replays every stored list in registration order so a late listener still hears all of them;
    // an empty function only clears the listener.
    if (names.listener) {
        for (const QString& list : names.lists)
            names.listener(list);
    }
}

std::int32_t NextObjectId()
{
    // Post-increment returns the old value, so ids start at 0: first call 0, second 1. The atomic
    // keeps concurrent callers from getting the same id.
    static std::atomic<std::int32_t> counter = 0;
    return counter++;
}

std::unique_ptr<TkmView> CreateObject(std::uint8_t kind, const QString& className)
{
    // Static initialization runs RegisterBuiltInViews exactly once, on the first CreateObject
    // call.
    static const bool builtInsRegistered = (RegisterBuiltInViews(), true);
    Q_UNUSED(builtInsRegistered);
    std::unique_ptr<TkmView> view;
    if (kind == okAddIn) {
        for (const TkmAddInObjectInfo& info : addIns()) {
            // The first entry with an exactly matching name wins.
            if (info.ClassName == className) {
                view = info.Create();
                view->ObjKind = okAddIn;
                break;
            }
        }
        if (!view) {
            TkmEngineState& engine = Engine();
            engine.ErrorFlag = true;
            // ErrorText keeps earlier text, and each missing class appends its name plus a
            // carriage return; the exception carries the whole accumulated text.
            engine.ErrorText += className + QLatin1Char('\r');
            throw km::ClassNotFoundError(engine.ErrorText);
        }
    } else if (const auto it = viewKinds().constFind(kind); it != viewKinds().constEnd()) {
        view = it.value()();
    } else {
        // An unknown kind returns nothing without using up an object id.
        return nullptr;
    }
    view->ObjectId = NextObjectId();
    return view;
}
