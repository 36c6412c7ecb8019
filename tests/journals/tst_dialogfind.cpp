// The find dialog: its options become the find flags handed to the page
// editor, "More" shows the extra options, Return finds.
#include "testmain.h"
#include "widgetfinder.h"

#include "journals/dialogfind.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>


class TestDialogFind : public QObject
{
    Q_OBJECT

    struct Search
    {
        QString text;
        PageFind::Flags flags;
    };

    static QPushButton *button(DialogFind &dialog, const QString &text)
    {
        return findButton<QPushButton>(&dialog, text);
    }
    static QCheckBox *checkBox(DialogFind &dialog, const QString &text)
    {
        return findButton<QCheckBox>(&dialog, text);
    }
    static QList<Search> *record(DialogFind &dialog)
    {
        auto *searches = new QList<Search>;
        QObject::connect(&dialog, &DialogFind::findRequested, &dialog,
                         [searches](const QString &text, PageFind::Flags flags) { searches->append({text, flags}); });
        QObject::connect(&dialog, &QObject::destroyed, [searches] { delete searches; });
        return searches;
    }

private Q_SLOTS:
    void startsWithTheDefaultOptions()
    {
        QWidget page;
        DialogFind dialog(&page);
        QCOMPARE(dialog.parentWidget(), &page);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Find Text in Journal Entry"));
        QVERIFY(!dialog.isModal());
        QVERIFY(!checkBox(dialog, QStringLiteral("Match &case"))->isChecked());
        QVERIFY(checkBox(dialog, QStringLiteral("Search from &start"))->isChecked());
        QVERIFY(!checkBox(dialog, QStringLiteral("Search &backward"))->isChecked());
        QVERIFY(!checkBox(dialog, QStringLiteral("Wrap Search"))->isChecked());
        QVERIFY(button(dialog, QStringLiteral("&Find"))->isDefault());
        QVERIFY(button(dialog, QStringLiteral("&More"))->isCheckable());
        QVERIFY(!button(dialog, QStringLiteral("&More"))->autoDefault());

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!checkBox(dialog, QStringLiteral("Wrap Search"))->isVisible());
        QVERIFY(!checkBox(dialog, QStringLiteral("Search &backward"))->isVisible());
        QVERIFY(dialog.findChild<QLineEdit *>()->isVisible());
    }

    void optionsBecomeFindFlags_data()
    {
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("fromStart");
        QTest::addColumn<int>("flags");
        QTest::newRow("none") << false << false << false << true << 0;
        QTest::newRow("backward") << false << true << false << true << 1;
        QTest::newRow("case") << true << false << false << true << 2;
        QTest::newRow("wrap") << false << false << true << true << 4;
        QTest::newRow("all") << true << true << true << true << 7;
        QTest::newRow("from start has no flag") << false << false << false << false << 0;
    }
    void optionsBecomeFindFlags()
    {
        QFETCH(bool, matchCase);
        QFETCH(bool, backward);
        QFETCH(bool, wrap);
        QFETCH(bool, fromStart);
        QFETCH(int, flags);
        QWidget page;
        DialogFind dialog(&page);
        QList<Search> *searches = record(dialog);
        dialog.findChild<QLineEdit *>()->setText(QStringLiteral("Harbour"));
        checkBox(dialog, QStringLiteral("Match &case"))->setChecked(matchCase);
        checkBox(dialog, QStringLiteral("Search &backward"))->setChecked(backward);
        checkBox(dialog, QStringLiteral("Wrap Search"))->setChecked(wrap);
        checkBox(dialog, QStringLiteral("Search from &start"))->setChecked(fromStart);

        button(dialog, QStringLiteral("&Find"))->click();
        QCOMPARE(searches->size(), 1);
        QCOMPARE(searches->at(0).text, QStringLiteral("Harbour"));
        QCOMPARE(int(searches->at(0).flags), flags);

        // Every click is one more search; the slot returns the text.
        QCOMPARE(dialog.searchText(), QStringLiteral("Harbour"));
        QCOMPARE(searches->size(), 2);
    }

    void moreShowsAndHidesTheExtraOptions()
    {
        QWidget page;
        DialogFind dialog(&page);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QSize small = dialog.size();

        button(dialog, QStringLiteral("&More"))->click();
        QTRY_VERIFY(dialog.size().height() > small.height());
        QVERIFY(checkBox(dialog, QStringLiteral("Wrap Search"))->isVisible());
        QVERIFY(checkBox(dialog, QStringLiteral("Search &backward"))->isVisible());

        button(dialog, QStringLiteral("&More"))->click();
        QTRY_COMPARE(dialog.size(), small);
        QVERIFY(!checkBox(dialog, QStringLiteral("Wrap Search"))->isVisible());
    }

    void returnInTheFindLineFinds()
    {
        QWidget page;
        DialogFind dialog(&page);
        QList<Search> *searches = record(dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *line = dialog.findChild<QLineEdit *>();
        line->setFocus();
        QTest::keyClicks(line, QStringLiteral("tide"));
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(searches->size(), 1);
        QCOMPARE(searches->at(0).text, QStringLiteral("tide"));
        QVERIFY(dialog.isVisible());
    }

    // Opened over the page, it has the keyboard in "Find what": the word
    // and Return typed go to it, not to the page.
    void opensWithTheKeyboardInFindWhat()
    {
        QWidget page;
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto *dialog = new DialogFind(&page);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QList<Search> *searches = record(*dialog);
        dialog->show();
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        QTRY_COMPARE(QApplication::focusWidget(), dialog->findChild<QLineEdit *>(QStringLiteral("findWhatEdit")));
        QWidget *typedInto = nullptr; // the window that has the keyboard
        QTest::keyClicks(typedInto, QStringLiteral("tide"));
        QTest::keyClick(typedInto, Qt::Key_Return);
        QCOMPARE(searches->size(), 1);
        QCOMPARE(searches->at(0).text, QStringLiteral("tide"));
    }

    void closeHidesTheDialog()
    {
        QWidget page;
        DialogFind dialog(&page);
        dialog.show();
        button(dialog, QStringLiteral("Close"))->click();
        QVERIFY(!dialog.isVisible());
        dialog.show();
        QVERIFY(dialog.closeDialog());
        QVERIFY(!dialog.isVisible());
    }
};

MERIDANE_TEST_MAIN(TestDialogFind)
#include "tst_dialogfind.moc"
