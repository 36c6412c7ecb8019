#pragma once
#include "exchange/wizards/wizardframe.h"
#include "widgets/kepttext.h"

#include <memory>

class KvCollectionBookmark;
class QTreeWidgetItem;
class WizardStep;
class XbelReader;
namespace Ui {
class FileForm;
class NameForm;
class ResultForm;
class ReviewForm;
} // namespace Ui

// "Bookmark Import Wizard": an XBEL file becomes a new bookmark library.
// Pages: the file (0), a review of the folders and bookmarks read (1; a
// file that cannot be read is named with the cause and cannot be
// imported), the new library's name and description (2, the commit page),
// the result (3), which stores once, all or nothing, and a summary (4).
class WizardImportBookmarks : public WizardFrame
{
    Q_OBJECT
public:
    explicit WizardImportBookmarks(QWidget *parent);
    ~WizardImportBookmarks() override;

    enum PageId { IntroPage, ReviewPage, LibraryPage, ResultsPage, ConclusionPage };

    // The new library's id; -1 before the import or when it failed.
    int storedLibraryId() const { return m_libraryId; }
    // The bookmarks stored by this run; -1 before the import or when it failed.
    int storedCount() const { return m_storedCount; }

private:
    struct State
    {
        QString path;
        bool read = false;
        QString libraryName;
        QString libraryDescription;
        bool imported = false;
    };

    void buildIntroPage();
    void buildReviewPage();
    void buildLibraryPage();
    void buildResultsPage();
    void buildConclusionPage();
    void review();
    void addFolder(QTreeWidgetItem *parent, KvCollectionBookmark *collection);
    void runImport(WizardStep *page);

    State m_state;
    int m_libraryId = -1;
    int m_storedCount = -1;
    std::unique_ptr<XbelReader> m_reader;
    std::unique_ptr<Ui::FileForm> m_file;
    std::unique_ptr<Ui::ReviewForm> m_review;
    std::unique_ptr<Ui::NameForm> m_library;
    // The name and description as read, given back until the writer edits them.
    KeptText m_keptName;
    KeptText m_keptDescription;
    std::unique_ptr<Ui::ResultForm> m_result;
    std::unique_ptr<Ui::ResultForm> m_summary;
    // The stored library's collections, named on the summary page.
    QStringList m_collectionNames;
    // What the file held that the library has no place for, as told.
    QString m_leftOut;
};
