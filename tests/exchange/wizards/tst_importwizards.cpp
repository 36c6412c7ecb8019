// The import wizards walked page by page offscreen, as the writer does: the
// storing page is reached once (Back and Continue there store nothing
// more), a refused file cannot be imported, a cancelled import stores
// nothing, and the results name the real counts.
#include "base/quotedtext.h"
#include "base/seams.h"
#include "exchange/exchangelimits.h"
#include "exchange/wizards/bookmarkimportwizard.h"
#include "exchange/wizards/exportwizard.h"
#include "exchange/wizards/journalexportwizard.h"
#include "exchange/wizards/journalimportwizard.h"
#include "exchange/wizards/promptimportwizard.h"
#include "exchange/wizards/recordimportwizard.h"
#include "exchange/wizards/wizardprogress.h"
#include "freshcache.h"
#include "journals/windowlinks.h"
#include "model/kvcollectionprompt.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibraryprompt.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "seamrecorder.h"
#include "journalondisk.h"
#include "writelock.h"
#include "nonregulartargets.h"
#include "pipewatchdog.h"
#include "storage/kvdbbuffer.h"
#include "testdatabases.h"
#include "tabwalk.h"
#include "testmain.h"
#include "wizardwalker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScreen>
#include <QListWidget>
#include <QPointer>
#include <QProgressDialog>
#include <QRadioButton>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace WizardWalker;
using ExchangeFixture::dataPath;

namespace {
// A name as long as a file may give one (what a line field holds whole),
// ending in words that must not be lost.
QString longestName()
{
    // The tail is 8 characters long and is put on after the cut, so a reader that trims an
    // overlong name loses exactly these words and the comparison shows it.
    const QString end = QStringLiteral(" the end");
    // The repeated digits make 40,000 characters, cut to the limit less the tail. With a limit of
    // 32,767 that is 32,759 digits plus 8, which makes a name of exactly 32,767. The 4000 repeats
    // must stay enough to reach the limit: if the limit rises past 40,008, the name is silently
    // shorter than the longest one allowed.
    return QStringLiteral("0123456789").repeated(4000).left(ExchangeLimits::kMaxLineChars - end.size()) + end;
}

// Rich text as the writer reads it (no invisible isolates around names).
QString shownText(const QString &html)
{
    // Parsing the HTML and taking its plain text decodes the entities, so "Nature::Birds &amp;
    // Bees" on a page compares equal to "Nature::Birds & Bees" in a test. The isolates are removed
    // last, because they would otherwise sit between a quotation mark and its name and break a
    // plain contains().
    return QuotedText::withoutIsolates(QTextDocumentFragment::fromHtml(html).toPlainText());
}

// Whether the writer sees every line of the widget as the window shows it,
// without scrolling anything: a label is as tall as its text needs, and the
// widget's top and bottom rows lie within every widget it sits in up to its
// window (a scroll area's viewport included).
bool seenWithoutScrolling(QWidget *widget)
{
    // Only a wrapping label needs this check: its height depends on the width it was given, so a
    // layout can leave it fewer lines than its text takes. Other widgets go straight on to the
    // geometry check.
    auto *label = qobject_cast<QLabel *>(widget);
    if (label && label->wordWrap() && label->height() < label->heightForWidth(label->width()))
        return false;
    // The rectangle starts in the widget's own coordinates and is moved into each parent's
    // coordinates in turn. A label 40 high at y 180 in a viewport 200 high covers rows 180 to 219
    // and fails there, even if the window itself is tall enough.
    QRect shown = widget->rect();
    // A widget without a parent is a window, so inside the loop parentWidget() is never null. The
    // window itself is not measured against anything: whether it fits the screen is for the caller
    // to check.
    for (const QWidget *w = widget; !w->isWindow(); w = w->parentWidget()) {
        shown.translate(w->pos());
        if (!w->parentWidget()->rect().contains(shown))
            return false;
    }
    return true;
}

// The widget's place in the window, for a failure's message.
QString geometryIn(QWidget *widget, QWidget *window)
{
    // The position is taken relative to the window, not to the direct parent, so the numbers for
    // widgets in different containers can be compared with each other in one message.
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return QStringLiteral("%1x%2 at (%3, %4) of %5x%6")
        .arg(widget->width())
        .arg(widget->height())
        .arg(at.x())
        .arg(at.y())
        .arg(window->width())
        .arg(window->height());
}
} // namespace

// Drives the import wizards, and for the help text the export wizards too, through their real
// pages and buttons against a throwaway journal. A test sets up the journal and the seam recorder
// first and the wizard last, so the wizard is destroyed while the other two still exist. Results
// are checked twice, in the page's words and in the database, usually as a difference from a count
// taken before the import, so that nothing rests on what a new journal already holds.
class TestImportWizards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test knows this slot by its name and does not run it as a test of its own.
    void cleanup();
    void journalXmlImportStoresOnce();
    void journalImportNeedsAChoiceAndAFile();
    void journalImportRefusesBrokenFile();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs the test once
    // for each row. The pairing is by name alone, so both must be renamed together.
    void journalXmlImportNamesWhatTheJournalLacks_data();
    void journalXmlImportNamesWhatTheJournalLacks();
    void journalXmlReviewBoundsWhatItNames();
    void journalXmlReviewShowsWhatTheJournalLacksAtItsFirstSize_data();
    void journalXmlReviewShowsWhatTheJournalLacksAtItsFirstSize();
    void fileStepsNameWhatIsThere_data();
    void fileStepsNameWhatIsThere();
    void journalFolderImportListsWhatItStores_data();
    void journalFolderImportListsWhatItStores();
    void journalFileImportTakesTextAsText_data();
    void journalFileImportTakesTextAsText();
    void journalImportCountsTheEntriesThatContinueAFile_data();
    void journalImportCountsTheEntriesThatContinueAFile();
    void cancelledJournalImportStoresNothing();
    void refusedJournalImportCanBeTriedAgain();
    void journalImportOnAFullDiskSaysWhy_data();
    void journalImportOnAFullDiskSaysWhy();
    void promptXmlImportUnderTheNameGiven();
    void libraryNamePageTabsOnFromTheDescription_data();
    void libraryNamePageTabsOnFromTheDescription();
    void promptCsvImport_data();
    void promptCsvImport();
    void bookmarkImport();
    void bookmarkImportCountsAndNamesWhatItLeavesOut_data();
    void bookmarkImportCountsAndNamesWhatItLeavesOut();
    void importsCountWhatTheyStored_data();
    void importsCountWhatTheyStored();
    void bookmarkImportFitsItsDefaultSize();
    void bookmarkImportKeepsTheNameAndDescriptionAsRead_data();
    void bookmarkImportKeepsTheNameAndDescriptionAsRead();
    void promptImportKeepsTheNameAndDescriptionAsRead_data();
    void promptImportKeepsTheNameAndDescriptionAsRead();
    void recordImport_data();
    void recordImport();
    void recordImportKeepsTheNameAsRead_data();
    void recordImportKeepsTheNameAsRead();
    void aValueLongerThanItsFieldIsRefusedOnTheReview_data();
    void aValueLongerThanItsFieldIsRefusedOnTheReview();
    void helpAlternatesWithTheApology();
    void helpShowsItsMarkupFormatted_data();
    void helpShowsItsMarkupFormatted();

private:
    // Picks the source by the text the combo shows, as the constants of the wizard spell it. The
    // text goes through QLatin1String, so a source name outside Latin-1 would not match its item.
    static void chooseSource(WizardImportJournals *wizard, const char *source)
    {
        auto *combo = child<QComboBox>(wizard, "choiceCombo");
        combo->setCurrentText(QLatin1String(source));
    }
    // The wizard on the review of a journals XML file.
    static void reviewXmlFile(WizardImportJournals *wizard, const QString &path)
    {
        // A QVERIFY that fails in here leaves only this helper: the failure is recorded, but the
        // calling test runs on. That is why several callers check the page name straight
        // afterwards, before they read labels that exist only for the review.
        chooseSource(wizard, WizardImportJournals::SourceXml);
        QVERIFY(next(wizard));
        child<QLineEdit>(wizard, "fileEdit")->setText(path);
        QVERIFY(next(wizard));
    }
};

// Runs after each test and after each data row, also when a QVERIFY ended the test early, so the
// tests need no clean-up of their own. It matters because the observer and the chooser are set for
// the whole program and the lambdas given to them hold references to a test's local variables.
// Left in place, they would be called in a later test with those variables gone.
void TestImportWizards::cleanup()
{
    WizardProgress::setObserver({});
    WindowLinks::setChooser(WindowLinks::Chooser::TemplateFolder, nullptr);
    Seams::resetAll();
}

void TestImportWizards::journalXmlImportStoresOnce()
{
    FreshCache cache;
    QVERIFY(cache.isReady());
    SeamRecorder seams;
    // Counted before the wizard exists, so the later checks compare with "before" and "before + 2"
    // instead of a fixed number of entries.
    const int before = FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls"));
    WizardImportJournals wizard(nullptr);
    wizard.show();
    chooseSource(&wizard, WizardImportJournals::SourceXml);
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IJ_SelectJournalSource"));
    // One page serves the sources of both kinds and shows the field that fits the choice made on
    // the page before: a file for XML, a folder for the folder sources. Both fields exist at the
    // same time, so visibility is what tells them apart.
    QVERIFY(child(&wizard, "fileEdit")->isVisible());
    QVERIFY(!child(&wizard, "folderEdit")->isVisible());
    child<QLineEdit>(&wizard, "fileEdit")->setText(dataPath(QStringLiteral("journals.xml")));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IJ_ReviewPage"));
    // The review has read the file and lists its two entries, while the count on the next line
    // proves that reading has not yet written anything.
    QCOMPARE(child<QListWidget>(&wizard, "reviewList")->count(), 2);
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls")), before);

    // Back and Continue before the storing page store nothing.
    QVERIFY(back(&wizard));
    QVERIFY(next(&wizard));
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls")), before);

    // This is the step that stores: entering the results page runs the import. From here on the
    // count may rise once and then has to stay.
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IJ_ImportResults"));
    QCOMPARE(wizard.storedCount(), 2);
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls")), before + 2);
    QVERIFY(pageText(&wizard).contains(QStringLiteral("Number of entries imported: 2")));
    QVERIFY(pageText(&wizard).contains(QStringLiteral("Import Complete")));

    // The way back ends at the storing page, and entering it again stores nothing more.
    QVERIFY(!wizard.button(QWizard::BackButton)->isEnabled());
    QVERIFY(!back(&wizard));
    // The slots are called directly because QWizard::back() does not ask whether the button is
    // enabled. This gets past the disabled button checked above, and the count must still be
    // "before + 2" after the results page has been entered again.
    wizard.back();
    wizard.next();
    QCOMPARE(pageName(&wizard), QStringLiteral("IJ_ImportResults"));
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls")), before + 2);
    QCOMPARE(wizard.button(QWizard::FinishButton)->text(), QStringLiteral("Done"));
}

void TestImportWizards::journalImportNeedsAChoiceAndAFile()
{
    FreshCache cache;
    SeamRecorder seams;
    WizardImportJournals wizard(nullptr);
    wizard.show();
    // The wizard replaces Qt's own button texts. They are checked once here and, for the last
    // button, in journalXmlImportStoresOnce().
    QCOMPARE(wizard.button(QWizard::NextButton)->text(), QStringLiteral("Continue"));
    QCOMPARE(wizard.button(QWizard::BackButton)->text(), QStringLiteral("Go Back"));
    // "Choose Input Source" names no source.
    QVERIFY(!canGoOn(&wizard));
    chooseSource(&wizard, WizardImportJournals::SourceText);
    QVERIFY(canGoOn(&wizard));
    QVERIFY(next(&wizard));
    // Continue is closed while the file field is empty. Any text opens it, even a path that does
    // not exist, because the page looks at the disk only when Continue is pressed.
    QVERIFY(!canGoOn(&wizard));
    // A file that is not there is named, and the page stays.
    const QString missing = ExchangeFixture::freshFolder() + QStringLiteral("/missing.txt");
    child<QLineEdit>(&wizard, "fileEdit")->setText(missing);
    QVERIFY(canGoOn(&wizard));
    // Pressing Continue is refused with exactly one message. The page does not change, so the same
    // field can be filled again in the steps below.
    QVERIFY(!next(&wizard));
    QCOMPARE(seams.messages.size(), 1);
    QVERIFY(seams.messages.first().text.contains(QStringLiteral("missing.txt")));
    // A chosen file fills the field; a cancelled dialog keeps it.
    seams.fileAnswers.enqueue({dataPath(QStringLiteral("entry.txt"))});
    QTest::mouseClick(child<QPushButton>(&wizard, "fileButton"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(&wizard, "fileEdit")->text(), dataPath(QStringLiteral("entry.txt")));
    QTest::mouseClick(child<QPushButton>(&wizard, "fileButton"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(&wizard, "fileEdit")->text(), dataPath(QStringLiteral("entry.txt")));
    // The first step reaches the review and the second stores the one entry.
    QVERIFY(next(&wizard));
    QVERIFY(next(&wizard));
    QCOMPARE(wizard.storedCount(), 1);
    QVERIFY(pageText(&wizard).contains(QStringLiteral("Path of File: ")));
}

void TestImportWizards::journalImportRefusesBrokenFile()
{
    FreshCache cache;
    SeamRecorder seams;
    const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/broken.xml");
    // The file breaks off inside the second title, after a first entry that is complete. The
    // review must still list nothing, since a file is taken whole or not at all: listing "One"
    // would offer half a file for import.
    QVERIFY(ExchangeFixture::writeAll(
        path, "<?xml version=\"1.0\"?>\n<journals>\n<journal><title>One</title></journal>\n<journal><title>Two"));
    WizardImportJournals wizard(nullptr);
    wizard.show();
    chooseSource(&wizard, WizardImportJournals::SourceXml);
    QVERIFY(next(&wizard));
    child<QLineEdit>(&wizard, "fileEdit")->setText(path);
    // The step itself succeeds. A broken file is not refused on the file page but on the review,
    // which shows the cause and keeps Continue closed.
    QVERIFY(next(&wizard));
    // The cause is named, nothing is listed and nothing can be imported.
    const QString status = child<QLabel>(&wizard, "statusLabel")->text();
    QVERIFY2(status.contains(QStringLiteral("line")), qPrintable(status));
    QCOMPARE(child<QListWidget>(&wizard, "reviewList")->count(), 0);
    QVERIFY(!canGoOn(&wizard));
}

// An entry filed under a category, a type and a subtype the journal lacks:
// the review names them before anything is stored and offers to create the
// categories (not ticked: none is created); the result says what was
// created and what was left out of which entries.
void TestImportWizards::journalXmlImportNamesWhatTheJournalLacks_data()
{
    QTest::addColumn<bool>("make");
    QTest::newRow("categories left out") << false;
    QTest::newRow("categories created") << true;
}

void TestImportWizards::journalXmlImportNamesWhatTheJournalLacks()
{
    QFETCH(bool, make);
    FreshCache cache;
    SeamRecorder seams;
    const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/elsewhere.xml");
    // Entry One names Nature, Family and Work; entry Two names Nature::Birds & Bees and Nature.
    // The journal lacks only the two Nature paths, which gives "Nature" 2 entries and its child 1
    // entry. Of the two type pairs only Hobby with Chess is missing, in 1 entry, so the notice
    // must not mention Work with Ideas.
    QVERIFY(ExchangeFixture::writeAll(
        path, "<?xml version=\"1.0\"?>\n<journals>"
              "<journal><title>One</title><category><value>Nature</value></category>"
              "<category><value>Family</value></category><category><value>Work</value></category>"
              "<type_subtype><type>Work</type><subtype>Ideas</subtype></type_subtype></journal>"
              "<journal><title>Two</title><category><value>Nature::Birds &amp; Bees</value></category>"
              "<category><value>Nature</value></category>"
              "<type_subtype><type>Hobby</type><subtype>Chess</subtype></type_subtype></journal>"
              "</journals>\n"));
    const int categories = FreshCache::count(QStringLiteral("SELECT count(*) FROM cats"));
    WizardImportJournals wizard(nullptr);
    wizard.show();
    reviewXmlFile(&wizard, path);
    QCOMPARE(pageName(&wizard), QStringLiteral("IJ_ReviewPage"));
    // The label holds HTML with escaped names, so its text is turned into plain words before the
    // names are looked for.
    const QString review = shownText(child<QLabel>(&wizard, "gapsLabel")->text());
    for (const char *named : {"\"Nature\" (2 entries)", "\"Nature::Birds & Bees\" (1 entry)",
                              "the journal type \"Hobby\" with its subtype \"Chess\" (1 entry)",
                              "filed under the default subtype \"General\" of the journal type \"Personal\""})
        QVERIFY2(review.contains(QLatin1String(named)), qPrintable(review));
    // Family exists in the journal. Naming it would mean that the notice lists whatever the file
    // uses and not just what is lacking.
    QVERIFY2(!review.contains(QStringLiteral("\"Family\"")), qPrintable(review));
    auto *box = child<QCheckBox>(&wizard, "makeCategoriesBox");
    QVERIFY(box->isVisible());
    // The box starts unticked, so a writer who only presses Continue gets no new categories. The
    // row then sets it either way before the storing step reads it.
    QVERIFY(!box->isChecked());
    QCOMPARE(box->text(), QStringLiteral("Create the missing categories"));
    box->setChecked(make);

    QVERIFY(next(&wizard));
    QCOMPARE(wizard.storedCount(), 2);
    const QString result = shownText(pageText(&wizard));
    // Counts the category links of the entry with this title. The title is put straight into the
    // SQL text, so it must not hold a quotation mark.
    const auto linked = [](const char *title) {
        return FreshCache::count(QStringLiteral("SELECT count(*) FROM jnl2cat l JOIN jnls j ON j.jnl_id = l.jnl_id "
                                                "WHERE j.jnl_title = '%1'")
                                     .arg(QLatin1String(title)));
    };
    if (make) {
        // Two categories are added, Nature and the child below it, although the file names Nature
        // twice. With both there, One is linked to 3 categories (Nature, Family, Work) and Two to
        // 2.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM cats")), categories + 2);
        QVERIFY2(result.contains(QStringLiteral("Created 2 categories that the journal lacked: \"Nature\", "
                                                "\"Nature::Birds & Bees\"")),
                 qPrintable(result));
        QVERIFY2(!result.contains(QStringLiteral("none was created")), qPrintable(result));
        QCOMPARE(linked("One"), 3);
        QCOMPARE(linked("Two"), 2);
        // Looks the new category up through the buffer in memory as well as in the table: the
        // windows read from the buffer, so a category that is only in the database would not be
        // found until the next load.
        QVERIFY(gpBuf->getCategoryFromFullString(QStringLiteral("Nature::Birds & Bees")));
    } else {
        // Without the box, One keeps the 2 links the journal can satisfy, Family and Work. Two
        // keeps none, because both of its categories are lacking, but it is stored all the same.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM cats")), categories);
        QVERIFY2(result.contains(QStringLiteral("Left out 2 categories that the journal lacks (none was created): "
                                                "\"Nature\" (2 entries), \"Nature::Birds & Bees\" (1 entry)")),
                 qPrintable(result));
        QCOMPARE(linked("One"), 2);
        QCOMPARE(linked("Two"), 0);
    }
    // Checked in both rows: the box is about categories only. A missing journal type is not
    // created either way, and its entry falls back to the default subtype.
    QVERIFY2(result.contains(QStringLiteral("Left out 1 journal type and subtype that the journal lacks: the "
                                            "journal type \"Hobby\" with its subtype \"Chess\" (1 entry); their "
                                            "entries were filed under the default subtype \"General\" of the "
                                            "journal type \"Personal\"")),
             qPrintable(result));
    // count() simply returns the one number the query gives, so here it reads a type id and not a
    // count.
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT type_id FROM jnls WHERE jnl_title = 'Two'")),
             gpBuf->getDefaultJournalSubtypeId());
}

// However much a file names that the journal lacks, the review shows a
// bounded list: the first names, elided, and how many more.
void TestImportWizards::journalXmlReviewBoundsWhatItNames()
{
    FreshCache cache;
    SeamRecorder seams;
    QByteArray document = "<?xml version=\"1.0\"?>\n<journals>";
    // A name of 5,000 characters stands first in the file, so it must take one of the places in
    // the list and be cut short there.
    const QByteArray longName(5000, 'x');
    document += "<journal><category><value>" + longName + "</value></category></journal>";
    // Each of the 40 entries lacks one category and one journal type of its own. The category
    // numbers are padded to two digits, which keeps "Missing 09" and "Missing 10" the same length
    // and easy to tell apart.
    for (int i = 1; i <= 40; ++i)
        document += "<journal><category><value>Missing " + QByteArray::number(i).rightJustified(2, '0')
                    + "</value></category><type_subtype><type>Kind " + QByteArray::number(i)
                    + "</type><subtype>s</subtype></type_subtype></journal>";
    document += "</journals>\n";
    const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/many.xml");
    QVERIFY(ExchangeFixture::writeAll(path, document));
    WizardImportJournals wizard(nullptr);
    wizard.show();
    reviewXmlFile(&wizard, path);
    const QString review = shownText(child<QLabel>(&wizard, "gapsLabel")->text());
    // The list names 10 and counts the rest. The categories are the long name and Missing 01 to
    // Missing 40, 41 in all: the long one and 01 to 09 fill the ten places, so 10 is the first
    // left out and 31 remain. The 40 types leave 30. The order is the file's: sorted by name,
    // Missing 10 would have been shown.
    QVERIFY2(review.contains(QStringLiteral("41 categories that the journal lacks")), qPrintable(review));
    QVERIFY2(review.contains(QStringLiteral("\"Missing 09\"")), qPrintable(review));
    QVERIFY2(!review.contains(QStringLiteral("\"Missing 10\"")), qPrintable(review));
    QVERIFY2(review.contains(QStringLiteral(" and 31 more")), qPrintable(review));
    QVERIFY2(review.contains(QStringLiteral(" and 30 more")), qPrintable(review));
    // The failure message is cut to 200 characters, since a notice that did hold the whole name
    // would flood the test's output.
    QVERIFY2(!review.contains(QString::fromLatin1(longName)), qPrintable(review.left(200)));
    // 4,000 is less than the long name alone, so this bound cannot hold if any line shows that
    // name uncut.
    QVERIFY(review.size() < 4000);
}

// At the wizard's first size, the review of a file that names what the
// journal lacks shows every word of it and the box that creates the missing
// categories without any scrolling: the list of entries gives up its room
// (and scrolls, however many entries the file holds).
void TestImportWizards::journalXmlReviewShowsWhatTheJournalLacksAtItsFirstSize_data()
{
    // The rows differ in what competes for the room: one entry leaves the list nearly empty, 60
    // entries would fill far more than its height, and the last row makes the notice itself long.
    QTest::addColumn<int>("entries");
    QTest::addColumn<QByteArray>("filed"); // what each entry names
    QTest::addColumn<QString>("named");    // a line of the notice
    const QByteArray fieldwork = "<category><value>Work::Fieldwork</value></category>";
    QTest::newRow("one missing category, one entry")
        << 1 << fieldwork << QStringLiteral("1 category that the journal lacks: \"Work::Fieldwork\" (1 entry)");
    // Sixty entries name the same category. It is one missing category used 60 times, so the first
    // number stays 1 and only the count in brackets grows.
    QTest::newRow("one missing category, 60 entries")
        << 60 << fieldwork << QStringLiteral("1 category that the journal lacks: \"Work::Fieldwork\" (60 entries)");
    // Three paragraphs, more than the list can make room for.
    QTest::newRow("categories, a path that names none and a journal type")
        << 6
        << QByteArray("<category><value>Nature</value></category><category><value>Nature::Birds</value></category>"
                      "<category><value>::</value></category>"
                      "<type_subtype><type>Hobby</type><subtype>Chess</subtype></type_subtype>")
        << QStringLiteral("1 journal type and subtype that the journal lacks");
}

void TestImportWizards::journalXmlReviewShowsWhatTheJournalLacksAtItsFirstSize()
{
    QFETCH(int, entries);
    QFETCH(QByteArray, filed);
    QFETCH(QString, named);
    FreshCache cache;
    SeamRecorder seams;
    const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/elsewhere.xml");
    QByteArray document = "<?xml version=\"1.0\"?>\n<journals>";
    // The entries differ only in their titles, so each of them names the same missing things and
    // the number of entries is the one thing that varies between the first two rows.
    for (int i = 1; i <= entries; ++i)
        document += "<journal><title>Entry " + QByteArray::number(i) + "</title>" + filed + "</journal>";
    document += "</journals>\n";
    QVERIFY(ExchangeFixture::writeAll(path, document));
    WizardImportJournals wizard(nullptr);
    wizard.show();
    // Until the window is exposed its size is not the one the writer would see, and the size
    // remembered on the next line is what the later checks measure against.
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    const QSize opened = wizard.size();
    reviewXmlFile(&wizard, path);
    QCOMPARE(pageName(&wizard), QStringLiteral("IJ_ReviewPage"));
    // The review's texts are set while the page is entered, and the layout follows through posted
    // events. They are handled before anything is measured.
    QCoreApplication::processEvents();
    auto *gaps = child<QLabel>(&wizard, "gapsLabel");
    QVERIFY2(shownText(gaps->text()).contains(named), qPrintable(shownText(gaps->text())));
    auto *box = child<QCheckBox>(&wizard, "makeCategoriesBox");
    auto *list = child<QListWidget>(&wizard, "reviewList");
    QCOMPARE(list->count(), entries);
    // The casts give the list one element type: the compiler cannot deduce it from three different
    // widget classes. A hidden widget is reported by its object name.
    for (QWidget *widget : {static_cast<QWidget *>(gaps), static_cast<QWidget *>(box), static_cast<QWidget *>(list)})
        QVERIFY2(widget->isVisible(), widget->objectName().toLatin1());
    // Tried again and again until it holds or the time runs out, because wrapped labels can need
    // more than one layout pass: a new width changes the height, which moves the widgets below.
    // The message gives the places of all three, so that a failure shows which one was pushed out.
    QTRY_VERIFY2(seenWithoutScrolling(gaps) && seenWithoutScrolling(box),
                 qPrintable(QStringLiteral("notice %1, box %2, page %3")
                                .arg(geometryIn(gaps, &wizard), geometryIn(box, &wizard),
                                     geometryIn(wizard.currentPage(), &wizard))));
    // The list shows an entry at the least, and scrolls to the others.
    QVERIFY(seenWithoutScrolling(list));
    // The viewport must hold at least one full row. A list squeezed to its frame would still count
    // as visible and pass the check above.
    QVERIFY(list->viewport()->height() >= list->sizeHintForRow(0));
    // The wizard keeps its first size unless the list gave up all its room
    // first (the page's subtitle, which names the file, takes more lines
    // for a longer path); it grows no wider, and stays within the screen.
    QCOMPARE(wizard.width(), opened.width());
    QVERIFY(wizard.height() <= wizard.screen()->availableGeometry().height());
    // Growing taller is accepted only as the last resort: if the height changed, the list must
    // already be at its minimum. A wizard that grew while the list still had room to give up fails
    // here.
    if (wizard.height() != opened.height())
        QCOMPARE(list->height(), list->minimumHeight());
}

// Each import wizard's file step, given a name that holds no file, says what
// is there: nothing ("There is no file"), or a named pipe, a link to one, a
// folder, a socket or a device, in the words every file reader of the
// program uses. The journal import's folder sources do the same for a
// folder. The step stays, and nothing ever waits on a pipe: a watchdog opens
// its other end after a while, so a wizard that opened it fails, not hangs.
void TestImportWizards::fileStepsNameWhatIsThere_data()
{
    // Seven file steps with seven kinds and two folder steps with five kinds give 59 rows. The
    // reason is a part of the message, so the same words are demanded from each wizard.
    QTest::addColumn<QString>("wizard");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    struct Kind
    {
        const char *kind;
        const char *reason;
    };
    // A plain file is not in this table, since it is what the step asks for. In the folder table
    // below, the file takes its place and the folder is left out.
    static const Kind asFile[] = {
        {"nothing", "There is no file"},
        {"named pipe", "is a named pipe, not a file"},
        {"link to named pipe", "is a symbolic link to a named pipe, not to a file"},
        {"folder", "is a folder, not a file"},
        {"link to folder", "is a symbolic link to a folder, not to a file"},
        {"socket", "is a socket, not a file"},
        {"device", "is a device, not a file"},
    };
    static const Kind asFolder[] = {
        {"nothing", "There is no folder"},
        {"named pipe", "is a named pipe, not a folder"},
        {"link to named pipe", "is a symbolic link to a named pipe, not to a folder"},
        {"file", "is a file, not a folder"},
        {"socket", "is a socket, not a folder"},
    };
    for (const char *wizard :
         {"journal XML", "journal text", "journal HTML", "prompt XML", "prompt CSV", "bookmark XBEL", "record XML"}) {
        for (const Kind &kind : asFile)
            QTest::addRow("%s: %s", wizard, kind.kind) << wizard << kind.kind << kind.reason;
    }
    for (const char *wizard : {"journal text folder", "journal HTML folder"}) {
        for (const Kind &kind : asFolder)
            QTest::addRow("%s: %s", wizard, kind.kind) << wizard << kind.kind << kind.reason;
    }
}

void TestImportWizards::fileStepsNameWhatIsThere()
{
    QFETCH(QString, wizard);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    FreshCache cache;
    // The recorder answers the message boxes in place of the writer, so a refused step returns at
    // once and its message can be read afterwards.
    SeamRecorder seams;
    const QString folder = ExchangeFixture::freshFolder();
    const QString path = folder + QStringLiteral("/named.xml");
    NonRegularTargets special;
    // Each kind is made under the same name, named.xml, so the ending promises a file in every row
    // and the wizard has to look at what is really there. For "nothing" no branch applies and the
    // path stays empty.
    if (kind == QLatin1String("file"))
        QVERIFY(ExchangeFixture::writeAll(path, "text"));
    else if (kind == QLatin1String("device") && !NonRegularTargets::canMakeDevices(folder))
        QSKIP("Device nodes can be made only as root.");
    else if (kind != QLatin1String("nothing"))
        QVERIFY(special.make(kind, path));

    std::unique_ptr<QWizard> shown;
    const bool folderSource = wizard.endsWith(QLatin1String(" folder"));
    if (wizard.startsWith(QLatin1String("journal"))) {
        // The raw pointer is kept beside the owning one because chooseSource() needs the journal
        // wizard's own type, while the rest of the test works on any QWizard.
        auto *journals = new WizardImportJournals(nullptr);
        shown.reset(journals);
        journals->show();
        // The last value is taken for any name that matched none before it, which among the rows
        // of the table is only "journal HTML folder".
        const char *source = wizard == QLatin1String("journal XML")           ? WizardImportJournals::SourceXml
                             : wizard == QLatin1String("journal text")        ? WizardImportJournals::SourceText
                             : wizard == QLatin1String("journal HTML")        ? WizardImportJournals::SourceHtml
                             : wizard == QLatin1String("journal text folder") ? WizardImportJournals::SourceTextFolder
                                                                              : WizardImportJournals::SourceHtmlFolder;
        chooseSource(journals, source);
        QVERIFY(next(journals));
    } else if (wizard.startsWith(QLatin1String("prompt"))) {
        shown = std::make_unique<WizardImportPrompts>(nullptr);
        shown->show();
        // The first radio button stands for the XML library and the second for comma-delimited
        // prompts. The journal and prompt wizards need this one step before their file page; the
        // bookmark and record wizards open on it.
        child<QRadioButton>(shown.get(), wizard.endsWith(QLatin1String("CSV")) ? "secondRadio" : "firstRadio")
            ->setChecked(true);
        QVERIFY(next(shown.get()));
    } else if (wizard.startsWith(QLatin1String("bookmark"))) {
        shown = std::make_unique<WizardImportBookmarks>(nullptr);
        shown->show();
    } else {
        shown = std::make_unique<WizardImportRecords>(nullptr);
        shown->show();
    }
    const QString before = pageName(shown.get());
    child<QLineEdit>(shown.get(), folderSource ? "folderEdit" : "fileEdit")->setText(path);
    // The field accepts the path as text, whatever lies there. What is checked next is therefore
    // the refusal when Continue is pressed, not a closed button.
    QVERIFY(canGoOn(shown.get()));
    {
        // Opening a pipe for reading waits until someone opens it for writing. After 5 seconds the
        // watchdog does so, which frees a wizard caught in such an open and sets fired(). The
        // braces end the watchdog as soon as the step is over.
        PipeWatchdog watchdog(path, O_WRONLY, std::chrono::seconds(5));
        QVERIFY(!next(shown.get()));
        QVERIFY2(!watchdog.fired(), "The wizard opened the named pipe and waited for a writer.");
    }
    QCOMPARE(pageName(shown.get()), before);
    QCOMPARE(seams.messages.size(), 1);
    const Seams::MessageRequest &told = seams.messages.first();
    // The reason may stand in the box's main text or in the smaller text below it, so both are
    // searched as one.
    const QString words = told.text + QLatin1Char('\n') + told.informativeText;
    QVERIFY2(words.contains(reason), qPrintable(words));
    // The path is named (a long one cut short in the box's first line).
    QVERIFY2(words.contains(path.left(40)), qPrintable(words));
    QCOMPARE(told.icon, QMessageBox::Warning);
    // What is there is never called missing.
    if (kind != QLatin1String("nothing"))
        QVERIFY2(!words.contains(QLatin1String("There is no")), qPrintable(words));
}

void TestImportWizards::journalFolderImportListsWhatItStores_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("listed");
    // A null filter means that the filter field is left as the wizard fills it. The names are
    // expected in the order shown, a.txt before NOTES.TXT, which is an order without regard to
    // case: by character code the capital N would come first.
    QTest::newRow("text files") << QByteArray(WizardImportJournals::SourceTextFolder) << QString()
                                << QStringList{QStringLiteral("a.txt"), QStringLiteral("NOTES.TXT")};
    QTest::newRow("html files") << QByteArray(WizardImportJournals::SourceHtmlFolder) << QString()
                                << QStringList{QStringLiteral("page.html")};
    // The typed filter has empty parts, stray blanks and capitals. It still works as the two
    // patterns *.html and *.TXT, and *.TXT finds a.txt too, because case does not count.
    QTest::newRow("filter typed") << QByteArray(WizardImportJournals::SourceTextFolder)
                                  << QStringLiteral(";; *.html ; *.TXT;")
                                  << QStringList{QStringLiteral("a.txt"), QStringLiteral("NOTES.TXT"),
                                                 QStringLiteral("page.html")};
}

void TestImportWizards::journalFolderImportListsWhatItStores()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, filter);
    QFETCH(QStringList, listed);
    FreshCache cache;
    SeamRecorder seams;
    const QString folder = ExchangeFixture::freshFolder();
    // Two of these have to be kept out by more than their ending: .hidden.txt, because it is a
    // hidden file, and the folder old.txt made below, because it is no file at all. The file
    // other.md matches none of the filters.
    for (const char *name : {"a.txt", "NOTES.TXT", ".hidden.txt", "page.html", "other.md"})
        QVERIFY(ExchangeFixture::writeAll(folder + QLatin1Char('/') + QLatin1String(name), "text"));
    QVERIFY(QDir(folder).mkdir(QStringLiteral("old.txt")));
    const int before = FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls"));

    WizardImportJournals wizard(nullptr);
    wizard.show();
    chooseSource(&wizard, source.constData());
    QVERIFY(next(&wizard));
    QVERIFY(!child(&wizard, "fileEdit")->isVisible());
    // Tests for null and not for empty, so that a row can leave the wizard's own filter in place.
    if (!filter.isNull())
        child<QLineEdit>(&wizard, "filterEdit")->setText(filter);
    child<QLineEdit>(&wizard, "folderEdit")->setText(folder);
    QVERIFY(next(&wizard));
    QStringList shown;
    auto *list = child<QListWidget>(&wizard, "reviewList");
    for (int row = 0; row < list->count(); ++row)
        shown << list->item(row)->text();
    // The whole list is compared, order included, and the counts after the import must equal its
    // length: what the review lists is what gets stored.
    QCOMPARE(shown, listed);
    QVERIFY(next(&wizard));
    QCOMPARE(wizard.storedCount(), int(listed.size()));
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls")), before + int(listed.size()));
    QVERIFY(pageText(&wizard).contains(QStringLiteral("<li>Number of files imported: %1</li>").arg(listed.size())));
}

void TestImportWizards::journalFileImportTakesTextAsText_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("page");
    // The expected page for the four lines written below. The characters < and > are escaped, the
    // empty line becomes a paragraph with a break so that it keeps its height, and the "&lt;"
    // typed in the file becomes "&amp;lt;", so the writer sees those four characters again and not
    // a "<".
    const QString paragraphs =
        QStringLiteral("<p>if a&lt;b and c&gt;d then</p><p><br></p><p>x &amp;lt; y</p><p>last</p>");
    QTest::newRow("one text file") << QByteArray(WizardImportJournals::SourceText) << "diary.txt" << paragraphs;
    QTest::newRow("text files of a folder")
        << QByteArray(WizardImportJournals::SourceTextFolder) << "diary.txt" << paragraphs;
    // The same bytes as an HTML file come back unchanged, with their \r\n line ends and the bare
    // "<" that is not a proper tag.
    QTest::newRow("one HTML file") << QByteArray(WizardImportJournals::SourceHtml) << "page.html"
                                   << "if a<b and c>d then\r\n\r\nx &lt; y\r\nlast";
}

// A text file's lines are the page's paragraphs, every character as
// written; an HTML file's source is the page as it is.
void TestImportWizards::journalFileImportTakesTextAsText()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, fileName);
    FreshCache cache;
    SeamRecorder seams;
    const QString folder = ExchangeFixture::freshFolder();
    QVERIFY(
        ExchangeFixture::writeAll(folder + QLatin1Char('/') + fileName, "if a<b and c>d then\r\n\r\nx &lt; y\r\nlast"));
    WizardImportJournals wizard(nullptr);
    wizard.show();
    chooseSource(&wizard, source.constData());
    QVERIFY(next(&wizard));
    // The source is a QByteArray, so this compares the characters and not the addresses of two
    // strings.
    if (source == WizardImportJournals::SourceTextFolder)
        child<QLineEdit>(&wizard, "folderEdit")->setText(folder);
    else
        child<QLineEdit>(&wizard, "fileEdit")->setText(folder + QLatin1Char('/') + fileName);
    QVERIFY(next(&wizard));
    QVERIFY(next(&wizard));
    QCOMPARE(wizard.storedCount(), 1);
    QVERIFY(seams.messages.isEmpty());
    // The page content is stored in an encoded form, which dbdecode() undoes before the
    // comparison. The highest jnl_id belongs to the entry just imported.
    const QString stored = KvDbBuffer::dbdecode(
        FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page ORDER BY jnl_id DESC LIMIT 1"))
            .toString());
    // QTEST fetches the "page" column of the current row itself and compares with it, which is why
    // the column is not fetched at the top.
    QTEST(stored, "page");
}

void TestImportWizards::journalImportCountsTheEntriesThatContinueAFile_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("lines");
    // For one file the result gives the number of entries alone. For a folder it gives files and
    // entries, 1 and 2 here, which shows that the two counts are kept apart.
    QTest::newRow("one text file") << QByteArray(WizardImportJournals::SourceText)
                                   << QStringList{QStringLiteral("<li>Number of entries imported: 2</li>")};
    QTest::newRow("text files of a folder") << QByteArray(WizardImportJournals::SourceTextFolder)
                                            << QStringList{QStringLiteral("<li>Number of files imported: 1</li>"),
                                                           QStringLiteral("<li>Number of entries imported: 2</li>")};
}

// A file whose pages are more than an entry holds (a line that changes
// script at every character is cut short) goes on in an entry that
// continues it: the result counts both.
void TestImportWizards::journalImportCountsTheEntriesThatContinueAFile()
{
    QFETCH(QByteArray, source);
    QFETCH(QStringList, lines);
    FreshCache cache;
    SeamRecorder seams;
    const QString folder = ExchangeFixture::freshFolder();
    const QString path = folder + QStringLiteral("/mixed.txt");
    // The two characters take 2 and 4 bytes in UTF-8, so 132000 / 6 = 22,000 repeats make 132,000
    // bytes in a single line without a break. Neighbouring characters always differ in script,
    // which is the costly case for a page.
    QVERIFY(ExchangeFixture::writeAll(path, QStringLiteral("\u0416\U0001F600").toUtf8().repeated(132000 / 6)));
    const int before = FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls"));
    WizardImportJournals wizard(nullptr);
    wizard.show();
    chooseSource(&wizard, source.constData());
    QVERIFY(next(&wizard));
    if (source == WizardImportJournals::SourceTextFolder)
        child<QLineEdit>(&wizard, "folderEdit")->setText(folder);
    else
        child<QLineEdit>(&wizard, "fileEdit")->setText(path);
    QVERIFY(next(&wizard));
    QVERIFY(next(&wizard));
    QCOMPARE(wizard.storedCount(), 2);
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls")), before + 2);
    const QString text = pageText(&wizard);
    for (const QString &line : lines)
        QVERIFY2(text.contains(line), qPrintable(text));
}

void TestImportWizards::cancelledJournalImportStoresNothing()
{
    FreshCache cache;
    SeamRecorder seams;
    const int before = FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls"));
    WizardImportJournals wizard(nullptr);
    wizard.show();
    reviewXmlFile(&wizard, dataPath(QStringLiteral("journals.xml")));
    // The writer presses Cancel in the progress dialog while the entries are stored.
    int dialogs = 0;
    // The observer is handed the progress dialog while the import runs, and cancel() does what the
    // dialog's button would do. The counter is held by reference, so the observer must not outlive
    // this test; cleanup() removes it.
    WizardProgress::setObserver([&dialogs](QProgressDialog *dialog) {
        ++dialogs;
        dialog->cancel();
    });
    // A cancelled import still goes on to the results page, which then tells the writer that
    // nothing was stored.
    QVERIFY(next(&wizard));
    // Without this check the test could pass for the wrong reason: if no progress dialog ever
    // appeared, nothing would have been cancelled.
    QVERIFY(dialogs > 0);
    // storedCount() is -1 when nothing was stored, which differs from 0, the answer of a
    // successful import with nothing to count, as for a template without records in
    // recordImport().
    QCOMPARE(wizard.storedCount(), -1);
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls")), before);
    const QString text = pageText(&wizard);
    QVERIFY2(text.contains(QStringLiteral("nothing was stored")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("<b>Import Complete</b>")));
}

// The journal held by another program refuses the import: the results page
// says why and that nothing was stored, and the way back is open again with
// the writer's choices; once the journal is free, Continue stores the
// entries, once (before, the wizard ended there and the writer started over).
void TestImportWizards::refusedJournalImportCanBeTriedAgain()
{
    FreshCache cache;
    SeamRecorder seams;
    const int before = FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls"));
    WizardImportJournals wizard(nullptr);
    wizard.show();
    reviewXmlFile(&wizard, dataPath(QStringLiteral("journals.xml")));
    QCOMPARE(pageName(&wizard), QStringLiteral("IJ_ReviewPage"));
    // The lock is taken only now, on the review page, so that reading the file goes undisturbed
    // and the storing step is the one that meets it. It sits in a unique_ptr so that it can be
    // released in the middle of the test.
    auto lock = std::make_unique<WriteLock>(cache.path());
    QVERIFY(lock->isHeld());
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IJ_ImportResults"));
    QCOMPARE(wizard.storedCount(), -1);
    const QString text = pageText(&wizard);
    QVERIFY2(text.contains(QStringLiteral("database is locked")) && text.contains(QStringLiteral("Nothing was stored"))
                 && text.contains(QStringLiteral("to try again")),
             qPrintable(text));
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls")), before);
    // This is the difference from an import that succeeded, after which Back is closed: here
    // nothing was written, so entering the storing page again cannot store an entry twice.
    QVERIFY(wizard.button(QWizard::BackButton)->isEnabled());

    // The lock has to go before Continue is pressed again, or the second try would be refused like
    // the first.
    lock.reset();
    QVERIFY(back(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IJ_ReviewPage"));
    QVERIFY(next(&wizard));
    // Both entries are stored by the second try although the file was never chosen again, so the
    // failed try has not used up what the review had read.
    QCOMPARE(wizard.storedCount(), 2);
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls")), before + 2);
    QVERIFY(pageText(&wizard).contains(QStringLiteral("Import Complete")));
    // Stored now: the way back ends here again.
    QVERIFY(!wizard.button(QWizard::BackButton)->isEnabled());
    wizard.back();
    wizard.next();
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls")), before + 2);
}

void TestImportWizards::journalImportOnAFullDiskSaysWhy_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::newRow("XML file") << QByteArray(WizardImportJournals::SourceXml);
    QTest::newRow("text files of a folder") << QByteArray(WizardImportJournals::SourceTextFolder);
}

// The journal database lies on a disk that fills during the import: the
// results page gives the database's cause, as a refused save does, and
// nothing is stored.
void TestImportWizards::journalImportOnAFullDiskSaysWhy()
{
    QFETCH(QByteArray, source);
    SeamRecorder seams;
    // The journal lies on a small file system of its own, 8 MB, mounted for this test. Without the
    // right to mount one the row is skipped, not failed.
    JournalOnDisk journal(8 * 1024 * 1024);
    if (!journal.isReady())
        QSKIP("No small tmpfs can be mounted here (that needs root).");
    const int before = FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls"));

    // Some 2 MB of entries, with 256 KB left on the disk.
    const QString folder = ExchangeFixture::freshFolder();
    // One hundred entries of 20,000 characters make 2,000,000 bytes, far more than the 262,144
    // left free below, so the import cannot fit. The same words are written as one XML file and as
    // 100 text files, and each row picks the form it needs.
    const QByteArray words(20000, 'w');
    QByteArray xml = "<?xml version=\"1.0\"?>\n<journals>\n";
    for (int i = 0; i < 100; ++i) {
        xml += "<journal><title>" + QByteArray::number(i) + "</title><page><title>p</title><content>" + words
               + "</content></page></journal>\n";
        // The number is padded to three digits, giving 000.txt to 099.txt.
        QVERIFY(ExchangeFixture::writeAll(folder + QStringLiteral("/%1.txt").arg(i, 3, 10, QLatin1Char('0')), words));
    }
    QVERIFY(ExchangeFixture::writeAll(folder + QStringLiteral("/journals.xml"), xml + "</journals>\n"));
    // Filled after the journal has been set up and the import files written, and before the wizard
    // starts: the shortage has to hit the import and not the preparation.
    QVERIFY(journal.fill(256 * 1024));

    WizardImportJournals wizard(nullptr);
    wizard.show();
    chooseSource(&wizard, source.constData());
    QVERIFY(next(&wizard));
    if (source == WizardImportJournals::SourceXml)
        child<QLineEdit>(&wizard, "fileEdit")->setText(folder + QStringLiteral("/journals.xml"));
    else
        child<QLineEdit>(&wizard, "folderEdit")->setText(folder);
    QVERIFY(next(&wizard));
    QVERIFY(next(&wizard));
    QCOMPARE(wizard.storedCount(), -1);
    const QString text = pageText(&wizard);
    QVERIFY2(text.contains(QStringLiteral("database or disk is full"))
                 && text.contains(QStringLiteral("Nothing was stored")),
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("<b>Import Complete</b>")));
    // With some entries possibly written before the disk was full, an unchanged count shows that
    // the import was undone as a whole.
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM jnls")), before);
}

// The new library's name page, as the writer presses Tab: from the name
// into the description and on out of it, which takes no tab character.
void TestImportWizards::libraryNamePageTabsOnFromTheDescription_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("prompt import") << "prompts";
    QTest::newRow("bookmark import") << "bookmarks";
}

void TestImportWizards::libraryNamePageTabsOnFromTheDescription()
{
    QFETCH(QString, kind);
    FreshCache cache;
    SeamRecorder seams;
    std::unique_ptr<WizardFrame> wizard;
    if (kind == QLatin1String("prompts")) {
        wizard = std::make_unique<WizardImportPrompts>(nullptr);
        // The unique_ptr owns the wizard. With this attribute set, closing the window would delete
        // it as well, and it would be deleted twice.
        wizard->setAttribute(Qt::WA_DeleteOnClose, false);
        wizard->show();
        // The prompt wizard has one page more before its file field, where the kind of file is
        // chosen. The first choice, XML, is left as it is.
        QVERIFY(next(wizard.get()));
        child<QLineEdit>(wizard.get(), "fileEdit")->setText(dataPath(QStringLiteral("prompts.xml")));
    } else {
        wizard = std::make_unique<WizardImportBookmarks>(nullptr);
        wizard->setAttribute(Qt::WA_DeleteOnClose, false);
        wizard->show();
        child<QLineEdit>(wizard.get(), "fileEdit")->setText(dataPath(QStringLiteral("trips.xbel")));
    }
    // From the file page the first step leads to the review and the second to the page with the
    // name and the description.
    QVERIFY(next(wizard.get()));
    QVERIFY(next(wizard.get()));
    auto *name = child<QLineEdit>(wizard.get(), "nameEdit");
    auto *description = child<QTextEdit>(wizard.get(), "descriptionEdit");
    QVERIFY(name && description && description->isVisible());
    // Key presses move the focus only in the active window, so the test waits for that before it
    // starts to press Tab.
    wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(wizard.get()));
    const QString before = description->toPlainText();
    // Two presses are followed from the name. The first must land in the description and the
    // second somewhere else. A text edit that took Tab as input would keep the focus and gain a
    // character, which the last two checks would each catch.
    const QList<QWidget *> met = TabWalk::from(name, 2);
    QCOMPARE(met.size(), 2);
    QCOMPARE(met.at(0), description);
    QVERIFY(met.at(1) != description);
    QCOMPARE(description->toPlainText(), before);
}

void TestImportWizards::promptXmlImportUnderTheNameGiven()
{
    FreshCache cache;
    SeamRecorder seams;
    const int libraries = FreshCache::count(QStringLiteral("SELECT count(*) FROM library_prompt"));
    WizardImportPrompts wizard(nullptr);
    wizard.show();
    // XML is the choice the wizard opens with, so other tests can press Continue on this page
    // without touching it.
    QVERIFY(child<QRadioButton>(&wizard, "firstRadio")->isChecked());
    QVERIFY(next(&wizard));
    child<QLineEdit>(&wizard, "fileEdit")->setText(dataPath(QStringLiteral("prompts.xml")));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IP_ReviewPage"));
    QVERIFY(child<QTreeWidget>(&wizard, "reviewTree")->topLevelItemCount() > 0);
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IP_SetLibrary"));
    auto *name = child<QLineEdit>(&wizard, "nameEdit");
    QCOMPARE(name->text(), QStringLiteral("Lib & \"Co\""));
    // The description read holds markup: shown as text, stored as text.
    QCOMPARE(child<QTextEdit>(&wizard, "descriptionEdit")->toPlainText(), QStringLiteral("<mine>"));
    // The name is required: an empty field closes Continue, and a new name opens it again.
    name->clear();
    QVERIFY(!canGoOn(&wizard));
    name->setText(QStringLiteral("Renamed"));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IP_ImportResults"));
    // Counts the prompts and not the library, of which there is one more in its own table.
    QCOMPARE(wizard.storedCount(), 4);
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM library_prompt")), libraries + 1);
    // The library is looked up by the name given in the wizard, and still carries the description
    // read from the file, angle brackets included.
    QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT lib_description FROM library_prompt WHERE lib_name = 'Renamed'"))
                 .toString(),
             QStringLiteral("<mine>"));
    QVERIFY(pageText(&wizard).contains(QStringLiteral("Renamed")));
    // The file's one prompt bookmark is not imported, and the page says so.
    QVERIFY2(pageText(&wizard).contains(QStringLiteral("Left out 1 bookmark of the prompts")),
             qPrintable(pageText(&wizard)));
    wizard.back();
    wizard.next();
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM library_prompt")), libraries + 1);
}

void TestImportWizards::promptCsvImport_data()
{
    // With new subcollections the file's two names, Morning and Evening, each add one. With an
    // existing subcollection the prompts all go into that one, so no collection is added.
    QTest::addColumn<bool>("intoExisting");
    QTest::addColumn<int>("newCollections");
    QTest::newRow("new subcollections") << false << 2;
    QTest::newRow("one existing subcollection") << true << 0;
}

void TestImportWizards::promptCsvImport()
{
    QFETCH(bool, intoExisting);
    QFETCH(int, newCollections);
    FreshCache cache;
    SeamRecorder seams;
    const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/prompts.csv");
    // A spreadsheet's empty row and a name with nothing after it hold no prompt.
    QVERIFY(
        ExchangeFixture::writeAll(path, "Morning,Write, then rest\n,\nEvening,\"Quoted\"\nEmpty,  \nMorning,Third\n"));
    const int prompts = FreshCache::count(QStringLiteral("SELECT count(*) FROM prompts"));
    const int collections = FreshCache::count(QStringLiteral("SELECT count(*) FROM collection_prompt"));

    WizardImportPrompts wizard(nullptr);
    wizard.show();
    child<QRadioButton>(&wizard, "secondRadio")->setChecked(true);
    QVERIFY(next(&wizard));
    child<QLineEdit>(&wizard, "fileEdit")->setText(path);
    QVERIFY(next(&wizard));
    QCOMPARE(child<QTreeWidget>(&wizard, "reviewTree")->topLevelItemCount(), 2);
    QVERIFY2(pageText(&wizard).contains(QStringLiteral("2 rows hold no prompt and will be passed over")),
             qPrintable(pageText(&wizard)));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IP_ChooseCollection"));
    auto *subcollections = child<QComboBox>(&wizard, "subcollectionCombo");
    // The combo of existing subcollections stays closed until the writer chooses to use one. The
    // default is to create them from the names in the file.
    QVERIFY(!subcollections->isEnabled());
    if (intoExisting) {
        // The Basic Database's library: a collection holding a subcollection.
        auto *collectionsCombo = child<QComboBox>(&wizard, "collectionCombo");
        // The list of subcollections is filled again whenever another collection is chosen, so the
        // loop walks through the collections until one has any. If none has, the check below fails
        // instead of importing into nowhere.
        for (int i = 0; i < collectionsCombo->count() && subcollections->count() == 0; ++i)
            collectionsCombo->setCurrentIndex(i);
        QVERIFY(subcollections->count() > 0);
        child<QRadioButton>(&wizard, "existingRadio")->setChecked(true);
        QVERIFY(subcollections->isEnabled());
    }
    QVERIFY(canGoOn(&wizard));
    QVERIFY(next(&wizard));
    QCOMPARE(wizard.storedCount(), 3);
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM prompts")), prompts + 3);
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM collection_prompt")), collections + newCollections);
    // The comma inside the prompt has survived, and the next check shows that no blank prompt was
    // stored for the rows passed over.
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM prompts WHERE prompt = 'Write, then rest'")), 1);
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM prompts WHERE trim(prompt) = ''")), 0);
    QVERIFY(pageText(&wizard).contains(QStringLiteral("::")));
    QVERIFY2(pageText(&wizard).contains(QStringLiteral("3 prompts stored.")), qPrintable(pageText(&wizard)));
    QVERIFY2(pageText(&wizard).contains(QStringLiteral("Passed over 2 rows without a prompt")),
             qPrintable(pageText(&wizard)));
}

void TestImportWizards::bookmarkImport()
{
    FreshCache cache;
    SeamRecorder seams;
    const int bookmarks = FreshCache::count(QStringLiteral("SELECT count(*) FROM bookmarks"));
    WizardImportBookmarks wizard(nullptr);
    wizard.show();
    QVERIFY(!canGoOn(&wizard));
    // The dialog's answer holds two files, while the wizard imports one. The field must end up
    // with trips.xbel, the second of them.
    seams.fileAnswers.enqueue({dataPath(QStringLiteral("journals.xml")), dataPath(QStringLiteral("trips.xbel"))});
    QTest::mouseClick(child<QPushButton>(&wizard, "selectButton"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(&wizard, "fileEdit")->text(), dataPath(QStringLiteral("trips.xbel")));
    QVERIFY(next(&wizard));
    QVERIFY(child<QTreeWidget>(&wizard, "reviewTree")->topLevelItemCount() > 0);
    QVERIFY(next(&wizard));
    // The file's title is offered as the name, with its "&" and "<more>" as plain characters. The
    // writer's own name then replaces it.
    QCOMPARE(child<QLineEdit>(&wizard, "nameEdit")->text(), QStringLiteral("Trips & <more>"));
    child<QLineEdit>(&wizard, "nameEdit")->setText(QStringLiteral("Travel"));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IB_ImportResults"));
    QVERIFY(wizard.storedLibraryId() > 0);
    QCOMPARE(wizard.storedCount(), 4);
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM bookmarks")), bookmarks + 4);
    QVERIFY(!wizard.button(QWizard::BackButton)->isEnabled());
    // The bookmark wizard has one page after the results, whose summary names the library as it
    // was stored, Travel, and not as the file calls it.
    QVERIFY(next(&wizard));
    QVERIFY(child<QTextEdit>(&wizard, "resultText")->toPlainText().contains(QStringLiteral("Travel")));
}

// The review, the results and the summary count the bookmarks, and name the
// separators and aliases of the file, which a bookmark library has no place for.
void TestImportWizards::bookmarkImportCountsAndNamesWhatItLeavesOut_data()
{
    QTest::addColumn<QByteArray>("inside");
    QTest::addColumn<QString>("count");   // the bookmarks, as the pages count them
    QTest::addColumn<QString>("leftOut"); // empty: nothing left out, nothing said
    // Both separators count, the one inside the folder and the one beside it, while the folder
    // itself is neither a bookmark nor left out: 3 bookmarks, 2 separators and 1 alias.
    QTest::newRow("separators and an alias")
        << QByteArray("<folder id=\"f\"><title>F</title><bookmark href=\"https://a.example/\"/><separator/>"
                      "<bookmark href=\"https://b.example/\"/></folder><separator/><alias ref=\"f\"/>"
                      "<bookmark href=\"https://c.example/\"/>")
        << "3 bookmarks"
        << "Left out: 2 separators and 1 alias.";
    // The alias refers to a bookmark that comes after it in the file. It is still counted as an
    // alias and not as a second bookmark. With no separator in the file, the sentence does not
    // mention any.
    QTest::newRow("one alias") << QByteArray("<folder id=\"f\"><title>F</title><alias ref=\"b\"/>"
                                             "<bookmark id=\"b\" href=\"https://a.example/\"/></folder>")
                               << "1 bookmark"
                               << "Left out: 1 alias.";
    QTest::newRow("nothing left out") << QByteArray("<folder><title>F</title><bookmark href=\"https://a.example/\"/>"
                                                    "<bookmark href=\"https://b.example/\"/></folder>")
                                      << "2 bookmarks" << QString();
}

void TestImportWizards::bookmarkImportCountsAndNamesWhatItLeavesOut()
{
    QFETCH(QByteArray, inside);
    QFETCH(QString, count);
    QFETCH(QString, leftOut);
    FreshCache cache;
    SeamRecorder seams;
    const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/marks.xbel");
    QVERIFY(ExchangeFixture::writeAll(path, "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"><title>Marks</title>"
                                                + inside + "</xbel>\n"));
    WizardImportBookmarks wizard(nullptr);
    wizard.show();
    child<QLineEdit>(&wizard, "fileEdit")->setText(path);
    QVERIFY(next(&wizard));
    // Applied to the review, the results and the summary, so that the three cannot disagree. When
    // nothing was left out, the words "Left out" must not appear at all. A failure in here ends
    // only the lambda, but it is recorded as the test's failure.
    const auto says = [&](const QString &text, const QString &counted) {
        QVERIFY2(text.contains(counted), qPrintable(text));
        QVERIFY2(leftOut.isEmpty() ? !text.contains(QLatin1String("Left out")) : text.contains(leftOut),
                 qPrintable(text));
    };
    // The label is looked up on the current page and not in the whole wizard, so one of the same
    // name on another page cannot answer for it.
    says(shownText(wizard.currentPage()->findChild<QLabel *>(QStringLiteral("statusLabel"))->text()),
         count + QLatin1String(" will be imported."));
    QVERIFY(next(&wizard));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IB_ImportResults"));
    says(shownText(pageText(&wizard)), count + QLatin1String(" stored."));
    QVERIFY(next(&wizard));
    // The summary gives the bare number after its own words, so the first word of the count is cut
    // out: "3 bookmarks" becomes "3".
    says(child<QTextEdit>(&wizard, "resultText")->toPlainText(),
         QLatin1String("Imported bookmarks: ") + count.section(QLatin1Char(' '), 0, 0));
}

// The results page counts what was stored in words that agree with the
// count: "1 prompt stored.", "2 prompts stored.", "1 bookmark stored.".
void TestImportWizards::importsCountWhatTheyStored_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("said");
    QTest::newRow("1 prompt") << "prompts" << 1 << "1 prompt stored.";
    QTest::newRow("2 prompts") << "prompts" << 2 << "2 prompts stored.";
    // The bookmark rows include the paragraph tags, so the sentence has to stand alone in its
    // paragraph. The singular and the plural are both needed, since a fixed plural would pass with
    // 2 and fail only with 1.
    QTest::newRow("1 bookmark") << "bookmarks" << 1 << "<p>1 bookmark stored.</p>";
    QTest::newRow("2 bookmarks") << "bookmarks" << 2 << "<p>2 bookmarks stored.</p>";
}

void TestImportWizards::importsCountWhatTheyStored()
{
    QFETCH(QString, kind);
    QFETCH(int, items);
    QFETCH(QString, said);
    FreshCache cache;
    SeamRecorder seams;
    const QString folder = ExchangeFixture::freshFolder();
    // The text is copied out in each branch, because the wizard it comes from ends with its
    // branch.
    QString text;
    if (kind == QLatin1String("prompts")) {
        const QString path = folder + QStringLiteral("/prompts.csv");
        QByteArray lines;
        // The prompts differ but share the subcollection Morning, so the number said on the page
        // can only be that of the prompts.
        for (int i = 0; i < items; ++i)
            lines += "Morning,Prompt " + QByteArray::number(i) + '\n';
        QVERIFY(ExchangeFixture::writeAll(path, lines));
        WizardImportPrompts wizard(nullptr);
        wizard.show();
        child<QRadioButton>(&wizard, "secondRadio")->setChecked(true);
        QVERIFY(next(&wizard));
        child<QLineEdit>(&wizard, "fileEdit")->setText(path);
        // Three steps follow the file page: to the review, to the choice of the collection, left
        // as it is, and to the results.
        QVERIFY(next(&wizard));
        QVERIFY(next(&wizard));
        QVERIFY(next(&wizard));
        QCOMPARE(wizard.storedCount(), items);
        text = pageText(&wizard);
    } else {
        const QString path = folder + QStringLiteral("/few.xbel");
        QByteArray xbel = "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"><title>Few</title><folder><title>F</title>";
        for (int i = 0; i < items; ++i)
            xbel += "<bookmark href=\"https://site" + QByteArray::number(i) + ".example\"><title>S</title></bookmark>";
        QVERIFY(ExchangeFixture::writeAll(path, xbel + "</folder></xbel>\n"));
        WizardImportBookmarks wizard(nullptr);
        wizard.show();
        child<QLineEdit>(&wizard, "fileEdit")->setText(path);
        QVERIFY(next(&wizard));
        QVERIFY(next(&wizard));
        QVERIFY(next(&wizard));
        QCOMPARE(pageName(&wizard), QStringLiteral("IB_ImportResults"));
        QCOMPARE(wizard.storedCount(), items);
        text = pageText(&wizard);
    }
    QVERIFY2(text.contains(said), qPrintable(text));
}

// Every page of the bookmark import, with a file deep in long folder names,
// keeps the wizard at the size it opened with, and every text on it is
// shown whole: no label is narrower or lower than its text needs. With
// MERIDANE_SHOTS set to a folder, each page is saved there as a picture.
void TestImportWizards::bookmarkImportFitsItsDefaultSize()
{
    FreshCache cache;
    SeamRecorder seams;
    QString folder = ExchangeFixture::freshFolder();
    // Four nested folders with long names make a path far longer than a line of the wizard. A
    // label that did not wrap or shorten it would widen the window.
    for (int depth = 0; depth < 4; ++depth)
        folder += QStringLiteral("/a-rather-long-folder-name-of-trips-%1").arg(depth);
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/trips.xbel");
    QVERIFY(QFile::copy(dataPath(QStringLiteral("trips.xbel")), file));

    WizardImportBookmarks wizard(nullptr);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    const QSize opened = wizard.size();
    const QRect screen = wizard.screen()->availableGeometry();
    // Empty unless the variable is set, and then no picture is saved. The folder has to exist
    // already, as the test does not create it.
    const QString shots = qEnvironmentVariable("MERIDANE_SHOTS");
    child<QLineEdit>(&wizard, "fileEdit")->setText(file);
    // The loop has no end of its own: it measures the page first and then presses Continue, until
    // that is refused. Since a page that wrongly refuses would end it as well, the check after the
    // loop asks for the last page by name.
    for (int page = 0;; ++page) {
        QCoreApplication::processEvents();
        QVERIFY2(wizard.width() <= opened.width(), qPrintable(pageName(&wizard)));
        QVERIFY2(screen.contains(wizard.frameGeometry()) || wizard.width() <= screen.width(),
                 qPrintable(pageName(&wizard)));
        for (QLabel *label : wizard.currentPage()->findChildren<QLabel *>()) {
            // Hidden and empty labels are passed over, as they show no text that could be cut off.
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // A wrapping label is judged by the height its text takes at the width it really has.
            // One that does not wrap has a fixed size hint, and it must meet that in height here
            // and in width below.
            const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            QVERIFY2(label->height() >= needed, qPrintable(pageName(&wizard) + QLatin1Char(' ') + label->text()));
            QVERIFY2(label->wordWrap() || label->width() >= label->sizeHint().width(),
                     qPrintable(pageName(&wizard) + QLatin1Char(' ') + label->text()));
        }
        if (!shots.isEmpty())
            wizard.grab().save(QStringLiteral("%1/bookmark-import-%2.png").arg(shots).arg(page));
        if (!next(&wizard))
            break;
    }
    QCOMPARE(pageName(&wizard), QStringLiteral("IB_ConclusionPage"));
}

// The new library's name and description come from the file: pressing
// Continue without touching them stores them exactly as read, a name as long
// as a name may be (what a line field holds) whole, without line breaks and
// blanks a text field writes in its own way. What the writer edits is stored
// as edited.
void TestImportWizards::bookmarkImportKeepsTheNameAndDescriptionAsRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("typedName"); // null: left alone
    QTest::addColumn<QString>("storedName");
    const QString longName = longestName();
    QTest::newRow("a name as long as a name may be") << longName << QStringLiteral("plain") << QString() << longName;
    // These characters do not survive a text edit: its plain text gives \n for the different kinds
    // of line break and an ordinary blank for a no-break space. The row passes only if an
    // untouched description is stored from what was read and not from the widget.
    QTest::newRow("line breaks and blanks of elsewhere")
        << QStringLiteral("Trips") << QStringLiteral("one\r\ntwo\u00a0three\u2028four\rfive\n") << QString()
        << QStringLiteral("Trips");
    // A name the writer types is trimmed, so "  Travel " is stored as "Travel". A name left alone
    // is not changed at all.
    QTest::newRow("a name the writer typed")
        << longName << QStringLiteral("plain") << QStringLiteral("  Travel ") << QStringLiteral("Travel");
}

void TestImportWizards::bookmarkImportKeepsTheNameAndDescriptionAsRead()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, typedName);
    QFETCH(QString, storedName);
    FreshCache cache;
    SeamRecorder seams;
    const auto xml = [](const QString &text) {
        // Escaping has to come first, or the "&" of the references added after it would be escaped
        // too. The carriage return must be a reference, because an XML reader turns a bare \r or
        // \r\n into \n: "one\r\ntwo" is written as "one&#13;" followed by a line feed.
        return text.toHtmlEscaped()
            .replace(QLatin1Char('\r'), QLatin1String("&#13;"))
            .replace(QChar(0x00a0), QLatin1String("&#160;"))
            .replace(QChar(0x2028), QLatin1String("&#8232;"));
    };
    const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/long.xbel");
    QVERIFY(ExchangeFixture::writeAll(
        path, (QStringLiteral("<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"><title>") + xml(name)
               + QStringLiteral("</title><desc>") + xml(description)
               + QStringLiteral("</desc><folder><title>F</title><bookmark href=\"http://a.example/\"><title>A</title>"
                                "</bookmark></folder></xbel>\n"))
                  .toUtf8()));
    WizardImportBookmarks wizard(nullptr);
    wizard.show();
    child<QLineEdit>(&wizard, "fileEdit")->setText(path);
    QVERIFY(next(&wizard));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IB_GetLibraryFile"));
    if (!typedName.isNull()) {
        auto *edit = child<QLineEdit>(&wizard, "nameEdit");
        // Typed key by key over the selected text, as a writer would. Setting the text from code
        // does not count as an edit in Qt's signals, and the wizard has to tell an edited name
        // from an untouched one.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typedName);
    }
    QVERIFY(next(&wizard));
    QVERIFY(wizard.storedLibraryId() > 0);
    const QString sql = QStringLiteral("SELECT %1 FROM library_bookmark WHERE lib_id = %2");
    const QString stored =
        FreshCache::scalar(sql.arg(QStringLiteral("lib_name")).arg(wizard.storedLibraryId())).toString();
    // The lengths are compared first, so that a name cut short is reported as two numbers before
    // the comparison of two texts of 32,767 characters.
    QCOMPARE(stored.size(), storedName.size());
    QCOMPARE(stored, storedName);
    QCOMPARE(FreshCache::scalar(sql.arg(QStringLiteral("lib_description")).arg(wizard.storedLibraryId())).toString(),
             description);
}

namespace {
// Text as an XML element's content that reads back exactly: carriage
// returns, no-break spaces and line separators as character references.
QString xmlText(const QString &text)
{
    // The order matters: the references are added after the escaping, so that their own "&" stays
    // as it is.
    return text.toHtmlEscaped()
        .replace(QLatin1Char('\r'), QLatin1String("&#13;"))
        .replace(QChar(0x00a0), QLatin1String("&#160;"))
        .replace(QChar(0x2028), QLatin1String("&#8232;"));
}

// Names as a file may hold them, for the pages that show a new item's
// name (and description) before it is stored: columns "name",
// "description", "typedName" (null: left alone) and "storedName".
void addNameRows()
{
    // Has to be called from a _data slot, since the columns and rows go into the table of the test
    // that is being prepared.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("storedName");
    const QString longName = longestName();
    QTest::newRow("a name as long as a name may be") << longName << QStringLiteral("plain") << QString() << longName;
    // The name begins and ends with a blank and holds markup and a no-break space. Left alone, it
    // is stored with all of them, which sets it apart from the typed name below, whose outer
    // blanks are dropped.
    QTest::newRow("markup, line breaks and blanks of elsewhere")
        << QStringLiteral(" Use <b>bold</b>\u00a0here ")
        << QStringLiteral("Use <b>bold</b> & <i>this</i>\r\ntwo\u00a0three\u2028four\rfive\n") << QString()
        << QStringLiteral(" Use <b>bold</b>\u00a0here ");
    QTest::newRow("a name the writer typed") << longName << QStringLiteral("<p>one</p><p>two</p>")
                                             << QStringLiteral("  Travel ") << QStringLiteral("Travel");
}

void typeName(QWizard *wizard, const QString &typed)
{
    // Null means hands off. The focus and the selection that follow are already more than an
    // untouched field gets, so the function returns before them.
    if (typed.isNull())
        return;
    auto *edit = child<QLineEdit>(wizard, "nameEdit");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
}
} // namespace

// A file holding a value longer than its field may be is refused on the
// review page, where the wizard reads it: the page names the value, its
// item, line and column, shows nothing of the file and cannot go on, and
// nothing is stored. A value as long as its field may be is shown.
void TestImportWizards::aValueLongerThanItsFieldIsRefusedOnTheReview_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("document"); // "@" where the value goes
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("refusal"); // empty: taken
    // The two limits tested: 32,767 characters for names and titles, 262,144 for longer texts. The
    // messages below spell the numbers out, so a changed limit has to be changed there too.
    const int line = int(ExchangeLimits::kMaxLineChars);
    const int text = int(ExchangeLimits::kMaxTextChars);
    const QByteArray prompts = "<?xml version=\"1.0\"?>\n<promptlib><libname>L</libname>\n<folder><title>F</title>"
                               "<folder><title>S</title>\n<prompt><content>@</content></prompt></folder></folder>"
                               "</promptlib>\n";
    // Exactly at the limit is still allowed. Together with the next row, one character longer,
    // this fixes the edge from both sides.
    QTest::newRow("prompt library, a prompt of its most") << "prompts" << prompts << text << QString();
    QTest::newRow("prompt library, a prompt one longer")
        << "prompts" << prompts << text + 1
        << "The text of prompt 1 of the file holds 262,145 characters, more than the 262,144 a text may hold: the "
           "windows show it at once, and a longer one would keep them from answering. (line 4, column 17)";
    // In the comma-delimited file the value begins its line and the column given is 1, so columns
    // count from 1 here and not from 0 as in the XML rows.
    QTest::newRow("comma-delimited prompts, a subcollection name one longer")
        << "csv" << QByteArray("Morning,What went well?\n@,What was hard?\n") << line + 1
        << "The subcollection name of row 2 of the file holds 32,768 characters, more than the 32,767 a subcollection "
           "name may hold: the windows show it at once, and a longer one would keep them from answering. (line 2, "
           "column 1)";
    const QByteArray xbel = "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"><title>Trips</title>\n<folder>"
                            "<title>F</title>\n<bookmark href=\"https://a.example/\"><title>@</title></bookmark>"
                            "</folder></xbel>\n";
    QTest::newRow("bookmarks, a title of its most") << "bookmarks" << xbel << line << QString();
    QTest::newRow("bookmarks, a title one longer")
        << "bookmarks" << xbel << line + 1
        << "The title of bookmark 1 of the file holds 32,768 characters, more than the 32,767 a title may hold: the "
           "windows show it at once, and a longer one would keep them from answering. (line 4, column 43)";
    QTest::newRow("records, a note one longer")
        << "records"
        << QByteArray("<?xml version=\"1.0\"?>\n<records version=\"2.0\"><template><title>Walks</title>\n"
                      "<record><notes>@</notes></record></template></records>\n")
        << text + 1
        << "The note of record 1 of the file holds 262,145 characters, more than the 262,144 a note may hold: the "
           "windows show it at once, and a longer one would keep them from answering. (line 3, column 15)";
    QTest::newRow("journal entries, a summary one longer")
        << "journals"
        << QByteArray("<?xml version=\"1.0\"?>\n<journals><journal><title>Walk</title>\n<summary>@</summary>"
                      "</journal></journals>\n")
        << text + 1
        << "The summary of the entry \"Walk\" (entry 1 of the file) holds 262,145 characters, more than the 262,144 a "
           "summary may hold: the windows show it at once, and a longer one would keep them from answering. (line 3, "
           "column 9)";
}

void TestImportWizards::aValueLongerThanItsFieldIsRefusedOnTheReview()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, document);
    QFETCH(int, length);
    QFETCH(QString, refusal);
    FreshCache cache;
    SeamRecorder seams;
    const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/long.file");
    // Each "@" in the document is replaced, so a document may hold only the one that marks the
    // value. The file's ending is deliberately none of the usual ones: the wizard goes by the kind
    // chosen.
    QVERIFY(ExchangeFixture::writeAll(path, document.replace('@', QByteArray(length, 'x'))));
    // One sum over five tables serves the wizards of all kinds, so the test need not know which
    // table a wizard would have written to.
    const QString stored =
        QStringLiteral("SELECT (SELECT COUNT(*) FROM jnls) + (SELECT COUNT(*) FROM prompts) + (SELECT COUNT(*) FROM "
                       "collection_prompt) + (SELECT COUNT(*) FROM bookmarks) + (SELECT COUNT(*) FROM rctemplate)");
    const int before = FreshCache::count(stored);
    std::unique_ptr<QWizard> wizard;
    if (kind == QLatin1String("prompts") || kind == QLatin1String("csv")) {
        wizard = std::make_unique<WizardImportPrompts>(nullptr);
        wizard->show();
        child<QRadioButton>(wizard.get(), kind == QLatin1String("csv") ? "secondRadio" : "firstRadio")
            ->setChecked(true);
        QVERIFY(next(wizard.get()));
    } else if (kind == QLatin1String("journals")) {
        auto *journals = new WizardImportJournals(nullptr);
        wizard.reset(journals);
        wizard->show();
        chooseSource(journals, WizardImportJournals::SourceXml);
        QVERIFY(next(wizard.get()));
    } else if (kind == QLatin1String("bookmarks")) {
        wizard = std::make_unique<WizardImportBookmarks>(nullptr);
    } else {
        wizard = std::make_unique<WizardImportRecords>(nullptr);
    }
    // Shows the wizards that were created without it. For those already shown a second show()
    // changes nothing.
    wizard->show();
    child<QLineEdit>(wizard.get(), "fileEdit")->setText(path);
    QVERIFY(next(wizard.get()));
    // The step succeeds even for a refused file, and the page names differ only in front: IJ_, IP_
    // and so on, each followed by ReviewPage.
    QVERIFY2(pageName(wizard.get()).endsWith(QLatin1String("ReviewPage")), qPrintable(pageName(wizard.get())));
    const QString status = shownText(child<QLabel>(wizard.get(), "statusLabel")->text());
    // A wizard reviews with a tree or with a list, so either pointer may be null. Both are asked
    // for, and only what is visible is counted, since a hidden widget shows the writer nothing.
    auto *tree = child<QTreeWidget>(wizard.get(), "reviewTree");
    auto *list = child<QListWidget>(wizard.get(), "reviewList");
    const int shown =
        (tree && tree->isVisible() ? tree->topLevelItemCount() : 0) + (list && list->isVisible() ? list->count() : 0);
    // The rows at the limit end here: the review shows the file and Continue is open. They do not
    // go on to store it.
    if (refusal.isEmpty()) {
        QVERIFY2(canGoOn(wizard.get()), qPrintable(status));
        QVERIFY(shown > 0);
        return;
    }
    QVERIFY2(status.contains(QStringLiteral("The file cannot be imported")) && status.contains(refusal),
             qPrintable(status));
    // The refusal is complete only with these three: Continue is closed, no part of the file is
    // listed, and the five tables hold as many rows as before.
    QVERIFY(!canGoOn(wizard.get()));
    QCOMPARE(shown, 0);
    QCOMPARE(FreshCache::count(stored), before);
}

void TestImportWizards::promptImportKeepsTheNameAndDescriptionAsRead_data()
{
    addNameRows();
}

// Continue on the library page stores the name and description read from
// the file as they are, unless the writer edits them.
void TestImportWizards::promptImportKeepsTheNameAndDescriptionAsRead()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, typedName);
    QFETCH(QString, storedName);
    FreshCache cache;
    SeamRecorder seams;
    const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/long.xml");
    QVERIFY(ExchangeFixture::writeAll(
        path, (QStringLiteral("<?xml version=\"1.0\"?>\n<promptlib><libname>") + xmlText(name)
               + QStringLiteral("</libname><desc>") + xmlText(description)
               + QStringLiteral("</desc><folder><title>F</title><folder><title>G</title><prompt><content>P</content>"
                                "</prompt></folder></folder></promptlib>\n"))
                  .toUtf8()));
    WizardImportPrompts wizard(nullptr);
    wizard.show();
    QVERIFY(next(&wizard));
    child<QLineEdit>(&wizard, "fileEdit")->setText(path);
    QVERIFY(next(&wizard));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IP_SetLibrary"));
    // The description is shown as the text it is, markup included.
    QCOMPARE(child<QTextEdit>(&wizard, "descriptionEdit")->toPlainText().left(14), description.left(14));
    typeName(&wizard, typedName);
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IP_ImportResults"));
    QCOMPARE(wizard.storedCount(), 1);
    // The newest library is the one just imported. The same query serves for its name and its
    // description.
    const QString sql = QStringLiteral("SELECT %1 FROM library_prompt ORDER BY lib_id DESC LIMIT 1");
    const QString stored = FreshCache::scalar(sql.arg(QStringLiteral("lib_name"))).toString();
    QCOMPARE(stored.size(), storedName.size());
    QCOMPARE(stored, storedName);
    QCOMPARE(FreshCache::scalar(sql.arg(QStringLiteral("lib_description"))).toString(), description);
}

void TestImportWizards::recordImport_data()
{
    // The number stored counts records and not templates: a template imported alone gives 0,
    // although it adds a row to rctemplate.
    QTest::addColumn<bool>("withRecords");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("stored");
    QTest::newRow("template alone") << false << QString() << 0;
    QTest::newRow("with records, renamed") << true << QStringLiteral("Body") << 3;
}

void TestImportWizards::recordImport()
{
    QFETCH(bool, withRecords);
    QFETCH(QString, name);
    QFETCH(int, stored);
    FreshCache cache;
    SeamRecorder seams;
    const int templates = FreshCache::count(QStringLiteral("SELECT count(*) FROM rctemplate"));
    WizardImportRecords wizard(nullptr);
    wizard.show();
    child<QLineEdit>(&wizard, "fileEdit")->setText(dataPath(QStringLiteral("records.xml")));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IRT_ReviewPage"));
    // The template as read, field by field under its kind; no record.
    auto *tree = child<QTreeWidget>(&wizard, "reviewTree");
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Template Field"));
    QCOMPARE(tree->headerItem()->text(1), QStringLiteral("Template Value"));
    // Each row is joined to "field=value", so one comparison covers the names, the values, their
    // order and that nothing else is listed, records included.
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows << tree->topLevelItem(i)->text(0) + QLatin1Char('=') + tree->topLevelItem(i)->text(1);
    QCOMPARE(rows, (QStringList{"Template Name=Weight & <mood>", "Template Description=Daily \"numbers\"",
                                "Date Component=When", "Number Component=Weight", "Number Component=Steps",
                                "Reference Component=Entry", "Text Component=Note"}));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IRT_GetParentFolder"));
    // The folder comes from the folder chooser; its name shows, read only.
    auto *folderName = child<QLineEdit>(&wizard, "pickedEdit");
    QVERIFY(folderName->isReadOnly());
    QVERIFY(!canGoOn(&wizard));
    int asked = 0;
    // The chooser returns a folder's id, or -1 when it is cancelled. The first call cancels and
    // the second picks folder 1. The counter is held by reference, so cleanup() has to take this
    // chooser away again.
    WindowLinks::setChooser(WindowLinks::Chooser::TemplateFolder, [&](QWidget *) {
        return ++asked == 1 ? -1 : 1; // cancelled first: nothing changes
    });
    auto *select = child<QToolButton>(&wizard, "pickButton");
    QCOMPARE(select->text(), QStringLiteral("Select Template Folder..."));
    select->click();
    // After the cancelled choice the field is still empty, so nothing was taken for the -1.
    QVERIFY(folderName->text().isEmpty());
    select->click();
    QCOMPARE(folderName->text(), gpBuf->getRecordTemplateFolder(1)->getName());
    QVERIFY(next(&wizard));
    if (withRecords)
        child<QRadioButton>(&wizard, "oneRadio")->setChecked(true);
    // No template of the same shape in the folder: straight to the name.
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IRT_RenameTemplate"));
    auto *nameEdit = child<QLineEdit>(&wizard, "nameEdit");
    QCOMPARE(nameEdit->text(), QStringLiteral("Weight & <mood>"));
    if (!name.isEmpty())
        nameEdit->setText(name);
    // Without a name in the row the template keeps the one from the file, with its "&" and
    // "<mood>" as plain characters.
    const QString expected = name.isEmpty() ? QStringLiteral("Weight & <mood>") : name;
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IRT_FinalFeedback"));
    // The page before the storing step says what is about to be imported, and mentions the records
    // only if the writer chose to take them.
    QCOMPARE(pageText(&wizard).contains(QStringLiteral("and record data ")), withRecords);
    // Back and Continue before the storing page store nothing.
    QVERIFY(back(&wizard));
    QVERIFY(next(&wizard));
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM rctemplate")), templates);
    // Only this step stores. The template count just above was still the old one, even after the
    // final page had been entered twice.
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IRT_ConclusionPage"));
    QCOMPARE(wizard.storedCount(), stored);
    // The file's one reference that named something is not imported, and
    // the result says so.
    QCOMPARE(child<QTextEdit>(&wizard, "resultText")->toPlainText().contains(QStringLiteral("Left out 1 reference")),
             withRecords);
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM rctemplate")), templates + 1);
    QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT mt_name FROM rctemplate ORDER BY tid DESC LIMIT 1")).toString(),
             expected);
    // Going back and on again past the storing page must not add a second template, as with the
    // other imports.
    wizard.back();
    wizard.next();
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT count(*) FROM rctemplate")), templates + 1);
}

void TestImportWizards::recordImportKeepsTheNameAsRead_data()
{
    addNameRows();
}

// Continue on the rename page stores the template's name read from the
// file as it is, unless the writer edits it.
void TestImportWizards::recordImportKeepsTheNameAsRead()
{
    // The rows also hold a description. It is not fetched here, because the file written below
    // gives the template only a name and one field.
    QFETCH(QString, name);
    QFETCH(QString, typedName);
    QFETCH(QString, storedName);
    FreshCache cache;
    SeamRecorder seams;
    const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/long.xml");
    QVERIFY(ExchangeFixture::writeAll(
        path,
        (QStringLiteral("<?xml version=\"1.0\"?>\n<records><version>2.0</version><template><title>") + xmlText(name)
         + QStringLiteral("</title><metaString><label>Note</label><desc></desc></metaString></template>"
                          "</records>\n"))
            .toUtf8()));
    // The second argument names the parent folder, so the folder page is ready at once and
    // Continue works there without the chooser that recordImport() has to use.
    WizardImportRecords wizard(nullptr, 1);
    wizard.show();
    child<QLineEdit>(&wizard, "fileEdit")->setText(path);
    QVERIFY(next(&wizard));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IRT_GetParentFolder"));
    // The first step leaves the folder page and the second the choice between the template alone
    // and its records, left as it is. That is also why the stored count below is 0.
    QVERIFY(next(&wizard));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IRT_RenameTemplate"));
    typeName(&wizard, typedName);
    // The first step reaches the page that says what will be imported and the second stores it.
    QVERIFY(next(&wizard));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("IRT_ConclusionPage"));
    QCOMPARE(wizard.storedCount(), 0);
    const QString stored =
        FreshCache::scalar(QStringLiteral("SELECT mt_name FROM rctemplate ORDER BY tid DESC LIMIT 1")).toString();
    QCOMPARE(stored.size(), storedName.size());
    QCOMPARE(stored, storedName);
}

void TestImportWizards::helpAlternatesWithTheApology()
{
    FreshCache cache;
    SeamRecorder seams;
    WizardImportJournals wizard(nullptr);
    wizard.show();
    // Three presses are the fewest that show the pattern: the help, the apology, and the help
    // again, word for word the same as the first.
    for (int press = 0; press < 3; ++press)
        QTest::mouseClick(wizard.button(QWizard::HelpButton), Qt::LeftButton);
    QCOMPARE(seams.messages.size(), 3);
    QVERIFY(seams.messages[0].text.startsWith(QStringLiteral("This is determined by")));
    QCOMPARE(seams.messages[1].text, WizardFrame::apology());
    QCOMPARE(seams.messages[2].text, seams.messages[0].text);
    QCOMPARE(seams.messages[0].title, QStringLiteral("Import Wizard Help"));
}

// Every wizard's help is the program's own markup, shown formatted: no tag
// shows as text.
void TestImportWizards::helpShowsItsMarkupFormatted_data()
{
    // The export wizards are listed too, because they share the frame that shows the help.
    QTest::addColumn<QString>("wizard");
    for (const char *name : {"journal import", "prompt import", "bookmark import", "record import", "journal export",
                             "prompt export", "bookmark export", "record export", "to-do export"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestImportWizards::helpShowsItsMarkupFormatted()
{
    QFETCH(QString, wizard);
    FreshCache cache;
    QVERIFY(cache.isReady());
    SeamRecorder seams;
    std::unique_ptr<WizardFrame> frame;
    if (wizard == QLatin1String("journal import"))
        frame = std::make_unique<WizardImportJournals>(nullptr);
    else if (wizard == QLatin1String("prompt import"))
        frame = std::make_unique<WizardImportPrompts>(nullptr);
    else if (wizard == QLatin1String("bookmark import"))
        frame = std::make_unique<WizardImportBookmarks>(nullptr);
    else if (wizard == QLatin1String("record import"))
        frame = std::make_unique<WizardImportRecords>(nullptr);
    else if (wizard == QLatin1String("journal export"))
        frame = std::make_unique<WizardExportJournals>(nullptr);
    else if (wizard == QLatin1String("prompt export"))
        frame = std::make_unique<WizardExport>(WizardExport::Kind::Prompts, nullptr);
    else if (wizard == QLatin1String("bookmark export"))
        frame = std::make_unique<WizardExport>(WizardExport::Kind::Bookmarks, nullptr);
    else if (wizard == QLatin1String("record export"))
        frame = std::make_unique<WizardExport>(WizardExport::Kind::Records, nullptr);
    else
        frame = std::make_unique<WizardExport>(WizardExport::Kind::Todos, nullptr);
    frame->show();
    // Twice: the help, then the apology, after which the next help shown
    // in this run (in another test) is the page's again.
    QTest::mouseClick(frame->button(QWizard::HelpButton), Qt::LeftButton);
    QTest::mouseClick(frame->button(QWizard::HelpButton), Qt::LeftButton);
    QCOMPARE(seams.messages.size(), 2);
    // The message box must be told that its text is rich. With plain text the tags would be shown
    // as they stand.
    QCOMPARE(seams.messages.first().textFormat, Qt::RichText);
    const QList<int> pages = frame->pageIds();
    QVERIFY(!pages.isEmpty());
    // Asks for the help of each page by its id, without walking there, so pages that only some
    // choices lead to are covered as well.
    for (int page : pages) {
        // Turning the help into plain text removes real tags, so a "<" or ">" left over means a
        // broken or doubly escaped tag. It also means that the help may not use these two
        // characters in its words.
        const QString shown = QTextDocumentFragment::fromHtml(frame->helpText(page)).toPlainText();
        QVERIFY2(!shown.contains(QLatin1Char('<')) && !shown.contains(QLatin1Char('>')), qPrintable(shown));
    }
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the code that moc
// makes for it has to be included here, after the class.
MERIDANE_TEST_MAIN(TestImportWizards)
#include "tst_importwizards.moc"
