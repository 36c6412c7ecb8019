// What a paste puts into a page: the clipboard's HTML written anew with only
// the markup of formatted text (no picture of the data folder, by any name),
// and plain text escaped with its lines and blanks kept.
#include "datafoldernames.h"
#include "hostilefiles.h"
#include "testmain.h"

#include "journals/pastedhtml.h"

#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

// Checks, by exact string comparison, what PastedHtml makes of clipboard content, from single tags
// up to whole QMimeData objects. A table-driven test comes in pairs: the slot ending in _data
// fills the rows, and the slot named without that ending runs once for each row, fetching the
// columns by name, so a column's name and type must agree in both. Cleaning, plain text escaping,
// the length limit, the room in a page and the choice between clipboard formats are tested in that
// order. The slots share no state; each builds its own input, so they can run alone or in another
// order.
class TestPastedHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The comparison is exact, so the rows also fix the written form: lower-case names, values in
    // double quotes, and kept attributes in the order in which they came.
    void keepsOnlyTextMarkup_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("cleaned");

        QTest::newRow("formatting") << "<p>a <b>bold</b> and <i>italic</i><br>line</p>"
                                    << "<p>a <b>bold</b> and <i>italic</i><br>line</p>";
        // The tags around the fragment and the marker comments go, while the title goes together
        // with its text, so the "T" must not turn up before "Q7".
        QTest::newRow("document around the fragment")
            << "<html><head><meta charset=\"utf-8\"><title>T</title></head><body><!--StartFragment--><p>Q7</p>"
               "<!--EndFragment--></body></html>"
            << "<p>Q7</p>";
        QTest::newRow("style sheet and link")
            << "<html><head><style>p{color:red}</style><link rel=\"stylesheet\" "
               "href=\"http://127.0.0.1:8765/link-css\"></head><body><p>Q7</p></body></html>"
            << "<p>Q7</p>";
        // Everything up to the script's end tag is raw text, so the </p> inside the string must
        // neither end the paragraph nor be written.
        QTest::newRow("script") << "<p>a</p><script>alert('</p>')</script><p>b</p>"
                                << "<p>a</p><p>b</p>";
        // A second <script> inside a script opens no nested one. The first end tag closes it, in
        // capitals and with a blank before the bracket as well, which leaves just the "c".
        QTest::newRow("script end in a string") << "<script>x = '<script>'</SCRIPT >c"
                                                << "c";
        // What stands inside an iframe is dropped with it, but an object loses only its tags: "in"
        // disappears, while "fallback" stays and is followed by the "d".
        QTest::newRow("frames and objects")
            << "<iframe src=\"x\">in</iframe><object data=\"x\">fallback</object><embed src=\"x\">d"
            << "fallbackd";
        QTest::newRow("event handlers") << "<p onclick=\"x()\" ONMOUSEOVER='y()' title=\"t\">a</p>"
                                        << "<p title=\"t\">a</p>";
        // The scheme has to be judged as a browser would read it: references decoded (&#x09; is a
        // tab, &#58; a colon), leading blanks, tabs and line ends ignored, and case folded. The
        // link loses its href, but the element and its text stay.
        QTest::newRow("script address")
            << "<a href=\"javascript:alert(1)\">a</a><a href=\" JaVa&#x09;Script&#58;x\">b</a>"
               "<a href=\"java\nscript:x\">c</a><a href=\"vbscript:x\">d</a>"
            << "<a>a</a><a>b</a><a>c</a><a>d</a>";
        // A kept value is decoded and escaped again, so &amp; must come back as &amp; and not as
        // &amp;amp;.
        QTest::newRow("links kept")
            << "<a href=\"https://example.org/?a=1&amp;b=2\">w</a><a href=\"mailto:x@example.org\">m</a>"
               "<a href=\"#top\" name=\"n\">t</a>"
            << "<a href=\"https://example.org/?a=1&amp;b=2\">w</a><a href=\"mailto:x@example.org\">m</a>"
               "<a href=\"#top\" name=\"n\">t</a>";
        // Of the five pictures two stay: the local file and the data address of an image type. An
        // address on the web, a data address of another type and a missing src each remove the
        // whole element, not just the attribute.
        QTest::newRow("pictures")
            << "<img src=\"http://example.org/a.png\"><img src=\"file:///tmp/b.png\" alt=\"b\">"
               "<img src=\"data:image/png;base64,AAAA\"><img src=\"data:text/html,x\"><img>"
            << "<img src=\"file:///tmp/b.png\" alt=\"b\"><img src=\"data:image/png;base64,AAAA\">";
        // A style that loads something is dropped whole rather than cut. The CSS escape \72 stands
        // for "r" and &#117; for "u", so both the CSS and the HTML spelling must be resolved
        // before url( can be found.
        QTest::newRow("style attributes")
            << "<span style=\"color: red\">a</span><span style=\"background: URL(http://x/y.png)\">b</span>"
               "<span style=\"background: u\\72 l(x)\">c</span><span style=\"x: &#117;rl(y)\">d</span>"
            << "<span style=\"color: red\">a</span><span>b</span><span>c</span><span>d</span>";
        // These elements go with everything in them, unlike unknown elements, whose text stays.
        QTest::newRow("drawings and templates")
            << "<svg><style>p{}</style><text>no</text></svg>a<math><mi>x</mi></math>b<template><p>t</p></template>c"
            << "abc";
        // The button's label stays as text, while the input's value and the textarea's content are
        // dropped.
        QTest::newRow("form controls")
            << "<form action=\"http://x/\"><input value=\"v\"><button>press</button><textarea>t</textarea></form>"
            << "press";
        QTest::newRow("base and meta") << "<base href=\"http://x/\"><meta http-equiv=\"refresh\" content=\"0\">a"
                                       << "a";
        // A ">" inside quotes does not end the tag. Since values are always written in double
        // quotes, the one inside the single-quoted class has to become &quot;, or it would end the
        // value early.
        QTest::newRow("quoted '>' in an attribute") << "<p title=\"a > b\" class='c\"d'>x</p>"
                                                    << "<p title=\"a &gt; b\" class=\"c&quot;d\">x</p>";
        QTest::newRow("unquoted and bare attributes") << "<td colspan=2 nowrap>x</td>"
                                                      << "<td colspan=\"2\" nowrap=\"\">x</td>";
        // A "<" that no letter follows opens no tag and is escaped as text; a lone ">" is left as
        // it is.
        QTest::newRow("stray angle brackets") << "1 < 2 > 0 <3 <>"
                                              << "1 &lt; 2 > 0 &lt;3 &lt;>";
        // References in text are passed on undecoded. Decoding them here would turn &lt;script&gt;
        // into a real tag, and escaping their ampersand would show the reference itself to the
        // reader.
        QTest::newRow("text references stay") << "<p>&lt;script&gt; &amp; &eacute;</p>"
                                              << "<p>&lt;script&gt; &amp; &eacute;</p>";
        // In an attribute, &amp; and the numeric references are decoded, but &eacute; is not
        // known, so its ampersand counts as a plain character and is escaped. The four references
        // therefore come out as &amp;eacute;, &amp;, é and é.
        QTest::newRow("unknown references in attributes") << "<p title=\"&eacute;&amp;&#233;&#xE9;\">x</p>"
                                                          << "<p title=\"&amp;eacute;&amp;éé\">x</p>";
        // The empty comment <!----> must end at once; if it were taken as still open, the "a"
        // after it would be lost. The CDATA section goes with its content, hence no "c".
        QTest::newRow("comments and doctype") << "<!DOCTYPE html><!-- <p>no</p> --><!---->a<?xml x?>b<![CDATA[c]]>d"
                                              << "abd";
        // A tag that the input never closes is dropped, with the half-read value, instead of being
        // completed or shown as text.
        QTest::newRow("tag cut off at the end") << "a<p title=\"x"
                                                << "a";
        QTest::newRow("unknown elements keep their text") << "<custom-tag x=\"1\">in</custom-tag><blink>b</blink>"
                                                          << "inb";
        // In HTML no end tag closes plaintext, so all that follows it belongs to it and is
        // dropped.
        QTest::newRow("plaintext swallows the rest") << "a<plaintext><p>b</p>"
                                                     << "a";
        // Elements without content are written without a slash, and a stray </br> adds no second
        // line break.
        QTest::newRow("end tags of empty elements") << "a<br/>b</br><hr />c"
                                                    << "a<br>b<hr>c";
        // Text that is not valid UTF-16 is judged as any other.
        const QString lone(QChar(0xD800));
        // The surrogate stands behind the url(), so a search that gives up on malformed UTF-16
        // would miss the address and keep the style.
        QTest::newRow("lone surrogate in a style") << QString(
            QStringLiteral("<span style=\"background: url(http://x/y.png)") + lone + QStringLiteral("\">b</span>"))
                                                   << "<span>b</span>";
        QTest::newRow("lone surrogate in a link")
            << QString(QStringLiteral("<a href=\"javascript:alert(1)") + lone + QStringLiteral("\">b</a>"))
            << "<a>b</a>";
        QTest::newRow("lone surrogate in a picture address")
            << QString(QStringLiteral("<img src=\"http://example.org/a.png") + lone + QStringLiteral("\">b")) << "b";
    }

    void keepsOnlyTextMarkup()
    {
        QFETCH(QString, html);
        QFETCH(QString, cleaned);
        QCOMPARE(PastedHtml::clean(html), cleaned);
    }

    // A picture naming a file of the data folder, by any name the page
    // display would reach it by, is dropped as a picture from elsewhere is,
    // and nothing is opened to tell; one outside it stays, also through a
    // hard link.
    void dropsPicturesOfTheDataFolder_data()
    {
        using DataFolderNames::Way;
        // The two enum values travel as int and are cast back when the test builds the file.
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("place");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<bool>("referenced"); // the scheme written with character references, a tab inside
        // The tag is passed as an argument of "%s" because addRow() reads its first argument as a
        // printf format, in which a percent sign in a tag would be misread.
        for (const DataFolderNames::Row &row : DataFolderNames::rows(false))
            QTest::addRow("%s", row.tag) << int(row.way) << int(row.place) << true << false;
        QTest::newRow("file URL written with references and a tab") << int(Way::FileUrl) << 0 << true << true;
        // These last rows are the counterpart to those above: the same kinds of name for a file
        // outside the folder, where the picture has to stay.
        QTest::newRow("outside, by its path") << int(Way::Path) << 0 << false << false;
        QTest::newRow("outside, by its file URL") << int(Way::FileUrl) << 0 << false << false;
        QTest::newRow("outside, by a hard link") << int(Way::HardLink) << 0 << false << false;
    }

    void dropsPicturesOfTheDataFolder()
    {
        QFETCH(int, way);
        QFETCH(int, place);
        QFETCH(bool, inside);
        QFETCH(bool, referenced);
        // The object stands for the file under the chosen name and must outlive the call to
        // clean(), since it is asked at the end whether the file was opened.
        DataFolderNames::NamedFile named(HostileFiles::pictureBytes(), DataFolderNames::Way(way),
                                         DataFolderNames::Place(place), inside);
        QVERIFY(named.isValid());
        const QString name = named.name();
        // With references, &#102; is "f" and &#x6C; is "l", so the prefix reads "file:" followed
        // by a tab. mid(5) takes the plain "file:" off the name, so this branch needs a name that
        // begins with those five characters.
        const QString written = referenced ? QStringLiteral("&#102;i&#x6C;e:\t") + name.mid(5) : name.toHtmlEscaped();

        const QString cleaned = PastedHtml::clean(QStringLiteral("<p>a<img src=\"%1\" alt=\"x\">b</p>").arg(written));
        // Dropping the picture leaves the text on both sides joined as "ab". A picture that stays
        // must come back with its address exactly as it was escaped for the input.
        QCOMPARE(cleaned, inside ? QStringLiteral("<p>ab</p>")
                                 : QStringLiteral("<p>a<img src=\"%1\" alt=\"x\">b</p>").arg(written));
        // Asked only after clean() has run; the folder must have been recognised from the name
        // without touching the file.
        QVERIFY(!named.wasOpened());
    }

    // Of two attributes of the same name (in any case) the first counts, as
    // in the engine: also when it is not written.
    void keepsTheFirstOfAttributesAlike_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("cleaned");

        QTest::newRow("twice") << "<p title=\"a\" title=\"b\">x</p>"
                               << "<p title=\"a\">x</p>";
        QTest::newRow("in other cases") << "<p TITLE=\"a\" title=\"b\" Class=c CLASS=d>x</p>"
                                        << "<p title=\"a\" class=\"c\">x</p>";
        // The refused href still uses up the name. Taking the second one instead would write a
        // link other than the one a browser follows in the same input.
        QTest::newRow("the first link refused") << "<a href=\"javascript:x()\" href=\"https://example.org/\">x</a>"
                                                << "<a>x</a>";
        QTest::newRow("the first link allowed") << "<a href=\"https://example.org/\" href=\"javascript:x()\">x</a>"
                                                << "<a href=\"https://example.org/\">x</a>";
        QTest::newRow("the first style refused") << "<span style=\"background: url(x)\" style=\"color: red\">x</span>"
                                                 << "<span>x</span>";
        // The first src decides about the whole picture, so the local file named second does not
        // bring it back.
        QTest::newRow("the first picture from elsewhere")
            << "<img src=\"http://example.org/a.png\" src=\"file:///tmp/a.png\">x"
            << "x";
        QTest::newRow("the last attributes known")
            << "<img src=\"file:///tmp/a.png\" width=1 vspace=2 src=\"http://example.org/a.png\" width=3 vspace=4>"
            << "<img src=\"file:///tmp/a.png\" width=\"1\" vspace=\"2\">";
        QTest::newRow("event handlers between") << "<p onclick=\"a()\" title=\"t\" ONCLICK=\"b()\" title=\"u\">x</p>"
                                                << "<p title=\"t\">x</p>";
        // Attributes on an end tag are never written, whether repeated or not.
        QTest::newRow("end tag") << "<p>x</p title=\"a\" title=\"b\">"
                                 << "<p>x</p>";
        // Each round adds three attributes, arg() filling all the places of %1 at once: round 0
        // adds data-n0, title="t0" and Class="c0". The title before the loop wins over all 2000
        // later ones, c0 is the first class, and the data- names are not kept.
        QString many = QStringLiteral("<p title=\"first\"");
        for (int i = 0; i < 2000; ++i)
            many += QStringLiteral(" data-n%1=\"v\" title=\"t%1\" Class=\"c%1\"").arg(i);
        QTest::newRow("among thousands of other names")
            << QString(many + QStringLiteral(">x</p>")) << "<p title=\"first\" class=\"c0\">x</p>";
    }

    void keepsTheFirstOfAttributesAlike()
    {
        QFETCH(QString, html);
        QFETCH(QString, cleaned);
        QCOMPARE(PastedHtml::clean(html), cleaned);
    }

    // One tag of any number of attribute names costs a look-up for each:
    // one of 5 MB of names took many minutes.
    void cleansATagOfManyNames_data()
    {
        QTest::addColumn<int>("names");
        // The largest row comes to about 4.7 million characters. Comparing each of its 600,000
        // names with all those before it would take some 180 billion comparisons, so a slow search
        // shows as a row that hardly ends; no time is measured.
        QTest::newRow("ten") << 10;
        QTest::newRow("a thousand") << 1000;
        QTest::newRow("5 MB of them") << 600 * 1000;
    }

    void cleansATagOfManyNames()
    {
        QFETCH(int, names);
        QString html = QStringLiteral("<p id=\"top\"");
        for (int i = 0; i < names; ++i)
            html += QStringLiteral(" n%1").arg(i);
        // The title comes after all the bare names and must still be found, and the second id must
        // still be known as a repeat of the one at the very start.
        html += QStringLiteral(" title=\"last\" id=\"again\">x</p>");
        QCOMPARE(PastedHtml::clean(html), QStringLiteral("<p id=\"top\" title=\"last\">x</p>"));
    }

    // Making markup stops as soon as it would pass the length given: its
    // answer is then null.
    void stopsAtTheLengthGiven_data()
    {
        // A null string in the markup column stands for "too long", while "" means that the result
        // is empty but fits. The rows rely on that difference.
        QTest::addColumn<bool>("plainText");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("markup");

        const QString ampersands(10, QLatin1Char('&'));
        const QString value = QStringLiteral("<p title=\"") + ampersands + QStringLiteral("\">x</p>");
        const QString written =
            QStringLiteral("<p title=\"") + QStringLiteral("&amp;").repeated(10) + QStringLiteral("\">x</p>");
        // The limit counts the markup written, not the input: <b>bold</b> has 11 characters, and
        // the dropped script costs nothing. Reaching the limit exactly is allowed.
        QTest::newRow("html that fits") << false << "<b>bold</b><script>x</script>" << 11 << "<b>bold</b>";
        QTest::newRow("html a character longer") << false << "<b>bold</b>" << 10 << QString();
        // The input has 27 characters and the result 67, as each of the ten ampersands grows from
        // one character to five (10 + 50 + 7).
        QTest::newRow("an escaped value that fits") << false << value << int(written.size()) << written;
        QTest::newRow("an escaped value too long") << false << value << int(written.size() - 1) << QString();
        // The input's 27 characters would fit into 30, but the escaped value alone takes 50, so
        // the limit is passed in the middle of a value.
        QTest::newRow("the value alone too long") << false << value << 30 << QString();
        QTest::newRow("nothing in nothing") << false << "<script>x</script>" << 0 << "";
        // The ampersand takes five characters and the line break four, so the sum is 1 + 5 + 1 + 4
        // + 1 = 12.
        QTest::newRow("text that fits") << true << "a&b\nc" << 12 << "a&amp;b<br>c";
        QTest::newRow("text a character longer") << true << "a&b\nc" << 11 << QString();
        // Two blanks with nothing around them become two &nbsp;, which makes 12 characters.
        QTest::newRow("blanks too long") << true << "  " << 11 << QString();
    }

    void stopsAtTheLengthGiven()
    {
        QFETCH(bool, plainText);
        QFETCH(QString, input);
        QFETCH(int, maxLength);
        QFETCH(QString, markup);
        // Set to the opposite of the expected answer, so that a call which leaves the flag
        // untouched fails in either case.
        bool over = !markup.isNull();
        const QString made =
            plainText ? PastedHtml::fromPlainText(input, maxLength, &over) : PastedHtml::clean(input, maxLength, &over);
        QCOMPARE(over, markup.isNull());
        QCOMPARE(made, markup);
        // QString compares a null string equal to an empty one, so the comparison above cannot
        // tell them apart and null has to be checked by itself.
        if (over)
            QVERIFY(made.isNull());
    }

    // A paste into a page gives its markup with its size, or refuses what
    // would take more than the room left, counted in bytes of UTF-8.
    void fitsAPasteIntoThePage_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("roomBytes");
        QTest::addColumn<QString>("markup");
        QTest::addColumn<bool>("tooLarge");

        // The markup <b>x</b> takes exactly 8 bytes, and filling the room to the last byte is
        // allowed; the next row has one byte less.
        QTest::newRow("html") << "<b>x</b>"
                              << "x" << qint64(8) << "<b>x</b>" << false;
        QTest::newRow("html a byte larger") << "<b>x</b>"
                                            << "x" << qint64(7) << QString() << true;
        // Too large as HTML is not made smaller by pasting the text instead.
        QTest::newRow("html larger, its text not") << "<b>xx</b>"
                                                   << "x" << qint64(8) << QString() << true;
        QTest::newRow("text") << QString() << "a\nb" << qint64(6) << "a<br>b" << false;
        // The é takes two bytes in UTF-8, so four of them need 8 bytes although the string has 4
        // characters.
        QTest::newRow("characters of two bytes") << QString() << "éééé" << qint64(8) << "éééé" << false;
        QTest::newRow("characters of two bytes, a byte larger")
            << QString() << "éééé" << qint64(7) << QString() << true;
        // A paste that comes to nothing needs no bytes, so it is not too large even with no room
        // left, nor with less than none as in the last row.
        QTest::newRow("nothing to show") << "<script>x</script>" << QString() << qint64(0) << QString() << false;
        QTest::newRow("a page already too large") << "<b>x</b>"
                                                  << "x" << qint64(-5) << QString() << true;
        QTest::newRow("nothing, on a page too large") << QString() << QString() << qint64(-5) << QString() << false;
    }

    void fitsAPasteIntoThePage()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QFETCH(qint64, roomBytes);
        QFETCH(QString, markup);
        QFETCH(bool, tooLarge);
        QMimeData data;
        // A null column leaves the format out of the clipboard altogether, which differs from
        // offering it empty: without HTML the text is what gets pasted.
        if (!html.isNull())
            data.setHtml(html);
        if (!text.isNull())
            data.setText(text);
        const PastedHtml::PageInsert insert = PastedHtml::forPage(&data, false, roomBytes);
        QCOMPARE(insert.markup, markup);
        QCOMPARE(insert.tooLarge, tooLarge);
        // A refused paste has null markup, so its size must be reported as 0 and not as the size
        // it would have had.
        QCOMPARE(insert.bytes, qint64(markup.toUtf8().size()));
    }

    // A value of 30 MB of ampersands would be five times as long written
    // again: the paste is refused early, without making 150 MB of markup;
    // and a picture too large for the room left is refused too.
    void refusesLargePastesEarly()
    {
        // The input of 30 MB is itself below this limit. Only the growth by escaping passes it, so
        // measuring the input alone would let the paste through.
        const qint64 pageLimit = 32 * 1024 * 1024;
        QMimeData ampersands;
        ampersands.setHtml(QStringLiteral("<p title=\"") + QString(30 * 1024 * 1024, QLatin1Char('&'))
                           + QStringLiteral("\">x</p>"));
        const PastedHtml::PageInsert refused = PastedHtml::forPage(&ampersands, false, pageLimit);
        QVERIFY(refused.tooLarge);
        QVERIFY(refused.markup.isEmpty());

        QImage red(3, 2, QImage::Format_RGB32);
        red.fill(Qt::red);
        QMimeData picture;
        picture.setImageData(red);
        const PastedHtml::PageInsert shown = PastedHtml::forPage(&picture, false, pageLimit);
        QVERIFY(!shown.tooLarge);
        QVERIFY(shown.markup.startsWith(QLatin1String("<img src=\"data:image/png;base64,")));
        // The size reported by the first call serves as the limit here: one byte less is refused,
        // the same number is accepted. This holds because the same image gives markup of the same
        // size each time.
        QVERIFY(PastedHtml::forPage(&picture, false, shown.bytes - 1).tooLarge);
        QVERIFY(!PastedHtml::forPage(&picture, false, shown.bytes).tooLarge);
    }

    void escapesPlainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("markup");
        // Double quotes stay as they are, since the result is used as text and not inside an
        // attribute.
        QTest::newRow("markup is text") << "<b>x</b> & \"y\""
                                        << "&lt;b&gt;x&lt;/b&gt; &amp; \"y\"";
        // All three kinds of line end count, and \r\n is one break, not two.
        QTest::newRow("lines") << "one\ntwo\r\nthree\rfour"
                               << "one<br>two<br>three<br>four";
        // A line end after the last line is kept as a break as well.
        QTest::newRow("empty lines") << "a\n\nb\n"
                                     << "a<br><br>b<br>";
        QTest::newRow("one blank") << "a b"
                                   << "a b";
        // HTML shows a run of ordinary blanks as one, so they alternate with &nbsp;: two become
        // "&nbsp; " and three "&nbsp; &nbsp;". No two ordinary blanks touch, and the line can
        // still wrap at those that remain.
        QTest::newRow("runs of blanks") << "a  b   c"
                                        << "a&nbsp; b&nbsp; &nbsp;c";
        // At the start and the end each blank becomes &nbsp;, because ordinary ones would not show
        // there.
        QTest::newRow("blanks at the ends") << " a  "
                                            << "&nbsp;a&nbsp;&nbsp;";
        // A run of tabs shares one span, whose white-space setting keeps the tabs from being shown
        // as a single blank.
        QTest::newRow("tabs") << "a\t\tb"
                              << "a<span style=\"white-space: pre;\">\t\t</span>b";
        // Built from a QChar because a char literal would end at the null character, and the "b"
        // would never reach the function.
        QTest::newRow("null characters") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << "ab";
    }

    void escapesPlainText()
    {
        QFETCH(QString, text);
        QFETCH(QString, markup);
        QCOMPARE(PastedHtml::fromPlainText(text), markup);
    }

    void choosesWhatTheClipboardHolds()
    {
        // Starts as true so that the first call, which takes the HTML, has to set it to false.
        bool fromText = true;
        QMimeData both;
        both.setHtml(QStringLiteral("<b>rich</b><script>x</script>"));
        both.setText(QStringLiteral("plain <text>"));
        QCOMPARE(PastedHtml::fromMimeData(&both, false, &fromText), QStringLiteral("<b>rich</b>"));
        QVERIFY(!fromText);
        // With the second argument true the text is taken although HTML is there too, and its
        // angle brackets are escaped.
        QCOMPARE(PastedHtml::fromMimeData(&both, true, &fromText), QStringLiteral("plain &lt;text&gt;"));
        QVERIFY(fromText);

        QMimeData text;
        text.setText(QStringLiteral("only text"));
        QCOMPARE(PastedHtml::fromMimeData(&text), QStringLiteral("only text"));

        QMimeData addresses;
        addresses.setUrls(
            {QUrl(QStringLiteral("https://example.org/a?b=1&c=2")), QUrl::fromLocalFile(QStringLiteral("/tmp/x"))});
        // Addresses count as text, one to a line. The last line is ended too, hence the trailing
        // <br>, and the ampersand in the query is escaped.
        QCOMPARE(PastedHtml::fromMimeData(&addresses, false, &fromText),
                 QStringLiteral("https://example.org/a?b=1&amp;c=2<br>file:///tmp/x<br>"));
        QVERIFY(fromText);

        // A picture goes into the page itself; so does one whose HTML names
        // it only by an address elsewhere.
        QImage red(3, 2, QImage::Format_RGB32);
        red.fill(Qt::red);
        QMimeData picture;
        picture.setImageData(red);
        picture.setHtml(QStringLiteral("<meta charset=\"utf-8\"><img src=\"https://example.org/red.png\">"));
        // Cleaning drops the picture from elsewhere and leaves the HTML with nothing to show, so
        // the image data is used instead. The flag is still true from the addresses and must be
        // set back.
        const QString markup = PastedHtml::fromMimeData(&picture, false, &fromText);
        QVERIFY(!fromText);
        static const QRegularExpression dataImage(
            QStringLiteral("^<img src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\">$"));
        const QRegularExpressionMatch match = dataImage.match(markup);
        QVERIFY2(match.hasMatch(), qPrintable(markup.left(80)));
        // Decoding the captured part back to a 3 by 2 picture shows that the address carries a
        // whole PNG, not merely something of the right form.
        QCOMPARE(QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG").size(), QSize(3, 2));
        // When text is asked for and the clipboard has none, the picture does not step in for it.
        QVERIFY(PastedHtml::fromMimeData(&picture, true).isNull());

        // Having no clipboard data at all is allowed and gives a null string.
        QVERIFY(PastedHtml::fromMimeData(nullptr).isNull());
        QVERIFY(PastedHtml::fromMimeData(&picture, true, &fromText).isNull());
        QVERIFY(!fromText);
    }
};

// The moc output is included after the class because the Q_OBJECT class is declared in this source
// and not in a header, and the generated code needs its full definition.
MERIDANE_TEST_MAIN(TestPastedHtml)
#include "tst_pastedhtml.moc"
