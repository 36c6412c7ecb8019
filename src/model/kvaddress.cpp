#include "model/kvaddress.h"

KvAddress::KvAddress(int id, const QString &name, const QString &street1, const QString &street2, const QString &city,
                     const QString &state, const QString &country, const QString &zip, const QString &type)
    : m_id(id)
    , m_city(city)
    , m_country(country)
    , m_name(name)
    , m_state(state)
    , m_street1(street1)
    , m_street2(street2)
    , m_type(type)
    , m_zip(zip)
{ }

bool KvAddress::hasNoText() const
{
    return m_name.isEmpty() && m_street1.isEmpty() && m_street2.isEmpty() && m_city.isEmpty() && m_state.isEmpty()
        && m_country.isEmpty() && m_zip.isEmpty();
}
