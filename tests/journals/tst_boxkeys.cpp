// A box answers only what the writer typed once they could read it, on a
// real X display (an Xvfb server of the test's own, with and without a
// window manager): the writer clicks a delete command and types on at once
// (a sentence, a word, a space, keypad digits), sends a space with the
// click in one go, or holds Return down from about the moment the question
// opens, and the question takes none of it (nor any repeat of the held
// key). Those keys work nothing: they are named in the box as they print, a
// held key once with how long it was held, and what was asked about stays
// until the writer answers. A writer who reads the question and then
// answers it by keys is answered as ever, also one who taps Return until
// the box answers.
#include "../journals/managerfixture.h"
#include "widgetfinder.h"
#include "xtestmain.h"
#include "xwriter.h"

#include "input/inputjudge.h"
#include "base/notices.h"
#include "base/quotedtext.h"
#include "journals/viewjournals.h"
#include "model/kvtodo.h"
#include "records/windowmgrarchives.h"
#include "todos/viewtodos.h"
#include "todos/windowmgrtodos.h"

#include <QMessageBox>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace ManagerFixture;
using namespace XWriter;

namespace {

enum class Asker { DeleteEntry, DeleteTodo, DeleteFolder };
enum class Typing {
    Sentence,           // "quiet winter" at a writer's pace, right after the click
    Word,               // "yesterday": its "y" would answer Yes
    SpaceAfterClick,    // one space, right after the click
    SpaceWithClick,     // a space sent with the click, before any question could show
    AnswerAfterReading, // a space once the question has been on screen a moment: Yes
    HeldFromClick,      // Return pressed 0.1 s after the click and held 0.8 s
    HeldAsItOpens,      // Return pressed 0.3 s after the click and held 2 s
    AnswerPressedAgain, // a space 0.2 s after the click, then Return every 0.3 s: Yes
    KeypadDigits        // "123" on the keypad (Num Lock on) sent with the click
};

constexpr QLatin1String kReturnName("Return");

constexpr unsigned long kSpace = 0x20;
constexpr unsigned long kEscape = 0xff1b;
constexpr unsigned long kReturn = 0xff0d;
constexpr unsigned long kNumLock = 0xff7f;
constexpr unsigned long kKeypad1 = 0xffb1;

// How long a key was held in each row that holds one (seconds).
double heldFor(Typing typing)
{
    return typing == Typing::HeldFromClick ? 0.8 : typing == Typing::HeldAsItOpens ? 2.0 : 0.0;
}

int count(const QString &sql, const QVariantList &values)
{
    QSqlQuery q;
    q.prepare(sql);
    for (const QVariant &value : values)
        q.addBindValue(value);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// The rows of this program: two programs run them, each within a test's
// time, the keys held down or pressed again in the second.
const QList<QPair<Typing, const char *>> kTypings{
#ifndef MERIDANE_BOXKEYS_HELD
    {Typing::Sentence, "a sentence typed on"},
    {Typing::Word, "a word beginning with y"},
    {Typing::SpaceAfterClick, "a space right after the click"},
    {Typing::SpaceWithClick, "a space sent with the click"},
    {Typing::AnswerAfterReading, "a space once the question was read"},
    {Typing::KeypadDigits, "keypad digits sent with the click"},
#else
    {Typing::HeldFromClick, "Return pressed 0.1 s after the click, held 0.8 s"},
    {Typing::HeldAsItOpens, "Return pressed 0.3 s after the click, held 2 s"},
    {Typing::AnswerPressedAgain, "a space 0.2 s after the click, then Return every 0.3 s"},
#endif
};

QMessageBox *boxShowing()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    return box && box->isVisible() && box->windowHandle() && box->windowHandle()->isExposed() ? box : nullptr;
}

} // namespace

class TestBoxKeys : public QObject
{
    Q_OBJECT

    QPointer<WindowMgrJournals> m_journals;
    QPointer<WindowMgrTodos> m_todos;
    QPointer<WindowMgrArchives> m_records;
    int m_row = 0;
    // The notices shown, and whether each showed in a box.
    QList<Notices::Notice> m_notices;
    QList<bool> m_inBox;

    // The items the rows delete: an entry, a to-do and a template folder for
    // each row, made before their windows open; by name.
    QHash<QString, int> m_items;

    static QString itemName(Asker asker, Typing typing)
    {
        return QStringLiteral("Box item %1-%2").arg(int(asker)).arg(int(typing));
    }

    bool makeItems()
    {
        int entry = 100;
        for (const Asker asker : {Asker::DeleteEntry, Asker::DeleteTodo, Asker::DeleteFolder}) {
            for (const auto &[typing, typingName] : kTypings) {
                const QString name = itemName(asker, typing);
                int id = -1;
                if (asker == Asker::DeleteEntry) {
                    id = ++entry;
                    if (!insertEntry({id, "2011-05-05 10:00:00", name, 5, {}, {}, "", "<p>Row</p>"}))
                        return false;
                } else if (asker == Asker::DeleteTodo) {
                    KvTodo *todo = gpBuf->createTodo();
                    todo->setTitle(name);
                    if (!gpBuf->saveTodo(todo))
                        return false;
                    id = todo->getId();
                } else {
                    id = gpBuf->createTemplateFolder(0, name, QString(), QString());
                }
                if (id <= 0)
                    return false;
                m_items.insert(name, id);
            }
        }
        return true;
    }

    // The row's item, chosen in its window as by a click on it (the list has
    // the keyboard, as after the writer's click: a key that reaches the
    // window before the click on Delete goes to the list, never to a button
    // an earlier row left the keyboard on); its id, and the window and its
    // delete button.
    int choose(Asker asker, Typing typing, QWidget **window, QToolButton **deleteButton)
    {
        const QString name = itemName(asker, typing);
        switch (asker) {
        case Asker::DeleteEntry: {
            const QModelIndex row = rowOf(m_journals, name);
            if (!row.isValid())
                return -1;
            m_journals->entryList()->setCurrentIndex(row);
            m_journals->entryList()->setFocus(Qt::MouseFocusReason);
            *window = m_journals;
            *deleteButton = findButton<QToolButton>(m_journals, QStringLiteral("Delete \nJournal"));
            break;
        }
        case Asker::DeleteTodo: {
            const QAbstractItemModel *proxy = m_todos->proxy();
            QModelIndex found;
            for (int r = 0; r < proxy->rowCount() && !found.isValid(); ++r) {
                for (int column = 0; column < proxy->columnCount(); ++column) {
                    if (proxy->index(r, column).data().toString() == name)
                        found = proxy->index(r, column);
                }
            }
            if (!found.isValid())
                return -1;
            m_todos->todoList()->setCurrentIndex(found);
            m_todos->todoList()->setFocus(Qt::MouseFocusReason);
            *window = m_todos;
            *deleteButton = findButton<QToolButton>(m_todos, QStringLiteral("Delete \nTo-Do"));
            break;
        }
        case Asker::DeleteFolder: {
            auto *tree = m_records->findChild<QTreeWidget *>(QStringLiteral("folderTree"));
            const QList<QTreeWidgetItem *> items = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            if (items.isEmpty())
                return -1;
            tree->setCurrentItem(items.first());
            tree->setFocus(Qt::MouseFocusReason);
            *window = m_records;
            *deleteButton = findButton<QToolButton>(m_records, QStringLiteral("Delete \nFolder"));
            break;
        }
        }
        return m_items.value(name, -1);
    }

    static bool stored(Asker asker, int id)
    {
        switch (asker) {
        case Asker::DeleteEntry:
            return count(QStringLiteral("SELECT COUNT(*) FROM jnls WHERE jnl_id = ?"), {id}) == 1;
        case Asker::DeleteTodo:
            return count(QStringLiteral("SELECT COUNT(*) FROM todos WHERE todo_id = ?"), {id}) == 1;
        case Asker::DeleteFolder:
            return count(QStringLiteral("SELECT COUNT(*) FROM collection_rctemplate WHERE coll_id = ?"), {id}) == 1;
        }
        return false;
    }

    // What the bars shown in boxes said since notice `from`, as the writer
    // reads them.
    QString toldInBoxes(qsizetype from) const
    {
        QStringList told;
        for (qsizetype i = from; i < m_notices.size(); ++i) {
            if (m_inBox.at(i))
                told << QuotedText::withoutIsolates(m_notices.at(i).text + QLatin1Char(' ') + m_notices.at(i).details);
        }
        return told.join(QLatin1Char('\n'));
    }

    // The details of the bar shown in a box last since notice `from`: what
    // the writer reads once the keys have been named.
    QString lastToldInABox(qsizetype from) const
    {
        for (qsizetype i = m_notices.size() - 1; i >= from; --i) {
            if (m_inBox.at(i))
                return QuotedText::withoutIsolates(m_notices.at(i).details);
        }
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        MERIDANE_REQUIRE_X_DISPLAY();
        QVERIFY(logInWithEntries());
        QVERIFY(makeItems());
        m_journals = new WindowMgrJournals(nullptr, false);
        m_journals->setGeometry(10, 40, 600, 500);
        m_todos = new WindowMgrTodos;
        m_todos->setGeometry(620, 40, 900, 600);
        m_records = new WindowMgrArchives(nullptr, Qt::WindowFlags());
        m_records->setGeometry(10, 560, 900, 480);
        for (QWidget *window :
             {static_cast<QWidget *>(m_journals), static_cast<QWidget *>(m_todos), static_cast<QWidget *>(m_records)}) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
        // Every to-do in the list.
        auto *all = m_todos->findChild<QAbstractButton *>(QStringLiteral("allTodosButton"));
        QVERIFY(all);
        all->click();
        Notices::setWatch([this](QWidget *window, const Notices::Notice &notice) {
            m_notices << notice;
            m_inBox << bool(qobject_cast<QMessageBox *>(window));
        });
    }

    void cleanupTestCase()
    {
        Notices::setWatch({});
        delete m_records.data();
        delete m_todos.data();
        delete m_journals.data();
    }

    void keysAsAQuestionOpens_data()
    {
        QTest::addColumn<Asker>("asker");
        QTest::addColumn<Typing>("typing");
        const QList<QPair<Asker, const char *>> askers{
            {Asker::DeleteEntry, "journal manager, Delete Journal"},
            {Asker::DeleteTodo, "to-do manager, Delete To-Do"},
            {Asker::DeleteFolder, "record manager, Delete Folder"},
        };
        for (const auto &[asker, askerName] : askers) {
            for (const auto &[typing, typingName] : kTypings)
                QTest::addRow("%s: %s", askerName, typingName) << asker << typing;
        }
    }

    void keysAsAQuestionOpens()
    {
        QFETCH(Asker, asker);
        QFETCH(Typing, typing);
        QWidget *window = nullptr;
        QToolButton *deleteButton = nullptr;
        const int id = choose(asker, typing, &window, &deleteButton);
        QVERIFY(id > 0 && window && deleteButton);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const QPoint at = deleteButton->mapToGlobal(deleteButton->rect().center());
        const qsizetype noticesBefore = m_notices.size();

        // The question opens inside the click, in a loop of its own: the
        // writer's thread answers it, as the writer does.
        Writer writer([&](Writer &w) {
            switch (typing) {
            case Typing::Sentence:
                w.click(at);
                w.type(QStringLiteral("quiet winter"));
                break;
            case Typing::Word:
                w.click(at);
                w.type(QStringLiteral("yesterday"));
                break;
            case Typing::SpaceAfterClick:
                w.click(at);
                w.key(kSpace);
                break;
            case Typing::SpaceWithClick:
                w.clickWithKeys(at, {kSpace});
                break;
            case Typing::AnswerAfterReading:
                w.click(at);
                w.waitUntil([&w] { return w.see<bool>([] { return boxShowing() != nullptr; }); });
                w.pause(1200); // the writer reads the question
                w.key(kSpace);
                break;
            case Typing::HeldFromClick:
            case Typing::HeldAsItOpens:
                w.click(at);
                w.pause(typing == Typing::HeldFromClick ? 100 : 300);
                w.hold(kReturn, int(heldFor(typing) * 1000));
                break;
            case Typing::AnswerPressedAgain: {
                w.click(at);
                w.pause(200);
                w.key(kSpace);
                // Return every 0.3 s from the space on, while the question
                // shows (up to 6 s).
                QElapsedTimer tapping;
                tapping.start();
                for (int tap = 1; tap <= 20; ++tap) {
                    w.pause(int(tap * 300 - tapping.elapsed()));
                    if (!w.see<bool>([] { return QApplication::activeModalWidget() != nullptr; }))
                        break;
                    w.key(kReturn);
                }
                break;
            }
            case Typing::KeypadDigits:
                w.key(kNumLock); // on
                w.clickWithKeys(at, {kKeypad1, kKeypad1 + 1, kKeypad1 + 2});
                break;
            }
            // The question asked, while it shows, is answered No by a writer
            // who has read it (on a busy machine it may come late, even
            // seconds after the keys).
            const auto modal = [&w] {
                return w.see<bool>([] { return QApplication::activeModalWidget() != nullptr; });
            };
            QElapsedTimer answering;
            answering.start();
            bool asked = false;
            int quiet = 0; // looks in a row that found no question, once one was seen
            while (answering.elapsed() < 60000 && (!asked || quiet < 4)) {
                w.pause(300);
                if (!modal()) {
                    ++quiet;
                    continue;
                }
                asked = true;
                quiet = 0;
                if (w.see<bool>([] { return boxShowing() != nullptr; })) {
                    w.pause(1200);
                    w.key(kEscape);
                }
            }
        });
        // A question still open once the writer is done would keep this
        // test in its loop for good: it is answered No, and the row fails.
        bool leftOpen = false;
        QTimer leftOver;
        connect(&leftOver, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!writer.done || !box)
                return;
            leftOpen = true;
            if (QAbstractButton *no = box->button(QMessageBox::No))
                no->click();
        });
        leftOver.start(5000);
        QVERIFY(writer.open());
        writer.start();
        QTRY_VERIFY_WITH_TIMEOUT(writer.done, 90000);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 30000);
        QVERIFY2(!leftOpen, "a question stayed open after the writer had answered and gone");
        if (typing == Typing::KeypadDigits) {
            XDisplay::XInput hand(XTestDisplay::display());
            QVERIFY(hand.open());
            hand.key(kNumLock); // off again
        }

        const QString told = toldInBoxes(noticesBefore);
        const QList<Notices::Notice> since = m_notices.mid(noticesBefore);
        QStringList saidSince;
        for (const Notices::Notice &notice : since)
            saidSince << QuotedText::withoutIsolates(notice.details);
        if (typing == Typing::AnswerAfterReading || typing == Typing::AnswerPressedAgain) {
            // The writer's own answer: Yes, the default.
            QVERIFY2(!stored(asker, id), qPrintable(saidSince.join(QLatin1Char('\n'))));
            return;
        }
        QVERIFY2(stored(asker, id), qPrintable(saidSince.join(QLatin1Char('\n'))));
        if (heldFor(typing) > 0) {
            // Named once, with how long it was held.
            const QString last = lastToldInABox(noticesBefore);
            static const QRegularExpression held(QStringLiteral("Return, held (\\d+\\.\\d) s"));
            const QRegularExpressionMatch found = held.match(last);
            QVERIFY2(found.hasMatch() && last.count(kReturnName) == 1, qPrintable(last));
            QVERIFY2(found.captured(1).toDouble() >= heldFor(typing) - 0.1, qPrintable(last));
            return;
        }
        // A window manager holds a click until it has moved the keyboard:
        // keys sent with it reach the window before the click does, and are
        // typed there, before anything was asked.
        if ((typing == Typing::SpaceWithClick || typing == Typing::KeypadDigits)
            && !XTestDisplay::windowManager().isEmpty())
            return;
        // The first key typed is named in the box: a word by its letters,
        // a lone space in its quotes.
        const QString first = typing == Typing::Sentence       ? QStringLiteral("\u201Cq")
                              : typing == Typing::Word         ? QStringLiteral("\u201Cy")
                              : typing == Typing::KeypadDigits ? QStringLiteral("\u201C123\u201D")
                                                               : QStringLiteral("\u201C \u201D");
        QVERIFY2(told.contains(first), qPrintable(told + QLatin1Char('\n') + saidSince.join(QLatin1Char('\n'))));
    }
};

MERIDANE_X_TEST_MAIN(TestBoxKeys)
#include "tst_boxkeys.moc"
