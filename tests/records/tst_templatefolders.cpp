// Template folders and template lists: the folder tree as the cache fills it
// (nesting, system folders, orphans), adding, renaming and deleting folders
// (the question says what goes with a folder; a failed delete changes
// nothing on screen), the template list's commands and the two choosers;
// two record managers: a command or a click on a folder or template the
// other deleted acts on nothing else and the window shows what remains; a
// long name confirmed untouched in the rename dialog stays whole, and shows
// shortened above the template lists; the context menu names a folder with
// "&" as it is named; a folder deleted in the move's folder chooser leaves
// the record manager.
#include "../exchange/exchangefixture.h"
#include "base/quotedtext.h"
#include "modalanswer.h"
#include "recordfixture.h"
#include "seamrecorder.h"
#include "activewindow.h"
#include "testmain.h"
#include "viewfocus.h"
#include "writelock.h"

#include "exchange/recordxmlwriter.h"
#include "exchange/wizards/exportwizard.h"
#include "exchange/wizards/recordimportwizard.h"
#include "exchange/wizards/wizardstep.h"
#include "records/controllerinstances.h"
#include "records/dialogselecttemplate.h"
#include "records/dialogselecttemplatefolder.h"
#include "records/listrctemplates.h"
#include "records/recordwindows.h"
#include "records/treefolderstemplates.h"
#include "records/windowmgrarchives.h"
#include "records/windowrctemplate.h"
#include "widgets/deletedelsewhere.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QToolButton>

using namespace RecordFixture;

namespace {

// The tree as indented names, depth first.
QStringList outline(QTreeWidget *tree)
{
    QStringList lines;
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
            ++depth;
        lines << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
    }
    return lines;
}

QTreeWidgetItem *itemNamed(QTreeWidget *tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList texts(const QListWidget *list)
{
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row)->text();
    return items;
}

int folder(int parent, const QString &name)
{
    return gpBuf->createTemplateFolder(parent, name, QString(), QString());
}

QListWidgetItem *listItem(QListWidget *list, const QString &name)
{
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// A click on the item, as the writer chooses it.
void clickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    QVERIFY(item);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
}

void clickItem(QListWidget *list, QListWidgetItem *item)
{
    QVERIFY(item);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

// The folders, the templates, where they are filed and their records, as
// stored: one text to compare.
QString storedTemplates()
{
    return QStringList{text(QStringLiteral("SELECT group_concat(coll_id || ' ' || coll_name || ' ' || parent_id, ';') "
                                           "FROM (SELECT * FROM collection_rctemplate ORDER BY coll_id)")),
                       text(QStringLiteral("SELECT group_concat(tid || ' ' || mt_name, ';') "
                                           "FROM (SELECT * FROM rctemplate ORDER BY tid)")),
                       text(QStringLiteral("SELECT group_concat(tid || ' in ' || group_id, ';') "
                                           "FROM (SELECT * FROM rc_template2group ORDER BY tid, group_id)")),
                       text(QStringLiteral("SELECT COUNT(*) FROM rc_template2component")),
                       text(QStringLiteral("SELECT group_concat(tiid || ' ' || tid || ' ' || notes, ';') "
                                           "FROM (SELECT * FROM rctemplate_instance ORDER BY tiid)"))}
        .join(QLatin1Char('|'));
}

// Lets the layouts of the windows take in what changed: each layout tells
// the one of the widget above it in a request of its own.
void settleLayouts()
{
    for (int level = 0; level < 20; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

bool anEditorIsOpen()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<WindowRcTemplate *>(w) && w->isVisible())
            return true;
    }
    return false;
}

} // namespace

class TestTemplateFolders : public QObject
{
    Q_OBJECT

    WindowMgrArchives *openManager()
    {
        auto *manager = new WindowMgrArchives(nullptr, Qt::WindowFlags());
        m_windows << manager;
        manager->show();
        return manager;
    }

private Q_SLOTS:
    void init()
    {
        QSettings().clear();
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
    }

    void cleanup()
    {
        qDeleteAll(m_windows);
        m_windows.clear();
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        Seams::resetAll();
        m_cache.reset();
    }

    void theTreeNestsFoldersByNameAndLeavesOrphansOut()
    {
        const int zoo = folder(0, QStringLiteral("Zoo"));
        folder(zoo, QStringLiteral("b child"));
        const int aChild = folder(zoo, QStringLiteral("A child"));
        folder(aChild, QStringLiteral("grandchild"));
        const int gone = folder(0, QStringLiteral("Gone"));
        folder(gone, QStringLiteral("Orphan"));
        QVERIFY(run(QStringLiteral("DELETE FROM collection_rctemplate WHERE coll_id = ?"), {gone}));
        QVERIFY(run(QStringLiteral("UPDATE collection_rctemplate SET system_use = 1 WHERE coll_id = ?"), {zoo}));
        m_cache->reopen();

        WindowMgrArchives *manager = openManager();
        TreeFoldersTemplates *tree = manager->folderTree();
        QCOMPARE(outline(tree), QStringList({"My Templates", "Zoo*", "  A child", "    grandchild", "  b child"}));
        QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Template Folders"));
        QCOMPARE(itemNamed(tree, QStringLiteral("A child"))->text(1).toInt(), aChild);
        QCOMPARE(itemNamed(tree, QStringLiteral("A child"))->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);

        // The lowest-id root folder is current after a refill, whatever its place.
        tree->refill();
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("My Templates"));
        QCOMPARE(manager->currentFolderId(), kMyTemplates);
        QVERIFY(itemNamed(tree, QStringLiteral("A child"))->isExpanded());
    }

    // A folder name the journal refuses (another program holds it) says
    // why, and the name box comes back with what the writer typed; once the
    // journal is free, that name is stored, once.
    void aRefusedFolderNameIsAskedForAgain_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("firstOffered");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("note");
        const QString created = QStringLiteral("The folder 'Health' could not be created.");
        const QString createdNote = QStringLiteral("The name you typed is offered again.");
        QTest::newRow("root folder") << "root"
                                     << "" << created << createdNote;
        QTest::newRow("child folder") << "child"
                                      << "" << created << createdNote;
        QTest::newRow("rename") << "rename"
                                << "Sport"
                                << "The folder could not be renamed"
                                << "It keeps its name; the name you typed is offered again.";
    }
    void aRefusedFolderNameIsAskedForAgain()
    {
        QFETCH(QString, command);
        QFETCH(QString, firstOffered);
        QFETCH(QString, said);
        QFETCH(QString, note);
        const int sport = folder(0, QStringLiteral("Sport"));
        WindowMgrArchives *manager = openManager();
        TreeFoldersTemplates *tree = manager->folderTree();
        clickItem(tree, itemNamed(tree, QStringLiteral("Sport")));
        WriteLock lock(m_cache->path());
        QVERIFY(lock.isHeld());
        SeamRecorder seams;
        QStringList offered;
        answerNamesUntilReleased(lock, offered, QStringLiteral("Health"));
        if (command == QLatin1String("root"))
            tree->addRootFolder();
        else if (command == QLatin1String("child"))
            tree->addChildFolder();
        else
            tree->renameFolder();
        QCOMPARE(offered, (QStringList{firstOffered, "Health"}));
        QCOMPARE(seams.messageTexts(), QStringList{said});
        QCOMPARE(seams.messages.first().icon, QMessageBox::Warning);
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The journal database did not accept the change: database is locked. ") + note);
        const QString stored = text(QStringLiteral("SELECT group_concat(coll_name || ' in ' || parent_id, ';') FROM "
                                                   "(SELECT * FROM collection_rctemplate WHERE coll_name IN "
                                                   "('Health', 'Sport') ORDER BY coll_id)"));
        const QString expected = command == QLatin1String("rename") ? QStringLiteral("Health in 0")
                                 : command == QLatin1String("child")
                                     ? QStringLiteral("Sport in 0;Health in %1").arg(sport)
                                     : QStringLiteral("Sport in 0;Health in 0");
        QCOMPARE(stored, expected);
        QVERIFY(itemNamed(tree, QStringLiteral("Health")));
    }

    void foldersAreAddedAndRenamedAsTyped()
    {
        WindowMgrArchives *manager = openManager();
        TreeFoldersTemplates *tree = manager->folderTree();
        SeamRecorder seams;
        seams.textAnswers << QString() << QString() << QStringLiteral("   ");
        tree->addRootFolder(); // cancelled
        tree->addRootFolder(); // cancelled
        QCOMPARE(outline(tree), QStringList{"My Templates"});
        tree->addRootFolder();
        QCOMPARE(seams.textRequests.last().title, QStringLiteral("Create a Root Level Folder"));
        QCOMPARE(outline(tree), QStringList({"   ", "My Templates"})); // blanks are a name

        tree->setCurrentItem(itemNamed(tree, QStringLiteral("My Templates")));
        seams.textAnswers << QStringLiteral("Health");
        tree->addChildFolder();
        QCOMPARE(seams.textRequests.last().title,
                 QStringLiteral("Create a Child Folder for the Folder of 'My Templates'"));
        QCOMPARE(outline(tree), QStringList({"   ", "My Templates", "  Health"}));

        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Health")));
        seams.textAnswers << QStringLiteral("Body & Mind");
        tree->renameFolder();
        QCOMPARE(seams.textRequests.last().text, QStringLiteral("Health"));
        QCOMPARE(outline(tree), QStringList({"   ", "My Templates", "  Body & Mind"}));
        QCOMPARE(text(QStringLiteral("SELECT coll_name FROM collection_rctemplate WHERE parent_id = 1")),
                 QStringLiteral("Body & Mind"));
        QCOMPARE(gpBuf->getLabelForTemplateFolder(itemNamed(tree, QStringLiteral("Body & Mind"))->text(1).toInt()),
                 QStringLiteral("My Templates:Body & Mind"));
    }

    // A name longer than a line field holds (32,767 characters; a file from
    // elsewhere may bring one) stays whole when the rename dialog is
    // confirmed untouched; what the writer types into it is taken whole too.
    void renamingALongNameUntouchedKeepsItWhole()
    {
        const QString longName = QStringLiteral("Long ") + QString(40000, QLatin1Char('n'));
        const int id = folder(0, longName);
        QVERIFY(id > 0);
        const auto stored = [id] {
            return text(QStringLiteral("SELECT coll_name FROM collection_rctemplate WHERE coll_id = ?"), {id});
        };
        WindowMgrArchives *manager = openManager();
        TreeFoldersTemplates *tree = manager->folderTree();
        tree->setCurrentItem(itemNamed(tree, longName));
        QString shown;
        {
            ModalAnswer answer([&shown](QWidget *modal) {
                auto *line = modal->findChild<QLineEdit *>();
                shown = line ? line->text() : QString();
                static_cast<QDialog *>(modal)->accept();
            });
            tree->renameFolder();
            QVERIFY(answer.seen());
        }
        QCOMPARE(shown, longName);
        QCOMPARE(stored(), longName);
        {
            ModalAnswer answer([](QWidget *modal) {
                auto *line = modal->findChild<QLineEdit *>();
                line->end(false);
                QTest::keyClick(line, Qt::Key_X);
                static_cast<QDialog *>(modal)->accept();
            });
            tree->setCurrentItem(itemNamed(tree, longName));
            tree->renameFolder();
            QVERIFY(answer.seen());
        }
        QCOMPARE(stored(), longName + QLatin1Char('x'));
    }

    // Two record managers show the folder "Health". The rename box offers
    // the name as stored now, whatever an item shows, and stores only a name
    // the writer changed: confirmed untouched after the other manager
    // renamed it, it keeps the other's name; renamed in both while the box
    // is open, the writer is asked, Yes storing this name, No keeping the
    // other's. A name changed and changed back is stored as it was.
    void renamingAFolderStoresOnlyAChangedName_data()
    {
        QTest::addColumn<QString>("otherName"); // the other manager's, empty: none
        QTest::addColumn<bool>("whileOpen");    // the other renames while this box is open
        QTest::addColumn<QString>("typed");     // null: confirmed untouched
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        const int none = QMessageBox::NoButton;
        QTest::newRow("renamed elsewhere before, confirmed untouched")
            << "Health A" << false << QString() << none << "Health A";
        QTest::newRow("renamed elsewhere while open, confirmed untouched")
            << "Health A" << true << QString() << none << "Health A";
        QTest::newRow("renamed elsewhere while open, renamed here, Yes")
            << "Health A" << true << "Health B" << int(QMessageBox::Yes) << "Health B";
        QTest::newRow("renamed elsewhere while open, renamed here, No")
            << "Health A" << true << "Health B" << int(QMessageBox::No) << "Health A";
        QTest::newRow("renamed here only") << "" << false << "Health B" << none << "Health B";
    }
    void renamingAFolderStoresOnlyAChangedName()
    {
        QFETCH(QString, otherName);
        QFETCH(bool, whileOpen);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, stored);
        const int health = folder(kMyTemplates, QStringLiteral("Health"));
        QVERIFY(health > 0);
        TreeFoldersTemplates *here = openManager()->folderTree();
        TreeFoldersTemplates *other = openManager()->folderTree();
        const auto renameInOther = [&] {
            other->setCurrentItem(itemNamed(other, QStringLiteral("Health")));
            other->renameFolder();
        };
        SeamRecorder seams;
        // The boxes in the order they open: the other manager's answers its
        // name; the one here answers what is typed, or confirms the name offered.
        int calls = 0;
        QString offeredHere;
        Seams::setInputText([&](const Seams::InputRequest &request, QString *result) {
            const int call = calls++;
            if (!otherName.isEmpty() && call == (whileOpen ? 1 : 0)) {
                *result = otherName;
                return true;
            }
            offeredHere = request.text;
            if (whileOpen)
                renameInOther(); // meanwhile, in the other manager
            *result = typed.isNull() ? request.text : typed;
            return true;
        });
        if (!otherName.isEmpty() && !whileOpen)
            renameInOther();
        if (answer != QMessageBox::NoButton)
            seams.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        here->setCurrentItem(itemNamed(here, QStringLiteral("Health"))); // it still shows the older name
        here->renameFolder();

        QCOMPARE(text(QStringLiteral("SELECT coll_name FROM collection_rctemplate WHERE coll_id = ?"), {health}),
                 stored);
        QCOMPARE(seams.messages.size(), answer == QMessageBox::NoButton ? 0 : 1);
        if (answer != QMessageBox::NoButton)
            QVERIFY2(seams.messages.first().text.contains(QStringLiteral("template folder 'Health'")),
                     qPrintable(seams.messages.first().text));
        // The box here offered the name stored when it opened.
        QCOMPARE(offeredHere, !otherName.isEmpty() && !whileOpen ? otherName : QStringLiteral("Health"));
        QVERIFY(itemNamed(here, stored));
    }

    void aFolderNameChangedBackIsStored()
    {
        const int health = folder(kMyTemplates, QStringLiteral("Health"));
        TreeFoldersTemplates *tree = openManager()->folderTree();
        SeamRecorder seams;
        seams.textAnswers << QStringLiteral("Body") << QStringLiteral("Health");
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Health")));
        tree->renameFolder();
        QCOMPARE(text(QStringLiteral("SELECT coll_name FROM collection_rctemplate WHERE coll_id = ?"), {health}),
                 QStringLiteral("Body"));
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Body")));
        tree->renameFolder();
        QCOMPARE(text(QStringLiteral("SELECT coll_name FROM collection_rctemplate WHERE coll_id = ?"), {health}),
                 QStringLiteral("Health"));
        QVERIFY(seams.messages.isEmpty());
    }

    // The context menu's heading names the folder as it is named: an "&" in
    // the name is no shortcut mark, and a long name is shortened, so that the
    // menu stays on the screen.
    void theContextMenuNamesTheFolderAsNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("heading");
        QTest::newRow("an ampersand") << "Tom & Jerry"
                                      << "Options for 'Tom && Jerry' "; // shown as "Tom & Jerry"
        QTest::newRow("a long name") << QString(40000, QLatin1Char('x'))
                                     << QStringLiteral("Options for '%1…' ").arg(QString(80, QLatin1Char('x')));
    }
    void theContextMenuNamesTheFolderAsNamed()
    {
        QFETCH(QString, name);
        QFETCH(QString, heading);
        QVERIFY(folder(0, name) > 0);
        WindowMgrArchives *manager = openManager();
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        TreeFoldersTemplates *tree = manager->folderTree();
        QTreeWidgetItem *item = itemNamed(tree, name);
        clickItem(tree, item);
        QString shown;
        int width = 0;
        QTimer::singleShot(50, [&shown, &width] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                shown = QuotedText::withoutIsolates(menu->actions().value(0)->text());
                width = menu->sizeHint().width();
                menu->close();
            }
        });
        tree->contextMenu(tree->visualItemRect(item).center());
        QCOMPARE(shown, heading);
        QVERIFY2(width <= manager->screen()->availableGeometry().width(), qPrintable(QString::number(width)));
    }

    void systemFoldersRefuseChanges_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("child") << "child"
                               << "Folder Cannot Be Modified \n\n";
        QTest::newRow("rename") << "rename"
                                << "Folder Cannot Be Renamed \n\n";
        QTest::newRow("delete") << "delete"
                                << "Folder Cannot Be Deleted \n\n";
    }

    void systemFoldersRefuseChanges()
    {
        QFETCH(QString, operation);
        QFETCH(QString, refusal);
        QVERIFY(run(QStringLiteral("UPDATE collection_rctemplate SET system_use = 1 WHERE coll_id = 1")));
        WindowMgrArchives *manager = openManager();
        TreeFoldersTemplates *tree = manager->folderTree();
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("My Templates*")));
        SeamRecorder seams;
        seams.textAnswers << QStringLiteral("never asked");
        if (operation == QLatin1String("child"))
            tree->addChildFolder();
        else if (operation == QLatin1String("rename"))
            tree->renameFolder();
        else
            tree->deleteFolder();
        QCOMPARE(seams.messageTexts(), QStringList{refusal});
        QVERIFY(seams.textRequests.isEmpty());
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM collection_rctemplate")), 1);
        QCOMPARE(outline(tree), QStringList{"My Templates*"});
    }

    void deletingAFolderSaysWhatGoesWithIt()
    {
        const int health = folder(kMyTemplates, QStringLiteral("Health"));
        const int sleep = folder(health, QStringLiteral("Sleep"));
        RcTemplate *day = dayTemplate(health);
        RcTemplate *night =
            makeTemplate(QStringLiteral("Night"), {{RCE_STRING, QStringLiteral("Dream"), QString()}}, sleep);
        QVERIFY(day && night);
        for (int i = 0; i < 3; ++i)
            QVERIFY(newRecord(day, QStringLiteral("day %1").arg(i)));
        QVERIFY(newRecord(night, QStringLiteral("night")));
        WindowMgrArchives *manager = openManager();
        TreeFoldersTemplates *tree = manager->folderTree();
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Health")));
        SeamRecorder seams;
        seams.messageAnswers << QMessageBox::No;
        tree->deleteFolder();
        QCOMPARE(seams.messages.last().text,
                 QStringLiteral("Are you sure that you want to delete the folder of : \n\n'Health' \n"));
        const QString told = seams.messages.last().informativeText;
        QVERIFY2(told.contains(QStringLiteral("CHILD FOLDERS (1)")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("TEMPLATES filed in these folders (2)")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("RECORDS of these templates (4)")), qPrintable(told));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM collection_rctemplate")), 3);

        // A journal that refuses the delete: the tree stays as it was.
        QVERIFY(run(QStringLiteral("PRAGMA query_only = ON")));
        seams.messageAnswers << QMessageBox::Yes;
        tree->deleteFolder();
        QVERIFY(run(QStringLiteral("PRAGMA query_only = OFF")));
        QCOMPARE(seams.messages.last().text, QStringLiteral("The folder could not be deleted"));
        const QString cause = gpBuf->lastError();
        QVERIFY(!cause.isEmpty());
        const QString failure = seams.messages.last().informativeText;
        // One sentence with the database's reason after a colon, then what became of the folder.
        QCOMPARE(failure, QStringLiteral("The journal database did not accept the change: %1. The folder and "
                                         "everything in it are still stored.")
                              .arg(cause));
        QCOMPARE(outline(tree), QStringList({"My Templates", "  Health", "    Sleep"}));
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Health"));

        seams.messageAnswers << QMessageBox::Yes;
        tree->deleteFolder();
        QCOMPARE(outline(tree), QStringList{"My Templates"});
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate")), 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 0);
    }

    // Until the writer picks a folder none is chosen, though the tree's
    // focus makes its first folder current: the folder commands leave it.
    void aFolderNobodyChoseIsLeftAlone_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("child") << "child";
        QTest::newRow("rename") << "rename";
        QTest::newRow("delete") << "delete";
    }
    void aFolderNobodyChoseIsLeftAlone()
    {
        QFETCH(QString, operation);
        QVERIFY(dayTemplate());
        WindowMgrArchives *manager = openManager();
        TreeFoldersTemplates *tree = manager->folderTree();
        focusWithoutChoosing(tree);
        QVERIFY(hasUnchosenCurrentRow(tree));
        SeamRecorder seams;
        seams.textAnswers << QStringLiteral("Typed");
        seams.messageAnswers << QMessageBox::Yes;
        if (operation == QLatin1String("child"))
            tree->addChildFolder();
        else if (operation == QLatin1String("rename"))
            tree->renameFolder();
        else
            manager->deleteFolder();
        QVERIFY(seams.messages.isEmpty());
        QVERIFY(seams.textRequests.isEmpty());
        QCOMPARE(outline(tree), QStringList{"My Templates"});
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate")), 1);
    }

    void theTemplateListCreatesEditsAndDeletesInItsFolder()
    {
        RcTemplate *day = dayTemplate();
        RcTemplate *walk = makeTemplate(QStringLiteral("Walk"), {});
        QVERIFY(day && walk);
        QVERIFY(newRecord(day, QStringLiteral("one")));
        WindowMgrArchives *manager = openManager();
        ListRcTemplates *list = manager->templateList();
        SeamRecorder seams;
        list->newTemplate(); // no folder chosen yet
        QCOMPARE(seams.messageTexts(), QStringList{"No Template Folder has been selected \n\n"});

        manager->folderTree()->setCurrentItem(itemNamed(manager->folderTree(), QStringLiteral("My Templates")));
        QCOMPARE(texts(list), QStringList({"Day", "Walk"}));
        QCOMPARE(QuotedText::withoutIsolates(manager->findChild<QLabel *>(QStringLiteral("templatesHint"))->text()),
                 QStringLiteral("<font size='small'><b>My Templates</b> Templates</font>"));
        list->newTemplate();
        list->setCurrentRow(1);
        list->editTemplate();
        QList<WindowRcTemplate *> editors;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *editor = qobject_cast<WindowRcTemplate *>(w); editor && editor->isVisible())
                editors << editor;
        }
        QCOMPARE(editors.size(), 2);
        for (WindowRcTemplate *editor : std::as_const(editors))
            m_windows << editor;

        // A delete that fails keeps the item; one that works takes the template and its records.
        list->setCurrentRow(0);
        QVERIFY(run(QStringLiteral("PRAGMA query_only = ON")));
        seams.messageAnswers << QMessageBox::Yes;
        list->deleteTemplate();
        QVERIFY(run(QStringLiteral("PRAGMA query_only = OFF")));
        QCOMPARE(seams.messages.last().text, QStringLiteral("The template could not be deleted"));
        QCOMPARE(texts(list), QStringList({"Day", "Walk"}));
        seams.messageAnswers << QMessageBox::Yes;
        list->deleteTemplate();
        QCOMPARE(seams.messages.last().informativeText,
                 QStringLiteral("Note that this will remove this template and all of the records for this template. "));
        QCOMPARE(texts(list), QStringList{"Walk"});
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 0);
        list->refreshView();
        QCOMPARE(texts(list), QStringList{"Walk"});
    }

    // The list's focus makes its first template current; nobody chose it,
    // so deleting leaves it and its records.
    void deletingLeavesATemplateNobodyChose()
    {
        RcTemplate *day = dayTemplate();
        QVERIFY(day && newRecord(day, QStringLiteral("one")));
        WindowMgrArchives *manager = openManager();
        manager->folderTree()->setCurrentItem(itemNamed(manager->folderTree(), QStringLiteral("My Templates")));
        ListRcTemplates *list = manager->templateList();
        focusWithoutChoosing(list);
        QVERIFY(hasUnchosenCurrentRow(list));
        SeamRecorder seams;
        seams.messageAnswers << QMessageBox::Yes;
        manager->deleteTemplate();
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(texts(list), QStringList{"Day"});
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 1);
    }

    void aListWithoutAFolderRefusesNewAndEdit()
    {
        RcTemplate *walk = makeTemplate(QStringLiteral("Walk"), {});
        QWidget timeline;
        ListRcTemplates list(&timeline);
        list.addTemplate(walk);
        list.addTemplate(walk);
        QCOMPARE(texts(&list), QStringList({"Walk", "Walk"}));
        list.refreshView(); // no folder: nothing
        QCOMPARE(list.count(), 2);
        SeamRecorder seams;
        list.setCurrentRow(0);
        list.newTemplate();
        list.editTemplate();
        list.moveTemplate();
        QCOMPARE(seams.messageTexts(), QStringList({"No Template Folder has been selected \n\n",
                                                    "No Template Folder has been selected \n\n"}));
    }

    void theTemplateChooserFiltersAndHandsBackAnId()
    {
        RcTemplate *day = dayTemplate(); // a date and numbers
        RcTemplate *diary = makeTemplate(QStringLiteral("Diary"),
                                         {{RCE_DATETIME, QStringLiteral("On"), QStringLiteral("RCD_DATETIME")}});
        RcTemplate *walk = makeTemplate(QStringLiteral("Walk"),
                                        {{RCE_NUMBER, QStringLiteral("Steps"), QStringLiteral("RCN_INTEGER")}});
        const int sub = folder(kMyTemplates, QStringLiteral("Sub"));
        QVERIFY(day && diary && walk);

        const auto offered = [](bool graphable, bool timelineable) {
            DialogSelectTemplate chooser(nullptr);
            chooser.onlyTimeplotGraphable = graphable;
            chooser.onlyTimelineable = timelineable;
            chooser.folderTree()->setCurrentItem(itemNamed(chooser.folderTree(), QStringLiteral("My Templates")));
            return texts(chooser.templateList());
        };
        QCOMPARE(offered(false, false), QStringList({"Day", "Diary", "Walk"}));
        QCOMPARE(offered(false, true), QStringList({"Day", "Diary"}));
        QCOMPARE(offered(true, false), QStringList{"Day"});

        DialogSelectTemplate chooser(nullptr);
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Select a Record Template"));
        QCOMPARE(chooser.getChosenTemplateId(), -1);
        chooser.folderTree()->setCurrentItem(itemNamed(chooser.folderTree(), QStringLiteral("My Templates")));
        chooser.templateList()->setCurrentRow(1);
        QCOMPARE(chooser.getChosenTemplateId(), diary->getId());
        // Another folder clears the choice.
        chooser.folderTree()->setCurrentItem(itemNamed(chooser.folderTree(), QStringLiteral("Sub")));
        QCOMPARE(chooser.getChosenTemplateId(), -1);
        QCOMPARE(QuotedText::withoutIsolates(chooser.findChild<QLabel *>(QStringLiteral("folderLabel"))->text()),
                 QStringLiteral("<font size='small'><b>My Templates:Sub</b> Templates</font>"));
        QCOMPARE(chooser.templateList()->count(), 0);
        Q_UNUSED(sub)
    }

    void theFolderChooserHandsBackTheSelectedFolder()
    {
        const int health = folder(kMyTemplates, QStringLiteral("Health"));
        DialogSelectTemplateFolder chooser(nullptr);
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Select a Template Folder"));
        QVERIFY(!chooser.findChild<QWidget *>(QStringLiteral("templatesGroup"))->isVisibleTo(&chooser));
        QCOMPARE(chooser.getChosenFolderId(), -1);
        chooser.folderTree()->setCurrentItem(itemNamed(chooser.folderTree(), QStringLiteral("Health")));
        QCOMPARE(chooser.getChosenFolderId(), health);
        // A folder added in the chooser: the lowest-id root folder is selected.
        SeamRecorder seams;
        seams.textAnswers << QStringLiteral("New");
        chooser.folderTree()->addRootFolder();
        QCOMPARE(chooser.getChosenFolderId(), kMyTemplates);
    }

    // The record wizards choose their folder and template in the choosers
    // above, which tell apart two templates of one name in two folders.
    void theRecordWizardsOpenTheChoosers()
    {
        registerRecordWindows();
        const int health = folder(kMyTemplates, QStringLiteral("Health"));
        QVERIFY(health > 0);
        QVERIFY(dayTemplate());
        RcTemplate *other = dayTemplate(health);
        QVERIFY(other);
        const auto pick = [](QWidget *page) {
            auto *button = page->findChild<QToolButton *>(QStringLiteral("pickButton"));
            return button && button->isVisible() ? button : nullptr;
        };

        WizardExport exporting(WizardExport::Kind::Records, nullptr);
        exporting.show();
        exporting.next();
        QToolButton *selectTemplate = pick(exporting.currentPage());
        QVERIFY(selectTemplate);
        QCOMPARE(selectTemplate->text(), QStringLiteral("Select Template ..."));
        {
            ModalAnswer answer([](QWidget *w) {
                auto *chooser = qobject_cast<DialogSelectTemplate *>(w);
                QVERIFY(chooser);
                chooser->folderTree()->setCurrentItem(itemNamed(chooser->folderTree(), QStringLiteral("Health")));
                chooser->templateList()->setCurrentRow(0);
                chooser->accept();
            });
            selectTemplate->click();
            QVERIFY(answer.seen());
        }
        QCOMPARE(exporting.currentPage()->findChild<QLineEdit *>(QStringLiteral("pickedEdit"))->text(),
                 QStringLiteral("Day"));
        QCOMPARE(exporting.chosenListId(), other->getId());

        const QString file = ExchangeFixture::freshFolder() + QStringLiteral("/Day.xml");
        QVERIFY(RecordXmlWriter(*gpBuf).write(file, other->getId(), false, QString()) >= 0);
        WizardImportRecords importing(nullptr);
        importing.show();
        importing.currentPage()->findChild<QLineEdit *>(QStringLiteral("fileEdit"))->setText(file);
        importing.next();
        importing.next();
        QToolButton *selectFolder = pick(importing.currentPage());
        QVERIFY(selectFolder);
        QVERIFY(!importing.button(QWizard::NextButton)->isEnabled());
        {
            ModalAnswer answer([](QWidget *w) {
                auto *chooser = qobject_cast<DialogSelectTemplateFolder *>(w);
                QVERIFY(chooser);
                chooser->folderTree()->setCurrentItem(itemNamed(chooser->folderTree(), QStringLiteral("Health")));
                chooser->accept();
            });
            selectFolder->click();
            QVERIFY(answer.seen());
        }
        QCOMPARE(importing.currentPage()->findChild<QLineEdit *>(QStringLiteral("pickedEdit"))->text(),
                 QStringLiteral("Health"));
        QVERIFY(importing.button(QWizard::NextButton)->isEnabled());
    }

    // Two record managers. The first has the folder "Health" and its
    // template "Day" (with a record) chosen; the second deletes the folder
    // or the template and makes a newer one of the kind, with a template and
    // a record of its own. A command of the first on what it holds says that
    // it went, asks nothing, changes nothing stored and opens nothing, and
    // the first then shows what remains. The command reaches the first
    // before it is activated again (which would let go of a folder that
    // went, see aFolderDeletedElsewhereLeavesAsTheWriterMovesOn): the second
    // keeps the keyboard until the command is done.
    void aCommandOnWhatAnotherManagerDeletedSaysSo_data()
    {
        QTest::addColumn<QString>("deleted"); // by the second manager
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        const QString health = QStringLiteral("The template folder \"Health\" could not be %1.");
        const QString day = QStringLiteral("The template \"Day\" could not be %1.");
        QTest::newRow("Delete Folder") << "folder"
                                       << "delete folder" << health.arg("deleted");
        QTest::newRow("Edit Template Folder") << "folder"
                                              << "rename folder" << health.arg("renamed");
        QTest::newRow("a child folder") << "folder"
                                        << "child folder" << health.arg("used");
        QTest::newRow("New Template") << "folder"
                                      << "new template" << health.arg("used");
        QTest::newRow("Edit Template, its folder deleted") << "folder"
                                                           << "edit template" << day.arg("opened");
        QTest::newRow("Edit Template") << "template"
                                       << "edit template" << day.arg("opened");
        QTest::newRow("Delete Template") << "template"
                                         << "delete template" << day.arg("deleted");
        QTest::newRow("Move Template") << "template"
                                       << "move template" << day.arg("moved");
        QTest::newRow("New Record") << "template"
                                    << "new record" << day.arg("used");
    }
    void aCommandOnWhatAnotherManagerDeletedSaysSo()
    {
        QFETCH(QString, deleted);
        QFETCH(QString, command);
        QFETCH(QString, message);
        const int health = folder(0, QStringLiteral("Health"));
        RcTemplate *day = dayTemplate(health);
        QVERIFY(health > 0 && day && newRecord(day, QStringLiteral("Monday")));
        const int dayId = day->getId();
        WindowMgrArchives *first = openManager();
        WindowMgrArchives *second = openManager();
        QVERIFY(QTest::qWaitForWindowExposed(first) && QTest::qWaitForWindowExposed(second));
        QVERIFY(ActiveWindow::make(second));
        clickItem(first->folderTree(), itemNamed(first->folderTree(), QStringLiteral("Health")));
        clickItem(first->templateList(), listItem(first->templateList(), QStringLiteral("Day")));
        QCOMPARE(first->currentTemplateId(), dayId);

        SeamRecorder seams;
        int newerFolder = health;
        clickItem(second->folderTree(), itemNamed(second->folderTree(), QStringLiteral("Health")));
        if (deleted == QLatin1String("folder")) {
            seams.messageAnswers << QMessageBox::Yes;
            second->deleteFolder();
            seams.textAnswers << QStringLiteral("Garden");
            second->createNewTemplateFolder();
            newerFolder = TreeFoldersTemplates::folderIdOf(itemNamed(second->folderTree(), QStringLiteral("Garden")));
            QVERIFY(newerFolder > 0);
        } else {
            clickItem(second->templateList(), listItem(second->templateList(), QStringLiteral("Day")));
            seams.messageAnswers << QMessageBox::Yes;
            second->deleteTemplate();
        }
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate WHERE tid = ?"), {dayId}), 0);
        RcTemplate *plants =
            makeTemplate(QStringLiteral("Plants"), {{RCE_STRING, QStringLiteral("Kind"), QString()}}, newerFolder);
        QVERIFY(plants && newRecord(plants, QStringLiteral("Fern")));
        const QString before = storedTemplates();

        ActiveWindow::settle();
        QVERIFY(!first->isActiveWindow());
        seams.messages.clear();
        seams.textRequests.clear();
        seams.messageAnswers << QMessageBox::Yes; // were anything asked
        seams.textAnswers << QStringLiteral("Typed");
        ModalAnswer chooser([](QWidget *modal) {
            auto *dialog = qobject_cast<DialogSelectTemplateFolder *>(modal);
            QVERIFY(dialog);
            dialog->folderTree()->setCurrentItem(itemNamed(dialog->folderTree(), QStringLiteral("My Templates")));
            dialog->accept();
        });
        if (command == QLatin1String("delete folder"))
            first->deleteFolder();
        else if (command == QLatin1String("rename folder"))
            first->editTemplateFolder();
        else if (command == QLatin1String("child folder"))
            first->folderTree()->addChildFolder();
        else if (command == QLatin1String("new template"))
            first->newTemplate();
        else if (command == QLatin1String("edit template"))
            first->editRcTemplate();
        else if (command == QLatin1String("delete template"))
            first->deleteTemplate();
        else if (command == QLatin1String("move template"))
            first->moveTemplate();
        else
            first->createNewTemplateInstance();
        QVERIFY(!first->isActiveWindow());

        QCOMPARE(seams.messageTexts(), QStringList{message});
        QCOMPARE(seams.messages.first().informativeText, DeletedElsewhere::commandReason());
        QCOMPARE(seams.messages.first().icon, QMessageBox::Warning);
        QCOMPARE(seams.messages.first().title, QString()); // as every box of the record manager
        QCOMPARE(seams.textRequests.size(), 0);
        QVERIFY(!chooser.seen());
        QCOMPARE(storedTemplates(), before);
        QVERIFY(!anEditorIsOpen());

        // What remains, nothing of it chosen for the writer but a folder.
        if (deleted == QLatin1String("folder")) {
            QCOMPARE(outline(first->folderTree()), QStringList({"Garden", "My Templates"}));
            QCOMPARE(first->currentFolderId(), kMyTemplates);
            QCOMPARE(texts(first->templateList()), QStringList());
        } else {
            QCOMPARE(outline(first->folderTree()), QStringList({"Health", "My Templates"}));
            QCOMPARE(first->currentFolderId(), health);
            QCOMPARE(texts(first->templateList()), QStringList{"Plants"});
        }
        QCOMPARE(first->currentTemplateId(), -1);
        QCOMPARE(first->recordsProxy()->rowCount(), 0);
    }

    // Two record managers; the second deletes a folder or a template the
    // first still lists (with another template chosen there). A click in
    // the first on what went shows nothing of another folder or template,
    // the first lets go of what went, and New Record then makes no record
    // of the template chosen before. The click is taken before the first is
    // activated: the second keeps the keyboard meanwhile.
    void aClickOnWhatAnotherManagerDeletedShowsWhatRemains_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::newRow("the folder") << "folder";
        QTest::newRow("the template") << "template";
    }
    void aClickOnWhatAnotherManagerDeletedShowsWhatRemains()
    {
        QFETCH(QString, clicked);
        const bool folderGoes = clicked == QLatin1String("folder");
        const int health = folder(0, QStringLiteral("Health"));
        const int trips = folder(0, QStringLiteral("Trips"));
        QVERIFY(health > 0 && trips > 0 && dayTemplate(health));
        RcTemplate *walk = makeTemplate(QStringLiteral("Walk"), {{RCE_STRING, QStringLiteral("Where"), QString()}},
                                        folderGoes ? trips : health);
        QVERIFY(walk && newRecord(walk, QStringLiteral("Park")));
        WindowMgrArchives *first = openManager();
        WindowMgrArchives *second = openManager();
        QVERIFY(QTest::qWaitForWindowExposed(first) && QTest::qWaitForWindowExposed(second));
        QVERIFY(ActiveWindow::make(second));
        clickItem(first->folderTree(),
                  itemNamed(first->folderTree(), folderGoes ? QStringLiteral("Trips") : QStringLiteral("Health")));
        clickItem(first->templateList(), listItem(first->templateList(), QStringLiteral("Walk")));
        QCOMPARE(first->recordsProxy()->rowCount(), 1);

        SeamRecorder seams;
        clickItem(second->folderTree(), itemNamed(second->folderTree(), QStringLiteral("Health")));
        seams.messageAnswers << QMessageBox::Yes;
        if (folderGoes) {
            second->deleteFolder();
        } else {
            clickItem(second->templateList(), listItem(second->templateList(), QStringLiteral("Day")));
            second->deleteTemplate();
        }
        const QString before = storedTemplates();
        ActiveWindow::settle();
        QVERIFY(!first->isActiveWindow());
        seams.messages.clear();

        if (folderGoes)
            clickItem(first->folderTree(), itemNamed(first->folderTree(), QStringLiteral("Health")));
        else
            clickItem(first->templateList(), listItem(first->templateList(), QStringLiteral("Day")));
        QCOMPARE(first->currentTemplateId(), -1);
        QCOMPARE(first->recordsProxy()->rowCount(), 0);
        QCoreApplication::processEvents();
        if (folderGoes) {
            QCOMPARE(outline(first->folderTree()), QStringList({"My Templates", "Trips"}));
            // The templates listed are those of the folder chosen now, and go there.
            const int shown = TreeFoldersTemplates::folderIdOf(first->folderTree()->currentItem());
            QCOMPARE(shown, kMyTemplates);
            QCOMPARE(first->currentFolderId(), shown);
            QVERIFY(first->templateList()->currentFolder());
            QCOMPARE(first->templateList()->currentFolder()->getId(), shown);
            QCOMPARE(texts(first->templateList()), QStringList());
        } else {
            QCOMPARE(outline(first->folderTree()), QStringList({"Health", "My Templates", "Trips"}));
            QCOMPARE(texts(first->templateList()), QStringList{"Walk"});
            QVERIFY(!first->templateList()->currentItem());
        }
        // A bar names the folder that went; a template that went leaves the
        // list without a word.
        QCOMPARE(seams.messageTexts(),
                 folderGoes ? QStringList{"The template folder \"Health\" could not be shown."} : QStringList());
        first->createNewTemplateInstance();
        QCOMPARE(seams.boxTexts(), QStringList{"No Template has been selected\n\n"});
        QCOMPARE(storedTemplates(), before);
    }

    // Two record managers: the first lists the folder "Health" (with the
    // template "Day" and its record shown) or "Trips"; the second deletes
    // "Health". As the writer moves on in the first (comes back to it, or
    // clicks "Health" with "Trips" listed), "Health" leaves its tree, no
    // template or record of it stays in reach, and a bar in the first names
    // "Health" where it listed it or the writer chose it. The click is taken
    // before the first is activated (the second keeps the keyboard
    // meanwhile); the activation that follows a click says nothing more.
    void aFolderDeletedElsewhereLeavesAsTheWriterMovesOn_data()
    {
        QTest::addColumn<QString>("listedBefore");
        QTest::addColumn<bool>("clicked"); // else the first is activated
        QTest::addColumn<bool>("told");
        QTest::newRow("back to the window listing it") << "Health" << false << true;
        QTest::newRow("back to the window listing another") << "Trips" << false << false;
        QTest::newRow("its row clicked") << "Trips" << true << true;
    }
    void aFolderDeletedElsewhereLeavesAsTheWriterMovesOn()
    {
        QFETCH(QString, listedBefore);
        QFETCH(bool, clicked);
        QFETCH(bool, told);
        const int health = folder(0, QStringLiteral("Health"));
        const int trips = folder(0, QStringLiteral("Trips"));
        RcTemplate *day = dayTemplate(health);
        QVERIFY(health > 0 && trips > 0 && day && newRecord(day, QStringLiteral("Monday")));
        RcTemplate *walk =
            makeTemplate(QStringLiteral("Walk"), {{RCE_STRING, QStringLiteral("Where"), QString()}}, trips);
        QVERIFY(walk && newRecord(walk, QStringLiteral("Park")));
        WindowMgrArchives *first = openManager();
        QVERIFY(QTest::qWaitForWindowExposed(first));
        clickItem(first->folderTree(), itemNamed(first->folderTree(), listedBefore));
        const QString listedTemplate =
            listedBefore == QLatin1String("Health") ? QStringLiteral("Day") : QStringLiteral("Walk");
        clickItem(first->templateList(), listItem(first->templateList(), listedTemplate));
        QCOMPARE(first->recordsProxy()->rowCount(), 1);

        WindowMgrArchives *second = openManager();
        QVERIFY(QTest::qWaitForWindowExposed(second));
        QVERIFY(ActiveWindow::make(second));
        SeamRecorder seams;
        clickItem(second->folderTree(), itemNamed(second->folderTree(), QStringLiteral("Health")));
        seams.messageAnswers << QMessageBox::Yes;
        second->deleteFolder();
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM collection_rctemplate WHERE coll_id = ?"), {health}), 0);
        QVERIFY(itemNamed(first->folderTree(), QStringLiteral("Health"))); // the first has not looked yet
        const QString before = storedTemplates();
        seams.messages.clear();

        if (clicked) {
            QVERIFY(!first->isActiveWindow());
            clickItem(first->folderTree(), itemNamed(first->folderTree(), QStringLiteral("Health")));
        } else {
            QVERIFY(ActiveWindow::make(first));
        }
        QTRY_VERIFY(!itemNamed(first->folderTree(), QStringLiteral("Health")));
        QCoreApplication::processEvents();
        QCOMPARE(outline(first->folderTree()), QStringList({"My Templates", "Trips"}));
        const QString said = QStringLiteral("The template folder \"Health\" could not be shown.");
        QCOMPARE(seams.messageTexts(), told ? QStringList{said} : QStringList());
        if (told) {
            QCOMPARE(seams.messages.first().parent, first);
            QVERIFY(seams.isNotice(0)); // a bar, which takes no key
            QCOMPARE(seams.messages.first().informativeText, DeletedElsewhere::commandReason());
        }
        // The templates listed are those of the folder current now.
        const int shown = TreeFoldersTemplates::folderIdOf(first->folderTree()->currentItem());
        QCOMPARE(first->currentFolderId(), shown);
        if (listedBefore == QLatin1String("Health")) {
            QCOMPARE(shown, kMyTemplates);
            QCOMPARE(texts(first->templateList()), QStringList());
            QCOMPARE(first->currentTemplateId(), -1);
            QCOMPARE(first->recordsProxy()->rowCount(), 0);
            first->createNewTemplateInstance();
            QCOMPARE(seams.boxTexts(), QStringList{"No Template has been selected\n\n"});
        } else if (clicked) {
            // The tree is filled anew, its first folder current, and lists
            // that folder's templates.
            QCOMPARE(shown, kMyTemplates);
            QCOMPARE(texts(first->templateList()), QStringList());
        } else {
            QCOMPARE(shown, trips);
            QCOMPARE(texts(first->templateList()), QStringList{"Walk"});
            QCOMPARE(first->currentTemplateId(), walk->getId());
            QCOMPARE(first->recordsProxy()->rowCount(), 1);
        }
        QCOMPARE(storedTemplates(), before);
        if (clicked) {
            // The activation that follows the click finds nothing more gone.
            QVERIFY(ActiveWindow::make(first));
            QCOMPARE(seams.told(said).size(), 1);
            QCOMPARE(outline(first->folderTree()), QStringList({"My Templates", "Trips"}));
            QCOMPARE(first->currentFolderId(), shown);
        }
    }

    // Two record managers; the second deletes the folder "F1" through its
    // Delete Folder button, and the real question box (the default seam, a
    // box without a parent) is answered while the first manager is
    // activated under it. Built, shown and answered, it deletes "F1" on Yes
    // only; the first lets go of "F1" when the writer comes back to it.
    void theRealDeleteQuestionWithTwoManagers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(QMessageBox::Yes);
        QTest::newRow("No") << int(QMessageBox::No);
    }
    void theRealDeleteQuestionWithTwoManagers()
    {
        QFETCH(int, answer);
        const int f1 = folder(0, QStringLiteral("F1"));
        RcTemplate *day = dayTemplate(f1);
        QVERIFY(f1 > 0 && day && newRecord(day, QStringLiteral("Monday")));
        WindowMgrArchives *first = openManager();
        QVERIFY(QTest::qWaitForWindowExposed(first));
        clickItem(first->folderTree(), itemNamed(first->folderTree(), QStringLiteral("F1")));
        WindowMgrArchives *second = openManager();
        QVERIFY(QTest::qWaitForWindowActive(second));
        clickItem(second->folderTree(), itemNamed(second->folderTree(), QStringLiteral("F1")));
        QToolButton *deleteButton = nullptr;
        for (QToolButton *button : second->findChildren<QToolButton *>()) {
            if (button->text() == QLatin1String("Delete \nFolder"))
                deleteButton = button;
        }
        QVERIFY(deleteButton);

        QString asked;
        QPointer<QWidget> boxParent;
        bool firstActivatedUnder = false;
        ModalAnswer question([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            asked = QuotedText::withoutIsolates(box->text());
            boxParent = box->parentWidget();
            // The writer turns to the other manager, which is activated
            // under the box before it is answered.
            firstActivatedUnder = ActiveWindow::make(first);
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        QTest::mouseClick(deleteButton, Qt::LeftButton);
        QTRY_VERIFY(question.seen());
        QVERIFY(firstActivatedUnder);
        QCOMPARE(asked, QStringLiteral("Are you sure that you want to delete the folder of : \n\n'F1' \n"));
        QVERIFY(!boxParent);
        const bool deleted = answer == QMessageBox::Yes;
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM collection_rctemplate WHERE coll_id = ?"), {f1}),
                 deleted ? 0 : 1);
        QCOMPARE(bool(itemNamed(second->folderTree(), QStringLiteral("F1"))), !deleted);

        SeamRecorder seams;
        QVERIFY(ActiveWindow::make(second));
        QVERIFY(ActiveWindow::make(first));
        QTRY_COMPARE(bool(itemNamed(first->folderTree(), QStringLiteral("F1"))), !deleted);
        QCOMPARE(seams.wasTold(QStringLiteral("The template folder \"F1\" could not be shown.")), deleted);
    }

    // Moving a template, the writer deletes its folder in the folder
    // chooser, then confirms or cancels the chooser: the manager lets go of
    // the folder, the template and its records, and New Record then asks
    // for a template rather than naming the deleted one.
    void aFolderDeletedInTheMoveChooserLeavesTheManager_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void aFolderDeletedInTheMoveChooserLeavesTheManager()
    {
        QFETCH(bool, confirmed);
        const int health = folder(0, QStringLiteral("Health"));
        RcTemplate *day = dayTemplate(health);
        QVERIFY(health > 0 && day && newRecord(day, QStringLiteral("Monday")));
        WindowMgrArchives *manager = openManager();
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        clickItem(manager->folderTree(), itemNamed(manager->folderTree(), QStringLiteral("Health")));
        clickItem(manager->templateList(), listItem(manager->templateList(), QStringLiteral("Day")));
        QCOMPARE(manager->recordsProxy()->rowCount(), 1);

        SeamRecorder seams;
        ModalAnswer chooser([confirmed](QWidget *modal) {
            auto *dialog = qobject_cast<DialogSelectTemplateFolder *>(modal);
            QVERIFY(dialog);
            TreeFoldersTemplates *tree = dialog->folderTree();
            tree->setCurrentItem(itemNamed(tree, QStringLiteral("Health")));
            tree->deleteFolder();
            confirmed ? dialog->accept() : dialog->reject();
        });
        seams.messageAnswers << QMessageBox::Yes;
        manager->moveTemplate();
        QVERIFY(chooser.seen());
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM collection_rctemplate WHERE coll_id = ?"), {health}), 0);
        QCOMPARE(seams.messageTexts(),
                 QStringList{"Are you sure that you want to delete the folder of : \n\n'Health' \n"});

        QCOMPARE(outline(manager->folderTree()), QStringList{"My Templates"});
        QCOMPARE(manager->currentFolderId(), kMyTemplates);
        QCOMPARE(texts(manager->templateList()), QStringList());
        QCOMPARE(manager->currentTemplateId(), -1);
        QCOMPARE(manager->recordsProxy()->rowCount(), 0);
        seams.messages.clear();
        manager->createNewTemplateInstance();
        QCOMPARE(seams.messageTexts(), QStringList{"No Template has been selected\n\n"});
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 0);
    }

    // A folder name of hundreds of letters without a blank (as an import may
    // store) shows shortened in the hints above the template lists: the
    // record manager keeps its size (and can be made narrow again), and the
    // template chooser keeps its width.
    void aLongFolderNameKeepsTheWindowsNarrow()
    {
        const QString longName = QStringLiteral("Folder") + QString(305, QLatin1Char('x'));
        const QString longChild = QStringLiteral("Child") + QString(306, QLatin1Char('y'));
        const int parent = folder(0, longName);
        const int child = folder(parent, longChild);
        QVERIFY(parent > 0 && child > 0);
        // The label, its parent's name and its own, shortened as a whole.
        const QString shortened = QStringLiteral("<font size='small'><b>Folder") + QString(24, QLatin1Char('x'))
                                  + QStringLiteral("\u2026</b> Templates</font>");

        WindowMgrArchives *manager = openManager();
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        const QSize opened = manager->size();
        manager->folderTree()->setCurrentItem(itemNamed(manager->folderTree(), longChild));
        QCOMPARE(manager->currentFolderId(), child);
        settleLayouts();
        QCOMPARE(manager->size(), opened);
        manager->resize(opened.width() + 400, opened.height());
        manager->resize(opened); // made narrow again while the folder is current
        settleLayouts();
        QCOMPARE(manager->size(), opened);
        QCOMPARE(QuotedText::withoutIsolates(manager->findChild<QLabel *>(QStringLiteral("templatesHint"))->text()),
                 shortened);

        DialogSelectTemplate chooser(nullptr);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QCOMPARE(chooser.width(), 400);
        chooser.folderTree()->setCurrentItem(itemNamed(chooser.folderTree(), longChild));
        settleLayouts();
        QCOMPARE(chooser.width(), 400);
        QCOMPARE(QuotedText::withoutIsolates(chooser.findChild<QLabel *>(QStringLiteral("folderLabel"))->text()),
                 shortened);
    }

private:
    std::unique_ptr<FreshCache> m_cache;
    QList<QWidget *> m_windows;
};

MERIDANE_TEST_MAIN(TestTemplateFolders)
#include "tst_templatefolders.moc"
