/*
 * Builds the four pages of the journal import and runs the import itself. The pages are joined by
 * callbacks over one shared m_state: leaving a page copies its widgets there, and the next page
 * works from that copy. The review reads an XML file into m_reader, which must live on, because
 * the results page stores those same entries; HTML and text files are only named in the review and
 * are read during the import. Entering the results page starts the store, guarded by a flag in
 * m_state that a failed import hands back for another try.
 */
#include "exchange/wizards/journalimportwizard.h"

#include "app/kvdbmaster.h"
#include "base/seams.h"
#include "base/tracelog.h"
#include "exchange/foldertreexml.h"
#include "exchange/journalfilereader.h"
#include "exchange/journalxmlreader.h"
#include "exchange/wizards/journalimportgaps.h"
#include "exchange/wizards/wizardchoice.h"
#include "exchange/wizards/wizardpages.h"
#include "exchange/wizards/wizardprogress.h"
#include "exchange/wizards/wizardstep.h"
#include "widgets/storingpage.h"
#include "exchange/wizards/wizardtexts.h"
#include "exchange/wizards/wrappedtextscroll.h"
#include "journals/windowmgrjournals.h"
#include "model/kvjournal.h"
#include "model/kvtypejournal.h"
#include "widgets/helditem.h"
#include "storage/kvdbbuffer.h"
#include "ui_introform.h"
#include "ui_journalreviewform.h"
#include "ui_journalsourceform.h"
#include "ui_resultform.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPixmap>

// These texts are keys as well as labels: the chooser lists them, and the branches below compare
// m_state.source with them exactly, letter case included.
const char *const WizardImportJournals::SourceXml = "One XML file";
const char *const WizardImportJournals::SourceHtml = "One HTML File";
const char *const WizardImportJournals::SourceText = "One Text File";
const char *const WizardImportJournals::SourceHtmlFolder = "All HTML Files in a Folder";
const char *const WizardImportJournals::SourceTextFolder = "All Text Files in a Folder";

namespace {
// Stands at index 0 of the chooser and is no source; the introduction page is complete only when
// the index is above 0.
const char WIJ_CHOOSE[] = "Choose Input Source";

// The widget has no parent here; each build method fills it and hands it to its WizardStep.
QWidget *formWidget()
{
    return new QWidget;
}
} // namespace

WizardImportJournals::WizardImportJournals(QWidget *parent)
    : WizardFrame(parent, tr("Journal Import Wizard"), tr("Import Wizard Help"))
{
    buildIntroPage();
    buildSourcePage();
    buildReviewPage();
    buildResultsPage();
    setStartId(IntroPage);
    setHelpText(IntroPage,
                tr("This is determined by what type of import file(s) that you have. Note that for an XML import file, "
                   "categories will only be associated during import if they already exist in your database and match "
                   "the imported category exactly."));
    setHelpText(SourcePage, tr("Type the path of the file or folder to import, or choose it with the "
                               "<em>Select...</em> button. A folder import takes the files whose names match one of "
                               "the filters."));
    setHelpText(ReviewPage, tr("These are the entries that will be imported. Press <em>Continue</em> to store them: "
                               "the import cannot be undone from the wizard. Categories, journal types and "
                               "subtypes the file names that this journal lacks are named below the list; tick "
                               "<em>Create the missing categories</em> to have those categories made."));
    setHelpText(ResultsPage, tr("The import has ended; this page says what was stored."));
}

// Defined here and not in the header, where the Ui forms and JournalXmlReader are only forward
// declared: the unique_ptr members need the complete types to delete them.
WizardImportJournals::~WizardImportJournals() = default;

// An XML source counts as a single file too, so code meant for HTML and text alone must test for
// XML first, as review() and runImport() do, or exclude it, as reportLines() does. Before a source
// is chosen, both this and folderSource() are false.
bool WizardImportJournals::singleFile() const
{
    return m_state.source == QLatin1String(SourceXml) || m_state.source == QLatin1String(SourceHtml)
           || m_state.source == QLatin1String(SourceText);
}

bool WizardImportJournals::folderSource() const
{
    return m_state.source == QLatin1String(SourceHtmlFolder) || m_state.source == QLatin1String(SourceTextFolder);
}

void WizardImportJournals::buildIntroPage()
{
    m_intro = std::make_unique<Ui::IntroForm>();
    QWidget *form = formWidget();
    m_intro->setupUi(form);
    m_intro->introLabel->setText(
        tr("<p>With this wizard you can import journal entries from one of  several different sources. <ul><li>One or "
           "more files in plain text format </li><li>One or more files in HTML format </li><li>An XML formatted file "
           "(using the ")
        + WizardTexts::html(_APP_NAME_)
        + tr(" import/export format)</li> </ul> </p><p>Note that you can only import from one format at a time (e.g., "
             "only HTML files or only plain text files). If you need to import more than one type of file format, then "
             "you should run this wizard for each type of file format that you wish to import. </p><p>Please select "
             "from below the input source that you would like to use.</p><br>"));
    m_intro->choiceLabel->setText(tr("Import source to use:"));
    m_intro->choiceCombo->addItems(
        {tr(WIJ_CHOOSE), tr(SourceHtmlFolder), tr(SourceTextFolder), tr(SourceHtml), tr(SourceText), tr(SourceXml)});
    // The form carries two radio buttons that this page does not need: the combo box holds the
    // whole choice.
    m_intro->firstRadio->hide();
    m_intro->secondRadio->hide();

    auto *step = new WizardStep(tr("Introduction"), form);
    step->setObjectName(QStringLiteral("IJ_IntroPage"));
    step->setPixmap(QWizard::WatermarkPixmap, QPixmap(QStringLiteral(":/images/watermark.png")));
    step->complete = [this] { return m_intro->choiceCombo->currentIndex() > 0; };
    // The source is recorded on leaving the page, so the later pages work from m_state and not
    // from the combo box.
    step->leave = [this] {
        m_state.source = m_intro->choiceCombo->currentText();
        return true;
    };
    step->next = [] { return int(SourcePage); };
    // Completeness depends on the combo box, so each change of its index must refresh the step.
    connect(m_intro->choiceCombo, &QComboBox::currentIndexChanged, step, &WizardStep::refresh);
    setPage(IntroPage, step);
}

void WizardImportJournals::buildSourcePage()
{
    m_source = std::make_unique<Ui::JournalSourceForm>();
    QWidget *form = formWidget();
    m_source->setupUi(form);
    auto *step = new WizardStep(tr("Select the source for the journal entries"), form);
    // Kept in a member because the button handlers below run long after this method has returned
    // and use the step as the parent of their dialogs.
    m_sourceStep = step;
    step->setObjectName(QStringLiteral("IJ_SelectJournalSource"));
    // Fits the page to the source: either the file row or the folder and filter rows are shown.
    // For a folder source the filter is set to its default each time this runs, replacing what the
    // writer typed there, while the path fields keep their text.
    step->enter = [this] {
        const bool one = singleFile();
        const bool folder = folderSource();
        // The casts give the braced list one element type; the label, edit and button pointers
        // differ, and the loop could not deduce a type from them.
        for (QWidget *w : {static_cast<QWidget *>(m_source->fileLabel), static_cast<QWidget *>(m_source->fileEdit),
                           static_cast<QWidget *>(m_source->fileButton)})
            w->setVisible(one);
        for (QWidget *w : {static_cast<QWidget *>(m_source->folderLabel), static_cast<QWidget *>(m_source->folderEdit),
                           static_cast<QWidget *>(m_source->folderButton),
                           static_cast<QWidget *>(m_source->filterLabel), static_cast<QWidget *>(m_source->filterEdit)})
            w->setVisible(folder);
        if (m_state.source == QLatin1String(SourceTextFolder))
            m_source->filterEdit->setText(QStringLiteral("*.txt; *.text"));
        else if (m_state.source == QLatin1String(SourceHtmlFolder))
            m_source->filterEdit->setText(QStringLiteral("*.htm; *.html"));
    };
    // Paths are trimmed before the test, so a field that holds only spaces counts as empty. With
    // no source chosen, both branches fail and the page stays incomplete.
    step->complete = [this] {
        if (singleFile())
            return !m_source->fileEdit->text().trimmed().isEmpty();
        return folderSource() && !m_source->folderEdit->text().trimmed().isEmpty();
    };
    // Both paths are copied, the hidden field's included; later code picks the one that fits the
    // source. The check of the chosen file or folder then gives the answer whether the page may be
    // left.
    step->leave = [this] {
        m_state.filePath = m_source->fileEdit->text().trimmed();
        m_state.folderPath = m_source->folderEdit->text().trimmed();
        m_state.patterns = WizardTexts::patterns(m_source->filterEdit->text());
        if (singleFile())
            return WizardPages::sourceFileChosen(this, tr("Journal Import Wizard"), m_state.filePath);
        if (folderSource())
            return WizardPages::sourceFolderChosen(this, tr("Journal Import Wizard"), m_state.folderPath);
        return true;
    };
    step->next = [] { return int(ReviewPage); };
    connect(m_source->fileEdit, &QLineEdit::textChanged, step, &WizardStep::refresh);
    connect(m_source->folderEdit, &QLineEdit::textChanged, step, &WizardStep::refresh);
    // The dialog's filter follows the source, and a source that is not a single file opens no
    // dialog.
    connect(m_source->fileButton, &QPushButton::clicked, this, [this] {
        QString filter;
        if (m_state.source == QLatin1String(SourceXml))
            filter = tr("XML files (*.xml);;All files (*.*)");
        else if (m_state.source == QLatin1String(SourceHtml))
            filter = tr("HTML files (*.htm *.html);;All files (*.*)");
        else if (m_state.source == QLatin1String(SourceText))
            filter = tr("Text files (*.txt *.text);;All files (*.*)");
        else
            return;
        const QString path = Seams::getOpenFileName(m_sourceStep, tr("Select File"), QDir::currentPath(), filter);
        // An empty path means that the dialog was cancelled: the path already in the field stays.
        // The folder button below follows the same rule.
        if (!path.isEmpty())
            m_source->fileEdit->setText(path);
    });
    connect(m_source->folderButton, &QPushButton::clicked, this, [this] {
        if (!folderSource())
            return;
        const QString folder = Seams::getExistingDirectory(m_sourceStep, tr("Select Folder Containing the Input Files"),
                                                           QDir::currentPath());
        if (!folder.isEmpty())
            m_source->folderEdit->setText(folder);
    });
    setPage(SourcePage, step);
}

void WizardImportJournals::buildReviewPage()
{
    m_review = std::make_unique<Ui::JournalReviewForm>();
    QWidget *form = formWidget();
    m_review->setupUi(form);
    // What the file names that the journal lacks, and the box that creates
    // the missing categories, stay in sight without scrolling: the list of
    // entries gives up its room (down to two rows) and scrolls, and a wizard
    // still too low for them grows. Only a notice taller than a third of
    // the screen scrolls, inside its own area above the box.
    QListWidget *list = m_review->reviewList;
    // Ignored makes the layout disregard the list's size hint, so a long list does not push the
    // notice and the box out of sight. The minimum height set next is then the only lower bound.
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // Room for two rows, each a line of text plus 2 pixels, and the frame at the top and bottom.
    // With a line spacing of 16 and a frame of 1 that is 2 * 18 + 2 = 38 pixels.
    list->setMinimumHeight(2 * (list->fontMetrics().lineSpacing() + 2) + 2 * list->frameWidth());
    m_review->column->setStretchFactor(list, 1);
    // The index is taken while the label still sits in the column. The scroll area that receives
    // the label is then inserted at that index, so the notice keeps its place above the box.
    const int gapsAt = m_review->column->indexOf(m_review->gapsLabel);
    m_gapsScroll = new WrappedTextScroll(m_review->gapsLabel);
    m_gapsScroll->setObjectName(QStringLiteral("gapsScroll"));
    m_review->column->insertWidget(gapsAt, m_gapsScroll);
    auto *step = new WizardStep(tr("Review the data before importing"), form);
    m_reviewStep = step;
    step->setObjectName(QStringLiteral("IJ_ReviewPage"));
    // Continue here stores the import: the way back ends at this page.
    StoringPage::commitOn(this, step);
    step->enter = [this] { review(); };
    step->complete = [this] { return m_state.reviewed; };
    // isHidden() tells whether review() hid the box itself, whereas isVisible() would also be
    // false when only a parent is not shown. A hidden box counts as not ticked.
    step->leave = [this] {
        // The categories the file names that the journal lacks are made only when the writer asked for them.
        m_state.makeCategories = !m_review->makeCategoriesBox->isHidden() && m_review->makeCategoriesBox->isChecked();
        return true;
    };
    step->next = [] { return int(ResultsPage); };
    setPage(ReviewPage, step);
}

// Fills the page for the current source and decides through m_state.reviewed whether the writer
// may continue. Everything left from an earlier visit is dropped first, since the writer may have
// gone back and chosen another file. Then one of three branches runs: XML is read in full, a
// single HTML or text file is only checked to exist, and a folder is only listed.
void WizardImportJournals::review()
{
    m_review->reviewList->clear();
    m_review->statusLabel->clear();
    // Each file is a new choice: nothing is made unless the writer ticks it for this one.
    m_review->gapsLabel->clear();
    m_gapsScroll->hide();
    m_review->makeCategoriesBox->setChecked(false);
    m_review->makeCategoriesBox->hide();
    // Stays false unless a branch below finds something to import, so a failed read leaves the
    // page incomplete.
    m_state.reviewed = false;
    m_reader.reset();
    // The remembered subtypes belong to the entries of the reader just dropped, so the two are
    // emptied together.
    m_readSubtypes.clear();
    QString leadIn;
    // The path shown in the subtitle; the folder branch replaces it with the folder.
    QString where = m_state.filePath;
    m_review->listLabel->setText(tr("File(s) to Import as Journal Entries:"));
    if (m_state.source == QLatin1String(SourceXml)) {
        leadIn = tr("<p>Journals will be imported using the XML file: <br> <em>'");
        m_review->listLabel->setText(tr("Journal Entries from XML File:"));
        m_review->listLabel->show();
        // Held in a member because runImport() passes this reader's entries and gaps to the store
        // without reading the file again.
        m_reader = std::make_unique<JournalXmlReader>(*gpBuf);
        bool read = false;
        {
            // The inner block ends the progress dialog before the outcome of the read is shown on
            // the page.
            WizardProgress progress(this, tr("Reading the journal entries..."));
            m_reader->setProgress(progress.callback());
            read = m_reader->read(m_state.filePath);
            // The reader outlives the dialog, so the callback is taken away before the dialog is
            // destroyed; a later call would otherwise reach an object that is gone.
            m_reader->setProgress({});
        }
        if (!read) {
            m_review->statusLabel->setText(
                WizardTexts::failure(tr("The file cannot be imported"), m_reader->status().text()));
        } else {
            QStringList titles;
            titles.reserve(m_reader->entries()->size());
            // Collects the titles and, once per distinct subtype id, the subtype object as it is
            // now. Three entries under subtypes 4, 4 and 7 leave two items in the hash.
            // goneReadLines() later compares them with the cache to find those deleted in between.
            for (KvJournal *entry : *m_reader->entries()) {
                titles.append(entry->getTitle());
                if (!m_readSubtypes.contains(entry->getIdSubtype()))
                    m_readSubtypes.insert(entry->getIdSubtype(), gpBuf->getJournalType(entry->getIdSubtype()));
            }
            m_review->reviewList->addItems(titles);
            // A file that was read well but holds no entries is not an error, yet there is nothing
            // to store, so the page stays incomplete.
            m_state.reviewed = !titles.isEmpty();
            if (titles.isEmpty())
                m_review->statusLabel->setText(tr("<p>The file holds no journal entries.</p>"));
            const JournalXmlGaps &gaps = m_reader->gaps();
            if (!gaps.isEmpty()) {
                m_review->gapsLabel->setText(
                    JournalImportGaps::reviewHtml(gaps, JournalImportGaps::fallbackName(*gpBuf)));
                // Comes after the label has its new text, which is what the scroll area is being
                // told about.
                m_gapsScroll->textChanged();
                m_gapsScroll->show();
                // The box appears only when at least one category can be made. A file that lacks
                // only journal types, or names only unmakeable paths, gets the notice without a
                // choice.
                m_review->makeCategoriesBox->setVisible(gaps.makeableCategories() > 0);
            }
        }
        m_review->reviewList->show();
    } else if (singleFile()) {
        // XML was handled above, so a single file here is HTML or text.
        leadIn = m_state.source == QLatin1String(SourceHtml)
                     ? tr("<p>The following HTML File Will Be Imported: <br> <em>'")
                     : tr("<p>The following Text File Will Be Imported: <br> <em>'");
        m_review->reviewList->addItem(m_state.filePath);
        // The path already stands in the subtitle, so the list and its label are hidden for a
        // single file. The other two branches show both again, because they may have been hidden
        // on an earlier visit.
        m_review->reviewList->hide();
        m_review->listLabel->hide();
        // Only the file's existence is tested here; its content is first read by runImport().
        m_state.reviewed = QFileInfo(m_state.filePath).isFile();
    } else {
        leadIn = m_state.source == QLatin1String(SourceHtmlFolder)
                     ? tr("<p>HTML Files Will Be Imported from: <br> <em>'")
                     : tr("<p>Text Files Will Be Imported from: <br> <em>'");
        where = m_state.folderPath;
        // A preview only: runImport() hands the folder and the patterns, not this list of files,
        // to the importing reader.
        const QStringList files = JournalFileReader::filesIn(m_state.folderPath, m_state.patterns);
        for (const QString &file : files)
            m_review->reviewList->addItem(QFileInfo(file).fileName());
        m_review->reviewList->show();
        m_review->listLabel->show();
        m_state.reviewed = !files.isEmpty();
        if (files.isEmpty())
            m_review->statusLabel->setText(tr("<p>No file of the folder matches the filters.</p>"));
    }
    // An empty status takes no line from the list.
    m_review->statusLabel->setVisible(!m_review->statusLabel->text().isEmpty());
    // The lead-in opens the paragraph and the emphasis that the end of this text closes, so each
    // branch above must leave both open. The path is escaped on its way in.
    m_reviewStep->setSubTitle(
        tr("<p>Shown below is a list of the journals which are contained in the import file or folder.  Please review "
           "these items. If you are satisfied that they are correct then click the <em>Continue</em> button. "
           "Otherwise, click the Back button and reselect the input files to use.</p>")
        + leadIn + WizardTexts::htmlPath(where) + QStringLiteral("'</em></p> "));
    // Must come last, when m_state.reviewed is settled, because the step's completeness is read
    // from it.
    m_reviewStep->refresh();
}

void WizardImportJournals::buildResultsPage()
{
    m_result = std::make_unique<Ui::ResultForm>();
    QWidget *form = formWidget();
    m_result->setupUi(form);
    m_result->resultText->hide();
    auto *step = new WizardStep(tr("Results from Import"), form);
    step->setObjectName(QStringLiteral("IJ_ImportResults"));
    // Entering the page is what starts the import. The flag keeps a second entry from storing the
    // entries again, and runImport() passes the same flag to offerRetry() when nothing was stored.
    step->enterOnce(&m_state.imported, [this, step] { runImport(step); });
    // For QWizard, -1 means that no page follows, which makes this the last one.
    step->next = [] { return -1; };
    setPage(ResultsPage, step);
}

// Stores the entries and writes the report on the given page. XML entries come from the reader
// that review() filled, while HTML and text files are read and stored here by a JournalFileReader.
// In both cases a negative m_storedCount means that nothing was stored, and the report is chosen
// by that.
void WizardImportJournals::runImport(WizardStep *page)
{
    qCDebug(lcExchange) << "In WizardImportJournals::runImport..." << m_state.source;
    // Told after the store, which leaves them out: known only before it.
    const QString goneLines = goneReadLines();
    // Looked up before the store, like the lines above, and used afterwards to say where the
    // entries with an unknown type went.
    const QString fallback = JournalImportGaps::fallbackName(*gpBuf);
    const bool makeCategories = m_state.makeCategories;
    // Carries data both ways: byEntry gives the store the category paths wanted for the entries,
    // and `made` gives the result page the paths that were created.
    KvDbBuffer::NewCategoryPaths newCategories;
    ExchangeStatus status;
    bool cancelled = false;
    {
        WizardProgress progress(this, tr("Importing the journal entries..."));
        if (m_state.source == QLatin1String(SourceXml) && m_reader) {
            // The paths are copied, and the structure is passed on, only when the writer ticked
            // the box; a null pointer asks the store to make no category.
            if (makeCategories)
                newCategories.byEntry = m_reader->gaps().categoryPathsByEntry;
            m_storedCount = gpBuf->importXMLJournalFile(m_reader->entries(), progress.intCallback(),
                                                        makeCategories ? &newCategories : nullptr);
            if (m_storedCount < 0) {
                // The database's own words say why, as for a refused save.
                const QString why = gpBuf->lastError();
                status = ExchangeStatus::failure(ExchangeStatus::StoreFailed,
                                                 why.isEmpty()
                                                     ? tr("The journal database refused the entries.")
                                                     : tr("The journal database refused the entries: %1").arg(why));
            }
        } else {
            const bool text =
                m_state.source == QLatin1String(SourceText) || m_state.source == QLatin1String(SourceTextFolder);
            JournalFileReader reader(*gpBuf,
                                     text ? JournalFileReader::Content::Text : JournalFileReader::Content::Html);
            reader.setProgress(progress.callback());
            if (singleFile()) {
                // A result of zero or less from importFile() is turned into -1, the failure value
                // tested below. On success the count is taken from entriesStored(), since one long
                // file can become several entries.
                m_storedCount = reader.importFile(m_state.filePath) > 0 ? reader.entriesStored() : -1;
            } else {
                // Files and entries are counted apart: three files of which one runs on into a
                // second entry give 3 files and 4 entries. reportLines() shows both numbers when
                // they differ.
                m_storedCount = reader.importFolder(m_state.folderPath, m_state.patterns);
                m_storedFiles = reader.filesStored();
            }
            status = reader.status();
        }
        // Read while the dialog still exists, because the report is written after this block has
        // destroyed it.
        cancelled = progress.wasCancelled();
    }
    // The cancel flag counts only when nothing was stored, and then it wins over the status: a
    // cancelled XML import also has a failure in `status`, but the writer reads that it was
    // cancelled. If the store went through in spite of a late cancel, the normal result is shown.
    if (m_storedCount < 0) {
        const QString report =
            cancelled ? tr("<p><b>Import cancelled</b>: nothing was stored.</p>")
                      : WizardTexts::failure(tr("Import failed"), status.text()) + tr("<p>Nothing was stored.</p>");
        // Nothing was stored: the writer may go back and try again.
        page->offerRetry(&m_state.imported);
        page->setSubTitle(report + WizardTexts::tryAgain());
        m_result->resultLabel->setText(tr("<br><br><p><b>Import Not Complete</b></p>"));
        return;
    }
    // What the file named that the journal lacked: made, or left out of the entries.
    const QString gapLines =
        m_state.source == QLatin1String(SourceXml) && m_reader
            ? JournalImportGaps::resultLines(m_reader->gaps(), makeCategories ? &newCategories.made : nullptr, fallback)
            : QString();
    // The report, gap and deletion lines arrive as finished, escaped list items, so only the
    // source name is escaped here. Escaping the whole text would show their tags.
    page->setSubTitle(tr("<p>You have imported the following into the database: ") + QStringLiteral("<ul><li>")
                      + WizardTexts::html(m_state.source) + QStringLiteral("</li>") + reportLines() + gapLines
                      + goneLines + QStringLiteral("</ul></p>"));
    m_result->resultLabel->setText(tr("<br><br><p><b>Import Complete</b></p>"));
    // The journal manager that opened the wizard shows the new entries.
    if (auto *manager = qobject_cast<WindowMgrJournals *>(parentWidget()))
        manager->refreshView(true);
}

// Compares what the entries referred to at the read with what the cache holds now, and returns
// escaped list items, or nothing for a source other than XML. It has to run before the store, as
// runImport() does, because the store drops the references it looks for.
QString WizardImportJournals::goneReadLines() const
{
    if (m_state.source != QLatin1String(SourceXml) || !m_reader)
        return {};
    QStringList categories;
    // One list is passed along for all entries, so the names are gathered over the whole file
    // before they are turned into lines.
    for (KvJournal *entry : *m_reader->entries())
        FolderTreeXml::addDeletedCategoryNames(*gpBuf, *entry->getCategories(), &categories);
    QStringList lines = WizardChoices::categoriesGoneAfterRead(categories);
    const KvTypeJournal *fallback = gpBuf->getJournalType(gpBuf->getDefaultJournalSubtypeId());
    for (auto it = m_readSubtypes.cbegin(); it != m_readSubtypes.cend(); ++it) {
        // A null value means that the cache knew no such subtype even at the read, so it cannot
        // have been deleted since. The others are reported only if the lookup by the same id shows
        // that the held subtype went.
        if (!it.value() || !HeldItem::went(it.value(), gpBuf->getJournalType(it.key())))
            continue;
        const QString name = Seams::elided(it.value()->getName());
        // The names stay plain here because the loop at the end escapes whole lines. Without a
        // default subtype the shorter sentence is used, as there is no place to name for the
        // entries.
        lines.append(fallback ? tr("The journal subtype \"%1\" was deleted in another window after the file was "
                                   "read: its entries were filed under \"%2\".")
                                    .arg(name, Seams::elided(fallback->getName()))
                              : tr("The journal subtype \"%1\" was deleted in another window after the file was "
                                   "read.")
                                    .arg(name));
    }
    QString html;
    for (const QString &line : std::as_const(lines))
        html += QStringLiteral("<li>") + line.toHtmlEscaped() + QStringLiteral("</li>");
    return html;
}

// Gives the facts of a successful import as list items: the path for a single HTML or text file,
// or the folder and its patterns for a folder. For XML only the number of entries is told.
QString WizardImportJournals::reportLines() const
{
    QString lines;
    if (singleFile() && m_state.source != QLatin1String(SourceXml))
        lines += tr("<li>Path of File: ") + WizardTexts::htmlPath(m_state.filePath) + QStringLiteral("</li>");
    if (folderSource()) {
        lines += tr("<li>Folder: ") + WizardTexts::htmlPath(m_state.folderPath) + QStringLiteral("</li>");
        lines += tr("<li>With extensions: ") + WizardTexts::html(m_state.patterns.join(QLatin1Char(' ')))
                 + QStringLiteral("</li>");
    }
    // A folder import stores one entry per file, and entries that continue
    // a file whose pages are more than an entry holds.
    if (folderSource())
        lines += tr("<li>Number of files imported: ") + QString::number(m_storedFiles) + QStringLiteral("</li>");
    // For a folder the entry count appears only when it adds something: 3 files and 3 entries give
    // the file line alone, 3 files and 4 entries give both. For a single file it is always shown.
    if (!folderSource() || m_storedCount != m_storedFiles)
        lines += tr("<li>Number of entries imported: %1</li>").arg(m_storedCount);
    return lines;
}
