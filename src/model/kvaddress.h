#pragma once
#include <QString>

// A postal address (row of address), held by value by a place (one) and a
// contact (two). The owner's link row names it; the address names no owner.
class KvAddress
{
public:
    KvAddress() = default;
    KvAddress(int id, const QString &name, const QString &street1, const QString &street2, const QString &city,
              const QString &state, const QString &country, const QString &zip, const QString &type);

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString getStreet1() const { return m_street1; }
    void setStreet1(const QString &street) { m_street1 = street; }
    QString getStreet2() const { return m_street2; }
    void setStreet2(const QString &street) { m_street2 = street; }
    QString getCity() const { return m_city; }
    void setCity(const QString &city) { m_city = city; }
    QString getState() const { return m_state; }
    void setState(const QString &state) { m_state = state; }
    QString getCountry() const { return m_country; }
    void setCountry(const QString &country) { m_country = country; }
    QString getZip() const { return m_zip; }
    void setZip(const QString &zip) { m_zip = zip; }
    // "Home", "Work", "Other" or empty, as the forms offer it.
    QString getType() const { return m_type; }
    void setType(const QString &type) { m_type = type; }

    // No text but the type: such an address is not worth a row.
    bool hasNoText() const;

private:
    int m_id = -1;
    QString m_city;
    QString m_country;
    QString m_name;
    QString m_state;
    QString m_street1;
    QString m_street2;
    QString m_type;
    QString m_zip;
};
