#include "input/heldinput.h"

#include "input/windowkeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTimer>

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

} // namespace

HeldInput::HeldInput(NotTaken notTaken, QObject *parent)
    : QObject(parent)
    , m_tell(std::move(notTaken))
{
}

QWidget *HeldInput::focusHolder(QWidget *focus)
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

KeyNames::Typed HeldInput::typed(const QEvent *event)
{
    if (event->type() == QEvent::InputMethod)
        return {true, 0, {}, static_cast<const QInputMethodEvent *>(event)->commitString()};
    const auto *key = static_cast<const QKeyEvent *>(event);
    return {false, key->key(), key->modifiers(), key->text()};
}

void HeldInput::begin()
{
    m_holding = true;
    if (!m_held.isEmpty())
        return;
    m_windowAtStart = QApplication::activeWindow();
    QWidget *focus = QApplication::focusWidget();
    if (!focus && m_windowAtStart)
        focus = m_windowAtStart->focusWidget();
    m_focusAtStart = focusHolder(focus);
}

void HeldInput::end(bool endedWell)
{
    m_holding = false;
    if (!endedWell) {
        // What the writer typed meanwhile was meant to follow what the hold
        // was for, which did not come: it is not taken.
        for (const Held &held : std::exchange(m_held, {}))
            notTaken(held);
    }
    if (m_held.isEmpty()) {
        tellNotTaken();
        emit emptied();
        return;
    }
    replaySoon();
}

bool HeldInput::holdsFor(const QWidget *window) const
{
    return window
           && std::any_of(m_held.cbegin(), m_held.cend(), [window](const Held &h) { return h.window == window; });
}

bool HeldInput::holdsKeys() const
{
    return std::any_of(m_held.cbegin(), m_held.cend(), [](const Held &held) {
        return !held.named
               && (held.type == QEvent::InputMethod
                   || (held.type == QEvent::KeyPress && !KeyNames::isModifierKey(held.key)));
    });
}

QWidget *HeldInput::meantFor(QWidget *window) const
{
    // The widget that had the keyboard as the hold began; in a window that
    // took the keyboard since (one shown meanwhile), its widget that has it.
    if (window && window == m_windowAtStart && m_focusAtStart)
        return m_focusAtStart;
    return window ? focusHolder(window->focusWidget()) : nullptr;
}

void HeldInput::notTaken(QObject *watched, const QEvent *event)
{
    Held held;
    held.window = WindowKeyboard::windowOf(watched);
    held.type = event->type();
    const KeyNames::Typed typed = HeldInput::typed(event);
    held.key = typed.key;
    held.modifiers = typed.modifiers;
    held.text = typed.text;
    held.named = true;
    // Named in its place among the keys held, in the order typed.
    if (m_holding || !m_held.isEmpty()) {
        m_held.append(held);
        return;
    }
    notTaken(held);
    tellNotTaken();
}

void HeldInput::hold(QObject *watched, const QEvent *event)
{
    Held held;
    held.window = WindowKeyboard::windowOf(watched);
    held.meantFor = meantFor(held.window);
    held.type = event->type();
    if (held.type == QEvent::InputMethod) {
        const auto *input = static_cast<const QInputMethodEvent *>(event);
        held.text = input->commitString();
        held.preedit = input->preeditString();
        held.attributes = input->attributes();
        held.replaceFrom = input->replacementStart();
        held.replaceLength = input->replacementLength();
    } else {
        const auto *key = static_cast<const QKeyEvent *>(event);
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
    // Held behind keys still going on from a hold that has ended.
    if (!m_holding)
        replaySoon();
}

void HeldInput::replaySoon()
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
void HeldInput::replayNext()
{
    if (m_holding)
        return; // the hold's end goes on with them
    while (!m_held.isEmpty()) {
        const Held held = m_held.takeFirst();
        QWidget *meant = held.meantFor;
        // Its widget takes no keys any more: never another in its place.
        if (held.named || !meant || !meant->isVisible() || !meant->isEnabled()) {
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
        send(held, receiver);
        if (!m_held.isEmpty())
            replaySoon();
        break;
    }
    if (m_held.isEmpty()) {
        tellNotTaken();
        emit emptied();
    }
}

void HeldInput::send(const Held &held, QWidget *receiver)
{
    ++m_sending;
    const auto sent = qScopeGuard([this] { --m_sending; });
    if (held.type == QEvent::InputMethod) {
        QInputMethodEvent input(held.preedit, held.attributes);
        input.setCommitString(held.text, held.replaceFrom, held.replaceLength);
        QCoreApplication::sendEvent(receiver, &input);
        return;
    }
    if (held.type == QEvent::KeyRelease) {
        if (m_pressesSent.remove(held.key)) {
            QKeyEvent release(QEvent::KeyRelease, held.key, held.modifiers, held.scanCode, held.virtualKey,
                              held.nativeModifiers, held.text, held.autoRepeat, held.count);
            QCoreApplication::sendEvent(receiver, &release);
        }
        return;
    }
    QKeyEvent press(QEvent::KeyPress, held.key, held.modifiers, held.scanCode, held.virtualKey, held.nativeModifiers,
                    held.text, held.autoRepeat, held.count);
    m_pressesSent.insert(held.key);
    QCoreApplication::sendEvent(receiver, &press);
}

void HeldInput::notTaken(const Held &held)
{
    if (held.type != QEvent::KeyRelease)
        m_notTaken.append(held);
}

void HeldInput::tellNotTaken()
{
    // By the window they were typed into, in the order typed.
    QList<QPointer<QWidget>> windows;
    QList<QList<KeyNames::Typed>> byWindow;
    for (const Held &held : std::exchange(m_notTaken, {})) {
        const KeyNames::Typed typed{held.type == QEvent::InputMethod, held.key, held.modifiers, held.text};
        const qsizetype at = windows.indexOf(held.window);
        if (at < 0) {
            windows.append(held.window);
            byWindow.append({typed});
        } else {
            byWindow[at].append(typed);
        }
    }
    for (qsizetype i = 0; i < windows.size(); ++i)
        m_tell(windows.at(i), byWindow.at(i));
}
