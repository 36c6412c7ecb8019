#include "model/kvlinkedentry.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcontact.h"
#include "model/kvplace.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"

template<class Self>
QList<KvBookmark *> *KvLinkedEntry<Self>::getBookmarks()
{
    return m_bookmarks.get([this] { Self::fillBookmarks(static_cast<Self *>(this)); });
}

template<class Self>
QList<KvCategory *> *KvLinkedEntry<Self>::getCategories()
{
    return m_categories.get([this] { Self::fillCategories(static_cast<Self *>(this)); });
}

template<class Self>
void KvLinkedEntry<Self>::addBookmarkAssociation(int bookmarkId)
{
    if (gpBuf)
        m_bookmarks.add(gpBuf->getBookmark(bookmarkId));
}

template<class Self>
void KvLinkedEntry<Self>::addCategoryAssociation(int categoryId)
{
    if (gpBuf)
        m_categories.add(gpBuf->getCategory(categoryId));
}

template<class Self>
bool KvLinkedEntry<Self>::containsCategory(int categoryId)
{
    return KvLists::containsId(*getCategories(), categoryId);
}

template class KvLinkedEntry<KvPrompt>;
template class KvLinkedEntry<KvPlace>;
template class KvLinkedEntry<KvContact>;
