// What a preview shows of a page: short pages whole, long ones cut where a
// tag starts (never inside a tag, a reference or a character), with a line
// that says the rest is in the entry.
#include "testmain.h"

#include "journals/previewhtml.h"

class TestPreviewHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cutsWhereATagStarts_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shown"); // the part of the page shown
        QTest::newRow("short page whole") << "<p>one</p>" << 10 << "<p>one</p>";
        QTest::newRow("at the next tag") << "<p>one</p><p>two</p><p>three</p>" << 12 << "<p>one</p><p>two";
        QTest::newRow("limit on a tag") << "<p>one</p><p>two</p>" << 10 << "<p>one</p>";
        QTest::newRow("inside a tag") << "<p class=\"x\">one</p><p>two</p>" << 5 << "<p class=\"x\">one";
        QTest::newRow("no tag after the limit") << "<p>one two three" << 8 << "<p>one t";
        QTest::newRow("inside a reference") << "<p>a &amp; b and more" << 7 << "<p>a ";
        QTest::newRow("after a whole reference") << "<p>a &amp; b and more" << 12 << "<p>a &amp; b";
        QTest::newRow("inside a character pair") << QStringLiteral("<p>ab\U0001F600cd") << 6 << "<p>ab";
    }

    void cutsWhereATagStarts()
    {
        QFETCH(QString, page);
        QFETCH(int, limit);
        QFETCH(QString, shown);
        QCOMPARE(PreviewHtml::cutPoint(page, limit), shown.size());
        const QString preview = PreviewHtml::pagePreview(page, limit);
        QVERIFY(preview.startsWith(shown));
        if (shown == page) {
            QCOMPARE(preview, page);
        } else {
            QCOMPARE(preview.mid(shown.size()),
                     QStringLiteral("<p><i>The preview shows the beginning of this page. Open the entry to read all "
                                    "of it.</i></p>"));
        }
    }
};

MERIDANE_TEST_MAIN(TestPreviewHtml)
#include "tst_previewhtml.moc"
