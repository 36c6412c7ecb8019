// What the writer did while the program's thread was stopped (the database
// waiting for a lock another program holds, a long store) comes once the
// thread takes events again. A click, a double click, the wheel and a close
// request made during the stop do nothing, then or later; keys typed into a
// field during it go on into it, in order; a key that would command the
// window (Ctrl+S, Return or Escape in a field, Delete in a list) is named in
// a bar and not carried out, nor is what was typed after it; keys reaching a
// window clicked during the stop are named there. What comes after the stop
// goes on as ever. The events come as the window system gives them, each
// with its time on a clock of the test's own.
#include "noticebars.h"
#include "testmain.h"
#include "timedinput.h"

#include "input/inputjudge.h"
#include "base/longstore.h"
#include "base/noticearea.h"
#include "base/threadstop.h"
#include "input/windowsystemclock.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QThread>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <memory>

namespace {

using TimedInput::clickAt;
using TimedInput::keyAt;
using TimedInput::wheelAt;

constexpr quint32 kStopMs = 400; // the database's wait, a long store

// The window system's clock, as the test keeps it: the program's, from a
// start of its own (each test's later than the last one's).
struct Clock
{
    quint32 base;
    qint64 start = ThreadStop::now();
    Clock()
    {
        static quint32 next = 1000000;
        base = next;
        next += 10000000;
        WindowSystemClock::setSource([this] { return now(); });
    }
    ~Clock() { WindowSystemClock::setSource({}); }
    quint32 now() const { return base + quint32(ThreadStop::now() - start); }
};

// A window of the program: a field that saves with Ctrl+S and takes Return,
// a list whose Delete deletes its item, a button, a slider for the wheel,
// and a notice area for its bars.
struct Window
{
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    QLineEdit *field = new QLineEdit;
    QListWidget *list = new QListWidget;
    QPushButton *button = new QPushButton(QStringLiteral("Delete Journal"));
    QSlider *slider = new QSlider(Qt::Horizontal);
    int saves = 0;
    int deletes = 0;
    int returns = 0;
    int clicks = 0;
    int doubleClicks = 0;

    Window(const QString &name, int x)
    {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(field);
        layout->addWidget(list);
        layout->addWidget(button);
        layout->addWidget(slider);
        list->addItems({QStringLiteral("first"), QStringLiteral("second")});
        list->setCurrentRow(0);
        slider->setRange(0, 100);
        window->setWindowTitle(name);
        window->setCentralWidget(NoticeArea::wrap(content, window.get()));
        auto *save = new QAction(window.get());
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window->addAction(save);
        QObject::connect(save, &QAction::triggered, [this] { ++saves; });
        auto *remove = new QAction(list);
        remove->setShortcut(QKeySequence(Qt::Key_Delete));
        remove->setShortcutContext(Qt::WidgetShortcut);
        list->addAction(remove);
        QObject::connect(remove, &QAction::triggered, [this] { ++deletes; });
        QObject::connect(field, &QLineEdit::returnPressed, [this] { ++returns; });
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        QObject::connect(list, &QListWidget::itemDoubleClicked, [this] { ++doubleClicks; });
        window->setGeometry(x, 20, 360, 400);
        window->show();
    }
    QWindow *handle() const { return window->windowHandle(); }
    QWidget *bar() const { return NoticeBars::find(window.get(), QLatin1String(InputJudge::kNoticeKey)); }
    QString told() const { return NoticeBars::textOf(window.get(), QLatin1String(InputJudge::kNoticeKey)); }
};

// The window has the keyboard, in `focus` (a window shown after it may take
// the keyboard a moment later: asked again until it stays).
bool activate(const Window &w, QWidget *focus)
{
    return QTest::qWaitFor([&] {
        if (!w.window->isActiveWindow()) {
            w.window->activateWindow();
            return false;
        }
        focus->setFocus();
        return focus->hasFocus();
    });
}

// The writer's keys, 20 ms apart from `time` on: letters as typed, "^x"
// Ctrl+x, "⏎" Return, "⎋" Escape, "⌦" Delete.
void typeAt(QWidget *window, const QString &keys, quint32 time)
{
    for (qsizetype i = 0; i < keys.size(); ++i, time += 20) {
        const char16_t c = keys.at(i).unicode();
        if (c == u'^') {
            const char16_t letter = keys.at(++i).unicode();
            keyAt(window, Qt::Key_A + (letter - u'a'), Qt::ControlModifier, QString(QChar(letter - u'a' + 1)), time);
        } else if (c == u'\u23CE') {
            keyAt(window, Qt::Key_Return, {}, QStringLiteral("\r"), time);
        } else if (c == u'\u238B') {
            keyAt(window, Qt::Key_Escape, {}, QStringLiteral("\x1b"), time);
        } else if (c == u'\u2326') {
            keyAt(window, Qt::Key_Delete, {}, QStringLiteral("\x7f"), time);
        } else {
            keyAt(window, Qt::Key_A + (c - u'a'), {}, QString(QChar(c)), time);
        }
    }
}

// The window system asks to close the window at those times (its close
// button, Alt+F4 through a window manager): it tells the times as it reads
// its messages, then hands over the requests.
void closeAt(QWidget *window, const QList<quint32> &times)
{
    for (const quint32 time : times)
        InputJudge::instance()->closeRequested(window->windowHandle(), time);
    for (qsizetype i = 0; i < times.size(); ++i) {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::instance()->notify(window->windowHandle(), &close);
    }
}

// The program's thread stops for kStopMs: in the database's wait for a
// lock, or in a long store. Returns the moment it stopped.
quint32 stop(const Clock &clock, bool longStore = false)
{
    const quint32 from = clock.now();
    if (longStore) {
        const LongStore::Run store(QStringLiteral("Journal Import Wizard: Importing the journal entries"));
        QThread::msleep(kStopMs);
    } else {
        ThreadStop::began();
        QThread::msleep(kStopMs);
    }
    return from;
}

// A moment after the stop, as the writer acts once the program has taken
// events again.
quint32 afterStop(const Clock &clock)
{
    QCoreApplication::processEvents();
    return clock.now() + 1;
}

} // namespace

class TestInputAfterWait : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A click on another window's button, a double click on a list's row,
    // the wheel on a slider that has the keyboard: made during the stop they
    // do nothing, not as the thread comes back and not later; made after it
    // they work.
    void pointerInputDuringAStopDoesNothing_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("longStore");
        QTest::addColumn<bool>("duringStop");
        for (const char *input : {"click", "double click", "wheel"}) {
            QTest::addRow("%s during the database's wait", input) << input << false << true;
            QTest::addRow("%s during a long store", input) << input << true << true;
            QTest::addRow("%s after the wait", input) << input << false << false;
        }
    }
    void pointerInputDuringAStopDoesNothing()
    {
        QFETCH(QString, input);
        QFETCH(bool, longStore);
        QFETCH(bool, duringStop);
        Clock clock;
        Window editor(QStringLiteral("Editor"), 400);
        Window manager(QStringLiteral("Manager"), 0);
        // The wheel turns a slider only while it has the keyboard (WheelRule).
        const bool wheel = input == QLatin1String("wheel");
        QVERIFY(wheel ? activate(manager, manager.slider) : activate(editor, editor.field));
        const quint32 from = stop(clock, longStore);
        const quint32 at = duringStop ? from + 50 : afterStop(clock);
        if (input == QLatin1String("click")) {
            clickAt(manager.button, at);
        } else if (input == QLatin1String("double click")) {
            QWidget *row = manager.list->viewport();
            const QPoint centre = manager.list->visualItemRect(manager.list->item(1)).center();
            const QPointF local = row->mapTo(manager.window.get(), centre);
            for (const quint32 time : {at, at + 100}) {
                qt_handleMouseEvent(manager.handle(), local, manager.window->mapToGlobal(local), Qt::LeftButton,
                                    Qt::LeftButton, QEvent::MouseButtonPress, {}, int(time));
                qt_handleMouseEvent(manager.handle(), local, manager.window->mapToGlobal(local), Qt::NoButton,
                                    Qt::LeftButton, QEvent::MouseButtonRelease, {}, int(time + 20));
            }
        } else {
            wheelAt(manager.slider, QPoint(0, 120), at);
        }
        QTest::qWait(100); // what was held would be carried out by now
        const int done = manager.clicks + manager.doubleClicks + manager.slider->value();
        QCOMPARE(done > 0, !duringStop);
        QCOMPARE(manager.list->currentRow(), input == QLatin1String("double click") && !duringStop ? 1 : 0);
        // Once the stop has passed, the windows take clicks as ever.
        clickAt(manager.button, afterStop(clock) + 1000);
        QCOMPARE(manager.clicks, input == QLatin1String("click") && !duringStop ? 2 : 1);
    }

    // The second click of a double click comes after the stop, its first
    // during it: a single click, never a double click.
    void aDoubleClickBegunDuringAStopIsNone()
    {
        Clock clock;
        Window manager(QStringLiteral("Manager"), 0);
        QVERIFY(activate(manager, manager.field));
        const quint32 from = stop(clock);
        QWidget *row = manager.list->viewport();
        const QPointF local =
            row->mapTo(manager.window.get(), manager.list->visualItemRect(manager.list->item(1)).center());
        const QPointF global = manager.window->mapToGlobal(local);
        const quint32 second = afterStop(clock);
        for (const quint32 time : {from + kStopMs - 20, second}) {
            qt_handleMouseEvent(manager.handle(), local, global, Qt::LeftButton, Qt::LeftButton,
                                QEvent::MouseButtonPress, {}, int(time));
            qt_handleMouseEvent(manager.handle(), local, global, Qt::NoButton, Qt::LeftButton,
                                QEvent::MouseButtonRelease, {}, int(time + 20));
        }
        QCOMPARE(manager.doubleClicks, 0);
        QCOMPARE(manager.list->currentRow(), 1); // the second click chose the row
    }

    // Close requests (the window's close button, Alt+F4 through a window
    // manager) made during the stop do nothing, then or later.
    void aCloseRequestDuringAStopDoesNothing_data()
    {
        QTest::addColumn<bool>("duringStop");
        QTest::newRow("during the database's wait") << true;
        QTest::newRow("after the wait") << false;
    }
    void aCloseRequestDuringAStopDoesNothing()
    {
        QFETCH(bool, duringStop);
        Clock clock;
        Window editor(QStringLiteral("Editor"), 400);
        QVERIFY(activate(editor, editor.field));
        const quint32 from = stop(clock);
        if (duringStop)
            closeAt(editor.window.get(), {from + 200, from + 250}); // the close button, then Alt+F4
        else
            closeAt(editor.window.get(), {afterStop(clock)});
        QTest::qWait(100);
        QCOMPARE(editor.window->isVisible(), duringStop);
        if (!duringStop)
            return;
        // A close request once the stop has passed closes the window.
        closeAt(editor.window.get(), {afterStop(clock)});
        QVERIFY(!editor.window->isVisible());
    }

    // Keys typed during the stop go on where they were typed, in order; a
    // key that would command the window is named in its bar, not carried
    // out, nor is what was typed after it during the stop. Keys typed after
    // the stop are carried out as ever.
    void keysTypedDuringAStop_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("during");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<int>("commandsRun");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("words into a field") << "field"
                                            << "ab"
                                            << "cd"
                                            << "abcd" << 0 << QStringList();
        QTest::newRow("Ctrl+S in a field, and what follows") << "field"
                                                             << "ab^scd"
                                                             << "ef^s"
                                                             << "abef" << 1 << QStringList{"Ctrl+S", "\u201Ccd\u201D"};
        QTest::newRow("Return in a field, and what follows") << "field"
                                                             << "ab\u23CEcd"
                                                             << "\u23CE"
                                                             << "ab" << 1 << QStringList{"Return", "\u201Ccd\u201D"};
        QTest::newRow("Escape in a field") << "field"
                                           << "ab\u238B"
                                           << "c"
                                           << "abc" << 0 << QStringList{"Esc"};
        QTest::newRow("Delete in a list") << "list"
                                          << "\u2326"
                                          << "\u2326"
                                          << "" << 1 << QStringList{"Del"};
    }
    void keysTypedDuringAStop()
    {
        QFETCH(QString, focus);
        QFETCH(QString, during);
        QFETCH(QString, after);
        QFETCH(QString, fieldText);
        QFETCH(int, commandsRun);
        QFETCH(QStringList, named);
        Clock clock;
        Window editor(QStringLiteral("Editor"), 400);
        QVERIFY(activate(editor, focus == QLatin1String("list") ? static_cast<QWidget *>(editor.list) : editor.field));
        const quint32 from = stop(clock);
        typeAt(editor.window.get(), during, from + 20);
        typeAt(editor.window.get(), after, afterStop(clock));
        QCOMPARE(editor.field->text(), fieldText);
        QCOMPARE(editor.saves + editor.returns + editor.deletes, commandsRun);
        if (named.isEmpty()) {
            QTest::qWait(50);
            QVERIFY(!editor.bar());
            return;
        }
        QTRY_VERIFY(editor.bar());
        const QString told = editor.told();
        QVERIFY2(told.startsWith(QLatin1String("What you typed while the program was busy was not taken.")),
                 qPrintable(told));
        for (const QString &key : std::as_const(named))
            QVERIFY2(told.contains(key), qPrintable(told));
        // Keys that went on are not named.
        QVERIFY2(!told.contains(QLatin1String("ab")), qPrintable(told));
    }

    // A click on another window during the stop does nothing, but a window
    // manager may give that window the keyboard: the words typed there
    // next were meant to follow the click. They are named there, not typed
    // into its field; what the writer typed in their window goes on.
    void keysIntoAWindowClickedDuringAStopAreNamed()
    {
        Clock clock;
        Window editor(QStringLiteral("Editor"), 400);
        Window manager(QStringLiteral("Manager"), 0);
        manager.field->setFocus();
        QVERIFY(activate(editor, editor.field));
        const quint32 from = stop(clock);
        typeAt(editor.window.get(), QStringLiteral("ab"), from + 20);
        clickAt(manager.field, from + 100);
        typeAt(manager.window.get(), QStringLiteral("cd"), from + 150);
        QCOMPARE(editor.field->text(), QStringLiteral("ab"));
        QCOMPARE(manager.field->text(), QString());
        QTRY_VERIFY(manager.bar());
        QVERIFY2(manager.told().contains(QStringLiteral("\u201Ccd\u201D")), qPrintable(manager.told()));
        QVERIFY(!editor.bar());
        // Typed there after the stop, before the writer clicks again, they
        // still follow the click that did nothing: named. After a click,
        // typing goes on.
        typeAt(manager.window.get(), QStringLiteral("ef"), afterStop(clock));
        QCOMPARE(manager.field->text(), QString());
        QTRY_VERIFY2(manager.told().contains(QStringLiteral("ef")), qPrintable(manager.told()));
        clickAt(manager.field, afterStop(clock) + 100);
        typeAt(manager.window.get(), QStringLiteral("gh"), afterStop(clock) + 200);
        QCOMPARE(manager.field->text(), QStringLiteral("gh"));
    }

    // A click during the stop does nothing, nor does the place it chose
    // take the keys typed after the stop: without a window manager they
    // reach the window left, with one they reach the window clicked where
    // its keyboard was. They are named, not carried out (no shortcut runs),
    // until the writer clicks again or the keyboard moves to another window
    // than the one clicked.
    void keysAfterAClickThatDidNothingAreNamedUntilTheWriterClicks_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("typedIn");
        QTest::addColumn<QString>("then");
        QTest::newRow("another window clicked, no window manager") << "manager"
                                                                   << "editor"
                                                                   << "click";
        QTest::newRow("another window clicked, a window manager gives it the keyboard") << "manager"
                                                                                        << "manager"
                                                                                        << "click";
        QTest::newRow("a list of the window clicked, then the keyboard moves on") << "editor"
                                                                                  << "editor"
                                                                                  << "keyboard";
    }
    void keysAfterAClickThatDidNothingAreNamedUntilTheWriterClicks()
    {
        QFETCH(QString, clicked);
        QFETCH(QString, typedIn);
        QFETCH(QString, then);
        Clock clock;
        Window editor(QStringLiteral("Editor"), 400);
        Window manager(QStringLiteral("Manager"), 0);
        QVERIFY(activate(editor, editor.field));
        const quint32 from = stop(clock);
        Window &clickedWindow = clicked == QLatin1String("manager") ? manager : editor;
        clickAt(clickedWindow.list->viewport(), from + 50);
        Window &typed = typedIn == QLatin1String("manager") ? manager : editor;
        if (&typed != &editor)
            QVERIFY(activate(typed, typed.field));
        typeAt(typed.window.get(), QStringLiteral("ab^s"), afterStop(clock));
        QCOMPARE(typed.field->text(), QString());
        QCOMPARE(typed.saves, 0);
        QTRY_VERIFY(typed.bar());
        const QString told = typed.told();
        QVERIFY2(told.contains(QLatin1String("after a click it could not take")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("\u201Cab\u201D")) && told.contains(QLatin1String("Ctrl+S")),
                 qPrintable(told));
        QCOMPARE(clickedWindow.list->currentRow(), 0); // the click chose nothing

        Window &next = then == QLatin1String("click") ? typed : manager;
        if (then == QLatin1String("click"))
            clickAt(next.field, afterStop(clock) + 100);
        else
            QVERIFY(activate(next, next.field));
        typeAt(next.window.get(), QStringLiteral("cd"), afterStop(clock) + 200);
        QCOMPARE(next.field->text(), QStringLiteral("cd"));
    }

    // The same holds for keys typed during the stop itself, after the click:
    // without a window manager they reach the window left, where the
    // keyboard stayed, but they were meant for the place clicked. Those
    // typed before the click go on into their field.
    void keysTypedDuringAStopAfterAClickThatDidNothingAreNamed_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("longStore");
        QTest::newRow("another window's field, the database's wait") << "manager field" << false;
        QTest::newRow("another window's button, the database's wait") << "manager button" << false;
        QTest::newRow("another window's field, a long store") << "manager field" << true;
        QTest::newRow("a list of the window typed in, the database's wait") << "editor list" << false;
    }
    void keysTypedDuringAStopAfterAClickThatDidNothingAreNamed()
    {
        QFETCH(QString, clicked);
        QFETCH(bool, longStore);
        Clock clock;
        Window editor(QStringLiteral("Editor"), 400);
        Window manager(QStringLiteral("Manager"), 0);
        QVERIFY(activate(editor, editor.field));
        const quint32 from = stop(clock, longStore);
        typeAt(editor.window.get(), QStringLiteral("ab"), from + 20);
        QWidget *target = clicked == QLatin1String("manager field")    ? static_cast<QWidget *>(manager.field)
                          : clicked == QLatin1String("manager button") ? static_cast<QWidget *>(manager.button)
                                                                       : editor.list->viewport();
        clickAt(target, from + 100);
        typeAt(editor.window.get(), QStringLiteral("qz^s"), from + 140);
        QCOMPARE(editor.field->text(), QStringLiteral("ab"));
        QCOMPARE(manager.field->text(), QString());
        QCOMPARE(editor.saves + manager.clicks, 0);
        QTRY_VERIFY(editor.bar());
        const QString told = editor.told();
        QVERIFY2(told.contains(QLatin1String("after a click it could not take")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("\u201Cqz\u201D")) && told.contains(QLatin1String("Ctrl+S")),
                 qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("ab")), qPrintable(told));
        // Once the writer clicks again, typing goes where the click put it.
        clickAt(editor.field, afterStop(clock) + 100);
        typeAt(editor.window.get(), QStringLiteral("cd"), afterStop(clock) + 200);
        QCOMPARE(editor.field->text(), QStringLiteral("abcd"));
    }

    // Input that the window system did not give (the program's own events,
    // sent to a widget) is not judged: it goes on.
    void inputNotFromTheWindowSystemGoesOn()
    {
        Clock clock;
        Window editor(QStringLiteral("Editor"), 400);
        QVERIFY(activate(editor, editor.field));
        stop(clock);
        QTest::keyClicks(editor.field, QStringLiteral("ab"));
        QTest::keyClick(editor.field, Qt::Key_S, Qt::ControlModifier);
        QTest::mouseClick(editor.button, Qt::LeftButton);
        QCOMPARE(editor.field->text(), QStringLiteral("ab"));
        QCOMPARE(editor.saves, 1);
        QCOMPARE(editor.clicks, 1);
    }
};

MERIDANE_TEST_MAIN(TestInputAfterWait)
#include "tst_inputafterwait.moc"
