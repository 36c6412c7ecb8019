#pragma once
#include <QDialog>
#include <QIcon>
#include <QSize>

class KvDbInfo;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

// Looks after the current writer's journal databases: shows the chosen one,
// renames it and changes its description, and copies, backs up, adds and
// deletes databases through the catalogue. Copy, backup and delete act on
// the selected entry only, not on a row the list's focus made current.
// Shown without blocking; closing hides it.
class DialogDbManager : public QDialog
{
    Q_OBJECT
public:
    DialogDbManager(QWidget *parent, int excludedDbid);

public Q_SLOTS:
    bool closeDialog();
    KvDbInfo *getChosenDatabase() const;

private Q_SLOTS:
    void databaseSelectionChanged();
    bool copyDatabase();
    bool backupDatabase();
    bool deleteDatabase();
    bool addDbFromFile();

private:
    void initializeLayout();
    void saveDbInfoChanges();
    void reloadList();
    void showBackup(const KvDbInfo *info);

    KvDbInfo *m_shown = nullptr;
    int m_excludedDbid;
    QIcon m_minusIcon;
    QIcon m_plusIcon;
    QIcon m_gearIcon;
    QLabel *m_infoLabel = nullptr;
    QListWidget *m_list = nullptr;
    QLineEdit *m_nameField = nullptr;
    QTextEdit *m_descriptionField = nullptr;
    QLineEdit *m_fileField = nullptr;
    QLineEdit *m_backupField = nullptr;
    QLineEdit *m_backupLocationField = nullptr;
    QPushButton *m_closeButton = nullptr;
    QSize m_toolbarIconSize{10, 10};
};
