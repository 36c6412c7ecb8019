// An entry editor asked to close while its prompt picker (the prompt manager
// it opened to insert a prompt) shows, its page changed: the question whether
// to save is answered as a writer does, on a real X display (an Xvfb server
// of the test's own, with and without a window manager): Save by a double
// click, whose second click comes while the first is being taken, so that it
// reaches the program once the box has gone and the save waits for its page;
// Save by Return; Discard; Cancel. The editor goes or stays as answered, the
// entry is stored as answered, and the picker, left open, inserts nothing
// into the editor gone and says why.
#include "../libraries/libraryfixture.h"
#include "entryeditorsupport.h"
#include "freshcache.h"
#include "managerfixture.h"
#include "seamrecorder.h"
#include "xtestmain.h"
#include "xwindows.h"

#include "allwindows.h"
#include "input/freshboxes.h"
#include "journals/windowjedit.h"
#include "libraries/windowprompts.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace EntryEditor;

namespace {

enum class Close {
    AltF4,   // Alt+F4 in the editor (without a window manager: the close request one sends)
    Request, // the window manager's close request for the editor, the keyboard in the picker
};
enum class Answer { SaveDoubleClick, SaveReturn, Discard, Cancel };

constexpr unsigned long kReturn = 0xff0d;
constexpr unsigned long kF4 = 0xffc1;
const QString kTyped = QStringLiteral("zq");
const QString kQuestion = QStringLiteral("This journal entry has been modified.\nDo you want to save your changes?");

QString storedPage(int id)
{
    return FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1").arg(id)).toString();
}

WindowPrompts *shownPicker()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<WindowPrompts *>(w); p && p->isVisible() && p->isInsertMode())
            return p;
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Close)
Q_DECLARE_METATYPE(Answer)

class TestPickerClose : public QObject
{
    Q_OBJECT
    std::unique_ptr<XDisplay::XInput> m_input;
    std::unique_ptr<XDisplay::XWindows> m_windows;

    bool giveKeyboard(QWidget *window)
    {
        m_windows->giveKeyboard(quint32(window->winId()));
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 20000);
    }

    // Answers the close question as the writer does, once it shows.
    void answerWhenAsked(QTimer &answerer, Answer answer, QString *asked)
    {
        auto shown = std::make_shared<QElapsedTimer>();
        connect(&answerer, &QTimer::timeout, this, [this, &answerer, answer, asked, shown] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (!shown->isValid()) {
                shown->start();
                *asked = box->text();
                m_windows->giveKeyboard(quint32(box->winId()));
                return;
            }
            // Answered once it could be read (a box takes no key in its
            // first moment on screen) and has the keyboard.
            if (shown->elapsed() < 2 * FreshBoxes::kReadingMs || QApplication::activeWindow() != box)
                return;
            answerer.stop();
            const auto button = answer == Answer::Discard  ? QMessageBox::Discard
                                : answer == Answer::Cancel ? QMessageBox::Cancel
                                                           : QMessageBox::Save;
            QAbstractButton *target = box->button(button);
            const QPoint at = target->mapToGlobal(target->rect().center());
            if (answer == Answer::SaveReturn) {
                m_input->key(kReturn);
                return;
            }
            if (answer == Answer::SaveDoubleClick) {
                // The second click while the first is being taken: the
                // window system sends it to the box, still on screen.
                connect(
                    box, &QMessageBox::buttonClicked, box, [this, at] { m_input->click(at.x(), at.y()); },
                    Qt::DirectConnection);
            }
            m_input->click(at.x(), at.y());
        });
        answerer.start(20);
    }

private Q_SLOTS:
    void initTestCase()
    {
        MERIDANE_REQUIRE_X_DISPLAY();
        registerAllWindows();
        m_input = std::make_unique<XDisplay::XInput>(XTestDisplay::display());
        QVERIFY(m_input->open());
        m_windows = std::make_unique<XDisplay::XWindows>(XTestDisplay::display());
        QVERIFY(m_windows->open());
        QVERIFY(ManagerFixture::logInWithEntries());
        QVERIFY(LibraryFixture::addPromptLibrary());
        QVERIFY(LibraryFixture::openPromptLibraryAtStart(2));
    }

    // What a failed row left open goes, its changes discarded.
    void cleanup()
    {
        SeamRecorder seams;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<WindowPrompts *>(window) && window->isVisible())
                window->close();
        }
        closeAll(seams);
    }

    void closeWithPickerOpen_data()
    {
        QTest::addColumn<Close>("close");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("id");
        QTest::addRow("Alt+F4, Save by a double click") << Close::AltF4 << Answer::SaveDoubleClick << 1;
        QTest::addRow("close request, Save by a double click") << Close::Request << Answer::SaveDoubleClick << 2;
        QTest::addRow("close request, Save by Return") << Close::Request << Answer::SaveReturn << 3;
        QTest::addRow("Alt+F4, Discard") << Close::AltF4 << Answer::Discard << 4;
        QTest::addRow("close request, Cancel") << Close::Request << Answer::Cancel << 5;
    }
    void closeWithPickerOpen()
    {
        QFETCH(Close, close);
        QFETCH(Answer, answer);
        QFETCH(int, id);
        const QString before = storedPage(id);
        QPointer<WindowJEdit> editor = WindowJEdit::openEditor(id, nullptr);
        QVERIFY(editor);
        editor->setGeometry(620, 40, 700, 600);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QVERIFY(typeInto(editor, 0, kTyped));

        QPushButton *get = nullptr;
        for (QPushButton *button : editor->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Get from Prompt Manager"))
                get = button;
        QVERIFY(get);
        get->click();
        QTRY_VERIFY_WITH_TIMEOUT(shownPicker(), 20000);
        QPointer<WindowPrompts> picker = shownPicker();
        picker->setGeometry(20, 40, 560, 500);
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        child<QListWidget>(picker, "promptList")->setCurrentRow(0);
        QVERIFY(child<QPushButton>(picker, "insertButton")->isEnabled());

        QTimer answerer;
        QString asked;
        answerWhenAsked(answerer, answer, &asked);
        if (close == Close::AltF4 && !XTestDisplay::windowManager().isEmpty()) {
            QVERIFY(giveKeyboard(editor));
            m_input->key(kF4, true);
        } else {
            QVERIFY(giveKeyboard(picker));
            m_windows->requestClose(quint32(editor->winId()));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!answerer.isActive(), 30000);
        QCOMPARE(asked, kQuestion);

        if (answer == Answer::Cancel) {
            QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 20000);
            QVERIFY(editor && editor->isVisible());
            QVERIFY(pageText(editor->pageEditor(0)).contains(kTyped));
            QCOMPARE(storedPage(id), before);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!editor || !editor->isVisible(), 30000);
        if (answer == Answer::Discard)
            QCOMPARE(storedPage(id), before);
        else
            QVERIFY2(storedPage(id).contains(kTyped), qPrintable(storedPage(id)));

        // The picker, still open, hands nothing to the editor gone.
        QVERIFY(picker && picker->isVisible());
        SeamRecorder seams;
        child<QPushButton>(picker, "insertButton")->click();
        QVERIFY(seams.wasTold(QStringLiteral("The window that asked for a prompt has been closed.")));
        picker->close();
        QTRY_VERIFY(!picker);
    }
};

MERIDANE_X_TEST_MAIN(TestPickerClose)
#include "tst_pickerclose.moc"
