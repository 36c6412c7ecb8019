// The contact manager's form: building its pages, showing, clearing and
// enabling it, and reading it back. Saving, new and delete are in
// windowcontacts_edit.cpp.
#include "libraries/windowcontacts.h"
#include "base/formtextbox.h"
#include "base/tracelog.h"
#include "journals/toolparts.h"
#include "libraries/addressbookpages.h"
#include "model/kvcontact.h"
#include "storage/kvdbbuffer.h"
#include "ui_contactdetails.h"
#include "widgets/dateeditrange.h"
#include "widgets/listbookmarks.h"
#include "widgets/listcategories.h"

#include <QLocale>

// The asker argument is unnamed and ignored, and the base gets a fixed false where the bookmark
// window passes `domain != BD_NONE`: contacts have a manager window but no picker.
WindowContacts::WindowContacts(QWidget *)
    : LibraryManagerFrame(contactFrameKind(), false)
    , details(std::make_unique<Ui::ContactDetails>())
{
    // Runs in the body, once `details` exists and virtual calls reach this class's overrides; from
    // the base's own constructor they would not.
    finishConstructor();
}

// Defaulted here because the unique_ptr must see the complete Ui::ContactDetails to delete it, and
// ui_contactdetails.h is included in this file.
WindowContacts::~WindowContacts() = default;

QWidget *WindowContacts::createDetailsArea()
{
    auto *group = new QGroupBox(this);
    details->setupUi(group);
    FormTextBox::tabMovesOn(details->notesEdit);
    details->birthdayEdit->setLocale(QLocale::c()); // month names in English, as every shown date
    DateEditRange::widen(details->birthdayEdit);
    // The date field starts hidden, in step with a form that has no birthday; ticking birthdayBox
    // brings it up through hideBirthday().
    details->birthdayEdit->hide();
    if (gpBuf)
        gpBuf->loadContactRelationshipCombo(details->relationshipCombo);

    m_address1 = new AddressPage(group);
    m_address1->setObjectName(QStringLiteral("addressPage"));
    details->addressHolder->addWidget(m_address1);
    m_address2 = new AddressPage(group);
    m_address2->setObjectName(QStringLiteral("address2Page"));
    details->address2Holder->addWidget(m_address2);
    m_phonesEmails = new PhoneEmailPage({tr("Home Email"), tr("Work Email"), tr("Other Email")},
                                        {tr("Home Phone"), tr("Work Phone"), tr("Cell Phone")}, group);
    m_phonesEmails->setObjectName(QStringLiteral("contactPage"));
    details->contactHolder->addWidget(m_phonesEmails);
    m_associations = new AssociationsPage(
        this, BD_CONTACT,
        {tr("ContactBookmark ToolBar"), tr("OpenBookmark"), tr("Open the selected bookmark with the default browser")},
        {ToolParts::resourceIcon("/plus-8.png"), ToolParts::resourceIcon("/minus-8.png"), gearIcon(), smallIconSize()});
    details->associationsHolder->addWidget(m_associations);

    connect(details->birthdayBox, &QCheckBox::toggled, this, &WindowContacts::hideBirthday);
    // saveContact is overloaded, so qOverload<>() picks the one without arguments for the button.
    connect(details->saveButton, &QToolButton::clicked, this, qOverload<>(&WindowContacts::saveContact));
    return group;
}

// ---- Showing ----

bool WindowContacts::loadDetails(int itemId)
{
    qCDebug(lcLibraries) << "In WindowContacts::loadContactDetails...";
    KvContact *contact = gpBuf ? gpBuf->getContact(itemId) : nullptr;
    if (!contact)
        return false;
    showContact(contact);
    return true;
}

void WindowContacts::showContact(KvContact *contact)
{
    disableDetails(false);
    // Has to come before the id and the object are set, since it resets both to "no contact". It
    // also empties the address pages, which are filled below only for an address with an id of 1
    // or more.
    clearDetails();
    m_currentContactId = contact->getId();
    m_contact = contact;
    m_editState = QStringLiteral("EXISTING");
    const ContactValues v = ContactValues::of(contact);
    // Same order as ownLines() and m_lines: index 2 is the last name in all three.
    const QString texts[] = {v.firstName, v.middleName, v.lastName, v.title, v.company};
    const QList<QLineEdit *> lines = ownLines();
    for (int i = 0; i < lines.size(); ++i)
        m_lines[i].show(lines.at(i), texts[i]);
    m_notes.show(details->notesEdit, v.notes);
    details->favoriteBox->setChecked(v.favorite);
    // An address never stored leaves its page empty.
    if (v.address1.getId() >= 1)
        m_address1->showAddress(v.address1);
    if (v.address2.getId() >= 1)
        m_address2->showAddress(v.address2);
    m_phonesEmails->setEmails(v.emails);
    m_phonesEmails->setPhones(v.phones);
    if (v.hasBirthday) {
        // A stored birthday that is no date (another program's shape, a day
        // that does not exist) is shown as it is stored, at the field's
        // floor, and stored again as it was unless the writer picks a date.
        showBirthday(contact, v.birthday);
        // Ticked after the date is in place, so the field that toggled() makes visible already
        // holds this contact's birthday.
        details->birthdayBox->setChecked(true);
    }
    m_relationship.show(details->relationshipCombo, v.relationship);
    m_associations->showLists(v.categories, v.bookmarks);
    markDetailsUnmodified();
    // What the form shows, as the form reads it: any later difference is the writer's.
    m_shown = formValues();
}

// QDateEdit shows its special value text instead of the date while it stands at its minimum date.
// A birthday that is no valid date is therefore put at the minimum with the stored text as that
// special text. For a valid date the text is emptied, or a date equal to the minimum would show
// the text of an earlier contact.
void WindowContacts::showBirthday(const KvContact *contact, const QDate &date)
{
    QDateEdit *edit = details->birthdayEdit;
    if (!date.isValid()) {
        edit->setDate(edit->minimumDate());
        edit->setSpecialValueText(contact->getBirthdayText());
    } else {
        edit->setSpecialValueText(QString());
    }
    // The keeper gets the date as it was passed, invalid or not, rather than the minimum the field
    // was set to.
    m_birthday.show(edit, date);
}

// Brings the form in line with the stored values without clearing it first, unlike showContact():
// each field is renewed in place, and the id and the contact object stay as they are.
void WindowContacts::renewForm(const KvContact *contact, const ContactValues &stored)
{
    const QString texts[] = {stored.firstName, stored.middleName, stored.lastName, stored.title, stored.company};
    const QList<QLineEdit *> lines = ownLines();
    for (int i = 0; i < lines.size(); ++i)
        m_lines[i].renew(lines.at(i), texts[i]);
    m_notes.renew(details->notesEdit, stored.notes);
    details->favoriteBox->setChecked(stored.favorite);
    // Without a birthday the date field keeps what it shows, for the box to bring back.
    if (stored.hasBirthday) {
        // The field is set anew only when the form's birthday differs from the stored one; if they
        // agree, what it shows is left and only the keeper is renewed.
        if (m_birthday.storedOrEdited(details->birthdayEdit) != stored.birthday)
            showBirthday(contact, stored.birthday);
        else
            m_birthday.renew(details->birthdayEdit, stored.birthday);
    }
    details->birthdayBox->setChecked(stored.hasBirthday);
    m_relationship.renew(details->relationshipCombo, stored.relationship);
    m_address1->renewAddress(stored.address1);
    m_address2->renewAddress(stored.address2);
    m_phonesEmails->renewEmails(stored.emails);
    m_phonesEmails->renewPhones(stored.phones);
    m_associations->renewLists(stored.categories, stored.bookmarks);
    markDetailsUnmodified();
    // Taken last, from the renewed fields, so that the next comparison starts from what was
    // stored.
    m_shown = formValues();
}

void WindowContacts::clearDetails()
{
    qCDebug(lcLibraries) << "In WindowContacts::clearContactDetails...";
    const QList<QLineEdit *> lines = ownLines();
    for (int i = 0; i < lines.size(); ++i)
        m_lines[i].show(lines.at(i), QString());
    m_address1->clear();
    m_address2->clear();
    m_phonesEmails->clear();
    details->birthdayBox->setChecked(false);
    details->birthdayEdit->setSpecialValueText(QString());
    // A neutral starting date for a form without a birthday: ticking the box on an emptied form
    // offers 1 January 1970. Whether there is a birthday at all is told by the box, not by this
    // date.
    m_birthday.show(details->birthdayEdit, QDate(1970, 1, 1));
    // Unticking a box that is already clear emits no toggled(), so the field is hidden here
    // directly as well.
    details->birthdayEdit->hide();
    m_notes.show(details->notesEdit, QString());
    details->favoriteBox->setChecked(false);
    m_relationship.show(details->relationshipCombo, QString());
    m_associations->clear();
    m_currentContactId = -1;
    m_contact = nullptr;
    m_shown = ContactValues();
}

// Disabling a widget disables its children too, so detailTabs takes along whatever lies on its
// pages. Needs m_associations, and so can run only after createDetailsArea().
void WindowContacts::disableDetails(bool disabled)
{
    qCDebug(lcLibraries) << "In WindowContacts::disableContactAttributeWidgets";
    for (QWidget *w : std::initializer_list<QWidget *>{details->favoriteBox, details->detailTabs,
                                                       details->firstNameLine, details->middleNameLine,
                                                       details->lastNameLine, m_associations->categoryList(),
                                                       m_associations->bookmarkList(), details->saveButton})
        w->setDisabled(disabled);
}

// Resets the edit flags only. m_shown is not touched, so showContact() and renewForm() take it
// again from formValues() right after this call.
void WindowContacts::markDetailsUnmodified()
{
    QList<QLineEdit *> lines = ownLines();
    lines += m_address1->lines() + m_address2->lines() + m_phonesEmails->lines();
    for (QLineEdit *line : std::as_const(lines))
        line->setModified(false);
    m_associations->markUnmodified();
}

// Reads through the same keepers that show() and renew() filled. The birthday is read even when
// the box is clear, so look at hasBirthday before using it.
ContactValues WindowContacts::formValues() const
{
    // A text the writer left alone is the stored one, exactly.
    ContactValues v;
    v.firstName = m_lines[0].text(details->firstNameLine);
    v.middleName = m_lines[1].text(details->middleNameLine);
    v.lastName = m_lines[2].text(details->lastNameLine);
    v.title = m_lines[3].text(details->titleLine);
    v.company = m_lines[4].text(details->companyLine);
    v.relationship = m_relationship.text(details->relationshipCombo); // typed text included
    v.notes = m_notes.text(details->notesEdit);
    v.favorite = details->favoriteBox->isChecked();
    v.hasBirthday = details->birthdayBox->isChecked();
    v.birthday = m_birthday.storedOrEdited(details->birthdayEdit);
    v.address1 = m_address1->address();
    v.address2 = m_address2->address();
    v.emails = m_phonesEmails->emails();
    v.phones = m_phonesEmails->phones();
    v.categories = m_associations->categories();
    v.bookmarks = m_associations->bookmarks();
    return v;
}

// The position in this list is the index into m_lines. showContact(), renewForm() and
// clearDetails() loop over it, the first two with a `texts` array in the same order, and
// formValues() uses the indices 0 to 4 directly; a line added or moved here must change in those
// places too.
QList<QLineEdit *> WindowContacts::ownLines() const
{
    return {details->firstNameLine, details->middleNameLine, details->lastNameLine, details->titleLine,
            details->companyLine};
}

// ---- Small parts ----

QString WindowContacts::shownName() const
{
    // The name as last shown or stored, not what the writer is typing now.
    return m_shown.wholeName();
}

// An empty target while no contact is shown. simplified() trims the name and folds inner runs of
// spaces, so "Ann  Lee" with two spaces reads "Ann Lee".
ChoiceAsker::Target WindowContacts::choiceTarget() const
{
    if (!m_contact)
        return {};
    return {m_contact, m_currentContactId, tr("contact"), m_contact->getFullName().simplified()};
}

// Called by class and method name from WindowBookmarks::insertBookmark() for BD_CONTACT, so
// renaming it breaks the hand-back without a compile error. True lets the picker close; false
// keeps it open with a message to choose an item here first.
bool WindowContacts::addBookmark(KvBookmark *bookmark)
{
    qCDebug(lcLibraries) << "In WindowContacts::addBookmark...";
    // Only a shown contact can take it; it counts as a change of that contact.
    if (m_currentContactId < 0 || !bookmark)
        return false;
    m_associations->bookmarkList()->addBookmarkItem(bookmark);
    return true;
}

// Despite the name, true shows the date field and false hides it. The date itself is left alone,
// so unticking and ticking the box again brings back the same date.
void WindowContacts::hideBirthday(bool shown)
{
    qCDebug(lcLibraries) << "In WindowContacts::hideBirthday";
    details->birthdayEdit->setVisible(shown);
}

// No exchange format for contacts exists: the commands are in no menu.
void WindowContacts::importItems()
{
    qCDebug(lcLibraries) << "In WindowContacts::importContacts";
}

void WindowContacts::exportItems()
{
    qCDebug(lcLibraries) << "In WindowContacts::exportContacts";
}
