#include "model/kvcategorypair.h"

KvPairCategories::KvPairCategories(int firstCategoryId, int secondCategoryId, KvJournal *firstJournal,
                                   KvJournal *secondJournal)
    : m_firstCategoryId(firstCategoryId)
    , m_secondCategoryId(secondCategoryId)
    , m_firstJournal(firstJournal)
    , m_secondJournal(secondJournal)
{
}
