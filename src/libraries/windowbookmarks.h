#pragma once
// The bookmark manager and the bookmark picker: the library manager frame
// with the details of one bookmark (name, location, description, favourite
// flag, categories, and the prompts and journal entries that use it).
//
// Manager mode (BookmarkDomain BD_NONE): opened from the journal manager; it
// lowers KvWindowCounts::countWindowBookmarks when it closes (the journal
// manager raises it). Select mode (every other domain): a picker for the
// window that asked. Its insert button hands the bookmark shown in the
// details to the asker and closes the picker. The asker receives it through a
// slot it declares (see OwnerCallback), by domain:
//   BD_JOURNAL  WindowJEdit        addBookmarkAssociation(KvBookmark*)
//   BD_PROMPT   WindowPrompts      addBookmark(KvBookmark*)
//   BD_RECORD   WindowMgrArchives  addBookmarkAssociation(KvBookmark*, int row)
//               TodoTabRecord      addBookmarkAssociation(KvBookmark*, int row)
//                                  (the to-do manager's record form)
//   BD_CONTACT  WindowContacts     addBookmark(KvBookmark*)
//   BD_PLACE    WindowPlaces       addBookmark(KvBookmark*)
// For records the asker sets the picker's "recordRow" property after opening
// it; the row comes back with the bookmark. The bookmark goes only to the
// asker as it was when it asked (ChoiceRequest): still open, in the same
// journal database, showing the same item (entry, prompt, contact, place or
// record); otherwise the picker says why and stays open. An asker without the
// slot receives nothing. A slot that returns bool may refuse the bookmark
// (the asker shows no item to take it): the picker says so and stays open.
//
// The same bookmark may be shown in other bookmark windows too: a save stores
// the fields the writer changed in this window since it showed the bookmark
// (or since its own last save) and leaves every other field as the bookmark
// holds it then, another window's newer value included; a field that both
// changed is asked about (SaveMerge). After the save the details show what
// was stored. A refused save says why and keeps the writer's changes; a
// refused automatic save also keeps the window on the bookmark (see
// LibraryManagerFrame), and a picker whose save was refused stays open and
// hands nothing back.
//
// A bookmark that another window deleted while the details showed it (with
// its folder or library, perhaps) is never saved again, neither into a newer
// bookmark that took its id nor as a new one: "Save Bookmark" says so, as do
// the automatic save and the close when the details held changes, and the
// window then shows what remains. A picker hands no such bookmark back.
#include "libraries/librarymanagerframe.h"
#include "model/itemdomains.h"
#include "widgets/choicerequest.h"
#include "widgets/kepttext.h"

class KvBookmark;
class KvCategory;
class ListCategories;

namespace Ui {
class BookmarkDetails;
}

class WindowBookmarks : public LibraryManagerFrame
{
    Q_OBJECT
    Q_PROPERTY(int recordRow READ recordRow WRITE setRecordRow)
public:
    // `asker` is the window a picker hands the bookmark to; not owned.
    WindowBookmarks(QWidget *asker, BookmarkDomain domain);
    ~WindowBookmarks() override;

    BookmarkDomain domain() const { return m_domain; }
    int recordRow() const { return m_recordRow; }
    void setRecordRow(int row) { m_recordRow = row; }
    int currentBookmarkId() const { return m_currentBookmarkId; }
    QString editState() const { return m_editState; }

    // Whether the details differ from what they showed of the bookmark (or
    // last stored), or the category chooser was accepted since; false once
    // the shown bookmark was deleted in another window (nothing can be saved).
    bool detailsWereModified();
    // Stores the details: a new bookmark when none is shown (or after "New
    // Bookmark"), else the shown one; `store` false only copies into the cache.
    // Nothing is stored for an id the cache no longer holds, nor for the
    // shown bookmark once another window deleted it. False when the journal
    // database refused the write (the writer is told why).
    bool saveBookmark(int id, bool store);

public Q_SLOTS:
    void saveBookmark();
    void newBookmark();
    void deleteBookmark();
    void openURL();
    void insertBookmark();
    void importBookmarks();
    void exportBookmarks();
    // The category chooser of the details was accepted (ListCategories calls it).
    void setCategoriesChanged();

protected:
    QWidget *createDetailsArea() override;
    PendingSave saveExistingChanges() override;
    int shownItemId() const override { return m_currentBookmarkId; }
    void clearDetails() override;
    void disableDetails(bool disabled) override;
    bool loadDetails(int itemId) override;
    void newItem() override { newBookmark(); }
    void deleteItem() override { deleteBookmark(); }
    void importItems() override { importBookmarks(); }
    void exportItems() override { exportBookmarks(); }
    void insertItem() override { insertBookmark(); }
    void markDetailsUnmodified() override { setWidgetsUnmodified(); }
    // Changed details are saved, dropped or kept open for, as the writer answers.
    bool settleChangesOnClose() override;

private:
    void setWidgetsUnmodified();
    // Puts the texts into the fields, as unedited.
    void showTexts(const QString &name, const QString &location, const QString &description);
    // A new bookmark of the details; false when the database refused it.
    bool createFromDetails();
    void showBookmark(KvBookmark *bookmark);
    // Whether the writer changed the details since they showed the bookmark
    // or stored it (see detailsWereModified()).
    bool detailsWereEdited() const;
    // The details stand for what the bookmark holds now (after a save or a
    // creation): a field that shows it already keeps the writer's cursor,
    // another shows the stored value.
    void renewDetails(KvBookmark *bookmark);
    // Whether another window deleted the shown bookmark since it was shown.
    bool shownBookmarkWasDeleted() const;
    // Says so when the details hold changes (`always`: also without), then
    // empties and disables them.
    void dropDeletedBookmark(bool always);

    std::unique_ptr<Ui::BookmarkDetails> details;
    ListCategories *m_categoryList = nullptr;
    ChoiceRequest m_request; // of the asker, in select mode
    BookmarkDomain m_domain;
    int m_recordRow = -1;
    int m_currentBookmarkId = -1;
    KvBookmark *m_bookmark = nullptr; // the cache's object shown: a newer bookmark may take its id
    QString m_editState = QStringLiteral("NEW");
    bool m_modified = false;               // the category chooser was accepted since the last save
    bool m_favoriteShown = false;          // as shown or last stored
    QList<KvCategory *> m_categoriesShown; // as shown or last stored
    // The stored texts until the writer changes them (a line field ends at
    // 32,767 characters, a text field writes line breaks its own way).
    KeptText m_name;
    KeptText m_location;
    KeptText m_description;
};
