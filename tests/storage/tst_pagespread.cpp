// A page larger than a page may hold is spread over pages that are not, as
// stored: every character kept in order, cuts between paragraphs where they
// can be, never inside a tag, a reference or a character, and every page
// well-formed.
#include "testmain.h"

#include "storage/kvdbbuffer.h"
#include "storage/pagespread.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// The text of the HTML, tags taken out: what the writer reads.
QString textOf(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<(?:[^>\"']|\"[^\"]*\"|'[^']*')*>"));
    return QString(html).remove(tag);
}

// Why the page's elements do not close in the order they open (empty when
// they do): void elements aside, each end tag closes the element last opened.
QString nestingFault(const QString &page)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-zA-Z][a-zA-Z0-9]*)[^>]*?(/?)>"));
    static const QStringList voids{QStringLiteral("br"),   QStringLiteral("img"),  QStringLiteral("hr"),
                                   QStringLiteral("meta"), QStringLiteral("link"), QStringLiteral("input")};
    static const QRegularExpression opaque(QStringLiteral("<!--.*?-->|<script>.*?</script>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QStringList open;
    for (auto it = tag.globalMatch(QString(page).remove(opaque)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2).toLower();
        if (voids.contains(name) || !m.captured(3).isEmpty())
            continue;
        if (m.captured(1).isEmpty()) {
            open << name;
        } else if (open.isEmpty() || open.takeLast() != name) {
            return QStringLiteral("</%1> at %2").arg(name).arg(m.capturedStart());
        }
    }
    return open.isEmpty() ? QString() : QStringLiteral("left open: ") + open.join(QLatin1Char(' '));
}

// A character reference cut in two leaves an "&" without its ";".
bool referencesWhole(const QString &page)
{
    static const QRegularExpression reference(QStringLiteral("&(?![a-zA-Z]+;|#[0-9]+;|#x[0-9a-fA-F]+;)"));
    return !reference.match(page).hasMatch();
}

QString repeatedParagraphs(const QString &paragraph, qint64 bytes)
{
    QString html;
    while (PageSpread::storedBytes(html) < bytes)
        html += paragraph;
    return html;
}

} // namespace

class TestPageSpread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The size counted is the size stored, however the encoding of the
    // stored pages changes the text.
    void countsThePageAsStored_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("plain") << QStringLiteral("<p>words</p>");
        QTest::newRow("double quotes") << QStringLiteral("<p class=\"a\">\"quoted\"</p>");
        QTest::newRow("a literal &quot;") << QStringLiteral("<p>&quot; and &quot;x</p>");
        QTest::newRow("a literal &#34; and padded ones") << QStringLiteral("&#34; &#034; &#0034; &#3; &#340;");
        QTest::newRow("letters of two, three and four bytes") << QStringLiteral("<p>caf\u00e9 \u20ac \U0001F600</p>");
        QTest::newRow("empty") << QString();
    }
    void countsThePageAsStored()
    {
        QFETCH(QString, html);
        QCOMPARE(PageSpread::storedBytes(html), qint64(KvDbBuffer::dbencode(html).toUtf8().size()));
    }

    // Each row: HTML, the most a page may hold, and what each page must be.
    void spreadsOverPagesWithinTheLimit_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QString>("eachStartsWith"); // empty: no demand
        QTest::addColumn<QString>("eachEndsWith");

        const QString lines = repeatedParagraphs(QStringLiteral("<p>a</p><p><br></p>"), 1000);
        QTest::newRow("short lines, between paragraphs") << lines << qint64(100) << "<p>"
                                                         << "</p>";
        QTest::newRow("lines of several words")
            << repeatedParagraphs(QStringLiteral("<p>the river ran high after the rain</p>"), 5000) << qint64(300)
            << "<p>"
            << "</p>";
        QTest::newRow("one paragraph of words, between words")
            << QStringLiteral("<p>") + QStringLiteral("word ").repeated(400) + QStringLiteral("</p>") << qint64(200)
            << "<p>"
            << "</p>";
        QTest::newRow("one paragraph without a blank, between characters")
            << QStringLiteral("<p>") + QString(2000, QLatin1Char('x')) + QStringLiteral("</p>") << qint64(200) << "<p>"
            << "</p>";
        QTest::newRow("letters of four bytes at every cut")
            << QStringLiteral("<p>") + QStringLiteral("\U0001F600").repeated(500) + QStringLiteral("</p>")
            << qint64(101) << "<p>"
            << "</p>";
        QTest::newRow("letters of two and three bytes")
            << QStringLiteral("<p>") + QStringLiteral("\u00e9\u20ac").repeated(500) + QStringLiteral("</p>")
            << qint64(100) << "<p>"
            << "</p>";
        QTest::newRow("references, none cut")
            << QStringLiteral("<p>") + QStringLiteral("&amp;&lt;&#8364;&nbsp;&quot;").repeated(200)
                   + QStringLiteral("</p>")
            << qint64(120) << "<p>"
            << "</p>";
        QTest::newRow("double quotes, six bytes each as stored")
            << QStringLiteral("<p>") + QString(1200, QLatin1Char('"')) + QStringLiteral("</p>") << qint64(200) << "<p>"
            << "</p>";
        QTest::newRow("quoted attributes holding > and blanks")
            << repeatedParagraphs(QStringLiteral("<p title=\"a > b and c\" class='x>y'>text</p>"), 3000) << qint64(200)
            << "<p title=\"a > b and c\" class='x>y'>"
            << "</p>";
        QTest::newRow("nested markup, opened again on every page")
            << QStringLiteral("<div class=\"outer\"><ul>")
                   + QStringLiteral("<li><b>bold</b> and <i>italic</i> item</li>").repeated(100)
                   + QStringLiteral("</ul></div>")
            << qint64(300) << "<div class=\"outer\"><ul>"
            << "</ul></div>";
        QTest::newRow("a paragraph larger than a page, inside formatting")
            << QStringLiteral("<div><p><b>") + QStringLiteral("strong words ").repeated(200)
                   + QStringLiteral("</b></p></div>")
            << qint64(250) << "<div><p><b>"
            << "</b></p></div>";
        QTest::newRow("a document, its doctype and head on every page")
            << QStringLiteral("<!DOCTYPE html>\n<html><head><style>p { color: red; }</style></head><body>")
                   + repeatedParagraphs(QStringLiteral("<p>line of text</p>"), 4000) + QStringLiteral("</body></html>")
            << qint64(400) << "<!DOCTYPE html>\n<html><head><style>p { color: red; }</style></head><body>"
            << "</body></html>";
        QTest::newRow("comments and scripts kept whole") << repeatedParagraphs(
            QStringLiteral("<p>x</p><!-- a <p> comment --><script>if (a < b) x();</script>"), 3000)
                                                         << qint64(200) << ""
                                                         << "";
        QTest::newRow("paragraphs a browser closes by itself")
            << repeatedParagraphs(QStringLiteral("<p>first<p>second<li>item"), 3000) << qint64(200) << ""
            << "";
    }
    void spreadsOverPagesWithinTheLimit()
    {
        QFETCH(QString, html);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, eachStartsWith);
        QFETCH(QString, eachEndsWith);
        QVERIFY(PageSpread::storedBytes(html) > maxBytes);
        const PageSpread::Pieces pieces = PageSpread::split(html, maxBytes);
        QVERIFY(pieces.complete);
        QVERIFY(pieces.withinLimit);
        QVERIFY(pieces.pages.size() >= 2);
        QString text;
        for (int i = 0; i < pieces.pages.size(); ++i) {
            const QString &page = pieces.pages.at(i);
            const QByteArray where = QByteArray::number(i) + ": " + page.left(300).toUtf8();
            QVERIFY2(PageSpread::storedBytes(page) <= maxBytes, where);
            QVERIFY2(page.isValidUtf16(), where);
            QVERIFY2(referencesWhole(page), where);
            QVERIFY2(!textOf(page).trimmed().isEmpty(), where);
            QVERIFY2(page.startsWith(eachStartsWith), where);
            QVERIFY2(page.endsWith(eachEndsWith), where);
            // Pages but the last are at least half full.
            QVERIFY2(i == pieces.pages.size() - 1 || 2 * PageSpread::storedBytes(page) >= maxBytes, where);
            if (!QTest::currentDataTag() || !QByteArray(QTest::currentDataTag()).contains("closes by itself")) {
                const QString fault = nestingFault(page);
                QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral(" in ") + page.left(300)));
            }
            // The text of a page but the first begins with the text its frame
            // opens again (the head's style sheet); the rest is its share.
            const QString shown = textOf(page);
            const QString frame = i == 0 ? QString() : textOf(eachStartsWith);
            QVERIFY2(shown.startsWith(frame), where);
            text += shown.mid(frame.size());
        }
        // Every character, in order, once.
        QCOMPARE(text, textOf(html));
    }

    // Markup of any shape, well-formed or not, as pages from elsewhere hold
    // it: the spread ends, its pages are within the limit, and the text
    // (the digits, which only the text holds here) comes through once, in
    // order.
    void survivesMarkupOfAnyShape()
    {
        const QStringList parts{QStringLiteral("<p>"),
                                QStringLiteral("</p>"),
                                QStringLiteral("<div class=\"a>b\">"),
                                QStringLiteral("</div>"),
                                QStringLiteral("<b>"),
                                QStringLiteral("</b>"),
                                QStringLiteral("<ul><li>"),
                                QStringLiteral("<li>"),
                                QStringLiteral("</ul>"),
                                QStringLiteral("<table><tr><td>"),
                                QStringLiteral("<td>"),
                                QStringLiteral("<tr>"),
                                QStringLiteral("</table>"),
                                QStringLiteral("<br>"),
                                QStringLiteral("<img src='x>y'>"),
                                QStringLiteral("<!-- a -- comment -->"),
                                QStringLiteral("<script>if (a<b) c();</script>"),
                                QStringLiteral("<svg><path d=\"m\"/></svg>"),
                                QStringLiteral("</span>"),
                                QStringLiteral("<"),
                                QStringLiteral("&amp;"),
                                QStringLiteral("&"),
                                QStringLiteral(" "),
                                QStringLiteral("\""),
                                QStringLiteral("<head><style>x</style></head>"),
                                QStringLiteral("<body>"),
                                QStringLiteral("<!DOCTYPE html>"),
                                QStringLiteral("<p title=\"a > b\">")};
        QRandomGenerator random(62);
        for (int run = 0; run < 200; ++run) {
            QString html;
            const int length = random.bounded(50, 400);
            for (int i = 0; i < length; ++i) {
                if (random.bounded(3) == 0)
                    html += QString::number(random.bounded(1000)) + QLatin1Char(' ');
                else
                    html += parts.at(random.bounded(int(parts.size())));
            }
            const qint64 maxBytes = random.bounded(120, 600);
            const PageSpread::Pieces pieces = PageSpread::split(html, maxBytes);
            QString digits;
            for (const QString &page : pieces.pages) {
                QVERIFY2(!pieces.withinLimit || PageSpread::storedBytes(page) <= maxBytes, qPrintable(html));
                for (const QChar c : page) {
                    if (c.isDigit())
                        digits += c;
                }
            }
            QString expected;
            for (const QChar c : html) {
                if (c.isDigit())
                    expected += c;
            }
            QVERIFY2(digits == expected, qPrintable(html));
        }
    }

    // A text file's lines as the import makes them: each page ends after a
    // line, within the limit itself.
    void spreadsTwelveMegabytesOfShortLines()
    {
        const QString html = QStringLiteral("<p>a</p><p><br></p>").repeated(12 * 1024 * 1024 / 19);
        const PageSpread::Pieces pieces = PageSpread::split(html);
        QVERIFY(pieces.withinLimit);
        QCOMPARE(pieces.pages.size(), 7);
        qint64 kept = 0;
        for (const QString &page : pieces.pages) {
            QVERIFY(PageSpread::storedBytes(page) <= PageSpread::kSpreadPageBytes);
            QVERIFY(page.startsWith(QLatin1String("<p>")));
            QVERIFY(page.endsWith(QLatin1String("</p>")));
            kept += page.size();
        }
        QCOMPARE(kept, html.size());
        QCOMPARE(pieces.pages.join(QString()), html);
    }

    // HTML within the limit is its own one page, unchanged.
    void keepsAPageWithinTheLimit()
    {
        const QString html = QStringLiteral("<p>\"small\"</p>");
        const PageSpread::Pieces pieces = PageSpread::split(html);
        QCOMPARE(pieces.pages, QStringList{html});
        QVERIFY(pieces.withinLimit);
        QVERIFY(!PageSpread::isTooLarge(html));
        QVERIFY(PageSpread::isTooLarge(QString(PageSpread::kMaxPageBytes / 6 + 1, QLatin1Char('"'))));
        QVERIFY(!PageSpread::isTooLarge(QString(PageSpread::kMaxPageBytes / 6, QLatin1Char('"'))));
    }

    // A part that nothing divides, larger than a page may be, takes a page
    // of its own; the pages around it stay within the limit.
    void givesAPartNothingDividesAPageOfItsOwn()
    {
        const QString picture = QStringLiteral("<img src=\"data:image/png;base64,%1\">").arg(QString(600, u'A'));
        const QString html = repeatedParagraphs(QStringLiteral("<p>before</p>"), 300) + picture
                             + repeatedParagraphs(QStringLiteral("<p>after</p>"), 300);
        const PageSpread::Pieces pieces = PageSpread::split(html, 200);
        QVERIFY(!pieces.withinLimit);
        QCOMPARE(pieces.pages.join(QString()), html);
        int large = 0;
        for (const QString &page : pieces.pages) {
            if (PageSpread::storedBytes(page) > 200) {
                ++large;
                QCOMPARE(page, picture);
            }
        }
        QCOMPARE(large, 1);
    }

    // maxPages stops the spread early: the first page of a page too large,
    // made without spreading the rest.
    void stopsAfterTheFirstPagesAsked()
    {
        const QString html = repeatedParagraphs(QStringLiteral("<p>line</p>"), 5000);
        const PageSpread::Pieces first = PageSpread::split(html, 1000, 1);
        QCOMPARE(first.pages.size(), 1);
        QVERIFY(!first.complete);
        QCOMPARE(first.pages.first(), PageSpread::split(html, 1000).pages.first());
    }
};

MERIDANE_TEST_MAIN(TestPageSpread)
#include "tst_pagespread.moc"
