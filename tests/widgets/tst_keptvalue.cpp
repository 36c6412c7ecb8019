// A stored value shown through what a field holds (a number as a line
// field's text, a code as a selector's text) comes back as stored until the
// writer changes the field, merges with what the item holds now, and after a
// save stands for what was stored.
#include "seamrecorder.h"
#include "testmain.h"

#include "widgets/keptvalue.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// A number shown with two decimals, as a number field shows fewer digits than it stores.
KeptValue<double, QString> keptNumber(QLineEdit *line)
{
    return KeptValue<double, QString>({[line] { return line->text(); },
                                       [line](double value) { line->setText(QString::number(value, 'f', 2)); },
                                       [](const QString &text) { return text.toDouble(); }});
}

// A code shown by its name; a code without one leaves the selector as it is.
KeptValue<QString, QString> keptCode(QComboBox *combo)
{
    return KeptValue<QString, QString>({[combo] { return combo->currentText(); },
                                        [combo](const QString &code) {
                                            if (combo->findText(code.toLower()) >= 0)
                                                combo->setCurrentText(code.toLower());
                                        },
                                        [](const QString &name) { return name.toUpper(); }});
}
} // namespace

class TestKeptValue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Untouched, the field gives the stored value back, however it shows it.
    void untouchedGivesTheStoredValue()
    {
        QLineEdit line;
        KeptValue<double, QString> number = keptNumber(&line);
        number.show(1.23456);
        QCOMPARE(line.text(), QStringLiteral("1.23"));
        QCOMPARE(number.value(), 1.23456);
        QVERIFY(!number.edited());
        line.setText(QStringLiteral("2"));
        QCOMPARE(number.value(), 2.0);
        QVERIFY(number.edited());
        line.setText(QStringLiteral("1.23")); // changed back
        QVERIFY(!number.edited());

        QComboBox combo;
        combo.addItems({QStringLiteral("hours"), QStringLiteral("days")});
        KeptValue<QString, QString> code = keptCode(&combo);
        code.show(QStringLiteral("CENTURIES"));
        QCOMPARE(combo.currentText(), QStringLiteral("hours"));
        QCOMPARE(code.value(), QStringLiteral("CENTURIES"));
        combo.setCurrentText(QStringLiteral("days"));
        QCOMPARE(code.value(), QStringLiteral("DAYS"));
    }

    // merged(): the writer's value where they changed the field, else what
    // the item holds now; both changed: asked.
    void mergesWithWhatTheItemHoldsNow_data()
    {
        QTest::addColumn<QString>("typed"); // empty: untouched
        QTest::addColumn<double>("now");
        QTest::addColumn<int>("answer");
        QTest::addColumn<double>("stored");
        const int none = QMessageBox::NoButton;
        QTest::newRow("untouched, unchanged") << QString() << 10.0 << none << 10.0;
        QTest::newRow("untouched, newer elsewhere") << QString() << 70.0 << none << 70.0;
        QTest::newRow("changed here") << QStringLiteral("50") << 10.0 << none << 50.0;
        QTest::newRow("changed in both, replace") << QStringLiteral("50") << 70.0 << int(QMessageBox::Yes) << 50.0;
        QTest::newRow("changed in both, keep theirs") << QStringLiteral("50") << 70.0 << int(QMessageBox::No) << 70.0;
    }
    void mergesWithWhatTheItemHoldsNow()
    {
        QFETCH(QString, typed);
        QFETCH(double, now);
        QFETCH(int, answer);
        QFETCH(double, stored);
        SeamRecorder seams;
        if (answer != QMessageBox::NoButton)
            seams.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        QLineEdit line;
        KeptValue<double, QString> number = keptNumber(&line);
        number.show(10.0);
        if (!typed.isEmpty())
            line.setText(typed);
        SaveMerge merge(nullptr, QStringLiteral("To-Do Lists"), QStringLiteral("to-do"), QStringLiteral("Call Ann"));
        QCOMPARE(number.merged(now, merge, QStringLiteral("% Done")), stored);
        QCOMPARE(seams.messages.size(), answer != QMessageBox::NoButton ? 1 : 0);
    }

    // After a save the field stands for what was stored: the value shown
    // first, typed again, is a change; a field that gives the stored value
    // back keeps what the writer typed; one that does not shows it.
    void renewStandsForWhatWasStored()
    {
        QLineEdit line;
        KeptValue<double, QString> number = keptNumber(&line);
        number.show(10.0);
        line.setText(QStringLiteral("50"));
        number.renew(50.0);
        QCOMPARE(line.text(), QStringLiteral("50")); // as typed
        QVERIFY(!number.edited());
        line.setText(QStringLiteral("10.00"));
        QVERIFY(number.edited());
        QCOMPARE(number.value(), 10.0);
        number.renew(70.0); // another window's value stayed
        QCOMPARE(line.text(), QStringLiteral("70.00"));
        QVERIFY(!number.edited());
        QCOMPARE(number.stored(), 70.0);
    }
};

MERIDANE_TEST_MAIN(TestKeptValue)
#include "tst_keptvalue.moc"
