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
// pixels): a larger one is made as large as the room; one whose layout
// needs more than the room has its content scroll (scrollWhereLarger). A
// window placed by the program (moved), or shown already, that would reach
// past the room (a place kept from a larger screen, a wizard grown by its
// page) is then moved back into it, its frame too; one not placed is left
// for the system to place. A window that fits where it is is left as it is.
void fitToScreen(QWidget *window);

// The size a window's own area may take on its screen: the screen's
// available geometry less the window's frame (as the window system drew it,
// or before the window first shows, as the style draws one).
QSize room(const QWidget *window);

// Where `least`, the size the window's layout needs, is larger than its
// room, the window's content scrolls (ScrolledForm::aroundWindowContent):
// the window's least size becomes `least` bounded by the room, and a window
// larger than the room is made as large as it. True when the content
// scrolls now and did not before.
bool scrollWhereLarger(QWidget *window, const QSize &least);

// Makes a window `height` high where it is lower (a bar came), at most as
// high as its room, and moves one that has its place up where its frame
// would reach past the foot of the room (one about to show is placed by
// the system, or centred over its parent, at its new size).
void growWithinScreen(QWidget *window, int height);

// A window lower than its layout needs at its width, wrapped lines counted
// (its least size leaves them out: a wizard's page of wrapped text), grows
// to that height within the room; where the room is lower, its content
// scrolls (scrollWhereLarger).
void growToWrappedLines(QWidget *window);

// A default size grown to the size the window's layout asks for (its size
// hint) where it is smaller: for a window whose forms the default would
// show cut. Its screen bounds it as the window opens (fitToScreen).
QSize grownToHint(QWidget *window, const QSize &defaultSize);

// A default place for a window `size` large that opens beside another one
// placed at the top left of the screen (the to-do manager beside the journal
// manager at the first start): its frame in the lower right corner of the
// room its screen offers, so that it hides as little of the other as the
// screen allows.
QPoint lowerRightCorner(const QWidget *window, const QSize &size);

} // namespace WindowGeometry
