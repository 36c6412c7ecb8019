// The layout every exchange XML file shares, written as it goes, and the
// target file that takes its name only when complete.
#include "exchangefixture.h"
#include "failingiodevice.h"
#include "testmain.h"

#include "base/quotedtext.h"
#include "exchange/exportfile.h"
#include "exchange/xmlfilewriter.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
// The writer lives in an inner block, so it is already destroyed when the bytes are returned:
// whatever it does at its end is in the result. The buffer holds a pointer to the array and is
// therefore declared after it.
QByteArray written(const std::function<void(XmlFileWriter &)> &write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        XmlFileWriter xml(&buffer);
        write(xml);
    }
    return bytes;
}

// What a reader gets back from the text of the one "t" element.
QString readBack(const QByteArray &document)
{
    QXmlStreamReader reader(document);
    // Each call enters the next child element, so the search goes from the root down through first
    // children. In the documents tested here "t" is the root, and the first pass finds it.
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("t"))
            return reader.readElementText();
    }
    // A document in which no "t" is reached gives this text, which no row expects, so the failed
    // comparison prints the parser's own message.
    return QStringLiteral("<unread: %1>").arg(reader.errorString());
}
}

class TestXmlFileWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // For ordinary content the bytes are those of the toolkit's own writer
    // with automatic formatting, written into a string and saved as UTF-8.
    void layoutOfTheToolkitsWriter_data()
    {
        QTest::addColumn<QByteArray>("doctype");
        QTest::newRow("document type") << QByteArray("<!DOCTYPE xml>");
        QTest::newRow("none") << QByteArray();
    }
    void layoutOfTheToolkitsWriter()
    {
        QFETCH(QByteArray, doctype);
        // The sample mixes quotes, markup, an entity, a line feed, a tab and characters of two,
        // three and four bytes in UTF-8. Carriage returns and forbidden characters are left to
        // textReadsBackAsWritten().
        const QString text = QStringLiteral("Caf\u00e9 \"quoted\" <b>&amp;</b>\nsecond line\t\u263a \U0001F600");
        QString expected;
        {
            // Writing into a string, Qt's writer names no encoding in the XML declaration, and the
            // expected bytes need that form: with a device as target it would add one.
            QXmlStreamWriter qt(&expected);
            qt.setAutoFormatting(true);
            qt.setAutoFormattingIndent(4);
            qt.writeStartDocument();
            if (!doctype.isEmpty())
                qt.writeDTD(QString::fromLatin1(doctype));
            qt.writeStartElement(QStringLiteral("root"));
            qt.writeAttribute(QStringLiteral("format"), QStringLiteral("A \"b\" <c> & d"));
            qt.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
            qt.writeTextElement(QStringLiteral("title"), text);
            qt.writeTextElement(QStringLiteral("empty"), QString());
            qt.writeStartElement(QStringLiteral("outer"));
            qt.writeStartElement(QStringLiteral("inner"));
            qt.writeAttribute(QStringLiteral("id"), QStringLiteral("7"));
            qt.writeTextElement(QStringLiteral("value"), QStringLiteral("a::b"));
            qt.writeEndElement();
            qt.writeTextElement(QStringLiteral("after"), QStringLiteral("x"));
            qt.writeEndElement();
            qt.writeEndDocument();
        }
        const QByteArray ours = written([&](XmlFileWriter &xml) {
            xml.startDocument(doctype.isEmpty() ? nullptr : doctype.constData());
            xml.startElement(QLatin1String("root"));
            xml.attribute(QLatin1String("format"), u"A \"b\" <c> & d");
            xml.attribute(QLatin1String("version"), u"1.0");
            xml.textElement(QLatin1String("title"), text);
            xml.textElement(QLatin1String("empty"), QString());
            xml.startElement(QLatin1String("outer"));
            xml.startElement(QLatin1String("inner"));
            xml.attribute(QLatin1String("id"), u"7");
            xml.textElement(QLatin1String("value"), u"a::b");
            xml.endElement();
            xml.textElement(QLatin1String("after"), u"x");
            // Here "outer" and "root" are both still open and endDocument() must close them, while
            // the toolkit's side ended "outer" itself. The bytes have to be equal all the same.
            xml.endDocument();
        });
        QCOMPARE(ours, expected.toUtf8());
    }

    // Where the toolkit's writer would lose text or write an element the
    // issue's layout does not have, the file keeps to the layout.
    void emptyElementsAndUnfinishedDocuments()
    {
        const QByteArray bytes = written([](XmlFileWriter &xml) {
            xml.startDocument();
            xml.startElement(QLatin1String("todos"));
            // Started and ended with nothing between: QXmlStreamWriter would shorten this to a
            // single self-closing tag, but the expected bytes have a start and an end tag.
            xml.startElement(QLatin1String("noproject"));
            xml.endElement();
            xml.startElement(QLatin1String("info"));
            xml.startElement(QLatin1String("metadata"));
            xml.endDocument(); // closes what is open
        });
        // Each level is indented by four blanks: "metadata" lies two levels below the root and
        // gets eight, and the end tag of "info" goes back to four. An element without children
        // keeps both tags on one line.
        QCOMPARE(bytes, QByteArray("<?xml version=\"1.0\"?>\n<todos>\n    <noproject></noproject>\n    <info>\n"
                                   "        <metadata></metadata>\n    </info>\n</todos>\n"));
    }

    // Text reads back as written; what XML cannot carry is left out.
    void textReadsBackAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("entities") << QStringLiteral("<p class=\"a\">&amp; &quot;</p>")
                                  << QStringLiteral("<p class=\"a\">&amp; &quot;</p>");
        // An XML reader turns a raw carriage return, alone or before a line feed, into a line
        // feed. This row therefore passes only if the writer puts out carriage returns as
        // character references.
        QTest::newRow("carriage returns") << QStringLiteral("one\r\ntwo\rthree") << QStringLiteral("one\r\ntwo\rthree");
        QTest::newRow("blanks kept") << QStringLiteral("  a \t b  \n") << QStringLiteral("  a \t b  \n");
        // The literals are split because a hex escape takes in every hex digit that follows:
        // "\x01b" would be the one character 0x1B. U+007F stays, as XML 1.0 allows it, while
        // U+0001 and U+001F are not allowed.
        QTest::newRow("control characters dropped")
            << QStringLiteral("a\x01" "b\x1f" "c\x7f" "d") << QStringLiteral("abc\x7f" "d");
        QTest::newRow("non-characters dropped") << QString::fromUtf16(u"a\uFFFEb\uFFFFc") << QStringLiteral("abc");
        // A literal cannot name a lone surrogate, so the text is put together from QChar values: a
        // high half with no low half after it, and a low half with no high half before it.
        QTest::newRow("lone surrogates dropped")
            << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00))
            << QStringLiteral("ab");
        QTest::newRow("surrogate pair kept") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F600");
    }
    void textReadsBackAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        const QByteArray bytes = written([&](XmlFileWriter &xml) {
            xml.startDocument();
            xml.textElement(QLatin1String("t"), text);
            xml.endDocument();
        });
        // The colons reach the helper function, which the local variable of the same name hides.
        // The next check then asks storable() for the same result without writing a document, so
        // what it gives and what the file holds cannot drift apart.
        QCOMPARE(::readBack(bytes), readBack);
        QCOMPARE(XmlFileWriter::storable(text), readBack);
    }

    // A text XML cannot carry whole refuses the document, naming the item
    // it belongs to and the character; texts it can carry refuse nothing.
    void whatXmlCannotCarryIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inAttribute");
        QTest::addColumn<QString>("refusal"); // empty: not refused
        QTest::newRow("a form feed in a page")
            << QStringLiteral("one\ftwo") << false
            << QStringLiteral("Page 2 of the entry \"Diary %2 of 1998\" holds a character that an XML file cannot "
                              "carry (U+000C, a form feed), so nothing was exported. Remove the character and export "
                              "again.");
        QTest::newRow("a vertical tab in an address")
            << QStringLiteral("http://a\v.example/") << true
            << QStringLiteral("Page 2 of the entry \"Diary %2 of 1998\" holds a character that an XML file cannot "
                              "carry (U+000B, a vertical tab), so nothing was exported. Remove the character and "
                              "export again.");
        QTest::newRow("half of a pair") << (QStringLiteral("a") + QChar(0xDC00)) << false
                                        << QStringLiteral("Page 2 of the entry \"Diary %2 of 1998\" holds a character "
                                                          "that an XML file cannot carry (U+DC00, half of a surrogate "
                                                          "pair), so nothing was exported. Remove the character and "
                                                          "export again.");
        QTest::newRow("what XML carries")
            << QStringLiteral("tab\t, line\n, return\r, \U0001F600, \u00a0, \u2028") << false << QString();
    }
    void whatXmlCannotCarryIsRefused()
    {
        QFETCH(QString, text);
        QFETCH(bool, inAttribute);
        QFETCH(QString, refusal);
        ExchangeStatus status;
        bool refused = false;
        written([&](XmlFileWriter &xml) {
            xml.startDocument();
            xml.startElement(QLatin1String("journal"));
            xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the entry \"%1\""), QStringLiteral("Diary"));
            xml.textElement(QLatin1String("title"), u"Diary");
            // The title itself contains "%2". Filling in the title first and the number afterwards
            // would turn "Diary %2 of 1998" into "Diary 2 of 1998"; the expected message has the
            // title unchanged. From here on this item takes the place of the one set before.
            xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "page %2 of the entry \"%1\""),
                        QStringLiteral("Diary %2 of 1998"), 2);
            xml.startElement(QLatin1String("page"));
            if (inAttribute)
                xml.attribute(QLatin1String("href"), text);
            xml.textElement(QLatin1String("content"), inAttribute ? QString() : text);
            // The row that expects no refusal must skip this, since the form feed would itself
            // cause one.
            if (!refusal.isEmpty()) {
                // Only the first is named.
                xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the entry \"%1\""), QStringLiteral("Later"));
                xml.textElement(QLatin1String("title"), u"Later\f");
            }
            xml.endDocument();
            refused = xml.refused(&status);
        });
        if (refusal.isEmpty()) {
            QVERIFY(!refused);
            QVERIFY(status.isOk());
            return;
        }
        QVERIFY(refused);
        QCOMPARE(status.code(), ExchangeStatus::Unwritable);
        QCOMPARE(QuotedText::withoutIsolates(status.text()), refusal);
    }

    // An XML reader replaces a raw tab, line feed or carriage return in an attribute value with a
    // blank. The test looks for the character references in the bytes first and then reads the
    // value back, to show that the references restore it.
    void attributesKeepTheirWhiteSpace()
    {
        const QByteArray bytes = written([](XmlFileWriter &xml) {
            xml.startDocument();
            xml.startElement(QLatin1String("t"));
            xml.attribute(QLatin1String("href"), u"a\tb\nc\rd \"e\"");
            xml.endDocument();
        });
        QVERIFY(bytes.contains("href=\"a&#9;b&#10;c&#13;d &quot;e&quot;\""));
        QXmlStreamReader reader(bytes);
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.attributes().value(QLatin1String("href")).toString(), QStringLiteral("a\tb\nc\rd \"e\""));
    }

    // A device that stops taking bytes is noticed.
    void aFailingDeviceIsAnError()
    {
        FailingIODevice device(10);
        device.open(QIODevice::WriteOnly);
        XmlFileWriter xml(&device);
        xml.startDocument();
        // None of the calls is checked on its own: the writer can be called on after a failure,
        // and the error is asked for once, at the end.
        xml.textElement(QLatin1String("t"), QString(1000, QLatin1Char('x')));
        xml.endDocument();
        QVERIFY(xml.hasError());
    }

    // The target keeps its old content until the new one is complete.
    void theTargetTakesItsNameOnlyWhenComplete()
    {
        const QString folder = ExchangeFixture::freshFolder();
        const QString path = folder + QStringLiteral("/out.xml");
        QVERIFY(ExchangeFixture::writeAll(path, "old"));
        ExchangeStatus status;
        {
            ExportFile file;
            QVERIFY(file.open(path, &status));
            // True passed to commit() reports a failed write: the call must return false with
            // WriteFailed and leave the target alone.
            file.device()->write("new, but failed");
            QVERIFY(!file.commit(true, &status));
            QCOMPARE(status.code(), ExchangeStatus::WriteFailed);
        }
        {
            ExportFile file;
            QVERIFY(file.open(path, &status));
            file.device()->write("abandoned");
        }
        QCOMPARE(ExchangeFixture::readAll(path), QByteArray("old"));
        // Hidden files are listed too, so a temporary file left over from the failed or the
        // abandoned attempt would show up beside out.xml.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.xml")});
        {
            ExportFile file;
            QVERIFY(file.open(path, &status));
            file.device()->write("new");
            QVERIFY(file.commit(false, &status));
        }
        QCOMPARE(ExchangeFixture::readAll(path), QByteArray("new"));

        // One object serves the three attempts, as a failed open() leaves it free for another. The
        // code is compared for the missing folder only.
        ExportFile missing;
        QVERIFY(!missing.open(folder + QStringLiteral("/no/such/folder/out.xml"), &status));
        QCOMPARE(status.code(), ExchangeStatus::CannotOpen);
        QVERIFY(!missing.open(folder, &status)); // a folder is no file
        QVERIFY(!missing.open(QString(), &status));
    }
};

MERIDANE_TEST_MAIN(TestXmlFileWriter)
#include "tst_xmlfilewriter.moc"
