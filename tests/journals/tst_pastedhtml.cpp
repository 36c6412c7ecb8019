// What a paste puts into a page: the clipboard's HTML written anew with only
// the markup of formatted text, and plain text escaped with its lines and
// blanks kept.
#include "testmain.h"

#include "journals/pastedhtml.h"

#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

class TestPastedHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsOnlyTextMarkup_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("cleaned");

        QTest::newRow("formatting") << "<p>a <b>bold</b> and <i>italic</i><br>line</p>"
                                    << "<p>a <b>bold</b> and <i>italic</i><br>line</p>";
        QTest::newRow("document around the fragment")
            << "<html><head><meta charset=\"utf-8\"><title>T</title></head><body><!--StartFragment--><p>Q7</p>"
               "<!--EndFragment--></body></html>"
            << "<p>Q7</p>";
        QTest::newRow("style sheet and link")
            << "<html><head><style>p{color:red}</style><link rel=\"stylesheet\" "
               "href=\"http://127.0.0.1:8765/link-css\"></head><body><p>Q7</p></body></html>"
            << "<p>Q7</p>";
        QTest::newRow("script") << "<p>a</p><script>alert('</p>')</script><p>b</p>"
                                << "<p>a</p><p>b</p>";
        QTest::newRow("script end in a string") << "<script>x = '<script>'</SCRIPT >c"
                                                << "c";
        QTest::newRow("frames and objects")
            << "<iframe src=\"x\">in</iframe><object data=\"x\">fallback</object><embed src=\"x\">d"
            << "fallbackd";
        QTest::newRow("event handlers") << "<p onclick=\"x()\" ONMOUSEOVER='y()' title=\"t\">a</p>"
                                        << "<p title=\"t\">a</p>";
        QTest::newRow("script address")
            << "<a href=\"javascript:alert(1)\">a</a><a href=\" JaVa&#x09;Script&#58;x\">b</a>"
               "<a href=\"java\nscript:x\">c</a><a href=\"vbscript:x\">d</a>"
            << "<a>a</a><a>b</a><a>c</a><a>d</a>";
        QTest::newRow("links kept")
            << "<a href=\"https://example.org/?a=1&amp;b=2\">w</a><a href=\"mailto:x@example.org\">m</a>"
               "<a href=\"#top\" name=\"n\">t</a>"
            << "<a href=\"https://example.org/?a=1&amp;b=2\">w</a><a href=\"mailto:x@example.org\">m</a>"
               "<a href=\"#top\" name=\"n\">t</a>";
        QTest::newRow("pictures")
            << "<img src=\"http://example.org/a.png\"><img src=\"file:///tmp/b.png\" alt=\"b\">"
               "<img src=\"data:image/png;base64,AAAA\"><img src=\"data:text/html,x\"><img>"
            << "<img src=\"file:///tmp/b.png\" alt=\"b\"><img src=\"data:image/png;base64,AAAA\">";
        QTest::newRow("style attributes")
            << "<span style=\"color: red\">a</span><span style=\"background: URL(http://x/y.png)\">b</span>"
               "<span style=\"background: u\\72 l(x)\">c</span><span style=\"x: &#117;rl(y)\">d</span>"
            << "<span style=\"color: red\">a</span><span>b</span><span>c</span><span>d</span>";
        QTest::newRow("drawings and templates")
            << "<svg><style>p{}</style><text>no</text></svg>a<math><mi>x</mi></math>b<template><p>t</p></template>c"
            << "abc";
        QTest::newRow("form controls")
            << "<form action=\"http://x/\"><input value=\"v\"><button>press</button><textarea>t</textarea></form>"
            << "press";
        QTest::newRow("base and meta") << "<base href=\"http://x/\"><meta http-equiv=\"refresh\" content=\"0\">a"
                                       << "a";
        QTest::newRow("quoted '>' in an attribute") << "<p title=\"a > b\" class='c\"d'>x</p>"
                                                    << "<p title=\"a &gt; b\" class=\"c&quot;d\">x</p>";
        QTest::newRow("unquoted and bare attributes") << "<td colspan=2 nowrap>x</td>"
                                                      << "<td colspan=\"2\" nowrap=\"\">x</td>";
        QTest::newRow("stray angle brackets") << "1 < 2 > 0 <3 <>"
                                              << "1 &lt; 2 > 0 &lt;3 &lt;>";
        QTest::newRow("text references stay") << "<p>&lt;script&gt; &amp; &eacute;</p>"
                                              << "<p>&lt;script&gt; &amp; &eacute;</p>";
        QTest::newRow("unknown references in attributes") << "<p title=\"&eacute;&amp;&#233;&#xE9;\">x</p>"
                                                          << "<p title=\"&amp;eacute;&amp;éé\">x</p>";
        QTest::newRow("comments and doctype") << "<!DOCTYPE html><!-- <p>no</p> --><!---->a<?xml x?>b<![CDATA[c]]>d"
                                              << "abd";
        QTest::newRow("tag cut off at the end") << "a<p title=\"x"
                                                << "a";
        QTest::newRow("unknown elements keep their text") << "<custom-tag x=\"1\">in</custom-tag><blink>b</blink>"
                                                          << "inb";
        QTest::newRow("plaintext swallows the rest") << "a<plaintext><p>b</p>"
                                                     << "a";
        QTest::newRow("end tags of empty elements") << "a<br/>b</br><hr />c"
                                                    << "a<br>b<hr>c";
    }

    void keepsOnlyTextMarkup()
    {
        QFETCH(QString, html);
        QFETCH(QString, cleaned);
        QCOMPARE(PastedHtml::clean(html), cleaned);
    }

    void escapesPlainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("markup");
        QTest::newRow("markup is text") << "<b>x</b> & \"y\""
                                        << "&lt;b&gt;x&lt;/b&gt; &amp; \"y\"";
        QTest::newRow("lines") << "one\ntwo\r\nthree\rfour"
                               << "one<br>two<br>three<br>four";
        QTest::newRow("empty lines") << "a\n\nb\n"
                                     << "a<br><br>b<br>";
        QTest::newRow("one blank") << "a b"
                                   << "a b";
        QTest::newRow("runs of blanks") << "a  b   c"
                                        << "a&nbsp; b&nbsp; &nbsp;c";
        QTest::newRow("blanks at the ends") << " a  "
                                            << "&nbsp;a&nbsp;&nbsp;";
        QTest::newRow("tabs") << "a\t\tb"
                              << "a<span style=\"white-space: pre;\">\t\t</span>b";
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
        bool fromText = true;
        QMimeData both;
        both.setHtml(QStringLiteral("<b>rich</b><script>x</script>"));
        both.setText(QStringLiteral("plain <text>"));
        QCOMPARE(PastedHtml::fromMimeData(&both, false, &fromText), QStringLiteral("<b>rich</b>"));
        QVERIFY(!fromText);
        QCOMPARE(PastedHtml::fromMimeData(&both, true, &fromText), QStringLiteral("plain &lt;text&gt;"));
        QVERIFY(fromText);

        QMimeData text;
        text.setText(QStringLiteral("only text"));
        QCOMPARE(PastedHtml::fromMimeData(&text), QStringLiteral("only text"));

        QMimeData addresses;
        addresses.setUrls(
            {QUrl(QStringLiteral("https://example.org/a?b=1&c=2")), QUrl::fromLocalFile(QStringLiteral("/tmp/x"))});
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
        const QString markup = PastedHtml::fromMimeData(&picture, false, &fromText);
        QVERIFY(!fromText);
        static const QRegularExpression dataImage(
            QStringLiteral("^<img src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\">$"));
        const QRegularExpressionMatch match = dataImage.match(markup);
        QVERIFY2(match.hasMatch(), qPrintable(markup.left(80)));
        QCOMPARE(QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG").size(), QSize(3, 2));
        QVERIFY(PastedHtml::fromMimeData(&picture, true).isNull());

        QVERIFY(PastedHtml::fromMimeData(nullptr).isNull());
        QVERIFY(PastedHtml::fromMimeData(&picture, true, &fromText).isNull());
        QVERIFY(!fromText);
    }
};

MERIDANE_TEST_MAIN(TestPastedHtml)
#include "tst_pastedhtml.moc"
