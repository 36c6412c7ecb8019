#pragma once
#include "model/keptdatetext.h"
#include "model/kvaddress.h"
#include "model/kvaddressbookentry.h"

#include <QDate>

// A person (row of contacts): names, title, relationship, company, notes, a
// birthday, a favourite mark, two postal addresses, home, cell and work
// phones, home, other and work e-mails, categories and bookmarks. Addresses,
// phones, e-mails and both lists are filled through the cache on first use.
class KvContact : public KvAddressBookEntry<KvContact>
{
public:
    KvContact() = default;
    // An empty birthday text means none (the date 1000-01-01); another text is
    // read as "yyyy-MM-dd". A favourite value above 0 marks a favourite.
    KvContact(int id, const QString &firstName, const QString &middleName, const QString &lastName,
              const QString &title, const QString &relationship, const QString &company, const QString &notes,
              const QString &birthday, int favorite);

    QString getFirstName() const { return m_firstName; }
    void setFirstName(const QString &name) { m_firstName = name; }
    QString getMiddleName() const { return m_middleName; }
    void setMiddleName(const QString &name) { m_middleName = name; }
    QString getLastName() const { return m_lastName; }
    void setLastName(const QString &name) { m_lastName = name; }
    QString getTitle() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString getRelationship() const { return m_relationship; }
    void setRelationship(const QString &relationship) { m_relationship = relationship; }
    QString getCompany() const { return m_company; }
    void setCompany(const QString &company) { m_company = company; }
    // First, middle and last name, always joined by single spaces.
    QString getFullName() const;

    // The date whatever has-birthday says; setting one marks the birthday known.
    QDate getBirthday() const;
    void setBirthday(const QDate &date);
    bool getHasBirthday() const { return m_hasBirthday; }
    void setHasBirthday(bool has) { m_hasBirthday = has; }
    // The birthday to store: empty without one, else the date as
    // "yyyy-MM-dd". A stored text that is no date (another program's shape,
    // a day that does not exist) is stored again exactly as it was, until a
    // date is set in its place: it never becomes an empty text or another day.
    QString getBirthdayText() const;

    // The contact's own addresses, which callers edit in place; one read fills both.
    KvAddress *getAddress1();
    KvAddress *getAddress2();
    bool addressesRetrieved() const { return m_addressesRetrieved; }
    // The parts whose last read failed (lists, slots, "addresses").
    QStringList unreadValues() const
    {
        QStringList unread = KvAddressBookEntry<KvContact>::unreadValues();
        if (m_addressesFailed)
            unread << QStringLiteral("addresses");
        return unread;
    }

    QString getPhoneHome() { return phone(0); }
    QString getPhoneCell() { return phone(1); }
    QString getPhoneWork() { return phone(2); }
    void setPhoneHome(const QString &value) { setPhone(0, value); }
    void setPhoneCell(const QString &value) { setPhone(1, value); }
    void setPhoneWork(const QString &value) { setPhone(2, value); }
    QString getEmailHome() { return email(0); }
    QString getEmailOther() { return email(1); }
    QString getEmailWork() { return email(2); }
    void setEmailHome(const QString &value) { setEmail(0, value); }
    void setEmailOther(const QString &value) { setEmail(1, value); }
    void setEmailWork(const QString &value) { setEmail(2, value); }

    // For the base: the cache's fills.
    static void fillBookmarks(KvContact *contact);
    static void fillCategories(KvContact *contact);
    static void fillPhones(KvContact *contact, QString &home, QString &cell, QString &work);
    static void fillEmails(KvContact *contact, QString &home, QString &other, QString &work);

private:
    void loadAddresses();

    bool m_addressesRetrieved = false;
    bool m_addressesFailed = false;
    bool m_hasBirthday = false;
    KeptDateText<QDate> m_birthday{QDate(1000, 1, 1)};
    QString m_firstName;
    QString m_middleName;
    QString m_lastName;
    QString m_title;
    QString m_relationship;
    QString m_company;
    KvAddress m_address1;
    KvAddress m_address2;
};
