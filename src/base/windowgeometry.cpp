#include "base/windowgeometry.h"

#include "base/scrolledform.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace {

// The window's frame: as the window system drew it, or before the window
// first shows, a title bar and thin borders as the style draws them.
QMargins frameOf(const QWidget *window)
{
    if (const QWindow *shown = window->windowHandle()) {
        const QMargins margins = shown->frameMargins();
        if (!margins.isNull())
            return margins;
    }
    const int border = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return {border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border};
}

// Whether the window has its place: one the program moved, or one on the
// screen already (a wizard grown by its page), not one about to be placed
// by the system or centred over its parent as it shows.
bool isPlaced(const QWidget *window)
{
    return window->testAttribute(Qt::WA_Moved) || (window->windowHandle() && window->windowHandle()->isVisible());
}

QScreen *screenOf(const QWidget *window)
{
    if (window->testAttribute(Qt::WA_Moved)) {
        if (QScreen *at = QGuiApplication::screenAt(window->geometry().center()))
            return at;
    }
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

} // namespace

namespace WindowGeometry {

void restore(QWidget *window, const QString &group, const QSize &defaultSize, const QPoint &defaultPos)
{
    QSettings settings;
    settings.beginGroup(group);
    window->resize(settings.value(QStringLiteral("size"), defaultSize).toSize());
    window->move(settings.value(QStringLiteral("pos"), defaultPos).toPoint());
    fitToScreen(window);
}

void save(const QWidget *window, const QString &group)
{
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("size"), window->size());
    settings.setValue(QStringLiteral("pos"), window->pos());
}

void fitToScreen(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect whole = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    const QSize space = whole.marginsRemoved(frame).size();
    // The size it shows at: as large as its layout needs at the least.
    window->ensurePolished();
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    QSize shown = window->size().expandedTo(least);
    const bool fits = shown.width() <= space.width() && shown.height() <= space.height();
    const bool placed = isPlaced(window);
    if (fits && (!placed || whole.contains(QRect(window->pos(), shown.grownBy(frame)))))
        return;
    if (scrollWhereLarger(window, least)) // its least size is the room's now, with a scroll bar
        shown = shown.boundedTo(space).expandedTo(window->minimumSize());
    if (!fits)
        window->resize(shown.boundedTo(space));
    if (!placed)
        return;
    // Its frame's top left corner within the room, as far as its size lets.
    const QSize outer = shown.boundedTo(space).grownBy(frame);
    const int x = qBound(whole.left(), window->x(), qMax(whole.left(), whole.right() + 1 - outer.width()));
    const int y = qBound(whole.top(), window->y(), qMax(whole.top(), whole.bottom() + 1 - outer.height()));
    window->move(x, y);
}

QSize room(const QWidget *window)
{
    const QScreen *screen = screenOf(window);
    return screen ? screen->availableGeometry().marginsRemoved(frameOf(window)).size() : QSize();
}

bool scrollWhereLarger(QWidget *window, const QSize &least)
{
    const QSize space = room(window);
    if (!space.isValid() || (least.width() <= space.width() && least.height() <= space.height())
        || !ScrolledForm::aroundWindowContent(window))
        return false;
    // Where the room is larger than the content needs, the window keeps
    // the content whole, with room for the scroll bar of the other way;
    // where it is not, the content scrolls.
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    QSize kept = least;
    if (least.height() > space.height())
        kept.rwidth() += bar;
    if (least.width() > space.width())
        kept.rheight() += bar;
    window->setMinimumSize(kept.boundedTo(space));
    if (window->width() > space.width() || window->height() > space.height())
        window->resize(window->size().boundedTo(space));
    return true;
}

void growWithinScreen(QWidget *window, int height)
{
    const QScreen *screen = screenOf(window);
    if (!screen || height <= window->height())
        return;
    const QRect whole = screen->availableGeometry();
    window->resize(window->width(), qMin(height, room(window).height()));
    const QRect frame = window->frameGeometry();
    if (isPlaced(window) && frame.bottom() > whole.bottom())
        window->move(window->x(), qMax(whole.top(), window->y() - (frame.bottom() - whole.bottom())));
}

void growToWrappedLines(QWidget *window)
{
    const QLayout *layout = window->layout();
    if (!layout || !layout->hasHeightForWidth())
        return;
    const int needed = layout->totalMinimumHeightForWidth(window->width());
    if (needed <= window->height())
        return;
    scrollWhereLarger(window, QSize(window->minimumWidth(), needed));
    growWithinScreen(window, needed);
}

QSize grownToHint(QWidget *window, const QSize &defaultSize)
{
    window->ensurePolished();
    return defaultSize.expandedTo(window->sizeHint());
}

QPoint lowerRightCorner(const QWidget *window, const QSize &size)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return {};
    const QRect whole = screen->availableGeometry();
    const QSize outer = size.grownBy(frameOf(window));
    return {qMax(whole.left(), whole.right() + 1 - outer.width()),
            qMax(whole.top(), whole.bottom() + 1 - outer.height())};
}

} // namespace WindowGeometry
