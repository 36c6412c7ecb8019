#include "journals/heldkeys.h"

#include "base/boxwhiletyping.h"
#include "base/commandunderway.h"
#include "journals/pagewait.h"
#include "journals/rendererwatch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

constexpr int kBlockedRetryMs = 100;   // an item waits while a box blocks its window
constexpr int kActivationRetryMs = 20; // a key waits for its window to be active again...
constexpr int kActivationTries = 25;   // ...this many times at most
constexpr int kBoxDepthLimit = 8;      // boxes over boxes followed to what a key was meant for

// The holder starts with the application: a box may come up before any wait.
void startHolder()
{
    HeldKeys::instance();
}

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

// Gives the keyboard to what a click at `local` of `target` gives it to: the
// innermost widget there that takes focus by a click.
void giveFocusAsAClickDoes(QWidget *target, QPoint local)
{
    for (QWidget *w = target; w;) {
        if (w->isEnabled() && w->rect().contains(local) && (w->focusPolicy() & Qt::ClickFocus)) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow())
            return;
        local += w->pos();
        w = w->parentWidget();
    }
}

bool isClick(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
           || type == QEvent::MouseButtonDblClick;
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

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startHolder)

HeldKeys::HeldKeys(QObject *parent)
    : QObject(parent)
{
    BoxWhileTyping *boxes = BoxWhileTyping::instance();
    connect(boxes, &BoxWhileTyping::boxShown, this, [this] {
        if (!busy() && m_held.isEmpty())
            captureFocus();
        watch(true);
    });
    connect(boxes, &BoxWhileTyping::boxGone, this, &HeldKeys::boxGone);
}

HeldKeys *HeldKeys::instance()
{
    static QPointer<HeldKeys> keys;
    if (!keys)
        keys = new HeldKeys(QCoreApplication::instance());
    return keys;
}

bool HeldKeys::busy() const
{
    return PageWait::underWay() > 0 || m_commands > 0;
}

bool HeldKeys::isKey(const Held &held)
{
    return held.type == QEvent::KeyPress || held.type == QEvent::KeyRelease || held.type == QEvent::InputMethod;
}

bool HeldKeys::holdsKeys() const
{
    return std::any_of(m_held.cbegin(), m_held.cend(), [](const Held &held) {
        return held.type == QEvent::InputMethod || (isKey(held) && !BoxWhileTyping::isModifierKey(held.key));
    });
}

void HeldKeys::captureFocus()
{
    m_windowAtStart = QApplication::activeWindow();
    m_focusAtStart = BoxWhileTyping::focusHolder(QApplication::focusWidget());
    if (!m_focusAtStart && m_windowAtStart)
        m_focusAtStart = BoxWhileTyping::focusHolder(m_windowAtStart->focusWidget());
    // A box shown now: what keys were meant for as it came up.
    BoxWhileTyping *boxes = BoxWhileTyping::instance();
    if (QWidget *box = m_windowAtStart ? boxes->boxOf(m_windowAtStart) : nullptr) {
        m_focusAtStart = boxes->meantFor(box);
        m_windowAtStart = m_focusAtStart        ? m_focusAtStart->window()
                          : box->parentWidget() ? box->parentWidget()->window()
                                                : nullptr;
    }
}

void HeldKeys::waitBegan()
{
    if (m_commands == 0 && !BoxWhileTyping::instance()->showing())
        captureFocus();
    watch(true);
}

std::shared_ptr<void> HeldKeys::holdForCommand()
{
    if (!busy() && !BoxWhileTyping::instance()->showing())
        captureFocus();
    ++m_commands;
    watch(true);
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
    if (!m_held.isEmpty() && !BoxWhileTyping::instance()->showing())
        replaySoon();
    settleIfIdle();
}

void HeldKeys::waitsEnded(bool endedWell)
{
    // A click or a close request for a window gone meanwhile has nothing left to do.
    m_held.removeIf([](const Held &held) { return !isKey(held) && !held.window; });
    if (!endedWell)
        endedBadly();
    if (m_held.isEmpty() || busy() || BoxWhileTyping::instance()->showing()) {
        settleIfIdle();
        return; // the command's end, or the box's, goes on with them
    }
    replaySoon();
}

void HeldKeys::boxGone()
{
    if (BoxWhileTyping::instance()->showing())
        return;
    m_keysToBox.clear();
    if (!busy() && !m_held.isEmpty())
        replaySoon();
    settleIfIdle();
}

// What the writer did meanwhile was meant to follow what the wait was for,
// which did not come: keys are not taken, clicks dropped, close requests
// still taken.
void HeldKeys::endedBadly()
{
    QList<Held> notTaken;
    QList<Held> kept;
    for (Held &held : std::exchange(m_held, {})) {
        // A click is not replayed (its place may have changed) but named.
        if (isKey(held) || held.type == QEvent::MouseButtonPress)
            notTaken.append(std::move(held));
        else if (held.type == QEvent::Close)
            kept.append(std::move(held));
    }
    m_held = kept;
    tellNotTaken(notTaken);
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
    if (busy() || !m_held.isEmpty() || BoxWhileTyping::instance()->showing())
        return;
    watch(false);
    m_pressesHeld.clear();
    m_keysToBox.clear();
    m_focusGivenTo = nullptr;
    m_activationTries = 0;
}

bool HeldKeys::inLiveBox(QObject *watched) const
{
    const BoxWhileTyping *boxes = BoxWhileTyping::instance();
    QWidget *box = boxes->liveBox();
    return box && boxes->boxOf(watched) == box;
}

bool HeldKeys::inAskedBox(QObject *watched) const
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != m_windowAtStart && windowOf(watched) == modal;
}

bool HeldKeys::boxTakes(QObject *watched, const QKeyEvent &key) const
{
    // A modifier alone does nothing there, and is the start of its own keys (Alt+S).
    const BoxWhileTyping *boxes = BoxWhileTyping::instance();
    return inLiveBox(watched) && (BoxWhileTyping::isModifierKey(key.key()) || boxes->takesKey(boxes->liveBox(), key));
}

bool HeldKeys::holding(QObject *watched) const
{
    const bool holdingAll = busy() || BoxWhileTyping::instance()->showing();
    if (!holdingAll && (m_sending > 0 || m_held.isEmpty()))
        return false; // (looked at first: `watched` may be going)
    if (inAskedBox(watched))
        return false;
    if (holdingAll)
        return true;
    // Later input for a window waits behind what is held for it.
    const QWidget *window = windowOf(watched);
    return window
           && std::any_of(m_held.cbegin(), m_held.cend(), [window](const Held &held) { return held.window == window; });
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
        return holding(watched) && !inLiveBox(watched);
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // The program's own keys (the page's input markers) are not the writer's.
        if (!event->spontaneous() || !holding(watched))
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // A release goes where its press went: to the box, or on (pressed
        // before the hold began), or into the hold.
        if (type == QEvent::KeyRelease && (m_keysToBox.removeOne(key->key()) || !m_pressesHeld.removeOne(key->key())))
            return false;
        if (boxTakes(watched, *key)) {
            if (type == QEvent::KeyPress)
                m_keysToBox.append(key->key());
            return false;
        }
        // Escape at a box is meant for the box, never for the page or a
        // field behind it (where it would cancel a dialog): dropped until
        // the box takes it.
        if (type == QEvent::KeyPress && key->key() == Qt::Key_Escape && inLiveBox(watched)) {
            m_keysToBox.append(key->key());
            return true;
        }
        if (type == QEvent::KeyPress)
            m_pressesHeld.append(key->key());
        hold(watched, event);
        return true;
    }
    case QEvent::InputMethod:
        if (!holding(watched)
            || (inLiveBox(watched) && BoxWhileTyping::instance()->takesKeys(BoxWhileTyping::instance()->liveBox())))
            return false;
        hold(watched, event);
        return true;
    case QEvent::Close:
        // During a wait or a box, taken once it ends, as a close asked for then.
        if (!event->spontaneous() || !(busy() || BoxWhileTyping::instance()->showing()) || inLiveBox(watched)
            || !windowOf(watched) || inAskedBox(watched))
            return false;
        holdClose(watched);
        event->ignore();
        return true;
    case QEvent::Hide:
        // A window hidden meanwhile (closed by the program) has nothing left to close.
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
            m_held.removeIf(
                [watched](const Held &held) { return held.type == QEvent::Close && held.window == watched; });
        }
        return false;
    default:
        if (!event->spontaneous() || !isUserInput(type) || inLiveBox(watched) || !holding(watched))
            return false;
        if (isClick(type)) {
            holdClick(watched, *static_cast<QMouseEvent *>(event));
            return true;
        }
        // Anything else is dropped during a hold, as a modal box drops it;
        // after it, it is not held behind the rest.
        return busy() || BoxWhileTyping::instance()->showing();
    }
}

QWidget *HeldKeys::meantFor(QObject *watched) const
{
    const BoxWhileTyping *boxes = BoxWhileTyping::instance();
    QWidget *widget = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
    QWidget *window = windowOf(watched);
    if (QWidget *box = boxes->boxOf(watched)) {
        // Keys that reach a box before the writer turns to it were meant for
        // what had the keyboard as it came up (over boxes shown meanwhile).
        QWidget *meant = boxes->meantFor(box);
        for (int depth = 0; meant && depth < kBoxDepthLimit; ++depth) {
            QWidget *under = boxes->boxOf(meant);
            if (!under)
                return meant;
            meant = under == box ? nullptr : boxes->meantFor(under);
            box = under;
        }
        widget = nullptr;
        window = box->parentWidget() ? box->parentWidget()->window() : m_windowAtStart.data();
    }
    if (widget && !widget->isWindow())
        return BoxWhileTyping::focusHolder(widget); // sent to it, not to its window
    if (!window)
        return nullptr;
    if (m_focusAtStart && m_focusAtStart->window() == window)
        return m_focusAtStart;
    return window->focusWidget() ? BoxWhileTyping::focusHolder(window->focusWidget()) : window;
}

void HeldKeys::hold(QObject *watched, QEvent *event)
{
    Held held;
    held.meantFor = meantFor(watched);
    held.window = held.meantFor ? held.meantFor->window() : windowOf(watched);
    // After a click held for its window, keys go where the click puts the keyboard.
    const QWidget *window = held.window;
    if (window && std::any_of(m_held.cbegin(), m_held.cend(), [window](const Held &earlier) {
            return isClick(earlier.type) && earlier.window == window;
        }))
        held.meantFor = nullptr;
    held.meantForAWidget = held.meantFor != nullptr;
    held.type = event->type();
    if (held.type == QEvent::InputMethod) {
        const auto *input = static_cast<QInputMethodEvent *>(event);
        held.text = input->commitString();
        held.preedit = input->preeditString();
        held.attributes = input->attributes();
        held.replaceFrom = input->replacementStart();
        held.replaceLength = input->replacementLength();
        if (!held.text.isEmpty())
            BoxWhileTyping::instance()->noteTyped();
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
        BoxWhileTyping::instance()->noteKey(*key, watched);
    }
    m_held.append(held);
    emit keyHeld();
}

void HeldKeys::holdClick(QObject *watched, const QMouseEvent &click)
{
    // Seen at its window as a rule; at the widget when sent to it alone.
    Held held;
    held.window = windowOf(watched);
    held.type = click.type();
    held.position = click.position();
    if (watched->isWidgetType() && held.window && watched != held.window)
        held.position = static_cast<QWidget *>(watched)->mapTo(held.window, click.position());
    held.button = click.button();
    held.buttons = click.buttons();
    held.modifiers = click.modifiers();
    m_held.append(held);
    if (click.type() == QEvent::MouseButtonPress)
        BoxWhileTyping::instance()->noteClickHeld();
}

void HeldKeys::holdClose(QObject *watched)
{
    Held held;
    held.window = windowOf(watched);
    held.type = QEvent::Close;
    m_held.append(held);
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

// One item at a time, each from the event loop: what a key starts (a paste
// queued by the page, a menu opened) comes before the next key, as it would
// have, had the writer typed them now.
void HeldKeys::replayNext()
{
    if (busy() || BoxWhileTyping::instance()->showing())
        return; // the hold's end goes on with them
    while (!m_held.isEmpty()) {
        bool notTaken = false;
        int retryMs = 0;
        QWidget *receiver = receiverFor(m_held.first(), &notTaken, &retryMs);
        if (notTaken) {
            const Held first = m_held.takeFirst();
            if (!isKey(first))
                continue; // a click or a close for a window gone: nothing to do
            // Its widget takes no keys any more, nor those after it for it.
            QList<Held> refused{first};
            while (!m_held.isEmpty() && isKey(m_held.first()) && m_held.first().meantFor == first.meantFor
                   && m_held.first().window == first.window)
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
    // A menu that a key opened takes the keys after it; a click closes it.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        if (isKey(held))
            return popup->focusWidget() ? popup->focusWidget() : popup;
        popup->close();
    }
    // A key meant for a widget that has gone since goes nowhere else.
    QWidget *meant = held.meantFor ? held.meantFor.data() : held.meantForAWidget ? nullptr : held.window.data();
    if (!meant || !meant->isVisible() || !meant->isEnabled()) {
        *notTaken = true;
        return nullptr;
    }
    QWidget *window = meant->window();
    if (blockedByModal(window) || BoxWhileTyping::instance()->showing()) {
        // A box shown meanwhile (a refusal, a question, a dialog that a key
        // opened) takes nothing that came before it showed: it waits until it goes.
        *retryMs = kBlockedRetryMs;
        return nullptr;
    }
    if (held.type == QEvent::Close)
        return window;
    if (held.meantFor && m_focusGivenTo != meant) {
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
    if (!isKey(held))
        return window; // the widget at the click's place is found as it is sent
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
    // Not spontaneous: a key reaches the window's shortcuts first, as a
    // typed key does (QApplication sends such a key as a shortcut first).
    // The last item held is the writer's last input: a box its command
    // brings up answers them.
    const bool last = std::none_of(m_held.cbegin(), m_held.cend(), [](const Held &later) {
        return later.type != QEvent::KeyRelease && later.type != QEvent::MouseButtonRelease;
    });
    using Source = CommandUnderWay::Source;
    const Source source = last ? Source::WritersLast : Source::WritersEarlier;
    ++m_sending;
    if (held.type == QEvent::InputMethod) {
        QInputMethodEvent input(held.preedit, held.attributes);
        input.setCommitString(held.text, held.replaceFrom, held.replaceLength);
        QCoreApplication::sendEvent(receiver, &input);
    } else if (held.type == QEvent::Close) {
        m_focusGivenTo = nullptr;
        const QCloseEvent request;
        const CommandUnderWay::Delivery delivery(receiver, &request, source);
        receiver->close();
    } else if (isClick(held.type)) {
        m_focusGivenTo = nullptr;
        const QPoint at = held.position.toPoint();
        QWidget *target = receiver->childAt(at);
        if (!target)
            target = receiver;
        const QPointF local = target->mapFrom(receiver, held.position);
        if (held.type != QEvent::MouseButtonRelease)
            giveFocusAsAClickDoes(target, local.toPoint());
        QMouseEvent click(held.type, local, target->mapToGlobal(local), held.button, held.buttons, held.modifiers);
        const CommandUnderWay::Delivery delivery(target, &click, source);
        QCoreApplication::sendEvent(target, &click);
    } else {
        QKeyEvent key(held.type, held.key, held.modifiers, held.scanCode, held.virtualKey, held.nativeModifiers,
                      held.text, held.autoRepeat, held.count);
        const CommandUnderWay::Delivery delivery(receiver, &key, source);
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
        if (held.type == QEvent::MouseButtonPress) {
            endTyped();
            parts << tr("a click");
            continue;
        }
        if (held.type != QEvent::KeyPress || BoxWhileTyping::isModifierKey(held.key))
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
        const QPointer<QWidget> window = held.window;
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
