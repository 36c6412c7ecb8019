#pragma once
#include "model/itemdomains.h"

#include <QList>
#include <QListWidget>

#include <functional>

class KvBookmark;
class QAction;

// The bookmarks of one item (an entry in the entry editor, a prompt, a
// contact or a place): one row per bookmark (its name; the id under
// Qt::UserRole), the same bookmarks in bookmarkList for the owner to store
// when it saves. Opens a bookmark's location after a question, adds one
// through the bookmark window in select mode and removes one after a question.
class ListBookmarks : public QListWidget
{
    Q_OBJECT
public:
    // Makes and shows a bookmark window in select mode for the owner; it
    // hands the chosen bookmark back to the owner, which adds it here.
    using PickerFactory = std::function<void(QWidget *owner, BookmarkDomain domain)>;
    static void setBookmarkPicker(PickerFactory factory);

    ListBookmarks(QWidget *owner, BookmarkDomain domain);

    void addBookmarkItem(KvBookmark *bookmark);
    // Shows the stored bookmarks of an entry or a prompt; returns how many,
    // -1 when there is no such item (the list stays empty).
    int loadBookmarkList(int itemId, MainItemType kind);
    void clearAll();
    bool isModified() const { return modified; }
    BookmarkDomain domain() const { return m_domain; }

    // Read directly by the owner; the owner also clears modified.
    QList<KvBookmark *> bookmarkList;
    bool modified = false;

public Q_SLOTS:
    // Opens the current row's bookmark after a question; one that another
    // window deleted meanwhile is not opened (nor a newer bookmark that took
    // its id), and the writer is told so.
    void openBookmark();
    void selectBookmark();
    // Unlinks the chosen bookmark (its row current and selected) after a
    // question; nothing without one.
    void removeBookmark();
    void itemDoubleClicked(const QModelIndex &index);

private:
    void appendRow(KvBookmark *bookmark);

    QWidget *m_owner;
    BookmarkDomain m_domain;
    QAction *m_openAct;
    QAction *m_addAct;
    QAction *m_removeAct;
};
