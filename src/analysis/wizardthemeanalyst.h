#pragma once
// "Journal Theme Analyst": despite its name it imports journal entries from
// text or HTML files into the open journal, one entry per file (see
// journalfiles.h): one HTML or text file, or all HTML or text files of a
// folder matching name filters. Four pages walked in order: the source
// (introduction), the file or folder and filters, a review of what will be
// imported (its Next imports: the way back ends there), and the results
// (entering it the first time runs the import; each wizard window imports
// once). The source "Meridane 0.8" reads and imports nothing.
//
// The choices live in one state for the whole run, shared by every theme
// analyst wizard (and apart from the journal import wizard's); a new wizard
// finds the last one's choices until its pages overwrite them. Opened by the
// "Pattern Analyst..." entry of every window but the journal manager and the
// timeline window; closing deletes it.
//
// A file that cannot be read or stored (a folder import stores all of its
// files or none) is named on the results page, which then reads "Import
// Not Complete".
#include "analysis/journalfiles.h"

#include <QString>
#include <QStringList>
#include <QWizard>
#include <QWizardPage>

#include <functional>
#include <memory>

class QListWidget;

namespace Ui {
class TA_ImportResults;
class TA_IntroPage;
class TA_ReviewPage;
class TA_SelectJournalSource;
} // namespace Ui

namespace ThemeAnalyst {

// The source texts, as the introduction's combo box offers them.
inline constexpr const char *kPlaceholder = "Choose Input Source";
inline constexpr const char *kFolderHtml = "All HTML Files in a Folder";
inline constexpr const char *kFolderText = "All Text Files in a Folder";
inline constexpr const char *kOneHtml = "One HTML File";
inline constexpr const char *kOneText = "One Text File";
inline constexpr const char *kOldDatabase = "Meridane 0.8";

struct State
{
    QString inputSource;        // the introduction's choice
    QString importFilePath;     // the source page's file field
    QString importFolderPath;   // the source page's folder field
    QStringList fileExtensions; // the source page's filter field, split at ";"
};
State &state();

// The patterns of a filter text: cut at ";", each piece trimmed, empty
// pieces dropped ("*.txt;; *.text ;" gives "*.txt" and "*.text").
QStringList splitPatterns(const QString &filter);

} // namespace ThemeAnalyst

class TA_IntroPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit TA_IntroPage(QWidget *parent = nullptr);
    ~TA_IntroPage() override;
    int nextId() const override;

private:
    std::unique_ptr<Ui::TA_IntroPage> ui;
};

class TA_SelectJournalSource : public QWizardPage
{
    Q_OBJECT
public:
    explicit TA_SelectJournalSource(QWidget *parent = nullptr);
    ~TA_SelectJournalSource() override;
    void initializePage() override;
    int nextId() const override;

public Q_SLOTS:
    void getFileName();
    void getFolderName();

private:
    std::unique_ptr<Ui::TA_SelectJournalSource> ui;
};

class TA_ReviewPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit TA_ReviewPage(QWidget *parent = nullptr);
    ~TA_ReviewPage() override;
    void initializePage() override;
    int nextId() const override;
    // The commit page again after an import that stored nothing opened the
    // way back (StoringPage::offerRetry).
    bool validatePage() override;

    // A row holding the path when a file exists there; the file is not opened.
    int checkHTMLJournalFile(const QString &path);
    int checkTextJournalFile(const QString &path) { return checkHTMLJournalFile(path); }
    // The list anew, one row per file the folder import will take in (the
    // name alone); returns the number of rows.
    int checkHTMLJournalFiles(const QString &folder, const QStringList &patterns);
    int checkTextJournalFiles(const QString &folder, const QStringList &patterns)
    {
        return checkHTMLJournalFiles(folder, patterns);
    }
    QListWidget *reviewList() const;

private:
    std::unique_ptr<Ui::TA_ReviewPage> ui;
};

class TA_ImportResults : public QWizardPage
{
    Q_OBJECT
public:
    explicit TA_ImportResults(QWidget *parent = nullptr);
    ~TA_ImportResults() override;
    void initializePage() override;
    int nextId() const override;

private:
    static JournalFiles::Result importChosenFiles();

    std::unique_ptr<Ui::TA_ImportResults> ui;
    bool m_imported = false;
    JournalFiles::Result m_result;      // of the import, shown on every entry
    std::function<void()> m_importOnce; // imports the chosen files on its first call only
};

class WizardThemeAnalyst : public QWizard
{
    Q_OBJECT
public:
    enum PageId { IntroPage = 0, SourcePage = 1, ReviewPage = 2, ResultsPage = 3 };

    explicit WizardThemeAnalyst(QWidget *parent = nullptr);

private Q_SLOTS:
    void showHelp();
};
