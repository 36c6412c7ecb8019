/*
 * Leads the writer through an import of one record template, with or without its records, from an
 * XML file. review() parses the file into m_reader, which is kept to the end because the later
 * pages ask it for the template and runImport() stores from it. The pages share m_state, and the
 * choice that steers the store is mergeInto: set, the records go into that template; clear, a new
 * template is made in the chosen folder. Several pages clear it, so that going back and deciding
 * otherwise leaves no old merge target behind. The store itself starts on entering the results
 * page.
 */
#include "exchange/wizards/recordimportwizard.h"

#include "base/quotedtext.h"
#include "base/seams.h"
#include "base/tracelog.h"
#include "exchange/recordxmlreader.h"
#include "exchange/wizards/wizardpages.h"
#include "exchange/wizards/wizardprogress.h"
#include "exchange/wizards/wizardstep.h"
#include "widgets/storingpage.h"
#include "exchange/wizards/wizardtexts.h"
#include "journals/windowlinks.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "storage/kvdbbuffer.h"
#include "ui_choiceform.h"
#include "ui_fileform.h"
#include "ui_nameform.h"
#include "ui_pickform.h"
#include "ui_resultform.h"
#include "ui_reviewform.h"

#include <QPixmap>

namespace {
// Adds one row per field, with the kind in the first column and the label in the second. A
// template because the four component lists hold different types; each type needs only a
// getLabel(). Null entries are skipped.
template<class M>
void addFields(QTreeWidget *tree, QList<M *> *fields, const QString &kind)
{
    for (M *field : *fields)
        if (field)
            new QTreeWidgetItem(tree, {kind, field->getLabel()});
}
} // namespace

WizardImportRecords::WizardImportRecords(QWidget *parent, const QVariant &argument)
    : WizardFrame(parent, tr("Import Record Templates and Records"), tr("Import Wizard Help"))
{
    // Both targets are registered here, before buildFolderPage() may already choose a folder from
    // `argument`.
    holdChoice(&m_state.folder);
    holdChoice(&m_state.mergeInto);
    buildIntroPage();
    buildReviewPage();
    buildFolderPage(argument);
    buildRecordsPage();
    buildMergePage();
    buildRenamePage();
    buildFeedbackPage();
    buildResultsPage();
    setStartId(IntroPage);
    const QString general = tr("Choose where the template goes: a folder, and either a new template or one of the "
                               "same shape that takes the records.");
    setHelpText(IntroPage, tr("Type the path of a records XML file or choose it with <em>Select File...</em>."));
    setHelpText(ReviewPage, tr("This is the template and the records read from the file. Nothing is stored before "
                               "the last page."));
    setHelpText(FolderPage, general);
    setHelpText(RecordsPage, tr("Import the template's fields alone, or its records too."));
    setHelpText(MergePage, general);
    setHelpText(RenamePage, general);
    setHelpText(FeedbackPage, tr("Press <em>Continue</em> to store the import as shown."));
    setHelpText(ResultsPage, tr("The import has ended; this page says what was stored."));
}

WizardImportRecords::~WizardImportRecords() = default;

// Choosing the file is the first step here, so the start page is the file page itself. No function
// for the file filter is passed, as there is only one kind of file to choose.
void WizardImportRecords::buildIntroPage()
{
    m_file = std::make_unique<Ui::FileForm>();
    WizardStep *page = WizardPages::importFilePage(this, m_file.get(), ImportShapes::Kind::Records, &m_state.path);
    page->next = [] { return int(ReviewPage); };
    setPage(IntroPage, page);
}

void WizardImportRecords::buildReviewPage()
{
    m_review = std::make_unique<Ui::ReviewForm>();
    WizardStep *page =
        WizardPages::importReviewPage(m_review.get(), ImportShapes::Kind::Records, &m_state.read, [this] { review(); });
    page->next = [] { return int(FolderPage); };
    setPage(ReviewPage, page);
}

void WizardImportRecords::review()
{
    qCDebug(lcExchange) << "In WizardImportRecords::review...";
    // Each review replaces the reader, and with it the source of the template. Other methods
    // therefore ask m_reader for the template each time and must not keep a pointer from an
    // earlier reading.
    m_reader = std::make_unique<RecordXmlReader>(*gpBuf);
    m_state.read =
        WizardPages::readForReview(this, m_review.get(), ImportShapes::Kind::Records, *m_reader, m_state.path);
    // After a failed reading there may be no template to show, so the code below, which uses it
    // without a null test, must not be reached.
    if (!m_state.read)
        return;
    // The template and its fields, kind by kind in the order read.
    QTreeWidget *tree = m_review->reviewTree;
    RcTemplate *tmpl = m_reader->recordTemplate();
    new QTreeWidgetItem(tree, {tr("Template Name"), tmpl->getName()});
    new QTreeWidgetItem(tree, {tr("Template Description"), tmpl->getDescription()});
    // The fields are grouped by kind, because the template keeps one list for each kind; the order
    // of fields across different kinds is not shown.
    addFields(tree, tmpl->getDateComponentList(), tr("Date Component"));
    addFields(tree, tmpl->getNumberComponentList(), tr("Number Component"));
    addFields(tree, tmpl->getReferenceComponentList(), tr("Reference Component"));
    addFields(tree, tmpl->getStringComponentList(), tr("Text Component"));
}

// Lets the writer pick the folder that holds the new template and is searched for templates to
// merge into. The choice lives in m_state.folder; the text field is only its display.
void WizardImportRecords::buildFolderPage(const QVariant &argument)
{
    m_folder = std::make_unique<Ui::PickForm>();
    auto *form = new QWidget;
    m_folder->setupUi(form);
    Ui::PickForm *ui = m_folder.get();
    ui->instructionLabel->hide();
    ui->pickedLabel->setText(tr("Template Folder to use for Imported Template:"));
    ui->pickButton->setText(tr("Select Template Folder..."));
    auto *page = new WizardStep(tr("Designate the <em>Record Template Folder</em> for Import"), form);
    page->setObjectName(QStringLiteral("IRT_GetParentFolder"));
    page->setSubTitle(tr("Select the Record Template Folder where you would like to import the information from your "
                         "import file. "));
    // The field only shows the chosen folder's name: the folder is the one
    // the chooser gave (or the one the wizard was opened for).
    const auto choose = [this, ui, page](RcTemplateFolder *folder) {
        // A lookup that finds no folder leaves the earlier choice and its name as they are.
        if (!folder)
            return;
        // State first, then the field, then refresh(): the page's complete test reads
        // m_state.folder, so it must be set before the page is asked again.
        m_state.folder.choose(folder);
        ui->pickedEdit->setText(folder->getName());
        page->refresh();
    };
    // A valid argument goes through the same lambda as the chooser, so a wizard opened for a
    // folder starts with this page already complete.
    if (argument.isValid())
        choose(gpBuf->getRecordTemplateFolder(argument.toInt()));
    page->complete = [this] { return m_state.folder.isChosen(); };
    page->next = [] { return int(RecordsPage); };
    // `choose` is captured by value, because the connection outlives this function and its local
    // variables.
    connect(ui->pickButton, &QToolButton::clicked, page, [page, choose] {
        const int id = WindowLinks::choose(WindowLinks::Chooser::TemplateFolder, page);
        // A negative id means that nothing was picked, and the folder chosen before stays.
        if (id >= 0)
            choose(gpBuf->getRecordTemplateFolder(id));
    });
    setPage(FolderPage, page);
}

void WizardImportRecords::buildRecordsPage()
{
    m_records = std::make_unique<Ui::ChoiceForm>();
    auto *form = new QWidget;
    m_records->setupUi(form);
    Ui::ChoiceForm *ui = m_records.get();
    ui->choiceLabel->hide();
    ui->itemLabel->hide();
    ui->itemCombo->hide();
    ui->itemList->hide();
    ui->wholeRadio->setText(tr("Import Template Definition Only"));
    ui->oneRadio->setText(tr("Import Template Definition and All Records"));
    auto *page = new WizardStep(tr("Designate With or Without Records"), form);
    page->setObjectName(QStringLiteral("IRT_GetImportRecords"));
    page->setSubTitle(tr("Select whether you would like to import the record <em>data</em> from the import file or "
                         "not. "));
    // Takes the choice and looks in the chosen folder for templates of the same shape as the
    // imported one. This has to wait until the page is left, since both the file and the folder
    // may change when the writer goes back.
    page->leave = [this, ui] {
        m_state.withRecords = ui->oneRadio->isChecked();
        // The returned list is owned here and deleted at the end of the lambda; its pointers are
        // copied into m_state.matching first. A null result counts as no match.
        std::unique_ptr<QList<RcTemplate *>> matching(
            gpBuf->utilFindMatchingTemplateFingerprints(m_reader->recordTemplate(), m_state.folder.live()));
        m_state.matching = matching ? *matching : QList<RcTemplate *>();
        // Without records, or without a template to take them, merging is impossible. A target
        // left from an earlier visit would otherwise still send runImport() into the merge.
        if (!m_state.withRecords || m_state.matching.isEmpty())
            m_state.mergeInto.clear();
        return true;
    };
    // The merge page only when records are imported and the folder holds a
    // template of the same shape (known once the choice was taken).
    page->next = [this, ui] {
        // With records wanted and two matching templates this gives the merge page. With the
        // definition only, or with no match, it gives the rename page, as a new template is then
        // certain.
        return ui->oneRadio->isChecked() && !m_state.matching.isEmpty() ? int(MergePage) : int(RenamePage);
    };
    setPage(RecordsPage, page);
}

// Offers the matching templates as targets. This page is reached only when records are imported
// and m_state.matching is not empty.
void WizardImportRecords::buildMergePage()
{
    m_merge = std::make_unique<Ui::ChoiceForm>();
    auto *form = new QWidget;
    m_merge->setupUi(form);
    Ui::ChoiceForm *ui = m_merge.get();
    ui->itemLabel->hide();
    ui->itemCombo->hide();
    ui->wholeRadio->setText(tr("Import data in its own new template"));
    ui->oneRadio->setText(tr("Merge imported records into an existing template"));
    ui->choiceLabel->setText(tr("If you wish to merge records into an existing template, then click on the template "
                                "below that you wish to use for merging your imported data. <br><br>Template to use "
                                "for merge:"));
    // The list starts disabled and from then on follows the merge radio button through the
    // connection below.
    ui->itemList->setEnabled(false);
    auto *page = new WizardStep(tr("You May Merge Data or Create a New Template"), form);
    page->setObjectName(QStringLiteral("IRT_MergeTemplates"));
    page->enter = [this, ui, page] {
        // One match gets its own sentence, without a number; with three matches the text speaks of
        // one of the 3 templates.
        const qsizetype n = m_state.matching.size();
        page->setSubTitle(tr("You can import your data in its own new template ")
                          + (n == 1 ? tr("or you can pick the template listed below for merging the imported data. ")
                                    : tr("or you can pick from one of the %1 templates listed below for merging the "
                                         "imported data. ")
                                          .arg(n)));
        // Emptied first, as the writer may come back with another folder or file. The old
        // selection goes with the old rows, so a template must be clicked again for merging.
        ui->itemList->clear();
        for (RcTemplate *tmpl : m_state.matching) {
            auto *row = new QListWidgetItem(tmpl->getName(), ui->itemList);
            // The row carries the id and not the pointer. On leaving, the id goes into the choice,
            // so a template deleted while the page was open can be noticed instead of being
            // reached through a dead pointer.
            row->setData(Qt::UserRole, tmpl->getId());
        }
    };
    // A new template needs nothing more; merging needs a selected row as well.
    page->complete = [ui] { return ui->wholeRadio->isChecked() || ui->itemList->currentItem(); };
    // Without a row the answer is a new template, and the target is cleared. With one, the
    // template is chosen and tested; if a choice is gone, false keeps the writer on this page.
    page->leave = [this, ui] {
        QListWidgetItem *row = ui->oneRadio->isChecked() ? ui->itemList->currentItem() : nullptr;
        if (!row) {
            m_state.mergeInto.clear();
            return true;
        }
        // Both id and name are taken from the row before it can be deleted below.
        m_state.mergeInto.pick(row->data(Qt::UserRole).toInt(), row->text());
        if (!refuseGoneChoice())
            return true;
        // A template deleted since the list was made leaves it.
        if (m_state.mergeInto.went())
            delete row;
        // Cleared only after went() was asked, which needs the choice. The row is removed only if
        // the template itself is gone, since the refusal may also concern the folder.
        m_state.mergeInto.clear();
        return false;
    };
    // Merging skips the rename page, because no new template is made that would need a name.
    page->next = [ui] { return ui->oneRadio->isChecked() ? int(FeedbackPage) : int(RenamePage); };
    connect(ui->oneRadio, &QRadioButton::toggled, ui->itemList, &QWidget::setEnabled);
    connect(ui->oneRadio, &QRadioButton::toggled, page, &WizardStep::refresh);
    connect(ui->itemList, &QListWidget::currentRowChanged, page, &WizardStep::refresh);
    setPage(MergePage, page);
}

// Asks for the name of the new template and lists the names already in the folder. That list is
// for information: completeness depends only on the name not being blank.
void WizardImportRecords::buildRenamePage()
{
    m_rename = std::make_unique<Ui::NameForm>();
    auto *form = new QWidget;
    m_rename->setupUi(form);
    Ui::NameForm *ui = m_rename.get();
    ui->descriptionLabel->hide();
    ui->descriptionEdit->hide();
    ui->nameLabel->setText(tr("Template Name when Imported:"));
    ui->existingLabel->setText(tr("Current templates in folder:"));
    auto *page = new WizardStep(tr("You Can Rename Your Import Template"), form);
    page->setObjectName(QStringLiteral("IRT_RenameTemplate"));
    page->enter = [this, ui] {
        const QString name = m_reader->recordTemplate()->getName();
        // Shortened on the page (a name from elsewhere may be very long); the field holds it whole.
        ui->infoLabel->setText(tr("Current name of import template: <br><em>'")
                               + WizardTexts::html(QuotedText::elided(name))
                               + tr("'</em> <br><br>You can set the template name as desired."));
        // Shown whole, and stored exactly as read unless the writer edits
        // it (a line field holds 32,767 characters).
        m_keptName.show(ui->nameEdit, name);
        ui->existingList->clear();
        // The folder may have been deleted by now, and live() is then null; the list stays empty
        // and the page still opens.
        if (RcTemplateFolder *folder = m_state.folder.live())
            for (RcTemplate *tmpl : *folder->getTemplates())
                if (tmpl)
                    ui->existingList->addItem(tmpl->getName());
    };
    page->complete = [ui] { return !ui->nameEdit->text().trimmed().isEmpty(); };
    page->leave = [this, ui] {
        m_state.newName =
            WizardTexts::nameToStore(m_keptName.text(ui->nameEdit), m_reader->recordTemplate()->getName());
        // Leaving this page forward means a new template. runImport() looks at the merge target
        // before it uses newName, so an old target would win over the name given here.
        m_state.mergeInto.clear();
        return true;
    };
    page->next = [] { return int(FeedbackPage); };
    connect(ui->nameEdit, &QLineEdit::textChanged, page, &WizardStep::refresh);
    setPage(RenamePage, page);
}

// Shows the choices once more before anything is stored. Nothing is decided here: the texts are
// built from m_state on entry, so they follow every change made on the pages before.
void WizardImportRecords::buildFeedbackPage()
{
    m_feedback = std::make_unique<Ui::ResultForm>();
    auto *form = new QWidget;
    m_feedback->setupUi(form);
    m_feedback->resultText->hide();
    auto *page = new WizardStep(tr("Summary of Your Choices"), form);
    page->setObjectName(QStringLiteral("IRT_FinalFeedback"));
    page->setSubTitle(tr("You have made the following choices for your import."));
    // Continue here stores the import.
    StoringPage::commitOn(this, page);
    page->enter = [this] {
        QString choices = tr("- Importing data from the file: <br> <em>'") + WizardTexts::htmlPath(m_state.path)
                          + QStringLiteral("'</em> <br><br>");
        // Nothing is said of the records when only the definition is imported; the line about the
        // new template then stands alone.
        if (m_state.withRecords)
            choices += tr("- Importing all records in the import file <br><br> ");
        // Names shortened for the page; the import stores them whole.
        if (m_state.mergeInto.isChosen())
            choices += tr("- Importing records into the existing template: <br> <em>'")
                       + WizardTexts::html(QuotedText::elided(m_state.mergeInto.name()))
                       + QStringLiteral("'</em> <br><br>");
        else
            choices += tr("- Creating a new template with the name of: <br> <em>'")
                       + WizardTexts::html(QuotedText::elided(m_state.newName)) + QStringLiteral("'</em> <br><br>");
        m_feedback->resultLabel->setText(choices);
        // The sentence is put together from parts. For a new template with records it names the
        // template structure and the record data; for a merge it names the record data alone, as
        // the existing template keeps its structure.
        m_feedback->detailLabel->setText(
            tr("Once you click the <em>Continue</em> button, then the import procedure will begin ")
            + (m_state.mergeInto.isChosen() ? QString() : tr("and the template structure "))
            + (m_state.withRecords ? tr("and record data ") : QString())
            + tr("from your import file will be imported into the database. If these choices are not correct, then "
                 "click the <em>Go Back</em> button and make the appropriate choices. "));
    };
    page->next = [] { return int(ResultsPage); };
    setPage(FeedbackPage, page);
}

void WizardImportRecords::buildResultsPage()
{
    m_result = std::make_unique<Ui::ResultForm>();
    auto *form = new QWidget;
    m_result->setupUi(form);
    m_result->resultLabel->hide();
    m_result->detailLabel->hide();
    auto *page = new WizardStep(tr("Summary of Import Results"), form);
    page->setObjectName(QStringLiteral("IRT_ConclusionPage"));
    // The flag guards against a second store when the page is entered again; runImport() hands the
    // same flag to offerRetry() when nothing was stored.
    page->enterOnce(&m_state.imported, [this, page] { runImport(page); });
    page->next = [] { return -1; };
    setPage(ResultsPage, page);
}

// Stores into the existing template or as a new one, then writes the outcome as one text.
// m_storedCount below 0 marks failure; 0 is a success without stored records.
void WizardImportRecords::runImport(WizardStep *page)
{
    qCDebug(lcExchange) << "In WizardImportRecords::runImport...";
    // The folder and the template as the cache has them now: one that
    // another window deleted since it was chosen takes nothing.
    const QString gone = goneChoice();
    RcTemplate *into = m_state.mergeInto.live();
    // Tested before `into`, because a null `into` has two meanings: no merge was wanted, or the
    // target is gone. Without this order a deleted merge target would lead to a new template
    // nobody asked for.
    if (!gone.isEmpty()) {
        m_storedCount = -1;
    } else if (into) {
        m_storedCount = m_reader->storeIntoTemplate(into);
    } else {
        // The name has to be set first, since the store is given only the folder and whether to
        // take the records.
        m_reader->recordTemplate()->setName(m_state.newName);
        m_storedCount = m_reader->storeAsNewTemplate(m_state.folder.live(), m_state.withRecords);
    }
    QString text;
    if (m_storedCount < 0) {
        // Nothing was stored: the writer may go back and try again.
        page->offerRetry(&m_state.imported);
        // If a target was gone, the reader never tried to store and its status says nothing of the
        // cause, so the text from goneChoice() is used instead.
        text = WizardTexts::failure(tr("Import failed"), gone.isEmpty() ? m_reader->status().text() : gone)
               + tr("<p>Nothing was stored.</p>") + WizardTexts::tryAgain();
    } else {
        // The number is told only when records were asked for: 1 gives the singular text, while 0
        // and 5 give the plural one with the number filled in. An import of the definition alone
        // mentions no records.
        if (m_state.withRecords)
            text += m_storedCount == 1 ? tr("<p>- Imported 1 record </p> ")
                                       : tr("<p>- Imported %1 records </p> ").arg(m_storedCount);
        // A reference names an entry, bookmark or record by its title alone,
        // which names nothing reliably in this journal.
        const int leftOut = m_state.withRecords ? m_reader->referencesLeftOut() : 0;
        // A count of 0 adds no line at all, and it is forced to 0 when no records were imported,
        // as there are then no values to leave out.
        if (leftOut == 1)
            text += tr("<p>- Left out 1 reference value: it names an entry, bookmark or record of the journal the "
                       "file came from. </p> ");
        else if (leftOut > 1)
            text += tr("<p>- Left out %1 reference values: they name entries, bookmarks or records of the "
                       "journal the file came from. </p> ")
                        .arg(leftOut);
        // The same pointer that chose the way of storing chooses the sentence, so the report names
        // the template that was really used.
        if (into)
            text += tr("<p>- Merged into the existing template of: <br> &nbsp; &nbsp; '")
                    + WizardTexts::html(into->getName()) + QStringLiteral("'</p> ");
        else
            text += tr("<p>- Created new template with the name of: <br> &nbsp; &nbsp; '")
                    + WizardTexts::html(m_state.newName) + QStringLiteral("'</p> ");
    }
    // Success and failure both end here, so the page shows its whole outcome in this one field;
    // the form's two labels were hidden when the page was built.
    m_result->resultText->setHtml(QStringLiteral("<font color='#555'>") + text + QStringLiteral("</font>"));
}
