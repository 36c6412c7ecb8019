// The timeline window: construction and the first page, zoom steps, tags
// from the cloud, categories, days and record templates taken in only at a
// refresh, removing a template from the list only, the pattern analysis,
// geometry, and the widget drawn in the window's view.
#include "analysisfixture.h"
#include "freshcache.h"
#include "modalanswer.h"
#include "noticebars.h"
#include "seamrecorder.h"
#include "testenvironment.h"
#include "testmain.h"
#include "viewfocus.h"

#include "analysis/timelinetemplatelist.h"
#include "analysis/timelineview.h"
#include "analysis/windowtimeline.h"
#include "analysis/wizardpatternanalyst.h"
#include "model/kvcategory.h"
#include "base/datalocation.h"
#include "journals/scratchfolder.h"
#include "widgets/browsertags.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <cmath>
#include <memory>

using namespace AnalysisFixture;

namespace {

// The bands the widget has drawn on a page loaded after the one marked
// "data-before-zoom"; -1 while the marked page still shows.
int bandsAfterZoom(TimelineView *view)
{
    // An evaluation that fails gives -1 as well, the same as the old page. The callers poll, so a
    // moment without an answer while pages change only means another try.
    bool ok = false;
    const QVariant bands =
        view->evaluate(QStringLiteral("document.documentElement.hasAttribute('data-before-zoom') ? -1"
                                      " : document.querySelectorAll('#my-timeline .timeline-band').length"),
                       &ok);
    return ok ? bands.toInt() : -1;
}

// How many pixels the given moment ("now" or milliseconds since 1970, UTC)
// lies right of the centre of the drawn bands; NaN while the widget is not
// drawn. Read in the page's own script world, where its widget lives.
double pixelsFromCentre(TimelineView *view, const QString &moment)
{
    // Band 0 turns the moment into an offset from its left edge, and half the width is taken off.
    // In a block 600 pixels wide, an offset of 310 gives 10, right of the centre, and 290 gives
    // -10, left of it. A number of milliseconds goes into the script as it is, while "now" is
    // worked out by the page at each call.
    const QString script =
        QStringLiteral("(function (t) { if (typeof timelineWidget == 'undefined' || !timelineWidget) return NaN;"
                       " var band = timelineWidget.getBand(0);"
                       " var width = document.getElementById('my-timeline').offsetWidth;"
                       " return band.getEther().dateToPixelOffset(new Date(t)) - width / 2; })(%1)")
            .arg(moment == QLatin1String("now") ? QStringLiteral("Date.now()") : moment);
    // The answer is shared with the callback, which may come after the five seconds are over and
    // this function has returned. It then writes to memory that it still holds, not to a dead
    // local variable.
    auto answer = std::make_shared<QVariant>();
    QEventLoop loop;
    // Ends the wait when the page gives no answer, for example because it is being replaced.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    view->page()->runJavaScript(script, QWebEngineScript::MainWorld,
                                [answer, weak = QPointer<QEventLoop>(&loop)](const QVariant &value) {
                                    *answer = value;
                                    // The loop lives on this function's stack. The guarded pointer
                                    // is null once the loop is gone, so a late answer does not
                                    // call quit on it.
                                    if (weak)
                                        weak->quit();
                                });
    // runJavaScript returns at once and its answer arrives through events, so a local loop makes
    // the call wait. User input is held back in the meantime.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    bool ok = false;
    // When no answer came the value is invalid and the conversion fails, which is turned into NaN
    // below. The caller thus has one value for "not known".
    const double pixels = answer->toDouble(&ok);
    return ok ? pixels : std::nan("");
}

// Allows three pixels either way, for rounding in the layout. False also when the position is not
// known, so callers can poll it while the page is still drawing.
bool nearCentre(TimelineView *view, const QString &moment)
{
    const double pixels = pixelsFromCentre(view, moment);
    // Written as "not within 3" because any comparison with NaN is false: "greater than 3" would
    // let an undrawn widget pass without a warning.
    if (!(std::abs(pixels) <= 3))
        qWarning() << moment << "lies" << pixels << "pixels from the centre";
    return std::abs(pixels) <= 3;
}

// Width of the block as the page has laid it out, which follows a resize of the window with a
// delay. The callers therefore poll it. An answer that is not a number counts as 0.
int blockWidth(TimelineView *view)
{
    return view->evaluate(QStringLiteral("document.getElementById('my-timeline').offsetWidth")).toInt();
}

// The page of the one timeline window open.
QString pageText()
{
    // Searches the application's top-level widgets, so the helpers need no window passed to them,
    // but the test must have a WindowTimeline alive at that moment.
    QList<WindowTimeline *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<WindowTimeline *>(widget))
            windows << window;
    }
    // With none or several windows it would be unclear whose page is meant, so the answer is
    // empty. A test that opens two windows at once cannot use this helper.
    if (windows.size() != 1)
        return QString();
    // Reads the file the window wrote, not the document in the engine. The tests can check it
    // right after a refresh without waiting for the page to load.
    QFile file(windows.first()->pagePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Titles of the events in the order in which they stand in the page's source. Tests that compare
// the list directly therefore check the order as well. Empty when the page cannot be read.
QStringList titlesOnPage()
{
    QStringList titles;
    const QString page = pageText();
    // Follows the page's markup to the letter, line breaks and double spaces included, so a change
    // in how events are written has to be made here too. The title runs to the next single quote.
    // The expression is static and is built just once.
    static const QRegularExpression title(QStringLiteral("<div class='event' \\n start='[^']*' \\n  title='([^']*)'"));
    for (auto it = title.globalMatch(page); it.hasNext();)
        titles << it.next().captured(1);
    return titles;
}

// The journal of these tests: tags 1 sea, 2 sky, 3 rain; categories of the
// Basic Database (1 Family, 3 Work).
bool fillJournal(FreshCache &cache)
{
    // The entries are made before the chain: a temporary made only when the
    // tags are stored trips the optimiser's uninitialised-use warning.
    const QList<Entry> entries{{1, "2009-03-05 10:00:00", "Sea and sky", "", {3}, {1, 2}},
                               {2, "2009-12-31 23:59:59", "Sky", "", {1}, {2}},
                               {3, "2010-01-01 00:00:00", "Work day", "", {1, 3}, {}},
                               {4, "2024-05-01 12:00:00", "Recent", "", {}, {3}}};
    // The tags are stored before the entries that refer to them, and the chain stops at the first
    // failure. In an entry the last two lists are categories and then tags: "Sea and sky" is in
    // category 3 and bears tags 1 and 2, while "Recent" has no category and tag 3.
    const bool ok = insertTag(1, QStringLiteral("sea")) && insertTag(2, QStringLiteral("sky"))
                    && insertTag(3, QStringLiteral("rain")) && insertEntries(entries);
    // Comes after all the inserts, so a window made next finds the entries in the cache. An entry
    // that a test adds itself goes in before fillJournal for the same reason.
    cache->getAllJournals();
    return ok;
}

// Finds the button by its object name, not by its text, and gives null when there is none. The
// object names in the window are thus something these tests rely on.
QToolButton *toolButton(QWidget *window, const char *name)
{
    return window->findChild<QToolButton *>(QLatin1String(name));
}

// The text must match exactly, with the "&" of the shortcut and any dots at the end. The search
// goes through all children of the window and returns the first match, or null.
QAction *actionNamed(QWidget *window, const QString &text)
{
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// Each test opens its own journal and its own windows. Most change a filter, check that the page
// file is still the same, refresh and read the file again. Only the tests about drawing wait for
// the web engine.
class TestWindowTimeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Windows save their geometry, so settings left by one test would change the starting size in
    // the next. Cleared settings give every test a first start.
    void init() { QSettings().clear(); }
    // Puts the seams back after each test, also after a failed one, so nothing set there reaches
    // the next test.
    void cleanup() { Seams::resetAll(); }

    void aNewWindowShowsEveryCachedEntry()
    {
        FreshCache cache;
        QVERIFY(fillJournal(cache));
        WindowTimeline window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Journal Timeline"));
        // The index counts from 0 and the label from 1, so index 5 reads as level 6 of 12.
        QCOMPARE(window.zoomIndex(), 5);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("zoomLabel"))->text(), QStringLiteral("Zoom Level: 6 / 12"));
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Ready"));
        QCOMPARE(QFileInfo(window.pagePath()).fileName(), QStringLiteral("timeline.html"));
        QCOMPARE(window.pageUrl(), QUrl::fromLocalFile(window.pagePath()));
        // No refresh was asked for, so the constructor itself must have written the page. "Recent"
        // is from 2024, later than the "To" date checked below, which shows that the dates a
        // window starts with do not filter.
        QCOMPARE(titlesOnPage(), QStringList({"Sea and sky", "Sky", "Work day", "Recent"}));
        QVERIFY(pageText().contains(QLatin1String("intervalPixels='250'")));

        QStringList menus;
        for (QAction *menu : window.menuBar()->actions()) {
            // Separators are actions as well and have no menu text, so they are left out of the
            // comparison.
            if (!menu->isSeparator())
                menus << menu->text();
        }
        QCOMPARE(menus, QStringList({"&File", "&View", "&Managers", "&Tools", "&Help"}));
        QVERIFY(actionNamed(&window, QStringLiteral("&Close Timeline Window")));
        QCOMPARE(toolButton(&window, "refreshButton")->text(), QStringLiteral("Refresh \nTimeline"));
        QCOMPARE(toolButton(&window, "zoomOutButton")->text(), QStringLiteral("Zoom \nOut"));
        QCOMPARE(toolButton(&window, "zoomInButton")->text(), QStringLiteral("Zoom \nIn"));
        QCOMPARE(toolButton(&window, "patternsButton")->text(), QStringLiteral("Patterns"));
        QVERIFY(window.findChild<BrowserTags *>(QStringLiteral("tagCloud"))->toHtml().contains(QLatin1String("rain")));
        QCOMPARE(window.findChild<QDateEdit *>(QStringLiteral("fromDate"))->text(), QStringLiteral("Jan 1 2002"));
        QCOMPARE(window.findChild<QDateEdit *>(QStringLiteral("toDate"))->text(), QStringLiteral("Dec 31 2012"));
    }

    // Each row starts at index 5. Seven steps out reach 0 after five clicks and stay there for two
    // more; eight steps in reach 11 after six and stay there for two. The last column is the
    // interval width expected on the page for the final index.
    void zoomStepsStopAtTheEndsAndAlwaysRebuild_data()
    {
        QTest::addColumn<int>("steps"); // negative: zoom out
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("pixels");
        QTest::newRow("one out") << -1 << 4 << "Zoom Level: 5 / 12" << 185;
        QTest::newRow("to level 1 and past it") << -7 << 0 << "Zoom Level: 1 / 12" << 25;
        QTest::newRow("to level 12 and past it") << 8 << 11 << "Zoom Level: 12 / 12" << 1400;
    }
    void zoomStepsStopAtTheEndsAndAlwaysRebuild()
    {
        QFETCH(int, steps);
        // An empty journal will do, because the interval width is written on the page whether or
        // not there are events.
        FreshCache cache;
        WindowTimeline window;
        QToolButton *button = toolButton(&window, steps < 0 ? "zoomOutButton" : "zoomInButton");
        for (int i = 0; i < std::abs(steps); ++i) {
            // The page is deleted before every click, so finding it afterwards proves that this
            // very click wrote it and not an earlier one.
            QFile::remove(window.pagePath());
            button->click();
            QVERIFY(QFile::exists(window.pagePath())); // rebuilt at every step, also at the ends
        }
        QTEST(window.zoomIndex(), "index");
        QTEST(window.findChild<QLabel *>(QStringLiteral("zoomLabel"))->text(), "label");
        QFETCH(int, pixels);
        QVERIFY(pageText().contains(QStringLiteral("intervalPixels='%1'").arg(pixels)));
    }

    // Goes from a single tag to several, then from "any tag" to "all tags". The chosen list
    // changes at once, the page only at a refresh.
    void tagsFromTheCloud()
    {
        FreshCache cache;
        QVERIFY(fillJournal(cache));
        WindowTimeline window;
        auto *count = window.findChild<QComboBox *>(QStringLiteral("tagCountCombo"));
        QCOMPARE(count->currentText(), QStringLiteral("one tag only"));
        auto chosen = [&window] {
            QStringList texts;
            for (int i = 0; i < window.chosenTags()->count(); ++i)
                texts << window.chosenTags()->item(i)->text();
            return texts;
        };
        window.addChosenTag(1);
        // With "one tag only" a new choice takes the place of the last one, so "sky" replaces
        // "sea" instead of joining it.
        window.addChosenTag(2);
        QCOMPARE(chosen(), QStringList({"sky"}));
        count->setCurrentIndex(count->findText(QStringLiteral("multiple tags")));
        // With several tags allowed, "sea" is added after the "sky" already there. Choosing tag 2
        // again adds no second row, and tag 99, which is not in the journal, adds nothing.
        window.addChosenTag(1);
        window.addChosenTag(2);
        window.addChosenTag(99);
        QCOMPARE(chosen(), QStringList({"sky", "sea"}));
        // A click in the cloud reaches the window.
        window.findChild<BrowserTags *>(QStringLiteral("tagCloud"))->handleLink(QUrl(QStringLiteral("3")));
        QCOMPARE(chosen(), QStringList({"sky", "sea", "rain"}));
        QCOMPARE(titlesOnPage().size(), 4); // nothing changes before a refresh

        auto *mode = window.findChild<QComboBox *>(QStringLiteral("tagModeCombo"));
        toolButton(&window, "refreshButton")->click();
        // The mode has not been touched, so one matching tag is enough: entries 1, 2 and 4 each
        // bear at least one of the three. "Work day" has no tags and drops out.
        QCOMPARE(titlesOnPage(), QStringList({"Sea and sky", "Sky", "Recent"}));
        mode->setCurrentIndex(mode->findText(QStringLiteral("need ALL tags")));
        // Row 2 is "rain". No entry bears all three tags, so it is taken out to leave a pair that
        // just "Sea and sky" bears in full.
        window.chosenTags()->setCurrentRow(2);
        window.chosenTags()->removeTag();
        toolButton(&window, "refreshButton")->click();
        QCOMPARE(titlesOnPage(), QStringList({"Sea and sky"}));
    }

    void categoriesAndDaysApplyAtRefresh()
    {
        FreshCache cache;
        QVERIFY(fillJournal(cache));
        WindowTimeline window;
        // Sets the list's filter directly, without going through its widgets. The page must stay
        // as it is until the refresh.
        window.categoryList()->categoryList = {cache->getCategory(1), cache->getCategory(3)};
        QCOMPARE(titlesOnPage().size(), 4);
        window.refreshTimeline();
        // One matching category is enough at first: the three entries from 2009 and 2010 are in
        // Family or Work, and "Recent" is in neither.
        QCOMPARE(titlesOnPage(), QStringList({"Sea and sky", "Sky", "Work day"}));
        auto *mode = window.findChild<QComboBox *>(QStringLiteral("categoryModeCombo"));
        mode->setCurrentIndex(mode->findText(QStringLiteral("need ALL categories")));
        window.refreshTimeline();
        // Of the entries only "Work day" is in both categories 1 and 3.
        QCOMPARE(titlesOnPage(), QStringList({"Work day"}));

        // The mode is still "need ALL categories" here, so this also shows that an empty list lets
        // every entry through.
        window.categoryList()->categoryList.clear();
        window.refreshTimeline();
        QCOMPARE(titlesOnPage().size(), 4); // the dates shown at the start limit nothing
        window.findChild<QDateEdit *>(QStringLiteral("fromDate"))->setDate(QDate(2009, 12, 31));
        QCOMPARE(titlesOnPage().size(), 4);
        window.refreshTimeline();
        // Once a date has been changed, both ends count: "Recent" now falls after the untouched
        // "To" date. "Sky", at 23:59:59 on the first day, is still inside, so the range includes
        // the day named in "From".
        QCOMPARE(titlesOnPage(), QStringList({"Sky", "Work day"}));
    }

    // The date edits reach the dates entries are stored with, long ago ones too.
    void datesReachOldEntries()
    {
        FreshCache cache;
        // Put in before fillJournal, whose last step reads the journal through the cache.
        QVERIFY(insertEntry({5, "1700-06-15 10:00:00", "Long ago", "", {}, {}}));
        QVERIFY(fillJournal(cache));
        WindowTimeline window;
        auto *from = window.findChild<QDateEdit *>(QStringLiteral("fromDate"));
        auto *to = window.findChild<QDateEdit *>(QStringLiteral("toDate"));
        from->setDate(QDate(1700, 6, 15));
        // A QDateEdit moves a date below its minimum up to that minimum, which by default lies in
        // 1752. Reading the date back shows that the window has lowered the limit.
        QCOMPARE(from->date(), QDate(1700, 6, 15));
        // A range of one single day must still hold the entry written at 10:00, so "To" has to
        // reach to the end of its day.
        to->setDate(QDate(1700, 6, 15));
        QCOMPARE(to->date(), QDate(1700, 6, 15));
        window.refreshTimeline();
        QCOMPARE(titlesOnPage(), QStringList{"Long ago"});
    }

    // "From" moved past "To" shows no entry, and the window says why at the
    // build; once the range is in order the entries show and the word goes.
    void aReversedRangeSaysSo_data()
    {
        // The page can be rebuilt by a refresh or by a zoom step, and both must check the range.
        QTest::addColumn<QString>("build");
        QTest::newRow("Refresh") << "refresh";
        QTest::newRow("Zoom In") << "zoom";
    }
    void aReversedRangeSaysSo()
    {
        QFETCH(QString, build);
        FreshCache cache;
        QVERIFY(fillJournal(cache));
        WindowTimeline window;
        const auto rebuild = [&] {
            if (build == QLatin1String("zoom"))
                window.zoominTimeline();
            else
                window.refreshTimeline();
        };
        // Gives the first notice that speaks of a reversed range, or an empty string, so one
        // helper serves the check that it appears and the check that it goes.
        const auto toldReversed = [&window] {
            for (const QString &text : NoticeBars::texts(&window)) {
                if (text.contains(QLatin1String("reversed")))
                    return text;
            }
            return QString();
        };
        auto *from = window.findChild<QDateEdit *>(QStringLiteral("fromDate"));
        from->setDate(QDate(2013, 1, 1)); // "To" stays at Dec 31 2012
        rebuild();
        QVERIFY(titlesOnPage().isEmpty());
        const QString told = toldReversed();
        // The message must name both dates as the edits show them, so the writer can see which one
        // to move.
        QVERIFY2(told.contains(QLatin1String("\"From\" (Jan 1 2013) comes after \"To\" (Dec 31 2012)")),
                 qPrintable(told));

        from->setDate(QDate(2009, 12, 31));
        rebuild();
        QCOMPARE(titlesOnPage(), QStringList({"Sky", "Work day"}));
        // The notice must go with the next build in order and not stay beside a page that shows
        // entries again.
        QCOMPARE(toldReversed(), QString());
    }

    // Opens the chooser three times: once with a template picked, once cancelled, and once
    // accepted with nothing picked. Only the first may add to the list.
    void templatesComeFromTheChooserAndLeaveOnlyTheList()
    {
        FreshCache cache;
        SeamRecorder seams;
        RcTemplate *dated = makeTemplate(QStringLiteral("Weight"), {{Field::Date, QStringLiteral("When"), false},
                                                                    {Field::Number, QStringLiteral("Kilos"), true}});
        // Has no date field, so its records could not be placed on a timeline. It is here to be
        // left out of the chooser.
        RcTemplate *undated = makeTemplate(QStringLiteral("Notes"), {{Field::Text, QStringLiteral("Note"), true}});
        QVERIFY(dated && undated);
        QVERIFY(
            makeRecord(dated, QStringLiteral("Morning"), QDateTime(QDate(2011, 1, 2), QTime(7, 0)), {{"Kilos", "70"}}));
        WindowTimeline window;

        // The chooser offers only templates with a date field.
        QStringList offered;
        {
            // The answer is prepared before the call because addTemplate does not return while its
            // dialog is open. The function runs on the dialog, notes what is offered, picks the
            // first row and accepts.
            ModalAnswer answer([&offered](QWidget *chooser) {
                auto *list = chooser->findChild<QListWidget *>(QStringLiteral("templateList"));
                for (int i = 0; i < list->count(); ++i)
                    offered << list->item(i)->text();
                list->setCurrentRow(0);
                qobject_cast<QDialog *>(chooser)->accept();
            });
            window.addTemplate();
            // Checks that a dialog did come up; otherwise the function above would not have run
            // and the test would prove nothing.
            QVERIFY(answer.seen());
        }
        QCOMPARE(offered, QStringList({"Weight"}));
        {
            ModalAnswer answer([](QWidget *chooser) { qobject_cast<QDialog *>(chooser)->reject(); });
            window.addTemplate();
            QVERIFY(answer.seen());
        }
        {
            ModalAnswer answer([](QWidget *chooser) {
                chooser->findChild<QListWidget *>(QStringLiteral("templateList"))->setCurrentItem(nullptr);
                qobject_cast<QDialog *>(chooser)->accept(); // with no template picked
            });
            window.addTemplate();
            QVERIFY(answer.seen());
        }
        // One id only: the cancelled dialog and the one accepted without a choice have added
        // nothing.
        QCOMPARE(window.templateList()->templateIds(), QList<int>({dated->getId()}));
        QVERIFY(!titlesOnPage().contains(QStringLiteral("Morning")));
        window.refreshTimeline();
        // With a template in the list and no journal filter set, the page shows the records and
        // none of the entries; the journal here is empty as well, as the count in the heading
        // says.
        QCOMPARE(titlesOnPage(), QStringList({"Morning"}));
        QVERIFY(pageText().contains(QLatin1String("<b>Journal and Record Timeline</b> (0 Journal Entries, 1 Record)")));

        // "Remove a template" takes it off the timeline, not out of the journal.
        window.templateList()->setCurrentRow(0);
        // Row 0 was made current just before, which in a QListWidget also selects it, so the
        // action has a chosen row to work on.
        actionNamed(&window, QStringLiteral("Remove a template"))->trigger();
        QCOMPARE(window.templateList()->count(), 0);
        QVERIFY(seams.noBoxNorRefusal());
        // The id is read while the template object is still at hand. After the cache reopens, the
        // test goes by the id and no longer uses the pointer.
        const int id = dated->getId();
        // The journal is opened anew, so the two checks below look at what was stored and not at
        // objects left in memory.
        cache.reopen();
        QVERIFY(cache->getRecordTemplate(id));
        QCOMPARE(cache->getCountTemplateInstancesForTemplate(id), 1);
    }

    // A category of the filter or a template of the list deleted in another
    // window leaves its list when the writer comes back to the timeline, or
    // at the next Refresh, which says what left: the timeline no longer shows
    // nothing for it without a word.
    void whatAnotherWindowDeletedLeavesTheListsWithAWord_data()
    {
        // The three rows cover a category alone, a template alone and both together, found either
        // on coming back to the window or by the refresh. The titles follow from what is left:
        // without the category all four entries show, and as long as the template stays its record
        // shows twice.
        QTest::addColumn<bool>("category");
        QTest::addColumn<bool>("tmpl");
        QTest::addColumn<bool>("backToTheWindow"); // else found by the Refresh
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("informative");
        QTest::addColumn<QStringList>("titles");
        const QStringList entries{"Recent", "Sea and sky", "Sky", "Work day"};
        QTest::newRow("category, back to the window")
            << true << false << true << "The category \"Work\" was deleted in another window."
            << "The timeline is shown without it." << (entries + QStringList{"Morning", "Morning"});
        QTest::newRow("template, at Refresh")
            << false << true << false << "The template \"Weight\" was deleted in another window."
            << "The timeline is shown without it." << QStringList{"Sea and sky", "Work day"};
        QTest::newRow("both, back to the window")
            << true << true << true
            << "The category \"Work\" and the template \"Weight\" were deleted in another window."
            << "The timeline is shown without them." << entries;
    }
    void whatAnotherWindowDeletedLeavesTheListsWithAWord()
    {
        QFETCH(bool, category);
        QFETCH(bool, tmpl);
        QFETCH(bool, backToTheWindow);
        QFETCH(QString, message);
        FreshCache cache;
        QVERIFY(fillJournal(cache));
        RcTemplate *weight = makeTemplate(QStringLiteral("Weight"), {{Field::Date, QStringLiteral("When"), false}});
        QVERIFY(weight);
        QVERIFY(makeRecord(weight, QStringLiteral("Morning"), QDateTime(QDate(2011, 1, 2), QTime(7, 0))));
        WindowTimeline window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Category 3 lets "Sea and sky" and "Work day" through. The filter concerns entries only,
        // so the record "Morning" shows as well.
        window.categoryList()->addCategory(3); // "Work"
        window.templateList()->addTemplate(weight);
        window.templateList()->addTemplate(weight); // listed twice (its records show twice), named once
        SeamRecorder seams;
        // This first refresh puts the filter to work and gives the state before the deletion, so
        // that the later change can be put down to it.
        toolButton(&window, "refreshButton")->click();
        QStringList before = titlesOnPage();
        before.sort();
        QCOMPARE(before, (QStringList{"Morning", "Morning", "Sea and sky", "Work day"}));

        // Another window deletes them.
        QWidget other;
        other.show();
        // The timeline window must lose the focus for real, or activating it later would be no
        // change and nothing would look for deletions.
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        if (category)
            QVERIFY(cache->deleteCategory(3));
        // The answer must be 1, that is, the deletion took place; otherwise the checks that follow
        // would be about a template still there.
        if (tmpl)
            QCOMPARE(cache->deleteRcTemplate(weight->getId()), 1);
        if (backToTheWindow) {
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // On coming back the lists are already shorter, before any refresh. What was not
            // deleted stays: one category, or two rows for the template listed twice.
            QCOMPARE(window.categoryList()->count(), category ? 0 : 1);
            QCOMPARE(window.templateList()->count(), tmpl ? 0 : 2);
        }
        QVERIFY(!seams.wasTold(message)); // said when the timeline is built without them
        // Coming back must not open a box of any kind, not just not this message.
        QVERIFY(seams.boxes().isEmpty());

        toolButton(&window, "refreshButton")->click();
        // One message for everything that left, even though the template stood in the list twice.
        QCOMPARE(seams.told(message).size(), 1);
        QTEST(seams.told(message).first().informativeText, "informative");
        QCOMPARE(window.categoryList()->count(), category ? 0 : 1);
        // The rows on screen and the list that the filter works with are separate, so both are
        // checked: one may not lose the category while the other keeps it.
        QCOMPARE(window.categoryList()->categoryList.size(), category ? 0 : 1);
        QCOMPARE(window.templateList()->templateIds(),
                 tmpl ? QList<int>() : QList<int>({weight->getId(), weight->getId()}));
        QFETCH(QStringList, titles);
        // Both sides are sorted, because the test is about which titles show and how often, not
        // about their order.
        titles.sort();
        QStringList shown = titlesOnPage();
        shown.sort();
        QCOMPARE(shown, titles);

        // Said once.
        toolButton(&window, "refreshButton")->click();
        // The count covers the whole test, so it must still be 1 after another refresh.
        QCOMPARE(seams.told(message).size(), 1);
    }

    // "Remove a template" leaves a row nobody chose: one that the list's
    // focus made current, or one clicked and unselected again with Ctrl.
    void removingLeavesATemplateNobodyChose_data()
    {
        // Two ways to reach the same state: a row that is current but not selected.
        QTest::addColumn<bool>("unselectedByClick");
        QTest::newRow("focus") << false;
        QTest::newRow("Ctrl+click") << true;
    }
    void removingLeavesATemplateNobodyChose()
    {
        QFETCH(bool, unselectedByClick);
        FreshCache cache;
        SeamRecorder seams;
        RcTemplate *weight = makeTemplate(QStringLiteral("Weight"), {{Field::Date, QStringLiteral("When"), false}});
        RcTemplate *steps = makeTemplate(QStringLiteral("Steps"), {{Field::Date, QStringLiteral("When"), false}});
        QVERIFY(weight && steps);
        WindowTimeline window;
        TimelineTemplateList *list = window.templateList();
        list->addTemplate(weight);
        list->addTemplate(steps);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Row 1, "Steps", is made the current row without being chosen. Removal must go by the
        // selection: going by the current row would take "Steps" away here.
        QVERIFY(leaveUnchosen(list, list->model()->index(1, 0), unselectedByClick));
        actionNamed(&window, QStringLiteral("Remove a template"))->trigger();
        QCOMPARE(list->templateIds(), QList<int>({weight->getId(), steps->getId()}));

        // Clicked, it is chosen and goes.
        const QModelIndex second = list->model()->index(1, 0);
        // The same row is now clicked, so the only difference from the attempt above is that it is
        // selected.
        clickRow(list, second);
        actionNamed(&window, QStringLiteral("Remove a template"))->trigger();
        QCOMPARE(list->templateIds(), QList<int>({weight->getId()}));
    }

    // Two windows live side by side, so pages with the same file name must lie in different
    // folders or one would overwrite the other.
    void eachWindowWritesItsPageIntoAPrivateFolderOfItsOwn()
    {
        FreshCache cache;
        QVERIFY(fillJournal(cache));
        QString firstFolder;
        {
            // The inner block ends the life of both windows before the last check, which looks for
            // the folder once its window is gone.
            WindowTimeline first;
            WindowTimeline second;
            firstFolder = QFileInfo(first.pagePath()).absolutePath();
            const QString secondFolder = QFileInfo(second.pagePath()).absolutePath();
            QVERIFY(firstFolder != secondFolder);
            for (const QString &folder : {firstFolder, secondFolder}) {
                // Inside the program's scratch folder, never the data folder or the working folder.
                QCOMPARE(QFileInfo(folder).absolutePath(), ScratchFolder::path());
                QVERIFY(!folder.startsWith(DataLocation::root()));
                // All the rights of the group and of others. The mask is applied to the folder's
                // permissions and must leave nothing, so the owner alone has access.
                const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                        | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                        | QFileDevice::WriteOther | QFileDevice::ExeOther;
                QCOMPARE(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
                QVERIFY(QFileInfo::exists(folder + QStringLiteral("/timeline.html")));
                // The widget's scripts lie beside each window's page, so the page can load them
                // from its own folder.
                QVERIFY(QFileInfo::exists(folder + QStringLiteral("/jq-timeline.js")));
                QVERIFY(QFileInfo::exists(folder + QStringLiteral("/timeline_js/timeline-api.js")));
            }
            QVERIFY(!QFileInfo::exists(DataLocation::root() + QStringLiteral("/timeline.html")));
        }
        // The window's folder goes with the window.
        QVERIFY(!QFileInfo::exists(firstFolder));
    }

    void aPageThatCannotBeWrittenIsReported()
    {
        FreshCache cache;
        QVERIFY(fillJournal(cache));
        // Made before the window, so it would also catch a message from the constructor. The check
        // after that shows that the first page was written without trouble.
        SeamRecorder seams;
        WindowTimeline window;
        QVERIFY(seams.noBoxNorRefusal());
        const QString folder = QFileInfo(window.pagePath()).absolutePath();
        // Something that is not a folder where the page's folder was.
        QVERIFY(QDir(folder).removeRecursively());
        // A plain file now stands where the folder was, so the folder cannot be made again and
        // nothing can be opened beneath it. Taking away rights would not do: a test run as root
        // would write all the same.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        window.refreshTimeline();
        const QList<Seams::MessageRequest> told = seams.told(QStringLiteral("The timeline page could not be written."));
        QCOMPARE(told.size(), 1);
        // The message must say which folder could not be written to, not just that something
        // failed.
        QVERIFY(told.first().informativeText.contains(folder));
        QFile::remove(folder);
    }

    void closingKeepsTheGeometryAndANewWindowStartsAfresh()
    {
        FreshCache cache;
        QVERIFY(fillJournal(cache));
        // Made on the heap, because the window deletes itself when it is closed; a window on the
        // stack would be destroyed twice. The QPointer turns null at that moment and tells the
        // test.
        QPointer<WindowTimeline> first = new WindowTimeline;
        first->show();
        first->move(140, 120);
        first->resize(700, 500);
        first->zoominTimeline();
        first->addChosenTag(1);
        // Goes through the menu action, as a writer would, and not straight through close.
        actionNamed(first, QStringLiteral("&Close Timeline Window"))->trigger();
        QTRY_VERIFY(first.isNull()); // closing lets the window and its web view go
        QSettings settings;
        // The settings were empty when the test began, so this size can only come from the window
        // just closed.
        QCOMPARE(settings.value(QStringLiteral("TimelineWindow/size")).toSize(), QSize(700, 500));

        WindowTimeline second;
        QCOMPARE(second.size(), QSize(700, 500));
        // The first window had gone one zoom step further and chosen a tag. Neither is carried
        // over, only the geometry.
        QCOMPARE(second.zoomIndex(), 5);
        QCOMPARE(second.chosenTags()->count(), 0);
        QCOMPARE(second.templateList()->count(), 0);
    }

    // A first open, at the default size, shows the timeline: the filter tabs
    // give way (they scroll) before it does.
    void theTimelineKeepsTheLargerShareAtTheDefaultSize()
    {
        FreshCache cache;
        WindowTimeline window;
        // Holds because init cleared the settings: with a saved size the window would open at that
        // one.
        QCOMPARE(window.size(), QSize(600, 400));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Checked again once shown, because a layout that needs more room would make the window
        // grow beyond its default height.
        QCOMPARE(window.height(), 400);
        auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("filterTabs"));
        QVERIFY(tabs && tabs->isVisible());
        QVERIFY2(window.view()->height() > tabs->height(),
                 qPrintable(QStringLiteral("timeline %1, tabs %2").arg(window.view()->height()).arg(tabs->height())));
        // What a tab no longer shows at once, it scrolls to.
        auto *page = window.findChild<QScrollArea *>(QStringLiteral("advancedScroll"));
        auto *lowest = window.findChild<QComboBox *>(QStringLiteral("categoryModeCombo"));
        // An empty visible region means that the combo lies wholly outside what the scroll area
        // shows. This is needed for the last check to mean anything.
        QVERIFY(page && lowest && lowest->visibleRegion().isEmpty());
        page->ensureWidgetVisible(lowest);
        QVERIFY(!lowest->visibleRegion().isEmpty());
    }

    // The button and the menu action lead to the same place. The second use opens another wizard
    // and does not bring up the first again, so two are found.
    void patternsOpenThePatternAnalysis()
    {
        FreshCache cache;
        WindowTimeline window;
        toolButton(&window, "patternsButton")->click();
        actionNamed(&window, QStringLiteral("&Pattern Analyst..."))->trigger();
        const QList<WizardPatternAnalyst *> wizards = window.findChildren<WizardPatternAnalyst *>();
        QCOMPARE(wizards.size(), 2);
        // Not modal, so the writer can go on using the timeline while a wizard is open.
        QVERIFY(wizards.at(0)->isVisible() && !wizards.at(0)->isModal());
    }

    // The page centres on the latest event the filter lets through (today
    // when there is none), and keeps the date it shows at the centre when
    // the window is resized.
    void theTimelineCentresOnTheLatestEventAndKeepsIt_data()
    {
        QTest::addColumn<bool>("entries");
        QTest::addColumn<int>("tag"); // 0: no filter
        QTest::addColumn<QString>("centre");
        // The texts end in "Z", so they are read as UTC and give the same milliseconds in any time
        // zone.
        const auto ms = [](const char *utc) {
            return QString::number(QDateTime::fromString(QLatin1String(utc), Qt::ISODate).toMSecsSinceEpoch());
        };
        QTest::newRow("every entry") << true << 0 << ms("2024-05-01T12:00:00Z");
        // Tag 1 is borne by "Sea and sky" alone, so the centre moves back to 2009 although the
        // journal has later entries.
        QTest::newRow("one tag") << true << 1 << ms("2009-03-05T10:00:00Z");
        // With "now" the moment is asked of the page at each reading, so the test does not go
        // stale while it waits.
        QTest::newRow("no entry") << false << 0 << "now";
    }
    void theTimelineCentresOnTheLatestEventAndKeepsIt()
    {
        QFETCH(bool, entries);
        QFETCH(int, tag);
        QFETCH(QString, centre);
        FreshCache cache;
        if (entries)
            QVERIFY(fillJournal(cache));
        WindowTimeline window;
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The widget has to be drawn before its band can be asked for positions, and before the
        // page can be marked below.
        QVERIFY2(window.view()->waitForBands(), "the timeline widget drew no bands");
        if (tag) {
            window.addChosenTag(tag);
            // The mark is lost with the old document. Without it, the three bands of the old page
            // would be taken for those of the new one.
            window.view()->evaluate(QStringLiteral("document.documentElement.setAttribute('data-before-zoom', '')"));
            window.refreshTimeline();
            QTRY_COMPARE_WITH_TIMEOUT(bandsAfterZoom(window.view()), 3, 15000);
        }
        // Polled, because the widget may still be placing its bands when they are first found.
        QTRY_VERIFY_WITH_TIMEOUT(nearCentre(window.view(), centre), 5000);
        const int before = blockWidth(window.view());
        window.resize(1400, 700);
        // The window grows from 600 to 1400 pixels, so a block more than 400 wider shows that the
        // new size has reached the page. Testing the centre before that would test the old layout.
        QTRY_VERIFY_WITH_TIMEOUT(blockWidth(window.view()) > before + 400, 5000);
        QTest::qWait(400); // the page lays the widget out after the window settles
        QTRY_VERIFY_WITH_TIMEOUT(nearCentre(window.view(), centre), 5000);
        window.resize(700, 450);
        // At 700 the window is 100 wider than at the start, so less than 200 over the first width
        // tells this layout from the wide one before it.
        QTRY_VERIFY_WITH_TIMEOUT(blockWidth(window.view()) < before + 200, 5000);
        QTest::qWait(400);
        // Checked after growing and again after shrinking, so an error that adds up with each
        // resize would show here.
        QTRY_VERIFY_WITH_TIMEOUT(nearCentre(window.view(), centre), 5000);
    }

    void theWidgetDrawsInTheWindow()
    {
        FreshCache cache;
        QVERIFY(fillJournal(cache));
        WindowTimeline window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The bands of the first page must be there before the zoom, so that the mark is set on a
        // page that was really drawn.
        QVERIFY2(window.view()->waitForBands(), "the timeline widget drew no bands");
        // The zoom loads the page again, and the page drawn before stays until
        // the new one replaces it: mark it, so only the new page's bands count.
        window.view()->evaluate(QStringLiteral("document.documentElement.setAttribute('data-before-zoom', '')"));
        window.zoominTimeline();
        // The reading goes from -1, while the marked page shows, to 0, once the new document is
        // there but not drawn, and then to 3. Only the last one ends the wait.
        QTRY_COMPARE_WITH_TIMEOUT(bandsAfterZoom(window.view()), 3, 15000);
    }
};

MERIDANE_TEST_MAIN(TestWindowTimeline)
#include "tst_windowtimeline.moc"
