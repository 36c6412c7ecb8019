#pragma once
#include "exchange/wizards/wizardchoice.h"
#include "exchange/wizards/wizardframe.h"
#include "widgets/kepttext.h"

#include <QList>
#include <QVariant>

#include <memory>

class RcTemplate;
class RcTemplateFolder;
class RecordXmlReader;
class WizardStep;
namespace Ui {
class ChoiceForm;
class FileForm;
class NameForm;
class PickForm;
class ResultForm;
class ReviewForm;
} // namespace Ui

// "Import Record Templates and Records": one record template, with or
// without its records, from a records XML file, stored as a new template in
// a chosen template folder or, for the records, merged into a template of
// that folder with the same shape. Pages: the file (0), a review (1), the
// folder (2, chosen in the record layer's folder chooser through
// WindowLinks), with or without records (3), merge or new (4, only when the
// folder holds a template of the same shape), the new template's name (5),
// a summary of the choices (6, the commit page) and the result (7), which
// stores once, all or nothing. A folder or template that another window
// deleted after it was chosen takes nothing: Continue on the summary is
// refused naming it, and so is the store.
class WizardImportRecords : public WizardFrame
{
    Q_OBJECT
public:
    // `argument`: the id (int) of the template folder offered first.
    explicit WizardImportRecords(QWidget *parent, const QVariant &argument = {});
    ~WizardImportRecords() override;

    enum PageId { IntroPage, ReviewPage, FolderPage, RecordsPage, MergePage, RenamePage, FeedbackPage, ResultsPage };

    // The records stored by this run (0 for a template alone); -1 before the
    // import or when it failed.
    int storedCount() const { return m_storedCount; }

private:
    struct State
    {
        QString path;
        bool read = false;
        WizardChoice<RcTemplateFolder> folder{QT_TRANSLATE_NOOP("WizardChoice", "template folder"),
                                              &KvDbBuffer::getRecordTemplateFolder};
        bool withRecords = false;
        QList<RcTemplate *> matching;
        // The template that takes the records; none for a new template.
        WizardChoice<RcTemplate> mergeInto{QT_TRANSLATE_NOOP("WizardChoice", "template"),
                                           &KvDbBuffer::getRecordTemplate};
        QString newName;
        bool imported = false;
    };

    void buildIntroPage();
    void buildReviewPage();
    void buildFolderPage(const QVariant &argument);
    void buildRecordsPage();
    void buildMergePage();
    void buildRenamePage();
    void buildFeedbackPage();
    void buildResultsPage();
    void review();
    void runImport(WizardStep *page);

    State m_state;
    int m_storedCount = -1;
    std::unique_ptr<RecordXmlReader> m_reader;
    std::unique_ptr<Ui::FileForm> m_file;
    std::unique_ptr<Ui::ReviewForm> m_review;
    std::unique_ptr<Ui::PickForm> m_folder;
    std::unique_ptr<Ui::ChoiceForm> m_records;
    std::unique_ptr<Ui::ChoiceForm> m_merge;
    std::unique_ptr<Ui::NameForm> m_rename;
    // The template's name as read, given back until the writer edits it.
    KeptText m_keptName;
    std::unique_ptr<Ui::ResultForm> m_feedback;
    std::unique_ptr<Ui::ResultForm> m_result;
};
