// The entity records of entries and their classification: pages, summary
// modes, lazily loaded lists, category tests and paths, base records.
#include "freshcache.h"
#include "testmain.h"

#include "model/kvcategory.h"
#include "model/kvcategorypair.h"
#include "model/kvcategorytype.h"
#include "model/kvcollection.h"
#include "model/kvjournal.h"
#include "model/kvlibrary.h"
#include "model/kvlibraryprompt.h"
#include "model/kvtag.h"
#include "model/kvtypejournal.h"
#include "storage/kvdbbuffer.h"

namespace {
// An entry held outside any cache, with pages "A", "B", "C"...
KvJournal pagedEntry(const QStringList &contents)
{
    // Starts with no pages, so the first content passed in lands in page 0.
    KvJournal entry;
    entry.setContentsRetrieved(true);
    for (const QString &content : contents) {
        // addPage takes a title and a description but no content, and returns the index of the new
        // page, so the content needs the setPage call that follows.
        const int index = entry.addPage(QStringLiteral("title ") + content, QStringLiteral("desc ") + content);
        // setPage writes title, description and content together, so the first two are passed
        // again to stay as they were.
        entry.setPage(index, QStringLiteral("title ") + content, QStringLiteral("desc ") + content, content);
    }
    return entry;
}

// Reads just the counted pages, in order. A content stored in a slot past the page count does not
// show up here.
QStringList contentsOf(KvJournal &entry)
{
    QStringList contents;
    for (int i = 0; i < entry.getPageCount(); ++i)
        contents.append(entry.getPageContent(i));
    return contents;
}
} // namespace

// Qt Test runs the private slots in the order they are declared and calls a test once per row of
// its _data slot. Tests that look up types, categories or tags create their own FreshCache first,
// so rows inserted by one are not meant to be seen by the next. Q_OBJECT in a .cpp file is why the
// moc output is included at the end.
class TestJournalModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Pages ----

    void pageSlots()
    {
        KvJournal entry = pagedEntry({QStringLiteral("A")});
        // Page slots run from 0 to 9; an index outside them is refused with false.
        QVERIFY(!entry.setPage(10, QStringLiteral("t"), QString(), QStringLiteral("x")));
        QVERIFY(!entry.setPage(-1, QStringLiteral("t"), QString(), QStringLiteral("x")));
        // Slot 9 can be written although just page 0 exists, and the write does not raise the page
        // count. Only addPage moves the count in these tests.
        QVERIFY(entry.setPage(9, QStringLiteral("t"), QString(), QStringLiteral("nine")));
        QCOMPARE(entry.getPageCount(), 1);
        // Reading goes by slot as well, not by count, and an index outside the slots gives an
        // empty string.
        QCOMPARE(entry.getPageContent(9), QStringLiteral("nine"));
        QCOMPARE(entry.getPageContent(10), QString());
        QCOMPARE(entry.getPageTitle(-1), QString());
    }

    void addingPages()
    {
        KvJournal entry = pagedEntry({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // The index returned equals the count before the call: pages 0 to 2 exist, so the new one
        // is 3.
        QCOMPARE(entry.addPage(QStringLiteral("four"), QStringLiteral("d")), 3);
        QCOMPARE(entry.getPageCount(), 4);
        QCOMPARE(entry.getPageContent(3), QString());
        QCOMPARE(entry.getPageTitle(3), QStringLiteral("four"));
        // Fills pages 4 to 9. The loop ends only because addPage raises the count on each call.
        while (entry.getPageCount() < KvJournal::kMaxPages)
            entry.addPage(QString(), QString());
        // A full entry answers -1 and keeps its count, so callers must check the index before they
        // use it.
        QCOMPARE(entry.addPage(QStringLiteral("eleventh"), QString()), -1);
        QCOMPARE(entry.getPageCount(), 10);
    }

    void deletingPages_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("left");
        const QStringList abc{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        // Deleting index 1 closes the gap: C moves from page 2 to page 1.
        QTest::newRow("middle") << abc << 1 << QStringList{QStringLiteral("A"), QStringLiteral("C")};
        QTest::newRow("last") << abc << 2 << QStringList{QStringLiteral("A"), QStringLiteral("B")};
        // An index past the end removes the last page instead of being ignored: 7 with three pages
        // drops C. A negative index, in the next row, changes nothing.
        QTest::newRow("beyond the last") << abc << 7 << QStringList{QStringLiteral("A"), QStringLiteral("B")};
        QTest::newRow("negative") << abc << -1 << abc;
        QTest::newRow("only page") << QStringList{QStringLiteral("A")} << 0 << QStringList();
        QTest::newRow("no page") << QStringList() << 0 << QStringList();
    }
    void deletingPages()
    {
        QFETCH(QStringList, pages);
        QFETCH(int, index);
        QFETCH(QStringList, left);
        KvJournal entry = pagedEntry(pages);
        entry.deletePage(index);
        QCOMPARE(contentsOf(entry), left);
        // Holds for the "middle" row alone, and checks that the title moves down together with the
        // content.
        if (left.size() == 2 && index == 1)
            QCOMPARE(entry.getPageTitle(1), QStringLiteral("title C"));
        // In the "negative" row nothing was deleted, so this reads slot 3, which was never filled.
        QCOMPARE(entry.getPageContent(left.size()), QString()); // the freed slot is empty
    }

    void summaryTypes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::newRow("prompt") << QStringLiteral("JST_PROMPT") << int(JST_PROMPT);
        QTest::newRow("first") << QStringLiteral("JST_FIRST") << int(JST_FIRST);
        QTest::newRow("custom") << QStringLiteral("JST_CUSTOM") << int(JST_CUSTOM);
        // The match is case sensitive, and a text that matches no name reads as JST_FIRST.
        QTest::newRow("lower case") << QStringLiteral("jst_custom") << int(JST_FIRST);
        QTest::newRow("empty") << QString() << int(JST_FIRST);
        QTest::newRow("other") << QStringLiteral("JST_OTHER") << int(JST_FIRST);
    }
    void summaryTypes()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QCOMPARE(int(KvJournal::summaryTypeFromText(text)), type);
        // The same text goes through the row constructor, which must arrive at the same mode as
        // the static conversion.
        KvJournal row(1, QStringLiteral("t"), QString(), text, QString(), 5, 0);
        QCOMPARE(int(row.getSummaryType()), type);
        // Leaves out the rows that merely fell back to JST_FIRST. "jst_custom" reads as JST_FIRST,
        // whose name is "JST_FIRST", so converting back cannot give the row's text.
        if (type != JST_FIRST || text == QLatin1String("JST_FIRST"))
            QCOMPARE(KvJournal::summaryTypeText(type), text);
        QCOMPARE(KvJournal::summaryTypeText(7), QString());

        // A text that names no mode is kept for the save, also when the mode
        // it reads as is set again, until another mode is set.
        QCOMPARE(row.isSummaryTypeKept(), KvJournal::summaryTypeText(type) != text);
        QCOMPARE(row.getSummaryTypeText(), text);
        row.setSummaryType(JournalSummaryType(type));
        QCOMPARE(row.getSummaryTypeText(), text);
        // Picks a mode that differs from the row's own in every case, since setting the same one
        // would leave the stored text in place.
        const JournalSummaryType other = type == JST_PROMPT ? JST_CUSTOM : JST_PROMPT;
        row.setSummaryType(other);
        QVERIFY(!row.isSummaryTypeKept());
        QCOMPARE(row.getSummaryTypeText(), KvJournal::summaryTypeText(other));
        // Returning to the first mode does not bring the old text back: the "jst_custom" row now
        // gives "JST_FIRST".
        row.setSummaryType(JournalSummaryType(type));
        QCOMPARE(row.getSummaryTypeText(), KvJournal::summaryTypeText(type));

        // A mode chosen is stored by its name, the one the text read as too.
        KvJournal chosen(1, QStringLiteral("t"), QString(), text, QString(), 5, 0);
        // Differs from setSummaryType, which left an unrecognized text standing when given the
        // mode it already read as.
        chosen.chooseSummaryType(JournalSummaryType(type));
        QVERIFY(!chosen.isSummaryTypeKept());
        QCOMPARE(chosen.getSummaryTypeText(), KvJournal::summaryTypeText(type));
    }

    void entryFromARow()
    {
        FreshCache cache;
        KvJournal row(3, QStringLiteral("Title"), QStringLiteral("sum"), QStringLiteral("JST_FIRST"),
                      QStringLiteral("2020-01-02 03:04:05"), 13, 2);
        // The last argument is a number, and 2 counts as a favorite just as any true value would;
        // 0 does not.
        QVERIFY(row.getFavorite());
        // A row's title becomes the title of page 0, so the entry has one page without an addPage
        // call.
        QCOMPARE(row.getPageCount(), 1);
        QCOMPARE(row.getPageTitle(0), QStringLiteral("Title"));
        // The row carries only the subtype id. From 13 the entry finds type 3, "Travel", and the
        // subtype name.
        QCOMPARE(row.getIdType(), 3);
        QCOMPARE(row.getTypeName(), QStringLiteral("Travel"));
        QCOMPARE(row.getSubtypeName(), QStringLiteral("Places Visited"));
        QVERIFY(!KvJournal(3, QString(), QString(), QString(), QString(), 13, 0).getFavorite());
        // No subtype has id 99, so the type id falls back to 0 and the subtype name is empty.
        KvJournal unknown(3, QString(), QString(), QString(), QString(), 99, 0);
        QCOMPARE(unknown.getIdType(), 0);
        QCOMPARE(unknown.getSubtypeName(), QString());
        // The setter stores an id that names no subtype without refusing it.
        unknown.setJournalSubtypeId(98);
        QCOMPARE(unknown.getIdSubtype(), 98);
        unknown.setJournalTypeId(2);
        QCOMPARE(unknown.getTypeName(), QStringLiteral("Work"));
    }

    void emptyEntryTakesTheJournalSummaryMode()
    {
        FreshCache cache;
        // With no startup value saved, a new entry uses JST_FIRST.
        QCOMPARE(KvJournal().getSummaryType(), JST_FIRST);
        QVERIFY(cache->saveStartupValue(QStringLiteral("timeline_summary_type"), QStringLiteral("JST_PROMPT")));
        KvJournal entry;
        QCOMPARE(entry.getSummaryType(), JST_PROMPT);
        QCOMPARE(entry.getId(), 0);
        QCOMPARE(entry.getPageCount(), 0);
        // The row is deleted with plain SQL, past the cache object. The next entry must still see
        // the change, so the mode may not be remembered from an earlier read.
        QVERIFY(FreshCache::exec(QStringLiteral("DELETE FROM startup WHERE field = 'timeline_summary_type'")));
        QCOMPARE(KvJournal().getSummaryType(), JST_FIRST);
    }

    // ---- Lists ----

    void listsLoadOncePerEntry()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnls (jnl_id, type_id) VALUES (1, 5)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO tag (tag_id, tag_content) VALUES (1, 'a'), (2, 'b')")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (1, 1), (9, 1)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (1, 1), (2, 1)")));
        KvJournal *entry = cache->getJournal(1);
        QCOMPARE(entry->getTags()->size(), 1); // tag 9 does not exist
        // Added after the first getTags call, so the loaded list must not pick it up: the size
        // stays 1 and tag 2 is not found.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (2, 1)")));
        QCOMPARE(entry->getTags()->size(), 1);
        QVERIFY(entry->containsTagId(1));
        QVERIFY(!entry->containsTagId(2));
        QVERIFY(!entry->containsTagId(9));
        QCOMPARE(entry->getCategoryString(), QStringLiteral("Family,Friends"));
        entry->clearCategoryAssociations();
        QCOMPARE(entry->getCategoryString(), QString());

        // Setting a list that is already loaded replaces it: tag 1 goes, the null is skipped and
        // tag 2 remains. A null list, passed below, leaves the tags as they are.
        QList<KvTag *> tags{nullptr, cache->getTag(2)};
        entry->setTags(&tags);
        QCOMPARE(*entry->getTags(), QList<KvTag *>{cache->getTag(2)});
        entry->setTags(nullptr);
        QCOMPARE(entry->getTags()->size(), 1);
    }

    void listsSetBeforeLoadingAreFilledOnTop()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnls (jnl_id, type_id) VALUES (1, 5)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (1, 1)")));
        KvJournal *entry = cache->getJournal(1);
        // Set before anything has asked for the categories. The first getCategories then still
        // loads category 1 from jnl2cat and adds it to category 2, giving two.
        QList<KvCategory *> set{cache->getCategory(2)};
        entry->setCategories(&set);
        QCOMPARE(entry->getCategories()->size(), 2);
    }

    void containsCategoryCountsDirectChildren()
    {
        FreshCache cache;
        // Builds a chain of three levels: category 3, child, grandchild.
        const int child = cache->createCategory(3, QStringLiteral("child"), QString(), QString());
        const int grandchild = cache->createCategory(child, QStringLiteral("grandchild"), QString(), QString());
        KvJournal underChild;
        // Called for its effect: the list is loaded before the association is added, so no later
        // load can add to it.
        underChild.getCategories();
        underChild.addCategoryAssociation(child);
        KvJournal underGrandchild;
        underGrandchild.getCategories();
        underGrandchild.addCategoryAssociation(grandchild);
        QVERIFY(underChild.containsCategoryId(3));
        QVERIFY(underChild.containsCategoryId(child));
        // The test looks one level down only. The grandchild matches its direct parent but not
        // category 3, two levels above it.
        QVERIFY(!underGrandchild.containsCategoryId(3));
        QVERIFY(underGrandchild.containsCategoryId(child));
        QVERIFY(!underChild.containsCategoryId(77));
        // A null pointer and an id without a category are both ignored, so only the child stays in
        // the list.
        underChild.addCategoryAssociation(nullptr);
        underChild.addCategoryAssociation(999);
        QCOMPARE(underChild.getCategories()->size(), 1);
    }

    // ---- Journal types ----

    void typeLists()
    {
        FreshCache cache;
        KvTypeJournal *type = cache->getJournalType(2);
        QCOMPARE(type->getSubtypeList()->size(), 3);
        // As with categories, null and unknown ids add nothing to the list.
        type->addJournal(nullptr);
        type->addJournal(12345);
        QVERIFY(type->getJournaList()->isEmpty());
        QVERIFY(cache->getJournalType(1)->getSystemUse());
        QVERIFY(!cache->getJournalType(2)->getSystemUse());
        KvTypeJournal made;
        QCOMPARE(made.getId(), -1);
        QCOMPARE(made.getParentId(), -1);
        QCOMPARE(made.getSequence(), -1);
        QVERIFY(!made.getSystemUse());
    }

    // ---- Categories, category types, tags, pairs ----

    void categoryPaths()
    {
        FreshCache cache;
        QCOMPARE(cache->getCategory(3)->getFullString(), QStringLiteral("Work"));
        const int b = cache->createCategory(3, QStringLiteral("B"), QString(), QString());
        const int c = cache->createCategory(b, QStringLiteral("C"), QString(), QString());
        // The path follows the parent ids upwards and is written from the root down, joined with
        // "::".
        QCOMPARE(cache->getCategory(c)->getFullString(), QStringLiteral("Work::B::C"));
        // Parent 49 does not exist, so the path stops at the category's own name.
        KvCategory orphan(50, QStringLiteral("orphan"), QString(), QString(), 49);
        QCOMPARE(orphan.getFullString(), QStringLiteral("orphan"));
        // A category that is its own parent must not send the walk up into an endless loop. The
        // exact text is left open; getting an answer at all is the point.
        KvCategory self(51, QStringLiteral("self"), QString(), QString(), 51);
        QVERIFY(!self.getFullString().isEmpty());

        KvCategory *work = cache->getCategory(3);
        // Asked twice because the children are loaded on demand: a second load that appended again
        // would give 2. C is not counted, being a child of B.
        QCOMPARE(work->getChildren()->size(), 1);
        QCOMPARE(work->getChildren()->size(), 1);
        work->addChildCategory(nullptr);
        QCOMPARE(work->getChildren()->size(), 1);

        // Parent id 2 is looked up among the category types, where it is "People"; the third
        // argument "P" plays no part in the path.
        KvCategoryType type(9, QStringLiteral("Leaf"), QStringLiteral("P"), QString(), QString(), 2);
        QCOMPARE(type.getFullString(), QStringLiteral("People::Leaf"));
    }

    void defaults()
    {
        KvCategory category;
        QCOMPARE(category.getId(), -1);
        // Unset parents differ by class: 0 for categories and category types, -1 for collections.
        QCOMPARE(category.getParentId(), 0);
        KvCategoryType type;
        QCOMPARE(type.getId(), -1);
        QCOMPARE(type.getParentId(), 0);
        KvTag tag;
        QCOMPARE(tag.getId(), -1);
        QCOMPARE(tag.getText(), QString());
        QCOMPARE(tag.getJournalCount() + tag.getTodoCount(), 0);
        KvCollection collection;
        QCOMPARE(collection.getId(), -1);
        QCOMPARE(collection.getParentId(), -1);
        QCOMPARE(collection.getSequence(), -1);
        QVERIFY(collection.getName().isEmpty() && collection.getDescription().isEmpty() && collection.getIcon().isEmpty());
        KvLibrary library;
        QCOMPARE(library.getId(), -1);
        QVERIFY(library.getName().isEmpty());
        KvPairCategories pair;
        QCOMPARE(pair.getFirstCategoryId(), -1);
        QCOMPARE(pair.getSecondJournal(), nullptr);
    }

    void fullConstructorsKeepTheirValues()
    {
        // Zero, negative and empty arguments are kept as given and not replaced by the -1
        // defaults.
        KvCollection collection(0, -3, 0, QString(), QStringLiteral("d"), QStringLiteral("i"));
        QCOMPARE(collection.getId(), 0);
        QCOMPARE(collection.getParentId(), -3);
        QCOMPARE(collection.getSequence(), 0);
        QCOMPARE(collection.getDescription(), QStringLiteral("d"));
        KvLibraryPrompt library(-2, QStringLiteral("n"), QString(), QStringLiteral("i"));
        QCOMPARE(library.getId(), -2);
        QCOMPARE(library.getIcon(), QStringLiteral("i"));
        KvJournal a;
        // The comparison below is by address, so the pair refers to this very entry. Declaring the
        // entry first makes it outlive the pair.
        KvPairCategories pair(1, 2, &a, nullptr);
        QCOMPARE(pair.getSecondCategoryId(), 2);
        QCOMPARE(pair.getFirstJournal(), &a);
    }
};

MERIDANE_TEST_MAIN(TestJournalModel)
#include "tst_journalmodel.moc"
