#pragma once
#include "exchange/wizards/wizardframe.h"
#include "exchange/wizards/wizardstep.h"
#include "widgets/helditem.h"

#include <QList>
#include <QStringList>

#include <memory>

class KvJournal;
namespace Ui {
class IntroForm;
class JournalSelectForm;
class JournalDestinationForm;
class ResultForm;
} // namespace Ui

// The entry page of the journal export wizard. The journal entry chooser
// (WindowJSelector) that its "Select..." button opens hands the ticked ids
// back through setSelectedJournalIds; each hand-over replaces the list.
class EJ_SelectJournalEntries : public WizardStep
{
    Q_OBJECT
public:
    // `ids` and `entries` take the chosen ids and the cache's entries behind them.
    EJ_SelectJournalEntries(QWidget *form, QList<int> *ids, HeldObjects<KvJournal> *entries, Ui::JournalSelectForm *ui);

public Q_SLOTS:
    void getJournalEntries();
    // Ids without an entry are left out. The list is read, not kept.
    void setSelectedJournalIds(QList<int> *ids);

private:
    QList<int> *m_ids;
    HeldObjects<KvJournal> *m_entries;
    Ui::JournalSelectForm *m_ui;
};

// "Journal Export Wizard": chosen journal entries written as one journals
// XML file, or as one text or HTML file per entry in a folder. Pages: the
// format (0), the entries (1), the destination (2, the commit page; an
// existing XML file is replaced only when the writer says so), the result
// (3), which writes once, with a progress dialog whose Cancel leaves no file.
// A chosen entry that another window deleted since is not exported:
// Continue on the destination page names it and takes it out of the
// choice, and an export that would meet one is refused naming it.
class WizardExportJournals : public WizardFrame
{
    Q_OBJECT
public:
    explicit WizardExportJournals(QWidget *parent);
    ~WizardExportJournals() override;

    enum PageId { IntroPage, SelectPage, DestinationPage, ResultsPage };

    static const char *const FormatHtml;
    static const char *const FormatText;
    static const char *const FormatXml;

    // Entries or files written by this run; -1 before the export or when it failed.
    int writtenCount() const { return m_writtenCount; }

private:
    struct State
    {
        QString format;
        QList<int> ids;
        HeldObjects<KvJournal> entries; // the cache's entries behind the ids, as chosen
        QString filePath;
        QString folderPath;
        QString prefix;
        bool useCustomNames = true;
        bool exported = false;
    };

    void buildIntroPage();
    void buildSelectPage();
    void buildDestinationPage();
    void buildResultsPage();
    bool toXml() const;
    bool toFolder() const;
    // The titles of the chosen entries that went since they were chosen.
    QStringList goneEntries() const;
    // Takes the entries that went out of the choice; false (the writer
    // told, naming them) when there were any.
    bool keepLiveEntries();
    void runExport(WizardStep *page);

    State m_state;
    int m_writtenCount = -1;
    std::unique_ptr<Ui::IntroForm> m_intro;
    std::unique_ptr<Ui::JournalSelectForm> m_select;
    std::unique_ptr<Ui::JournalDestinationForm> m_destination;
    std::unique_ptr<Ui::ResultForm> m_result;
    WizardStep *m_destinationStep = nullptr;
    EJ_SelectJournalEntries *m_selectStep = nullptr;
};
