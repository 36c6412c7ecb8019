#pragma once
// What the input judge (InputJudge) asks of the widget a key or a click
// reaches: whether it is (in) a page, whether it takes input while
// the program waits (a wait's own bar, a long store's progress box).
#include <QEvent>

class QObject;
class QWidget;

namespace InputTargets {

// Whether the widget is (in) a page view, whose keys edit or move in the
// page, or stands for one (its focus proxies lead into it).
bool inPage(const QWidget *widget);
// The widget a key reaches: the widget it was sent to, or the one that has
// the keyboard in the window it was sent to.
QWidget *keyTarget(QObject *watched);
// Whether `watched` is (in) the bar of a wait, which takes clicks meanwhile.
bool inWaitBar(const QObject *watched);
// The progress box of a long store under way: it takes the writer's input.
bool isStoreBox(const QWidget *window);
// Clicks, the wheel, drags and drops, touches.
bool isPointerInput(QEvent::Type type);

} // namespace InputTargets
