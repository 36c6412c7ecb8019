#include "input/windowkeyboard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Whether `window` is `owner` or one of its boxes and dialogs.
bool belongsTo(const QWidget *window, const QWidget *owner)
{
    for (const QWidget *w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w == owner)
            return true;
    }
    return false;
}

} // namespace

void WindowKeyboard::start()
{
    static QPointer<WindowKeyboard> follower;
    if (!follower)
        follower = new WindowKeyboard(QCoreApplication::instance());
}

WindowKeyboard::WindowKeyboard(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &WindowKeyboard::focusMoved);
}

bool WindowKeyboard::takesKeyboard(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return window->isWindow() && (type == Qt::Window || type == Qt::Dialog)
           && !window->testAttribute(Qt::WA_ShowWithoutActivating) && !window->testAttribute(Qt::WA_DontShowOnScreen)
           && !window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

bool WindowKeyboard::isBlocked(const QWidget *window)
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!window || !modal || modal == window || modal->isAncestorOf(window))
        return false;
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    // A window-modal dialog keeps input from the windows it stands over.
    for (const QWidget *over = modal->parentWidget(); over; over = over->parentWidget()) {
        if (over->window() == window)
            return true;
    }
    return false;
}

QWidget *WindowKeyboard::windowOf(const QObject *target)
{
    if (!target)
        return nullptr;
    if (target->isWidgetType())
        return static_cast<const QWidget *>(target)->window();
    if (!target->isWindowType())
        return nullptr;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->windowHandle() == target)
            return window;
    }
    return nullptr;
}

bool WindowKeyboard::programHasKeyboard()
{
    // The window system's focus window is left as it was when a window of
    // the program hides: it counts only while it shows.
    const QWindow *focus = QGuiApplication::focusWindow();
    return focus && focus->isVisible() && QApplication::activeWindow();
}

bool WindowKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() && takesKeyboard(widget)) {
            if (type == QEvent::Show)
                shown(widget);
            else
                hidden(widget);
        }
    }
    return false;
}

void WindowKeyboard::shown(QWidget *window)
{
    // A window shown while a box keeps the program waiting takes nothing from it.
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != window && !belongsTo(window, modal))
        return;
    QWidget *active = QApplication::activeWindow();
    if (active == window)
        active = nullptr;
    Before before;
    before.window = active ? active : window->parentWidget() ? window->parentWidget()->window() : nullptr;
    before.focus = before.window ? before.window->focusWidget() : nullptr;
    m_before.insert(window, before);
    // Once it is on the screen: asked earlier, a window system without a
    // window manager has nothing to give the keyboard to.
    const QPointer<QWidget> shownWindow(window);
    m_activating.append(window);
    QMetaObject::invokeMethod(
        this,
        [shownWindow] {
            if (shownWindow && shownWindow->isVisible() && QApplication::activeWindow() != shownWindow)
                shownWindow->activateWindow();
        },
        Qt::QueuedConnection);
}

void WindowKeyboard::hidden(QWidget *window)
{
    const Before before = m_before.take(window);
    QWidget *target = before.window;
    if (!target || !target->isVisible() || target == window)
        target = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!target || !target->isVisible() || target == window)
        return;
    if (before.focus && before.focus->window() == target && !target->focusWidget())
        before.focus->setFocus(Qt::ActiveWindowFocusReason);
    // Only the window that had the keyboard gives it back (or one about to
    // take it, or, where none has it, the one going).
    QWidget *active = QApplication::activeWindow();
    const bool aboutToHaveIt = m_activating.removeAll(window) > 0;
    if (active && active != window && !aboutToHaveIt)
        return;
    if (!active || active == window)
        target->activateWindow();
    // The window system may yet move the keyboard: should it leave it with
    // no window, the window it came from takes it.
    m_giveBackTo = target;
    m_gone = window;
}

void WindowKeyboard::focusMoved(QWindow *now)
{
    m_activating.removeIf([now](const QPointer<QWidget> &window) { return !window || window->windowHandle() == now; });
    // A window of the program's that shows has the keyboard: nothing to give
    // back. Given to none, or to the window gone (the window system acts on
    // a request made before it went), it goes back.
    if (now && now->isVisible() && (!m_gone || m_gone->windowHandle() != now)) {
        m_giveBackTo = nullptr;
        return;
    }
    if (QWidget *target = m_giveBackTo; target && target->isVisible() && !QApplication::activeModalWidget())
        target->activateWindow();
    m_giveBackTo = nullptr;
}
