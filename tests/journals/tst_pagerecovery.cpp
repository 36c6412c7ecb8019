// An entry editor whose page the renderer held up while it loaded: a
// renderer that answers again goes on with the load; a load the writer
// stops waiting for leaves an editor that says so above the page, saves
// the page as it was given, closes without a question, and shows the page
// once the load finishes after all. What the writer types meanwhile reaches
// the page once it answers; a command (a save, a menu's keys) is not
// carried out later, and the writer is told what was not taken.
#include "entryeditorsupport.h"
#include "freshcache.h"
#include "noticebars.h"
#include "renderersupport.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "journals/htmleditor.h"
#include "journals/rendererwatch.h"
#include "journals/webeditview.h"
#include "journals/windowjedit.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"

#include <QApplication>
#include <QFrame>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

#include <csignal>

using namespace EntryEditor;
using RendererSupport::busyFor;
using RendererSupport::KeysWhileWaitBarShows;
using RendererSupport::StoppedRenderer;
using RendererSupport::WaitBarAnswer;

namespace {

QString storedPage(int id)
{
    return FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1").arg(id)).toString();
}

} // namespace

class TestPageRecovery : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<SeamRecorder> m_seams;
    // A page shown before the editor opens: the editor's page goes to its renderer.
    std::unique_ptr<WebEditView> m_shown;

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        m_seams = std::make_unique<SeamRecorder>();
        QSettings().remove(QStringLiteral("WindowJEdit"));
        m_shown = std::make_unique<WebEditView>();
        m_shown->resize(320, 200);
        m_shown->show();
        QVERIFY(m_shown->loadHtml(QStringLiteral("<p>shown</p>")));
    }

    void cleanup()
    {
        closeAll(*m_seams);
        m_shown.reset();
        m_seams.reset();
        m_cache.reset();
    }

    // The renderer pauses while the editor's page loads (a busy machine,
    // a debugger): it goes on after some 20 s, or the writer stops waiting
    // in the box that the long wait shows. Either way the entry saves with
    // its page, and the editor closes without a question.
    void anEditorWhosePageWasHeldUpSavesAndCloses_data()
    {
        QTest::addColumn<bool>("writerStopsWaiting");
        QTest::newRow("the renderer goes on") << false;
        QTest::newRow("the writer stops waiting") << true;
    }

    void anEditorWhosePageWasHeldUpSavesAndCloses()
    {
        QFETCH(bool, writerStopsWaiting);
        constexpr int kPauseMs = 18000; // past the load's time limit, within its question to the renderer
        const QString stored = QStringLiteral("<p>stored text</p>");
        const int id = storeOnePage(QStringLiteral("Held up"), stored);
        QVERIFY(id > 0);

        StoppedRenderer paused(m_shown->page());
        QVERIFY(paused.isStopped());
        std::unique_ptr<WaitBarAnswer> answer;
        QObject goesOn;
        if (writerStopsWaiting)
            answer = std::make_unique<WaitBarAnswer>("stopWaitingButton");
        else
            QTimer::singleShot(kPauseMs, &goesOn, [&paused] { paused.resume(); });
        QPointer<WindowJEdit> window = open(id);
        HtmlEditor *page = window->pageEditor(0);
        // The bar above the page that says why it is not shown.
        auto *bar = page->findChild<QFrame *>(QStringLiteral("pageTroubleBar"));
        if (writerStopsWaiting) {
            QVERIFY(answer->seen());
            QVERIFY(bar && bar->isVisible());
            QVERIFY(page->findChild<QLabel *>(QStringLiteral("pageTroubleLabel"))
                        ->text()
                        .startsWith(QLatin1String("The page could not be shown")));
        } else {
            QVERIFY(!paused.isStopped());
            QVERIFY(!bar || !bar->isVisible());
            QCOMPARE(pageText(page), QStringLiteral("stored text"));
        }

        auto *title = child<QLineEdit>(window, "titleEdit");
        title->setFocus();
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("Saved"));
        QVERIFY(window->saveJournal());
        QVERIFY(m_seams->noBoxNorRefusal());
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT jnl_title FROM jnls WHERE jnl_id = %1").arg(id)).toString(),
                 QStringLiteral("Saved"));
        const QString content =
            FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1").arg(id))
                .toString();
        QVERIFY2(content.contains(QLatin1String("stored text")), qPrintable(content));

        if (writerStopsWaiting) {
            // The renderer goes on: the load finishes, and the page shows.
            paused.resume();
            QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 60000);
            QCOMPARE(pageText(page), QStringLiteral("stored text"));
        }
        QVERIFY(!window->isEntryModified());
        QVERIFY(close(window));
        QVERIFY(m_seams->noBoxNorRefusal());
    }

    // The writer types on while the page opens, held up (the bar of the
    // long wait shows): words, then Ctrl+S. A typed space presses nothing in
    // the bar, and nothing goes into the title. Once the page is there the
    // words reach it, and the save is not carried out then (the writer is
    // told so); when the writer stops waiting instead, the page is not there
    // to take them, nothing is saved, and the writer is told which keys were
    // not taken.
    void keysTypedWhileAPageOpensAreKeptOrNamed_data()
    {
        QTest::addColumn<bool>("writerStopsWaiting");
        QTest::newRow("the renderer goes on") << false;
        QTest::newRow("the writer stops waiting") << true;
    }

    void keysTypedWhileAPageOpensAreKeptOrNamed()
    {
        QFETCH(bool, writerStopsWaiting);
        const QString stored = QStringLiteral("<p>stored text</p>");
        const int id = storeOnePage(QStringLiteral("Held up"), stored);
        QVERIFY(id > 0);

        StoppedRenderer paused(m_shown->page());
        QVERIFY(paused.isStopped());
        const KeysWhileWaitBarShows typing(KeysWhileWaitBarShows::text("two words")
                                               << KeysWhileWaitBarShows::chord(Qt::Key_S, Qt::ControlModifier),
                                           [&] {
                                               if (writerStopsWaiting)
                                                   RendererSupport::clickWaitBarButton("stopWaitingButton");
                                               else
                                                   paused.resume();
                                           });
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(typing.typed());
        HtmlEditor *page = window->pageEditor(0);
        const QString notTakenText = QStringLiteral("What you typed while the page display was busy was not taken.");
        QTRY_COMPARE_WITH_TIMEOUT(m_seams->told(notTakenText).size(), 1, 30000);
        QVERIFY(m_seams->boxes().isEmpty());
        const QString notTaken = m_seams->told(notTakenText).first().informativeText;
        QCOMPARE(storedPage(id), stored);
        if (writerStopsWaiting) {
            QVERIFY2(notTaken.contains(QStringLiteral("\u201Ctwo words\u201D, Ctrl+S")), qPrintable(notTaken));
            // The renderer goes on: the load finishes, and the page shows as stored.
            paused.resume();
            auto *bar = page->findChild<QFrame *>(QStringLiteral("pageTroubleBar"));
            QTRY_VERIFY_WITH_TIMEOUT(bar && !bar->isVisible(), 60000);
            QCOMPARE(pageText(page), QStringLiteral("stored text"));
        } else {
            QVERIFY2(notTaken.contains(QStringLiteral("Ctrl+S")) && !notTaken.contains(QLatin1String("two")),
                     qPrintable(notTaken));
            QTRY_VERIFY_WITH_TIMEOUT(pageText(page).contains(QLatin1String("two words")), 30000);
            QVERIFY(window->isEntryModified());
            QTest::qWait(500);
            QCOMPARE(storedPage(id), stored); // the save is not carried out later
        }
        QCOMPARE(child<QLineEdit>(window, "titleEdit")->text(), QStringLiteral("Held up"));
    }

    // The Insert menu's keys (Alt+I, then C for Create Link), typed while a
    // save waits on a busy page display, are not carried out once the save
    // is done: the screen shows something else by then. No menu opens, no
    // dialog comes, no stray letter reaches the page, and the writer is told
    // what was not taken.
    void menuKeysTypedDuringAWaitAreNotCarriedOutLater()
    {
        const int id = storeOnePage(QStringLiteral("Linked"), QStringLiteral("<p>stored</p>"));
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(typeInto(window, 0, QStringLiteral(" more")));
        WebEditView *view = pageView(window->pageEditor(0));
        QTRY_VERIFY_WITH_TIMEOUT(view->isCopyCurrent(), 30000);
        m_seams->textAnswers.enqueue(QStringLiteral("https://example.org/"));
        view->page()->runJavaScript(busyFor(7000), QWebEngineScript::ApplicationWorld);
        const KeysWhileWaitBarShows typing(
            {KeysWhileWaitBarShows::chord(Qt::Key_I, Qt::AltModifier), KeysWhileWaitBarShows::chord(Qt::Key_C)});
        QWidget *nowhere = nullptr; // the window that has the keyboard focus
        QTest::keyClick(nowhere, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(typing.typed());
        QTRY_VERIFY(storedPage(id).contains(QLatin1String("stored more")));
        const QString notTakenText = QStringLiteral("What you typed while the page display was busy was not taken.");
        QTRY_COMPARE_WITH_TIMEOUT(m_seams->told(notTakenText).size(), 1, 30000);
        QVERIFY(m_seams->boxes().isEmpty());
        const QString notTaken = m_seams->told(notTakenText).first().informativeText;
        QVERIFY2(notTaken.contains(QStringLiteral("Alt+I, \u201Cc\u201D")), qPrintable(notTaken));
        QTest::qWait(500);
        QCOMPARE(m_seams->textRequests.size(), 0);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(pageText(window->pageEditor(0)), QStringLiteral("stored more"));
    }

    // The renderer ends while the writer types in the middle of the page:
    // once the page is back it has the keyboard again, its caret where the
    // writer's last change was, so the words typed on follow the earlier
    // ones, and nothing goes into the title.
    void aPageShownAgainHasTheKeyboardWhereTheWriterTyped()
    {
        const int id = storeOnePage(QStringLiteral("Typed on"), QStringLiteral("<p>first line</p><p>second line</p>"));
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(focusPage(window, 0));
        WebEditView *view = pageView(window->pageEditor(0));
        // The caret after "first", as the writer clicked it there.
        view->runScript(QStringLiteral("getSelection().collapse(document.body.firstChild.firstChild, 5)"));
        QTest::keyClicks(view->view()->focusProxy(), QStringLiteral("X"));
        QTRY_COMPARE(pageText(window->pageEditor(0)), QStringLiteral("firstX linesecond line"));
        QTRY_VERIFY_WITH_TIMEOUT(view->isCopyCurrent(), 30000);
        QSignalSpy back(view, &WebEditView::pageRestored);
        QCOMPARE(::kill(pid_t(view->page()->renderProcessPid()), SIGKILL), 0);
        QTRY_COMPARE_WITH_TIMEOUT(back.count(), 1, 60000);
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Y"));
        QTRY_COMPARE(pageText(window->pageEditor(0)), QStringLiteral("firstXY linesecond line"));
        QCOMPARE(child<QLineEdit>(window, "titleEdit")->text(), QStringLiteral("Typed on"));
    }

    // The writer moves the caret (arrows, a click) without typing, after the
    // last copy: once it rests, the program learns where, and the page
    // shown again after the renderer ends has it there.
    void aPageShownAgainHasTheCaretWhereTheWriterLeftIt()
    {
        const int id = storeOnePage(QStringLiteral("Moved"), QStringLiteral("<p>first line</p><p>second line</p>"));
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(typeInto(window, 0, QStringLiteral(" end")));
        WebEditView *view = pageView(window->pageEditor(0));
        QTRY_VERIFY_WITH_TIMEOUT(view->isCopyCurrent(), 30000);
        QWidget *input = view->view()->focusProxy();
        QTest::keyClick(input, Qt::Key_Home, Qt::ControlModifier); // the page's start
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(input, Qt::Key_Right);
        const QVariantMap atFirst{{QStringLiteral("path"), QVariantList{0, 0}}, {QStringLiteral("offset"), 5}};
        QTRY_COMPARE_WITH_TIMEOUT(view->restingCaret().toMap(), atFirst, 30000);
        QVERIFY(view->isCopyCurrent());
        QSignalSpy back(view, &WebEditView::pageRestored);
        QCOMPARE(::kill(pid_t(view->page()->renderProcessPid()), SIGKILL), 0);
        QTRY_COMPARE_WITH_TIMEOUT(back.count(), 1, 60000);
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Y"));
        QTRY_COMPARE(pageText(window->pageEditor(0)), QStringLiteral("firstY linesecond line end"));
    }

    // The page display ends, the writer types on once the page is back,
    // saves, and it ends again: the page that comes back then holds every
    // word saved (it comes from the newer of its copy and what the save
    // read), and a save after it stores them again. Without a save the
    // words typed on are kept too: copies keep coming after a page came back.
    void aPageShownAgainIsNeverOlderThanItsSave_data()
    {
        QTest::addColumn<int>("pauseMs"); // after the page is back, before typing on
        QTest::addColumn<bool>("saved");  // before the second end
        QTest::addColumn<int>("endMs");   // after the save (or the typing), until the second end
        QTest::newRow("typed on at once, saved, ended at once") << 0 << true << 0;
        QTest::newRow("typed on at once, saved, ended 2 s later") << 0 << true << 2000;
        QTest::newRow("typed on after 3 s, saved, ended at once") << 3000 << true << 0;
        QTest::newRow("typed on at once, not saved, ended 5 s later") << 0 << false << 5000;
        QTest::newRow("typed on after 3 s, not saved, ended 5 s later") << 3000 << false << 5000;
    }

    void aPageShownAgainIsNeverOlderThanItsSave()
    {
        QFETCH(int, pauseMs);
        QFETCH(bool, saved);
        QFETCH(int, endMs);
        const int id = storeOnePage(QStringLiteral("Cycles"), QStringLiteral("<p>start</p>"));
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(typeInto(window, 0, QStringLiteral(" c1")));
        WebEditView *view = pageView(window->pageEditor(0));
        QTRY_VERIFY_WITH_TIMEOUT(view->isCopyCurrent(), 30000);
        QSignalSpy back(view, &WebEditView::pageRestored);
        QCOMPARE(::kill(pid_t(view->page()->renderProcessPid()), SIGKILL), 0);
        QTRY_COMPARE_WITH_TIMEOUT(back.count(), 1, 60000);
        QTest::qWait(pauseMs);
        // Typed on as a keyboard types, a key every 80 ms, into what has the keyboard.
        const auto typeOn = [](const QString &text) {
            for (const QChar c : text) {
                QWidget *nowhere = nullptr;
                QTest::keyClick(nowhere, c.toLatin1());
                QTest::qWait(80);
            }
        };
        typeOn(QStringLiteral(" h1 h2 h3"));
        const QString typed = QStringLiteral("start c1 h1 h2 h3");
        if (saved) {
            // Saved at once, before a copy of the words is due: what the
            // save read stands for the page from now on.
            QVERIFY(window->saveJournal());
            QVERIFY2(storedPage(id).contains(QLatin1String("c1 h1 h2 h3")), qPrintable(storedPage(id)));
            QVERIFY(view->isCopyCurrent());
            QVERIFY2(view->pageCopy().contains(QLatin1String("c1 h1 h2 h3")), qPrintable(view->pageCopy()));
        } else {
            QTRY_COMPARE(pageText(window->pageEditor(0)), typed);
        }
        QTest::qWait(endMs);
        QSignalSpy backAgain(view, &WebEditView::pageRestored);
        QCOMPARE(::kill(pid_t(view->page()->renderProcessPid()), SIGKILL), 0);
        QTRY_COMPARE_WITH_TIMEOUT(backAgain.count(), 1, 60000);
        QCOMPARE(pageText(window->pageEditor(0)), typed);
        QCOMPARE(backAgain.first().first().toBool(), false); // nothing was lost
        QVERIFY(window->saveJournal());
        QVERIFY2(storedPage(id).contains(QLatin1String("c1 h1 h2 h3")), qPrintable(storedPage(id)));
    }

    // The writer moves to another program (none of the program's windows
    // has the keyboard) before the page display ends, or right after: the
    // page shown again, and the bar that says so, take the keyboard from it
    // by no activation of a window. Back in the editor, the writer types on
    // at the caret.
    void aPageShownAgainTakesNoKeyboardFromAnotherProgram_data()
    {
        QTest::addColumn<bool>("movedBeforeTheEnd");
        QTest::newRow("moved before the end") << true;
        QTest::newRow("moved right after the end") << false;
    }

    void aPageShownAgainTakesNoKeyboardFromAnotherProgram()
    {
        QFETCH(bool, movedBeforeTheEnd);
        const int id = storeOnePage(QStringLiteral("Left"), QStringLiteral("<p>first</p>"));
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(typeInto(window, 0, QStringLiteral(" typed")));
        WebEditView *view = pageView(window->pageEditor(0));
        QTRY_VERIFY_WITH_TIMEOUT(view->isCopyCurrent(), 30000);
        // Another program takes the keyboard: no window of this one has it.
        const auto otherProgramTakesKeyboard = [] { QApplication::setActiveWindow(nullptr); };
        if (movedBeforeTheEnd)
            otherProgramTakesKeyboard();
        else // once the page has learnt of the end, before it is shown again
            connect(view->page(), &QWebEnginePage::renderProcessTerminated, this, otherProgramTakesKeyboard,
                    Qt::SingleShotConnection);
        QCOMPARE(QApplication::activeWindow(), movedBeforeTheEnd ? nullptr : window.data());
        QSignalSpy back(view, &WebEditView::pageRestored);
        QCOMPARE(::kill(pid_t(view->page()->renderProcessPid()), SIGKILL), 0);
        QTRY_COMPARE_WITH_TIMEOUT(back.count(), 1, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(NoticeBars::texts(window).size(), 1, 30000);
        QTest::qWait(500);
        QCOMPARE(QApplication::activeWindow(), nullptr);
        // Back in the editor (the window system gives it the keyboard): the
        // page has it, its caret where it was.
        QApplication::setActiveWindow(window);
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" on"));
        QTRY_COMPARE(pageText(window->pageEditor(0)), QStringLiteral("first typed on"));
    }

    // A page not shown is shown again from the bar's Reload, and keeps the
    // writer's marks as they were.
    void reloadsAPageThatWasNotShown()
    {
        const int id = storeOnePage(QStringLiteral("Reloaded"), QStringLiteral("<p>given</p>"));
        QPointer<WindowJEdit> window;
        {
            StoppedRenderer paused(m_shown->page());
            const WaitBarAnswer answer("stopWaitingButton");
            window = open(id);
            QVERIFY(answer.seen());
            // Ended, as a renderer that never goes on is: the load will not finish by itself.
            paused.end();
        }
        HtmlEditor *page = window->pageEditor(0);
        auto *bar = page->findChild<QFrame *>(QStringLiteral("pageTroubleBar"));
        QVERIFY(bar && bar->isVisible());
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("reloadPageButton")), Qt::LeftButton);
        QVERIFY(!bar->isVisible());
        QCOMPARE(pageText(page), QStringLiteral("given"));
        QVERIFY(!window->isEntryModified());
        QVERIFY(typeInto(window, 0, QStringLiteral(" more")));
        QVERIFY(window->isEntryModified());
        QVERIFY(window->saveJournal());
        QVERIFY(FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1").arg(id))
                    .toString()
                    .contains(QLatin1String("given more")));
    }

    // A save while the renderer is stopped (held up for longer than a read
    // of the page may take) stores the page shown again from its copy, with
    // the typing the copy held, rather than being refused.
    void savesWhileTheRendererIsStopped()
    {
        const int id = storeOnePage(QStringLiteral("Stopped"), QStringLiteral("<p>stored</p>"));
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(typeInto(window, 0, QStringLiteral(" typed")));
        WebEditView *view = pageView(window->pageEditor(0));
        QTRY_VERIFY_WITH_TIMEOUT(view->isCopyCurrent(), 30000);
        {
            StoppedRenderer stopped(view->page());
            QVERIFY(stopped.isStopped());
            QVERIFY(window->saveJournal());
        }
        const QString content =
            FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1").arg(id))
                .toString();
        QVERIFY2(content.contains(QLatin1String("stored typed")), qPrintable(content));
        QVERIFY(!window->isEntryModified());
        // Told in the editor's own bar (each window whose page was lost has one).
        QTRY_COMPARE(NoticeBars::textOf(window, QLatin1String(RendererWatch::kRestartNoticeKey)),
                     QStringLiteral("The page display stopped and has been started again. No changes were lost: "
                                    "everything you had not saved is still in the editors."));
        QVERIFY(close(window));
    }
};

MERIDANE_TEST_MAIN(TestPageRecovery)
#include "tst_pagerecovery.moc"
