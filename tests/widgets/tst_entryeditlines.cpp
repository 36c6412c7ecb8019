// The entry editor's title line reports only what the writer types.
#include "testmain.h"

#include "widgets/prompteditedi.h"
#include "widgets/titleeditedi.h"

class TestEntryEditLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleReportsTypedChangesOnly()
    {
        TitleEditEdi title;
        QSignalSpy spy(&title, &TitleEditEdi::modificationChanged);

        title.setText(QStringLiteral("New Journal"));
        QCOMPARE(spy.count(), 0);
        QVERIFY(!title.isModified());

        QTest::keyClick(&title, Qt::Key_X);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).toBool(), true);
        QCOMPARE(title.text(), QStringLiteral("New Journalx"));
        QVERIFY(title.isModified());

        title.textEditedSavedSignal();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).toBool(), false);
    }

    void promptBoxIsAPlainTextEdit()
    {
        PromptEditEdi prompt;
        prompt.setPlainText(QStringLiteral("What made you smile today?"));
        QCOMPARE(prompt.toPlainText(), QStringLiteral("What made you smile today?"));
    }
};

MERIDANE_TEST_MAIN(TestEntryEditLines)
#include "tst_entryeditlines.moc"
