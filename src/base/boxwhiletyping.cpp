#include "base/boxwhiletyping.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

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
        const QList<QPushButton *> buttons = box->findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            m_buttons.append({button, button->autoDefault(), button->focusPolicy()});
            if (button->isDefault())
                m_default = button;
        }
        if (auto *messageBox = qobject_cast<QMessageBox *>(box); messageBox && messageBox->defaultButton())
            m_default = messageBox->defaultButton();
    }

    void set(bool takesKeys)
    {
        if (!m_box)
            return;
        if (!takesKeys) {
            for (const Button &b : std::as_const(m_buttons)) {
                if (!b.button)
                    continue;
                b.button->setDefault(false);
                b.button->setAutoDefault(false);
                if (b.button->hasFocus())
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
    const QPointer<QWidget> windowBefore = QApplication::activeWindow();
    ButtonsAtRest buttons(box);
    self->track(box);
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
    box->raise();
    box->activateWindow();
    loop.exec(QEventLoop::DialogExec);
    disconnect(onTakes);
    if (!shown)
        return QDialog::Rejected;
    // Without a window manager nothing gives the keyboard back.
    const bool hadKeyboard = QApplication::activeWindow() == shown;
    self->untrack(shown);
    shown->hide();
    if (hadKeyboard && windowBefore && windowBefore->isVisible())
        windowBefore->activateWindow();
    return shown->result();
}

void BoxWhileTyping::track(QWidget *box, QWidget *meantFor, OwnKey ownKey)
{
    if (!box || find(box))
        return;
    Tracked tracked;
    tracked.box = box;
    tracked.meantFor = meantFor ? meantFor : QApplication::focusWidget();
    if (!tracked.meantFor && box->parentWidget())
        tracked.meantFor = box->parentWidget()->window()->focusWidget();
    tracked.ownKey = std::move(ownKey);
    tracked.shown.start();
    tracked.asked = m_lastAsked.isValid() && m_lastAsked.elapsed() < kTurnPauseMs && !typedRecently();
    tracked.takes = takes(tracked);
    m_boxes.append(tracked);
    connect(box, &QObject::destroyed, this, [this] {
        for (qsizetype i = m_boxes.size() - 1; i >= 0; --i) {
            if (!m_boxes.at(i).box)
                m_boxes.removeAt(i);
        }
        emit boxGone(nullptr);
    });
    if (!m_ticker) {
        auto *ticker = new QTimer(this);
        ticker->setInterval(kTickMs);
        connect(ticker, &QTimer::timeout, this, &BoxWhileTyping::updateTakes);
        ticker->start();
        m_ticker = ticker;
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
    if (tracked->clicked || (tracked->shown.elapsed() >= kTurnPauseMs && !typedRecently()))
        return true;
    // Answering a command, it takes the keys that answer a box, not text:
    // a writer who types on after the command means it for the page.
    const bool command = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return command || key.text().isEmpty() || !key.text().at(0).isPrint();
}

QWidget *BoxWhileTyping::meantFor(const QWidget *box) const
{
    const Tracked *tracked = find(box);
    return tracked ? tracked->meantFor.data() : nullptr;
}

void BoxWhileTyping::noteKey(const QKeyEvent &key)
{
    if ((key.type() != QEvent::KeyPress && key.type() != QEvent::ShortcutOverride) || isModifierKey(key.key()))
        return;
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        m_lastAsked.start();
        return;
    }
    noteTyped();
}

void BoxWhileTyping::noteTyped()
{
    m_lastTyped.start();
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

bool BoxWhileTyping::eventFilter(QObject *watched, QEvent *event)
{
    // A command key that runs a shortcut reaches nothing else (and not as
    // the window system's own event).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            noteKey(*key);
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
            noteKey(*static_cast<QKeyEvent *>(event));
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

bool BoxWhileTyping::isModifierKey(int key)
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
