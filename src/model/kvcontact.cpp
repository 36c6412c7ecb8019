#include "model/kvcontact.h"
#include "storage/kvdbbuffer.h"
#include "base/sqlexec.h"

namespace {
QDate readBirthday(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

QString writeBirthday(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

KvContact::KvContact(int id, const QString &firstName, const QString &middleName, const QString &lastName,
                     const QString &title, const QString &relationship, const QString &company, const QString &notes,
                     const QString &birthday, int favorite)
    : KvAddressBookEntry(id, notes)
    , m_firstName(firstName)
    , m_middleName(middleName)
    , m_lastName(lastName)
    , m_title(title)
    , m_relationship(relationship)
    , m_company(company)
{
    setFavorite(favorite > 0);
    if (!birthday.isEmpty()) {
        m_birthday = KeptDateText<QDate>::fromRow(birthday);
        m_hasBirthday = true;
    }
}

QString KvContact::getFullName() const
{
    return m_firstName + QLatin1Char(' ') + m_middleName + QLatin1Char(' ') + m_lastName;
}

QDate KvContact::getBirthday() const
{
    return m_birthday.get(readBirthday);
}

void KvContact::setBirthday(const QDate &date)
{
    m_birthday.set(date);
    m_hasBirthday = true;
}

QString KvContact::getBirthdayText() const
{
    if (!m_hasBirthday)
        return QString();
    // A null date set (a form handing back the unreadable date it showed)
    // stores the row's text again.
    return m_birthday.storedText(readBirthday, writeBirthday, m_birthday.text());
}

void KvContact::loadAddresses()
{
    if (m_addressesRetrieved)
        return;
    const SqlExec::FailureWatch watch;
    if (gpBuf)
        gpBuf->fillAddressesForContact(getId(), &m_address1, &m_address2);
    // Read again next time when the read failed.
    m_addressesRetrieved = watch.clean();
    m_addressesFailed = !m_addressesRetrieved;
}

KvAddress *KvContact::getAddress1()
{
    loadAddresses();
    return &m_address1;
}

KvAddress *KvContact::getAddress2()
{
    loadAddresses();
    return &m_address2;
}

void KvContact::fillBookmarks(KvContact *contact)
{
    if (gpBuf)
        gpBuf->fillBookmarksForContact(contact);
}

void KvContact::fillCategories(KvContact *contact)
{
    if (gpBuf)
        gpBuf->fillCategoriesForContact(contact);
}

void KvContact::fillPhones(KvContact *contact, QString &home, QString &cell, QString &work)
{
    if (gpBuf)
        gpBuf->fillPhonesForContact(contact->getId(), home, cell, work);
}

void KvContact::fillEmails(KvContact *contact, QString &home, QString &other, QString &work)
{
    if (gpBuf)
        gpBuf->fillEmailsForContact(contact->getId(), home, other, work);
}
