#include "base/inputafterwait.h"

#include "base/longstore.h"
#include "base/notices.h"
#include "base/threadstop.h"
#include "base/windowkeyboard.h"
#include "base/windowsystemclock.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#ifdef MERIDANE_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#endif

namespace {

QPointer<InputAfterWait> &theFilter()
{
    static QPointer<InputAfterWait> filter;
    return filter;
}

// Whether the widget is (in) a page view, whose keys edit or move in the page.
bool inPage(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->inherits("QWebEngineView"))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

// Whether the widget is a field that takes typing.
bool isField(const QWidget *widget)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
           || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

// The widget a key reaches: the widget it was sent to, or the one that has
// the keyboard in the window it was sent to.
QWidget *keyTarget(QObject *watched)
{
    if (watched->isWidgetType())
        return static_cast<QWidget *>(watched);
    QWidget *window = WindowKeyboard::windowOf(watched);
    return window ? window->focusWidget() : nullptr;
}

// Whether the key would command the window rather than type where it goes.
bool isCommand(QObject *watched, const QKeyEvent *key)
{
    if (KeyNames::holdsCommandModifier(key->modifiers()))
        return true;
    const QWidget *target = keyTarget(watched);
    if (target && inPage(target))
        return false;
    const int k = key->key();
    if (target && isField(target))
        return k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape;
    return k != Qt::Key_Tab && k != Qt::Key_Backtab;
}

#ifdef MERIDANE_HAVE_XCB
xcb_connection_t *xConnection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The atom of that name on the program's X display; 0 elsewhere.
quint32 atom(const char *name)
{
    xcb_connection_t *connection = xConnection();
    if (!connection)
        return 0;
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const quint32 found = reply ? reply->atom : 0;
    std::free(reply);
    return found;
}

// The X input extension's events come under this code (0: none), where the
// server has it: Qt takes the buttons from them then.
quint8 inputExtensionCode()
{
    xcb_connection_t *connection = xConnection();
    if (!connection)
        return 0;
    static const char name[] = "XInputExtension";
    const xcb_query_extension_cookie_t cookie = xcb_query_extension(connection, uint16_t(qstrlen(name)), name);
    xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookie, nullptr);
    const quint8 code = reply && reply->present ? reply->major_opcode : 0;
    std::free(reply);
    return code;
}
#endif

} // namespace

const char InputAfterWait::kNoticeKey[] = "keysDuringWait";

void InputAfterWait::start()
{
    if (!theFilter())
        theFilter() = new InputAfterWait(QCoreApplication::instance());
}

InputAfterWait *InputAfterWait::instance()
{
    return theFilter();
}

InputAfterWait::InputAfterWait(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
    ThreadStop::setListener([this](qint64 since) { stopBegan(since); });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &InputAfterWait::keyboardMoved);
#ifdef MERIDANE_HAVE_XCB
    m_protocolsAtom = atom("WM_PROTOCOLS");
    m_deleteAtom = atom("WM_DELETE_WINDOW");
    m_inputExtension = inputExtensionCode();
#endif
}

InputAfterWait::~InputAfterWait()
{
    ThreadStop::setListener({});
}

void InputAfterWait::closeRequested(QWindow *window, quint32 time)
{
    if (InputAfterWait *filter = instance(); filter && window)
        filter->m_closeTimes[window].append(time);
}

void InputAfterWait::stopBegan(qint64 since)
{
    quint32 from = 0;
    const bool known = WindowSystemClock::timeAt(since, &from);
    if (!m_stopped) {
        m_stopped = true;
        m_fromKnown = known;
        m_stoppedFrom = from;
        m_activeAtStop = QApplication::activeWindow();
    } else if (known && (!m_fromKnown || WindowSystemClock::isAfter(m_stoppedFrom, from))) {
        m_fromKnown = true;
        m_stoppedFrom = from;
    }
    if (m_resumeQueued)
        return;
    m_resumeQueued = true;
    // Runs once the thread handles events again, if no input came first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_resumeQueued = false;
            resumed();
        },
        Qt::QueuedConnection);
}

void InputAfterWait::resumed()
{
    if (!m_stopped || LongStore::isYielding())
        return;
    m_stopped = false;
    quint32 from = m_stoppedFrom;
    quint32 to = 0;
    if (!m_fromKnown || !WindowSystemClock::timeAt(ThreadStop::now(), &to))
        return; // no clock: nothing can be told
    if (m_hasSpan && !m_spanPassed && WindowSystemClock::isAfter(from, m_from)) {
        // Input of the last stop is still coming: it is judged by both.
        from = m_from;
    }
    tell();
    m_hasSpan = true;
    m_spanPassed = false;
    m_from = from;
    m_to = to;
    ++m_spans;
    m_clicked.clear();
    m_naming = false;
    m_named.clear();
    m_lastPressTaken = false;
    m_pressBeforeTaken = false;
}

bool InputAfterWait::during(quint64 time)
{
    if (!m_hasSpan || time == 0)
        return false;
    const auto at = quint32(time);
    if (WindowSystemClock::isAfter(at, m_to)) {
        m_spanPassed = true;
        return false;
    }
    return WindowSystemClock::isAfter(at, m_from);
}

bool InputAfterWait::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        WindowSystemClock::heard(event);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Close:
        break;
    default:
        return false;
    }
    WindowSystemClock::heard(event);
    if (m_stopped)
        resumed();
    if (!m_hasSpan || LongStore::isYielding())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        return shortcutOverride(watched, static_cast<QKeyEvent *>(event));
    case QEvent::KeyPress:
        return keyPress(watched, static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease:
        // A release goes where its press went.
        return watched->isWindowType() && m_pressesTaken.remove(static_cast<QKeyEvent *>(event)->key());
    case QEvent::Close:
        return closeRequest(watched, event);
    default:
        return mouse(watched, event);
    }
}

bool InputAfterWait::mouse(QObject *watched, QEvent *event)
{
    // The window system's input reaches the window first, then its widget.
    if (!watched->isWindowType())
        return false;
    const QEvent::Type type = event->type();
    const quint64 time = static_cast<QInputEvent *>(event)->timestamp();
    if (type == QEvent::Wheel)
        return during(time);
    const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
    if (type == QEvent::MouseButtonRelease) {
        const bool taken = m_buttonsTaken.testFlag(button);
        m_buttonsTaken.setFlag(button, false);
        return taken;
    }
    if (type == QEvent::MouseButtonDblClick) {
        if (during(time))
            return true;
        if (!m_pressBeforeTaken)
            return false;
        // Its first click did nothing: the second is a click of its own.
        // The widgets had the double click in place of its press, which
        // they are handed now.
        m_pressBeforeTaken = false;
        const auto *twice = static_cast<const QMouseEvent *>(event);
        QMouseEvent press(QEvent::MouseButtonPress, twice->position(), twice->scenePosition(), twice->globalPosition(),
                          twice->button(), twice->buttons(), twice->modifiers(), twice->pointingDevice());
        press.setTimestamp(twice->timestamp());
        QCoreApplication::sendEvent(watched, &press);
        return true;
    }
    const bool taken = during(time);
    m_pressBeforeTaken = m_lastPressTaken;
    m_lastPressTaken = taken;
    if (!taken) {
        if (event->spontaneous())
            m_clickDropped = false; // the writer clicked anew: keys go where it put them
        return false;
    }
    m_buttonsTaken.setFlag(button);
    clickDropped(WindowKeyboard::windowOf(watched));
    return true;
}

void InputAfterWait::clickDropped(QWidget *window)
{
    if (window && window != m_activeAtStop && !m_clicked.contains(window))
        m_clicked.append(window);
    m_clickDropped = true;
    m_droppedClickWindow = window;
}

bool InputAfterWait::followsClickDropped(const QKeyEvent *key) const
{
    return m_clickDropped && key->timestamp() != 0 && !KeyNames::isModifierKey(key->key());
}

void InputAfterWait::keyboardMoved(QWindow *now)
{
    // The keyboard moved on to another window than the one clicked (a box,
    // a window the writer chose by keys): typing there goes on. A window
    // manager's move to the window clicked keeps the naming: the click
    // itself, and the place it chose, did nothing.
    if (!m_clickDropped || !now)
        return;
    QWidget *window = WindowKeyboard::windowOf(now);
    if (!m_droppedClickWindow || window != m_droppedClickWindow)
        m_clickDropped = false;
}

bool InputAfterWait::nativeButton(bool press, quint8 button, quint32 time, quint32 xWindow)
{
    if (!press)
        return m_nativeButtonsTaken.remove(button);
    if (!m_hasSpan || LongStore::isYielding() || !during(time))
        return false;
    m_nativeButtonsTaken.insert(button);
    // Buttons 4 to 7 turn the wheel: no place chosen.
    if (button >= 4 && button <= 7)
        return true;
    QWidget *window = nullptr;
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow *w : windows) {
        if (w->handle() && w->winId() == WId(xWindow)) {
            window = WindowKeyboard::windowOf(w);
            break;
        }
    }
    clickDropped(window);
    return true;
}

InputAfterWait::KeyFate InputAfterWait::fateOf(QObject *watched, const QKeyEvent *key)
{
    KeyFate fate;
    const bool duringStop = during(key->timestamp());
    // A click that did nothing, during the stop or before it, chose no place
    // for what follows it: during the stop as after it.
    fate.afterClickDropped = followsClickDropped(key);
    if (!duringStop || KeyNames::isModifierKey(key->key())) {
        fate.notTaken = fate.afterClickDropped;
        return fate;
    }
    fate.command = m_naming || isCommand(watched, key);
    QWidget *window = WindowKeyboard::windowOf(watched);
    fate.notTaken = fate.command || fate.afterClickDropped || (window && m_clicked.contains(window));
    return fate;
}

// Taken as a key here, so that no shortcut of the window runs.
bool InputAfterWait::shortcutOverride(QObject *watched, QKeyEvent *key)
{
    if (!fateOf(watched, key).notTaken)
        return false;
    key->accept();
    return true;
}

bool InputAfterWait::keyPress(QObject *watched, QKeyEvent *key)
{
    if (!watched->isWindowType())
        return false;
    const KeyFate fate = fateOf(watched, key);
    if (!fate.notTaken)
        return false;
    m_pressesTaken.insert(key->key());
    name(watched, key, fate.afterClickDropped);
    m_naming = m_naming || fate.command;
    return true;
}

bool InputAfterWait::closeRequest(QObject *watched, QEvent *event)
{
    if (!watched->isWindowType() || !event->spontaneous())
        return false;
    // The requests come in the order the window system made them.
    const auto found = m_closeTimes.find(static_cast<QWindow *>(watched));
    if (found == m_closeTimes.end())
        return false;
    const quint32 time = found->takeFirst();
    if (found->isEmpty())
        m_closeTimes.erase(found);
    if (!during(time))
        return false;
    event->ignore();
    return true;
}

bool InputAfterWait::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result)
{
    Q_UNUSED(result)
    if (m_stopped)
        resumed();
#ifdef MERIDANE_HAVE_XCB
    if (eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    const auto *generic = static_cast<const xcb_generic_event_t *>(message);
    const quint8 kind = generic->response_type & 0x7f;
    if (kind == XCB_BUTTON_PRESS || kind == XCB_BUTTON_RELEASE) {
        const auto *button = static_cast<const xcb_button_press_event_t *>(message);
        return nativeButton(kind == XCB_BUTTON_PRESS, button->detail, button->time, button->event);
    }
    if (kind == XCB_GE_GENERIC && m_inputExtension != 0) {
        const auto *input = static_cast<const xcb_ge_generic_event_t *>(message);
        const bool press = input->event_type == XCB_INPUT_BUTTON_PRESS;
        if (input->extension != m_inputExtension || (!press && input->event_type != XCB_INPUT_BUTTON_RELEASE))
            return false;
        const auto *button = static_cast<const xcb_input_button_press_event_t *>(message);
        return nativeButton(press, quint8(button->detail), button->time, button->event);
    }
    if (kind != XCB_CLIENT_MESSAGE || m_deleteAtom == 0)
        return false;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    if (client->format != 32 || client->type != m_protocolsAtom || client->data.data32[0] != m_deleteAtom)
        return false;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (window->handle() && window->winId() == WId(client->window))
            closeRequested(window, client->data.data32[1]);
    }
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    return false;
}

void InputAfterWait::name(QObject *watched, const QKeyEvent *key, bool afterClickDropped)
{
    QWidget *window = WindowKeyboard::windowOf(watched);
    auto named = std::find_if(m_named.begin(), m_named.end(), [window](const Named &n) { return n.window == window; });
    if (named == m_named.end())
        named = m_named.insert(m_named.end(), Named{window, {}, 0});
    named->keys.append({false, key->key(), key->modifiers(), key->text()});
    named->afterClickDropped = named->afterClickDropped || afterClickDropped;
    tellSoon();
}

void InputAfterWait::tellSoon()
{
    if (m_tellQueued)
        return;
    m_tellQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_tellQueued = false;
        tell();
    });
}

// In the window the keys reached; keys named later join its bar.
void InputAfterWait::tell()
{
    for (Named &named : m_named) {
        if (named.keys.size() == named.told || !named.window)
            continue;
        named.told = named.keys.size();
        const QString keys = KeyNames::describe(named.keys);
        if (keys.isEmpty())
            continue;
        Notices::Notice notice;
        notice.key = QStringLiteral("%1-%2").arg(QLatin1String(kNoticeKey)).arg(m_spans);
        if (named.afterClickDropped) {
            notice.text = tr("What you typed while the program was busy, and after a click it could not take then, "
                             "was not taken.");
            notice.details = tr("Not taken: %1. Click where you want it and type it again.").arg(keys);
        } else {
            notice.text = tr("What you typed while the program was busy was not taken.");
            notice.details = tr("Not taken: %1. Type it again where you want it.").arg(keys);
        }
        Notices::show(named.window, notice);
    }
}
