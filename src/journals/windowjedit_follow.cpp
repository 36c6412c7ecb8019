// The entry editor following what other windows deleted: a journal type or
// subtype (the journal types dialog), a category, tag or bookmark (their
// managers, the tag clean-up), or the entry itself. The window shows what
// the cache holds now whenever it becomes active and before every save, so
// that a save never names what is gone.
#include "journals/windowjedit.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvtag.h"
#include "model/kvtypejournal.h"
#include "storage/kvdbbuffer.h"
#include "widgets/listbookmarks.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"

#include <QComboBox>
#include <QEvent>

namespace {

// The list as the cache has it now: an item deleted meanwhile leaves it, one
// read again is the cached object of its id. Items the cache never held
// (new, unsaved ones) stay as they are.
template<class T, class Find>
QList<T *> liveItems(const QList<T *> &items, Find find, bool *changed)
{
    QList<T *> live;
    for (T *item : items) {
        T *now = item;
        if (item && gpBuf->isRetired(item))
            now = gpBuf->wasDeleted(item) ? nullptr : find(item->getId());
        if (now)
            live.append(now);
        if (now != item)
            *changed = true;
    }
    return live;
}

bool isLiveSubtype(int id)
{
    const KvTypeJournal *subtype = gpBuf->getJournalType(id);
    return subtype && subtype->getParentId() != 0 && gpBuf->getJournalType(subtype->getParentId());
}

bool listsOnlyLiveTypes(const QComboBox *combo)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (!gpBuf->getJournalType(combo->itemData(i).toInt()))
            return false;
    }
    return true;
}

} // namespace

void WindowJEdit::changeEvent(QEvent *event)
{
    WindowMain::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        followDeletions();
}

void WindowJEdit::followDeletions()
{
    if (!gpBuf || !m_journal)
        return;
    // A deleted entry's editor is no longer the one to show for its id,
    // which a newer entry may take.
    if (gpBuf->wasDeleted(m_journal))
        unregisterEditor();
    followJournalTypes();
    followAssociations();
}

// The type boxes list the journal types as they are now. When the subtype
// shown is gone, they show the subtype the entry has now: the stored entry
// went to the default subtype with the other entries of the deleted one.
// What the writer chose, and the change marks, stay as they were.
void WindowJEdit::followJournalTypes()
{
    if (listsOnlyLiveTypes(m_comboType) && listsOnlyLiveTypes(m_comboSubtype))
        return;
    int subtypeId = m_comboSubtype->currentData().toInt();
    if (!isLiveSubtype(subtypeId))
        subtypeId = m_journal->getIdSubtype();
    if (!isLiveSubtype(subtypeId))
        subtypeId = gpBuf->getDefaultJournalSubtypeId();
    const KvTypeJournal *subtype = gpBuf->getJournalType(subtypeId);
    const QSignalBlocker typeBlocker(m_comboType);
    const QSignalBlocker subtypeBlocker(m_comboSubtype);
    gpBuf->loadJournalTypes(m_comboType);
    const int typeIndex = subtype ? m_comboType->findData(subtype->getParentId()) : -1;
    m_comboType->setCurrentIndex(typeIndex >= 0 ? typeIndex : 0);
    gpBuf->loadJournalSubtypes(m_comboType->currentData().toInt(), m_comboSubtype);
    const int subtypeIndex = m_comboSubtype->findData(subtypeId);
    m_comboSubtype->setCurrentIndex(subtypeIndex >= 0 ? subtypeIndex : 0);
}

// The category, tag and bookmark lists drop what was deleted meanwhile (the
// stored entry lost its links to them with the delete) and take the cached
// object of what was read again; whether the writer changed them stays.
void WindowJEdit::followAssociations()
{
    bool changed = false;
    const QList<KvCategory *> categories = liveItems(
        m_listCategories->categoryList, [](int id) { return gpBuf->getCategory(id); }, &changed);
    if (changed) {
        const bool modified = m_listCategories->modified;
        m_listCategories->loadCategoryList(&categories);
        m_listCategories->modified = modified;
    }
    changed = false;
    const QList<KvTag *> tags = liveItems(
        m_listTags->tagList, [](int id) { return gpBuf->getTag(id); }, &changed);
    if (changed) {
        const bool modified = m_listTags->modified;
        m_listTags->loadTagList(&tags);
        m_listTags->modified = modified;
    }
    changed = false;
    const QList<KvBookmark *> bookmarks = liveItems(
        m_listBookmarks->bookmarkList, [](int id) { return gpBuf->getBookmark(id); }, &changed);
    if (changed) {
        const bool modified = m_listBookmarks->modified;
        m_listBookmarks->clearAll();
        for (KvBookmark *bookmark : bookmarks)
            m_listBookmarks->addBookmarkItem(bookmark);
        m_listBookmarks->modified = modified;
    }
}
