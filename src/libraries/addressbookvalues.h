#pragma once
// Every value that the contact and place details show and store, in one
// plain record per kind. A window reads the record from its form, compares it
// with the record it showed (any difference is an unsaved change), merges it
// field by field with what the cached entity holds at the save (another
// window may have stored a newer value: see SaveMerge and mergedFields()),
// copies the result into the entity, and puts the entity's earlier record
// back when the save fails.
#include "base/savemerge.h"
#include "libraries/samelinks.h"
#include "model/kvaddress.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class KvBookmark;
class KvCategory;
class KvContact;
class KvPlace;

namespace AddressTexts {
// The eight texts of two addresses are equal (ids do not count).
bool same(const KvAddress &a, const KvAddress &b);
// Copies the eight texts; the target keeps its id.
void copy(const KvAddress &from, KvAddress *to);
// How the address reads in a save's question: its texts that are not empty,
// streets, zip and city first ("1 Elm St, 62701, Springfield, IL, USA, Home, Home").
QString text(const KvAddress &address);
} // namespace AddressTexts

struct ContactValues
{
    QString firstName;
    QString middleName;
    QString lastName;
    QString title;
    QString company;
    QString relationship;
    QString notes;
    bool favorite = false;
    bool hasBirthday = false;
    QDate birthday; // counts only with hasBirthday
    KvAddress address1;
    KvAddress address2;
    QStringList emails; // home, work, other
    QStringList phones; // home, work, cell
    QList<KvCategory *> categories;
    QList<KvBookmark *> bookmarks;

    // The contact's values; its addresses, phones, e-mails and lists are read
    // through the cache the first time.
    static ContactValues of(KvContact *contact);
    // Into the contact: the addresses keep their ids; without a birthday the
    // stored date stays and only the flag is cleared.
    void applyTo(KvContact *contact) const;
    // Puts back exactly what of() read, the birthday date included.
    void restore(KvContact *contact) const;
    // First, middle and last name, the empty ones left out ("Cid Q Ray").
    QString wholeName() const;

    bool operator==(const ContactValues &other) const;
    bool operator!=(const ContactValues &other) const { return !(*this == other); }

    // The fields a save merges one by one, each named as the form labels it.
    // Fields that make one value are one field: the birthday's box and
    // date; an address's eight texts (named after its page, "Address2").
    static QList<MergedField<ContactValues>> mergedFields();
};

struct PlaceValues
{
    QString name;
    QString notes;
    bool favorite = false;
    KvAddress address;
    QStringList emails; // 1 to 3
    QStringList phones; // 1 to 3
    QList<KvCategory *> categories;
    QList<KvBookmark *> bookmarks;

    static PlaceValues of(KvPlace *place);
    void applyTo(KvPlace *place) const; // the address keeps its id
    void restore(KvPlace *place) const { applyTo(place); }

    bool operator==(const PlaceValues &other) const;
    bool operator!=(const PlaceValues &other) const { return !(*this == other); }

    // As ContactValues::mergedFields().
    static QList<MergedField<PlaceValues>> mergedFields();
};
