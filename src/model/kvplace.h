#pragma once
#include "model/kvaddress.h"
#include "model/kvaddressbookentry.h"

// A named location (row of places) with one postal address, three phone
// numbers and three e-mail addresses (slots "1", "2", "3"), notes, a
// favourite mark, categories and bookmarks. All but the name, notes and mark
// are filled through the cache on first use.
class KvPlace : public KvAddressBookEntry<KvPlace>
{
public:
    KvPlace() = default;
    KvPlace(int id, const QString &name, const QString &notes);

    QString getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // The place's own address, which callers edit in place.
    KvAddress *getAddress();
    bool addressRetrieved() const { return m_addressRetrieved; }
    // The parts whose last read failed (lists, slots, "address").
    QStringList unreadValues() const
    {
        QStringList unread = KvAddressBookEntry<KvPlace>::unreadValues();
        if (m_addressFailed)
            unread << QStringLiteral("address");
        return unread;
    }

    QString getPhone1() { return phone(0); }
    QString getPhone2() { return phone(1); }
    QString getPhone3() { return phone(2); }
    void setPhone1(const QString &value) { setPhone(0, value); }
    void setPhone2(const QString &value) { setPhone(1, value); }
    void setPhone3(const QString &value) { setPhone(2, value); }
    QString getEmail1() { return email(0); }
    QString getEmail2() { return email(1); }
    QString getEmail3() { return email(2); }
    void setEmail1(const QString &value) { setEmail(0, value); }
    void setEmail2(const QString &value) { setEmail(1, value); }
    void setEmail3(const QString &value) { setEmail(2, value); }

    // For the base: the cache's fills.
    static void fillBookmarks(KvPlace *place);
    static void fillCategories(KvPlace *place);
    static void fillPhones(KvPlace *place, QString &first, QString &second, QString &third);
    static void fillEmails(KvPlace *place, QString &first, QString &second, QString &third);

private:
    bool m_addressRetrieved = false;
    bool m_addressFailed = false;
    QString m_name;
    KvAddress m_address;
};
