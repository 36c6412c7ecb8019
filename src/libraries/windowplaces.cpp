// The place manager's form: building its pages, showing, clearing and
// enabling it, and reading it back. Saving, new and delete are in
// windowplaces_edit.cpp.
#include "libraries/windowplaces.h"
#include "base/formtextbox.h"
#include "base/tracelog.h"
#include "journals/toolparts.h"
#include "libraries/addressbookpages.h"
#include "model/kvplace.h"
#include "storage/kvdbbuffer.h"
#include "ui_placedetails.h"
#include "widgets/listbookmarks.h"
#include "widgets/listcategories.h"

WindowPlaces::WindowPlaces(QWidget *)
    : LibraryManagerFrame(placeFrameKind(), false)
    , details(std::make_unique<Ui::PlaceDetails>())
{
    // Called from the body, when `details` exists and virtual calls reach this class's overrides;
    // while the base constructor runs, neither is true yet.
    finishConstructor();
}

// Defined here, where ui_placedetails.h completes Ui::PlaceDetails: the header only declares that
// type, and the unique_ptr cannot delete an incomplete one.
WindowPlaces::~WindowPlaces() = default;

QWidget *WindowPlaces::createDetailsArea()
{
    auto *group = new QGroupBox(this);
    // Has to come first: it creates notesEdit, saveButton and the holder layouts that the pages
    // below are put into.
    details->setupUi(group);
    FormTextBox::tabMovesOn(details->notesEdit);
    m_address = new AddressPage(group);
    m_address->setObjectName(QStringLiteral("addressPage"));
    details->addressHolder->addWidget(m_address);
    m_phonesEmails = new PhoneEmailPage({tr("Email 1"), tr("Email 2"), tr("Email 3")},
                                        {tr("Phone 1"), tr("Phone 2"), tr("Phone 3")}, group);
    m_phonesEmails->setObjectName(QStringLiteral("contactPage"));
    details->contactsHolder->addWidget(m_phonesEmails);
    m_associations = new AssociationsPage(
        this, BD_PLACE, {tr("Contact ToolBar"), tr("Open selected bookmark"), QString()},
        {ToolParts::resourceIcon("/plus-8.png"), ToolParts::resourceIcon("/minus-8.png"), gearIcon(), smallIconSize()});
    details->associationsHolder->addWidget(m_associations);
    // The empty qOverload picks the slot without arguments, not savePlace(int, bool); the checked
    // state that clicked() sends is dropped.
    connect(details->saveButton, &QToolButton::clicked, this, qOverload<>(&WindowPlaces::savePlace));
    return group;
}

// ---- Showing ----

bool WindowPlaces::loadDetails(int itemId)
{
    qCDebug(lcLibraries) << "In WindowPlaces::loadPlaceDetails...";
    // Without a cache or a place of this id the form is left untouched, since clearing starts only
    // in showPlace().
    KvPlace *place = gpBuf ? gpBuf->getPlace(itemId) : nullptr;
    if (!place)
        return false;
    showPlace(place);
    return true;
}

void WindowPlaces::showPlace(KvPlace *place)
{
    disableDetails(false);
    // Must come before the id and pointer are set, because it resets both. It also empties the
    // address page, which is filled below only for an address with an id of 1 or more; otherwise
    // the previous place's address would stay and be read back as this one's.
    clearDetails();
    m_currentPlaceId = place->getId();
    m_place = place;
    m_editState = QStringLiteral("EXISTING");
    const PlaceValues v = PlaceValues::of(place);
    m_name.show(details->nameLine, v.name);
    m_notes.show(details->notesEdit, v.notes);
    details->favoriteBox->setChecked(v.favorite);
    // An address never stored leaves its page empty.
    if (v.address.getId() >= 1)
        m_address->showAddress(v.address);
    m_phonesEmails->setEmails(v.emails);
    m_phonesEmails->setPhones(v.phones);
    m_associations->showLists(v.categories, v.bookmarks);
    markDetailsUnmodified();
    // What the form shows, as the form reads it: any later difference is the writer's.
    m_shown = formValues();
}

// Unlike showPlace() this clears nothing, so the current id and pointer stay. If the writer
// changed the notes while another window stored a new phone number, both arrive here in `stored`,
// and the form then counts as unchanged.
void WindowPlaces::renewForm(const PlaceValues &stored)
{
    m_name.renew(details->nameLine, stored.name);
    m_notes.renew(details->notesEdit, stored.notes);
    details->favoriteBox->setChecked(stored.favorite);
    m_address->renewAddress(stored.address);
    m_phonesEmails->renewEmails(stored.emails);
    m_phonesEmails->renewPhones(stored.phones);
    m_associations->renewLists(stored.categories, stored.bookmarks);
    markDetailsUnmodified();
    m_shown = formValues();
}

void WindowPlaces::clearDetails()
{
    qCDebug(lcLibraries) << "In WindowPlaces::clearPlaceDetails...";
    m_name.show(details->nameLine, QString());
    m_notes.show(details->notesEdit, QString());
    m_address->clear();
    m_phonesEmails->clear();
    details->favoriteBox->setChecked(false);
    m_associations->clear();
    // With the id at -1, detailsWereModified() is false and addBookmark() refuses; with the
    // pointer null, choiceTarget() is empty. A caller that still needs the shown name must read it
    // before clearing, as dropDeletedPlace() does.
    m_currentPlaceId = -1;
    m_place = nullptr;
    m_shown = PlaceValues();
}

void WindowPlaces::disableDetails(bool disabled)
{
    qCDebug(lcLibraries) << "In WindowPlaces::disablePlaceAttributeWidgets...";
    for (QWidget *w : std::initializer_list<QWidget *>{
             details->nameLine, details->notesEdit, details->nameLabel, details->favoriteBox, details->detailTabs,
             m_associations->categoryList(), m_associations->bookmarkList(), details->saveButton})
        w->setDisabled(disabled);
}

// Resets only the widgets' own edit flags. Whether the place has unsaved changes is decided by
// comparing formValues() with m_shown, so this alone does not make a changed form count as saved.
void WindowPlaces::markDetailsUnmodified()
{
    QList<QLineEdit *> lines{details->nameLine};
    lines += m_address->lines() + m_phonesEmails->lines();
    for (QLineEdit *line : std::as_const(lines))
        line->setModified(false);
    m_associations->markUnmodified();
}

// Both sides of the change test come from this reading. A field left out here would be equal on
// both sides, and its edits would never be noticed or saved.
PlaceValues WindowPlaces::formValues() const
{
    // A text the writer left alone is the stored one, exactly.
    PlaceValues v;
    v.name = m_name.text(details->nameLine);
    v.notes = m_notes.text(details->notesEdit);
    v.favorite = details->favoriteBox->isChecked();
    v.address = m_address->address();
    v.emails = m_phonesEmails->emails();
    v.phones = m_phonesEmails->phones();
    v.categories = m_associations->categories();
    v.bookmarks = m_associations->bookmarks();
    return v;
}

// ---- Small parts ----

ChoiceAsker::Target WindowPlaces::choiceTarget() const
{
    if (!m_place)
        return {};
    // The name is the cached place's, so a new name typed but not yet saved does not appear here.
    return {m_place, m_currentPlaceId, tr("place"), m_place->getName()};
}

bool WindowPlaces::addBookmark(KvBookmark *bookmark)
{
    qCDebug(lcLibraries) << "In WindowPlaces::addBookmark...";
    // Only a shown place can take it; it counts as a change of that place.
    if (m_currentPlaceId < 0 || !bookmark)
        return false;
    // Only the list takes the bookmark; the next formValues() reads it from there, which is how a
    // save finds it.
    m_associations->bookmarkList()->addBookmarkItem(bookmark);
    return true;
}

// No exchange format for places exists: the commands are in no menu.
void WindowPlaces::importItems()
{
    qCDebug(lcLibraries) << "In WindowPlaces::importPlaces";
}

void WindowPlaces::exportItems()
{
    qCDebug(lcLibraries) << "In WindowPlaces::exportPlaces";
}
