// The page views' shared renderer: one that stops answering while nobody
// uses its pages is noticed by the watch's check and replaced, and the check
// leaves a live page as it was; a long wait for a page shows the wait
// cursor and a bar in the page's window that lets the writer stop waiting
// or restart the renderer (not while a page opens, nor once the writer typed
// on), keeps the keys typed meanwhile for the page, carries out no click and
// no command later, and a renderer that works, only slowly, is waited for
// however long it works; typing waits on nothing; what the program tells by
// itself (the page display started again, keys not taken) is a bar in the
// window it concerns, which takes none of the writer's keys; after a
// renderer's end only pages whose changes the copy lacked are named, typing
// that never pauses is copied as it goes, a read of the page gets the page
// shown again, and a page that ends its renderer again soon after it came
// back is kept from its copy.
#include "noticebars.h"
#include "renderersupport.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "journals/htmleditor.h"
#include "journals/pagecopykeeper.h"
#include "journals/pagewait.h"
#include "journals/rendererwatch.h"
#include "journals/webeditview.h"

#include <QAction>
#include <QCloseEvent>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <algorithm>
#include <memory>

#include <csignal>
#include <sys/types.h>

using RendererSupport::busyFor;
using RendererSupport::KeysWhileWaitBarShows;
using RendererSupport::StoppedRenderer;
using RendererSupport::WaitBarAnswer;
using Stroke = KeysWhileWaitBarShows::Stroke;

Q_DECLARE_METATYPE(Stroke)

namespace {

// What the page display's notices say. A test asserts the notice it means,
// whatever else a busy machine shows meanwhile.
const QString kRestarted = QStringLiteral("The page display stopped and has been started again.");
const QString kNotTaken = QStringLiteral("What you typed while the page display was busy was not taken.");
const QString kNotTakenAfterClick = QStringLiteral(
    "What you typed while the program was busy, and after a click it could not take then, was not taken.");

// Nothing was said of the page display: no box, no restart, no keys not taken.
bool saidNothing(const SeamRecorder &seams)
{
    return seams.boxes().isEmpty() && !seams.wasTold(kRestarted) && !seams.wasTold(kNotTaken);
}

// The bars of that key that the window shows.
qsizetype barsOf(QWidget *window, const QString &key)
{
    const QList<NoticeBar *> bars = NoticeBars::shown(window);
    return std::count_if(bars.cbegin(), bars.cend(),
                         [&key](const NoticeBar *bar) { return bar->key().startsWith(key); });
}

void sendKey(QWidget *input, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(input, &press);
    QCoreApplication::sendEvent(input, &release);
}

} // namespace

class TestRendererWatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<SeamRecorder> m_seams;
    std::unique_ptr<WebEditView> m_view;

    QWidget *input() { return m_view->view()->focusProxy(); }
    QString bodyText()
    {
        return m_view->runScript(QStringLiteral("document.body.textContent"))
            .toString()
            .replace(QChar(0xA0), QLatin1Char(' '));
    }

    // A shown page, its copy on the program's side current.
    bool loadPage(const QString &html)
    {
        if (!m_view->loadHtml(html))
            return false;
        m_view->setFocus();
        m_view->moveToEnd();
        return QTest::qWaitFor([this] { return m_view->isCopyCurrent(); }, 30000);
    }

private Q_SLOTS:
    void init()
    {
        m_seams = std::make_unique<SeamRecorder>();
        m_view = std::make_unique<WebEditView>();
        m_view->setWindowTitle(QStringLiteral("Entry A"));
        m_view->resize(480, 320);
        m_view->show();
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        PageCopyKeeper::setRequestsUnanswered(false);
        m_view.reset();
        RendererWatch::setCheckTimes(0, 0);
        m_seams.reset();
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // A renderer that stops answering while nobody uses its page (no key,
    // no command waits on it) is noticed by the watch's check: it is ended,
    // and the page comes back with its text. The writer, who changed
    // nothing since the copy, is told so, in a bar of the page's window.
    void replacesARendererThatStopsWhileIdle()
    {
        QVERIFY(loadPage(QStringLiteral("<p>kept</p>")));
        QTest::keyClicks(input(), QStringLiteral(" typed"));
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isCopyCurrent() && m_view->pageCopy().contains(QLatin1String("kept typed")),
                                 30000);
        QSignalSpy restored(m_view.get(), &WebEditView::pageRestored);

        RendererWatch::setCheckTimes(100, 3000);
        StoppedRenderer stopped(m_view->page());
        QVERIFY(stopped.isStopped());
        QTRY_VERIFY_WITH_TIMEOUT(restored.count() == 1, 60000);
        QCOMPARE(restored.first().first().toBool(), false);
        QVERIFY(m_view->page()->renderProcessPid() != stopped.pid());
        QCOMPARE(bodyText(), QStringLiteral("kept typed"));
        QTRY_COMPARE(m_seams->told(kRestarted).size(), 1);
        QVERIFY(m_seams->boxes().isEmpty());
        QCOMPARE(m_seams->told(kRestarted).first().parent, m_view.get());
        QCOMPARE(NoticeBars::textOf(m_view.get(), QLatin1String(RendererWatch::kRestartNoticeKey)),
                 QStringLiteral("The page display stopped and has been started again. No changes were lost: "
                                "everything you had not saved is still in the editors."));

        // The fresh renderer is checked in its turn, and the page takes typing.
        QSignalSpy answered(RendererWatch::instance(), &RendererWatch::rendererAnswered);
        QTRY_VERIFY_WITH_TIMEOUT(answered.count() > 0, 30000);
        QCOMPARE(answered.last().first().toLongLong(), m_view->page()->renderProcessPid());
        m_view->moveToEnd();
        QTest::keyClicks(input(), QStringLiteral(" again"));
        QCOMPARE(bodyText(), QStringLiteral("kept typed again"));
    }

    // The check changes nothing in a live page: no change or selection
    // report, the same HTML, the copy still current, the undo steps as they
    // were.
    void checksLeaveALivePageAsItWas()
    {
        RendererWatch::setCheckTimes(20, 60000);
        QVERIFY(loadPage(QStringLiteral("<p>one two</p>")));
        QVERIFY(m_view->findText(QStringLiteral("two"), WebEditView::FindWrapsAroundDocument));
        QVERIFY(m_view->execCommand(QStringLiteral("bold")));
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isCopyCurrent(), 30000);
        const QString html = m_view->toHtml();
        QVERIFY(html.contains(QLatin1String("one <b>two</b>")));
        QSignalSpy answered(RendererWatch::instance(), &RendererWatch::rendererAnswered);
        // Reports of the edit, sent before these answers, are in.
        QTRY_VERIFY_WITH_TIMEOUT(answered.count() >= 3, 30000);

        QSignalSpy contents(m_view.get(), &WebEditView::contentsChanged);
        QSignalSpy selection(m_view.get(), &WebEditView::selectionChanged);
        answered.clear();
        QTRY_VERIFY_WITH_TIMEOUT(answered.count() >= 10, 30000);
        QCOMPARE(contents.count(), 0);
        QCOMPARE(selection.count(), 0);
        QVERIFY(m_view->isCopyCurrent());
        QCOMPARE(m_view->toHtml(), html);
        QVERIFY(m_view->actionState(WebEditView::Undo).enabled);
        QVERIFY(!m_view->actionState(WebEditView::Redo).enabled);
        m_view->triggerAction(WebEditView::Undo);
        QVERIFY(!m_view->toHtml().contains(QLatin1String("<b>")));
        QVERIFY(!m_view->actionState(WebEditView::Undo).enabled);
    }

    // While a command waits on the page, the wait's own time limit decides:
    // a renderer busy for longer than the check's limit is not ended.
    void checksWaitWhileACommandWaitsOnThePage()
    {
        RendererWatch::setCheckTimes(20, 3000);
        QVERIFY(loadPage(QStringLiteral("<p>busy</p>")));
        QSignalSpy answered(RendererWatch::instance(), &RendererWatch::rendererAnswered);
        QTRY_VERIFY_WITH_TIMEOUT(answered.count() > 0, 30000); // checks run
        QSignalSpy ended(m_view->page(), &QWebEnginePage::renderProcessTerminated);
        bool ok = false;
        QCOMPARE(m_view->runScript(busyFor(6000), &ok, 120000).toInt(), 1);
        QVERIFY(ok);
        QCOMPARE(ended.count(), 0);
        QVERIFY(!m_view->isPageLost());
    }

    // A renderer that is busy (laying out a large page) answers no check for
    // a while but uses the processor: it is given the time, not ended, which
    // would only start the same work again.
    void checksGiveABusyRendererTime()
    {
        RendererWatch::setCheckTimes(20, 2000);
        QVERIFY(loadPage(QStringLiteral("<p>busy</p>")));
        QSignalSpy answered(RendererWatch::instance(), &RendererWatch::rendererAnswered);
        QTRY_VERIFY_WITH_TIMEOUT(answered.count() > 0, 30000); // checks run
        QSignalSpy ended(m_view->page(), &QWebEnginePage::renderProcessTerminated);
        const auto done = std::make_shared<bool>(false);
        m_view->page()->runJavaScript(busyFor(8000), QWebEngineScript::ApplicationWorld,
                                      [done](const QVariant &) { *done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(*done || ended.count() > 0, 120000);
        QCOMPARE(ended.count(), 0);
        QVERIFY(!m_view->isPageLost());
        answered.clear();
        QTRY_VERIFY_WITH_TIMEOUT(answered.count() > 0, 30000);
    }

    // A command that waits on the page for more than a moment shows the
    // wait cursor; however the wait ends, the cursor is restored.
    void showsTheWaitCursorWhileACommandWaits_data()
    {
        QTest::addColumn<bool>("rendererEnds");
        QTest::newRow("answered") << false;
        QTest::newRow("renderer ended") << true;
    }

    void showsTheWaitCursorWhileACommandWaits()
    {
        QFETCH(bool, rendererEnds);
        QVERIFY(loadPage(QStringLiteral("<p>wait</p>")));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        const qint64 renderer = m_view->page()->renderProcessPid();
        QSignalSpy restored(m_view.get(), &WebEditView::pageRestored);
        QList<Qt::CursorShape> shapes;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (const QCursor *cursor = QGuiApplication::overrideCursor()) {
                shapes << cursor->shape();
                if (rendererEnds && shapes.size() == 1)
                    ::kill(pid_t(renderer), SIGKILL);
            }
        });
        watch.start();
        bool ok = false;
        const QVariant answer =
            m_view->runScript(rendererEnds ? QStringLiteral("for (;;) {}") : busyFor(3000), &ok, 60000);
        watch.stop();
        QCOMPARE(ok, !rendererEnds);
        QVERIFY(!shapes.isEmpty());
        QCOMPARE(shapes.first(), Qt::WaitCursor);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(PageWait::underWay(), 0);
        if (rendererEnds) {
            QTRY_VERIFY_WITH_TIMEOUT(restored.count() == 1, 60000);
            QCOMPARE(bodyText(), QStringLiteral("wait"));
            QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
            QTRY_COMPARE(m_seams->told(kRestarted).size(), 1);
        }
    }

    // Only input that may edit the page counts as a change the copy lacks.
    void countsOnlyKeysThatMayEdit_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mayEdit");
        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        // Keys that edit.
        QTest::newRow("letter") << int(Qt::Key_A) << none << QStringLiteral("a") << true;
        QTest::newRow("capital") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QStringLiteral("A")
                                 << true;
        QTest::newRow("accented") << int(Qt::Key_Eacute) << none << QStringLiteral("é") << true;
        QTest::newRow("space") << int(Qt::Key_Space) << none << QStringLiteral(" ") << true;
        QTest::newRow("keypad digit") << int(Qt::Key_5) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                      << QStringLiteral("5") << true;
        QTest::newRow("AltGr character") << int(Qt::Key_At) << Qt::KeyboardModifiers(Qt::GroupSwitchModifier)
                                         << QStringLiteral("@") << true;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << QStringLiteral("\b") << true;
        QTest::newRow("Ctrl+Backspace") << int(Qt::Key_Backspace) << ctrl << QString() << true;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none << QStringLiteral("\x7f") << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << none << QStringLiteral("\r") << true;
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                     << QStringLiteral("\r") << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                      << QStringLiteral("\r") << true;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << none << QStringLiteral("\t") << true;
        QTest::newRow("cut") << int(Qt::Key_X) << ctrl << QStringLiteral("\x18") << true;
        QTest::newRow("paste") << int(Qt::Key_V) << ctrl << QStringLiteral("\x16") << true;
        QTest::newRow("paste as text") << int(Qt::Key_V) << ctrlShift << QStringLiteral("\x16") << true;
        QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QString()
                                      << true;
        QTest::newRow("undo") << int(Qt::Key_Z) << ctrl << QStringLiteral("\x1a") << true;
        QTest::newRow("redo") << int(Qt::Key_Z) << ctrlShift << QStringLiteral("\x1a") << true;
        QTest::newRow("redo, Ctrl+Y") << int(Qt::Key_Y) << ctrl << QStringLiteral("\x19") << true;
        QTest::newRow("bold") << int(Qt::Key_B) << ctrl << QStringLiteral("\x02") << true;
        // Keys that do not.
        QTest::newRow("Control") << int(Qt::Key_Control) << ctrl << QString() << false;
        QTest::newRow("Shift") << int(Qt::Key_Shift) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QString() << false;
        QTest::newRow("Alt") << int(Qt::Key_Alt) << Qt::KeyboardModifiers(Qt::AltModifier) << QString() << false;
        QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock) << none << QString() << false;
        QTest::newRow("save shortcut") << int(Qt::Key_S) << ctrl << QStringLiteral("\x13") << false;
        QTest::newRow("print shortcut") << int(Qt::Key_P) << ctrl << QStringLiteral("\x10") << false;
        QTest::newRow("copy") << int(Qt::Key_C) << ctrl << QStringLiteral("\x03") << false;
        QTest::newRow("select all") << int(Qt::Key_A) << ctrl << QStringLiteral("\x01") << false;
        QTest::newRow("menu key") << int(Qt::Key_F) << Qt::KeyboardModifiers(Qt::AltModifier) << QStringLiteral("f")
                                  << false;
        QTest::newRow("Left") << int(Qt::Key_Left) << none << QString() << false;
        QTest::newRow("Shift+Right") << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QString()
                                     << false;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << ctrl << QString() << false;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << QString() << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << QStringLiteral("\x1b") << false;
        QTest::newRow("F5") << int(Qt::Key_F5) << none << QString() << false;
        QTest::newRow("Insert") << int(Qt::Key_Insert) << none << QString() << false;
    }

    void countsOnlyKeysThatMayEdit()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, mayEdit);
        QVERIFY(loadPage(QStringLiteral("<p>start</p>")));
        QVERIFY(m_view->findText(QStringLiteral("tar"), WebEditView::FindWrapsAroundDocument));
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isCopyCurrent(), 30000);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(input(), &press);
        // Until the page is copied again (a moment later), a change counts.
        QCOMPARE(!m_view->isCopyCurrent(), mayEdit);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(input(), &release);

        // A page that is not editable changes by no key.
        m_view->setEditable(false);
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isCopyCurrent(), 30000);
        QCoreApplication::sendEvent(input(), &press);
        QVERIFY(m_view->isCopyCurrent());
        QCoreApplication::sendEvent(input(), &release);
        m_view->setEditable(true);
    }

    void countsComposedTextAsInput_data()
    {
        QTest::addColumn<QString>("preedit");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<bool>("mayEdit");
        QTest::newRow("committed") << QString() << QStringLiteral("é") << true;
        QTest::newRow("composing") << QStringLiteral("e") << QString() << true;
        QTest::newRow("nothing") << QString() << QString() << false;
    }

    void countsComposedTextAsInput()
    {
        QFETCH(QString, preedit);
        QFETCH(QString, commit);
        QFETCH(bool, mayEdit);
        QVERIFY(loadPage(QStringLiteral("<p>start</p>")));
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QCoreApplication::sendEvent(input(), &event);
        QCOMPARE(!m_view->isCopyCurrent(), mayEdit);
    }

    // The writer's keys reach a renderer that stopped; then it ends. Only
    // keys that may have edited the page make the notice name it: a save
    // shortcut or the arrows do not. What was typed is named as the writer
    // reads it, an emoji (one key, two halves of a surrogate pair) included.
    void namesOnlyPagesWhoseChangesWereLost_data()
    {
        QTest::addColumn<QStringList>("keys"); // the text of each key typed after the shortcut and the arrow
        QTest::newRow("shortcut and arrows") << QStringList();
        QTest::newRow("typed") << QStringList{"x"};
        QTest::newRow("an emoji among letters") << QStringList{"a", "b", "\U0001F600", "c", "d"};
        QTest::newRow("emoji alone") << QStringList{"\U0001F600", "\U0001F600", "\U0001F600"};
    }

    void namesOnlyPagesWhoseChangesWereLost()
    {
        QFETCH(QStringList, keys);
        QVERIFY(loadPage(QStringLiteral("<p>kept</p>")));
        QSignalSpy restored(m_view.get(), &WebEditView::pageRestored);
        StoppedRenderer stopped(m_view->page());
        QVERIFY(stopped.isStopped());
        sendKey(input(), Qt::Key_Control, Qt::ControlModifier, QString());
        sendKey(input(), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
        sendKey(input(), Qt::Key_Left, Qt::NoModifier, QString());
        for (const QString &key : keys)
            sendKey(input(), key.size() == 1 ? int(key.at(0).toUpper().unicode()) : int(Qt::Key_unknown),
                    Qt::NoModifier, key);
        stopped.end();
        const bool typed = !keys.isEmpty();
        QTRY_VERIFY_WITH_TIMEOUT(restored.count() == 1, 60000);
        QCOMPARE(restored.first().first().toBool(), typed);
        QCOMPARE(bodyText(), QStringLiteral("kept"));
        QTRY_COMPARE(m_seams->told(kRestarted).size(), 1);
        QCOMPARE(m_seams->told(kRestarted).first().informativeText,
                 typed ? QStringLiteral("The changes made just before it stopped could not be kept in: 'Entry A' "
                                        "(typed last: \u201C%1\u201D). Everything else you had not saved is still "
                                        "in the editors.")
                             .arg(keys.join(QString()))
                       : QStringLiteral("No changes were lost: everything you had not saved is still in the editors."));
    }

    // A writer types a word every 150 ms, without a pause, then the renderer
    // ends as a crash ends it: the page comes back with all but the last
    // moments' words, and the message names the page only if words are
    // missing. After a pause, nothing is missing.
    void keepsSteadyTypingWhenTheRendererEnds_data()
    {
        QTest::addColumn<int>("typingMs");
        QTest::addColumn<bool>("pauseBeforeTheEnd");
        // Long enough for several copies, and not a whole number of them.
        QTest::newRow("typing on") << 7000 << false;
        QTest::newRow("a pause before the end") << 3000 << true;
    }

    void keepsSteadyTypingWhenTheRendererEnds()
    {
        QFETCH(int, typingMs);
        QFETCH(bool, pauseBeforeTheEnd);
        // Words typed this long before the end are in the page that comes back.
        constexpr qint64 kKeptAfterMs = 4000;
        QVERIFY(loadPage(QStringLiteral("<p>start</p>")));
        QSignalSpy restored(m_view.get(), &WebEditView::pageRestored);
        QString typed = QStringLiteral("start");
        QList<qsizetype> lengthAfterWord;
        QList<qint64> typedAtMs;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < typingMs) {
            const QString word = QStringLiteral(" w%1").arg(lengthAfterWord.size());
            QTest::keyClicks(input(), word);
            typed += word;
            lengthAfterWord << typed.size();
            typedAtMs << clock.elapsed();
            QTest::qWait(150);
        }
        if (pauseBeforeTheEnd)
            QTRY_VERIFY_WITH_TIMEOUT(m_view->isCopyCurrent(), 30000);
        const qint64 endedAtMs = clock.elapsed();
        QCOMPARE(::kill(pid_t(m_view->page()->renderProcessPid()), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(restored.count() == 1, 60000);

        const QString back = bodyText();
        QVERIFY2(typed.startsWith(back), qPrintable(back));
        for (int i = 0; i < typedAtMs.size() && endedAtMs - typedAtMs.at(i) > kKeptAfterMs; ++i)
            QVERIFY2(back.size() >= lengthAfterWord.at(i), qPrintable(QStringLiteral("w%1 lost").arg(i)));
        const bool allKept = back == typed;
        if (pauseBeforeTheEnd)
            QVERIFY(allKept);
        QCOMPARE(restored.first().first().toBool(), !allKept);
        QTRY_COMPARE(m_seams->told(kRestarted).size(), 1);
        const QString said = m_seams->told(kRestarted).first().informativeText;
        if (allKept) {
            QCOMPARE(said,
                     QStringLiteral("No changes were lost: everything you had not saved is still in the editors."));
            return;
        }
        // The words typed last are named: at least those the page lacks.
        static const QRegularExpression lost(
            QStringLiteral("^The changes made just before it stopped could not be kept in: 'Entry A' \\(typed last: "
                           "\u201C(.+)\u201D\\)\\. "
                           "Everything else you had not saved is still in the editors\\.$"));
        const QRegularExpressionMatch named = lost.match(said);
        QVERIFY2(named.hasMatch(), qPrintable(said));
        QVERIFY2(typed.endsWith(named.captured(1)) && back.size() + named.captured(1).size() >= typed.size(),
                 qPrintable(said));
    }

    // A word of four keys a second, typed without a pause into a page of a
    // megabyte in its editor (whose tool bars follow the page): copies keep
    // coming as the page takes the typing (it sends them itself), so a
    // renderer that ends takes only what no copy held yet with it. So on a
    // machine whose processors the test keeps busy, and even when the copies
    // the program asks for get no answer (a busy renderer on a busy machine
    // answered them late or not at all). How soon a busy renderer takes the
    // keys is the machine's: the page that comes back is compared with what
    // the page had copied before its end, never with a time.
    void keepsSteadyTypingOnABusyMachine_data()
    {
        QTest::addColumn<bool>("requestsUnanswered");
        QTest::newRow("a busy machine") << false;
        QTest::newRow("requests unanswered") << true;
    }

    void keepsSteadyTypingOnABusyMachine()
    {
        QFETCH(bool, requestsUnanswered);
        constexpr int kWords = 20;
        HtmlEditor editor;
        editor.setWindowTitle(QStringLiteral("Entry B"));
        editor.resize(800, 600);
        editor.show();
        QString page;
        for (int i = 0; page.size() < 1024 * 1024; ++i)
            page += QStringLiteral("<p>Paragraph %1: the quick brown fox jumps over the lazy dog.</p>").arg(i);
        QVERIFY(editor.loadHtml(page + QStringLiteral("<p>end</p>")));
        auto *view = editor.findChild<WebEditView *>();
        editor.moveToBottom();
        QTRY_VERIFY_WITH_TIMEOUT(view->isCopyCurrent(), 30000);
        PageCopyKeeper::setRequestsUnanswered(requestsUnanswered);
        QWidget *typedInto = view->view()->focusProxy();
        QSignalSpy restored(view, &WebEditView::pageRestored);
        const auto lastParagraph = [](const QString &html) {
            const qsizetype at = html.lastIndexOf(QLatin1String("<p>end"));
            QString text = at < 0 ? QString() : html.mid(at);
            text.remove(QRegularExpression(QStringLiteral("<[^>]*>")))
                .replace(QLatin1String("&nbsp;"), QLatin1String(" "));
            return text.replace(QChar(0xA0), QLatin1Char(' ')).trimmed();
        };
        QStringList words;
        QString copiedAtEnd;
        {
            const RendererSupport::MachineLoad load;
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < kWords; ++i) {
                const QString word = QStringLiteral(" w%1").arg(i, 2, 10, QLatin1Char('0')); // four keys
                QTest::keyClicks(typedInto, word);
                words << word;
                QTest::qWait(int(qMax<qint64>(1, (i + 1) * 1000LL - clock.elapsed())));
            }
            // The page takes the typing as the machine lets it, and copies
            // it as it goes, the first words at least before the end.
            QVERIFY(QTest::qWaitFor([&] { return view->pageCopy().contains(words.first()); }, 300000));
            copiedAtEnd = lastParagraph(view->pageCopy());
            QCOMPARE(::kill(pid_t(view->page()->renderProcessPid()), SIGKILL), 0);
        }
        PageCopyKeeper::setRequestsUnanswered(false);
        QTRY_VERIFY_WITH_TIMEOUT(restored.count() == 1, 60000);
        const QString back = view->runScript(QStringLiteral("document.body.lastElementChild.textContent"))
                                 .toString()
                                 .replace(QChar(0xA0), QLatin1Char(' '));
        const QString typed = QStringLiteral("end") + words.join(QString());
        QVERIFY2(typed.startsWith(back), qPrintable(back));
        QVERIFY2(back.startsWith(copiedAtEnd), qPrintable(QStringLiteral("%1 | copied: %2").arg(back, copiedAtEnd)));
        QVERIFY2(back.contains(words.first()), qPrintable(back));
    }

    // A wait on a renderer that works, only slowly, gives it its time under
    // the wait cursor: here a script of the program's own keeps it busy past
    // the time after which a wait would end a renderer that makes no
    // progress, on a machine that the test keeps busy as well. The script
    // gets its answer, the page that loads meanwhile (the editor that was
    // asked last is gone) is not cut off, and the renderer is not ended.
    void waitsOnARendererThatWorks_data()
    {
        QTest::addColumn<bool>("whileLoading");
        QTest::newRow("a script") << false;
        QTest::newRow("a page loading") << true;
    }

    void waitsOnARendererThatWorks()
    {
        QFETCH(bool, whileLoading);
        const int busyMs =
            1000 + (whileLoading ? WebEditView::kLoadTimeout : WebEditView::kScriptTimeout + WebEditView::kStuckGrace);
        QSignalSpy ended(m_view->page(), &QWebEnginePage::renderProcessTerminated);
        Qt::CursorShape cursorMeanwhile = Qt::ArrowCursor;
        QTimer::singleShot(WebEditView::kScriptTimeout, this, [&cursorMeanwhile] {
            if (const QCursor *cursor = QGuiApplication::overrideCursor())
                cursorMeanwhile = cursor->shape();
        });
        bool done = false;
        if (whileLoading) {
            // Run as each document is made: its load finishes after it.
            QWebEngineScript busy;
            busy.setName(QStringLiteral("busy"));
            busy.setInjectionPoint(QWebEngineScript::DocumentCreation);
            busy.setWorldId(QWebEngineScript::ApplicationWorld);
            busy.setSourceCode(busyFor(busyMs));
            m_view->page()->scripts().insert(busy);
            const RendererSupport::MachineLoad load;
            done = m_view->loadHtml(QStringLiteral("<p>loaded</p>"));
            m_view->page()->scripts().remove(busy);
        } else {
            QVERIFY(loadPage(QStringLiteral("<p>loaded</p>")));
            const RendererSupport::MachineLoad load;
            QCOMPARE(m_view->runScript(busyFor(busyMs), &done), QVariant(1));
        }
        QVERIFY(done);
        QCOMPARE(ended.count(), 0);
        QCOMPARE(cursorMeanwhile, Qt::WaitCursor);
        QVERIFY(!m_view->isPageLost());
        QCOMPARE(bodyText(), QStringLiteral("loaded"));
        QVERIFY(saidNothing(*m_seams));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // A renderer that keeps using its share of a processor works, however
    // long it takes (a page of tens of megabytes takes minutes); one that
    // stops using it, at whatever age, does not.
    void judgesARendererThatKeepsWorkingAsWorking_data()
    {
        QTest::addColumn<int>("sharePerMille"); // of a processor, while it works
        QTest::addColumn<int>("worksForS");
        QTest::addColumn<int>("judgedForS");
        QTest::newRow("a tenth, for ten minutes") << 100 << 600 << 600;
        QTest::newRow("all of one, for four minutes") << 1000 << 240 << 240;
        QTest::newRow("stops after three minutes") << 500 << 180 << 300;
        QTest::newRow("a twentieth") << 50 << 600 << 600;
    }

    void judgesARendererThatKeepsWorkingAsWorking()
    {
        QFETCH(int, sharePerMille);
        QFETCH(int, worksForS);
        QFETCH(int, judgedForS);
        const bool works = sharePerMille >= 100;
        qint64 usedMs = 0;
        RendererProgress progress(4242, [&usedMs](qint64) { return usedMs; });
        for (int s = 1; s <= judgedForS; ++s) {
            if (s <= worksForS)
                usedMs += sharePerMille;
            QCOMPARE(progress.stillWorking(s * 1000LL), works && s <= worksForS);
        }
    }

    // Typing into a page starts no wait for it: the editor's actions follow
    // the page without holding the writer up, so a page that the renderer
    // lays out for long never freezes the windows while the writer types.
    void typingWaitsOnNothing()
    {
        HtmlEditor editor;
        editor.resize(640, 480);
        editor.show();
        QVERIFY(editor.loadHtml(QStringLiteral("<p>start</p>")));
        editor.moveToBottom();
        auto *undo = editor.findChild<QAction *>(QStringLiteral("actionEditUndo"));
        QVERIFY(undo && !undo->isEnabled());
        QWidget *typedInto = editor.findChild<WebEditView *>()->view()->focusProxy();
        const quint64 waitsBefore = PageWait::endedCount();
        QTest::keyClicks(typedInto, QStringLiteral(" typed"));
        QTRY_VERIFY_WITH_TIMEOUT(undo->isEnabled(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(editor.findChild<WebEditView *>()->isCopyCurrent(), 30000);
        QCOMPARE(PageWait::endedCount(), waitsBefore);
        QVERIFY(editor.getContent().contains(QLatin1String("typed")));
    }

    // A wait that lasts (the renderer works on something long) shows a bar
    // in the page's window: the writer may stop waiting (the read fails, nothing
    // is ended, the page answers later) or restart the renderer (the page
    // comes back from its copy, and is read then).
    void letsTheWriterEndALongWait_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<bool>("restarts");
        QTest::newRow("stop waiting") << QByteArray("stopWaitingButton") << false;
        QTest::newRow("restart") << QByteArray("restartDisplayButton") << true;
    }

    void letsTheWriterEndALongWait()
    {
        QFETCH(QByteArray, button);
        QFETCH(bool, restarts);
        constexpr int kBusyMs = 20000;
        QVERIFY(loadPage(QStringLiteral("<p>start</p>")));
        QTest::keyClicks(input(), QStringLiteral(" typed"));
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isCopyCurrent(), 30000);
        QSignalSpy ended(m_view->page(), &QWebEnginePage::renderProcessTerminated);
        QSignalSpy restored(m_view.get(), &WebEditView::pageRestored);
        const auto done = std::make_shared<bool>(false);
        m_view->page()->runJavaScript(busyFor(kBusyMs), QWebEngineScript::ApplicationWorld,
                                      [done](const QVariant &) { *done = true; });

        const WaitBarAnswer answer(button.constData());
        bool ok = !restarts;
        const QString html = m_view->toHtml(&ok);
        QVERIFY(answer.seen());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(PageWait::underWay(), 0);
        if (restarts) {
            QVERIFY(ok);
            QVERIFY2(html.contains(QLatin1String("typed")), qPrintable(html));
            QCOMPARE(ended.count(), 1);
            QCOMPARE(restored.count(), 1);
            QCOMPARE(restored.first().first().toBool(), false);
            QTRY_COMPARE(m_seams->told(kRestarted).size(), 1);
            QCOMPARE(m_seams->told(kRestarted).first().informativeText,
                     QStringLiteral("No changes were lost: everything you had not saved is still in the editors."));
        } else {
            QVERIFY(!ok);
            QVERIFY(!*done);
            QTRY_VERIFY_WITH_TIMEOUT(*done, 2 * kBusyMs);
            QCOMPARE(ended.count(), 0);
            QVERIFY(!m_view->isPageLost());
            QVERIFY(m_view->toHtml(&ok).contains(QLatin1String("typed")));
            QVERIFY(ok);
            QVERIFY(saidNothing(*m_seams));
        }
    }

    // The bar of a long wait offers to restart the page display only where
    // that throws no typing away and may help: not while a page loads and
    // its renderer makes progress (a restart would start the load over: the
    // bar says that the page is loading), nor while a page holds typing
    // that its copy lacks. The wait ends by itself, and the typing is kept.
    void offersNoRestartThatThrowsTypingAway_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("copiedFirst"); // the typing is copied before the renderer gets busy
        QTest::addColumn<bool>("restartOffered");
        QTest::newRow("a page loading") << true << true << false;
        QTest::newRow("a page loading, typing not copied") << true << false << false;
        QTest::newRow("a script, typing not copied") << false << false << false;
        QTest::newRow("a script, typing copied") << false << true << true;
    }

    void offersNoRestartThatThrowsTypingAway()
    {
        QFETCH(bool, loading);
        QFETCH(bool, copiedFirst);
        QFETCH(bool, restartOffered);
        constexpr int kBusyMs = 8000; // past the bar's delay
        QVERIFY(loadPage(QStringLiteral("<p>start</p>")));
        QSignalSpy ended(m_view->page(), &QWebEnginePage::renderProcessTerminated);
        QTest::keyClicks(input(), QStringLiteral(" typed"));
        if (copiedFirst)
            QTRY_VERIFY_WITH_TIMEOUT(m_view->isCopyCurrent(), 30000);
        const WaitBarAnswer watched(nullptr);
        bool ok = false;
        if (loading) {
            // Another editor's page, whose load keeps the shared renderer busy.
            WebEditView other;
            other.resize(320, 200);
            other.show();
            QWebEngineScript busy;
            busy.setName(QStringLiteral("busy"));
            busy.setInjectionPoint(QWebEngineScript::DocumentCreation);
            busy.setWorldId(QWebEngineScript::ApplicationWorld);
            busy.setSourceCode(busyFor(kBusyMs));
            other.page()->scripts().insert(busy);
            ok = other.loadHtml(QStringLiteral("<p>loaded</p>"));
            QCOMPARE(other.runScript(QStringLiteral("document.body.textContent")).toString(), QStringLiteral("loaded"));
        } else {
            m_view->page()->runJavaScript(busyFor(kBusyMs), QWebEngineScript::ApplicationWorld);
            ok = m_view->toHtml(&ok).contains(QLatin1String("typed")) && ok;
        }
        QVERIFY(ok);
        QVERIFY(watched.seen());
        QVERIFY(!watched.restartOfferedOverUncopiedTyping());
        // On a busy machine the renderer may take the keys, and copy them,
        // before it runs the busy script (it handles input first): then a
        // restart throws nothing away, and may be offered.
        if (copiedFirst || !watched.restartOffered())
            QCOMPARE(watched.restartOffered(), restartOffered);
        QCOMPARE(watched.said(),
                 loading ? QStringLiteral("The page display is still loading the page, and is making progress: a "
                                          "large page takes a while.")
                         : QStringLiteral("The page display has not answered yet: it is still working, for example "
                                          "on a large page."));
        QCOMPARE(ended.count(), 0);
        QVERIFY(!m_view->isPageLost());
        QCOMPARE(bodyText(), QStringLiteral("start typed"));
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isCopyCurrent(), 30000);
        QVERIFY(m_view->pageCopy().contains(QLatin1String("start typed")));
        QVERIFY(saidNothing(*m_seams));
    }

    // A page just loaded that the renderer is still busy with (a page of
    // megabytes is laid out for long after its load; here a script keeps the
    // renderer busy from the load's end, past the first read's time limit)
    // is still opening: the bar of a read that waits on it says that the
    // page is loading and offers no restart, which would only start it over.
    void offersNoRestartWhileAPageOpens()
    {
        constexpr int kBusyMs = 12000; // past the first read's time limit, and past the bar's delay after it
        QSignalSpy ended(m_view->page(), &QWebEnginePage::renderProcessTerminated);
        const QMetaObject::Connection busy = connect(m_view->page(), &QWebEnginePage::loadFinished, this, [this] {
            m_view->page()->runJavaScript(busyFor(kBusyMs), QWebEngineScript::ApplicationWorld);
        });
        QVERIFY(m_view->loadHtml(QStringLiteral("<p>opened</p>")));
        disconnect(busy);
        const WaitBarAnswer watched(nullptr);
        bool ok = false;
        const QString html = m_view->toHtml(&ok);
        QVERIFY(ok);
        QVERIFY2(html.contains(QLatin1String("opened")), qPrintable(html));
        QVERIFY(watched.seen());
        QVERIFY(!watched.restartOffered());
        QCOMPARE(watched.said(), QStringLiteral("The page display is still loading the page, and is making progress: "
                                                "a large page takes a while."));
        QCOMPARE(ended.count(), 0);
        QVERIFY(saidNothing(*m_seams));
    }

    // Keys that the writer types on while the bar of a long wait shows (the
    // renderer works on something long) are kept, in the order typed, and
    // reach the page once it answers: the bar takes none of them (a space
    // presses none of its buttons), and offers no restart once it holds
    // them, as that would throw them away. A paste key among them pastes
    // in its place, once, and the keys after it follow the pasted text.
    void keysTypedDuringALongWaitReachThePage_data()
    {
        QTest::addColumn<QList<Stroke>>("keys");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("page"); // the texts of its paragraphs
        const Stroke paste = KeysWhileWaitBarShows::chord(Qt::Key_V, Qt::ControlModifier);
        const Stroke enter = KeysWhileWaitBarShows::chord(Qt::Key_Return);
        QTest::newRow("words") << KeysWhileWaitBarShows::text(" two words") << QString()
                               << QStringLiteral("start two words");
        QTest::newRow("pastes between words")
            << (KeysWhileWaitBarShows::text(" a") << paste << KeysWhileWaitBarShows::text(" b") << paste)
            << QStringLiteral("P") << QStringLiteral("start aP bP");
        QTest::newRow("a new paragraph") << (KeysWhileWaitBarShows::text(" one")
                                             << enter << KeysWhileWaitBarShows::text("two"))
                                         << QString() << QStringLiteral("start one|two");
    }

    void keysTypedDuringALongWaitReachThePage()
    {
        QFETCH(QList<Stroke>, keys);
        QFETCH(QString, clipboard);
        QFETCH(QString, page);
        constexpr int kBusyMs = 7000; // past the bar's delay, and the typing after it
        QVERIFY(loadPage(QStringLiteral("<p>start</p>")));
        if (!clipboard.isEmpty())
            QGuiApplication::clipboard()->setText(clipboard);
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        input()->setFocus();
        QTRY_VERIFY(input()->hasFocus());
        QSignalSpy ended(m_view->page(), &QWebEnginePage::renderProcessTerminated);
        m_view->page()->runJavaScript(busyFor(kBusyMs), QWebEngineScript::ApplicationWorld);

        const KeysWhileWaitBarShows typing(keys);
        bool ok = false;
        const QString html = m_view->toHtml(&ok);
        QVERIFY(ok);
        QVERIFY(typing.typed());
        QVERIFY(!typing.restartOfferedAfter());
        const auto paragraphs = [this] {
            return m_view
                ->runScript(QStringLiteral("Array.from(document.body.children).map(function (p) {"
                                           " return p.textContent; }).join('|')"))
                .toString()
                .replace(QChar(0xA0), QLatin1Char(' '));
        };
        QTRY_COMPARE_WITH_TIMEOUT(paragraphs(), page, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isCopyCurrent(), 30000);
        QCOMPARE(ended.count(), 0);
        QVERIFY(saidNothing(*m_seams));
        QCOMPARE(PageWait::underWay(), 0);
    }

    // The bar of a long wait takes none of the writer's keys: Escape and the
    // words typed on go to the page once it answers; a key that would command
    // the window (Alt+S) is not carried out later, nor what was typed after
    // it, and both are named; only a click on its Stop Waiting stops the
    // wait, and the words held then are named as not taken.
    void theWaitBarTakesNoKeys_data()
    {
        QTest::addColumn<QList<Stroke>>("keys");
        QTest::addColumn<bool>("stops"); // the writer clicks Stop Waiting once they typed
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("message"); // its details; none when null
        const Stroke escape = KeysWhileWaitBarShows::chord(Qt::Key_Escape);
        QTest::newRow("Escape among words")
            << (KeysWhileWaitBarShows::text("ab") << escape << KeysWhileWaitBarShows::text("c")) << false
            << QStringLiteral("startabc") << QString();
        const Stroke command = KeysWhileWaitBarShows::chord(Qt::Key_S, Qt::AltModifier);
        QTest::newRow("a command key among words")
            << (KeysWhileWaitBarShows::text("ab") << command << KeysWhileWaitBarShows::text("cd")) << false
            << QStringLiteral("startab")
            << QStringLiteral("In 'Entry A': Alt+S, \u201Ccd\u201D. Type them again where you want them.");
        QTest::newRow("a click on the bar's text, then Stop Waiting")
            << (KeysWhileWaitBarShows::text("ab") << KeysWhileWaitBarShows::clickOnBar()) << true
            << QStringLiteral("start")
            << QStringLiteral("In 'Entry A': \u201Cab\u201D. Type them again where you want them.");
    }

    void theWaitBarTakesNoKeys()
    {
        QFETCH(QList<Stroke>, keys);
        QFETCH(bool, stops);
        QFETCH(QString, page);
        QFETCH(QString, message);
        constexpr int kBusyMs = 9000; // past the bar's delay and the typing
        QVERIFY(loadPage(QStringLiteral("<p>start</p>")));
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        input()->setFocus();
        QTRY_VERIFY(input()->hasFocus());
        m_view->page()->runJavaScript(busyFor(kBusyMs), QWebEngineScript::ApplicationWorld);
        const KeysWhileWaitBarShows typing(keys, [stops] {
            if (stops)
                RendererSupport::clickWaitBarButton("stopWaitingButton");
        });
        bool ok = false;
        m_view->toHtml(&ok);
        QCOMPARE(ok, !stops);
        QVERIFY(typing.typed());
        QCOMPARE(RendererSupport::shownWaitBar(), nullptr); // gone with the wait
        QTRY_COMPARE_WITH_TIMEOUT(bodyText(), page, 30000);
        if (message.isNull()) {
            QTest::qWait(RendererWatch::kReportSettle + 500);
            QVERIFY(saidNothing(*m_seams));
        } else {
            QTRY_COMPARE(m_seams->told(kNotTaken).size(), 1);
            QVERIFY(m_seams->boxes().isEmpty());
            QCOMPARE(m_seams->told(kNotTaken).first().informativeText, message);
        }
    }

    // A click on another window, or a close request, while a wait's bar
    // shows does nothing, then or later, as under a modal box: only the
    // wait's own bar takes clicks.
    void carriesOutNoClickLater()
    {
        constexpr int kBusyMs = 6000; // past the bar's delay
        QVERIFY(loadPage(QStringLiteral("<p>start</p>")));
        QWidget other;
        other.setWindowTitle(QStringLiteral("Manager"));
        auto *command = new QPushButton(QStringLiteral("Delete Journal"), &other);
        int clicked = 0;
        connect(command, &QPushButton::clicked, this, [&clicked] { ++clicked; });
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        m_view->page()->runJavaScript(busyFor(kBusyMs), QWebEngineScript::ApplicationWorld);
        bool clickedDuring = false;
        bool closeRefused = false;
        QTimer during;
        during.setInterval(50);
        connect(&during, &QTimer::timeout, this, [&] {
            if (!RendererSupport::shownWaitBar() || clickedDuring)
                return;
            clickedDuring = true;
            QTest::mouseClick(command, Qt::LeftButton);
            QCloseEvent request;
            QCoreApplication::sendEvent(&other, &request);
            QTest::mouseClick(command, Qt::LeftButton);
            closeRefused = other.isVisible();
        });
        during.start();
        bool ok = false;
        QVERIFY(m_view->toHtml(&ok).contains(QLatin1String("start")));
        QVERIFY(ok);
        QVERIFY(clickedDuring);
        QVERIFY(closeRefused);
        QTest::qWait(500); // nothing held goes on now
        QCOMPARE(clicked, 0);
        QVERIFY(other.isVisible());
        // Once the wait is over, the window takes clicks as ever.
        QTest::mouseClick(command, Qt::LeftButton);
        QCOMPARE(clicked, 1);
    }

    // A click on another window during a wait does nothing, but the window
    // system may give that window the keyboard (a window manager does): the
    // words typed next there were meant to follow the click, which chose no
    // place. They are named, never carried out there: no field of it takes
    // them, no button of it is pressed.
    void keysTypedIntoAWindowClickedDuringAWaitAreNamed()
    {
        constexpr int kBusyMs = 6000; // past the bar's delay
        QVERIFY(loadPage(QStringLiteral("<p>start</p>")));
        QWidget other;
        other.setWindowTitle(QStringLiteral("Manager"));
        auto *search = new QLineEdit(&other);
        auto *command = new QPushButton(QStringLiteral("Open Journal"), &other);
        command->setDefault(true);
        command->move(0, 40);
        int clicked = 0;
        connect(command, &QPushButton::clicked, this, [&clicked] { ++clicked; });
        connect(search, &QLineEdit::returnPressed, command, &QPushButton::click);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        search->setFocus();
        m_view->activateWindow(); // the writer works in the page
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        m_view->page()->runJavaScript(busyFor(kBusyMs), QWebEngineScript::ApplicationWorld);
        enum class Step { BarAwaited, Clicked, Typed } step = Step::BarAwaited;
        QTimer during;
        during.setInterval(50);
        connect(&during, &QTimer::timeout, this, [&] {
            if (step == Step::BarAwaited && RendererSupport::shownWaitBar()) {
                QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, search->geometry().center());
                other.activateWindow(); // as the window system does without a window manager
                step = Step::Clicked;
            } else if (step == Step::Clicked && QGuiApplication::focusWindow() == other.windowHandle()) {
                for (const char c : {'w', 'o', 'r', 'd', 's'})
                    QTest::keyClick(other.windowHandle(), c);
                QTest::keyClick(other.windowHandle(), Qt::Key_Return);
                step = Step::Typed;
            }
        });
        during.start();
        bool ok = false;
        QVERIFY(m_view->toHtml(&ok).contains(QLatin1String("start")));
        QVERIFY(ok);
        QCOMPARE(step, Step::Typed);
        // Named as they come, in one bar: its last words name them all.
        QTRY_VERIFY_WITH_TIMEOUT(!m_seams->told(kNotTakenAfterClick).isEmpty(), 30000);
        QVERIFY(m_seams->boxes().isEmpty());
        const QString named = m_seams->told(kNotTakenAfterClick).last().informativeText;
        QVERIFY2(named.contains(QStringLiteral("\u201Cwords\u201D, Return")), qPrintable(named));
        QTest::qWait(500); // nothing held goes on now
        QCOMPARE(search->text(), QString());
        QCOMPARE(clicked, 0);
    }

    // What comes by itself is a bar in each window whose page was lost,
    // never a box: the writer types on into the page meanwhile, and the bar
    // takes none of the keys; a later notice of the same kind replaces it.
    void showsTheRestartAsABarThatTakesNoKeys()
    {
        std::unique_ptr<WebEditView> other = std::make_unique<WebEditView>();
        other->setWindowTitle(QStringLiteral("Entry B"));
        other->resize(480, 320);
        other->show();
        QVERIFY(other->loadHtml(QStringLiteral("<p>other</p>")));
        QVERIFY(loadPage(QStringLiteral("<p>kept</p>")));
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        input()->setFocus();
        QSignalSpy restored(m_view.get(), &WebEditView::pageRestored);
        QCOMPARE(::kill(pid_t(m_view->page()->renderProcessPid()), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(restored.count() == 1, 60000);
        const QString said = QStringLiteral("The page display stopped and has been started again. No changes were "
                                            "lost: everything you had not saved is still in the editors.");
        QTRY_COMPARE_WITH_TIMEOUT(NoticeBars::textOf(m_view.get(), QLatin1String(RendererWatch::kRestartNoticeKey)),
                                  said, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(NoticeBars::textOf(other.get(), QLatin1String(RendererWatch::kRestartNoticeKey)),
                                  said, 30000);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // The writer types on: the keys go to the page, none to the bar.
        QTRY_VERIFY(QApplication::focusWidget());
        QWidget *nowhere = nullptr; // the window that has the keyboard focus
        QTest::keyClicks(nowhere, QStringLiteral(" on"));
        QTest::keyClick(nowhere, Qt::Key_Space);
        QTest::keyClick(nowhere, Qt::Key_Return);
        QTest::keyClicks(nowhere, QStringLiteral("next"));
        const auto paragraphs = [this] {
            return m_view
                ->runScript(QStringLiteral("Array.from(document.body.children).map(function (p) {"
                                           " return p.textContent; }).join('|')"))
                .toString()
                .replace(QChar(0xA0), QLatin1Char(' '));
        };
        QTRY_COMPARE(paragraphs(), QStringLiteral("kept on |next"));
        // No button of it was pressed.
        QCOMPARE(barsOf(m_view.get(), QLatin1String(RendererWatch::kRestartNoticeKey)), 1);
        QVERIFY2(m_seams->boxes().isEmpty(), qPrintable(m_seams->boxTexts().join(QLatin1Char('\n'))));
        // Another restart replaces the bar, rather than stacking a second one.
        QSignalSpy again(m_view.get(), &WebEditView::pageRestored);
        QCOMPARE(::kill(pid_t(m_view->page()->renderProcessPid()), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(again.count() == 1, 60000);
        QTest::qWait(RendererWatch::kReportSettle + 500);
        QCOMPARE(barsOf(m_view.get(), QLatin1String(RendererWatch::kRestartNoticeKey)), 1);
        // Closed, it goes.
        QTest::mouseClick(
            NoticeBars::button(NoticeBars::find(m_view.get(), QLatin1String(RendererWatch::kRestartNoticeKey)),
                               QStringLiteral("closeButton")),
            Qt::LeftButton);
        QTRY_COMPARE(barsOf(m_view.get(), QLatin1String(RendererWatch::kRestartNoticeKey)), 0);
    }

    // A renderer found stuck while the writer typed on through the wait is
    // started again, and the page comes back from its copy: the keys typed
    // meanwhile never reached the page, and the notice names them, rather
    // than saying that no changes were lost.
    void namesKeysNotTakenWhenTheDisplayIsStartedAgain()
    {
        QVERIFY(loadPage(QStringLiteral("<p>kept</p>")));
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        input()->setFocus();
        QTRY_VERIFY(input()->hasFocus());
        QSignalSpy restored(m_view.get(), &WebEditView::pageRestored);
        StoppedRenderer stopped(m_view->page());
        QVERIFY(stopped.isStopped());
        const KeysWhileWaitBarShows typing(KeysWhileWaitBarShows::text("lost words"));
        bool ok = false;
        const QString html = m_view->toHtml(&ok);
        QVERIFY(ok);
        QVERIFY(typing.typed());
        QVERIFY2(html.contains(QLatin1String("kept")) && !html.contains(QLatin1String("lost")), qPrintable(html));
        QCOMPARE(restored.count(), 1);
        QCOMPARE(restored.first().first().toBool(), false);
        QTRY_COMPARE(m_seams->told(kRestarted).size(), 1);
        QCOMPARE(m_seams->told(kRestarted).first().informativeText,
                 QStringLiteral("What you typed while it did not answer was not taken. In 'Entry A': \u201Clost "
                                "words\u201D. Everything else you had not saved is still in the editors."));
        QCOMPARE(bodyText(), QStringLiteral("kept"));
    }

    // A read of the page (a save) while its renderer is stopped ends the
    // renderer once it makes no progress, and reads the page shown again
    // from its copy, rather than fail; typing that the copy did not hold yet
    // is named as lost.
    void readsThePageShownAgainAfterAStop_data()
    {
        QTest::addColumn<bool>("typedJustBefore");
        QTest::newRow("copy current") << false;
        QTest::newRow("typed just before the stop") << true;
    }

    void readsThePageShownAgainAfterAStop()
    {
        QFETCH(bool, typedJustBefore);
        QVERIFY(loadPage(QStringLiteral("<p>kept</p>")));
        QTest::keyClicks(input(), QStringLiteral(" typed"));
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isCopyCurrent() && m_view->pageCopy().contains(QLatin1String("typed")), 30000);
        QSignalSpy restored(m_view.get(), &WebEditView::pageRestored);
        StoppedRenderer stopped(m_view->page());
        QVERIFY(stopped.isStopped());
        if (typedJustBefore)
            QTest::keyClicks(input(), QStringLiteral(" late"));
        bool ok = false;
        const QString html = m_view->toHtml(&ok);
        QVERIFY(ok);
        QVERIFY2(html.contains(QLatin1String("typed")), qPrintable(html));
        QCOMPARE(restored.count(), 1);
        QCOMPARE(restored.first().first().toBool(), typedJustBefore);
        QVERIFY(m_view->page()->renderProcessPid() != stopped.pid());
        QCOMPARE(bodyText(), QStringLiteral("kept typed"));
        QTRY_COMPARE(m_seams->told(kRestarted).size(), 1);
        QCOMPARE(m_seams->told(kRestarted).first().informativeText,
                 typedJustBefore ? QStringLiteral("The changes made just before it stopped could not be kept in: "
                                                  "'Entry A' (typed last: \u201C late\u201D). Everything else you "
                                                  "had not saved is still in the editors.")
                                 : QStringLiteral("No changes were lost: everything you had not saved is still in the "
                                                  "editors."));
    }

    // The renderer ends a moment after typing stopped, when the page's copy
    // holds every word, though the page reported the words only after the
    // copy was asked (the renderer was busy meanwhile, as it is on a large
    // page): nothing is lost, and the notice says so. Of two editors, each
    // says so in its own bar, and only the one whose typing its copy lacks
    // names what was lost.
    void namesAPageOnlyWhenItsCopyLacksTyping_data()
    {
        QTest::addColumn<bool>("secondEditor");
        QTest::newRow("one editor") << false;
        QTest::newRow("two editors") << true;
    }

    void namesAPageOnlyWhenItsCopyLacksTyping()
    {
        QFETCH(bool, secondEditor);
        QVERIFY(loadPage(QStringLiteral("<p>start</p>")));
        std::unique_ptr<WebEditView> other;
        if (secondEditor) {
            other = std::make_unique<WebEditView>();
            other->setWindowTitle(QStringLiteral("Entry B"));
            other->resize(480, 320);
            other->show();
            QVERIFY(other->loadHtml(QStringLiteral("<p>other</p>")));
            other->moveToEnd();
            QTRY_VERIFY_WITH_TIMEOUT(other->isCopyCurrent(), 30000);
        }
        QSignalSpy restored(m_view.get(), &WebEditView::pageRestored);
        m_view->page()->runJavaScript(busyFor(1500), QWebEngineScript::ApplicationWorld);
        QTest::keyClicks(input(), QStringLiteral(" alpha omega"));
        QVERIFY(QTest::qWaitFor([this] { return m_view->pageCopy().contains(QLatin1String("omega")); }, 60000));

        if (secondEditor) {
            StoppedRenderer stopped(other->page());
            QVERIFY(stopped.isStopped());
            QTest::keyClicks(other->view()->focusProxy(), QStringLiteral(" lost"));
            stopped.end();
        } else {
            QCOMPARE(::kill(pid_t(m_view->page()->renderProcessPid()), SIGKILL), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(restored.count() == 1, 60000);
        QCOMPARE(restored.first().first().toBool(), false);
        QCOMPARE(bodyText(), QStringLiteral("start alpha omega"));
        const QString said = QStringLiteral("The page display stopped and has been started again. ");
        QTRY_COMPARE(NoticeBars::textOf(m_view.get(), QLatin1String(RendererWatch::kRestartNoticeKey)),
                     said + "No changes were lost: everything you had not saved is still in the editors.");
        if (secondEditor) {
            QTRY_COMPARE(NoticeBars::textOf(other.get(), QLatin1String(RendererWatch::kRestartNoticeKey)),
                         said
                             + "The changes made just before it stopped could not be kept in: 'Entry B' "
                               "(typed last: \u201C lost\u201D). Everything else you had not saved is "
                               "still in the editors.");
        }
        QCOMPARE(m_seams->told(kRestarted).size(), secondEditor ? 2 : 1);
    }

    // A large page that its renderer ends again soon after the page came
    // back from its copy, while the writer changed it (a page the renderer
    // cannot hold ends it at the next key), is not shown again by itself:
    // it is kept from its copy, read and saved from it, and the writer is
    // told, with the typing lost named. Asked, it is shown again.
    void keepsAPageThatEndsItsRendererAgainFromItsCopy()
    {
        const QString filler = QStringLiteral("<p>%1</p>").arg(QString(WebEditView::kLargePageChars, QLatin1Char('f')));
        QVERIFY(loadPage(filler + QStringLiteral("<p>kept</p>")));
        QSignalSpy restored(m_view.get(), &WebEditView::pageRestored);
        QCOMPARE(::kill(pid_t(m_view->page()->renderProcessPid()), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(restored.count() == 1, 60000);
        QTRY_COMPARE(m_seams->told(kRestarted).size(), 1);

        m_view->moveToEnd();
        QTest::keyClicks(input(), QStringLiteral(" typed"));
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isCopyCurrent() && m_view->pageCopy().contains(QLatin1String("typed")), 30000);
        {
            StoppedRenderer stopped(m_view->page());
            QTest::keyClicks(input(), QStringLiteral(" lost"));
            stopped.end();
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_seams->told(kRestarted).size(), 2, 60000);
        QCOMPARE(m_seams->told(kRestarted).last().informativeText,
                 QStringLiteral("The changes made just before it stopped could not be kept in: 'Entry A' (typed "
                                "last: \u201C lost\u201D). These pages could not be shown again: 'Entry A'. Their text "
                                "as copied a moment before is "
                                "kept and is stored when you save. Everything else you had not saved is still in the "
                                "editors."));
        QCOMPARE(restored.count(), 1);
        QVERIFY(m_view->isPageLost());
        QCOMPARE(m_view->trouble(), WebEditView::Trouble::RecoveryStopped);
        bool ok = false;
        QVERIFY(m_view->toHtml(&ok).contains(QLatin1String("kept typed")));
        QVERIFY(ok);
        QVERIFY(!m_view->execCommand(QStringLiteral("bold")));
        QCOMPARE(restored.count(), 1);

        QVERIFY(m_view->reloadFromCopy());
        QCOMPARE(m_view->trouble(), WebEditView::Trouble::None);
        QVERIFY(bodyText().endsWith(QLatin1String("fkept typed")));
    }
};

MERIDANE_TEST_MAIN(TestRendererWatch)
#include "tst_rendererwatch.moc"
