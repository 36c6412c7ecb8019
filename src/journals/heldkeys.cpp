#include "journals/heldkeys.h"

#include "base/keynames.h"
#include "base/noticebar.h"
#include "base/windowkeyboard.h"
#include "journals/editinput.h"
#include "journals/pagewait.h"
#include "journals/rendererwatch.h"
#include "journals/webeditview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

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
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Whether `watched` is (in) the bar of a wait, which takes clicks meanwhile.
bool inWaitBar(const QObject *watched)
{
    for (const QObject *o = watched; o; o = o->parent()) {
        if (const auto *bar = qobject_cast<const NoticeBar *>(o))
            return bar->notice().takesInputDuringWaits;
    }
    return false;
}

// Whether the widget is (in) a page view, whose keys edit or move in the page.
bool isPage(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const WebEditView *>(w) || w->inherits("QWebEngineView"))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

using KeyNames::holdsCommandModifier;
using KeyNames::isModifierKey;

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

QWidget *HeldKeys::focusHolder(QWidget *focus)
{
    QWidget *holder = focus;
    for (QWidget *w = focus ? focus->parentWidget() : nullptr; w && !w->isWindow(); w = w->parentWidget()) {
        bool leads = false;
        for (QWidget *proxy = w->focusProxy(); proxy && !leads; proxy = proxy->focusProxy())
            leads = proxy == holder;
        if (!leads)
            break;
        holder = w;
    }
    return holder;
}

bool HeldKeys::busy() const
{
    return PageWait::holdingInput() > 0 || m_commands > 0;
}

bool HeldKeys::holdsKeys() const
{
    return std::any_of(m_held.cbegin(), m_held.cend(), [](const Held &held) {
        return held.type == QEvent::InputMethod || (held.type == QEvent::KeyPress && !isModifierKey(held.key));
    });
}

void HeldKeys::begin()
{
    // Keys still going on from a hold before keep the widget they go to.
    if (m_held.isEmpty()) {
        m_windowAtStart = QApplication::activeWindow();
        QWidget *focus = QApplication::focusWidget();
        if (!focus && m_windowAtStart)
            focus = m_windowAtStart->focusWidget();
        m_focusAtStart = focusHolder(focus);
    }
    watch(true);
}

void HeldKeys::waitBegan()
{
    if (m_commands == 0)
        begin();
}

std::shared_ptr<void> HeldKeys::holdForCommand()
{
    if (!busy())
        begin();
    ++m_commands;
    const QPointer<HeldKeys> self(this);
    return std::shared_ptr<void>(nullptr, [self](void *) {
        if (self)
            self->commandEnded();
    });
}

void HeldKeys::commandEnded()
{
    --m_commands;
    if (busy())
        return;
    if (!m_held.isEmpty())
        replaySoon();
    settleIfIdle();
}

void HeldKeys::waitsEnded(bool endedWell)
{
    if (!endedWell)
        endedBadly();
    if (busy())
        return; // the command's end goes on with them
    if (!m_held.isEmpty())
        replaySoon();
    settleIfIdle();
}

// What the writer typed meanwhile was meant to follow what the wait was
// for, which did not come: it is not taken.
void HeldKeys::endedBadly()
{
    for (const Held &held : std::exchange(m_held, {}))
        notTaken(held);
    tellNotTaken();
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
    if (busy() || !m_held.isEmpty())
        return;
    tellNotTaken();
    watch(false);
    m_commandNotTaken = false;
    m_clickedDuringWait.clear();
    m_pressesHeld.clear();
    m_pressesSent.clear();
}

bool HeldKeys::holdingKeys(QObject *watched) const
{
    if (busy())
        return true;
    if (m_held.isEmpty() || m_sending > 0)
        return false;
    // Later keys for a window wait behind what is held for it.
    const QWidget *window = WindowKeyboard::windowOf(watched);
    return window
           && std::any_of(m_held.cbegin(), m_held.cend(), [window](const Held &held) { return held.window == window; });
}

bool HeldKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::ShortcutOverride:
        // A replayed key reaches no shortcut of the window: taken here as
        // the widget's, unless it is the widget that is asked.
        if (m_sending > 0) {
            if (m_asking)
                return false;
            event->accept();
            return true;
        }
        // Taken as a key, so that it is held as one rather than run as a shortcut.
        if (!holdingKeys(watched))
            return false;
        event->accept();
        return true;
    case QEvent::Shortcut:
        return busy() || m_sending > 0;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // The program's own keys (the page's input markers, replayed keys) are not the writer's now.
        if (!event->spontaneous() || !holdingKeys(watched))
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // A release goes where its press went: on (pressed before the hold began), or into the hold.
        if (type == QEvent::KeyRelease && !m_pressesHeld.removeOne(key->key()))
            return false;
        if (type == QEvent::KeyPress)
            m_pressesHeld.append(key->key());
        hold(watched, event);
        return true;
    }
    case QEvent::InputMethod:
        if (!holdingKeys(watched))
            return false;
        hold(watched, event);
        return true;
    case QEvent::Close:
        // A close request during a wait does nothing, as under a modal box.
        if (!event->spontaneous() || !busy() || !WindowKeyboard::windowOf(watched))
            return false;
        event->ignore();
        return true;
    default:
        // Clicks and the like during a wait do nothing, but on the wait's own bar.
        if (!busy() || !event->spontaneous() || !isUserInput(type) || inWaitBar(watched))
            return false;
        if (type == QEvent::MouseButtonPress) {
            QWidget *window = WindowKeyboard::windowOf(watched);
            if (window && window != m_windowAtStart && !m_clickedDuringWait.contains(window))
                m_clickedDuringWait.append(window);
        }
        return true;
    }
}

void HeldKeys::hold(QObject *watched, QEvent *event)
{
    Held held;
    held.window = WindowKeyboard::windowOf(watched);
    // For the widget that had the keyboard as the hold began; in a window
    // that took the keyboard since (one shown meanwhile), its widget that has it.
    if (held.window && held.window == m_windowAtStart && m_focusAtStart)
        held.meantFor = m_focusAtStart;
    else if (held.window)
        held.meantFor = focusHolder(held.window->focusWidget());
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
    emit keyHeld();
}

void HeldKeys::replaySoon()
{
    if (m_replayQueued)
        return;
    m_replayQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_replayQueued = false;
        replayNext();
    });
}

// One key at a time, each from the event loop: what a key starts (a paste
// queued by the page) comes before the next key, as it would have, had the
// writer typed them now.
void HeldKeys::replayNext()
{
    if (busy())
        return; // the hold's end goes on with them
    while (!m_held.isEmpty()) {
        const Held held = m_held.takeFirst();
        QWidget *meant = held.meantFor;
        // Its widget takes no keys any more: never another in its place. What
        // was typed after a command that is not carried out was meant to
        // follow it: not taken either.
        if (m_commandNotTaken || !meant || !meant->isVisible() || !meant->isEnabled()
            || m_clickedDuringWait.contains(held.window)) {
            notTaken(held);
            continue;
        }
        if (!hasFocusInWindow(meant))
            meant->setFocus(Qt::OtherFocusReason);
        QWidget *receiver = meant;
        if (QWidget *focus = meant->window()->focusWidget(); focus && (focus == meant || meant->isAncestorOf(focus)))
            receiver = focus;
        while (receiver->focusProxy())
            receiver = receiver->focusProxy();
        if (!send(held, receiver)) {
            notTaken(held);
            m_commandNotTaken = true;
        }
        if (!m_held.isEmpty())
            replaySoon();
        break;
    }
    settleIfIdle();
}

bool HeldKeys::send(const Held &held, QWidget *receiver)
{
    ++m_sending;
    const auto sent = qScopeGuard([this] { --m_sending; });
    if (held.type == QEvent::InputMethod) {
        QInputMethodEvent input(held.preedit, held.attributes);
        input.setCommitString(held.text, held.replaceFrom, held.replaceLength);
        QCoreApplication::sendEvent(receiver, &input);
        return true;
    }
    if (held.type == QEvent::KeyRelease) {
        if (m_pressesSent.remove(held.key)) {
            QKeyEvent release(QEvent::KeyRelease, held.key, held.modifiers, held.scanCode, held.virtualKey,
                              held.nativeModifiers, held.text, held.autoRepeat, held.count);
            QCoreApplication::sendEvent(receiver, &release);
        }
        return true;
    }
    // Whether the widget takes the key as its own (an editing key of the
    // page or of a field), else whether it only types there.
    QKeyEvent ask(QEvent::ShortcutOverride, held.key, held.modifiers, held.scanCode, held.virtualKey,
                  held.nativeModifiers, held.text, held.autoRepeat, held.count);
    ask.ignore();
    m_asking = true;
    QCoreApplication::sendEvent(receiver, &ask);
    m_asking = false;
    const bool own = ask.isAccepted();
    if (!own && !isModifierKey(held.key)) {
        const bool page = isPage(held.meantFor);
        QKeyEvent asTyped(QEvent::KeyPress, held.key, held.modifiers, held.text);
        const bool pageKey = page && EditInput::mayEdit(asTyped);
        const bool field =
            !page && (held.key == Qt::Key_Return || held.key == Qt::Key_Enter || held.key == Qt::Key_Escape);
        if (!pageKey && (holdsCommandModifier(held.modifiers) || field))
            return false;
    }
    QKeyEvent press(QEvent::KeyPress, held.key, held.modifiers, held.scanCode, held.virtualKey, held.nativeModifiers,
                    held.text, held.autoRepeat, held.count);
    m_pressesSent.insert(held.key);
    QCoreApplication::sendEvent(receiver, &press);
    return true;
}

void HeldKeys::notTaken(const Held &held)
{
    if (held.type != QEvent::KeyRelease)
        m_notTaken.append(held);
}

QString HeldKeys::describe(const QList<Held> &keys)
{
    QList<KeyNames::Typed> typed;
    for (const Held &held : keys) {
        if (held.type == QEvent::InputMethod || held.type == QEvent::KeyPress)
            typed.append({held.type == QEvent::InputMethod, held.key, held.modifiers, held.text});
    }
    return KeyNames::describe(typed);
}

void HeldKeys::tellNotTaken()
{
    if (m_notTaken.isEmpty())
        return;
    // By the window they were typed into, in the order typed.
    QList<QPointer<QWidget>> windows;
    QList<QList<Held>> byWindow;
    for (const Held &held : std::exchange(m_notTaken, {})) {
        const qsizetype at = windows.indexOf(held.window);
        if (at < 0) {
            windows.append(held.window);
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
