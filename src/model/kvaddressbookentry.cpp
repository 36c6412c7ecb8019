#include "model/kvaddressbookentry.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcontact.h"
#include "model/kvplace.h"
#include "storage/kvdbbuffer.h"

template<class Self>
QList<KvBookmark *> *KvAddressBookEntry<Self>::getBookmarks()
{
    return m_bookmarks.get([this] { Self::fillBookmarks(static_cast<Self *>(this)); });
}

template<class Self>
QList<KvCategory *> *KvAddressBookEntry<Self>::getCategories()
{
    return m_categories.get([this] { Self::fillCategories(static_cast<Self *>(this)); });
}

template<class Self>
void KvAddressBookEntry<Self>::addBookmarkAssociation(int bookmarkId)
{
    if (gpBuf)
        m_bookmarks.add(gpBuf->getBookmark(bookmarkId));
}

template<class Self>
void KvAddressBookEntry<Self>::addCategoryAssociation(int categoryId)
{
    if (gpBuf)
        m_categories.add(gpBuf->getCategory(categoryId));
}

template<class Self>
bool KvAddressBookEntry<Self>::containsCategory(int categoryId)
{
    return KvLists::containsId(*getCategories(), categoryId);
}

template<class Self>
void KvAddressBookEntry<Self>::loadPhones()
{
    if (!m_phonesRetrieved)
        Self::fillPhones(static_cast<Self *>(this), m_phones[0], m_phones[1], m_phones[2]);
    m_phonesRetrieved = true;
}

template<class Self>
void KvAddressBookEntry<Self>::loadEmails()
{
    if (!m_emailsRetrieved)
        Self::fillEmails(static_cast<Self *>(this), m_emails[0], m_emails[1], m_emails[2]);
    m_emailsRetrieved = true;
}

template<class Self>
QString KvAddressBookEntry<Self>::phone(int slot)
{
    loadPhones();
    return m_phones[slot];
}

template<class Self>
void KvAddressBookEntry<Self>::setPhone(int slot, const QString &value)
{
    loadPhones();
    m_phones[slot] = value;
}

template<class Self>
QString KvAddressBookEntry<Self>::email(int slot)
{
    loadEmails();
    return m_emails[slot];
}

template<class Self>
void KvAddressBookEntry<Self>::setEmail(int slot, const QString &value)
{
    loadEmails();
    m_emails[slot] = value;
}

template class KvAddressBookEntry<KvPlace>;
template class KvAddressBookEntry<KvContact>;
