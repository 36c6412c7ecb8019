#include "model/kvplace.h"
#include "storage/kvdbbuffer.h"
#include "base/sqlexec.h"

KvPlace::KvPlace(int id, const QString &name, const QString &notes)
    : KvAddressBookEntry(id, notes)
    , m_name(name)
{ }

KvAddress *KvPlace::getAddress()
{
    if (!m_addressRetrieved) {
        const SqlExec::FailureWatch watch;
        if (gpBuf)
            gpBuf->fillAddressForPlace(getId(), &m_address);
        // Read again next time when the read failed.
        m_addressRetrieved = watch.clean();
        m_addressFailed = !m_addressRetrieved;
    }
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
