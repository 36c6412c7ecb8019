#include "widgets/listtags.h"
#include "model/kvtag.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "widgets/chosenrow.h"
#include "widgets/contextaction.h"
#include "base/ownercallback.h"

#include <algorithm>

ListTags::ListTags(QWidget *owner, const QString &ownerClassName)
    : QListWidget(owner)
    , m_owner(owner)
    , m_ownerClassName(ownerClassName)
{
    setAlternatingRowColors(true);
    m_removeAct = addContextAction(this, tr("&Remove Tag"), tr("Remove the selected tag"), &ListTags::removeTag);
    setViewMode(QListView::IconMode);
}

void ListTags::appendRow(KvTag *tag)
{
    auto *item = new QListWidgetItem(tag->getText(), this);
    item->setData(Qt::UserRole, tag->getId());
    tagList.append(tag);
}

void ListTags::addTag(const QString &text)
{
    qCDebug(lcWidgets).nospace() << "In ListTags::addTag...text=\"" << text << "\"";
    KvTag *tag = gpBuf ? gpBuf->getTag(text) : nullptr;
    if (tag && isTagInList(tag->getId()))
        return;
    // A new tag typed again before the save is the same tag: listed once,
    // as it is stored once.
    if (std::any_of(tagList.cbegin(), tagList.cend(),
                    [&text](const KvTag *listed) { return listed && listed->getText() == text; }))
        return;
    if (!tag) {
        // The cache takes it when the owner saves the item that carries it.
        tag = new KvTag(-1, text, 0, 0);
    }
    appendRow(tag);
    tag->setJournalCount(tag->getJournalCount() + 1);
    setViewMode(QListView::IconMode);
    modified = true;
}

void ListTags::removeTag()
{
    const QListWidgetItem *chosen = ChosenRow::item(this);
    if (!chosen)
        return;
    const int row = this->row(chosen);
    // Rows and tagList go in step, so the current row names one tag even
    // among several unsaved ones (all with id -1).
    delete takeItem(row);
    if (row < tagList.size())
        tagList.removeAt(row);
    callBackOwner();
    modified = true;
}

void ListTags::clearAll(bool refresh)
{
    qCDebug(lcWidgets) << "In ListTags::clearAll...";
    tagList.clear();
    clear();
    setViewMode(QListView::IconMode);
    if (refresh)
        callBackOwner();
    modified = false;
}

int ListTags::loadTagList(const QList<KvTag *> *tags)
{
    qCDebug(lcWidgets) << "In ListTags::loadTagList...";
    clearAll(false);
    if (!tags)
        return 0;
    for (KvTag *tag : *tags) {
        if (tag)
            appendRow(tag);
    }
    setViewMode(QListView::IconMode);
    return int(tags->size());
}

bool ListTags::renewDeleted()
{
    if (!gpBuf)
        return false;
    bool changed = false;
    QList<KvTag *> live;
    for (KvTag *tag : std::as_const(tagList)) {
        KvTag *now = tag;
        if (tag && gpBuf->isRetired(tag)) {
            now = gpBuf->wasDeleted(tag) ? gpBuf->getTag(tag->getText()) : gpBuf->getTag(tag->getId());
            if (!now) // the cache takes it when the owner saves the item that carries it
                now = new KvTag(-1, tag->getText(), 0, 0);
        }
        if (now != tag)
            changed = true;
        live.append(now);
    }
    if (!changed)
        return false;
    const bool wasModified = modified;
    loadTagList(&live);
    modified = wasModified;
    return true;
}

bool ListTags::isTagInList(int id) const
{
    qCDebug(lcWidgets) << "In ListTags::isTagInList...";
    for (const KvTag *tag : tagList) {
        if (tag && tag->getId() == id)
            return true;
    }
    return false;
}

void ListTags::callBackOwner()
{
    OwnerCallback::call(m_owner, m_ownerClassName,
                        {{"WindowMgrJournals", "refreshFromTags"}, {"WindowMgrTodos", "refreshFromTags"}});
}
