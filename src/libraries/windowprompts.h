#pragma once
// The prompt manager: one prompt library at a time, with its collections and
// their subcollections (two fixed levels) and the prompts of the chosen
// subcollection. The collection's (or subcollection's) three labels caption
// the three qualifiers of its prompts. The details area edits the selected
// prompt: text, qualifiers, favourite flag, categories and bookmarks.
//
// Manager mode: opened from the journal manager. Insert mode: opened by an
// entry editor; the Insert Prompt button composes the shown prompt with its
// qualifiers, hands the text to that editor (WindowJEdit::setPrompt) and
// closes the window.
//
// Pending changes of the shown prompt, and a prompt typed into the empty
// details, are saved before another prompt, subcollection, filter or library
// is shown. Items are found again by id. Commands with nothing chosen do
// nothing; deletes say what goes with them and change the window only when
// the cache reports success. Closing the window drops unsaved changes. A
// prompt, or the subcollection of a new one, deleted in another window is
// never stored again: the save says so and the window stops showing it.
#include "app/windowmain.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class KvBookmark;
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

class WindowPrompts : public WindowMain
{
    Q_OBJECT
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
    // Whether the details differ from the stored prompt (or hold a typed one).
    bool detailsWereModified();
    // Stores the details into the prompt `id`, or as a new prompt of the
    // current subcollection when none is shown; `select` makes a new prompt's
    // row current.
    void savePrompt(int id, bool select);
    void clearPrompt();
    void disablePromptAttributeWidgets(bool disabled);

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
    void showPrompt(KvPrompt *prompt);
    // Saves the shown prompt when it was changed; returns whether it saved.
    bool savePendingPrompt(bool selectNew);
    void markDetailsUnmodified();
    // The details' values, to tell the writer's changes from what was shown
    // once the stored prompt is gone.
    QStringList detailsShown() const;
    // The prompt of the id; `gone` tells a prompt deleted meanwhile (in
    // another prompt manager) from one that could not be read.
    static KvPrompt *findPrompt(int id, bool *gone);
    // Lets go of a prompt deleted meanwhile: its row leaves the list and the
    // details empty; with `tell`, a message says the changes were not stored.
    void forgetDeletedPrompt(int id, bool tell);
    // When the current subcollection was deleted meanwhile: says so under
    // `what`, empties the details and shows what is left. Returns whether it was.
    bool dropDeletedSubcollection(const QString &what);
    QListWidgetItem *promptRow(int id) const;
    // Refills a combo box without running its handler, then makes the item
    // with the id current (the first item when it is gone) and runs the handler once.
    void refillCollections(int selectId);
    void refillSubcollections(int selectId);
    // Drops a library that was deleted meanwhile; returns the open library.
    KvLibraryPrompt *checkOpenLibrary();
    void reportFailure(const QString &what);

    std::unique_ptr<Ui::WindowPrompts> ui;
    QPointer<WindowJEdit> m_editor;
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
    bool m_loadingContent = false;
    QStringList m_detailsAtLoad; // detailsShown() when last shown or stored
    ListPrompts *m_promptList = nullptr;
    ListCategories *m_categoryList = nullptr;
    ListBookmarks *m_bookmarkList = nullptr;
};
