#pragma once
// The place manager: the library manager frame (placeFrameKind()) with the
// form of one place: name and favourite mark, and the pages "Address",
// "Notes", "Contacts" (three e-mail addresses and three phone numbers) and
// "Associations" (categories and bookmarks).
//
// The form works on the cached place the list row names, found by id. Every
// field counts as a change: the form is compared with what it showed (or
// last stored), and a changed form is saved into its place, without a
// question, before another place, folder, filter category or library is
// shown, before a new place, and when the window closes. "Save Place" saves
// at once. When the database refuses that save, the window stays on the
// place with the writer's changes and says why (see LibraryManagerFrame); a
// close keeps the window open. A save stores the fields the writer changed in this window and
// leaves every other field as the place holds it then, a newer value that
// another window stored included; a field that both changed is asked about
// (SaveMerge). After the save the form shows what was stored. A save that
// fails is reported with the database's reason and leaves the cached place as
// it was stored, the form with the writer's changes. A place that another
// window deleted meanwhile (with its folder or library, perhaps) is never
// saved again, not even into a newer place that took its id: the save says
// so, and the window shows what remains.
//
// A bookmark chosen in the picker that the bookmark list opens comes back
// through addBookmark(), and is stored with the place at its next save; with no
// place shown the picker is told so and stays open. The picker hands it only to
// the place shown when it was opened (choiceTarget()).
#include "libraries/addressbookvalues.h"
#include "libraries/librarymanagerframe.h"
#include "widgets/choicerequest.h"
#include "widgets/kepttext.h"

#include <memory>

class AddressPage;
class AssociationsPage;
class KvBookmark;
class KvPlace;
class PhoneEmailPage;

namespace Ui {
class PlaceDetails;
}

class WindowPlaces : public LibraryManagerFrame, public ChoiceAsker
{
    Q_OBJECT
    Q_INTERFACES(ChoiceAsker)
public:
    // The owner (the journal manager) is not kept.
    explicit WindowPlaces(QWidget *owner = nullptr);
    ~WindowPlaces() override;

    int currentPlaceId() const { return m_currentPlaceId; }
    // Empty until a place is shown, then "EXISTING".
    QString editState() const { return m_editState; }

    // Whether any field differs from what the form showed (or last stored) for its place.
    bool detailsWereModified() const;
    // Merges the form into the place `id` (see above) and, with `store`,
    // writes it through the cache; false when there is no such place, when the form's
    // place was deleted in another window, or when the write fails.
    bool savePlace(int id, bool store);

    // The place shown, for the bookmark picker.
    Target choiceTarget() const override;

public Q_SLOTS:
    void savePlace();
    void newPlace();
    void deletePlace();
    // The bookmark picker's hand-back: listed now, stored at the next save.
    // False (nothing added) while no place is shown.
    bool addBookmark(KvBookmark *bookmark);

protected:
    QWidget *createDetailsArea() override;
    PendingSave saveExistingChanges() override;
    int shownItemId() const override { return m_currentPlaceId; }
    void clearDetails() override;
    void disableDetails(bool disabled) override;
    bool loadDetails(int itemId) override;
    void newItem() override { newPlace(); }
    void deleteItem() override { deletePlace(); }
    void importItems() override;
    void exportItems() override;
    void markDetailsUnmodified() override;

private:
    PlaceValues formValues() const;
    void showPlace(KvPlace *place);
    // After a save: every field stands for what was stored.
    void renewForm(const PlaceValues &stored);
    // Whether another window deleted the shown place since it was shown.
    bool shownPlaceWasDeleted() const;
    // Says so when the form holds changes (`always`: also without), and empties the form.
    void dropDeletedPlace(bool always);

    std::unique_ptr<Ui::PlaceDetails> details;
    AddressPage *m_address = nullptr;
    PhoneEmailPage *m_phonesEmails = nullptr;
    AssociationsPage *m_associations = nullptr;
    int m_currentPlaceId = -1;
    KvPlace *m_place = nullptr; // the cache's object shown: a newer place may take its id
    QString m_editState;
    PlaceValues m_shown; // what the form showed (or last saved) for the current place
    // The stored texts until the writer changes them (a line field ends at
    // 32,767 characters, a text field writes line breaks its own way).
    KeptText m_name;
    KeptText m_notes;
};
