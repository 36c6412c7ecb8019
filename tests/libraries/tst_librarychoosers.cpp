// The four library choosers: what each lists and says, the described
// library, and what a choice or a cancel reports.
#include "libraryfixture.h"
#include "testmain.h"
#include "widgetfinder.h"

#include "base/quotedtext.h"
#include "libraries/dialoglibrarychooser.h"
#include "model/kvlibrary.h"
#include "model/kvlibraryprompt.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

using namespace LibraryFixture;

// Drives the four library chooser dialogs through their shared base class against a database set
// up anew before each test run. The setup gives every kind a second library with id 2, next to the
// library with id 1 that is already there. Tests then build a chooser, move its list's current row
// or close it through its event loop, and read back the chosen library, the labels and the dialog
// result. An exclude id of 0 leaves both libraries listed, while 1 leaves just the added one.
class TestLibraryChoosers : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;

    // Maps a data row's kind to its dialog class. The dialogs get no parent, so the returned
    // pointer is their sole owner. An unknown kind is not reported: it falls through to the place
    // chooser, so a misspelt row would test places.
    static std::unique_ptr<DialogLibraryChooser> make(const QString &kind, int excludeId)
    {
        if (kind == QLatin1String("prompt"))
            return std::make_unique<DialogPromptLibraries>(nullptr, excludeId);
        if (kind == QLatin1String("bookmark"))
            return std::make_unique<DialogBookmarkLibraries>(nullptr, excludeId);
        if (kind == QLatin1String("contact"))
            return std::make_unique<DialogContactLibraries>(nullptr, excludeId);
        return std::make_unique<DialogPlaceLibraries>(nullptr, excludeId);
    }

private Q_SLOTS:
    // Qt Test calls this before each data row too, not once per test function, so a row may change
    // or delete libraries without affecting the next. A failed QVERIFY here keeps the test itself
    // from running.
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        QVERIFY(addBookmarkLibrary());
        QVERIFY(addPromptLibrary());
        QVERIFY(
            exec("INSERT INTO library_contact (lib_id, lib_name, lib_description) VALUES (2, 'Work', 'Colleagues')"));
        QVERIFY(exec("INSERT INTO library_place (lib_id, lib_name, lib_description) VALUES (2, 'Trips', '')"));
    }
    // Choosers are locals of their tests, so they are destroyed before the cache goes.
    void cleanup() { m_cache.reset(); }

    void eachKindNamesItsLibraries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("listLabel");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("secondName");
        QTest::newRow("prompts") << "prompt"
                                 << "Prompt Libraries:"
                                 << "Open a Prompt Library"
                                 << "Stories";
        QTest::newRow("bookmarks") << "bookmark"
                                   << "Bookmark Libraries:"
                                   << "Open a Bookmark Library"
                                   << "Travel";
        QTest::newRow("contacts") << "contact"
                                  << "Libraries of Contacts:"
                                  << "Open a Library with Contact Information"
                                  << "Work";
        QTest::newRow("places") << "place"
                                << "Libraries of Places:"
                                << "Open a library of places"
                                << "Trips";
    }
    // The first library shows at once; the choice is the library of the
    // selected row; the open library can be left out.
    void eachKindNamesItsLibraries()
    {
        QFETCH(QString, kind);
        QFETCH(QString, listLabel);
        QFETCH(QString, title);
        QFETCH(QString, secondName);
        auto chooser = make(kind, 0);
        QCOMPARE(chooser->windowTitle(), title);
        QVERIFY(withText<QLabel>(chooser.get(), listLabel));
        QVERIFY(withText<QLabel>(chooser.get(), QStringLiteral("Choose one of the libraries in the following list")));
        // Id 0 excludes nothing: library 1 and the added library 2 are both listed.
        QCOMPARE(listTexts(chooser->libraryList()).size(), 2);
        QCOMPARE(chooser->chosenLibraryId(), 1);
        // Only the start is checked because the first library's name is not among the row's data;
        // the full text is compared below for the second.
        QVERIFY(chooser->descriptionLabel()->text().startsWith(QStringLiteral("Library Description (")));

        chooser->libraryList()->setCurrentRow(1);
        QCOMPARE(chooser->chosenLibrary()->getName(), secondName);
        QCOMPARE(chooser->getLibraryName(), secondName);
        // The label puts invisible isolates around the name, which would make a plain comparison
        // fail.
        QCOMPARE(QuotedText::withoutIsolates(chooser->descriptionLabel()->text()),
                 QStringLiteral("Library Description (%1) : ").arg(secondName));

        auto withoutOpen = make(kind, 1);
        QCOMPARE(listTexts(withoutOpen->libraryList()), QStringList{secondName});
    }

    // Markup in a description shows as written, in grey, and loads nothing.
    void descriptionShowsAsWritten()
    {
        DialogBookmarkLibraries chooser(nullptr, 1);
        // Had the box read the description as markup, its plain text would be "Trips abroad",
        // without the tags.
        QCOMPARE(chooser.descriptionBox()->toPlainText(), QStringLiteral("Trips <b>abroad</b>"));
        QVERIFY(chooser.descriptionBox()->toHtml().contains(QStringLiteral("#808080")));
    }

    // An "&" in a library's name shows in the label above its description
    // (which names the description box to jump to) as written.
    void nameShowsAsWritten()
    {
        QVERIFY(exec("UPDATE library_bookmark SET lib_name = 'Tom & Jerry' WHERE lib_id = 2"));
        DialogBookmarkLibraries chooser(nullptr, 1);
        // A label with a buddy takes a single "&" as a shortcut mark, so the text is compared as
        // it would be displayed rather than as it is stored in the label.
        QCOMPARE(shownWithShortcutMarks(QuotedText::withoutIsolates(chooser.descriptionLabel()->text())),
                 QStringLiteral("Library Description (Tom & Jerry) : "));
    }

    // Nothing to choose: the dialog still accepts, and no library is chosen.
    void emptyListChoosesNothing()
    {
        // Library 2 is deleted and library 1 excluded below, which leaves no row at all.
        QVERIFY(exec("DELETE FROM library_place WHERE lib_id = 2"));
        DialogPlaceLibraries chooser(nullptr, 1);
        QCOMPARE(chooser.libraryList()->count(), 0);
        QCOMPARE(chooser.descriptionLabel()->text(), QStringLiteral("Library Description:"));
        QVERIFY(chooser.descriptionBox()->toPlainText().isEmpty());
        // exec() blocks until the dialog closes, so the click is queued first and runs once the
        // dialog's event loop starts.
        QTimer::singleShot(0, findButton<QPushButton>(&chooser, QStringLiteral("OK")), &QPushButton::click);
        QCOMPARE(chooser.exec(), int(QDialog::Accepted));
        // Accepted alone does not mean a library was chosen: the pointer can still be null.
        QVERIFY(!chooser.getChosenLibrary());
        QVERIFY(chooser.getLibraryName().isEmpty());
    }

    void buttonsAndDoubleClick_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        // The cast matters: the column is declared as int, and Qt Test checks the type of each
        // value streamed into a row.
        QTest::newRow("OK") << "OK" << int(QDialog::Accepted);
        QTest::newRow("Cancel") << "Cancel" << int(QDialog::Rejected);
        QTest::newRow("double-click") << "double" << int(QDialog::Accepted);
        QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    }
    void buttonsAndDoubleClick()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        DialogPromptLibraries chooser(nullptr, 0);
        // The action must be queued before exec(). The dialog is the timer's context, so the
        // action is dropped if the dialog is gone.
        QTimer::singleShot(0, &chooser, [&chooser, how] {
            QListWidget *list = chooser.libraryList();
            if (how == QLatin1String("double")) {
                // Emitting the signal by hand moves no selection as a real double-click would, so
                // the row is made current first.
                list->setCurrentRow(1);
                Q_EMIT list->doubleClicked(list->model()->index(1, 0));
            } else if (how == QLatin1String("escape")) {
                QTest::keyClick(&chooser, Qt::Key_Escape);
            } else {
                // For the remaining rows the value is itself the button's text, "OK" or "Cancel".
                findButton<QPushButton>(&chooser, how)->click();
            }
        });
        QCOMPARE(chooser.exec(), result);
        // Row 1 is the second library, id 2; a result of 1 would mean the double-click accepted
        // the row current at opening.
        if (how == QLatin1String("double"))
            QCOMPARE(chooser.getChosenLibrary()->getId(), 2);
    }
};

MERIDANE_TEST_MAIN(TestLibraryChoosers)
#include "tst_librarychoosers.moc"
