// Writing contacts and places with their addresses, phones and e-mails.
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcontact.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvplace.h"
#include "storage/freshids.h"
#include "storage/kvdbsql.h"
#include "storage/librarytables.h"
#include "storage/rowreader.h"
#include "base/sqlexec.h"
#include "base/sqltransaction.h"
#include "base/tracelog.h"
#include "storage/writevalues.h"

#include <QSqlQuery>

using WriteValues::IdRestore;
using WriteValues::storedIds;
using WriteValues::text;

// ---- Creation ----

int KvDbSql::createContactMinimal(KvContact *contact, int collectionId)
{
    qCDebug(lcStorage) << "In KvDbSql::createContactMinimal...";
    if (!contact)
        return -1;
    const int id =
        createItemRow(LibraryKinds::contacts, collectionId,
                      {QStringLiteral("first_name"), QStringLiteral("middle_name"), QStringLiteral("last_name")},
                      {text(contact->getFirstName()), text(contact->getMiddleName()), text(contact->getLastName())});
    if (id >= 1)
        contact->setId(id);
    return id;
}

int KvDbSql::createPlaceMinimal(KvPlace *place, int collectionId)
{
    qCDebug(lcStorage) << "In KvDbSql::createPlaceMinimal...";
    if (!place)
        return -1;
    const int id =
        createItemRow(LibraryKinds::places, collectionId, {QStringLiteral("place_name")}, {text(place->getName())});
    if (id >= 1)
        place->setId(id);
    return id;
}

// ---- Addresses, phones and e-mails ----

bool KvDbSql::storeAddress(KvAddress *address)
{
    const QVariantList texts{text(address->getName()),    text(address->getType()), text(address->getStreet1()),
                             text(address->getStreet2()), text(address->getCity()), text(address->getState()),
                             text(address->getCountry()), text(address->getZip())};
    if (address->getId() > 0)
        return SqlExec::exec(QStringLiteral("UPDATE address SET addr_name = ?, addr_type = ?, street1 = ?, "
                                            "street2 = ?, city = ?, state = ?, country = ?, zip = ? WHERE addr_id = ?"),
                             texts + QVariantList{address->getId()});
    if (address->hasNoText())
        return true; // the type alone does not make an address
    const int id = insertWithNextId(QStringLiteral("address"), QStringLiteral("addr_id"),
                                    {{QStringLiteral("INSERT INTO address (addr_id, addr_name, addr_type, street1, "
                                                     "street2, city, state, country, zip) "
                                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                      texts}});
    if (id < 1)
        return false;
    address->setId(id);
    return true;
}

int KvDbSql::saveAddress(KvAddress *address)
{
    qCDebug(lcStorage) << "In KvDbSql::saveAddress...";
    if (!address)
        return -1;
    const int old = address->getId();
    if (!storeAddress(address)) {
        address->setId(old);
        return -1;
    }
    return address->getId();
}

bool KvDbSql::saveSlot(const char *table, const QString &source, int ownerId, const QString &type, const QString &value,
                       bool *ran)
{
    const QString t = QLatin1String(table);
    const QVariantList key{text(type), text(source), ownerId};
    *ran = false;
    bool ok = false;
    // A journal from elsewhere may hold two rows for one slot. The reader
    // shows the last stored; only that row is replaced or deleted, the
    // others were never shown.
    QSqlQuery q =
        SqlExec::run(QStringLiteral("SELECT rowid, %1_value FROM %1 WHERE %1_type = ? AND source = ? AND source_id = ? "
                                    "ORDER BY rowid")
                         .arg(t),
                     key, &ok);
    if (!ok)
        return false;
    bool exists = false;
    qint64 shownRow = 0;
    QString stored;
    while (q.next()) {
        exists = true;
        shownRow = q.value(0).toLongLong();
        stored = q.value(1).toString();
    }
    if (SqlExec::noteStepFailure(q))
        return false;
    q.finish();
    if (value.isEmpty() && exists) {
        *ran = true;
        return SqlExec::exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(t), {shownRow});
    }
    if (value == stored)
        return true;
    *ran = true;
    if (!exists)
        return SqlExec::exec(
            QStringLiteral("INSERT INTO %1 (source, %1_type, source_id, %1_value) VALUES (?, ?, ?, ?)").arg(t),
            {text(source), text(type), ownerId, text(value)});
    return SqlExec::exec(QStringLiteral("UPDATE %1 SET %1_value = ? WHERE rowid = ?").arg(t), {text(value), shownRow});
}

bool KvDbSql::savePhone(const QString &source, int ownerId, const QString &type, const QString &value)
{
    bool ran = false;
    return saveSlot("phone", source, ownerId, type, value, &ran) && ran;
}

bool KvDbSql::saveEmail(const QString &source, int ownerId, const QString &type, const QString &value)
{
    bool ran = false;
    return saveSlot("email", source, ownerId, type, value, &ran) && ran;
}

bool KvDbSql::saveSlotsAndLinks(const LibraryTables &tables, int id, const QString phones[3], const QString emails[3],
                                const QList<int> &bookmarks, const QList<int> &categories)
{
    const QString source = QLatin1String(tables.ownerSource);
    for (int i = 0; i < 3; ++i) {
        bool ran = false; // a slot that needs no statement is no failure
        if (!saveSlot("email", source, id, QLatin1String(tables.emailTypes[i]), emails[i], &ran)
            || !saveSlot("phone", source, id, QLatin1String(tables.phoneTypes[i]), phones[i], &ran))
            return false;
    }
    const QString owner = QLatin1String(tables.itemKey);
    return rewriteLinks(source + QStringLiteral("2bookmark"), owner, id, QStringLiteral("bookmark_id"), bookmarks)
        && rewriteLinks(source + QStringLiteral("2cat"), owner, id, QStringLiteral("cat_id"), categories);
}

namespace {

// The addresses a contact links after its first two: the reader shows the
// first two by ascending id, and a contact from elsewhere may link more.
// Links that name no address hold nothing and are left out, as are links
// that name a shown address again.
bool heldContactAddresses(int contactId, const QList<int> &shown, QList<int> *held)
{
    RowReader row(QStringLiteral("SELECT addr_id, addr_id IN (SELECT addr_id FROM address WHERE addr_id > 0) "
                                 "FROM contact2address WHERE contact_id = ? ORDER BY addr_id"),
                  {contactId});
    for (int link = 0; row.next(); ++link) {
        const int id = row.intAt(0);
        if (link >= 2 && row.intAt(1) && !shown.contains(id) && !held->contains(id))
            held->append(id);
    }
    return row.isOk();
}

// A copy of the address row under a new id, which the contact links in place
// of the old one; the old row goes unless another link names it.
int moveHeldAddress(int contactId, int from)
{
    const int to = FreshIds::next(QStringLiteral("address"), QStringLiteral("addr_id"));
    const bool moved =
        to >= 1
        && SqlExec::exec(QStringLiteral("INSERT INTO address (addr_id, addr_name, addr_type, street1, street2, city, "
                                        "state, country, zip, latitude, longitude) SELECT ?, addr_name, addr_type, "
                                        "street1, street2, city, state, country, zip, latitude, longitude "
                                        "FROM address WHERE addr_id = ?"),
                         {to, from})
        && SqlExec::exec(QStringLiteral("DELETE FROM address WHERE addr_id = ? AND NOT EXISTS (SELECT 1 FROM "
                                        "contact2address WHERE addr_id = ? AND contact_id <> ?) AND NOT EXISTS "
                                        "(SELECT 1 FROM place2address WHERE addr_id = ?)"),
                         {from, from, contactId, from});
    return moved ? to : -1;
}

} // namespace

bool KvDbSql::saveContactAddresses(KvContact *contact)
{
    const int id = contact->getId();
    KvAddress *first = contact->getAddress1();
    KvAddress *second = contact->getAddress2();
    QList<int> held;
    if (!heldContactAddresses(id, {first->getId(), second->getId()}, &held))
        return false;
    if (!storeAddress(first) || !storeAddress(second))
        return false;
    // The readers give the slots in ascending id order: both rows belong to
    // this contact, so a first address with the larger id swaps ids with the second.
    if (first->getId() > 0 && second->getId() > 0 && first->getId() > second->getId()) {
        const int larger = first->getId();
        first->setId(second->getId());
        second->setId(larger);
        if (!storeAddress(first) || !storeAddress(second))
            return false;
    }
    // The held addresses stay after the two shown: when an address shown
    // was stored under a new, larger id, they take newer ones still.
    if (!held.isEmpty() && held.first() < qMax(first->getId(), second->getId())) {
        for (int &address : held) {
            address = moveHeldAddress(id, address);
            if (address < 1)
                return false;
        }
    }
    // A first address never stored is linked as -1, which sorts before any
    // stored second one; a second one never stored is not linked, so that it
    // cannot sort before a stored first one.
    const QString insert = QStringLiteral("INSERT INTO contact2address (contact_id, addr_id) VALUES (?, ?)");
    if (!SqlExec::exec(QStringLiteral("DELETE FROM contact2address WHERE contact_id = ?"), {id})
        || !SqlExec::exec(insert, {id, first->getId() > 0 ? first->getId() : -1})
        || (second->getId() > 0 && !SqlExec::exec(insert, {id, second->getId()})))
        return false;
    for (int address : std::as_const(held)) {
        if (!SqlExec::exec(insert, {id, address}))
            return false;
    }
    return true;
}

// ---- Saves ----

bool KvDbSql::saveContact(KvContact *contact)
{
    qCDebug(lcStorage) << "In KvDbSql::saveContact...";
    if (!contact)
        return false;
    // Everything is read (and loaded once) before the first statement.
    const int id = contact->getId();
    const QList<int> bookmarks = storedIds(*contact->getBookmarks());
    const QList<int> categories = storedIds(*contact->getCategories());
    const QString phones[3] = {contact->getPhoneHome(), contact->getPhoneCell(), contact->getPhoneWork()};
    const QString emails[3] = {contact->getEmailHome(), contact->getEmailOther(), contact->getEmailWork()};
    IdRestore ids;
    ids.remember(contact->getAddress1());
    ids.remember(contact->getAddress2());

    SqlTransaction tx;
    const bool ok = tx.isActive()
        && SqlExec::exec(
                        QStringLiteral("UPDATE contacts SET first_name = ?, middle_name = ?, last_name = ?, title = ?, "
                                       "relationship = ?, company = ?, notes = ?, birthdate = ?, favorite = ? "
                                       "WHERE contact_id = ?"),
                        {text(contact->getFirstName()), text(contact->getMiddleName()), text(contact->getLastName()),
                         text(contact->getTitle()), text(contact->getRelationship()), text(contact->getCompany()),
                         text(contact->getNotes()),
                         text(contact->getBirthdayText()),
                         contact->getFavorite() ? 1 : 0, id})
        && saveContactAddresses(contact)
        && saveSlotsAndLinks(LibraryKinds::contacts, id, phones, emails, bookmarks, categories) && tx.commit();
    if (ok)
        ids.keep();
    return ok;
}

bool KvDbSql::savePlace(KvPlace *place)
{
    qCDebug(lcStorage) << "In KvDbSql::savePlace...";
    if (!place)
        return false;
    const int id = place->getId();
    const QList<int> bookmarks = storedIds(*place->getBookmarks());
    const QList<int> categories = storedIds(*place->getCategories());
    const QString phones[3] = {place->getPhone1(), place->getPhone2(), place->getPhone3()};
    const QString emails[3] = {place->getEmail1(), place->getEmail2(), place->getEmail3()};
    KvAddress *address = place->getAddress();
    const int shownAddress = address->getId(); // that of the largest link: the others were never shown
    IdRestore ids;
    ids.remember(address);

    SqlTransaction tx;
    const bool ok = tx.isActive()
        && SqlExec::exec(QStringLiteral("UPDATE places SET place_name = ?, place_notes = ?, favorite = ? "
                                        "WHERE place_id = ?"),
                         {text(place->getName()), text(place->getNotes()), place->getFavorite() ? 1 : 0, id})
        && storeAddress(address)
        // A place from elsewhere may link older addresses as well: they stay,
        // below the one shown (a stored one keeps its id, a new one takes a
        // larger id than any). A link that names no address holds nothing.
        && SqlExec::exec(QStringLiteral("DELETE FROM place2address WHERE place_id = ? AND (addr_id = ? OR addr_id "
                                        "NOT IN (SELECT addr_id FROM address WHERE addr_id > 0))"),
                         {id, shownAddress})
        && SqlExec::exec(QStringLiteral("INSERT INTO place2address (place_id, addr_id) VALUES (?, ?)"),
                         {id, address->getId() > 0 ? address->getId() : -1})
        && saveSlotsAndLinks(LibraryKinds::places, id, phones, emails, bookmarks, categories) && tx.commit();
    if (ok)
        ids.keep();
    return ok;
}

// ---- Deletes ----

bool KvDbSql::deleteContact(int id)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteContact...";
    return deleteItemRows(LibraryKinds::contacts, id);
}

bool KvDbSql::deletePlace(int id)
{
    qCDebug(lcStorage) << "In KvDbSql::deletePlace...";
    return deleteItemRows(LibraryKinds::places, id);
}

bool KvDbSql::deleteContactCollection(KvCollectionContact *collection, LibraryDeletion *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteContactCollection...";
    return collection && deleteCollectionTree(LibraryKinds::contacts, collection->getId(), deleted);
}

bool KvDbSql::deletePlaceCollection(KvCollectionPlace *collection, LibraryDeletion *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deletePlaceCollection...";
    return collection && deleteCollectionTree(LibraryKinds::places, collection->getId(), deleted);
}

bool KvDbSql::deleteContactLibrary(int id, LibraryDeletion *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteContactLibrary...";
    return deleteLibraryRows(LibraryKinds::contacts, id, deleted);
}

bool KvDbSql::deletePlaceLibrary(int id, LibraryDeletion *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deletePlaceLibrary...";
    return deleteLibraryRows(LibraryKinds::places, id, deleted);
}
