/*
 * Takes the user through importing a bookmark file: choose it, review its contents, name the new
 * library, store it and see a summary. review() makes the XbelReader, whose library the later
 * pages use: the library page offers its name and description, and runImport() sets the final ones
 * and stores it. m_state carries the path, the edited texts and the read and imported flags from
 * page to page. The page callbacks capture this and run later, so the library page needs a reader
 * made by the review page.
 */
#include "exchange/wizards/bookmarkimportwizard.h"
#include "base/formtextbox.h"

#include "base/tracelog.h"
#include "exchange/wizards/wizardchoice.h"
#include "exchange/wizards/wizardpages.h"
#include "exchange/wizards/wizardprogress.h"
#include "exchange/wizards/wizardstep.h"
#include "widgets/storingpage.h"
#include "exchange/wizards/wizardtexts.h"
#include "exchange/xbelreader.h"
#include "model/kvbookmark.h"
#include "model/kvcollectionbookmark.h"
#include "model/kvlibrarybookmark.h"
#include "storage/kvdbbuffer.h"
#include "journals/toolparts.h"
#include "ui_fileform.h"
#include "ui_nameform.h"
#include "ui_resultform.h"
#include "ui_reviewform.h"
#include "base/counttext.h"

#include <QPixmap>

namespace {

// The separators and aliases of the file, which a bookmark library has no
// place for, as the writer is told of them; empty when the file has none.
QString leftOutHtml(const XbelReader &reader)
{
    // Holds one entry for each kind with a count above zero. Two separators and one alias are
    // joined as "2 separators and 1 alias"; with no aliases the joining word does not appear.
    QStringList parts;
    if (reader.separatorsLeftOut() > 0)
        parts << CountText::of(reader.separatorsLeftOut(), WizardImportBookmarks::tr("%1 separator"),
                               WizardImportBookmarks::tr("%1 separators"));
    if (reader.aliasesLeftOut() > 0)
        parts << CountText::of(reader.aliasesLeftOut(), WizardImportBookmarks::tr("%1 alias"),
                               WizardImportBookmarks::tr("%1 aliases"));
    if (parts.isEmpty())
        return QString();
    return WizardImportBookmarks::tr("<p>Left out: %1. A bookmark library keeps no separators or aliases; the bookmark "
                                     "or folder an alias stands for is imported where the file holds it.</p>")
        .arg(parts.join(WizardImportBookmarks::tr(" and ")));
}

} // namespace

// Only builds and registers the pages. m_reader is not made before review() runs, so code that
// needs it belongs in a page's callbacks and not in the build methods themselves.
WizardImportBookmarks::WizardImportBookmarks(QWidget *parent)
    : WizardFrame(parent, tr("Bookmark Import Wizard"), tr("Import Wizard Help"))
{
    buildIntroPage();
    buildReviewPage();
    buildLibraryPage();
    buildResultsPage();
    buildConclusionPage();
    setStartId(IntroPage);
    setHelpText(IntroPage, tr("The decision you make here will affect which page you get to see next."));
    setHelpText(ReviewPage, tr("These are the folders and bookmarks read from the file. Nothing is stored before the "
                               "results page."));
    setHelpText(LibraryPage, tr("The new library takes this name and description. Press <em>Continue</em> to store "
                                "it."));
    setHelpText(ResultsPage, tr("The import has ended; this page says what was stored."));
    setHelpText(ConclusionPage, tr("These are the collections of the new library."));
}

// Defined in this file because the generated form types are complete here, which std::unique_ptr
// needs to delete them.
WizardImportBookmarks::~WizardImportBookmarks() = default;

void WizardImportBookmarks::buildIntroPage()
{
    m_file = std::make_unique<Ui::FileForm>();
    // The page is given the address of m_state.path, the same string that review() reads the file
    // from and runImport() shows.
    WizardStep *page = WizardPages::importFilePage(this, m_file.get(), ImportShapes::Kind::Bookmarks, &m_state.path);
    page->next = [] { return int(ReviewPage); };
    setPage(IntroPage, page);
}

void WizardImportBookmarks::buildReviewPage()
{
    m_review = std::make_unique<Ui::ReviewForm>();
    // The page gets the address of m_state.read, and review() assigns that flag, so the outcome of
    // the reading reaches the page through it.
    WizardStep *page = WizardPages::importReviewPage(m_review.get(), ImportShapes::Kind::Bookmarks, &m_state.read,
                                                     [this] { review(); });
    page->next = [] { return int(LibraryPage); };
    setPage(ReviewPage, page);
}

// Adds the collection as a row below parent and calls itself for its subcollections. Subfolders
// come before the bookmarks at each level, whatever their order in the file. The address column
// stays empty for a folder, and null entries are skipped.
void WizardImportBookmarks::addFolder(QTreeWidgetItem *parent, KvCollectionBookmark *collection)
{
    auto *item = new QTreeWidgetItem(parent, {collection->getName(), QString()});
    item->setIcon(0, ToolParts::resourceIcon("folder.png"));
    for (KvCollectionBookmark *child : *collection->getSubcollections())
        if (child)
            addFolder(item, child);
    // Constructing the row with its parent attaches it and gives the parent ownership, so the
    // pointer is not kept.
    for (KvBookmark *bookmark : *collection->getBookmarks())
        if (bookmark)
            new QTreeWidgetItem(item, {bookmark->getName(), bookmark->getUrl()});
}

void WizardImportBookmarks::review()
{
    qCDebug(lcExchange) << "In WizardImportBookmarks::review...";
    // Each review starts with a new reader, so the counts and the library of a file read before do
    // not carry over. Pointers into the old reader's library should not be kept across this line.
    m_reader = std::make_unique<XbelReader>(*gpBuf);
    m_state.read =
        WizardPages::readForReview(this, m_review.get(), ImportShapes::Kind::Bookmarks, *m_reader, m_state.path);
    // The reader's library and counts are used only after a successful read. The library gets no
    // row of its own: its collections are the top-level rows.
    if (m_state.read) {
        for (KvCollectionBookmark *collection : *m_reader->library()->getCollections())
            if (collection)
                addFolder(m_review->reviewTree->invisibleRootItem(), collection);
        m_review->statusLabel->setText(CountText::of(m_reader->bookmarkCount(),
                                                     tr("<p>%1 bookmark will be imported.</p>"),
                                                     tr("<p>%1 bookmarks will be imported.</p>"))
                                       + leftOutHtml(*m_reader));
    }
}

void WizardImportBookmarks::buildLibraryPage()
{
    m_library = std::make_unique<Ui::NameForm>();
    auto *form = new QWidget;
    m_library->setupUi(form);
    Ui::NameForm *ui = m_library.get();
    FormTextBox::tabMovesOn(ui->descriptionEdit);
    ui->infoLabel->hide();
    // Pasted text loses its formatting, so the description stays plain text.
    ui->descriptionEdit->setAcceptRichText(false);
    auto *page = new WizardStep(tr("Designate Your New Library Name"), form);
    page->setObjectName(QStringLiteral("IB_GetLibraryFile"));
    page->setSubTitle(tr("Input your new library name into the textbox. Once you click the <em>Continue</em> button, "
                         "then this library will be created and populated with all of the bookmarks and folders from "
                         "the input file."));
    // Continue here stores the library.
    StoringPage::commitOn(this, page);
    // Runs when the page is entered, not when it is built, since the reader's library is known
    // only after the review.
    page->enter = [this, ui] {
        // Shown whole, and stored exactly as read unless the writer edits
        // them (a line field holds 32,767 characters; a text field makes its
        // own line breaks and blanks).
        m_keptName.show(ui->nameEdit, m_reader->library()->getName());
        m_keptDescription.show(ui->descriptionEdit, m_reader->library()->getDescription());
        // The page can be entered again after going back; without clearing, the names would be
        // listed twice. The list only informs: a name already in it is not refused below.
        ui->existingList->clear();
        for (KvLibraryBookmark *existing : gpBuf->getAllBookmarkLibraries())
            ui->existingList->addItem(existing->getName());
    };
    // A name of blanks alone counts as empty, so the page is not complete with it.
    page->complete = [ui] { return !ui->nameEdit->text().trimmed().isEmpty(); };
    // The texts go into m_state and not yet into the library, which runImport() changes just
    // before storing. An unedited field gives back the text as it was read.
    page->leave = [this, ui] {
        m_state.libraryName = WizardTexts::nameToStore(m_keptName.text(ui->nameEdit), m_reader->library()->getName());
        m_state.libraryDescription = m_keptDescription.text(ui->descriptionEdit);
        return true;
    };
    page->next = [] { return int(ResultsPage); };
    // The answer of complete depends on this field, so each change of its text refreshes the page.
    connect(ui->nameEdit, &QLineEdit::textChanged, page, &WizardStep::refresh);
    setPage(LibraryPage, page);
}

void WizardImportBookmarks::buildResultsPage()
{
    m_result = std::make_unique<Ui::ResultForm>();
    auto *form = new QWidget;
    m_result->setupUi(form);
    m_result->resultText->hide();
    auto *page = new WizardStep(tr("Results from Import"), form);
    page->setObjectName(QStringLiteral("IB_ImportResults"));
    // The same imported flag goes to offerRetry() when the store fails, which ties the single run
    // and the retry together.
    page->enterOnce(&m_state.imported, [this, page] { runImport(page); });
    // Evaluated after runImport() has set the id. A failed store leaves it negative, and -1 means
    // no next page, so the summary is not reached.
    page->next = [this] { return m_libraryId > 0 ? int(ConclusionPage) : -1; };
    setPage(ResultsPage, page);
}

void WizardImportBookmarks::runImport(WizardStep *page)
{
    qCDebug(lcExchange) << "In WizardImportBookmarks::runImport...";
    KvLibraryBookmark *library = m_reader->library();
    // store() takes no texts, so the chosen name and description have to be in the reader's
    // library before it is called.
    library->setName(m_state.libraryName);
    library->setDescription(m_state.libraryDescription);
    // A retry comes through here again, and without clearing, the collections would be listed
    // twice. The names are copied as strings because the conclusion page shows them after the
    // store.
    m_collectionNames.clear();
    for (KvCollectionBookmark *collection : *library->getCollections())
        if (collection)
            m_collectionNames.append(collection->getName());
    // Taken before the store like the texts below, but moved to m_storedCount only when the store
    // succeeded.
    const int bookmarks = m_reader->bookmarkCount();
    m_leftOut = leftOutHtml(*m_reader);
    // Told after the store, which leaves them out: known only before it.
    const QString gone = WizardChoices::categoriesGoneAfterReadHtml(m_reader->deletedCategories());
    m_libraryId = m_reader->store();
    // Set for success and failure alike. The subtitle is markup, so the path and the name pass
    // through WizardTexts before they are put into it.
    page->setSubTitle(tr("Importing the file: <br><br> <em>'") + WizardTexts::htmlPath(m_state.path)
                      + tr("'</em><br><br> to create the bookmark library: <br><br> <em>'")
                      + WizardTexts::html(m_state.libraryName) + QStringLiteral("'</em> "));
    // Returning here leaves m_storedCount untouched and keeps the success texts from replacing the
    // failure.
    if (m_libraryId < 0) {
        // Nothing was stored: the writer may go back and try again.
        page->offerRetry(&m_state.imported);
        m_result->detailLabel->setText(WizardTexts::failure(tr("Import failed"), m_reader->status().text())
                                       + tr("<p>Nothing was stored.</p>") + WizardTexts::tryAgain());
        m_result->resultLabel->setText(tr("<br><br><p><b>Import Not Complete</b></p>"));
        return;
    }
    m_storedCount = bookmarks;
    m_result->detailLabel->setText(
        CountText::of(bookmarks, tr("<p>%1 bookmark stored.</p>"), tr("<p>%1 bookmarks stored.</p>")) + m_leftOut
        + gone);
    m_result->resultLabel->setText(tr("<br><br><p><b>File Import Complete</b></p>"));
}

void WizardImportBookmarks::buildConclusionPage()
{
    // The same form as on the results page, used the other way round: there the labels speak and
    // the text box is hidden, here the labels are hidden and the text box holds the summary.
    m_summary = std::make_unique<Ui::ResultForm>();
    auto *form = new QWidget;
    m_summary->setupUi(form);
    m_summary->resultLabel->hide();
    m_summary->detailLabel->hide();
    auto *page = new WizardStep(QString(), form);
    page->setObjectName(QStringLiteral("IB_ConclusionPage"));
    page->setSubTitle(tr("Summary of Results"));
    // Put together at each entry from what runImport() left behind, so it does not go back to the
    // reader or the store.
    page->enter = [this] {
        QString text = tr("<p>Created Bookmark Library: <br><em>") + WizardTexts::html(m_state.libraryName)
                       + tr("</em></p><p>Library Description: <br><em>") + WizardTexts::html(m_state.libraryDescription)
                       + QStringLiteral("</em></p>");
        for (const QString &name : m_collectionNames)
            text += tr("Imported collection: <em>") + WizardTexts::html(name) + QStringLiteral("</em><br>");
        // m_leftOut is finished markup from leftOutHtml() and is added as it is; passing it
        // through WizardTexts::html() like the names would show its tags as text.
        text += tr("Imported bookmarks: <em>%1</em><br>").arg(m_storedCount) + m_leftOut;
        m_summary->resultText->setHtml(QStringLiteral("<font color='#555'>") + text + QStringLiteral("</font>"));
    };
    page->next = [] { return -1; };
    setPage(ConclusionPage, page);
}
