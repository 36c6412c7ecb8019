// The contact manager's changes: the test for unsaved changes, saving, new
// contact and delete contact.
#include "base/seams.h"
#include "base/tracelog.h"
#include "libraries/windowcontacts.h"
#include "model/kvcontact.h"
#include "storage/kvdbbuffer.h"
#include "ui_contactdetails.h"
#include "widgets/chosenrow.h"

#include <QTreeWidget>

bool WindowContacts::detailsWereModified() const
{
    if (m_currentContactId < 0 || !gpBuf || shownContactWasDeleted())
        return false;
    return formValues() != m_shown;
}

bool WindowContacts::shownContactWasDeleted() const
{
    return m_contact && gpBuf && gpBuf->getContact(m_currentContactId) != m_contact;
}

void WindowContacts::dropDeletedContact(bool always)
{
    if (always || formValues() != m_shown)
        tellDeletedElsewhere(shownName());
    clearDetails();
}

PendingSave WindowContacts::saveExistingChanges()
{
    if (shownContactWasDeleted()) {
        dropDeletedContact(false);
        return PendingSave::Done; // the list is rebuilt without it
    }
    if (!detailsWereModified())
        return PendingSave::None;
    return saveContact(m_currentContactId, true) ? PendingSave::Done : PendingSave::Refused;
}

bool WindowContacts::saveContact(int id, bool store)
{
    qCDebug(lcLibraries) << "In WindowContacts::saveContact";
    KvContact *contact = (id >= 0 && gpBuf) ? gpBuf->getContact(id) : nullptr;
    // The form's contact went elsewhere: its id is no contact, or a newer one.
    if (!contact || (id == m_currentContactId && m_contact && contact != m_contact))
        return false;
    // The fields the writer changed in this window, the others as the
    // contact holds them now (another window may have stored newer ones).
    const bool shown = id == m_currentContactId;
    const ContactValues before = ContactValues::of(contact);
    const QString name = shown ? shownName() : before.wholeName();
    SaveMerge merge(this, text(kind().baseTitle), text(kind().itemSingular), name);
    const ContactValues values =
        mergeValues(merge, shown ? m_shown : before, formValues(), before, ContactValues::mergedFields());
    values.applyTo(contact);
    if (store && !gpBuf->saveContact(contact)) {
        // The cache keeps what is stored; the form keeps the writer's changes.
        before.restore(contact);
        reportFailure(tr("The contact '%1' could not be stored.").arg(Seams::elided(name)));
        return false;
    }
    if (store)
        reportStored();
    if (shown)
        renewForm(contact, ContactValues::of(contact));
    else
        markDetailsUnmodified();
    return true;
}

void WindowContacts::saveContact()
{
    if (shownContactWasDeleted()) {
        dropDeletedContact(true);
        showWhatRemains();
        return;
    }
    // A changed name shows in the list at once; the contact stays current. After
    // a failed save the form keeps the writer's changes: nothing is reloaded.
    if (saveContact(m_currentContactId, true))
        redisplayItemList(m_currentContactId);
}

void WindowContacts::newContact()
{
    qCDebug(lcLibraries) << "In WindowContacts::newContact...";
    const int folderId = currentFolderId();
    if (folderId <= 0) {
        Seams::messageBox(
            {nullptr, QMessageBox::Information, QString(), tr("No folder has been selected for this new contact \n"),
             tr("Please select a folder before creating a new contact"), QMessageBox::Close, QMessageBox::NoButton});
        return;
    }
    if (!mayMakeNewItem())
        return;
    clearDetails();
    KvContact *contact = gpBuf->createContactMinimal(folderId);
    if (!contact || contact->getId() < 1) {
        reportFailure(tr("A new contact could not be stored."));
        return;
    }
    reportStored();
    const int id = contact->getId();
    disableDetails(false);
    redisplayItemList(id);
    // A contact the list filters leave out is shown all the same.
    if (m_currentContactId != id)
        showContact(contact);
    details->firstNameLine->setText(contact->getFirstName());
    details->firstNameLine->setFocus(Qt::OtherFocusReason);
    details->firstNameLine->selectAll();
}

void WindowContacts::deleteContact()
{
    qCDebug(lcLibraries) << "In WindowContacts::deleteContact...";
    const QTreeWidgetItem *current = ChosenRow::item(itemList());
    if (!current) {
        Seams::messageBox({nullptr, QMessageBox::Warning, QString(), tr("No contact has been selected \n\n'"),
                           tr("Please select a contact to delete "), QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::NoButton});
        return;
    }
    const int id = current->text(3).toInt();
    KvContact *contact = gpBuf->getContact(id);
    if (!contact || (id == m_currentContactId && shownContactWasDeleted())) {
        // Deleted in another window: nothing goes, not even a newer contact that took its id.
        QStringList names{current->text(0), current->text(1)};
        names.removeAll(QString());
        if (id == m_currentContactId)
            clearDetails();
        tellGoneElsewhere(text(kind().itemSingular), names.join(QLatin1Char(' ')), tr("deleted"));
        return;
    }
    // Changes of another contact in the form are kept: stored first, or,
    // refused, kept in the form while nothing is deleted.
    if (m_currentContactId != id && !mayMoveOn())
        return;
    const auto answer =
        Seams::messageBox({nullptr, QMessageBox::Question, QString(),
                           tr("Are you sure that you want to delete the contact named : \n\n'")
                               + Seams::elided(contact->getFullName()) + QStringLiteral("' \n"),
                           tr("Note that this will PERMANENTLY DELETE THIS CONTACT from the database. "),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton});
    if (answer != QMessageBox::Yes)
        return;
    if (!gpBuf->deleteContact(id)) {
        reportFailure(tr("The contact '%1' could not be deleted.").arg(Seams::elided(contact->getFullName())));
        return;
    }
    reportStored();
    clearDetails();
    redisplayItemList(-1);
}
