// The timeline page and its entry filter: the page's fixed pieces and bands
// at every zoom level, entries from the journal map in id order with English
// start dates, records of the listed templates, escaping of every writer
// text, the filter's tag, category and date rules, writing the page and
// laying its scripts and images beside it.
#include "analysisfixture.h"
#include "freshcache.h"
#include "testenvironment.h"
#include "testmain.h"

#include "analysis/timelineassets.h"
#include "analysis/timelinepage.h"
#include "analysis/utilfilters.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

using namespace AnalysisFixture;

namespace {

// Builds the element expected for a journal entry, for exact comparison, so the spaces and line
// breaks matter. The title and summary must be passed already escaped. A record's element differs
// after the title, with "'>\n " where an entry has "'> \n", so the tests on records spell theirs
// out.
QString eventOf(const QString &start, const QString &title, const QString &summary)
{
    return QStringLiteral("<div class='event' \n start='") + start + QStringLiteral("' \n  title='") + title
           + QStringLiteral("'> \n") + summary + QStringLiteral("\n</div>\n");
}

// The page's event elements, in order.
QStringList events(const QString &page)
{
    QStringList found;
    qsizetype at = page.indexOf(QLatin1String("<div class='event'"));
    while (at >= 0) {
        // The 8 is the length of the closing text: a line break, the six characters of the closing
        // tag and another line break. The slice therefore ends just past the element, and the next
        // search starts there.
        const qsizetype end = page.indexOf(QLatin1String("\n</div>\n"), at) + 8;
        found << page.mid(at, end - at);
        at = page.indexOf(QLatin1String("<div class='event'"), end);
    }
    return found;
}

// Gives a null string when the file can't be opened. QString treats null and empty as equal, so
// comparing with an empty text would not tell a missing file from an empty one.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Makes the parent folders first, because QFile creates a file but no folder. An existing file is
// emptied by the open. The result is true only when the whole of the bytes was accepted.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A PNG chunk: length, type, data and the CRC over type and data.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    // PNG uses the reflected CRC-32: the register starts with all bits set, takes each byte at its
    // low end and is inverted at the close.
    quint32 crc = 0xffffffffu;
    for (const char byte : type + data) {
        // Plain char may be signed. Without the cast a byte from 0x80 up would be sign-extended
        // and also flip the upper 24 bits.
        crc ^= static_cast<unsigned char>(byte);
        // The subtraction makes a mask from the lowest bit: 1 gives 0xffffffff, so the polynomial
        // is applied, and 0 gives 0, so the step is a mere shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    // PNG stores its numbers with the highest byte first, so 13 becomes 00 00 00 0d. The size 4 is
    // given because such bytes may be zero and the array has no terminator.
    const auto bigEndian = [](quint32 value) {
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    };
    // The length counts the data alone, not the type or the CRC, so a chunk with n data bytes
    // takes n + 12 bytes in the file.
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc);
}

// A small image as Qt writes it (no colour profile), and the same image with
// a colour profile ("iCCP", as in the widget's bubble images) after its
// header, once or twice.
QByteArray plainPng()
{
    // The image's content hardly matters; the tests need a well-formed PNG whose bytes they can
    // cut and join.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray pngWithProfile(int profiles = 1)
{
    const QByteArray plain = plainPng();
    // That makes 33: the 12 are the length, type and CRC around IHDR's data. A profile chunk has
    // to stand before the image data, and straight after the header is such a place.
    const qsizetype afterHeader = 8 + 12 + 13; // signature, then IHDR with its 13 bytes
    // The data of an iCCP chunk is a name, a zero byte, a compression method (0) and a zlib
    // stream. The name has 21 characters, hence 23 with the two zeros, and the size must be given
    // or the array would stop at the first zero. qCompress() puts its own four-byte length before
    // the zlib stream, which mid(4) drops. The profile itself is only 200 letters p.
    const QByteArray profile =
        pngChunk("iCCP", QByteArray("Photoshop ICC profile\0\0", 23) + qCompress(QByteArray(200, 'p')).mid(4));
    QByteArray withProfile = plain.left(afterHeader);
    for (int i = 0; i < profiles; ++i)
        withProfile += profile;
    return withProfile + plain.mid(afterHeader);
}

// A stand-in for /usr/share/javascript with the files the page needs.
QString fakeSystemFolder()
{
    // Each file holds its own relative path after "// ", so a test can tell from a laid file which
    // source it was copied from. This holds for close-button.png too, which is therefore no real
    // image.
    const QString root = TestEnvironment::newTempPath(QStringLiteral("javascript"));
    for (const char *file :
         {"timeline_ajax/simile-ajax-api.js", "timeline_ajax/simile-ajax-bundle.js",
          "timeline_ajax/images/close-button.png", "timeline_js/timeline-api.js", "timeline_js/timeline-bundle.js",
          "timeline_js/scripts/l10n/en/timeline.js", "jquery/jquery.min.js"})
        writeFile(root + QLatin1Char('/') + QLatin1String(file), QByteArray("// ") + file);
    return root;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row and fetches its columns by name.
class TestTimelinePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, even when a check failed and
    // left the function early. The German default locale set by one test therefore can't reach the
    // next.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    // With no template list the heading speaks of journal entries alone, and zero takes the
    // plural. The start and end of the page are compared to the character, double spaces included.
    void anEmptyJournalGivesTheBandsAndNoEvent()
    {
        FreshCache cache;
        UtilFilters filter;
        TimelinePage::Counts counts;
        const QString page = TimelinePage::build(5, filter, nullptr, &counts);
        QVERIFY(page.startsWith(QLatin1String("<html>\n<head>\n <meta http-equiv='Content-Security-Policy'")));
        QVERIFY(page.contains(QLatin1String("</head>\n<body>\n<b>Journal Timeline</b> "
                                            "(0 Journal Entries)<div id='my-timeline'")));
        QVERIFY(page.endsWith(QLatin1String("             </div> \n</div><br>\n<div style='font-size:x-small'>To "
                                            "move the timeline, either hold and drag your mouse over the appropriate "
                                            "section  or double click on the date point to which you wish to "
                                            "scroll.</div>  </body>\n</html>")));
        QCOMPARE(page.count(QLatin1String("<div class='bandeau'")), 3);
        QVERIFY(events(page).isEmpty());
        QCOMPARE(counts.journals, 0);
        QCOMPARE(counts.templatesFound, 0);
    }

    void theHeadLoadsTheWidgetThenThePageScripts()
    {
        FreshCache cache;
        const QString page = TimelinePage::build(5, UtilFilters(), nullptr);
        // The policy comes first, before anything that could run; the
        // widget's bundle keeps the jQuery loaded before it; the page's own
        // copy comes after it.
        const QStringList order{
            QStringLiteral(
                "<meta http-equiv='Content-Security-Policy' content=\"script-src file:; object-src 'none'\">"),
            QStringLiteral("<script src='jquery-1.3.2.min.js'"),
            QStringLiteral("<script src='timeline_ajax/simile-ajax-api.js?bundle=true'"),
            QStringLiteral("<script src='timeline_js/timeline-api.js?bundle=true'"),
            QStringLiteral("<script src='jquery-1.3.2.min.js'"),
            QStringLiteral("<script src='jq-timeline.js'")};
        // Each search begins after the piece found before. That is what makes the second jQuery
        // entry in the list mean a second script element: searching from the start again would
        // find the first one twice.
        qsizetype at = 0;
        for (const QString &piece : order) {
            const qsizetype found = page.indexOf(piece, at);
            QVERIFY2(found >= 0, qPrintable(piece));
            at = found + piece.size();
        }
        // The last piece ends before the head closes, so the whole sequence lies within the head.
        QVERIFY(at < page.indexOf(QLatin1String("</head>")));
        // The page itself holds no script: every script element names a file,
        // and no element carries an event handler.
        QCOMPARE(page.count(QLatin1String("<script")), page.count(QLatin1String("<script src='")));
        // A closing tag directly after the end of an opening tag means an empty element. Together
        // with the count before it, this rules out a script with text of its own.
        QCOMPARE(page.count(QLatin1String("<script")), page.count(QLatin1String("></script>")));
        // The resize function lives in jq-timeline.js. The policy admits scripts from files only,
        // so a handler written as an attribute would not run.
        QVERIFY(!page.contains(QLatin1String("onresize"), Qt::CaseInsensitive));
    }

    void theBandsFollowTheZoomLevel_data()
    {
        // The index counts from 0, so level 1 is index 0 and level 12 is index 11. Index 12
        // expects the same widths as 11: a value past the end falls back to the last level.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("others");
        QTest::newRow("level 1") << 0 << 25 << 20;
        QTest::newRow("level 6") << 5 << 250 << 50;
        QTest::newRow("level 12") << 11 << 1400 << 160;
        QTest::newRow("beyond the last") << 12 << 1400 << 160;
    }
    void theBandsFollowTheZoomLevel()
    {
        QFETCH(int, index);
        QFETCH(int, first);
        QFETCH(int, others);
        FreshCache cache;
        const QString page = TimelinePage::build(index, UtilFilters(), nullptr);
        // The first band has its own month width, while the two overview bands share the second
        // number, so the second arg() fills both %2 markers. Index 5, for example, gives 250, 50
        // and 50. The percent signs in the widths are left alone because no digit follows them.
        const QString bands =
            QStringLiteral(
                "<div class='bandeau' \n             intervalPixels='%1' \n             intervalUnit='MONTH' "
                "\n             width='70%'> \n             </div> \n             <div class='bandeau' \n   "
                "          intervalPixels='%2' \n             intervalUnit='MONTH' \n             overview = "
                "'true' \n             width='20%'> \n             </div> \n             <div "
                "class='bandeau' \n             intervalPixels='%2' \n             intervalUnit='YEAR' \n   "
                "          overview = 'true' \n             width='10%'> \n             </div> \n")
                .arg(first)
                .arg(others);
        QVERIFY2(page.contains(bands), qPrintable(page));
    }

    void entriesComeFromTheJournalMapInIdOrder()
    {
        FreshCache cache;
        // Entry 2 has an unreadable date and is still expected on the page, with an empty start.
        // Entry 4 is stored but never asked for below, so it must be missing from both the events
        // and the count.
        QVERIFY(insertEntries({{3, "2010-01-01 00:00:00", "January", "cold", {}, {}},
                               {1, "2009-03-05 10:00:00", "Walk", "by the sea", {}, {}},
                               {2, "bad date", "Undated", "", {}, {}},
                               {4, "2009-12-31 23:59:59", "Not loaded", "", {}, {}}}));
        // Only what the cache holds: entries 1 to 3, not 4.
        for (int id : {3, 1, 2})
            QVERIFY(cache->getJournal(id));
        // The widget needs English month names whatever the user's language. German has another
        // name for March, so a page that used the default locale would fail on entry 1.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TimelinePage::Counts counts;
        const QString page = TimelinePage::build(5, UtilFilters(), nullptr, &counts);
        // The order is 1, 2, 3 although the entries were loaded as 3, 1, 2. The undated entry
        // keeps its place in the middle, which a sort by date would not give it.
        QCOMPARE(events(page),
                 QStringList({eventOf("Mar 05 2009 10:00:00", "Walk", "by the sea"), eventOf("", "Undated", ""),
                              eventOf("Jan 01 2010 00:00:00", "January", "cold")}));
        QCOMPARE(counts.journals, 3);
        QVERIFY(page.contains(QLatin1String("<b>Journal Timeline</b> (3 Journal Entries)")));
    }

    void writerTextIsEscaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("markup") << "<img src=x onerror=alert(1)>"
                                << "&lt;img src=x onerror=alert(1)&gt;";
        // The page puts its attribute values in single quotes, so an unescaped apostrophe would
        // end the title early.
        QTest::newRow("quotes") << "it's \"fine\""
                                << "it&#39;s &quot;fine&quot;";
        QTest::newRow("closing the block") << "</div><script>x()</script>"
                                           << "&lt;/div&gt;&lt;script&gt;x()&lt;/script&gt;";
        // The ampersand of an existing entity is escaped as well, so that the reader sees the text
        // as it was typed and not the character it stands for.
        QTest::newRow("entity") << "&amp; &lt;"
                                << "&amp;amp; &amp;lt;";
        QTest::newRow("plain") << "Plain words"
                               << "Plain words";
    }
    void writerTextIsEscaped()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(TimelinePage::escape(text), written);

        FreshCache cache;
        // The same text goes into each place a writer can fill: the entry's title and body here,
        // then the field name, the record's title and the field's value below.
        QVERIFY(insertEntry({1, "2009-03-05 10:00:00", text, text, {}, {}}));
        // The third value of a field marks it to be written into the event. The text field needs
        // it, or neither its name nor its value would appear.
        RcTemplate *tmpl = makeTemplate(QStringLiteral("Day"),
                                        {{Field::Date, QStringLiteral("When"), false}, {Field::Text, text, true}});
        QVERIFY(tmpl);
        QVERIFY(makeRecord(tmpl, text, QDateTime(QDate(2009, 3, 6), QTime(8, 0)), {{text, text}}));
        // The page takes entries only from those the cache holds, so they must be loaded before
        // build().
        cache->getAllJournals();
        const QList<int> templates{tmpl->getId()};
        const QStringList written_ = events(TimelinePage::build(5, UtilFilters(), &templates));
        QCOMPARE(written_.size(), 2);
        // The entry comes first and the record after it. In the record's body the field name and
        // the value are escaped separately, with the page's own equals sign and line break around
        // them.
        QCOMPARE(written_.at(0), eventOf("Mar 05 2009 10:00:00", written, written));
        QCOMPARE(written_.at(1), QStringLiteral("<div class='event' \n start='Mar 06 2009 08:00:00' \n  title='")
                                     + written + QStringLiteral("'>\n ") + written + QStringLiteral("=") + written
                                     + QStringLiteral(" <br>\n</div>\n"));
    }

    // A record's event lists its marked fields in template order as name=value, so Hidden and
    // Secret must not show. The value 70.50 keeps its last zero, as it was entered.
    void recordsOfTheListedTemplates()
    {
        FreshCache cache;
        QVERIFY(insertEntry({1, "2009-03-05 10:00:00", "Walk", "", {}, {}}));
        cache->getAllJournals();
        RcTemplate *weight = makeTemplate(QStringLiteral("Weight"), {{Field::Date, QStringLiteral("When"), false},
                                                                     {Field::Number, QStringLiteral("Kilos"), true},
                                                                     {Field::Number, QStringLiteral("Hidden"), false},
                                                                     {Field::Text, QStringLiteral("Note"), true},
                                                                     {Field::Text, QStringLiteral("Secret"), false}});
        RcTemplate *empty = makeTemplate(QStringLiteral("Empty"), {{Field::Date, QStringLiteral("When"), false}});
        QVERIFY(weight && empty);
        // Made later, dated earlier: records come in date order.
        QVERIFY(makeRecord(weight, QStringLiteral("Second"), QDateTime(QDate(2011, 2, 3), QTime(4, 5, 6)),
                           {{"Kilos", "70.50"}, {"Hidden", "1"}, {"Note", "after"}, {"Secret", "s"}}));
        QVERIFY(makeRecord(weight, QStringLiteral("First"), QDateTime(QDate(2010, 12, 31), QTime(23, 0)),
                           {{"Kilos", "71"}, {"Note", "before"}}));
        const QString second = QStringLiteral("<div class='event' \n start='Feb 03 2011 04:05:06' \n  title='Second'>"
                                              "\n Kilos=70.50 <br>Note=after <br>\n</div>\n");
        const QString first = QStringLiteral("<div class='event' \n start='Dec 31 2010 23:00:00' \n  title='First'>"
                                             "\n Kilos=71 <br>Note=before <br>\n</div>\n");
        const QString walk = eventOf("Mar 05 2009 10:00:00", "Walk", "");

        // One template list with the events and the heading it should lead to. All cases run
        // against the same entry and records.
        struct Case
        {
            QList<int> templates;
            QStringList events;
            QString heading;
        };
        // A template listed twice gives its records twice, so 2 records count as 4. The heading
        // names records as soon as a listed template exists, even with 0 records. An unknown id
        // such as 99 has the same result as an empty list.
        const QList<Case> cases{
            {{weight->getId()},
             {walk, first, second},
             "<b>Journal and Record Timeline</b> (1 Journal Entry, 2 Records)"},
            {{weight->getId(), weight->getId()},
             {walk, first, second, first, second},
             "<b>Journal and Record Timeline</b> (1 Journal Entry, 4 Records)"},
            {{empty->getId()}, {walk}, "<b>Journal and Record Timeline</b> (1 Journal Entry, 0 Records)"},
            {{99}, {walk}, "<b>Journal Timeline</b> (1 Journal Entry)"},
            {{}, {walk}, "<b>Journal Timeline</b> (1 Journal Entry)"},
        };
        for (const Case &c : cases) {
            TimelinePage::Counts counts;
            const QString page = TimelinePage::build(5, UtilFilters(), &c.templates, &counts);
            QCOMPARE(events(page), c.events);
            // The element that follows the heading is part of the search, so that nothing can
            // stand between the two.
            QVERIFY2(page.contains(c.heading + QStringLiteral("<div id='my-timeline'")), qPrintable(c.heading));
        }
    }

    void aRecordWithoutADateIsLeftOut()
    {
        FreshCache cache;
        // This template has no date field, so its record has no day to be placed on. The other
        // template has a date but no marked field: its record is shown with an empty body.
        RcTemplate *undated = makeTemplate(QStringLiteral("Undated"), {{Field::Text, QStringLiteral("Note"), true}});
        RcTemplate *unmarked = makeTemplate(QStringLiteral("Unmarked"), {{Field::Date, QStringLiteral("When"), false},
                                                                         {Field::Text, QStringLiteral("Note"), false}});
        QVERIFY(undated && unmarked);
        QVERIFY(makeRecord(undated, QStringLiteral("No day"), QDateTime(), {{"Note", "n"}}));
        QVERIFY(makeRecord(unmarked, QStringLiteral("Quiet"), QDateTime(QDate(2012, 1, 2), QTime(3, 4, 5)),
                           {{"Note", "n"}}));
        const QList<int> templates{undated->getId(), unmarked->getId()};
        TimelinePage::Counts counts;
        const QString page = TimelinePage::build(5, UtilFilters(), &templates, &counts);
        QCOMPARE(events(page), QStringList({"<div class='event' \n start='Jan 02 2012 03:04:05' \n  title='Quiet'>\n "
                                            "\n</div>\n"}));
        // Two templates are found but one record is counted: a template counts when it exists, a
        // record only when it is put on the page.
        QCOMPARE(counts.records, 1);
        QCOMPARE(counts.templatesFound, 2);
    }

    // ---- The entry filter ----

    void theFilterAppliesTagsCategoriesAndDays_data()
    {
        // Mode 0 needs all of the chosen tags or categories, mode 1 any of them. An invalid first
        // date means that the row sets no date range.
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<int>("tagMode");
        QTest::addColumn<QList<int>>("categories");
        QTest::addColumn<int>("categoryMode");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<int>>("accepted");
        // Entries: 1 work+home+travel, cats 1 3 (2009); 2 work, cat 1 (2010);
        // 3 no tags, no cats (2011); 4 HOME, cat 2, unreadable date.
        const QDate none;
        // A default QDate is invalid. With nothing chosen, even mode 1 accepts the entries without
        // tags or categories and the one with the unreadable date.
        QTest::newRow("new filter") << QStringList() << 1 << QList<int>() << 1 << none << none
                                    << QList<int>{1, 2, 3, 4};
        // Entry 1 has both tags. Entry 4 has HOME, which matches Home, but lacks work and is
        // refused.
        QTest::newRow("need ALL tags, any case")
            << QStringList{"Work", "Home"} << 0 << QList<int>() << 1 << none << none << QList<int>{1};
        QTest::newRow("match ANY tags") << QStringList{"Home"} << 1 << QList<int>() << 1 << none << none
                                        << QList<int>{1, 4};
        QTest::newRow("need ALL categories")
            << QStringList() << 1 << QList<int>{1, 3} << 0 << none << none << QList<int>{1};
        // Entry 1 is accepted for category 3 and entry 4 for category 2; one match is enough.
        QTest::newRow("match ANY categories")
            << QStringList() << 1 << QList<int>{3, 2} << 1 << none << none << QList<int>{1, 4};
        // Needing all of an empty choice is no restriction, so entry 3, which has no category,
        // passes too.
        QTest::newRow("need ALL of no category")
            << QStringList() << 1 << QList<int>() << 0 << none << none << QList<int>{1, 2, 3, 4};
        QTest::newRow("tags and categories")
            << QStringList{"work"} << 1 << QList<int>{1} << 1 << none << none << QList<int>{1, 2};
        // Entry 2 is from the last second of the end day and still belongs to the range, so whole
        // days are compared. Entry 4 has no readable date and drops out once a range is set.
        QTest::newRow("days, both ends included")
            << QStringList() << 1 << QList<int>() << 1 << QDate(2009, 6, 1) << QDate(2010, 6, 1) << QList<int>{1, 2};
        QTest::newRow("one day") << QStringList() << 1 << QList<int>() << 1 << QDate(2011, 1, 1) << QDate(2011, 1, 1)
                                 << QList<int>{3};
    }
    void theFilterAppliesTagsCategoriesAndDays()
    {
        QFETCH(QStringList, tags);
        QFETCH(int, tagMode);
        QFETCH(QList<int>, categories);
        QFETCH(int, categoryMode);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        FreshCache cache;
        // Tags 2 and 4 differ only in case, so the rows with Home show whether case is ignored.
        QVERIFY(insertTag(1, QStringLiteral("work")) && insertTag(2, QStringLiteral("home"))
                && insertTag(3, QStringLiteral("travel")) && insertTag(4, QStringLiteral("HOME")));
        QVERIFY(insertEntries({{1, "2009-06-01 09:00:00", "One", "", {1, 3}, {1, 2, 3}},
                               {2, "2010-06-01 23:59:59", "Two", "", {1}, {1}},
                               {3, "2011-01-01 00:00:00", "Three", "", {}, {}},
                               {4, "someday", "Four", "", {2}, {4}}}));
        QList<KvTag *> chosenTags;
        // The id -1 matches no stored tag, so an entry can be accepted only through the text.
        for (const QString &text : tags)
            chosenTags << new KvTag(-1, text, 0, 0); // the filter compares texts
        // The list starts with a null pointer on purpose: the filter has to drop it, and the size
        // check below expects only the real categories.
        QList<KvCategory *> chosenCategories{nullptr};
        for (int id : categories)
            chosenCategories << cache->getCategory(id);
        UtilFilters filter;
        filter.setFilterTags(&chosenTags);
        filter.setFilterCategories(&chosenCategories);
        filter.tagMode = tagMode;
        filter.categoryMode = categoryMode;
        // Calling this with invalid dates would test something else, so the rows without days
        // leave the filter's range as it was made.
        if (from.isValid())
            filter.setDateRange(from, to);
        QCOMPARE(filter.filterCategories().size(), categories.size()); // the null one is not kept
        QList<int> accepted;
        // The ids 5, 0 and -1 belong to no entry and must be refused in each row, even by a new
        // filter. The loop goes through the stored ids upwards, so the expected lists are in
        // ascending order.
        for (int id : {1, 2, 3, 4, 5, 0, -1}) {
            if (filter.filterAcceptsJournal(id))
                accepted << id;
        }
        QTEST(accepted, "accepted");
        qDeleteAll(chosenTags);
    }

    void theFilterReadsNoListItDoesNotNeed()
    {
        FreshCache cache;
        QVERIFY(insertEntry({1, "2009-06-01 09:00:00", "One", "", {1}, {}}));
        KvJournal *entry = cache->getAllJournals().value(1);
        // This marks the entry's tags as not yet read. A filter without chosen tags can decide
        // without them, so the mark must be unchanged afterwards; otherwise each entry would cost
        // a needless read.
        entry->setTagsRetrieved(false);
        UtilFilters filter;
        QVERIFY(filter.acceptsJournal(entry));
        QVERIFY(!entry->tagsRetrieved());
        QVERIFY(!filter.acceptsJournal(nullptr));
    }

    void pagesOutsideTheRangeAreLeftOut()
    {
        FreshCache cache;
        // Entries 1 and 4 miss the range by one second at either end, while 2 and 3 lie on its
        // first and last day.
        QVERIFY(insertEntries({{1, "2001-12-31 23:59:59", "Before", "", {}, {}},
                               {2, "2002-01-01 00:00:00", "First day", "", {}, {}},
                               {3, "2012-12-31 23:59:59", "Last day", "", {}, {}},
                               {4, "2013-01-01 00:00:00", "After", "", {}, {}}}));
        RcTemplate *tmpl = makeTemplate(QStringLiteral("Day"), {{Field::Date, QStringLiteral("When"), false}});
        // Records go through the same date range as entries: the one from 2005 stays and the one
        // from 2015 goes.
        QVERIFY(makeRecord(tmpl, QStringLiteral("In"), QDateTime(QDate(2005, 1, 1), QTime(1, 0))));
        QVERIFY(makeRecord(tmpl, QStringLiteral("Out"), QDateTime(QDate(2015, 1, 1), QTime(1, 0))));
        cache->getAllJournals();
        UtilFilters filter;
        filter.setDateRange(QDate(2002, 1, 1), QDate(2012, 12, 31));
        const QList<int> templates{tmpl->getId()};
        TimelinePage::Counts counts;
        const QString page = TimelinePage::build(5, filter, &templates, &counts);
        QCOMPARE(counts.journals, 2);
        QCOMPARE(counts.records, 1);
        QVERIFY(page.contains(QLatin1String("title='First day'")) && page.contains(QLatin1String("title='Last day'")));
        QVERIFY(page.contains(QLatin1String("title='In'")) && !page.contains(QLatin1String("title='Out'")));
    }

    // ---- Writing ----

    void writingMakesTheFolderAndLaysTheScripts()
    {
        const QString system = fakeSystemFolder();
        // Neither of the two last folders exists yet, so write() has to create a path and not just
        // one folder. The check below makes sure that newTempPath() has not made it already.
        const QString folder = TestEnvironment::newTempPath(QStringLiteral("new/Meridane"));
        QVERIFY(!QFileInfo::exists(folder));
        // The letters outside ASCII check the encoding, since readFile() decodes the bytes as
        // UTF-8.
        QVERIFY(TimelinePage::write(folder + QStringLiteral("/timeline.html"), QStringLiteral("<html>Ünïcode</html>")));
        QCOMPARE(readFile(folder + QStringLiteral("/timeline.html")), QStringLiteral("<html>Ünïcode</html>"));

        // Against the stand-in packages every file is laid.
        const QString other = TestEnvironment::newTempPath(QStringLiteral("other"));
        QVERIFY(TimelineAssets::install(other, system));
        for (const QString &file : TimelineAssets::requiredFiles())
            QVERIFY2(QFileInfo::exists(other + QLatin1Char('/') + file), qPrintable(file));
        // The library is laid under the name that the page's script elements use. Its content
        // still names the package file it came from.
        QCOMPARE(readFile(other + QStringLiteral("/jquery-1.3.2.min.js")), QStringLiteral("// jquery/jquery.min.js"));
        QVERIFY(QFileInfo::exists(other + QStringLiteral("/timeline_ajax/images/close-button.png")));
        QVERIFY(QFileInfo::exists(other + QStringLiteral("/timeline_js/scripts/l10n/en/timeline.js")));
        QCOMPARE(readFile(other + QStringLiteral("/jq-timeline.js")),
                 readFile(QStringLiteral(":/timeline/jq-timeline.js")));
        // The comparison before this would also hold if both reads failed and gave empty strings.
        // Looking for a known function shows that there is a real script.
        QVERIFY(readFile(other + QStringLiteral("/jq-timeline.js")).contains(QLatin1String("function onResize()")));
        // No file with the .part ending may be left beside the finished one.
        QVERIFY(!QFileInfo::exists(other + QStringLiteral("/jquery-1.3.2.min.js.part")));
    }

    void existingFilesAreKeptButThePageScript()
    {
        const QString system = fakeSystemFolder();
        const QString folder = TestEnvironment::newTempPath(QStringLiteral("kept"));
        QVERIFY(writeFile(folder + QStringLiteral("/style.css"), "/* the writer's own */"));
        QVERIFY(writeFile(folder + QStringLiteral("/timeline_js/timeline-api.js"), "// patched"));
        QVERIFY(writeFile(folder + QStringLiteral("/jq-timeline.js"), "// an older page script"));
        QVERIFY(TimelineAssets::install(folder, system));
        // The page's own script is the program's: an older copy is replaced.
        QCOMPARE(readFile(folder + QStringLiteral("/jq-timeline.js")),
                 readFile(QStringLiteral(":/timeline/jq-timeline.js")));
        QCOMPARE(readFile(folder + QStringLiteral("/style.css")), QStringLiteral("/* the writer's own */"));
        QCOMPARE(readFile(folder + QStringLiteral("/timeline_js/timeline-api.js")), QStringLiteral("// patched"));
        // Files are kept one by one, not by folder: the bundle was missing beside the patched file
        // and is still laid.
        QCOMPARE(readFile(folder + QStringLiteral("/timeline_js/timeline-bundle.js")),
                 QStringLiteral("// timeline_js/timeline-bundle.js"));
    }

    // The widget's images are laid without their colour profile, which the
    // web engine would warn about in the terminal each time it draws one;
    // everything else about them stays.
    void imagesAreLaidWithoutTheirColourProfile_data()
    {
        // A file that can't be followed chunk by chunk to its exact end is expected back
        // unchanged, even if a profile was found on the way. Only a complete PNG loses its
        // profiles, and then it equals the plain image byte for byte.
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QByteArray>("laid");
        const QByteArray plain = plainPng();
        const QByteArray profiled = pngWithProfile();
        QTest::newRow("a profile") << profiled << plain;
        QTest::newRow("two profiles") << pngWithProfile(2) << plain;
        QTest::newRow("no profile") << plain << plain;
        // The text contains the chunk's name but lacks the PNG signature, so a mere search for the
        // name would wrongly change it.
        QTest::newRow("not a PNG") << QByteArray("// iCCP") << QByteArray("// iCCP");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // The profile chunk starts at byte 33, so 60 bytes leave 27 of it: 8 for length and type,
        // then 19 of its more than 23 data bytes.
        QTest::newRow("cut inside a chunk") << profiled.left(60) << profiled.left(60);
        // Of the chunk only 5 bytes remain, the length and one letter of the type, so there is not
        // even a whole type to read.
        QTest::newRow("cut inside a chunk's frame") << profiled.left(8 + 25 + 5) << profiled.left(8 + 25 + 5);
        QByteArray tooLong = profiled;
        // The length becomes 0xfffffff0, or 4294967280, far beyond the end of the file. Taken as a
        // signed 32-bit number it would be -16, so this row also catches a bounds check done with
        // the wrong type.
        tooLong.replace(8 + 25, 4, QByteArray("\xff\xff\xff\xf0", 4)); // the profile's length
        QTest::newRow("a length beyond the end") << tooLong << tooLong;
        QTest::newRow("bytes after the end") << profiled + "tail" << profiled + "tail";
    }
    void imagesAreLaidWithoutTheirColourProfile()
    {
        QFETCH(QByteArray, given);
        QFETCH(QByteArray, laid);
        QCOMPARE(TimelineAssets::withoutColourProfile(given), laid);

        // As installed: the same bytes under the image's name; other files
        // as they are.
        const QString system = fakeSystemFolder();
        // The same bytes are laid once as an image and once as a text file. Only the .png may lose
        // its profile, so the name decides whether the bytes are touched at all.
        QVERIFY(writeFile(system + QStringLiteral("/timeline_ajax/images/bubble-left.png"), given));
        QVERIFY(writeFile(system + QStringLiteral("/timeline_ajax/images/notes.txt"), given));
        const QString folder = TestEnvironment::newTempPath(QStringLiteral("images"));
        QVERIFY(TimelineAssets::install(folder, system));
        // The files are read as raw bytes here, since readFile() decodes UTF-8 and would alter the
        // bytes of an image.
        QFile image(folder + QStringLiteral("/timeline_ajax/images/bubble-left.png"));
        QVERIFY(image.open(QIODevice::ReadOnly));
        QCOMPARE(image.readAll(), laid);
        QFile other(folder + QStringLiteral("/timeline_ajax/images/notes.txt"));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), given);
    }

    void withoutThePackagesTheOwnFilesAreStillLaid()
    {
        // The system folder's path is never created, so nothing can be copied from it. install()
        // has to report this with false and still lay the files that come with the program,
        // without leaving an empty widget folder.
        const QString folder = TestEnvironment::newTempPath(QStringLiteral("nopackages"));
        QVERIFY(!TimelineAssets::install(folder, TestEnvironment::newTempPath(QStringLiteral("nothing"))));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/jq-timeline.js")));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/style.css")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/timeline_js")));
    }

    void aPageThatCannotBeWrittenIsReported()
    {
        // A plain file stands where a folder is needed, so making the path fails whatever rights
        // the user running the test has.
        const QString blocker = TestEnvironment::newTempPath(QStringLiteral("blocker"));
        QVERIFY(writeFile(blocker, "a file where the folder should be"));
        QVERIFY(!TimelinePage::write(blocker + QStringLiteral("/Meridane/timeline.html"), QStringLiteral("<html/>")));

        // A page that is written replaces the old one whole.
        const QString path = TestEnvironment::newTempPath(QStringLiteral("replace")) + QStringLiteral("/timeline.html");
        // The long page comes first: if the second write did not drop the old content, the rest of
        // the 5000 letters would follow "short".
        QVERIFY(TimelinePage::write(path, QString(5000, QLatin1Char('x'))));
        QVERIFY(TimelinePage::write(path, QStringLiteral("short")));
        QCOMPARE(readFile(path), QStringLiteral("short"));
    }

    void thePageIsNamedInItsFolder()
    {
        QCOMPARE(TimelinePage::pathIn(QStringLiteral("/tmp/x/1")), QStringLiteral("/tmp/x/1/timeline.html"));
        // No folder could be made: no page path, never one in the working folder.
        QCOMPARE(TimelinePage::pathIn(QString()), QString());
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the generated
// moc code has to be included here, after the class.
MERIDANE_TEST_MAIN(TestTimelinePage)
#include "tst_timelinepage.moc"
