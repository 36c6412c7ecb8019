#include "model/kvtypejournal.h"
#include "storage/kvdbbuffer.h"

KvTypeJournal::KvTypeJournal(int id, int parentId, const QString &name, const QString &description,
                             const QString &icon, bool systemUse)
    : m_systemUse(systemUse)
{
    setId(id);
    setParentId(parentId);
    setName(name);
    setDescription(description);
    setIcon(icon);
}

QList<KvTypeJournal *> *KvTypeJournal::getSubtypeList()
{
    return m_subtypes.get([this] {
        if (gpBuf)
            gpBuf->fillJournalSubtype(this);
    });
}

void KvTypeJournal::addSubtype(KvTypeJournal *subtype)
{
    m_subtypes.add(subtype);
}

QList<KvJournal *> *KvTypeJournal::getJournaList()
{
    return m_journals.get([this] {
        if (gpBuf)
            gpBuf->fillJournalsForType(this);
    });
}

void KvTypeJournal::addJournal(KvJournal *entry)
{
    m_journals.add(entry);
}

void KvTypeJournal::addJournal(int entryId)
{
    if (gpBuf)
        m_journals.add(gpBuf->findJournal(entryId));
}
