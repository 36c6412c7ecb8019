#include "model/kvplace.h"
#include "storage/kvdbbuffer.h"

KvPlace::KvPlace(int id, const QString &name, const QString &notes)
    : KvAddressBookEntry(id, notes)
    , m_name(name)
{ }

KvAddress *KvPlace::getAddress()
{
    if (!m_addressRetrieved && gpBuf)
        gpBuf->fillAddressForPlace(getId(), &m_address);
    m_addressRetrieved = true;
    return &m_address;
}

void KvPlace::fillBookmarks(KvPlace *place)
{
    if (gpBuf)
        gpBuf->fillBookmarksForPlace(place);
}

void KvPlace::fillCategories(KvPlace *place)
{
    if (gpBuf)
        gpBuf->fillCategoriesForPlace(place);
}

void KvPlace::fillPhones(KvPlace *place, QString &first, QString &second, QString &third)
{
    if (gpBuf)
        gpBuf->fillPhonesForPlace(place->getId(), first, second, third);
}

void KvPlace::fillEmails(KvPlace *place, QString &first, QString &second, QString &third)
{
    if (gpBuf)
        gpBuf->fillEmailsForPlace(place->getId(), first, second, third);
}
