/*
 * Keeps one hidden QObject that parents the components of dialog pages, and finds those components
 * by name or by dotted path. Every lookup goes over direct children only and compares names
 * without regard to case. ComponentPath produces the short form of a path that FindComponentByPath
 * accepts back with the same owner.
 */
#include "data/Components.h"

QObject& DialogForm()
{
    // The form is a function-local static built on first use. It is named only once, so paths can
    // start with "DialogForm".
    static QObject form;
    if (form.objectName().isEmpty())
        form.setObjectName(QStringLiteral("DialogForm"));
    return form;
}

namespace {

// Returns the first direct child in children() order whose name matches. An empty name never
// matches.
QObject* ChildNamed(const QObject* container, const QString& name)
{
    if (!container || name.isEmpty())
        return nullptr;
    for (QObject* child : container->children())
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

}  // namespace

QObject* FindComponentByPath(QObject* owner, const QString& path)
{
    const QStringList parts = path.trimmed().split(QLatin1Char('.'));
    // An empty or blank path splits into one empty part, and ChildNamed returns null for it.
    if (parts.size() == 1) {
        if (QObject* found = ChildNamed(owner, parts[0]))
            return found;
        return ChildNamed(&DialogForm(), parts[0]);
    }
    QObject* form = nullptr;
    // The first part can be DialogForm itself, the owner's own name, or a form under DialogForm.
    // Example: "DialogForm.Query1" starts at DialogForm and then finds Query1 there.
    if (parts[0].compare(DialogForm().objectName(), Qt::CaseInsensitive) == 0)
        form = &DialogForm();
    else if (owner && parts[0].compare(owner->objectName(), Qt::CaseInsensitive) == 0)
        form = owner;
    else
        form = ChildNamed(&DialogForm(), parts[0]);
    // Each further part goes one level deeper, and the walk stops at null as soon as a level is
    // missing.
    for (qsizetype i = 1; form && i < parts.size(); ++i)
        form = ChildNamed(form, parts[i]);
    return form;
}

QStringList ListComponents(const std::function<bool(const QObject*)>& isClass, const QObject* except)
{
    QStringList names;
    // Only direct children of DialogForm are listed. Unnamed children are skipped because no path
    // could reach them.
    for (const QObject* child : DialogForm().children())
        if (child != except && !child->objectName().isEmpty() && isClass(child))
            names << child->objectName();
    return names;
}

QString ComponentPath(const QObject* component, const QObject* owner)
{
    if (!component)
        return QString();
    const QObject* container = component->parent();
    if (!container || container == owner || container == &DialogForm())
        return component->objectName();
    // Only the immediate container is prefixed, so a component nested deeper is given a two-part
    // path.
    return container->objectName() + QLatin1Char('.') + component->objectName();
}
