// The details of the bookmark window: showing, clearing, enabling and saving a
// bookmark, the test for changes, new and delete bookmark, opening its location.
#include "base/seams.h"
#include "base/tracelog.h"
#include "base/unsavedchanges.h"
#include "libraries/samelinks.h"
#include "libraries/windowbookmarks.h"
#include "model/kvbookmark.h"
#include "model/kvlibrary.h"
#include "storage/kvdbbuffer.h"
#include "ui_bookmarkdetails.h"
#include "widgets/chosenrow.h"
#include "widgets/linkopener.h"
#include "widgets/listcategories.h"
#include "base/counttext.h"
#include "base/longtext.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

namespace {
const QString EditNew = QStringLiteral("NEW");
const QString EditExisting = QStringLiteral("EXISTING");
} // namespace

// ---- Showing ----

bool WindowBookmarks::loadDetails(int itemId)
{
    qCDebug(lcLibraries) << "In WindowBookmarks::loadBookmarkDetails...";
    KvBookmark *bookmark = gpBuf->getBookmark(itemId);
    if (!bookmark)
        return false;
    showBookmark(bookmark);
    return true;
}

void WindowBookmarks::showBookmark(KvBookmark *bookmark)
{
    disableDetails(false);
    showTexts(bookmark->getName(), bookmark->getUrl(), bookmark->getDescription());
    m_currentBookmarkId = bookmark->getId();
    m_bookmark = bookmark;
    m_editState = EditExisting;
    details->favoriteBox->setChecked(bookmark->getFavorite());
    m_categoryList->loadCategoryList(bookmark->getCategories());
    m_categoryList->modified = false;
    m_modified = false; // a chooser accepted for the bookmark shown before does not count for this one
    m_favoriteShown = bookmark->getFavorite();
    m_categoriesShown = m_categoryList->categoryList;
    gpBuf->loadBookmarkPrompts(m_currentBookmarkId, details->promptsList);
    gpBuf->loadBookmarkJournals(m_currentBookmarkId, details->journalsList);
    if (isSelectMode()) {
        insertButton()->setEnabled(true);
        selectedNameLine()->setText(LongText::screenful(bookmark->getName()));
    }
}

void WindowBookmarks::showTexts(const QString &name, const QString &location, const QString &description)
{
    m_name.show(details->nameLine, name);
    m_location.show(details->locationLine, location);
    m_description.show(details->descriptionEdit, description);
    details->nameLine->setModified(false);
    details->locationLine->setModified(false);
}

void WindowBookmarks::clearDetails()
{
    showTexts(QString(), QString(), QString());
    details->favoriteBox->setChecked(false);
    details->openButton->setEnabled(false);
    if (isSelectMode())
        insertButton()->setEnabled(false);
    m_categoryList->clearAll();
    details->promptsList->clear();
    details->journalsList->clear();
    m_currentBookmarkId = -1;
    m_bookmark = nullptr;
    m_favoriteShown = false;
    m_categoriesShown.clear();
}

void WindowBookmarks::disableDetails(bool disabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             details->nameLine, details->descriptionEdit, details->descriptionLabel, details->nameLabel,
             details->locationLabel, details->associationsLabel, details->favoriteBox, details->associationTabs,
             details->locationLine, m_categoryList, details->promptsList, details->journalsList, details->openButton})
        w->setDisabled(disabled);
}

// ---- Changes ----

bool WindowBookmarks::detailsWereModified()
{
    if (shownBookmarkWasDeleted())
        return false; // nothing of it can be saved any more
    const KvBookmark *bookmark = m_currentBookmarkId >= 0 ? gpBuf->getBookmark(m_currentBookmarkId) : nullptr;
    if (!bookmark) {
        // Nothing stored is shown: what the writer typed counts.
        const bool typed = details->nameLine->isModified() || details->locationLine->isModified();
        return typed && (!details->nameLine->text().isEmpty() || !details->locationLine->text().isEmpty());
    }
    return detailsWereEdited();
}

bool WindowBookmarks::detailsWereEdited() const
{
    return m_name.edited(details->nameLine) || m_location.edited(details->locationLine)
           || m_description.edited(details->descriptionEdit) || details->favoriteBox->isChecked() != m_favoriteShown
           || !sameLinks(m_categoryList->categoryList, m_categoriesShown) || m_modified;
}

void WindowBookmarks::renewDetails(KvBookmark *bookmark)
{
    m_name.renew(details->nameLine, bookmark->getName());
    m_location.renew(details->locationLine, bookmark->getUrl());
    m_description.renew(details->descriptionEdit, bookmark->getDescription());
    details->favoriteBox->setChecked(bookmark->getFavorite());
    QList<KvCategory *> categories = withoutNulls(*bookmark->getCategories());
    if (!sameLinks(m_categoryList->categoryList, categories))
        m_categoryList->loadCategoryList(&categories);
    m_favoriteShown = bookmark->getFavorite();
    m_categoriesShown = m_categoryList->categoryList;
    if (isSelectMode() && bookmark->getId() == m_currentBookmarkId)
        selectedNameLine()->setText(LongText::screenful(bookmark->getName()));
    setWidgetsUnmodified();
    m_categoryList->modified = false;
}

bool WindowBookmarks::shownBookmarkWasDeleted() const
{
    if (!m_bookmark || !gpBuf)
        return false;
    // A bookmark read again is still the one shown while the cache holds its id.
    return gpBuf->wasDeleted(m_bookmark) || (gpBuf->isRetired(m_bookmark) && !gpBuf->getBookmark(m_currentBookmarkId));
}

void WindowBookmarks::dropDeletedBookmark(bool always)
{
    // The cache keeps the deleted object alive: it still has the name it was stored with.
    if (always || detailsWereEdited())
        tellDeletedElsewhere(m_bookmark->getName());
    clearDetails();
    disableDetails(true);
    setWidgetsUnmodified();
    m_categoryList->modified = false;
}

void WindowBookmarks::setWidgetsUnmodified()
{
    details->nameLine->setModified(false);
    details->locationLine->setModified(false);
    m_modified = false;
}

PendingSave WindowBookmarks::saveExistingChanges()
{
    if (shownBookmarkWasDeleted()) {
        dropDeletedBookmark(false);
        return PendingSave::Done; // the list is rebuilt without it
    }
    if (!detailsWereModified())
        return PendingSave::None;
    return saveBookmark(m_currentBookmarkId, true) ? PendingSave::Done : PendingSave::Refused;
}

bool WindowBookmarks::settleChangesOnClose()
{
    if (shownBookmarkWasDeleted()) {
        // Nothing to ask: it cannot be saved.
        dropDeletedBookmark(false);
        return true;
    }
    // A save that fails leaves the details changed, and the window open.
    return UnsavedChanges::maySave(
        this, windowTitle(), tr("This bookmark has been modified.\nDo you want to save your changes?"),
        detailsWereModified(),
        [this] {
            saveBookmark(m_currentBookmarkId, true);
            return !detailsWereModified();
        },
        [this] { setWidgetsUnmodified(); });
}

// ---- Saving ----

bool WindowBookmarks::createFromDetails()
{
    const QString name = m_name.text(details->nameLine);
    const QString location = m_location.text(details->locationLine);
    // An empty form is not a bookmark; without its folder or a library there
    // is nowhere to keep one.
    if ((name.isEmpty() && location.isEmpty()) || chosenFolderWentElsewhere(true))
        return true;
    KvLibrary *library = openLibrary();
    if (!library)
        return true;
    const int id = gpBuf->createBookmark(name, m_description.text(details->descriptionEdit), location,
                                         details->favoriteBox->isChecked(), gpBuf->getBookmarkLibrary(library->getId()),
                                         currentFolderId());
    if (id < 1) {
        reportFailure(tr("The bookmark '%1' could not be stored.").arg(Seams::elided(name)));
        return false;
    }
    reportStored();
    const bool linked = gpBuf->saveBookmarkCategories(id, &m_categoryList->categoryList);
    // From now on the details show the stored bookmark: a second save
    // updates it, whether or not the list shows it.
    m_currentBookmarkId = id;
    m_bookmark = gpBuf->getBookmark(id);
    m_editState = EditExisting;
    if (m_bookmark)
        renewDetails(m_bookmark);
    if (!linked)
        reportFailure(tr("The categories of the bookmark '%1' could not be stored.").arg(Seams::elided(name)));
    redisplayItemList(id);
    return true;
}

bool WindowBookmarks::saveBookmark(int id, bool store)
{
    qCDebug(lcLibraries) << "In WindowBookmarks::saveBookmark...";
    // The shown bookmark went elsewhere: its id is no bookmark, or a newer one.
    if (id >= 0 && id == m_currentBookmarkId && shownBookmarkWasDeleted())
        return true;
    if (m_editState == EditNew || id < 0)
        return createFromDetails();
    KvBookmark *bookmark = gpBuf->getBookmark(id);
    if (!bookmark)
        return true; // gone: the details never make it again
    if (id == m_currentBookmarkId)
        m_bookmark = bookmark; // the cache's object of the id, also after a reload
    // What the writer changed in this window; every other field as the
    // bookmark holds it now, another window's newer value included.
    const QList<KvCategory *> categoriesNow = withoutNulls(*bookmark->getCategories());
    // Named as this window shows it (or last stored it).
    const QString shownName = id == m_currentBookmarkId ? m_name.stored() : bookmark->getName();
    SaveMerge merge(this, text(kind().baseTitle), text(kind().itemSingular), shownName);
    const QString name = m_name.merged(details->nameLine, bookmark->getName(), merge, tr("Name"));
    const QString location = m_location.merged(details->locationLine, bookmark->getUrl(), merge, tr("Location"));
    const QString description =
        m_description.merged(details->descriptionEdit, bookmark->getDescription(), merge, tr("Description"));
    const bool favorite =
        merge.pick(tr("Favorite"), m_favoriteShown, details->favoriteBox->isChecked(), bookmark->getFavorite());
    const QList<KvCategory *> chosenCategories =
        merge.pick(tr("Categories"), m_categoriesShown, m_categoryList->categoryList, categoriesNow,
                   sameLinks<KvCategory>, linkNames<KvCategory>);
    // The writer stores the row and the category links from the cached
    // bookmark; should it fail, the cached bookmark gets its values back.
    const KvBookmark before(bookmark->getId(), bookmark->getName(), bookmark->getDescription(), bookmark->getUrl(),
                            bookmark->getFavorite());
    const QList<KvCategory *> categoriesBefore = *bookmark->getCategories();
    const auto setValues = [bookmark](const KvBookmark &from, const QList<KvCategory *> &categories) {
        bookmark->setName(from.getName());
        bookmark->setUrl(from.getUrl());
        bookmark->setDescription(from.getDescription());
        bookmark->setFavorite(from.getFavorite());
        bookmark->clearCategoryAssociations();
        for (KvCategory *category : categories)
            bookmark->addCategoryAssociation(category);
    };
    setValues(KvBookmark(bookmark->getId(), name, description, location, favorite), chosenCategories);
    if (store && !gpBuf->saveBookmark(bookmark)) {
        setValues(before, categoriesBefore);
        reportFailure(tr("The bookmark '%1' could not be stored.").arg(Seams::elided(shownName)));
        return false;
    }
    if (store)
        reportStored();
    if (id == m_currentBookmarkId)
        renewDetails(bookmark);
    else
        setWidgetsUnmodified();
    return true;
}

void WindowBookmarks::saveBookmark()
{
    if (shownBookmarkWasDeleted()) {
        dropDeletedBookmark(true);
        showWhatRemains();
        return;
    }
    // After a refused save the details keep the writer's changes: nothing is shown again.
    if (saveBookmark(m_currentBookmarkId, true))
        redisplayItemList(m_currentBookmarkId);
}

// ---- New and delete ----

void WindowBookmarks::newBookmark()
{
    qCDebug(lcLibraries) << "In WindowBookmarks::newBookmark...";
    if (currentFolderId() <= 0) {
        Seams::messageBox(
            {nullptr, QMessageBox::Information, QString(), tr("No folder has been selected for this new bookmark \n"),
             tr("Please select a folder before creating a new bookmark"), QMessageBox::Close, QMessageBox::NoButton});
        return;
    }
    // What the writer changed in the bookmark shown before is kept: stored,
    // or, refused, in the details still.
    if (!mayMakeNewItem())
        return;
    disableDetails(false);
    showTexts(tr("New Bookmark"), QStringLiteral("http://"), QString());
    details->favoriteBox->setChecked(false);
    m_currentBookmarkId = -1;
    m_editState = EditNew;
    details->journalsList->clear();
    details->promptsList->clear();
    m_categoryList->clearAll();
    saveBookmark(-1, false);
    details->nameLine->setFocus(Qt::OtherFocusReason);
    details->nameLine->selectAll();
}

void WindowBookmarks::deleteBookmark()
{
    qCDebug(lcLibraries) << "In WindowBookmarks::deleteBookmark...";
    const QTreeWidgetItem *current = ChosenRow::item(itemList());
    if (!current) {
        Seams::messageBox({nullptr, QMessageBox::Warning, QString(), tr("No bookmark has been selected \n\n'"),
                           tr("Please select a bookmark to delete "), QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::NoButton});
        return;
    }
    const int id = current->text(3).toInt();
    KvBookmark *bookmark = gpBuf->getBookmark(id);
    if (!bookmark || (id == m_currentBookmarkId && shownBookmarkWasDeleted())) {
        // Deleted in another window: nothing goes, not even a newer bookmark that took its id.
        const QString shownName = current->text(0);
        if (id == m_currentBookmarkId) {
            clearDetails();
            disableDetails(true);
            setWidgetsUnmodified();
        }
        tellGoneElsewhere(text(kind().itemSingular), shownName, tr("deleted"));
        return;
    }
    QString note = tr("Note that this will PERMANENTLY DELETE THIS BOOKMARK from the database. ");
    const int entries = int(bookmark->getJournals()->size());
    const int prompts = int(bookmark->getPrompts()->size());
    if (entries > 0 || prompts > 0)
        note += tr("It is attached to %1 and %2. ")
                    .arg(CountText::of(entries, tr("%1 journal entry"), tr("%1 journal entries")),
                         CountText::of(prompts, tr("%1 prompt"), tr("%1 prompts")));
    const auto answer = Seams::messageBox({nullptr, QMessageBox::Question, QString(),
                                           tr("Are you sure that you want to delete the bookmark named : \n\n'")
                                               + Seams::elided(bookmark->getName()) + QStringLiteral("' \n"),
                                           note, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton});
    if (answer != QMessageBox::Yes)
        return;
    if (!gpBuf->deleteBookmark(id)) {
        reportFailure(tr("The bookmark '%1' could not be deleted.").arg(Seams::elided(bookmark->getName())));
        return;
    }
    reportStored();
    clearDetails();
    disableDetails(true);
    setWidgetsUnmodified();
    redisplayItemList(-1);
}

// ---- Location ----

void WindowBookmarks::openURL()
{
    qCDebug(lcLibraries) << "In WindowBookmarks::openURL...";
    const QString location = m_location.text(details->locationLine);
    if (location.isEmpty())
        return;
    LinkOpener::openBookmark(this, QUrl(location, QUrl::TolerantMode));
}
