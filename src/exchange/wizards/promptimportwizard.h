#pragma once
#include "exchange/wizards/wizardchoice.h"
#include "exchange/wizards/wizardframe.h"
#include "widgets/kepttext.h"

#include <QVariant>

#include <memory>

class KvCollectionPrompt;
class KvLibraryPrompt;
class PromptCsvReader;
class PromptXmlReader;
class QTreeWidgetItem;
class WizardStep;
namespace Ui {
class FileForm;
class IntroForm;
class NameForm;
class PromptCollectionForm;
class ResultForm;
class ReviewForm;
} // namespace Ui

// "Prompt Import Wizard": a prompt library XML file becomes a new prompt
// library under a name the writer confirms; a comma-delimited file's
// prompts go into an existing collection, all into one subcollection or one
// new subcollection per name in the file. Pages: the kind of file (0), the
// file (1), a review of what was read (2; a file that cannot be read is
// named with the cause and cannot be imported; rows of a comma-delimited
// file without a prompt are counted there and after the store), the
// collection (3, for a comma-delimited file) or the new library's name (4,
// for an XML file), both commit pages, and the result (5), which stores
// once, all or nothing.
// A library, collection or subcollection that another window deleted after
// the lists were filled takes nothing: Continue is refused naming it, and
// the lists are filled again.
class WizardImportPrompts : public WizardFrame
{
    Q_OBJECT
public:
    // `argument`: the id (int) of the prompt library offered first on page 3.
    explicit WizardImportPrompts(QWidget *parent, const QVariant &argument = {});
    ~WizardImportPrompts() override;

    enum PageId { IntroPage, FilePage, ReviewPage, CollectionPage, LibraryPage, ResultsPage };

    // The prompts stored by this run; -1 before the import or when it failed.
    int storedCount() const { return m_storedCount; }

private:
    struct State
    {
        bool xml = true;
        QString path;
        bool read = false;
        WizardChoice<KvLibraryPrompt> library{QT_TRANSLATE_NOOP("WizardChoice", "prompt library"),
                                              &KvDbBuffer::getPromptLibrary};
        WizardChoice<KvCollectionPrompt> collection{QT_TRANSLATE_NOOP("WizardChoice", "prompt collection"),
                                                    &KvDbBuffer::getPromptCollection};
        // Only when the prompts go into an existing subcollection.
        WizardChoice<KvCollectionPrompt> subcollection{QT_TRANSLATE_NOOP("WizardChoice", "prompt subcollection"),
                                                       &KvDbBuffer::getPromptCollection};
        bool intoExisting = false;
        QString libraryName;
        QString libraryDescription;
        bool imported = false;
    };

    void buildIntroPage();
    void buildFilePage();
    void buildReviewPage();
    void buildCollectionPage(const QVariant &argument);
    void buildLibraryPage();
    void buildResultsPage();
    void review();
    void addFolder(QTreeWidgetItem *parent, KvCollectionPrompt *collection);
    void fillLibraries();
    void fillCollections();
    void fillSubcollections();
    void runImport(WizardStep *page);
    // What the page says of the rows of a comma-delimited file that held no
    // prompt: before the store, or after it (`stored`); empty for none.
    QString rowsPassedOverText(bool stored) const;

    State m_state;
    int m_storedCount = -1;
    std::unique_ptr<PromptXmlReader> m_xml;
    std::unique_ptr<PromptCsvReader> m_csv;
    std::unique_ptr<Ui::IntroForm> m_intro;
    std::unique_ptr<Ui::FileForm> m_file;
    std::unique_ptr<Ui::ReviewForm> m_review;
    std::unique_ptr<Ui::PromptCollectionForm> m_collection;
    std::unique_ptr<Ui::NameForm> m_library;
    // The new library's name and description as read, given back until the
    // writer edits them.
    KeptText m_keptName;
    KeptText m_keptDescription;
    std::unique_ptr<Ui::ResultForm> m_result;
};
