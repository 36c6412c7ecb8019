/*
 * Leads the writer through an import of prompts, from the choice of file kind to the store. The
 * pages are tied together by lambdas over one shared m_state: a page's leave writes choices there,
 * and later pages read them to choose their texts, the next page and the way of storing. review()
 * parses the file into m_xml or m_csv, and that reader is kept, because runImport() stores from it
 * without parsing again. After the review the path splits on m_state.xml, to the library page or
 * to the collection page, and meets again on the results page, whose entry starts the store. The
 * target is checked by goneChoice() once more right before storing.
 */
#include "exchange/wizards/promptimportwizard.h"
#include "base/formtextbox.h"

#include "base/tracelog.h"
#include "exchange/promptcsvreader.h"
#include "exchange/promptxmlreader.h"
#include "exchange/wizards/wizardpages.h"
#include "exchange/wizards/wizardprogress.h"
#include "exchange/wizards/wizardstep.h"
#include "widgets/storingpage.h"
#include "exchange/wizards/wizardtexts.h"
#include "model/kvcollectionprompt.h"
#include "model/kvlibraryprompt.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"
#include "journals/toolparts.h"
#include "ui_fileform.h"
#include "ui_introform.h"
#include "ui_nameform.h"
#include "ui_promptcollectionform.h"
#include "ui_resultform.h"
#include "ui_reviewform.h"
#include "base/counttext.h"

#include <QPixmap>

// The order of the build calls does not set the order of the pages: each page is registered under
// its PageId, and its next lambda names the page that follows. The collection page reads the
// libraries out of gpBuf already here, so its lists are as old as the wizard until a refused
// choice makes them fill again.
WizardImportPrompts::WizardImportPrompts(QWidget *parent, const QVariant &argument)
    : WizardFrame(parent, tr("Prompt Import Wizard"), tr("Import Wizard Help"))
{
    // The choices are handed over by address, so they must stay members of the wizard and not
    // become locals of a page builder.
    holdChoice(&m_state.library);
    holdChoice(&m_state.collection);
    holdChoice(&m_state.subcollection);
    buildIntroPage();
    buildFilePage();
    buildReviewPage();
    buildCollectionPage(argument);
    buildLibraryPage();
    buildResultsPage();
    setStartId(IntroPage);
    const QString general = tr("Type the path of the file to import or choose it with <em>Select File...</em>; on the "
                               "collection page choose where the prompts go.");
    setHelpText(IntroPage, tr("An XML file becomes a new prompt library; the prompts of a comma delimited file (one "
                              "prompt a line, the subcollection name before the first comma) go into a collection "
                              "you already have."));
    setHelpText(FilePage, general);
    setHelpText(ReviewPage, tr("These are the collections and prompts read from the file. Nothing is stored before "
                               "the last page."));
    setHelpText(CollectionPage, general);
    setHelpText(LibraryPage, tr("The new library takes this name and description. Press <em>Continue</em> to store "
                                "it."));
    setHelpText(ResultsPage, tr("The import has ended; this page says what was stored."));
}

// Defined here because the header only forward-declares the readers and the Ui forms, and
// unique_ptr needs the complete types to delete them.
WizardImportPrompts::~WizardImportPrompts() = default;

void WizardImportPrompts::buildIntroPage()
{
    m_intro = std::make_unique<Ui::IntroForm>();
    auto *form = new QWidget;
    m_intro->setupUi(form);
    m_intro->introLabel->setText(
        tr("<p>With this wizard you can import prompts from either an XML formatted file (the default - usually with "
           "an .xml extension)  or a comma delimited file (usually with a .csv extension). </p><p>For details on the "
           "expected file format in each case, please consult the program's help.</p><br>"));
    // The form also carries a choice label and combo, for which this page has no use; the two
    // radio buttons are the whole choice.
    m_intro->choiceLabel->hide();
    m_intro->choiceCombo->hide();
    m_intro->firstRadio->setText(tr("Import XML file"));
    m_intro->secondRadio->setText(tr("Import Comma Delimited file"));
    auto *page = new WizardStep(tr("Introduction"), form);
    page->setObjectName(QStringLiteral("IP_IntroPage"));
    page->setPixmap(QWizard::WatermarkPixmap, QPixmap(QStringLiteral(":/images/watermark.png")));
    // The one place that sets m_state.xml. A writer who goes back and picks the other kind changes
    // it on leaving again, and the later pages follow because they read the flag when they are
    // used, not when they are built.
    page->leave = [this] {
        m_state.xml = m_intro->firstRadio->isChecked();
        return true;
    };
    page->next = [] { return int(FilePage); };
    setPage(IntroPage, page);
}

void WizardImportPrompts::buildFilePage()
{
    m_file = std::make_unique<Ui::FileForm>();
    // The file filter is passed as a function, not as a text: while this page is built,
    // m_state.xml still has its default of true, and a fixed text would offer XML files even after
    // the comma delimited kind was picked.
    WizardStep *page =
        WizardPages::importFilePage(this, m_file.get(), ImportShapes::Kind::Prompts, &m_state.path, [this] {
            return m_state.xml ? tr("XML files (*.xml);;All files (*.*)") : tr("CSV files (*.csv);;All files (*.*)");
        });
    // The text depends on the kind chosen one page earlier, so it is set on entering and not when
    // the page is built.
    page->enter = [this] {
        m_file->explainLabel->setText(
            (m_state.xml ? tr("<p>You have chosen to import an XML file. </p>")
                         : tr("<p>You have chosen to import a comma delimited file. </p>"))
            + tr("<p>Please set the file which you would like to import by either manually filling in the text box "
                 "below and include the full path for the file, or by clicking the <em>Select File</em> button and "
                 "then selecting the appropriate file from your computer.</p><br>"));
    };
    page->next = [] { return int(ReviewPage); };
    setPage(FilePage, page);
}

void WizardImportPrompts::buildReviewPage()
{
    m_review = std::make_unique<Ui::ReviewForm>();
    // The page gets the address of m_state.read, which review() sets, so the outcome of the
    // reading reaches the page without a return value.
    WizardStep *page =
        WizardPages::importReviewPage(m_review.get(), ImportShapes::Kind::Prompts, &m_state.read, [this] { review(); });
    page->next = [this] { return m_state.xml ? int(LibraryPage) : int(CollectionPage); };
    setPage(ReviewPage, page);
}

// Adds one collection and everything below it, depth first: the subcollections with their own
// content come before the collection's own prompts. A collection A with a subcollection B and the
// prompts p1 and p2 shows B, p1, p2 under A. Null entries are skipped, and the recursion ends at a
// collection without subcollections. Each item is owned by its parent item, so no pointer needs to
// be kept.
void WizardImportPrompts::addFolder(QTreeWidgetItem *parent, KvCollectionPrompt *collection)
{
    auto *item = new QTreeWidgetItem(parent, {collection->getName()});
    item->setIcon(0, ToolParts::resourceIcon("folder.png"));
    for (KvCollectionPrompt *child : *collection->getSubcollections())
        if (child)
            addFolder(item, child);
    for (KvPrompt *prompt : *collection->getPrompts())
        if (prompt)
            new QTreeWidgetItem(item, {prompt->getPrompt()});
}

// Reads the chosen file and fills the tree from what the reader holds. m_state.read ends as true
// only if the file was read and, for a comma delimited file, at least one prompt was found in it.
void WizardImportPrompts::review()
{
    qCDebug(lcExchange) << "In WizardImportPrompts::review...";
    QTreeWidget *tree = m_review->reviewTree;
    tree->setHeaderLabels(
        {m_state.xml ? tr("Collections, Subcollections and Prompts") : tr("Subcollections and Prompts")});
    // Both readers go before a new one is made, so at most one exists afterwards. Other methods
    // rely on this: the library page takes a null m_xml as no library, and rowsPassedOverText()
    // takes a null m_csv as no rows.
    m_xml.reset();
    m_csv.reset();
    if (m_state.xml) {
        m_xml = std::make_unique<PromptXmlReader>(*gpBuf);
        m_state.read =
            WizardPages::readForReview(this, m_review.get(), ImportShapes::Kind::Prompts, *m_xml, m_state.path);
        if (m_state.read) {
            // An XML file brings a whole library, so the library itself is the root item and its
            // collections hang below it. This runs only after a successful reading, as library()
            // is used without a null test.
            auto *root = new QTreeWidgetItem(tree, {m_xml->library()->getName()});
            root->setIcon(0, ToolParts::resourceIcon("folder.png"));
            for (KvCollectionPrompt *collection : *m_xml->library()->getCollections())
                if (collection)
                    addFolder(root, collection);
            root->setExpanded(true);
        }
        return;
    }
    m_csv = std::make_unique<PromptCsvReader>(*gpBuf);
    // This reader is passed as two functions, one that reads and one that gives the status, where
    // the XML reader is passed as an object. The progress argument goes unused, as read() takes
    // only the path.
    m_state.read = WizardPages::readForReview(
        this, m_review.get(), ImportShapes::Kind::Prompts,
        [this](const ExchangeProgress &) { return m_csv->read(m_state.path); }, [this] { return m_csv->status(); });
    if (!m_state.read)
        return;
    // Taken before the count is tested, because the text is shown in both cases, with prompts and
    // without.
    const QString passedOver = rowsPassedOverText(false);
    // A file that could be read but holds no prompt is turned into a failed reading here. If it
    // has three rows without a prompt, the page says that the file holds no prompts and then that
    // 3 rows will be passed over.
    if (m_csv->promptCount() == 0) {
        m_state.read = false;
        m_review->statusLabel->setText(tr("<p>The file holds no prompts.</p>") + passedOver);
        return;
    }
    // Set even when no row was passed over: the empty text then replaces whatever the label held.
    m_review->statusLabel->setText(passedOver);
    // QMap runs in the order of its keys, so the subcollections are listed by key and not in the
    // order of the file. They go directly under the invisible root, since this kind of file has no
    // library to show above them.
    QMap<QString, KvCollectionPrompt *> *map = m_csv->subcollections();
    for (auto it = map->cbegin(); it != map->cend(); ++it)
        addFolder(tree->invisibleRootItem(), it.value());
}

// Gives an empty text for a count of 0 and also when there is no comma delimited reader, so
// callers can append the result without a test of their own. `stored` changes only the wording,
// from what will happen to what has happened.
QString WizardImportPrompts::rowsPassedOverText(bool stored) const
{
    const int rows = m_csv ? m_csv->rowsPassedOver() : 0;
    if (rows == 0)
        return {};
    if (stored)
        return CountText::of(rows, tr("<p>Passed over %1 row without a prompt: nothing was stored for it.</p>"),
                             tr("<p>Passed over %1 rows without a prompt: nothing was stored for them.</p>"));
    return CountText::of(rows, tr("<p>%1 row holds no prompt and will be passed over.</p>"),
                         tr("<p>%1 rows hold no prompt and will be passed over.</p>"));
}

void WizardImportPrompts::buildCollectionPage(const QVariant &argument)
{
    m_collection = std::make_unique<Ui::PromptCollectionForm>();
    auto *form = new QWidget;
    m_collection->setupUi(form);
    Ui::PromptCollectionForm *ui = m_collection.get();
    ui->explainLabel->setText(
        tr("<p>You can either merge all of the prompts in your import file into an existing subcollection or you can "
           "create new subcollections for each subcollection in your import file. </p><p> On this page you should "
           "select the library and the collection where the prompts will be imported, in either case. If you choose "
           "to merge into an existing subcollection, then you should choose the subcollection to use for merging as "
           "well. </p>"));
    for (KvLibraryPrompt *library : gpBuf->getAllPromptLibraries())
        ui->libraryCombo->addItem(library->getName(), library->getId());
    // An invalid argument, or an id that is not in the list, leaves the selection as filling made
    // it; findData gives -1 for an unknown id.
    if (argument.isValid() && ui->libraryCombo->findData(argument) >= 0)
        ui->libraryCombo->setCurrentIndex(ui->libraryCombo->findData(argument));
    // The signals are connected further down, so the selection above has not filled the dependent
    // lists; this call does it for the first time.
    fillCollections();
    auto *page = new WizardStep(tr("Introduction"), form);
    page->setObjectName(QStringLiteral("IP_ChooseCollection"));
    page->setPixmap(QWizard::WatermarkPixmap, QPixmap(QStringLiteral(":/images/watermark.png")));
    // Continue here stores the prompts.
    StoringPage::commitOn(this, page);
    // A collection is needed in both cases, a subcollection only when no new ones are to be made.
    // In a library without collections the index is -1, and the page stays incomplete whichever
    // radio button is checked.
    page->complete = [ui] {
        return ui->collectionCombo->currentIndex() >= 0
               && (ui->newRadio->isChecked() || ui->subcollectionCombo->currentIndex() >= 0);
    };
    // Copies the selection into m_state as id and name, then asks whether one of the chosen
    // targets is gone. If so, the choices are dropped, the lists are filled again and false keeps
    // the writer on this page.
    page->leave = [this, ui, page] {
        m_state.intoExisting = ui->existingRadio->isChecked();
        m_state.library.pick(ui->libraryCombo->currentData().toInt(), ui->libraryCombo->currentText());
        m_state.collection.pick(ui->collectionCombo->currentData().toInt(), ui->collectionCombo->currentText());
        // Without an existing target the subcollection is cleared, so that a pick from an earlier
        // visit to this page does not linger when the writer has since switched to new
        // subcollections.
        if (m_state.intoExisting)
            m_state.subcollection.pick(ui->subcollectionCombo->currentData().toInt(),
                                       ui->subcollectionCombo->currentText());
        else
            m_state.subcollection.clear();
        if (!refuseGoneChoice())
            return true;
        // The lists were filled when the wizard was made: what went leaves them.
        m_state.library.clear();
        // All three are dropped together, since a collection or subcollection picked under a
        // vanished library has no meaning without it.
        m_state.collection.clear();
        m_state.subcollection.clear();
        fillLibraries();
        // fillLibraries() blocks the signals of the library and collection lists, so the page is
        // told directly that its completeness may have changed.
        page->refresh();
        return false;
    };
    page->next = [] { return int(ResultsPage); };
    // These two connections come before those to refresh below. Qt calls slots in the order of
    // connection, so the dependent lists are already filled again when the page checks whether it
    // is complete.
    connect(ui->libraryCombo, &QComboBox::currentIndexChanged, this, [this] { fillCollections(); });
    connect(ui->collectionCombo, &QComboBox::currentIndexChanged, this, [this] { fillSubcollections(); });
    connect(ui->existingRadio, &QRadioButton::toggled, ui->subcollectionCombo, &QWidget::setEnabled);
    for (QObject *sender : {static_cast<QObject *>(ui->libraryCombo), static_cast<QObject *>(ui->collectionCombo),
                            static_cast<QObject *>(ui->subcollectionCombo)})
        connect(qobject_cast<QComboBox *>(sender), &QComboBox::currentIndexChanged, page, &WizardStep::refresh);
    connect(ui->existingRadio, &QRadioButton::toggled, page, &WizardStep::refresh);
    setPage(CollectionPage, page);
}

namespace {
// Makes the item that carries `data` current again, if the list still has it.
void keepCurrent(QComboBox *combo, const QVariant &data)
{
    // The data of an empty list is an invalid QVariant, which is not searched for. When nothing is
    // found, the selection that filling left stays in place.
    const int row = data.isValid() ? combo->findData(data) : -1;
    if (row >= 0)
        combo->setCurrentIndex(row);
}
} // namespace

// Fills the top list and, through fillCollections() and fillSubcollections(), the two below it.
// The writer's selection survives on each level where the chosen item still exists.
void WizardImportPrompts::fillLibraries()
{
    QComboBox *combo = m_collection->libraryCombo;
    {
        // clear() and addItem() change the current index, and each change would start
        // fillCollections() on a half filled list. The block ends with this scope, and the call
        // after it runs the chain once.
        const QSignalBlocker block(combo);
        const QVariant current = combo->currentData();
        combo->clear();
        for (KvLibraryPrompt *library : gpBuf->getAllPromptLibraries())
            combo->addItem(library->getName(), library->getId());
        // The match goes by id, not by row. With the ids 4, 7, 9 and 7 current, a list that comes
        // back without 4 has 7 in row 0, and that row is selected.
        keepCurrent(combo, current);
    }
    fillCollections();
}

// Lists the collections of the current library. If the lookup gives no library the list stays
// empty, its index is -1, and the page cannot be completed.
void WizardImportPrompts::fillCollections()
{
    QComboBox *combo = m_collection->collectionCombo;
    {
        // Blocked for the same reason as in fillLibraries(). This also holds back the page's
        // refresh from this list; it comes from the library list's own connection, or from the
        // explicit call after a refused choice.
        const QSignalBlocker block(combo);
        const QVariant current = combo->currentData();
        combo->clear();
        if (KvLibraryPrompt *library = gpBuf->getPromptLibrary(m_collection->libraryCombo->currentData().toInt()))
            for (KvCollectionPrompt *collection : *library->getCollections())
                if (collection)
                    combo->addItem(collection->getName(), collection->getId());
        keepCurrent(combo, current);
    }
    fillSubcollections();
}

// The last link of the chain. Its signals are not blocked, because no further list hangs on this
// one and a change here leads only to a refresh of the page.
void WizardImportPrompts::fillSubcollections()
{
    QComboBox *combo = m_collection->subcollectionCombo;
    const QVariant current = combo->currentData();
    combo->clear();
    if (KvCollectionPrompt *collection =
            gpBuf->getPromptCollection(m_collection->collectionCombo->currentData().toInt()))
        for (KvCollectionPrompt *child : *collection->getSubcollections())
            if (child)
                combo->addItem(child->getName(), child->getId());
    keepCurrent(combo, current);
}

void WizardImportPrompts::buildLibraryPage()
{
    // Only an XML import comes to this page; the review page sends a comma delimited file to the
    // collection page instead.
    m_library = std::make_unique<Ui::NameForm>();
    auto *form = new QWidget;
    m_library->setupUi(form);
    Ui::NameForm *ui = m_library.get();
    FormTextBox::tabMovesOn(ui->descriptionEdit);
    ui->infoLabel->hide();
    auto *page = new WizardStep(tr("Designate Your New Library Name"), form);
    page->setObjectName(QStringLiteral("IP_SetLibrary"));
    page->setSubTitle(tr("Input your new library name into the textbox. Once you click the <em>Continue</em> button, "
                         "then this library will be created and populated with all of the prompts and folders from "
                         "the input file."));
    // Continue here stores the library.
    StoringPage::commitOn(this, page);
    page->enter = [this, ui] {
        // Shown whole and as plain text, and stored exactly as read unless
        // the writer edits them (a line field holds 32,767 characters; a
        // text field makes its own line breaks and blanks, and a description
        // shown formatted would be stored without its markup).
        KvLibraryPrompt *library = m_xml ? m_xml->library() : nullptr;
        m_keptName.show(ui->nameEdit, library ? library->getName() : QString());
        m_keptDescription.show(ui->descriptionEdit, library ? library->getDescription() : QString());
        // Built again on entry, and cleared first so that a second visit does not list the same
        // names twice.
        ui->existingList->clear();
        for (KvLibraryPrompt *existing : gpBuf->getAllPromptLibraries())
            ui->existingList->addItem(existing->getName());
    };
    // A name of blanks alone does not count as a name, so the test looks at the trimmed text.
    page->complete = [ui] { return !ui->nameEdit->text().trimmed().isEmpty(); };
    // The edited name and description go into m_state, not into the reader's library, which keeps
    // the values from the file until runImport() sets them. Coming back to this page therefore
    // still finds the name as read.
    page->leave = [this, ui] {
        KvLibraryPrompt *library = m_xml ? m_xml->library() : nullptr;
        m_state.libraryName =
            WizardTexts::nameToStore(m_keptName.text(ui->nameEdit), library ? library->getName() : QString());
        m_state.libraryDescription = m_keptDescription.text(ui->descriptionEdit);
        return true;
    };
    page->next = [] { return int(ResultsPage); };
    connect(ui->nameEdit, &QLineEdit::textChanged, page, &WizardStep::refresh);
    setPage(LibraryPage, page);
}

void WizardImportPrompts::buildResultsPage()
{
    m_result = std::make_unique<Ui::ResultForm>();
    auto *form = new QWidget;
    m_result->setupUi(form);
    m_result->resultText->hide();
    auto *page = new WizardStep(tr("Results from Import"), form);
    page->setObjectName(QStringLiteral("IP_ImportResults"));
    // The flag is passed by address, so the import does not run a second time while it is set.
    // runImport() gives the same flag to offerRetry() after a failure.
    page->enterOnce(&m_state.imported, [this, page] { runImport(page); });
    // QWizard takes -1 as the end of the path, which makes this the final page.
    page->next = [] { return -1; };
    setPage(ResultsPage, page);
}

// Stores by one of three ways and then reports. A missing target is tested first, before either
// reader is touched; after that m_state.xml decides. Each way leaves its outcome in m_storedCount,
// where a negative number means failure and 0 or more means success.
void WizardImportPrompts::runImport(WizardStep *page)
{
    qCDebug(lcExchange) << "In WizardImportPrompts::runImport...";
    QString target;
    QString leftOut;
    ExchangeStatus status;
    // The chosen library, collection and subcollection as the cache has
    // them now: one that another window deleted since takes nothing.
    const QString gone = goneChoice();
    if (!gone.isEmpty()) {
        // No reader has run in this case, so the count and the status are set by hand to look like
        // a failed store to the code below.
        m_storedCount = -1;
        status = ExchangeStatus::failure(ExchangeStatus::StoreFailed, gone);
    } else if (m_state.xml) {
        KvLibraryPrompt *library = m_xml->library();
        // The writer's name and description must be on the library before store() is called, since
        // it is given no arguments.
        library->setName(m_state.libraryName);
        library->setDescription(m_state.libraryDescription);
        const int prompts = m_xml->promptCount();
        // Told after the store, which leaves them out: known only before it.
        leftOut = WizardChoices::categoriesGoneAfterReadHtml(m_xml->deletedCategories());
        if (m_xml->bookmarksLeftOut() > 0)
            leftOut += CountText::of(m_xml->bookmarksLeftOut(),
                                     tr("<p>Left out %1 bookmark of the prompts: a prompt library file's "
                                        "bookmarks are not imported.</p>"),
                                     tr("<p>Left out %1 bookmarks of the prompts: a prompt library file's "
                                        "bookmarks are not imported.</p>"));
        // The result of store() serves only as a sign of success; the number shown is the count
        // taken before. With 12 prompts, a result above 0 gives 12 and any other gives -1. A
        // library without prompts gives 0, which still counts as stored.
        m_storedCount = m_xml->store() > 0 ? prompts : -1;
        status = m_xml->status();
        target = tr("Created prompt library: <br><br> <em>'") + WizardTexts::html(m_state.libraryName)
                 + QStringLiteral("'</em><br><br>");
    } else {
        // The names are shown as one path. Library L, collection C and subcollection S give
        // L::C::S when merging, and L::C when new subcollections are made.
        QStringList names{m_state.library.name(), m_state.collection.name()};
        if (m_state.intoExisting) {
            names.append(m_state.subcollection.name());
            // live() fetches the target from the cache at this moment, so the store works on the
            // present object and not on one remembered from the collection page.
            m_storedCount = m_csv->storeIntoSubcollection(m_state.subcollection.live());
            target = tr("Prompts were imported into the existing subcollection: <br><br> <em>'");
        } else {
            m_storedCount = m_csv->storeAsSubcollectionsOf(m_state.collection.live());
            target = tr("Subcollections were created in the existing collection: <br><br> <em>'");
        }
        status = m_csv->status();
        target += WizardTexts::htmlPath(names.join(QLatin1String("::")), QStringLiteral("::"))
                  + QStringLiteral("'</em><br><br>");
        leftOut = rowsPassedOverText(true);
    }
    const QString file = tr("Imported the file: <br><br> <em>'") + WizardTexts::htmlPath(m_state.path)
                         + QStringLiteral("'</em><br><br>");
    // Returning here also drops the texts in target and leftOut, which describe a store that did
    // not happen.
    if (m_storedCount < 0) {
        // Nothing was stored: the writer may go back and try again.
        page->offerRetry(&m_state.imported);
        page->setSubTitle(WizardTexts::failure(tr("Import failed"), status.text()) + tr("<p>Nothing was stored.</p>")
                          + WizardTexts::tryAgain());
        m_result->resultLabel->setText(tr("<br><br><p><b>Import Not Complete</b></p>"));
        return;
    }
    // Built only now, because the count and the left out items are known only once the store has
    // succeeded.
    page->setSubTitle(file + target + CountText::of(m_storedCount, tr("%1 prompt stored."), tr("%1 prompts stored."))
                      + leftOut);
    m_result->resultLabel->setText(tr("<br><br><p><b>File Import Complete</b></p>"));
}
