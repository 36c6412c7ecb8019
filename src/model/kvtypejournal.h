#pragma once
#include "model/kvcollection.h"
#include "model/kvlists.h"

class KvJournal;

// A journal type (parent id 0) or subtype (parent id = its type), one row of
// jnl_type. Entries are filed under a subtype by its id.
class KvTypeJournal : public KvCollection
{
public:
    KvTypeJournal() = default;
    KvTypeJournal(int id, int parentId, const QString &name, const QString &description, const QString &icon,
                  bool systemUse);

    bool getSystemUse() const { return m_systemUse; }

    // The cached types whose parent is this one, in ascending id order.
    QList<KvTypeJournal *> *getSubtypeList();
    void addSubtype(KvTypeJournal *subtype);
    void setSubtypesRetrieved(bool retrieved) { m_subtypes.setRetrieved(retrieved); }
    bool subtypesRetrieved() const { return m_subtypes.retrieved(); }
    void substituteSubtypes(const QHash<KvTypeJournal *, KvTypeJournal *> &by) { m_subtypes.substitute(by); }

    // The cached entries filed directly under this record, in ascending id order.
    QList<KvJournal *> *getJournaList();
    void addJournal(KvJournal *entry);
    void addJournal(int entryId);
    void clearJournalList() { m_journals.clear(); }
    void setJournalsRetrieved(bool retrieved) { m_journals.setRetrieved(retrieved); }
    bool journalsRetrieved() const { return m_journals.retrieved(); }
    void substituteJournals(const QHash<KvJournal *, KvJournal *> &by) { m_journals.substitute(by); }

private:
    bool m_systemUse = false;
    KvLazyList<KvTypeJournal> m_subtypes;
    KvLazyList<KvJournal> m_journals;
};
