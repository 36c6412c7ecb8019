#pragma once
#include "model/heapvalue.h"
#include "model/keptcode.h"
#include "model/kvlists.h"

#include <QString>
#include <QStringList>

class KvBookmark;
class KvCategory;
class KvTag;

// How an entry's timeline summary is made; stored as the text of its name.
enum JournalSummaryType { JST_PROMPT = 0, JST_FIRST = 1, JST_CUSTOM = 2 };

// One journal entry: title, date, summary, type and subtype, favourite flag,
// writing prompt, up to ten rich-text pages, and its tags, categories and
// bookmarks. The pages, the prompt and the three lists are not read with the
// row, nor the summary when the whole journal is read for its lists: each is
// fetched through the cache the first time it is asked for, and counts as
// fetched only when its read succeeded. A part whose read failed is read
// again when next asked for; until then it is listed by unreadValues, and a
// save does not write it over the stored one.
// Stored pages after the first ten (a journal from elsewhere may hold more)
// are held: read with the others, not shown, and stored again after the
// pages shown, so that no save loses them.
// A new entry carries id 0 until its first save gives it one.
class KvJournal
{
public:
    static constexpr int kMaxPages = 10;

    struct Page
    {
        QString title;
        QString description;
        QString content;
    };

    // An empty entry (importer, editor); its summary mode is the journal's
    // "timeline_summary_type" start-up value.
    KvJournal();
    // An entry read from a row of jnls.
    KvJournal(int id, const QString &title, const QString &summary, const QString &summaryType,
              const QString &date, int subtypeId, int favorite);
    // A new, unsaved entry.
    KvJournal(const QString &title, const QString &date, const QString &summary, const QString &summaryType,
              int subtypeId);

    // Exact, case-sensitive; any other text is the first-words mode.
    static JournalSummaryType summaryTypeFromText(const QString &text);
    // The stored name of a mode; empty for a value outside the three.
    static QString summaryTypeText(int type);

    // ---- Pages, indices 0 to 9 ----
    bool setPage(int index, const QString &title, const QString &description, const QString &content);
    QString getPageContent(int index); // loads the stored pages once
    QString getPageTitle(int index) const;
    QString getPageDescription(int index) const;
    int getPageCount() const { return m_pageCount; }
    void setPageCount(int count); // kept within 0 to 10
    // Appends an empty page and returns its index; -1 when the entry already
    // has ten pages.
    int addPage(const QString &title, const QString &description);
    // Later pages move up one place; the first held page, if any, becomes
    // the last page.
    void deletePage(int index);
    // The stored pages after the first ten, in page order; they come with
    // the others (getPageContent loads them).
    const QList<Page> &getHeldPages() const;
    void setHeldPages(const QList<Page> &pages) { details().heldPages = pages; }

    // ---- Tags, categories and bookmarks ----
    QList<KvTag *> *getTags();
    QList<KvCategory *> *getCategories();
    QList<KvBookmark *> *getBookmarks();
    void setTags(const QList<KvTag *> *tags);
    void setCategories(const QList<KvCategory *> *categories);
    void setBookmarks(const QList<KvBookmark *> *bookmarks);
    void addTagAssociation(int tagId);
    void addTagAssociation(KvTag *tag) { details().tags.add(tag); }
    void addCategoryAssociation(int categoryId);
    void addCategoryAssociation(KvCategory *category);
    void addBookmarkAssociation(int bookmarkId);
    void addBookmarkAssociation(KvBookmark *bookmark);
    // Room for that many more links (a read of a whole link table makes each list at its size).
    void reserveTagAssociations(qsizetype more) { details().tags.reserve(more); }
    void reserveCategoryAssociations(qsizetype more) { m_categories.reserve(more); }
    void clearTagAssociations()
    {
        if (m_details.get())
            details().tags.clear();
    }
    void clearCategoryAssociations() { m_categories.clear(); }
    bool containsTagId(int tagId);
    // True for the category itself and for its direct children.
    bool containsCategoryId(int categoryId);
    // The category names in list order, joined by ",".
    QString getCategoryString();
    // Entities that leave the cache leave the lists (null) or are replaced.
    void substituteTags(const QHash<KvTag *, KvTag *> &by)
    {
        if (m_details.get())
            details().tags.substitute(by);
    }
    void substituteCategories(const QHash<KvCategory *, KvCategory *> &by) { m_categories.substitute(by); }
    void substituteBookmarks(const QHash<KvBookmark *, KvBookmark *> &by)
    {
        if (m_details.get())
            details().bookmarks.substitute(by);
    }

    // ---- Retrieved flags ----
    bool contentsRetrieved() const { return m_contentsRetrieved; }
    void setContentsRetrieved(bool retrieved) { m_contentsRetrieved = retrieved; }
    bool promptRetrieved() const { return m_promptRetrieved; }
    void setPromptRetrieved(bool retrieved) { m_promptRetrieved = retrieved; }
    bool summaryRetrieved() const { return m_summaryRetrieved; }
    void setSummaryRetrieved(bool retrieved) { m_summaryRetrieved = retrieved; }
    // The parts whose last read failed, by name ("pages", "prompt", "tags",
    // "categories", "bookmarks"); empty when everything asked for was read.
    QStringList unreadValues() const;
    bool tagsRetrieved() const { return m_details.get() && m_details.get()->tags.retrieved(); }
    void setTagsRetrieved(bool retrieved) { details().tags.setRetrieved(retrieved); }
    bool categoriesRetrieved() const { return m_categories.retrieved(); }
    void setCategoriesRetrieved(bool retrieved) { m_categories.setRetrieved(retrieved); }
    bool bookmarksRetrieved() const { return m_details.get() && m_details.get()->bookmarks.retrieved(); }
    void setBookmarksRetrieved(bool retrieved) { details().bookmarks.setRetrieved(retrieved); }
    // The tag list as it is in memory, without loading it.
    const QList<KvTag *> &loadedTags() const;
    // The category list as it is in memory, without loading it.
    const QList<KvCategory *> &loadedCategories() const { return m_categories.items(); }

    // ---- Type and subtype ----
    void setJournalTypeId(int typeId);
    void setJournalSubtypeId(int subtypeId);
    int getIdSubtype() const;
    int getIdType() const { return m_idType; }
    const QString &getTypeName() const { return m_typeName; }
    const QString &getSubtypeName() const { return m_subtypeName; }
    // The type and subtype with the names the entry copied, to be put back
    // exactly as they were (a failed write that had moved the entry).
    struct Filing
    {
        int subtypeId = 0;
        int typeId = 0;
        QString subtypeName;
        QString typeName;
    };
    Filing filing() const { return {m_idSubtype, m_idType, m_subtypeName, m_typeName}; }
    void restoreFiling(const Filing &filing);

    // ---- Other fields ----
    QString getPrompt(); // fetched once
    // A prompt that was set is not fetched over; a stored prompt that could
    // not be read stays unread all the same.
    void setPrompt(const QString &prompt)
    {
        details().prompt = prompt;
        if (!m_promptFailed)
            m_promptRetrieved = true;
    }
    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    const QString &getTitle() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    const QString &getDate() const { return m_date; }
    void setDate(const QString &date) { m_date = date; }
    QString getSummary(); // fetched once where the row was read without it
    // As setPrompt: a set summary is not fetched over; one whose read
    // failed stays unread all the same.
    void setSummary(const QString &summary)
    {
        m_summary = summary;
        if (!m_summaryFailed)
            m_summaryRetrieved = true;
    }
    JournalSummaryType getSummaryType() const { return JournalSummaryType(m_summaryType.get()); }
    // Another mode replaces a stored text kept for the save; setting the
    // mode the entry has keeps it (the editor hands its mode back at every save).
    void setSummaryType(JournalSummaryType type) { m_summaryType.set(type); }
    // A mode the writer chose: stored by its name from now on, also where it
    // is the mode that a kept text reads as.
    void chooseSummaryType(JournalSummaryType type) { m_summaryType = KeptCode(type); }
    // What a save stores: the mode's name; a stored text that names no mode
    // (read as the first-words mode) exactly as stored, until another mode is set.
    QString getSummaryTypeText() const { return m_summaryType.storedText(summaryTypeText(m_summaryType.get())); }
    // Whether the stored mode text names none of the modes and is kept: the
    // stored summary was not made by any mode this program knows.
    bool isSummaryTypeKept() const { return m_summaryType.isKept(); }
    bool getFavorite() const { return m_favorite; }
    void setFavorite(bool favorite) { m_favorite = favorite; }

private:
    // The parts most entries of a large journal never have in memory: made
    // when first written (an entry opened, a journal's tags read for a filter).
    struct Details
    {
        QList<Page> pages; // grows to the highest slot used, at most ten
        QList<Page> heldPages;
        QString prompt;
        KvLazyList<KvBookmark> bookmarks;
        KvLazyList<KvTag> tags;
    };

    void resolveTypes(int subtypeId);
    void loadContents();
    Details &details() { return m_details.make(); }
    const Page *pageAt(int index) const; // null for a page not made

    KeptCode m_summaryType{JST_FIRST}; // a JournalSummaryType
    bool m_favorite = false;
    bool m_contentsRetrieved = false;
    bool m_contentsFailed = false;
    bool m_promptRetrieved = false;
    bool m_promptFailed = false;
    bool m_summaryRetrieved = true; // an entry made with its summary has it
    bool m_summaryFailed = false;
    int m_id = 0;
    int m_idSubtype = 0;
    int m_idType = 0;
    int m_pageCount = 0;
    QString m_date;
    QString m_subtypeName;
    QString m_summary;
    QString m_title;
    QString m_typeName;
    HeapValue<Details> m_details;
    KvLazyList<KvCategory> m_categories;
};
