// The export wizards walked page by page offscreen: the four members of the
// export frame from one table, the journal export, the question before a
// file is replaced, a cancelled export, and the window links that open
// every wizard.
#include "base/datalocation.h"
#include "base/quotedtext.h"
#include "base/seams.h"
#include "exchange/journalxmlreader.h"
#include "exchange/recordxmlreader.h"
#include "exchange/wizards/exportwizard.h"
#include "exchange/wizards/journalexportwizard.h"
#include "exchange/wizards/wizardprogress.h"
#include "exchange/wizards/wizardtexts.h"
#include "exchange/wizards/wizardwindows.h"
#include "freshcache.h"
#include "nonregulartargets.h"
#include "journals/windowlinks.h"
#include "model/rctemplatefolder.h"
#include "seamrecorder.h"
#include "storage/kvdbbuffer.h"
#include "testmain.h"
#include "wizardwalker.h"

#include <QListWidget>
#include <QPointer>
#include <QProgressDialog>
#include <QRadioButton>
#include <QToolButton>

#include <memory>

using namespace WizardWalker;
using ExchangeFixture::dataPath;
using ExchangeFixture::readAll;

// These let the two enumerations be columns of a test table, which keeps its values by metatype.
// They must come before the first addColumn() or QFETCH that uses the types.
Q_DECLARE_METATYPE(WizardExport::Kind)
Q_DECLARE_METATYPE(WindowLinks::Link)

class TestExportWizards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void exportPath_data();
    void exportPath();
    void exportFileKeepsTheFormatsSuffix_data();
    void exportFileKeepsTheFormatsSuffix();
    void exportFrameWritesOnce_data();
    void exportFrameWritesOnce();
    void exportFileAsksBeforeReplacing();
    void exportFileNeverInsideTheDataFolder_data();
    void exportFileNeverInsideTheDataFolder();
    void journalExportNeverInsideTheDataFolder_data();
    void journalExportNeverInsideTheDataFolder();
    void theFileStepRefusesWhatIsNotAFile_data();
    void theFileStepRefusesWhatIsNotAFile();
    void bookmarkCollectionExport();
    void theTodoExportCountsEachTodoOnce();
    void cancelledExportLeavesNoFile();
    void journalXmlExport();
    void journalTextExportNamesFilesByPrefix();
    void journalExportCountsInWords_data();
    void journalExportCountsInWords();
    void cancelledJournalTextExportLeavesNoFile();
    void windowLinksOpenEveryWizard_data();
    void windowLinksOpenEveryWizard();

private:
    // Each caller makes a FreshCache first and then checks that 2 entries came in, so a changed
    // sample file fails there and not in the middle of a wizard.
    static int importJournals()
    {
        JournalXmlReader reader(*gpBuf);
        return reader.importFile(dataPath(QStringLiteral("journals.xml")));
    }
    // The first template folder takes the new template, so there must be at least one: first() on
    // an empty list is not allowed. An unreadable file gives -1, which can never pass for the 3
    // records prepareTemplate() expects.
    static int importTemplate()
    {
        RecordXmlReader reader(*gpBuf);
        if (!reader.read(dataPath(QStringLiteral("records.xml"))))
            return -1;
        return reader.storeAsNewTemplate(gpBuf->getAllTemplateFolders().first(), true);
    }
    // A records export needs a template: one with 3 records is imported, and
    // the chooser gives it. Other kinds need nothing. False when the import
    // failed.
    static bool prepareTemplate(WizardExport::Kind kind)
    {
        if (kind != WizardExport::Kind::Records)
            return true;
        if (importTemplate() != 3)
            return false;
        // The import does not give the new template's id back, so the highest tid is taken for it.
        // The function set below keeps the id by value, because it runs only after this method has
        // returned, when the wizard's pick button is clicked.
        const int id = FreshCache::scalar(QStringLiteral("SELECT max(tid) FROM rctemplate")).toInt();
        WindowLinks::setChooser(WindowLinks::Chooser::Template, [id](QWidget *) { return id; });
        return true;
    }
    // Goes on to the export file page, choosing the first row of a list, or
    // what the chooser gives.
    static void walkToFilePage(WizardExport *wizard)
    {
        // Kinds have different pages before the file step, so the walk looks for the controls and
        // not for fixed pages. QVERIFY2 ends the loop when a page does not lead on; it leaves only
        // this helper, and the calling test goes on from the page reached, with the failure
        // recorded.
        while (wizard->currentId() != wizard->pageId(WizardExport::Step::File)) {
            // Only a visible list counts, as the wizard also holds the widgets of pages not shown.
            // A list with a current row is left as it is, so a choice made before the walk is
            // kept.
            if (auto *list = child<QListWidget>(wizard, "itemList");
                list && list->isVisible() && list->count() > 0 && !list->currentItem())
                list->setCurrentRow(0);
            if (auto *pick = child<QToolButton>(wizard, "pickButton"); pick && pick->isVisible())
                pick->click();
            QVERIFY2(next(wizard), qPrintable(pageName(wizard)));
        }
    }
};

// QTest calls this after each row, a failed one too, so nothing set by one test reaches the next.
// The observer matters most: cancelledJournalTextExportLeavesNoFile() sets one that refers to a
// local counter, which is gone when the test returns.
void TestExportWizards::cleanup()
{
    WizardProgress::setObserver({});
    WindowLinks::setChooser(WindowLinks::Chooser::Template, nullptr);
    Seams::resetAll();
}

void TestExportWizards::exportPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("otherSuffixes"); // the format's besides "xml"
    QTest::addColumn<QString>("file");
    const QStringList xbel{QStringLiteral(".xbel")};
    QTest::newRow("no extension") << QStringLiteral("Prompts") << QStringList() << QStringLiteral("Prompts.xml");
    QTest::newRow("upper case kept") << QStringLiteral("Prompts.XML") << QStringList() << QStringLiteral("Prompts.XML");
    // Only the end of the name counts: the ".xml" in the middle does not, so a second one is
    // added.
    QTest::newRow("other extension") << QStringLiteral("list.xml.bak") << QStringList()
                                     << QStringLiteral("list.xml.bak.xml");
    // The letters "xml" at the end are enough even without a dot. This differs from "xbel", which
    // needs its dot: further down "libxbel" becomes "libxbel.xml".
    QTest::newRow("ends in xml") << QStringLiteral("promptsxml") << QStringList() << QStringLiteral("promptsxml");
    // Shorter than any suffix, so a comparison of the last letters must cope with a name that does
    // not have that many.
    QTest::newRow("short") << QStringLiteral("ab") << QStringList() << QStringLiteral("ab.xml");
    QTest::newRow("an XBEL file's suffix") << QStringLiteral("lib.xbel") << xbel << QStringLiteral("lib.xbel");
    QTest::newRow("an XBEL file's suffix in upper case")
        << QStringLiteral("lib.XBEL") << xbel << QStringLiteral("lib.XBEL");
    QTest::newRow("an XBEL file named .xml") << QStringLiteral("lib.xml") << xbel << QStringLiteral("lib.xml");
    // Without a suffix the name gets ".xml" even where ".xbel" is allowed; the other suffixes are
    // accepted, not added.
    QTest::newRow("an XBEL file without a suffix") << QStringLiteral("lib") << xbel << QStringLiteral("lib.xml");
    QTest::newRow("xbel without its dot") << QStringLiteral("libxbel") << xbel << QStringLiteral("libxbel.xml");
    QTest::newRow(".xbel for another format")
        << QStringLiteral("lib.xbel") << QStringList() << QStringLiteral("lib.xbel.xml");
}

void TestExportWizards::exportPath()
{
    QFETCH(QString, name);
    QFETCH(QStringList, otherSuffixes);
    QFETCH(QString, file);
    QCOMPARE(WizardTexts::exportPath(QStringLiteral("/home/me"), name, otherSuffixes),
             QStringLiteral("/home/me/") + file);
}

// The name typed on the export file page is kept when it ends in a suffix
// of the format the wizard writes: ".xbel" for the bookmark library (XBEL),
// while the other formats are XML alone.
void TestExportWizards::exportFileKeepsTheFormatsSuffix_data()
{
    QTest::addColumn<WizardExport::Kind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("bookmarks, lib.xbel") << WizardExport::Kind::Bookmarks << "lib.xbel"
                                         << "lib.xbel";
    QTest::newRow("bookmarks, lib") << WizardExport::Kind::Bookmarks << "lib"
                                    << "lib.xml";
    QTest::newRow("prompts, lib.xbel") << WizardExport::Kind::Prompts << "lib.xbel"
                                       << "lib.xbel.xml";
}

void TestExportWizards::exportFileKeepsTheFormatsSuffix()
{
    QFETCH(WizardExport::Kind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // The tests that open a wizard make both of these first: the recorder has to be in place when
    // a page shows its first message or asks for a file.
    FreshCache cache;
    SeamRecorder seams;
    const QString folder = ExchangeFixture::freshFolder();
    WizardExport wizard(kind, nullptr);
    wizard.show();
    walkToFilePage(&wizard);
    child<QLineEdit>(&wizard, "folderEdit")->setText(folder);
    auto *name = child<QLineEdit>(&wizard, "fileNameEdit");
    // The field comes with a default name, such as Bookmarks.xml. With all of it selected, the
    // typed keys replace it, and the field gets key presses as from a user and not a set text.
    name->selectAll();
    QTest::keyClicks(name, typed);
    QVERIFY(next(&wizard));
    // The full path is settled on leaving the file page, one step before the file is written by
    // the next Continue.
    QCOMPARE(wizard.exportPath(), folder + QLatin1Char('/') + written);
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("conclusionPage"));
    QVERIFY(QFileInfo::exists(folder + QLatin1Char('/') + written));
    QVERIFY(seams.messages.isEmpty());
}

void TestExportWizards::exportFrameWritesOnce_data()
{
    QTest::addColumn<WizardExport::Kind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QString>("fileSummary");  // the export file page's sentence
    QTest::addColumn<QString>("whatToExport"); // the feedback page's summary, as far as the file
    // The row gives only the words after the number, as the number depends on the library a fresh
    // cache holds; the test compares the number on the page with writtenCount(). To-dos and
    // records have fixed numbers, 0 and 3.
    QTest::newRow("prompts") << WizardExport::Kind::Prompts << QStringLiteral("Export Prompts Wizard")
                             << QStringLiteral("Prompts.xml") << QStringLiteral("</b> prompts to the file")
                             << QByteArray("<promptlib>")
                             << QStringLiteral(
                                    "<p>You will be exporting the entire library  of <em>My Prompts </em> . </p>")
                             << QStringLiteral("<br /><b>Prompt Library</b>: <em>My Prompts</em><br /><br />"
                                               "<b>What to Export</b>: <em>Entire Library</em><br /><br />");
    // A fresh cache has no to-dos, and an export of none is a success: the file is written and the
    // count is 0. The root is given without its closing bracket, as attributes may follow it.
    QTest::newRow("to-dos") << WizardExport::Kind::Todos << QStringLiteral("Export To-Dos")
                            << QStringLiteral("Todos.xml") << QStringLiteral("<b>0</b> To-Do items to the file")
                            << QByteArray("<todos") << QStringLiteral("<p>You will be exporting all To-Do items. </p>")
                            << QStringLiteral("<b>What to Export</b>: <em>All To-Do items</em><br /><br />");
    QTest::newRow("bookmarks") << WizardExport::Kind::Bookmarks << QStringLiteral("Export Bookmarks Wizard")
                               << QStringLiteral("Bookmarks.xml") << QStringLiteral("</b> bookmarks to the file")
                               << QByteArray("<xbel")
                               << QStringLiteral("<p>You will be exporting the <em>Entire Library</em>. </p>")
                               << QStringLiteral("<br /><b>Bookmark Library</b>: <em>My Bookmarks</em><br /><br />"
                                                 "<b>What to Export</b>: <em>Entire Library</em><br /><br />");
    // The template's name contains an ampersand and angle brackets. The labels show rich text, so
    // the name must come out escaped there, or the word in brackets would be taken for a tag.
    QTest::newRow("records") << WizardExport::Kind::Records << QStringLiteral("Export Records and Templates")
                             << QStringLiteral("Records.xml") << QStringLiteral("<b>3</b> records to the file")
                             << QByteArray("<records>")
                             << QStringLiteral(
                                    "<p>You will be exporting the template <em>Weight &amp; &lt;mood&gt;</em>. "
                                    "</p>")
                             << QStringLiteral("<br /><b>What to Export</b>: <em>All Descriptions and Records from the "
                                               "Template: Weight &amp; &lt;mood&gt;</em><br /><br />");
}

void TestExportWizards::exportFrameWritesOnce()
{
    QFETCH(WizardExport::Kind, kind);
    QFETCH(QString, title);
    QFETCH(QString, fileName);
    QFETCH(QString, result);
    QFETCH(QByteArray, root);
    QFETCH(QString, fileSummary);
    QFETCH(QString, whatToExport);
    FreshCache cache;
    SeamRecorder seams;
    QVERIFY(prepareTemplate(kind));
    const QString folder = ExchangeFixture::freshFolder();

    WizardExport wizard(kind, nullptr);
    wizard.show();
    QCOMPARE(wizard.windowTitle(), title);
    walkToFilePage(&wizard);
    QCOMPARE(child<QLineEdit>(&wizard, "fileNameEdit")->text(), fileName);
    QCOMPARE(QuotedText::withoutIsolates(child<QLabel>(&wizard, "summaryLabel")->text()), fileSummary);
    // A folder is needed; the folder dialog fills it.
    QVERIFY(!canGoOn(&wizard));
    // The answer is put in the queue before the click, because the click itself asks for the
    // folder and takes the answer at once.
    seams.fileAnswers.enqueue({folder});
    QTest::mouseClick(child<QPushButton>(&wizard, "selectButton"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(&wizard, "folderEdit")->text(), folder);
    // Records have one more page between the file page and the feedback page, and "oneRadio" is
    // set there. For the other kinds the next page is already the feedback page.
    if (kind == WizardExport::Kind::Records) {
        QVERIFY(next(&wizard));
        child<QRadioButton>(&wizard, "oneRadio")->setChecked(true);
    }
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("feedbackPage"));
    QVERIFY(pageText(&wizard).contains(fileName));
    QVERIFY2(QuotedText::withoutIsolates(child<QLabel>(&wizard, "detailLabel")->text()).startsWith(whatToExport),
             qPrintable(child<QLabel>(&wizard, "detailLabel")->text()));
    const QString path = folder + QLatin1Char('/') + fileName;
    QVERIFY(!QFileInfo::exists(path));
    // Back and Continue before the writing page write nothing.
    QVERIFY(back(&wizard));
    QVERIFY(next(&wizard));
    QVERIFY(!QFileInfo::exists(path));

    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("conclusionPage"));
    // A count of -1 means that no export was completed, as the cancelled and the refused exports
    // show; 0 is a finished export without items, so the check is not for more than 0.
    QVERIFY(wizard.writtenCount() >= 0);
    QVERIFY(readAll(path).contains(root));
    const QString text = pageText(&wizard);
    QVERIFY2(text.contains(result), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("<b>%1</b>").arg(wizard.writtenCount())));
    QCOMPARE(wizard.button(QWizard::FinishButton)->text(), QStringLiteral("Done"));

    // The way back ends here, and entering the page again writes nothing more.
    QVERIFY(!wizard.button(QWizard::BackButton)->isEnabled());
    // The file is removed so that a second writing would show. back() and next() are called on the
    // wizard itself, past the disabled button, and must still end on the conclusion page with no
    // file written.
    QVERIFY(QFile::remove(path));
    wizard.back();
    wizard.next();
    QCOMPARE(pageName(&wizard), QStringLiteral("conclusionPage"));
    QVERIFY(!QFileInfo::exists(path));
}

void TestExportWizards::exportFileAsksBeforeReplacing()
{
    FreshCache cache;
    SeamRecorder seams;
    const QString folder = ExchangeFixture::freshFolder();
    const QString path = folder + QStringLiteral("/Prompts.xml");
    QVERIFY(ExchangeFixture::writeAll(path, "mine"));
    WizardExport wizard(WizardExport::Kind::Prompts, nullptr);
    wizard.show();
    walkToFilePage(&wizard);
    child<QLineEdit>(&wizard, "folderEdit")->setText(folder);
    // Continue is tried twice on the same page. The first answer, No, keeps the page and is also
    // the default button, so a hasty Enter replaces nothing; the second, Yes, leads on.
    seams.messageAnswers.enqueue(QMessageBox::No);
    QVERIFY(!next(&wizard));
    QCOMPARE(seams.messages.size(), 1);
    QVERIFY(seams.messages.first().text.contains(QStringLiteral("already exists")));
    QCOMPARE(seams.messages.first().defaultButton, QMessageBox::No);
    seams.messageAnswers.enqueue(QMessageBox::Yes);
    QVERIFY(next(&wizard));
    // Agreeing does not touch the file yet. It still holds "mine" on the page that follows and is
    // replaced only by the next Continue, so the user can still turn back.
    QCOMPARE(readAll(path), QByteArray("mine"));
    QVERIFY(next(&wizard));
    QVERIFY(readAll(path).contains("<promptlib>"));
    // A folder that is not there is named, and the page stays.
    WizardExport second(WizardExport::Kind::Prompts, nullptr);
    second.show();
    walkToFilePage(&second);
    child<QLineEdit>(&second, "folderEdit")->setText(folder + QStringLiteral("/missing"));
    QVERIFY(!next(&second));
    QVERIFY(seams.messages.last().text.contains(QStringLiteral("missing")));
}

void TestExportWizards::exportFileNeverInsideTheDataFolder_data()
{
    QTest::addColumn<WizardExport::Kind>("kind");
    QTest::newRow("prompts") << WizardExport::Kind::Prompts;
    QTest::newRow("to-dos") << WizardExport::Kind::Todos;
    QTest::newRow("bookmarks") << WizardExport::Kind::Bookmarks;
    QTest::newRow("records") << WizardExport::Kind::Records;
}

// The export file page names why and stays; nothing is written there.
void TestExportWizards::exportFileNeverInsideTheDataFolder()
{
    QFETCH(WizardExport::Kind, kind);
    FreshCache cache;
    SeamRecorder seams;
    QVERIFY(prepareTemplate(kind));
    const QString db = DataLocation::dbFolder();
    // Emptied once the preparation is done and made anew, so the folder exists and can be chosen.
    // The check for an empty folder at the end would then find an export written by the refused
    // step.
    QVERIFY(QDir(db).removeRecursively() && QDir().mkpath(db));
    WizardExport wizard(kind, nullptr);
    wizard.show();
    walkToFilePage(&wizard);
    child<QLineEdit>(&wizard, "folderEdit")->setText(db);
    QVERIFY(!next(&wizard));
    QCOMPARE(wizard.currentId(), wizard.pageId(WizardExport::Step::File));
    // Comparing the whole list also rules out a second message, such as the question about
    // replacing a file.
    QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The export cannot be written there.")});
    QVERIFY(seams.messages.first().informativeText.contains(QStringLiteral("is inside Meridane's data folder")));
    QVERIFY(QDir(db).isEmpty());
}

void TestExportWizards::journalExportNeverInsideTheDataFolder_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("XML file") << QString::fromLatin1(WizardExportJournals::FormatXml);
    QTest::newRow("text files") << QString::fromLatin1(WizardExportJournals::FormatText);
    QTest::newRow("HTML files") << QString::fromLatin1(WizardExportJournals::FormatHtml);
}

void TestExportWizards::journalExportNeverInsideTheDataFolder()
{
    QFETCH(QString, format);
    FreshCache cache;
    SeamRecorder seams;
    QCOMPARE(importJournals(), 2);
    QList<int> ids = gpBuf->getAllJournals().keys();
    const QString db = DataLocation::dbFolder();
    QVERIFY(QDir(db).removeRecursively() && QDir().mkpath(db));
    WizardExportJournals wizard(nullptr);
    wizard.show();
    child<QComboBox>(&wizard, "choiceCombo")->setCurrentText(format);
    QVERIFY(next(&wizard));
    // The method is called by name through the meta-object, since currentPage() gives only a
    // QWizardPage. The type in Q_ARG must be spelled as in the method's own declaration, or the
    // call finds no method and returns false. On the same thread the method has run when
    // invokeMethod() returns, so the page already has the entries when the test goes on.
    QVERIFY(QMetaObject::invokeMethod(wizard.currentPage(), "setSelectedJournalIds", Q_ARG(QList<int> *, &ids)));
    QVERIFY(next(&wizard));
    // Each field is filled whatever the format, though the page shows just the one it needs:
    // "fileEdit" for the XML file, "folderEdit" for text files. So one test body serves the three
    // formats.
    child<QLineEdit>(&wizard, "fileEdit")->setText(db + QStringLiteral("/master.jdb"));
    child<QLineEdit>(&wizard, "folderEdit")->setText(db);
    child<QLineEdit>(&wizard, "prefixEdit")->setText(QStringLiteral("day"));
    QVERIFY(!next(&wizard));
    QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The export cannot be written there.")});
    QVERIFY(seams.messages.first().informativeText.contains(QStringLiteral("is inside Meridane's data folder")));
    QCOMPARE(wizard.writtenCount(), -1);
    QVERIFY(QDir(db).isEmpty());
}

void TestExportWizards::theFileStepRefusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("wizard");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");
    struct Kind
    {
        const char *kind;
        const char *refusal;
    };
    const Kind kinds[] = {{"named pipe", "is a named pipe, not a file"},
                          {"link to named pipe", "is a symbolic link to a named pipe, not to a file"},
                          {"socket", "is a socket, not a file"},
                          {"device", "is a device, not a file"}};
    // Two wizards times four kinds give eight rows; the three rows below add the cases in which
    // the node stands where a folder is wanted. The kind's name is used twice, as part of the
    // row's name and as the word NonRegularTargets::make() gets.
    for (const char *wizard : {"prompts", "journal XML"}) {
        for (const Kind &kind : kinds)
            QTest::addRow("%s into a %s", wizard, kind.kind) << wizard << kind.kind << kind.refusal;
    }
    QTest::newRow("journal text files into a named pipe") << "journal text"
                                                          << "named pipe"
                                                          << "is a named pipe, not a folder";
    // The export frame's folder likewise: what is there is named, not called missing.
    QTest::newRow("prompts into a folder that is a named pipe") << "prompts folder"
                                                                << "named pipe"
                                                                << "is a named pipe, not a folder";
    QTest::newRow("prompts into a folder that is a link to a named pipe")
        << "prompts folder"
        << "link to named pipe"
        << "is a symbolic link to a named pipe, not to a folder";
}

// A name that holds no regular file is refused at the file step with the
// reason, never asked about as a file to replace; the node stays as it was.
void TestExportWizards::theFileStepRefusesWhatIsNotAFile()
{
    QFETCH(QString, wizard);
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    FreshCache cache;
    SeamRecorder seams;
    const QString folder = ExchangeFixture::freshFolder();
    // Making a device node needs rights that a normal user lacks, so the row is skipped, not
    // failed.
    if (kind == QLatin1String("device") && !NonRegularTargets::canMakeDevices(folder))
        QSKIP("Device nodes can be made only as root.");
    // True for "prompts" and for "prompts folder", which use the same wizard and differ only in
    // what is entered as the folder.
    const bool prompts = wizard.startsWith(QLatin1String("prompts"));
    const QString path = folder + (prompts ? QStringLiteral("/Prompts.xml") : QStringLiteral("/journal.xml"));
    NonRegularTargets special;
    QVERIFY(special.make(kind, path));
    // Remembered to compare at the end: an export that replaced the node with a regular file would
    // change the type found here.
    const mode_t held = NonRegularTargets::typeAt(path, true);
    // Either wizard is held through the common base, so the checks after the two branches are
    // written once. The pointer owns the wizard and deletes it also when a check returns early.
    std::unique_ptr<QWizard> shown;
    if (prompts) {
        auto *wizardPrompts = new WizardExport(WizardExport::Kind::Prompts, nullptr);
        shown.reset(wizardPrompts);
        wizardPrompts->show();
        walkToFilePage(wizardPrompts);
        // For "prompts" the folder is a real one and the offered file name meets the node; for
        // "prompts folder" the node itself is entered as the folder.
        child<QLineEdit>(wizardPrompts, "folderEdit")->setText(wizard == QLatin1String("prompts") ? folder : path);
    } else {
        QCOMPARE(importJournals(), 2);
        // This list ends with its branch, before Continue is tried below. The page therefore may
        // read through the pointer only while setSelectedJournalIds() runs.
        QList<int> ids = gpBuf->getAllJournals().keys();
        auto *journals = new WizardExportJournals(nullptr);
        shown.reset(journals);
        journals->show();
        child<QComboBox>(journals, "choiceCombo")
            ->setCurrentText(QString::fromLatin1(wizard == QLatin1String("journal XML")
                                                     ? WizardExportJournals::FormatXml
                                                     : WizardExportJournals::FormatText));
        QVERIFY(next(journals));
        QVERIFY(QMetaObject::invokeMethod(journals->currentPage(), "setSelectedJournalIds", Q_ARG(QList<int> *, &ids)));
        QVERIFY(next(journals));
        child<QLineEdit>(journals, "fileEdit")->setText(path);
        child<QLineEdit>(journals, "folderEdit")->setText(path);
        child<QLineEdit>(journals, "prefixEdit")->setText(QStringLiteral("day"));
    }
    const int step = shown->currentId();
    QVERIFY(!next(shown.get()));
    QCOMPARE(shown->currentId(), step);
    QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The export cannot be written there.")});
    QVERIFY2(seams.messages.first().informativeText.contains(refusal)
                 && seams.messages.first().informativeText.contains(path),
             qPrintable(seams.messages.first().informativeText));
    QCOMPARE(NonRegularTargets::typeAt(path, true), held);
}

void TestExportWizards::bookmarkCollectionExport()
{
    FreshCache cache;
    SeamRecorder seams;
    const QString folder = ExchangeFixture::freshFolder();
    WizardExport wizard(WizardExport::Kind::Bookmarks, nullptr);
    wizard.show();
    // Walked by hand, as walkToFilePage() would go past the choice between the whole library and
    // one collection without touching it.
    QVERIFY(next(&wizard));
    QVERIFY(!canGoOn(&wizard));
    child<QListWidget>(&wizard, "itemList")->setCurrentRow(0);
    QVERIFY(next(&wizard));
    // The list of collections can be used only once "oneRadio" is chosen. The text is then kept,
    // because the feedback page and the written file must both name that collection.
    auto *combo = child<QComboBox>(&wizard, "itemCombo");
    QVERIFY(!combo->isEnabled());
    child<QRadioButton>(&wizard, "oneRadio")->setChecked(true);
    QVERIFY(combo->isEnabled());
    QVERIFY(combo->count() > 0);
    const QString collection = combo->currentText();
    QVERIFY(next(&wizard));
    child<QLineEdit>(&wizard, "folderEdit")->setText(folder);
    QVERIFY(next(&wizard));
    QVERIFY(pageText(&wizard).contains(collection));
    QVERIFY(next(&wizard));
    QVERIFY(wizard.writtenCount() >= 0);
    QVERIFY(readAll(folder + QStringLiteral("/Bookmarks.xml")).contains(collection.toUtf8()));
}

// The whole list writes a to-do under its project, under each project
// above it and under "noproject": the wizard counts it once.
void TestExportWizards::theTodoExportCountsEachTodoOnce()
{
    FreshCache cache;
    SeamRecorder seams;
    // A small tree: "Shed" (2) lies in "Home" (1), and the one to-do belongs to "Shed".
    QVERIFY(FreshCache::exec(QStringLiteral(
        "INSERT INTO collection_todoproject (coll_id, coll_name, coll_description, coll_image, parent_id) VALUES "
        "(1, 'Home', '', '', 0), (2, 'Shed', '', '', 1)")));
    QVERIFY(FreshCache::exec(QStringLiteral(
        "INSERT INTO todos (todo_id, title, notes, project_id, schd_id, pct_complete, est_time_completion, "
        "est_time_units, in_inbox, in_todaybox, in_somedaybox, in_nextbox, in_trashbox, rel_order, completion_date) "
        "VALUES (1, 'Paint', '', 2, -1, 0, 0, 'TTU_HOURS', 'N', 'N', 'N', 'Y', 'N', '', '')")));
    // The rows went in by SQL, past the buffer the wizard reads from, so the cache is opened anew
    // before the wizard is made.
    cache.reopen();
    const QString folder = ExchangeFixture::freshFolder();
    WizardExport wizard(WizardExport::Kind::Todos, nullptr);
    wizard.show();
    walkToFilePage(&wizard);
    child<QLineEdit>(&wizard, "folderEdit")->setText(folder);
    QVERIFY(next(&wizard));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("conclusionPage"));
    // The three places are "Shed", its parent "Home" and "noproject". The title is thus in the
    // file three times, while the count shown is 1 and the sentence uses the singular.
    QCOMPARE(readAll(folder + QStringLiteral("/Todos.xml")).count("<title>Paint</title>"), 3);
    QCOMPARE(wizard.writtenCount(), 1);
    QVERIFY2(pageText(&wizard).contains(QStringLiteral("<b>1</b> To-Do item to the file")),
             qPrintable(pageText(&wizard)));
}

void TestExportWizards::cancelledExportLeavesNoFile()
{
    FreshCache cache;
    SeamRecorder seams;
    const QString folder = ExchangeFixture::freshFolder();
    WizardExport wizard(WizardExport::Kind::Prompts, nullptr);
    wizard.show();
    walkToFilePage(&wizard);
    child<QLineEdit>(&wizard, "folderEdit")->setText(folder);
    QVERIFY(next(&wizard));
    // Set only now, just before the page that writes. It cancels the progress dialog as soon as it
    // is handed over. Continue still leads on, as the conclusion page is where the cancelled
    // export is reported.
    WizardProgress::setObserver([](QProgressDialog *dialog) { dialog->cancel(); });
    QVERIFY(next(&wizard));
    QCOMPARE(wizard.writtenCount(), -1);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Prompts.xml")));
    QVERIFY(pageText(&wizard).contains(QStringLiteral("Export cancelled")));

    // Nothing was written: the way back is open with the writer's choices,
    // and Continue writes the file then, once.
    QVERIFY(pageText(&wizard).contains(QStringLiteral("to try again")));
    QVERIFY(wizard.button(QWizard::BackButton)->isEnabled());
    // Without this the second try would be cancelled as well.
    WizardProgress::setObserver({});
    QVERIFY(back(&wizard));
    QVERIFY(back(&wizard));
    QVERIFY(child<QLineEdit>(&wizard, "folderEdit"));
    QCOMPARE(child<QLineEdit>(&wizard, "folderEdit")->text(), folder);
    QVERIFY(next(&wizard));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("conclusionPage"));
    QVERIFY(wizard.writtenCount() > 0);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Prompts.xml")));
    QVERIFY(!wizard.button(QWizard::BackButton)->isEnabled());
}

void TestExportWizards::journalXmlExport()
{
    FreshCache cache;
    SeamRecorder seams;
    QCOMPARE(importJournals(), 2);
    const QList<int> stored = gpBuf->getAllJournals().keys();
    const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/entries.xml");

    WizardExportJournals wizard(nullptr);
    wizard.show();
    QVERIFY(!canGoOn(&wizard));
    child<QComboBox>(&wizard, "choiceCombo")->setCurrentText(QLatin1String(WizardExportJournals::FormatXml));
    QVERIFY(next(&wizard));
    QCOMPARE(pageName(&wizard), QStringLiteral("EJ_SelectJournalEntries"));
    QVERIFY(!canGoOn(&wizard));
    // The entry chooser hands the ticked ids over; an id without an entry is left out.
    QList<int> handed{stored.last(), 999999, stored.first()};
    QVERIFY(QMetaObject::invokeMethod(wizard.currentPage(), "setSelectedJournalIds", Q_ARG(QList<int> *, &handed)));
    // Of the three ids handed over only the two with entries get a row, and the counts on the next
    // page and in the written file are 2 as well.
    QCOMPARE(child<QListWidget>(&wizard, "entryList")->count(), 2);
    QVERIFY(next(&wizard));
    QVERIFY(pageText(&wizard).contains(QStringLiteral("2 Journal Entries")));
    QVERIFY(child(&wizard, "fileEdit")->isVisible());
    QVERIFY(!child(&wizard, "folderEdit")->isVisible());
    seams.fileAnswers.enqueue({path});
    QTest::mouseClick(child<QPushButton>(&wizard, "fileButton"), Qt::LeftButton);
    QCOMPARE(seams.fileRequests.last().kind, Seams::FileRequest::SaveFile);
    QVERIFY(next(&wizard));
    QCOMPARE(wizard.writtenCount(), 2);
    const QByteArray written = readAll(path);
    QCOMPARE(written.count("<journal>"), 2);
    QVERIFY(pageText(&wizard).contains(QStringLiteral("Export Complete")));
    QVERIFY(QFile::remove(path));
    wizard.back();
    wizard.next();
    QVERIFY(!QFileInfo::exists(path));
}

// The journal export wizard, shown, walked to its folder page for a text
// export of `ids`; false when a step did not lead on.
static bool toTextFolderPage(WizardExportJournals *wizard, QList<int> *ids)
{
    wizard->show();
    child<QComboBox>(wizard, "choiceCombo")->setCurrentText(QLatin1String(WizardExportJournals::FormatText));
    // The order matters: the ids go to whatever page is current, so the first Continue must have
    // reached the entry page. The chain stops at the first step that fails, and the later ones are
    // then not tried on the wrong page.
    return next(wizard)
           && QMetaObject::invokeMethod(wizard->currentPage(), "setSelectedJournalIds", Q_ARG(QList<int> *, ids))
           && next(wizard);
}

void TestExportWizards::journalTextExportNamesFilesByPrefix()
{
    FreshCache cache;
    SeamRecorder seams;
    QCOMPARE(importJournals(), 2);
    QList<int> ids = gpBuf->getAllJournals().keys();
    const QString folder = ExchangeFixture::freshFolder();
    WizardExportJournals wizard(nullptr);
    QVERIFY(toTextFolderPage(&wizard, &ids));
    QVERIFY(!child(&wizard, "fileEdit")->isVisible());
    // No folder is given yet. journalExportCountsInWords() fills in the folder alone and goes on,
    // so the prefix may be left as it is.
    QVERIFY(!canGoOn(&wizard));
    child<QLineEdit>(&wizard, "folderEdit")->setText(folder);
    child<QLineEdit>(&wizard, "prefixEdit")->setText(QStringLiteral("day"));
    // There is no feedback page in this wizard: leaving the folder page writes the files at once.
    QVERIFY(next(&wizard));
    QCOMPARE(wizard.writtenCount(), 2);
    // The number after the prefix has four digits and starts at 1, and entryList() sorts by name,
    // so the order is fixed. The brackets around the list keep its comma from being read as one
    // between macro arguments.
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             (QStringList{QStringLiteral("day0001.txt"), QStringLiteral("day0002.txt")}));
}

// The journal export names its counts in words that agree with them.
void TestExportWizards::journalExportCountsInWords_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("exported");
    QTest::newRow("one") << 1 << "<li>1 Journal Entry</li>"
                         << "1 journal entry exported.";
    QTest::newRow("two") << 2 << "<li>2 Journal Entries</li>"
                         << "2 journal entries exported.";
}

void TestExportWizards::journalExportCountsInWords()
{
    QFETCH(int, entries);
    QFETCH(QString, chosen);
    QFETCH(QString, exported);
    FreshCache cache;
    SeamRecorder seams;
    QCOMPARE(importJournals(), 2);
    // The import gives two entries; for the row "one" only the first id is kept, so the same data
    // serves both rows.
    QList<int> ids = gpBuf->getAllJournals().keys().mid(0, entries);
    const QString folder = ExchangeFixture::freshFolder();
    WizardExportJournals wizard(nullptr);
    QVERIFY(toTextFolderPage(&wizard, &ids));
    QVERIFY2(pageText(&wizard).contains(chosen), qPrintable(pageText(&wizard)));
    child<QLineEdit>(&wizard, "folderEdit")->setText(folder);
    QVERIFY(next(&wizard));
    QCOMPARE(wizard.writtenCount(), entries);
    QVERIFY2(pageText(&wizard).contains(exported), qPrintable(pageText(&wizard)));
}

// Cancel after the first entry's file: the file goes again, the page says so.
void TestExportWizards::cancelledJournalTextExportLeavesNoFile()
{
    FreshCache cache;
    SeamRecorder seams;
    QCOMPARE(importJournals(), 2);
    QList<int> ids = gpBuf->getAllJournals().keys();
    const QString folder = ExchangeFixture::freshFolder();
    WizardExportJournals wizard(nullptr);
    QVERIFY(toTextFolderPage(&wizard, &ids));
    child<QLineEdit>(&wizard, "folderEdit")->setText(folder);
    int steps = 0;
    // The observer is called once for each step of the export, so the second call comes when one
    // file has been written. That the counter is still 2 afterwards shows that no further step
    // followed the cancel.
    WizardProgress::setObserver([&steps](QProgressDialog *dialog) {
        if (++steps == 2)
            dialog->cancel();
    });
    QVERIFY(next(&wizard));
    QCOMPARE(steps, 2);
    QCOMPARE(wizard.writtenCount(), -1);
    // Hidden files are listed as well, so neither the first entry's file nor an unfinished one
    // under a temporary name may be left.
    QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(pageText(&wizard).contains(QStringLiteral("Export cancelled")));
    QVERIFY(pageText(&wizard).contains(QStringLiteral("were removed")));
}

void TestExportWizards::windowLinksOpenEveryWizard_data()
{
    QTest::addColumn<WindowLinks::Link>("link");
    QTest::addColumn<QString>("title");
    using L = WindowLinks::Link;
    QTest::newRow("journal import") << L::JournalImportWizard << QStringLiteral("Journal Import Wizard");
    QTest::newRow("journal export") << L::JournalExportWizard << QStringLiteral("Journal Export Wizard");
    QTest::newRow("prompt import") << L::PromptImportWizard << QStringLiteral("Prompt Import Wizard");
    QTest::newRow("prompt export") << L::PromptExportWizard << QStringLiteral("Export Prompts Wizard");
    QTest::newRow("bookmark import") << L::BookmarkImportWizard << QStringLiteral("Bookmark Import Wizard");
    QTest::newRow("bookmark export") << L::BookmarkExportWizard << QStringLiteral("Export Bookmarks Wizard");
    QTest::newRow("record import") << L::RecordImportWizard << QStringLiteral("Import Record Templates and Records");
    QTest::newRow("record export") << L::RecordExportWizard << QStringLiteral("Export Records and Templates");
    QTest::newRow("to-do export") << L::TodoExportWizard << QStringLiteral("Export To-Dos");
}

void TestExportWizards::windowLinksOpenEveryWizard()
{
    QFETCH(WindowLinks::Link, link);
    QFETCH(QString, title);
    FreshCache cache;
    SeamRecorder seams;
    registerWizardWindows();
    QWidget asker;
    // The asking widget is never shown, yet the wizard must be visible: it is a window of its own
    // with the asker as its parent. QPointer turns null when the wizard is deleted, and the last
    // check needs that.
    QPointer<QWidget> wizard = WindowLinks::open(link, &asker);
    QVERIFY(wizard);
    QCOMPARE(wizard->windowTitle(), title);
    QVERIFY(wizard->isVisible());
    QCOMPARE(wizard->parentWidget(), &asker);
    QVERIFY(!qobject_cast<QWizard *>(wizard.data())->isModal());
    // Closing the wizard frees it.
    wizard->close();
    // The wizard may be deleted only when the event loop runs again, so the check is repeated
    // while events are handled and not made once.
    QTRY_VERIFY(!wizard);
}

MERIDANE_TEST_MAIN(TestExportWizards)
#include "tst_exportwizards.moc"
