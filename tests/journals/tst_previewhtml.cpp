// What a preview shows of a page: short pages whole, long ones cut where the
// text may be (never inside a tag, a reference or a character), with a line
// that says the rest is in the entry; and never more than a view lays out
// at once: long runs without a blank broken invisibly, the text, the
// elements and the nested tables taken up to a bound.
#include "testmain.h"

#include "journals/previewhtml.h"

#include <QRegularExpression>

namespace {

const QString kNote =
    QStringLiteral("<p><i>The preview shows the beginning of this page. Open the entry to read all of it.</i></p>");

// The preview without its invisible breaks and the closing note: the part
// of the page it shows.
QString shownPart(QString preview)
{
    if (preview.endsWith(kNote))
        preview.chop(kNote.size());
    return preview.remove(PreviewHtml::kRunBreak);
}

// The text of the HTML, tags taken out.
QString textOf(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return QString(html).remove(tag);
}

// The longest run of the text with no blank and no break in it.
qsizetype longestRun(const QString &text)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() || c == PreviewHtml::kRunBreak ? 0 : run + 1;
        longest = qMax(longest, run);
    }
    return longest;
}

QString letters(qsizetype count)
{
    QString run(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        run[i] = QLatin1Char(char('a' + i % 26));
    return run;
}

} // namespace

class TestPreviewHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cutsWhereTheTextMayBeCut_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shown"); // the part of the page shown
        QTest::newRow("short page whole") << "<p>one</p>" << 10 << "<p>one</p>";
        QTest::newRow("in the text") << "<p>one</p><p>two</p><p>three</p>" << 15 << "<p>one</p><p>tw";
        QTest::newRow("limit on a tag") << "<p>one</p><p>two</p>" << 10 << "<p>one</p>";
        QTest::newRow("inside a tag: after it") << "<p class=\"x\">one</p><p>two</p>" << 5 << "<p class=\"x\">";
        QTest::newRow("inside a tag whose quotes hold >")
            << "<p title=\"a > b\">one</p>" << 12 << "<p title=\"a > b\">";
        QTest::newRow("inside a comment: after it")
            << "<p>a</p><!-- <p>b</p> --><p>c</p>" << 12 << "<p>a</p><!-- <p>b</p> -->";
        QTest::newRow("inside a style sheet: after it")
            << "<style>p { x: '<b>'; }</style><p>text</p>" << 10 << "<style>p { x: '<b>'; }</style>";
        QTest::newRow("inside a comment that never ends: before it") << "<p>a</p><!-- <p>b</p>" << 12 << "<p>a</p>";
        QTest::newRow("no tag after the limit") << "<p>one two three" << 8 << "<p>one t";
        QTest::newRow("a run without a blank, no tag in it")
            << "<p>" + letters(100) + "</p>" << 50 << "<p>" + letters(47);
        QTest::newRow("inside a reference") << "<p>a &amp; b and more" << 7 << "<p>a ";
        QTest::newRow("after a whole reference") << "<p>a &amp; b and more" << 12 << "<p>a &amp; b";
        QTest::newRow("inside a character pair") << QStringLiteral("<p>ab\U0001F600cd") << 6 << "<p>ab";
        QTest::newRow("before a combining mark") << QStringLiteral("<p>abe\u0301cd") << 6 << "<p>ab";
        QTest::newRow("inside a flag") << QStringLiteral("<p>\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7x") << 9
                                       << QStringLiteral("<p>\U0001F1E9\U0001F1EA");
    }
    void cutsWhereTheTextMayBeCut()
    {
        QFETCH(QString, page);
        QFETCH(int, limit);
        QFETCH(QString, shown);
        QCOMPARE(PreviewHtml::cutPoint(page, limit), shown.size());
        const QString preview = PreviewHtml::pagePreview(page, limit);
        QVERIFY(preview.startsWith(shown));
        if (shown == page)
            QCOMPARE(preview, page);
        else
            QCOMPARE(preview.mid(shown.size()), kNote);
    }

    // A run of characters without a blank gets an invisible break every
    // kMaxUnbrokenRun characters, never inside a reference, a character
    // pair or before a combining mark, and the preview lays out no more
    // than its budget: the beginning of the page, whatever its length.
    void breaksLongRunsAndBoundsThem_data()
    {
        QTest::addColumn<QString>("unit"); // repeated without a blank
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("breaksAt"); // where in a unit a break may stand
        QTest::newRow("600,000 letters") << "x" << 600000 << QList<int>{0};
        QTest::newRow("2.5 MiB of letters") << "x" << 5 * 512 * 1024 << QList<int>{0};
        QTest::newRow("no-break spaces") << "&nbsp;a" << 300000 << QList<int>{0, 6};
        QTest::newRow("letters with combining marks") << QStringLiteral("e\u0301") << 300000 << QList<int>{0};
        QTest::newRow("emoji") << QStringLiteral("\U0001F600") << 300000 << QList<int>{0};
        QTest::newRow("Cyrillic letters and emoji") << QStringLiteral("\u0416\U0001F600") << 300000 << QList<int>{0, 1};
        QTest::newRow("flags") << QStringLiteral("\U0001F1E9\U0001F1EA") << 300000 << QList<int>{0};
        QTest::newRow("a family of joined emoji")
            << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467") << 100000 << QList<int>{0};
    }
    void breaksLongRunsAndBoundsThem()
    {
        QFETCH(QString, unit);
        QFETCH(int, count);
        QFETCH(QList<int>, breaksAt);
        const QString page = QStringLiteral("<p>") + unit.repeated(count) + QStringLiteral("</p>");
        const QString preview = PreviewHtml::pagePreview(page);
        QVERIFY(preview.endsWith(kNote));
        const QString shown = shownPart(preview);
        QVERIFY(page.startsWith(shown));
        const QString part = shown.mid(3);
        QCOMPARE(part.size() % unit.size(), 0);
        // Every break stands between a unit's characters that stand alone.
        qsizetype breaks = 0;
        for (qsizetype i = 0; i < preview.size() - kNote.size(); ++i) {
            if (preview.at(i) != PreviewHtml::kRunBreak)
                continue;
            const qsizetype inPage = i - breaks++;
            QVERIFY2(breaksAt.contains(int((inPage - 3) % unit.size())), qPrintable(QString::number(inPage)));
        }
        QVERIFY(breaks > 0);
        // The view may wrap it, and lays out a bounded part of it.
        const qsizetype longest = longestRun(textOf(preview));
        QVERIFY2(longest <= 2 * PreviewHtml::kMaxUnbrokenRun * unit.size(), qPrintable(QString::number(longest)));
        QVERIFY(part.size() / unit.size() <= PreviewHtml::kLayoutBudget);
        QVERIFY(part.size() <= PreviewHtml::kWholePageLimit);
        QVERIFY(part.size() / unit.size() >= PreviewHtml::kLayoutBudget / (2 * PreviewHtml::kComplexCost * 8));
    }

    // A page of words is not touched: no break goes into it.
    void leavesWordsAlone()
    {
        const QString page =
            QStringLiteral("<p>the river ran high after the rain, and a word of %1 letters</p>").arg(letters(200));
        QCOMPARE(PreviewHtml::pagePreview(page), page);
    }

    // Markup that costs the view more than its length says is taken up to
    // the budget: every element, and twice for every table around it.
    void boundsWhatTheMarkupCosts_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("element"); // counted in the preview
        QTest::addColumn<int>("most");
        const int tags = int(PreviewHtml::kLayoutBudget / PreviewHtml::kTagCost);
        QTest::newRow("formats in one paragraph")
            << QStringLiteral("<b>x</b><i>y</i>").repeated(40000) << "<b>" << tags / 2;
        QTest::newRow("short paragraphs") << QStringLiteral("<p>x</p>").repeated(40000) << "<p>" << tags;
        QTest::newRow("lines") << QStringLiteral("word<br>").repeated(40000) << "<br>" << tags;
        QTest::newRow("rows of a table") << QStringLiteral("<table>")
                                                + QStringLiteral("<tr><td>x</td></tr>").repeated(20000)
                                                + QStringLiteral("</table>")
                                         << "<tr>" << tags / 4;
        QString nested;
        for (int i = 0; i < 40; ++i)
            nested = QStringLiteral("<table><tr><td>%1</td></tr></table>")
                         .arg(nested.isEmpty() ? QStringLiteral("x") : nested);
        QTest::newRow("tables nested 40 deep") << nested << "<table>" << 12;
    }
    void boundsWhatTheMarkupCosts()
    {
        QFETCH(QString, page);
        QFETCH(QString, element);
        QFETCH(int, most);
        const QString preview = PreviewHtml::pagePreview(page);
        QVERIFY(preview.endsWith(kNote));
        const QString shown = shownPart(preview);
        QVERIFY(page.startsWith(shown));
        QVERIFY2(shown.count(element) <= most, qPrintable(QString::number(shown.count(element))));
        QVERIFY(shown.count(element) >= 1);
    }

    // A page of ordinary paragraphs shows its beginning: many paragraphs,
    // cut inside the text where the budget ends.
    void showsTheBeginningOfALongPage()
    {
        const QString paragraph = QStringLiteral("<p class=\"entry\">morning river walk garden coffee letter friend "
                                                 "train window rain quiet city evening book music market</p>\n");
        const QString page = paragraph.repeated(50000);
        const QString preview = PreviewHtml::pagePreview(page);
        QVERIFY(preview.endsWith(kNote));
        const QString shown = shownPart(preview);
        QCOMPARE(preview, shown + kNote);
        QVERIFY(page.startsWith(shown));
        QVERIFY(shown.size() <= PreviewHtml::kWholePageLimit);
        QVERIFY(textOf(shown).size() >= PreviewHtml::kLayoutBudget / 2);
    }
};

MERIDANE_TEST_MAIN(TestPreviewHtml)
#include "tst_previewhtml.moc"
