#pragma once
#include <QObject>

class KvJournal;

// One result of the category pattern analysis: a category of an earlier
// entry paired with a category of a later one. Owned by the analysis.
class KvPairCategories : public QObject
{
public:
    KvPairCategories() = default;
    KvPairCategories(int firstCategoryId, int secondCategoryId, KvJournal *firstJournal, KvJournal *secondJournal);

    int getFirstCategoryId() const { return m_firstCategoryId; }
    int getSecondCategoryId() const { return m_secondCategoryId; }
    KvJournal *getFirstJournal() const { return m_firstJournal; }
    KvJournal *getSecondJournal() const { return m_secondJournal; }

private:
    int m_firstCategoryId = -1;
    int m_secondCategoryId = -1;
    KvJournal *m_firstJournal = nullptr;
    KvJournal *m_secondJournal = nullptr;
};
