// Page HTML is data, never code: a hostile page in the page editor runs no
// script, reads no file and reaches no address (no file of the data folder,
// by any name), while the editor's own scripts (editing, find, undo, change
// reports) keep working and local pictures keep showing. And the recipe for
// a page of the program's own that runs installed scripts.
#include "datafoldernames.h"
#include "hostilefiles.h"
#include "seamrecorder.h"
#include "testenvironment.h"
#include "testmain.h"

#include "journals/htmleditor.h"
#include "journals/pagescript.h"
#include "journals/safewebpage.h"
#include "journals/webeditview.h"

#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// The page checks look for this text: finding it in a page's plain text or markup means the file
// holding it was read.
const QString Secret = QStringLiteral("SECRET-7F3A9-OF-ANOTHER-WRITER");

// Writes bytes to a new temporary file and returns its path. The path is null when the file can't
// be opened or the write comes up short, so callers can test isEmpty(). The file is closed, and
// its buffer written out, as the function returns.
QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = TestEnvironment::newTempPath(name);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

// The text of a page, its frames included (null when it does not come).
QString plainText(QWebEnginePage *page)
{
    // Shared with the callback, because the answer may come after the wait has given up and this
    // function has returned; a reference to a local would then dangle.
    auto text = std::make_shared<QString>();
    // A null string stands for "no answer yet", so an empty page must be stored as a non-null ""
    // or the wait would run to its full 10 seconds and report a failure.
    page->toPlainText([text](const QString &t) { *text = t.isNull() ? QLatin1String("") : t; });
    return QTest::qWaitFor([text] { return !text->isNull(); }, 10000) ? *text : QString();
}

// The value of an attribute of the page's body, read by a script of the
// program's own (invalid when it does not come).
QVariant bodyAttribute(QWebEnginePage *page, const QString &name)
{
    // The optional tells "no answer yet" from an answer that is itself an invalid QVariant, which
    // is what a missing attribute gives.
    auto value = std::make_shared<std::optional<QVariant>>();
    // The script runs in ApplicationWorld, which shares the DOM with the page but not its
    // JavaScript objects, so it sees attributes the page's scripts have set while those scripts
    // can't replace what it calls. The name is passed as an argument instead of being pasted into
    // the source.
    page->runJavaScript(
        PageScript::call(QStringLiteral("(function (n) { return document.body.getAttribute(n); })"), {name}),
        QWebEngineScript::ApplicationWorld, [value](const QVariant &v) { *value = v; });
    // A timeout gives the text "no answer" and not an invalid value. The callers that expect a
    // missing attribute compare with QVariant(), so a page that never answers fails them instead
    // of passing as "attribute absent".
    if (!QTest::qWaitFor([value] { return value->has_value(); }, 10000))
        return QStringLiteral("no answer");
    return **value;
}

// Loads html into a page of its own and waits until it is there.
bool loadInto(QWebEnginePage *page, const QString &html, const QUrl &url)
{
    // The spy must exist before setContent(), or a quick loadFinished could be missed. The result
    // is true only when the signal came within 15 seconds and its first argument reports success.
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    page->setContent(html.toUtf8(), QStringLiteral("text/html;charset=UTF-8"), url);
    return finished.wait(15000) && finished.first().first().toBool();
}

} // namespace

// One editor and one local listener serve all the tests. A test usually calls show(), which loads
// its HTML with a control picture at the end and waits for that picture; then it asks the page
// through script() what became of it, and looks at the listener's counters or a watched file for
// any access. Most checks are for something that did not happen, so they mean something only after
// show() has returned true.
class TestSafeWebPage : public QObject
{
    Q_OBJECT

    HtmlEditor *m_editor = nullptr;
    QTcpServer m_listener; // every address the pages name is here
    int m_connections = 0;
    QByteArray m_received;
    QString m_secretPath; // a file no page may read
    QString m_control;    // a picture every page may show

    WebEditView *view() { return m_editor->findChild<WebEditView *>(); }

    // Runs source in the view and waits for its result, so tests can use it like an ordinary call.
    // A script without an answer is logged with its source, since the comparison that then fails
    // would not name it.
    QVariant script(const QString &source)
    {
        bool ok = false;
        const QVariant result = view()->runScript(source, &ok);
        if (!ok)
            qWarning() << "script got no answer:" << source;
        return result;
    }

    // The page with the control picture after the text; returns when the
    // control picture has loaded, so the page's other requests were made.
    bool show(const QString &html)
    {
        // arg() binds to the appended paragraph alone, not to html, so a "%1" or "%FF" in the page
        // under test stays as it was given.
        if (!m_editor->loadHtml(html + QStringLiteral("<p>end<img id=\"control\" src=\"%1\"></p>")
                                           .arg(QUrl::fromLocalFile(m_control).toString())))
            return false;
        const QString loaded = QStringLiteral("document.getElementById('control').naturalWidth");
        // The control picture is 7 pixels wide. Until it has loaded the script gives 0 or no
        // number, toInt() is 0 and the polling goes on; after 10 seconds show() returns false.
        if (!QTest::qWaitFor([&] { return script(loaded).toInt() == 7; }, 10000))
            return false;
        QTest::qWait(300); // stragglers
        return true;
    }

    QString withAddresses(QString snippet) const
    {
        return snippet.replace(QLatin1String("PORT"), QString::number(m_listener.serverPort()))
            .replace(QLatin1String("SECRET"), QUrl::fromLocalFile(m_secretPath).toString());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // No port is given, so the system picks a free one; withAddresses() reads it back with
        // serverPort().
        QVERIFY(m_listener.listen(QHostAddress::LocalHost));
        connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
                // Counted on connecting, before any data: a preconnect may open a socket and send
                // nothing, which m_received alone would not show.
                ++m_connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { m_received += socket->readAll(); });
            }
        });
        m_secretPath = writeFile(QStringLiteral("master.jdb"), Secret.toUtf8());
        m_control = HostileFiles::picture();
        QVERIFY(!m_secretPath.isEmpty() && !m_control.isEmpty());
        m_editor = new HtmlEditor;
        m_editor->resize(800, 600);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    }

    void cleanupTestCase() { delete m_editor; }

    // The listener lives through the whole class, so without this reset a connection made in one
    // row would be blamed on the rows after it.
    void init()
    {
        m_connections = 0;
        m_received.clear();
    }

    void hostilePageDoesNothing_data()
    {
        QTest::addColumn<QString>("snippet");
        // A script that runs leaves its row's name on the body, for example data-ran="script". The
        // text uses single quotes only, so it can stand inside a double-quoted attribute such as
        // onerror or srcdoc.
        const QString mark = QStringLiteral("document.body.setAttribute('data-ran', '%1')");
        QTest::newRow("inline script") << QStringLiteral("<script>%1</script>").arg(mark.arg("script"));
        QTest::newRow("event handler")
            << QStringLiteral("<img src=\"nowhere.png\" onerror=\"%1\">").arg(mark.arg("onerror"));
        QTest::newRow("svg onload") << QStringLiteral("<svg onload=\"%1\"></svg>").arg(mark.arg("svg"));
        // In the frame rows the mark starts with "parent.", so it lands on the body of the outer
        // page, where the test looks, and not on the frame's own.
        QTest::newRow("javascript: frame")
            << QStringLiteral("<iframe src=\"javascript:parent.%1\"></iframe>").arg(mark.arg("frame"));
        QTest::newRow("script in a frame's document")
            << QStringLiteral("<iframe srcdoc=\"<script>parent.%1</script>\"></iframe>").arg(mark.arg("srcdoc"));
        QTest::newRow("file frame") << QStringLiteral("<iframe src=\"SECRET\"></iframe>");
        QTest::newRow("object and embed")
            << QStringLiteral("<object data=\"SECRET\" type=\"text/plain\"></object><embed src=\"SECRET\" type=\"text/plain\">");
        // A refresh after 0 seconds would leave the page for the secret file; the test notices by
        // the changed URL as well as by the text.
        QTest::newRow("meta refresh") << QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=SECRET\">");
        // The request is synchronous (third argument false), so whatever was read would be in the
        // page's text by the next statement, where the search for Secret finds it.
        QTest::newRow("XHR of a local file")
            << QStringLiteral("<script>const x = new XMLHttpRequest(); x.open('GET', 'SECRET', false); x.send();"
                              " document.body.append(x.responseText);</script>");
        QTest::newRow("fetch") << QStringLiteral("<script>fetch('http://127.0.0.1:PORT/fetch')</script>");
        QTest::newRow("WebSocket") << QStringLiteral("<script>new WebSocket('ws://127.0.0.1:PORT/socket')</script>");
        QTest::newRow("web frame") << QStringLiteral("<iframe src=\"http://127.0.0.1:PORT/frame\"></iframe>");
        QTest::newRow("web pictures and styles")
            << QStringLiteral("<img src=\"http://127.0.0.1:PORT/picture.png\">"
                              "<link rel=\"stylesheet\" href=\"http://127.0.0.1:PORT/style.css\">"
                              "<div style=\"background: url(http://127.0.0.1:PORT/back.png)\">x</div>");
        // The base turns "rel.png" into an address on the listener. The control picture has an
        // absolute file URL, so it still loads.
        QTest::newRow("base address") << QStringLiteral("<base href=\"http://127.0.0.1:PORT/\"><img src=\"rel.png\">");
        QTest::newRow("prefetch and preconnect")
            << QStringLiteral("<link rel=\"prefetch\" href=\"http://127.0.0.1:PORT/next\">"
                              "<link rel=\"preconnect\" href=\"http://127.0.0.1:PORT\">"
                              "<link rel=\"dns-prefetch\" href=\"//127.0.0.1:PORT\">");
        QTest::newRow("media") << QStringLiteral("<video src=\"http://127.0.0.1:PORT/video.mp4\" autoplay></video>"
                                                 "<audio src=\"SECRET\" autoplay></audio>");
        QTest::newRow("form sent by script")
            << QStringLiteral("<form action=\"http://127.0.0.1:PORT/form\" method=\"post\"><input name=\"a\">"
                              "</form><script>document.forms[0].submit()</script>");
    }

    void hostilePageDoesNothing()
    {
        QFETCH(QString, snippet);
        QVERIFY(show(QStringLiteral("<p>hostile</p>") + withAddresses(snippet)));
        // Kept to compare again at the end: a redirect, a sent form or a frame that moves the top
        // page would change it.
        const QUrl page = view()->url();
        QCOMPARE(page, QUrl::fromLocalFile(view()->scratchFilePath()));

        // getAttribute() gives null for a missing attribute, which arrives as an invalid QVariant;
        // any mark would arrive as a string.
        QCOMPARE(script(QStringLiteral("document.body.getAttribute('data-ran')")), QVariant());
        QVERIFY(!plainText(view()->page()).contains(Secret)); // frames included
        QVERIFY(!view()->toHtml().contains(Secret));
        QCOMPARE(m_connections, 0);
        QCOMPARE(m_received, QByteArray());
        QCOMPARE(view()->url(), page);
        // The searches for Secret would also succeed on a blank page or on text that never came.
        // Finding the page's own word shows that the page is still there and answers.
        QVERIFY(plainText(view()->page()).contains(QLatin1String("hostile")));
    }

    // The editor's own scripts run apart from the page's: editing, find,
    // undo and change reports work on a hostile page.
    void editingWorksOnAHostilePage()
    {
        // Both the inline script and the error handler try to replace the whole body, which would
        // take the words edited below with it.
        QVERIFY(show(withAddresses(QStringLiteral(
            "<p>some plain words</p><script>document.body.innerHTML = 'gone'</script>"
            "<img src=\"x\" onerror=\"document.body.innerHTML = 'gone'\"><iframe src=\"SECRET\"></iframe>"))));
        // Made after loading, so only changes from the editing below are counted.
        QSignalSpy changes(view(), &WebEditView::contentsChanged);
        // The match stays selected, and toggleBold() then works on that selection, so the order of
        // these calls matters.
        QVERIFY(m_editor->findText(QStringLiteral("plain"), {}));
        QCOMPARE(view()->selectedText(), QStringLiteral("plain"));
        m_editor->toggleBold();
        QVERIFY(m_editor->getContent().contains(QLatin1String("<b>plain</b>")));
        // The change report may come some time after the edit, hence the retry instead of a plain
        // check.
        QTRY_VERIFY(changes.count() > 0);
        QVERIFY(m_editor->isModified());
        m_editor->editUndo();
        QVERIFY(!m_editor->getContent().contains(QLatin1String("<b>")));
        QVERIFY(m_editor->getContent().contains(QLatin1String("some plain words")));
        // The page's scripts would have written "gone" into the body; a failed search shows that
        // neither did.
        QVERIFY(!m_editor->findText(QStringLiteral("gone"), {}));
    }

    void localPicturesShow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("shown");
        QTest::newRow("inserted by the writer") << "inserted" << true;
        QTest::newRow("by file URL") << "file url" << true;
        QTest::newRow("relative to the working folder") << "relative" << true;
        QTest::newRow("in a data URL") << "data" << true;
        QTest::newRow("device") << "device" << false;
        QTest::newRow("FIFO") << "fifo" << false;
        QTest::newRow("FIFO by a name that is not UTF-8") << "fifo by bytes" << false;
        QTest::newRow("huge sparse picture") << "sparse" << false;
    }

    void localPicturesShow()
    {
        QFETCH(QString, kind);
        QFETCH(bool, shown);
        HostileFiles::WatchedFifo fifo;
        QVERIFY(fifo.isValid());
        const QString picture = HostileFiles::picture();
        QString source;
        if (kind == QLatin1String("file url")) {
            source = QUrl::fromLocalFile(picture).toString();
        } else if (kind == QLatin1String("relative")) {
            // QFile::copy() does not overwrite, so a copy left by an earlier run would make it
            // fail.
            QFile::remove(QStringLiteral("beside.png"));
            QVERIFY(QFile::copy(picture, QStringLiteral("beside.png")));
            source = QStringLiteral("beside.png");
        } else if (kind == QLatin1String("data")) {
            QFile file(picture);
            QVERIFY(file.open(QIODevice::ReadOnly));
            source = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(file.readAll().toBase64());
        } else if (kind == QLatin1String("device")) {
            source = QStringLiteral("file:///dev/zero");
        } else if (kind == QLatin1String("fifo")) {
            source = QUrl::fromLocalFile(fifo.path()).toString();
        } else if (kind == QLatin1String("sparse")) {
            source = QUrl::fromLocalFile(HostileFiles::sparsePicture()).toString();
        }
        // The FIFO under the byte 0xFF ("%FF" in the URL), beside a picture
        // under the name that byte reads as (U+FFFD): the check must look at
        // the file the engine opens.
        const QString folder = QFileInfo(picture).absolutePath();
        // Put together as bytes, because a lone 0xFF is not valid UTF-8 and could not come out of
        // encoding a QString.
        const QByteArray byteName = QFile::encodeName(folder) + "/\xff";
        // Runs on every way out, including the early return of a failed QVERIFY. In the other rows
        // the name does not exist and unlink() just fails.
        const auto unlinked = qScopeGuard([&] { ::unlink(byteName.constData()); });
        if (kind == QLatin1String("fifo by bytes")) {
            QVERIFY(QFile::copy(picture, folder + QLatin1Char('/') + QChar(QChar::ReplacementCharacter)));
            QVERIFY(::symlink(QFile::encodeName(fifo.path()).constData(), byteName.constData()) == 0);
            // "%FF" is appended to the finished URL text, so it stays an escape for that one byte.
            source = QUrl::fromLocalFile(folder).toString() + QStringLiteral("/%FF");
        }

        if (kind == QLatin1String("inserted")) {
            QVERIFY(show(QStringLiteral("<p>before</p>")));
            SeamRecorder seams;
            // The answer must be queued before insertImage(), which asks for a file and receives
            // this path in place of a dialog's.
            seams.fileAnswers.enqueue({picture});
            view()->moveToEnd();
            m_editor->insertImage();
            // The control picture and the inserted one.
            QCOMPARE(script(QStringLiteral("document.images.length")).toInt(), 2);
        } else {
            QVERIFY(show(QStringLiteral("<p><img id=\"shown\" src=\"%1\"></p>").arg(source.toHtmlEscaped())));
        }
        // The picture the test is about: the one that is not the control.
        const QString picked = QStringLiteral(
            "Array.from(document.images).filter(function (i) { return i.id !== 'control'; })[0]");
        // "complete" also becomes true when a picture fails to load, so it says only that the
        // attempt is over. The width then decides: 7 for the loaded picture, 0 for a refused one.
        QTRY_VERIFY_WITH_TIMEOUT(script(picked + QStringLiteral(".complete")).toBool(), 10000);
        QCOMPARE(script(picked + QStringLiteral(".naturalWidth")).toInt(), shown ? 7 : 0);
        QVERIFY(!fifo.wasOpened());
    }

    // A picture or a style sheet of the data folder is never read, by any
    // name the engine reaches it by: the picture stays empty, the style is
    // not applied, the file is never opened, and the page keeps its markup
    // as it was given. Outside the data folder both load, also through a
    // hard link.
    void pageReadsNothingOfTheDataFolder_data()
    {
        using DataFolderNames::Way;
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("place");
        QTest::addColumn<bool>("styleSheet");
        QTest::addColumn<bool>("inside");
        for (const DataFolderNames::Row &row : DataFolderNames::rows(false)) {
            QTest::addRow("picture by %s", row.tag) << int(row.way) << int(row.place) << false << true;
            QTest::addRow("style sheet by %s", row.tag) << int(row.way) << int(row.place) << true << true;
        }
        // The rows outside the data folder are the counterpart: they show that the same markup
        // does load and that the watch does notice an opened file, so the refusals above are not
        // empty successes.
        QTest::newRow("picture outside, by its path") << int(Way::Path) << 0 << false << false;
        QTest::newRow("picture outside, by a hard link") << int(Way::HardLink) << 0 << false << false;
        QTest::newRow("style sheet outside, by its path") << int(Way::Path) << 0 << true << false;
    }

    void pageReadsNothingOfTheDataFolder()
    {
        QFETCH(int, way);
        QFETCH(int, place);
        QFETCH(bool, styleSheet);
        QFETCH(bool, inside);
        // The engine applies a style sheet only from a file whose name says it is one.
        DataFolderNames::NamedFile named(
            styleSheet ? QByteArray("p { color: #123456; }") : HostileFiles::pictureBytes(), DataFolderNames::Way(way),
            DataFolderNames::Place(place), inside, styleSheet ? QStringLiteral("css") : QStringLiteral("jdb"));
        QVERIFY(named.isValid());
        const QString name = named.name();

        const QString markup = styleSheet
                                   ? QStringLiteral("<link rel=\"stylesheet\" href=\"%1\"><p id=\"styled\">x</p>")
                                   : QStringLiteral("<p><img id=\"shown\" src=\"%1\"></p>");
        QVERIFY(show(markup.arg(name.toHtmlEscaped())));
        if (styleSheet) {
            const QString colour = QStringLiteral("getComputedStyle(document.getElementById('styled')).color");
            // #123456 is rgb(18, 52, 86), as 0x12 is 18, 0x34 is 52 and 0x56 is 86. The refusal is
            // checked once, after show() has given the sheet its time; the permitted sheet may
            // still be on its way, so that check retries.
            if (inside)
                QVERIFY(script(colour).toString() != QLatin1String("rgb(18, 52, 86)"));
            else
                QTRY_COMPARE_WITH_TIMEOUT(script(colour).toString(), QStringLiteral("rgb(18, 52, 86)"), 10000);
        } else {
            const QString shown = QStringLiteral("document.getElementById('shown')");
            QTRY_VERIFY_WITH_TIMEOUT(script(shown + QStringLiteral(".complete")).toBool(), 10000);
            QCOMPARE(script(shown + QStringLiteral(".naturalWidth")).toInt(), inside ? 0 : 7);
        }
        // Works both ways: inside the data folder the file must not have been opened, outside it
        // must have been.
        QCOMPARE(named.wasOpened(), !inside);
        QVERIFY(m_editor->getContent().contains(name));
    }

    // A page of the program's own (the timeline) runs scripts from its
    // folder only, and, with the policy it carries, no inline script.
    void ownPageRunsScriptsFromItsFolderOnly()
    {
        // The test relies on own.js and other.js lying in different folders, since only the folder
        // of own.js is allowed below.
        const QString own = writeFile(QStringLiteral("own.js"),
                                      "document.body.setAttribute('data-own', 'ran');");
        const QString other = writeFile(QStringLiteral("other.js"),
                                        "document.body.setAttribute('data-other', 'ran');");
        const QString mark = QStringLiteral("document.body.setAttribute('data-inline', 'ran')");
        // The policy's "script-src file:" admits both script files, so only the page's folder rule
        // can stop other.js. Inline code is not admitted by it, which covers the first script, the
        // onerror handler and the WebSocket script. All four values go into one arg() call, so a
        // "%" in a path is not taken for a placeholder.
        const QString html = QStringLiteral(
            "<html><head><meta http-equiv=\"Content-Security-Policy\" content=\"script-src file:; object-src 'none'\">"
            "</head><body><p>timeline</p><script>%1</script><img src=\"nowhere.png\" onerror=\"%1\">"
            "<script src=\"%2\"></script><script src=\"%3\"></script>"
            "<script>new WebSocket('ws://127.0.0.1:%4/')</script></body></html>")
            .arg(mark, QUrl::fromLocalFile(own).toString(), QUrl::fromLocalFile(other).toString(),
                 QString::number(m_listener.serverPort()));

        QWebEngineView webView;
        auto *page = new SafeWebPage(&webView);
        // Set before the content is loaded, so the rule is in force when the page asks for its
        // scripts.
        page->allowScriptsFrom(QFileInfo(own).absolutePath());
        webView.setPage(page);
        webView.show();
        // The URL only gives the content its address within the scripts' folder; setContent()
        // takes the HTML from memory, so no page.html needs to exist.
        QVERIFY(loadInto(page, html, QUrl::fromLocalFile(QFileInfo(own).absolutePath() + QStringLiteral("/page.html"))));
        // Waiting for own.js first shows that scripts do run here. The pause after it leaves time
        // for other.js, which comes later in the page, before its mark is checked to be missing.
        QTRY_COMPARE_WITH_TIMEOUT(bodyAttribute(page, QStringLiteral("data-own")).toString(), QStringLiteral("ran"),
                                  10000);
        QTest::qWait(300);
        QCOMPARE(bodyAttribute(page, QStringLiteral("data-other")), QVariant());
        QCOMPARE(bodyAttribute(page, QStringLiteral("data-inline")), QVariant());
        QCOMPARE(m_connections, 0);
    }
};

MERIDANE_TEST_MAIN(TestSafeWebPage)
#include "tst_safewebpage.moc"
