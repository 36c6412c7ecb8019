// Keys typed after the writer clicked another window, while the program was
// too busy to take the click, reach the window left (the window system
// sends keys where the keyboard was as they were typed): they are not
// carried out there, neither typed into its field nor run as its shortcut,
// and they are named in a bar of the window clicked. Keys typed before the
// click, and keys once the window clicked has the keyboard, go where they
// were typed. The events come as the window system gives them, each with its
// time (a click and keys queued behind it).
#include "noticebars.h"
#include "testmain.h"

#include "input/inputjudge.h"
#include "base/noticearea.h"
#include "input/windowsystemclock.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QScopeGuard>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <limits>
#include <memory>

// The window system's input, with the time it gives it (QtGui's own entry
// points, as Qt's test library uses them).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
// Keys get the time of their sending.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString &text, bool autorep, ushort count);

namespace {

// A window with a field that has its keyboard, a save shortcut, and a
// notice area.
struct Window
{
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    QLineEdit *field = new QLineEdit;
    QAction *save = new QAction(window.get());
    int saves = 0;

    Window(const QString &name, int x)
    {
        window->setWindowTitle(name);
        window->setCentralWidget(NoticeArea::wrap(field, window.get()));
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window->addAction(save);
        QObject::connect(save, &QAction::triggered, [this] { ++saves; });
        window->setGeometry(x, 20, 300, 200);
        window->show();
        field->setFocus();
    }
    QWindow *handle() const { return window->windowHandle(); }
};

// The click at the field of the window, at that time of the window system's clock.
void clickAt(const Window &w, int timestamp)
{
    const QPointF at = w.field->mapTo(w.window.get(), w.field->rect().center());
    const QPointF global = w.window->mapToGlobal(at);
    qt_handleMouseEvent(w.handle(), at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {},
                        timestamp);
    qt_handleMouseEvent(w.handle(), at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                        timestamp + 1);
}

// Keys as the window system sends them to the window that had the keyboard.
void keysTo(const Window &w, const QString &text)
{
    for (const QChar c : text) {
        const int key = c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(c.toUpper().unicode());
        qt_handleKeyEvent(w.handle(), QEvent::KeyPress, key, {}, QString(c), false, 1);
        qt_handleKeyEvent(w.handle(), QEvent::KeyRelease, key, {}, QString(c), false, 1);
    }
}

void ctrlSTo(const Window &w)
{
    qt_handleKeyEvent(w.handle(), QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"), false, 1);
    qt_handleKeyEvent(w.handle(), QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"), false, 1);
}

bool hasKeyboard(const Window &w)
{
    return QGuiApplication::focusWindow() == w.handle();
}

// Keys as the window system sends them to the window that had the keyboard,
// each at `time` on its clock (notify() keeps them spontaneous, as the window
// system's are).
void keysAt(const Window &w, const QString &text, quint32 time)
{
    for (const QChar c : text) {
        const int key = int(c.toUpper().unicode());
        if (!qt_sendShortcutOverrideEvent(w.field, time, key, {}, QString(c), false, 1)) {
            QKeyEvent press(QEvent::KeyPress, key, {}, QString(c));
            press.setTimestamp(time);
            QSpontaneKeyEvent::setSpontaneous(&press);
            QCoreApplication::instance()->notify(w.handle(), &press);
        }
        QKeyEvent release(QEvent::KeyRelease, key, {}, QString(c));
        release.setTimestamp(time);
        QSpontaneKeyEvent::setSpontaneous(&release);
        QCoreApplication::instance()->notify(w.handle(), &release);
    }
}

} // namespace

class TestKeysAfterClick : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysTypedAfterAClickAreNotCarriedOutInTheWindowLeft_data();
    void keysTypedAfterAClickAreNotCarriedOutInTheWindowLeft();
    void keysGoOnWhereTheyWereTypedOnceTheWindowClickedHasTheKeyboard();
    void keysSentWithAClickTakenAtOnce_data();
    void keysSentWithAClickTakenAtOnce();
};

void TestKeysAfterClick::keysTypedAfterAClickAreNotCarriedOutInTheWindowLeft_data()
{
    QTest::addColumn<bool>("typedAfterClick");
    QTest::addColumn<bool>("clickOnWindowLeft");
    QTest::newRow("typed after the click on the other window") << true << false;
    // The keys' times (since the program's start) come before this one.
    QTest::newRow("typed before the click") << false << false;
    QTest::newRow("typed after a click on the window that has the keyboard") << true << true;
}

void TestKeysAfterClick::keysTypedAfterAClickAreNotCarriedOutInTheWindowLeft()
{
    QFETCH(bool, typedAfterClick);
    QFETCH(bool, clickOnWindowLeft);
    Window clicked(QStringLiteral("Clicked"), 0);
    Window left(QStringLiteral("Left"), 400);
    left.window->activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return hasKeyboard(left); }));

    // The program took the click late: the keyboard is still with the window
    // left as the keys typed after it come.
    const int clickTime = typedAfterClick ? 1 : std::numeric_limits<int>::max() - 10;
    clickAt(clickOnWindowLeft ? left : clicked, clickTime);
    keysTo(left, QStringLiteral("two words"));
    ctrlSTo(left);
    QCoreApplication::processEvents();

    const bool carriedOut = !typedAfterClick || clickOnWindowLeft;
    QCOMPARE(left.field->text(), carriedOut ? QStringLiteral("two words") : QString());
    QCOMPARE(left.saves, carriedOut ? 1 : 0);
    QCOMPARE(clicked.field->text(), QString());
    if (carriedOut) {
        QVERIFY(!NoticeBars::find(clicked.window.get(), QLatin1String(InputJudge::kNoticeKey)));
        return;
    }
    QTRY_VERIFY(NoticeBars::find(clicked.window.get(), QLatin1String(InputJudge::kNoticeKey)));
    const QString told = NoticeBars::textOf(clicked.window.get(), QLatin1String(InputJudge::kNoticeKey));
    QVERIFY2(told.contains(QStringLiteral("\u201Ctwo words\u201D")) && told.contains(QLatin1String("Ctrl+S")),
             qPrintable(told));
    QVERIFY(!NoticeBars::find(left.window.get(), QLatin1String(InputJudge::kNoticeKey)));
}

void TestKeysAfterClick::keysGoOnWhereTheyWereTypedOnceTheWindowClickedHasTheKeyboard()
{
    Window clicked(QStringLiteral("Clicked"), 0);
    Window left(QStringLiteral("Left"), 400);
    left.window->activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return hasKeyboard(left); }));
    clickAt(clicked, 1);
    keysTo(left, QStringLiteral("lost"));
    // The window system moves the keyboard to the window clicked: what
    // comes then is typed there.
    clicked.window->activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return hasKeyboard(clicked); }));
    keysTo(clicked, QStringLiteral("kept"));
    QCOMPARE(clicked.field->text(), QStringLiteral("kept"));
    QVERIFY(NoticeBars::find(clicked.window.get(), QLatin1String(InputJudge::kNoticeKey)));
    // And once the writer goes back to the window left, it takes their keys.
    left.window->activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return hasKeyboard(left); }));
    keysTo(left, QStringLiteral("back"));
    ctrlSTo(left);
    QCOMPARE(left.field->text(), QStringLiteral("back"));
    QCOMPARE(left.saves, 1);
}

// Keys sent in the same instant as a click on another window (a tool's click
// and keys in one go), which the program took at once, reach the window left
// before any program could move the keyboard; the program was not busy. They
// go on into the field of the window clicked once it has the keyboard, as
// they would have a moment later. Keys typed while a click waited for the
// program are named in the window clicked. Keys that reach the window left
// once the program took the click, before the window system moved the
// keyboard (it moves it a moment after the program asks), were typed for
// the window clicked too, and go on there. Keys long after the click go
// where the window system sends them: a keyboard that never moved leaves
// the writer typing where it is.
void TestKeysAfterClick::keysSentWithAClickTakenAtOnce_data()
{
    QTest::addColumn<int>("clickWaitedMs"); // from the click's making until the program took it
    QTest::addColumn<int>("keysAfterClickMs");
    QTest::addColumn<QString>("fate");
    QTest::newRow("sent with a click taken at once") << 2 << 1 << "handed on";
    QTest::newRow("sent with a click taken at once, in its very millisecond") << 2 << 0 << "handed on";
    QTest::newRow("typed while the click waited for the program") << 1000 << 500 << "named";
    QTest::newRow("typed once a click taken at once was taken") << 2 << 100 << "handed on";
    QTest::newRow("typed once a click that waited was taken") << 1000 << 1500 << "handed on";
    QTest::newRow("typed long after the click, the keyboard never moved") << 2 << 3500 << "went on";
}

void TestKeysAfterClick::keysSentWithAClickTakenAtOnce()
{
    QFETCH(int, clickWaitedMs);
    QFETCH(int, keysAfterClickMs);
    QFETCH(QString, fate);
    Window clicked(QStringLiteral("Clicked"), 0);
    Window left(QStringLiteral("Left"), 400);
    left.window->activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return hasKeyboard(left); }));
    constexpr quint32 kNow = 700000; // the window system's time as the program takes the click
    WindowSystemClock::setSource([] { return kNow; });
    const auto restore = qScopeGuard([] { WindowSystemClock::setSource({}); });
    const quint32 clickTime = kNow - quint32(clickWaitedMs);
    clickAt(clicked, int(clickTime));
    keysAt(left, QStringLiteral("sent"), clickTime + quint32(keysAfterClickMs));
    QCoreApplication::processEvents();
    QCOMPARE(left.field->text(), fate == QLatin1String("went on") ? QStringLiteral("sent") : QString());
    // The program moves the keyboard to the window clicked.
    clicked.window->activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return hasKeyboard(clicked); }));
    QCOMPARE(clicked.field->text(), fate == QLatin1String("handed on") ? QStringLiteral("sent") : QString());
    QCOMPARE(left.saves + clicked.saves, 0);
    const QString told = NoticeBars::textOf(clicked.window.get(), QLatin1String(InputJudge::kNoticeKey));
    QVERIFY2(fate == QLatin1String("named") ? told.contains(QStringLiteral("\u201Csent\u201D")) : told.isEmpty(),
             qPrintable(told));
}

MERIDANE_TEST_MAIN(TestKeysAfterClick)
#include "tst_keysafterclick.moc"
