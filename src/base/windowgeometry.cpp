#include "base/windowgeometry.h"

#include <QSettings>
#include <QWidget>

namespace WindowGeometry {

void restore(QWidget *window, const QString &group, const QSize &defaultSize, const QPoint &defaultPos)
{
    QSettings settings;
    settings.beginGroup(group);
    window->resize(settings.value(QStringLiteral("size"), defaultSize).toSize());
    window->move(settings.value(QStringLiteral("pos"), defaultPos).toPoint());
}

void save(const QWidget *window, const QString &group)
{
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("size"), window->size());
    settings.setValue(QStringLiteral("pos"), window->pos());
}

} // namespace WindowGeometry
