// The cache's choices for the address forms: the fixed state and country
// lists and the relationships, which are read once a run.
#include "libraryfixture.h"
#include "testmain.h"

#include <QComboBox>

using namespace LibraryFixture;

namespace {
QStringList itemsOf(const QComboBox &combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}
} // namespace

class TestAddressLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
    }
    void cleanup() { m_cache.reset(); }

    void fixedLists_data()
    {
        QTest::addColumn<bool>("states");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("states") << true << 53 << QStringList({"", "AK", "AL", "AR", "AS", "AZ"}) << "WY";
        QTest::newRow("countries") << false << 56 << QStringList({"", "USA", "Canada", "United Kingdom", "Antigua"})
                                   << "Zimbabwe";
    }
    // The lists are appended as they stand, texts only; a second fill
    // appends them again.
    void fixedLists()
    {
        QFETCH(bool, states);
        QFETCH(int, count);
        QFETCH(QStringList, first);
        QFETCH(QString, last);
        const auto load = [states](QComboBox *combo) {
            return states ? gpBuf->loadStateCombo(combo) : gpBuf->loadCountryCombo(combo);
        };
        QComboBox combo;
        QCOMPARE(load(&combo), count);
        const QStringList texts = itemsOf(combo);
        QCOMPARE(texts.mid(0, int(first.size())), first);
        QCOMPARE(texts.last(), last);
        QCOMPARE(QSet<QString>(texts.cbegin(), texts.cend()).size(), count); // no text twice
        QVERIFY(!combo.itemData(1).isValid());
        if (states)
            QCOMPARE(texts.indexOf(QStringLiteral("DC")), texts.indexOf(QStringLiteral("CT")) + 1);
        load(&combo);
        QCOMPARE(combo.count(), 2 * count);
        QCOMPARE(load(nullptr), -1);
    }

    // The three fixed choices, then every stored relationship as it is, an
    // empty one and a repeat of a fixed one included; read on first use only.
    void relationships()
    {
        QVERIFY(exec("DELETE FROM contacts"));
        QComboBox none;
        QCOMPARE(gpBuf->loadContactRelationshipCombo(&none), 3);
        QCOMPARE(itemsOf(none), QStringList({"", "Family", "Work"}));

        m_cache->reopen();
        QVERIFY(exec("INSERT INTO contacts (contact_id, first_name, relationship) VALUES "
                     "(1, 'A', ''), (2, 'B', 'Family'), (3, 'C', 'Mentor'), (4, 'D', 'Mentor')"));
        QComboBox combo;
        QCOMPARE(gpBuf->loadContactRelationshipCombo(&combo), 6);
        QCOMPARE(itemsOf(combo), QStringList({"", "Family", "Work", "", "Family", "Mentor"}));
        QVERIFY(exec("INSERT INTO contacts (contact_id, first_name, relationship) VALUES (5, 'E', 'Zed')"));
        QComboBox later;
        gpBuf->loadContactRelationshipCombo(&later);
        QCOMPARE(itemsOf(later), itemsOf(combo));
        QCOMPARE(gpBuf->loadContactRelationshipCombo(nullptr), -1);
    }
};

MERIDANE_TEST_MAIN(TestAddressLists)
#include "tst_addresslists.moc"
