#pragma once
#include "model/itemdomains.h"
#include "widgets/helditem.h"

#include <QDialog>
#include <QList>

class KvCategory;
class QAction;
class QDialogButtonBox;
class QLabel;
class QMenuBar;
class QTreeWidget;
class QTreeWidgetItem;

// The category tree of the open journal. Manager mode ("Manage the
// Categories"): add, rename, delete and export categories. Selector mode
// ("Selected Categories"): the same, in a check-box tree from which the
// opener takes the ticked ids after OK. Every change is written at once
// through the cache and redraws the whole tree, collapsed and sorted by name;
// in selector mode the writer's ticks stay through it.
//
// Another window (a second category dialog) may change the categories
// meanwhile: each row stands for the category it was filled with. A command
// on a row whose category was deleted since says so, changes nothing and
// shows the tree as it is; such a category is never handed to the opener.
// A new or changed name the journal database refuses is said, with the
// reason, and asked for again with the name typed. The export says where
// the file went. Every open journal manager follows each change at once
// (KvDbBuffer::categoriesChanged), the one that opened the dialog among them.
class DialogTreeCategories : public QDialog
{
    Q_OBJECT
public:
    DialogTreeCategories(QWidget *parent, bool selectorMode);

    void setTopicDomain(TopicDomain domain) { m_topicDomain = domain; }
    TopicDomain topicDomain() const { return m_topicDomain; }

    // Empties and refills the tree for the mode (selector mode ticks the
    // selected ids), collapsed and sorted, and rebuilds the menu bar.
    void redisplayTree();
    // Selector mode: the check-box tree with these categories ticked; they
    // become the selected ids.
    void fillCategoryTree(const QList<KvCategory *> *categories);
    // The ticked ids: for each top-level item its ticked descendants (depth
    // first), then itself, leaving out categories deleted since the tree
    // showed them. Kept as the selected ids.
    QList<int> getSelectedCategoryIds();

public Q_SLOTS:
    bool categoriesWereModified() const { return m_modified; }
    void addRootCategory();
    void addChildCategory();
    void renameCategory();
    void deleteCategory();
    void exportCategories();
    void accept() override;
    void reject() override;

Q_SIGNALS:
    // The category file was written, to the path and with the description chosen.
    void categoriesExported(const QString &path, const QString &description);

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void createActions();
    void buildWindow();
    void buildMenuBar();
    void createCategoryUnder(int parentId, const QString &title, const QString &label);
    void exportCategoryFile(const QString &path, const QString &description);
    void storeGeometry() const;
    // A category was added, renamed or deleted.
    void noteChange();
    // The category the writer chose: the current item while it is selected,
    // never "All Categories"; null otherwise. Rename and delete act on it
    // only. See liveCategory().
    const QTreeWidgetItem *chosenCategory(const QString &done);
    // Whether the category `item` stands for is still there. When another
    // window deleted it since the tree showed it, says that the command could
    // not be `done` on it and shows the tree as it is (`item` goes).
    bool liveCategory(const QTreeWidgetItem *item, const QString &done);
    // Holds the cache's category behind every row, as the tree is filled now.
    void holdShownCategories();

    bool m_selectorMode;
    bool m_modified = false;
    QList<int> m_selectedIds;
    // The categories the item had when the tree was filled.
    QList<int> m_givenIds;
    HeldObjects<KvCategory> m_shownCategories; // the tree's, as it was filled last
    HeldObjects<KvCategory> m_givenCategories; // the item's, as the opener gave them
    TopicDomain m_topicDomain = TD_JOURNALS;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_infoLabel = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QAction *m_exportAct = nullptr;
    QAction *m_closeAct = nullptr;
    QAction *m_addChildAct = nullptr;
    QAction *m_deleteAct = nullptr;
    QAction *m_renameAct = nullptr;
    QAction *m_addRootAct = nullptr;
};
