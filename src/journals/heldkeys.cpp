#include "journals/heldkeys.h"

#include "journals/pagewait.h"
#include "journals/rendererwatch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

constexpr int kBlockedRetryMs = 100;   // a key waits while a box blocks its window
constexpr int kActivationRetryMs = 20; // a key waits for its window to be active again...
constexpr int kActivationTries = 25;   // ...this many times at most

// The top-level widget that `watched` is or belongs to (a widget, or the
// window of a top-level widget); null for anything else.
QWidget *windowOf(const QObject *watched)
{
    if (watched->isWidgetType())
        return static_cast<const QWidget *>(watched)->window();
    if (!watched->isWindowType())
        return nullptr;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->windowHandle() == watched)
            return window;
    }
    return nullptr;
}

// Whether a box shown over the program keeps input from the window.
bool blockedByModal(const QWidget *window)
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == window)
        return false;
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    for (const QWidget *parent = modal->parentWidget(); parent; parent = parent->parentWidget()) {
        if (parent->window() == window)
            return true;
    }
    return false;
}

// Whether the focus of its window is on the widget (or its focus proxy).
bool hasFocusInWindow(QWidget *widget)
{
    QWidget *focus = widget->window()->focusWidget();
    for (QWidget *w = widget; w; w = w->focusProxy()) {
        if (w == focus)
            return true;
    }
    return false;
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

HeldKeys::HeldKeys(QObject *parent)
    : QObject(parent)
{
}

HeldKeys *HeldKeys::instance()
{
    static QPointer<HeldKeys> keys;
    if (!keys)
        keys = new HeldKeys(QCoreApplication::instance());
    return keys;
}

void HeldKeys::waitBegan()
{
    m_windowAtStart = QApplication::activeWindow();
    m_focusAtStart = QApplication::focusWidget();
    if (!m_focusAtStart && m_windowAtStart)
        m_focusAtStart = m_windowAtStart->focusWidget();
    watch(true);
}

void HeldKeys::waitsEnded(bool endedWell)
{
    if (m_held.isEmpty()) {
        settleIfIdle();
        return;
    }
    if (!endedWell) {
        // What the writer typed meanwhile was meant to follow what the wait
        // was for, which did not come.
        tellNotTaken(std::exchange(m_held, {}));
        settleIfIdle();
        return;
    }
    replaySoon();
}

void HeldKeys::boxShown(QWidget *box, std::function<bool(const QKeyEvent &)> ownKey)
{
    m_box = box;
    m_boxOwnKey = std::move(ownKey);
    m_boxClicked = false;
    m_boxShownAt.start();
}

void HeldKeys::boxGone()
{
    m_box = nullptr;
    m_boxOwnKey = {};
    settleIfIdle();
}

void HeldKeys::watch(bool on)
{
    if (on == m_watching)
        return;
    m_watching = on;
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

void HeldKeys::settleIfIdle()
{
    if (PageWait::underWay() > 0 || !m_held.isEmpty() || m_box)
        return;
    watch(false);
    m_focusGivenTo = nullptr;
    m_activationTries = 0;
}

bool HeldKeys::inBox(QObject *watched) const
{
    if (!m_box)
        return false;
    if (watched->isWindowType())
        return watched == m_box->windowHandle();
    return watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_box;
}

bool HeldKeys::boxTakes(QObject *watched, const QKeyEvent &key) const
{
    if (!inBox(watched) || !m_boxOwnKey || !m_boxOwnKey(key))
        return false;
    const bool paused =
        m_boxShownAt.elapsed() >= kBoxKeysPause && (!m_lastHeldAt.isValid() || m_lastHeldAt.elapsed() >= kBoxKeysPause);
    return m_boxClicked || paused;
}

bool HeldKeys::holding(QObject *watched) const
{
    if (PageWait::underWay() > 0)
        return true;
    if (m_sending > 0 || m_held.isEmpty())
        return false;
    // Later keys for a window wait behind those held for it; a box shown
    // meanwhile over it (a refusal) takes its own.
    const QWidget *window = windowOf(watched);
    return window && std::any_of(m_held.cbegin(), m_held.cend(), [window](const Held &held) {
               return held.meantFor && held.meantFor->window() == window;
           });
}

bool HeldKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::ShortcutOverride:
        // Taken as a key, so that it is held as one rather than run as a shortcut.
        if (!holding(watched) || boxTakes(watched, *static_cast<QKeyEvent *>(event)))
            return false;
        event->accept();
        return true;
    case QEvent::Shortcut:
        return holding(watched) && !inBox(watched);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The program's own keys (the page's input markers) are not the writer's.
        if (!event->spontaneous() || !holding(watched) || boxTakes(watched, *static_cast<QKeyEvent *>(event)))
            return false;
        hold(watched, event);
        return true;
    case QEvent::InputMethod:
        if (!holding(watched))
            return false;
        hold(watched, event);
        return true;
    case QEvent::Close:
        // The box keeps the other windows open, as a modal box does.
        if (!m_box || !event->spontaneous() || inBox(watched) || !windowOf(watched))
            return false;
        event->ignore();
        return true;
    default:
        if (!m_box || !event->spontaneous() || !isUserInput(type))
            return false;
        if (inBox(watched)) {
            if (type == QEvent::MouseButtonPress)
                m_boxClicked = true;
            return false;
        }
        return true; // dropped, as a modal box drops it
    }
}

QWidget *HeldKeys::meantFor(QObject *watched) const
{
    QWidget *widget = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
    QWidget *window = windowOf(watched);
    if (!window || window == m_box) {
        // Keys that reach the box were meant for the window it shows over.
        widget = nullptr;
        window = m_box && m_box->parentWidget() ? m_box->parentWidget()->window() : m_windowAtStart.data();
    }
    if (widget && !widget->isWindow())
        return widget; // sent to it, not to its window
    if (!window)
        return nullptr;
    if (m_focusAtStart && m_focusAtStart->window() == window)
        return m_focusAtStart;
    return window->focusWidget() ? window->focusWidget() : window;
}

void HeldKeys::hold(QObject *watched, QEvent *event)
{
    Held held;
    held.meantFor = meantFor(watched);
    held.type = event->type();
    if (held.type == QEvent::InputMethod) {
        const auto *input = static_cast<QInputMethodEvent *>(event);
        held.text = input->commitString();
        held.preedit = input->preeditString();
        held.attributes = input->attributes();
        held.replaceFrom = input->replacementStart();
        held.replaceLength = input->replacementLength();
    } else {
        const auto *key = static_cast<QKeyEvent *>(event);
        held.key = key->key();
        held.modifiers = key->modifiers();
        held.scanCode = key->nativeScanCode();
        held.virtualKey = key->nativeVirtualKey();
        held.nativeModifiers = key->nativeModifiers();
        held.text = key->text();
        held.autoRepeat = key->isAutoRepeat();
        held.count = ushort(key->count());
    }
    m_held.append(held);
    if (held.type != QEvent::KeyRelease)
        m_lastHeldAt.start();
    emit keyHeld();
}

void HeldKeys::replaySoon(int delayMs)
{
    if (m_replayQueued)
        return;
    m_replayQueued = true;
    QTimer::singleShot(delayMs, this, [this] {
        m_replayQueued = false;
        replayNext();
    });
}

// One key at a time, each from the event loop: what a key starts (a paste
// queued by the page, a menu opened) comes before the next key, as it would
// have, had the writer typed them now.
void HeldKeys::replayNext()
{
    if (PageWait::underWay() > 0)
        return; // the wait's end goes on with them
    while (!m_held.isEmpty()) {
        bool notTaken = false;
        int retryMs = 0;
        QWidget *receiver = receiverFor(m_held.first(), &notTaken, &retryMs);
        if (notTaken) {
            // Its widget takes no keys any more, nor those after it for it.
            const QPointer<QWidget> meant = m_held.first().meantFor;
            QList<Held> refused;
            while (!m_held.isEmpty() && m_held.first().meantFor == meant)
                refused.append(m_held.takeFirst());
            tellNotTaken(refused);
            continue;
        }
        if (!receiver) {
            replaySoon(retryMs);
            return;
        }
        const Held held = m_held.takeFirst();
        send(held, receiver);
        if (!m_held.isEmpty())
            replaySoon();
        break;
    }
    settleIfIdle();
}

QWidget *HeldKeys::receiverFor(const Held &held, bool *notTaken, int *retryMs)
{
    // A menu that a key opened takes the keys after it.
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    QWidget *meant = held.meantFor;
    if (!meant || !meant->isVisible() || !meant->isEnabled()) {
        *notTaken = true;
        return nullptr;
    }
    QWidget *window = meant->window();
    if (blockedByModal(window)) {
        // A box shown meanwhile (a refusal, a question, a dialog that a key
        // opened) takes no key typed before it showed: they wait until it goes.
        *retryMs = kBlockedRetryMs;
        return nullptr;
    }
    if (m_focusGivenTo != meant) {
        m_focusGivenTo = meant;
        m_activationTries = 0;
        if (!hasFocusInWindow(meant))
            meant->setFocus(Qt::OtherFocusReason);
    }
    // The window's shortcuts and its page take keys while it is active.
    if (QApplication::activeWindow() != window && m_activationTries < kActivationTries) {
        if (m_activationTries++ == 0)
            window->activateWindow();
        *retryMs = kActivationRetryMs;
        return nullptr;
    }
    QWidget *receiver = window->focusWidget() ? window->focusWidget() : meant;
    while (receiver->focusProxy())
        receiver = receiver->focusProxy();
    if (!receiver->isEnabled()) {
        *notTaken = true;
        return nullptr;
    }
    return receiver;
}

void HeldKeys::send(const Held &held, QWidget *receiver)
{
    // Not spontaneous: the key reaches the window's shortcuts first, as a
    // typed key does (QApplication sends such a key as a shortcut first).
    ++m_sending;
    if (held.type == QEvent::InputMethod) {
        QInputMethodEvent input(held.preedit, held.attributes);
        input.setCommitString(held.text, held.replaceFrom, held.replaceLength);
        QCoreApplication::sendEvent(receiver, &input);
    } else {
        QKeyEvent key(held.type, held.key, held.modifiers, held.scanCode, held.virtualKey, held.nativeModifiers,
                      held.text, held.autoRepeat, held.count);
        QCoreApplication::sendEvent(receiver, &key);
    }
    --m_sending;
}

QString HeldKeys::describe(const QList<Held> &keys)
{
    QStringList parts;
    QString typed;
    const auto endTyped = [&] {
        if (!typed.isEmpty())
            parts << QStringLiteral("\u201C%1\u201D").arg(std::exchange(typed, QString()));
    };
    for (const Held &held : keys) {
        if (held.type == QEvent::InputMethod) {
            typed += held.text;
            continue;
        }
        if (held.type != QEvent::KeyPress || isModifierKey(held.key))
            continue;
        const bool command = held.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!command && !held.text.isEmpty() && held.text.at(0).isPrint()) {
            typed += held.text;
            continue;
        }
        endTyped();
        parts << QKeySequence(QKeyCombination(held.modifiers, Qt::Key(held.key))).toString(QKeySequence::NativeText);
    }
    endTyped();
    return parts.join(QStringLiteral(", "));
}

void HeldKeys::tellNotTaken(const QList<Held> &keys)
{
    // By the window they were typed into, in the order typed.
    QList<QPointer<QWidget>> windows;
    QList<QList<Held>> byWindow;
    for (const Held &held : keys) {
        const QPointer<QWidget> window = held.meantFor ? held.meantFor->window() : nullptr;
        const qsizetype at = windows.indexOf(window);
        if (at < 0) {
            windows.append(window);
            byWindow.append({held});
        } else {
            byWindow[at].append(held);
        }
    }
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const QString typed = describe(byWindow.at(i));
        if (!typed.isEmpty())
            RendererWatch::instance()->keysNotTaken(windows.at(i), typed);
    }
}
