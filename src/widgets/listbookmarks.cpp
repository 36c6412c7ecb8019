#include "widgets/listbookmarks.h"
#include "model/kvbookmark.h"
#include "model/kvjournal.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "widgets/chosenrow.h"
#include "widgets/contextaction.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/helditem.h"
#include "widgets/linkopener.h"
#include "base/ownercallback.h"
#include "base/seams.h"

namespace {
ListBookmarks::PickerFactory &picker()
{
    static ListBookmarks::PickerFactory factory;
    return factory;
}

// How the removal question ends, by the owner's class.
QString removalEnding(const QString &ownerClass)
{
    static const struct
    {
        const char *ownerClass;
        const char *ending;
    } endings[] = {
        {"WindowJEdit", QT_TRANSLATE_NOOP("ListBookmarks", "journal entry ?")},
        {"WindowPrompts", QT_TRANSLATE_NOOP("ListBookmarks", "prompt ?")},
        {"WindowPlaces", QT_TRANSLATE_NOOP("ListBookmarks", "place ?")},
        {"WindowContacts", QT_TRANSLATE_NOOP("ListBookmarks", "contact ?")},
    };
    for (const auto &e : endings) {
        if (ownerClass == QLatin1String(e.ownerClass))
            return ListBookmarks::tr(e.ending);
    }
    return QString();
}
} // namespace

void ListBookmarks::setBookmarkPicker(PickerFactory factory)
{
    picker() = std::move(factory);
}

ListBookmarks::ListBookmarks(QWidget *owner, BookmarkDomain domain)
    : QListWidget(owner)
    , m_owner(owner)
    , m_domain(domain)
{
    setAlternatingRowColors(true);
    m_openAct = addContextAction(this, tr("&Open Bookmark"), tr("Open the bookmark in the default application"),
                                 &ListBookmarks::openBookmark);
    const QString addTip = domain == BD_JOURNAL  ? tr("Add a new bookmark association to this journal")
                           : domain == BD_PROMPT ? tr("Add a new bookmark association to this prompt")
                                                 : QString();
    m_addAct = addContextAction(this, tr("&Add Bookmark Association"), addTip, &ListBookmarks::selectBookmark);
    m_removeAct =
        addContextAction(this, tr("&Remove Bookmark Association"),
                         tr("Remove the association to the selected bookmark"), &ListBookmarks::removeBookmark);
    connect(this, &QListWidget::doubleClicked, this, &ListBookmarks::itemDoubleClicked);
}

void ListBookmarks::appendRow(KvBookmark *bookmark)
{
    auto *item = new QListWidgetItem(bookmark->getName(), this);
    item->setData(Qt::UserRole, bookmark->getId());
    bookmarkList.append(bookmark);
}

void ListBookmarks::addBookmarkItem(KvBookmark *bookmark)
{
    qCDebug(lcWidgets) << "In ListBookmarks::addBookmarkItem...";
    if (!bookmark)
        return;
    appendRow(bookmark);
    modified = true;
}

int ListBookmarks::loadBookmarkList(int itemId, MainItemType kind)
{
    qCDebug(lcWidgets) << "In ListBookmarks::loadBookmarkList...";
    clearAll();
    if (!gpBuf)
        return -1;
    const QList<KvBookmark *> *stored = nullptr;
    if (kind == MIT_JOURNAL) {
        KvJournal *entry = gpBuf->getJournal(itemId);
        if (!entry)
            return -1;
        stored = entry->getBookmarks();
    } else if (kind == MIT_PROMPT) {
        KvPrompt *prompt = gpBuf->getPrompt(itemId);
        if (!prompt)
            return -1;
        stored = prompt->getBookmarks();
    }
    if (stored) {
        for (KvBookmark *bookmark : *stored) {
            if (bookmark)
                appendRow(bookmark);
        }
    }
    return count();
}

void ListBookmarks::clearAll()
{
    bookmarkList.clear();
    clear();
}

void ListBookmarks::openBookmark()
{
    qCDebug(lcWidgets) << "In ListBookmarks::openBookmark...";
    const QListWidgetItem *item = currentItem();
    if (!item || !gpBuf)
        return;
    // Rows and bookmarkList go in step: the row's own bookmark tells whether it went.
    const int row = this->row(item);
    const KvBookmark *held = row < bookmarkList.size() ? bookmarkList.at(row) : nullptr;
    const KvBookmark *now = gpBuf->getBookmark(item->data(Qt::UserRole).toInt());
    if (HeldItem::went(held, now)) {
        DeletedElsewhere::tellGone(this, tr("Open link"), tr("bookmark"), item->text(), tr("opened"));
        return;
    }
    LinkOpener::openBookmark(this, now);
}

void ListBookmarks::itemDoubleClicked(const QModelIndex &)
{
    openBookmark();
}

void ListBookmarks::selectBookmark()
{
    qCDebug(lcWidgets) << "In ListBookmarks::selectBookmark...";
    if (picker())
        picker()(m_owner, m_domain);
}

void ListBookmarks::removeBookmark()
{
    qCDebug(lcWidgets) << "In ListBookmarks::removeBookmark...";
    const QListWidgetItem *chosen = ChosenRow::item(this);
    if (!chosen)
        return;
    const int row = this->row(chosen);
    const QString name = chosen->text();
    const QString text = tr("Are you sure that you want to remove the '") + Seams::elided(name)
                         + tr("' bookmark from being associated to the ")
                         + removalEnding(OwnerCallback::className(m_owner));
    const auto answer = Seams::messageBox({this, QMessageBox::NoIcon, QString(), text, QString(),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton});
    if (answer != QMessageBox::Yes)
        return;
    // Rows and bookmarkList go in step: the row names its own entry even
    // when a bookmark is listed twice.
    delete takeItem(row);
    if (row < bookmarkList.size())
        bookmarkList.removeAt(row);
    setCurrentRow(0);
    modified = true;
}
