#include "exchange/wizards/journalexportwizard.h"

#include "app/kvdbmaster.h"
#include "base/datafoldertarget.h"
#include "base/exporttarget.h"
#include "base/quotedtext.h"
#include "base/seams.h"
#include "base/tracelog.h"
#include "exchange/journalhtmlwriter.h"
#include "exchange/journaltextwriter.h"
#include "exchange/journalxmlwriter.h"
#include "exchange/wizards/wizardchoice.h"
#include "exchange/wizards/wizardprogress.h"
#include "exchange/wizards/wizardtexts.h"
#include "journals/windowjselector.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"
#include "widgets/storingpage.h"
#include "ui_introform.h"
#include "ui_journaldestinationform.h"
#include "ui_journalselectform.h"
#include "ui_resultform.h"
#include "base/counttext.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>

const char *const WizardExportJournals::FormatHtml = "HTML Files";
const char *const WizardExportJournals::FormatText = "Text Files";
const char *const WizardExportJournals::FormatXml = "XML file";

namespace {
const char WEJ_CHOOSE[] = "Choose Output Format";
const char kEntryKind[] = QT_TRANSLATE_NOOP("WizardChoice", "journal entry");
} // namespace

EJ_SelectJournalEntries::EJ_SelectJournalEntries(QWidget *form, QList<int> *ids, HeldObjects<KvJournal> *entries,
                                                 Ui::JournalSelectForm *ui)
    : WizardStep(tr("Select which journal entries you would like to export"), form)
    , m_ids(ids)
    , m_entries(entries)
    , m_ui(ui)
{
    setSubTitle(tr("Select the journal entries that you would like to export by clicking the <em>Select...</em> button "
                   "and then follow the directions on the popup dialog box. When you finish with the popup dialog "
                   "box, the journal entries that you have chosen should show up in the list at the bottom of this "
                   "page. "));
    connect(m_ui->selectButton, &QPushButton::clicked, this, &EJ_SelectJournalEntries::getJournalEntries);
}

void EJ_SelectJournalEntries::getJournalEntries()
{
    qCDebug(lcExchange) << "In EJ_SelectJournalEntries::getJournalEntries...";
    auto *chooser = new WindowJSelector(this);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->show();
}

void EJ_SelectJournalEntries::setSelectedJournalIds(QList<int> *ids)
{
    qCDebug(lcExchange) << "In EJ_SelectJournalEntries::setSelectedJournalIds...";
    m_ui->entryList->clear();
    m_ids->clear();
    m_entries->clear();
    if (ids) {
        for (int id : *ids) {
            if (KvJournal *entry = gpBuf->findJournal(id)) { // the title, without reading the pages
                m_ui->entryList->addItem(entry->getTitle());
                m_ids->append(id);
                m_entries->hold(entry);
            }
        }
    }
    refresh();
}

WizardExportJournals::WizardExportJournals(QWidget *parent)
    : WizardFrame(parent, tr("Journal Export Wizard"), tr("Import Wizard Help"))
{
    buildIntroPage();
    buildSelectPage();
    buildDestinationPage();
    buildResultsPage();
    setStartId(IntroPage);
    setHelpText(IntroPage, tr("The decision you make here will affect which page you get to see next."));
    setHelpText(SelectPage, tr("Press <em>Select...</em>, tick the entries to export in the window that opens and "
                               "press its <em>Use Selected</em> button."));
    setHelpText(DestinationPage, tr("An XML export writes one file; a text or HTML export writes one file per entry "
                                    "into the folder, named by the entry's title or by the prefix and a number."));
    setHelpText(ResultsPage, tr("The export has ended; this page says what was written."));
}

WizardExportJournals::~WizardExportJournals() = default;

bool WizardExportJournals::toXml() const
{
    return m_state.format == QLatin1String(FormatXml);
}

bool WizardExportJournals::toFolder() const
{
    return m_state.format == QLatin1String(FormatHtml) || m_state.format == QLatin1String(FormatText);
}

void WizardExportJournals::buildIntroPage()
{
    m_intro = std::make_unique<Ui::IntroForm>();
    auto *form = new QWidget;
    m_intro->setupUi(form);
    m_intro->introLabel->setText(
        tr("<p>With this wizard you can export journal entries to one of  these different types. <ul><li>One or more "
           "files in plain text format </li><li>One or more files in HTML format </li><li>An XML formatted file "
           "(using the ")
        + WizardTexts::html(_APP_NAME_)
        + tr(" export format)</li> </ul><p>Note that you can only export in one format at a time (e.g., only to HTML "
             "files only or only to plain text files). If you need to export more than one type of file format, then "
             "you should run this wizard for each type of file format that you wish to export. </p><p>Please select "
             "from below the output format that you would like to use.</p><br>"));
    m_intro->choiceLabel->setText(tr("Export format to use:"));
    m_intro->choiceCombo->addItems({tr(WEJ_CHOOSE), tr(FormatHtml), tr(FormatText), tr(FormatXml)});
    m_intro->firstRadio->hide();
    m_intro->secondRadio->hide();
    auto *step = new WizardStep(tr("Introduction"), form);
    step->setObjectName(QStringLiteral("EJ_IntroPage"));
    step->setPixmap(QWizard::WatermarkPixmap, QPixmap(QStringLiteral(":/images/watermark.png")));
    step->complete = [this] { return m_intro->choiceCombo->currentIndex() > 0; };
    step->leave = [this] {
        m_state.format = m_intro->choiceCombo->currentText();
        return true;
    };
    step->next = [] { return int(SelectPage); };
    connect(m_intro->choiceCombo, &QComboBox::currentIndexChanged, step, &WizardStep::refresh);
    setPage(IntroPage, step);
}

void WizardExportJournals::buildSelectPage()
{
    m_select = std::make_unique<Ui::JournalSelectForm>();
    auto *form = new QWidget;
    m_select->setupUi(form);
    auto *step = new EJ_SelectJournalEntries(form, &m_state.ids, &m_state.entries, m_select.get());
    m_selectStep = step;
    step->setObjectName(QStringLiteral("EJ_SelectJournalEntries"));
    step->complete = [this] { return !m_state.ids.isEmpty(); };
    step->next = [] { return int(DestinationPage); };
    setPage(SelectPage, step);
}

void WizardExportJournals::buildDestinationPage()
{
    m_destination = std::make_unique<Ui::JournalDestinationForm>();
    auto *form = new QWidget;
    m_destination->setupUi(form);
    auto *step = new WizardStep(tr("Select the destination of your output"), form);
    m_destinationStep = step;
    step->setObjectName(QStringLiteral("EJ_ReviewPage"));
    // Continue here writes the export.
    StoringPage::commitOn(this, step);
    Ui::JournalDestinationForm *ui = m_destination.get();
    step->enter = [this, ui, step] {
        step->setSubTitle(tr("<p>You have chosen the following for export so far: ") + QStringLiteral("<ul><li>")
                          + CountText::of(m_state.ids.size(), tr("%1 Journal Entry"), tr("%1 Journal Entries"))
                          + QStringLiteral("</li>") + tr("<li>Output format of: '") + WizardTexts::html(m_state.format)
                          + QStringLiteral("' </li>") + QStringLiteral("</ul></p>"));
        const bool xml = toXml();
        for (QWidget *w : {static_cast<QWidget *>(ui->fileLabel), static_cast<QWidget *>(ui->fileEdit),
                           static_cast<QWidget *>(ui->fileButton)})
            w->setVisible(xml);
        for (QWidget *w : {static_cast<QWidget *>(ui->folderLabel), static_cast<QWidget *>(ui->folderEdit),
                           static_cast<QWidget *>(ui->folderButton), static_cast<QWidget *>(ui->titleRadio),
                           static_cast<QWidget *>(ui->prefixRadio), static_cast<QWidget *>(ui->prefixLabel),
                           static_cast<QWidget *>(ui->prefixEdit)})
            w->setVisible(!xml);
    };
    step->complete = [this, ui] {
        if (toXml())
            return !ui->fileEdit->text().trimmed().isEmpty();
        return !ui->folderEdit->text().trimmed().isEmpty()
               && (ui->titleRadio->isChecked() || !ui->prefixEdit->text().trimmed().isEmpty());
    };
    step->leave = [this, ui] {
        if (!keepLiveEntries())
            return false;
        m_state.filePath = ui->fileEdit->text().trimmed();
        m_state.folderPath = ui->folderEdit->text().trimmed();
        m_state.useCustomNames = ui->prefixRadio->isChecked();
        m_state.prefix = ui->prefixEdit->text();
        const QString target = toXml() ? m_state.filePath : m_state.folderPath;
        if (const QString refused = DataFolderTarget::refusal(target); !refused.isEmpty()) {
            Seams::warning(this, windowTitle(), tr("The export cannot be written there."), QMessageBox::Ok,
                           QMessageBox::NoButton, refused);
            return false;
        }
        if (toXml()) {
            const QFileInfo file(m_state.filePath);
            if (!file.absoluteDir().exists()) {
                Seams::warning(this, windowTitle(),
                               tr("There is no folder \"%1\".").arg(QuotedText::namedPath(file.absolutePath())));
                return false;
            }
            return ExportTarget::fileAccepted(this, windowTitle(), m_state.filePath);
        }
        return ExportTarget::folderAccepted(this, windowTitle(), m_state.folderPath);
    };
    step->next = [] { return int(ResultsPage); };
    for (QLineEdit *edit : {ui->fileEdit, ui->folderEdit, ui->prefixEdit})
        connect(edit, &QLineEdit::textChanged, step, &WizardStep::refresh);
    connect(ui->titleRadio, &QRadioButton::toggled, step, &WizardStep::refresh);
    connect(ui->fileButton, &QPushButton::clicked, this, [this, ui, step] {
        if (!toXml())
            return;
        const QString path = Seams::getSaveFileName(step, tr("Select File"), QDir::currentPath(),
                                                    tr("XML files (*.xml);;All files (*.*)"));
        if (!path.isEmpty())
            ui->fileEdit->setText(path);
    });
    connect(ui->folderButton, &QPushButton::clicked, this, [this, ui, step] {
        if (!toFolder())
            return;
        const QString folder = Seams::getExistingDirectory(step, tr("Select Folder for Output"), QDir::currentPath());
        if (!folder.isEmpty())
            ui->folderEdit->setText(folder);
    });
    setPage(DestinationPage, step);
}

QStringList WizardExportJournals::goneEntries() const
{
    QStringList titles;
    for (int id : m_state.ids) {
        if (m_state.entries.went(id, gpBuf->findJournal(id))) {
            const KvJournal *held = m_state.entries.at(id);
            titles.append(held ? held->getTitle() : QString());
        }
    }
    return titles;
}

bool WizardExportJournals::keepLiveEntries()
{
    const QStringList gone = goneEntries();
    if (gone.isEmpty())
        return true;
    QList<int> live;
    for (int id : std::as_const(m_state.ids)) {
        if (!m_state.entries.went(id, gpBuf->findJournal(id)))
            live.append(id);
    }
    m_selectStep->setSelectedJournalIds(&live);
    // A few titles, each on its own line; the rest counted.
    const int kNamed = 5;
    QStringList lines;
    for (const QString &title : gone.mid(0, kNamed))
        lines.append(WizardChoices::goneText(WizardChoices::kindText(kEntryKind), title));
    if (gone.size() > kNamed)
        lines.append(CountText::of(gone.size() - kNamed,
                                   tr("%1 more of the chosen journal entries was deleted in another window."),
                                   tr("%1 more of the chosen journal entries were deleted in another window.")));
    Seams::warning(this, windowTitle(), lines.join(QLatin1Char('\n')), QMessageBox::Ok, QMessageBox::NoButton,
                   live.isEmpty() ? tr("No chosen entry is left to export: go back and choose the entries again.")
                                  : CountText::of(live.size(),
                                                  tr("Nothing was written. The deleted entries were taken out of the "
                                                     "export: press Continue to export the %1 other."),
                                                  tr("Nothing was written. The deleted entries were taken out of the "
                                                     "export: press Continue to export the %1 others.")));
    m_destinationStep->refresh();
    return false;
}

void WizardExportJournals::buildResultsPage()
{
    m_result = std::make_unique<Ui::ResultForm>();
    auto *form = new QWidget;
    m_result->setupUi(form);
    m_result->resultText->hide();
    auto *step = new WizardStep(tr("Results from Export"), form);
    step->setObjectName(QStringLiteral("EJ_ExportResults"));
    step->enterOnce(&m_state.exported, [this, step] { runExport(step); });
    step->next = [] { return -1; };
    setPage(ResultsPage, step);
}

void WizardExportJournals::runExport(WizardStep *page)
{
    qCDebug(lcExchange) << "In WizardExportJournals::runExport..." << m_state.format;
    // The entries as the cache has them now: one that another window
    // deleted since it was chosen is not exported.
    if (const QStringList gone = goneEntries(); !gone.isEmpty()) {
        m_writtenCount = -1;
        page->offerRetry(&m_state.exported);
        page->setSubTitle(WizardTexts::failure(
            tr("Export failed"), WizardChoices::goneText(WizardChoices::kindText(kEntryKind), gone.first())));
        m_result->detailLabel->setText(tr("<p>Nothing was written.</p>") + WizardTexts::tryAgain());
        m_result->resultLabel->setText(tr("<br><br><p><b>Export Not Complete</b></p>"));
        return;
    }
    ExchangeStatus status;
    bool cancelled = false;
    int kept = 0; // whole files a failed per-entry export left in the folder
    QString where;
    {
        WizardProgress progress(this, tr("Exporting the journal entries..."));
        if (toXml()) {
            JournalXmlWriter writer(*gpBuf);
            writer.setProgress(progress.callback());
            m_writtenCount = writer.write(m_state.filePath, m_state.ids);
            status = writer.status();
            where = tr("File Exported: <br> <em>'") + WizardTexts::htmlPath(m_state.filePath)
                    + QStringLiteral("'</em><br><br> ");
        } else if (m_state.format == QLatin1String(FormatHtml)) {
            JournalHtmlWriter writer(*gpBuf);
            writer.setProgress(progress.callback());
            m_writtenCount = writer.write(m_state.folderPath, m_state.ids, m_state.useCustomNames, m_state.prefix);
            status = writer.status();
            kept = int(writer.writtenFiles().size());
            where = tr("HTML Files Exported to: <br> <em>'") + WizardTexts::htmlPath(m_state.folderPath)
                    + QStringLiteral("'</em><br><br> ");
        } else {
            JournalTextWriter writer(*gpBuf);
            writer.setProgress(progress.callback());
            m_writtenCount = writer.write(m_state.folderPath, m_state.ids, m_state.useCustomNames, m_state.prefix);
            status = writer.status();
            kept = int(writer.writtenFiles().size());
            where = tr("Text Files Exported to: <br> <em>'") + WizardTexts::htmlPath(m_state.folderPath)
                    + QStringLiteral("'</em><br><br> ");
        }
        cancelled = progress.wasCancelled();
    }
    if (m_writtenCount < 0) {
        // The export did not end: the writer may go back and try again.
        page->offerRetry(&m_state.exported);
        page->setSubTitle(cancelled ? tr("<p><b>Export cancelled</b>.</p>")
                                    : WizardTexts::failure(tr("Export failed"), status.text()));
        QString detail;
        if (toXml())
            detail = tr("<p>No file was written; an existing file was left as it was.</p>");
        else if (cancelled)
            detail = tr("<p>The files this export had written were removed.</p>");
        else
            detail = CountText::of(kept, tr("<p>%1 whole file written before the export stopped was kept.</p>"),
                                   tr("<p>%1 whole files written before the export stopped were kept.</p>"));
        m_result->detailLabel->setText(detail + WizardTexts::tryAgain());
        m_result->resultLabel->setText(tr("<br><br><p><b>Export Not Complete</b></p>"));
        return;
    }
    page->setSubTitle(
        where + CountText::of(m_writtenCount, tr("%1 journal entry exported."), tr("%1 journal entries exported.")));
    m_result->resultLabel->setText(tr("<br><br><p><b>Export Complete</b></p>"));
}
