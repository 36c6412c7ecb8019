#include "model/kvjournal.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvtag.h"
#include "model/kvtypejournal.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"

namespace {
// A stored mode text: the mode it reads as, the text kept where it names none.
KeptCode readSummaryType(const QString &text)
{
    const JournalSummaryType type = KvJournal::summaryTypeFromText(text);
    return KeptCode(type, text, KvJournal::summaryTypeText(type));
}
} // namespace

KvJournal::KvJournal()
{
    if (gpBuf)
        m_summaryType = summaryTypeFromText(gpBuf->getStartupValue(QStringLiteral("timeline_summary_type")));
}

KvJournal::KvJournal(int id, const QString &title, const QString &summary, const QString &summaryType,
                     const QString &date, int subtypeId, int favorite)
    : m_summaryType(readSummaryType(summaryType))
    , m_favorite(favorite > 0)
    , m_id(id)
    , m_pageCount(1)
    , m_date(date)
    , m_summary(summary)
    , m_title(title)
{
    // Its one page, named like the entry, is made when a page is set or read:
    // a journal of many entries keeps no page for each.
    resolveTypes(subtypeId);
}

KvJournal::KvJournal(const QString &title, const QString &date, const QString &summary,
                     const QString &summaryType, int subtypeId)
    : KvJournal(0, title, summary, summaryType, date, subtypeId, 0)
{
}

JournalSummaryType KvJournal::summaryTypeFromText(const QString &text)
{
    if (text == QLatin1String("JST_PROMPT"))
        return JST_PROMPT;
    if (text == QLatin1String("JST_CUSTOM"))
        return JST_CUSTOM;
    return JST_FIRST;
}

QString KvJournal::summaryTypeText(int type)
{
    switch (type) {
    case JST_PROMPT:
        return QStringLiteral("JST_PROMPT");
    case JST_FIRST:
        return QStringLiteral("JST_FIRST");
    case JST_CUSTOM:
        return QStringLiteral("JST_CUSTOM");
    default:
        return QString();
    }
}

void KvJournal::resolveTypes(int subtypeId)
{
    m_idSubtype = subtypeId;
    const KvTypeJournal *subtype = gpBuf ? gpBuf->getJournalType(subtypeId) : nullptr;
    if (!subtype)
        return;
    m_subtypeName = subtype->getName();
    m_idType = subtype->getParentId();
    if (const KvTypeJournal *type = gpBuf->getJournalType(m_idType))
        m_typeName = type->getName();
}

// ---- Pages ----

void KvJournal::loadContents()
{
    if (m_contentsRetrieved)
        return;
    const SqlExec::FailureWatch watch;
    if (gpBuf)
        gpBuf->fillJournalContent(this);
    m_contentsRetrieved = watch.clean();
    m_contentsFailed = !m_contentsRetrieved;
}

QStringList KvJournal::unreadValues() const
{
    QStringList unread;
    if (m_contentsFailed)
        unread << QStringLiteral("pages");
    if (m_promptFailed)
        unread << QStringLiteral("prompt");
    if (m_summaryFailed)
        unread << QStringLiteral("summary");
    const Details *details = m_details.get();
    if (details && details->tags.readFailed())
        unread << QStringLiteral("tags");
    if (m_categories.readFailed())
        unread << QStringLiteral("categories");
    if (details && details->bookmarks.readFailed())
        unread << QStringLiteral("bookmarks");
    return unread;
}

bool KvJournal::setPage(int index, const QString &title, const QString &description, const QString &content)
{
    if (index < 0 || index >= kMaxPages)
        return false;
    QList<Page> &pages = details().pages;
    if (pages.isEmpty() && m_pageCount >= 1)
        pages.append(Page{m_title, QString(), QString()});
    if (pages.size() <= index)
        pages.resize(index + 1);
    pages[index] = Page{title, description, content};
    return true;
}

const KvJournal::Page *KvJournal::pageAt(int index) const
{
    const Details *details = m_details.get();
    return details && index >= 0 && index < details->pages.size() ? &details->pages.at(index) : nullptr;
}

QString KvJournal::getPageContent(int index)
{
    loadContents();
    const Page *page = pageAt(index);
    return page ? page->content : QString();
}

QString KvJournal::getPageTitle(int index) const
{
    if (index == 0 && !pageAt(0) && m_pageCount >= 1)
        return m_title; // the page not made yet
    const Page *page = pageAt(index);
    return page ? page->title : QString();
}

QString KvJournal::getPageDescription(int index) const
{
    const Page *page = pageAt(index);
    return page ? page->description : QString();
}

const QList<KvJournal::Page> &KvJournal::getHeldPages() const
{
    static const QList<Page> none;
    return m_details.get() ? m_details.get()->heldPages : none;
}

void KvJournal::setPageCount(int count)
{
    m_pageCount = qBound(0, count, kMaxPages);
}

int KvJournal::addPage(const QString &title, const QString &description)
{
    if (m_pageCount >= kMaxPages)
        return -1;
    setPage(m_pageCount, title, description, QString());
    return m_pageCount++;
}

void KvJournal::deletePage(int index)
{
    // Stored pages are shifted, not reloaded over the result later.
    loadContents();
    if (m_pageCount <= 0 || index < 0)
        return;
    index = qMin(index, m_pageCount - 1);
    const int last = m_pageCount - 1;
    QList<Page> &pages = details().pages;
    for (int k = index; k < last && k + 1 < pages.size(); ++k)
        pages[k] = pages.at(k + 1);
    if (last < pages.size())
        pages[last] = Page();
    m_pageCount = last;
    // The first page held after the ten takes the place that became free.
    if (QList<Page> &held = details().heldPages; !held.isEmpty()) {
        const Page next = held.takeFirst();
        setPage(m_pageCount++, next.title, next.description, next.content);
    }

    qCDebug(lcModel) << "Journal Content:";
    for (int k = 0; k < m_pageCount; ++k)
        qCDebug(lcModel) << k << getPageContent(k);
}

// ---- Tags, categories and bookmarks ----

QList<KvTag *> *KvJournal::getTags()
{
    return details().tags.get([this] {
        if (gpBuf)
            gpBuf->fillTagsForJournal(this);
    });
}

const QList<KvTag *> &KvJournal::loadedTags() const
{
    static const QList<KvTag *> none;
    return m_details.get() ? m_details.get()->tags.items() : none;
}

QList<KvCategory *> *KvJournal::getCategories()
{
    return m_categories.get([this] {
        if (gpBuf)
            gpBuf->fillCategoriesForJournal(this);
    });
}

QList<KvBookmark *> *KvJournal::getBookmarks()
{
    return details().bookmarks.get([this] {
        if (gpBuf)
            gpBuf->fillBookmarksForJournal(this);
    });
}

void KvJournal::setTags(const QList<KvTag *> *tags)
{
    if (!tags)
        return;
    KvLazyList<KvTag> &own = details().tags;
    own.clear();
    for (KvTag *tag : *tags)
        own.add(tag);
}

void KvJournal::setCategories(const QList<KvCategory *> *categories)
{
    if (!categories)
        return;
    *m_categories.items() = *categories;
}

void KvJournal::setBookmarks(const QList<KvBookmark *> *bookmarks)
{
    if (!bookmarks)
        return;
    *details().bookmarks.items() = *bookmarks;
}

void KvJournal::addTagAssociation(int tagId)
{
    if (gpBuf)
        details().tags.add(gpBuf->getTag(tagId));
}

void KvJournal::addCategoryAssociation(int categoryId)
{
    if (gpBuf)
        m_categories.add(gpBuf->getCategory(categoryId));
}

void KvJournal::addCategoryAssociation(KvCategory *category)
{
    m_categories.add(category);
}

void KvJournal::addBookmarkAssociation(int bookmarkId)
{
    if (gpBuf)
        details().bookmarks.add(gpBuf->getBookmark(bookmarkId));
}

void KvJournal::addBookmarkAssociation(KvBookmark *bookmark)
{
    details().bookmarks.add(bookmark);
}

bool KvJournal::containsTagId(int tagId)
{
    const QList<KvTag *> *tags = getTags();
    if (!gpBuf || !gpBuf->getTag(tagId))
        return false;
    return KvLists::containsId(*tags, tagId);
}

bool KvJournal::containsCategoryId(int categoryId)
{
    return KvCategory::listsIdOrChild(*getCategories(), categoryId);
}

QString KvJournal::getCategoryString()
{
    return KvLists::joinTexts(*getCategories(), [](const KvCategory *category) { return category->getName(); });
}

// ---- Type and subtype ----

void KvJournal::setJournalTypeId(int typeId)
{
    m_idType = typeId;
    if (const KvTypeJournal *type = gpBuf ? gpBuf->getJournalType(typeId) : nullptr)
        m_typeName = type->getName();
}

void KvJournal::setJournalSubtypeId(int subtypeId)
{
    m_idSubtype = subtypeId;
    if (const KvTypeJournal *subtype = gpBuf ? gpBuf->getJournalType(subtypeId) : nullptr)
        m_subtypeName = subtype->getName();
}

void KvJournal::restoreFiling(const Filing &filing)
{
    m_idSubtype = filing.subtypeId;
    m_idType = filing.typeId;
    m_subtypeName = filing.subtypeName;
    m_typeName = filing.typeName;
}

int KvJournal::getIdSubtype() const
{
    qCDebug(lcModel) << "In KvJournal::getIdSubtype...";
    return m_idSubtype;
}

QString KvJournal::getSummary()
{
    if (!m_summaryRetrieved && gpBuf) {
        const QString held = m_summary;
        const SqlExec::FailureWatch watch;
        gpBuf->setJournalSummary(this);
        m_summaryFailed = !watch.clean();
        m_summaryRetrieved = !m_summaryFailed;
        if (m_summaryFailed)
            m_summary = held; // a failed read is no empty summary
    } else if (!m_summaryRetrieved) {
        m_summaryRetrieved = true;
    }
    return m_summary;
}

QString KvJournal::getPrompt()
{
    if (!m_promptRetrieved && gpBuf) {
        const QString held = details().prompt;
        const SqlExec::FailureWatch watch;
        gpBuf->setJournalPrompt(this);
        m_promptFailed = !watch.clean();
        m_promptRetrieved = !m_promptFailed;
        if (m_promptFailed)
            details().prompt = held; // a failed read is no empty prompt
    } else if (!m_promptRetrieved) {
        m_promptRetrieved = true;
    }
    return m_details.get() ? m_details.get()->prompt : QString();
}
