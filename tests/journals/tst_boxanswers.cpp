// The boxes of the writer's own questions and commands take Return and
// Escape at once, however the command was given (a key that types no text,
// a menu chosen by keys, a click right after typing, a close request, a
// refusal that comes after a long wait, Return in a field), and the key is
// the box's alone: nothing goes on into the field typed in, no command runs
// twice. A box that came by itself while the writer typed is answered by a
// writer who keeps pressing Escape, shows no button that a key would press
// while its keys are held, and leaves nothing held once it is gone however it
// goes. A key that the window system says was pressed before the box came
// up is not its answer; keys held for a field that went away are named.
#include "seamrecorder.h"
#include "testmain.h"

#include "base/boxwhiletyping.h"
#include "base/seams.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <functional>
#include <memory>

namespace {

constexpr int kKeyGapMs = 60; // between the writer's keys: no pause

// Whether a window has the keyboard (not so for a moment as a box goes).
bool canType()
{
    return QGuiApplication::focusWindow() || QApplication::activeWindow();
}

// A key typed now, as a keyboard types it: to the window that has the keyboard.
void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QVERIFY(QTest::qWaitFor(canType));
    QTest::keyClick(static_cast<QWidget *>(nullptr), key, modifiers);
}

void typeText(const QString &text)
{
    for (const QChar c : text) {
        QVERIFY(QTest::qWaitFor(canType));
        QTest::keyClick(static_cast<QWidget *>(nullptr), c.toLatin1());
        QTest::qWait(kKeyGapMs);
    }
}

QMessageBox *shownMessageBox()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// What the writer does, a step at a time from timers (so that it goes on
// while a box runs its own event loop): each step after the given pause.
class Writer
{
public:
    struct Step
    {
        int afterMs = kKeyGapMs;
        std::function<void()> doIt;
    };

    static Step key(Qt::Key key, int afterMs = kKeyGapMs)
    {
        return {afterMs, [key] { typeKey(key); }};
    }
    static QList<Step> text(const QString &text)
    {
        QList<Step> steps;
        for (const QChar c : text)
            steps.append({kKeyGapMs, [c] { QTest::keyClick(static_cast<QWidget *>(nullptr), c.toLatin1()); }});
        return steps;
    }

    explicit Writer(QList<Step> steps)
        : m_steps(std::move(steps))
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { next(); });
        schedule();
    }
    bool done() const { return m_next >= m_steps.size(); }

private:
    void schedule()
    {
        if (!done())
            m_timer.start(m_steps.at(m_next).afterMs);
    }
    void next()
    {
        if (!canType()) {
            m_timer.start(20); // the keyboard comes back to a window in a moment
            return;
        }
        const Step step = m_steps.at(m_next++);
        schedule(); // first: the step may run a box's event loop
        step.doIt();
    }

    QList<Step> m_steps;
    qsizetype m_next = 0;
    QTimer m_timer;
};

// Presses a key `delayMs` after each box comes up, as a writer answers the
// box they asked for; counts the boxes that came.
class Answerer
{
public:
    Answerer(Qt::Key key, int delayMs)
        : m_key(key)
        , m_delayMs(delayMs)
    {
        m_timer.setInterval(25);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
        m_timer.start();
    }
    int boxesSeen() const { return m_boxes; }
    // ms from the key to the box's going; -1 while it has not gone.
    qint64 goneAfterMs() const { return m_goneAfter; }

private:
    void step()
    {
        QMessageBox *box = shownMessageBox();
        if (box && box != m_box) {
            m_box = box;
            ++m_boxes;
            m_shown.start();
            m_pressed.invalidate();
            m_goneAfter = -1;
        }
        if (m_box && !m_pressed.isValid() && m_shown.elapsed() >= m_delayMs) {
            m_pressed.start();
            typeKey(m_key);
        }
        if (m_pressed.isValid() && m_goneAfter < 0 && (!m_box || !m_box->isVisible()))
            m_goneAfter = m_pressed.elapsed();
        // A box the key did not answer is closed, so that the test goes on to fail.
        if (m_pressed.isValid() && m_goneAfter < 0 && m_pressed.elapsed() > kGiveUpMs && m_box)
            m_box->done(QMessageBox::Abort);
    }

    static constexpr int kGiveUpMs = 4000;

    Qt::Key m_key;
    int m_delayMs;
    QTimer m_timer;
    QPointer<QMessageBox> m_box;
    int m_boxes = 0;
    QElapsedTimer m_shown;
    QElapsedTimer m_pressed;
    qint64 m_goneAfter = -1;
};

// A window with notes to type in, a list of commands that ask the writer,
// and a field whose Return checks what was typed into it.
class AskingWindow : public QMainWindow
{
public:
    AskingWindow()
    {
        auto *centre = new QWidget(this);
        auto *layout = new QVBoxLayout(centre);
        notes = new QTextEdit(centre);
        number = new QLineEdit(centre);
        deleteButton = new QPushButton(QStringLiteral("Delete"), centre);
        deleteButton->setFocusPolicy(Qt::NoFocus); // as a tool bar's button
        layout->addWidget(notes);
        layout->addWidget(number);
        layout->addWidget(deleteButton);
        setCentralWidget(centre);
        QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
        QAction *closeAction = file->addAction(QStringLiteral("&Close"));
        connect(closeAction, &QAction::triggered, this, [this] { ask(); });
        auto *save = new QAction(QStringLiteral("Save"), this);
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        addAction(save);
        connect(save, &QAction::triggered, this, [this] {
            QThread::msleep(2500); // the database waits for another program
            answers << Seams::warning(this, QStringLiteral("Test"), QStringLiteral("Could not be saved."));
        });
        connect(deleteButton, &QPushButton::clicked, this, [this] { ask(); });
        connect(number, &QLineEdit::returnPressed, this, [this] {
            answers << Seams::warning(this, QStringLiteral("Test"), QStringLiteral("Must be a whole number."));
        });
        notes->installEventFilter(this);
        resize(400, 300);
    }

    void ask()
    {
        answers << Seams::question(this, QStringLiteral("Test"), QStringLiteral("Delete it?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    }

    QTextEdit *notes = nullptr;
    QLineEdit *number = nullptr;
    QPushButton *deleteButton = nullptr;
    QList<QMessageBox::StandardButton> answers;
    bool closeAsks = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Delete in the notes, with nothing selected, deletes the item.
        if (watched == notes && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && !notes->textCursor().hasSelection()
            && notes->textCursor().atEnd()) {
            ask();
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        if (closeAsks) {
            ask();
            event->setAccepted(answers.last() == QMessageBox::Yes);
        }
    }
};

// The window system's stamp of the last key press a widget got.
class KeyStamp : public QObject
{
public:
    ulong at = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && at == 0)
            at = static_cast<QKeyEvent *>(event)->timestamp();
        return false;
    }
};

enum Command { DeleteKey, MenuByKeys, ClickAfterTyping, CloseRequest, RefusalAfterAWait, ReturnInAField };

} // namespace

Q_DECLARE_METATYPE(Command)

class TestBoxAnswers : public QObject
{
    Q_OBJECT

    std::unique_ptr<SeamRecorder> m_seams;

private Q_SLOTS:
    void init()
    {
        m_seams = std::make_unique<SeamRecorder>();
        Seams::setMessageBox({}); // the boxes as the writer sees them
    }

    void cleanup()
    {
        m_seams.reset();
        QTRY_VERIFY(!shownMessageBox());
        QTRY_VERIFY(!BoxWhileTyping::instance()->showing());
    }

    void answersTheWritersOwnQuestionAtOnce_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        const QList<QPair<Command, const char *>> commands{
            {DeleteKey, "Delete, a key that types nothing"},    {MenuByKeys, "a menu chosen by its keys"},
            {ClickAfterTyping, "a click right after typing"},   {CloseRequest, "a close request"},
            {RefusalAfterAWait, "a refusal after a long wait"}, {ReturnInAField, "Return in a field"}};
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            for (const auto &[command, name] : commands) {
                // A question's Return says Yes, its Escape No; a report has OK only.
                const bool question = command != RefusalAfterAWait && command != ReturnInAField;
                const int answer = !question               ? QMessageBox::Ok
                                   : key == Qt::Key_Return ? QMessageBox::Yes
                                                           : QMessageBox::No;
                QTest::addRow("%s, %s", name, key == Qt::Key_Return ? "Return" : "Escape")
                    << command << int(key) << answer;
            }
        }
    }

    void answersTheWritersOwnQuestionAtOnce()
    {
        QFETCH(Command, command);
        QFETCH(int, key);
        QFETCH(int, answer);
        AskingWindow window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.notes->setFocus();
        typeText(QStringLiteral("met at cafe"));
        const Answerer writer(Qt::Key(key), 600);
        switch (command) {
        case DeleteKey:
            QTest::qWait(BoxWhileTyping::kTurnPauseMs + 500);
            typeKey(Qt::Key_Delete);
            break;
        case MenuByKeys:
            QTest::qWait(BoxWhileTyping::kTurnPauseMs + 500);
            typeKey(Qt::Key_F, Qt::AltModifier);
            QTest::qWait(200);
            typeKey(Qt::Key_C);
            break;
        case ClickAfterTyping:
            QTest::mouseClick(window.deleteButton, Qt::LeftButton);
            break;
        case CloseRequest:
            window.closeAsks = true;
            window.windowHandle()->close(); // the window's close button, Alt+F4
            break;
        case RefusalAfterAWait:
            typeKey(Qt::Key_S, Qt::ControlModifier);
            break;
        case ReturnInAField:
            window.number->setFocus();
            typeText(QStringLiteral("abc"));
            typeKey(Qt::Key_Return);
            break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window.answers.isEmpty(), 15000);
        QTest::qWait(500); // a key replayed after the box would show by now
        QCOMPARE(writer.boxesSeen(), 1);
        QVERIFY2(writer.goneAfterMs() >= 0 && writer.goneAfterMs() < 1000,
                 qPrintable(QStringLiteral("the box went %1 ms after the key").arg(writer.goneAfterMs())));
        QCOMPARE(window.answers, QList<QMessageBox::StandardButton>{QMessageBox::StandardButton(answer)});
        QCOMPARE(window.notes->toPlainText(), QStringLiteral("met at cafe"));
        QCOMPARE(window.number->text(), command == ReturnInAField ? QStringLiteral("abc") : QString());
        window.closeAsks = false;
    }

    // A click on the window behind a question (the window system gives
    // that window the keyboard) leaves the keyboard with the question, as a
    // modal box would: Return then answers it.
    void aClickOnTheWindowBehindLeavesTheKeyboardWithTheBox()
    {
        AskingWindow window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.notes->setFocus();
        const Writer writer({{0, [&window] { QTest::mouseClick(window.deleteButton, Qt::LeftButton); }},
                             {300,
                              [&window] {
                                  QTest::mouseClick(window.notes->viewport(), Qt::LeftButton);
                                  window.activateWindow(); // as a window manager does on a click
                              }},
                             {600, [] { typeKey(Qt::Key_Return); }}});
        QTRY_VERIFY_WITH_TIMEOUT(!window.answers.isEmpty(), 5000);
        QCOMPARE(window.answers, QList<QMessageBox::StandardButton>{QMessageBox::Yes});
        QTRY_VERIFY(writer.done());
        QTest::qWait(300);
        QCOMPARE(window.notes->toPlainText(), QString());
    }

    // A box that comes by itself while the writer types waits for them to
    // turn to it; a writer who presses Escape again and again gets it
    // answered, and no Escape goes on to the dialog behind it.
    void escapePressedAgainAndAgainAnswersABoxThatCameWhileTyping()
    {
        QDialog dialog;
        auto *field = new QLineEdit(&dialog);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(field);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        field->setFocus();
        QMessageBox::StandardButton answered = QMessageBox::NoButton;
        bool boxDone = false;
        QTimer::singleShot(3 * kKeyGapMs, &dialog, [&] {
            answered = Seams::warning(&dialog, QStringLiteral("Test"), QStringLiteral("Came by itself."));
            boxDone = true;
        });
        QList<Writer::Step> steps = Writer::text(QStringLiteral("abcdef"));
        for (int press = 0; press < 6; ++press) {
            steps.append({1300, [&boxDone] {
                              if (!boxDone)
                                  typeKey(Qt::Key_Escape);
                          }});
        }
        const Writer writer(steps);
        QTRY_VERIFY_WITH_TIMEOUT(writer.done(), 15000);
        QTRY_VERIFY(boxDone);
        QCOMPARE(answered, QMessageBox::Ok);
        QTest::qWait(500);
        QVERIFY2(dialog.isVisible(), "an Escape meant for the box closed the dialog");
        QCOMPARE(field->text(), QStringLiteral("abcdef"));
    }

    // While the writer types, a box that came by itself shows no default or
    // focused button (its own buttons, or the OK it adds): no key presses one.
    void showsNoButtonAKeyPressesWhileTheWriterTypes_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::newRow("Ok and Cancel, Ok the default") << int(QMessageBox::Ok | QMessageBox::Cancel);
        QTest::newRow("none (the box adds OK)") << int(QMessageBox::NoButton);
    }

    void showsNoButtonAKeyPressesWhileTheWriterTypes()
    {
        QFETCH(int, buttons);
        QLineEdit field;
        field.show();
        field.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&field));
        bool looked = false;
        QStringList pressable;
        QTimer::singleShot(2 * kKeyGapMs, &field, [&] {
            QTimer::singleShot(300, &field, [&] {
                looked = true;
                if (QMessageBox *box = shownMessageBox()) {
                    for (QPushButton *button : box->findChildren<QPushButton *>()) {
                        if (button->isDefault() || button->hasFocus())
                            pressable << button->text();
                    }
                    box->reject();
                }
            });
            Seams::messageBox({&field, QMessageBox::Warning, QStringLiteral("Test"), QStringLiteral("By itself."),
                               QString(), QMessageBox::StandardButtons(buttons),
                               buttons ? QMessageBox::Ok : QMessageBox::NoButton});
        });
        const Writer writer(Writer::text(QStringLiteral("typing on")));
        QTRY_VERIFY(looked && writer.done());
        QVERIFY2(pressable.isEmpty(), qPrintable(pressable.join(QLatin1Char(','))));
        // What was typed while it showed went on once it had gone.
        QTRY_COMPARE(field.text(), QStringLiteral("typing on"));
    }

    // A box deleted while it shows shows no more: nothing stays held.
    void aBoxDeletedWhileItShowsLeavesNothingHeld()
    {
        QLineEdit field;
        field.show();
        field.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&field));
        field.setFocus();
        auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Test"), QStringLiteral("Goes."),
                                    QMessageBox::Ok, &field);
        QTimer::singleShot(300, [box] { delete box; });
        BoxWhileTyping::exec(box);
        QVERIFY(!BoxWhileTyping::instance()->showing());
        field.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&field));
        typeText(QStringLiteral("after"));
        QTRY_COMPARE(field.text(), QStringLiteral("after"));
    }

    // Keys held for a field that goes while the box shows go to no other
    // field: the writer is told that they were not taken.
    void keysHeldForAFieldThatWentAreNamed()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Notes window"));
        auto *meant = new QLineEdit(&window);
        auto *other = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(meant);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        meant->setFocus();
        bool boxDone = false;
        QTimer::singleShot(2 * kKeyGapMs + kKeyGapMs / 2, &window, [&] {
            Seams::warning(&window, QStringLiteral("Test"), QStringLiteral("Came by itself."));
            boxDone = true;
        });
        QList<Writer::Step> steps = Writer::text(QStringLiteral("abxyz")); // from "x" on, held for the first field
        steps.append({kKeyGapMs, [&] {
                          delete meant;
                          m_seams.reset();                            // (restores the seams' defaults)
                          m_seams = std::make_unique<SeamRecorder>(); // the message of the keys not taken
                          QTest::mouseClick(shownMessageBox()->findChild<QPushButton *>(), Qt::LeftButton);
                      }});
        const Writer writer(steps);
        QTRY_VERIFY(writer.done() && boxDone);
        QTRY_COMPARE_WITH_TIMEOUT(m_seams->messages.size(), 1, 5000);
        QVERIFY2(m_seams->messages.first().informativeText.contains(QStringLiteral("\u201Cxyz\u201D")),
                 qPrintable(m_seams->messages.first().informativeText));
        QCOMPARE(other->text(), QString());
    }

    // A key that the window system says was pressed while the program was
    // busy, before the box came up (it learns of it late), is not the box's
    // answer: it goes to the field it was typed into; a key pressed after
    // the box came up answers it.
    void aKeyPressedBeforeTheBoxCameIsNotItsAnswer()
    {
        AskingWindow window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.notes->setFocus();
        // The window system's clock, as a key typed now tells it.
        KeyStamp stamp;
        window.notes->installEventFilter(&stamp);
        QElapsedTimer clock;
        clock.start();
        typeKey(Qt::Key_A);
        QVERIFY(stamp.at > 0);
        const ulong start = stamp.at;
        const auto stamped = [&](QWidget *to, Qt::Key key, const QString &text, qint64 agoMs) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, key, Qt::NoModifier, text);
                event.setTimestamp(start + ulong(clock.elapsed() - agoMs));
                QSpontaneKeyEvent::setSpontaneous(&event);
                QApplication::instance()->notify(to, &event);
            }
        };
        bool early = false;
        bool stillShown = false;
        QTimer::singleShot(2 * kKeyGapMs, &window, [&] {
            QTimer::singleShot(200, &window, [&] {
                // Pressed 500 ms ago, during the wait before the box.
                stamped(shownMessageBox(), Qt::Key_Return, QStringLiteral("\r"), 500);
                early = true;
                QTimer::singleShot(300, &window, [&] {
                    stillShown = shownMessageBox() != nullptr;
                    if (stillShown)
                        stamped(shownMessageBox(), Qt::Key_Return, QStringLiteral("\r"), 0);
                    // A box the key did not answer is closed, so that the test goes on to fail.
                    QTimer::singleShot(3000, &window, [] {
                        if (QMessageBox *box = shownMessageBox())
                            box->done(QMessageBox::Abort);
                    });
                });
            });
            QTest::mouseClick(window.deleteButton, Qt::LeftButton);
        });
        QTRY_VERIFY_WITH_TIMEOUT(!window.answers.isEmpty(), 10000);
        QVERIFY(early);
        QVERIFY2(stillShown, "the key pressed before the box came up answered it");
        QCOMPARE(window.answers, QList<QMessageBox::StandardButton>{QMessageBox::Yes});
        QTRY_COMPARE(window.notes->toPlainText(), QStringLiteral("a\n"));
    }
};

MERIDANE_TEST_MAIN(TestBoxAnswers)
#include "tst_boxanswers.moc"
