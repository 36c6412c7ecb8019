// The timeline page in its web view, offscreen: the installed widget loads
// from file:// and draws its bands and events, writer text shows as text and
// never runs, the page reaches nothing outside its folder, and the widget's
// images are laid without the colour profile the engine warns about.
#include "analysisfixture.h"
#include "freshcache.h"
#include "testenvironment.h"
#include "testmain.h"

#include "analysis/folderrequestinterceptor.h"
#include "analysis/timelineassets.h"
#include "analysis/timelinepage.h"
#include "analysis/timelineview.h"
#include "analysis/utilfilters.h"
#include "journals/pagescript.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QWebEnginePage>

#include <csignal>
#include <unistd.h>

using namespace AnalysisFixture;

namespace {

// QFile::open creates no folders, so the parent path is made first; if that fails, open fails too
// and the result is false. True means write took every byte. The file closes as the function
// returns, so the page can load it straight after.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The size is part of the tests: a picture that loaded reports a naturalWidth of 4 in the page,
// and one that was refused reports 0. The format is named outright, so it does not depend on the
// file's suffix.
bool writePicture(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return picture.save(path, "PNG");
}

} // namespace

// One view and one folder serve the whole run. A test usually fills a FreshCache, has TimelinePage
// build the page, shows it with showPage and then questions the document through read. Files that
// tests put in the folder stay there for the tests after them, so a new test should pick names not
// in use yet.
class TestTimelineView : public QObject
{
    Q_OBJECT

    // A folder with the widget installed, and a view for pages of that folder.
    QString m_folder;
    // Has no parent, so the class owns it: made in initTestCase, deleted in cleanupTestCase. It
    // stays null when the widget is not installed, and deleting null does nothing.
    TimelineView *m_view = nullptr;

    // A script without an answer does not fail the test here. The warning names the script, and
    // the test goes on with whatever evaluate returned, so the caller's comparison has to notice.
    QVariant read(const QString &script)
    {
        bool ok = false;
        const QVariant value = m_view->evaluate(script, &ok);
        if (!ok)
            qWarning() << "no answer to" << script;
        return value;
    }

    // True means the page was written and the engine reported a good load within 15 seconds. It
    // does not mean the widget has drawn: tests that look at bands call waitForBands next.
    bool showPage(const QString &fileName, const QString &html)
    {
        const QString path = m_folder + QLatin1Char('/') + fileName;
        if (!TimelinePage::write(path, html))
            return false;
        // The spy is set up before the load starts, so the signal cannot slip by between the two
        // calls.
        QSignalSpy loaded(m_view, &QWebEngineView::loadFinished);
        m_view->load(QUrl::fromLocalFile(path));
        // wait only says that a signal came. Its first argument says whether the load succeeded,
        // so both are needed.
        return loaded.wait(15000) && loaded.first().first().toBool();
    }

private Q_SLOTS:
    // A failed check here makes Qt Test skip the test functions, so a machine without the widget
    // gives one clear message instead of a failure for each test.
    void initTestCase()
    {
        m_folder = TestEnvironment::newTempPath(QStringLiteral("Meridane"));
        QVERIFY2(TimelineAssets::install(m_folder),
                 "the timeline widget is not installed: run scripts/deps.sh (libjs-simile-timeline, libjs-jquery)");
        m_view = new TimelineView(m_folder);
        // A fixed size and a shown window give the page a real layout, which the tests need for
        // offsetHeight and for the position of an event's label.
        m_view->resize(900, 420);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
    }

    // The view goes while the QApplication in main still exists, as a widget must.
    void cleanupTestCase() { delete m_view; }

    void theWidgetDrawsItsBandsAndEvents()
    {
        FreshCache cache;
        // Entries 2 and 4 share one moment, 20 March at 18:30. That is why the detailed band must
        // show four labels, while each overview band has just three marks.
        QVERIFY(insertEntries({{1, "2009-03-05 10:00:00", "Walk by the sea", "Windy", {}, {}},
                               {2, "2009-03-20 18:30:00", "Concert", "Loud", {}, {}},
                               {3, "2009-04-02 08:00:00", "Spring", "Green", {}, {}},
                               {4, "2009-03-20 18:30:00", "Encore", "", {}, {}}}));
        // The order matters: entries are stored first, then read through the cache, and only then
        // is the page built, since build is handed no list of entries.
        cache->getAllJournals();
        QVERIFY(showPage(QStringLiteral("timeline.html"), TimelinePage::build(5, UtilFilters(), nullptr)));
        QVERIFY(m_view->waitForBands());
        QCOMPARE(m_view->drawnBandCount(), 3);
        // querySelectorAll answers in document order, so the joined text checks the ids and their
        // order from top to bottom at once.
        QCOMPARE(read(QStringLiteral("Array.from(document.querySelectorAll('#my-timeline .timeline-band'))"
                                     ".map(b => b.id).join(',')"))
                     .toString(),
                 QStringLiteral("timeline-band-0,timeline-band-1,timeline-band-2"));
        // The bands share the block's height as the page asks: 70%, 20% and 10%.
        const QVariantList heights = read(QStringLiteral("Array.from(document.querySelectorAll('#my-timeline "
                                                         ".timeline-band')).map(b => b.offsetHeight)"))
                                         .toList();
        QCOMPARE(heights.size(), 3);
        // Only the strict order of the heights is compared, not the exact shares, so rounding to
        // whole pixels cannot upset the test. The failure message lists the three heights.
        QVERIFY2(heights.at(0).toInt() > heights.at(1).toInt() && heights.at(1).toInt() > heights.at(2).toInt(),
                 qPrintable(QVariant(heights).toStringList().join(QLatin1Char(','))));
        // Month labels, and the entries' titles on the detailed band.
        QVERIFY(read(QStringLiteral("document.querySelectorAll('#my-timeline .timeline-date-label').length")).toInt()
                > 0);
        // The labels may come later than the bands, so the count is polled until it reaches four.
        // The texts are read after that, when the list is complete.
        QTRY_COMPARE(
            read(QStringLiteral("document.querySelectorAll('#timeline-band-0 .timeline-event-label').length")).toInt(),
            4);
        QStringList labels = read(QStringLiteral("Array.from(document.querySelectorAll('#timeline-band-0 "
                                                 ".timeline-event-label')).map(l => l.textContent)"))
                                 .toStringList();
        // The order in which the widget adds labels to the document is not under test, so both
        // sides are compared in alphabetical order.
        labels.sort();
        QCOMPARE(labels, QStringList({"Concert", "Encore", "Spring", "Walk by the sea"}));
        // The overview bands mark each moment once.
        for (const char *band : {"timeline-band-1", "timeline-band-2"})
            QCOMPARE(read(QStringLiteral("document.querySelectorAll('#%1 .timeline-small-event-icon').length")
                              .arg(QLatin1String(band)))
                         .toInt(),
                     3);
    }

    // The page's renderer ending leaves no blank view: the page comes back.
    void thePageComesBackWhenItsRendererEnds()
    {
        FreshCache cache;
        QVERIFY(insertEntries({{1, "2009-03-05 10:00:00", "Walk by the sea", "Windy", {}, {}}}));
        cache->getAllJournals();
        QVERIFY(showPage(QStringLiteral("timeline.html"), TimelinePage::build(5, UtilFilters(), nullptr)));
        QVERIFY(m_view->waitForBands());
        // The process id is kept for two uses: to end that very process, and to tell its successor
        // from it at the end.
        const qint64 renderer = m_view->page()->renderProcessPid();
        // This must hold before the kill below: a pid of 0 means no renderer is running, and kill
        // with 0 would signal the test's own process group.
        QVERIFY(renderer > 0);
        // Set up before the kill, so the signal is caught however soon it comes.
        QSignalSpy ended(m_view->page(), &QWebEnginePage::renderProcessTerminated);
        // SIGKILL cannot be caught or ignored, so the renderer ends at once with no chance to tidy
        // up.
        QCOMPARE(::kill(pid_t(renderer), SIGKILL), 0);
        // Waiting for the signal makes sure the browser side knows of the loss before the bands
        // are asked for again.
        QVERIFY(ended.wait(10000));
        // The test loads nothing itself here, so bands can come back only if the view or its page
        // started the reload.
        QVERIFY(m_view->waitForBands());
        // A different process id shows that the bands belong to a new renderer.
        QVERIFY(m_view->page()->renderProcessPid() != renderer);
    }

    // Each hostile text would leave a "ran" attribute on the body if it were run, with a value
    // that tells which one did. The test follows the title and the summary through the places that
    // show them: label, hidden event text and bubble.
    void writerTextShowsAsTextAndNeverRuns()
    {
        FreshCache cache;
        const QString title = QStringLiteral("<img src=x onerror=\"document.body.setAttribute('ran','title')\">");
        // The closing div tries to end the element that holds the summary, so that the script
        // after it would stand in the page as markup of its own.
        const QString summary = QStringLiteral("<img src=y onerror=\"document.body.setAttribute('ran','summary')\">"
                                               "</div><script>document.body.setAttribute('ran','script')</script>");
        QVERIFY(insertEntry({1, "2009-03-05 10:00:00", title, summary, {}, {}}));
        cache->getAllJournals();
        QVERIFY(showPage(QStringLiteral("timeline.html"), TimelinePage::build(5, UtilFilters(), nullptr)));
        QVERIFY(m_view->waitForBands());
        // Events are painted once the bands are laid out.
        QTRY_COMPARE(read(QStringLiteral("Array.from(document.querySelectorAll('#timeline-band-0 "
                                         ".timeline-event-label')).map(l => l.textContent).join('|')"))
                         .toString(),
                     title);
        // The text read back must equal the source, tags included. Had it been parsed as markup,
        // the img would give no text at all. Both sides are trimmed, so white space around the
        // text in the element does not count.
        QCOMPARE(read(QStringLiteral("document.querySelector('#frise .event').textContent.trim()")).toString(),
                 summary.trimmed());

        // The bubble of the event, opened by a click on its label, shows both as text.
        read(QStringLiteral("(function () { const l = document.querySelector('#timeline-band-0 .timeline-event-label');"
                            " const r = l.getBoundingClientRect();"
                            " l.dispatchEvent(new MouseEvent('mousedown', {bubbles: true, clientX: r.x + 2,"
                            " clientY: r.y + 2})); })()"));
        // The double negation turns the element into a plain true or false, because a page element
        // itself cannot be handed back as a QVariant.
        QTRY_VERIFY(read(QStringLiteral("!!document.querySelector('.timeline-event-bubble-title')")).toBool());
        // textContent gives back the angle brackets only if they were put in as text, so equality
        // rules out that the bubble parsed the title.
        QCOMPARE(read(QStringLiteral("document.querySelector('.timeline-event-bubble-title').textContent")).toString(),
                 title);
        QCOMPARE(
            read(QStringLiteral("document.querySelector('.timeline-event-bubble-body').textContent.trim()")).toString(),
            summary);
        // The time is shown as written, whatever the time zone.
        QVERIFY2(
            read(QStringLiteral("document.querySelector('.timeline-event-bubble-time').textContent"))
                .toString()
                .contains(QLatin1String("05 Mar 2009 10:00:00")),
            qPrintable(
                read(QStringLiteral("document.querySelector('.timeline-event-bubble-time').textContent")).toString()));
        // An onerror handler runs some time after its image fails, so the test leaves it a moment
        // before looking for the trace.
        QTest::qWait(200);
        // getAttribute gives null for an attribute that was never set, and null arrives as an
        // invalid QVariant.
        QCOMPARE(read(QStringLiteral("document.body.getAttribute('ran')")), QVariant());
        // A second proof that does not depend on a handler having run: no img element may have
        // been made from the title or the summary.
        QCOMPARE(read(QStringLiteral("document.querySelectorAll('#my-timeline img[src=\"x\"], #my-timeline "
                                     "img[src=\"y\"], #frise img').length"))
                     .toInt(),
                 0);
    }

    // Keeps the head that the program writes and swaps only the body, so the rules under test are
    // those of the real page. An inline script, an error handler and a javascript: link each try
    // to set "ran", while mark.js sets "file".
    void theHeadLetsOnlyScriptFilesRun()
    {
        // The page's own head, scripts on, and a body that tries every kind
        // of script that is not a file of the folder.
        FreshCache cache;
        const QString page = TimelinePage::build(5, UtilFilters(), nullptr);
        // Everything before the body tag is kept unchanged, and the new body is added after it.
        const QString head = page.left(page.indexOf(QLatin1String("<body>")));
        QVERIFY(
            writeFile(m_folder + QStringLiteral("/mark.js"), "document.documentElement.setAttribute('file', 'ran');"));
        const QString html =
            head
            + QStringLiteral("<body><script src='mark.js'></script>"
                             "<script>document.documentElement.setAttribute('ran', 'inline')</script>"
                             "<img src='nothing.png'"
                             " onerror=\"document.documentElement.setAttribute('ran', 'handler')\">"
                             "<a id='link'"
                             " href=\"javascript:document.documentElement.setAttribute('ran', 'url')\">x</a>"
                             "<div id='my-timeline'></div><div id='frise'></div></body></html>");
        QVERIFY(showPage(QStringLiteral("inline.html"), html));
        // This is the control: a script file in the folder did run and could set an attribute.
        // Without it, a page where no script works at all would pass the check on "ran".
        QTRY_COMPARE(read(QStringLiteral("document.documentElement.getAttribute('file')")).toString(),
                     QStringLiteral("ran"));
        // The link's script would run only on a click, so the click is made here, before the wait
        // and the final check.
        read(QStringLiteral("document.getElementById('link').click()"));
        QTest::qWait(300);
        QCOMPARE(read(QStringLiteral("document.documentElement.getAttribute('ran')")), QVariant());
    }

    // Pairs each refusal with something that must work: a picture and a script inside the folder
    // load, while their counterparts outside it do not. A page that loaded nothing would therefore
    // fail too.
    void thePageReachesNothingOutsideItsFolder()
    {
        const QString outside = TestEnvironment::newTempPath(QStringLiteral("outside"));
        QVERIFY(writePicture(m_folder + QStringLiteral("/pictures/inside.png")));
        QVERIFY(writePicture(outside + QStringLiteral("/outside.png")));
        QVERIFY(writeFile(outside + QStringLiteral("/evil.js"),
                          "document.documentElement.setAttribute('ran', 'outside');"));
        QVERIFY(writeFile(m_folder + QStringLiteral("/good.js"),
                          "document.documentElement.setAttribute('ran', 'inside');"));
        // Put together as text so that the "/../" stays in the address. It begins with the allowed
        // folder, climbs out of it and goes down into the other one, which a check of the leading
        // text alone would let through.
        const QString escape = QUrl::fromLocalFile(m_folder).toString() + QStringLiteral("/../")
                               + QFileInfo(outside).fileName() + QStringLiteral("/outside.png");
        // good.js stands before evil.js and both set the same attribute, so if the second ran, its
        // "outside" would replace "inside". The four places are filled by one call to arg, so a
        // percent sign in a path is not taken for a further place.
        const QString html = QStringLiteral("<html><head><meta charset='utf-8'><script src='good.js'></script>"
                                            "<script src='%1'></script></head><body>"
                                            "<img id='inside' src='pictures/inside.png'>"
                                            "<img id='outside' src='%2'>"
                                            "<img id='escape' src='%3'>"
                                            "<img id='web' src='http://127.0.0.1:9/x.png'>"
                                            "<iframe id='frame' src='%4'></iframe>"
                                            "</body></html>")
                                 .arg(QUrl::fromLocalFile(outside + QStringLiteral("/evil.js")).toString(),
                                      QUrl::fromLocalFile(outside + QStringLiteral("/outside.png")).toString(), escape,
                                      QUrl::fromLocalFile(outside + QStringLiteral("/outside.png")).toString());
        QVERIFY(showPage(QStringLiteral("limits.html"), html));
        // The width of 4 comes from writePicture and proves that pictures of the folder do load.
        // Polling gives the picture time to be decoded.
        QTRY_COMPARE(read(QStringLiteral("document.getElementById('inside').naturalWidth")).toInt(), 4);
        // An image that did not load has a naturalWidth of 0.
        for (const char *id : {"outside", "escape", "web"})
            QCOMPARE(read(QStringLiteral("document.getElementById('%1').naturalWidth").arg(QLatin1String(id))).toInt(),
                     0);
        QCOMPARE(read(QStringLiteral("document.documentElement.getAttribute('ran')")).toString(),
                 QStringLiteral("inside"));

        // Navigation away from the folder is refused; the page stays.
        const QUrl page = m_view->url();
        // The address is handed to PageScript::call as an argument and not written into the
        // script's text by hand.
        read(PageScript::call(QStringLiteral("(function (u) { window.location.href = u; })"),
                              {QUrl::fromLocalFile(outside + QStringLiteral("/outside.png")).toString()}));
        // Setting the location only starts a navigation, so the address is compared after a pause
        // in which the page could have moved.
        QTest::qWait(300);
        QCOMPARE(m_view->url(), page);
    }

    // The rows call the check directly, without a page. They cover the cases where comparing text
    // and comparing places give different answers.
    void theInterceptorAllowsOnlyTheFolder_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        const QString folder = QStringLiteral("file:///data/Meridane");
        QTest::newRow("page") << folder + "/timeline.html" << true;
        // The query after the question mark is not part of the path and must not get in the way.
        QTest::newRow("widget") << folder + "/timeline_js/timeline-api.js?x=1" << true;
        QTest::newRow("resource") << "qrc:/timeline/style.css" << true;
        // Only what lies below the folder is allowed, not the folder's own path.
        QTest::newRow("the folder itself") << folder << false;
        // The path starts with the same letters as the folder, so the comparison has to end at a
        // slash: "Meridane2" is a neighbour, not a child.
        QTest::newRow("beside the folder") << "file:///data/Meridane2/timeline.html" << false;
        // Once the dots are resolved this is /data/secret.txt, which lies outside the folder.
        QTest::newRow("up and out") << folder + "/../secret.txt" << false;
        QTest::newRow("elsewhere") << "file:///etc/passwd" << false;
        // The path is the allowed one, but the host part names another machine, so the path alone
        // cannot decide.
        QTest::newRow("another host") << "file://server/data/Meridane/timeline.html" << false;
        QTest::newRow("web") << "https://example.org/timeline.js" << false;
        QTest::newRow("data") << "data:text/html,<p>hi</p>" << false;
        QTest::newRow("blob") << "blob:file:///abc" << false;
    }
    void theInterceptorAllowsOnlyTheFolder()
    {
        QFETCH(QString, url);
        QTEST(FolderRequestInterceptor::allows(QStringLiteral("/data/Meridane"), QUrl(url)), "allowed");
    }

    // The widget's bubble images come with a colour profile that libpng
    // calls incorrect: the engine would print a warning for each one drawn
    // (18 lines for one bubble). They are laid without it, pixels unchanged.
    void theWidgetsImagesAreLaidWithoutTheirColourProfile()
    {
        const QString system = TimelineAssets::systemScriptsFolder() + QStringLiteral("/timeline_ajax/images");
        const QStringList images = QDir(system).entryList({QStringLiteral("*.png")}, QDir::Files);
        QStringList profiled;
        for (const QString &name : images) {
            QFile original(system + QLatin1Char('/') + name);
            QVERIFY(original.open(QIODevice::ReadOnly));
            // iCCP is the type name of the PNG chunk that holds a colour profile. Its four letters
            // stand as plain bytes in the file, so a search finds it without decoding the image.
            if (original.readAll().contains("iCCP"))
                profiled << name;
        }
        // Guards the loop below: with an empty list it would check nothing and still pass. It also
        // fails if the system folder holds no images.
        QVERIFY2(profiled.contains(QStringLiteral("bubble-left.png")), qPrintable(profiled.join(QLatin1Char(' '))));
        for (const QString &name : profiled) {
            QFile laid(m_folder + QStringLiteral("/timeline_ajax/images/") + name);
            QVERIFY2(laid.open(QIODevice::ReadOnly), qPrintable(name));
            QVERIFY2(!laid.readAll().contains("iCCP"), qPrintable(name));
            // Both images are brought to one format with alpha, so the pixels compare by value
            // even if the two files decode to different formats.
            const QImage before = QImage(system + QLatin1Char('/') + name).convertToFormat(QImage::Format_ARGB32);
            const QImage after = QImage(laid.fileName()).convertToFormat(QImage::Format_ARGB32);
            // A file that cannot be decoded gives a null image with no rows, and the loops would
            // pass over it. Equal sizes also keep every x and y valid in both images.
            QVERIFY2(!after.isNull() && after.size() == before.size(), qPrintable(name));
            for (int y = 0; y < after.height(); ++y) {
                for (int x = 0; x < after.width(); ++x)
                    QCOMPARE(after.pixel(x, y), before.pixel(x, y));
            }
        }
    }

    // The addresses here read as if they lay inside the folder, but the link leads elsewhere, so
    // the check must go by the real place of the file.
    void aLinkOutOfTheFolderIsNotFollowed()
    {
        const QString outside = TestEnvironment::newTempPath(QStringLiteral("linked"));
        QVERIFY(QDir().mkpath(outside));
        // The target comes first and the name of the link second: "link" in the widget's folder
        // points to the outside folder.
        QVERIFY(QFile::link(outside, m_folder + QStringLiteral("/link")));
        QVERIFY(writePicture(outside + QStringLiteral("/p.png")));
        QVERIFY(
            !FolderRequestInterceptor::allows(m_folder, QUrl::fromLocalFile(m_folder + QStringLiteral("/link/p.png"))));
        // The control: a plain name in the same folder is still allowed, so the refusal above is
        // due to the link.
        QVERIFY(
            FolderRequestInterceptor::allows(m_folder, QUrl::fromLocalFile(m_folder + QStringLiteral("/style.css"))));

        // A link whose name is not UTF-8 ("%FF" in the URL, the byte 0xFF on
        // the disk) is followed as the engine follows it, not taken for a
        // name in the folder because its text reads as U+FFFD.
        const QByteArray byteLink = QFile::encodeName(m_folder) + "/\xff";
        // The system call is used because a QString holds text and could not carry the lone byte
        // 0xFF to the disk.
        QVERIFY(::symlink(QFile::encodeName(outside).constData(), byteLink.constData()) == 0);
        // A failed QVERIFY returns from the function at once; the guard takes the link away on
        // that path as well.
        const auto unlinked = qScopeGuard([&] { ::unlink(byteLink.constData()); });
        // Built from URL text so that %FF stays an encoded byte. Going through a local file name
        // would need it as text first.
        const QUrl throughBytes(QUrl::fromLocalFile(m_folder).toString() + QStringLiteral("/%FF/p.png"));
        QVERIFY(!FolderRequestInterceptor::allows(m_folder, throughBytes));
    }
};

// Run nine hours off UTC: the page's times must not move with the time zone.
int main(int argc, char **argv)
{
    // Set before the application starts, so local times are in this zone from the beginning. If a
    // page treated 10:00 as UTC and showed it in local time, it would read 19:00, and the check of
    // the bubble's time would fail.
    qputenv("TZ", "Asia/Tokyo");
    TestEnvironment::setUp();
    QApplication app(argc, argv);
    // The organisation and application names are what a QSettings made without arguments uses, so
    // they are set before any test runs.
    QApplication::setOrganizationName(QStringLiteral("Korvel Software"));
    QApplication::setApplicationName(QStringLiteral("Meridane"));
    TestTimelineView test;
    // This file has its own main in place of the one from QTEST_MAIN, so it records the source
    // path itself.
    QTEST_SET_MAIN_SOURCE_PATH
    return TestEnvironment::exec(&test, argc, argv);
}
#include "tst_timelineview.moc"
