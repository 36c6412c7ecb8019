#include "input/inputjudge.h"

#include "input/editinput.h"
#include "input/heldinput.h"
#include "input/inputtargets.h"
#include "input/keysnamed.h"
#include "base/longstore.h"
#include "base/noticebar.h"
#include "base/threadstop.h"
#include "base/widgetkinds.h"
#include "input/windowkeyboard.h"
#include "input/windowsystemclock.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

using WindowSystemClock::isAfter;

// A click the program took within this long of its making came while it was
// not busy: keys typed before it took the click were typed with it, faster
// than any writer types after a click (a tool's click and keys sent in one
// go), before any program could move the keyboard.
constexpr qint32 kTakenAtOnceMs = 50;

// Keys sent with a click wait this long for the keyboard to reach the window
// clicked: a window system that does not move it by then never will (a
// window manager that keeps it where it is), and they are named.
constexpr int kKeyboardMovesWithinMs = 3000;

// Key presses the window system handed over that Qt may not pass on (a
// window under a modal box gets none).
constexpr qsizetype kKeysSeenKept = 256;
// Waits that begin within this long of the last one's end follow on from it.
constexpr qint64 kWaitsApartMs = 1000;
// Clicks the window system handed over that Qt hands on a moment later.
constexpr qsizetype kClicksSeenKept = 16;

QPointer<InputJudge> &theJudge()
{
    static QPointer<InputJudge> judge;
    return judge;
}

} // namespace

const char InputJudge::kNoticeKey[] = "keysDuringWait";

InputJudge *InputJudge::instance()
{
    if (!theJudge())
        theJudge() = new InputJudge(QCoreApplication::instance());
    return theJudge();
}

InputJudge::InputJudge(QObject *parent)
    : QObject(parent)
    , m_named(std::make_unique<KeysNamed>(kNoticeKey))
{
    m_held = std::make_unique<HeldInput>(
        [this](QWidget *window, const QList<KeyNames::Typed> &keys) { m_named->nameForPage(window, keys); });
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
    ThreadStop::setListener([this](qint64 since) { stopBegan(since); });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
        // On X the window system's own order tells of the move.
        if (!m_windowSystem.isAvailable())
            keyboardMoved(now);
        keysWithClickReach(now);
    });
}

InputJudge::~InputJudge()
{
    ThreadStop::setListener({});
}

void InputJudge::setPageKeysTeller(PageKeysTeller teller)
{
    m_named->setPageTeller(std::move(teller));
}

// ---- The waits ----

void InputJudge::waitBegins(qint64 at)
{
    // The window system's clock, asked of it when no input has told it yet:
    // a wait before the writer's first key or click (a long store begun from
    // the start) has its span too, and what was typed during it is told so.
    quint32 time = 0;
    if (m_windowSystem.isAvailable() && !WindowSystemClock::timeAt(at, &time) && WindowSystemInput::serverTime(&time))
        WindowSystemClock::learn(time, ThreadStop::now());
    // What follows a key named for what it would do is named to the end of
    // its wait, and of the waits that follow on from it (a save waits for
    // the database, then for its page); a wait of its own begins anew.
    if (at - m_lastWaitEnded > kWaitsApartMs)
        m_naming = false;
}

void InputJudge::stopBegan(qint64 since)
{
    if (!m_waits.isStopped())
        waitBegins(since);
    m_waits.stopBegan(since);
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

void InputJudge::resumed()
{
    if (m_waits.isStopped() && !LongStore::isYielding())
        m_lastWaitEnded = ThreadStop::now();
    m_waits.resumed();
}

void InputJudge::holdBegan(bool command)
{
    if (!m_waits.isHolding())
        waitBegins(ThreadStop::now());
    if (m_waits.holdBegan(command))
        m_held->begin();
}

void InputJudge::holdEnded(bool command)
{
    if (m_waits.holdEnded(command))
        m_lastWaitEnded = ThreadStop::now();
}

void InputJudge::pageWaitBegan()
{
    holdBegan(false);
}

void InputJudge::pageWaitsEnded(bool endedWell)
{
    if (!endedWell) {
        // What the writer typed meanwhile was meant to follow what the wait
        // was for, which did not come.
        m_held->end(false);
        if (m_waits.holdsForCommand())
            m_held->begin();
    }
    // The command's end goes on with the keys while one is held up.
    holdEnded(false);
    if (!m_waits.isHolding() && endedWell)
        m_held->end(true);
}

std::shared_ptr<void> InputJudge::holdForCommand()
{
    holdBegan(true);
    const QPointer<InputJudge> self(this);
    return std::shared_ptr<void>(nullptr, [self](void *) {
        if (!self)
            return;
        self->holdEnded(true);
        if (!self->m_waits.isHolding())
            self->m_held->end(true);
    });
}

bool InputJudge::holdsKeys() const
{
    return m_held->holdsKeys();
}

bool InputJudge::takesInputDuringWait(const QObject *watched) const
{
    return InputTargets::inWaitBar(watched) || InputTargets::isStoreBox(WindowKeyboard::windowOf(watched));
}

// ---- Clicks and keyboard moves ----

// 1. A click, the wheel or a drag made during a wait does nothing, but on
// the wait's own bar and the long store's box.
bool InputJudge::dropsClick(QWindow *window, QPoint at, quint32 time) const
{
    if (!m_waits.comesNow() && !m_waits.during(time))
        return false;
    // The wait's own bar and the long store's box take clicks.
    QWidget *top = WindowKeyboard::windowOf(window);
    if (top && m_waits.comesNow()) {
        QWidget *under = top->childAt(at);
        if (takesInputDuringWait(under ? under : top))
            return false;
    }
    return true;
}

bool InputJudge::clickComes(QWindow *window, QPoint at, quint32 time)
{
    QWidget *clicked = WindowKeyboard::windowOf(window);
    if (dropsClick(window, at, time)) {
        // It chose no place: what is typed after it is named.
        m_before.clickDropped = true;
        m_before.droppedClickWindow = clicked;
        m_before.clickTaken = false;
        if (m_waits.isHolding())
            emit inputDuringHold();
        return true;
    }
    m_before.clickDropped = false;
    m_before.clickTaken = false;
    m_named->inputTaken();
    // A click on the window that has the keyboard, on one that never takes
    // it (a menu, a tool tip), or on one a box keeps input from: the keys go
    // on where they went.
    if (!clicked || !window || window == QGuiApplication::focusWindow() || !WindowKeyboard::takesKeyboard(clicked)
        || WindowKeyboard::isBlocked(clicked) || time == 0)
        return false;
    quint32 takenAt = 0;
    m_before.clickTaken = true;
    m_before.clickedWindow = clicked;
    m_before.clickedAt = time;
    m_before.takenKnown = WindowSystemClock::timeAt(ThreadStop::now(), &takenAt);
    m_before.takenAt = takenAt;
    m_before.takenAtOnce = m_before.takenKnown && qint32(takenAt - time) < kTakenAtOnceMs;
    return false;
}

void InputJudge::keyboardMoved(QWindow *now)
{
    if (!now)
        return;
    QWidget *window = WindowKeyboard::windowOf(now);
    // The window system may tell of one move twice (a window manager's
    // focus as a store's box goes, then the window's own): the keyboard
    // stayed where it was, and so does what follows from the last move.
    if (window && window == m_keyboardIn)
        return;
    m_keyboardIn = window;
    // A window manager's move to the window clicked keeps the naming: the
    // click itself, and the place it chose, did nothing. A move to another
    // window (a box, a window the writer chose by keys): typing goes on.
    // Moves the writer did not choose keep it: a long store's box taking the
    // keyboard back from the window clicked behind it, and the window
    // manager handing the keyboard on once that box went.
    const bool fromStoreBox = m_keyboardInStoreBox;
    m_keyboardInStoreBox = InputTargets::isStoreBox(window);
    if (m_before.clickDropped && (!m_before.droppedClickWindow || window != m_before.droppedClickWindow)
        && !m_keyboardInStoreBox && !fromStoreBox)
        m_before.clickDropped = false;
    // The window system moved the keyboard: to the window clicked, or by its
    // own rules elsewhere. Keys from now on go where it sends them.
    m_before.clickTaken = false;
}

// An item or a window of a scene drawn inside a widget (the page's view)
// gets its keys from that widget, where they were judged; the view sends it
// keys of its own as it goes. Asked without the sanitizer's type check: the
// scene's classes are the web engine's, whose type information it cannot
// see; the object is the one Qt is sending the event to.
__attribute__((no_sanitize("vptr"))) bool InputJudge::isInScene(const QObject *watched)
{
    if (watched->isWidgetType())
        return false;
    if (!watched->isWindowType())
        return true;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    return std::none_of(windows.cbegin(), windows.cend(),
                        [watched](const QWidget *window) { return window->windowHandle() == watched; });
}

// The application-modal box that keeps input from the window, if any.
QWidget *InputJudge::blockingBox(QWindow *window)
{
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *top = window ? WindowKeyboard::windowOf(window) : nullptr;
    if (!modal || !top || modal->windowModality() != Qt::ApplicationModal || top == modal || modal->isAncestorOf(top))
        return nullptr;
    return modal;
}

// ---- What the window system hands over ----

bool InputJudge::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result)
{
    Q_UNUSED(result)
    if (m_waits.isStopped())
        resumed();
    const WindowSystemInput::Input input = m_windowSystem.read(eventType, message);
    // Qt passes the input extension's button events through the filters
    // twice: the second time they are decided already.
    if (input.kind == WindowSystemInput::Kind::ButtonPress || input.kind == WindowSystemInput::Kind::ButtonRelease) {
        if (const std::optional<bool> dropped = m_buttons.decidedAlready(input))
            return *dropped;
    }
    switch (input.kind) {
    case WindowSystemInput::Kind::KeyPress: {
        KeySeen seen;
        seen.time = input.time;
        seen.code = input.detail;
        seen.heldSince = m_keysDown.pressed(input.detail, input.time);
        seen.before = m_before;
        seen.input = input;
        // Typed during a wait into a window that went meanwhile (a long
        // store's box), or into one a box or dialog blocks (a window manager
        // gave it the keyboard on a click, or the box had not taken it yet):
        // judged in the window that has the keyboard now, or the box; Qt
        // would drop it unsaid. A key meant for the window behind a box of
        // buttons is never the box's answer, wait or not.
        QWidget *box = blockingBox(input.window);
        if (box && WidgetKinds::isButtonBox(box)) {
            nameForBox(box, input, seen.heldSince);
            return true;
        }
        const bool duringWait = m_before.clickDropped || m_waits.comesNow() || m_waits.during(input.time);
        if ((!input.window || box) && duringWait) {
            QWindow *now = box ? box->windowHandle() : QGuiApplication::focusWindow();
            QWidget *instead =
                QApplication::activeWindow() ? QApplication::activeWindow() : m_before.droppedClickWindow.data();
            if (!now && instead)
                now = instead->windowHandle();
            if (now && now->handle()) {
                WindowSystemInput::redirectKey(message, quint32(now->winId()));
                seen.windowGone = !box;
                seen.blocked = box != nullptr;
            }
        }
        m_keysSeen.append(seen);
        if (m_keysSeen.size() > kKeysSeenKept)
            m_keysSeen.removeFirst();
        return false;
    }
    case WindowSystemInput::Kind::KeyRelease:
        // A key named as held down tells the whole time it was held.
        if (const quint32 since = m_keysDown.released(input.detail, input.time))
            m_named->released(input.detail, since, input.time);
        return false;
    case WindowSystemInput::Kind::ButtonPress: {
        const bool dropped = WindowSystemInput::isWheel(input.detail) ? dropsClick(input.window, input.at, input.time)
                                                                      : clickComes(input.window, input.at, input.time);
        m_buttons.decided(input, dropped);
        if (dropped)
            return true;
        m_clicksSeen.append({input.time, input.detail});
        if (m_clicksSeen.size() > kClicksSeenKept)
            m_clicksSeen.removeFirst();
        return false;
    }
    case WindowSystemInput::Kind::ButtonRelease: {
        const bool dropped = m_buttons.releaseDropped(input.detail);
        m_buttons.decided(input, dropped);
        return dropped;
    }
    case WindowSystemInput::Kind::KeyboardMoved:
        keyboardMoved(input.window);
        return false;
    case WindowSystemInput::Kind::CloseRequest:
        // 1. Judged by its own time, now: one made during a wait never reaches
        // Qt, which keeps nothing of it (nor of one for a window a box
        // blocks, which it drops).
        return m_waits.comesNow() || m_waits.during(input.time);
    case WindowSystemInput::Kind::None:
        return false;
    }
    return false;
}

void InputJudge::closeRequested(QWindow *window, quint32 time)
{
    // Qt hands on no close request for a window a box blocks.
    if (window && window->handle() && !blockingBox(window))
        m_closes.told(window->winId(), time);
}

void InputJudge::noteInputTime(const QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!event->spontaneous()
        || (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease))
        return;
    if (const quint64 time = static_cast<const QInputEvent *>(event)->timestamp())
        m_lastInputTime = quint32(time);
}

bool InputJudge::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (isInScene(watched))
            return false;
        WindowSystemClock::heard(event);
        noteInputTime(event);
        if (m_waits.isStopped())
            resumed();
        return keyEvent(watched, static_cast<QKeyEvent *>(event));
    case QEvent::Shortcut:
        // No shortcut of a window runs during a wait for a page, nor for a
        // key handed on from a hold.
        return m_waits.isHolding() || m_held->isSending();
    case QEvent::InputMethod:
        return inputMethod(watched, event);
    case QEvent::Close:
        if (m_waits.isStopped())
            resumed();
        return closeRequest(watched, event);
    case QEvent::Show:
        boxEvent(watched);
        return false;
    case QEvent::MouseMove:
        WindowSystemClock::heard(event);
        return false;
    default:
        if (!InputTargets::isPointerInput(type))
            return false;
        WindowSystemClock::heard(event);
        noteInputTime(event);
        if (m_waits.isStopped())
            resumed();
        return pointer(watched, event);
    }
}

// ---- Clicks, the wheel, drops and close requests as Qt hands them on ----

bool InputJudge::pointer(QObject *watched, QEvent *event)
{
    if (!event->spontaneous())
        return false;
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                       || type == QEvent::MouseButtonDblClick || type == QEvent::Wheel;
    // The window system's input reaches the window first, then its widget.
    if (mouse && watched->isWindowType())
        return windowMouse(static_cast<QWindow *>(watched), event);
    // Input handed straight to a widget: nothing during a wait but the
    // wait's own bar and the long store's box.
    if (!m_waits.comesNow() || takesInputDuringWait(watched))
        return false;
    if (type == QEvent::MouseButtonPress) {
        m_before.clickDropped = true;
        m_before.droppedClickWindow = WindowKeyboard::windowOf(watched);
        m_before.clickTaken = false;
        if (m_waits.isHolding())
            emit inputDuringHold();
    }
    return true;
}

bool InputJudge::windowMouse(QWindow *window, QEvent *event)
{
    const QEvent::Type type = event->type();
    const auto *input = static_cast<const QInputEvent *>(event);
    const auto time = quint32(input->timestamp());
    if (type == QEvent::Wheel) {
        const QPoint at = static_cast<const QWheelEvent *>(event)->position().toPoint();
        return dropsClick(window, at, time);
    }
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    const Qt::MouseButton button = mouse->button();
    if (type == QEvent::MouseButtonRelease)
        return m_buttons.qtReleaseDropped(button);
    if (type == QEvent::MouseButtonDblClick) {
        if (dropsClick(window, mouse->position().toPoint(), time))
            return true;
        if (!m_buttons.takeFirstOfDoubleDropped())
            return false;
        // Its first click did nothing: the second is a click of its own. The
        // widgets had the double click in place of its press, which they are
        // handed now.
        QMouseEvent press(QEvent::MouseButtonPress, mouse->position(), mouse->scenePosition(), mouse->globalPosition(),
                          mouse->button(), mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
        press.setTimestamp(mouse->timestamp());
        QCoreApplication::sendEvent(window, &press);
        return true;
    }
    // A press the window system handed over was judged then.
    const auto seen = std::find_if(m_clicksSeen.begin(), m_clicksSeen.end(),
                                   [time](const QPair<quint32, quint32> &click) { return click.first == time; });
    bool dropped = false;
    if (seen != m_clicksSeen.end())
        m_clicksSeen.erase(m_clicksSeen.begin(), seen + 1);
    else
        dropped = clickComes(window, mouse->position().toPoint(), time);
    m_buttons.qtPressDecided(button, dropped);
    return dropped;
}

bool InputJudge::closeRequest(QObject *watched, QEvent *event)
{
    if (!event->spontaneous() || !WindowKeyboard::windowOf(watched))
        return false;
    quint32 time = 0;
    if (watched->isWindowType()) {
        auto *window = static_cast<QWindow *>(watched);
        if (window->handle())
            time = m_closes.take(window->winId()).value_or(0);
    }
    // 1. A close request made during a wait.
    if (!m_waits.comesNow() && !m_waits.during(time))
        return false;
    event->ignore();
    return true;
}

// ---- Boxes ----

// 6. A box of buttons shows: what was typed before it is named in it.
void InputJudge::boxEvent(QObject *watched)
{
    auto *box = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
    if (!box || !box->isWindow() || !WidgetKinds::isButtonBox(box))
        return;
    m_boxes.opening(box);
    // Keys the window system handed over after the command that opens the
    // box, which Qt has not handed on yet: typed before the box showed. Qt
    // would drop them, the window they went to being blocked from now on,
    // or give them to the box: they are named in the box.
    for (KeySeen &seen : m_keysSeen) {
        if (seen.namedAlready || seen.time == 0 || WindowSystemClock::isAfter(m_lastInputTime, seen.time))
            continue;
        seen.namedAlready = true;
        nameForBox(box, seen.input, seen.heldSince);
    }
}

// 6. A key that the window system sent to a window a box blocks, or that
// came before the box showed: it works nothing, and is named in the box.
void InputJudge::nameForBox(QWidget *box, const WindowSystemInput::Input &key, quint32 heldSince)
{
    const KeyNames::Typed typed = m_windowSystem.typed(key);
    if (KeyNames::isModifierKey(typed.key))
        return;
    const bool early = m_boxes.refuses(box, {key.time, key.detail, heldSince});
    m_named->name(box, early ? KeysNamed::Why::BeforeBoxShowed : KeysNamed::Why::BehindBox,
                  withHold(typed, key.detail, key.time, heldSince));
}

KeyNames::Typed InputJudge::withHold(KeyNames::Typed typed, quint32 code, quint32 time, quint32 heldSince) const
{
    typed.code = code;
    typed.downAt = heldSince;
    if (heldSince != time) {
        // Up to its release where it was let go already.
        const quint32 end = m_keysDown.endOf(code, heldSince);
        typed.heldMs = (end != 0 && isAfter(end, time) ? end : time) - heldSince;
    }
    return typed;
}

// ---- Keys ----

InputJudge::KeySeen InputJudge::seenKey(const QKeyEvent *key)
{
    // The window system handed the key over before Qt's event: what came
    // before it then.
    const auto time = quint32(key->timestamp());
    const quint32 code = key->nativeScanCode();
    const auto seen = std::find_if(m_keysSeen.begin(), m_keysSeen.end(),
                                   [time, code](const KeySeen &k) { return k.time == time && k.code == code; });
    if (time == 0 || seen == m_keysSeen.end()) {
        KeySeen now;
        now.time = time;
        now.code = code;
        now.heldSince = time;
        now.before = m_before;
        return now;
    }
    const KeySeen found = *seen;
    m_keysSeen.erase(m_keysSeen.begin(), seen + 1);
    return found;
}

bool InputJudge::takesAsOwn(QWidget *target, const QKeyEvent *key)
{
    QWidget *receiver = target;
    while (receiver->focusProxy())
        receiver = receiver->focusProxy();
    QKeyEvent ask(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->nativeScanCode(),
                  key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                  ushort(key->count()));
    ask.ignore();
    m_asking = true;
    QCoreApplication::sendEvent(receiver, &ask);
    m_asking = false;
    return ask.isAccepted();
}

bool InputJudge::isCommand(QWidget *target, const QKeyEvent *key)
{
    const int k = key->key();
    if (KeyNames::holdsCommandModifier(key->modifiers())) {
        // Unless its field or page takes it as its own editing key.
        // The page is never asked: the web engine keeps the editing command
        // of such a question for its next key, which would carry out a key
        // the judge named (Ctrl+A selecting the page for the next letter to
        // replace).
        if (target && InputTargets::inPage(target))
            return !EditInput::isPageEditingKey(*key);
        if (target && WidgetKinds::typingField(target))
            return !takesAsOwn(target, key);
        return true;
    }
    if (target && InputTargets::inPage(target))
        return false;
    if (target && WidgetKinds::typingField(target))
        return k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape;
    return k != Qt::Key_Tab && k != Qt::Key_Backtab;
}

// 6. A key that a box of buttons or a dialog keeps from its window, or that
// reached a box before the writer could read it: it works nothing, and is
// named in the box (or the dialog, or the window clicked).
bool InputJudge::judgeBlocked(QWidget *reached, const KeySeen &seen, Judgement *judgement)
{
    const bool tooEarly = m_boxes.refuses(reached, {seen.time, seen.code, seen.heldSince});
    if (!seen.blocked && !tooEarly)
        return false;
    judgement->fate = Fate::Named;
    if (tooEarly)
        judgement->why = KeysNamed::Why::BeforeBoxShowed;
    else if (m_waits.comesNow() || m_waits.during(seen.time))
        judgement->why = KeysNamed::Why::DuringWait;
    else
        judgement->why = KeysNamed::Why::BehindBox;
    const QWidget *clicked = seen.before.droppedClickWindow;
    judgement->tellIn = WidgetKinds::isButtonBox(reached) || !clicked ? reached : seen.before.droppedClickWindow.data();
    return true;
}

InputJudge::Judgement InputJudge::judge(QObject *watched, const QKeyEvent *key)
{
    Judgement judgement;
    QWidget *reached = WindowKeyboard::windowOf(watched);
    // A modifier key alone types nothing: held in its place while a page is
    // waited for (a lone Alt would open the window's menus meanwhile).
    if (KeyNames::isModifierKey(key->key())) {
        if (m_waits.isHolding() || m_held->holdsFor(reached))
            judgement.fate = Fate::Held;
        return judgement;
    }
    const KeySeen seen = seenKey(key);
    const Before &before = seen.before;
    const auto time = quint32(key->timestamp());
    judgement.heldSince = seen.heldSince;
    if (seen.namedAlready) {
        judgement.fate = Fate::Named;
        judgement.told = true;
        return judgement;
    }
    // 2. After a click that did nothing: it chose no place for what follows.
    if (before.clickDropped && time != 0) {
        judgement.fate = Fate::Named;
        judgement.why = KeysNamed::Why::AfterClickDropped;
        judgement.duringWait = m_waits.comesNow() || m_waits.during(time);
        const bool shows = reached && reached->isVisible() && !InputTargets::isStoreBox(reached);
        judgement.tellIn = shows || !before.droppedClickWindow ? reached : before.droppedClickWindow.data();
        return judgement;
    }
    const bool duringWait = m_waits.comesNow() || m_waits.during(time);
    if (judgeBlocked(reached, seen, &judgement))
        return judgement;
    if (duringWait) {
        // 3. The long store's box takes its own keys; text there is named
        // (also when the box went before the key reached it).
        if (seen.windowGone && reached) {
            if (KeyNames::isPrintable(key->text()) && !KeyNames::holdsCommandModifier(key->modifiers())) {
                judgement.fate = Fate::Named;
                judgement.why = KeysNamed::Why::DuringWait;
                judgement.tellIn = reached;
            }
            return judgement;
        }
        if (InputTargets::isStoreBox(reached)) {
            if (KeyNames::isPrintable(key->text()) && !KeyNames::holdsCommandModifier(key->modifiers())) {
                judgement.fate = Fate::Named;
                judgement.why = KeysNamed::Why::DuringWait;
                judgement.tellIn = reached->parentWidget() ? reached->parentWidget()->window() : reached;
            }
            return judgement;
        }
        // 3. A key that would command the window, and what follows it.
        QWidget *target = m_waits.isHolding() ? m_held->meantFor(reached) : InputTargets::keyTarget(watched);
        if (m_naming || isCommand(target, key)) {
            m_naming = true;
            judgement.fate = Fate::Named;
            judgement.why = KeysNamed::Why::DuringWait;
            judgement.tellIn = reached;
            return judgement;
        }
        // 4. Into its field or page, held while the page is waited for.
        if (m_waits.isHolding() || m_held->holdsFor(reached))
            judgement.fate = Fate::Held;
        return judgement;
    }
    m_naming = false;
    // 5. Typed after a click on another window, before the program took it.
    if (before.clickTaken && reached && reached != before.clickedWindow && before.clickedWindow
        && before.clickedWindow->isVisible() && time != 0) {
        const bool afterClick = isAfter(time, before.clickedAt) || (before.takenAtOnce && time == before.clickedAt);
        const bool beforeTaken = !before.takenKnown || !isAfter(time, before.takenAt);
        // The program took the click and asked for the keyboard, but the
        // window system has not moved it yet: what reaches the window left
        // was typed for the window clicked.
        const bool beforeMoved = qint32(time - before.clickedAt) < kKeyboardMovesWithinMs;
        if (afterClick && (beforeTaken || beforeMoved)) {
            judgement.tellIn = before.clickedWindow;
            if (before.takenAtOnce || !beforeTaken) {
                judgement.fate = Fate::WithClick;
            } else {
                judgement.fate = Fate::Named;
                judgement.why = KeysNamed::Why::AfterClickTakenLate;
            }
            return judgement;
        }
    }
    // 7. Behind the keys still held for its window.
    if (m_held->holdsFor(reached))
        judgement.fate = Fate::Held;
    return judgement;
}

bool InputJudge::keyEvent(QObject *watched, QKeyEvent *key)
{
    const QEvent::Type type = key->type();
    if (m_asking)
        return false;
    if (m_held->isSending()) {
        // A key handed on from a hold reaches no shortcut of the window.
        if (type != QEvent::ShortcutOverride)
            return false;
        key->accept();
        return true;
    }
    // The program's own keys (the page's input markers, keys handed on). The
    // question whether a key is a widget's own, which comes before the key,
    // is sent by Qt or the window system's tools, spontaneous or not.
    if (!key->spontaneous() && type != QEvent::ShortcutOverride)
        return false;
    if (type == QEvent::KeyRelease) {
        // A release goes where its press went.
        const auto taken = m_pressesTaken.find(pressOf(key));
        if (taken == m_pressesTaken.end())
            return false;
        if (taken.value() == Fate::Held)
            m_held->hold(watched, key);
        m_pressesTaken.erase(taken);
        return true;
    }
    // Judged once: at its first sight, then followed at the window and at
    // its widget.
    // (A question that no widget answers goes on to its parents, each time
    // the same key: judged once too.)
    const bool sameKey = m_judged.valid && m_judged.key == key->key() && m_judged.modifiers == key->modifiers()
                         && m_judged.time == key->timestamp();
    const bool same =
        sameKey && (type == QEvent::ShortcutOverride ? !m_judged.press : !m_judged.press || m_judged.press == key);
    if (!same) {
        m_judged = {key->key(), key->modifiers(), key->timestamp(), judge(watched, key), nullptr, true};
    }
    const Judgement judgement = m_judged.judgement;
    if (!same && judgement.fate != Fate::Named && !KeyNames::isModifierKey(key->key()))
        m_named->inputTaken();
    if (judgement.fate == Fate::Typed)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Taken as a key here, so that no shortcut of the window runs.
        key->accept();
        return true;
    }
    if (!m_judged.press) {
        m_judged.press = key;
        apply(watched, key, judgement);
    }
    return true;
}

// The key on the keyboard a press or release is of: the window system's code
// where it gives one (Shift pressed between a press and its release changes
// Qt's key, "1" to "!", not the code), else Qt's key.
quint32 InputJudge::pressOf(const QKeyEvent *key)
{
    return key->nativeScanCode() != 0 ? key->nativeScanCode() | 0x80000000u : quint32(key->key());
}

void InputJudge::apply(QObject *watched, const QKeyEvent *key, const Judgement &judgement)
{
    m_pressesTaken.insert(pressOf(key), judgement.fate);
    if (m_waits.isHolding() && judgement.fate != Fate::Typed)
        emit inputDuringHold();
    const KeyNames::Typed typed =
        withHold(HeldInput::typed(key), key->nativeScanCode(), quint32(key->timestamp()), judgement.heldSince);
    switch (judgement.fate) {
    case Fate::Typed:
        break;
    case Fate::Held:
        m_held->hold(watched, key);
        emit keyHeld();
        break;
    case Fate::Named:
        if (judgement.told)
            break;
        // During a wait for a page: named by the entry once its keys went on.
        if (m_waits.isHolding() && judgement.why == KeysNamed::Why::DuringWait)
            m_held->notTaken(watched, key);
        else
            m_named->name(judgement.tellIn, judgement.why, typed, judgement.duringWait);
        break;
    case Fate::WithClick: {
        if (m_withClickWindow != judgement.tellIn) {
            m_withClick.clear();
            m_withClickWindow = judgement.tellIn;
        }
        m_withClick.append(typed);
        const quint64 round = ++m_withClickRound;
        QTimer::singleShot(kKeyboardMovesWithinMs, this, [this, round] {
            if (m_withClickRound == round)
                keysWithClickReach(nullptr);
        });
        break;
    }
    }
}

// 5. Keys typed with a click the program took at once go on in the window
// clicked once it has the keyboard, as they would have a moment later, if
// they only type text into a field; otherwise they are named there.
void InputJudge::keysWithClickReach(QWindow *now)
{
    if (m_withClick.isEmpty())
        return;
    QWidget *clicked = m_withClickWindow;
    const QList<KeyNames::Typed> keys = std::exchange(m_withClick, {});
    m_withClickWindow = nullptr;
    if (!clicked)
        return;
    QWidget *field = clicked->focusWidget();
    const bool typesText = WidgetKinds::typingField(field) != nullptr;
    const bool onlyText = std::all_of(keys.cbegin(), keys.cend(), [](const KeyNames::Typed &key) {
        return !KeyNames::holdsCommandModifier(key.modifiers) && KeyNames::isPrintable(key.text);
    });
    if (now && now == clicked->windowHandle() && typesText && onlyText) {
        for (const KeyNames::Typed &key : keys) {
            QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
            QCoreApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.text);
            QCoreApplication::sendEvent(field, &release);
        }
        return;
    }
    for (const KeyNames::Typed &key : keys)
        m_named->name(clicked, KeysNamed::Why::WithClickTakenAtOnce, key);
}

bool InputJudge::inputMethod(QObject *watched, QEvent *event)
{
    // An input method's text is typing: held while a page is waited for.
    if (m_held->isSending() || !(m_waits.isHolding() || m_held->holdsFor(WindowKeyboard::windowOf(watched))))
        return false;
    m_held->hold(watched, event);
    emit keyHeld();
    return true;
}
