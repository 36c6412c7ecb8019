// A box answers a command of the writer's and behaves as every box: it is
// modal and takes Return and Escape at once, however the command was given
// (a key that types no text, a menu chosen by keys, a click right after
// typing, a close request, Return in a field), and the key is the box's
// alone. A click on a window behind it does nothing, then or later. Once it
// goes, the window and the widget that had the keyboard have it again, so the
// writer types on and the window's shortcuts work. A store refused after a
// wait is a bar in the window, which takes none of the writer's keys, and
// goes when the window closes. A window that goes gives the keyboard back to
// the one it was opened from.
#include "noticebars.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "app/windowmain.h"
#include "base/notices.h"
#include "base/seams.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// Whether a window has the keyboard.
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
    }
}

// A click as the window system gives it: to the window, at the widget's
// place (a window that a modal box blocks does not take it).
void clickThroughWindow(QWidget *widget)
{
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, widget->rect().center()));
}

QMessageBox *shownMessageBox()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Presses a key once each box has come up with the keyboard, as a writer
// answers the box they asked for; counts the boxes that came.
class Answerer
{
public:
    explicit Answerer(Qt::Key key, std::function<void()> meanwhile = {})
        : m_key(key)
        , m_meanwhile(std::move(meanwhile))
    {
        m_timer.setInterval(25);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
        m_timer.start();
    }
    int boxesSeen() const { return m_boxes; }

private:
    void step()
    {
        QMessageBox *box = shownMessageBox();
        if (!box || box == m_answered || QApplication::activeWindow() != box)
            return;
        ++m_boxes;
        m_answered = box;
        if (m_meanwhile)
            m_meanwhile();
        typeKey(m_key);
    }

    Qt::Key m_key;
    std::function<void()> m_meanwhile;
    QTimer m_timer;
    QPointer<QMessageBox> m_answered;
    int m_boxes = 0;
};

// A window with notes to type in, commands that ask the writer, a field
// whose Return checks what was typed into it, and a save that the database
// refuses after its wait for a lock.
class AskingWindow : public WindowMain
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
            ++saves;
            if (!refuseSaves)
                return;
            QThread::msleep(1500); // the database waits for another program
            Notices::saveRefused(this, QStringLiteral("Could not be saved."), QStringLiteral("Database is locked."));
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
    bool refuseSaves = false;
    int saves = 0;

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
        return WindowMain::eventFilter(watched, event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        if (closeAsks) {
            ask();
            event->setAccepted(answers.last() == QMessageBox::Yes);
        }
    }
};

bool activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

enum Command { DeleteKey, MenuByKeys, ClickAfterTyping, CloseRequest, ReturnInAField };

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
    }

    // The writer's own question takes Return or Escape at once, the key is
    // its alone, and once it goes the window and the widget that had the
    // keyboard have it again: the writer types on there, and the window's
    // shortcut (Ctrl+S) works.
    void answersTheWritersOwnQuestionAtOnce_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        const QList<QPair<Command, const char *>> commands{{DeleteKey, "Delete, a key that types nothing"},
                                                           {MenuByKeys, "a menu chosen by its keys"},
                                                           {ClickAfterTyping, "a click right after typing"},
                                                           {CloseRequest, "a close request"},
                                                           {ReturnInAField, "Return in a field"}};
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            for (const auto &[command, name] : commands) {
                // A question's Return says Yes, its Escape No; a report has OK only.
                const bool question = command != ReturnInAField;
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
        QVERIFY(activate(&window));
        QWidget *typedInto = command == ReturnInAField ? static_cast<QWidget *>(window.number) : window.notes;
        typedInto->setFocus();
        typeText(QStringLiteral("met"));
        const Answerer writer{Qt::Key(key)};
        switch (command) {
        case DeleteKey:
            typeKey(Qt::Key_Delete);
            break;
        case MenuByKeys:
            typeKey(Qt::Key_F, Qt::AltModifier);
            QTRY_VERIFY(QApplication::activePopupWidget());
            typeKey(Qt::Key_C);
            break;
        case ClickAfterTyping:
            clickThroughWindow(window.deleteButton);
            break;
        case CloseRequest:
            window.closeAsks = true;
            window.windowHandle()->close(); // the window's close button, Alt+F4
            break;
        case ReturnInAField:
            typeKey(Qt::Key_Return);
            break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window.answers.isEmpty(), 15000);
        QCOMPARE(writer.boxesSeen(), 1);
        QCOMPARE(window.answers, QList<QMessageBox::StandardButton>{QMessageBox::StandardButton(answer)});
        window.closeAsks = false;
        if (command == CloseRequest && answer == QMessageBox::Yes)
            return; // the window went, as asked
        // The keyboard is back where the writer typed.
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QTRY_VERIFY(typedInto->hasFocus());
        typeText(QStringLiteral(" on"));
        QCOMPARE(window.notes->toPlainText(), command == ReturnInAField ? QString() : QStringLiteral("met on"));
        QCOMPARE(window.number->text(), command == ReturnInAField ? QStringLiteral("met on") : QString());
        typeKey(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(window.saves, 1);
        QCOMPARE(window.answers.size(), 1);
    }

    // A click on the window behind a question (or on another window) does
    // nothing, as with every modal box: not while it shows, and not once it
    // has gone. The question takes Escape, and no second question comes.
    void aClickBehindABoxDoesNothingThenOrLater()
    {
        AskingWindow window;
        QWidget manager;
        auto *deleteJournal = new QPushButton(QStringLiteral("Delete Journal"), &manager);
        int deletes = 0;
        connect(deleteJournal, &QPushButton::clicked, &manager, [&deletes] { ++deletes; });
        manager.show();
        QVERIFY(QTest::qWaitForWindowExposed(&manager));
        QVERIFY(activate(&window));
        window.notes->setFocus();
        const Answerer writer(Qt::Key_Escape, [&] {
            clickThroughWindow(deleteJournal);
            clickThroughWindow(window.deleteButton);
            clickThroughWindow(deleteJournal);
        });
        typeKey(Qt::Key_Delete);
        QTRY_VERIFY_WITH_TIMEOUT(!window.answers.isEmpty(), 15000);
        QTest::qWait(500); // a click held and carried out later would show by now
        QCOMPARE(window.answers, QList<QMessageBox::StandardButton>{QMessageBox::No});
        QCOMPARE(writer.boxesSeen(), 1);
        QCOMPARE(deletes, 0);
        QVERIFY(!shownMessageBox());
        // Once the box has gone, the windows take clicks as ever.
        clickThroughWindow(deleteJournal);
        QTRY_COMPARE(deletes, 1);
    }

    // A store refused after the database's wait shows as a bar in the
    // window, never as a box: what the writer types on goes on into the
    // field they type in, and the window's shortcuts work.
    void aRefusalAfterAWaitIsABarThatTakesNoKey()
    {
        AskingWindow window;
        window.refuseSaves = true;
        QVERIFY(activate(&window));
        window.notes->setFocus();
        typeText(QStringLiteral("met"));
        typeKey(Qt::Key_S, Qt::ControlModifier);
        typeText(QStringLiteral(" at"));
        typeKey(Qt::Key_Return);
        typeText(QStringLiteral("cafe"));
        QCOMPARE(NoticeBars::texts(&window), QStringList{"Could not be saved. Database is locked."});
        QVERIFY(!shownMessageBox());
        QCOMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(window.notes->toPlainText(), QStringLiteral("met at\ncafe"));
        window.refuseSaves = false;
        typeKey(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(window.saves, 2);
        for (qsizetype i = 0; i < m_seams->messages.size(); ++i)
            QVERIFY(m_seams->isNotice(i));
        // Closed, the window takes its bars away: shown again (for another
        // item, as an editor kept for the next entry is), it has none.
        window.close();
        window.show();
        QCOMPARE(NoticeBars::texts(&window), QStringList());
    }

    // A window the writer opened (by a shortcut, a menu) takes the keyboard;
    // once it goes, the window it was opened from has it again, in the
    // widget that had it.
    void aWindowThatGoesGivesTheKeyboardBack()
    {
        AskingWindow window;
        QVERIFY(activate(&window));
        window.number->setFocus();
        QWidget opened;
        auto *field = new QLineEdit(&opened);
        auto *open = new QAction(QStringLiteral("Open"), &window);
        open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
        window.addAction(open);
        connect(open, &QAction::triggered, &window, [&opened, field] {
            opened.show();
            field->setFocus();
        });
        typeKey(Qt::Key_P, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::activeWindow(), &opened);
        typeText(QStringLiteral("new"));
        QCOMPARE(field->text(), QStringLiteral("new"));
        opened.hide();
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QTRY_VERIFY(window.number->hasFocus());
        typeText(QStringLiteral("12"));
        QCOMPARE(window.number->text(), QStringLiteral("12"));
    }
};

MERIDANE_TEST_MAIN(TestBoxAnswers)
#include "tst_boxanswers.moc"
