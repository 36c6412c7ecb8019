#pragma once
#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

// A window's size and position in the settings store, one group per window
// (keys "size" and "pos").
namespace WindowGeometry {

// Gives the window its stored size and position (the defaults when none is
// stored), then fits it to its screen (fitToScreen).
void restore(QWidget *window, const QString &group, const QSize &defaultSize, const QPoint &defaultPos);
void save(const QWidget *window, const QString &group);

// A window never opens larger than the room its screen offers (the
// screen's available geometry less the window's frame), whatever size was
// stored or given, at any scale (at double scale a screen offers half its
// pixels): a larger one is made as large as the room, or as small as its
// layout lets it be. A window placed by the program (moved) whose own area
// would reach past the room (a place kept from a larger screen) is then
// moved back into it, its frame too; one not placed is left for the system
// to place. A window that fits where it is is left as it is.
void fitToScreen(QWidget *window);

// A default size grown to the size the window's layout asks for (its size
// hint) where it is smaller: for a window whose forms the default would
// show cut. Its screen bounds it as the window opens (fitToScreen).
QSize grownToHint(QWidget *window, const QSize &defaultSize);

} // namespace WindowGeometry
