#pragma once
#include "widgets/kepttext.h"
#include "widgets/keptvalue.h"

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
// saved when the writer switches pages and when the dialog closes.
//
// Another preferences dialog may store the same values meanwhile: a save
// writes only the values the writer changed here, and a value changed in
// both is asked about (SaveMerge); the two start-up boxes are one value
// there (which managers open). After a save, and when a page shows again,
// each value the writer has not changed shows as it is stored now. A save
// the database refuses says why and keeps the writer on the page, the
// dialog open, with the refused values in their fields.
class DialogPreferences : public QDialog
{
    Q_OBJECT
public:
    explicit DialogPreferences(QWidget *parent);

public Q_SLOTS:
    void changePage(int page);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape closes like the Close button, saving the page shown; what
    // cannot be stored (a letter count that is no number) is dropped.
    void reject() override;

private:
    enum Page { GeneralPage = 0, StartupPage = 1 };

    void buildLayout();
    QWidget *buildGeneralPage();
    QWidget *buildStartupPage();
    // The fields that show a stored value through a choice or a state.
    void keepFields();
    void initializeContent();

    // Saves the page shown; false when a value was refused (the page stays).
    bool saveCurrentPageValues();
    bool saveGeneralPage();
    void saveStartupPage();
    // Stores `form` as the merge picks it for `key`, which the line edit
    // shows; the field then stands for what is stored. A refused write
    // leaves the writer's text for the next save.
    void saveText(SaveMerge &merge, const char *key, const QString &label, KeptText &kept, QLineEdit *line,
                  const QString &form);
    // The same for a check box, whose value is stored as "1" or "0"; `value`
    // is what the merge picked.
    void saveFlag(const char *key, bool value, bool now, KeptValue<bool, bool> &kept);
    // Writes one start-up value; a failure is reported once per save.
    bool storeValue(const char *key, const QString &value);
    // Whether the text is a letter count (a whole number above 0), and its
    // stored form.
    static bool isLetterCount(const QString &typed, QString *normalized);
    // The same for the field; a refusal says why in a bar of the dialog (the
    // save may be the one a change of page made), which takes no key and
    // leaves the keyboard where it is.
    bool letterCountAccepted(QString *normalized);
    // The page's values that the writer has not changed show as stored now.
    void renewUntouched(int page);

    QListWidget *m_pageList = nullptr;
    QPushButton *m_closeButton = nullptr;
    QStackedLayout *m_pages = nullptr;
    QComboBox *m_summarySource = nullptr;
    QLineEdit *m_letterCount = nullptr;
    QLineEdit *m_todoOrder = nullptr;
    QCheckBox *m_journalMgrOnStartup = nullptr;
    QCheckBox *m_todoMgrOnStartup = nullptr;

    // What each field stands for: the stored value it showed after filling
    // or after the last save, so that only what the writer changed is
    // written.
    // The summary source's stored code, as it is (also one the combo box
    // does not know), through the combo box's text.
    KeptValue<QString, QString> m_summarySourceKept;
    KeptText m_letterCountKept;
    KeptText m_todoOrderKept;
    KeptValue<bool, bool> m_journalMgrKept;
    KeptValue<bool, bool> m_todoMgrKept;
    bool m_writeFailed = false;
};
