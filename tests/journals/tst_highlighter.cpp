// The HTML source highlighter colours tags, attributes, values, comments,
// entities and DOCTYPE declarations, line by line, carrying its state over
// line ends.
#include "testmain.h"

#include "journals/highlighter.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

class TestHighlighter : public QObject
{
    Q_OBJECT

    // The colour of each construct, by its number.
    static QColor constructColour(int construct)
    {
        static const QColor colours[] = {QColor(192, 192, 192), QColor(128, 128, 128), QColor(136, 18, 128),
                                         QColor(35, 110, 37),   QColor(153, 69, 0),    QColor(36, 36, 170)};
        return colours[construct];
    }

    // One character per character of the line: the construct number whose
    // colour it has, "." when it has none, "?" for any other format.
    static QString mask(const QTextBlock &block)
    {
        QString result(block.length() - 1, QLatin1Char('.'));
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            QChar mark = QLatin1Char('?');
            for (int construct = 0; construct <= 5; ++construct) {
                if (range.format.foreground().color() == constructColour(construct)
                    && range.format.properties().size() == 1)
                    mark = QLatin1Char(char('0' + construct));
            }
            for (int i = range.start; i < range.start + range.length; ++i) {
                if (result.at(i) != QLatin1Char('.'))
                    result[i] = QLatin1Char('!'); // two formats on one character
                else
                    result[i] = mark;
            }
        }
        return result;
    }

    static QStringList masks(QTextDocument &document)
    {
        QStringList list;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            list << mask(block);
        return list;
    }

private Q_SLOTS:
    void colours_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("paragraph") << QStringList{"<p>word</p>"} << QStringList{"222....2222"};
        QTest::newRow("double-quoted value")
            << QStringList{"<a href=\"x.htm\">"} << QStringList{"22.44444.555555."};
        QTest::newRow("single-quoted value") << QStringList{"<a href='x'>"} << QStringList{"22.44444.55."};
        QTest::newRow("unquoted value") << QStringList{"<td width=50>"} << QStringList{"222.44444455."};
        QTest::newRow("unquoted value before a slash")
            << QStringList{"<br class=a/>"} << QStringList{"222.4444445.."};
        QTest::newRow("blanks around the equals sign")
            << QStringList{"<a b = \"c\">"} << QStringList{"22.444..55."};
        QTest::newRow("attribute without value") << QStringList{"<input checked>x"}
                                                 << QStringList{"222222.44444444."};
        QTest::newRow("entity") << QStringList{"a &amp; b"} << QStringList{"..11111.."};
        QTest::newRow("ampersand without semicolon") << QStringList{"a & b"} << QStringList{"..111"};
        QTest::newRow("doctype in mixed case")
            << QStringList{"<!doctype html>x"} << QStringList{"000000000000000."};
        QTest::newRow("comment over three lines")
            << QStringList{"a <!-- one", "two", "three --> <b>"}
            << QStringList{"..33333333", "333", "333333333.222"};
        QTest::newRow("shortest comment") << QStringList{"<!-->x"} << QStringList{"33333."};
        QTest::newRow("line ending in a tag opening") << QStringList{"text <", "p>after"}
                                                      << QStringList{".....2", "22....."};
        QTest::newRow("tag over two lines")
            << QStringList{"<img src=\"a.png\"", "alt=\"A\">x"}
            << QStringList{"2222.4444.555555", "4444.55.."};
        QTest::newRow("unclosed value ends with its line")
            << QStringList{"<a title=\"one", "two\">x"} << QStringList{"22.444444.555", "44444."};
        QTest::newRow("empty line passes the state on")
            << QStringList{"<!-- a", "", "b -->"} << QStringList{"333333", "", "33333"};
        QTest::newRow("closing tag with blanks") << QStringList{"< /p >"} << QStringList{"2..444"};
    }
    void colours()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        QTextDocument document;
        document.setPlainText(lines.join(QLatin1Char('\n')));
        auto *highlighter = new Highlighter(&document);
        highlighter->rehighlight();
        QCOMPARE(highlighter->parent(), &document);
        QCOMPARE(masks(document), expected);
    }

    void followingLinesAreColouredAgainWhenAnOpeningChanges()
    {
        QPlainTextEdit view;
        view.setPlainText(QStringLiteral("start\nmiddle\nend"));
        QTextDocument &document = *view.document();
        new Highlighter(&document);
        QTest::qWait(20); // the first colouring runs from the event loop
        QCOMPARE(masks(document), (QStringList{".....", "......", "..."}));

        QTextCursor cursor(document.firstBlock());
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral(" <!--"));
        QCOMPARE(masks(document), (QStringList{"......3333", "333333", "333"}));

        cursor.insertText(QStringLiteral(" -->"));
        QCOMPARE(masks(document), (QStringList{"......33333333", "......", "..."}));
    }
};

MERIDANE_TEST_MAIN(TestHighlighter)
#include "tst_highlighter.moc"
