// A save stores what the writer changed in its window and, for every other
// field, what the item holds now; a field that another window changed too is
// asked about.
#include "seamrecorder.h"
#include "testmain.h"

#include "base/quotedtext.h"
#include "base/savemerge.h"
#include "widgets/keptdate.h"
#include "widgets/kepttext.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTextEdit>

namespace {

struct Person
{
    QString name;
    QString notes;
    bool favorite = false;
    double estimate = 0;
    QString unit;
};

QList<MergedField<Person>> personFields()
{
    return {mergedMember(QStringLiteral("Name"), &Person::name),
            mergedMember(QStringLiteral("Notes"), &Person::notes),
            mergedMember(QStringLiteral("Favorite"), &Person::favorite),
            // a number and its unit: one value
            {QStringLiteral("Estimate"),
             [](const Person &a, const Person &b) { return a.estimate == b.estimate && a.unit == b.unit; },
             [](const Person &from, Person *to) {
                 to->estimate = from.estimate;
                 to->unit = from.unit;
             },
             [](const Person &p) { return QString::number(p.estimate) + QLatin1Char(' ') + p.unit; }}};
}

} // namespace

class TestSaveMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pick_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("answer"); // to the question, when asked
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("asked");

        const int none = QMessageBox::NoButton;
        QTest::newRow("untouched, unchanged") << "a" << "a" << "a" << none << "a" << false;
        QTest::newRow("untouched, newer elsewhere") << "a" << "a" << "b" << none << "b" << false;
        QTest::newRow("changed here only") << "a" << "x" << "a" << none << "x" << false;
        QTest::newRow("changed alike in both") << "a" << "x" << "x" << none << "x" << false;
        QTest::newRow("changed in both, replace") << "a" << "x" << "b" << int(QMessageBox::Yes) << "x" << true;
        QTest::newRow("changed in both, keep theirs") << "a" << "x" << "b" << int(QMessageBox::No) << "b" << true;
    }
    void pick()
    {
        QFETCH(QString, shown);
        QFETCH(QString, form);
        QFETCH(QString, now);
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(bool, asked);

        SeamRecorder seams;
        if (answer != QMessageBox::NoButton)
            seams.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        SaveMerge merge(nullptr, QStringLiteral("Contacts"), QStringLiteral("contact"), QStringLiteral("Ann Lee"));
        QCOMPARE(merge.pick(QStringLiteral("Notes"), shown, form, now), stored);
        QCOMPARE(seams.messages.size(), asked ? 1 : 0);
        QCOMPARE(merge.keptOthers(), answer == QMessageBox::No);
        if (asked) {
            // The question names the item and the field, and leaves the other window's value by default.
            const Seams::MessageRequest &q = seams.messages.first();
            QVERIFY(q.text.contains(QStringLiteral("'Ann Lee'")));
            QVERIFY(q.text.contains(QStringLiteral("\"Notes\"")));
            // and the two values, so the writer knows what each answer keeps
            QVERIFY(q.text.contains(QStringLiteral("The other window stored: ") + now));
            QVERIFY(q.text.contains(QStringLiteral("This window holds: ") + form));
            QCOMPARE(q.defaultButton, QMessageBox::No);
        }
    }

    void fieldNamesFromLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::newRow("colon") << "Notes:" << "Notes";
        QTest::newRow("dots and blanks") << " Estimated Time Left... " << "Estimated Time Left";
        QTest::newRow("shortcut mark") << "&Title:" << "Title";
        QTest::newRow("an ampersand shown") << "Q&&A:" << "Q&A";
    }
    void fieldNamesFromLabels()
    {
        QFETCH(QString, label);
        QFETCH(QString, name);
        QCOMPARE(SaveMerge::fieldName(label), name);
    }

    void recordsMergeFieldByField()
    {
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::No);
        SaveMerge merge(nullptr, QStringLiteral("Places"), QStringLiteral("place"), QStringLiteral("Home"));
        const Person shown{QStringLiteral("Home"), QStringLiteral("old"), false, 0, QString()};
        const Person form{QStringLiteral("Home 2"), QStringLiteral("mine"), false, 0, QString()};
        const Person now{QStringLiteral("Home"), QStringLiteral("theirs"), true, 0, QString()};
        const Person stored = mergeValues(merge, shown, form, now, personFields());
        QCOMPARE(stored.name, QStringLiteral("Home 2")); // changed here only
        QCOMPARE(stored.notes, QStringLiteral("theirs")); // both: the writer kept theirs
        QCOMPARE(stored.favorite, true);                  // changed elsewhere only
        QCOMPARE(seams.messages.size(), 1);
    }

    // A number and its unit are one value: changed in both windows (the
    // number here, the unit there), the answer keeps or replaces the whole
    // value, never a part of each.
    void partsOfOneValueMergeTogether_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<double>("estimate");
        QTest::addColumn<QString>("unit");
        QTest::newRow("keep theirs") << int(QMessageBox::No) << 5.0 << "Hours";
        QTest::newRow("replace") << int(QMessageBox::Yes) << 3.0 << "Days";
    }
    void partsOfOneValueMergeTogether()
    {
        QFETCH(int, answer);
        QFETCH(double, estimate);
        QFETCH(QString, unit);
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        SaveMerge merge(nullptr, QStringLiteral("To-Do Lists"), QStringLiteral("to-do"), QStringLiteral("Paint"));
        const Person shown{QString(), QString(), false, 2, QStringLiteral("Hours")};
        const Person form{QString(), QString(), false, 3, QStringLiteral("Days")};
        const Person now{QString(), QString(), false, 5, QStringLiteral("Hours")};
        const Person stored = mergeValues(merge, shown, form, now, personFields());
        QCOMPARE(stored.estimate, estimate);
        QCOMPARE(stored.unit, unit);
        QCOMPARE(seams.messages.size(), 1);
        QVERIFY(seams.messages.first().text.contains(QStringLiteral("The other window stored: 5 Hours")));
        QVERIFY(seams.messages.first().text.contains(QStringLiteral("This window holds: 3 Days")));
    }

    // Values read in the question as the writer knows them; a long one is
    // shortened to a line.
    void valuesReadAsShown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << MergeText::of(QString()) << "(empty)";
        QTest::newRow("flag") << MergeText::of(true) << "checked";
        QTest::newRow("no date") << MergeText::of(QDate()) << "(none)";
        QTest::newRow("date") << MergeText::of(QDate(2026, 3, 1)) << "Mar 01, 2026";
        // Each item set apart from the others (and from the comma between).
        QTest::newRow("texts") << MergeText::of(QStringList{"a", "b"})
                               << QuotedText::isolated(QStringLiteral("a")) + QStringLiteral(", ")
                                      + QuotedText::isolated(QStringLiteral("b"));
    }
    void valuesReadAsShown()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);

        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::No);
        SaveMerge merge(nullptr, QString(), QStringLiteral("contact"), QStringLiteral("Ann Lee"));
        merge.pick(QStringLiteral("Notes"), QString(), QString(1000, QLatin1Char('x')) + QStringLiteral("\nend"),
                   QStringLiteral("theirs"));
        const QString question = seams.messages.first().text;
        QVERIFY(!question.contains(QStringLiteral("end")));
        QVERIFY(
            question.contains(QStringLiteral("This window holds: ") + QString(60, QLatin1Char('x')) + QChar(0x2026)));
    }

    // After a save the field stands for what was stored: the value it showed
    // first, typed again, is a change; a field that shows the stored text
    // already keeps its cursor.
    void renewedFieldsCompareWithWhatWasStored()
    {
        QLineEdit line;
        KeptText kept;
        kept.show(&line, QStringLiteral("10"));
        line.setText(QStringLiteral("50"));
        QVERIFY(kept.edited(&line));
        kept.renew(&line, QStringLiteral("50"));
        QVERIFY(!kept.edited(&line));
        line.setText(QStringLiteral("10"));
        QVERIFY(kept.edited(&line));
        SaveMerge merge(nullptr, QString(), QString(), QString());
        QCOMPARE(kept.merged(&line, QStringLiteral("50"), merge, QStringLiteral("Percent")), QStringLiteral("10"));

        line.setText(QStringLiteral("abcdef"));
        kept.renew(&line, QStringLiteral("abcdef"));
        line.setCursorPosition(2);
        kept.renew(&line, QStringLiteral("abcdef"));
        QCOMPARE(line.cursorPosition(), 2);
        kept.renew(&line, QStringLiteral("newer"));
        QCOMPARE(line.text(), QStringLiteral("newer"));
        QVERIFY(!kept.edited(&line));
    }

    // A stored text the field cannot show exactly is kept through a renew.
    void renewKeepsTextsTheFieldCannotShow()
    {
        QTextEdit edit;
        KeptText kept;
        const QString stored = QStringLiteral("one\r\ntwo");
        kept.show(&edit, stored);
        kept.renew(&edit, stored);
        QCOMPARE(kept.text(&edit), stored);
        QVERIFY(!kept.edited(&edit));
    }

    void datesMergeAsTexts()
    {
        QDateEdit edit;
        KeptDate kept;
        kept.show(&edit, QDate(2020, 5, 1));
        SaveMerge merge(nullptr, QString(), QString(), QString());
        QCOMPARE(kept.merged(&edit, QDate(2021, 1, 1), merge, QStringLiteral("Birthday")), QDate(2021, 1, 1));
        edit.setDate(QDate(2020, 6, 1));
        kept.renew(&edit, QDate(2020, 6, 1));
        edit.setDate(QDate(2020, 5, 1));
        QCOMPARE(kept.merged(&edit, QDate(2020, 6, 1), merge, QStringLiteral("Birthday")), QDate(2020, 5, 1));
    }
};

MERIDANE_TEST_MAIN(TestSaveMerge)
#include "tst_savemerge.moc"
