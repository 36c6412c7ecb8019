#pragma once
#include "model/kvlinkedentry.h"

#include <QString>

// What places and contacts share besides their links: an id, notes, a
// favourite mark, and three phone and three e-mail slots, each group filled
// through the cache on first use by Self's static fillPhones and fillEmails.
// Instantiated for KvPlace and KvContact only.
template<class Self>
class KvAddressBookEntry : public KvLinkedEntry<Self>
{
public:
    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString getNotes() const { return m_notes; }
    void setNotes(const QString &notes) { m_notes = notes; }
    bool getFavorite() const { return m_favorite; }
    void setFavorite(bool favorite) { m_favorite = favorite; }
    bool phonesRetrieved() const { return m_phones.retrieved; }
    bool emailsRetrieved() const { return m_emails.retrieved; }
    // The lists and slot groups whose last read failed.
    QStringList unreadValues() const
    {
        QStringList unread = KvLinkedEntry<Self>::unreadValues();
        if (m_phones.failed)
            unread << QStringLiteral("phones");
        if (m_emails.failed)
            unread << QStringLiteral("e-mails");
        return unread;
    }

protected:
    KvAddressBookEntry() = default;
    KvAddressBookEntry(int id, const QString &notes)
        : m_id(id)
        , m_notes(notes)
    { }
    // Slots 0 to 2. One read fills all three; a setter loads them first, so
    // the slots it leaves alone keep their stored values. A failed read is
    // tried again on the next use.
    QString phone(int slot) { return loaded(m_phones, &Self::fillPhones)[slot]; }
    void setPhone(int slot, const QString &value) { loaded(m_phones, &Self::fillPhones)[slot] = value; }
    QString email(int slot) { return loaded(m_emails, &Self::fillEmails)[slot]; }
    void setEmail(int slot, const QString &value) { loaded(m_emails, &Self::fillEmails)[slot] = value; }

private:
    struct Slots
    {
        bool retrieved = false;
        bool failed = false;
        QString values[3];
    };
    using Fill = void (*)(Self *, QString &, QString &, QString &);
    QString *loaded(Slots &group, Fill fill)
    {
        if (!group.retrieved) {
            const SqlExec::FailureWatch watch;
            fill(static_cast<Self *>(this), group.values[0], group.values[1], group.values[2]);
            group.retrieved = watch.clean();
            group.failed = !group.retrieved;
        }
        return group.values;
    }

    bool m_favorite = false;
    int m_id = -1;
    QString m_notes;
    Slots m_phones;
    Slots m_emails;
};
