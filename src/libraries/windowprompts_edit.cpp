// The prompt manager's commands that change the prompt libraries: libraries,
// collections, subcollections and prompts, the details area's save, clear and
// change test, the bookmark hand-back and the exchange wizards.
#include "base/notices.h"
#include "base/owndialogs.h"
#include "base/seams.h"
#include "base/sqlexec.h"
#include "base/tracelog.h"
#include "journals/windowlinks.h"
#include "libraries/librarywizards.h"
#include "libraries/dialoglibrarychooser.h"
#include "libraries/librarycounts.h"
#include "libraries/librarytext.h"
#include "libraries/samelinks.h"
#include "libraries/windowprompts.h"
#include "model/kvcollectionprompt.h"
#include "model/kvlibraryprompt.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"
#include "ui_windowprompts.h"
#include "widgets/askuntilstored.h"
#include "widgets/chosenrow.h"
#include "widgets/dialoggeneric.h"
#include "widgets/listbookmarks.h"
#include "widgets/listcategories.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/listprompts.h"
#include "base/longtext.h"

#include <algorithm>
#include <functional>

namespace {

// The five texts of a collection or subcollection.
struct CollectionTexts
{
    // The order of these members matters: askCollection and textsOf fill them by position from a
    // braced list.
    QString name;
    QString description;
    QString preLabel;
    QString postLabel1;
    QString postLabel2;
};

struct CollectionDialog
{
    // The plain character pointers hold untranslated text marked with QT_TR_NOOP, which
    // askCollection translates. The name label is a QString because it comes translated, and may
    // contain a collection's name.
    const char *title;
    QString nameLabel;
    const char *descriptionLabel;
    const char *preLabel;
    const char *post1Label;
    const char *post2Label;
};

// Lets the free functions below translate in the context of the window class, so they share its
// entries in the translation files.
QString tr(const char *text)
{
    return QCoreApplication::translate("WindowPrompts", text);
}

// Runs the generic dialog for a collection, showing the refusal of the last
// try, if any; false when cancelled or without a name.
bool askCollection(QWidget *parent, const CollectionDialog &d, CollectionTexts *texts, bool preset,
                   const Refusal &refusal = {})
{
    DialogGeneric dialog(parent);
    dialog.setTitle(tr(d.title));
    dialog.setLabel1(d.nameLabel);
    dialog.setLabel3(tr(d.descriptionLabel));
    dialog.setLabel4(tr(d.preLabel));
    dialog.setLabel5(tr(d.post1Label));
    dialog.setLabel6(tr(d.post2Label));
    // Only a dialog that starts from known texts is prefilled: the properties of a collection, or
    // another try after a refusal.
    if (preset) {
        dialog.setText1(texts->name);
        dialog.setText3(texts->description);
        dialog.setText4(texts->preLabel);
        dialog.setText5(texts->postLabel1);
        dialog.setText6(texts->postLabel2);
    }
    refusal.showIn(&dialog);
    // The caller's texts are written only after this test, so cancelling leaves them as they were.
    if (OwnDialogs::exec(dialog) != QDialog::Accepted || dialog.getText1().isEmpty())
        return false;
    *texts = {dialog.getText1(), dialog.getText3(), dialog.getText4(), dialog.getText5(), dialog.getText6()};
    return true;
}

// Asks for a new collection's texts until `create` stores them (its id), the
// writer cancels, or `applies` no longer holds; after a refused creation the
// dialog comes back with the texts typed and says why (`refused`). The id,
// or -1.
int createAskingAgain(QWidget *parent, const CollectionDialog &dialog, CollectionTexts *texts,
                      const std::function<bool()> &applies, const std::function<int(const CollectionTexts &)> &create,
                      const std::function<Refusal(const QString &)> &refused)
{
    Refusal refusal;
    // The first round opens an empty dialog; each later one passes true for preset, so it opens
    // with what was typed before.
    for (bool again = false;; again = true) {
        // The condition is checked after the dialog has closed, because another window may have
        // deleted the target while it was open. No creation is tried once it fails.
        if (!askCollection(parent, dialog, texts, again, refusal) || !applies())
            return -1;
        // An id of 1 or more counts as stored; anything lower sets the refusal that the next round
        // shows.
        if (const int id = create(*texts); id >= 1) {
            Notices::saved(parent);
            return id;
        }
        refusal = refused(texts->name);
    }
}

// Copies the texts out of the cached object. The Properties commands keep such a copy as the state
// the writer saw, and saveCollection keeps one to go back to.
CollectionTexts textsOf(const KvCollectionPrompt *collection)
{
    return {collection->getName(), collection->getDescription(), collection->getPreLabel(), collection->getPostLabel1(),
            collection->getPostLabel2()};
}

// Changes only the object in memory; savePromptCollection does the storing.
void setTexts(KvCollectionPrompt *collection, const CollectionTexts &texts)
{
    collection->setName(texts.name);
    collection->setDescription(texts.description);
    collection->setPreLabel(texts.preLabel);
    collection->setPostLabel1(texts.postLabel1);
    collection->setPostLabel2(texts.postLabel2);
}

// The texts a Properties dialog stores: those the writer changed in it, the
// others as the collection holds them now (another window may have stored
// newer ones); a text both changed is asked about.
CollectionTexts mergedTexts(QWidget *parent, const QString &kind, const QString &shownName,
                            const CollectionTexts &shown, const CollectionTexts &form, const CollectionTexts &now)
{
    using T = CollectionTexts;
    // Compares three states for each text. If the dialog opened with "A" and the writer left it,
    // while the collection now holds "B", then "B" stays; if the writer typed "C" and the
    // collection still holds "A", "C" is stored. With "C" typed and "B" held, the writer is asked.
    SaveMerge merge(parent, parent->windowTitle(), kind, shownName);
    return mergeValues(merge, shown, form, now,
                       {mergedMember(tr("Name"), &T::name), mergedMember(tr("Description"), &T::description),
                        mergedMember(tr("Prefix Label"), &T::preLabel),
                        mergedMember(tr("Suffix1 Label"), &T::postLabel1),
                        mergedMember(tr("Suffix2 Label"), &T::postLabel2)});
}

// Stores the collection's new texts; the cached object keeps its old ones
// when the write fails.
bool saveCollection(KvCollectionPrompt *collection, const CollectionTexts &texts)
{
    // Taken before setTexts overwrites the cached object, as there is no other copy to restore
    // from after a failed write.
    const CollectionTexts before = textsOf(collection);
    setTexts(collection, texts);
    if (gpBuf->savePromptCollection(collection))
        return true;
    setTexts(collection, before);
    return false;
}

// Builds a count with its noun, such as "1 prompt", "0 prompts" or "4 prompts". Both nouns are
// passed untranslated and translated here.
QString plural(int count, const char *singular, const char *plural)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? tr(singular) : tr(plural));
}

// The question quotes the writer's name as written; the note is the
// program's own rich text (counts only).
bool askToDelete(const QString &question, const QString &noteHtml)
{
    // Every answer but Yes, closing the box included, counts as a refusal.
    return Seams::questionWithNote(nullptr, QString(), question, noteHtml) == QMessageBox::Yes;
}

} // namespace

// ---- Libraries ----

void WindowPrompts::newPromptLibrary()
{
    // Creates the library and leaves the open one as it is. An empty name does not pass the first
    // check, so the creation below never receives one.
    qCDebug(lcLibraries) << "In WindowPrompts::newPromptLibrary";
    // A refused creation says why and the dialog comes back with what was typed.
    AskUntilStored::nameAndDescription(
        this,
        {tr("Create a New Prompt Library"), tr("Name of New Prompt Library:"),
         tr("Description of New Prompt Library:")},
        {}, [](const AskUntilStored::Texts &typed) { return !typed.name.isEmpty(); },
        [](const AskUntilStored::Texts &typed, Refusal *refusal) {
            if (gpBuf->createPromptLibrary(typed.name, typed.description))
                return true;
            *refusal = failure(tr("The library '%1' could not be created.").arg(Seams::elided(typed.name)));
            return false;
        });
}

void WindowPrompts::openPromptLibrary()
{
    qCDebug(lcLibraries) << "In WindowPrompts::openPromptLibrary";
    DialogPromptLibraries chooser(this, 0);
    if (OwnDialogs::exec(chooser) != QDialog::Accepted)
        return;
    KvLibraryPrompt *chosen = chooser.getChosenLibrary();
    // The pending prompt belongs to the library that is still open, so it is saved before
    // m_library changes. A refused save leaves that library open.
    if (!chosen || !savePendingPrompt(false))
        return;
    // Empties the details before the new content is loaded, so that no text of the old library
    // counts as pending in the new one.
    clearPrompt();
    m_library = chosen;
    m_libraryId = chosen->getId();
    initializeContent();
}

void WindowPrompts::deletePromptLibrary()
{
    qCDebug(lcLibraries) << "In WindowPrompts::deletePromptLibrary";
    // The open library is never offered.
    DialogPromptLibraries chooser(this, checkOpenLibrary() ? m_libraryId : -1);
    // Texts for the same chooser that openPromptLibrary uses, here worded for deleting.
    chooser.setDescriptionLabelText(tr("Choose one of the libraries in the list to delete"));
    chooser.setWindowTitle(tr("Delete a Prompt Library"));
    if (OwnDialogs::exec(chooser) != QDialog::Accepted)
        return;
    KvLibraryPrompt *chosen = chooser.getChosenLibrary();
    if (!chosen)
        return;
    // Id and name are copied while the object still exists; the messages after the deletion use
    // only the copies.
    const int id = chosen->getId();
    const QString name = chosen->getName();
    // Counted before the question, so that the writer learns how much goes with the library.
    const LibraryContents contents = LibraryCounts::ofLibrary(chosen);
    const QString note = tr("Note that this will permanently delete this prompt library from the database. ")
                         + tr("It holds %1 and %2. ")
                               .arg(plural(contents.folders, QT_TR_NOOP("collection or subcollection"),
                                           QT_TR_NOOP("collections and subcollections")),
                                    plural(contents.items, QT_TR_NOOP("prompt"), QT_TR_NOOP("prompts")));
    if (!askToDelete(tr("Are you sure that you want to delete the prompt library entitled : \n\n'")
                         + Seams::elided(name) + QStringLiteral("' \n\n"),
                     note))
        return;
    // The open library is not touched by this, so nothing in the window has to be refilled.
    if (!gpBuf->deletePromptLibrary(id))
        reportFailure(tr("The library '%1' could not be deleted.").arg(Seams::elided(name)));
    else
        reportStored();
}

// ---- Collections ----

void WindowPrompts::newPromptCollection()
{
    qCDebug(lcLibraries) << "In WindowPrompts::newPromptCollection";
    // Checked here before the dialog opens, and again by the function given to createAskingAgain
    // after each dialog, since the library may go while the writer types.
    if (!libraryForCommand())
        return;
    const CollectionDialog dialog{QT_TR_NOOP("Create a New Prompt Collection"),
                                  tr("Name of New Prompt Collection:"),
                                  QT_TR_NOOP("Description of New Prompt Collection:"),
                                  QT_TR_NOOP("Prefix Label:"),
                                  QT_TR_NOOP("Suffix1 Label:"),
                                  QT_TR_NOOP("Suffix2 Label:")};
    CollectionTexts texts;
    const int id = createAskingAgain(
        this, dialog, &texts, [this] { return libraryForCommand(); },
        [this](const CollectionTexts &t) {
            return gpBuf->createPromptCollection(t.name, t.description, t.preLabel, t.postLabel1, t.postLabel2,
                                                 m_library);
        },
        [](const QString &name) {
            return failure(tr("The collection '%1' could not be created.").arg(Seams::elided(name)));
        });
    // Covers both a cancelled dialog and a library that went; a refused creation does not end up
    // here, as it brings the dialog back.
    if (id < 1)
        return;
    // The new collection joins the shown ones before it becomes current, so that later checks can
    // recognise it.
    m_shownCollections.hold(gpBuf->getPromptCollection(id));
    // The row shows a shortened name and carries the id as its data, which is what findData looks
    // for.
    ui->collectionCombo->addItem(LongText::screenful(texts.name), id);
    // The new collection itself, whatever the names of the others.
    ui->collectionCombo->setCurrentIndex(ui->collectionCombo->findData(id));
}

void WindowPrompts::propertiesPromptCollection()
{
    qCDebug(lcLibraries) << "In WindowPrompts::propertiesPromptCollection";
    if (ui->collectionCombo->currentIndex() < 0)
        return;
    // Id and name are copied, because collectionWentElsewhere refills the boxes and thereby
    // changes the members.
    const int id = m_currentCollectionId;
    const QString name = m_currentCollectionName;
    const auto went = [&] { return collectionWentElsewhere(id, tr("collection"), name, tr("changed")); };
    if (went())
        return;
    KvCollectionPrompt *collection = gpBuf->getPromptCollection(id);
    // The texts as they were when the dialog opened. They stay fixed through all tries, as the
    // base against which the writer's changes are found.
    const CollectionTexts shown = textsOf(collection);
    CollectionTexts texts = shown;
    const CollectionDialog dialog{QT_TR_NOOP("Prompt Collection Properties"),
                                  tr("Name of Prompt Collection:"),
                                  QT_TR_NOOP("Description of Prompt Collection:"),
                                  QT_TR_NOOP("Prefix Label:"),
                                  QT_TR_NOOP("Suffix1 Label:"),
                                  QT_TR_NOOP("Suffix2 Label:")};
    // The collection is checked again after the dialog, as it may have been deleted while the
    // dialog was open; going on would change nothing, or a newer collection with the same id.
    if (!askCollection(this, dialog, &texts, true) || went())
        return;
    for (;;) {
        // Fetched anew on each try, so that the merge compares with what the collection holds now
        // and not with what it held before the dialog.
        collection = gpBuf->getPromptCollection(id);
        // The merged texts go straight to the save and are not written back to texts, so a further
        // dialog shows what was typed and not the merge.
        if (saveCollection(collection, mergedTexts(this, tr("collection"), name, shown, texts, textsOf(collection))))
            break;
        // Refused: the dialog comes back with what the writer typed, and says why.
        const Refusal refusal = failure(tr("The collection '%1' could not be changed.").arg(Seams::elided(name)));
        if (!askCollection(this, dialog, &texts, true, refusal) || went())
            return;
    }
    reportStored();
    // Refills and selects the same collection again, which brings the new name, description and
    // labels to the screen.
    refillCollections(collection->getId());
}

void WindowPrompts::deletePromptCollection()
{
    qCDebug(lcLibraries) << "In WindowPrompts::deletePromptCollection";
    const int index = ui->collectionCombo->currentIndex();
    if (index < 0)
        return;
    // Name and id come from the row, so the question and the deletion concern exactly what the box
    // shows.
    const QString name = ui->collectionCombo->itemText(index);
    const int id = ui->collectionCombo->itemData(index).toInt();
    // Asked about the collection shown, the writer never loses a newer one that took its id.
    const auto went = [&] { return collectionWentElsewhere(id, tr("collection"), name, tr("deleted")); };
    if (went())
        return;
    // Everything that goes, counted in the cache whatever the filters show:
    // the subcollections at every level, and the prompts filed in the
    // collection itself and in all of them.
    const LibraryContents goes = LibraryCounts::ofFolder(gpBuf->getPromptCollection(id));
    // No subcollection takes the plural form as well: with 0 folders and 3 prompts the note says
    // that there are 0 subcollections, then that the collection holds 3 prompts, and then warns
    // that they go too.
    QString note = goes.folders == 1
                       ? tr("There is currently <em>1 subcollection</em> in this collection. ")
                       : tr("There are currently <em>%1 subcollections</em> in this collection. ").arg(goes.folders);
    const QString prompts = plural(goes.items, QT_TR_NOOP("prompt"), QT_TR_NOOP("prompts"));
    // The warning speaks of subcollections only if there are some. An empty collection gets no
    // warning beyond the count.
    if (goes.folders >= 1) {
        note += tr("The collection and its subcollections hold %1. ").arg(prompts)
                + tr("ALL OF THESE SUBCOLLECTIONS AND THE ASSOCIATED PROMPTS WILL BE DELETED WITH THIS COLLECTION! ");
    } else if (goes.items >= 1) {
        note += tr("The collection holds %1. ").arg(prompts)
                + tr("ALL OF ITS PROMPTS WILL BE DELETED WITH THIS COLLECTION! ");
    }
    // The tests run in this order: the answer, then whether the collection still exists, then the
    // save of the open prompt. A refused save stops the deletion, so unsaved changes stay in the
    // details.
    if (!askToDelete(tr("Are you sure that you want to delete \n the '") + Seams::elided(name)
                         + tr("' prompt collection?"),
                     note)
        || went() || !savePendingPrompt(false))
        return;
    if (!gpBuf->deletePromptCollection(id, m_library)) {
        reportFailure(tr("The collection '%1' could not be deleted.").arg(Seams::elided(name)));
        return;
    }
    // From here on the collection is gone from the database; what follows only brings the window
    // in line.
    reportStored();
    ui->collectionDescription->clear();
    // The next collection, if any, becomes current and shows; with none
    // left the window has no collection.
    ui->collectionCombo->removeItem(index);
}

// ---- Subcollections ----

void WindowPrompts::newPromptSubcollection()
{
    qCDebug(lcLibraries) << "In WindowPrompts::newPromptSubcollection";
    if (ui->collectionCombo->currentIndex() < 0 || m_currentCollectionId <= 0)
        return;
    // A collection that went takes no subcollection, nor does a newer one that took its id.
    const int collectionId = m_currentCollectionId;
    // Copies that the check below captures. Once a collection is found deleted, refilling the
    // boxes gives the members the values of another collection.
    const QString collectionName = m_currentCollectionName;
    const auto went = [&] {
        return collectionWentElsewhere(collectionId, tr("collection"), collectionName, tr("used"));
    };
    if (went())
        return;
    // The name is put into a label, where a shortcut mark in it would be taken for a key; so the
    // marks are taken out, and a long name is shortened.
    const QString nameLabel = tr("Enter the New Subcollection Name \n(for the Prompt Collection of '")
                              + LibraryText::withoutShortcutMarks(Seams::elided(m_currentCollectionName))
                              + QStringLiteral("') : ");
    const CollectionDialog dialog{QT_TR_NOOP("Create a New Prompt Subcollection"),
                                  nameLabel,
                                  QT_TR_NOOP("Description of New Subcollection:"),
                                  QT_TR_NOOP("Prefix Label:"),
                                  QT_TR_NOOP("Suffix1 Label:"),
                                  QT_TR_NOOP("Suffix2 Label:")};
    CollectionTexts texts;
    // The check runs after each dialog and before each creation, so no subcollection is created
    // below a collection that went meanwhile.
    const int id = createAskingAgain(
        this, dialog, &texts, [&went] { return !went(); },
        [collectionId](const CollectionTexts &t) {
            return gpBuf->createPromptSubcollection(t.name, t.description, t.preLabel, t.postLabel1, t.postLabel2,
                                                    collectionId);
        },
        [](const QString &name) {
            return failure(tr("The subcollection '%1' could not be created.").arg(Seams::elided(name)));
        });
    if (id < 1)
        return;
    // Recorded like every other shown one, so that dropDeletedSubcollection and the commands below
    // can notice its deletion.
    m_shownCollections.hold(gpBuf->getPromptCollection(id));
    // Appended at the end; the first item of an empty box becomes current.
    ui->subcollectionCombo->addItem(LongText::screenful(texts.name), id);
}

void WindowPrompts::propertiesPromptSubcollection()
{
    qCDebug(lcLibraries) << "In WindowPrompts::propertiesPromptSubcollection";
    // The row of the collection itself is no subcollection; its texts are changed through
    // propertiesPromptCollection.
    if (ui->subcollectionCombo->currentIndex() < 0 || showsCollectionItself())
        return;
    // Copied for the same reason as in propertiesPromptCollection: the check may refill the boxes
    // while this method still needs the old id and name.
    const int id = m_currentSubcollectionId;
    const QString name = m_currentSubcollectionName;
    const auto went = [&] { return collectionWentElsewhere(id, tr("subcollection"), name, tr("changed")); };
    if (went())
        return;
    KvCollectionPrompt *subcollection = gpBuf->getPromptCollection(id);
    // Base of the merge. A label that is blank here is really blank and not the inherited one,
    // because the texts come from the subcollection and not from the label widgets.
    const CollectionTexts shown = textsOf(subcollection);
    CollectionTexts texts = shown;
    const CollectionDialog dialog{QT_TR_NOOP("Prompt Subcollection Properties"),
                                  tr("Name of Prompt Subcollection:"),
                                  QT_TR_NOOP("Description of Prompt Subcollection:"),
                                  QT_TR_NOOP("Prefix Label (Leave blank to use same label as Collection) :"),
                                  QT_TR_NOOP("Suffix1 Label (Leave blank to use same label as Collection) :"),
                                  QT_TR_NOOP("Suffix2 Label (Leave blank to use same label as Collection) :")};
    if (!askCollection(this, dialog, &texts, true) || went())
        return;
    for (;;) {
        subcollection = gpBuf->getPromptCollection(id);
        // A failed write restores the cached object, so the next try merges with the stored texts
        // and not with the refused ones.
        if (saveCollection(subcollection,
                           mergedTexts(this, tr("subcollection"), name, shown, texts, textsOf(subcollection))))
            break;
        // Refused: the dialog comes back with what the writer typed, and says why.
        const Refusal refusal = failure(tr("The subcollection '%1' could not be changed.").arg(Seams::elided(name)));
        if (!askCollection(this, dialog, &texts, true, refusal) || went())
            return;
    }
    reportStored();
    // Reselecting the row runs its handler, which sets the labels again; one left blank now takes
    // that of the collection.
    refillSubcollections(subcollection->getId());
}

void WindowPrompts::deletePromptSubcollection()
{
    qCDebug(lcLibraries) << "In WindowPrompts::deletePromptSubcollection";
    const int index = ui->subcollectionCombo->currentIndex();
    // The collection's own row cannot be deleted here; that would be deletePromptCollection's
    // task.
    if (index < 0 || showsCollectionItself())
        return;
    // The row's text is also the start of the paths of the nested rows, and is used for that after
    // the deletion.
    const QString name = ui->subcollectionCombo->itemText(index);
    const int id = ui->subcollectionCombo->itemData(index).toInt();
    // Asked about the subcollection shown, the writer never loses a newer one that took its id.
    const auto went = [&] { return collectionWentElsewhere(id, tr("subcollection"), name, tr("deleted")); };
    if (went())
        return;
    // Every prompt that goes, also those the filters hide and those of the
    // subcollections below it (which go with it).
    const LibraryContents goes = LibraryCounts::ofFolder(gpBuf->getPromptCollection(id));
    // The count includes the prompts of nested subcollections, which is why the following sentence
    // says "include" and gives no second number of prompts.
    QString note = goes.items == 1
                       ? tr("There is currently <em>1 prompt</em> in this subcollection. ")
                       : tr("There are currently <em>%1 prompts</em> in this subcollection. ").arg(goes.items);
    if (goes.folders == 1)
        note += tr("They include those of the <em>1 subcollection</em> below it, which is deleted too. ");
    else if (goes.folders > 1)
        note += tr("They include those of the <em>%1 subcollections</em> below it, which are deleted too. ")
                    .arg(goes.folders);
    note += tr("ALL OF THESE PROMPTS WILL BE DELETED WITH THIS SUBCOLLECTION! ");
    // As with collections, the answer, a new check and the save of the open prompt must all
    // succeed before anything is deleted.
    if (!askToDelete(tr("Are you sure that you want to delete \n the '") + Seams::elided(name)
                         + tr("' prompt subcollection?"),
                     note)
        || went() || !savePendingPrompt(false))
        return;
    if (!gpBuf->deletePromptSubcollection(id)) {
        reportFailure(tr("The subcollection '%1' could not be deleted.").arg(Seams::elided(name)));
        return;
    }
    reportStored();
    // The rows of the subcollections nested in it, named by paths below its
    // own, go with it; the row after them takes its place (else the one before).
    QComboBox *box = ui->subcollectionCombo;
    // The box still has its old rows at this point. With "Work", "Work::Daily",
    // "Work::Daily::Short" and "Travel" in rows 1 to 4, deleting "Work" moves next from 2 to 4, so
    // "Travel" is chosen. The separator keeps a name such as "Workshop" from being taken for a
    // nested one.
    const QString nestedPath = name + QStringLiteral("::");
    int next = index + 1;
    while (next < box->count() && box->itemText(next).startsWith(nestedPath))
        ++next;
    // If no row follows, the one before is taken. A row number outside the box gives an invalid
    // value, which becomes -1 and so selects the first row.
    const QVariant nextId = next < box->count() ? box->itemData(next) : box->itemData(index - 1);
    refillSubcollections(nextId.isValid() ? nextId.toInt() : -1);
}

// ---- Prompts ----

void WindowPrompts::createNewPrompt()
{
    // Stores a new prompt at once and then opens it for editing, so that later saves find an
    // existing prompt with an id.
    qCDebug(lcLibraries) << "In WindowPrompts::createNewPrompt";
    if (ui->subcollectionCombo->currentIndex() < 0 || m_currentSubcollectionId <= 0)
        return;
    // What the writer changed in the prompt shown before is kept. Should
    // that save find the subcollection gone, the window shows another one now.
    const int subcollectionId = m_currentSubcollectionId;
    // A save can succeed and still leave another subcollection current, namely when it found the
    // old one deleted; savePrompt returns true then. The comparison keeps the new prompt from
    // landing in the subcollection that took its place.
    if (!savePendingPrompt(false) || m_currentSubcollectionId != subcollectionId
        || dropDeletedSubcollection(tr("The new prompt could not be stored."), Asked::NewPrompt))
        return;
    KvPrompt *prompt = gpBuf->createPrompt(subcollectionId);
    if (!prompt) {
        // Asked again after the failure, because the subcollection may have gone since the first
        // check; the writer then learns that reason and not just that storing failed.
        if (!dropDeletedSubcollection(tr("The new prompt could not be stored."), Asked::NewPrompt))
            reportFailure(tr("The new prompt could not be stored."));
        return;
    }
    reportStored();
    disablePromptAttributeWidgets(false);
    m_bookmarkList->clearAll();
    m_categoryList->clearAll();
    showPrompt(prompt);
    // Has to follow showPrompt, which enables the button for every prompt it shows.
    ui->insertButton->setEnabled(false);
    m_promptList->addPrompt(prompt);
    // Without this, findPrompt would have no object to compare with once another prompt is shown.
    m_listedPrompts.hold(prompt);
    // With all text selected, the first key typed replaces whatever the new prompt contains.
    ui->promptText->selectAll();
    ui->promptText->setFocus(Qt::OtherFocusReason);
}

// Saves on the writer's command. With no stored prompt shown the id is -1, which creates a prompt
// and selects its row.
void WindowPrompts::savePrompt()
{
    savePrompt(m_currentPromptId, true);
}

// True means that the caller may leave the details: the prompt was stored, there was nothing to
// store, or its place is gone and the writer was told. False means that something was refused and
// the details should stay as they are. The select argument matters only for a new prompt.
bool WindowPrompts::savePrompt(int id, bool select)
{
    qCDebug(lcLibraries) << "In WindowPrompts::savePrompt";
    // Read before anything else, since the branches for deleted prompts and subcollections empty
    // the widgets.
    const PromptValues form = detailsValues();

    if (id != -1) {
        bool gone = false;
        KvPrompt *prompt = findPrompt(id, &gone);
        if (!prompt) {
            // Stored again it would come back: nothing is stored, and the
            // writer learns what became of the changes.
            if (gone) {
                // Returns true although nothing was stored: the details are empty now, so holding
                // the writer back would serve nothing.
                forgetDeletedPrompt(id, true);
                return true;
            }
            // The prompt may still exist and only could not be read, so the typed changes stay in
            // the details for another try.
            reportUnread(tr("The prompt could not be stored."));
            return false;
        }
        // What the writer changed in this window; every other field as the
        // prompt holds it now, another window's newer value included.
        const bool shown = id == m_currentPromptId;
        // Serves twice: as the newest state in the merge, and as the state to go back to if the
        // write fails.
        const PromptValues now = PromptValues::of(prompt);
        const QString shownName = shown ? m_shown.text : now.text;
        SaveMerge merge(this, windowTitle(), tr("prompt"), shownName);
        // For the prompt in the details the base is m_shown, the values it had when shown or last
        // saved. Only fields that differ from that base count as the writer's changes.
        const PromptValues values =
            mergeValues(merge, shown ? m_shown : now, form, now, PromptValues::fields(m_qualifierNames));
        // Used to apply the merged values and again to undo them. Categories and bookmarks are
        // left out, because storeLinks saves them separately.
        const auto setFields = [prompt](const PromptValues &from) {
            prompt->setPrompt(from.text);
            prompt->setQualifierPre(from.pre);
            prompt->setQualifierPost1(from.post1);
            prompt->setQualifierPost2(from.post2);
            prompt->setFavorite(from.favorite);
        };
        setFields(values);
        if (!gpBuf->savePrompt(prompt)) {
            // Puts the old values back into the cached prompt, so that the window and others do
            // not show a text that was never stored.
            setFields(now);
            reportFailure(tr("The prompt '%1' could not be stored.").arg(Seams::elided(shownName)));
            return false;
        }
        reportStored();
        bool categoriesRefused = false;
        bool bookmarksRefused = false;
        // Runs only after the prompt itself was stored. The links are compared with the state
        // before the save, so unchanged ones are not written.
        storeLinks(id, values, now, &categoriesRefused, &bookmarksRefused);
        // No row is found when the prompt is not in the current list, for instance because a
        // filter hides it.
        if (QListWidgetItem *row = promptRow(id))
            row->setText(prompt->getPrompt());
        // Brings values merged in from another window into the details and makes the stored state
        // the new base; a refused list keeps its ticks.
        if (shown)
            renewDetails(PromptValues::of(prompt), categoriesRefused, bookmarksRefused);
        // The texts are stored even when this gives false; only refused links hold the writer
        // back.
        return !categoriesRefused && !bookmarksRefused;
    }

    // No stored prompt shown: what was typed becomes a new prompt of the
    // current subcollection.
    if (form.text.trimmed().isEmpty() || m_currentSubcollectionId <= 0
        || dropDeletedSubcollection(tr("The prompt \"%1\" could not be saved.").arg(Seams::elided(form.text))))
        return true;
    // Creates the prompt with its texts and favourite mark. Categories and bookmarks need its id,
    // so they follow through storeLinks.
    const int newId =
        gpBuf->createPrompt(form.text, form.pre, form.post1, form.post2, form.favorite, m_currentSubcollectionId);
    KvPrompt *prompt = newId > 0 ? gpBuf->getPrompt(newId) : nullptr;
    if (!prompt) {
        // Tells a subcollection deleted in the meantime from a plain failure. In the first case
        // the writer has been told and the details are empty, so true is returned.
        if (dropDeletedSubcollection(tr("The prompt \"%1\" could not be saved.").arg(Seams::elided(form.text))))
            return true;
        reportFailure(tr("The prompt '%1' could not be stored.").arg(Seams::elided(form.text)));
        return false;
    }
    reportStored();
    bool categoriesRefused = false;
    bool bookmarksRefused = false;
    storeLinks(newId, form, PromptValues::of(prompt), &categoriesRefused, &bookmarksRefused);
    auto *row = new QListWidgetItem(prompt->getPrompt());
    // promptRow and changedPromptsSelection find the prompt through this id and not through the
    // row's text.
    row->setData(Qt::UserRole, newId);
    m_promptList->addItem(row);
    m_listedPrompts.hold(prompt);
    if (!categoriesRefused && !bookmarksRefused) {
        // Must come before the row is selected. Selecting it runs the selection handler, which
        // saves pending changes first; details still marked as changed, with the id -1, would be
        // stored as a second prompt.
        markDetailsUnmodified();
        // When the writer is on the way to something else, select is false and the new row is only
        // added.
        if (select)
            m_promptList->setCurrentItem(row); // shows it as stored
        return true;
    }
    // Stored without the refused links: the details go on showing the new
    // prompt with the writer's ticks, which its next save stores.
    if (select) {
        // With signals on, the handler would show the prompt as stored and so wipe the ticks that
        // were refused.
        const QSignalBlocker blocker(m_promptList);
        m_promptList->setCurrentItem(row);
    }
    // From now on the details belong to the stored prompt, so the next save changes it and does
    // not create another.
    m_currentPromptId = newId;
    m_shownPrompt = prompt;
    ui->insertButton->setEnabled(true);
    renewDetails(PromptValues::of(prompt), categoriesRefused, bookmarksRefused);
    return false;
}

// Writes each list of links only if it differs from the stored one. The two are independent:
// refused categories do not stop the bookmarks from being tried, and a single message covers both.
void WindowPrompts::storeLinks(int id, const PromptValues &values, const PromptValues &now, bool *categoriesRefused,
                               bool *bookmarksRefused)
{
    *categoriesRefused =
        !sameLinks(values.categories, now.categories) && !gpBuf->savePromptCategories(id, &values.categories);
    *bookmarksRefused =
        !sameLinks(values.bookmarks, now.bookmarks) && !gpBuf->savePromptBookmarks(id, &values.bookmarks);
    if (*categoriesRefused || *bookmarksRefused)
        reportFailure(tr("The categories or bookmarks of the prompt could not be stored."));
}

// Gives the prompt only if it is still the one the window showed. With a null result, gone is true
// if it was deleted and false if reading failed; callers remove the row only in the first case.
KvPrompt *WindowPrompts::findPrompt(int id, bool *gone) const
{
    // A prompt that is not found although every read succeeded has no row
    // any more: another window deleted it. The one the details or the list
    // showed is gone too once deleted, whatever newer prompt has its id now.
    const SqlExec::FailureWatch reads;
    // The read comes after the watch was set up, so that a failure in it is noticed.
    KvPrompt *prompt = gpBuf->getPrompt(id);
    // For the prompt in the details the object shown there is compared, for any other the one
    // recorded when the list was filled.
    const KvPrompt *held = (id == m_currentPromptId && m_shownPrompt) ? m_shownPrompt : m_listedPrompts.at(id);
    if (prompt && !HeldItem::went(held, prompt)) {
        *gone = false;
        return prompt;
    }
    *gone = prompt || reads.clean();
    return nullptr;
}

void WindowPrompts::forgetDeletedPrompt(int id, bool tell)
{
    // Comes first because the message quotes the text in the details, which clearPrompt removes.
    if (tell)
        DeletedElsewhere::tellNotSaved(this, tr("prompt"), shownText());
    if (QListWidgetItem *row = promptRow(id)) {
        const QSignalBlocker blocker(m_promptList);
        // takeItem hands the row over to the caller, who must delete it. Signals are blocked so
        // that the removal does not open a neighbouring prompt.
        delete m_promptList->takeItem(m_promptList->row(row));
    }
    clearPrompt();
    disablePromptAttributeWidgets(true);
}

// True means that the subcollection is gone, that the writer was told so and that the window
// already shows what is left. The caller then has to stop without a message of its own.
bool WindowPrompts::dropDeletedSubcollection(const QString &what, Asked asked)
{
    if (m_currentSubcollectionId <= 0)
        return false;
    const SqlExec::FailureWatch reads;
    const KvCollectionPrompt *now = gpBuf->getPromptCollection(m_currentSubcollectionId);
    // A subcollection that is not found counts as deleted only if all reads succeeded. If another
    // object has taken its id, it counts as gone in any case.
    if (!m_shownCollections.went(m_currentSubcollectionId, now) || (!now && !reads.clean()))
        return false;
    const QString why = tr("Its subcollection \"%1\" was deleted in another window, so nothing was stored.")
                            .arg(Seams::elided(m_currentSubcollectionName));
    // The argument selects the form of the message: one for a refused save, a plain warning for a
    // new prompt. The reason given is the same.
    if (asked == Asked::Save)
        Notices::saveRefused(this, what, why);
    else
        Seams::warning(this, windowTitle(), what, QMessageBox::Ok, QMessageBox::NoButton, why);
    // Emptied first: showing what is left saves no pending prompt again.
    clearPrompt();
    disablePromptAttributeWidgets(true);
    showWhatRemains();
    return true;
}

// The check the collection commands make before and after each dialog. When it gives true, the
// writer has been told and the boxes have been refilled, so ids or rows read earlier by the caller
// may no longer fit the window.
bool WindowPrompts::collectionWentElsewhere(int id, const QString &kind, const QString &name, const QString &done)
{
    if (!m_shownCollections.went(id, gpBuf->getPromptCollection(id)))
        return false;
    DeletedElsewhere::tellGone(this, windowTitle(), kind, name, done);
    showWhatRemains();
    return true;
}

void WindowPrompts::showWhatRemains()
{
    const int collectionId = m_currentCollectionId;
    // Decided before the refill, because refillCollections empties the record that this question
    // is put to.
    const bool collectionStays = !m_shownCollections.went(collectionId, gpBuf->getPromptCollection(collectionId));
    // With -1 the first remaining collection is chosen. Without an open library nothing is
    // refilled here.
    if (checkOpenLibrary())
        refillCollections(collectionStays ? collectionId : -1);
}

// True if nothing is pending or the save lets the writer go on. Callers ask this before they
// change the selection, the filter or the library.
bool WindowPrompts::savePendingPrompt(bool selectNew)
{
    return !detailsWereModified() || savePrompt(m_currentPromptId, selectNew);
}

void WindowPrompts::stayOnShownPrompt()
{
    {
        // The refused choice is taken back silently; a signal here would start the same handler
        // and the same refused save again.
        const QSignalBlocker blocker(ui->collectionCombo);
        ui->collectionCombo->setCurrentIndex(ui->collectionCombo->findData(m_currentCollectionId));
    }
    {
        const QSignalBlocker blocker(ui->subcollectionCombo);
        ui->subcollectionCombo->setCurrentIndex(ui->subcollectionCombo->findData(m_currentSubcollectionId));
    }
    // This blocker lasts to the end of the method, so it covers both the change of row and the
    // clearing of the selection.
    const QSignalBlocker blocker(m_promptList);
    QListWidgetItem *row = promptRow(m_currentPromptId);
    // A newly typed prompt has the id -1 and no row, nor has one that a filter hides; then the
    // list must show no selection at all.
    m_promptList->setCurrentItem(row);
    if (!row)
        m_promptList->clearSelection();
}

void WindowPrompts::deletePrompt()
{
    qCDebug(lcLibraries) << "In WindowPrompts::deletePrompt";
    QListWidgetItem *row = ChosenRow::item(m_promptList);
    if (!row)
        return;
    // The id and text of the row are copied for the checks and the question.
    const int id = row->data(Qt::UserRole).toInt();
    const QString text = row->text();
    // Asked about the prompt shown, the writer never loses a newer one that took its id.
    const auto went = [&] {
        // True stops the deletion, either because the prompt is gone or because it could not be
        // read. The row is removed only in the first case.
        bool gone = false;
        if (findPrompt(id, &gone))
            return false;
        if (gone) {
            DeletedElsewhere::tellGone(this, windowTitle(), tr("prompt"), text, tr("deleted"));
            forgetDeletedPrompt(id, false);
        } else {
            reportUnread(tr("The prompt could not be deleted."));
        }
        return true;
    };
    // Checked before the question, and again after it, as the prompt may be deleted elsewhere
    // while the question is open.
    if (went()
        || !askToDelete(tr("Are you sure that you want to delete the prompt of : \n\n'") + text
                            + QStringLiteral("' \n"),
                        tr("Note that this will permanently delete this prompt from the database. "))
        || went())
        return;
    if (!gpBuf->deletePrompt(id)) {
        reportFailure(tr("The prompt could not be deleted."));
        return;
    }
    reportStored();
    // Empties the details before another row is shown. Otherwise unsaved changes to the deleted
    // prompt would count as pending, and the next selection would try to save them.
    if (id == m_currentPromptId)
        clearPrompt();
    {
        // Removing the row and choosing the first one happen silently; the explicit call below
        // then shows that prompt once.
        const QSignalBlocker blocker(m_promptList);
        delete m_promptList->takeItem(m_promptList->row(row));
        if (m_promptList->count() > 0)
            m_promptList->setCurrentRow(0);
    }
    if (m_promptList->count() > 0)
        changedPromptsSelection();
    else
        clearPrompt();
}

// ---- The details area ----

void WindowPrompts::clearPrompt()
{
    // The details are left without a stored prompt but not disabled: callers that allow no typing
    // call disablePromptAttributeWidgets as well.
    showTexts(QString(), QString(), QString(), QString());
    ui->favoriteBox->setChecked(false);
    // -1 stands for details without a stored prompt; savePrompt then creates one from what was
    // typed.
    m_currentPromptId = -1;
    m_shownPrompt = nullptr;
    ui->insertButton->setEnabled(false);
    m_bookmarkList->clearAll();
    m_categoryList->clearAll();
    // Last, so that the empty fields become the base and do not count as changes.
    markDetailsUnmodified();
}

// Each field is filled through its own keeper, and the shown functions below read through the same
// one. A text set directly in a widget would bypass the keeper, so both sides should go through
// these methods.
void WindowPrompts::showTexts(const QString &text, const QString &pre, const QString &post1, const QString &post2)
{
    m_keptText.show(ui->promptText, text); // shown, not typed: nothing to undo
    m_keptPre.show(ui->preLine, pre);
    m_keptPost1.show(ui->post1Line, post1);
    m_keptPost2.show(ui->post2Line, post2);
}

QString WindowPrompts::shownText() const
{
    return m_keptText.text(ui->promptText);
}

QString WindowPrompts::shownPre() const
{
    return m_keptPre.text(ui->preLine);
}

QString WindowPrompts::shownPost1() const
{
    return m_keptPost1.text(ui->post1Line);
}

QString WindowPrompts::shownPost2() const
{
    return m_keptPost2.text(ui->post2Line);
}

void WindowPrompts::disablePromptAttributeWidgets(bool disabled)
{
    // The insert button is not in this list, as showPrompt and clearPrompt set it. Disabling the
    // prompt text also has an effect on saving: detailsWereModified ignores text without a stored
    // prompt while the box is disabled.
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->preLine, ui->post1Line, ui->post2Line, ui->promptText, ui->favoriteBox,
                                          m_bookmarkList, m_categoryList, ui->preLabel, ui->post1Label, ui->post2Label,
                                          ui->promptLabel, ui->associationsLabel, ui->associationTabs, ui->saveButton})
        w->setDisabled(disabled);
    // The tool bar is looked up by its object name and skipped if there is none.
    if (QWidget *bar = ui->detailsGroup->findChild<QWidget *>(QStringLiteral("associationToolBar")))
        bar->setDisabled(disabled);
}

void WindowPrompts::markDetailsUnmodified()
{
    ui->preLine->setModified(false);
    ui->post1Line->setModified(false);
    ui->post2Line->setModified(false);
    ui->promptText->document()->setModified(false);
    m_bookmarkList->modified = false;
    m_categoryList->modified = false;
    // Taken after the flags are reset and from the widgets themselves. This snapshot is the base
    // both for detailsWereEdited and for the merge in savePrompt.
    m_shown = detailsValues();
}

// Copies a stored prompt's values in the order in which the members are declared. Null entries are
// left out of the links, so renewDetails can use each category without a test.
WindowPrompts::PromptValues WindowPrompts::PromptValues::of(KvPrompt *prompt)
{
    return {prompt->getPrompt(),
            prompt->getQualifierPre(),
            prompt->getQualifierPost1(),
            prompt->getQualifierPost2(),
            prompt->getFavorite(),
            withoutNulls(*prompt->getCategories()),
            withoutNulls(*prompt->getBookmarks())};
}

// Lists the fields that a merge combines and that detailsWereEdited compares. A new member of
// PromptValues needs an entry here, or changes to it go unnoticed by both.
QList<MergedField<WindowPrompts::PromptValues>> WindowPrompts::PromptValues::fields(const QStringList &qualifierNames)
{
    using V = PromptValues;
    const auto name = [&qualifierNames](int i, const char *byDefault) {
        // value(i) gives an empty string beyond the end of the list, so a short or empty list is
        // allowed. With "Mood" as the only name, the first qualifier is called "Mood" and the
        // others get their default names.
        const QString shown = qualifierNames.value(i).trimmed();
        return shown.isEmpty() ? tr(byDefault) : shown;
    };
    return {mergedMember(tr("Prompt"), &V::text),
            mergedMember(name(0, "Pre Qualifier"), &V::pre),
            mergedMember(name(1, "Post Qualifier (1)"), &V::post1),
            mergedMember(name(2, "Post Qualifier (2)"), &V::post2),
            mergedMember(tr("Favorite"), &V::favorite),
            mergedLinks(tr("Categories"), &V::categories),
            mergedLinks(tr("Bookmarks"), &V::bookmarks)};
}

// Reads the same set of values from the widgets that PromptValues::of reads from a stored prompt,
// so that the two can be compared field by field.
WindowPrompts::PromptValues WindowPrompts::detailsValues() const
{
    return {shownText(),
            shownPre(),
            shownPost1(),
            shownPost2(),
            ui->favoriteBox->isChecked(),
            m_categoryList->categoryList,
            m_bookmarkList->bookmarkList};
}

bool WindowPrompts::detailsWereEdited() const
{
    const PromptValues form = detailsValues();
    const auto fields = PromptValues::fields();
    // Either a list marked as modified or a value that differs from the base is enough. The
    // comparison also finds changes that set no flag, such as a tick in the favourite box.
    return m_bookmarkList->isModified() || m_categoryList->isModified()
           || std::any_of(fields.cbegin(), fields.cend(),
                          [&](const MergedField<PromptValues> &f) { return !f.same(form, m_shown); });
}

// Shows the stored values after a save without loading the prompt anew. The two flags protect a
// list whose links were refused, so the writer's ticks are not lost.
void WindowPrompts::renewDetails(const PromptValues &stored, bool keepCategories, bool keepBookmarks)
{
    m_keptText.renew(ui->promptText, stored.text);
    m_keptPre.renew(ui->preLine, stored.pre);
    m_keptPost1.renew(ui->post1Line, stored.post1);
    m_keptPost2.renew(ui->post2Line, stored.post2);
    ui->favoriteBox->setChecked(stored.favorite);
    // The list is rebuilt only if it differs from what is stored, for instance after another
    // window's categories were merged in.
    if (!keepCategories && !sameLinks(m_categoryList->categoryList, stored.categories)) {
        m_categoryList->clearAll();
        for (const KvCategory *category : stored.categories)
            m_categoryList->addCategory(category->getId());
    }
    if (!keepBookmarks && !sameLinks(m_bookmarkList->bookmarkList, stored.bookmarks)) {
        m_bookmarkList->clearAll();
        for (KvBookmark *bookmark : stored.bookmarks)
            m_bookmarkList->addBookmarkItem(bookmark);
    }
    // Resets the flags, but also takes the widgets as the base, a kept list included; so the base
    // is replaced by the stored values right after it.
    markDetailsUnmodified();
    // A list kept with the writer's ticks stands for what is stored: its ticks are a change.
    m_shown = stored;
    if (m_insertMode)
        ui->selectedPromptBox->setPlainText(LongText::boxPart(stored.text));
}

bool WindowPrompts::detailsWereModified()
{
    // Without a stored prompt only the prompt text decides: qualifiers or ticks alone, or a text
    // of spaces, do not count as something to save.
    if (m_currentPromptId == -1) {
        // A prompt typed into the empty details counts, so that it is not lost.
        return ui->promptText->isEnabled() && ui->promptText->document()->isModified()
               && !shownText().trimmed().isEmpty();
    }
    // Also for a prompt deleted in another window: what the writer changed
    // since it was shown counts, so that its loss is told.
    return detailsWereEdited();
}

void WindowPrompts::addBookmark(KvBookmark *bookmark)
{
    qCDebug(lcLibraries) << "In WindowPrompts::addBookmark...";
    // Changes only the list in the details; the link is stored with the next save, which finds it
    // by comparing with the base.
    m_bookmarkList->addBookmarkItem(bookmark);
}

ChoiceAsker::Target WindowPrompts::choiceTarget() const
{
    // Without a stored prompt there is nothing a choice could be attached to, so the target is
    // empty, even if text has been typed.
    if (!m_shownPrompt)
        return {};
    return {m_shownPrompt, m_currentPromptId, tr("prompt"), m_shownPrompt->getPrompt()};
}

// ---- Exchange ----

void WindowPrompts::importPrompts()
{
    qCDebug(lcLibraries) << "In WindowPrompts::importPrompts";
    LibraryWizards::open(WindowLinks::Link::PromptImportWizard, this, tr("Import Prompts"));
}

void WindowPrompts::exportPrompts()
{
    qCDebug(lcLibraries) << "In WindowPrompts::exportPrompts";
    LibraryWizards::open(WindowLinks::Link::PromptExportWizard, this, tr("Export Prompts"));
}
