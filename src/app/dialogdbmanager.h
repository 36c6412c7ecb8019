#pragma once
#include "widgets/kepttext.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QSize>
#include <QString>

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
//
// Several managers may be open at once. Each row stands for the catalogue's
// record it was filled with, and the manager keeps the record it shows:
// once another manager deleted that database, showing it, saving the edits
// of it and every command on it say so and change nothing, even when a newer
// database took its number and file name. Only the fields the writer changed
// are saved, so a rename made elsewhere is not undone; a field that another
// manager changed too is asked about (SaveMerge), and after a save each
// field shows what is stored. A save that fails (an empty name, a name in
// use, a refused write) keeps the writer's edits in the fields and the list
// on their database, saying why in a bar (never a box: the save may be the
// one a click on another row made); the next save stores them. A copy or an
// addition stores them first, and while they are refused copies and adds
// nothing; the copy's dialog names the database as stored, also after a
// rename stored while it is open. The Close button
// saves the edits (the manager stays open when they are refused); the close
// control and Escape drop them; a database switch, or the close of the
// window that owns the manager, asks.
class DialogDbManager : public QDialog
{
    Q_OBJECT
public:
    DialogDbManager(QWidget *parent, int excludedDbid);

public Q_SLOTS:
    bool closeDialog();
    KvDbInfo *getChosenDatabase() const;

public:
    // Before something other than the writer closes the manager: asks
    // whether to save typed edits. False when the writer cancels or the
    // save was refused: the manager must stay.
    bool mayCloseUnasked();

private Q_SLOTS:
    void databaseSelectionChanged();
    bool copyDatabase();
    bool backupDatabase();
    bool deleteDatabase();
    bool addDbFromFile();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void initializeLayout();
    // False when the edits were refused (a name in use, a failed write).
    bool saveDbInfoChanges();
    // Chooses the shown database's row again, quietly: after a refused save
    // the list stays on the database whose edits the fields hold.
    void chooseShownRowAgain();
    bool hasPendingEdits() const;
    // Fills the list from the catalogue and chooses the row of `keep` when
    // it is listed, else the first row.
    void reloadList(const KvDbInfo *keep = nullptr);
    // The list shows the catalogue as it is, after the current event.
    void refillSoon();
    void showBackup(const KvDbInfo *info);
    // The record the chosen row was filled with; null when none is chosen.
    KvDbInfo *chosenRow() const;
    // The chosen row's database as the catalogue has it now. When it was
    // deleted elsewhere, says the command could not be `done` and refills
    // the list; null then and when nothing is chosen.
    KvDbInfo *chosenForCommand(const QString &done);
    // Tells that the shown database's edits could not be stored, as it was
    // deleted elsewhere, stops showing it and refills the list.
    void tellShownWent();

    KvDbInfo *m_shown = nullptr;
    // The stored name and description that the fields stand for (as shown,
    // or as last saved): what the writer changed differs from these.
    KeptText m_name;
    KeptText m_description;
    // The catalogue's record behind each row's id, as the list was filled.
    QHash<int, KvDbInfo *> m_listed;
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
