#pragma once
#include "model/itemdomains.h"
#include "model/kvlists.h"

#include <QString>

class KvCategory;
class KvJournal;
class KvPrompt;
class RcTemplateInstance;

// A named location (row of bookmarks) kept in the bookmark libraries and
// attached to entries, prompts, contacts, places and records. Its categories
// and the entries and prompts that link it are filled through the cache on
// first use. A bookmark does not know its collection: the collection holds it.
class KvBookmark
{
public:
    KvBookmark() = default;
    KvBookmark(int id, const QString &name, const QString &description, const QString &url, bool favorite);

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString getDescription() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString getUrl() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    bool getFavorite() const { return m_favorite; }
    void setFavorite(bool favorite) { m_favorite = favorite; }

    // ---- The bookmark's own lists ----
    QList<KvCategory *> *getCategories();
    QList<KvJournal *> *getJournals();
    QList<KvPrompt *> *getPrompts();
    // Records that refer to the bookmark: the cache adds none.
    QList<RcTemplateInstance *> *getTemplateInstances();
    void clearCategoryAssociations() { m_categories.clear(); }
    void clearPromptAssociations() { m_prompts.clear(); }
    void addCategoryAssociation(int categoryId);
    void addCategoryAssociation(KvCategory *category) { m_categories.add(category); }
    void addJournalAssociation(int journalId);
    void addPromptAssociation(int promptId);
    // True for exactly this category (children do not count).
    bool containsCategory(int categoryId);
    bool categoriesRetrieved() const { return m_categories.retrieved(); }
    // The lists a save writes whose last read failed ("categories").
    QStringList unreadValues() const
    {
        return m_categories.readFailed() ? QStringList{QStringLiteral("categories")} : QStringList();
    }
    bool journalsRetrieved() const { return m_journals.retrieved(); }
    bool promptsRetrieved() const { return m_prompts.retrieved(); }
    // Entities that leave the cache leave the lists (null) or are replaced.
    void substituteCategories(const QHash<KvCategory *, KvCategory *> &by) { m_categories.substitute(by); }
    void substituteJournals(const QHash<KvJournal *, KvJournal *> &by) { m_journals.substitute(by); }
    void substitutePrompts(const QHash<KvPrompt *, KvPrompt *> &by) { m_prompts.substitute(by); }

private:
    bool m_favorite = false;
    int m_id = -1;
    QString m_description;
    QString m_name;
    QString m_url;
    KvLazyList<KvCategory> m_categories;
    KvLazyList<KvJournal> m_journals;
    KvLazyList<KvPrompt> m_prompts;
    KvLazyList<RcTemplateInstance> m_records;
};
