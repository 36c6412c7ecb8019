#pragma once
#include <QMetaObject>
#include <QMetaType>
#include <QString>

#include <initializer_list>

class QObject;

// How the shared widgets call back the window they sit in. A widget knows
// its owner by class name (given by the owner, or read from its meta-object)
// and holds a table of the owner classes it calls and the slot each one
// declares; a window takes part by declaring a slot of that name. Owners of
// any other class are not called.
namespace OwnerCallback {

struct Route
{
    const char *ownerClass;
    const char *slot;
};

// The class name of the owner's meta-object, without namespaces.
QString className(const QObject *owner);

namespace detail {
const char *slotFor(const QObject *owner, const QString &ownerClass, std::initializer_list<Route> routes);
bool reportMissing(bool called, const QObject *owner, const char *slot);
} // namespace detail

// Calls the slot that the table gives for `ownerClass` on `owner` with the
// arguments; returns whether a call was made.
template<class... Args>
bool call(QObject *owner, const QString &ownerClass, std::initializer_list<Route> routes, Args... args)
{
    const char *slot = detail::slotFor(owner, ownerClass, routes);
    if (!slot)
        return false;
    const bool called = QMetaObject::invokeMethod(owner, slot, Qt::DirectConnection,
                                                  QArgument<Args>(QMetaType::fromType<Args>().name(), args)...);
    return detail::reportMissing(called, owner, slot);
}

} // namespace OwnerCallback
