// Contact and place manager figures on a journal with a contact library and a
// place library of 10,000 items each, in 100 folders (10 root folders of 9
// subfolders, 100 items in each folder). Every contact has two addresses,
// three phones and three e-mails; every place has its one address, three
// phones and three e-mails. Prints one "name: value" line per figure, each
// the median of several runs, every open on a fresh cache. Runs offscreen,
// with settings in a temporary folder.
#include "benchsupport.h"
#include "libraries/windowcontacts.h"
#include "libraries/windowplaces.h"
#include "storage/kvdbbuffer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

using namespace Bench;

namespace {

const int kItems = 10000;
const int kRoots = 10;
const int kChildren = 9;
const int kRuns = 5;

// One kind of the address book: "contact" or "place".
struct Kind
{
    QString name;       // contact, place
    QString insertItem; // the item row: id and a sortable name
    int addresses;      // per item
    QStringList phoneSlots;
    QStringList emailSlots;
};

// Library 2 of the kind with its folders and items, the start-up library.
bool addLibrary(QSqlDatabase &db, const Kind &kind, int &nextAddress)
{
    QSqlQuery q(db);
    const QString k = kind.name;
    bool ok = run(q, QStringLiteral("INSERT INTO library_%1 (lib_id, lib_name, lib_description) "
                                    "VALUES (2, 'Big', 'Ten thousand')")
                         .arg(k))
              && run(q, QStringLiteral("UPDATE startup SET value = '2' WHERE field = '%1_library_id'").arg(k));
    QSqlQuery folder(db);
    folder.prepare(QStringLiteral("INSERT INTO collection_%1 (coll_id, parent_id, coll_name, coll_description, "
                                  "sequence) VALUES (?, ?, ?, '', ?)")
                       .arg(k));
    QSqlQuery rootLink(db);
    rootLink.prepare(QStringLiteral("INSERT INTO collection2%1library (coll_id, lib_id) VALUES (?, 2)").arg(k));
    QList<int> folders;
    int next = 10;
    for (int r = 0; ok && r < kRoots; ++r) {
        const int root = next++;
        folders << root;
        ok = exec(folder, {root, 0, QStringLiteral("Root %1").arg(r), r}) && exec(rootLink, {root});
        for (int c = 0; ok && c < kChildren; ++c) {
            folders << next;
            ok = exec(folder, {next, root, QStringLiteral("Folder %1.%2").arg(r).arg(c), c});
            ++next;
        }
    }
    QSqlQuery item(db);
    item.prepare(kind.insertItem);
    QSqlQuery filing(db);
    filing.prepare(QStringLiteral("INSERT INTO %1 (%2_id, collection_id) VALUES (?, ?)")
                       .arg(k + QStringLiteral("2collection"), k));
    QSqlQuery address(db);
    address.prepare(QStringLiteral("INSERT INTO address (addr_id, addr_name, addr_type, street1, street2, city, state, "
                                   "country, zip) VALUES (?, ?, 'Home', ?, '', 'Springfield', 'IL', 'USA', '62701')"));
    QSqlQuery addressLink(db);
    addressLink.prepare(
        QStringLiteral("INSERT INTO %1 (%2_id, addr_id) VALUES (?, ?)").arg(k + QStringLiteral("2address"), k));
    QSqlQuery phone(db);
    phone.prepare(QStringLiteral("INSERT INTO phone (source, phone_type, source_id, phone_value) VALUES (?, ?, ?, ?)"));
    QSqlQuery email(db);
    email.prepare(QStringLiteral("INSERT INTO email (source, email_type, source_id, email_value) VALUES (?, ?, ?, ?)"));
    for (int id = 1; ok && id <= kItems; ++id) {
        const QString name = QStringLiteral("Name %1").arg((id * 7919) % kItems, 5, 10, QLatin1Char('0'));
        ok = exec(item, {id, name, id % 10 == 0 ? 1 : 0}) && exec(filing, {id, folders.at((id - 1) % folders.size())});
        for (int a = 0; ok && a < kind.addresses; ++a) {
            const int addressId = nextAddress++;
            ok = exec(address, {addressId, QStringLiteral("Address %1").arg(a), QStringLiteral("%1 Elm St").arg(id)})
                 && exec(addressLink, {id, addressId});
        }
        for (int s = 0; ok && s < 3; ++s) {
            ok = exec(phone, {k, kind.phoneSlots.at(s), id, QStringLiteral("555-%1").arg(id)})
                 && exec(email, {k, kind.emailSlots.at(s), id, QStringLiteral("%1.%2@example.org").arg(k).arg(id)});
        }
    }
    return ok;
}

// A copy of the Basic Database with both big libraries, written on a
// connection of its own.
bool makeJournal(const QString &path)
{
    if (!copyBasicDatabase(path))
        return false;
    return fillJournal(path, [](QSqlDatabase &db) {
        int nextAddress = 1;
        const Kind contacts{QStringLiteral("contact"),
                            QStringLiteral("INSERT INTO contacts (contact_id, first_name, middle_name, last_name, "
                                           "title, relationship, company, notes, birthdate, favorite) "
                                           "VALUES (?, ?, '', 'Smith', '', 'Work', '', '', '', ?)"),
                            2,
                            {QStringLiteral("home"), QStringLiteral("cell"), QStringLiteral("work")},
                            {QStringLiteral("home"), QStringLiteral("other"), QStringLiteral("work")}};
        const Kind places{QStringLiteral("place"),
                          QStringLiteral("INSERT INTO places (place_id, place_name, place_notes, favorite) "
                                         "VALUES (?, ?, 'Notes', ?)"),
                          1,
                          {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                          {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}};
        return addLibrary(db, contacts, nextAddress) && addLibrary(db, places, nextAddress);
    });
}

// Opens the window on a fresh cache; returns the milliseconds until it shows.
template<class Make>
double timeOpen(Make make, QWidget **window)
{
    gpBuf = new KvDbBuffer; // kept, as the program keeps its cache
    QElapsedTimer timer;
    timer.start();
    *window = make();
    (*window)->show();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

// Median milliseconds to open the window on a fresh cache; -1 when it does
// not list every item.
template<class Make>
double openFigure(Make make, const char *what)
{
    QList<double> times;
    for (int r = 0; r < kRuns; ++r) {
        QWidget *window = nullptr;
        times << timeOpen(make, &window);
        const int listed = window->findChild<QTreeWidget *>(QStringLiteral("itemList"))->topLevelItemCount();
        window->hide();
        if (listed != kItems) {
            std::fprintf(stderr, "the %s manager lists %d items\n", what, listed);
            return -1;
        }
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    QApplication app(argc, argv);
    const QString path = dir.filePath(QStringLiteral("addressbook.jdb"));
    if (!makeJournal(path) || !openJournal(path)) {
        std::fprintf(stderr, "the benchmark journal could not be made\n");
        return 1;
    }
    const double contacts = openFigure([] { return new WindowContacts(nullptr); }, "contact");
    const double places = openFigure([] { return new WindowPlaces(nullptr); }, "place");
    if (contacts < 0 || places < 0)
        return 1;
    report(QStringLiteral("contact_manager_open_10000_ms"), contacts);
    report(QStringLiteral("place_manager_open_10000_ms"), places);
    return 0;
}
