// The entry editor's keyboard around boxes, bars and waits: the words typed
// right after File > New Page... go into the new page, and Ctrl+S stores
// them; after the close question the editor has the keyboard again and its
// shortcuts work; a close request during a wait does nothing, then or later;
// keys not taken are named in a bar of their window, by the title typed or
// by the entry that loads.
#include "entryeditorsupport.h"
#include "freshcache.h"
#include "noticebars.h"
#include "renderersupport.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "journals/pagewait.h"
#include "journals/rendererwatch.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWindow>

#include <algorithm>

using namespace EntryEditor;
using RendererSupport::busyFor;
using RendererSupport::KeysWhileWaitBarShows;

namespace {

// A stored entry of one page; its id.
int storeEntry(const QString &title, const QString &text)
{
    return storeOnePage(title, QStringLiteral("<p>%1</p>").arg(text));
}

// Keys typed now, as a keyboard types them: to the window that has the keyboard.
void typeText(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(static_cast<QWidget *>(nullptr), c.toLatin1());
}

// Types the text a key at a time, as the keyboard does (to the window that
// has it), from the event loop, once `window` has the keyboard: also while
// the program waits for a page, as a writer who types on at once.
class SteadyTyping
{
public:
    SteadyTyping(QWidget *window, const QString &text)
        : m_window(window)
        , m_text(text)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_typed == m_text.size()) {
                m_timer.stop();
                return;
            }
            if (!m_window || QApplication::activeWindow() != m_window)
                return;
            if (PageWait::holdingInput() > 0)
                ++m_typedDuringWait;
            QTest::keyClick(static_cast<QWidget *>(nullptr), m_text.at(m_typed++).toLatin1());
        });
    }
    void start() { m_timer.start(); }
    bool done() const { return m_typed == m_text.size(); }
    // Keys typed while a wait held the keyboard.
    int typedDuringWait() const { return m_typedDuringWait; }

private:
    QPointer<QWidget> m_window;
    QString m_text;
    QTimer m_timer;
    qsizetype m_typed = 0;
    int m_typedDuringWait = 0;
};

QString storedPages(int id)
{
    return FreshCache::scalar(
               QStringLiteral("SELECT group_concat(page_content, '|') FROM jnl2page WHERE jnl_id = %1").arg(id))
        .toString();
}

} // namespace

class TestEditorKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<SeamRecorder> m_seams;

    // An entry editor on a stored entry, the keyboard at the end of its page.
    WindowJEdit *editorAtPageEnd(const QString &title, const QString &text)
    {
        WindowJEdit *window = open(storeEntry(title, text));
        if (!window || !focusPage(window, 0))
            return nullptr;
        window->pageEditor(0)->moveToBottom();
        return window;
    }

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        m_seams = std::make_unique<SeamRecorder>();
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        m_seams.reset();
        m_seams = std::make_unique<SeamRecorder>(); // closing asks: it answers
        closeAll(*m_seams);
        m_seams.reset();
        m_cache.reset();
        QTRY_COMPARE(PageWait::underWay(), 0);
    }

    void typingRightAfterANewPageGoesIntoIt_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("once the new page shows") << false;
        QTest::newRow("at once after Return, while the page loads") << true;
    }

    // The writer names the new page, presses Return (OK) and types on: the
    // words go into the new page, not the one before it nor the menus, also
    // those typed while the new page loads, and Ctrl+S stores both pages.
    void typingRightAfterANewPageGoesIntoIt()
    {
        QFETCH(bool, atOnce);
        QPointer<WindowJEdit> window = editorAtPageEnd(QStringLiteral("Two pages"), QStringLiteral("first"));
        QVERIFY(window);
        const int id = window->journalEntry()->getId();
        SteadyTyping typing(window, QStringLiteral("hello there"));
        ModalAnswer named([&typing, atOnce](QWidget *modal) {
            auto *nameField = modal->findChildren<QLineEdit *>().first();
            nameField->setText(QStringLiteral("Second"));
            QTest::keyClick(nameField, Qt::Key_Return);
            if (modal->isVisible()) { // Return did not press OK: the check below says so
                qobject_cast<QDialog *>(modal)->reject();
                return;
            }
            if (atOnce)
                typing.start();
        });
        window->newPage(); // File > New Page...
        QVERIFY(named.seen());
        QCOMPARE(window->pageTitle(1), QStringLiteral("Second"));
        if (atOnce)
            QVERIFY2(typing.typedDuringWait() > 0, "no key came while the new page loaded");
        else
            typing.start();
        QTRY_VERIFY(typing.done());
        QTRY_COMPARE(pageText(window->pageEditor(1)), QStringLiteral("hello there"));
        QCOMPARE(pageText(window->pageEditor(0)), QStringLiteral("first"));
        for (const Notices::Notice &notice : std::as_const(m_seams->notices)) {
            QVERIFY2(!notice.key.startsWith(QLatin1String(RendererWatch::kKeysNoticeKey)),
                     qPrintable(notice.text + QLatin1Char(' ') + notice.details));
        }
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(storedPages(id).contains(QLatin1String("hello there")));
        QVERIFY(storedPages(id).contains(QLatin1String("first")));
        QVERIFY(!window->isEntryModified());
    }

    // The close question answered by Escape (a real box, as the writer sees
    // it) leaves the editor with the keyboard in its page: the writer types
    // on there, and Ctrl+S saves.
    void theEditorHasTheKeyboardAfterItsCloseQuestion()
    {
        QPointer<WindowJEdit> window = editorAtPageEnd(QStringLiteral("Asked"), QStringLiteral("start"));
        QVERIFY(window);
        const int id = window->journalEntry()->getId();
        typeText(QStringLiteral(" one"));
        QTRY_COMPARE(pageText(window->pageEditor(0)), QStringLiteral("start one"));
        Seams::setMessageBox({}); // the box as the writer sees it
        QTimer answer;
        answer.setInterval(25);
        connect(&answer, &QTimer::timeout, this, [&answer] {
            QWidget *box = QApplication::activeModalWidget();
            if (box && QApplication::activeWindow() == box) {
                answer.stop();
                QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
            }
        });
        answer.start();
        window->windowHandle()->close(); // the window's close button
        QVERIFY(window && window->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), window.data());
        typeText(QStringLiteral(" two"));
        QTRY_COMPARE(pageText(window->pageEditor(0)), QStringLiteral("start one two"));
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(storedPages(id).contains(QLatin1String("start one two")));
    }

    // A close request during a wait (Alt+F4, the window's close button)
    // does nothing, then or later: the editor stays open with the words
    // typed meanwhile, and asks nothing.
    void aCloseRequestDuringAWaitDoesNothing()
    {
        QPointer<WindowJEdit> window = editorAtPageEnd(QStringLiteral("Garden"), QStringLiteral("start"));
        QVERIFY(window);
        WebEditView *view = pageView(window->pageEditor(0));
        QTRY_VERIFY_WITH_TIMEOUT(view->isCopyCurrent(), 30000);
        QVERIFY(window->saveJournal());
        view->page()->runJavaScript(busyFor(6000), QWebEngineScript::ApplicationWorld);
        const KeysWhileWaitBarShows typing(KeysWhileWaitBarShows::text(" more"), [window] {
            window->windowHandle()->close(); // the window system asks
        });
        bool ok = false;
        view->toHtml(&ok);
        QVERIFY(ok);
        QVERIFY(typing.typed());
        QTest::qWait(500); // a close request held and carried out later would show by now
        QVERIFY(window && window->isVisible());
        QTRY_COMPARE(pageText(window->pageEditor(0)), QStringLiteral("start more"));
        QVERIFY(m_seams->noBoxNorRefusal());
    }

    // Keys not taken in an unsaved entry are named by the title the writer
    // typed, which its window does not show until it is saved: two new
    // entries can be told apart. The notice is a bar of that window.
    void namesKeysNotTakenByTheTitleTyped()
    {
        QPointer<WindowJEdit> window = open(0);
        QVERIFY(window);
        auto *title = child<QLineEdit>(window, "titleEdit");
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("Harbour walk"));
        RendererWatch::instance()->keysNotTaken(window, QStringLiteral("\u201Clost\u201D"));
        const QString key = QLatin1String(RendererWatch::kKeysNoticeKey);
        QTRY_VERIFY_WITH_TIMEOUT(!m_seams->noticesOf(key).isEmpty(), 5000);
        QCOMPARE(m_seams->noticesOf(key).size(), 1);
        const QString details = m_seams->noticesOf(key).first().details;
        QVERIFY2(details.startsWith(QStringLiteral("In 'Harbour walk': \u201Clost\u201D.")), qPrintable(details));
        QVERIFY(NoticeBars::find(window, key)); // a bar of that window
    }

    // Keys typed while an entry's page loads, named as not taken once the
    // writer stops waiting, are named by the entry's title.
    void namesKeysNotTakenByTheEntryThatLoads()
    {
        QPointer<WindowJEdit> first = editorAtPageEnd(QStringLiteral("Busy"), QStringLiteral("first"));
        QVERIFY(first);
        const int id = storeEntry(QStringLiteral("Garden notes"), QStringLiteral("kept"));
        WebEditView *busy = pageView(first->pageEditor(0));
        QTRY_VERIFY_WITH_TIMEOUT(busy->isCopyCurrent(), 30000);
        // The pages share one renderer: the next page waits for it to load.
        busy->page()->runJavaScript(busyFor(9000), QWebEngineScript::ApplicationWorld);
        const KeysWhileWaitBarShows typing(KeysWhileWaitBarShows::text("lost"),
                                           [] { RendererSupport::clickWaitBarButton("stopWaitingButton"); });
        QPointer<WindowJEdit> loading = WindowJEdit::openEditor(id, nullptr);
        QVERIFY(typing.typed());
        // (A notice of the display started again, if one comes meanwhile, names them in it.)
        const auto named = [this] {
            return std::any_of(m_seams->messages.cbegin(), m_seams->messages.cend(), [](const auto &message) {
                return message.informativeText.contains(QStringLiteral("In 'Garden notes': \u201Clost\u201D."));
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(named(), 15000);
    }
};

MERIDANE_TEST_MAIN(TestEditorKeys)
#include "tst_editorkeys.moc"
