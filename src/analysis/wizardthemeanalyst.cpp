/*
 * Leads the writer from the choice of a source to the storing of its files as journal entries. The
 * first two pages copy their fields into the shared state() in nextId(), and the later pages read
 * it in initializePage(), which QWizard calls afterwards; that order is what makes the choices
 * current. The review looks at names and paths, while the import itself runs through
 * importChosenFiles() when the results page is entered. Which fields show, which dialog opens and
 * which importer runs all follow from comparing the chosen source text with the constants in
 * ThemeAnalyst.
 */
#include "analysis/wizardthemeanalyst.h"
#include "analysis/journalfiles.h"
#include "analysis/wizardhelp.h"
#include "base/tracelog.h"
#include "base/seams.h"
#include "widgets/storingpage.h"

#include "ui_ta_importresults.h"
#include "ui_ta_intropage.h"
#include "ui_ta_reviewpage.h"
#include "ui_ta_selectjournalsource.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

// Kept outside the namespaces below because Q_INIT_RESOURCE declares an external function and
// would otherwise look for it inside the namespace.
static void initThemeAnalystImages()
{
    Q_INIT_RESOURCE(meridane_analysis_images);
}

namespace ThemeAnalyst {

// Built on the first call and handed out by reference, so a write on one page is seen at once by
// the others, in any open wizard of this class.
State &state()
{
    static State shared;
    return shared;
}

QStringList splitPatterns(const QString &filter)
{
    QStringList patterns;
    for (const QString &piece : (filter + QLatin1Char(';')).split(QLatin1Char(';'))) {
        // Trimming matters even for the preset filters, which have a blank after the semicolon:
        // "*.htm; *.html" is cut into "*.htm" and " *.html", and the second would keep its blank.
        const QString pattern = piece.trimmed();
        if (!pattern.isEmpty())
            patterns << pattern;
    }
    return patterns;
}

} // namespace ThemeAnalyst

namespace {

using namespace ThemeAnalyst;

// Sources are told apart by the text of the combo box entry, compared character by character. An
// entry that is reworded or translated without its constant matches none of them and is treated
// like the placeholder.
bool isSource(const char *source)
{
    return state().inputSource == QLatin1String(source);
}
bool isFolderSource()
{
    return isSource(kFolderHtml) || isSource(kFolderText);
}
bool isFileSource()
{
    return isSource(kOneHtml) || isSource(kOneText);
}

// A page's account of what it shows or did, in a word-wrapped label at the
// top of the page: the wizard's header, where a subtitle goes, cuts off
// every line after its second (lists, paths, results).
void showSubTitle(QLabel *label, const QString &text)
{
    // The label takes rich text from its callers, so they must escape paths, error texts and other
    // outside text before passing them in. An empty text hides the label, so that it takes no room
    // on the page.
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

// ---- Introduction ----

TA_IntroPage::TA_IntroPage(QWidget *parent)
    : QWizardPage(parent)
    , ui(std::make_unique<Ui::TA_IntroPage>())
{
    ui->setupUi(this);
    setPixmap(QWizard::WatermarkPixmap, QPixmap(QStringLiteral(":/images/watermark.png")));
}

TA_IntroPage::~TA_IntroPage() = default;

int TA_IntroPage::nextId() const
{
    // Stored here, although the method is const, because QWizard asks for the next page before it
    // initialises that page. QWizard may ask at other times too, so this must stay a plain copy
    // that can be repeated without harm.
    state().inputSource = ui->sourceCombo->currentText();
    return WizardThemeAnalyst::SourcePage;
}

// ---- Source ----

TA_SelectJournalSource::TA_SelectJournalSource(QWidget *parent)
    : QWizardPage(parent)
    , ui(std::make_unique<Ui::TA_SelectJournalSource>())
{
    ui->setupUi(this);
    connect(ui->fileSelectButton, &QPushButton::clicked, this, &TA_SelectJournalSource::getFileName);
    connect(ui->folderSelectButton, &QPushButton::clicked, this, &TA_SelectJournalSource::getFolderName);
}

TA_SelectJournalSource::~TA_SelectJournalSource() = default;

void TA_SelectJournalSource::initializePage()
{
    // Anything that is not one of the five real sources counts as the placeholder and shows both
    // groups of fields. "One HTML File" gives the file row alone, "All Text Files in a Folder" the
    // folder and filter rows alone, and "Meridane 0.8" the file row with its own label.
    const bool placeholder = !isFileSource() && !isFolderSource() && !isSource(kOldDatabase);
    const bool fileRow = placeholder || isFileSource() || isSource(kOldDatabase);
    const bool folderRows = placeholder || isFolderSource();
    for (QWidget *w : {static_cast<QWidget *>(ui->fileLabel), static_cast<QWidget *>(ui->fileEdit),
                       static_cast<QWidget *>(ui->fileSelectButton)})
        w->setVisible(fileRow);
    for (QWidget *w : {static_cast<QWidget *>(ui->folderLabel), static_cast<QWidget *>(ui->folderEdit),
                       static_cast<QWidget *>(ui->folderSelectButton), static_cast<QWidget *>(ui->filterLabel),
                       static_cast<QWidget *>(ui->filterEdit)})
        w->setVisible(folderRows);
    ui->fileLabel->setText(isSource(kOldDatabase) ? tr("Database File:") : tr("Input File:"));
    // The preset replaces whatever was typed each time the page is entered with Next. Coming back
    // from the review does not initialise the page again, so a typed filter stays then. The other
    // sources leave the field as it is, and their import does not use it.
    if (isSource(kFolderText))
        ui->filterEdit->setText(QStringLiteral("*.txt; *.text"));
    else if (isSource(kFolderHtml))
        ui->filterEdit->setText(QStringLiteral("*.htm; *.html"));
}

int TA_SelectJournalSource::nextId() const
{
    // All three fields are copied whatever the source is, hidden ones included. The review and the
    // import pick the ones that belong to the source.
    state().importFilePath = ui->fileEdit->text();
    state().importFolderPath = ui->folderEdit->text();
    state().fileExtensions = splitPatterns(ui->filterEdit->text());
    return WizardThemeAnalyst::ReviewPage;
}

void TA_SelectJournalSource::getFileName()
{
    QString filter;
    if (isSource(kOneHtml))
        filter = tr("HTML files (*.htm *.html);;All files (*.*)");
    else if (isSource(kOneText))
        filter = tr("Text files (*.txt *.text);;All files (*.*)");
    else
        return; // the database file of "Meridane 0.8" is typed
    ui->fileEdit->setText(Seams::getOpenFileName(this, tr("Select File"), QDir::currentPath(), filter));
}

void TA_SelectJournalSource::getFolderName()
{
    // The folder button is also visible for the placeholder, where it does nothing until a folder
    // source has been chosen.
    if (!isFolderSource())
        return;
    ui->folderEdit->setText(
        Seams::getExistingDirectory(this, tr("Select Folder Containing the Input Files"), QDir::currentPath()));
}

// ---- Review ----

TA_ReviewPage::TA_ReviewPage(QWidget *parent)
    : QWizardPage(parent)
    , ui(std::make_unique<Ui::TA_ReviewPage>())
{
    ui->setupUi(this);
}

TA_ReviewPage::~TA_ReviewPage() = default;

QListWidget *TA_ReviewPage::reviewList() const
{
    return ui->reviewList;
}

// Adds to the list without clearing it, unlike checkHTMLJournalFiles(), so initializePage()
// empties the list first. A folder or a missing path adds no row.
int TA_ReviewPage::checkHTMLJournalFile(const QString &path)
{
    if (QFileInfo(path).isFile())
        ui->reviewList->addItem(path);
    return 0;
}

int TA_ReviewPage::checkHTMLJournalFiles(const QString &folder, const QStringList &patterns)
{
    ui->reviewList->clear();
    // The same folder and patterns later go to JournalFiles::importFolder(), so a change to how
    // they are passed here must be made in importChosenFiles() as well.
    const QStringList names = JournalFiles::list(folder, patterns);
    ui->reviewList->addItems(names);
    return int(names.size());
}

void TA_ReviewPage::initializePage()
{
    ui->reviewList->clear();
    const State &s = state();
    // One row for each source that can be imported: the text it is recognised by, the opening of
    // its account, and whether it is a folder. The opening leaves its paragraph and emphasis tags
    // unclosed; the code that appends the path closes them.
    struct Reading
    {
        const char *source;
        const char *leadIn;
        bool folder;
    };
    static const Reading readings[] = {
        {kOneHtml, "<p>The following HTML File Will Be Imported: <br> <em>'", false},
        {kOneText, "<p>The following Text File Will Be Imported: <br> <em>'", false},
        {kFolderHtml, "<p>HTML Files Will Be Imported from: <br> <em>'", true},
        {kFolderText, "<p>Text Files Will Be Imported from: <br> <em>'", true},
    };
    for (const Reading &r : readings) {
        if (!isSource(r.source))
            continue;
        QString where;
        if (r.folder) {
            checkHTMLJournalFiles(s.importFolderPath, s.fileExtensions);
            where = s.importFolderPath;
        } else {
            checkHTMLJournalFile(s.importFilePath);
            where = s.importFilePath;
        }
        // A single file is already named in the account above, so the list and its label are shown
        // for folders only.
        ui->listLabel->setVisible(r.folder);
        ui->reviewList->setVisible(r.folder);
        ui->listLabel->setText(tr("File(s) to Import as Journal Entries:"));
        showSubTitle(ui->subTitleLabel,
                     tr("<p>Shown below is a list of the journals which are ")
                         + tr("contained in the import file or folder.  ")
                         + tr("Please review these items. If you are satisfied that they are correct ")
                         + tr("then click the <em>Continue</em> button. Otherwise, reselect the ")
                         + tr("input files to use.</p>") + QLatin1String(r.leadIn) + where.toHtmlEscaped()
                         + QStringLiteral("'</em></p> "));
        // At most one row can match the chosen source, so the page is complete here. Falling out
        // of the loop means that no importable source was chosen.
        return;
    }
    // The placeholder and "Meridane 0.8": nothing is read.
    ui->listLabel->setVisible(true);
    // Shown again explicitly, because an earlier visit with a single file may have hidden the
    // list.
    ui->reviewList->setVisible(true);
    showSubTitle(ui->subTitleLabel, QString());
}

bool TA_ReviewPage::validatePage()
{
    // QWizard calls this on Next, before the results page is entered and the import is started.
    // The answer is true in every case, so an empty list does not hold the writer back.
    StoringPage::commitAgain(this);
    return true;
}

int TA_ReviewPage::nextId() const
{
    return WizardThemeAnalyst::ResultsPage;
}

// ---- Results ----

TA_ImportResults::TA_ImportResults(QWidget *parent)
    : QWizardPage(parent)
    , ui(std::make_unique<Ui::TA_ImportResults>())
    , m_importOnce(StoringPage::once(&m_imported, [this] { m_result = importChosenFiles(); }))
{
    ui->setupUi(this);
}

TA_ImportResults::~TA_ImportResults() = default;

void TA_ImportResults::initializePage()
{
    // The wrapper made in the constructor runs importChosenFiles() and keeps the outcome in
    // m_result. A later entry that does not import again builds its text from that stored outcome.
    m_importOnce();
    // Tested before the source is looked at, so a run without a source reaches its own text below
    // only because its empty result counts as ok.
    if (!m_result.status.isOk()) {
        // Nothing was stored: the page says why, naming the file, and the
        // writer may go back and try again.
        StoringPage::offerRetry(this, &m_imported);
        showSubTitle(ui->subTitleLabel,
                     tr("<p><b>Import failed</b>: %1</p>").arg(m_result.status.text().toHtmlEscaped())
                         + tr("<p>Nothing was stored.</p>")
                         + tr("<p>Click the <em>Back</em> button to change your choices, then <em>Next</em> to try "
                              "again.</p>"));
        ui->completionLabel->setText(tr("<br><br><p><b>Import Not Complete</b></p>"));
        return;
    }
    const State &s = state();
    // Uses the same two tests as importChosenFiles(), so this branch is taken exactly when that
    // method called no importer. A new kind of source has to be added in both places.
    if (!isFileSource() && !isFolderSource()) {
        // No source chosen, or "Meridane 0.8", whose database file is not
        // read: nothing was imported, and the page says so.
        const QString why =
            isSource(kOldDatabase)
                ? tr("<li>Entries of this source cannot be read: the database file was not opened.</li>")
                : tr("<li>No input source was chosen.</li>");
        showSubTitle(ui->subTitleLabel, tr("<p>Nothing was imported into the database: ") + QStringLiteral("<ul>") + why
                                            + tr("<li>Output format of: '") + s.inputSource.toHtmlEscaped()
                                            + QStringLiteral("' </li>") + QStringLiteral("</ul>")
                                            + QStringLiteral("</p>"));
        ui->completionLabel->setText(tr("<br><br><p><b>Nothing Imported</b></p>"));
        return;
    }
    showSubTitle(ui->subTitleLabel, tr("<p>You have imported the following into the database: ")
                                        + QStringLiteral("<ul><li>") + tr(" Journal Entries</li>")
                                        + tr("<li>Output format of: '") + s.inputSource.toHtmlEscaped()
                                        + QStringLiteral("' </li>") + QStringLiteral("</ul>") + QStringLiteral("</p>"));
}

JournalFiles::Result TA_ImportResults::importChosenFiles()
{
    const State &s = state();
    // The two text sources give Text and everything else gives Html. For the placeholder and
    // "Meridane 0.8" that value goes unused, since neither branch below is taken.
    const JournalFiles::Content content =
        isSource(kOneText) || isSource(kFolderText) ? JournalFiles::Content::Text : JournalFiles::Content::Html;
    if (isFileSource())
        return JournalFiles::importFile(s.importFilePath, content);
    if (isFolderSource())
        return JournalFiles::importFolder(s.importFolderPath, s.fileExtensions, content);
    // A default result: no importer was called and nothing was stored.
    return {};
}

int TA_ImportResults::nextId() const
{
    // Last page: -1 makes QWizard show Finish.
    return -1;
}

// ---- The wizard ----

WizardThemeAnalyst::WizardThemeAnalyst(QWidget *parent)
    : QWizard(parent)
{
    // Comes before the pages, because the introduction's constructor already loads the watermark
    // from these resources.
    initThemeAnalystImages();
    setPage(IntroPage, new TA_IntroPage);
    setPage(SourcePage, new TA_SelectJournalSource);
    // Held in a variable because commitOn() below needs the page itself; setPage() gives the
    // wizard ownership of it.
    auto *review = new TA_ReviewPage;
    setPage(ReviewPage, review);
    setPage(ResultsPage, new TA_ImportResults);
    // Next on the review page imports the files, once for this window.
    StoringPage::commitOn(this, review);
    setStartId(IntroPage);
    setOption(QWizard::HaveHelpButton, true);
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":/images/logo.png")));
    connect(this, &QWizard::helpRequested, this, &WizardThemeAnalyst::showHelp);
    setWindowTitle(tr("Journal Theme Analyst"));
    setOption(QWizard::NoCancelButton, false);
    setOption(QWizard::CancelButtonOnLeft, true);
    // Closing deletes the wizard and its pages, so it must be made with new. The choices outlive
    // it in state().
    setAttribute(Qt::WA_DeleteOnClose);
}

void WizardThemeAnalyst::showHelp()
{
    static QString lastHelpMessage; // shared by every theme analyst wizard
    QString message;
    // The page ids choose the text, so a page added to the wizard needs a case here as well.
    switch (currentId()) {
    case IntroPage:
        message = tr("The decision you make here will affect which page you get to see next.");
        break;
    case SourcePage:
        message = tr("Type or select the file, or the folder and the file filters, to take the journal entries "
                     "from. Each file becomes one journal entry.");
        break;
    case ReviewPage:
        message = tr("These are the files that will become journal entries. Go back to choose other files.");
        break;
    case ResultsPage:
        message = tr("The files have been imported. The journal manager shows the new entries when its list is "
                     "refreshed.");
        break;
    default:
        break;
    }
    WizardHelp::show(this, lastHelpMessage, message);
}
