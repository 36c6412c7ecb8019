#pragma once
#include <QTreeView>

class KvJournal;
class QAction;

// The entry list of a journal manager. A click (or the keys of RowKeys) previews the
// entry, a double-click opens it; the context menu makes a new entry, opens
// the current one or deletes the chosen one (current and selected, see
// ChosenRow; with none it says so). The entry id is read from column 0 of the
// row (ModelSortedList::ListIdRole) and the owner window is called back by name.
class ViewJournals : public QTreeView
{
    Q_OBJECT
public:
    explicit ViewJournals(QWidget *owner);

    // The id of the entry in the index's row, 0 for none.
    static int journalIdAt(const QModelIndex &index);
    // The cached entry the row was made from; null when the list holds none.
    static KvJournal *entryMadeFrom(const QModelIndex &index);

public Q_SLOTS:
    void journalItemSingleClicked(const QModelIndex &index);
    void journalItemDoubleClicked(const QModelIndex &index);
    void openJournalEntry();
    void newJournalEntry();
    void deleteJournalEntry();
    // Has the owner refresh its list (called by an entry editor as it closes).
    void updateDisplay(bool reload);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Whether the entry of the row was deleted in another window (a newer
    // entry may have its id): the writer is told that the command (`done`:
    // "opened", "deleted") did nothing, and the owner lists what remains.
    bool entryWent(const QModelIndex &index, const QString &done);

    QWidget *m_owner;
    QAction *m_newAct = nullptr;
    QAction *m_openAct = nullptr;
    QAction *m_deleteAct = nullptr;
};
