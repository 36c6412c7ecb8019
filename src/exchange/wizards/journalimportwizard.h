#pragma once
#include "exchange/wizards/wizardframe.h"

#include <QHash>
#include <QStringList>

#include <memory>

class JournalXmlReader;
class KvTypeJournal;
class WizardStep;
class WrappedTextScroll;
namespace Ui {
class IntroForm;
class JournalReviewForm;
class JournalSourceForm;
class ResultForm;
} // namespace Ui

// "Journal Import Wizard": journal entries from one journals XML file, one
// HTML or text file, or every HTML or text file of a folder. Pages: the
// source (0), the file or folder (1), a review of what will be imported (2,
// the commit page: Continue there stores), the result (3). The import is
// stored once, all or nothing, with a progress dialog whose Cancel stores
// nothing; a journal manager that opened the wizard is refreshed after a
// successful import. The review names the category paths, journal types and
// subtypes of an XML file that the journal lacks (JournalImportGaps): their
// entries take no such category and the default subtype, unless the writer
// ticks "Create the missing categories", which makes the categories in the
// import's transaction; the result names what was made and what was left
// out. A category or journal subtype that the file names and
// another window deleted after the file was read is left out as a read
// after the delete would leave it out (no entry is filed under the category;
// the entries take the default subtype), and the result says so.
class WizardImportJournals : public WizardFrame
{
    Q_OBJECT
public:
    explicit WizardImportJournals(QWidget *parent);
    ~WizardImportJournals() override;

    enum PageId { IntroPage, SourcePage, ReviewPage, ResultsPage };

    // The sources, as the source chooser names them.
    static const char *const SourceXml;
    static const char *const SourceHtml;
    static const char *const SourceText;
    static const char *const SourceHtmlFolder;
    static const char *const SourceTextFolder;

    // The entries stored by this run; -1 before the import or when it failed.
    int storedCount() const { return m_storedCount; }

private:
    struct State
    {
        QString source;
        QString filePath;
        QString folderPath;
        QStringList patterns;
        bool reviewed = false;
        bool makeCategories = false; // the review's "Create the missing categories"
        bool imported = false;
    };

    void buildIntroPage();
    void buildSourcePage();
    void buildReviewPage();
    void buildResultsPage();
    bool singleFile() const;
    bool folderSource() const;
    void review();
    void runImport(WizardStep *page);
    QString reportLines() const;
    // What the entries read name and another window deleted since the read:
    // one line of the result for each.
    QString goneReadLines() const;

    State m_state;
    int m_storedCount = -1;
    int m_storedFiles = 0; // of a folder
    std::unique_ptr<JournalXmlReader> m_reader;
    // The subtypes the entries read are filed under, as the cache had them at the read.
    QHash<int, KvTypeJournal *> m_readSubtypes;
    std::unique_ptr<Ui::IntroForm> m_intro;
    std::unique_ptr<Ui::JournalSourceForm> m_source;
    std::unique_ptr<Ui::JournalReviewForm> m_review;
    std::unique_ptr<Ui::ResultForm> m_result;
    WizardStep *m_sourceStep = nullptr;
    WizardStep *m_reviewStep = nullptr;
    // Holds the review's notice of what the journal lacks.
    WrappedTextScroll *m_gapsScroll = nullptr;
};
