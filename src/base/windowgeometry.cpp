#include "base/windowgeometry.h"

#include <QGuiApplication>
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
    const QRect room = screen->availableGeometry();
    // The size it shows at: as large as its layout needs at the least.
    window->ensurePolished();
    const QSize shown = window->size().expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    const bool fits = shown.width() <= room.width() && shown.height() <= room.height();
    const bool placed = window->testAttribute(Qt::WA_Moved);
    if (fits && (!placed || room.contains(QRect(window->pos(), shown))))
        return;
    const QMargins frame = frameOf(window);
    if (!fits)
        window->resize(shown.boundedTo(room.marginsRemoved(frame).size()));
    if (!placed)
        return;
    // Its frame's top left corner within the room, as far as its size lets.
    const QSize outer = shown.boundedTo(room.marginsRemoved(frame).size()).grownBy(frame);
    const int x = qBound(room.left(), window->x(), qMax(room.left(), room.right() + 1 - outer.width()));
    const int y = qBound(room.top(), window->y(), qMax(room.top(), room.bottom() + 1 - outer.height()));
    window->move(x, y);
}

QSize grownToHint(QWidget *window, const QSize &defaultSize)
{
    window->ensurePolished();
    return defaultSize.expandedTo(window->sizeHint());
}

} // namespace WindowGeometry
