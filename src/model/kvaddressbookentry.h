#pragma once
#include "model/kvlists.h"

#include <QString>

class KvBookmark;
class KvCategory;

// What places and contacts share: an id, notes, a favourite mark, three
// phone and three e-mail slots, categories and bookmarks. Each group is
// filled through the cache on first use, by Self's static fills
// (fillPhones, fillEmails, fillBookmarks, fillCategories). Instantiated for
// KvPlace and KvContact only.
template<class Self>
class KvAddressBookEntry
{
public:
    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString getNotes() const { return m_notes; }
    void setNotes(const QString &notes) { m_notes = notes; }
    bool getFavorite() const { return m_favorite; }
    void setFavorite(bool favorite) { m_favorite = favorite; }

    // ---- Bookmarks and categories: the entry's own lists ----
    QList<KvBookmark *> *getBookmarks();
    QList<KvCategory *> *getCategories();
    void clearBookmarkAssociations() { m_bookmarks.clear(); }
    void clearCategoryAssociations() { m_categories.clear(); }
    void addBookmarkAssociation(int bookmarkId);
    void addBookmarkAssociation(KvBookmark *bookmark) { m_bookmarks.add(bookmark); }
    void addCategoryAssociation(int categoryId);
    void addCategoryAssociation(KvCategory *category) { m_categories.add(category); }
    // True for exactly this category (children do not count).
    bool containsCategory(int categoryId);
    bool bookmarksRetrieved() const { return m_bookmarks.retrieved(); }
    bool categoriesRetrieved() const { return m_categories.retrieved(); }
    bool phonesRetrieved() const { return m_phonesRetrieved; }
    bool emailsRetrieved() const { return m_emailsRetrieved; }
    // Entities that leave the cache leave the lists (null) or are replaced.
    void substituteBookmarks(const QHash<KvBookmark *, KvBookmark *> &by) { m_bookmarks.substitute(by); }
    void substituteCategories(const QHash<KvCategory *, KvCategory *> &by) { m_categories.substitute(by); }

protected:
    KvAddressBookEntry() = default;
    KvAddressBookEntry(int id, const QString &notes)
        : m_id(id)
        , m_notes(notes)
    {
    }
    // Slots 0 to 2. One read fills all three; a setter loads them first, so
    // the slots it leaves alone keep their stored values.
    QString phone(int slot);
    void setPhone(int slot, const QString &value);
    QString email(int slot);
    void setEmail(int slot, const QString &value);

private:
    void loadPhones();
    void loadEmails();

    bool m_favorite = false;
    bool m_phonesRetrieved = false;
    bool m_emailsRetrieved = false;
    int m_id = -1;
    QString m_notes;
    QString m_phones[3];
    QString m_emails[3];
    KvLazyList<KvBookmark> m_bookmarks;
    KvLazyList<KvCategory> m_categories;
};
