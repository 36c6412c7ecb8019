#include "model/kvprompt.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "storage/kvdbbuffer.h"

KvPrompt::KvPrompt(int id, const QString &text, int favorite, const QString &qualifierPre,
                   const QString &qualifierPost1, const QString &qualifierPost2)
    : m_favorite(favorite != 0)
    , m_id(id)
    , m_prompt(text)
    , m_qualifierPre(qualifierPre)
    , m_qualifierPost1(qualifierPost1)
    , m_qualifierPost2(qualifierPost2)
{
}

QList<KvBookmark *> *KvPrompt::getBookmarks()
{
    return m_bookmarks.get([this] {
        if (gpBuf)
            gpBuf->fillBookmarksForPrompt(this);
    });
}

QList<KvCategory *> *KvPrompt::getCategories()
{
    return m_categories.get([this] {
        if (gpBuf)
            gpBuf->fillCategoriesForPrompt(this);
    });
}

void KvPrompt::addBookmarkAssociation(int bookmarkId)
{
    if (gpBuf)
        m_bookmarks.add(gpBuf->getBookmark(bookmarkId));
}

void KvPrompt::addCategoryAssociation(int categoryId)
{
    if (gpBuf)
        m_categories.add(gpBuf->getCategory(categoryId));
}

bool KvPrompt::containsCategoryId(int categoryId)
{
    const QList<KvCategory *> *categories = getCategories();
    KvCategory *category = gpBuf ? gpBuf->getCategory(categoryId) : nullptr;
    if (!category)
        return false;
    const QList<KvCategory *> *children = category->getChildren();
    for (const KvCategory *mine : *categories) {
        if (mine && (mine->getId() == categoryId || KvLists::containsId(*children, mine->getId())))
            return true;
    }
    return false;
}
