#pragma once
#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

// A window's size and position in the settings store, one group per window
// (keys "size" and "pos").
namespace WindowGeometry {

void restore(QWidget *window, const QString &group, const QSize &defaultSize, const QPoint &defaultPos);
void save(const QWidget *window, const QString &group);

} // namespace WindowGeometry
