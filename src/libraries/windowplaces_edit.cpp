// The place manager's changes: the test for unsaved changes, saving, new
// place and delete place.
#include "base/seams.h"
#include "base/tracelog.h"
#include "libraries/windowplaces.h"
#include "model/kvplace.h"
#include "storage/kvdbbuffer.h"
#include "ui_placedetails.h"
#include "widgets/chosenrow.h"

#include <QTreeWidget>

bool WindowPlaces::detailsWereModified() const
{
    if (m_currentPlaceId < 0 || !gpBuf || shownPlaceWasDeleted())
        return false;
    return formValues() != m_shown;
}

bool WindowPlaces::shownPlaceWasDeleted() const
{
    return m_place && gpBuf && gpBuf->getPlace(m_currentPlaceId) != m_place;
}

void WindowPlaces::dropDeletedPlace(bool always)
{
    if (always || formValues() != m_shown)
        tellDeletedElsewhere(m_shown.name);
    clearDetails();
}

PendingSave WindowPlaces::saveExistingChanges()
{
    if (shownPlaceWasDeleted()) {
        dropDeletedPlace(false);
        return PendingSave::Done; // the list is rebuilt without it
    }
    if (!detailsWereModified())
        return PendingSave::None;
    return savePlace(m_currentPlaceId, true) ? PendingSave::Done : PendingSave::Refused;
}

bool WindowPlaces::savePlace(int id, bool store)
{
    qCDebug(lcLibraries) << "In WindowPlaces::savePlace...";
    KvPlace *place = (id >= 0 && gpBuf) ? gpBuf->getPlace(id) : nullptr;
    // The form's place went elsewhere: its id is no place, or a newer one.
    if (!place || (id == m_currentPlaceId && m_place && place != m_place))
        return false;
    // The fields the writer changed in this window, the others as the place
    // holds them now (another window may have stored newer ones).
    const bool shown = id == m_currentPlaceId;
    const PlaceValues before = PlaceValues::of(place);
    const QString name = shown ? m_shown.name : before.name;
    SaveMerge merge(this, text(kind().baseTitle), text(kind().itemSingular), name);
    const PlaceValues values =
        mergeValues(merge, shown ? m_shown : before, formValues(), before, PlaceValues::mergedFields());
    values.applyTo(place);
    if (store && !gpBuf->savePlace(place)) {
        // The cache keeps what is stored; the form keeps the writer's changes.
        before.restore(place);
        reportFailure(tr("The place '%1' could not be stored.").arg(Seams::elided(name)));
        return false;
    }
    if (store)
        reportStored();
    if (shown)
        renewForm(PlaceValues::of(place));
    else
        markDetailsUnmodified();
    return true;
}

void WindowPlaces::savePlace()
{
    if (shownPlaceWasDeleted()) {
        dropDeletedPlace(true);
        showWhatRemains();
        return;
    }
    // A changed name shows in the list at once; the place stays current. After
    // a failed save the form keeps the writer's changes: nothing is reloaded.
    if (savePlace(m_currentPlaceId, true))
        redisplayItemList(m_currentPlaceId);
}

void WindowPlaces::newPlace()
{
    qCDebug(lcLibraries) << "In WindowPlaces::newPlace...";
    if (!openLibrary())
        return;
    const int folderId = currentFolderId();
    if (folderId <= 0) {
        Seams::messageBox(
            {nullptr, QMessageBox::Information, QString(), tr("No folder has been selected for this new place \n"),
             tr("Please select a folder before creating a new place"), QMessageBox::Close, QMessageBox::NoButton});
        return;
    }
    if (!mayMakeNewItem())
        return;
    clearDetails();
    KvPlace *place = gpBuf->createPlaceMinimal(folderId);
    if (!place || place->getId() < 1) {
        reportFailure(tr("A new place could not be stored."));
        return;
    }
    reportStored();
    const int id = place->getId();
    disableDetails(false);
    redisplayItemList(id);
    // A place the list filters leave out is shown all the same.
    if (m_currentPlaceId != id)
        showPlace(place);
    details->nameLine->setText(place->getName());
    details->nameLine->setFocus(Qt::OtherFocusReason);
    details->nameLine->selectAll();
}

void WindowPlaces::deletePlace()
{
    qCDebug(lcLibraries) << "In WindowPlaces::deletePlace...";
    const QTreeWidgetItem *current = ChosenRow::item(itemList());
    if (!current) {
        Seams::messageBox({nullptr, QMessageBox::Warning, QString(), tr("No place has been selected \n\n'"),
                           tr("Please select a place to delete "), QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::NoButton});
        return;
    }
    const int id = current->text(3).toInt();
    KvPlace *place = gpBuf->getPlace(id);
    if (!place || (id == m_currentPlaceId && shownPlaceWasDeleted())) {
        // Deleted in another window: nothing goes, not even a newer place that took its id.
        const QString shownName = current->text(0);
        if (id == m_currentPlaceId)
            clearDetails();
        tellGoneElsewhere(text(kind().itemSingular), shownName, tr("deleted"));
        return;
    }
    // Changes of another place in the form are kept: stored first, or,
    // refused, kept in the form while nothing is deleted.
    if (m_currentPlaceId != id && !mayMoveOn())
        return;
    const auto answer = Seams::messageBox({nullptr, QMessageBox::Question, QString(),
                                           tr("Are you sure that you want to delete the place named : \n\n'")
                                               + Seams::elided(place->getName()) + QStringLiteral("' \n"),
                                           tr("Note that this will PERMANENTLY DELETE THIS PLACE from the database. "),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton});
    if (answer != QMessageBox::Yes)
        return;
    if (!gpBuf->deletePlace(id)) {
        reportFailure(tr("The place '%1' could not be deleted.").arg(Seams::elided(place->getName())));
        return;
    }
    reportStored();
    clearDetails();
    redisplayItemList(-1);
}
