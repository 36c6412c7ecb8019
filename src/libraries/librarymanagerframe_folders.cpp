// The library and folder commands of the library manager frame: new, open,
// close and delete library; new root folder, new child folder, folder
// properties and delete folder. Names and descriptions are asked for in the
// generic dialog; deletes ask first and say what goes with them.
#include "base/owndialogs.h"
#include "base/quotedtext.h"
#include "base/savemerge.h"
#include "base/seams.h"
#include "base/tracelog.h"
#include "libraries/dialoglibrarychooser.h"
#include "libraries/librarymanagerframe.h"
#include "model/kvcollection.h"
#include "model/kvlibrary.h"
#include "widgets/askuntilstored.h"
#include "widgets/chosenrow.h"

#include <QTreeWidget>

#include <functional>

namespace {

// Asks for a new name and description until `create` takes them (true), the
// writer cancels or leaves the name empty, or `stillWanted` says the command
// no longer applies: the dialog comes back after a refused creation with what
// the writer typed and the refusal `refused` gives. Whether it was created.
bool createAskingAgain(QWidget *parent, const AskUntilStored::Form &form, const std::function<bool()> &stillWanted,
                       const std::function<bool(const AskUntilStored::Texts &)> &create,
                       const std::function<Refusal(const AskUntilStored::Texts &)> &refused)
{
    return AskUntilStored::nameAndDescription(
        parent, form, {}, [&](const AskUntilStored::Texts &typed) { return !typed.name.isEmpty() && stillWanted(); },
        [&](const AskUntilStored::Texts &typed, Refusal *refusal) {
            if (create(typed))
                return true;
            *refusal = refused(typed);
            return false;
        });
}

} // namespace

QString LibraryManagerFrame::countPhrase(int count, const char *singular, const char *plural) const
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? text(singular) : text(plural));
}

QString LibraryManagerFrame::contentsNote(const LibraryContents &contents) const
{
    return tr("It holds %1 and %2. ")
        .arg(countPhrase(contents.folders, QT_TR_NOOP("folder"), QT_TR_NOOP("folders")),
             countPhrase(contents.items, m_kind.itemSingular, m_kind.itemPlural));
}

// ---- Libraries ----

void LibraryManagerFrame::newLibrary()
{
    trace("newLibrary");
    // The window keeps its library; the new one is offered by the next chooser.
    createAskingAgain(
        this, {text(m_kind.newLibraryTitle), text(m_kind.newLibraryNameLabel), text(m_kind.newLibraryDescriptionLabel)},
        [] { return true; },
        [this](const AskUntilStored::Texts &answer) { return m_kind.createLibrary(answer.name, answer.description); },
        [this](const AskUntilStored::Texts &answer) {
            return failure(tr("The library '%1' could not be created.").arg(Seams::elided(answer.name)));
        });
}

void LibraryManagerFrame::openLibraryCommand()
{
    trace("openLibrary");
    checkOpenLibrary();
    std::unique_ptr<DialogLibraryChooser> chooser(m_kind.makeChooser(this, 0));
    if (OwnDialogs::exec(chooser.get()) != QDialog::Accepted)
        return;
    KvLibrary *chosen = chooser->chosenLibrary();
    if (!chosen || !mayMoveOn())
        return;
    m_library = chosen;
    m_libraryId = chosen->getId();
    initializeContent();
}

void LibraryManagerFrame::closeLibrary()
{
    trace("closeLibrary");
    if (!mayMoveOn())
        return;
    m_library = nullptr;
    m_libraryId = -1;
    setWindowTitle(text(m_kind.baseTitle));
    initializeContent();
}

void LibraryManagerFrame::deleteLibrary()
{
    trace("deleteLibrary");
    KvLibrary *open = checkOpenLibrary();
    // The open library is never offered.
    std::unique_ptr<DialogLibraryChooser> chooser(m_kind.makeChooser(this, open ? m_libraryId : -1));
    chooser->setDescriptionLabelText(tr("Choose one of the libraries in the list to delete"));
    chooser->setWindowTitle(text(m_kind.deleteLibraryTitle));
    if (OwnDialogs::exec(chooser.get()) != QDialog::Accepted)
        return;
    const KvLibrary *chosen = chooser->chosenLibrary();
    if (!chosen)
        return;
    const int id = chosen->getId();
    const QString name = chosen->getName();
    QString note = text(m_kind.deleteLibraryNote);
    if (m_kind.libraryContents)
        note += contentsNote(m_kind.libraryContents(id));
    if (!askYesNo(text(m_kind.deleteLibraryQuestion) + Seams::elided(name) + QStringLiteral("' \n\n"), note))
        return;
    if (!m_kind.deleteLibrary(id))
        reportFailure(tr("The library '%1' could not be deleted.").arg(Seams::elided(name)));
    else
        reportStored();
}

// ---- Folders ----

void LibraryManagerFrame::newRootFolder()
{
    trace("newRootFolder");
    if (!libraryForCommand())
        return;
    const bool created = createAskingAgain(
        this, {text(m_kind.rootFolderTitle), text(m_kind.rootFolderNameLabel), text(m_kind.rootFolderDescriptionLabel)},
        [this] { return libraryForCommand() != nullptr; },
        [this](const AskUntilStored::Texts &answer) {
            return m_kind.createFolder(answer.name, answer.description, 0, m_libraryId) >= 1;
        },
        [this](const AskUntilStored::Texts &answer) {
            return failure(tr("The folder '%1' could not be created.").arg(Seams::elided(answer.name)));
        });
    if (created)
        redisplayFolders();
}

void LibraryManagerFrame::newChildFolder()
{
    trace("newChildFolder");
    // With the top item current the new folder is a root folder. A parent
    // that went takes no folder, nor does a newer one that took its id.
    const int parentId = currentFolderId();
    const KvCollection *parent = parentId > 0 ? m_shownFolders.at(parentId) : nullptr;
    const QString parentName = parent ? parent->getName() : QString();
    const auto parentWent = [&] { return parentId > 0 && folderWentElsewhere(parentId, parentName, tr("used")); };
    if (parentWent() || !libraryForCommand())
        return;
    const QString title =
        parent ? tr("Create a New Child Folder of '") + QuotedText::elided(parentName) + QStringLiteral("' ")
               : QString();
    const bool created = createAskingAgain(
        this, {title, text(m_kind.childFolderNameLabel), text(m_kind.childFolderDescriptionLabel)},
        [&] { return !parentWent() && libraryForCommand(); },
        [&](const AskUntilStored::Texts &answer) {
            return m_kind.createFolder(answer.name, answer.description, parentId, m_libraryId) >= 1;
        },
        [this](const AskUntilStored::Texts &answer) {
            return failure(tr("The folder '%1' could not be created.").arg(Seams::elided(answer.name)));
        });
    if (created)
        redisplayFolders();
}

void LibraryManagerFrame::folderProperties()
{
    trace("folderProperties");
    const QTreeWidgetItem *current = ChosenRow::item(folderTree());
    if (!current)
        return;
    const QString shownName = current->text(0);
    const int id = current->text(1).toInt();
    // The top item stands for the whole library: no folder is chosen.
    if (id < 1) {
        checkOpenLibrary();
        return;
    }
    if (folderWentElsewhere(id, shownName, tr("changed")) || !checkOpenLibrary())
        return;
    const KvCollection *folder = m_kind.folder(id);
    const QString nameShown = folder->getName();
    const QString descriptionShown = folder->getDescription();
    const QString title = tr("Folder Properties for '") + QuotedText::elided(shownName) + QStringLiteral("'");
    // Refused: the dialog comes back with what the writer typed, to try
    // again or to cancel.
    const bool changed = AskUntilStored::nameAndDescription(
        this, {title, tr("Folder Name:"), tr("Folder Description: ")}, {nameShown, descriptionShown},
        [&](const AskUntilStored::Texts &) { return !folderWentElsewhere(id, shownName, tr("changed")); },
        [&](const AskUntilStored::Texts &typed, Refusal *refusal) {
            // What the writer changed in the dialog; the rest as the folder
            // holds it now, another window's newer name or description included.
            folder = m_kind.folder(id);
            SaveMerge merge(this, text(m_kind.baseTitle), tr("folder"), shownName);
            const QString name = merge.pick(tr("Folder Name"), nameShown, typed.name, folder->getName());
            const QString description =
                merge.pick(tr("Folder Description"), descriptionShown, typed.description, folder->getDescription());
            if (m_kind.renameFolder(id, name, description))
                return true;
            *refusal = failure(tr("The folder '%1' could not be changed.").arg(Seams::elided(shownName)));
            return false;
        });
    if (changed)
        redisplayFolders();
}

void LibraryManagerFrame::deleteFolder()
{
    trace("deleteFolder");
    const QTreeWidgetItem *current = ChosenRow::item(folderTree());
    if (!current)
        return;
    const QString shownName = current->text(0);
    const int id = current->text(1).toInt();
    // The top item stands for the whole library: no folder is chosen.
    if (id < 1) {
        checkOpenLibrary();
        return;
    }
    // Asked about the folder shown, the writer never loses a newer one that took its id.
    if (folderWentElsewhere(id, shownName, tr("deleted")) || !checkOpenLibrary())
        return;
    QString note = tr("Note that this will PERMANENTLY DELETE THIS FOLDER from the database ")
                   + text(m_kind.folderContentsSentence);
    if (m_kind.folderContents)
        note += contentsNote(m_kind.folderContents(id));
    if (!askYesNo(tr("Are you sure that you want to delete the folder named : \n\n'") + Seams::elided(shownName)
                      + QStringLiteral("' \n"),
                  note)
        || folderWentElsewhere(id, shownName, tr("deleted")))
        return;
    if (!m_kind.deleteFolder(id, m_libraryId)) {
        reportFailure(tr("The folder '%1' could not be deleted.").arg(Seams::elided(shownName)));
        return;
    }
    reportStored();
    redisplayFolders();
}
