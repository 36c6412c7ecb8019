// A page larger than a page may hold is spread over pages that are not, as
// stored: every character kept in order, cuts between paragraphs where they
// can be, never inside a tag, a reference or a character, and every page
// well-formed.
#include "documentwithpicture.h"
#include "testmain.h"

#include "storage/kvdbbuffer.h"
#include "storage/pagespread.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <numeric>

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

// The changes of script in each paragraph of the page, as the spread
// weighs them: Cyrillic and emoji, the only scripts these tests mix, a
// change to or from an emoji counting kEmojiChangeWeight; the most of them.
qint64 mostScriptChanges(const QString &page)
{
    static const QRegularExpression paragraphs(QStringLiteral("<p>|</p>"));
    qint64 most = 0;
    for (const QString &paragraph : page.split(paragraphs)) {
        qint64 changes = 0;
        int last = 0;
        for (qsizetype i = 0; i < paragraph.size(); ++i) {
            const char32_t c = paragraph.at(i).isHighSurrogate() && i + 1 < paragraph.size()
                                   ? QChar::surrogateToUcs4(paragraph.at(i), paragraph.at(i + 1))
                                   : paragraph.at(i).unicode();
            const int now = c >= 0x1F000 ? 2 : (c >= 0x400 && c < 0x500) ? 1 : 0;
            if (c > 0xFFFF)
                ++i;
            if (now != 0 && last != 0 && now != last)
                changes += (now == 2 || last == 2) ? PageSpread::kEmojiChangeWeight : 1;
            if (now != 0)
                last = now;
        }
        most = qMax(most, changes);
    }
    return most;
}

// Why the pages of a document with a picture that fills a page fall short
// (empty when they do not): a page passes the limit (pageBytes, limitBytes
// for the page of the picture); shows nothing (a line, the picture or the
// padding x), but for the opening of a document with a head (`head`) that
// opens with the picture, on the page before it; does not open the head
// again, or an element open at its cut (a page of the picture alone
// aside); what holds the line after the picture (holderTag) is not opened
// again, as written, around it; the picture is not whole on one page; the
// lines do not come through once, in order.
QString pictureSpreadFault(const PageSpread::Pieces &pieces, const QString &picture, const QString &head,
                           const QString &holderTag, int lineCount, int lineAfter, qint64 pageBytes, qint64 limitBytes)
{
    if (!pieces.complete || !pieces.withinLimit)
        return QStringLiteral("not spread within the limit");
    QList<int> lines;
    int pictures = 0;
    for (int i = 0; i < pieces.pages.size(); ++i) {
        const QString &page = pieces.pages.at(i);
        const QString where = QStringLiteral(" on page %1 of %2: %3 ... %4")
                                  .arg(i)
                                  .arg(pieces.pages.size())
                                  .arg(page.left(240), page.right(80));
        const bool hasPicture = page.contains(picture);
        if (page.contains(QLatin1String("<img")) != hasPicture)
            return QStringLiteral("a picture cut") + where;
        pictures += hasPicture ? 1 : 0;
        if (PageSpread::storedBytes(page) > (hasPicture ? limitBytes : pageBytes))
            return QStringLiteral("%1 bytes").arg(PageSpread::storedBytes(page)) + where;
        const QList<int> numbers = DocumentWithPicture::lineNumbers(page);
        lines += numbers;
        const bool opening = i == 0 && !head.isEmpty() && pieces.pages.value(1).startsWith(picture);
        if (numbers.isEmpty() && !hasPicture && !textOf(page).contains(QLatin1Char('x')) && !opening)
            return QStringLiteral("nothing shown") + where;
        if (page.startsWith(picture))
            continue; // on a page of its own, without the elements around it
        if (const QString fault = nestingFault(page); !fault.isEmpty())
            return fault + where;
        if (!page.startsWith(head))
            return QStringLiteral("no head") + where;
        if (numbers.contains(lineAfter) && !page.contains(holderTag))
            return QStringLiteral("not in %1").arg(holderTag) + where;
    }
    if (pictures != 1)
        return QStringLiteral("%1 pictures").arg(pictures);
    QList<int> all(lineCount);
    std::iota(all.begin(), all.end(), 0);
    if (lines != all)
        return QStringLiteral("lines out of order");
    return QString();
}

QString repeatedParagraphs(const QString &paragraph, qint64 bytes)
{
    QString html;
    while (PageSpread::storedBytes(html) < bytes)
        html += paragraph;
    return html;
}

// Paragraphs "line N", numbered from `from` up to `to` (not included).
QString numberedLines(int from, int to)
{
    QString html;
    for (int i = from; i < to; ++i)
        html += QStringLiteral("<p>line %1</p>").arg(i);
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

    // Markup that a browser reads otherwise than it is written: each page
    // opens again, and closes, the elements the browser holds open at its
    // cut, and no other (pages of 150 bytes, 200 where more is open, and a
    // page of a picture within 1,000).
    void spreadsOddMarkupAsTheBrowserReadsIt_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<qint64>("limitBytes");
        const QString lines = numberedLines(0, 16);
        // Any heading's end tag closes the heading open.
        QTest::newRow("a heading closed by another heading's end tag")
            << QStringLiteral("<h1>Heading</h2>") + lines << qint64(150)
            << QStringList{QStringLiteral("<h1>Heading</h2>") + numberedLines(0, 10), numberedLines(10, 16)}
            << qint64(-1);
        // An element that shows without content (a video, a player with its
        // controls) is not left out as if it showed nothing.
        const QString picture = DocumentWithPicture::picture(1000);
        QTest::newRow("a picture that fills its page, then a video left open")
            << lines + picture + QStringLiteral("<video controls src=clip.webm>") << qint64(150)
            << QStringList{numberedLines(0, 11), numberedLines(11, 16), picture,
                           QStringLiteral("<video controls src=clip.webm></video>")}
            << qint64(1000);
        QTest::newRow("a picture that fills its page, then a player left open")
            << lines + picture + QStringLiteral("<audio controls>") << qint64(150)
            << QStringList{numberedLines(0, 11), numberedLines(11, 16), picture,
                           QStringLiteral("<audio controls></audio>")}
            << qint64(1000);
        // An end tag closes nothing across a block or a table's cell.
        QTest::newRow("an inline end tag across a division")
            << QStringLiteral("<span><div></span>") + lines + QStringLiteral("</div>") << qint64(150)
            << QStringList{QStringLiteral("<span><div></span>") + numberedLines(0, 9) + QStringLiteral("</div></span>"),
                           QStringLiteral("<span><div>") + numberedLines(9, 16) + QStringLiteral("</div></span>")}
            << qint64(-1);
        QTest::newRow("a division's end tag inside a table's cell")
            << QStringLiteral("<div><table><tr><td></div>") + lines + QStringLiteral("</td></tr></table></div>")
            << qint64(200)
            << QStringList{QStringLiteral("<div><table><tr><td></div>") + numberedLines(0, 11)
                               + QStringLiteral("</td></tr></table></div>"),
                           QStringLiteral("<div><table><tr><td>") + numberedLines(11, 16)
                               + QStringLiteral("</td></tr></table></div>")}
            << qint64(-1);
        // A formatting element closed across a block ends there, the block stays open.
        QTest::newRow("bold closed inside the paragraph it opened around")
            << QStringLiteral("<b><p>bold</b> ") + QStringLiteral("plain words ").repeated(20) + QStringLiteral("</p>")
            << qint64(150)
            << QStringList{QStringLiteral("<b><p>bold</b> ") + QStringLiteral("plain words ").repeated(10)
                               + QStringLiteral("plain </p>"),
                           QStringLiteral("<p>words ") + QStringLiteral("plain words ").repeated(9)
                               + QStringLiteral("</p>")}
            << qint64(-1);
        // A start tag ends only what the browser ends with it.
        QTest::newRow("a list item inside a block inside a list item")
            << QStringLiteral("<ul><li><aside><li>") + lines << qint64(200)
            << QStringList{QStringLiteral("<ul><li><aside><li>") + numberedLines(0, 12)
                               + QStringLiteral("</li></aside></li></ul>"),
                           QStringLiteral("<ul><li><aside><li>") + numberedLines(12, 16)
                               + QStringLiteral("</li></aside></li></ul>")}
            << qint64(-1);
        QTest::newRow("a link inside a link")
            << QStringLiteral("<a href=1>one<a href=2>") + lines << qint64(150)
            << QStringList{QStringLiteral("<a href=1>one<a href=2>") + numberedLines(0, 9) + QStringLiteral("</a>"),
                           QStringLiteral("<a href=2>") + numberedLines(9, 16) + QStringLiteral("</a>")}
            << qint64(-1);
        QTest::newRow("a table after a row of a table")
            << QStringLiteral("<table><tr><td>x</td></tr><table>") + lines << qint64(150)
            << QStringList{QStringLiteral("<table><tr><td>x</td></tr><table>") + numberedLines(0, 8)
                               + QStringLiteral("</table>"),
                           QStringLiteral("<table>") + numberedLines(8, 16) + QStringLiteral("</table>")}
            << qint64(-1);
        // What the browser drops or ends: a cell outside a table, a drawing
        // left open before a paragraph, a form's end tag (what it holds stays open).
        QTest::newRow("a cell outside a table")
            << QStringLiteral("<td>") + lines << qint64(150)
            << QStringList{QStringLiteral("<td>") + numberedLines(0, 11), numberedLines(11, 16)} << qint64(-1);
        QTest::newRow("a drawing left open before paragraphs")
            << QStringLiteral("<svg><circle r=4>") + lines << qint64(150)
            << QStringList{QStringLiteral("<svg><circle r=4>") + numberedLines(0, 10), numberedLines(10, 16)}
            << qint64(-1);
        QTest::newRow("a form's end tag inside a division it holds")
            << QStringLiteral("<form><div></form>") + lines << qint64(150)
            << QStringList{QStringLiteral("<form><div></form>") + numberedLines(0, 9) + QStringLiteral("</div>"),
                           QStringLiteral("<div>") + numberedLines(9, 16) + QStringLiteral("</div>")}
            << qint64(-1);
    }
    void spreadsOddMarkupAsTheBrowserReadsIt()
    {
        QFETCH(QString, html);
        QFETCH(qint64, maxBytes);
        QFETCH(QStringList, pages);
        QFETCH(qint64, limitBytes);
        const PageSpread::Pieces pieces =
            PageSpread::split(html, maxBytes, -1, PageSpread::kMaxScriptChanges, limitBytes);
        QVERIFY(pieces.complete);
        QVERIFY(pieces.withinLimit);
        QCOMPARE(pieces.pages, pages);
    }

    // Markup made to make the spread move open elements over and over (bold
    // closed across 64 divisions, a form closed around an open division,
    // headings closed by another heading's end tag) is spread within the
    // limit, every character kept (its time: large_page_bench).
    void spreadsMarkupMadeToMoveElements_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("bold closed across divisions") << QStringLiteral("<b>") + QStringLiteral("<div>").repeated(64)
                                                             + QStringLiteral("</b>x").repeated(8)
                                                             + QStringLiteral("</div>").repeated(64);
        QTest::newRow("forms closed around divisions") << QStringLiteral("<form><div>x</form>");
        QTest::newRow("headings closed by others") << QStringLiteral("<h1>Heading</h2><p>line of text</p>");
    }
    void spreadsMarkupMadeToMoveElements()
    {
        QFETCH(QString, unit);
        const QString html = unit.repeated(5 * 1024 * 1024 / int(unit.size()));
        const PageSpread::Pieces pieces = PageSpread::spread(html);
        QVERIFY(pieces.complete);
        QVERIFY(pieces.withinLimit);
        QCOMPARE(pieces.pages.size(), 3);
        for (const QString &page : pieces.pages)
            QVERIFY(!PageSpread::isTooLarge(page));
        QCOMPARE(textOf(pieces.pages.join(QString())).count(u'x'), textOf(html).count(u'x'));
    }

    // The beginning a page held whole shows holds 256 KiB of what shows:
    // style sheets in its head (which shape what shows) come on top of it
    // while the whole stays within what a page may hold, comments and
    // scripts (which show nothing and do nothing there) are left out.
    void showsTheBeginningsTextWhateverTheHeadHolds_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<int>("styles"); // how many of them the beginning keeps
        const auto filled = [](const QString &open, const QString &close, qint64 bytes) {
            return open + QStringLiteral("/* padding */\n").repeated(int(bytes / 14)) + close;
        };
        const QString style =
            filled(QStringLiteral("<style>p { color: #333; }\n"), QStringLiteral("</style>"), 100 * 1024);
        QTest::newRow("three style sheets of 100 KiB") << style.repeated(3) << 3;
        QTest::newRow("a script and a comment of 200 KiB")
            << filled(QStringLiteral("<script>"), QStringLiteral("</script>"), 200 * 1024)
                   + filled(QStringLiteral("<!--"), QStringLiteral("-->"), 200 * 1024) + style
            << 1;
        QTest::newRow("style sheets of 3 MiB") << style.repeated(30) << 17;
    }
    void showsTheBeginningsTextWhateverTheHeadHolds()
    {
        QFETCH(QString, head);
        QFETCH(int, styles);
        constexpr qint64 kShown = 256 * 1024;
        int next = 0;
        const QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><title>My day</title>") + head
                             + QStringLiteral("</head><body>") + DocumentWithPicture::lines(0, 3 * 1024 * 1024, &next)
                             + QStringLiteral("</body></html>");
        const QString beginning = PageSpread::beginning(
            html, kShown, [](QStringView, const PageSpread::LargePart &) { return QStringLiteral("[not shown]"); });
        QVERIFY(!beginning.contains(QLatin1String("[not shown]")));
        QVERIFY(!beginning.contains(QLatin1String("<script")));
        QVERIFY(!beginning.contains(QLatin1String("<!--")));
        QCOMPARE(beginning.count(QLatin1String("<style>")), styles);
        QVERIFY(!PageSpread::isTooLarge(beginning));
        // The lines from the first, at least half of what is shown.
        const QList<int> lines = DocumentWithPicture::lineNumbers(beginning);
        QVERIFY2(!lines.isEmpty() && lines.first() == 0, qPrintable(beginning.right(200)));
        const qsizetype body = beginning.indexOf(QLatin1String("<body>"));
        QVERIFY(body > 0);
        const qint64 shown = PageSpread::storedBytes(QStringView(beginning).mid(body));
        QVERIFY2(2 * shown >= kShown && shown <= kShown, qPrintable(QString::number(shown)));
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

    // A part that nothing divides, larger than the pages of a spread but
    // within the limit of a page, takes a page of its own within the limit:
    // without the doctype and the elements around it where they would take
    // that page over. Every character comes through once, in order.
    void givesAPartWithinThePageLimitAPageOfItsOwn_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("picture");
        const auto picture = [](qint64 bytes) {
            const QString frame = QStringLiteral("<img src=\"data:image/png;base64,\">");
            return QStringLiteral("<img src=\"data:image/png;base64,%1\">")
                .arg(QString(int(bytes - PageSpread::storedBytes(frame)), u'A'));
        };
        const QString paragraphs = repeatedParagraphs(QStringLiteral("<p>after the picture</p>"), 1200);
        QTest::newRow("a picture between paragraphs")
            << QStringLiteral("<p>before the picture</p>") + picture(600) + paragraphs << picture(600);
        QTest::newRow("a picture as large as the limit")
            << QStringLiteral("<p>before the picture</p>") + picture(1000) + paragraphs << picture(1000);
        QTest::newRow("a picture inside a paragraph of a document")
            << QStringLiteral("<!DOCTYPE html>\n<html><head></head><body><p>text ") + picture(1000)
                   + QStringLiteral(" more text</p>") + paragraphs + QStringLiteral("</body></html>")
            << picture(1000);
        QTest::newRow("a picture, then a line break at the end")
            << repeatedParagraphs(QStringLiteral("<p>before the picture</p>"), 300) + picture(900)
                   + QStringLiteral("\n")
            << picture(900);
        QTest::newRow("a picture as large as the limit, then a line break at the end")
            << repeatedParagraphs(QStringLiteral("<p>before the picture</p>"), 300) + picture(1000)
                   + QStringLiteral("\n")
            << picture(1000);
    }
    void givesAPartWithinThePageLimitAPageOfItsOwn()
    {
        QFETCH(QString, html);
        QFETCH(QString, picture);
        constexpr qint64 kPage = 200;
        constexpr qint64 kLimit = 1000;
        const PageSpread::Pieces pieces = PageSpread::split(html, kPage, -1, PageSpread::kMaxScriptChanges, kLimit);
        QVERIFY(pieces.complete);
        QVERIFY(pieces.withinLimit);
        QCOMPARE(pieces.largePart.begin, qsizetype(-1));
        int pictures = 0;
        for (const QString &page : pieces.pages) {
            const qint64 bytes = PageSpread::storedBytes(page);
            if (page.contains(QLatin1String("<img"))) {
                ++pictures;
                QVERIFY2(bytes <= kLimit, qPrintable(QString::number(bytes)));
                QVERIFY2(page.startsWith(picture), qPrintable(page.left(80)));
            } else {
                QVERIFY2(bytes <= kPage, qPrintable(page));
            }
        }
        QCOMPARE(pictures, 1);
        // The doctype opened again on each page brings its line end along.
        static const QRegularExpression blanks(QStringLiteral("\\s"));
        QCOMPARE(textOf(pieces.pages.join(QString())).remove(blanks), textOf(html).remove(blanks));
    }

    // The spread of the program, with the limits of a page: a page of a
    // paragraph, a picture of almost 2 MiB written into the page and 300 KB
    // of paragraphs is spread, the picture on a page of its own; HTML within
    // the limit stays one page; a picture larger than the limit is named
    // with its size, which is larger than the limit.
    void spreadsAPictureThatFitsAPage_data()
    {
        QTest::addColumn<qint64>("pictureBytes");
        QTest::addColumn<bool>("after"); // paragraphs after the picture
        QTest::addColumn<int>("pages");  // 0: not within the limit
        QTest::newRow("2,095,104 bytes") << qint64(2095104) << true << 3;
        QTest::newRow("the limit of a page") << PageSpread::kMaxPageBytes << true << 3;
        QTest::newRow("a byte over the limit") << PageSpread::kMaxPageBytes + 1 << true << 0;
        QTest::newRow("a page within the limit") << qint64(2095104) << false << 1;
    }
    void spreadsAPictureThatFitsAPage()
    {
        QFETCH(qint64, pictureBytes);
        QFETCH(bool, after);
        QFETCH(int, pages);
        const QString frame = QStringLiteral("<img src=\"data:image/png;base64,\">");
        const QString picture = QStringLiteral("<img src=\"data:image/png;base64,%1\">")
                                    .arg(QString(int(pictureBytes - PageSpread::storedBytes(frame)), u'A'));
        QCOMPARE(PageSpread::storedBytes(picture), pictureBytes);
        const QString html = QStringLiteral("<p>before the picture</p>") + picture
                             + (after ? QStringLiteral("<p>a line after it</p>").repeated(300 * 1024 / 22) : QString());
        const PageSpread::Pieces pieces = PageSpread::spread(html);
        QCOMPARE(pieces.pages.join(QString()), html);
        if (pages == 0) {
            QVERIFY(!pieces.withinLimit);
            QCOMPARE(html.mid(pieces.largePart.begin, pieces.largePart.length), picture);
            QCOMPARE(pieces.largePart.bytes, pictureBytes);
            QVERIFY(pieces.largePart.bytes > PageSpread::kMaxPageBytes);
            return;
        }
        QVERIFY(pieces.withinLimit);
        QCOMPARE(pieces.largePart.begin, qsizetype(-1));
        QCOMPARE(pieces.pages.size(), pages);
        for (const QString &page : pieces.pages)
            QVERIFY(!PageSpread::isTooLarge(page));
        if (pages > 1)
            QVERIFY(pieces.pages.contains(picture));
    }

    // A whole document (47 KB of lines, a picture of nearly a page, 47 KB
    // more) spreads over three pages whatever wraps it: the lines before
    // the picture, the picture on a page of its own, the lines after it.
    // No page holds only the wrappers (its head, comments), every line
    // comes through once, in order, and every page is within the limit.
    // A spread stopped after its first page (the beginning a page too large
    // shows) holds the lines before the picture.
    void spreadsADocumentWithAPictureWithoutAnEmptyPage_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("lineCount");
        for (const DocumentWithPicture::Wrapper &wrapper : DocumentWithPicture::wrappers()) {
            for (const qint64 bytes : {PageSpread::kMaxPageBytes - 4 * 1024, PageSpread::kMaxPageBytes - 2 * 1024,
                                       PageSpread::kMaxPageBytes}) {
                int lineCount = 0;
                const QString html = DocumentWithPicture::document(wrapper, bytes, &lineCount);
                QTest::addRow("%s, a picture of %lld bytes", wrapper.name, bytes)
                    << html << DocumentWithPicture::picture(bytes) << lineCount;
            }
        }
    }
    void spreadsADocumentWithAPictureWithoutAnEmptyPage()
    {
        QFETCH(QString, html);
        QFETCH(QString, picture);
        QFETCH(int, lineCount);
        QList<int> allLines(lineCount);
        std::iota(allLines.begin(), allLines.end(), 0);
        const PageSpread::Pieces pieces = PageSpread::spread(html);
        QVERIFY(pieces.complete);
        QVERIFY(pieces.withinLimit);
        QList<int> lines;
        for (int i = 0; i < pieces.pages.size(); ++i) {
            const QString &page = pieces.pages.at(i);
            const QByteArray where = QByteArray::number(i) + ": " + page.left(300).toUtf8();
            QVERIFY2(DocumentWithPicture::showsSomething(page), where);
            QVERIFY2(!PageSpread::isTooLarge(page), where);
            QCOMPARE(page.contains(QLatin1String("<img")), page.contains(picture));
            lines += DocumentWithPicture::lineNumbers(page);
        }
        QCOMPARE(lines, allLines);
        QCOMPARE(pieces.pages.size(), 3);
        QVERIFY(pieces.pages.at(1).contains(picture));

        const PageSpread::Pieces beginning = PageSpread::split(html, 256 * 1024, 1);
        QCOMPARE(beginning.pages.size(), 1);
        const QList<int> shown = DocumentWithPicture::lineNumbers(beginning.pages.first());
        QVERIFY2(!shown.isEmpty() && shown.first() == 0, qPrintable(beginning.pages.first().left(300)));
    }

    // A picture that opens the document takes its frame (doctype, head,
    // body, comments) along onto its page rather than leave it a page of
    // its own: two pages, each showing something.
    void aPictureFirstTakesTheDocumentsFrameAlong_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("picture");
        for (const DocumentWithPicture::Wrapper &wrapper : DocumentWithPicture::wrappers()) {
            int lineCount = 0;
            const QString picture = DocumentWithPicture::picture(PageSpread::kMaxPageBytes - 4 * 1024);
            QTest::newRow(wrapper.name) << wrapper.before + picture
                                               + DocumentWithPicture::lines(0, 47 * 1000, &lineCount) + wrapper.after
                                        << picture;
        }
    }
    void aPictureFirstTakesTheDocumentsFrameAlong()
    {
        QFETCH(QString, html);
        QFETCH(QString, picture);
        const PageSpread::Pieces pieces = PageSpread::spread(html);
        QVERIFY(pieces.withinLimit);
        QCOMPARE(pieces.pages.size(), 2);
        QVERIFY(pieces.pages.first().contains(picture));
        for (const QString &page : pieces.pages) {
            QVERIFY2(DocumentWithPicture::showsSomething(page), qPrintable(page.left(300)));
            QVERIFY(!PageSpread::isTooLarge(page));
        }
        QCOMPARE(DocumentWithPicture::lineNumbers(pieces.pages.join(QString())),
                 DocumentWithPicture::lineNumbers(html));
    }

    // A picture too large to share a page with the document's frame (about
    // 2 MiB), at the start of the text, between its lines or at its end,
    // alone or held by a paragraph, a figure or a table's cell, in a
    // fragment or a styled document (a head with a style sheet): every page
    // shows a line or the picture, none only end tags, a line end or the
    // frame (but for the opening of a styled document that opens with the
    // picture, on the page before it); every other page opens the head
    // again and the elements open at its cut, so that the text after the
    // picture stays in its paragraph, figure or table; the lines come
    // through once, in order, and no page passes the limit.
    void spreadsAPictureThatFillsAPageWithoutAnEmptyPage_data()
    {
        QTest::addColumn<qint64>("pictureBytes");
        QTest::addColumn<bool>("styled");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("holder");
        // The first fits beside what holds it and beside a fragment's frame,
        // not beside a styled document's; the second beside nothing.
        for (const qint64 bytes : {PageSpread::kMaxPageBytes - 64, PageSpread::kMaxPageBytes}) {
            for (const bool styled : {false, true}) {
                for (const char *position : DocumentWithPicture::picturePositions()) {
                    for (const char *holder : DocumentWithPicture::pictureHolders()) {
                        QTest::addRow("%lld bytes, %s, %s, %s", bytes, styled ? "styled" : "a fragment", position,
                                      holder)
                            << bytes << styled << QString::fromLatin1(position) << QString::fromLatin1(holder);
                    }
                }
            }
        }
    }
    void spreadsAPictureThatFillsAPageWithoutAnEmptyPage()
    {
        QFETCH(qint64, pictureBytes);
        QFETCH(bool, styled);
        QFETCH(QString, position);
        QFETCH(QString, holder);
        const DocumentWithPicture::Wrapper document =
            styled ? DocumentWithPicture::styledDocument() : DocumentWithPicture::Wrapper{"", QString(), QString()};
        const QString head = styled ? QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                                                     "<title>My day</title><style>p { color: #333; }</style></head>")
                                    : QString();
        const QString picture = DocumentWithPicture::picture(pictureBytes);
        int lineCount = 0;
        int lineAfter = 0;
        const QString html =
            DocumentWithPicture::documentWithPictureHeld(document, holder, position, picture, &lineCount, &lineAfter);
        QVERIFY(PageSpread::isTooLarge(html));
        const PageSpread::Pieces pieces = PageSpread::spread(html);
        const QString fault =
            pictureSpreadFault(pieces, picture, head, DocumentWithPicture::holderTag(holder), lineCount, lineAfter,
                               PageSpread::kMaxPageBytes, PageSpread::kMaxPageBytes);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // A page of the picture alone holds nothing else that shows.
        for (const QString &page : pieces.pages) {
            if (page.startsWith(picture))
                QVERIFY2(textOf(page).trimmed().isEmpty(), qPrintable(page.right(200)));
        }
    }

    // So at any cut: for every length of the text before it, the picture
    // may start a page or follow text on one (pages of 1,000 bytes, and a
    // page of a picture within 3,000; the head and the elements around the
    // picture fit beside one of 1,500 bytes, not beside one of 2,950).
    void spreadsAPictureThatFillsAPageAtAnyCut()
    {
        constexpr qint64 kPage = 1000;
        constexpr qint64 kLimit = 3000;
        const QString head =
            QStringLiteral("<!DOCTYPE html>\n<html><head><title>My day</title><style>p{}</style></head>");
        for (const qint64 bytes : {qint64(1500), qint64(2950), kLimit}) {
            const QString picture = DocumentWithPicture::picture(bytes);
            for (const char *holder : DocumentWithPicture::pictureHolders()) {
                for (const char *position : {"between lines", "at the end"}) {
                    for (int padding = 0; padding < kPage; padding += 7) {
                        const DocumentWithPicture::Wrapper document{
                            "", head + QStringLiteral("<body class=\"d\"><p>%1</p>\n").arg(QString(padding, u'x')),
                            QStringLiteral("</body></html>\n")};
                        int lineCount = 0;
                        int lineAfter = 0;
                        const QString html = DocumentWithPicture::documentWithPictureHeld(
                            document, QString::fromLatin1(holder), QString::fromLatin1(position), picture, &lineCount,
                            &lineAfter, 1500);
                        const QString fault = pictureSpreadFault(
                            PageSpread::split(html, kPage, -1, PageSpread::kMaxScriptChanges, kLimit), picture, head,
                            DocumentWithPicture::holderTag(QString::fromLatin1(holder)), lineCount, lineAfter, kPage,
                            kLimit);
                        QVERIFY2(fault.isEmpty(),
                                 qPrintable(QStringLiteral("%1, %2, %3 bytes, %4 of padding: ")
                                                .arg(QString::fromLatin1(holder), QString::fromLatin1(position))
                                                .arg(bytes)
                                                .arg(padding)
                                            + fault));
                    }
                }
            }
        }
    }

    // What follows a picture that fills its page at the end of the HTML and
    // shows nothing (a line end, end tags, a comment, a script, an element
    // opened and left empty) stays on the picture's page where it fits
    // beside it, every character kept; where it does not, it is left out
    // rather than make a last page that shows nothing.
    void leavesOutWhatShowsNothingAfterAPictureThatFillsAPage_data()
    {
        QTest::addColumn<QString>("after");
        QTest::newRow("a line end") << QStringLiteral("\n");
        QTest::newRow("end tags") << QStringLiteral("</body></html>\n");
        QTest::newRow("a comment") << QStringLiteral("<!-- the end -->");
        QTest::newRow("a script") << QStringLiteral("<script>end();</script>");
        QTest::newRow("an empty division left open") << QStringLiteral("<div class=\"end\">");
    }
    void leavesOutWhatShowsNothingAfterAPictureThatFillsAPage()
    {
        QFETCH(QString, after);
        constexpr qint64 kPage = 200;
        constexpr qint64 kLimit = 1000;
        const QString before =
            QStringLiteral("<html><body>") + repeatedParagraphs(QStringLiteral("<p>line of text</p>"), 300);
        for (const qint64 bytes : {kLimit - 100, kLimit}) {
            const QString picture = DocumentWithPicture::picture(bytes);
            const PageSpread::Pieces pieces =
                PageSpread::split(before + picture + after, kPage, -1, PageSpread::kMaxScriptChanges, kLimit);
            QVERIFY(pieces.complete);
            QVERIFY(pieces.withinLimit);
            const QString last = pieces.pages.last();
            QVERIFY2(last.contains(picture), qPrintable(last.right(100)));
            QVERIFY(PageSpread::storedBytes(last) <= kLimit);
            // Beside the smaller picture, it fits.
            QCOMPARE(last.contains(after), bytes < kLimit);
            QCOMPARE(textOf(pieces.pages.join(QString())).count(QStringLiteral("line of text")),
                     before.count(QStringLiteral("line of text")));
        }
    }

    // Blanks, comments and end tags after the last text stay with it: where
    // they would make the last page too large, it is cut earlier, never
    // passing the limit (a page of blanks alone only where nothing else can
    // hold them). Every character comes through once, in order.
    void keepsWhatFollowsTheLastTextWithinTheLimit_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<bool>("everyPageHasText");
        QTest::newRow("a line break after a full page")
            << QStringLiteral("<p>aaaa</p><p>bbbb</p>\n") << qint64(11) << false;
        const qint64 page = PageSpread::kSpreadPageBytes;
        const QString fill = QString(int(page - 7), QLatin1Char('x'));
        QTest::newRow("two paragraphs that fill a page each, and a line break")
            << QStringLiteral("<p>") + fill + QStringLiteral("</p><p>") + QString(fill).replace(u'x', u'y')
                   + QStringLiteral("</p>\n")
            << page << true;
        QTest::newRow("paragraphs, then a megabyte and a half of blanks")
            << QStringLiteral("<p>a line of the diary, and another word</p>\n").repeated(3 * 1024 * 1024 / 45)
                   + QString(3 * 512 * 1024, QLatin1Char(' '))
            << page << true;
        QTest::newRow("comments and end tags after the last text")
            << QStringLiteral("<body><div><p>") + QStringLiteral("word ").repeated(100)
                   + QStringLiteral("</p></div>\n<!-- the end -->\n</body>")
            << qint64(200) << true;
    }
    void keepsWhatFollowsTheLastTextWithinTheLimit()
    {
        QFETCH(QString, html);
        QFETCH(qint64, maxBytes);
        QFETCH(bool, everyPageHasText);
        const PageSpread::Pieces pieces = PageSpread::split(html, maxBytes);
        QVERIFY(pieces.complete);
        QVERIFY(pieces.withinLimit);
        QCOMPARE(pieces.largePart.begin, qsizetype(-1));
        for (const QString &page : pieces.pages) {
            QVERIFY2(PageSpread::storedBytes(page) <= maxBytes,
                     qPrintable(QStringLiteral("%1 bytes").arg(PageSpread::storedBytes(page))));
            QVERIFY2(nestingFault(page).isEmpty(), qPrintable(nestingFault(page)));
            if (everyPageHasText)
                QVERIFY2(!textOf(page).trimmed().isEmpty(), qPrintable(page.left(200)));
        }
        QCOMPARE(textOf(pieces.pages.join(QString())), textOf(html));
    }

    // What comes before the first text (comments, end tags that close
    // nothing) is cut like the rest: no page passes the limit for it.
    void cutsWhatComesBeforeTheFirstText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<qint64>("maxBytes");
        QTest::newRow("three comments") << QStringLiteral("<!--a--><!--b--><!--c--><p>x</p>") << qint64(16);
        QTest::newRow("end tags that close nothing")
            << QStringLiteral("</b></i></span>").repeated(4) + QStringLiteral("<p>x</p>") << qint64(30);
        QTest::newRow("three megabytes of small comments")
            << QStringLiteral("<!-- a note -->").repeated(3 * 1024 * 1024 / 15) + QStringLiteral("<p>the text</p>")
            << PageSpread::kSpreadPageBytes;
    }
    void cutsWhatComesBeforeTheFirstText()
    {
        QFETCH(QString, html);
        QFETCH(qint64, maxBytes);
        const PageSpread::Pieces pieces = PageSpread::split(html, maxBytes);
        QVERIFY(pieces.complete);
        QVERIFY(pieces.withinLimit);
        QVERIFY(pieces.pages.size() >= 2);
        for (const QString &page : pieces.pages)
            QVERIFY2(PageSpread::storedBytes(page) <= maxBytes, qPrintable(page.left(200)));
        // Nothing is open at those cuts: the pages are the HTML, in order.
        QCOMPARE(pieces.pages.join(QString()), html);
    }

    // A paragraph that changes script at every character (the page display
    // took minutes over 2 MB of it) is cut wherever its changes reach the
    // limit, between words where it has them, between characters where
    // not; a paragraph in one script, however long, is not.
    void cutsAParagraphThatChangesScriptOften_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<qint64>("maxChanges");
        QTest::addColumn<bool>("betweenWords");
        const QString mixed = QStringLiteral("\u0416\U0001F600");
        QTest::newRow("3 MB of one run of Cyrillic letters and emoji")
            << QStringLiteral("<p>") + mixed.repeated(3 * 1024 * 1024 / 6) + QStringLiteral("</p>")
            << PageSpread::kMaxScriptChanges << false;
        QTest::newRow("the same within a page")
            << QStringLiteral("<p>") + mixed.repeated(100 * 1024 / 6) + QStringLiteral("</p>")
            << PageSpread::kMaxScriptChanges << false;
        QTest::newRow("words of them, inside formatting")
            << QStringLiteral("<p><b>") + (mixed.repeated(5) + QLatin1Char(' ')).repeated(400)
                   + QStringLiteral("</b></p>")
            << qint64(200) << true;
    }
    void cutsAParagraphThatChangesScriptOften()
    {
        QFETCH(QString, html);
        QFETCH(qint64, maxChanges);
        QFETCH(bool, betweenWords);
        const PageSpread::Pieces pieces = PageSpread::split(html, PageSpread::kSpreadPageBytes, -1, maxChanges);
        QVERIFY(pieces.complete);
        QVERIFY(pieces.withinLimit);
        QVERIFY(pieces.pages.size() >= 2);
        for (int i = 0; i < pieces.pages.size(); ++i) {
            const QString &page = pieces.pages.at(i);
            QVERIFY2(mostScriptChanges(page) <= maxChanges, qPrintable(QString::number(mostScriptChanges(page))));
            QVERIFY(page.isValidUtf16());
            QVERIFY(nestingFault(page).isEmpty());
            if (betweenWords && i + 1 < pieces.pages.size())
                QVERIFY2(textOf(page).endsWith(QLatin1Char(' ')), qPrintable(textOf(page).right(20)));
            // Full up to the limit, but the last.
            if (i + 1 < pieces.pages.size())
                QVERIFY2(2 * mostScriptChanges(page) >= maxChanges,
                         qPrintable(QString::number(mostScriptChanges(page))));
        }
        QCOMPARE(textOf(pieces.pages.join(QString())), textOf(html));
    }
    void keepsAParagraphInOneScriptWhole()
    {
        for (const QString &letter : {QStringLiteral("x"), QStringLiteral("\u0416"), QStringLiteral("\U0001F600")}) {
            const QString html = QStringLiteral("<p>") + letter.repeated(1024 * 1024 / int(letter.toUtf8().size()))
                                 + QStringLiteral("</p>");
            QCOMPARE(PageSpread::split(html).pages, QStringList{html});
        }
    }

    // A part that nothing divides, larger than a page may hold, is named
    // with its size: what the import and the spread say of it.
    void namesThePartNothingDivides_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("name");
        const QString data = QString(3000, u'A');
        QTest::newRow("a picture") << QStringLiteral("<img src=\"data:image/png;base64,%1\">").arg(data)
                                   << "a picture (<img>)";
        QTest::newRow("a picture in capitals")
            << QStringLiteral("<IMG SRC='data:image/png;base64,%1'>").arg(data) << "a picture (<img>)";
        QTest::newRow("a script") << QStringLiteral("<script>var a = '%1';</script>").arg(data) << "a script";
        QTest::newRow("a style sheet") << QStringLiteral("<style>p { content: '%1'; }</style>").arg(data)
                                       << "a style sheet";
        QTest::newRow("a comment") << QStringLiteral("<!-- %1 -->").arg(data) << "a comment";
        QTest::newRow("another tag") << QStringLiteral("<embed src=\"%1\">").arg(data) << "a tag (<embed>)";
    }
    void namesThePartNothingDivides()
    {
        QFETCH(QString, part);
        QFETCH(QString, name);
        for (const QString &around :
             {QStringLiteral("<p>before</p><p>%1</p><p>after</p>"), QStringLiteral("<div>before %1 after</div>")}) {
            const QString html = around.arg(part);
            const PageSpread::Pieces pieces = PageSpread::split(html, 1000);
            QVERIFY(!pieces.withinLimit);
            QCOMPARE(html.mid(pieces.largePart.begin, pieces.largePart.length), part);
            QCOMPARE(pieces.largePart.bytes, PageSpread::storedBytes(part));
            QCOMPARE(PageSpread::partName(html, pieces.largePart), name);
        }
        QCOMPARE(PageSpread::split(QStringLiteral("<p>small</p>").repeated(200), 1000).largePart.begin, qsizetype(-1));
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
