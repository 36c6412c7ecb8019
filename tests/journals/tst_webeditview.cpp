// The editable web page of the HTML editor: synchronous reads over the web
// engine, loading through a private scratch file, commands, find, zoom and
// links.
#include "renderersupport.h"
#include "seamrecorder.h"
#include "testenvironment.h"
#include "testmain.h"

#include "journals/htmleditor.h"
#include "journals/pagecopykeeper.h"
#include "journals/pagescript.h"
#include "journals/scratchfolder.h"
#include "journals/webeditview.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

#include <sys/stat.h>

Q_DECLARE_METATYPE(WebEditView::FindFlags)

namespace {

// The permission bits of a file or folder (-1: it is not there).
int modeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Set for the child process of scratchFolderGoesWithTheProgram().
const char ChildVariable[] = "MERIDANE_SCRATCH_CHILD";

// The ways a paste reaches the page.
enum class PasteRoute { Action, Keys, ContextMenu };

// How the writer strikes a paste key: typed, its press alone (its modifiers
// held since an earlier key, or the key replayed after a wait), or held
// down until the paste is in.
enum class PasteKeyStroke { Typed, PressAlone, HeldDown };

// Set where the tests that fill a page with megabytes run, each by itself.
const char AloneVariable[] = "MERIDANE_TEST_ALONE";

// ms that a check on a page of megabytes may wait: the renderer lays out
// such a page for seconds on a slow machine.
constexpr int kPatientMs = 60000;

} // namespace

Q_DECLARE_METATYPE(PasteKeyStroke)

class TestWebEditView : public QObject
{
    Q_OBJECT

    // One view for all tests: each test loads its own page into it.
    WebEditView *m_view = nullptr;

    QVariant script(const QString &source)
    {
        bool ok = false;
        const QVariant result = m_view->runScript(source, &ok);
        if (!ok)
            qWarning() << "script got no answer:" << source;
        return result;
    }
    QString bodyText() { return script(QStringLiteral("document.body.textContent")).toString(); }
    // The body's children as "name:text|name:text", blanks as typed.
    QString paragraphs()
    {
        return script(QStringLiteral("Array.from(document.body.childNodes).map(function (n) {"
                                     " return (n.localName || '#') + ':' + n.textContent; }).join('|')"))
            .toString()
            .replace(QChar(0xA0), QLatin1Char(' '));
    }
    QWidget *input() { return m_view->view()->focusProxy(); }

    // Where the selection starts, counted in characters of the body's text.
    int selectionStart()
    {
        return script(QStringLiteral(
                          "(function () { const s = getSelection(); if (!s.rangeCount) return -1;"
                          " const r = document.createRange(); r.setStart(document.body, 0);"
                          " r.setEnd(s.getRangeAt(0).startContainer, s.getRangeAt(0).startOffset);"
                          " return r.toString().length; })()"))
            .toInt();
    }

    bool load(const QString &html)
    {
        if (!m_view->loadHtml(html))
            return false;
        m_view->setFocus();
        return true;
    }

    // The centre of the element with the id, in the view's pixels.
    QPoint centreOf(const QString &id) { return centreOf(m_view, id); }
    static QPoint centreOf(WebEditView *view, const QString &id)
    {
        const QVariantMap rect
            = view->runScript(PageScript::call(QStringLiteral("(function (id) { const r = document.getElementById(id)"
                                                     ".getBoundingClientRect(); return {x: r.x + r.width / 2,"
                                                     " y: r.y + r.height / 2}; })"),
                                      {id}))
                  .toMap();
        const double zoom = view->zoomPercent() / 100.0;
        return QPoint(qRound(rect.value(QStringLiteral("x")).toDouble() * zoom),
                      qRound(rect.value(QStringLiteral("y")).toDouble() * zoom));
    }

    // HTML as a web page copied from elsewhere holds it; the engine's own
    // paste of it ended the renderer.
    static QMimeData *hostileClipboard()
    {
        auto *data = new QMimeData;
        data->setHtml(QStringLiteral("<html><head><style>p{color:red}</style><link rel=\"stylesheet\" "
                                     "href=\"http://127.0.0.1:8765/link-css\"></head><body><p>Q7</p>"
                                     "<img src=\"x\" onerror=\"document.title='ran'\"><script>document.title="
                                     "'ran'</script></body></html>"));
        data->setText(QStringLiteral("Q7"));
        return data;
    }

    // The hostile clipboard was pasted as page markup, and the renderer lives.
    void verifyHostilePaste(const QSignalSpy &ended)
    {
        QTRY_VERIFY(bodyText().contains(QLatin1String("Q7")));
        const QString html = m_view->toHtml();
        for (const char *gone : {"<style", "<link", "<script", "onerror", "127.0.0.1", "color:red"})
            QVERIFY2(!html.contains(QLatin1String(gone)), gone);
        QCOMPARE(script(QStringLiteral("document.title")).toString(), QString());
        QCOMPARE(ended.count(), 0);
        QVERIFY(!m_view->isPageLost());
    }

    // The view most tests share.
    void makeSharedView()
    {
        m_view = new WebEditView;
        m_view->resize(640, 480);
        m_view->show();
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view));
    }

private Q_SLOTS:
    void initTestCase() { makeSharedView(); }

    void cleanupTestCase() { delete m_view; }

    void init()
    {
        if (!m_view) // a test that took it away failed
            makeSharedView();
        m_view->setEditable(true);
        m_view->setZoomPercent(100);
    }

    // Editors kept only to open links must not start a renderer.
    void makesNoEngineViewUntilAPageIsLoaded()
    {
        WebEditView view;
        view.show();
        bool ok = false;
        QCOMPARE(view.toHtml(&ok), QString());
        QVERIFY(ok);
        QVERIFY(!view.findText(QStringLiteral("x")));
        QVERIFY(!view.execCommand(QStringLiteral("bold")));
        QVERIFY(!view.actionState(WebEditView::Undo).enabled);
        view.triggerAction(WebEditView::Paste);
        view.moveToEnd();
        view.setEditable(false);
        view.setZoomPercent(150);
        QVERIFY(!view.hasView());
        QVERIFY(!view.findChild<QWebEngineView *>());

        QVERIFY(view.loadHtml(QStringLiteral("<p>now</p>")));
        QVERIFY(view.hasView());
        QCOMPARE(view.view()->zoomFactor(), 1.5);
        QCOMPARE(view.runScript(QStringLiteral("document.designMode")).toString(), QStringLiteral("off"));
    }

    // The page goes to the engine through a file of this view's own, in a
    // folder that only this account can enter, never the working folder.
    void loadsThroughAPrivateScratchFile()
    {
        QVERIFY(load(QStringLiteral("<p>scratch</p>")));
        const QString path = m_view->scratchFilePath();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("jtmp.html"));
        QCOMPARE(m_view->url(), QUrl::fromLocalFile(path));
        const QByteArray bytes = readAll(path);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.contains("<meta charset=\"utf-8\"><p>scratch</p>"));
        QCOMPARE(script(QStringLiteral("document.designMode")).toString(), QStringLiteral("on"));
        QVERIFY(m_view->toHtml().contains(QStringLiteral("<p>scratch</p>")));

        QVERIFY(!QFileInfo::exists(QDir::current().absoluteFilePath(QStringLiteral("jtmp.html"))));
        QVERIFY(!path.startsWith(QDir::currentPath() + QLatin1Char('/')));
        const QString folder = ScratchFolder::path();
        QVERIFY(path.startsWith(folder + QLatin1Char('/')));
        QVERIFY(folder.startsWith(QDir::tempPath() + QLatin1Char('/')));
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(QFileInfo(path).absolutePath()), 0700);
    }

    // Two editors never hand their pages over through one file.
    void twoViewsUseTwoFiles()
    {
        WebEditView first;
        WebEditView second;
        QVERIFY(first.loadHtml(QStringLiteral("<p>first page</p>")));
        QVERIFY(second.loadHtml(QStringLiteral("<p>second page</p>")));
        QVERIFY(first.scratchFilePath() != second.scratchFilePath());
        QVERIFY(readAll(first.scratchFilePath()).contains("first page"));
        QVERIFY(readAll(second.scratchFilePath()).contains("second page"));

        // Loads that alternate still show each view its own page.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(first.loadHtml(QStringLiteral("<p>first %1</p>").arg(i)));
            QVERIFY(second.loadHtml(QStringLiteral("<p>second %1</p>").arg(i)));
            QVERIFY(first.toHtml().contains(QStringLiteral("<p>first %1</p>").arg(i)));
            QVERIFY(second.toHtml().contains(QStringLiteral("<p>second %1</p>").arg(i)));
        }
    }

    void viewRemovesItsFileWhenItGoes()
    {
        QString path;
        {
            WebEditView view;
            QVERIFY(view.loadHtml(QStringLiteral("<p>short-lived</p>")));
            path = view.scratchFilePath();
            QVERIFY(QFile::exists(path));
        }
        QVERIFY(!QFileInfo::exists(QFileInfo(path).absolutePath()));
        QVERIFY(QFileInfo::exists(ScratchFolder::path())); // other views still use it
    }

    // A view made ready while the program idles is taken by the next view
    // that loads a page, and works as one made then: typing, reads, change
    // reports and links. No other is made while a page view exists; one is
    // once the last is gone.
    void takesTheSpareViewMadeWhileIdle()
    {
        // Spares are made only while no page view exists: not the shared one either.
        delete m_view;
        m_view = nullptr;
        auto *keeper = new QWidget;
        WebEditView::prepareSpareViews(keeper);
        QVERIFY(!WebEditView::hasReadySpare()); // made a moment later, not in the call
        QTRY_VERIFY_WITH_TIMEOUT(WebEditView::hasReadySpare(), 30000);

        auto view = std::make_unique<WebEditView>();
        view->resize(400, 300);
        view->show();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QVERIFY(view->loadHtml(QStringLiteral("<p>start <a id=\"l\" href=\"https://example.org/\">link</a></p>")));
        QVERIFY(!WebEditView::hasReadySpare());
        QCOMPARE(view->view()->parentWidget(), view.get());
        QVERIFY(!view->view()->isHidden());
        QVERIFY(view->scratchFilePath().startsWith(ScratchFolder::path()));
        QVERIFY(view->url().isLocalFile());

        QSignalSpy contents(view.get(), &WebEditView::contentsChanged);
        view->setFocus();
        view->moveToStart();
        QTest::keyClicks(view->view()->focusProxy(), QStringLiteral("typed "));
        QVERIFY(view->toHtml().contains(QLatin1String("typed start")));
        QTRY_VERIFY(contents.count() > 0);

        QSignalSpy links(view.get(), &WebEditView::linkClicked);
        view->setEditable(false);
        QTest::mouseClick(view->view()->focusProxy(), Qt::LeftButton, {}, centreOf(view.get(), QStringLiteral("l")));
        QTRY_COMPARE(links.count(), 1);
        QCOMPARE(links.at(0).at(0).toUrl(), QUrl(QStringLiteral("https://example.org/")));

        auto *second = new WebEditView;
        second->show();
        QVERIFY(second->loadHtml(QStringLiteral("<p>second</p>")));
        QTest::qWait(WebEditView::kSpareDelay * 3);
        QVERIFY(!WebEditView::hasReadySpare());
        delete second;
        QTest::qWait(WebEditView::kSpareDelay * 3);
        QVERIFY(!WebEditView::hasReadySpare()); // the first view is still there
        view.reset();
        QTRY_VERIFY_WITH_TIMEOUT(WebEditView::hasReadySpare(), 30000);
        WebEditView::dropSpareViews();
        QVERIFY(!WebEditView::hasReadySpare());
        QVERIFY(!keeper->findChild<QWebEngineView *>());
        WebEditView other;
        other.show();
        QVERIFY(other.loadHtml(QStringLiteral("<p>other</p>")));
        QTest::qWait(WebEditView::kSpareDelay * 3);
        QVERIFY(!WebEditView::hasReadySpare()); // none is made again
        delete keeper;
        makeSharedView();
    }

    // The first editor after the program idled takes the spare view. The
    // scratch file it was given stays its own however the spare is taken,
    // so the page editor's Save writes it without a word: whether the path
    // was asked for before the first load or after it.
    void firstEditorKeepsTheScratchFileItGaveOut_data()
    {
        QTest::addColumn<bool>("pathAskedFirst");
        QTest::newRow("path asked before the load") << true;
        QTest::newRow("page editor") << false;
    }
    void firstEditorKeepsTheScratchFileItGaveOut()
    {
        QFETCH(bool, pathAskedFirst);
        delete m_view;
        m_view = nullptr;
        auto keeper = std::make_unique<QWidget>();
        WebEditView::prepareSpareViews(keeper.get());
        QTRY_VERIFY_WITH_TIMEOUT(WebEditView::hasReadySpare(), 30000);
        SeamRecorder seams;

        if (pathAskedFirst) {
            WebEditView view;
            view.show();
            const QString given = view.scratchFilePath();
            QVERIFY(view.loadHtml(QStringLiteral("<p>first</p>")));
            QVERIFY(!WebEditView::hasReadySpare());
            QCOMPARE(view.scratchFilePath(), given);
            QCOMPARE(view.url(), QUrl::fromLocalFile(given));
            QVERIFY(readAll(given).contains("first"));
        } else {
            HtmlEditor editor;
            editor.show();
            QVERIFY(editor.loadHtml(QStringLiteral("<p>first</p>")));
            QVERIFY(!WebEditView::hasReadySpare());
            QVERIFY(editor.fileSave());
            QVERIFY(seams.noBoxNorRefusal());
            QVERIFY(readAll(editor.currentFileName()).contains("first"));
        }
        WebEditView::dropSpareViews();
        keeper.reset();
        makeSharedView();
    }

    // A program that loaded a page leaves no scratch folder behind when it
    // ends. Run in a child process: this test program itself, running only
    // childLoadsAPage().
    void scratchFolderGoesWithTheProgram()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(ChildVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childLoadsAPage")});
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, qPrintable(output));
        static const QRegularExpression line(QStringLiteral("SCRATCH FOLDER: (\\S+)"));
        const QRegularExpressionMatch match = line.match(output);
        QVERIFY2(match.hasMatch(), qPrintable(output));
        const QString folder = match.captured(1);
        QVERIFY(folder.startsWith(QDir::tempPath() + QLatin1Char('/')));
        QVERIFY(!QFileInfo::exists(folder));
    }

    // The child's part of scratchFolderGoesWithTheProgram().
    void childLoadsAPage()
    {
        if (qEnvironmentVariableIsEmpty(ChildVariable))
            QSKIP("runs only as the child of scratchFolderGoesWithTheProgram");
        QVERIFY(load(QStringLiteral("<p>child</p>")));
        QVERIFY(QFileInfo::exists(ScratchFolder::path()));
        std::printf("SCRATCH FOLDER: %s\n", qPrintable(ScratchFolder::path()));
        std::fflush(stdout);
    }

    void keepsTextAsUtf8_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("metaAdded");
        const QString text = QStringLiteral("Grüße – 日本語 😀");
        QTest::newRow("fragment") << QStringLiteral("<p>%1</p>").arg(text) << true;
        QTest::newRow("head") << QStringLiteral("<html><head><title>t</title></head><body><p>%1</p></body></html>").arg(text) << true;
        QTest::newRow("html without head") << QStringLiteral("<html lang=\"de\"><body><p>%1</p></body></html>").arg(text) << true;
        QTest::newRow("doctype") << QStringLiteral("<!DOCTYPE html>\n<p>%1</p>").arg(text) << true;
        QTest::newRow("header element") << QStringLiteral("<header>h</header><p>%1</p>").arg(text) << true;
        // An old page may still declare another charset; the text is UTF-8 now.
        QTest::newRow("latin-1 declared")
            << QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                              "charset=iso-8859-1\"></head><body><p>%1</p></body></html>").arg(text)
            << false;
    }

    void keepsTextAsUtf8()
    {
        QFETCH(QString, html);
        QFETCH(bool, metaAdded);
        QVERIFY(load(html));
        QCOMPARE(script(QStringLiteral("document.characterSet")).toString(), QStringLiteral("UTF-8"));
        QVERIFY(bodyText().contains(QStringLiteral("Grüße – 日本語 😀")));
        const QString content = m_view->toHtml();
        QVERIFY(content.contains(QStringLiteral("Grüße – 日本語 😀")));
        QCOMPARE(content.contains(QStringLiteral("<meta charset=\"utf-8\">")), metaAdded);
        if (html.startsWith(QLatin1String("<!DOCTYPE")))
            QVERIFY(content.startsWith(QLatin1String("<!DOCTYPE html>")));
        QCOMPARE(script(QStringLiteral("document.compatMode")).toString(),
                 html.startsWith(QLatin1String("<!DOCTYPE")) ? QStringLiteral("CSS1Compat")
                                                              : QStringLiteral("BackCompat"));
    }

    void loadsFiles()
    {
        QVERIFY(load(QStringLiteral("<p>before</p>")));
        QVERIFY(!m_view->loadFile(TestEnvironment::newTempPath(QStringLiteral("missing.html"))));
        QCOMPARE(bodyText(), QStringLiteral("before"));

        // No charset declared, and not named .html: still HTML, read as UTF-8.
        const QString path = TestEnvironment::newTempPath(QStringLiteral("page.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<p><b>fett</b> größer</p>").toUtf8());
        file.close();
        QVERIFY(m_view->loadFile(path));
        QCOMPARE(bodyText(), QStringLiteral("fett größer"));
        QCOMPARE(script(QStringLiteral("document.querySelectorAll('b').length")).toInt(), 1);
        QCOMPARE(script(QStringLiteral("document.designMode")).toString(), QStringLiteral("on"));
    }

    // A view closed while the page's copy is on its way: the answer, which
    // the page gives as it goes, finds the view still whole (the sanitizer
    // reports the call into a view half taken apart otherwise).
    void closesWhileACopyIsUnderWay()
    {
        const QString path = TestEnvironment::newTempPath(QStringLiteral("copied.html"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<p>copied</p>");
        file.close();
        auto *view = new WebEditView;
        view->setEditable(false); // an editable page's copy comes with its load
        view->show();
        QVERIFY(view->loadFile(path)); // asks for its copy once the file shows
        QVERIFY(!view->isCopyCurrent());
        delete view;
    }

    void loadsFromMemoryWhenTheScratchFileCannotBeWritten()
    {
        // A folder in the file's place.
        const QString path = m_view->scratchFilePath();
        QFile::remove(path);
        QVERIFY(QDir().mkdir(path));
        const bool loaded = load(QStringLiteral("<p>from memory ü</p>"));
        WebEditView fresh;
        QVERIFY(QDir().mkdir(fresh.scratchFilePath()));
        const bool loadedTooLarge = fresh.loadHtml(QString(3 * 1024 * 1024, QLatin1Char('x')));
        QVERIFY(QDir().rmdir(path));
        QVERIFY(QDir().rmdir(fresh.scratchFilePath()));
        QVERIFY(loaded);
        QCOMPARE(bodyText(), QStringLiteral("from memory ü"));
        QCOMPARE(script(QStringLiteral("document.designMode")).toString(), QStringLiteral("on"));

        // Too large for memory: not shown, and read as it was given (never
        // as an empty page).
        QVERIFY(!loadedTooLarge);
        QVERIFY(!fresh.hasDocument());
        bool ok = false;
        QCOMPARE(fresh.toHtml(&ok), QString(3 * 1024 * 1024, QLatin1Char('x')));
        QVERIFY(ok);
        QVERIFY(fresh.loadHtml(QStringLiteral("<p>again</p>")));
        QVERIFY(fresh.toHtml(&ok).contains(QStringLiteral("again")));
        QVERIFY(ok);
    }

    void showsImagesGivenByFileUrls()
    {
        const QString imagePath = TestEnvironment::newTempPath(QStringLiteral("dot.png"));
        QImage image(7, 5, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(imagePath));
        QVERIFY(load(QStringLiteral("<p><img id=\"i\" src=\"%1\"></p>")
                         .arg(QUrl::fromLocalFile(imagePath).toString())));
        QTRY_COMPARE(script(QStringLiteral("document.getElementById('i').naturalWidth")).toInt(), 7);
    }

    // Nothing typed may be missing from a read that follows at once: keys
    // reach the page by another road than the script that reads it.
    void readsTypedTextAtOnce()
    {
        QVERIFY(load(QStringLiteral("<p>start</p>")));
        m_view->moveToEnd();
        for (int i = 0; i < 20; ++i) {
            const QString typed = QStringLiteral("k%1.").arg(i);
            QTest::keyClicks(input(), typed);
            QVERIFY2(m_view->toHtml().contains(typed), qPrintable(typed));
        }
        QVERIFY(bodyText().endsWith(QLatin1String("k18.k19.")));
    }

    // Typing that never pauses is copied as it goes, also by a renderer
    // that leaves the program's scripts unanswered meanwhile: the copies
    // come at the input markers that ask for them among the keys.
    void copiesComeWhileTypingNeverPauses()
    {
        QVERIFY(load(QStringLiteral("<p>start</p>")));
        m_view->moveToEnd();
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isCopyCurrent(), 30000);
        PageCopyKeeper::setRequestsUnanswered(true);
        const auto answered = qScopeGuard([] { PageCopyKeeper::setRequestsUnanswered(false); });
        QTest::keyClicks(input(), QStringLiteral(" first"));
        // A key every tenth of a second, far more often than the pause after
        // which the page is copied, until the copy holds the first keys.
        constexpr int kMostKeys = 3000;
        int keys = 0;
        for (; keys < kMostKeys && !m_view->pageCopy().contains(QLatin1String("start first")); ++keys) {
            QTest::keyClick(input(), 'x');
            QTest::qWait(100);
        }
        QVERIFY2(keys < kMostKeys, "no copy came while the typing went on");

        PageCopyKeeper::setRequestsUnanswered(false);
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isCopyCurrent(), 30000);
        QCOMPARE(m_view->pageCopy(), m_view->toHtml());
        QVERIFY(bodyText().endsWith(QStringLiteral("first") + QString(keys, QLatin1Char('x'))));
    }

    void readsPastedTextAtOnce()
    {
        QVERIFY(load(QStringLiteral("<p>start</p>")));
        m_view->moveToEnd();
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        for (int i = 1; i <= 20; ++i) {
            m_view->triggerAction(WebEditView::Paste);
            QCOMPARE(bodyText().count(QStringLiteral("pasted")), i);
        }
    }

    // The page's copy, which the page hands over in the pieces that changed
    // since the copy before it, is the page's HTML after every kind of
    // change: typing, new and joined paragraphs, pieces moved, removed and
    // added, text that needs escapes, the head and attributes around the
    // pieces, a wrapper or a table holding all the content.
    void copiesHoldThePageExactly_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("steps"); // "keys:" typed, "key:" a key, else a script

        QString paragraphs;
        for (int i = 0; i < 40; ++i)
            paragraphs += QStringLiteral("<p>paragraph %1 of some words</p>\n").arg(i);
        const auto caretIn = [](const QString &selector, int offset) {
            return QStringLiteral("getSelection().collapse(document.querySelectorAll('%1')[%2].firstChild, 3)")
                .arg(selector)
                .arg(offset);
        };
        QTest::newRow("typing, Enter and Backspace")
            << paragraphs
            << QStringList{caretIn(QStringLiteral("p"), 5), QStringLiteral("keys:typed"), QStringLiteral("key:Return"),
                           QStringLiteral("keys:a new paragraph & <more>"), caretIn(QStringLiteral("p"), 20),
                           QStringLiteral("key:Home"), QStringLiteral("key:Backspace"), QStringLiteral("keys:joined")};
        QTest::newRow("pieces moved, removed, added")
            << QStringLiteral("<!DOCTYPE html><html><head><title>Page</title></head><body class=\"a\"><p>one</p>"
                              "<!-- a note --><p>two</p>loose text<p>three</p></body></html>")
            << QStringList{QStringLiteral("document.body.lastChild.remove()"),
                           QStringLiteral("document.body.prepend(document.body.lastChild)"),
                           QStringLiteral("document.body.insertBefore(document.createTextNode("
                                          "'a & b\\u00a0<c> \"d\"'), document.body.children[1])"),
                           QStringLiteral("document.body.setAttribute('class', 'b')"),
                           QStringLiteral("document.title = 'Changed'"),
                           QStringLiteral("document.body.append(document.createComment(' end '))"),
                           QStringLiteral("document.body.firstChild.remove()")};
        QTest::newRow("a wrapper around all content")
            << QStringLiteral("<div id=\"w\">\n") + paragraphs + QStringLiteral("</div>\n")
            << QStringList{caretIn(QStringLiteral("#w p"), 10), QStringLiteral("keys:typed"), QStringLiteral("key:Return"),
                           QStringLiteral("keys:more"),
                           QStringLiteral("document.getElementById('w').setAttribute('data-x', '1')"),
                           caretIn(QStringLiteral("#w p"), 30), QStringLiteral("keys:typed again"),
                           QStringLiteral("document.getElementById('w').insertAdjacentHTML('afterend', '<p>after</p>')"),
                           QStringLiteral("document.querySelector('p').remove()")};
        QString rows;
        for (int i = 0; i < 30; ++i)
            rows += QStringLiteral("<tr><td>row %1</td><td>cell</td></tr>").arg(i);
        QTest::newRow("a table")
            << QStringLiteral("<table><tbody>") + rows + QStringLiteral("</tbody></table>")
            << QStringList{caretIn(QStringLiteral("td"), 7), QStringLiteral("keys:in a cell"),
                           QStringLiteral("document.querySelector('tbody').insertRow(3).insertCell(0).textContent = 'new'"),
                           QStringLiteral("document.querySelector('tr').remove()"),
                           QStringLiteral("document.querySelector('table').border = '1'")};
        QTest::newRow("an empty page filled")
            << QString()
            << QStringList{QStringLiteral("document.body.innerHTML = '<div><p>a</p></div>'"),
                           QStringLiteral("document.querySelector('div').append(document.createElement('p'))"),
                           QStringLiteral("document.body.append(document.createElement('hr'))"),
                           QStringLiteral("document.body.innerHTML = '<pre>\\nkept as it is</pre>'"),
                           QStringLiteral("document.querySelector('pre').append(' & more')")};
    }
    void copiesHoldThePageExactly()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, steps);
        QVERIFY(load(html));
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isCopyCurrent(), 10000);
        QCOMPARE(m_view->pageCopy(), m_view->toHtml());
        for (const QString &step : steps) {
            if (step.startsWith(QLatin1String("keys:"))) {
                QTest::keyClicks(input(), step.mid(5));
            } else if (step.startsWith(QLatin1String("key:"))) {
                const QString name = step.mid(4);
                const Qt::Key key = name == QLatin1String("Return")  ? Qt::Key_Return
                                    : name == QLatin1String("Home") ? Qt::Key_Home
                                                                     : Qt::Key_Backspace;
                QTest::keyClick(input(), key);
            } else {
                bool ok = false;
                m_view->runScript(step, &ok);
                QVERIFY2(ok, qPrintable(step));
            }
            QTRY_VERIFY2_WITH_TIMEOUT(m_view->isCopyCurrent(), qPrintable(step), 10000);
            QCOMPARE(m_view->pageCopy(), m_view->toHtml());
        }
    }

    void reportsChanges()
    {
        QVERIFY(load(QStringLiteral("<p>one two</p>")));
        QSignalSpy contents(m_view, &WebEditView::contentsChanged);
        QSignalSpy selection(m_view, &WebEditView::selectionChanged);
        QVERIFY(m_view->findText(QStringLiteral("two")));
        QTRY_VERIFY(selection.count() > 0);
        QCOMPARE(contents.count(), 0);

        m_view->triggerAction(WebEditView::Italic);
        QTRY_VERIFY(contents.count() > 0);

        contents.clear();
        m_view->moveToEnd();
        QTest::keyClicks(input(), QStringLiteral("x"));
        QTRY_VERIFY(contents.count() > 0);
    }

    void runsBoldWithItsState()
    {
        QVERIFY(load(QStringLiteral("<p>plain words</p>")));
        QVERIFY(!m_view->actionState(WebEditView::Undo).enabled);
        QVERIFY(m_view->findText(QStringLiteral("plain")));
        QVERIFY(!m_view->actionState(WebEditView::Bold).checked);

        QVERIFY(m_view->execCommand(QStringLiteral("bold")));
        QVERIFY(m_view->toHtml().contains(QStringLiteral("<b>plain</b>")));
        QVERIFY(m_view->queryCommandState(QStringLiteral("bold")));
        QVERIFY(m_view->actionState(WebEditView::Bold).checked);
        QVERIFY(m_view->actionState(WebEditView::Undo).enabled);

        m_view->triggerAction(WebEditView::Bold);
        QVERIFY(!m_view->toHtml().contains(QStringLiteral("<b>")));
        QVERIFY(!m_view->actionState(WebEditView::Bold).checked);

        m_view->triggerAction(WebEditView::Undo);
        QVERIFY(m_view->toHtml().contains(QStringLiteral("<b>plain</b>")));
        QVERIFY(m_view->actionState(WebEditView::Redo).enabled);
        m_view->triggerAction(WebEditView::Redo);
        QVERIFY(!m_view->toHtml().contains(QStringLiteral("<b>")));
    }

    void runsCommandsWithValues()
    {
        QVERIFY(load(QStringLiteral("<p>words</p>")));
        QVERIFY(m_view->findText(QStringLiteral("words")));
        QVERIFY(m_view->execCommand(QStringLiteral("formatBlock"), QStringLiteral("h2")));
        QCOMPARE(m_view->queryCommandValue(QStringLiteral("formatBlock")), QStringLiteral("h2"));
        QVERIFY(m_view->execCommand(QStringLiteral("insertOrderedList")));
        QVERIFY(m_view->actionState(WebEditView::OrderedList).checked);
        QVERIFY(!m_view->actionState(WebEditView::UnorderedList).checked);
        QVERIFY(m_view->execCommand(QStringLiteral("createLink"), QStringLiteral("https://example.org/?a=1&b=\"2\"")));
        QCOMPARE(script(QStringLiteral("document.querySelector('a').getAttribute('href')")).toString(),
                 QStringLiteral("https://example.org/?a=1&b=\"2\""));
    }

    void statesOfTheClipboardCommands()
    {
        QVERIFY(load(QStringLiteral("<p>copy me</p>")));
        QGuiApplication::clipboard()->setText(QStringLiteral("something"));
        auto states = m_view->actionStates();
        QVERIFY(!states.value(WebEditView::Cut).enabled);
        QVERIFY(!states.value(WebEditView::Copy).enabled);
        QVERIFY(states.value(WebEditView::Paste).enabled); // the caret is in the page

        QVERIFY(m_view->findText(QStringLiteral("copy")));
        states = m_view->actionStates();
        QVERIFY(states.value(WebEditView::Cut).enabled);
        QVERIFY(states.value(WebEditView::Copy).enabled);

        m_view->triggerAction(WebEditView::Cut);
        QCOMPARE(bodyText().replace(QChar(0xA0), QLatin1Char(' ')), QStringLiteral(" me"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copy"));

        QGuiApplication::clipboard()->clear();
        QVERIFY(!m_view->actionState(WebEditView::Paste).enabled);
    }

    void findsText_data()
    {
        QTest::addColumn<WebEditView::FindFlags>("flags");
        QTest::addColumn<bool>("fromEnd");
        QTest::addColumn<QList<int>>("hits"); // selection starts; -1: not found

        // The text searched is "one Two two TWO end"; the word is "two".
        using F = WebEditView;
        QTest::newRow("forward") << F::FindFlags() << false << QList<int>{4, 8, 12, -1};
        QTest::newRow("forward, case") << F::FindFlags(F::FindCaseSensitively) << false << QList<int>{8, -1};
        QTest::newRow("forward, wrap") << F::FindFlags(F::FindWrapsAroundDocument) << false
                                       << QList<int>{4, 8, 12, 4};
        QTest::newRow("backward") << F::FindFlags(F::FindBackward) << true << QList<int>{12, 8, 4, -1};
        QTest::newRow("backward, wrap") << (F::FindBackward | F::FindWrapsAroundDocument) << true
                                        << QList<int>{12, 8, 4, 12};
        QTest::newRow("backward, case") << (F::FindBackward | F::FindCaseSensitively) << true
                                        << QList<int>{8, -1};
    }

    void findsText()
    {
        QFETCH(WebEditView::FindFlags, flags);
        QFETCH(bool, fromEnd);
        QFETCH(QList<int>, hits);
        QVERIFY(load(QStringLiteral("<p>one Two two TWO end</p>")));
        fromEnd ? m_view->moveToEnd() : m_view->moveToStart();
        int previous = selectionStart();
        for (int hit : hits) {
            const bool found = m_view->findText(QStringLiteral("two"), flags);
            QCOMPARE(found, hit >= 0);
            QCOMPARE(selectionStart(), found ? hit : previous); // not found: the selection stays
            previous = selectionStart();
            if (found)
                QCOMPARE(m_view->selectedText().toLower(), QStringLiteral("two"));
        }
    }

    // The caret goes where the page's first (last) shown text or picture
    // is, whatever stands around it.
    void movesTheCaretToStartAndEnd_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("typed"); // the body's markup after "A" at the start and "Z" at the end
        const QString picture = QStringLiteral("<img src=\"data:image/gif;base64,"
                                               "R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7\">");
        QTest::newRow("headings and paragraphs")
            << QStringLiteral("<h1>Title</h1><p>first</p><p>last</p>")
            << QStringLiteral("<h1>ATitle</h1><p>first</p><p>lastZ</p>");
        QTest::newRow("blank text around")
            << QStringLiteral("\n  <p>first</p>\n  <p>last</p>\n  ")
            << QStringLiteral("<p>Afirst</p>\n  <p>lastZ</p>\n  "); // the parser puts the first blanks before the body
        QTest::newRow("a table") << QStringLiteral("<table><tbody><tr><td>one</td><td>two</td></tr></tbody></table>")
                                 << QStringLiteral("<table><tbody><tr><td>Aone</td><td>twoZ</td></tr></tbody></table>");
        QTest::newRow("pictures first and last")
            << picture + QStringLiteral("<p>middle</p>") + picture
            << QStringLiteral("A") + picture + QStringLiteral("<p>middle</p>") + picture + QStringLiteral("Z");
        QTest::newRow("a script element last")
            << QStringLiteral("<p>text</p><script>var x;</script>")
            << QStringLiteral("<p>AtextZ</p><script>var x;</script>");
        QTest::newRow("hidden text last")
            << QStringLiteral("<p>shown</p><p style=\"display: none\">hidden</p>")
            << QStringLiteral("<p>AshownZ</p><p style=\"display: none\">hidden</p>");
    }
    void movesTheCaretToStartAndEnd()
    {
        QFETCH(QString, html);
        QFETCH(QString, typed);
        QVERIFY(load(html));
        m_view->moveToEnd();
        QTest::keyClicks(input(), QStringLiteral("Z"));
        m_view->moveToStart();
        QTest::keyClicks(input(), QStringLiteral("A"));
        QCOMPARE(script(QStringLiteral("document.body.innerHTML")).toString(), typed);
    }

    // Values reach scripts as JSON: nothing in them can end the string.
    void passesScriptValuesUnchanged_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("quotes") << QVariant(QStringLiteral("say \"hi\" and 'bye'"));
        QTest::newRow("script end") << QVariant(QStringLiteral("</script><script>alert(1)</script>"));
        QTest::newRow("backslashes and breaks") << QVariant(QStringLiteral("a\\\"b\nc\r\nd\te"));
        QTest::newRow("line separators") << QVariant(QStringLiteral("x\u2028y\u2029z"));
        QTest::newRow("code") << QVariant(QStringLiteral("\"); document.body.innerHTML=''; (\""));
        QTest::newRow("unicode") << QVariant(QStringLiteral("Grüße 日本語 😀 & <b>"));
        QTest::newRow("list") << QVariant(QVariantList{QStringLiteral("a\"b"), 2, true});
    }

    void passesScriptValuesUnchanged()
    {
        QFETCH(QVariant, value);
        const QString literal = PageScript::literal(value);
        QVERIFY(!literal.contains(QLatin1Char('<')));
        if (!m_view->hasDocument())
            QVERIFY(load(QStringLiteral("<p>x</p>")));
        QCOMPARE(script(literal), value);

        // Typed in as text (line breaks would become markup).
        if (value.typeId() == QMetaType::QString && !value.toString().contains(QLatin1Char('\n'))) {
            QVERIFY(load(QStringLiteral("<p>x</p>")));
            m_view->moveToEnd();
            QVERIFY(m_view->execCommand(QStringLiteral("insertText"), value));
            QCOMPARE(bodyText(), QStringLiteral("x") + value.toString());
        }
    }

    void keepsZoomWithinLimits_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("zoom");
        QTest::newRow("below") << 10 << 25;
        QTest::newRow("lowest") << 25 << 25;
        QTest::newRow("between") << 137 << 137;
        QTest::newRow("highest") << 400 << 400;
        QTest::newRow("above") << 1000 << 400;
    }

    void keepsZoomWithinLimits()
    {
        QFETCH(int, asked);
        QFETCH(int, zoom);
        m_view->setZoomPercent(asked);
        QCOMPARE(m_view->zoomPercent(), zoom);
        QCOMPARE(m_view->view()->zoomFactor(), zoom / 100.0);
        QVERIFY(load(QStringLiteral("<p>x</p>"))); // kept for the next page
        QCOMPARE(m_view->view()->zoomFactor(), zoom / 100.0);
    }

    void followsNoLinks_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("reported");
        // An editable page places the caret in a clicked link.
        QTest::newRow("editable") << true << false;
        QTest::newRow("read-only") << false << true;
    }

    void followsNoLinks()
    {
        QFETCH(bool, editable);
        QFETCH(bool, reported);
        m_view->setEditable(editable);
        const QString html = QStringLiteral("<p>see <a id=\"l\" href=\"https://example.com/away\">there</a></p>");
        QVERIFY(load(html));
        const QUrl page = m_view->url();
        QSignalSpy clicked(m_view, &WebEditView::linkClicked);

        QTest::mouseClick(input(), Qt::LeftButton, {}, centreOf(QStringLiteral("l")));
        if (reported) {
            QTRY_COMPARE(clicked.count(), 1);
            QCOMPARE(clicked.first().first().toUrl(), QUrl(QStringLiteral("https://example.com/away")));
        } else {
            // The click has been handled: the caret is in the link.
            QTRY_VERIFY(script(QStringLiteral("getSelection().anchorNode.parentNode.id")).toString() == QLatin1String("l"));
            QCOMPARE(clicked.count(), 0);
        }
        QCOMPARE(m_view->url(), page);
        QCOMPARE(bodyText(), QStringLiteral("see there"));

        // Nor does a script take the page elsewhere.
        script(QStringLiteral("location.href = 'https://example.com/other'"));
        QCOMPARE(script(QStringLiteral("location.href")).toUrl(), page);
        QCOMPARE(bodyText(), QStringLiteral("see there"));
    }

    // Pasted HTML reaches the page only as markup a page may hold, whichever
    // way the paste comes: the style sheet and the link to elsewhere with
    // which the engine's own paste ended the renderer are gone.
    void pastesHtmlAsPageMarkup_data()
    {
        QTest::addColumn<int>("route");
        QTest::newRow("Paste action") << int(PasteRoute::Action);
        QTest::newRow("paste keys") << int(PasteRoute::Keys);
        QTest::newRow("context menu") << int(PasteRoute::ContextMenu);
    }

    void pastesHtmlAsPageMarkup()
    {
        QFETCH(int, route);
        QVERIFY(load(QStringLiteral("<p>start</p>")));
        m_view->moveToEnd();
        QSignalSpy ended(m_view->page(), &QWebEnginePage::renderProcessTerminated);
        QGuiApplication::clipboard()->setMimeData(hostileClipboard());
        switch (PasteRoute(route)) {
        case PasteRoute::Action:
            m_view->triggerAction(WebEditView::Paste);
            break;
        case PasteRoute::Keys:
            QTest::keyClick(input(), Qt::Key_V, Qt::ControlModifier);
            break;
        case PasteRoute::ContextMenu:
            m_view->page()->triggerAction(QWebEnginePage::Paste);
            break;
        }
        verifyHostilePaste(ended);
    }

    // Where the platform has a selection clipboard, a middle click pastes it
    // at the point clicked, as any paste is made.
    void pastesTheSelectionOnAMiddleClick()
    {
        if (!QGuiApplication::clipboard()->supportsSelection())
            QSKIP("The platform has no selection clipboard.");
        QVERIFY(load(QStringLiteral("<p id=\"p\">start</p>")));
        QSignalSpy ended(m_view->page(), &QWebEnginePage::renderProcessTerminated);
        QGuiApplication::clipboard()->setMimeData(hostileClipboard(), QClipboard::Selection);
        QTest::mouseClick(input(), Qt::MiddleButton, {}, centreOf(QStringLiteral("p")));
        verifyHostilePaste(ended);
    }

    // What another program drops into the page is put in as a paste is, at
    // the point of the drop.
    void dropsFromElsewhereAsPageMarkup_data()
    {
        QTest::addColumn<bool>("onTheView"); // else on its input widget
        QTest::newRow("on the view") << true;
        QTest::newRow("on the input widget") << false;
    }

    void dropsFromElsewhereAsPageMarkup()
    {
        QFETCH(bool, onTheView);
        QVERIFY(load(QStringLiteral("<p id=\"p\">start</p>")));
        QSignalSpy ended(m_view->page(), &QWebEnginePage::renderProcessTerminated);
        std::unique_ptr<QMimeData> data(hostileClipboard());
        QWidget *target = onTheView ? static_cast<QWidget *>(m_view->view()) : input();
        QDropEvent drop(QPointF(target->mapFromGlobal(input()->mapToGlobal(centreOf(QStringLiteral("p"))))),
                        Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        // A drop goes where the drag entered.
        QDragEnterEvent enter(drop.position().toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QCoreApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        data.reset(); // the drop's data is gone once it is delivered
        verifyHostilePaste(ended);
    }

    // Plain text keeps its lines and blanks; a paste of a usual size can be
    // undone.
    void pastesPlainTextAsWritten()
    {
        QVERIFY(load(QStringLiteral("<p>start</p>")));
        m_view->moveToEnd();
        QGuiApplication::clipboard()->setText(QStringLiteral(" a  <b>\nline 2"));
        QCOMPARE(m_view->paste(), WebEditView::PasteResult::Pasted);
        QCOMPARE(paragraphs(), QStringLiteral("p:start a  <b>|p:line 2"));
        QCOMPARE(script(QStringLiteral("document.querySelectorAll('b').length")).toInt(), 0);
        m_view->triggerAction(WebEditView::Undo);
        QCOMPARE(bodyText(), QStringLiteral("start"));
    }

    // A picture goes into the page itself, where it shows.
    void pastesAPictureIntoThePage()
    {
        QVERIFY(load(QStringLiteral("<p>start</p>")));
        m_view->moveToEnd();
        QImage red(7, 5, QImage::Format_RGB32);
        red.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(red);
        QCOMPARE(m_view->paste(), WebEditView::PasteResult::Pasted);
        QTRY_COMPARE(script(QStringLiteral("document.querySelector('img').naturalWidth")).toInt(), 7);
        QVERIFY(script(QStringLiteral("document.querySelector('img').src"))
                    .toString()
                    .startsWith(QLatin1String("data:image/png;base64,")));
    }

    // A paste that would make the page larger than a page may be (2 MB: the
    // engine's work for each key typed grows with the page) is refused, as
    // is any paste into a page stored larger; a paste that fits goes in.
    void refusesPastesNoPageMayHold_data()
    {
        QTest::addColumn<int>("pageKb");
        QTest::addColumn<int>("pasteKb");
        QTest::addColumn<bool>("refused");
        QTest::newRow("3 MB into a small page") << 0 << 3 * 1024 << true;
        QTest::newRow("a megabyte into a page of a megabyte and a half") << 1536 << 1024 << true;
        QTest::newRow("a word into a page stored larger") << 2200 << 0 << true;
        QTest::newRow("a megabyte into a small page") << 0 << 1024 << false;
    }
    void refusesPastesNoPageMayHold()
    {
        QFETCH(int, pageKb);
        QFETCH(int, pasteKb);
        QFETCH(bool, refused);
        QString page = QStringLiteral("<p>start</p>");
        while (page.size() < pageKb * 1024)
            page += QStringLiteral("<p>a paragraph of the page as it was stored</p>\n");
        QVERIFY(load(page));
        m_view->moveToEnd();
        const QString pasted = pasteKb > 0 ? QString(pasteKb * 1024, QLatin1Char('y')) : QStringLiteral("word");
        QGuiApplication::clipboard()->setText(pasted);
        QSignalSpy refusals(m_view, &WebEditView::pasteRefused);
        const WebEditView::PasteResult result = m_view->paste();
        QGuiApplication::clipboard()->clear();
        const QString lastText = script(QStringLiteral("document.body.lastElementChild.textContent")).toString();
        if (refused) {
            QCOMPARE(result, WebEditView::PasteResult::TooLarge);
            QCOMPARE(refusals.size(), 1);
            QCOMPARE(refusals.first().first().toLongLong(), qint64(2 * 1024 * 1024));
            QVERIFY(!lastText.contains(QLatin1Char('y')) && !lastText.contains(QLatin1String("word")));
        } else {
            QCOMPARE(result, WebEditView::PasteResult::Pasted);
            QCOMPARE(refusals.size(), 0);
            QVERIFY(lastText.endsWith(pasted));
        }
    }

    // A paste whose markup would make the page too large is refused as soon
    // as that is known: 30 MB of ampersands in an attribute, each written
    // again as "&amp;", took minutes and gigabytes before it was refused.
    void refusesAPasteThatGrowsTooLargeWhenCleaned()
    {
        QVERIFY(load(QStringLiteral("<p>start</p>")));
        m_view->moveToEnd();
        auto *data = new QMimeData;
        data->setHtml(QStringLiteral("<p title=\"") + QString(30 * 1024 * 1024, QLatin1Char('&'))
                      + QStringLiteral("\">x</p>"));
        data->setText(QStringLiteral("x"));
        QGuiApplication::clipboard()->setMimeData(data);
        QSignalSpy refused(m_view, &WebEditView::pasteRefused);
        QCOMPARE(m_view->paste(), WebEditView::PasteResult::TooLarge);
        QGuiApplication::clipboard()->clear();
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().first().toLongLong(), WebEditView::maxPageBytes());
        QCOMPARE(bodyText(), QStringLiteral("start"));
    }

    // Each paste key pastes once, as the program makes the paste: the
    // engine's own paste, which takes the clipboard as it is, never comes on
    // top of it, however fast the keys follow each other.
    void pastesOncePerPasteKey()
    {
        QVERIFY(load(QStringLiteral("<p>start</p>")));
        m_view->moveToEnd();
        const QString pasted(100 * 1024, QLatin1Char('y'));
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(input(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(input(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(bodyText().size(), 5 + 2 * pasted.size(), 30000);
        QTest::keyClicks(input(), QStringLiteral("z")); // the key after them pastes nothing either
        // It follows what the keys held behind the second paste key do.
        // (On a loaded machine the page may take seconds to answer, as for the pastes above.)
        QTRY_COMPARE_WITH_TIMEOUT(bodyText(), QStringLiteral("start") + pasted + pasted + QStringLiteral("z"), 30000);
        QTest::qWait(500);
        QCOMPARE(bodyText(), QStringLiteral("start") + pasted + pasted + QStringLiteral("z"));
        QGuiApplication::clipboard()->clear();
    }

    // Keys typed after a paste key follow the pasted text, every one of
    // them: typed at once (before the paste has run, as on a busy machine),
    // also after a paste key that comes without its modifier's press (held
    // since an earlier key, or the key replayed after a wait), and after a
    // paste key held down until the paste is in.

    void keysTypedAfterAPasteKeyFollowThePastedText_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<PasteKeyStroke>("stroke");
        for (const char *keys : {"Ctrl+V", "Shift+Ins", "Ctrl+Shift+V"}) {
            const QByteArray name(keys);
            QTest::newRow(name + ", typed") << QString::fromLatin1(keys) << PasteKeyStroke::Typed;
            QTest::newRow(name + ", modifiers held before") << QString::fromLatin1(keys) << PasteKeyStroke::PressAlone;
            QTest::newRow(name + ", held down until pasted") << QString::fromLatin1(keys) << PasteKeyStroke::HeldDown;
        }
    }

    void keysTypedAfterAPasteKeyFollowThePastedText()
    {
        QFETCH(QString, keys);
        QFETCH(PasteKeyStroke, stroke);
        const QKeyCombination paste = QKeySequence(keys)[0];
        SeamRecorder seams;
        QVERIFY(load(QStringLiteral("<p>one</p>")));
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view));
        input()->setFocus();
        QTRY_VERIFY(input()->hasFocus());
        m_view->moveToEnd();
        QCOMPARE(bodyText(), QStringLiteral("one")); // nothing typed waits to be confirmed
        QGuiApplication::clipboard()->setText(QStringLiteral(" pasted"));
        QKeyEvent press(QEvent::KeyPress, paste.key(), paste.keyboardModifiers());
        QKeyEvent release(QEvent::KeyRelease, paste.key(), paste.keyboardModifiers());
        switch (stroke) {
        case PasteKeyStroke::Typed:
            QTest::keyClick(input(), paste.key(), paste.keyboardModifiers());
            break;
        case PasteKeyStroke::PressAlone:
            QCoreApplication::sendEvent(input(), &press);
            QCoreApplication::sendEvent(input(), &release);
            break;
        case PasteKeyStroke::HeldDown:
            QCoreApplication::sendEvent(input(), &press);
            QTRY_COMPARE(bodyText().replace(QChar(0xA0), QLatin1Char(' ')), QStringLiteral("one pasted"));
            QCoreApplication::sendEvent(input(), &release);
            break;
        }
        QTest::keyClicks(input(), QStringLiteral(" and on"));
        QTRY_COMPARE_WITH_TIMEOUT(bodyText().replace(QChar(0xA0), QLatin1Char(' ')),
                                  QStringLiteral("one pasted and on"), 10000);
        QTest::qWait(300);
        QCOMPARE(bodyText().replace(QChar(0xA0), QLatin1Char(' ')), QStringLiteral("one pasted and on"));
        QVERIFY2(seams.noBoxNorRefusal(), qPrintable(seams.messageTexts().join(QLatin1Char('\n'))));
        QGuiApplication::clipboard()->clear();
    }

    // The limit holds for the page as the paste would leave it, whatever its
    // last copy says: a second Ctrl+V pressed right after the first (before
    // any copy of the page holds the first paste) is refused; so is plain
    // text whose lines, made paragraphs, take more than its markup did.
    void refusesPastesByThePageAsTheyWouldLeaveIt_data()
    {
        QTest::addColumn<int>("pageKb");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("pageAfterOne"); // the text of the page's last paragraph after one paste
        // 1.2 MB twice: the page held 2.4 MB.
        QTest::newRow("two pastes back to back")
            << 10 << QStringLiteral("pasted words ").repeated(1200 * 1024 / 13) + QStringLiteral("end") << 2
            << QString();
        // 100,000 empty lines: 400 KB of <br> that become 1.1 MB of <p><br></p> in a page of 1.2 MB.
        QTest::newRow("lines that grow into paragraphs")
            << 1200 << QString(100000, QLatin1Char('\n')) << 1 << QStringLiteral("start");
    }
    void refusesPastesByThePageAsTheyWouldLeaveIt()
    {
        QFETCH(int, pageKb);
        QFETCH(QString, pasted);
        QFETCH(int, presses);
        QFETCH(QString, pageAfterOne);
        QString page;
        while (page.size() < pageKb * 1024)
            page += QStringLiteral("<p>%1</p>").arg(QStringLiteral("stored words ").repeated(800));
        QVERIFY(load(page + QStringLiteral("<p>start</p>")));
        m_view->moveToEnd();
        QGuiApplication::clipboard()->setText(pasted);
        QSignalSpy refusals(m_view, &WebEditView::pasteRefused);
        // As the writer presses them: nothing waits between the keys.
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(input(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(refusals.size(), 1, kPatientMs);
        QCOMPARE(refusals.first().first().toLongLong(), WebEditView::maxPageBytes());
        QGuiApplication::clipboard()->clear();
        const QString last =
            m_view->runScript(QStringLiteral("document.body.lastElementChild.textContent"), nullptr, kPatientMs)
                .toString();
        if (pageAfterOne.isNull())
            QCOMPARE(last, QStringLiteral("start") + pasted);
        else
            QCOMPARE(last, pageAfterOne);
        // The page holds what a page may hold, measured as its copy measures it.
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isCopyCurrent(), kPatientMs);
        QVERIFY2(m_view->pageBytes() <= WebEditView::maxPageBytes(), qPrintable(QString::number(m_view->pageBytes())));
    }

    // Megabytes of text, as much as a page may hold, are pasted in one step
    // (the engine's own paste of such text kept the renderer busy for many
    // minutes), and the page takes typing afterwards. Laying out 30,000
    // paragraphs may take the renderer seconds on a loaded machine, so the
    // checks here wait up to a minute.
    void pastesMegabytesOfText()
    {
        if (!qEnvironmentVariableIsSet(AloneVariable))
            QSKIP("Runs by itself, as the test tst_webeditview_alone: the paste's time limits hold on a machine the "
                  "renderer does not share with many other tests.");
        QVERIFY(load(QStringLiteral("<p>start end</p>")));
        script(QStringLiteral("getSelection().collapse(document.body.firstChild.firstChild, 5)"));
        QStringList lines;
        for (int i = 0; i < 30000; ++i)
            lines << QStringLiteral("line %1 of a long text pasted at once, with some words").arg(i);
        const QString text = lines.join(QLatin1Char('\n'));
        QVERIFY(text.size() > 1600 * 1000);
        QGuiApplication::clipboard()->setText(text);
        m_view->triggerAction(WebEditView::Paste);
        const auto patientScript = [this](const QString &source) {
            bool ok = false;
            const QVariant result = m_view->runScript(source, &ok, kPatientMs);
            if (!ok)
                qWarning() << "script got no answer:" << source;
            return result;
        };
        QCOMPARE(patientScript(QStringLiteral("document.body.textContent.length")).toInt(),
                 int(QStringLiteral("start end").size() + text.size() - lines.size() + 1));
        QCOMPARE(patientScript(QStringLiteral("document.querySelectorAll('p').length")).toInt(), lines.size());
        patientScript(QStringLiteral("document.body.offsetHeight")); // the layout is done before the key
        QTest::keyClicks(input(), QStringLiteral("Z"));
        QTRY_COMPARE_WITH_TIMEOUT(patientScript(QStringLiteral("document.body.lastChild.textContent")).toString(),
                                  lines.last() + QStringLiteral("Z end"), kPatientMs);
        QCOMPARE(patientScript(QStringLiteral("document.body.firstChild.textContent")).toString(),
                 QStringLiteral("start") + lines.first());
        QVERIFY(!m_view->isPageLost());
        // The next test starts on a renderer that has let the pages go.
        QVERIFY(load(QString()));
        patientScript(QStringLiteral("0"));
    }

    // A renderer that stops answering (stopped, it makes no progress) is
    // ended and a fresh one started: a page opened afterwards loads, and the
    // page that was open comes back with its text.
    void replacesARendererThatStopsAnswering()
    {
        SeamRecorder seams;
        QVERIFY(load(QStringLiteral("<p>kept</p>")));
        m_view->moveToEnd();
        QTest::keyClicks(input(), QStringLiteral(" typed"));
        QTRY_VERIFY(m_view->isCopyCurrent() && m_view->pageCopy().contains(QLatin1String("kept typed")));
        QSignalSpy restored(m_view, &WebEditView::pageRestored);

        // The next load waits for a renderer that cannot answer.
        RendererSupport::StoppedRenderer stopped(m_view->page());
        QVERIFY(stopped.isStopped());
        WebEditView later;
        later.show();
        QVERIFY(later.loadHtml(QStringLiteral("<p>opened later</p>")));
        QCOMPARE(later.runScript(QStringLiteral("document.body.textContent")).toString(),
                 QStringLiteral("opened later"));
        QTRY_COMPARE_WITH_TIMEOUT(restored.count(), 1, 30000);
        QCOMPARE(restored.first().first().toBool(), false);
        QCOMPARE(bodyText(), QStringLiteral("kept typed"));
        QVERIFY(m_view->page()->renderProcessPid() != stopped.pid());

        // A script that runs past its full time limit finds the renderer
        // stuck: it is replaced as well, and the page comes back.
        RendererSupport::StoppedRenderer stoppedAgain(m_view->page());
        QVERIFY(stoppedAgain.isStopped());
        bool ok = true;
        m_view->runScript(QStringLiteral("0"), &ok);
        QVERIFY(!ok);
        QCOMPARE(bodyText(), QStringLiteral("kept typed"));
        QVERIFY(m_view->page()->renderProcessPid() != stoppedAgain.pid());
        QCOMPARE(later.runScript(QStringLiteral("document.body.textContent")).toString(),
                 QStringLiteral("opened later"));
        QTRY_VERIFY(seams.wasTold(QStringLiteral("The page display stopped and has been started again.")));
    }

    // A script that runs past its time limit, in a renderer that works on
    // it, gets its answer, and the renderer is left be.
    void keepsARendererThatIsOnlySlow()
    {
        QVERIFY(load(QStringLiteral("<p>slow</p>")));
        QSignalSpy ended(m_view->page(), &QWebEnginePage::renderProcessTerminated);
        bool ok = false;
        QCOMPARE(m_view->runScript(RendererSupport::busyFor(WebEditView::kScriptTimeout + 1000), &ok), QVariant(1));
        QVERIFY(ok);
        QCOMPARE(bodyText(), QStringLiteral("slow"));
        QCOMPARE(ended.count(), 0);
        QVERIFY(!m_view->isPageLost());
    }

    // A view deleted while it waits on its page (a page of an editor deleted
    // from inside another wait) ends its wait at once: nothing holds the
    // windows up until the wait's time limit.
    void endsTheWaitOfAViewDeletedMeanwhile()
    {
        auto *view = new WebEditView;
        view->show();
        QTimer::singleShot(0, this, [view] { delete view; }); // inside the load's wait
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!view->loadHtml(QStringLiteral("<p>gone</p>")));
        QVERIFY2(clock.elapsed() < WebEditView::kLoadTimeout / 2, qPrintable(QString::number(clock.elapsed())));
    }

    // A key that the page takes without acting on it comes back from the
    // engine, from inside its handling of the input: it reaches no shortcut
    // of the window (the page's own key would run the page's command again,
    // and a command that reads the page there would wait for an answer that
    // cannot come, until the renderer was taken for stuck), and the widgets
    // around the view get it from the event loop, where they may read the
    // page as they like.
    void givesKeysThePageDidNotUseToTheWidgetsAroundIt_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("pageKey"); // one of the page's own editing keys
        QTest::newRow("Ctrl+Z, nothing to undo") << QStringLiteral("Ctrl+Z") << true;
        QTest::newRow("Ctrl+Y, nothing to redo") << QStringLiteral("Ctrl+Y") << true;
        QTest::newRow("PgDown at the end") << QStringLiteral("PgDown") << false;
        QTest::newRow("F5") << QStringLiteral("F5") << false;
        QTest::newRow("Ctrl+Tab") << QStringLiteral("Ctrl+Tab") << false;
    }

    void givesKeysThePageDidNotUseToTheWidgetsAroundIt()
    {
        QFETCH(QString, keys);
        QFETCH(bool, pageKey);
        const QKeyCombination combination = QKeySequence(keys)[0];
        SeamRecorder seams;

        // A window that reads the page as a key reaches it, and whose
        // shortcut for the page's key reads the page too (as the editors'
        // Undo does).
        class Around : public QWidget
        {
        public:
            WebEditView *view = nullptr;
            QList<QKeyCombination> keys;
            QList<bool> reads;

        protected:
            void keyPressEvent(QKeyEvent *event) override
            {
                if (event->key() == Qt::Key_Control || event->key() == Qt::Key_Shift)
                    return;
                keys << event->keyCombination();
                bool ok = false;
                view->toHtml(&ok);
                reads << ok;
            }
        };
        Around around;
        auto *layout = new QVBoxLayout(&around);
        around.view = new WebEditView(&around);
        layout->addWidget(around.view);
        around.resize(480, 320);
        around.show();
        QVERIFY(around.view->loadHtml(QStringLiteral("<p>one line</p>")));
        around.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&around));
        QWidget *input = around.view->view()->focusProxy();
        input->setFocus();
        QTRY_VERIFY(input->hasFocus());
        around.view->moveToEnd();
        // The engine knows that the keyboard is in an editable page: it takes its editing keys.
        QTRY_VERIFY(input->inputMethodQuery(Qt::ImEnabled).toBool());
        int shortcutReads = 0;
        QAction shortcut(&around);
        if (pageKey) {
            shortcut.setShortcut(QKeySequence(combination));
            around.addAction(&shortcut);
            connect(&shortcut, &QAction::triggered, &around, [&] {
                ++shortcutReads;
                around.view->toHtml();
            });
        }
        const QString before = around.view->toHtml();
        QSignalSpy ended(around.view->page(), &QWebEnginePage::renderProcessTerminated);

        QTest::keyClick(input, combination.key(), combination.keyboardModifiers());
        QTRY_COMPARE(around.keys, QList<QKeyCombination>{combination});
        QCOMPARE(around.reads, QList<bool>{true});
        QCOMPARE(shortcutReads, 0);
        bool ok = false;
        QCOMPARE(around.view->toHtml(&ok), before);
        QVERIFY(ok);
        QCOMPARE(ended.count(), 0);
        QVERIFY(!around.view->isPageLost());
        QVERIFY2(seams.noBoxNorRefusal(), qPrintable(seams.messageTexts().join(QLatin1Char('\n'))));
    }

    // A script answer that comes after the time limit is dropped, and the
    // next script gets its own answer.
    void dropsLateScriptAnswers()
    {
        QVERIFY(load(QStringLiteral("<p>x</p>")));
        bool ok = true;
        const QVariant late = m_view->runScript(
            QStringLiteral("(function () { const t = Date.now(); while (Date.now() - t < 300) {} return 42; })()"),
            &ok, 50);
        QVERIFY(!ok);
        QVERIFY(!late.isValid());
        QCOMPARE(m_view->runScript(QStringLiteral("7"), &ok), QVariant(7));
        QVERIFY(ok);
    }
};

MERIDANE_TEST_MAIN(TestWebEditView)
#include "tst_webeditview.moc"
