#pragma once
// Contacts and places in the delivered libraries of a fresh Basic Database,
// and the fields of the contact and place forms as a table, so that one test
// can set, read and compare every field of a form.
#include "activewindow.h"
#include "libraryfixture.h"
#include "longvalues.h"

#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "widgets/listbookmarks.h"
#include "widgets/listcategories.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QToolButton>

#include <functional>
#include <utility>

namespace AddressBookFixture {

using LibraryFixture::exec;
using LibraryFixture::longStoredText;
using LibraryFixture::textOfElsewhere;

// Bookmarks 201 "Home page" and 202 "Blog" in the delivered bookmark library.
inline bool addBookmarks()
{
    return exec("INSERT INTO bookmarks (bookmark_id, url_name, url_value, url_description, favorite) VALUES "
                "(201, 'Home page', 'https://home.example', '', 0), (202, 'Blog', 'https://blog.example', '', 0)")
           && exec("INSERT INTO bookmark2collection (bookmark_id, collection_id) VALUES (201, 1), (202, 1)");
}

// In the delivered library 1 "My Contacts" (start-up library): folder 1
// "Default" holds 101 "Ann" (a favourite) and 102 "Bob"; its subfolder 20 "Old friends"
// holds 103 "Cid Q Ray", who has everything: two addresses (a kind, state
// and country that no list offers), three phones, three e-mails, a birthday,
// a relationship, category 3 "Work" and bookmark 201.
inline bool addContacts()
{
    return exec("INSERT INTO collection_contact (coll_id, parent_id, coll_name, coll_description, sequence) "
                "VALUES (20, 1, 'Old friends', '', 0)")
           && exec("INSERT INTO contacts (contact_id, first_name, middle_name, last_name, title, relationship, "
                   "company, notes, birthdate, favorite) VALUES "
                   "(101, 'Ann', '', 'Lee', '', '', '', '', '', 1), "
                   "(102, 'Bob', '', 'Stone', '', '', '', '', '', 0), "
                   "(103, 'Cid', 'Q', 'Ray', 'Dr', 'Mentor', 'Acme', 'Met in 1999', '1961-03-04', 0)")
           && exec("INSERT INTO contact2collection (contact_id, collection_id) VALUES (101, 1), (102, 1), (103, 20)")
           && exec("INSERT INTO address (addr_id, addr_name, addr_type, street1, street2, city, state, country, zip) "
                   "VALUES (301, 'Home', 'Home', '1 Elm St', 'Apt 2', 'Springfield', 'IL', 'USA', '62701'), "
                   "(302, 'Cabin', 'Vacation', 'Lakeside 4', '', 'Bergdorf', 'Bavaria', 'Germany', '82467')")
           && exec("INSERT INTO contact2address (contact_id, addr_id) VALUES (103, 301), (103, 302)")
           && exec("INSERT INTO phone (source, phone_type, source_id, phone_value) VALUES "
                   "('contact', 'home', 103, '555-0101'), ('contact', 'work', 103, '555-0102'), "
                   "('contact', 'cell', 103, '555-0103'), ('contact', 'home', 101, '555-0199')")
           && exec("INSERT INTO email (source, email_type, source_id, email_value) VALUES "
                   "('contact', 'home', 103, 'cid@home.example'), ('contact', 'work', 103, 'cid@work.example'), "
                   "('contact', 'other', 103, 'cid@other.example')")
           && exec("INSERT INTO contact2cat (cat_id, contact_id) VALUES (3, 103)")
           && exec("INSERT INTO contact2bookmark (bookmark_id, contact_id) VALUES (201, 103)");
}

// In the delivered library 1 "My Places" (start-up library): folder 1
// "Default" holds 101 "Attic" (a favourite) and 102 "Barn"; its subfolder 20 "Abroad"
// holds 103 "Castle", which has everything: an address (a kind and state
// that no list offers), three phones, three e-mails, notes, category 6
// "Travel" and bookmark 201.
inline bool addPlaces()
{
    return exec("INSERT INTO collection_place (coll_id, parent_id, coll_name, coll_description, sequence) "
                "VALUES (20, 1, 'Abroad', '', 0)")
           && exec("INSERT INTO places (place_id, place_name, place_notes, favorite) VALUES "
                   "(101, 'Attic', '', 1), (102, 'Barn', '', 0), (103, 'Castle', 'On the hill', 0)")
           && exec("INSERT INTO place2collection (place_id, collection_id) VALUES (101, 1), (102, 1), (103, 20)")
           && exec("INSERT INTO address (addr_id, addr_name, addr_type, street1, street2, city, state, country, zip) "
                   "VALUES (301, 'Gate', 'Vacation', 'Burgweg 1', 'Tower', 'Bergdorf', 'Bavaria', 'Germany', "
                   "'82467')")
           && exec("INSERT INTO place2address (place_id, addr_id) VALUES (103, 301)")
           && exec("INSERT INTO phone (source, phone_type, source_id, phone_value) VALUES "
                   "('place', '1', 103, '555-0201'), ('place', '2', 103, '555-0202'), ('place', '3', 103, '555-0203'), "
                   "('place', '1', 101, '555-0299')")
           && exec("INSERT INTO email (source, email_type, source_id, email_value) VALUES "
                   "('place', '1', 103, 'a@castle.example'), ('place', '2', 103, 'b@castle.example'), "
                   "('place', '3', 103, 'c@castle.example')")
           && exec("INSERT INTO place2cat (cat_id, place_id) VALUES (6, 103)")
           && exec("INSERT INTO place2bookmark (bookmark_id, place_id) VALUES (201, 103)");
}

// The widget at `path` below the window: the first segment anywhere below
// it, each further one a direct child of the one before ("addressPage/nameLine").
template<class Widget>
Widget *at(const QWidget *window, const QString &path)
{
    const QStringList names = path.split(QLatin1Char('/'));
    QObject *found = window->findChild<QObject *>(names.first());
    for (int i = 1; found && i < names.size(); ++i)
        found = found->findChild<QObject *>(names.at(i), Qt::FindDirectChildrenOnly);
    return qobject_cast<Widget *>(found);
}

// One field of a form: how the writer sets it and how it reads.
struct Field
{
    QString path;  // widget path; "categories" and "bookmarks" name the association lists
    QString value; // a value that no fixture item holds
};

// Sets a field as the writer would: typing into lines and editable boxes,
// clicking boxes, the chooser's and the picker's results into the lists.
inline void setField(QWidget *window, const Field &field)
{
    if (field.path == QLatin1String("categories")) {
        auto *list = at<ListCategories>(window, QStringLiteral("categoryList"));
        list->clearAll();
        list->addCategory(field.value.toInt());
        list->modified = true;
    } else if (field.path == QLatin1String("bookmarks")) {
        // The listed ones removed, then the one chosen in the picker handed back.
        auto *list = at<ListBookmarks>(window, QStringLiteral("bookmarkList"));
        list->clearAll();
        list->modified = true;
        QMetaObject::invokeMethod(window, "addBookmark", Q_ARG(KvBookmark *, gpBuf->getBookmark(field.value.toInt())));
    } else if (field.path == QLatin1String("birthday")) {
        auto *box = at<QCheckBox>(window, QStringLiteral("birthdayBox"));
        if (!box->isChecked())
            box->click();
        at<QDateEdit>(window, QStringLiteral("birthdayEdit"))->setDate(QDate::fromString(field.value, Qt::ISODate));
    } else if (auto *line = at<QLineEdit>(window, field.path)) {
        line->selectAll();
        QTest::keyClicks(line, field.value);
    } else if (auto *combo = at<QComboBox>(window, field.path)) {
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), field.value);
    } else if (auto *text = at<QPlainTextEdit>(window, field.path)) {
        text->selectAll();
        QTest::keyClicks(text, field.value);
    } else if (auto *box = at<QCheckBox>(window, field.path)) {
        if (box->isChecked() != (field.value == QLatin1String("1")))
            box->click();
    } else {
        QFAIL(qPrintable(QStringLiteral("no field %1").arg(field.path)));
    }
}

// What a field shows, in the notation of Field::value.
inline QString fieldText(QWidget *window, const QString &path)
{
    if (path == QLatin1String("categories")) {
        QStringList ids;
        for (const KvCategory *c : at<ListCategories>(window, QStringLiteral("categoryList"))->categoryList)
            ids << QString::number(c->getId());
        return ids.join(QLatin1Char(','));
    }
    if (path == QLatin1String("bookmarks")) {
        QStringList ids;
        for (const KvBookmark *b : at<ListBookmarks>(window, QStringLiteral("bookmarkList"))->bookmarkList)
            ids << QString::number(b->getId());
        return ids.join(QLatin1Char(','));
    }
    if (path == QLatin1String("birthday")) {
        if (!at<QCheckBox>(window, QStringLiteral("birthdayBox"))->isChecked())
            return QString();
        return at<QDateEdit>(window, QStringLiteral("birthdayEdit"))->date().toString(Qt::ISODate);
    }
    if (auto *line = at<QLineEdit>(window, path))
        return line->text();
    if (auto *combo = at<QComboBox>(window, path))
        return combo->currentText();
    if (auto *text = at<QPlainTextEdit>(window, path))
        return text->toPlainText();
    if (auto *box = at<QCheckBox>(window, path))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return QStringLiteral("<no field %1>").arg(path);
}

// The address page's fields with new values (`page`: the page's object name).
inline QList<Field> addressFields(const QString &page)
{
    const auto f = [&page](const char *name, const char *value) {
        return Field{page + QLatin1Char('/') + QLatin1String(name), QString::fromUtf8(value)};
    };
    return {f("nameLine", "Summer house"), f("kindCombo", "Holiday"), f("street1Line", "2 \"Oak\" Road"),
            f("street2Line", "Unit 7"),    f("cityLine", "Alesund"),  f("stateCombo", "ZZ"),
            f("countryCombo", "Norway"),   f("zipLine", "6002")};
}

inline QList<Field> contactFields()
{
    QList<Field> fields{
        {QStringLiteral("firstNameLine"), QStringLiteral("Robert")},
        {QStringLiteral("middleNameLine"), QStringLiteral("J")},
        {QStringLiteral("lastNameLine"), QStringLiteral("O'Brien \"Jr\"")},
        {QStringLiteral("titleLine"), QStringLiteral("Prof")},
        {QStringLiteral("companyLine"), QStringLiteral("Stone & Sons")},
        {QStringLiteral("favoriteBox"), QStringLiteral("1")},
        {QStringLiteral("birthday"), QStringLiteral("1984-02-29")},
        {QStringLiteral("relationshipCombo"), QStringLiteral("Neighbour")},
        {QStringLiteral("notesEdit"), QStringLiteral("Plays <b>chess</b>")},
        {QStringLiteral("contactPage/email1Line"), QStringLiteral("bob@home.example")},
        {QStringLiteral("contactPage/email2Line"), QStringLiteral("bob@work.example")},
        {QStringLiteral("contactPage/email3Line"), QStringLiteral("bob@other.example")},
        {QStringLiteral("contactPage/phone1Line"), QStringLiteral("555-1001")},
        {QStringLiteral("contactPage/phone2Line"), QStringLiteral("555-1002")},
        {QStringLiteral("contactPage/phone3Line"), QStringLiteral("555-1003")},
        {QStringLiteral("categories"), QStringLiteral("5")},
        {QStringLiteral("bookmarks"), QStringLiteral("202")},
    };
    return fields + addressFields(QStringLiteral("addressPage")) + addressFields(QStringLiteral("address2Page"));
}

inline QList<Field> placeFields()
{
    QList<Field> fields{
        {QStringLiteral("PlaceDetails/nameLine"), QStringLiteral("Boat \"house\"")},
        {QStringLiteral("favoriteBox"), QStringLiteral("1")},
        {QStringLiteral("notesEdit"), QStringLiteral("Leaks in <i>spring</i>")},
        {QStringLiteral("contactPage/email1Line"), QStringLiteral("one@boat.example")},
        {QStringLiteral("contactPage/email2Line"), QStringLiteral("two@boat.example")},
        {QStringLiteral("contactPage/email3Line"), QStringLiteral("three@boat.example")},
        {QStringLiteral("contactPage/phone1Line"), QStringLiteral("555-2001")},
        {QStringLiteral("contactPage/phone2Line"), QStringLiteral("555-2002")},
        {QStringLiteral("contactPage/phone3Line"), QStringLiteral("555-2003")},
        {QStringLiteral("categories"), QStringLiteral("5")},
        {QStringLiteral("bookmarks"), QStringLiteral("202")},
    };
    return fields + addressFields(QStringLiteral("addressPage"));
}

// Where a text field of a form is stored for item 103: its column and row
// (its addresses are 301 and, for a contact, 302).
struct StoredField
{
    QString path;
    QString table;
    QString column;
    QString where;
    QString update() const { return QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(table, column, where); }
    QString select() const { return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, table, where); }
};

inline QList<StoredField> addressColumns(const QString &page, int addressId)
{
    const QString where = QStringLiteral("addr_id = %1").arg(addressId);
    QList<StoredField> fields;
    for (const auto &[name, column] : {std::pair{"nameLine", "addr_name"},
                                       {"kindCombo", "addr_type"},
                                       {"street1Line", "street1"},
                                       {"street2Line", "street2"},
                                       {"cityLine", "city"},
                                       {"stateCombo", "state"},
                                       {"countryCombo", "country"},
                                       {"zipLine", "zip"}})
        fields.append(
            {page + QLatin1Char('/') + QLatin1String(name), QStringLiteral("address"), QLatin1String(column), where});
    return fields;
}

// The e-mail and phone lines of the "Contact" page, by the types they are stored under.
inline QList<StoredField> phoneEmailColumns(const QString &kind, const QStringList &emailTypes,
                                            const QStringList &phoneTypes)
{
    QList<StoredField> fields;
    for (int i = 0; i < 3; ++i) {
        fields.append(
            {QStringLiteral("contactPage/email%1Line").arg(i + 1), QStringLiteral("email"),
             QStringLiteral("email_value"),
             QStringLiteral("source = '%1' AND source_id = 103 AND email_type = '%2'").arg(kind, emailTypes.at(i))});
        fields.append(
            {QStringLiteral("contactPage/phone%1Line").arg(i + 1), QStringLiteral("phone"),
             QStringLiteral("phone_value"),
             QStringLiteral("source = '%1' AND source_id = 103 AND phone_type = '%2'").arg(kind, phoneTypes.at(i))});
    }
    return fields;
}

inline QList<StoredField> contactColumns()
{
    QList<StoredField> fields;
    for (const auto &[name, column] : {std::pair{"firstNameLine", "first_name"},
                                       {"middleNameLine", "middle_name"},
                                       {"lastNameLine", "last_name"},
                                       {"titleLine", "title"},
                                       {"companyLine", "company"},
                                       {"relationshipCombo", "relationship"},
                                       {"notesEdit", "notes"}})
        fields.append({QLatin1String(name), QStringLiteral("contacts"), QLatin1String(column),
                       QStringLiteral("contact_id = 103")});
    return fields + addressColumns(QStringLiteral("addressPage"), 301)
           + addressColumns(QStringLiteral("address2Page"), 302)
           + phoneEmailColumns(QStringLiteral("contact"), {"home", "work", "other"}, {"home", "work", "cell"});
}

inline QList<StoredField> placeColumns()
{
    const QString where = QStringLiteral("place_id = 103");
    QList<StoredField> fields{
        {QStringLiteral("PlaceDetails/nameLine"), QStringLiteral("places"), QStringLiteral("place_name"), where},
        {QStringLiteral("notesEdit"), QStringLiteral("places"), QStringLiteral("place_notes"), where}};
    return fields + addressColumns(QStringLiteral("addressPage"), 301)
           + phoneEmailColumns(QStringLiteral("place"), {"1", "2", "3"}, {"1", "2", "3"});
}

// One _data row per text field with a stored text that the field cannot
// show exactly: a long one in every field, and line breaks and blanks of
// elsewhere in the notes.
inline void addStoredTextRows(const QList<StoredField> &fields)
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("update");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("stored");
    for (const StoredField &f : fields) {
        QTest::addRow("%s, 40,008 characters", qPrintable(f.path))
            << f.path << f.update() << f.select() << longStoredText(f.path + QStringLiteral(": "));
        if (f.path == QLatin1String("notesEdit"))
            QTest::addRow("%s, line breaks and blanks of elsewhere", qPrintable(f.path))
                << f.path << f.update() << f.select() << textOfElsewhere();
    }
}

// One _data row per field named in `labels` (its path and its label as the
// form shows it), for a stored text of megabytes in it.
inline void addLongTextRows(const QList<StoredField> &fields,
                            const QList<std::pair<const char *, const char *>> &labels)
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("update");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("label");
    for (const auto &[path, label] : labels) {
        for (const StoredField &f : fields) {
            if (f.path == QLatin1String(path))
                QTest::addRow("%s", path) << f.path << f.update() << f.select() << QString::fromLatin1(label);
        }
    }
}

// The field at `path` (a line, an editable combo box's line, a text box)
// shows its part of the long `value`, and says so (LongValues).
inline void checkShownInPart(QWidget *window, const QString &path, const QString &value, const QString &label)
{
    if (auto *combo = at<QComboBox>(window, path)) {
        // Its item holds a screenful, for the list as it opens.
        QCOMPARE(combo->itemText(combo->currentIndex()), LongText::screenful(value));
        LongValues::checkShownInPart(combo->lineEdit(), value, label);
    } else if (auto *line = at<QLineEdit>(window, path)) {
        LongValues::checkShownInPart(line, value, label);
    } else {
        LongValues::checkShownInPart(at<QPlainTextEdit>(window, path), value, label);
    }
}

// The window shows item 103 with the long `stored` text at `path`: the field
// shows its part and says so, and counts as unchanged; the favourite flag
// ticked and `showOther` (which shows item 102, saving the change) store the
// text whole (`select` reads it back), and the next item shows whole again.
template<class Window>
void checkLongTextKeptWhole(Window *window, const QString &path, const QString &select, const QString &label,
                            const QString &stored, const SeamRecorder &seams, const std::function<void()> &showOther)
{
    checkShownInPart(window, path, stored, label);
    QVERIFY(!window->detailsWereModified());
    at<QCheckBox>(window, QStringLiteral("favoriteBox"))->click();
    showOther();
    QVERIFY(seams.noBoxNorRefusal());
    QCOMPARE(FreshCache::scalar(select).toString(), stored);
    QTRY_VERIFY(NoticeBars::texts(window).filter(QStringLiteral("too long to edit")).isEmpty());
    QVERIFY(!at<QPlainTextEdit>(window, QStringLiteral("notesEdit"))->isReadOnly());
}

// One _data row per field: its path and new value.
inline void addFieldRows(const QList<Field> &fields)
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("value");
    for (const Field &f : fields)
        QTest::newRow(qPrintable(f.path)) << f.path << f.value;
}

// The cases of a save in one manager of what another manager of the same
// kind deleted: the first shows item 103 (in folder 20) with a change typed
// in; the second deletes the item (and, in one case, makes a new item in
// folder 1 that takes the id 103 again), its folder 20, or the whole library
// 1; then the first saves ("Save ...") or shows item 101, whose automatic
// save meets the deletion. The save comes before the first is activated
// again: the second keeps the keyboard until it is done.
inline void addDeletedElsewhereRows()
{
    QTest::addColumn<QString>("deleted"); // "item", "folder" or "library"
    QTest::addColumn<bool>("idTakenAgain");
    QTest::addColumn<bool>("bySave");
    QTest::newRow("the item, then saved") << "item" << false << true;
    QTest::newRow("the item, its id taken again, then saved") << "item" << true << true;
    QTest::newRow("its folder, then saved") << "folder" << false << true;
    QTest::newRow("its library, then saved") << "library" << false << true;
    QTest::newRow("the item, then another one shown") << "item" << false << false;
}

// The first manager has folder 20 chosen when a second manager of the same
// kind deletes it: the first's new item is then not made in it. One box
// says so, nothing is stored, and the first shows the folders that remain.
// The command reaches the first before it is activated again (which would
// let go of the folder by itself): the second keeps the keyboard until the
// command is done; closing it would activate the first at a moment of the
// platform's choosing.
template<class Window>
void checkNewItemInAFolderDeletedElsewhere(Window *first, void (Window::*newItem)(), SeamRecorder &seams,
                                           const QString &table, const QString &kind, const QString &title)
{
    using LibraryFixture::child;
    using LibraryFixture::itemWithId;
    auto *folders = child<QTreeWidget>(first, "folderTree");
    folders->setCurrentItem(itemWithId(folders, 20));
    QPointer<Window> second = new Window(nullptr);
    second->show();
    const auto closeSecond = qScopeGuard([&second] {
        if (second)
            second->close();
    });
    QVERIFY(ActiveWindow::make(second));
    auto *secondFolders = child<QTreeWidget>(second, "folderTree");
    secondFolders->setCurrentItem(itemWithId(secondFolders, 20));
    seams.messageAnswers.enqueue(QMessageBox::Yes);
    second->deleteFolder();
    QVERIFY(!itemWithId(secondFolders, 20));
    seams.messages.clear();
    const int stored = FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));

    QVERIFY(!first->isActiveWindow());
    (first->*newItem)();
    QVERIFY(!first->isActiveWindow());
    QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The new %1 could not be stored.").arg(kind)});
    QCOMPARE(seams.messages.first().informativeText,
             QStringLiteral("Its folder was deleted in another window, so nothing was stored."));
    QCOMPARE(seams.messages.first().title, title);
    QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), stored);
    QVERIFY(!itemWithId(folders, 20));
}

// Types `text` at the end of a line, box or text field, as a writer adds to it.
inline void appendTo(QWidget *window, const QString &path, const QString &text)
{
    QWidget *field = at<QWidget>(window, path);
    if (auto *combo = qobject_cast<QComboBox *>(field))
        field = combo->lineEdit();
    QVERIFY2(field, qPrintable(path));
    LibraryFixture::typeAtEnd(field, text);
}

// Chooses the item `id` in the window's item list with a click on its row.
inline void clickItemRow(QWidget *window, int id)
{
    auto *items = LibraryFixture::child<QTreeWidget>(window, "itemList");
    LibraryFixture::clickItem(items, LibraryFixture::itemWithId(items, id, 3));
}

// A value changed, stored, and changed back is stored again, whether the
// Save button stores it or moving on to item 101 does (coming back to 103
// after). One row per field and way: the field's path, the statement that
// reads its stored value for item 103, and the value it takes meanwhile.
inline void addChangedBackRows(const QList<std::pair<QString, QString>> &fields, const QString &table,
                               const QString &key)
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("bySave");
    for (const auto &[path, column] : fields) {
        QString select = column;
        if (!select.startsWith(QLatin1String("SELECT")))
            select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 103").arg(column, table, key);
        const QString value = path.endsWith(QLatin1String("Box")) ? QStringLiteral("1") : QStringLiteral("Changed");
        for (const bool bySave : {true, false})
            QTest::addRow("%s, %s", qPrintable(path), bySave ? "saved" : "moving on")
                << path << select << value << bySave;
    }
}

template<class Window>
void checkChangedBack(Window *window)
{
    QFETCH(QString, path);
    QFETCH(QString, select);
    QFETCH(QString, value);
    QFETCH(bool, bySave);
    const auto store = [&] {
        if (bySave) {
            QTest::mouseClick(LibraryFixture::child<QToolButton>(window, "saveButton"), Qt::LeftButton);
        } else {
            clickItemRow(window, 101);
            clickItemRow(window, 103);
        }
    };
    clickItemRow(window, 103);
    const QString before = fieldText(window, path);
    const QString storedBefore = FreshCache::scalar(select).toString();
    setField(window, {path, value});
    store();
    QCOMPARE(FreshCache::scalar(select).toString(), value);
    setField(window, {path, before});
    QVERIFY(window->detailsWereModified());
    store();
    QCOMPARE(FreshCache::scalar(select).toString(), storedBefore);
    QVERIFY(!window->detailsWereModified());
}

// A field of a form for the two-window cases: its path, its label as the
// save's question names it, and its stored value for item 103.
struct MergedFormField
{
    QString path;
    QString label;
    QString select; // the stored value, a statement returning one row
};

// Two managers of one kind show item 103. The first adds to `field` and
// saves; then the second saves as addTwoWindowRows() says.
template<class Window>
void checkTwoWindowsOnOneItem(Window *first, const std::function<Window *()> &makeSecond, SeamRecorder &seams,
                              const MergedFormField &field, const MergedFormField &other, const QString &itemName)
{
    QFETCH(QString, edit);
    QFETCH(bool, bySave);
    QFETCH(int, answer);
    using LibraryFixture::child;
    const auto stored = [](const MergedFormField &f) { return FreshCache::scalar(f.select).toString(); };
    const QString fieldBefore = stored(field);
    const QString otherBefore = stored(other);

    QPointer<Window> second = makeSecond();
    second->show();
    clickItemRow(first, 103);
    clickItemRow(second, 103);

    appendTo(first, field.path, QStringLiteral(" - EDIT A"));
    QTest::mouseClick(child<QToolButton>(first, "saveButton"), Qt::LeftButton);
    const QString firstValue = fieldBefore + QStringLiteral(" - EDIT A");
    QCOMPARE(stored(field), firstValue);

    if (edit == QLatin1String("other") || edit == QLatin1String("both"))
        appendTo(second, other.path, QStringLiteral(" - EDIT B"));
    if (edit == QLatin1String("both"))
        appendTo(second, field.path, QStringLiteral(" - EDIT B"));
    if (answer != QMessageBox::NoButton)
        seams.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
    if (bySave)
        QTest::mouseClick(child<QToolButton>(second, "saveButton"), Qt::LeftButton);
    else
        clickItemRow(second, 101);

    // Asked only where both changed the field, naming it, the item and
    // both values.
    QCOMPARE(seams.messages.size(), answer != QMessageBox::NoButton ? 1 : 0);
    if (!seams.messages.isEmpty()) {
        const Seams::MessageRequest &asked = seams.messages.first();
        QCOMPARE(asked.icon, QMessageBox::Question);
        QVERIFY2(asked.text.contains(QLatin1Char('"') + field.label + QLatin1Char('"')), qPrintable(asked.text));
        QVERIFY2(asked.text.contains(QLatin1Char('\'') + itemName + QLatin1Char('\'')), qPrintable(asked.text));
        QVERIFY2(asked.text.contains(QStringLiteral("The other window stored: ") + firstValue + QLatin1Char('\n')),
                 qPrintable(asked.text));
        QVERIFY2(
            asked.text.contains(QStringLiteral("This window holds: ") + fieldBefore + QStringLiteral(" - EDIT B\n")),
            qPrintable(asked.text));
    }
    const QString expected = answer == QMessageBox::Yes ? fieldBefore + QStringLiteral(" - EDIT B") : firstValue;
    QCOMPARE(stored(field), expected);
    QCOMPARE(stored(other), edit.isEmpty() ? otherBefore : otherBefore + QStringLiteral(" - EDIT B"));

    if (bySave) {
        // The second window shows what was stored and has nothing left to save.
        QCOMPARE(fieldText(second, field.path), expected);
        QVERIFY(!second->detailsWereModified());
    }
    // The item shown again shows it as stored.
    clickItemRow(first, 101);
    clickItemRow(first, 103);
    QCOMPARE(fieldText(first, field.path), expected);
    delete second;
}

// How many rows of the database still name the item: its own row, its
// folder links, category and bookmark links, address links, the addresses
// they named and its phones and e-mails.
inline int rowsOf(const QString &kind, int id, const QList<int> &addressIds)
{
    const QString key = kind + QStringLiteral("_id");
    const QString table = kind == QLatin1String("contact") ? QStringLiteral("contacts") : QStringLiteral("places");
    int rows = FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(table, key).arg(id));
    for (const char *link : {"2collection", "2cat", "2bookmark", "2address"})
        rows += FreshCache::count(
            QStringLiteral("SELECT COUNT(*) FROM %1%2 WHERE %3 = %4").arg(kind, QLatin1String(link), key).arg(id));
    for (const char *detailTable : {"phone", "email"})
        rows += FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE source = '%2' AND source_id = %3")
                                      .arg(QLatin1String(detailTable), kind)
                                      .arg(id));
    for (int addressId : addressIds)
        rows += FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM address WHERE addr_id = %1").arg(addressId));
    return rows;
}

} // namespace AddressBookFixture
