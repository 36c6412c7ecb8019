#include "base/ownercallback.h"
#include "base/tracelog.h"

#include <QObject>

namespace OwnerCallback {

QString className(const QObject *owner)
{
    if (!owner)
        return QString();
    const QString name = QLatin1String(owner->metaObject()->className());
    const qsizetype separator = name.lastIndexOf(QLatin1String("::"));
    return separator < 0 ? name : name.mid(separator + 2);
}

namespace detail {

const char *slotFor(const QObject *owner, const QString &ownerClass, std::initializer_list<Route> routes)
{
    if (!owner)
        return nullptr;
    for (const Route &route : routes) {
        if (ownerClass == QLatin1String(route.ownerClass))
            return route.slot;
    }
    return nullptr;
}

bool reportMissing(bool called, const QObject *owner, const char *slot)
{
    if (!called)
        qCWarning(lcWidgets) << "Owner" << owner << "has no slot" << slot;
    return called;
}

} // namespace detail
} // namespace OwnerCallback
