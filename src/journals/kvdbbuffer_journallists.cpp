// The journal list, date-tree, chooser, type and association loaders.
#include "journals/controllerjournals.h"
#include "model/daynumber.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "model/kvtypejournal.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "widgets/listbookmarks.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"
#include "base/longtext.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {
const QDate kEarliest(1700, 1, 1);
const QDate kLatest(2200, 1, 1);

QDate firstOfNextMonth(int year, int month)
{
    return month == 12 ? QDate(year + 1, 1, 1) : QDate(year, month + 1, 1);
}
} // namespace

QPair<QDate, QDate> KvDbBuffer::journalDateWindow(int year, int month, int day, bool byYear, bool byMonth,
                                                  bool byDay)
{
    QDate from;
    QDate to;
    if (byYear) {
        from = QDate(year, 1, 1);
        to = QDate(year + 1, 1, 1);
    } else if (byMonth) {
        from = QDate(year, month, 1);
        to = firstOfNextMonth(year, month);
    } else if (byDay) {
        from = QDate(year, month, day);
        if (!from.isValid())
            return {kEarliest, kLatest};
        to = from.addDays(1);
    } else {
        return {}; // every date, readable or not
    }
    return {from.isValid() ? from : kEarliest, to.isValid() ? to : kLatest};
}

int KvDbBuffer::loadJournalEntriesIntoModel(JournalListModel *model, ControllerJournals *controller, bool reload)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadJournalEntriesIntoModel...";
    if (reload) {
        m_journals.loadWhole(KindStore<KvJournal>::Reread);
        ++m_journalTagsVersion;
    }
    QList<KvJournal *> entries;
    entries.reserve(getAllJournals().size());
    for (KvJournal *entry : getAllJournals()) {
        if (entry)
            entries.append(entry);
    }
    return controller ? controller->addRows(model, entries, ControllerJournals::KeepRows) : 0;
}

namespace {
// The entries the test lets through, in ascending id order.
template<class Test>
QList<KvJournal *> chooseEntries(const QMap<int, KvJournal *> &all, Test passes)
{
    QList<KvJournal *> chosen;
    for (KvJournal *entry : all) {
        if (entry && passes(entry))
            chosen.append(entry);
    }
    return chosen;
}
} // namespace

int KvDbBuffer::loadJournalModelByDate(JournalListModel *model, ControllerJournals *controller, int year,
                                       int month, int day, bool byYear, bool byMonth, bool byDay)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadJournalModelByDate...";
    const int read = m_journals.isRetrieved() ? 0 : int(getAllJournals().size());
    const QPair<QDate, QDate> window = journalDateWindow(year, month, day, byYear, byMonth, byDay);
    const bool everyDate = !window.first.isValid();
    // Day numbers: one integer comparison per entry.
    const qint64 from = window.first.toJulianDay();
    const qint64 to = window.second.toJulianDay();
    const QList<KvJournal *> chosen = chooseEntries(getAllJournals(), [&](KvJournal *entry) {
        if (everyDate)
            return true;
        const QDate date = getDateFromString(entry->getDate());
        return date.isValid() && date.toJulianDay() >= from && date.toJulianDay() < to;
    });
    const int count = read + (controller ? controller->addRows(model, chosen, ControllerJournals::ReplaceRows) : 0);
    qCDebug(lcStorage) << "In KvDbBuffer::loadJournalModelByDate..., COUNT = " << count;
    return count;
}

int KvDbBuffer::loadJournalModelByCategory(JournalListModel *model, ControllerJournals *controller,
                                           int categoryId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadJournalModelByCategory...";
    const int read = m_journals.isRetrieved() ? 0 : int(getAllJournals().size());
    const QList<KvJournal *> chosen = chooseEntries(getAllJournals(), [categoryId](KvJournal *entry) {
        return categoryId <= 0 || entry->containsCategoryId(categoryId);
    });
    return read + (controller ? controller->addRows(model, chosen, ControllerJournals::ReplaceRows) : 0);
}

int KvDbBuffer::loadJournalModelByTag(JournalListModel *model, ControllerJournals *controller, int tagId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadJournalModelByTag...";
    const int read = m_journals.isRetrieved() ? 0 : int(getAllJournals().size());
    if (tagId > 0)
        fillTagsForAllJournals(); // one read instead of one per entry
    const QList<KvJournal *> chosen = chooseEntries(
        getAllJournals(), [tagId](KvJournal *entry) { return tagId <= 0 || entry->containsTagId(tagId); });
    return read + (controller ? controller->addRows(model, chosen, ControllerJournals::ReplaceRows) : 0);
}

int KvDbBuffer::loadJournalEntriesIntoTreeWidget(QTreeWidget *tree)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadJournalEntriesIntoTreeWidget...";
    const int read = m_journals.isRetrieved() ? 0 : int(getAllJournals().size());
    QList<QTreeWidgetItem *> items;
    items.reserve(getAllJournals().size());
    for (KvJournal *entry : getAllJournals()) {
        if (!entry)
            continue;
        QStringList categories;
        for (const KvCategory *category : *entry->getCategories()) {
            if (category)
                categories << category->getName();
        }
        auto *item = new QTreeWidgetItem(QStringList{entry->getDate(), entry->getTitle(), entry->getTypeName(),
                                                     entry->getSubtypeName(), categories.join(QStringLiteral(", ")),
                                                     QString::number(entry->getId())});
        item->setCheckState(0, Qt::Unchecked);
        item->setData(6, Qt::UserRole, entry->getId());
        items.append(item);
    }
    if (tree)
        tree->addTopLevelItems(items);
    else
        qDeleteAll(items);
    return read + int(items.size());
}

int KvDbBuffer::loadJournalDateTree(QTreeWidget *tree)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadJournalDateTree...";
    const QMap<int, KvJournal *> &entries = getAllJournals();
    // The items are linked up before they join the tree, which then takes
    // them all at once; hashes stand in for the searches by text.
    QList<QTreeWidgetItem *> topLevel{new QTreeWidgetItem(QStringList{tr("All Dates"), QStringLiteral("0"),
                                                                      QStringLiteral("0")})};
    QHash<QString, QTreeWidgetItem *> years;
    QHash<QString, QTreeWidgetItem *> months; // by year + "-" + month
    QSet<QString> days;                       // year + "-" + month + "-" + day
    QSet<QString> seen;                       // the first ten characters: the day's pieces
    QSet<int> seenDays;                       // the same for "yyyy-MM-dd", as one number
    const QIcon yearIcon(QStringLiteral(":/images/date2.png"));
    for (const KvJournal *entry : entries) {
        if (!entry)
            continue;
        // Most entries share a day with an earlier one: they are passed over
        // without a text made for them.
        const QString &date = entry->getDate();
        if (const int day = dayNumber(date); day >= 0) {
            if (seenDays.contains(day))
                continue;
            seenDays.insert(day);
        } else {
            const QString start = date.left(10);
            if (seen.contains(start))
                continue;
            seen.insert(start);
        }
        const QString year = date.mid(0, 4);
        const QString month = date.mid(5, 2);
        const QString day = date.mid(8, 2);
        const QString monthKey = year + QLatin1Char('-') + month;
        const QString dayKey = monthKey + QLatin1Char('-') + day;
        if (days.contains(dayKey))
            continue;
        days.insert(dayKey);
        QTreeWidgetItem *yearItem = years.value(year);
        if (!yearItem) {
            yearItem = new QTreeWidgetItem(QStringList{year});
            yearItem->setIcon(0, yearIcon);
            years.insert(year, yearItem);
            topLevel.append(yearItem);
        }
        QTreeWidgetItem *monthItem = months.value(monthKey);
        if (!monthItem) {
            monthItem = new QTreeWidgetItem(yearItem, QStringList{month});
            months.insert(monthKey, monthItem);
        }
        new QTreeWidgetItem(monthItem, QStringList{day});
    }
    if (!tree) {
        qDeleteAll(topLevel);
        return 1 + int(entries.size());
    }
    tree->addTopLevelItems(topLevel);
    tree->sortItems(0, Qt::DescendingOrder);
    return 1 + int(entries.size());
}

int KvDbBuffer::loadJournalTypes(QComboBox *combo)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadJournalTypes...";
    combo->clear();
    int added = 0;
    for (const KvTypeJournal *type : getAllJournalTypes()) {
        if (type && type->getParentId() == 0) {
            combo->addItem(LongText::screenful(type->getName()), type->getId());
            ++added;
        }
    }
    return added;
}

int KvDbBuffer::loadJournalSubtypes(int typeId, QComboBox *combo)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadJournalSubtypes...";
    combo->clear();
    KvTypeJournal *type = getJournalType(typeId);
    if (!type)
        return 0;
    type->setSubtypesRetrieved(true);
    int added = 0;
    for (KvTypeJournal *subtype : getAllJournalTypes()) {
        if (!subtype || subtype->getParentId() != typeId)
            continue;
        combo->addItem(LongText::screenful(subtype->getName()), subtype->getId());
        if (!type->getSubtypeList()->contains(subtype))
            type->addSubtype(subtype);
        ++added;
    }
    return added;
}

int KvDbBuffer::loadJournalCategoryList(KvJournal *entry, ListCategories *list)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadJournalCategoryList...";
    list->clearAll();
    int added = 0;
    for (const KvCategory *category : *entry->getCategories()) {
        if (category) {
            list->addCategory(category->getId());
            ++added;
        }
    }
    return added;
}

int KvDbBuffer::loadJournalTags(KvJournal *entry, ListTags *list)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadJournalTags...";
    return list->loadTagList(entry->getTags());
}

int KvDbBuffer::loadJournalBookmarks(KvJournal *entry, ListBookmarks *list)
{
    qCDebug(lcStorage) << "In KvDbBuffer::loadJournalBookmarks...";
    list->clearAll();
    int added = 0;
    for (KvBookmark *bookmark : *entry->getBookmarks()) {
        if (bookmark) {
            list->addBookmarkItem(bookmark);
            ++added;
        }
    }
    return added;
}
