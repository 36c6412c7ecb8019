#pragma once
// The category pair analysis of the pattern analysis wizard.
//
// Every journal entry is paired with every entry dated the same day or later
// (itself included), and every category of the first with every category of
// the second; the pairs are grouped by the number of calendar days between
// the two entries. Only the five smallest day differences are listed (all of
// them when there are fewer, none of 999999 days or more unless fewer than
// five smaller ones exist). For each listed difference d, in ascending order,
// and each category c in the order in which a pair (c, k) with k other than
// c first arose (entries by ascending id, then the later entry by ascending
// id, then list order), one row per other category k, by ascending id:
//   count = pairs (c, k) at d, plus, when d is above 0, pairs (k, c) at d.
// Entries without a readable date ("yyyy-MM-dd hh:mm:ss") or without
// categories take no part; null entries and null categories are skipped.
//
// The result is computed from per-day category counts, never from the pairs
// themselves: memory grows with the days and the categories, not with the
// square of the entries.
#include <QList>
#include <QMap>

class KvJournal;

namespace CategoryPairs {

inline constexpr int kListedDifferences = 5;
inline constexpr int kNoThreshold = 999999;

struct Row
{
    int dayDifference = 0;
    int count = 0;
    int firstCategoryId = 0;
    int secondCategoryId = 0;
    bool operator==(const Row &other) const
    {
        return dayDifference == other.dayDifference && count == other.count && firstCategoryId == other.firstCategoryId
               && secondCategoryId == other.secondCategoryId;
    }
};

// The rows for the entries of the map (id to entry, like the cache's journal
// map), in the order in which the results page adds them. Reads each
// entry's category list (loading it on first use).
QList<Row> analyse(const QMap<int, KvJournal *> &journals);

} // namespace CategoryPairs
