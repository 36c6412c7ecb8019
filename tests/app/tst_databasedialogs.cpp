// The database manager, external database and database selection dialogs,
// driven offscreen through their widgets.
#include "appfixture.h"
#include "localtimezone.h"
#include "modalanswer.h"
#include "seamrecorder.h"
#include "shownmessagebox.h"
#include "activewindow.h"
#include "nonregulartargets.h"
#include "noticebars.h"
#include "testenvironment.h"
#include "tabwalk.h"
#include "testmain.h"
#include "viewfocus.h"

#include "app/dialogdbexternal.h"
#include "app/dialogdbmanager.h"
#include "app/dialogdbselect.h"
#include "app/journalfile.h"
#include "base/quotedtext.h"
#include "journals/windowmgrjournals.h"
#include "storage/kvdbbuffer.h"
#include "widgets/deletedelsewhere.h"

#include <QAction>
#include <QPalette>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlRecord>
#include <QTextCursor>
#include <QTextEdit>

#include <memory>

#include <unistd.h>

namespace {
QLineEdit *line(QWidget *dialog, const char *name)
{
    return dialog->findChild<QLineEdit *>(QLatin1String(name));
}
QTextEdit *text(QWidget *dialog)
{
    return dialog->findChild<QTextEdit *>(QStringLiteral("descriptionField"));
}
QListWidget *list(QWidget *dialog)
{
    return dialog->findChild<QListWidget *>(QStringLiteral("databaseList"));
}

QStringList entries(QWidget *dialog)
{
    return AppFixture::texts(list(dialog));
}

void trigger(QWidget *dialog, const QString &actionText)
{
    for (QAction *action : dialog->findChildren<QAction *>()) {
        if (action->text() == actionText) {
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no action ") + actionText));
}

using AppFixture::click;

QString metadbText(const QString &column, int dbid)
{
    return AppFixture::masterValue(QStringLiteral("SELECT %1 FROM metadb WHERE dbid = ?").arg(column), {dbid})
        .toString();
}

// Every file below the data folder with its bytes.
QMap<QString, QByteArray> dataFolderFiles()
{
    QMap<QString, QByteArray> files;
    QDirIterator it(DataLocation::root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files.insert(file.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return files;
}

// The columns (a comma-separated list) of the row that a journal database's
// own file records about itself.
QStringList dbinfoValues(const QString &file, const QString &columns)
{
    QStringList row;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT %1 FROM dbinfo").arg(columns)) && q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return row;
}

// The name and description that a journal database's own file records.
QStringList dbinfoOf(const QString &file)
{
    return dbinfoValues(file, QStringLiteral("name, description"));
}

// Stores the two dates in a journal database's own file, as another program
// or an older version may have written them.
bool setDbinfoDates(const QString &file, const QString &created, const QString &backedUp)
{
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("poke"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE dbinfo SET creation_date = ?, last_backup_date = ?"));
            q.addBindValue(created);
            q.addBindValue(backedUp);
            done = q.exec() && q.numRowsAffected() == 1;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("poke"));
    return done;
}

// Chooses the row of `list` whose text is `text` with a click, as the writer does.
void clickEntry(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    clickRow(list, list->indexFromItem(found.first()));
}

// Types at the end of the description field, as the writer does.
void typeDescription(QWidget *dialog, const QString &typed)
{
    QTextEdit *field = text(dialog);
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, typed);
}

// Two managers show the database "Travel"; the first adds " by train" to
// its description and closes, which stores it.
bool firstOfTwoStoresADescription(DialogDbManager *first, DialogDbManager *second)
{
    for (DialogDbManager *manager : {first, second}) {
        manager->show();
        if (!QTest::qWaitForWindowExposed(manager))
            return false;
    }
    clickEntry(list(first), QStringLiteral("Travel"));
    clickEntry(list(second), QStringLiteral("Travel"));
    typeDescription(first, QStringLiteral(" by train"));
    QTest::mouseClick(AppFixture::button(first, QStringLiteral("Close")), Qt::LeftButton);
    return metadbText(QStringLiteral("description"), 3) == QStringLiteral("trips by train");
}

const QString kCopy = QStringLiteral("Make a copy of the selected database");
const QString kDelete = QStringLiteral("Delete the selected database");
const QString kBackup = QStringLiteral("Backup database file to another location");
const QString kAdd = QStringLiteral("Add database from an external file");
} // namespace

class TestDatabaseDialogs : public QObject
{
    Q_OBJECT

    KvUser *m_ann = nullptr;
    QList<QPointer<QWidget>> m_windows;

    // A journal manager as the writer has it, with a fresh cache.
    WindowMgrJournals *openJournalManager()
    {
        gpBuf = new KvDbBuffer; // never freed while the test runs, as in the program
        auto *manager = new WindowMgrJournals(nullptr, false);
        m_windows << manager;
        manager->show();
        return manager;
    }

    // A Database Manager opened from the journal manager as the writer
    // opens one: a new one each time, shown at its own size.
    static DialogDbManager *openDatabaseManager(WindowMgrJournals *journals)
    {
        const QList<DialogDbManager *> before = journals->findChildren<DialogDbManager *>();
        journals->databaseManager();
        for (DialogDbManager *manager : journals->findChildren<DialogDbManager *>()) {
            if (!before.contains(manager)) {
                if (!QTest::qWaitForWindowExposed(manager))
                    return nullptr;
                return manager;
            }
        }
        return nullptr;
    }

    // In `manager`, deletes "Travel" (3) and copies Ann's first database as
    // "Copied", which takes the freed number and file name.
    static void deleteTravelAndCopyInto(DialogDbManager *manager)
    {
        SeamRecorder seams;
        seams.messageAnswers << QMessageBox::Yes;
        clickEntry(list(manager), QStringLiteral("Travel"));
        trigger(manager, kDelete);
        QVERIFY(!gpMaster->getDbInfo(QStringLiteral("Travel")));
        clickEntry(list(manager), QStringLiteral("Database for Ann"));
        ModalAnswer answer([](QWidget *ask) {
            ask->findChild<QLineEdit *>()->setText(QStringLiteral("Copied"));
            ask->findChild<QTextEdit *>()->setPlainText(QStringLiteral("copied data"));
            click(ask, QStringLiteral("OK"));
        });
        trigger(manager, kCopy);
        QVERIFY(answer.seen());
        KvDbInfo *copied = gpMaster->getDbInfo(QStringLiteral("Copied"));
        QVERIFY(copied);
        QCOMPARE(copied->getId(), 3);
        QCOMPARE(copied->getPath(), QStringLiteral("jnls0003.jdb"));
        QCOMPARE(seams.messages.size(), 1); // the question
    }

    // Ann is logged in with her first database (2) and a second one (3).
    void setUpAnn()
    {
        m_ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        QVERIFY(m_ann);
        QVERIFY(
            gpMaster->createDatabase(QStringLiteral("Travel"), QStringLiteral("trips"), m_ann->getDirPath(), 2, -1));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(AppFixture::freshInstall());
        setUpAnn();
    }

    void cleanup()
    {
        for (const QPointer<QWidget> &w : std::as_const(m_windows))
            delete w.data();
        m_windows.clear();
    }

    // ---- Database manager ----

    // Tab from the database's name goes into its description and on out of
    // it, as the writer presses it: the description takes no tab character.
    void tabMovesOnFromTheDescription_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Database Manager") << "manager";
        QTest::newRow("database from an external file") << "external";
    }

    void tabMovesOnFromTheDescription()
    {
        QFETCH(QString, dialog);
        std::unique_ptr<QDialog> shown;
        if (dialog == QLatin1String("manager")) {
            shown = std::make_unique<DialogDbManager>(nullptr, 0);
            list(shown.get())->setCurrentRow(2); // Travel, which the writer may edit
        } else {
            shown = std::make_unique<DialogDbExternal>(nullptr);
        }
        shown->show();
        shown->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown.get()));
        QTextEdit *description = text(shown.get());
        QVERIFY(!description->isReadOnly());
        const QString before = description->toPlainText();
        const QList<QWidget *> met = TabWalk::from(line(shown.get(), "nameField"), 3);
        QCOMPARE(met.size(), 3);
        QCOMPARE(met.at(0), description);
        QVERIFY(met.at(1) != description);
        QCOMPARE(description->toPlainText(), before);
        if (dialog == QLatin1String("external"))
            QVERIFY(TabWalk::reachesButton(met, QStringLiteral("OK")));
    }

    void managerShowsFirstEntry()
    {
        DialogDbManager dialog(nullptr, 0);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Database Manager"));
        QCOMPARE(entries(&dialog), (QStringList{QStringLiteral("Basic Database*"), QStringLiteral("Database for Ann"),
                                                QStringLiteral("Travel")}));
        QCOMPARE(dialog.getChosenDatabase(), AppFixture::basicDatabase());
        QCOMPARE(line(&dialog, "nameField")->text(), QStringLiteral("Basic Database"));
        QCOMPARE(line(&dialog, "fileField")->text(), QStringLiteral("jnls0001.jdb"));
        QCOMPARE(line(&dialog, "backupField")->text(), QStringLiteral("None"));
        // A system database cannot be edited.
        QVERIFY(line(&dialog, "nameField")->isReadOnly());
        QVERIFY(text(&dialog)->isReadOnly());
        list(&dialog)->setCurrentRow(2);
        QVERIFY(!line(&dialog, "nameField")->isReadOnly());
        QCOMPARE(text(&dialog)->toPlainText(), QStringLiteral("trips"));
    }

    void managerSavesEditsOnSelectionChange_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("saved");
        QTest::newRow("description only") << "Travel"
                                          << "all my \"trips\"" << true;
        QTest::newRow("own name in other case") << "TRAVEL"
                                                << "trips" << true;
        QTest::newRow("new name with quotes") << "Ann's \"travel\""
                                              << "trips" << true;
        QTest::newRow("another database's name") << "database FOR ann"
                                                 << "trips" << false;
        QTest::newRow("system database's name") << "basic database"
                                                << "trips" << false;
    }

    void managerSavesEditsOnSelectionChange()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(bool, saved);
        DialogDbManager dialog(nullptr, 0);
        list(&dialog)->setCurrentRow(2);
        line(&dialog, "nameField")->setText(name);
        text(&dialog)->setPlainText(description);
        SeamRecorder seams;
        list(&dialog)->setCurrentRow(1);
        KvDbInfo *travel = gpMaster->getDbInfo(3);
        if (saved) {
            QVERIFY(seams.messages.isEmpty());
            QCOMPARE(travel->getName(), name);
            QCOMPARE(metadbText(QStringLiteral("name"), 3), name);
            QCOMPARE(metadbText(QStringLiteral("description"), 3), description);
            QCOMPARE(list(&dialog)->item(2)->text(), name);
        } else {
            // Told in a bar: the save is the one the change of row made.
            QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("There is already a database by this name")});
            QVERIFY(seams.isNotice(0));
            QCOMPARE(line(&dialog, "nameField")->text(), name);
            QCOMPARE(travel->getName(), QStringLiteral("Travel"));
            QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Travel"));
        }
    }

    void managerRefusedNameStaysInField()
    {
        DialogDbManager dialog(nullptr, 0);
        dialog.show();
        list(&dialog)->setCurrentRow(2);
        line(&dialog, "nameField")->setText(QStringLiteral("database for ann"));
        SeamRecorder seams;
        click(&dialog, QStringLiteral("Close"));
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(line(&dialog, "nameField")->text(), QStringLiteral("database for ann"));
        // The manager stays, with the typed name to mend.
        QVERIFY(dialog.isVisible());
        line(&dialog, "nameField")->setText(QStringLiteral("Journeys"));
        click(&dialog, QStringLiteral("Close"));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Journeys"));
    }

    void managerCloseButtonSavesWindowCloseDoesNot()
    {
        DialogDbManager dialog(nullptr, 0);
        dialog.show();
        list(&dialog)->setCurrentRow(2);
        line(&dialog, "nameField")->setText(QStringLiteral("Lost"));
        dialog.close();
        QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Travel"));
        dialog.show();
        line(&dialog, "nameField")->setText(QStringLiteral("Kept"));
        click(&dialog, QStringLiteral("Close"));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Kept"));
    }

    // Two Database Managers: the first shows "Travel" (with the writer's
    // edit, or on another row), the second deletes it and copies another
    // database, which takes its number and file name. Whatever the first
    // does then with what it showed says that it went, and leaves the newer
    // database as it is.
    void managerNoticesItsDatabaseDeletedInAnother_data()
    {
        QTest::addColumn<QString>("shownBefore");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("command"); // a row to click, a command, or "Close"
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("commandReason"); // the command's reason, else the save's
        QTest::newRow("Close with an edit") << "Travel"
                                            << " and more trips"
                                            << "Close"
                                            << "The database \"Travel\" could not be saved." << false;
        QTest::newRow("another row with an edit") << "Travel"
                                                  << " and more trips"
                                                  << "Database for Ann"
                                                  << "The database \"Travel\" could not be saved." << false;
        QTest::newRow("its row clicked") << "Database for Ann"
                                         << ""
                                         << "Travel"
                                         << "The database \"Travel\" could not be shown." << true;
        QTest::newRow("copy") << "Travel"
                              << "" << kCopy << "The database \"Travel\" could not be copied." << true;
        QTest::newRow("backup") << "Travel"
                                << "" << kBackup << "The database \"Travel\" could not be backed up." << true;
        QTest::newRow("delete") << "Travel"
                                << "" << kDelete << "The database \"Travel\" could not be deleted." << true;
    }

    void managerNoticesItsDatabaseDeletedInAnother()
    {
        QFETCH(QString, shownBefore);
        QFETCH(QString, typed);
        QFETCH(QString, command);
        QFETCH(QString, message);
        QFETCH(bool, commandReason);
        WindowMgrJournals *journals = openJournalManager();
        QPointer<DialogDbManager> first = openDatabaseManager(journals);
        QVERIFY(first);
        QCOMPARE(first->size(), QSize(600, 640));
        clickEntry(list(first), shownBefore);
        QCOMPARE(line(first, "nameField")->text(), shownBefore);
        if (!typed.isEmpty())
            typeDescription(first, typed);

        DialogDbManager *second = openDatabaseManager(journals);
        QVERIFY(second);
        deleteTravelAndCopyInto(second);
        if (QTest::currentTestFailed())
            return;
        const QString copiedFile = gpMaster->filePathFor(gpMaster->getDbInfo(3));

        first->activateWindow();
        SeamRecorder seams;
        seams.messageAnswers << QMessageBox::Yes;
        seams.fileAnswers << QStringList{TestEnvironment::newTempPath(QStringLiteral("backup.jdb"))};
        // A dialog the command would run (the copy's) is cancelled.
        ModalAnswer anyDialog([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); });
        if (command == QLatin1String("Close"))
            QTest::mouseClick(AppFixture::button(first, command), Qt::LeftButton);
        else if (command.startsWith(QLatin1String("Database")) || command == QLatin1String("Travel"))
            clickEntry(list(first), command);
        else
            trigger(first, command);

        QCOMPARE(seams.messageTexts(), QStringList{message});
        QCOMPARE(seams.messages.first().informativeText,
                 commandReason ? DeletedElsewhere::commandReason() : DeletedElsewhere::reason());
        // A command is answered in a box; what a click on a row or Close
        // found is told in a bar.
        QCOMPARE(seams.isNotice(0), !commandReason || command == QLatin1String("Travel"));
        QVERIFY(!anyDialog.seen());
        QVERIFY(seams.fileRequests.isEmpty());
        // The newer database is as it was made: its catalogue row and its own
        // file's record.
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT count(*) FROM metadb")).toInt(), 3);
        QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Copied"));
        QCOMPARE(metadbText(QStringLiteral("description"), 3), QStringLiteral("copied data"));
        QCOMPARE(metadbText(QStringLiteral("last_backup_date"), 3), QString());
        QCOMPARE(dbinfoOf(copiedFile), (QStringList{"Copied", "copied data"}));
        if (command == QLatin1String("Close")) {
            QVERIFY(!first || !first->isVisible());
            return;
        }
        // It never shows the newer database in the place of the one that went,
        // and lists the databases as they are now.
        QVERIFY(line(first, "nameField")->text() != QLatin1String("Copied"));
        QTRY_COMPARE(entries(first), (QStringList{"Basic Database*", "Database for Ann", "Copied"}));
        QCOMPARE(line(first, "nameField")->text(),
                 command == QLatin1String("Database for Ann") ? command : QStringLiteral("Basic Database"));
    }

    // Only what the writer changed is saved: a rename made in another
    // manager meanwhile is not undone by one that still shows the old name.
    void managerKeepsARenameMadeInAnother()
    {
        WindowMgrJournals *journals = openJournalManager();
        DialogDbManager *first = openDatabaseManager(journals);
        DialogDbManager *second = openDatabaseManager(journals);
        QVERIFY(first && second);
        clickEntry(list(first), QStringLiteral("Travel"));
        typeDescription(first, QStringLiteral(" by train"));
        clickEntry(list(second), QStringLiteral("Travel"));
        line(second, "nameField")->setText(QStringLiteral("Journeys"));
        QTest::mouseClick(AppFixture::button(second, QStringLiteral("Close")), Qt::LeftButton);
        QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Journeys"));

        SeamRecorder seams;
        QTest::mouseClick(AppFixture::button(first, QStringLiteral("Close")), Qt::LeftButton);
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Journeys"));
        QCOMPARE(metadbText(QStringLiteral("description"), 3), QStringLiteral("trips by train"));
        QCOMPARE(dbinfoOf(gpMaster->filePathFor(gpMaster->getDbInfo(3))), (QStringList{"Journeys", "trips by train"}));
    }

    // A rename of the open database stored in a Database Manager (by its
    // Close button, or as the writer chooses another row) shows at once in
    // the status bar of every journal manager, not at the next start: before
    // either of them is activated again.
    void journalManagersNameTheOpenDatabaseAsRenamed_data()
    {
        QTest::addColumn<bool>("byClose");
        QTest::newRow("Close") << true;
        QTest::newRow("another row chosen") << false;
    }
    void journalManagersNameTheOpenDatabaseAsRenamed()
    {
        QFETCH(bool, byClose);
        WindowMgrJournals *journals = openJournalManager();
        auto *other = new WindowMgrJournals(nullptr, false);
        m_windows << other;
        other->show();
        const auto status = [](QWidget *window) {
            return QuotedText::withoutIsolates(window->findChild<QLabel *>(QStringLiteral("statusLabel"))->text());
        };
        for (QWidget *window : {static_cast<QWidget *>(journals), static_cast<QWidget *>(other)})
            QVERIFY2(status(window).startsWith(QLatin1String("Ann / Database for Ann / ")), qPrintable(status(window)));
        DialogDbManager *manager = openDatabaseManager(journals);
        QVERIFY(manager);
        QVERIFY(ActiveWindow::make(manager));
        clickEntry(list(manager), QStringLiteral("Database for Ann"));
        QLineEdit *name = line(manager, "nameField");
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QStringLiteral("Diary"));
        if (byClose)
            QTest::mouseClick(AppFixture::button(manager, QStringLiteral("Close")), Qt::LeftButton);
        else
            clickEntry(list(manager), QStringLiteral("Travel"));
        QCOMPARE(metadbText(QStringLiteral("name"), 2), QStringLiteral("Diary"));
        QVERIFY(!journals->isActiveWindow() && !other->isActiveWindow());
        for (QWidget *window : {static_cast<QWidget *>(journals), static_cast<QWidget *>(other)})
            QVERIFY2(status(window).startsWith(QLatin1String("Ann / Diary / ")), qPrintable(status(window)));
    }

    // The copy dialog names the database as stored: a rename typed before
    // the copy is stored first (a refused one says why and copies nothing),
    // and one that another manager stores while the dialog is open shows
    // in it at once.
    void copyDialogNamesTheDatabaseAsStored_data()
    {
        QTest::addColumn<QString>("typedBefore");
        QTest::addColumn<bool>("renamedElsewhere");
        QTest::addColumn<QString>("named"); // empty: no copy dialog
        QTest::newRow("a rename typed before") << "Journeys" << false << "Journeys";
        QTest::newRow("a rename stored elsewhere meanwhile") << "" << true << "Journeys";
        QTest::newRow("nothing renamed") << "" << false << "Travel";
        QTest::newRow("a refused rename typed before") << "database for ann" << false << "";
    }
    void copyDialogNamesTheDatabaseAsStored()
    {
        QFETCH(QString, typedBefore);
        QFETCH(bool, renamedElsewhere);
        QFETCH(QString, named);
        WindowMgrJournals *journals = openJournalManager();
        DialogDbManager *manager = openDatabaseManager(journals);
        DialogDbManager *other = openDatabaseManager(journals);
        QVERIFY(manager && other);
        clickEntry(list(other), QStringLiteral("Travel"));
        manager->activateWindow();
        clickEntry(list(manager), QStringLiteral("Travel"));
        if (!typedBefore.isEmpty()) {
            QLineEdit *name = line(manager, "nameField");
            name->setFocus();
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, typedBefore);
        }
        // The text of the dialog's first label, as shown when it opens and
        // as the writer reads it before answering.
        const auto sourceLabel = [](QWidget *dialog) {
            for (QLabel *label : dialog->findChildren<QLabel *>()) {
                if (label->text().contains(QLatin1String("You will be making a copy")))
                    return QuotedText::withoutIsolates(label->text());
            }
            return QString();
        };
        QString shownFirst;
        QString shownLast;
        SeamRecorder seams;
        ModalAnswer answer([&](QWidget *dialog) {
            shownFirst = sourceLabel(dialog);
            if (renamedElsewhere) {
                line(other, "nameField")->setText(QStringLiteral("Journeys"));
                QVERIFY(other->closeDialog());
            }
            shownLast = sourceLabel(dialog);
            qobject_cast<QDialog *>(dialog)->reject();
        });
        trigger(manager, kCopy);
        if (named.isEmpty()) {
            QVERIFY(!answer.seen());
            QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("There is already a database by this name")});
            QVERIFY(seams.isNotice(0));
            QCOMPARE(line(manager, "nameField")->text(), typedBefore);
            QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Travel"));
            return;
        }
        QVERIFY(answer.seen());
        QVERIFY2(shownLast.contains(QStringLiteral("<b>%1</b>").arg(named)), qPrintable(shownLast));
        if (!renamedElsewhere)
            QCOMPARE(shownFirst, shownLast);
        QCOMPARE(metadbText(QStringLiteral("name"), 3), named);
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT count(*) FROM metadb")).toInt(), 3); // nothing copied
    }

    // A name or description changed, saved, and changed back is saved
    // again: by the Close button, or by choosing another database.
    void managerStoresAValueChangedBack_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("byClose");
        for (const char *field : {"name", "description"}) {
            QTest::addRow("%s, Close", field) << QString::fromLatin1(field) << true;
            QTest::addRow("%s, another database chosen", field) << QString::fromLatin1(field) << false;
        }
    }
    void managerStoresAValueChangedBack()
    {
        QFETCH(QString, field);
        QFETCH(bool, byClose);
        DialogDbManager dialog(nullptr, 0);
        DialogDbManager *manager = &dialog;
        manager->show();
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        const bool name = field == QLatin1String("name");
        const QString column = name ? QStringLiteral("name") : QStringLiteral("description");
        const QString before = name ? QStringLiteral("Travel") : QStringLiteral("trips");
        const auto saveNow = [&] {
            if (byClose) {
                QTest::mouseClick(AppFixture::button(manager, QStringLiteral("Close")), Qt::LeftButton);
                manager->show();
                QVERIFY(QTest::qWaitForWindowExposed(manager));
            } else {
                // The list names the database as stored.
                clickEntry(list(manager), QStringLiteral("Database for Ann"));
                clickEntry(list(manager), gpMaster->getDbInfo(3)->getName());
            }
        };
        const auto typeOver = [&](const QString &typed) {
            QWidget *w = name ? static_cast<QWidget *>(line(manager, "nameField")) : text(manager);
            w->setFocus();
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(w, typed);
        };
        clickEntry(list(manager), QStringLiteral("Travel"));
        typeOver(QStringLiteral("Changed"));
        saveNow();
        QCOMPARE(metadbText(column, 3), QStringLiteral("Changed"));
        typeOver(before);
        saveNow();
        QCOMPARE(metadbText(column, 3), before);
        QCOMPARE(gpMaster->getDbInfo(3)->getName(), QStringLiteral("Travel"));
    }

    // Two Database Managers on "Travel": the first adds to the description
    // and saves. The second stores only what its writer changed and then
    // shows what is stored; where its writer changed the description too,
    // it asks, and No keeps the first one's description.
    void twoManagersStoreWhatEachChanged_data()
    {
        QTest::addColumn<QString>("name");        // typed over the name in the second, if not empty
        QTest::addColumn<QString>("description"); // added to it in the second, if not empty
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("storedDescription");
        const int none = QMessageBox::NoButton;
        QTest::newRow("second untouched") << ""
                                          << "" << none << "Travel"
                                          << "trips by train";
        QTest::newRow("second renames") << "Journeys"
                                        << "" << none << "Journeys"
                                        << "trips by train";
        QTest::newRow("both change the description, Yes") << ""
                                                          << " by sea" << int(QMessageBox::Yes) << "Travel"
                                                          << "trips by sea";
        QTest::newRow("both change the description, No") << "Journeys"
                                                         << " by sea" << int(QMessageBox::No) << "Journeys"
                                                         << "trips by train";
    }
    void twoManagersStoreWhatEachChanged()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(int, answer);
        QFETCH(QString, storedName);
        QFETCH(QString, storedDescription);
        DialogDbManager first(nullptr, 0);
        DialogDbManager second(nullptr, 0);
        QVERIFY(firstOfTwoStoresADescription(&first, &second));

        if (!name.isEmpty()) {
            QLineEdit *field = line(&second, "nameField");
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, name);
        }
        if (!description.isEmpty())
            typeDescription(&second, description);
        SeamRecorder seams;
        if (answer != QMessageBox::NoButton)
            seams.messageAnswers << QMessageBox::StandardButton(answer);
        // Choosing another database saves what the second one shows.
        clickEntry(list(&second), QStringLiteral("Database for Ann"));
        if (answer == QMessageBox::NoButton) {
            QVERIFY(seams.messages.isEmpty());
        } else {
            QCOMPARE(seams.messages.size(), 1);
            QVERIFY2(seams.messages.first().text.contains(QLatin1String("\"Database Description\"")),
                     qPrintable(seams.messages.first().text));
        }
        QCOMPARE(metadbText(QStringLiteral("name"), 3), storedName);
        QCOMPARE(metadbText(QStringLiteral("description"), 3), storedDescription);
        QCOMPARE(dbinfoOf(gpMaster->filePathFor(gpMaster->getDbInfo(3))), (QStringList{storedName, storedDescription}));
        // Shown again as stored.
        clickEntry(list(&second), storedName);
        QCOMPARE(line(&second, "nameField")->text(), storedName);
        QCOMPARE(text(&second)->toPlainText(), storedDescription);
    }

    // A second manager that saves another field shows the first one's
    // change afterwards: its fields stand for what is stored.
    void managerShowsWhatIsStoredAfterItsSave()
    {
        DialogDbManager first(nullptr, 0);
        DialogDbManager second(nullptr, 0);
        QVERIFY(firstOfTwoStoresADescription(&first, &second));
        QLineEdit *field = line(&second, "nameField");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral(" plans"));
        QTest::mouseClick(AppFixture::button(&second, QStringLiteral("Close")), Qt::LeftButton);
        QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Travel plans"));
        QCOMPARE(metadbText(QStringLiteral("description"), 3), QStringLiteral("trips by train"));
        QCOMPARE(text(&second)->toPlainText(), QStringLiteral("trips by train"));
        QCOMPARE(list(&second)->item(2)->text(), QStringLiteral("Travel plans"));
    }

    // A save that the master database refuses says why and keeps the
    // writer's edits in the fields (the manager stays open); the catalogue
    // keeps what is stored, and a later Close stores the edits.
    void managerKeepsTheEditsOfARefusedSave()
    {
        DialogDbManager dialog(nullptr, 0);
        DialogDbManager *manager = &dialog;
        manager->show();
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        clickEntry(list(manager), QStringLiteral("Travel"));
        QVERIFY(MasterSql::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON metadb BEGIN "
                                               "SELECT RAISE(ABORT, 'the list is kept as it is'); END")));
        QLineEdit *field = line(manager, "nameField");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral(" plans"));
        typeDescription(manager, QStringLiteral(" by train"));
        SeamRecorder seams;
        QTest::mouseClick(AppFixture::button(manager, QStringLiteral("Close")), Qt::LeftButton);
        QCOMPARE(seams.messageTexts(),
                 QStringList{QStringLiteral("The changes to the database \"Travel\" could not be stored")});
        QVERIFY2(seams.messages.first().informativeText.contains(QLatin1String("the list is kept as it is")),
                 qPrintable(seams.messages.first().informativeText));
        QVERIFY(manager->isVisible());
        QCOMPARE(field->text(), QStringLiteral("Travel plans"));
        QCOMPARE(text(manager)->toPlainText(), QStringLiteral("trips by train"));
        QCOMPARE(gpMaster->getDbInfo(3)->getName(), QStringLiteral("Travel"));
        QCOMPARE(gpMaster->getDbInfo(3)->getDescription(), QStringLiteral("trips"));
        QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Travel"));

        QVERIFY(MasterSql::exec(QStringLiteral("DROP TRIGGER refuse")));
        QTest::mouseClick(AppFixture::button(manager, QStringLiteral("Close")), Qt::LeftButton);
        QVERIFY(!manager->isVisible());
        QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Travel plans"));
        QCOMPARE(metadbText(QStringLiteral("description"), 3), QStringLiteral("trips by train"));
    }

    // The writer changes the shown database and clicks another row, and the
    // save is refused: the master database held by another program (as a
    // backup program may hold it), or a name another of the writer's
    // databases bears. The manager stays on the database, its row chosen
    // again, with every edit in its fields, says what was refused and why,
    // and the next save stores the edits.
    void managerStaysOnADatabaseWhoseSaveWasRefused_data()
    {
        QTest::addColumn<QString>("name"); // typed over the name, if not empty
        QTest::addColumn<bool>("held");    // the master database held, else a name in use
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("mended"); // typed over the name before the next save, if not empty
        QTest::addColumn<QString>("storedName");
        const QString notStored = QStringLiteral("The changes to the database \"Travel\" could not be stored");
        QTest::newRow("description, database held") << "" << true << notStored << "database is locked"
                                                    << ""
                                                    << "Travel";
        QTest::newRow("name and description, database held") << "Journeys" << true << notStored << "database is locked"
                                                             << ""
                                                             << "Journeys";
        QTest::newRow("name in use and description")
            << "database for ann" << false << "There is already a database by this name"
            << "Databases must have different names"
            << "Journeys"
            << "Journeys";
    }
    void managerStaysOnADatabaseWhoseSaveWasRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, held);
        QFETCH(QString, message);
        QFETCH(QString, why);
        QFETCH(QString, mended);
        QFETCH(QString, storedName);
        DialogDbManager dialog(nullptr, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit *nameField = line(&dialog, "nameField");
        const auto typeName = [nameField](const QString &typed) {
            nameField->setFocus();
            QTest::keyClick(nameField, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(nameField, typed);
        };
        clickEntry(list(&dialog), QStringLiteral("Travel"));
        if (!name.isEmpty())
            typeName(name);
        typeDescription(&dialog, QStringLiteral(" by train"));
        std::unique_ptr<WriteLock> hold;
        if (held) {
            hold = std::make_unique<WriteLock>(DataLocation::masterDbFile(), MasterSql::db());
            QVERIFY(hold->isHeld());
        }

        SeamRecorder seams;
        clickEntry(list(&dialog), QStringLiteral("Database for Ann"));
        QCOMPARE(seams.messageTexts(), QStringList{message});
        QVERIFY(seams.isNotice(0)); // a bar: the change of row made the save
        QVERIFY2(seams.messages.first().informativeText.contains(why),
                 qPrintable(seams.messages.first().informativeText));
        // Still on "Travel", with what the writer typed.
        QCOMPARE(list(&dialog)->currentItem()->text(), QStringLiteral("Travel"));
        QCOMPARE(list(&dialog)->selectedItems(), QList<QListWidgetItem *>{list(&dialog)->currentItem()});
        QCOMPARE(nameField->text(), name.isEmpty() ? QStringLiteral("Travel") : name);
        QCOMPARE(text(&dialog)->toPlainText(), QStringLiteral("trips by train"));
        QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Travel"));
        QCOMPARE(metadbText(QStringLiteral("description"), 3), QStringLiteral("trips"));

        // The next save stores the edits, and the manager moves on.
        if (hold)
            hold->release();
        if (!mended.isEmpty())
            typeName(mended);
        clickEntry(list(&dialog), QStringLiteral("Database for Ann"));
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(metadbText(QStringLiteral("name"), 3), storedName);
        QCOMPARE(metadbText(QStringLiteral("description"), 3), QStringLiteral("trips by train"));
        QCOMPARE(nameField->text(), QStringLiteral("Database for Ann"));
        QCOMPARE(list(&dialog)->item(2)->text(), storedName);
    }

    // Where both managers changed the description, the question names the
    // database as this manager shows it (not by the other one's new name)
    // and shows both descriptions.
    void managerQuestionNamesTheDatabaseAsShown()
    {
        DialogDbManager first(nullptr, 0);
        DialogDbManager second(nullptr, 0);
        for (DialogDbManager *manager : {&first, &second}) {
            manager->show();
            QVERIFY(QTest::qWaitForWindowExposed(manager));
            clickEntry(list(manager), QStringLiteral("Travel"));
        }
        line(&first, "nameField")->setText(QStringLiteral("Journeys"));
        typeDescription(&first, QStringLiteral(" by train"));
        QTest::mouseClick(AppFixture::button(&first, QStringLiteral("Close")), Qt::LeftButton);
        QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Journeys"));

        typeDescription(&second, QStringLiteral(" by sea"));
        SeamRecorder seams;
        seams.messageAnswers << QMessageBox::No;
        clickEntry(list(&second), QStringLiteral("Database for Ann"));
        QCOMPARE(seams.messages.size(), 1);
        const QString asked = seams.messages.first().text;
        QVERIFY2(asked.contains(QLatin1String("of the database 'Travel'")), qPrintable(asked));
        QVERIFY2(!asked.contains(QLatin1String("Journeys")), qPrintable(asked));
        QVERIFY2(asked.contains(QLatin1String("The other window stored: trips by train\n")), qPrintable(asked));
        QVERIFY2(asked.contains(QLatin1String("This window holds: trips by sea\n")), qPrintable(asked));
        QCOMPARE(metadbText(QStringLiteral("description"), 3), QStringLiteral("trips by train"));
    }

    // The Basic Database, which the manager shows first, takes no typing,
    // and its fields look so and say why; another database's fields are
    // fields to type into. The file and backup fields never take typing.
    void systemDatabaseFieldsLookReadOnly()
    {
        const auto looksReadOnly = [](const QWidget *field) {
            return field->palette().color(QPalette::Base) == field->palette().color(QPalette::Window);
        };
        DialogDbManager dialog(nullptr, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(line(&dialog, "nameField")->text(), QStringLiteral("Basic Database"));
        for (QWidget *field :
             {static_cast<QWidget *>(line(&dialog, "nameField")), static_cast<QWidget *>(text(&dialog))}) {
            QVERIFY(looksReadOnly(field));
            QCOMPARE(field->toolTip(), QStringLiteral("System databases cannot be changed."));
        }
        for (const char *name : {"fileField", "backupField", "backupLocationField"})
            QVERIFY2(looksReadOnly(line(&dialog, name)), name);
        clickEntry(list(&dialog), QStringLiteral("Travel"));
        for (QWidget *field :
             {static_cast<QWidget *>(line(&dialog, "nameField")), static_cast<QWidget *>(text(&dialog))}) {
            QVERIFY(!looksReadOnly(field));
            QVERIFY(field->toolTip().isEmpty());
        }
        QVERIFY(looksReadOnly(line(&dialog, "fileField")));
    }

    // A database switch closes the Database Managers. One that holds the
    // writer's typed description asks, as the other windows do: Save stores
    // it with the database it belongs to, Discard drops it, Cancel keeps the
    // manager and stops the switch.
    // A Database Manager closed by something other than the writer: a
    // database switch, or the close of the journal manager that opened it.
    void closedUnaskedManagerAsksAboutATypedDescription_data()
    {
        QTest::addColumn<bool>("bySwitch");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("closed");
        for (const bool bySwitch : {true, false}) {
            const char *how = bySwitch ? "switch" : "owner closed";
            QTest::addRow("%s, Save", how) << bySwitch << " and more" << int(QMessageBox::Save) << "trips and more"
                                           << true;
            QTest::addRow("%s, Discard", how) << bySwitch << " and more" << int(QMessageBox::Discard) << "trips"
                                              << true;
            QTest::addRow("%s, Cancel", how) << bySwitch << " and more" << int(QMessageBox::Cancel) << "trips"
                                             << false;
            QTest::addRow("%s, nothing typed", how) << bySwitch << "" << int(QMessageBox::NoButton) << "trips"
                                                    << true;
        }
    }

    void closedUnaskedManagerAsksAboutATypedDescription()
    {
        QFETCH(bool, bySwitch);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(bool, closed);
        QPointer<WindowMgrJournals> journals = openJournalManager();
        QPointer<DialogDbManager> manager = openDatabaseManager(journals);
        QVERIFY(manager);
        clickEntry(list(manager), QStringLiteral("Travel"));
        if (!typed.isEmpty())
            typeDescription(manager, typed);

        SeamRecorder seams;
        if (answer != QMessageBox::NoButton)
            seams.messageAnswers << QMessageBox::StandardButton(answer);
        if (bySwitch) {
            AppFixture::whenModal<DialogDbSelect>([](DialogDbSelect *select) {
                list(select)->setCurrentRow(0); // "Travel"
                select->accept();
            });
            journals->openDatabase();
        } else {
            QCOMPARE(journals->close(), closed);
        }

        if (typed.isEmpty()) {
            QVERIFY(seams.messages.isEmpty());
        } else {
            QCOMPARE(seams.messageTexts(),
                     QStringList{"The name or description of the database \"Travel\" has been modified.\nDo you "
                                 "want to save your changes?"});
            QCOMPARE(seams.messages.first().buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        }
        if (bySwitch)
            QCOMPARE(gpMaster->getCurrentDbInfo()->getId(), closed ? 3 : 2);
        else
            QCOMPARE(journals && journals->isVisible(), !closed);
        QCOMPARE(!manager || !manager->isVisible(), closed);
        if (!closed)
            QCOMPARE(text(manager)->toPlainText(), QStringLiteral("trips") + typed);
        QCOMPARE(metadbText(QStringLiteral("description"), 3), stored);
        QCOMPARE(dbinfoOf(gpMaster->filePathFor(gpMaster->getDbInfo(3))), (QStringList{"Travel", stored}));
    }

    // A switch closes the Database Manager, Save is answered, and the master
    // database (held by another program) refuses the save: the manager
    // stays with the typing and says why, and the switch stops.
    void switchKeepsAManagerWhoseSaveWasRefused()
    {
        QPointer<WindowMgrJournals> journals = openJournalManager();
        QPointer<DialogDbManager> manager = openDatabaseManager(journals);
        QVERIFY(manager);
        clickEntry(list(manager), QStringLiteral("Travel"));
        typeDescription(manager, QStringLiteral(" and more"));
        WriteLock hold(DataLocation::masterDbFile(), MasterSql::db());
        QVERIFY(hold.isHeld());
        SeamRecorder seams;
        seams.messageAnswers << QMessageBox::Save;
        AppFixture::whenModal<DialogDbSelect>([](DialogDbSelect *select) {
            list(select)->setCurrentRow(0); // "Travel"
            select->accept();
        });
        journals->openDatabase();
        QCOMPARE(seams.messageTexts(),
                 (QStringList{"The name or description of the database \"Travel\" has been modified.\nDo you want "
                              "to save your changes?",
                              "The changes to the database \"Travel\" could not be stored"}));
        QVERIFY2(seams.messages.last().informativeText.contains(QLatin1String("database is locked")),
                 qPrintable(seams.messages.last().informativeText));
        QCOMPARE(gpMaster->getCurrentDbInfo()->getId(), 2);
        QVERIFY(manager && manager->isVisible());
        QCOMPARE(text(manager)->toPlainText(), QStringLiteral("trips and more"));
        QCOMPARE(metadbText(QStringLiteral("description"), 3), QStringLiteral("trips"));
    }

    void managerDeleteRefusals_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        QTest::newRow("system database") << 0 << "This is a system database \n";
        QTest::newRow("database in use") << 1 << "This database is currently in use \n";
    }

    void managerDeleteRefusals()
    {
        QFETCH(int, row);
        QFETCH(QString, message);
        DialogDbManager dialog(nullptr, 0);
        list(&dialog)->setCurrentRow(row);
        SeamRecorder seams;
        trigger(&dialog, kDelete);
        QCOMPARE(seams.messageTexts(), QStringList{message});
        QCOMPARE(list(&dialog)->count(), 3);
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT count(*) FROM metadb")).toInt(), 3);
    }

    void managerDeletesAfterYes()
    {
        DialogDbManager dialog(nullptr, 0);
        list(&dialog)->setCurrentRow(2);
        const QString file = gpMaster->filePathFor(gpMaster->getDbInfo(3));
        SeamRecorder seams;
        seams.messageAnswers << QMessageBox::No;
        trigger(&dialog, kDelete);
        QCOMPARE(
            seams.messageTexts(),
            QStringList{QStringLiteral("Are you sure that you want to delete the database of : \n\n'Travel' ? \n")});
        QCOMPARE(list(&dialog)->count(), 3);
        QVERIFY(QFile::exists(file));

        seams.messageAnswers << QMessageBox::Yes;
        trigger(&dialog, kDelete);
        QCOMPARE(entries(&dialog),
                 (QStringList{QStringLiteral("Basic Database*"), QStringLiteral("Database for Ann")}));
        QCOMPARE(list(&dialog)->currentRow(), 0);
        QVERIFY(!gpMaster->getDbInfo(3));
        QVERIFY(!QFile::exists(file));
    }

    // A database clicked and unselected again with Ctrl stays current but is
    // not chosen: it is neither deleted nor backed up. (The list opens with
    // its first entry chosen, so its focus makes no other row current.)
    void managerLeavesADatabaseNobodyChose_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("delete") << kDelete;
        QTest::newRow("backup") << kBackup;
    }
    void managerLeavesADatabaseNobodyChose()
    {
        QFETCH(QString, command);
        DialogDbManager dialog(nullptr, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListWidget *databases = list(&dialog);
        clickThenControlClick(databases, databases->model()->index(2, 0));
        QVERIFY(hasUnchosenCurrentRow(databases));
        SeamRecorder seams;
        seams.messageAnswers << QMessageBox::Yes;
        seams.fileAnswers << QStringList{TestEnvironment::newTempPath(QStringLiteral("backup.jdb"))};
        trigger(&dialog, command);
        QVERIFY(seams.messages.isEmpty());
        QVERIFY(seams.fileRequests.isEmpty());
        QCOMPARE(databases->count(), 3);
        QVERIFY(gpMaster->getDbInfo(3));
        QCOMPARE(metadbText(QStringLiteral("last_backup_date"), 3), QString());
    }

    // The question shows its own markup formatted and the database's name as
    // written.
    void managerDeleteQuestionAsShown()
    {
        KvDbInfo *travel = gpMaster->getDbInfo(3);
        travel->setName(QStringLiteral("<b>x</b> &amp; <script>"));
        QVERIFY(gpMaster->saveDbInfo(travel));
        DialogDbManager dialog(nullptr, 0);
        list(&dialog)->setCurrentRow(2);
        const ShownMessageBox seen = ShownMessageBoxes::read([&] { trigger(&dialog, kDelete); }, QMessageBox::No);
        QVERIFY(seen.shown);
        QCOMPARE(seen.textFormat, Qt::PlainText);
        QCOMPARE(seen.text,
                 QStringLiteral(
                     "Are you sure that you want to delete the database of : \n\n'<b>x</b> &amp; <script>' ? \n"));
        QCOMPARE(seen.informativeFormat, Qt::RichText);
        QCOMPARE(seen.informativeText.trimmed(),
                 QStringLiteral("Note that this will PERMANENTLY DELETE THIS DATABASE and ALL OF ITS CONTENTS."));
        QVERIFY(gpMaster->getDbInfo(3));
    }

    // The box names the backup file as written, whatever its name holds.
    void managerBackupNamesFileAsWritten_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("tags") << "<b>x<b>.jdb";
        QTest::newRow("entity") << "a &amp; b.jdb";
        QTest::newRow("script") << "<script>alert(1)<script>.jdb";
    }

    void managerBackupNamesFileAsWritten()
    {
        QFETCH(QString, fileName);
        const QString target = TestEnvironment::newTempPath(fileName);
        DialogDbManager dialog(nullptr, 0);
        list(&dialog)->setCurrentRow(2);
        SeamRecorder seams;
        seams.fileAnswers << QStringList{target};
        Seams::setMessageBox({}); // the real box
        const ShownMessageBox seen = ShownMessageBoxes::read([&] { trigger(&dialog, kBackup); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.text.trimmed(), QStringLiteral("The backup was written"));
        QCOMPARE(seen.informativeFormat, Qt::RichText);
        QCOMPARE(seen.informativeText.trimmed(),
                 QStringLiteral("The backup of the database is the file \"%1\".").arg(target));
        QVERIFY(JournalFile::isReadableDatabase(target));
    }

    void managerBackup()
    {
        FixedClock clock(QDateTime(QDate(2011, 2, 1), QTime(14, 5, 9)));
        DialogDbManager dialog(nullptr, 0);
        list(&dialog)->setCurrentRow(2);
        SeamRecorder seams;
        seams.fileAnswers << QStringList();
        trigger(&dialog, kBackup);
        QCOMPARE(seams.fileRequests.size(), 1);
        QCOMPARE(seams.fileRequests.first().kind, Seams::FileRequest::SaveFile);
        QCOMPARE(seams.fileRequests.first().caption, QStringLiteral("Designate the location for your backup file"));
        QCOMPARE(seams.fileRequests.first().directory, QStringLiteral("jnls0003_2011_02_01.jdb"));
        QCOMPARE(seams.fileRequests.first().filter, QStringLiteral("Journal Database Files (*.jdb)"));
        QCOMPARE(line(&dialog, "backupField")->text(), QStringLiteral("None"));
        QCOMPARE(metadbText(QStringLiteral("last_backup_date"), 3), QString());

        // Over an existing file, which the save dialog had the writer confirm.
        const QString target = TestEnvironment::newTempPath(QStringLiteral("backup.jdb"));
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older backup");
        }
        seams.fileAnswers << QStringList{target};
        trigger(&dialog, kBackup);
        QVERIFY(JournalFile::isReadableDatabase(target));
        // The writer is told where the backup is.
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The backup was written \n")});
        QVERIFY(seams.messages.first().informativeText.contains(target));
        QCOMPARE(line(&dialog, "backupField")->text(), QStringLiteral("Tue, Feb 01, 2011 14:05:09"));
        QCOMPARE(line(&dialog, "backupLocationField")->text(), target);
        QCOMPARE(metadbText(QStringLiteral("last_backup_date"), 3), QStringLiteral("2011-02-01 14:05:09"));
        QCOMPARE(metadbText(QStringLiteral("last_backup_location"), 3), target);
        list(&dialog)->setCurrentRow(1);
        list(&dialog)->setCurrentRow(2);
        QCOMPARE(line(&dialog, "backupField")->text(), QStringLiteral("Tue, Feb 01, 2011 14:05:09"));
    }

    void managerBackupThatFailsSaysWhy()
    {
        DialogDbManager dialog(nullptr, 0);
        list(&dialog)->setCurrentRow(2);
        SeamRecorder seams;
        const QString nowhere = TestEnvironment::root() + QStringLiteral("/no such folder/backup.jdb");
        seams.fileAnswers << QStringList{nowhere};
        trigger(&dialog, kBackup);
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The backup could not be written \n")});
        QVERIFY(seams.messages.first().informativeText.contains(QLatin1String("does not exist")));
        QCOMPARE(metadbText(QStringLiteral("last_backup_date"), 3), QString());
    }

    // A backup is taken of the database's own file only: another Writer's
    // journal put at its name (a symbolic link, a hard link) is refused
    // with a reason that names nobody, and nothing is written or recorded.
    void managerBacksUpTheDatabasesOwnFileOnly_data()
    {
        QTest::addColumn<bool>("hardLink");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a symbolic link") << false
                                         << "It is a symbolic link: a Writer's journal is used through its own file "
                                            "only, never through a link.";
        QTest::newRow("a hard link") << true
                                     << "It is a journal in another Writer's list of databases, and a Writer's "
                                        "journals are that Writer's alone.";
    }

    void managerBacksUpTheDatabasesOwnFileOnly()
    {
        QFETCH(bool, hardLink);
        QFETCH(QString, reason);
        KvUser *ben = AppFixture::addWriter(QStringLiteral("Ben"));
        QVERIFY(ben);
        const QString own = gpMaster->filePathFor(gpMaster->getDbInfo(3));
        const QString bens = gpMaster->filePathFor(gpMaster->getDbInfo(ben->getDefaultDbId()));
        QVERIFY(QFile::remove(own));
        if (hardLink)
            QCOMPARE(::link(QFile::encodeName(bens).constData(), QFile::encodeName(own).constData()), 0);
        else
            QVERIFY(QFile::link(bens, own));
        DialogDbManager dialog(nullptr, 0);
        list(&dialog)->setCurrentRow(2);
        QCOMPARE(list(&dialog)->currentItem()->text(), QStringLiteral("Travel"));
        SeamRecorder seams;
        const QString target = TestEnvironment::newTempPath(QStringLiteral("backup.jdb"));
        seams.fileAnswers << QStringList{target};
        trigger(&dialog, kBackup);
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The backup could not be written \n")});
        QCOMPARE(QuotedText::withoutIsolates(seams.messages.first().informativeText),
                 QStringLiteral("The database file \"%1\" cannot be copied. %2").arg(own, reason));
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(metadbText(QStringLiteral("last_backup_date"), 3), QString());
        QCOMPARE(dbinfoOf(bens), (QStringList{"Database for Ben", "Database for Ben"}));
    }

    // A backup to a name that holds no regular file is refused with the
    // reason: the named pipe, the socket or the device (a null device of
    // the test's own, made only as root) stays, and no backup is recorded.
    void managerBackupRefusesWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        NonRegularTargets::addRefusalRows({QStringLiteral("named pipe"), QStringLiteral("link to named pipe"),
                                           QStringLiteral("socket"), QStringLiteral("device"),
                                           QStringLiteral("link to device")});
    }

    void managerBackupRefusesWhatIsNotAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        const QString target = TestEnvironment::newTempPath(QStringLiteral("backup.jdb"));
        const QString folder = QFileInfo(target).absolutePath();
        if (kind.endsWith(QLatin1String("device")) && !NonRegularTargets::canMakeDevices(folder))
            QSKIP("Device nodes can be made only as root.");
        NonRegularTargets special;
        QVERIFY(special.make(kind, target));
        const mode_t name = NonRegularTargets::typeAt(target, false);
        const mode_t held = NonRegularTargets::typeAt(target, true);
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        DialogDbManager dialog(nullptr, 0);
        list(&dialog)->setCurrentRow(2);
        SeamRecorder seams;
        seams.fileAnswers << QStringList{target};
        trigger(&dialog, kBackup);
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The backup could not be written \n")});
        QVERIFY2(seams.messages.first().informativeText.contains(refusal),
                 qPrintable(seams.messages.first().informativeText));
        QCOMPARE(NonRegularTargets::typeAt(target, false), name);
        QCOMPARE(NonRegularTargets::typeAt(target, true), held);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        QCOMPARE(metadbText(QStringLiteral("last_backup_date"), 3), QString());
    }

    // A database needs a name: an empty one is refused, and nothing changes.
    void managerRefusesEmptyNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "    ";
    }

    void managerRefusesEmptyNames()
    {
        QFETCH(QString, name);
        DialogDbManager dialog(nullptr, 0);
        list(&dialog)->setCurrentRow(2);
        line(&dialog, "nameField")->setText(name);
        SeamRecorder seams;
        list(&dialog)->setCurrentRow(1); // the rename is saved on leaving
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("A database needs a name")});
        QVERIFY(seams.isNotice(0)); // a bar: the change of row made the save
        QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Travel"));
        QCOMPARE(list(&dialog)->item(2)->text(), QStringLiteral("Travel"));

        // A copy stores the typed name first: the writer puts the name back.
        line(&dialog, "nameField")->setText(QStringLiteral("Travel"));
        // The copy's name is asked for again after the refusal; Cancel ends it.
        std::unique_ptr<ModalAnswer> again;
        ModalAnswer first([name, &again](QWidget *ask) {
            ask->findChild<QLineEdit *>()->setText(name);
            again = std::make_unique<ModalAnswer>([](QWidget *askAgain) { click(askAgain, QStringLiteral("Cancel")); });
            click(ask, QStringLiteral("OK"));
        });
        trigger(&dialog, kCopy);
        QVERIFY(again && again->seen());
        QCOMPARE(seams.messageTexts().last(), QStringLiteral("A database needs a name \n"));
        QCOMPARE(seams.messages.size(), 2);
        QCOMPARE(list(&dialog)->count(), 3);
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT count(*) FROM metadb")).toInt(), 3);
    }

    // The writer empties the name of "Travel" (with blanks or without) and
    // clicks another database. Nothing is stored, and a bar in the manager
    // says why, never a box, which would take the keys typed next: the
    // manager stays on "Travel" with the fields as the writer left them (the
    // stored name does not come back in the field), and a name typed then
    // is stored at the next click.
    void managerKeepsAnEmptiedNameAndSaysWhyInABar_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("emptied") << "";
        QTest::newRow("blanks typed") << "   ";
    }
    void managerKeepsAnEmptiedNameAndSaysWhyInABar()
    {
        QFETCH(QString, typed);
        DialogDbManager dialog(nullptr, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        clickEntry(list(&dialog), QStringLiteral("Travel"));
        QLineEdit *nameField = line(&dialog, "nameField");
        nameField->setFocus();
        QTest::keyClick(nameField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(nameField, Qt::Key_Backspace);
        QTest::keyClicks(nameField, typed);
        typeDescription(&dialog, QStringLiteral(" by train"));

        SeamRecorder seams;
        clickEntry(list(&dialog), QStringLiteral("Database for Ann"));
        for (qsizetype i = 0; i < seams.messages.size(); ++i)
            QVERIFY2(seams.isNotice(i), qPrintable(seams.messages.at(i).text)); // no box came
        const NoticeBar *bar = NoticeBars::find(&dialog, QLatin1String(Notices::kSaveRefused));
        QVERIFY(bar);
        QVERIFY2(bar->shownText().startsWith(QStringLiteral("A database needs a name")), qPrintable(bar->shownText()));
        QCOMPARE(list(&dialog)->currentItem()->text(), QStringLiteral("Travel"));
        QCOMPARE(nameField->text(), typed);
        QCOMPARE(text(&dialog)->toPlainText(), QStringLiteral("trips by train"));
        QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Travel"));
        QCOMPARE(metadbText(QStringLiteral("description"), 3), QStringLiteral("trips"));

        QTest::keyClick(nameField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(nameField, QStringLiteral("Journeys"));
        clickEntry(list(&dialog), QStringLiteral("Database for Ann"));
        QCOMPARE(metadbText(QStringLiteral("name"), 3), QStringLiteral("Journeys"));
        QCOMPARE(metadbText(QStringLiteral("description"), 3), QStringLiteral("trips by train"));
        QCOMPARE(nameField->text(), QStringLiteral("Database for Ann"));
        QVERIFY(!NoticeBars::find(&dialog, QLatin1String(Notices::kSaveRefused)));
    }

    // A name the writer gave may be as long as the writer likes: the question
    // quotes it on one short line, so its buttons stay on the screen.
    void managerQuestionElidesLongName()
    {
        KvDbInfo *travel = gpMaster->getDbInfo(3);
        travel->setName(QString(10000, QLatin1Char('T')) + QStringLiteral("\n\n\nend"));
        QVERIFY(gpMaster->saveDbInfo(travel));
        DialogDbManager dialog(nullptr, 0);
        list(&dialog)->setCurrentRow(2);
        SeamRecorder seams;
        seams.messageAnswers << QMessageBox::No;
        trigger(&dialog, kDelete);
        QCOMPARE(seams.messageTexts(),
                 QStringList{QStringLiteral("Are you sure that you want to delete the database of : \n\n'")
                             + QString(80, QLatin1Char('T')) + QChar(0x2026) + QStringLiteral("' ? \n")});
    }

    void managerBackupNeverReplacesADatabase()
    {
        DialogDbManager dialog(nullptr, 0);
        list(&dialog)->setCurrentRow(2);
        const QString annsFile = gpMaster->filePathFor(gpMaster->getDbInfo(2));
        const QByteArray before = [&] {
            QFile f(annsFile);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        SeamRecorder seams;
        seams.fileAnswers << QStringList{annsFile};
        trigger(&dialog, kBackup);
        QCOMPARE(seams.messages.size(), 1);
        QFile after(annsFile);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
        QCOMPARE(metadbText(QStringLiteral("last_backup_date"), 3), QString());
    }

    // Answers to the save dialog: {data} is the data folder, {writer} Ann's
    // folder and {outside} a folder elsewhere, which holds "in", a link to
    // the data folder's "db", and "master.jdb", a link to the master database.
    void managerBackupNeverGoesIntoTheDataFolder_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("refused");
        QTest::newRow("master database") << "{data}/db/master.jdb" << true;
        QTest::newRow("lock file") << "{data}/meridane.lock" << true;
        QTest::newRow("new file in a writer's folder") << "{writer}/backup.jdb" << true;
        QTest::newRow("new file in the data folder") << "{data}/backup.jdb" << true;
        QTest::newRow("link from outside to the master database") << "{outside}/master.jdb" << true;
        QTest::newRow("through a link to a folder inside") << "{outside}/in/backup.jdb" << true;
        QTest::newRow("dot-dot leading in") << "{outside}/../data/Meridane/db/master.jdb" << true;
        QTest::newRow("dot-dot after a link") << "{outside}/in/../meridane.lock" << true;
        QTest::newRow("outside") << "{outside}/backup.jdb" << false;
        QTest::newRow("dot-dot leading out") << "{data}/../backup.jdb" << false;
    }

    void managerBackupNeverGoesIntoTheDataFolder()
    {
        QFETCH(QString, target);
        QFETCH(bool, refused);
        const QString outside = QFileInfo(TestEnvironment::newTempPath(QStringLiteral("x"))).absolutePath();
        QVERIFY(QFile::link(DataLocation::dbFolder(), outside + QStringLiteral("/in")));
        QVERIFY(QFile::link(DataLocation::masterDbFile(), outside + QStringLiteral("/master.jdb")));
        {
            QFile lock(DataLocation::root() + QStringLiteral("/meridane.lock"));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write("pid 1");
        }
        target.replace(QLatin1String("{data}"), DataLocation::root())
            .replace(QLatin1String("{writer}"), DataLocation::writerFolder(m_ann->getDirPath()))
            .replace(QLatin1String("{outside}"), outside);
        const QMap<QString, QByteArray> before = dataFolderFiles();
        DialogDbManager dialog(nullptr, 0);
        list(&dialog)->setCurrentRow(2);
        SeamRecorder seams;
        seams.fileAnswers << QStringList{target};
        trigger(&dialog, kBackup);
        if (!refused) {
            QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The backup was written \n")});
            QVERIFY(JournalFile::isReadableDatabase(target));
            QVERIFY(!metadbText(QStringLiteral("last_backup_date"), 3).isEmpty());
            return;
        }
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("A backup cannot go into the data folder \n")});
        QVERIFY2(seams.messages.first().informativeText.contains(QLatin1String("is inside Meridane's data folder")),
                 qPrintable(seams.messages.first().informativeText));
        // Nothing in the data folder changed: every writer and database stays.
        QCOMPARE(dataFolderFiles(), before);
        QCOMPARE(metadbText(QStringLiteral("last_backup_date"), 3), QString());
        QCOMPARE(line(&dialog, "backupField")->text(), QStringLiteral("None"));
    }

    // A backup written but not recorded in the list of databases says so,
    // never "The backup was written".
    void managerBackupReportsAFailedRecord()
    {
        QVERIFY(MasterSql::exec(QStringLiteral("CREATE TRIGGER refuse_record BEFORE UPDATE ON metadb "
                                               "BEGIN SELECT RAISE(ABORT, 'the list is locked'); END")));
        DialogDbManager dialog(nullptr, 0);
        list(&dialog)->setCurrentRow(2);
        SeamRecorder seams;
        const QString target = TestEnvironment::newTempPath(QStringLiteral("backup.jdb"));
        seams.fileAnswers << QStringList{target};
        trigger(&dialog, kBackup);
        QVERIFY(JournalFile::isReadableDatabase(target));
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The backup was written but not recorded")});
        const QString why = seams.messages.first().informativeText;
        QVERIFY2(why.contains(target) && why.contains(QLatin1String("the list is locked")), qPrintable(why));
        QCOMPARE(line(&dialog, "backupField")->text(), QStringLiteral("None"));
        QCOMPARE(line(&dialog, "backupLocationField")->text(), QString());
        QCOMPARE(metadbText(QStringLiteral("last_backup_date"), 3), QString());
    }

    // A creation date the program cannot read (written by another program or
    // an older version, or a time in the hour a clock change skips) is
    // written back as it was stored by every save of the database's record:
    // a changed description, a backup. So is such a last backup date, until
    // a backup replaces it.
    void managerSaveKeepsStoredDatesItCannotRead_data()
    {
        QTest::addColumn<QString>("created");
        QTest::addColumn<QByteArray>("timeZone"); // empty: the test's own
        QTest::addColumn<bool>("viaBackup");
        const struct
        {
            const char *name;
            const char *created;
            QByteArray timeZone;
        } forms[] = {{"date alone", "2011-03-08", {}},
                     {"T between date and time", "2011-03-08T14:05:09", {}},
                     {"hour a clock change skips", "2011-03-13 02:30:00", "America/New_York"}};
        for (const auto &form : forms) {
            QTest::addRow("%s, description and Close", form.name) << form.created << form.timeZone << false;
            QTest::addRow("%s, backup", form.name) << form.created << form.timeZone << true;
        }
    }

    void managerSaveKeepsStoredDatesItCannotRead()
    {
        QFETCH(QString, created);
        QFETCH(QByteArray, timeZone);
        QFETCH(bool, viaBackup);
        LocalTimeZone zone(timeZone);
        const QString backedUp = QStringLiteral("2011-03-08");
        // Travel's catalogue row and its own file hold the dates as stored.
        KvDbInfo *travel = gpMaster->getDbInfo(3);
        const QString file = gpMaster->filePathFor(travel);
        QVERIFY(MasterSql::exec(QStringLiteral("UPDATE metadb SET creation_date = ?, last_backup_date = ?, "
                                               "last_backup_location = '/old/backup.jdb' WHERE dbid = 3"),
                                {created, backedUp}));
        QVERIFY(setDbinfoDates(file, created, backedUp));
        *travel = KvDbInfo(3, travel->getOwnerId(), travel->getName(), travel->getDescription(), travel->getPath(),
                           created, backedUp, QStringLiteral("/old/backup.jdb"), false);

        FixedClock clock(QDateTime(QDate(2011, 2, 1), QTime(14, 5, 9)));
        WindowMgrJournals *journals = openJournalManager();
        DialogDbManager *manager = openDatabaseManager(journals);
        QVERIFY(manager);
        clickEntry(list(manager), QStringLiteral("Travel"));
        // What cannot be read is shown as it is stored, never as nothing.
        QCOMPARE(line(manager, "backupField")->text(), backedUp);
        SeamRecorder seams;
        QString lastBackup = backedUp;
        if (viaBackup) {
            seams.fileAnswers << QStringList{TestEnvironment::newTempPath(QStringLiteral("backup.jdb"))};
            trigger(manager, kBackup);
            QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The backup was written \n")});
            lastBackup = QStringLiteral("2011-02-01 14:05:09");
        } else {
            typeDescription(manager, QStringLiteral(" by train"));
            QTest::mouseClick(AppFixture::button(manager, QStringLiteral("Close")), Qt::LeftButton);
            QVERIFY(seams.messages.isEmpty());
            QCOMPARE(metadbText(QStringLiteral("description"), 3), QStringLiteral("trips by train"));
        }
        QCOMPARE(metadbText(QStringLiteral("creation_date"), 3), created);
        QCOMPARE(metadbText(QStringLiteral("last_backup_date"), 3), lastBackup);
        QCOMPARE(dbinfoValues(file, QStringLiteral("creation_date, last_backup_date")), (QStringList{created, lastBackup}));
        QCOMPARE(travel->getCreationDate(), created);
        QCOMPARE(travel->getCreationDateTimeString(), created);
    }

    void managerCopies()
    {
        DialogDbManager dialog(nullptr, 0);
        list(&dialog)->setCurrentRow(2);
        AppFixture::whenModal<QDialog>([](QDialog *ask) { click(ask, QStringLiteral("Cancel")); });
        trigger(&dialog, kCopy);
        QCOMPARE(list(&dialog)->count(), 3);
        QCOMPARE(list(&dialog)->currentRow(), 2);

        QString shownInfo;
        AppFixture::whenModal<QDialog>([&shownInfo](QDialog *ask) {
            shownInfo = QuotedText::withoutIsolates(ask->findChildren<QLabel *>().first()->text());
            ask->findChild<QLineEdit *>()->setText(QStringLiteral("Travel copy"));
            ask->findChild<QTextEdit *>()->setPlainText(QStringLiteral("copied"));
            click(ask, QStringLiteral("OK"));
        });
        trigger(&dialog, kCopy);
        QVERIFY(shownInfo.contains(QLatin1String("<b>Travel</b>")));
        QCOMPARE(entries(&dialog).last(), QStringLiteral("Travel copy"));
        QCOMPARE(list(&dialog)->currentRow(), 0);
        KvDbInfo *copy = gpMaster->getDbInfo(QStringLiteral("Travel copy"));
        QVERIFY(copy);
        QCOMPARE(copy->getDescription(), QStringLiteral("copied"));
        QVERIFY(QFile::exists(gpMaster->filePathFor(copy)));
    }

    // A copy that is refused (a name the writer's list holds) asks again
    // with the name and description the writer typed.
    void managerCopyRefusedAsksAgainWithTheTyping()
    {
        DialogDbManager dialog(nullptr, 0);
        clickEntry(list(&dialog), QStringLiteral("Travel"));
        SeamRecorder seams;
        QStringList offeredAgain;
        std::unique_ptr<ModalAnswer> again;
        ModalAnswer first([&](QWidget *ask) {
            ask->findChild<QLineEdit *>()->setText(QStringLiteral("TRAVEL"));
            ask->findChild<QTextEdit *>()->setPlainText(QStringLiteral("copied"));
            again = std::make_unique<ModalAnswer>([&offeredAgain](QWidget *askAgain) {
                offeredAgain << askAgain->findChild<QLineEdit *>()->text()
                             << askAgain->findChild<QTextEdit *>()->toPlainText();
                askAgain->findChild<QLineEdit *>()->setText(QStringLiteral("Travel copy"));
                click(askAgain, QStringLiteral("OK"));
            });
            click(ask, QStringLiteral("OK"));
        });
        trigger(&dialog, kCopy);
        QVERIFY(first.seen());
        QVERIFY(again && again->seen());
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("There is already a database by this name \n")});
        QCOMPARE(offeredAgain, (QStringList{"TRAVEL", "copied"}));
        QCOMPARE(entries(&dialog).last(), QStringLiteral("Travel copy"));
        QCOMPARE(AppFixture::masterValue(QStringLiteral("SELECT description FROM metadb WHERE name = 'Travel copy'"))
                     .toString(),
                 QStringLiteral("copied"));
    }

    // A database's name tells it apart in its writer's list only: a name
    // that another writer's list holds is taken (and nothing tells Ann what
    // Ben named his journal). A name Ann's list holds is refused, and the
    // dialog stays with her choices, to give another name.
    void managerAddsUnderANameOnlyAnotherWriterUses()
    {
        KvUser *ben = AppFixture::addWriter(QStringLiteral("Ben"));
        QVERIFY(ben);
        KvDbInfo *bens = gpMaster->getDbInfo(ben->getDefaultDbId());
        bens->setName(QStringLiteral("Old journal"));
        QVERIFY(gpMaster->saveDbInfo(bens));
        const QString outside = TestEnvironment::newTempPath(QStringLiteral("old journal.jdb"));
        QVERIFY(JournalFile::copy(TestDatabases::basicDatabaseFile(), outside, JournalFile::Overwrite::Never));
        DialogDbManager dialog(nullptr, 0);
        SeamRecorder seams;
        seams.fileAnswers << QStringList{outside};
        QStringList kept;
        bool stayed = false;
        AppFixture::whenModal<DialogDbExternal>([&](DialogDbExternal *external) {
            click(external, QStringLiteral("Select..."));
            auto *name = external->findChild<QLineEdit *>(QStringLiteral("nameField"));
            name->setText(QStringLiteral("travel"));
            external->findChild<QTextEdit *>()->setPlainText(QStringLiteral("from the attic"));
            click(external, QStringLiteral("OK"));
            stayed = external->isVisible();
            kept << external->getFilePath() << name->text() << external->getDescription();
            name->setText(QStringLiteral("Old journal"));
            click(external, QStringLiteral("OK"));
        });
        trigger(&dialog, kAdd);
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("There is already a database by this name \n")});
        QVERIFY(stayed);
        QCOMPARE(kept, (QStringList{outside, "travel", "from the attic"}));
        QCOMPARE(entries(&dialog).last(), QStringLiteral("Old journal"));
        const int added = list(&dialog)->item(list(&dialog)->count() - 1)->data(Qt::UserRole).toInt();
        QCOMPARE(gpMaster->getDbInfo(added)->getOwnerId(), m_ann->getId());
        QCOMPARE(gpMaster->getDbInfo(added)->getDescription(), QStringLiteral("from the attic"));
        QCOMPARE(bens->getName(), QStringLiteral("Old journal"));
    }

    // A session whose start found the master database held (by another
    // program) keeps an older master's rule that a database name is unique
    // over all writers: its one-time change waits. A name that only another
    // writer's list holds is taken as soon as the change can be made; where
    // it still cannot (here a table stands in its way), the refusal says so
    // plainly, never in the database's words, which would tell Ann that the
    // name is in use elsewhere. The manager keeps what she typed.
    void aNameOnlyAnotherWriterUsesUnderAnOlderMaster_data()
    {
        QTest::addColumn<QString>("command"); // "rename" or "copy"
        QTest::addColumn<bool>("changeable"); // whether the one-time change can be made now
        QTest::newRow("rename, the change made now") << "rename" << true;
        QTest::newRow("rename, the change still waits") << "rename" << false;
        QTest::newRow("copy, the change made now") << "copy" << true;
        QTest::newRow("copy, the change still waits") << "copy" << false;
    }
    void aNameOnlyAnotherWriterUsesUnderAnOlderMaster()
    {
        QFETCH(QString, command);
        QFETCH(bool, changeable);
        KvUser *ben = AppFixture::addWriter(QStringLiteral("Ben"));
        QVERIFY(ben);
        KvDbInfo *bens = gpMaster->getDbInfo(ben->getDefaultDbId());
        bens->setName(QStringLiteral("Old journal"));
        QVERIFY(gpMaster->saveDbInfo(bens));
        // The list of databases as an older master holds it.
        for (const char *statement :
             {"CREATE TABLE metadb_old (dbid INTEGER PRIMARY KEY, uid INTEGER, name TEXT COLLATE NOCASE UNIQUE, "
              "description TEXT DEFAULT '', path TEXT, creation_date TEXT, last_backup_date TEXT DEFAULT '', "
              "last_backup_location TEXT DEFAULT '', system_use INTEGER DEFAULT 0)",
              "INSERT INTO metadb_old SELECT * FROM metadb", "DROP TABLE metadb",
              "ALTER TABLE metadb_old RENAME TO metadb", "CREATE INDEX idx_metadb_uid ON metadb (uid)"})
            QVERIFY2(MasterSql::exec(QLatin1String(statement)), statement);
        if (!changeable)
            QVERIFY(MasterSql::exec(QStringLiteral("CREATE TABLE metadb_rebuilt (kept TEXT)")));
        const QString typed = QStringLiteral("old JOURNAL");
        DialogDbManager dialog(nullptr, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        clickEntry(list(&dialog), QStringLiteral("Travel"));
        SeamRecorder seams;
        QStringList offeredAgain;
        if (command == QLatin1String("rename")) {
            line(&dialog, "nameField")->setText(typed);
            clickEntry(list(&dialog), QStringLiteral("Database for Ann"));
        } else {
            std::unique_ptr<ModalAnswer> again;
            ModalAnswer first([&](QWidget *ask) {
                ask->findChild<QLineEdit *>()->setText(typed);
                again = std::make_unique<ModalAnswer>([&offeredAgain](QWidget *askAgain) {
                    offeredAgain << askAgain->findChild<QLineEdit *>()->text();
                    click(askAgain, QStringLiteral("Cancel"));
                });
                click(ask, QStringLiteral("OK"));
            });
            trigger(&dialog, kCopy);
            QVERIFY(first.seen());
        }
        const QString storedName =
            AppFixture::masterValue(
                QStringLiteral(
                    "SELECT group_concat(dbid, ',') FROM (SELECT dbid FROM metadb WHERE name = ? ORDER BY dbid)"),
                {typed})
                .toString();
        QCOMPARE(bens->getName(), QStringLiteral("Old journal"));
        if (changeable) {
            QVERIFY2(seams.messages.isEmpty(), qPrintable(seams.messageTexts().join(QLatin1Char('|'))));
            const QList<QListWidgetItem *> anns = list(&dialog)->findItems(typed, Qt::MatchExactly);
            QCOMPARE(anns.size(), 1);
            const int annsId = anns.first()->data(Qt::UserRole).toInt();
            QCOMPARE(annsId == 3, command == QLatin1String("rename"));
            QCOMPARE(storedName,
                     QStringLiteral("%1,%2").arg(qMin(bens->getId(), annsId)).arg(qMax(bens->getId(), annsId)));
            return;
        }
        QCOMPARE(seams.messages.size(), 1);
        const QString said = seams.messages.first().text + seams.messages.first().informativeText;
        QVERIFY2(!said.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive) && !said.contains(QLatin1String("metadb"))
                     && !said.contains(QLatin1String("already")),
                 qPrintable(said));
        QVERIFY2(said.contains(QLatin1String("until the program's next start")), qPrintable(said));
        QCOMPARE(storedName, QString::number(bens->getId()));
        if (command == QLatin1String("rename")) {
            QCOMPARE(list(&dialog)->currentItem()->text(), QStringLiteral("Travel"));
            QCOMPARE(line(&dialog, "nameField")->text(), typed);
        } else {
            QCOMPARE(offeredAgain, QStringList{typed});
        }
    }

    void managerAddsExternalFile()
    {
        const QString outside = TestEnvironment::newTempPath(QStringLiteral("old journal.jdb"));
        QVERIFY(JournalFile::copy(TestDatabases::basicDatabaseFile(), outside, JournalFile::Overwrite::Never));
        DialogDbManager dialog(nullptr, 0);
        SeamRecorder seams;
        seams.fileAnswers << QStringList{outside};
        AppFixture::whenModal<DialogDbExternal>([](DialogDbExternal *external) {
            click(external, QStringLiteral("Select..."));
            external->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("Old journal"));
            click(external, QStringLiteral("OK"));
        });
        trigger(&dialog, kAdd);
        QCOMPARE(entries(&dialog).last(), QStringLiteral("Old journal"));
        KvDbInfo *added = gpMaster->getDbInfo(QStringLiteral("Old journal"));
        QVERIFY(added);
        QCOMPARE(added->getOwnerId(), m_ann->getId());
        QCOMPARE(added->getDescription(), QStringLiteral("The journal database installed with Meridane"));

        AppFixture::whenModal<DialogDbExternal>(
            [](DialogDbExternal *external) { click(external, QStringLiteral("Cancel")); });
        trigger(&dialog, kAdd);
        QCOMPARE(list(&dialog)->count(), 4);
        QCOMPARE(seams.messageTexts(), QStringList());
    }

    // The file stopped being a journal database between its choice and OK.
    void managerAddSaysWhenFileIsNoJournal()
    {
        const QString outside = TestEnvironment::newTempPath(QStringLiteral("old journal.jdb"));
        QVERIFY(JournalFile::copy(TestDatabases::basicDatabaseFile(), outside, JournalFile::Overwrite::Never));
        DialogDbManager dialog(nullptr, 0);
        SeamRecorder seams;
        seams.fileAnswers << QStringList{outside};
        bool stayed = false;
        AppFixture::whenModal<DialogDbExternal>([outside, &stayed](DialogDbExternal *external) {
            click(external, QStringLiteral("Select..."));
            external->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("Old journal"));
            QFile::resize(outside, 0);
            click(external, QStringLiteral("OK"));
            // Refused: the dialog stays with the writer's choices.
            stayed = external->isVisible() && external->getName() == QLatin1String("Old journal");
            click(external, QStringLiteral("Cancel"));
        });
        trigger(&dialog, kAdd);
        QVERIFY(stayed);
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The database could not be added")});
        QVERIFY(seams.messages.first().informativeText.contains(QLatin1String("it is not a journal database")));
        QCOMPARE(list(&dialog)->count(), 3);
    }

    void managerWithEmptyListDoesNothing()
    {
        // Only a database the writer does not own and not named "Basic
        // Database": nothing to list.
        QVERIFY(MasterSql::exec(QStringLiteral("UPDATE metadb SET name = 'Installed' WHERE dbid = 1")));
        QVERIFY(MasterSql::exec(QStringLiteral("UPDATE metadb SET uid = 9 WHERE dbid > 1")));
        gpMaster->initializeMetaDB();
        DialogDbManager dialog(nullptr, 0);
        QCOMPARE(list(&dialog)->count(), 0);
        QCOMPARE(line(&dialog, "nameField")->text(), QString());
        SeamRecorder seams;
        trigger(&dialog, kCopy);
        trigger(&dialog, kDelete);
        trigger(&dialog, kBackup);
        QVERIFY(seams.messages.isEmpty());
        QVERIFY(seams.fileRequests.isEmpty());
    }

    // ---- External database ----

    void externalDialogReadsChosenFile()
    {
        const QString first = TestEnvironment::newTempPath(QStringLiteral("first.jdb"));
        QVERIFY(JournalFile::copy(TestDatabases::basicDatabaseFile(), first, JournalFile::Overwrite::Never));
        const QString second = gpMaster->filePathFor(gpMaster->getDbInfo(3));
        DialogDbExternal dialog;
        SeamRecorder seams;
        seams.fileAnswers << QStringList{first} << QStringList{second} << QStringList();
        dialog.selectDbFile();
        QCOMPARE(seams.fileRequests.first().caption, QStringLiteral("Select database file"));
        QCOMPARE(seams.fileRequests.first().filter, QStringLiteral("Journal Database Files (*.jdb)"));
        QCOMPARE(dialog.getFilePath(), first);
        QCOMPARE(dialog.getName(), QStringLiteral("Basic Database"));
        dialog.selectDbFile();
        QCOMPARE(dialog.getName(), QStringLiteral("Travel"));
        QCOMPARE(dialog.getDescription(), QStringLiteral("trips"));
        dialog.selectDbFile(); // cancelled: the choice stays
        QCOMPARE(dialog.getFilePath(), second);
        QCOMPARE(dialog.getName(), QStringLiteral("Travel"));
        QVERIFY(seams.messages.isEmpty());
    }

    // A name or description the writer typed stays when a file is chosen
    // (before it, or over what the file chosen before filled in); a field
    // left empty, or as the file before filled it, follows the file chosen.
    // Choosing used to replace both with the file's.
    void externalDialogKeepsWhatTheWriterTyped_data()
    {
        QTest::addColumn<QString>("nameFirst");        // typed before a file is chosen
        QTest::addColumn<QString>("descriptionFirst"); // typed before a file is chosen
        QTest::addColumn<QString>("nameBetween");      // typed after the first file (null: nothing)
        QTest::addColumn<QString>("name");             // after the second file
        QTest::addColumn<QString>("description");
        QTest::newRow("nothing typed") << ""
                                       << "" << QString() << "Travel"
                                       << "trips";
        QTest::newRow("a name and a description typed first") << "Old journal"
                                                              << "from the attic" << QString() << "Old journal"
                                                              << "from the attic";
        QTest::newRow("a name typed first") << "Old journal"
                                            << "" << QString() << "Old journal"
                                            << "trips";
        QTest::newRow("a description typed first") << ""
                                                   << "from the attic" << QString() << "Travel"
                                                   << "from the attic";
        QTest::newRow("the file's name changed") << ""
                                                 << ""
                                                 << "Basic Database (old)"
                                                 << "Basic Database (old)"
                                                 << "trips";
        QTest::newRow("the file's name emptied") << ""
                                                 << ""
                                                 << ""
                                                 << "Travel"
                                                 << "trips";
    }

    void externalDialogKeepsWhatTheWriterTyped()
    {
        QFETCH(QString, nameFirst);
        QFETCH(QString, descriptionFirst);
        QFETCH(QString, nameBetween);
        QFETCH(QString, name);
        QFETCH(QString, description);
        const QString first = TestEnvironment::newTempPath(QStringLiteral("first.jdb"));
        QVERIFY(JournalFile::copy(TestDatabases::basicDatabaseFile(), first, JournalFile::Overwrite::Never));
        DialogDbExternal dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        SeamRecorder seams;
        seams.fileAnswers << QStringList{first} << QStringList{gpMaster->filePathFor(gpMaster->getDbInfo(3))};
        QTest::keyClicks(line(&dialog, "nameField"), nameFirst);
        QTest::keyClicks(text(&dialog), descriptionFirst);
        click(&dialog, QStringLiteral("Select..."));
        QCOMPARE(dialog.getName(), nameFirst.isEmpty() ? QStringLiteral("Basic Database") : nameFirst);
        QCOMPARE(dialog.getDescription(), descriptionFirst.isEmpty()
                                              ? QStringLiteral("The journal database installed with Meridane")
                                              : descriptionFirst);
        if (!nameBetween.isNull()) {
            line(&dialog, "nameField")->selectAll();
            QTest::keyClick(line(&dialog, "nameField"), Qt::Key_Delete);
            QTest::keyClicks(line(&dialog, "nameField"), nameBetween);
        }
        click(&dialog, QStringLiteral("Select..."));
        QCOMPARE(dialog.getName(), name);
        QCOMPARE(dialog.getDescription(), description);
        QVERIFY(seams.messages.isEmpty());
    }

    // OK with no file chosen says so in a bar, and adds nothing; the bar
    // goes once a file is chosen (it used to stay), and OK then adds it.
    void externalDialogSaysWhenNoFileWasChosen()
    {
        const QString outside = TestEnvironment::newTempPath(QStringLiteral("old journal.jdb"));
        QVERIFY(JournalFile::copy(TestDatabases::basicDatabaseFile(), outside, JournalFile::Overwrite::Never));
        DialogDbManager dialog(nullptr, 0);
        SeamRecorder seams;
        seams.fileAnswers << QStringList{outside};
        QStringList toldBefore;
        QStringList toldAfter;
        AppFixture::whenModal<DialogDbExternal>([&](DialogDbExternal *external) {
            line(external, "nameField")->setText(QStringLiteral("Old journal"));
            click(external, QStringLiteral("OK"));
            toldBefore = NoticeBars::texts(external);
            click(external, QStringLiteral("Select..."));
            toldAfter = NoticeBars::texts(external);
            click(external, QStringLiteral("OK"));
            if (external->isVisible()) // refused: nothing more to try
                click(external, QStringLiteral("Cancel"));
        });
        trigger(&dialog, kAdd);
        QCOMPARE(toldBefore, QStringList{QStringLiteral("No file was chosen. Choose the journal database file to add "
                                                        "with \"Select...\".")});
        QCOMPARE(toldAfter, QStringList());
        QCOMPARE(seams.boxTexts(), QStringList());
        QCOMPARE(entries(&dialog).last(), QStringLiteral("Old journal"));
    }

    // Any file can be chosen: one that is no journal database is named with
    // the reason at once, and not taken.
    void externalDialogWithFileThatIsNoJournal_data()
    {
        QTest::addColumn<QByteArray>("content"); // "missing": the file does not exist
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray("missing") << "The file does not exist.";
        QTest::newRow("empty") << QByteArray() << "The file is empty: it is not a journal database.";
        QTest::newRow("plain text") << QByteArray("plain text") << "It cannot be read: file is not a database";
    }

    void externalDialogWithFileThatIsNoJournal()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString path = TestEnvironment::newTempPath(QStringLiteral("odd.jdb"));
        if (content != "missing") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        DialogDbExternal dialog;
        dialog.findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("typed before"));
        SeamRecorder seams;
        seams.fileAnswers << QStringList{path};
        dialog.selectDbFile();
        QCOMPARE(seams.messageTexts(),
                 QStringList{QStringLiteral("The file \"odd.jdb\" is not a journal database that can be added.")});
        QCOMPARE(seams.messages.first().title, QStringLiteral("Not a journal database"));
        QCOMPARE(seams.messages.first().informativeText, reason);
        QCOMPARE(dialog.getFilePath(), QString());
        QCOMPARE(dialog.getName(), QStringLiteral("typed before"));
        QCOMPARE(QFileInfo::exists(path), content != "missing"); // never created
    }

    // Another Writer's journal is refused as soon as it is chosen, through a
    // link too, before its name and description (which may name that
    // Writer) are shown; the box names nobody.
    void externalDialogRefusesAnotherWritersJournal_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("its path") << false;
        QTest::newRow("a link to it") << true;
    }

    void externalDialogRefusesAnotherWritersJournal()
    {
        QFETCH(bool, throughLink);
        KvUser *ben = AppFixture::addWriter(QStringLiteral("Ben"));
        QVERIFY(ben);
        QString chosen = gpMaster->filePathFor(gpMaster->getDbInfo(ben->getDefaultDbId()));
        if (throughLink) {
            const QString link = TestEnvironment::newTempPath(QStringLiteral("old.jdb"));
            QVERIFY(QFile::link(chosen, link));
            chosen = link;
        }
        DialogDbExternal dialog;
        dialog.findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("typed before"));
        SeamRecorder seams;
        seams.fileAnswers << QStringList{chosen};
        dialog.selectDbFile();
        QCOMPARE(seams.messageTexts(),
                 QStringList{QStringLiteral("The file \"%1\" cannot be added.").arg(QFileInfo(chosen).fileName())});
        QCOMPARE(seams.messages.first().title, QStringLiteral("Another Writer's journal"));
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("It is a journal in another Writer's list of databases, and a Writer's journals "
                                "are that Writer's alone."));
        QCOMPARE(dialog.getFilePath(), QString());
        QCOMPARE(dialog.getName(), QStringLiteral("typed before"));
        QCOMPARE(dialog.getDescription(), QString());
    }

    void externalDialogWithFileCarryingCode_data() { AppFixture::foreignSchemaCases(); }

    void externalDialogWithFileCarryingCode()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, reason);
        const QString path = TestDatabases::journalWithStatements(statements);
        QVERIFY(!path.isEmpty());
        DialogDbExternal dialog;
        SeamRecorder seams;
        seams.fileAnswers << QStringList{path};
        dialog.selectDbFile();
        QCOMPARE(seams.messageTexts(),
                 QStringList{QStringLiteral("The file \"%1\" is not a journal database that can be added.")
                                 .arg(QFileInfo(path).fileName())});
        QCOMPARE(seams.messages.first().informativeText, reason);
        QCOMPARE(dialog.getFilePath(), QString());
    }

    // ---- Database selection ----

    // The model of new writers' databases is never offered.
    void selectionListsOtherDatabases()
    {
        DialogDbSelect dialog(nullptr, 2);
        QCOMPARE(entries(&dialog), QStringList{QStringLiteral("Travel")});
        QCOMPARE(dialog.getChosenDatabase(), gpMaster->getDbInfo(3));
        QCOMPARE(line(&dialog, "openField")->text(), QStringLiteral("Travel"));
        list(&dialog)->setCurrentRow(0);
        QCOMPARE(line(&dialog, "nameField")->text(), QStringLiteral("Travel"));
        QCOMPARE(line(&dialog, "fileField")->text(), QStringLiteral("jnls0003.jdb"));
        QCOMPARE(text(&dialog)->toPlainText(), QStringLiteral("trips"));
        dialog.itemDoubleClicked(list(&dialog)->currentIndex());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.getChosenDatabase(), gpMaster->getDbInfo(3));
    }

    void selectionWithOnlyCurrentDatabaseOpensNothing()
    {
        QVERIFY(gpMaster->deleteDatabase(3));
        QVERIFY(MasterSql::exec(QStringLiteral("UPDATE metadb SET name = 'Installed' WHERE dbid = 1")));
        gpMaster->initializeMetaDB();
        DialogDbSelect dialog(nullptr, 2);
        QCOMPARE(list(&dialog)->count(), 0);
        dialog.show();
        click(&dialog, QStringLiteral("OK"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.getChosenDatabase());
    }
};

MERIDANE_TEST_MAIN(TestDatabaseDialogs)
#include "tst_databasedialogs.moc"
