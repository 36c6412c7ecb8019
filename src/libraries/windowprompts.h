#pragma once
// The prompt manager: one prompt library at a time, with its collections and
// their subcollections (two fixed levels) and the prompts of the chosen
// subcollection. A collection's own prompts, and those of subcollections
// nested deeper, which an imported file may hold, have rows of the
// subcollection box as well (KvDbBuffer::loadPromptSubcollections): every
// prompt stored is listed somewhere. The collection's (or subcollection's) three labels caption
// the three qualifiers of its prompts. The details area edits the selected
// prompt: text, qualifiers, favourite flag, categories and bookmarks.
//
// Manager mode: opened from the journal manager. Insert mode: opened by an
// entry editor; the Insert Prompt button composes the shown prompt with its
// qualifiers, hands the text to that editor (WindowJEdit::setPrompt) and
// closes the window. The text goes only to the editor as it was when it
// asked (ChoiceRequest): still open, in the same journal database, on the
// same entry; otherwise the window says why and stays open.
//
// Pending changes of the shown prompt, and a prompt typed into the empty
// details, are saved before another prompt, collection, subcollection,
// filter or library is shown, before a new prompt and before a collection or
// subcollection is deleted. When the database refuses that save (or the
// prompt's categories or bookmarks), the writer is told why and the window
// stays where it was: the boxes, the filter and the list's row go back to
// what they were, and the details keep the writer's changes for the next
// save. The same prompt may be shown in another prompt manager: a save
// stores the fields the writer changed in this window since it showed the
// prompt (or since its own last save) and leaves every other field as the
// prompt holds it then; a field that both changed is asked about
// (SaveMerge). After the save the details show what was stored; categories
// or bookmarks the database refused stay ticked for the next save, which the
// writer is told with the database's reason, on every path to a save.
// Items are found again by id. Commands with nothing chosen do nothing;
// deletes say what goes with them and change the window only when the cache
// reports success. Closing the window with changed details asks whether to
// store them. A prompt, or the subcollection of a new one, deleted in
// another window is never stored again: the save says so and the window
// stops showing it.
//
// The qualifier labels are read again whenever the window is activated or
// shows a prompt: another window's Properties may have changed them.
//
// The library, the collections and subcollections, the filter category and
// the prompts are held by their cache objects as well as their ids
// (HeldItem): one that another window deleted stays deleted for this window
// even when a newer one takes its id. A command on a collection or
// subcollection (or the library) that went says so, changes nothing and
// shows what remains; a category filter whose category went is dropped, and
// the list shows every prompt of the subcollection again.
#include "app/windowmain.h"
#include "base/savemerge.h"
#include "widgets/choicerequest.h"
#include "widgets/helditem.h"
#include "widgets/kepttext.h"
#include "widgets/refusal.h"

#include <QStringList>

#include <memory>

class KvBookmark;
class KvCategory;
class KvCollectionPrompt;
class KvLibraryPrompt;
class KvPrompt;
class ListBookmarks;
class ListCategories;
class ListPrompts;
class QListWidgetItem;
class QTreeWidgetItem;
class WindowJEdit;

namespace Ui {
class WindowPrompts;
}

class WindowPrompts : public WindowMain, public ChoiceAsker
{
    Q_OBJECT
    Q_INTERFACES(ChoiceAsker)
public:
    // Insert mode for the editor (null: manager mode).
    explicit WindowPrompts(WindowJEdit *editor);
    ~WindowPrompts() override;

    bool isInsertMode() const { return m_insertMode; }
    KvLibraryPrompt *openLibrary();
    int currentCollectionId() const { return m_currentCollectionId; }
    int currentSubcollectionId() const { return m_currentSubcollectionId; }
    int currentPromptId() const { return m_currentPromptId; }
    int categoryFilterId() const { return m_categoryFilterId; }

    // The text the Insert Prompt button hands to the editor: the pre
    // qualifier joined to the prompt, then "\n-" and the first post qualifier
    // and " (" second ")" when they are not empty.
    static QString composePrompt(const QString &pre, const QString &prompt, const QString &post1, const QString &post2);

    // The content step: title, category filter, first collection and its
    // first subcollection of the open library.
    void initializeContent();
    // Whether the details differ from what they showed of the prompt or
    // last stored (or hold a typed one).
    bool detailsWereModified();
    // Stores the details into the prompt `id` (see above), or as a new
    // prompt of the current subcollection when none is shown; `select` makes
    // a new prompt's row current. False when the database refused the
    // prompt, its categories or its bookmarks (the writer was told why and
    // the details keep the changes); true when stored, when there was
    // nothing to store, and when the prompt went elsewhere (which was told).
    bool savePrompt(int id, bool select);
    void clearPrompt();
    void disablePromptAttributeWidgets(bool disabled);

    // The prompt the details show, for the bookmark picker that its bookmark
    // list opens.
    Target choiceTarget() const override;

public Q_SLOTS:
    void createNewPrompt();
    // The bookmark picker opened from the bookmark list hands its choice here.
    void addBookmark(KvBookmark *bookmark);

private Q_SLOTS:
    void changedCollectionSelection(int index);
    void changedPromptsSelection();
    void changedSubcollectionSelection(int index);
    void changedTopicTreeItem(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void clickedAllTopics(bool checked);
    void clickedFavoritesOnlyCheckbox();
    void deletePrompt();
    void deletePromptCollection();
    void deletePromptLibrary();
    void deletePromptSubcollection();
    void exportPrompts();
    void importPrompts();
    void insertPrompt();
    void newPromptCollection();
    void newPromptLibrary();
    void newPromptSubcollection();
    void openPromptLibrary();
    void propertiesPromptCollection();
    void propertiesPromptSubcollection();
    void savePrompt();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Construction
    void finishConstructor();
    void createActions();
    void createMenus();
    void setupToolBar();
    void initializeLayout();
    void initializeConnections();

    // Browsing
    void redisplayPromptList();
    void enterNoSubcollectionState();
    void enterNoCollectionState();
    void setQualifierLabels(const KvCollectionPrompt *subcollection, const KvCollectionPrompt *collection);
    // Whose labels a blank label of the subcollection shows: the one it is
    // nested in, or, for the collection's own prompts, the collection's.
    const KvCollectionPrompt *labelParent(const KvCollectionPrompt *subcollection) const;
    // Whether the subcollection box has the row of the collection's own
    // prompts chosen: the subcollection commands have no subcollection then.
    bool showsCollectionItself() const;
    // The labels of the current subcollection as stored now.
    void refreshQualifierLabels();
    void showPrompt(KvPrompt *prompt);
    // Saves the shown prompt when it was changed; false when the database
    // refused (see savePrompt()): the window must stay where it is.
    bool savePendingPrompt(bool selectNew);
    // After a refused save: the collection and subcollection boxes and the
    // list's row are those of the prompt the details show again; no handler runs.
    void stayOnShownPrompt();
    // The details count as unchanged: what they hold now is what they stand for.
    void markDetailsUnmodified();

    // The values of the details, as a save merges them field by field.
    struct PromptValues
    {
        QString text;
        QString pre;
        QString post1;
        QString post2;
        bool favorite = false;
        QList<KvCategory *> categories;
        QList<KvBookmark *> bookmarks;

        static PromptValues of(KvPrompt *prompt);
        // The fields, the three qualifiers named as the labels beside them
        // name them (a blank one by its default name).
        static QList<MergedField<PromptValues>> fields(const QStringList &qualifierNames = {});
    };
    // The details as the writer left them (a text not edited is the stored one).
    PromptValues detailsValues() const;
    // Whether the writer changed the details since they showed the prompt or stored it.
    bool detailsWereEdited() const;
    // After a save: the details stand for `stored` (the prompt as it holds
    // now); a list whose store was refused keeps the writer's ticks, so
    // that it still counts as a change.
    void renewDetails(const PromptValues &stored, bool keepCategories, bool keepBookmarks);
    // Stores the lists that differ from `now`; says which were refused.
    void storeLinks(int id, const PromptValues &values, const PromptValues &now, bool *categoriesRefused,
                    bool *bookmarksRefused);
    // The details' texts as the writer left them: a text not edited is the
    // stored one, exactly. Text, pre qualifier, post qualifiers 1 and 2.
    QString shownText() const;
    QString shownPre() const;
    QString shownPost1() const;
    QString shownPost2() const;
    // Puts the texts of a prompt (or empty ones) into the details.
    void showTexts(const QString &text, const QString &pre, const QString &post1, const QString &post2);
    // The prompt of the id; `gone` tells a prompt deleted meanwhile (in
    // another prompt manager, also when a newer prompt has taken its id
    // since the details or the list showed it) from one that could not be read.
    KvPrompt *findPrompt(int id, bool *gone) const;
    // Holds the prompts the list shows now.
    void holdListedPrompts();
    // Lets go of a prompt deleted meanwhile: its row leaves the list and the
    // details empty; with `tell`, a message says the changes were not stored.
    void forgetDeletedPrompt(int id, bool tell);
    // When the current subcollection was deleted meanwhile: says so under
    // `what` (in a bar of the window for a save, which may be one the window
    // made by itself; in a box for the command New), empties the details and
    // shows what is left. Returns whether it was.
    enum class Asked { Save, NewPrompt };
    bool dropDeletedSubcollection(const QString &what, Asked asked = Asked::Save);
    // Whether the collection or subcollection `id`, shown as `name`, went
    // meanwhile; if so, says that the `kind` could not be `done` and shows
    // what remains.
    bool collectionWentElsewhere(int id, const QString &kind, const QString &name, const QString &done);
    // The collections and subcollections as they are now; the current
    // collection stays chosen while it is there.
    void showWhatRemains();
    // A filter by a category that went is dropped: every prompt shows.
    void dropCategoryFilterThatWent();
    // Fills the category tree, its handler not running, and holds its categories.
    void loadCategoryTree();
    QListWidgetItem *promptRow(int id) const;
    // Refills a combo box without running its handler, then makes the item
    // with the id current (the first item when it is gone) and runs the handler once.
    void refillCollections(int selectId);
    void refillSubcollections(int selectId);
    // Drops a library that was deleted meanwhile; returns the open library.
    KvLibraryPrompt *checkOpenLibrary();
    // The same for a command that needs the library: one that went is named
    // in a message first (the command is not done).
    KvLibraryPrompt *libraryForCommand();
    // A write the journal database refused, with its reason; reportFailure()
    // tells it as a bar in the window, reportStored() takes that bar away
    // once a store worked.
    static Refusal failure(const QString &what);
    void reportFailure(const QString &what);
    void reportStored();
    // Tells (a bar) that a store was not made as a read failed, with the
    // database's reason.
    void reportUnread(const QString &what);

    std::unique_ptr<Ui::WindowPrompts> ui;
    ChoiceRequest m_editorRequest; // insert mode: of the entry editor
    bool m_insertMode;
    KvLibraryPrompt *m_library = nullptr;
    int m_libraryId = -1;
    int m_currentCollectionId = 0;
    QString m_currentCollectionName;
    int m_currentSubcollectionId = 0;
    QString m_currentSubcollectionName;
    int m_currentPromptId = -1;
    int m_categoryFilterId = 0;
    QString m_categoryFilterName;
    QStringList m_qualifierNames;      // as the three labels show them, unshortened
    PromptValues m_shown;              // what the details showed of the prompt, or last stored
    KvPrompt *m_shownPrompt = nullptr; // the cache's prompt the details show
    // The stored texts until the writer changes them (a line field ends at
    // 32,767 characters, a text field writes line breaks its own way).
    KeptText m_keptText;
    KeptText m_keptPre;
    KeptText m_keptPost1;
    KeptText m_keptPost2;
    HeldObjects<KvCollectionPrompt> m_shownCollections; // both boxes', as they were filled
    HeldObjects<KvCategory> m_shownCategories;          // the category tree's
    HeldObjects<KvPrompt> m_listedPrompts;              // the prompt list's
    ListPrompts *m_promptList = nullptr;
    ListCategories *m_categoryList = nullptr;
    ListBookmarks *m_bookmarkList = nullptr;
};
