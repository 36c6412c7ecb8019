// The contact manager: every field of the form round trip through the
// database, every field counting as a change when another contact is chosen,
// showing a contact without inventing changes, saving, new and delete contact
// (with everything that belongs to it), the close and the journal manager's
// Contacts command; a save of a contact that another manager deleted stores
// nothing and says why.
#include "activewindow.h"
#include "addressbookfixture.h"
#include "testmain.h"

#include "app/kvwindowcounts.h"
#include "journals/windowmgrjournals.h"
#include "allwindows.h"
#include "libraries/windowcontacts.h"
#include "model/kvcontact.h"
#include "widgets/deletedelsewhere.h"

#include <QGroupBox>
#include <QPointer>
#include <QScopeGuard>
#include <QToolButton>

using namespace LibraryFixture;
using namespace AddressBookFixture;

class TestWindowContacts : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<SeamRecorder> m_seams;
    QPointer<WindowContacts> m_window;

    WindowContacts *openWindow()
    {
        m_window = new WindowContacts(nullptr);
        m_window->show();
        return m_window;
    }
    // Drops the window without its close (which would save pending changes)
    // and reads the database afresh, as the next run of the program would.
    void reopenFromDisk()
    {
        delete m_window;
        m_cache->reopen();
        openWindow();
    }
    QTreeWidget *items() const { return child<QTreeWidget>(m_window, "itemList"); }
    QTreeWidget *folders() const { return child<QTreeWidget>(m_window, "folderTree"); }
    void chooseFolder(int id) { folders()->setCurrentItem(itemWithId(folders(), id)); }
    void chooseContact(int id)
    {
        QTreeWidgetItem *row = itemWithId(items(), id, 3);
        QVERIFY2(row, qPrintable(QStringLiteral("contact %1 is not listed").arg(id)));
        items()->setCurrentItem(row);
        QCOMPARE(m_window->currentContactId(), id);
    }
    QString field(const QString &path) const { return fieldText(m_window, path); }
    static int contactCount() { return FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM contacts")); }

private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        QVERIFY(addBookmarks());
        QVERIFY(addContacts());
        m_seams = std::make_unique<SeamRecorder>();
        openWindow();
    }
    void cleanup()
    {
        if (m_window)
            m_window->close();
        delete m_window;
        m_seams.reset();
        m_cache.reset();
        KvWindowCounts::countWindowContacts = 0;
    }

    // A contact with every field stored shows them all; kinds, states and
    // relationships that no list offers are put in as item 1 of their box.
    // Showing it counts as no change.
    void showsEveryStoredField()
    {
        QCOMPARE(columnTexts(items()), QStringList({"Ann", "Bob", "Cid"}));
        chooseContact(103);
        const QList<QPair<QString, QString>> expected{
            {"firstNameLine", "Cid"},
            {"middleNameLine", "Q"},
            {"lastNameLine", "Ray"},
            {"titleLine", "Dr"},
            {"companyLine", "Acme"},
            {"favoriteBox", "0"},
            {"birthday", "1961-03-04"},
            {"relationshipCombo", "Mentor"},
            {"notesEdit", "Met in 1999"},
            {"addressPage/nameLine", "Home"},
            {"addressPage/kindCombo", "Home"},
            {"addressPage/street1Line", "1 Elm St"},
            {"addressPage/street2Line", "Apt 2"},
            {"addressPage/cityLine", "Springfield"},
            {"addressPage/stateCombo", "IL"},
            {"addressPage/countryCombo", "USA"},
            {"addressPage/zipLine", "62701"},
            {"address2Page/nameLine", "Cabin"},
            {"address2Page/kindCombo", "Vacation"},
            {"address2Page/stateCombo", "Bavaria"},
            {"address2Page/countryCombo", "Germany"},
            {"contactPage/email1Line", "cid@home.example"},
            {"contactPage/email2Line", "cid@work.example"},
            {"contactPage/email3Line", "cid@other.example"},
            {"contactPage/phone1Line", "555-0101"},
            {"contactPage/phone2Line", "555-0102"},
            {"contactPage/phone3Line", "555-0103"},
            {"categories", "3"},
            {"bookmarks", "201"},
        };
        for (const auto &[path, value] : expected)
            QCOMPARE(field(path), value);
        auto *kinds = at<QComboBox>(m_window, QStringLiteral("address2Page/kindCombo"));
        QCOMPARE(kinds->itemText(1), QStringLiteral("Vacation"));
        QCOMPARE(kinds->count(), 5);
        QVERIFY(at<QDateEdit>(m_window, QStringLiteral("birthdayEdit"))->isVisibleTo(m_window));
        QCOMPARE(m_window->editState(), QStringLiteral("EXISTING"));
        QVERIFY(!m_window->detailsWereModified());

        // A contact without addresses shows empty pages and no birthday.
        chooseContact(101);
        QCOMPARE(field("addressPage/street1Line"), QString());
        QCOMPARE(field("address2Page/kindCombo"), QString());
        QCOMPARE(field("birthday"), QString());
        QVERIFY(!at<QDateEdit>(m_window, QStringLiteral("birthdayEdit"))->isVisibleTo(m_window));
        QCOMPARE(field("contactPage/phone1Line"), QStringLiteral("555-0199"));
        QVERIFY(!m_window->detailsWereModified());
    }

    // Every field set in the form and saved comes back from the database.
    void everyFieldRoundTrips()
    {
        chooseContact(102);
        const QList<Field> fields = contactFields();
        for (const Field &f : fields)
            setField(m_window, f);
        QVERIFY(m_window->detailsWereModified());
        child<QToolButton>(m_window, "saveButton")->click();
        QVERIFY(m_seams->messages.isEmpty());
        QVERIFY(!m_window->detailsWereModified());
        QVERIFY(columnTexts(items()).contains(QStringLiteral("Robert")));
        QCOMPARE(items()->currentItem()->text(3), QStringLiteral("102"));

        reopenFromDisk();
        chooseContact(102);
        for (const Field &f : fields)
            QCOMPARE(field(f.path), f.value);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT last_name FROM contacts WHERE contact_id = 102")).toString(),
                 QStringLiteral("O'Brien \"Jr\""));
        QVERIFY(!m_window->detailsWereModified());
    }

    void everyFieldCountsAsAChange_data() { addFieldRows(contactFields()); }
    // A change to any one field is saved, without a question, when another
    // contact is chosen; the chosen contact is then shown.
    void everyFieldCountsAsAChange()
    {
        QFETCH(QString, path);
        QFETCH(QString, value);
        chooseContact(103);
        setField(m_window, {path, value});
        QVERIFY(m_window->detailsWereModified());
        chooseContact(101);
        QCOMPARE(field(QStringLiteral("firstNameLine")), QStringLiteral("Ann"));
        QVERIFY(m_seams->messages.isEmpty());

        reopenFromDisk();
        chooseContact(103);
        QCOMPARE(field(path), value);
    }

    void aStoredTextIsKeptUntilEdited_data() { addStoredTextRows(contactColumns()); }
    // A stored text that a field cannot show exactly (longer than a line
    // field or a combo box holds, line breaks and blanks of elsewhere in the
    // notes) is stored again exactly as it was when the writer saves a change
    // of another field.
    void aStoredTextIsKeptUntilEdited()
    {
        QFETCH(QString, path);
        QFETCH(QString, update);
        QFETCH(QString, select);
        QFETCH(QString, stored);
        QVERIFY(execWith(update, {stored}));
        reopenFromDisk();
        chooseContact(103);
        if (stored.size() > 32767)
            QCOMPARE(field(path), stored); // shown whole, for the writer to edit
        QVERIFY(!m_window->detailsWereModified());
        at<QCheckBox>(m_window, QStringLiteral("favoriteBox"))->click();
        chooseContact(102); // saves the change
        QVERIFY(m_seams->messages.isEmpty());
        QCOMPARE(FreshCache::scalar(select).toString(), stored);
    }

    void aLongStoredTextShowsInPart_data()
    {
        addLongTextRows(contactColumns(), {{"firstNameLine", "First Name"},
                                           {"relationshipCombo", "Relationship"},
                                           {"address2Page/stateCombo", "State"},
                                           {"notesEdit", "Notes"}});
    }
    // A stored text of megabytes (from an import, another program) shows at
    // once: its field shows its part, read-only, and says so; a save of
    // another change stores it whole, and the next contact shows whole again.
    void aLongStoredTextShowsInPart()
    {
        QFETCH(QString, path);
        QFETCH(QString, update);
        QFETCH(QString, select);
        QFETCH(QString, label);
        const QString stored = LongValues::text(path + QStringLiteral(": "));
        QVERIFY(execWith(update, {stored}));
        reopenFromDisk();
        chooseContact(103);
        checkLongTextKeptWhole(m_window.data(), path, select, label, stored, *m_seams, [this] { chooseContact(102); });
    }

    // A long stored text edited by the writer is stored as edited, whole.
    void anEditedLongTextIsStoredWhole_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("line") << "titleLine";
        QTest::newRow("combo box") << "address2Page/stateCombo";
    }
    void anEditedLongTextIsStoredWhole()
    {
        QFETCH(QString, path);
        const QString stored = longStoredText(path);
        QVERIFY(execWith(QStringLiteral("UPDATE contacts SET title = ? WHERE contact_id = 103"), {stored}));
        QVERIFY(execWith(QStringLiteral("UPDATE address SET state = ? WHERE addr_id = 302"), {stored}));
        reopenFromDisk();
        chooseContact(103);
        auto *combo = at<QComboBox>(m_window, path);
        QLineEdit *line = combo ? combo->lineEdit() : at<QLineEdit>(m_window, path);
        line->setFocus();
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral(", and more"));
        chooseContact(102);
        const QString select = combo ? QStringLiteral("SELECT state FROM address WHERE addr_id = 302")
                                     : QStringLiteral("SELECT title FROM contacts WHERE contact_id = 103");
        QCOMPARE(FreshCache::scalar(select).toString(), stored + QStringLiteral(", and more"));
    }

    // The other occasions that save pending changes: a change of folder or
    // filter category, closing the library, a new contact, closing the window.
    void pendingChangesAreSavedBeforeMovingOn_data()
    {
        QTest::addColumn<QString>("occasion");
        QTest::newRow("folder") << "folder";
        QTest::newRow("category") << "category";
        QTest::newRow("close library") << "close library";
        QTest::newRow("new contact") << "new contact";
        QTest::newRow("close window") << "close window";
    }
    void pendingChangesAreSavedBeforeMovingOn()
    {
        QFETCH(QString, occasion);
        chooseFolder(1);
        chooseContact(102);
        setField(m_window, {QStringLiteral("contactPage/phone3Line"), QStringLiteral("555-7777")});
        if (occasion == QLatin1String("folder")) {
            chooseFolder(20);
        } else if (occasion == QLatin1String("category")) {
            child<QCheckBox>(m_window, "allCategoriesBox")->click(); // enables the tree
            auto *tree = child<QTreeWidget>(m_window, "categoryTree");
            tree->setCurrentItem(itemWithId(tree, 3));
        } else if (occasion == QLatin1String("close library")) {
            m_window->closeLibrary();
        } else if (occasion == QLatin1String("new contact")) {
            m_window->newContact();
        } else {
            m_window->close();
        }
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT phone_value FROM phone WHERE source = 'contact' "
                                                   "AND source_id = 102 AND phone_type = 'cell'"))
                     .toString(),
                 QStringLiteral("555-7777"));
    }

    // Unticking the birthday hides the date; the contact is stored without one.
    void birthdayBoxShowsTheDate()
    {
        chooseContact(103);
        auto *box = at<QCheckBox>(m_window, QStringLiteral("birthdayBox"));
        auto *date = at<QDateEdit>(m_window, QStringLiteral("birthdayEdit"));
        box->click();
        QVERIFY(!date->isVisibleTo(m_window));
        QCOMPARE(date->displayFormat(), QStringLiteral("MMM d yyyy"));
        QCOMPARE(date->text(), QStringLiteral("Mar 4 1961"));
        chooseContact(102);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT birthdate FROM contacts WHERE contact_id = 103")).toString(),
                 QString());
        box->click();
        QVERIFY(date->isVisibleTo(m_window));
        QCOMPARE(date->date(), QDate(1970, 1, 1));
    }

    // A stored birthday is shown as it is (from the date field's floor on) and
    // kept by a save of other changes. So is one the program cannot read as
    // a date (another program's shape, a day that does not exist), which no
    // date field can show: it is never stored as nothing or as another day.
    void anUntouchedBirthdayIsStoredAsItWas_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("shown"); // invalid: no date to show
        QTest::newRow("1700") << "1700-01-01" << QDate(1700, 1, 1);
        QTest::newRow("year 1, shown at the floor") << "0001-01-01" << QDate(100, 1, 1);
        QTest::newRow("year 99, shown at the floor") << "0099-12-31" << QDate(100, 1, 1);
        QTest::newRow("the day before the toolkit's default") << "1752-09-13" << QDate(1752, 9, 13);
        QTest::newRow("the last stored day") << "9999-12-31" << QDate(9999, 12, 31);
        QTest::newRow("a day that does not exist") << "1961-02-30" << QDate();
        QTest::newRow("day, month and year") << "04/03/1961" << QDate();
        QTest::newRow("with a time of day") << "1961-03-04 00:00:00" << QDate();
    }

    void anUntouchedBirthdayIsStoredAsItWas()
    {
        QFETCH(QString, stored);
        QFETCH(QDate, shown);
        QVERIFY(exec(QStringLiteral("UPDATE contacts SET birthdate = '%1' WHERE contact_id = 103").arg(stored)));
        reopenFromDisk();
        // Another contact's birthday shown first is not taken for this one's.
        chooseContact(102);
        chooseContact(103);
        QVERIFY(at<QCheckBox>(m_window, QStringLiteral("birthdayBox"))->isChecked());
        auto *edit = at<QDateEdit>(m_window, QStringLiteral("birthdayEdit"));
        if (shown.isValid())
            QCOMPARE(edit->date(), shown);
        else
            QCOMPARE(edit->text(), stored); // shown as it is stored, never as another day
        QVERIFY(!m_window->detailsWereModified());
        at<QLineEdit>(m_window, QStringLiteral("titleLine"))->setText(QStringLiteral("Prof"));
        chooseContact(102); // saves the change
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT title || ' ' || birthdate FROM contacts "
                                                   "WHERE contact_id = 103"))
                     .toString(),
                 QStringLiteral("Prof ") + stored);
    }

    // A failed write is reported with the database's reason; the cache keeps
    // what is stored and the form keeps the writer's change.
    void aFailedSaveIsReported()
    {
        chooseContact(102);
        QVERIFY(exec("CREATE TRIGGER refuse BEFORE UPDATE ON contacts BEGIN SELECT RAISE(FAIL, 'refused'); END"));
        setField(m_window, {QStringLiteral("lastNameLine"), QStringLiteral("Rock")});
        child<QToolButton>(m_window, "saveButton")->click();
        QCOMPARE(m_seams->messages.size(), 1);
        QCOMPARE(m_seams->messages.first().icon, QMessageBox::Warning);
        QCOMPARE(m_seams->messages.first().text, QStringLiteral("The contact 'Bob Stone' could not be stored."));
        QVERIFY2(m_seams->messages.first().informativeText.contains(QLatin1String("refused")),
                 qPrintable(m_seams->messages.first().informativeText));
        QCOMPARE(gpBuf->getContact(102)->getLastName(), QStringLiteral("Stone"));
        QCOMPARE(field(QStringLiteral("lastNameLine")), QStringLiteral("Rock"));
        QVERIFY(m_window->detailsWereModified());
        QVERIFY(exec("DROP TRIGGER refuse"));
    }

    // Another program holds the journal's write lock while the writer, who
    // added to Ann's notes, moves on: the window stays on Ann with the
    // typing and says why; Save stores it once the lock is gone.
    void aRefusedAutomaticSaveKeepsTheTyping_data() { addMovingOnRows(); }
    void aRefusedAutomaticSaveKeepsTheTyping()
    {
        QVERIFY(exec("INSERT INTO library_contact (lib_id, lib_name, lib_description) VALUES (2, 'Club', '')"));
        MovingOn m{1,
                   101,
                   102,
                   20,
                   3,
                   2,
                   "notesEdit",
                   QStringLiteral("SELECT notes FROM contacts WHERE contact_id = 101"),
                   QStringLiteral("SELECT COUNT(*) FROM contacts"),
                   QStringLiteral("The contact 'Ann Lee' could not be stored."),
                   false,
                   [this] { return m_window->currentContactId(); },
                   [this] { m_window->newContact(); }};
        checkRefusedMoveKeepsTheTyping(m_window.data(), *m_seams, m_cache->path(), m);
    }

    void aValueChangedBackIsStored_data()
    {
        addChangedBackRows({{"titleLine", "title"},
                            {"notesEdit", "notes"},
                            {"relationshipCombo", "relationship"},
                            {"favoriteBox", "favorite"},
                            {"address2Page/stateCombo", "SELECT state FROM address WHERE addr_id = 302"},
                            {"contactPage/phone3Line", "SELECT phone_value FROM phone WHERE source = 'contact' "
                                                       "AND source_id = 103 AND phone_type = 'cell'"}},
                           QStringLiteral("contacts"), QStringLiteral("contact_id"));
    }
    void aValueChangedBackIsStored() { checkChangedBack(m_window.data()); }

    // Two contact managers show one contact: a save stores what its window
    // changed and leaves what the other stored.
    void twoManagersOnOneContact_data() { addTwoWindowRows(); }
    void twoManagersOnOneContact()
    {
        checkTwoWindowsOnOneItem<WindowContacts>(
            m_window.data(), [] { return new WindowContacts(nullptr); }, *m_seams,
            {QStringLiteral("notesEdit"), QStringLiteral("Notes"),
             QStringLiteral("SELECT notes FROM contacts WHERE contact_id = 103")},
            {QStringLiteral("address2Page/cityLine"), QString(),
             QStringLiteral("SELECT city FROM address WHERE addr_id = 302")},
            QStringLiteral("Cid Q Ray"));
    }

    // Fields that make one value are merged as one. Two contact managers
    // show Cid; the first stores a change to some parts of the value, the
    // second a change to another part: the second is asked about the whole
    // value, shown whole as each window has it. No keeps the first's whole
    // value, Yes stores the second's; never a part of each.
    void aValueOfSeveralFieldsIsMergedWhole_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("answer");
        for (const char *value : {"address", "birthday"}) {
            QTest::addRow("%s, No", value) << QString::fromLatin1(value) << int(QMessageBox::No);
            QTest::addRow("%s, Yes", value) << QString::fromLatin1(value) << int(QMessageBox::Yes);
        }
    }
    void aValueOfSeveralFieldsIsMergedWhole()
    {
        QFETCH(QString, value);
        QFETCH(int, answer);
        const bool yes = answer == QMessageBox::Yes;
        QPointer<WindowContacts> second = new WindowContacts(nullptr);
        second->show();
        clickItemRow(m_window, 103);
        clickItemRow(second, 103);
        QString label, stored, held, select, expected;
        if (value == QLatin1String("address")) {
            // The first moves the cabin, the second mends its zip.
            setField(m_window, {QStringLiteral("address2Page/street1Line"), QStringLiteral("Hill 9")});
            setField(m_window, {QStringLiteral("address2Page/cityLine"), QStringLiteral("Munich")});
            setField(second, {QStringLiteral("address2Page/zipLine"), QStringLiteral("82468")});
            label = QStringLiteral("Address2");
            // Each whole, the parts that tell them apart first (a long one is shortened at its end).
            stored = QStringLiteral("Hill 9, 82467, Munich, Bavaria, Germany, Cabin, Vacation");
            held = QStringLiteral("Lakeside 4, 82468, Bergdorf, Bavaria, Germany, Cabin, Vacati\u2026");
            select = QStringLiteral("SELECT street1 || '|' || zip || '|' || city FROM address WHERE addr_id = 302");
            expected = yes ? QStringLiteral("Lakeside 4|82468|Bergdorf") : QStringLiteral("Hill 9|82467|Munich");
        } else {
            // The first drops the birthday, the second picks another day.
            at<QCheckBox>(m_window, QStringLiteral("birthdayBox"))->click();
            setField(second, {QStringLiteral("birthday"), QStringLiteral("1961-03-05")});
            label = QStringLiteral("Birthday");
            stored = QStringLiteral("(none)");
            held = QStringLiteral("Mar 05, 1961");
            select = QStringLiteral("SELECT birthdate FROM contacts WHERE contact_id = 103");
            expected = yes ? QStringLiteral("1961-03-05") : QString();
        }
        QTest::mouseClick(child<QToolButton>(m_window, "saveButton"), Qt::LeftButton);
        QVERIFY(m_seams->messages.isEmpty());
        m_seams->messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        QTest::mouseClick(child<QToolButton>(second, "saveButton"), Qt::LeftButton);

        QCOMPARE(m_seams->messages.size(), 1);
        const QString asked = m_seams->messages.first().text;
        QVERIFY2(asked.contains(QStringLiteral("\"%1\" of the contact 'Cid Q Ray'").arg(label)), qPrintable(asked));
        QVERIFY2(
            asked.contains(QStringLiteral("The other window stored: %1\nThis window holds: %2\n").arg(stored, held)),
            qPrintable(asked));
        QCOMPARE(FreshCache::scalar(select).toString(), expected);
        // The second window shows what was stored.
        QVERIFY(!second->detailsWereModified());
        if (value == QLatin1String("address"))
            QCOMPARE(fieldText(second, QStringLiteral("address2Page/cityLine")),
                     yes ? QStringLiteral("Bergdorf") : QStringLiteral("Munich"));
        else
            QCOMPARE(fieldText(second, QStringLiteral("birthday")), expected);
        delete second;
    }

    void newContactGoesIntoTheChosenFolder()
    {
        // The top item is no folder.
        m_window->newContact();
        QCOMPARE(m_seams->messages.size(), 1);
        QCOMPARE(m_seams->messages.first().text, QStringLiteral("No folder has been selected for this new contact \n"));
        QCOMPARE(contactCount(), 3);

        chooseFolder(20);
        m_window->newContact();
        QCOMPARE(contactCount(), 4);
        QCOMPARE(m_window->currentContactId(), 104);
        QCOMPARE(items()->currentItem()->text(3), QStringLiteral("104"));
        auto *first = at<QLineEdit>(m_window, QStringLiteral("firstNameLine"));
        QCOMPARE(first->text(), QStringLiteral("First Name"));
        QCOMPARE(first->selectedText(), QStringLiteral("First Name"));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM contact2collection WHERE contact_id = 104 "
                                                  "AND collection_id = 20")),
                 1);
        // Typing replaces the name; it is stored when the writer moves on.
        QTest::keyClicks(first, QStringLiteral("Dee"));
        chooseContact(103);
        QCOMPARE(
            FreshCache::scalar(QStringLiteral("SELECT first_name FROM contacts WHERE contact_id = 104")).toString(),
            QStringLiteral("Dee"));
    }

    // With only favourites listed, a new contact is not in the list but is
    // shown, and its changes are stored.
    void aNewContactTheListLeavesOutIsShown()
    {
        child<QCheckBox>(m_window, "favoritesOnlyBox")->setChecked(true);
        chooseFolder(1);
        m_window->newContact();
        QVERIFY(!itemWithId(items(), 104, 3));
        QCOMPARE(m_window->currentContactId(), 104);
        QVERIFY(at<QLineEdit>(m_window, QStringLiteral("firstNameLine"))->isEnabled());
        setField(m_window, {QStringLiteral("companyLine"), QStringLiteral("Newco")});
        m_window->saveContact();
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT company FROM contacts WHERE contact_id = 104")).toString(),
                 QStringLiteral("Newco"));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    // Deleting a contact removes every row that belongs to it, its addresses,
    // phones and e-mails included; a new contact that gets its id again
    // inherits nothing. The other contacts keep theirs.
    void deleteAsksFirst()
    {
        QFETCH(bool, yes);
        const QList<int> addresses{301, 302};
        const int before = rowsOf(QStringLiteral("contact"), 103, addresses);
        QCOMPARE(before, 14);
        chooseContact(103);
        m_seams->messageAnswers.enqueue(yes ? QMessageBox::Yes : QMessageBox::No);
        m_window->deleteContact();
        QCOMPARE(m_seams->messages.size(), 1);
        QCOMPARE(m_seams->messages.first().text,
                 QStringLiteral("Are you sure that you want to delete the contact named : \n\n'Cid Q Ray' \n"));
        if (!yes) {
            QCOMPARE(rowsOf(QStringLiteral("contact"), 103, addresses), before);
            QCOMPARE(m_window->currentContactId(), 103);
            return;
        }
        QCOMPARE(rowsOf(QStringLiteral("contact"), 103, addresses), 0);
        QCOMPARE(rowsOf(QStringLiteral("contact"), 101, {}), 3); // its row, folder link and phone
        QVERIFY(!itemWithId(items(), 103, 3));
        QCOMPARE(m_window->currentContactId(), -1);
        QVERIFY(!at<QLineEdit>(m_window, QStringLiteral("firstNameLine"))->isEnabled());
        QCOMPARE(field(QStringLiteral("firstNameLine")), QString());

        chooseFolder(20);
        m_window->newContact();
        QCOMPARE(m_window->currentContactId(), 103);
        QCOMPARE(field(QStringLiteral("addressPage/street1Line")), QString());
        QCOMPARE(field(QStringLiteral("contactPage/email1Line")), QString());
        QCOMPARE(field(QStringLiteral("categories")), QString());
        QCOMPARE(field(QStringLiteral("bookmarks")), QString());
    }

    void deleteWithoutAContactWarns()
    {
        items()->setCurrentItem(nullptr);
        m_window->deleteContact();
        QCOMPARE(m_seams->messages.size(), 1);
        QCOMPARE(m_seams->messages.first().icon, QMessageBox::Warning);
        QCOMPARE(contactCount(), 3);
    }

    // The row the list's focus made current was not chosen.
    void deleteLeavesARowNobodyChose()
    {
        checkDeleteLeavesUnchosenRow(
            items(), *m_seams, [this] { m_window->deleteContact(); },
            QStringLiteral("No contact has been selected \n\n'"), QStringLiteral("SELECT COUNT(*) FROM contacts"));
    }

    // Closing stores the open library as the start-up one and lowers the
    // counter, which nothing raises: two closes leave it at -2.
    void closeLowersTheCounterEveryTime()
    {
        QVERIFY(exec("INSERT INTO library_contact (lib_id, lib_name, lib_description) VALUES (2, 'Club', '')"));
        ChooserAnswer answer(2);
        m_window->openLibraryCommand();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Contacts Manager for library:  'Club' "));
        m_window->close();
        QCOMPARE(KvWindowCounts::countWindowContacts, -1);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT value FROM startup WHERE field = 'contact_library_id'"))
                     .toString(),
                 QStringLiteral("2"));
        openWindow();
        m_window->close();
        QCOMPARE(KvWindowCounts::countWindowContacts, -2);
    }

    // The journal manager's Contacts command opens another contact manager
    // on every request.
    // Two contact managers on one library: what the second deletes while the
    // first shows contact 103 with a change typed in is never saved by the
    // first (not even into a newer contact of the same id); it says why,
    // stores nothing and shows what remains.
    void aNewItemInAFolderDeletedElsewhereIsNotMade()
    {
        checkNewItemInAFolderDeletedElsewhere<WindowContacts>(m_window, &WindowContacts::newContact, *m_seams,
                                                              QStringLiteral("contacts"), QStringLiteral("contact"),
                                                              QStringLiteral("Contact Manager"));
    }

    void aSaveOfWhatAnotherManagerDeletedSaysSo_data() { addDeletedElsewhereRows(); }
    void aSaveOfWhatAnotherManagerDeletedSaysSo()
    {
        QFETCH(QString, deleted);
        QFETCH(bool, idTakenAgain);
        QFETCH(bool, bySave);
        chooseContact(103);
        setField(m_window, {QStringLiteral("firstNameLine"), QStringLiteral("Cedric")});
        QPointer<WindowContacts> second = new WindowContacts(nullptr);
        second->show();
        const auto closeSecond = qScopeGuard([&second] {
            if (second)
                second->close();
        });
        QVERIFY(ActiveWindow::make(second));
        const auto inSecond = [&second](const char *name) { return child<QTreeWidget>(second, name); };
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        if (deleted == QLatin1String("item")) {
            inSecond("itemList")->setCurrentItem(itemWithId(inSecond("itemList"), 103, 3));
            second->deleteContact();
        } else if (deleted == QLatin1String("folder")) {
            inSecond("folderTree")->setCurrentItem(itemWithId(inSecond("folderTree"), 20));
            second->deleteFolder();
        } else {
            QVERIFY(gpBuf->deleteContactLibrary(1)); // as a manager with another library open does
        }
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM contacts WHERE contact_id = 103")), 0);
        if (idTakenAgain) {
            inSecond("folderTree")->setCurrentItem(itemWithId(inSecond("folderTree"), 1));
            second->newContact();
            QCOMPARE(second->currentContactId(), 103);
        }
        ActiveWindow::settle();
        QVERIFY(!m_window->isActiveWindow());
        m_seams->messages.clear();

        if (bySave)
            child<QToolButton>(m_window, "saveButton")->click();
        else
            chooseContact(101);
        QVERIFY(!m_window->isActiveWindow());
        QCOMPARE(m_seams->messageTexts(), QStringList{"The contact \"Cid Q Ray\" could not be saved."});
        const Seams::MessageRequest said = m_seams->messages.first();
        QCOMPARE(said.informativeText, DeletedElsewhere::reason());
        // A bar in the window, the save being one the window may make by itself.
        QVERIFY(m_seams->isNotice(0));
        QCOMPARE(said.parent, static_cast<QWidget *>(m_window.data()));

        // Nothing stored, nothing brought back.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM contacts WHERE first_name = 'Cedric'")), 0);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM contacts WHERE contact_id = 103")),
                 idTakenAgain ? 1 : 0);
        if (idTakenAgain)
            QCOMPARE(
                FreshCache::scalar(QStringLiteral("SELECT first_name FROM contacts WHERE contact_id = 103")).toString(),
                QStringLiteral("First Name"));

        // The first window shows what remains.
        QVERIFY(!columnTexts(items()).contains(QStringLiteral("Cid")));
        QCOMPARE(m_window->currentContactId(), bySave ? -1 : 101);
        QCOMPARE(columnTexts(items()).contains(QStringLiteral("First Name")), idTakenAgain);
        if (deleted == QLatin1String("folder"))
            QVERIFY(!itemWithId(folders(), 20));
        if (deleted == QLatin1String("library")) {
            QCOMPARE(items()->topLevelItemCount(), 0);
            QCOMPARE(m_window->windowTitle(), QStringLiteral("Contact Manager"));
        }
        m_seams->messages.clear();
        m_window->close(); // nothing more to say or store
        QVERIFY(m_seams->messages.isEmpty());
    }

    void journalManagerOpensAContactManagerEveryTime()
    {
        auto *journals = new WindowMgrJournals(nullptr, false);
        const auto open = [] {
            int shown = 0;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (qobject_cast<WindowContacts *>(w) && w->isVisible())
                    ++shown;
            }
            return shown;
        };
        const int before = open();
        journals->showContactMgr();
        journals->showContactMgr();
        QCOMPARE(open(), before + 2);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<WindowContacts *>(w) && w != m_window)
                w->close();
        }
        journals->hide();
        journals->deleteLater();
    }
};

MERIDANE_TEST_MAIN(TestWindowContacts)
#include "tst_windowcontacts.moc"
