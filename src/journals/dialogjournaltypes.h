#pragma once
#include "widgets/helditem.h"
#include "widgets/refusal.h"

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
// refilled. Types marked for system use can be renamed but never deleted,
// nor can a type whose subtype is marked so (a bar in the dialog says why,
// before anything is asked); the entries of a deleted type or subtype move
// to the default subtype.
//
// Another window (a second types dialog) may change the types meanwhile:
// each row stands for the type it was filled with, and a command on a row
// whose type was deleted since says so, changes nothing and shows the
// types as they are. A rename offers the stored name. A new or changed name
// the journal database refuses is said, with the reason, and asked for
// again with the name typed.
//
// Every open journal manager lists its entries anew after each change
// (KvDbBuffer::journalTypesChanged), so that the entries show their type
// and subtype as they are now.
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
    // null: rename and delete act on nothing else. See liveType().
    const KvTypeJournal *chosenType(const QString &done);
    // The record `item` stands for, as the cache has it now. When another
    // window deleted it since the tree showed it, says that the command
    // could not be `done` on it, shows the types as they are, and gives null.
    const KvTypeJournal *liveType(const QTreeWidgetItem *item, const QString &done);
    // A type's name as the tree shows it: a system default marked "*".
    static QString shownName(const KvTypeJournal *type);
    // Why the type cannot be deleted, though the system does not use it
    // itself: a type whose subtype the system uses, or a subtype (or a type
    // with subtypes) when no subtype is the default that takes the entries.
    // Empty when nothing keeps it.
    static Refusal whyKept(const KvTypeJournal *type, bool topLevel);
    void storeGeometry() const;

    HeldObjects<KvTypeJournal> m_shownTypes; // the tree's, as it was filled
    QTreeWidget *m_tree = nullptr;
    QLabel *m_infoLabel = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QAction *m_addChildAct = nullptr;
    QAction *m_deleteAct = nullptr;
    QAction *m_renameAct = nullptr;
    QAction *m_addRootAct = nullptr;
};
