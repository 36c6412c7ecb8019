#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedLayout;

// The per-journal preferences kept in the open journal database's start-up
// values: the default source of an entry's timeline summary, the letter count
// of a first-words summary, the default order of a new to-do and which
// managers open at start. There is no OK or Cancel: the page being left is
// saved when the writer switches pages and when the dialog closes. Only the
// values the writer changed are written.
class DialogPreferences : public QDialog
{
    Q_OBJECT
public:
    explicit DialogPreferences(QWidget *parent);

public Q_SLOTS:
    void changePage(int page);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape closes like the Close button, saving the page shown.
    void reject() override;

private:
    enum Page { GeneralPage = 0, StartupPage = 1 };

    void buildLayout();
    QWidget *buildGeneralPage();
    QWidget *buildStartupPage();
    void initializeContent();

    // Saves the page shown; false when a value was refused (the page stays).
    bool saveCurrentPageValues();
    bool saveGeneralPage();
    void saveStartupPage();
    // Writes one start-up value; a failure is reported once per save.
    bool storeValue(const char *key, const QString &value);
    bool letterCountAccepted(QString *normalized);

    QListWidget *m_pageList = nullptr;
    QPushButton *m_closeButton = nullptr;
    QStackedLayout *m_pages = nullptr;
    QComboBox *m_summarySource = nullptr;
    QLineEdit *m_letterCount = nullptr;
    QLineEdit *m_todoOrder = nullptr;
    QCheckBox *m_journalMgrOnStartup = nullptr;
    QCheckBox *m_todoMgrOnStartup = nullptr;

    // What the widgets showed after filling or after the last save, so that
    // only what the writer changed is written.
    QString m_loadedSummarySource;
    QString m_loadedLetterCount;
    QString m_loadedTodoOrder;
    bool m_loadedJournalMgr = false;
    bool m_loadedTodoMgr = false;
    bool m_writeFailed = false;
};
