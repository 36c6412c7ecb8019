#pragma once
// The contact manager: the library manager frame (contactFrameKind()) with
// the form of one contact: first, middle and last name, favourite mark, and
// the pages "Details" (title, company, birthday, relationship, notes),
// "Address" and "Address2", "Contact" (home, work and other e-mail; home,
// work and cell phone) and "Associations" (categories and bookmarks).
//
// The form works on the cached contact the list row names, found by id.
// Every field counts as a change: the form is compared with what it showed
// (or last stored), and a changed form is saved into its contact, without a
// question, before another contact, folder, filter category or library is
// shown, before a new contact, and when the window closes. "Save Contact"
// saves at once. When the database refuses that save, the window stays on
// the contact with the writer's changes and says why (see LibraryManagerFrame);
// a close keeps the window open. A save stores the fields the writer changed in this window
// and leaves every other field as the contact holds it then, a newer value
// that another window stored included; a field that both changed is asked
// about (SaveMerge). After the save the form shows what was stored. A save
// that fails is reported with the database's reason and leaves the cached
// contact as it was stored, the form with the writer's changes. A
// contact that another window deleted meanwhile (with its folder or library,
// perhaps) is never saved again, not even into a newer contact that took its
// id: the save says so, and the window shows what remains.
//
// A bookmark chosen in the picker that the bookmark list opens comes back
// through addBookmark(), and is stored with the contact at its next save; with no
// contact shown the picker is told so and stays open. The picker hands it only to
// the contact shown when it was opened (choiceTarget()).
#include "libraries/addressbookpages.h"
#include "libraries/addressbookvalues.h"
#include "libraries/librarymanagerframe.h"
#include "widgets/choicerequest.h"
#include "widgets/keptdate.h"
#include "widgets/kepttext.h"

#include <memory>

class KvBookmark;
class KvContact;
class QLineEdit;

namespace Ui {
class ContactDetails;
}

class WindowContacts : public LibraryManagerFrame, public ChoiceAsker
{
    Q_OBJECT
    Q_INTERFACES(ChoiceAsker)
public:
    // The owner (the journal manager) is not kept.
    explicit WindowContacts(QWidget *owner = nullptr);
    ~WindowContacts() override;

    int currentContactId() const { return m_currentContactId; }
    // "NEW" until a contact is shown, then "EXISTING".
    QString editState() const { return m_editState; }

    // Whether any field differs from what the form showed (or last stored) for its contact.
    bool detailsWereModified() const;
    // Merges the form into the contact `id` (see above) and, with `store`,
    // writes it through the cache; false when there is no such contact, when
    // the form's contact was deleted in another window, or when the write fails.
    bool saveContact(int id, bool store);

    // The contact shown, for the bookmark picker.
    Target choiceTarget() const override;

public Q_SLOTS:
    void saveContact();
    void newContact();
    void deleteContact();
    // The bookmark picker's hand-back: listed now, stored at the next save.
    // False (nothing added) while no contact is shown.
    bool addBookmark(KvBookmark *bookmark);
    void hideBirthday(bool shown);

protected:
    QWidget *createDetailsArea() override;
    PendingSave saveExistingChanges() override;
    int shownItemId() const override { return m_currentContactId; }
    void clearDetails() override;
    void disableDetails(bool disabled) override;
    bool loadDetails(int itemId) override;
    void newItem() override { newContact(); }
    void deleteItem() override { deleteContact(); }
    void importItems() override;
    void exportItems() override;
    void markDetailsUnmodified() override;

private:
    ContactValues formValues() const;
    // The name, title and company lines, in the order of m_lines.
    QList<QLineEdit *> ownLines() const;
    void showContact(KvContact *contact);
    // The stored birthday into the date field: a date the field cannot show
    // (no date at all) shows as the contact's stored text.
    void showBirthday(const KvContact *contact, const QDate &date);
    // After a save: every field stands for what `contact` holds now.
    void renewForm(const KvContact *contact, const ContactValues &stored);
    // The contact's whole name as the form showed it (or last stored it), for
    // messages and questions.
    QString shownName() const;
    // Whether another window deleted the shown contact since it was shown.
    bool shownContactWasDeleted() const;
    // Says so when the form holds changes (`always`: also without), and empties the form.
    void dropDeletedContact(bool always);

    std::unique_ptr<Ui::ContactDetails> details;
    AddressPage *m_address1 = nullptr;
    AddressPage *m_address2 = nullptr;
    PhoneEmailPage *m_phonesEmails = nullptr;
    AssociationsPage *m_associations = nullptr;
    int m_currentContactId = -1;
    KvContact *m_contact = nullptr; // the cache's object shown: a newer contact may take its id
    QString m_editState = QStringLiteral("NEW");
    ContactValues m_shown; // what the form showed (or last saved) for the current contact
    KeptDate m_birthday;   // the stored birthday until the writer changes it
    // The stored texts until the writer changes them (a line field ends at
    // 32,767 characters, a text field writes line breaks its own way).
    KeptText m_lines[5]; // first, middle and last name, title, company
    KeptText m_notes;
    ComboText m_relationship;
};
