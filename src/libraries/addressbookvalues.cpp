#include "libraries/addressbookvalues.h"
#include "model/kvcontact.h"
#include "model/kvplace.h"

#include <algorithm>

namespace {

template<class T>
QList<T *> withoutNulls(const QList<T *> &list)
{
    QList<T *> kept;
    for (T *e : list) {
        if (e)
            kept.append(e);
    }
    return kept;
}

// The lists are read (once) before they are emptied, so that a list never
// shown is not filled again from the database afterwards.
template<class Entity>
void setLists(Entity *entity, const QList<KvCategory *> &categories, const QList<KvBookmark *> &bookmarks)
{
    entity->getCategories();
    entity->getBookmarks();
    entity->clearCategoryAssociations();
    for (KvCategory *category : categories)
        entity->addCategoryAssociation(category);
    entity->clearBookmarkAssociations();
    for (KvBookmark *bookmark : bookmarks)
        entity->addBookmarkAssociation(bookmark);
}

// Element by element: QList's own == hands an empty list's null data to
// memcmp, which the sanitizer rightly refuses.
template<class T>
bool sameEntries(const QList<T *> &a, const QList<T *> &b)
{
    return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin());
}

} // namespace

namespace AddressTexts {

bool same(const KvAddress &a, const KvAddress &b)
{
    return a.getName() == b.getName() && a.getType() == b.getType() && a.getStreet1() == b.getStreet1()
        && a.getStreet2() == b.getStreet2() && a.getCity() == b.getCity() && a.getState() == b.getState()
        && a.getCountry() == b.getCountry() && a.getZip() == b.getZip();
}

void copy(const KvAddress &from, KvAddress *to)
{
    to->setName(from.getName());
    to->setType(from.getType());
    to->setStreet1(from.getStreet1());
    to->setStreet2(from.getStreet2());
    to->setCity(from.getCity());
    to->setState(from.getState());
    to->setCountry(from.getCountry());
    to->setZip(from.getZip());
}

} // namespace AddressTexts

// ---- Contacts ----

ContactValues ContactValues::of(KvContact *contact)
{
    ContactValues v;
    v.firstName = contact->getFirstName();
    v.middleName = contact->getMiddleName();
    v.lastName = contact->getLastName();
    v.title = contact->getTitle();
    v.company = contact->getCompany();
    v.relationship = contact->getRelationship();
    v.notes = contact->getNotes();
    v.favorite = contact->getFavorite();
    v.hasBirthday = contact->getHasBirthday();
    v.birthday = contact->getBirthday();
    v.address1 = *contact->getAddress1();
    v.address2 = *contact->getAddress2();
    v.emails = QStringList{contact->getEmailHome(), contact->getEmailWork(), contact->getEmailOther()};
    v.phones = QStringList{contact->getPhoneHome(), contact->getPhoneWork(), contact->getPhoneCell()};
    v.categories = withoutNulls(*contact->getCategories());
    v.bookmarks = withoutNulls(*contact->getBookmarks());
    return v;
}

void ContactValues::applyTo(KvContact *contact) const
{
    contact->setFirstName(firstName);
    contact->setMiddleName(middleName);
    contact->setLastName(lastName);
    contact->setCompany(company);
    contact->setNotes(notes);
    contact->setTitle(title);
    contact->setFavorite(favorite);
    contact->setRelationship(relationship);
    if (hasBirthday)
        contact->setBirthday(birthday);
    contact->setHasBirthday(hasBirthday);
    AddressTexts::copy(address1, contact->getAddress1());
    AddressTexts::copy(address2, contact->getAddress2());
    contact->setEmailHome(emails.value(0));
    contact->setEmailWork(emails.value(1));
    contact->setEmailOther(emails.value(2));
    contact->setPhoneHome(phones.value(0));
    contact->setPhoneWork(phones.value(1));
    contact->setPhoneCell(phones.value(2));
    setLists(contact, categories, bookmarks);
}

void ContactValues::restore(KvContact *contact) const
{
    applyTo(contact);
    contact->setBirthday(birthday);
    contact->setHasBirthday(hasBirthday);
}

bool ContactValues::operator==(const ContactValues &o) const
{
    return firstName == o.firstName && middleName == o.middleName && lastName == o.lastName && title == o.title
        && company == o.company && relationship == o.relationship && notes == o.notes && favorite == o.favorite
        && hasBirthday == o.hasBirthday && (!hasBirthday || birthday == o.birthday)
        && AddressTexts::same(address1, o.address1) && AddressTexts::same(address2, o.address2) && emails == o.emails
        && phones == o.phones && sameEntries(categories, o.categories) && sameEntries(bookmarks, o.bookmarks);
}

// ---- Places ----

PlaceValues PlaceValues::of(KvPlace *place)
{
    PlaceValues v;
    v.name = place->getName();
    v.notes = place->getNotes();
    v.favorite = place->getFavorite();
    v.address = *place->getAddress();
    v.emails = QStringList{place->getEmail1(), place->getEmail2(), place->getEmail3()};
    v.phones = QStringList{place->getPhone1(), place->getPhone2(), place->getPhone3()};
    v.categories = withoutNulls(*place->getCategories());
    v.bookmarks = withoutNulls(*place->getBookmarks());
    return v;
}

void PlaceValues::applyTo(KvPlace *place) const
{
    place->setName(name);
    place->setNotes(notes);
    place->setFavorite(favorite);
    AddressTexts::copy(address, place->getAddress());
    place->setEmail1(emails.value(0));
    place->setEmail2(emails.value(1));
    place->setEmail3(emails.value(2));
    place->setPhone1(phones.value(0));
    place->setPhone2(phones.value(1));
    place->setPhone3(phones.value(2));
    setLists(place, categories, bookmarks);
}

bool PlaceValues::operator==(const PlaceValues &o) const
{
    return name == o.name && notes == o.notes && favorite == o.favorite && AddressTexts::same(address, o.address)
        && emails == o.emails && phones == o.phones && sameEntries(categories, o.categories)
        && sameEntries(bookmarks, o.bookmarks);
}
