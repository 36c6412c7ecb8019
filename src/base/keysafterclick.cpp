#include "base/keysafterclick.h"

#include "base/notices.h"
#include "base/threadstop.h"
#include "base/windowkeyboard.h"
#include "base/windowsystemclock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The longest keys sent with a click wait for the keyboard to move to the
// window clicked: a window system that does not move it by then never will
// (a window manager that keeps it where it is), and they are named.
constexpr qint64 kKeyboardMovesWithinMs = 3000;

// A click the program took within this long of its making came while it was
// not busy: keys typed before it took the click were typed with it, faster
// than any writer types after a click (a tool's click and keys sent in one
// go), before any program could move the keyboard.
constexpr qint32 kTakenAtOnceMs = 50;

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
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KeysAfterClick::keyboardMoved);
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
    quint32 takenAt = 0;
    m_takenKnown = WindowSystemClock::timeAt(ThreadStop::now(), &takenAt);
    m_takenAtOnce = m_takenKnown && qint32(takenAt - quint32(timestamp)) < kTakenAtOnceMs;
    m_takenAt = takenAt;
    m_allWithClick = true;
    ++m_clicks;
}

void KeysAfterClick::keyboardMoved(QWindow *now)
{
    // Keys typed with a click the program took at once go on in the window
    // clicked once it has the keyboard, as they would have a moment later.
    if (m_clicked && now && now == m_clicked->windowHandle() && m_allWithClick && m_keysTold == 0 && handOn())
        m_keys.clear();
    clear();
}

bool KeysAfterClick::handOn()
{
    QWidget *field = m_clicked->focusWidget();
    const bool typesText =
        qobject_cast<QLineEdit *>(field) || qobject_cast<QTextEdit *>(field) || qobject_cast<QPlainTextEdit *>(field);
    const bool onlyText = std::all_of(m_keys.cbegin(), m_keys.cend(), [](const KeyNames::Typed &key) {
        return KeyNames::isModifierKey(key.key)
               || (!KeyNames::holdsCommandModifier(key.modifiers) && KeyNames::isPrintable(key.text));
    });
    if (!typesText || !onlyText || m_keys.isEmpty())
        return false;
    for (const KeyNames::Typed &key : std::as_const(m_keys)) {
        if (KeyNames::isModifierKey(key.key))
            continue;
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.text);
        QCoreApplication::sendEvent(field, &release);
    }
    return true;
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
    if (!m_clicked->isVisible()) {
        clear();
        return false;
    }
    const QWidget *reached = WindowKeyboard::windowOf(watched);
    // Keys of the click's own moment that come after it were sent with it,
    // when the program took it at once.
    const bool afterClick =
        isAfter(key->timestamp(), m_clickedAt) || (m_takenAtOnce && quint32(key->timestamp()) == quint32(m_clickedAt));
    // The program asks for the keyboard as it takes the click: keys typed
    // since then go where the window system sends them, as in any program.
    // Only those typed before it could take the click are not its to pass.
    const bool beforeTaken = !m_takenKnown || !isAfter(key->timestamp(), m_takenAt);
    return reached && reached != m_clicked && key->timestamp() != 0 && afterClick && beforeTaken;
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
        if (m_takenAtOnce) {
            // Typed with the click: they wait for the keyboard to move.
            const quint64 click = m_clicks;
            QTimer::singleShot(kKeyboardMovesWithinMs, this, [this, click] {
                if (m_clicks == click)
                    clear();
            });
        } else {
            m_allWithClick = false;
            tellSoon();
        }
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
    notice.text = m_allWithClick
                      ? tr("What you typed as you clicked this window was not taken.")
                      : tr("What you typed after clicking this window, while the program was busy, was not taken.");
    notice.details = tr("Not taken: %1. Type it again where you want it.").arg(keys);
    Notices::show(m_clicked, notice);
}
