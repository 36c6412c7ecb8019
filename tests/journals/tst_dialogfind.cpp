// The find dialog: its options become the find flags handed to the page
// editor, "More" shows the extra options, Return finds; "Search from start"
// starts each new search at the start of the page (at its end backward), on
// an entry editor's page too.
#include "testmain.h"
#include "widgetfinder.h"

#include "journals/dialogfind.h"
#include "journals/htmleditor.h"
#include "journals/webeditview.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>


// Drives DialogFind from outside, through its widgets and signals, and in one test through the
// page of a real HtmlEditor. Most tests build the dialog over a bare QWidget, attach a recorder,
// set the options, then click or type and compare what the dialog emitted. A recorder must be
// attached before the first search, since it hears just the signals sent after it was connected.
// Widgets are looked up by their label, ampersand included, so a changed label in the dialog has
// to be changed here too.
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
    // The list is on the heap and belongs to the dialog: the handler of destroyed() deletes it.
    // Callers must neither delete it nor read it once the dialog has gone. By the time destroyed()
    // is emitted the DialogFind part is already torn down, so no search can be appended to a
    // deleted list.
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
        // A push button in a QDialog is autoDefault unless told otherwise, and with the focus on
        // it such a button takes over Return. "More" has to opt out, so that "Find" remains the
        // button Return presses.
        QVERIFY(!button(dialog, QStringLiteral("&More"))->autoDefault());

        // Children of a window that is not shown report isVisible() as false, so the hidden
        // options mean something only once the dialog is exposed. The visible find line is the
        // counter-check.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!checkBox(dialog, QStringLiteral("Wrap Search"))->isVisible());
        QVERIFY(!checkBox(dialog, QStringLiteral("Search &backward"))->isVisible());
        QVERIFY(dialog.findChild<QLineEdit *>()->isVisible());
    }

    // The flags column adds up bits: 1 for backward, 2 for match case, 4 for wrap, so all three
    // give 1 + 2 + 4 = 7. "Search from start" is ticked in all rows but the last, and both
    // settings give 0 when nothing else is ticked, so that box adds no bit.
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
        // The rows carry plain numbers, so this pins the numeric values of the flags and not just
        // their names. Renumbering PageFind::Flags fails here.
        QCOMPARE(int(searches->at(0).flags), flags);

        // Every click is one more search; the slot returns the text.
        QCOMPARE(dialog.searchText(), QStringLiteral("Harbour"));
        // The second entry comes from calling searchText() in the comparison above: it runs a
        // search as well as returning the text. Reading the text this way is therefore not free of
        // effects.
        QCOMPARE(searches->size(), 2);
    }

    // What the dialog asks of the page, in order: "start" or "end" (the
    // caret to the page's start or end) and "find <text>".
    static QStringList *recordRequests(DialogFind &dialog)
    {
        auto *requests = new QStringList;
        // Both signals write to one list because their order matters: the caret has to move before
        // the search runs. Two separate lists could not tell "start, find" from "find, start".
        QObject::connect(&dialog, &DialogFind::searchStartRequested, &dialog, [requests](bool atEnd) {
            requests->append(atEnd ? QStringLiteral("end") : QStringLiteral("start"));
        });
        QObject::connect(
            &dialog, &DialogFind::findRequested, &dialog,
            [requests](const QString &text, PageFind::Flags) { requests->append(QStringLiteral("find ") + text); });
        QObject::connect(&dialog, &QObject::destroyed, [requests] { delete requests; });
        return requests;
    }

    // A new search starts at the start: the first one, one for another
    // text, the first after the dialog showed again or after the box was
    // ticked again. Finding the same text again goes on from the occurrence
    // found.
    void searchFromStartBeginsEachNewSearch_data()
    {
        QTest::addColumn<bool>("fromStart");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<QString>("from"); // where a new search starts
        QTest::newRow("ticked") << true << false << "start";
        QTest::newRow("ticked, backward") << true << true << "end";
        QTest::newRow("not ticked") << false << false << "";
    }
    void searchFromStartBeginsEachNewSearch()
    {
        QFETCH(bool, fromStart);
        QFETCH(bool, backward);
        QFETCH(QString, from);
        QWidget page;
        DialogFind dialog(&page);
        QStringList *requests = recordRequests(dialog);
        QCheckBox *fromStartBox = checkBox(dialog, QStringLiteral("Search from &start"));
        fromStartBox->setChecked(fromStart);
        checkBox(dialog, QStringLiteral("Search &backward"))->setChecked(backward);
        auto *line = dialog.findChild<QLineEdit *>();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QPushButton *find = button(dialog, QStringLiteral("&Find"));

        // Clearing first leaves just the requests of this one click. The list is returned by
        // value, so the result stays valid when the next call clears the recorder.
        const auto search = [&](const QString &text) {
            requests->clear();
            line->setText(text);
            find->click();
            return *requests;
        };
        // The requests expected of a new search. For "moon" that is {"end", "find moon"} in the
        // backward row, and {"find moon"} alone in the row that is not ticked, where from is
        // empty.
        const auto fresh = [&](const QString &text) {
            const QString request = QStringLiteral("find ") + text;
            return from.isEmpty() ? QStringList{request} : QStringList{from, request};
        };
        QCOMPARE(search(QStringLiteral("tide")), fresh("tide"));
        QCOMPARE(search(QStringLiteral("tide")), QStringList{"find tide"});
        QCOMPARE(search(QStringLiteral("moon")), fresh("moon"));
        QCOMPARE(search(QStringLiteral("moon")), QStringList{"find moon"});
        QCOMPARE(search(QString()), QStringList{"find "}); // nothing to find: the caret stays
        dialog.hide();
        dialog.show();
        QCOMPARE(search(QStringLiteral("moon")), fresh("moon"));
        // After these two lines the box is ticked in all three rows, even in the one that began
        // unticked. fresh() would be wrong there, as its from is still empty, so the expected
        // request is worked out from backward instead.
        fromStartBox->setChecked(false);
        fromStartBox->setChecked(true);
        QCOMPARE(
            search(QStringLiteral("moon")),
            (QStringList{backward ? QStringLiteral("end") : QStringLiteral("start"), QStringLiteral("find moon")}));
    }

    // On an entry editor's page, with the caret after every occurrence (or,
    // backward, before every one) and no wrap-around: ticked, the search
    // finds the first occurrence from the start (the last from the end);
    // not ticked, it goes on from the caret and finds none.
    void searchFromStartFindsTextBeforeTheCaret_data()
    {
        QTest::addColumn<bool>("fromStart");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<int>("hit"); // where the selection starts; -1: nothing selected
        // The page reads "tide and tide".
        QTest::newRow("from start") << true << false << 0;
        // "tide and " is 9 characters long, so the second "tide" starts at 9 and the first at 0.
        QTest::newRow("from the end, backward") << true << true << 9;
        QTest::newRow("from the caret") << false << false << -1;
        QTest::newRow("from the caret, backward") << false << true << -1;
    }
    void searchFromStartFindsTextBeforeTheCaret()
    {
        QFETCH(bool, fromStart);
        QFETCH(bool, backward);
        QFETCH(int, hit);
        HtmlEditor editor;
        editor.resize(600, 400);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(editor.loadHtml(QStringLiteral("<p>tide and tide</p>")));
        backward ? editor.moveToTop() : editor.moveToBottom();
        WebEditView *view = editor.findChild<WebEditView *>();
        // Measures where the selection starts as a count of text characters: a range is laid from
        // the start of the body to the start of the selection and the length of its text is
        // returned. With the second "tide" selected that text is "tide and ", which gives 9. No
        // range or a bare caret gives -1.
        const auto selectionStart = [view] {
            return view
                ->runScript(QStringLiteral("(function () { const s = getSelection();"
                                           " if (!s.rangeCount || s.isCollapsed) return -1;"
                                           " const r = document.createRange(); r.setStart(document.body, 0);"
                                           " r.setEnd(s.getRangeAt(0).startContainer, s.getRangeAt(0).startOffset);"
                                           " return r.toString().length; })()"))
                .toInt();
        };
        // Nothing may be selected before the search, or a leftover selection could pass for a hit,
        // and -1 below would not mean that nothing was found.
        QCOMPARE(selectionStart(), -1);

        // The QPointer turns null when the dialog is deleted, which is how the end of the test
        // sees that closing destroys it.
        QPointer<DialogFind> dialog = editor.openFindDialog();
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("tide"));
        checkBox(*dialog, QStringLiteral("Search from &start"))->setChecked(fromStart);
        checkBox(*dialog, QStringLiteral("Search &backward"))->setChecked(backward);
        // With wrapping on, a search from the caret would come round to an occurrence, and the two
        // rows that expect -1 could not hold.
        QVERIFY(!checkBox(*dialog, QStringLiteral("Wrap Search"))->isChecked());
        button(*dialog, QStringLiteral("&Find"))->click();
        QCOMPARE(selectionStart(), hit);
        // Going on leads from 0 to 9, or backward from 9 to 0. A search that began anew would
        // select the first hit again.
        if (fromStart) { // the next click goes on from there
            button(*dialog, QStringLiteral("&Find"))->click();
            QCOMPARE(selectionStart(), backward ? 0 : 9);
        }
        dialog->close();
        // Waits, because a dialog that deletes itself on closing does so from the event loop and
        // not inside close().
        QTRY_VERIFY(!dialog);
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
        // The whole size is compared, not just the height: folding the options away has to give
        // back the exact size from before. The wait leaves the layout time to settle.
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
        // One search and not two. QLineEdit passes Return on to the dialog, which presses its
        // default button, so handling Return in the line as well would search twice.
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
        // The page has to be the active window first, otherwise the dialog would not be taking the
        // keyboard from anything.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto *dialog = new DialogFind(&page);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QList<Search> *searches = record(*dialog);
        dialog->show();
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        QTRY_COMPARE(QApplication::focusWidget(), dialog->findChild<QLineEdit *>(QStringLiteral("findWhatEdit")));
        // Given a null widget, QTest sends the keys to whatever holds the focus. Naming the line
        // edit here would deliver the text to it even if the keyboard had stayed with the page.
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
        // Shown again so that closeDialog() starts from a visible dialog. It has to report true
        // and hide the dialog just as the button does.
        dialog.show();
        QVERIFY(dialog.closeDialog());
        QVERIFY(!dialog.isVisible());
    }
};

MERIDANE_TEST_MAIN(TestDialogFind)
#include "tst_dialogfind.moc"
