/*
 * Takes the values of a contact or place out into a plain struct, compares and merges such
 * structs, and writes one back into the entity. of() reads the snapshot and applyTo() writes it
 * through the entity's setters, ending with the category and bookmark links. mergedFields()
 * describes the same values as a list of labelled fields, each with functions to compare, copy and
 * word its part, so that a merge can go through them without knowing the struct. A new member
 * therefore has to be added to of(), applyTo(), operator== and mergedFields() alike, or one of
 * them will pass over it.
 */
#include "libraries/addressbookvalues.h"
#include "model/kvcontact.h"
#include "model/kvplace.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace {

// The lists are read (once) before they are emptied, so that a list never
// shown is not filled again from the database afterwards.
template<class Entity>
void setLists(Entity *entity, const QList<KvCategory *> &categories, const QList<KvBookmark *> &bookmarks)
{
    entity->getCategories();
    entity->getBookmarks();
    entity->clearCategoryAssociations();
    // Links are added in list order after the old ones are cleared, so the entity ends with the
    // given links rather than a mixture of both.
    for (KvCategory *category : categories)
        entity->addCategoryAssociation(category);
    entity->clearBookmarkAssociations();
    for (KvBookmark *bookmark : bookmarks)
        entity->addBookmarkAssociation(bookmark);
}

// The eight texts of an address, in the order the address page shows them.
struct AddressPart
{
    // Pointers to a getter and its setter. They must name the same text, since copy() reads with
    // one and writes with the other.
    QString (KvAddress::*get)() const;
    void (KvAddress::*set)(const QString &);
};

// same() and copy() both run over this table, so a text added here is compared and copied at once.
// text() has its own list and needs the addition separately. The id is not in the table: two
// addresses that differ only in id are the same, and a copy leaves the target's id alone.
const AddressPart addressParts[] = {
    {&KvAddress::getName, &KvAddress::setName},       {&KvAddress::getType, &KvAddress::setType},
    {&KvAddress::getStreet1, &KvAddress::setStreet1}, {&KvAddress::getStreet2, &KvAddress::setStreet2},
    {&KvAddress::getCity, &KvAddress::setCity},       {&KvAddress::getState, &KvAddress::setState},
    {&KvAddress::getCountry, &KvAddress::setCountry}, {&KvAddress::getZip, &KvAddress::setZip},
};

QString fieldLabel(const char *context, const char *text)
{
    // The context and text must match an entry of the translations exactly; if none is found, Qt
    // returns the text as it stands here.
    return QCoreApplication::translate(context, text);
}

// The address `member` as one field named after its page: its texts make
// one address, so a change to any of them is a change to the address, and
// a save keeps or replaces the address whole, never a street of one window
// with a city of the other.
template<class Values>
MergedField<Values> mergedAddress(const QString &page, KvAddress Values::*member)
{
    // The member pointer is captured by value, as the functions are called long after this one has
    // returned. One template can so serve both addresses of a contact and the one of a place.
    return {page, [member](const Values &a, const Values &b) { return AddressTexts::same(a.*member, b.*member); },
            [member](const Values &from, Values *to) { AddressTexts::copy(from.*member, &(to->*member)); },
            [member](const Values &v) { return AddressTexts::text(v.*member); }};
}

// One merged field per line of a list of texts (three e-mails, three phones).
template<class Values>
void addListFields(QList<MergedField<Values>> *fields, const QStringList &labels, QStringList Values::*member)
{
    // The number of labels decides how many fields there are, and a label's position is the index
    // into the list of texts. The lambdas capture that index and the count, not the labels.
    for (int i = 0; i < labels.size(); ++i) {
        fields->append(
            {labels.at(i),
             [member, i](const Values &a, const Values &b) { return (a.*member).value(i) == (b.*member).value(i); },
             [member, i, count = labels.size()](const Values &from, Values *to) {
                 QStringList &texts = to->*member;
                 // The target may hold fewer texts than there are fields, and texts[i] must exist
                 // before it is assigned. With one e-mail in the target and i = 2, two empty texts
                 // are appended and then the third is set; the first stays as it was.
                 while (texts.size() < count)
                     texts.append(QString());
                 texts[i] = (from.*member).value(i);
             },
             [member, i](const Values &v) { return MergeText::of((v.*member).value(i)); }});
    }
}

// The category and bookmark links, each one field.
template<class Values>
void addLinkFields(QList<MergedField<Values>> *fields, const char *context)
{
    // Each list of links is merged as a whole under one label, so the categories can come from one
    // side and the bookmarks from the other.
    fields->append(mergedLinks(fieldLabel(context, "Categories"), &Values::categories));
    fields->append(mergedLinks(fieldLabel(context, "Bookmarks"), &Values::bookmarks));
}

} // namespace

namespace AddressTexts {

bool same(const KvAddress &a, const KvAddress &b)
{
    // Stops at the first text that differs. The comparison is exact, so a difference in case or
    // spacing counts.
    return std::all_of(std::begin(addressParts), std::end(addressParts),
                       [&](const AddressPart &part) { return (a.*part.get)() == (b.*part.get)(); });
}

void copy(const KvAddress &from, KvAddress *to)
{
    for (const AddressPart &part : addressParts)
        (to->*part.set)((from.*part.get)());
}

QString text(const KvAddress &address)
{
    // The parts that tell one address from another come first: a long one
    // is shortened at its end in the question.
    QStringList parts;
    for (const auto get : {&KvAddress::getStreet1, &KvAddress::getStreet2, &KvAddress::getZip, &KvAddress::getCity,
                           &KvAddress::getState, &KvAddress::getCountry, &KvAddress::getName, &KvAddress::getType}) {
        // simplified() turns line breaks and runs of spaces into single spaces, and an empty part
        // is dropped. An address with only a city and a country yields two parts, with no gaps for
        // the other six.
        const QString part = (address.*get)().simplified();
        if (!part.isEmpty())
            parts.append(part);
    }
    return MergeText::of(parts);
}

} // namespace AddressTexts

// ---- Contacts ----

ContactValues ContactValues::of(KvContact *contact)
{
    // The contact and both its addresses must exist, as they are used without a check.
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
    // The order is fixed: home, work, other for e-mails and home, work, cell for phones. applyTo()
    // and the labels in mergedFields() rely on these positions.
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
    // Without a birthday the contact's own date is not touched. The flag is set after the date, so
    // it ends as the snapshot has it whatever setBirthday() does to it.
    if (hasBirthday)
        contact->setBirthday(birthday);
    contact->setHasBirthday(hasBirthday);
    AddressTexts::copy(address1, contact->getAddress1());
    AddressTexts::copy(address2, contact->getAddress2());
    // value() gives an empty string for a missing entry, so a shorter list clears the remaining
    // e-mails instead of reading past its end.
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
    // Puts an earlier snapshot back completely. applyTo() alone would not: if the snapshot has no
    // birthday but holds date A, and the contact has since been given date B, it would clear the
    // flag and leave B. The two calls after it write A and then the flag again.
    applyTo(contact);
    contact->setBirthday(birthday);
    contact->setHasBirthday(hasBirthday);
}

QString ContactValues::wholeName() const
{
    QStringList names{firstName, middleName, lastName};
    // Removes empty names, null or not, since Qt treats both as equal. First "A", middle empty and
    // last "B" give "A B" with one space; three empty names give an empty string.
    names.removeAll(QString());
    return names.join(QLatin1Char(' '));
}

bool ContactValues::operator==(const ContactValues &o) const
{
    // The dates count only when there is a birthday, in keeping with applyTo(). The e-mail and
    // phone lists are compared whole, length included: one entry and the same entry followed by
    // two empty ones differ here, though the merged fields find them equal. Snapshots from of()
    // have three each.
    return firstName == o.firstName && middleName == o.middleName && lastName == o.lastName && title == o.title
           && company == o.company && relationship == o.relationship && notes == o.notes && favorite == o.favorite
           && hasBirthday == o.hasBirthday && (!hasBirthday || birthday == o.birthday)
           && AddressTexts::same(address1, o.address1) && AddressTexts::same(address2, o.address2) && emails == o.emails
           && phones == o.phones && sameLinks(categories, o.categories) && sameLinks(bookmarks, o.bookmarks);
}

QList<MergedField<ContactValues>> ContactValues::mergedFields()
{
    using V = ContactValues;
    const char *context = "WindowContacts";
    // The list comes to 19 fields: eight plain members, the birthday, two addresses, three
    // e-mails, three phones and two lists of links.
    QList<MergedField<V>> fields{
        mergedMember(fieldLabel(context, "First Name"), &V::firstName),
        mergedMember(fieldLabel(context, "Middle Name"), &V::middleName),
        mergedMember(fieldLabel(context, "Last Name"), &V::lastName),
        mergedMember(fieldLabel(context, "Title"), &V::title),
        mergedMember(fieldLabel(context, "Company"), &V::company),
        mergedMember(fieldLabel(context, "Relationship"), &V::relationship),
        mergedMember(fieldLabel(context, "Notes"), &V::notes),
        mergedMember(fieldLabel(context, "Favorite"), &V::favorite),
        // The box and the date make one value: without a birthday the stored
        // date stays, as applyTo() keeps it.
        {fieldLabel(context, "Birthday"),
         [](const V &a, const V &b) {
             // Once the flags are known to be equal, testing one of them is enough. Two values
             // without a birthday are the same even if their dates differ.
             return a.hasBirthday == b.hasBirthday && (!a.hasBirthday || a.birthday == b.birthday);
         },
         [](const V &from, V *to) {
             to->hasBirthday = from.hasBirthday;
             if (from.hasBirthday)
                 to->birthday = from.birthday;
         },
         [](const V &v) { return v.hasBirthday ? MergeText::of(v.birthday) : fieldLabel("WindowContacts", "(none)"); }},
        mergedAddress(fieldLabel(context, "Address"), &V::address1),
        mergedAddress(fieldLabel(context, "Address2"), &V::address2),
    };
    // The labels stand in the order in which of() fills the list; swapping two would show one
    // e-mail under the name of another.
    addListFields(
        &fields,
        {fieldLabel(context, "Home Email"), fieldLabel(context, "Work Email"), fieldLabel(context, "Other Email")},
        &V::emails);
    addListFields(
        &fields,
        {fieldLabel(context, "Home Phone"), fieldLabel(context, "Work Phone"), fieldLabel(context, "Cell Phone")},
        &V::phones);
    addLinkFields(&fields, context);
    return fields;
}

// ---- Places ----

PlaceValues PlaceValues::of(KvPlace *place)
{
    PlaceValues v;
    v.name = place->getName();
    v.notes = place->getNotes();
    v.favorite = place->getFavorite();
    v.address = *place->getAddress();
    // Positions 0 to 2 stand for e-mails and phones 1 to 3, here, in applyTo() and in the labels
    // of mergedFields().
    v.emails = QStringList{place->getEmail1(), place->getEmail2(), place->getEmail3()};
    v.phones = QStringList{place->getPhone1(), place->getPhone2(), place->getPhone3()};
    v.categories = withoutNulls(*place->getCategories());
    v.bookmarks = withoutNulls(*place->getBookmarks());
    return v;
}

void PlaceValues::applyTo(KvPlace *place) const
{
    // Every member is written without a condition, so applying an earlier snapshot also serves to
    // put a place back; there is no counterpart to the birthday that ContactValues::restore() has
    // to treat separately.
    place->setName(name);
    place->setNotes(notes);
    place->setFavorite(favorite);
    // Copies the texts into the address the place already has, which keeps its own id.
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
    // Address ids play no part, and the e-mail and phone lists must agree in length as well as in
    // content.
    return name == o.name && notes == o.notes && favorite == o.favorite && AddressTexts::same(address, o.address)
           && emails == o.emails && phones == o.phones && sameLinks(categories, o.categories)
           && sameLinks(bookmarks, o.bookmarks);
}

QList<MergedField<PlaceValues>> PlaceValues::mergedFields()
{
    using V = PlaceValues;
    // The labels are looked up under this window's name, so the same word can be translated
    // differently for places and for contacts.
    const char *context = "WindowPlaces";
    QList<MergedField<V>> fields{
        mergedMember(fieldLabel(context, "Place Name"), &V::name),
        mergedMember(fieldLabel(context, "Notes"), &V::notes),
        mergedMember(fieldLabel(context, "Favorite"), &V::favorite),
    };
    // The whole address is one field, which makes 12 in all: three plain members, this one, three
    // e-mails, three phones and two lists of links.
    fields.append(mergedAddress(fieldLabel(context, "Address"), &V::address));
    addListFields(&fields,
                  {fieldLabel(context, "Email 1"), fieldLabel(context, "Email 2"), fieldLabel(context, "Email 3")},
                  &V::emails);
    addListFields(&fields,
                  {fieldLabel(context, "Phone 1"), fieldLabel(context, "Phone 2"), fieldLabel(context, "Phone 3")},
                  &V::phones);
    addLinkFields(&fields, context);
    return fields;
}
