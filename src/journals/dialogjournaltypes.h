#pragma once
#include <QDialog>

class KvTypeJournal;
class QAction;
class QDialogButtonBox;
class QLabel;
class QMenuBar;
class QTreeWidget;
class QTreeWidgetItem;

// The journal types (parent id 0) and their subtypes: add, rename and delete,
// each written at once through the cache, after which the whole tree is
// refilled. Types marked for system use can be renamed but never deleted;
// the entries of a deleted subtype move to the default subtype.
class DialogJournalTypes : public QDialog
{
    Q_OBJECT
public:
    explicit DialogJournalTypes(QWidget *parent);

public Q_SLOTS:
    void addRootType();
    void addChildType();
    void renameType();
    void deleteType();
    void accept() override;
    void reject() override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void createActions();
    void buildWindow();
    void buildMenuBar();
    void refill();
    // The record of the item the writer chose (current and selected), or
    // null: rename and delete act on nothing else.
    const KvTypeJournal *chosenType() const;
    void storeGeometry() const;

    QTreeWidget *m_tree = nullptr;
    QLabel *m_infoLabel = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QAction *m_addChildAct = nullptr;
    QAction *m_deleteAct = nullptr;
    QAction *m_renameAct = nullptr;
    QAction *m_addRootAct = nullptr;
};
