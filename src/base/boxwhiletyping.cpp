#include "base/boxwhiletyping.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int kTickMs = 100; // how often a box's state is looked at while it shows

// The watch starts with the application: it must know of the keys typed
// before the first box comes up.
void startWatch()
{
    BoxWhileTyping::instance();
}

// A message box's buttons as it has them, given back while it takes keys,
// and taken away (no default, no focus: no key presses one) while it does not.
class ButtonsAtRest
{
public:
    explicit ButtonsAtRest(QDialog *box)
        : m_box(box)
    {
        capture();
    }

    void set(bool takesKeys)
    {
        if (!m_box)
            return;
        // A message box adds its OK as it shows, when it has no button.
        capture();
        if (!takesKeys) {
            for (const Button &b : std::as_const(m_buttons)) {
                if (!b.button)
                    continue;
                b.button->setDefault(false);
                b.button->setAutoDefault(false);
                // Also the focus it would get as the box is activated.
                b.button->clearFocus();
                b.button->setFocusPolicy(Qt::NoFocus);
            }
            return;
        }
        for (const Button &b : std::as_const(m_buttons)) {
            if (b.button) {
                b.button->setAutoDefault(b.autoDefault);
                b.button->setFocusPolicy(b.focusPolicy);
            }
        }
        QPushButton *chosen = m_default;
        for (QWidget *w = m_box->nextInFocusChain(); !chosen && w && w != m_box; w = w->nextInFocusChain()) {
            auto *button = qobject_cast<QPushButton *>(w);
            if (button && button->autoDefault() && button->focusPolicy() != Qt::NoFocus && button->isVisible())
                chosen = button;
        }
        if (chosen) {
            chosen->setDefault(true);
            chosen->setFocus(Qt::OtherFocusReason);
        }
    }

private:
    struct Button
    {
        QPointer<QPushButton> button;
        bool autoDefault = false;
        Qt::FocusPolicy focusPolicy = Qt::NoFocus;
    };

    // The buttons not seen before, as they are made.
    void capture()
    {
        const QList<QPushButton *> buttons = m_box->findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            const bool known = std::any_of(m_buttons.cbegin(), m_buttons.cend(),
                                           [button](const Button &b) { return b.button == button; });
            if (known)
                continue;
            m_buttons.append({button, button->autoDefault(), button->focusPolicy()});
            if (!m_default && button->isDefault())
                m_default = button;
        }
        if (auto *messageBox = qobject_cast<QMessageBox *>(m_box.data()); messageBox && messageBox->defaultButton())
            m_default = messageBox->defaultButton();
    }

    QPointer<QDialog> m_box;
    QList<Button> m_buttons;
    QPointer<QPushButton> m_default;
};

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startWatch)

BoxWhileTyping::BoxWhileTyping(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

BoxWhileTyping *BoxWhileTyping::instance()
{
    static QPointer<BoxWhileTyping> watch;
    if (!watch)
        watch = new BoxWhileTyping(QCoreApplication::instance());
    return watch;
}

int BoxWhileTyping::exec(QDialog *box)
{
    // A modal dialog keeps input from every window but its own boxes: a box
    // of another window would wait behind it.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        bool belongs = false;
        for (QWidget *w = box->parentWidget(); w && !belongs; w = w->parentWidget())
            belongs = w->window() == modal;
        if (!belongs)
            return box->exec();
    }
    BoxWhileTyping *self = instance();
    const QPointer<QDialog> shown(box);
    const QWidget *address = box;
    const QPointer<QWidget> windowBefore = QApplication::activeWindow();
    ButtonsAtRest buttons(box);
    self->track(box, nullptr, {}, true);
    buttons.set(self->takesKeys(box));
    const QMetaObject::Connection onTakes =
        connect(self, &BoxWhileTyping::takesKeysChanged, box, [box, &buttons](QWidget *changed, bool takes) {
            if (changed == box)
                buttons.set(takes);
        });
    QEventLoop loop;
    connect(box, &QDialog::finished, &loop, &QEventLoop::quit);
    connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    box->setResult(0);
    box->setWindowModality(Qt::NonModal); // (a message box is modal as made)
    box->show();
    // Showing gives a button the keyboard, and a message box its OK.
    buttons.set(self->takesKeys(box));
    box->raise();
    box->activateWindow();
    loop.exec(QEventLoop::DialogExec);
    disconnect(onTakes);
    if (!shown) {
        self->forget(address);
        return QDialog::Rejected;
    }
    // Without a window manager nothing gives the keyboard back.
    const bool hadKeyboard = QApplication::activeWindow() == shown;
    self->untrack(shown);
    shown->hide();
    if (hadKeyboard && windowBefore && windowBefore->isVisible())
        windowBefore->activateWindow();
    return shown->result();
}

void BoxWhileTyping::track(QWidget *box, QWidget *meantFor, OwnKey ownKey, bool keepsWindowsWaiting)
{
    if (!box || find(box))
        return;
    Tracked tracked;
    tracked.box = box;
    tracked.address = box;
    tracked.meantFor = focusHolder(meantFor ? meantFor : QApplication::focusWidget());
    if (!tracked.meantFor && box->parentWidget())
        tracked.meantFor = focusHolder(box->parentWidget()->window()->focusWidget());
    tracked.ownKey = std::move(ownKey);
    tracked.shown.start();
    tracked.shownAtStamp = CommandUnderWay::instance().windowSystemNow();
    tracked.keepsWindowsWaiting = keepsWindowsWaiting;
    // It answers the command the program carries out now, or one just
    // before, unless the writer typed after it.
    tracked.asked = CommandUnderWay::instance().underWay()
                    || (m_lastAsked.isValid() && m_lastAsked.elapsed() < kTurnPauseMs && !typedRecently());
    tracked.takes = takes(tracked);
    m_boxes.append(tracked);
    connect(box, &QObject::destroyed, this, [this, address = tracked.address] { forget(address); });
    if (!m_ticker) {
        auto *ticker = new QTimer(this);
        ticker->setInterval(kTickMs);
        connect(ticker, &QTimer::timeout, this, &BoxWhileTyping::updateTakes);
        ticker->start();
        m_ticker = ticker;
    }
    if (!m_watchingFocus) {
        // The window system may give the keyboard to a window clicked behind
        // a box a moment after the click. (Connected once the application is
        // whole: the watch starts while it is made.)
        m_watchingFocus = true;
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
            if (m_clickedAway.isValid() && m_clickedAway.elapsed() < kReclaimMs)
                reclaimKeyboard();
        });
    }
    emit boxShown(box);
}

void BoxWhileTyping::untrack(QWidget *box)
{
    bool found = false;
    for (qsizetype i = m_boxes.size() - 1; i >= 0; --i) {
        if (m_boxes.at(i).box == box || !m_boxes.at(i).box) {
            found = found || m_boxes.at(i).box == box;
            m_boxes.removeAt(i);
        }
    }
    if (box)
        disconnect(box, &QObject::destroyed, this, nullptr);
    if (m_boxes.isEmpty() && m_ticker) {
        delete m_ticker;
        m_ticker = nullptr;
    }
    if (found)
        emit boxGone(box);
}

// A box destroyed while it shows: it shows no more.
void BoxWhileTyping::forget(const QWidget *address)
{
    const qsizetype before = m_boxes.size();
    m_boxes.removeIf([address](const Tracked &tracked) { return tracked.address == address || !tracked.box; });
    if (m_boxes.isEmpty() && m_ticker) {
        delete m_ticker;
        m_ticker = nullptr;
    }
    if (m_boxes.size() != before)
        emit boxGone(nullptr);
}

bool BoxWhileTyping::showing() const
{
    return std::any_of(m_boxes.cbegin(), m_boxes.cend(), [](const Tracked &tracked) { return !tracked.box.isNull(); });
}

QWidget *BoxWhileTyping::liveBox() const
{
    for (qsizetype i = m_boxes.size() - 1; i >= 0; --i) {
        if (m_boxes.at(i).box)
            return m_boxes.at(i).box;
    }
    return nullptr;
}

QWidget *BoxWhileTyping::boxOf(const QObject *watched) const
{
    if (!watched)
        return nullptr;
    for (const Tracked &tracked : m_boxes) {
        QWidget *box = tracked.box;
        if (!box)
            continue;
        if (watched->isWidgetType() ? static_cast<const QWidget *>(watched)->window() == box
                                    : watched->isWindowType() && watched == box->windowHandle())
            return box;
    }
    return nullptr;
}

const BoxWhileTyping::Tracked *BoxWhileTyping::find(const QWidget *box) const
{
    for (const Tracked &tracked : m_boxes) {
        if (box && tracked.box == box)
            return &tracked;
    }
    return nullptr;
}

bool BoxWhileTyping::typedRecently() const
{
    return m_lastTyped.isValid() && m_lastTyped.elapsed() < kTurnPauseMs;
}

bool BoxWhileTyping::takes(const Tracked &tracked) const
{
    if (tracked.clicked || tracked.asked)
        return true;
    return tracked.shown.elapsed() >= kTurnPauseMs && !typedRecently();
}

bool BoxWhileTyping::takesKeys(const QWidget *box) const
{
    const Tracked *tracked = find(box);
    return tracked && box == liveBox() && takes(*tracked);
}

bool BoxWhileTyping::takesKey(const QWidget *box, const QKeyEvent &key) const
{
    const Tracked *tracked = find(box);
    if (!tracked || !takesKeys(box) || (tracked->ownKey && !tracked->ownKey(key)))
        return false;
    // Pressed before the box came up (the program learns of it late): meant
    // for what had the keyboard.
    if (CommandUnderWay::happenedBefore(key, tracked->shownAtStamp))
        return false;
    if (tracked->clicked || (tracked->shown.elapsed() >= kTurnPauseMs && !typedRecently()))
        return true;
    // Answering a command, it takes the keys that answer a box, not text:
    // a writer who types on after the command means it for the page.
    if (isMnemonic(box, key))
        return true;
    const bool command = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return command || (!CommandUnderWay::isTypingKey(key) && (key.text().isEmpty() || !key.text().at(0).isPrint()));
}

// A letter that presses one of the box's buttons (as Alt+letter, and, in a
// message box, alone).
bool BoxWhileTyping::isMnemonic(const QWidget *box, const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool alone = modifiers == Qt::NoModifier && qobject_cast<const QMessageBox *>(box);
    if (!alone && modifiers != Qt::AltModifier)
        return false;
    const QList<QAbstractButton *> buttons = box->findChildren<QAbstractButton *>();
    return std::any_of(buttons.cbegin(), buttons.cend(), [&key](const QAbstractButton *button) {
        const QKeySequence shortcut = button->shortcut();
        return button->isVisible() && button->isEnabled() && !shortcut.isEmpty()
               && shortcut[0].key() == Qt::Key(key.key());
    });
}

QWidget *BoxWhileTyping::meantFor(const QWidget *box) const
{
    const Tracked *tracked = find(box);
    return tracked ? tracked->meantFor.data() : nullptr;
}

void BoxWhileTyping::noteKey(const QKeyEvent &key, const QObject *watched)
{
    if ((key.type() != QEvent::KeyPress && key.type() != QEvent::ShortcutOverride) || isModifierKey(key.key()))
        return;
    if (CommandUnderWay::isTypingKey(key))
        noteTyped(&key);
    if (CommandUnderWay::isCommandKey(key, watched))
        m_lastAsked.start();
}

void BoxWhileTyping::noteTyped(const QEvent *key)
{
    m_lastTyped.start();
    CommandUnderWay::instance().noteTyping(key);
    // The writer types on: a box that answered a command waits for a pause too.
    for (Tracked &tracked : m_boxes)
        tracked.asked = false;
    updateTakes();
}

void BoxWhileTyping::updateTakes()
{
    for (Tracked &tracked : m_boxes) {
        const bool now = tracked.box && tracked.box == liveBox() && takes(tracked);
        if (now != tracked.takes) {
            tracked.takes = now;
            // Its keys reach it wherever the window system left the keyboard.
            if (now && QApplication::activeWindow() != tracked.box)
                tracked.box->activateWindow();
            emit takesKeysChanged(tracked.box, now);
        }
    }
}

// A message box keeps the keyboard as a modal one does: a click on a window
// it keeps waiting gives it back to the box.
void BoxWhileTyping::reclaimKeyboard()
{
    QWidget *box = liveBox();
    const Tracked *tracked = find(box);
    if (!tracked || !tracked->keepsWindowsWaiting || QApplication::activePopupWidget())
        return;
    if (QApplication::activeWindow() != box) {
        box->raise();
        box->activateWindow();
    }
}

void BoxWhileTyping::noteClickHeld()
{
    if (!showing())
        return;
    m_clickedAway.start();
    // Without a window manager nothing else moves the keyboard; with one, it
    // moves a moment later (see the constructor).
    QTimer::singleShot(0, this, &BoxWhileTyping::reclaimKeyboard);
}

bool BoxWhileTyping::eventFilter(QObject *watched, QEvent *event)
{
    // A command key that runs a shortcut reaches nothing else (and not as
    // the window system's own event).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            noteKey(*key, watched);
        return false;
    }
    if (!event->spontaneous())
        return false;
    switch (event->type()) {
    // A key reaches a window first, then the widget that has the keyboard
    // and its parents (the same event): noted at the widget, once a filter
    // before this one (HeldKeys) has judged it the same way at each.
    // A key that a box takes answers it: the writer does not type on.
    case QEvent::KeyPress:
        if (!watched->isWindowType() && !takesKeys(boxOf(watched)))
            noteKey(*static_cast<QKeyEvent *>(event), watched);
        break;
    case QEvent::InputMethod:
        if (!watched->isWindowType() && !takesKeys(boxOf(watched))
            && !static_cast<QInputMethodEvent *>(event)->commitString().isEmpty())
            noteTyped();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Seen at the window, then at the widget clicked: noted there.
        if (watched->isWindowType())
            break;
        m_lastAsked.start();
        if (QWidget *box = boxOf(watched); box && box == liveBox()) {
            m_clickedAway.invalidate();
            for (Tracked &tracked : m_boxes) {
                if (tracked.box == box)
                    tracked.clicked = true;
            }
            box->activateWindow(); // without a window manager a click does not
            updateTakes();
        }
        break;
    default:
        break;
    }
    return false;
}

QWidget *BoxWhileTyping::focusHolder(QWidget *focus)
{
    QWidget *holder = focus;
    for (QWidget *parent = holder ? holder->parentWidget() : nullptr; parent && !holder->isWindow();
         parent = parent->parentWidget()) {
        QWidget *proxy = parent->focusProxy();
        while (proxy && proxy != holder)
            proxy = proxy->focusProxy();
        if (!proxy)
            break;
        holder = parent;
    }
    return holder;
}

bool BoxWhileTyping::isModifierKey(int key)
{
    return CommandUnderWay::isModifierKey(key);
}
