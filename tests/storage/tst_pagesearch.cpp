// The page search reads a page as the writer does: a phrase is found
// whatever markup, references and white space stand between its words,
// however many words it has.
#include "testmain.h"

#include "storage/pagesearch.h"

namespace {

const QString kNbsp(QChar(0xA0));

// A paragraph that says the same four words forty times.
QString repeatingParagraph()
{
    return QStringLiteral("<p>") + QStringLiteral("rain on the roof ").repeated(40) + QStringLiteral("</p>\n");
}

} // namespace

class TestPageSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phrases_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("found");

        // clang-format off
        QTest::newRow("word") << "<p>the river runs</p>" << "river" << true;
        QTest::newRow("part of a word") << "<p>the river runs</p>" << "ive" << true;
        QTest::newRow("letter case counts") << "<p>the river</p>" << "River" << false;
        QTest::newRow("run of blanks in the page") << "<p>the  \t river</p>" << "the river" << true;
        QTest::newRow("run of blanks in the needle") << "<p>the river</p>" << "the \t  river" << true;
        QTest::newRow("line break in the page") << "<p>the\r\nriver</p>" << "the river" << true;
        QTest::newRow("line break in the needle") << "<p>the river</p>" << "the\nriver" << true;
        QTest::newRow("words need a blank between them") << "<p>theriver</p>" << "the river" << false;
        QTest::newRow("inline markup between words") << "<p>the <b>river</b> runs</p>" << "the river runs" << true;
        QTest::newRow("inline markup inside a word") << "<p>ri<i>v</i>er</p>" << "river" << true;
        QTest::newRow("markup and blanks between words") << "<p>the <b> \n </b> river</p>" << "the river" << true;
        QTest::newRow("block edge as a blank") << "<p>the</p>\n\n<p>river</p>" << "the river" << true;
        QTest::newRow("block edge inside a word") << "<div>ri</div>ver" << "river" << false;
        QTest::newRow("attribute is not text") << "<span class=\"the river\">x</span>" << "the river" << false;
        QTest::newRow("comment is not text") << "the <!-- old --> river" << "the river" << true;
        QTest::newRow("head is not text") << "<head><title>river</title></head><p>x</p>" << "river" << false;
        QTest::newRow("no-break space reference") << "the&nbsp;river" << "the river" << true;
        QTest::newRow("no-break space character") << "the" + kNbsp + "river" << "the river" << true;
        QTest::newRow("no-break space in the needle") << "the river" << "the" + kNbsp + "river" << true;
        QTest::newRow("no-break space beside blanks") << "the &nbsp; " + kNbsp + " river" << "the river" << true;
        QTest::newRow("named references") << "caf&eacute; &amp; tea" << "café & tea" << true;
        QTest::newRow("numeric references as blanks") << "the&#32;&#10;river" << "the river" << true;
        QTest::newRow("reference as written") << "a &amp; b" << "&amp;" << false;
        QTest::newRow("blank before") << "<p>the river</p>" << " river" << true;
        QTest::newRow("blank before, none in the page") << "<p>theriver</p>" << " river" << false;
        QTest::newRow("blank before, a block edge") << "<p>x</p><p>river</p>" << " river" << true;
        QTest::newRow("blank after") << "the river runs" << "river " << true;
        QTest::newRow("blank after, page ends") << "the river" << "river " << false;
        QTest::newRow("only blanks") << "a\tb" << "  " << true;
        QTest::newRow("only blanks, none in the page") << "<b>a</b>b" << " " << false;
        QTest::newRow("empty needle") << "" << "" << true;

        // Many words, on pages that repeat all but the last of them.
        const QString sentence = QStringLiteral("rain on the roof ");
        const QString pages = repeatingParagraph().repeated(3);
        QTest::newRow("100 words") << pages << sentence.repeated(25).trimmed() << true;
        QTest::newRow("100 words, the last not there") << pages << sentence.repeated(24) + "rain on the tin" << false;
        QTest::newRow("100 words, the first not there") << pages << "snow" + sentence.repeated(25).mid(4) << false;
        QTest::newRow("200 words over paragraphs") << pages << sentence.repeated(50).trimmed() << true;
        QTest::newRow("more words than the pages") << pages << sentence.repeated(121).trimmed() << false;
        const QString xs(1000, QLatin1Char('x'));
        QTest::newRow("long word") << xs << xs.left(999) << true;
        QTest::newRow("long word, longer than the page") << xs << xs + "x" << false;
        QTest::newRow("long word, its last letter not there") << xs << xs.left(500) + "y" << false;
        const QString cut = xs.left(40) + "<b>y</b>" + xs.left(40);
        QTest::newRow("long word cut by markup") << cut << xs.left(40) + "y" + xs.left(40) << true;
        // clang-format on
    }

    void phrases()
    {
        QFETCH(QString, page);
        QFETCH(QString, needle);
        QFETCH(bool, found);
        const PageSearch search(needle);
        QCOMPARE(search.matches(page), found);
        const QByteArray stored = page.toUtf8();
        QCOMPARE(search.matches(stored.constData(), stored.size()), found);
    }
};

MERIDANE_TEST_MAIN(TestPageSearch)
#include "tst_pagesearch.moc"
