#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "storage/kvdbbuffer.h"

KvBookmark::KvBookmark(int id, const QString &name, const QString &description, const QString &url, bool favorite)
    : m_favorite(favorite)
    , m_id(id)
    , m_description(description)
    , m_name(name)
    , m_url(url)
{ }

QList<KvCategory *> *KvBookmark::getCategories()
{
    return m_categories.get([this] {
        if (gpBuf)
            gpBuf->fillCategoriesForBookmark(this);
    });
}

QList<KvJournal *> *KvBookmark::getJournals()
{
    return m_journals.get([this] {
        if (gpBuf)
            gpBuf->fillJournalsForBookmark(this);
    });
}

QList<KvPrompt *> *KvBookmark::getPrompts()
{
    return m_prompts.get([this] {
        if (gpBuf)
            gpBuf->fillPromptsForBookmark(this);
    });
}

QList<RcTemplateInstance *> *KvBookmark::getTemplateInstances()
{
    return m_records.get([this] {
        if (gpBuf)
            gpBuf->fillTemplateInstancesForBookmark(this);
    });
}

void KvBookmark::addCategoryAssociation(int categoryId)
{
    if (gpBuf)
        m_categories.add(gpBuf->getCategory(categoryId));
}

void KvBookmark::addJournalAssociation(int journalId)
{
    if (gpBuf)
        m_journals.add(gpBuf->findJournal(journalId));
}

void KvBookmark::addPromptAssociation(int promptId)
{
    if (gpBuf)
        m_prompts.add(gpBuf->getPrompt(promptId));
}

bool KvBookmark::containsCategory(int categoryId)
{
    return KvLists::containsId(*getCategories(), categoryId);
}
