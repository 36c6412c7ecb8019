#pragma once
#include "exchange/wizards/wizardframe.h"
#include "exchange/wizards/wizardstep.h"

#include <QList>

#include <memory>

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
    EJ_SelectJournalEntries(QWidget *form, QList<int> *ids, Ui::JournalSelectForm *ui);

public Q_SLOTS:
    void getJournalEntries();
    // Ids without an entry are left out. The list is read, not kept.
    void setSelectedJournalIds(QList<int> *ids);

private:
    QList<int> *m_ids;
    Ui::JournalSelectForm *m_ui;
};

// "Journal Export Wizard": chosen journal entries written as one journals
// XML file, or as one text or HTML file per entry in a folder. Pages: the
// format (0), the entries (1), the destination (2, the commit page; an
// existing XML file is replaced only when the writer says so), the result
// (3), which writes once, with a progress dialog whose Cancel leaves no file.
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
    void runExport(WizardStep *page);

    State m_state;
    int m_writtenCount = -1;
    std::unique_ptr<Ui::IntroForm> m_intro;
    std::unique_ptr<Ui::JournalSelectForm> m_select;
    std::unique_ptr<Ui::JournalDestinationForm> m_destination;
    std::unique_ptr<Ui::ResultForm> m_result;
    WizardStep *m_destinationStep = nullptr;
};
