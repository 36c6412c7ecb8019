#include "base/keysafterclick.h"

#include "base/notices.h"
#include "base/windowkeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// The longest the program may take to move the keyboard after it took the
// click: a window system that does not move it by then never will (a
// window manager that keeps it where it is), and keys typed later go
// where it sends them.
constexpr qint64 kKeyboardMovesWithinMs = 3000;

// Whether the window system's clock puts `later` after `earlier` (it counts
// ms in 32 bits and wraps).
bool isAfter(quint64 later, quint64 earlier)
{
    return qint32(quint32(later) - quint32(earlier)) > 0;
}

} // namespace

const char KeysAfterClick::kNoticeKey[] = "keysAfterClick";

void KeysAfterClick::start()
{
    static QPointer<KeysAfterClick> follower;
    if (!follower)
        follower = new KeysAfterClick(QCoreApplication::instance());
}

KeysAfterClick::KeysAfterClick(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
    // The window system moved the keyboard: to the window clicked, or by its
    // own rules elsewhere. Keys from now on go where it sends them.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KeysAfterClick::clear);
}

void KeysAfterClick::pressed(QWindow *window, quint64 timestamp)
{
    QWidget *clicked = WindowKeyboard::windowOf(window);
    // A click on the window that has the keyboard, or on one that never
    // takes it (a menu, a tool tip): the keys go on where they went.
    if (!clicked || window == QGuiApplication::focusWindow() || !WindowKeyboard::takesKeyboard(clicked)
        || timestamp == 0) {
        clear();
        return;
    }
    clear();
    m_clicked = clicked;
    m_clickedAt = timestamp;
    m_pendingSince.start();
    ++m_clicks;
}

void KeysAfterClick::clear()
{
    tell();
    m_keys.clear();
    m_keysTold = 0;
    m_clicked = nullptr;
    m_clickedAt = 0;
}

bool KeysAfterClick::misdirected(QObject *watched, const QKeyEvent *key)
{
    if (!m_clicked)
        return false;
    if (!m_clicked->isVisible() || m_pendingSince.elapsed() > kKeyboardMovesWithinMs) {
        clear();
        return false;
    }
    const QWidget *reached = WindowKeyboard::windowOf(watched);
    return reached && reached != m_clicked && key->timestamp() != 0 && isAfter(key->timestamp(), m_clickedAt);
}

bool KeysAfterClick::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->spontaneous() && watched->isWindowType())
            pressed(static_cast<QWindow *>(watched), static_cast<QMouseEvent *>(event)->timestamp());
        return false;
    case QEvent::ShortcutOverride:
        // Taken as a key here, so that no shortcut of the window left runs.
        if (!misdirected(watched, static_cast<QKeyEvent *>(event)))
            return false;
        event->accept();
        return true;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The window system's key reaches the window first, then its widget.
        if (!event->spontaneous() || !watched->isWindowType() || !misdirected(watched, key))
            return false;
        m_pressesTaken.insert(key->key());
        m_keys.append({false, key->key(), key->modifiers(), key->text()});
        tellSoon();
        return true;
    }
    case QEvent::KeyRelease:
        return event->spontaneous() && watched->isWindowType()
               && m_pressesTaken.remove(static_cast<QKeyEvent *>(event)->key());
    default:
        return false;
    }
}

void KeysAfterClick::tellSoon()
{
    if (m_tellQueued)
        return;
    m_tellQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_tellQueued = false;
        tell();
    });
}

// In the window clicked, where the writer works now (gone: the active
// one). Keys that come after the bar shows join it.
void KeysAfterClick::tell()
{
    if (m_keys.size() == m_keysTold)
        return;
    m_keysTold = m_keys.size();
    const QString keys = KeyNames::describe(m_keys);
    if (keys.isEmpty())
        return;
    Notices::Notice notice;
    notice.key = QStringLiteral("%1-%2").arg(QLatin1String(kNoticeKey)).arg(m_clicks);
    notice.text = tr("What you typed after clicking this window, while the program was busy, was not taken.");
    notice.details = tr("Not taken: %1. Type it again where you want it.").arg(keys);
    Notices::show(m_clicked, notice);
}
