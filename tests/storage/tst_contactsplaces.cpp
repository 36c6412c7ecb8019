// Contacts and places through the cache: everything a manager edits read
// back in a fresh cache, the slots of addresses, phones and e-mails, saves
// that fail, and saves that link or write nothing another window deleted.
#include "freshcache.h"
#include "testmain.h"

#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcontact.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvplace.h"
#include "storage/kvdbbuffer.h"
#include "storage/kvdbsql.h"

namespace {
int count(const QString &sql)
{
    return FreshCache::count(sql);
}

QString text(const QString &sql)
{
    return FreshCache::scalar(sql).toString();
}

QString describe(KvAddress *a)
{
    return QStringList{a->getName(), a->getType(),  a->getStreet1(), a->getStreet2(),
                       a->getCity(), a->getState(), a->getCountry(), a->getZip()}
        .join(QLatin1Char('|'));
}

void fillAddress(KvAddress *a, const QString &tag)
{
    a->setName(tag + QStringLiteral(" \"name\""));
    a->setType(QStringLiteral("Home"));
    a->setStreet1(tag + QStringLiteral(" street 1"));
    a->setStreet2(tag + QStringLiteral(" street 2"));
    a->setCity(tag + QStringLiteral(" city"));
    a->setState(tag + QStringLiteral(" state"));
    a->setCountry(tag + QStringLiteral(" country"));
    a->setZip(tag + QStringLiteral(" zip"));
}
} // namespace

class TestContactsPlaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contactReadsBackWhole()
    {
        FreshCache cache;
        KvContact *contact = cache->createContactMinimal(1);
        QCOMPARE(contact->getId(), 1);
        QCOMPARE(contact->getFirstName(), QStringLiteral("First Name"));
        QCOMPARE(text(QStringLiteral("SELECT first_name FROM contacts")), QStringLiteral("First Name"));
        contact->setMiddleName(QStringLiteral("\"Jo\""));
        contact->setLastName(QStringLiteral("O'Neil"));
        contact->setTitle(QStringLiteral("Dr."));
        contact->setRelationship(QStringLiteral("friend"));
        contact->setCompany(QStringLiteral("A & B"));
        contact->setNotes(QStringLiteral("line 1\nline \"2\""));
        contact->setBirthday(QDate(1975, 3, 9));
        contact->setFavorite(true);
        fillAddress(contact->getAddress1(), QStringLiteral("first"));
        fillAddress(contact->getAddress2(), QStringLiteral("second"));
        contact->setPhoneHome(QStringLiteral("1"));
        contact->setPhoneCell(QStringLiteral("2"));
        contact->setPhoneWork(QStringLiteral("3"));
        contact->setEmailHome(QStringLiteral("h@x"));
        contact->setEmailOther(QStringLiteral("o@x"));
        contact->setEmailWork(QStringLiteral("w@x"));
        contact->getCategories()->append(cache->getCategory(2));
        const int bookmark =
            cache->createBookmark(QStringLiteral("b"), {}, QStringLiteral("u"), false, cache->getBookmarkLibrary(1), 1);
        contact->addBookmarkAssociation(bookmark);
        QVERIFY(cache->saveContact(contact));
        QVERIFY(cache->saveContact(contact)); // twice: nothing doubles
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM contact2address")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM phone")), 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM email")), 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM contact2cat")), 1);
        QCOMPARE(text(QStringLiteral("SELECT birthdate FROM contacts")), QStringLiteral("1975-03-09"));

        cache.reopen();
        KvContact *read = cache->getContact(1);
        QCOMPARE(read->getFullName(), QStringLiteral("First Name \"Jo\" O'Neil"));
        QCOMPARE(read->getTitle(), QStringLiteral("Dr."));
        QCOMPARE(read->getRelationship(), QStringLiteral("friend"));
        QCOMPARE(read->getCompany(), QStringLiteral("A & B"));
        QCOMPARE(read->getNotes(), QStringLiteral("line 1\nline \"2\""));
        QCOMPARE(read->getBirthday(), QDate(1975, 3, 9));
        QVERIFY(read->getFavorite());
        QCOMPARE(describe(read->getAddress1()),
                 QStringLiteral("first \"name\"|Home|first street 1|first street 2|first city|first state|first "
                                "country|first zip"));
        QCOMPARE(read->getAddress2()->getCity(), QStringLiteral("second city"));
        QCOMPARE((QStringList{read->getPhoneHome(), read->getPhoneCell(), read->getPhoneWork(), read->getEmailHome(),
                              read->getEmailOther(), read->getEmailWork()}),
                 (QStringList{"1", "2", "3", "h@x", "o@x", "w@x"}));
        QCOMPARE(read->getCategories()->size(), 1);
        QCOMPARE(read->getBookmarks()->first()->getId(), bookmark);
        QCOMPARE(cache->getContactCollection(1)->getContacts()->first(), read);

        // Without a birthday the date is stored empty.
        read->setHasBirthday(false);
        QVERIFY(cache->saveContact(read));
        QCOMPARE(text(QStringLiteral("SELECT birthdate FROM contacts")), QString(""));
        cache.reopen();
        QVERIFY(!cache->getContact(1)->getHasBirthday());
        QCOMPARE(cache->getContact(1)->getBirthday(), QDate(1000, 1, 1));
    }

    // Which of the two addresses hold a text in each save; each slot reads
    // back as it was saved.
    void contactAddressesKeepTheirSlots_data()
    {
        QTest::addColumn<QList<int>>("saves"); // per save: 1 first, 2 second, 3 both, 0 none
        QTest::newRow("none") << QList<int>{0};
        QTest::newRow("first only") << QList<int>{1};
        QTest::newRow("second only") << QList<int>{2};
        QTest::newRow("both") << QList<int>{3};
        QTest::newRow("first added after the second") << QList<int>{2, 3};
        QTest::newRow("second added after the first") << QList<int>{1, 3};
    }
    void contactAddressesKeepTheirSlots()
    {
        QFETCH(QList<int>, saves);
        FreshCache cache;
        KvContact *contact = cache->createContactMinimal(1);
        const int id = contact->getId();
        for (int which : saves) {
            if (which & 1)
                fillAddress(contact->getAddress1(), QStringLiteral("first"));
            if (which & 2)
                fillAddress(contact->getAddress2(), QStringLiteral("second"));
            QVERIFY(cache->saveContact(contact));
            cache.reopen();
            contact = cache->getContact(id);
        }
        const int last = saves.last();
        QCOMPARE(contact->getAddress1()->getCity(), last & 1 ? QStringLiteral("first city") : QString());
        QCOMPARE(contact->getAddress2()->getCity(), last & 2 ? QStringLiteral("second city") : QString());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM address")), (last & 1) + (last >> 1));
        // A type alone is no address.
        contact->getAddress2()->setType(QStringLiteral("Work"));
        QVERIFY(cache->saveContact(contact));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM address")), (last & 1) + (last >> 1));
    }

    void phoneAndEmailRows()
    {
        FreshCache cache;
        KvDbSql sql;
        QVERIFY(!sql.savePhone(QStringLiteral("place"), 4, QStringLiteral("1"), QString())); // nothing to do
        QVERIFY(sql.savePhone(QStringLiteral("place"), 4, QStringLiteral("1"), QStringLiteral("555 \"1\"")));
        QVERIFY(!sql.savePhone(QStringLiteral("place"), 4, QStringLiteral("1"), QStringLiteral("555 \"1\"")));
        QVERIFY(sql.savePhone(QStringLiteral("contact"), 4, QStringLiteral("home"), QStringLiteral("777")));
        QVERIFY(sql.savePhone(QStringLiteral("place"), 4, QStringLiteral("1"), QStringLiteral("556")));
        QCOMPARE(text(QStringLiteral("SELECT group_concat(source || ':' || phone_value) FROM phone")),
                 QStringLiteral("place:556,contact:777"));
        QVERIFY(sql.savePhone(QStringLiteral("place"), 4, QStringLiteral("1"), QString()));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM phone")), 1);
        QVERIFY(sql.saveEmail(QStringLiteral("contact"), 4, QStringLiteral("other"), QStringLiteral("a@b")));
        QCOMPARE(text(QStringLiteral("SELECT email_type || email_value FROM email")), QStringLiteral("othera@b"));
    }

    void placeReadsBackWhole()
    {
        FreshCache cache;
        KvPlace *place = cache->createPlaceMinimal(1);
        QCOMPARE(place->getName(), QStringLiteral("New Place"));
        QCOMPARE(text(QStringLiteral("SELECT place_name || '|' || place_notes || '|' || favorite FROM places")),
                 QStringLiteral("New Place||0"));
        QCOMPARE(cache->getPlaceCollection(1)->getPlaces()->first(), place);
        place->setName(QStringLiteral("Café \"Central\""));
        place->setNotes(QStringLiteral("it's open"));
        place->setFavorite(true);
        place->getAddress()->setType(QStringLiteral("Work")); // a type alone: not stored
        place->setPhone1(QStringLiteral("p1"));
        place->setPhone3(QStringLiteral("p3"));
        place->setEmail2(QStringLiteral("e2"));
        place->clearCategoryAssociations();
        place->addCategoryAssociation(cache->getCategory(6));
        QVERIFY(cache->savePlace(place));
        QCOMPARE(text(QStringLiteral("SELECT addr_id FROM place2address")), QStringLiteral("-1"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM address")), 0);
        fillAddress(place->getAddress(), QStringLiteral("place"));
        QVERIFY(cache->savePlace(place));
        QVERIFY(cache->savePlace(place));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM place2address")), 1);
        const int id = place->getId();

        cache.reopen();
        KvPlace *read = cache->getPlace(id);
        QCOMPARE(read->getName(), QStringLiteral("Café \"Central\""));
        QCOMPARE(read->getNotes(), QStringLiteral("it's open"));
        QVERIFY(read->getFavorite());
        QCOMPARE(read->getAddress()->getStreet2(), QStringLiteral("place street 2"));
        QCOMPARE((QStringList{read->getPhone1(), read->getPhone2(), read->getPhone3(), read->getEmail1(),
                              read->getEmail2(), read->getEmail3()}),
                 (QStringList{"p1", "", "p3", "", "e2", ""}));
        QVERIFY(read->containsCategory(6));

        // Cleared fields: the address keeps its row, the slots lose theirs.
        const int address = read->getAddress()->getId();
        *read->getAddress() = KvAddress(address, {}, {}, {}, {}, {}, {}, {}, {});
        read->setPhone1(QString());
        QVERIFY(cache->savePlace(read));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM address WHERE addr_id = %1 AND city = ''").arg(address)),
                 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM phone")), 1);
    }

    void listsNeverShownSurviveASave()
    {
        FreshCache cache;
        KvContact *contact = cache->createContactMinimal(1);
        contact->getCategories()->append(cache->getCategory(1));
        contact->addBookmarkAssociation(cache->createBookmark(QStringLiteral("b"), {}, QStringLiteral("u"), false,
                                                              cache->getBookmarkLibrary(1), 1));
        contact->setPhoneWork(QStringLiteral("9"));
        QVERIFY(cache->saveContact(contact));
        cache.reopen();
        KvContact *read = cache->getContact(1);
        read->setCompany(QStringLiteral("new"));
        QVERIFY(cache->saveContact(read));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM contact2cat")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM contact2bookmark")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM phone")), 1);
    }

    void rowsNeverShownSurviveASave_data()
    {
        QTest::addColumn<QString>("owner");     // "contact" or "place"
        QTest::addColumn<QStringList>("setup"); // statements; %1 is the owner's id
        QTest::addColumn<QString>("change");    // what the writer changes
        QTest::addColumn<QString>("expected");  // addresses / phones / e-mails stored afterwards
        const auto address = [](int id, const char *city) {
            return QStringLiteral("INSERT INTO address (addr_id, city) VALUES (%1, '%2')")
                .arg(id)
                .arg(QLatin1String(city));
        };
        QTest::newRow("a place's older address")
            << "place"
            << QStringList{address(501, "older"), address(502, "newer"),
                           QStringLiteral("INSERT INTO place2address VALUES (%1, 501)"),
                           QStringLiteral("INSERT INTO place2address VALUES (%1, 502)")}
            << "address"
            << "older,changed/2//";
        QTest::newRow("a contact's third address")
            << "contact"
            << QStringList{address(501, "first"),
                           address(502, "second"),
                           address(503, "third"),
                           QStringLiteral("INSERT INTO contact2address VALUES (%1, 503)"),
                           QStringLiteral("INSERT INTO contact2address VALUES (%1, 501)"),
                           QStringLiteral("INSERT INTO contact2address VALUES (%1, 502)")}
            << "address"
            << "changed,second,third/3//";
        QTest::newRow("a contact's third address, the first new")
            << "contact"
            << QStringList{address(502, "second"), address(503, "third"),
                           QStringLiteral("INSERT INTO contact2address VALUES (%1, -1)"),
                           QStringLiteral("INSERT INTO contact2address VALUES (%1, 502)"),
                           QStringLiteral("INSERT INTO contact2address VALUES (%1, 503)")}
            << "address"
            << "changed,second,third/3//";
        QTest::newRow("a place's phone stored twice")
            << "place"
            << QStringList{QStringLiteral("INSERT INTO phone VALUES ('place', '1', %1, '111')"),
                           QStringLiteral("INSERT INTO phone VALUES ('place', '1', %1, '222')")}
            << "phone"
            << "/0/111,333/";
        QTest::newRow("a contact's e-mail stored twice, cleared")
            << "contact"
            << QStringList{QStringLiteral("INSERT INTO email VALUES ('contact', 'home', %1, 'a@x')"),
                           QStringLiteral("INSERT INTO email VALUES ('contact', 'home', %1, 'b@x')")}
            << "e-mail"
            << "/0//a@x";
    }

    // A journal from elsewhere may hold more than the managers show: a place
    // linking older addresses (the largest counts), a contact linking more
    // than two (the first two count), a phone or e-mail slot stored twice
    // (the last counts). A save replaces what was shown and keeps the rest,
    // in the order that keeps what was shown in front.
    void rowsNeverShownSurviveASave()
    {
        QFETCH(QString, owner);
        QFETCH(QStringList, setup);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        FreshCache cache;
        const bool contact = owner == QLatin1String("contact");
        const int id = contact ? cache->createContactMinimal(1)->getId() : cache->createPlaceMinimal(1)->getId();
        for (const QString &statement : std::as_const(setup))
            QVERIFY(FreshCache::exec(statement.arg(id)));
        cache.reopen();
        KvContact *person = contact ? cache->getContact(id) : nullptr;
        KvPlace *place = contact ? nullptr : cache->getPlace(id);
        if (change == QLatin1String("address")) {
            (contact ? person->getAddress1() : place->getAddress())->setCity(QStringLiteral("changed"));
        } else if (change == QLatin1String("phone")) {
            QCOMPARE(contact ? person->getPhoneHome() : place->getPhone1(), QStringLiteral("222"));
            contact ? person->setPhoneHome(QStringLiteral("333")) : place->setPhone1(QStringLiteral("333"));
        } else {
            QCOMPARE(contact ? person->getEmailHome() : place->getEmail1(), QStringLiteral("b@x"));
            contact ? person->setEmailHome(QString()) : place->setEmail1(QString());
        }
        QVERIFY(contact ? cache->saveContact(person) : cache->savePlace(place));

        const auto values = [id, &owner](const char *table) {
            return text(QStringLiteral("SELECT group_concat(v, ',') FROM (SELECT %1_value AS v FROM %1 WHERE "
                                       "source = '%2' AND source_id = %3 ORDER BY rowid)")
                            .arg(QLatin1String(table), owner)
                            .arg(id));
        };
        const QString cities =
            text(QStringLiteral("SELECT group_concat(city, ',') FROM (SELECT a.city FROM address a JOIN %1 l "
                                "ON a.addr_id = l.addr_id WHERE l.%2 = %3 ORDER BY l.addr_id)")
                     .arg(contact ? QStringLiteral("contact2address") : QStringLiteral("place2address"),
                          contact ? QStringLiteral("contact_id") : QStringLiteral("place_id"))
                     .arg(id));
        QCOMPARE(QStringList({cities, QString::number(count(QStringLiteral("SELECT COUNT(*) FROM address"))),
                              values("phone"), values("email")})
                     .join(u'/'),
                 expected);
    }

    // A manager copies its own lists into the item before the save; they may
    // still name a category or bookmark that another window deleted. None
    // is linked, nor a newer one made since; what remains is. An item
    // deleted meanwhile is not written again.
    void savesNameNothingDeletedMeanwhile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("newerMade");
        for (const char *kind : {"contact", "place"}) {
            QTest::newRow(kind) << kind << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, newer ones made").arg(QLatin1String(kind)))) << kind << true;
        }
    }
    void savesNameNothingDeletedMeanwhile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, newerMade);
        FreshCache cache;
        const bool contact = kind == QLatin1String("contact");
        KvLibraryBookmark *bookmarks = cache->getBookmarkLibrary(1);
        const int keptBookmark =
            cache->createBookmark(QStringLiteral("kept"), {}, QStringLiteral("k"), false, bookmarks, 1);
        const int doomedBookmark =
            cache->createBookmark(QStringLiteral("doomed"), {}, QStringLiteral("d"), false, bookmarks, 1);
        const int doomedCategory = cache->createCategory(0, QStringLiteral("Doomed"), {}, {});
        const QList<KvCategory *> categories{cache->getCategory(2), cache->getCategory(doomedCategory)};
        const QList<KvBookmark *> listedBookmarks{cache->getBookmark(keptBookmark), cache->getBookmark(doomedBookmark)};
        QVERIFY(cache->deleteCategory(doomedCategory));
        QVERIFY(cache->deleteBookmark(doomedBookmark));
        if (newerMade) {
            QVERIFY(cache->createCategory(0, QStringLiteral("Newer"), {}, {}) > doomedCategory);
            QVERIFY(cache->createBookmark(QStringLiteral("newer"), {}, QStringLiteral("n"), false, bookmarks, 1)
                    > doomedBookmark);
        }
        const auto copyLists = [&](auto *item) {
            item->getCategories();
            item->getBookmarks();
            item->clearCategoryAssociations();
            item->clearBookmarkAssociations();
            for (KvCategory *category : categories)
                item->addCategoryAssociation(category);
            for (KvBookmark *bookmark : listedBookmarks)
                item->addBookmarkAssociation(bookmark);
        };
        const QString table = contact ? QStringLiteral("contact") : QStringLiteral("place"); // of the link tables
        int id = -1;
        if (contact) {
            KvContact *item = cache->createContactMinimal(1);
            id = item->getId();
            copyLists(item);
            QVERIFY(cache->saveContact(item));
            QCOMPARE(*item->getCategories(), QList<KvCategory *>{cache->getCategory(2)});
            QCOMPARE(*item->getBookmarks(), QList<KvBookmark *>{cache->getBookmark(keptBookmark)});
        } else {
            KvPlace *item = cache->createPlaceMinimal(1);
            id = item->getId();
            copyLists(item);
            QVERIFY(cache->savePlace(item));
            QCOMPARE(*item->getCategories(), QList<KvCategory *>{cache->getCategory(2)});
            QCOMPARE(*item->getBookmarks(), QList<KvBookmark *>{cache->getBookmark(keptBookmark)});
        }
        const QString owner = QStringLiteral(" WHERE %1_id = %2").arg(table).arg(id);
        QCOMPARE(text(QStringLiteral("SELECT group_concat(cat_id) FROM ") + table + QStringLiteral("2cat") + owner),
                 QStringLiteral("2"));
        QCOMPARE(text(QStringLiteral("SELECT group_concat(bookmark_id) FROM ") + table + QStringLiteral("2bookmark")
                      + owner),
                 QString::number(keptBookmark));

        // The item itself deleted meanwhile (a newer item made since, perhaps).
        const QString names = contact ? QStringLiteral("SELECT group_concat(first_name) FROM contacts")
                                      : QStringLiteral("SELECT group_concat(place_name) FROM places");
        const QString before = text(names);
        if (contact) {
            KvContact *deleted = cache->getContact(id);
            QVERIFY(cache->deleteContact(id));
            if (newerMade)
                QVERIFY(cache->createContactMinimal(1)->getId() > id);
            deleted->setFirstName(QStringLiteral("typed later"));
            QVERIFY(!cache->saveContact(deleted));
        } else {
            KvPlace *deleted = cache->getPlace(id);
            QVERIFY(cache->deletePlace(id));
            if (newerMade)
                QVERIFY(cache->createPlaceMinimal(1)->getId() > id);
            deleted->setName(QStringLiteral("typed later"));
            QVERIFY(!cache->savePlace(deleted));
        }
        QCOMPARE(text(names), newerMade ? before : QString());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral("2cat")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral("2bookmark")), 0);
    }

    void failedSaveChangesNothing()
    {
        FreshCache cache;
        KvContact *contact = cache->createContactMinimal(1);
        contact->setLastName(QStringLiteral("Kept"));
        QVERIFY(cache->saveContact(contact));
        QVERIFY(FreshCache::exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON email BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        contact->setLastName(QStringLiteral("Lost"));
        fillAddress(contact->getAddress1(), QStringLiteral("new"));
        contact->setEmailHome(QStringLiteral("e@x"));
        QVERIFY(!cache->saveContact(contact));
        QCOMPARE(text(QStringLiteral("SELECT last_name FROM contacts")), QStringLiteral("Kept"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM address")), 0);
        QCOMPARE(contact->getAddress1()->getId(), -1); // stored again next time
        QVERIFY(FreshCache::exec(QStringLiteral("DROP TRIGGER refuse")));
        QVERIFY(cache->saveContact(contact));
        QVERIFY(contact->getAddress1()->getId() >= 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM address")), 1);
    }

    void relationships()
    {
        FreshCache cache;
        for (const char *values :
             {"(1, 'a', 'sister')", "(2, 'b', NULL)", "(3, 'c', '')", "(4, 'd', 'friend')", "(5, 'e', 'sister')"})
            QVERIFY(
                FreshCache::exec(QStringLiteral("INSERT INTO contacts (contact_id, first_name, relationship) VALUES ")
                                 + QLatin1String(values)));
        QCOMPARE(cache->getAllContactRelationships(), (QStringList{"", "", "friend", "sister"}));
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE contacts SET relationship = 'aunt'")));
        QCOMPARE(cache->getAllContactRelationships().size(), 4); // read once
        cache->utilResetRetrievedFlags();
        QCOMPARE(cache->getAllContactRelationships(), QStringList{"aunt"});
    }
};

MERIDANE_TEST_MAIN(TestContactsPlaces)
#include "tst_contactsplaces.moc"
