// The entry editor following what other windows deleted: a journal type or
// subtype (the journal types dialog), a category or bookmark (their
// managers), or the entry itself. The window shows what the cache holds now
// whenever it becomes active and before every save, so that a save never
// names what is gone. A tag that the tag clean-up deleted stays: the writer
// chose it by its text.
#include "journals/windowjedit.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvtypejournal.h"
#include "storage/kvdbbuffer.h"
#include "widgets/listbookmarks.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"
#include "widgets/liveitems.h"
#include "widgets/deletedelsewhere.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>

namespace {

bool isLiveSubtype(int id)
{
    const KvTypeJournal *subtype = gpBuf->getJournalType(id);
    return subtype && subtype->getParentId() != 0 && gpBuf->getJournalType(subtype->getParentId());
}

// Whether each item of the box is the type it was filled with (not one
// deleted since, nor a newer type under its id), named as it shows.
bool listsOnlyLiveTypes(const QComboBox *combo, const HeldObjects<KvTypeJournal> &shown)
{
    for (int i = 0; i < combo->count(); ++i) {
        const int id = combo->itemData(i).toInt();
        const KvTypeJournal *type = gpBuf->getJournalType(id);
        if (shown.went(id, type) || type->getName() != combo->itemText(i))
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

bool WindowJEdit::followDeletions()
{
    if (!gpBuf || !m_journal)
        return true;
    // A deleted entry's editor is no longer the one to show for its id,
    // which a newer entry may take.
    if (gpBuf->wasDeleted(m_journal))
        unregisterEditor();
    const bool subtypeKept = followJournalTypes();
    followAssociations();
    return subtypeKept;
}

void WindowJEdit::holdShownTypes()
{
    m_shownTypes.clear();
    for (const QComboBox *combo : {m_comboType, m_comboSubtype}) {
        for (int i = 0; i < combo->count() && gpBuf; ++i)
            m_shownTypes.hold(gpBuf->getJournalType(combo->itemData(i).toInt()));
    }
}

// The type boxes list the journal types as they are now. When the subtype
// shown is gone, they show the subtype the entry has now: the stored entry
// went to the default subtype with the other entries of the deleted one.
// A subtype the writer chose here that went is not replaced without a word;
// the word is a bar, as this runs when the window is activated too.
bool WindowJEdit::followJournalTypes()
{
    if (listsOnlyLiveTypes(m_comboType, m_shownTypes) && listsOnlyLiveTypes(m_comboSubtype, m_shownTypes))
        return true;
    const int shownId = m_comboSubtype->currentData().toInt();
    const QString shownName = m_comboSubtype->currentText();
    const bool kept = isLiveSubtype(shownId) && !m_shownTypes.went(shownId, gpBuf->getJournalType(shownId));
    const bool choiceWent = !kept && shownId > 0 && m_typeMark;
    int subtypeId = kept ? shownId : m_journal->getIdSubtype();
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
    holdShownTypes();
    if (!choiceWent)
        return true;
    DeletedElsewhere::tellGoneInBar(this, tr("journal subtype"), shownName, tr("used"),
                                    tr("It was deleted in another window. The entry shows the subtype it has now, "
                                       "and your changes stay in the editor until you save them."));
    return false;
}

// The category and bookmark lists drop what was deleted meanwhile (the
// stored entry lost its links to them with the delete) and take the cached
// object of what was read again; whether the writer changed them stays.
// Tags are chosen by their text, and the only thing that deletes one is the
// tag clean-up, which counts stored links alone: a tag the writer sees here
// stays, and the save stores it again.
void WindowJEdit::followAssociations()
{
    m_listCategories->followDeletions();
    m_listTags->renewDeleted();
    bool changed = false;
    const QList<KvBookmark *> bookmarks = LiveItems::of(
        m_listBookmarks->bookmarkList, [](int id) { return gpBuf->getBookmark(id); }, &changed);
    if (changed) {
        const bool modified = m_listBookmarks->modified;
        m_listBookmarks->clearAll();
        for (KvBookmark *bookmark : bookmarks)
            m_listBookmarks->addBookmarkItem(bookmark);
        m_listBookmarks->modified = modified;
    }
}
