#include "model/kvprompt.h"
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
{ }

void KvPrompt::fillBookmarks(KvPrompt *prompt)
{
    if (gpBuf)
        gpBuf->fillBookmarksForPrompt(prompt);
}

void KvPrompt::fillCategories(KvPrompt *prompt)
{
    if (gpBuf)
        gpBuf->fillCategoriesForPrompt(prompt);
}

bool KvPrompt::containsCategoryId(int categoryId)
{
    return KvCategory::listsIdOrChild(*getCategories(), categoryId);
}
