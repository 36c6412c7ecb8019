// The theme analyst wizard: the rows each source shows, the file and folder
// choosers, the review list (the folder listing rule), the import of files
// as journal entries (decoded, bounded, regular files only, all or nothing,
// a refusal named on the results page), the "Meridane 0.8" source that
// imports nothing, the shared wizard state and the help texts.
#include "analysisfixture.h"
#include "freshcache.h"
#include "writelock.h"
#include "nonregulartargets.h"
#include "pipewatchdog.h"
#include "seamrecorder.h"
#include "testdatabases.h"
#include "testenvironment.h"
#include "testmain.h"

#include "analysis/journalfiles.h"
#include "analysis/wizardthemeanalyst.h"
#include "base/bytesize.h"
#include "base/quotedtext.h"
#include "exchange/exchangelimits.h"
#include "model/kvjournal.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <chrono>
#include <memory>

namespace {

// Drives WizardThemeAnalyst through its source, review and results pages as a writer would, and
// checks what the pages say against what reaches the journal. The helpers find widgets by object
// name, and the choices end up in ThemeAnalyst::state(), which the wizards share, so init() puts a
// new State there before each test. Import tests hold a FreshCache and count the rows of the jnls
// table, many of them reading the cache as well. The chooser and help tests use a SeamRecorder,
// which answers file requests and records messages, and cleanup() resets the seams.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Makes the parent folders first, so a caller can name a file in a folder that does not exist
    // yet. sampleFolder() relies on this for its first file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A partial write counts as a failure. The file is closed when the function returns, so a
    // wizard that opens it next finds the whole content.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A folder with B.txt, a.txt, c.TEXT, notes.html, a hidden .d.txt, a
// sub-folder old.txt and a link e.txt to a.txt.
QString sampleFolder()
{
    const QString folder = TestEnvironment::newTempPath(QStringLiteral("diary"));
    writeFile(folder + QStringLiteral("/B.txt"), "second\n");
    writeFile(folder + QStringLiteral("/a.txt"), "first line\nsecond line\n");
    writeFile(folder + QStringLiteral("/c.TEXT"), "third");
    writeFile(folder + QStringLiteral("/notes.html"), "<html><head></head><body><p>Hi</p></body></html>");
    writeFile(folder + QStringLiteral("/.d.txt"), "hidden");
    // The name matches *.txt but it is a folder, so a listing that went by names alone would show
    // it.
    QDir().mkpath(folder + QStringLiteral("/old.txt"));
    // The target is a proper text file, so listing the link would import a.txt a second time under
    // another title.
    QFile::link(folder + QStringLiteral("/a.txt"), folder + QStringLiteral("/e.txt"));
    return folder;
}

// Searches all levels below the wizard, so a widget is found whichever page holds it. The result
// is null when the name or the type does not match, and the callers use it unchecked.
template<class W>
W *child(QWizard &wizard, const char *name)
{
    return wizard.findChild<W *>(QLatin1String(name));
}

// What the page shown says at its top (its subtitle).
QString pageSubTitle(QWizard &wizard)
{
    const auto *label = wizard.currentPage()->findChild<QLabel *>(QStringLiteral("subTitleLabel"));
    return label ? label->text() : QStringLiteral("(no subtitle label)");
}

void chooseSource(QWizard &wizard, const char *source)
{
    auto *combo = child<QComboBox>(wizard, "sourceCombo");
    // findText gives -1 for an unknown text, which clears the selection, so a misspelt source does
    // not leave the earlier one chosen.
    combo->setCurrentIndex(combo->findText(QLatin1String(source)));
}

// Walks a new wizard from the source to its results: the file (or folder)
// typed, Next on each page.
void runWizard(QWizard &wizard, const char *source, const QString &fileOrFolder)
{
    wizard.show();
    chooseSource(wizard, source);
    wizard.next();
    // The names are compared as strings: comparing the char pointers would compare addresses, and
    // callers may pass text converted from a QString.
    const bool folder = QLatin1String(source) == QLatin1String(ThemeAnalyst::kFolderText)
                        || QLatin1String(source) == QLatin1String(ThemeAnalyst::kFolderHtml);
    child<QLineEdit>(wizard, folder ? "folderEdit" : "fileEdit")->setText(fileOrFolder);
    // This Next opens the review page; the one after it leaves the review page, which runs the
    // import and opens the results.
    wizard.next();
    wizard.next();
}

// Goes through the global cache object rather than a page of the wizard, so it shows what was
// stored and not what the wizard reports.
QStringList titlesInCache()
{
    QStringList titles;
    for (KvJournal *entry : gpBuf->getAllJournals())
        titles << entry->getTitle();
    return titles;
}

} // namespace

class TestThemeAnalyst : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The state outlives a wizard, so without a reset the source, paths and patterns of one test
    // would be found by the next.
    void init() { ThemeAnalyst::state() = ThemeAnalyst::State(); }
    void cleanup() { Seams::resetAll(); }

    void eachSourceShowsItsRows_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("fileRow");
        QTest::addColumn<bool>("folderRows");
        QTest::addColumn<QString>("fileLabel");
        QTest::addColumn<QString>("filter");
        // "kept" is the text the test types into the filter. The two folder sources put their own
        // patterns in its place; the other sources leave it alone.
        QTest::newRow("placeholder") << "Choose Input Source" << true << true << "Input File:"
                                     << "kept";
        QTest::newRow("HTML folder") << "All HTML Files in a Folder" << false << true << "Input File:"
                                     << "*.htm; *.html";
        QTest::newRow("text folder") << "All Text Files in a Folder" << false << true << "Input File:"
                                     << "*.txt; *.text";
        QTest::newRow("one HTML file") << "One HTML File" << true << false << "Input File:"
                                       << "kept";
        QTest::newRow("one text file") << "One Text File" << true << false << "Input File:"
                                       << "kept";
        // The only source that renames the file label. The test visits it first for each row, so
        // the other rows prove that the label changes back.
        QTest::newRow("old database") << "Meridane 0.8" << true << false << "Database File:"
                                      << "kept";
    }
    void eachSourceShowsItsRows()
    {
        QFETCH(QString, source);
        QFETCH(bool, fileRow);
        QFETCH(bool, folderRows);
        WizardThemeAnalyst wizard;
        // isVisible() is false for a widget whose window is not shown, so the visibility checks
        // below need this call.
        wizard.show();
        // First "Meridane 0.8", then back and the source under test: the
        // file label follows the source.
        chooseSource(wizard, ThemeAnalyst::kOldDatabase);
        wizard.next();
        // Typed while a source without patterns is chosen, then carried through back() and the
        // change of source to see which sources overwrite it.
        child<QLineEdit>(wizard, "filterEdit")->setText(QStringLiteral("kept"));
        wizard.back();
        chooseSource(wizard, qPrintable(source));
        wizard.next();
        QCOMPARE(wizard.currentId(), int(WizardThemeAnalyst::SourcePage));
        for (const char *name : {"fileLabel", "fileEdit", "fileSelectButton"})
            QCOMPARE(child<QWidget>(wizard, name)->isVisible(), fileRow);
        for (const char *name : {"folderLabel", "folderEdit", "folderSelectButton", "filterLabel", "filterEdit"})
            QCOMPARE(child<QWidget>(wizard, name)->isVisible(), folderRows);
        QTEST(child<QLabel>(wizard, "fileLabel")->text(), "fileLabel");
        QTEST(child<QLineEdit>(wizard, "filterEdit")->text(), "filter");
    }

    void theChoosersFollowTheSource_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("filter"); // empty: no chooser
        QTest::newRow("HTML file") << "One HTML File"
                                   << "fileSelectButton"
                                   << "HTML files (*.htm *.html);;All files (*.*)";
        QTest::newRow("text file") << "One Text File"
                                   << "fileSelectButton"
                                   << "Text files (*.txt *.text);;All files (*.*)";
        QTest::newRow("old database") << "Meridane 0.8"
                                      << "fileSelectButton"
                                      << "";
        QTest::newRow("placeholder file") << "Choose Input Source"
                                          << "fileSelectButton"
                                          << "";
        QTest::newRow("placeholder folder") << "Choose Input Source"
                                            << "folderSelectButton"
                                            << "";
        QTest::newRow("folder") << "All Text Files in a Folder"
                                << "folderSelectButton"
                                << "folder";
    }
    void theChoosersFollowTheSource()
    {
        QFETCH(QString, source);
        QFETCH(QString, button);
        QFETCH(QString, filter);
        SeamRecorder seams;
        // Answers are used in the order queued: the first click gets this path, the second the
        // empty answer.
        seams.fileAnswers.enqueue({QStringLiteral("/somewhere/chosen")});
        seams.fileAnswers.enqueue({}); // then cancelled
        WizardThemeAnalyst wizard;
        wizard.show();
        chooseSource(wizard, qPrintable(source));
        wizard.next();
        auto *field = child<QLineEdit>(wizard, button == QLatin1String("fileSelectButton") ? "fileEdit" : "folderEdit");
        // A marker: if the click opens no chooser, this text must still be there afterwards.
        field->setText(QStringLiteral("typed"));
        auto *select = child<QPushButton>(wizard, qPrintable(button));
        select->click();
        // For these sources the button does nothing at all: no request is made and the field is
        // left as it was.
        if (filter.isEmpty()) {
            QVERIFY(seams.fileRequests.isEmpty());
            QCOMPARE(field->text(), QStringLiteral("typed"));
            return;
        }
        QCOMPARE(seams.fileRequests.size(), 1);
        // The chooser starts in the current directory of the program, whatever is typed in the
        // field.
        QCOMPARE(seams.fileRequests.first().directory, QDir::currentPath());
        if (filter == QLatin1String("folder")) {
            QCOMPARE(seams.fileRequests.first().kind, Seams::FileRequest::Directory);
            QCOMPARE(seams.fileRequests.first().caption, QStringLiteral("Select Folder Containing the Input Files"));
        } else {
            QCOMPARE(seams.fileRequests.first().caption, QStringLiteral("Select File"));
            QCOMPARE(seams.fileRequests.first().filter, filter);
        }
        QCOMPARE(field->text(), QStringLiteral("/somewhere/chosen"));
        select->click();
        // Cancelling empties the field; the path from the first click does not stay.
        QCOMPARE(field->text(), QString());
    }

    void filterTextsBecomePatterns_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("patterns");
        QTest::newRow("usual") << "*.txt; *.text" << QStringList{"*.txt", "*.text"};
        // Splitting at the semicolons gives four pieces. Blanks around a piece are cut off and the
        // two that end up empty are dropped.
        QTest::newRow("empty pieces") << "*.txt;; *.text ;" << QStringList{"*.txt", "*.text"};
        // An empty filter gives an empty list of patterns, and the listing test below shows that
        // such a list selects every listable file, not none.
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("blanks") << " ; ;" << QStringList();
    }
    void filterTextsBecomePatterns()
    {
        QFETCH(QString, filter);
        QTEST(ThemeAnalyst::splitPatterns(filter), "patterns");
    }

    void theFolderListingRule_data()
    {
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<QStringList>("names");
        // The order ignores case as the matching does: by character code "B.txt" would come before
        // "a.txt", and "c.TEXT" would not match "*.text".
        QTest::newRow("text files, any case")
            << QStringList{"*.txt", "*.text"} << QStringList{"a.txt", "B.txt", "c.TEXT"};
        QTest::newRow("HTML") << QStringList{"*.htm", "*.html"} << QStringList{"notes.html"};
        // Without patterns the hidden file, the sub-folder old.txt and the link e.txt are still
        // left out, so these exclusions do not depend on the filter.
        QTest::newRow("every file") << QStringList() << QStringList{"a.txt", "B.txt", "c.TEXT", "notes.html"};
        QTest::newRow("nothing matches") << QStringList{"*.doc"} << QStringList();
    }
    void theFolderListingRule()
    {
        QFETCH(QStringList, patterns);
        QTEST(JournalFiles::list(sampleFolder(), patterns), "names");
        // This path is never created. A folder that does not exist lists as empty.
        QVERIFY(JournalFiles::list(TestEnvironment::newTempPath(QStringLiteral("missing")), {}).isEmpty());
    }

    void aFolderIsReviewedAndImported()
    {
        FreshCache cache;
        const QString folder = sampleFolder();
        WizardThemeAnalyst wizard;
        wizard.show();
        chooseSource(wizard, ThemeAnalyst::kFolderText);
        wizard.next();
        child<QLineEdit>(wizard, "folderEdit")->setText(folder);
        wizard.next();
        QCOMPARE(wizard.currentId(), int(WizardThemeAnalyst::ReviewPage));
        auto *list = child<QListWidget>(wizard, "reviewList");
        QVERIFY(list->isVisible());
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        QCOMPARE(rows, QStringList({"a.txt", "B.txt", "c.TEXT"}));
        // The start and the end of the text are checked separately, which leaves open what stands
        // between the opening quote mark and the path.
        QVERIFY(pageSubTitle(wizard).startsWith(
            QLatin1String("<p>Shown below is a list of the journals which are contained in the import file or folder.  "
                          "Please review these items. If you are satisfied that they are correct then click the "
                          "<em>Continue</em> button. Otherwise, reselect the input files to use.</p><p>Text Files "
                          "Will Be Imported from: <br> <em>'")));
        QVERIFY(pageSubTitle(wizard).endsWith(folder.toHtmlEscaped() + QStringLiteral("'</em></p> ")));

        // Leaving the review page is the step that imports; up to here nothing has been stored.
        wizard.next();
        QCOMPARE(pageSubTitle(wizard),
                 QStringLiteral("<p>You have imported the following into the database: <ul><li> Journal Entries</li>"
                                "<li>Output format of: 'All Text Files in a Folder' </li></ul></p>"));
        QVERIFY(wizard.button(QWizard::FinishButton)->isVisible());
        // Titles are the file names without their extension, and the entries come in the order of
        // the review list.
        QCOMPARE(titlesInCache(), QStringList({"a", "B", "c"}));
        KvJournal *first = cache->getAllJournals().first();
        // Each line becomes a paragraph. The line break at the end of the file adds no empty third
        // one.
        QCOMPARE(first->getPageContent(0), QStringLiteral("<p>first line</p><p>second line</p>"));
        QCOMPARE(first->getPageTitle(0), QStringLiteral("Page 1"));
        QCOMPARE(first->getPageCount(), 1);
        QFileInfo info(folder + QStringLiteral("/a.txt"));
        // Not all file systems record a creation time. The expected date falls back to the last
        // change, so the test holds on both kinds.
        const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
        QCOMPARE(first->getDate(), created.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));

        // Counts in the database itself, since the cache alone would not show that the entries
        // were written.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), 3);
    }

    // Next on the review page imports, and the way back ends there; even
    // Back and Next forced through the wizard's slots import nothing more.
    void eachWizardImportsOnce_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("entries");
        QTest::newRow("one text file") << "One Text File" << 1;
        QTest::newRow("text folder") << "All Text Files in a Folder" << 3;
    }
    void eachWizardImportsOnce()
    {
        QFETCH(QString, source);
        QFETCH(int, entries);
        FreshCache cache;
        const QString folder = sampleFolder();
        // Asks the database each time it is called, so it can be compared before and after a
        // second wizard.
        const auto entryRows = [] { return FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")); };
        // Hides the helper of the same name within this test. The wizard is local to the lambda,
        // so each call works with a new window and closes it at the end.
        const auto runWizard = [&] {
            WizardThemeAnalyst wizard;
            wizard.show();
            chooseSource(wizard, qPrintable(source));
            wizard.next();
            // Both fields are filled so that one walk serves both sources. The number of entries
            // shows that only the field belonging to the source is used: 1 for the file, 3 for the
            // folder.
            child<QLineEdit>(wizard, "fileEdit")->setText(folder + QStringLiteral("/a.txt"));
            child<QLineEdit>(wizard, "folderEdit")->setText(folder);
            wizard.next();
            // A failing QVERIFY here returns only from the lambda. The counts after the call are
            // still compared, although the test is already marked as failed.
            QVERIFY(wizard.currentPage()->isCommitPage());
            // QWizard puts a Commit button in place of Next on a commit page. It carries the same
            // text, so the writer sees the usual button.
            QCOMPARE(wizard.button(QWizard::CommitButton)->text(), wizard.buttonText(QWizard::NextButton));
            wizard.next();
            QCOMPARE(wizard.currentId(), int(WizardThemeAnalyst::ResultsPage));
            QVERIFY(!wizard.button(QWizard::BackButton)->isVisible()
                    || !wizard.button(QWizard::BackButton)->isEnabled());
            wizard.back();
            wizard.next();
            wizard.back();
            wizard.next();
            QCOMPARE(wizard.currentId(), int(WizardThemeAnalyst::ResultsPage));
            QVERIFY(child<QLabel>(wizard, "completionLabel")->text().contains(QLatin1String("Import Complete")));
        };
        runWizard();
        QCOMPARE(entryRows(), entries);
        // As many different titles as entries: no file was stored twice while another was missed,
        // which the plain count could not tell.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(DISTINCT jnl_title) FROM jnls")), entries);
        // A second wizard window imports for itself.
        runWizard();
        // "Once" applies to a window and not to the shared state, so the same files chosen in a
        // second window are stored again.
        QCOMPARE(entryRows(), 2 * entries);
    }

    void oneFileIsImportedWithItsWholeText()
    {
        FreshCache cache;
        const QString folder = sampleFolder();
        writeFile(folder + QStringLiteral("/notes.2010.html"), "<html><body>x</body></html>");
        writeFile(folder + QStringLiteral("/.profile"), "dot");
        struct Case
        {
            const char *source;
            QString file;
            QString title;
        };
        // The title ends at the first dot, so "notes.2010.html" gives "notes". For ".profile"
        // nothing would be left, and the whole name is used.
        const QList<Case> cases{{ThemeAnalyst::kOneHtml, QStringLiteral("notes.2010.html"), QStringLiteral("notes")},
                                {ThemeAnalyst::kOneText, QStringLiteral(".profile"), QStringLiteral(".profile")}};
        for (const Case &c : cases) {
            WizardThemeAnalyst wizard;
            wizard.show();
            chooseSource(wizard, c.source);
            wizard.next();
            child<QLineEdit>(wizard, "fileEdit")->setText(folder + QLatin1Char('/') + c.file);
            wizard.next();
            // For a single file the list is hidden but still filled with its one row.
            QVERIFY(!child<QListWidget>(wizard, "reviewList")->isVisible());
            QCOMPARE(child<QListWidget>(wizard, "reviewList")->count(), 1);
            wizard.next();
            QCOMPARE(titlesInCache().last(), c.title);
        }
        // An HTML file is stored whole, with its html and body tags, and is not cut down to the
        // body.
        QCOMPARE(cache->getAllJournals().first()->getPageContent(0), QStringLiteral("<html><body>x</body></html>"));
    }

    // The files are read as the journal import reads its files: decoded
    // by what they declare or the encoding found, never with a letter
    // replaced.
    void eachFileIsDecodedByWhatItDeclares_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("content");
        // The accented letters are single bytes that do not form valid UTF-8, so the encoding has
        // to be found from the content. The literal is split before the last "e" because a hex
        // escape takes in all hex digits that follow it.
        QTest::newRow("Latin-1 text") << ThemeAnalyst::kOneText << "dessert.txt"
                                      << QByteArray("caf\xe9 cr\xe8me br\xfbl\xe9"
                                                    "e\n")
                                      << QStringLiteral("<p>café crème brûlée</p>");
        const QByteArray head = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                "charset=windows-1252\"></head><body>";
        // In windows-1252 the bytes 93 and 94 are curly quotes and 80 is the euro sign; in Latin-1
        // all three are control characters. The row therefore fails if the declared charset is not
        // used. The declaration itself stays in the stored text.
        QTest::newRow("HTML declaring windows-1252")
            << ThemeAnalyst::kOneHtml << "quoted.html"
            << head
                   + "\x93"
                     "caf\xe9\x94 \x80 5</body></html>"
            << QString::fromUtf8(head) + QStringLiteral("“café” € 5</body></html>");
        QTest::newRow("a folder of Latin-1 text") << ThemeAnalyst::kFolderText << "dessert.txt"
                                                  << QByteArray("cr\xe8me br\xfbl\xe9"
                                                                "e")
                                                  << QStringLiteral("<p>crème brûlée</p>");
        // A text file is text, an HTML file markup, as the writer chose.
        QTest::newRow("markup-like text")
            << ThemeAnalyst::kOneText << "notes.txt" << QByteArray("x &lt; y <b>bold</b>\r\n\r\nend")
            << QStringLiteral("<p>x &amp;lt; y &lt;b&gt;bold&lt;/b&gt;</p><p><br></p><p>end</p>");
        // Entities and tags stay as they are, as does the line break between the paragraphs. The
        // text source in the row above escapes the same characters, so its ampersand becomes an
        // entity of its own.
        QTest::newRow("a folder of HTML")
            << ThemeAnalyst::kFolderHtml << "page.html" << QByteArray("<p>x &lt; y</p>\n<p>two</p>")
            << QStringLiteral("<p>x &lt; y</p>\n<p>two</p>");
    }
    void eachFileIsDecodedByWhatItDeclares()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        FreshCache cache;
        const QString folder = TestEnvironment::newTempPath(QStringLiteral("encoded"));
        QVERIFY(writeFile(folder + QLatin1Char('/') + name, bytes));
        WizardThemeAnalyst wizard;
        // Decides only which path to hand over: a folder source gets the folder, a file source the
        // file inside it.
        const bool fromFolder =
            source == QLatin1String(ThemeAnalyst::kFolderText) || source == QLatin1String(ThemeAnalyst::kFolderHtml);
        runWizard(wizard, qPrintable(source), fromFolder ? folder : folder + QLatin1Char('/') + name);
        QVERIFY(child<QLabel>(wizard, "completionLabel")->text().contains(QLatin1String("Import Complete")));
        QCOMPARE(cache->getAllJournals().size(), 1);
        QTEST(cache->getAllJournals().first()->getPageContent(0), "content");
        // One file makes one entry with one page, so the table that links entries to pages has a
        // single row.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2page")), 1);
    }

    // What cannot be read is refused before anything is stored, and the
    // results page names the file and the cause instead of "Import
    // Complete". A named pipe is never opened (nothing ever writes to it
    // here but a watchdog, so that a wizard that waits fails rather than
    // hangs); a file larger than an entry file may be is not read.
    void unreadableFilesAreRefusedByName_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("named pipe") << ThemeAnalyst::kOneText << "named pipe"
                                    << "is a named pipe, not a file";
        QTest::newRow("link to a named pipe") << ThemeAnalyst::kOneHtml << "link to named pipe"
                                              << "is a symbolic link to a named pipe, not to a file";
        // The expected words are built from the same limit the import uses, so the row stays right
        // when the limit changes.
        QTest::newRow("larger than an entry file may be")
            << ThemeAnalyst::kOneText << "large"
            << QStringLiteral("at most %1").arg(ByteSize::text(ExchangeLimits::maxBytes(ExchangeLimits::EntryFile)));
        QTest::newRow("a folder with a file of NUL bytes after good ones") << ThemeAnalyst::kFolderText << "NUL bytes"
                                                                           << "holds NUL bytes";
        // A folder source given something other than a folder says what it is.
        QTest::newRow("named pipe as the folder") << ThemeAnalyst::kFolderHtml << "named pipe"
                                                  << "is a named pipe, not a folder";
        QTest::newRow("link to a named pipe as the folder") << ThemeAnalyst::kFolderText << "link to named pipe"
                                                            << "is a symbolic link to a named pipe, not to a folder";
    }
    void unreadableFilesAreRefusedByName()
    {
        QFETCH(QString, source);
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        FreshCache cache;
        const QString folder = TestEnvironment::newTempPath(QStringLiteral("unreadable"));
        // Neither opening a file for writing nor making a pipe creates missing folders, so the
        // folder has to exist first.
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/b.txt");
        NonRegularTargets special;
        if (kind == QLatin1String("large")) {
            QFile file(path);
            // One byte over the limit, the smallest size that must be refused. resize() sets the
            // length without the test having to build that much content.
            QVERIFY(file.open(QIODevice::WriteOnly)
                    && file.resize(ExchangeLimits::maxBytes(ExchangeLimits::EntryFile) + 1));
        } else if (kind == QLatin1String("NUL bytes")) {
            // a.txt and c.txt can be read and stand on either side of b.txt in the list. An import
            // that stored files one by one would leave "a" behind when it reached b.txt.
            QVERIFY(writeFile(folder + QStringLiteral("/a.txt"), "first"));
            // The length is given because QByteArray would otherwise stop at the first NUL. 16 is
            // the three words of four letters, the three written NULs and the one that ends the
            // literal.
            QVERIFY(writeFile(path, QByteArray("text\0with\0NULs\0", 16)));
            QVERIFY(writeFile(folder + QStringLiteral("/c.txt"), "third"));
        } else {
            QVERIFY(special.make(kind, path));
        }
        WizardThemeAnalyst wizard;
        {
            // The block limits the life of the watchdog to the run of the wizard, so it is gone
            // before the pages are checked.
            PipeWatchdog watchdog(path, O_WRONLY, std::chrono::seconds(5));
            // Only the NUL row hands over the folder. In the other rows the path itself is the
            // source, also where the source expects a folder and gets a pipe.
            runWizard(wizard, qPrintable(source), kind == QLatin1String("NUL bytes") ? folder : path);
            QVERIFY2(!watchdog.fired(), "The wizard opened the named pipe and waited for a writer.");
        }
        QCOMPARE(wizard.currentId(), int(WizardThemeAnalyst::ResultsPage));
        QVERIFY(child<QLabel>(wizard, "completionLabel")->text().contains(QLatin1String("Import Not Complete")));
        // The isolate characters around quoted names are taken out first; otherwise they could
        // split the words looked for below.
        const QString report = QuotedText::withoutIsolates(pageSubTitle(wizard));
        // The page shows HTML, so the path is searched for in its escaped form. The report has to
        // hold three things: which file, why, and that nothing was stored.
        QVERIFY2(report.contains(path.toHtmlEscaped()) && report.contains(cause)
                     && report.contains(QLatin1String("Nothing was stored.")),
                 qPrintable(report));
        // The cache and the database are both checked: an entry left in either would mean the
        // refusal came too late.
        QVERIFY(titlesInCache().isEmpty());
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), 0);
    }

    // "Meridane 0.8" and "Choose Input Source" read and import nothing, and
    // the results page says so: never "Import Complete" nor "You have
    // imported" for an import that stored nothing.
    void sourcesThatReadNothingSaySo_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("why");
        QTest::newRow("Meridane 0.8") << ThemeAnalyst::kOldDatabase << "the database file was not opened";
        QTest::newRow("Choose Input Source") << ThemeAnalyst::kPlaceholder << "No input source was chosen";
    }
    void sourcesThatReadNothingSaySo()
    {
        QFETCH(QString, source);
        QFETCH(QString, why);
        FreshCache cache;
        const QString folder = sampleFolder();
        WizardThemeAnalyst wizard;
        wizard.show();
        chooseSource(wizard, qPrintable(source));
        wizard.next();
        // A file that could well be imported, so an empty result comes from the source chosen and
        // not from a missing file.
        child<QLineEdit>(wizard, "fileEdit")->setText(folder + QStringLiteral("/a.txt"));
        wizard.next();
        // These sources have nothing to review, so the text at the top stays empty as well as the
        // list.
        QCOMPARE(pageSubTitle(wizard), QString());
        QCOMPARE(child<QListWidget>(wizard, "reviewList")->count(), 0);
        wizard.next();
        QCOMPARE(wizard.currentId(), int(WizardThemeAnalyst::ResultsPage));
        const QString report = QuotedText::withoutIsolates(pageSubTitle(wizard));
        // The source is still named, even though nothing was read from it.
        QVERIFY2(report.contains(QStringLiteral("Output format of: '%1' ").arg(source)), qPrintable(report));
        QVERIFY2(report.contains(QLatin1String("Nothing was imported")) && report.contains(why), qPrintable(report));
        QVERIFY2(!report.contains(QLatin1String("You have imported")), qPrintable(report));
        const QString done = child<QLabel>(wizard, "completionLabel")->text();
        // Both the new wording and the absence of the old are tested, since a label holding both
        // would pass the first half alone.
        QVERIFY2(done.contains(QLatin1String("Nothing Imported")) && !done.contains(QLatin1String("Import Complete")),
                 qPrintable(done));
        QVERIFY(titlesInCache().isEmpty());
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), 0);
    }

    void missingFilesGiveAnEmptyReviewAndNoEntry()
    {
        FreshCache cache;
        // No part of this path is created. The tags in the name show whether the page escapes it:
        // unescaped, a rich text label would make the "x" bold instead of showing the name.
        const QString missing = TestEnvironment::newTempPath(QStringLiteral("none")) + QStringLiteral("/<b>x</b>.txt");
        WizardThemeAnalyst wizard;
        wizard.show();
        chooseSource(wizard, ThemeAnalyst::kOneText);
        wizard.next();
        child<QLineEdit>(wizard, "fileEdit")->setText(missing);
        wizard.next();
        // A missing file gets no row. The review page still opens, and the refusal comes only with
        // the next step.
        QCOMPARE(child<QListWidget>(wizard, "reviewList")->count(), 0);
        QVERIFY(pageSubTitle(wizard).contains(QLatin1String("&lt;b&gt;x&lt;/b&gt;.txt")));
        wizard.next();
        QVERIFY(child<QLabel>(wizard, "completionLabel")->text().contains(QLatin1String("Import Not Complete")));
        QVERIFY(QuotedText::withoutIsolates(pageSubTitle(wizard)).contains(missing.toHtmlEscaped()));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), 0);
    }

    void theStateIsSharedByTheWizards()
    {
        WizardThemeAnalyst first;
        first.show();
        chooseSource(first, ThemeAnalyst::kFolderHtml);
        first.next();
        child<QLineEdit>(first, "folderEdit")->setText(QStringLiteral("/journal/html"));
        // Stops at the review page, which is enough for the path and patterns to reach the state.
        // Nothing is imported, so no FreshCache is needed.
        first.next();
        QCOMPARE(ThemeAnalyst::state().inputSource, QStringLiteral("All HTML Files in a Folder"));
        QCOMPARE(ThemeAnalyst::state().importFolderPath, QStringLiteral("/journal/html"));
        // The patterns are the ones the source filled in, already split from "*.htm; *.html".
        QCOMPARE(ThemeAnalyst::state().fileExtensions, QStringList({"*.htm", "*.html"}));
        WizardThemeAnalyst second;
        QCOMPARE(second.windowTitle(), QStringLiteral("Journal Theme Analyst"));
        // Creating another wizard must not reset what the first one left in the state.
        QCOMPARE(ThemeAnalyst::state().importFolderPath, QStringLiteral("/journal/html"));
    }

    void helpAlternatesWithTheApology()
    {
        SeamRecorder seams;
        WizardThemeAnalyst wizard;
        wizard.show();
        // Three calls are needed to see the text alternate: two would also fit a wizard that keeps
        // to the apology after the first time.
        for (int i = 0; i < 3; ++i)
            QMetaObject::invokeMethod(&wizard, "showHelp");
        const QString intro = QStringLiteral("The decision you make here will affect which page you get to see next.");
        const QString sorry =
            QStringLiteral("Sorry, I already gave what help I could. Maybe you should try asking a human?");
        QCOMPARE(seams.messageTexts(), QStringList({intro, sorry, intro}));
        QCOMPARE(seams.messages.first().title, QStringLiteral("Import Wizard Help"));
        // The second page has help of its own, so the text is neither empty nor the introduction
        // again.
        wizard.next();
        QMetaObject::invokeMethod(&wizard, "showHelp");
        QVERIFY(!seams.messageTexts().last().isEmpty() && seams.messageTexts().last() != intro);
    }

    // An import the journal refuses (another program holds it) stores
    // nothing and says why; the way back is open again with the writer's
    // choices, and once the journal is free, Next imports the file, once.
    void refusedImportCanBeTriedAgain()
    {
        FreshCache cache;
        const QString folder = TestEnvironment::newTempPath(QStringLiteral("retry"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/a.txt");
        QVERIFY(writeFile(path, "first line\n"));
        // Held through a pointer so that the lock can be released in the middle of the test, while
        // the wizard is still open.
        auto lock = std::make_unique<WriteLock>(cache.path());
        // Without a held lock the import would succeed, and the checks below would fail for a
        // reason that is hard to see.
        QVERIFY(lock->isHeld());
        WizardThemeAnalyst wizard;
        runWizard(wizard, ThemeAnalyst::kOneText, path);
        QCOMPARE(wizard.currentId(), int(WizardThemeAnalyst::ResultsPage));
        const QString report = QuotedText::withoutIsolates(pageSubTitle(wizard));
        // The cause given by the database, the assurance that nothing was stored and the hint to
        // try again must all be there.
        QVERIFY2(report.contains(QLatin1String("database is locked"))
                     && report.contains(QLatin1String("Nothing was stored."))
                     && report.contains(QLatin1String("to try again")),
                 qPrintable(report));
        // The opposite of a successful import, after which Back is closed: here the writer needs
        // the way back to start the import again.
        QVERIFY(wizard.button(QWizard::BackButton)->isVisible() && wizard.button(QWizard::BackButton)->isEnabled());
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), 0);

        // The lock has to go before the second Next, or that import would be refused like the
        // first.
        lock.reset();
        wizard.back();
        QCOMPARE(wizard.currentId(), int(WizardThemeAnalyst::ReviewPage));
        // Nothing is typed or chosen again between the two attempts, so this import works only if
        // the source and the path survived the refusal.
        wizard.next();
        QCOMPARE(wizard.currentId(), int(WizardThemeAnalyst::ResultsPage));
        // One row and not two: the refused attempt left nothing behind that the second one would
        // add to.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), 1);
        QVERIFY(!wizard.button(QWizard::BackButton)->isVisible() || !wizard.button(QWizard::BackButton)->isEnabled());
        // Once an import has succeeded, the rule of one import for each window applies again, even
        // after an earlier refusal.
        wizard.back();
        wizard.next();
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), 1);
    }
};

MERIDANE_TEST_MAIN(TestThemeAnalyst)
#include "tst_themeanalyst.moc"
