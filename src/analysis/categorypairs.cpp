#include "analysis/categorypairs.h"
#include "analysis/storeddate.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace CategoryPairs {

namespace {

// One entry that takes part: its day and its categories (dense indices, in
// list order, repeats kept).
struct Item
{
    qint64 day = 0;
    std::vector<int> categories;
};

// One day's categories with how often each occurs in that day's entries.
struct DayCounts
{
    std::vector<std::pair<int, int>> counts; // dense index, occurrences
    std::vector<int> items;                  // indices into the items, ascending id
};

// Counts of the pairs (c, k) at one difference, dense for few categories,
// hashed for many; remembers for each c the ks it met and the cs that met it.
class PairCounts
{
public:
    explicit PairCounts(int categories)
        : m_size(categories)
        , m_dense(qint64(categories) * categories <= kDenseLimit)
        , m_out(categories)
        , m_in(categories)
    {
        if (m_dense)
            m_cells.assign(size_t(categories) * size_t(categories), 0);
    }

    void add(int c, int k, int n)
    {
        int &cell = m_dense ? m_cells[size_t(c) * size_t(m_size) + size_t(k)] : m_hash[key(c, k)];
        if (cell == 0) {
            m_out[size_t(c)].push_back(k);
            m_in[size_t(k)].push_back(c);
        }
        cell += n;
    }

    int get(int c, int k) const
    {
        return m_dense ? m_cells[size_t(c) * size_t(m_size) + size_t(k)] : m_hash.value(key(c, k));
    }

    const std::vector<int> &metBy(int c) const { return m_out[size_t(c)]; }
    const std::vector<int> &met(int k) const { return m_in[size_t(k)]; }

private:
    static constexpr qint64 kDenseLimit = 1 << 20;
    static quint64 key(int c, int k) { return (quint64(quint32(c)) << 32) | quint32(k); }

    int m_size;
    bool m_dense;
    std::vector<int> m_cells;
    QHash<quint64, int> m_hash;
    std::vector<std::vector<int>> m_out;
    std::vector<std::vector<int>> m_in;
};

class Analysis
{
public:
    explicit Analysis(const QMap<int, KvJournal *> &journals) { collect(journals); }

    QList<Row> rows()
    {
        QList<Row> result;
        for (qint64 d : listedDifferences())
            appendRows(d, result);
        return result;
    }

private:
    void collect(const QMap<int, KvJournal *> &journals)
    {
        for (KvJournal *entry : journals) {
            if (!entry)
                continue;
            QDate date;
            if (!StoredDate::parse(entry->getDate(), &date))
                continue;
            Item item;
            item.day = date.toJulianDay();
            for (const KvCategory *category : *entry->getCategories()) {
                if (category)
                    item.categories.push_back(denseIndex(category->getId()));
            }
            if (!item.categories.empty())
                m_items.push_back(std::move(item));
        }
        for (int i = 0; i < int(m_items.size()); ++i) {
            DayCounts &day = m_days[m_items[size_t(i)].day];
            day.items.push_back(i);
            for (int c : m_items[size_t(i)].categories) {
                auto found = std::find_if(day.counts.begin(), day.counts.end(),
                                          [c](const std::pair<int, int> &p) { return p.first == c; });
                if (found == day.counts.end())
                    day.counts.emplace_back(c, 1);
                else
                    ++found->second;
            }
        }
        // Categories by ascending id, for the order of the rows.
        m_byId.resize(m_ids.size());
        for (size_t i = 0; i < m_byId.size(); ++i)
            m_byId[i] = int(i);
        std::sort(m_byId.begin(), m_byId.end(), [this](int a, int b) { return m_ids[size_t(a)] < m_ids[size_t(b)]; });
        m_rank.resize(m_ids.size());
        for (size_t r = 0; r < m_byId.size(); ++r)
            m_rank[size_t(m_byId[r])] = int(r);
    }

    int denseIndex(int id)
    {
        auto it = m_index.constFind(id);
        if (it != m_index.constEnd())
            return it.value();
        const int index = int(m_ids.size());
        m_index.insert(id, index);
        m_ids.push_back(id);
        return index;
    }

    // The differences to list: the five smallest below kNoThreshold, or all
    // of those and kNoThreshold itself when there are fewer than five.
    std::vector<qint64> listedDifferences() const
    {
        std::vector<qint64> days;
        days.reserve(m_days.size());
        for (auto it = m_days.cbegin(); it != m_days.cend(); ++it)
            days.push_back(it.key());
        std::sort(days.begin(), days.end());

        std::set<qint64> smallest;
        for (size_t i = 0; i < days.size(); ++i) {
            for (size_t j = i; j < days.size(); ++j) {
                const qint64 d = days[j] - days[i];
                if (d >= kNoThreshold)
                    break;
                if (int(smallest.size()) == kListedDifferences && d > *smallest.rbegin())
                    break;
                smallest.insert(d);
                if (int(smallest.size()) > kListedDifferences)
                    smallest.erase(std::prev(smallest.end()));
            }
        }
        std::vector<qint64> listed(smallest.begin(), smallest.end());
        if (int(listed.size()) < kListedDifferences) {
            for (qint64 day : days) {
                if (m_days.contains(day + kNoThreshold)) {
                    listed.push_back(kNoThreshold);
                    break;
                }
            }
        }
        return listed;
    }

    PairCounts countPairs(qint64 d) const
    {
        PairCounts counts(int(m_ids.size()));
        for (auto it = m_days.cbegin(); it != m_days.cend(); ++it) {
            auto later = m_days.constFind(it.key() + d);
            if (later == m_days.constEnd())
                continue;
            for (const auto &[c, nc] : it->counts) {
                for (const auto &[k, nk] : later->counts)
                    counts.add(c, k, nc * nk);
            }
        }
        return counts;
    }

    // The categories that stand first in a pair with another category at d,
    // in the order in which their first such pair arises.
    std::vector<int> firstCategoryOrder(qint64 d) const
    {
        std::vector<int> order;
        std::vector<bool> placed(m_ids.size(), false);
        size_t remaining = m_ids.size();
        // (later entry, position in the earlier entry, position in the later, category)
        std::vector<std::tuple<int, int, int, int>> found;
        for (int a = 0; a < int(m_items.size()) && remaining > 0; ++a) {
            const Item &first = m_items[size_t(a)];
            auto later = m_days.constFind(first.day + d);
            if (later == m_days.constEnd())
                continue;
            found.clear();
            for (int pos = 0; pos < int(first.categories.size()); ++pos) {
                const int c = first.categories[size_t(pos)];
                if (placed[size_t(c)]
                    || std::any_of(found.begin(), found.end(), [c](const auto &f) { return std::get<3>(f) == c; }))
                    continue;
                // The first later entry with a category other than c.
                for (int b : later->items) {
                    const std::vector<int> &second = m_items[size_t(b)].categories;
                    auto other = std::find_if(second.begin(), second.end(), [c](int k) { return k != c; });
                    if (other != second.end()) {
                        found.emplace_back(b, pos, int(other - second.begin()), c);
                        break;
                    }
                }
            }
            std::sort(found.begin(), found.end());
            for (const auto &f : found) {
                placed[size_t(std::get<3>(f))] = true;
                order.push_back(std::get<3>(f));
                --remaining;
            }
        }
        return order;
    }

    void appendRows(qint64 d, QList<Row> &rows) const
    {
        const PairCounts counts = countPairs(d);
        std::vector<int> partners;
        for (int c : firstCategoryOrder(d)) {
            partners = counts.metBy(c);
            if (d != 0)
                partners.insert(partners.end(), counts.met(c).begin(), counts.met(c).end());
            std::sort(partners.begin(), partners.end(),
                      [this](int a, int b) { return m_rank[size_t(a)] < m_rank[size_t(b)]; });
            partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
            for (int k : partners) {
                if (k == c)
                    continue;
                const int count = counts.get(c, k) + (d != 0 ? counts.get(k, c) : 0);
                rows.append(Row{int(d), count, m_ids[size_t(c)], m_ids[size_t(k)]});
            }
        }
    }

    std::vector<Item> m_items; // ascending id
    QMap<qint64, DayCounts> m_days;
    QHash<int, int> m_index; // category id to dense index
    std::vector<int> m_ids;  // dense index to category id
    std::vector<int> m_byId; // dense indices by ascending category id
    std::vector<int> m_rank; // dense index to its place in m_byId
};

} // namespace

QList<Row> analyse(const QMap<int, KvJournal *> &journals)
{
    return Analysis(journals).rows();
}

} // namespace CategoryPairs
