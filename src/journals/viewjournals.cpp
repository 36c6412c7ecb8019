/*
 * Lists journal entries and carries out what the writer does with a row: preview, open, create or
 * delete. A row can outlast its entry, so the commands on a row first compare the entry it was
 * made from with the one the buffer now holds under that id. Results go back to the owner window
 * by method name, which then shows the preview or refreshes the list. Keys take the same path as
 * mouse clicks.
 */
#include "journals/viewjournals.h"
#include "journals/controllerjournals.h"
#include "journals/windowlinks.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"
#include "base/notices.h"
#include "base/refusaltext.h"
#include "base/tracelog.h"
#include "widgets/chosenrow.h"
#include "widgets/contextaction.h"
#include "widgets/filtermodels.h"
#include "widgets/textdirectiondelegate.h"
#include "base/ownercallback.h"
#include "base/seams.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/helditem.h"
#include "widgets/rowkeys.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>

namespace {
// Both the class name an owner must have to get the context menu and the key under which its
// callbacks are looked up.
const char VJ_OWNER[] = "WindowMgrJournals";

// The information box of a command that needs a chosen entry: no parent,
// no title, one button "Close".
void informNothingChosen(const QString &text, const QString &informativeText)
{
    Seams::messageBox({nullptr, QMessageBox::Information, QString(), text, informativeText, QMessageBox::Close,
                       QMessageBox::NoButton});
}

// The date-time the delete question names: the entry's own, or the day of the row.
QString questionDate(int id, const QModelIndex &dateCell)
{
    // An entry dated "2024-03-05 14:30:00" reads "Mar 05, 2024 02:30 PM". Without a usable entry
    // date, column 1 of the row supplies the day at midnight: "2024-03-05" reads "Mar 05, 2024
    // 12:00 AM". When neither can be parsed the text is empty. The C locale keeps the month names
    // English whatever the system's language.
    const KvJournal *entry = gpBuf ? gpBuf->getJournal(id) : nullptr;
    QDateTime when =
        entry ? QDateTime::fromString(entry->getDate(), QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QDateTime();
    if (!when.isValid())
        when = QDateTime(QDate::fromString(dateCell.data().toString(), Qt::ISODate), QTime(0, 0));
    return when.isValid() ? QLocale::c().toString(when, QStringLiteral("MMM dd, yyyy hh:mm AP")) : QString();
}
} // namespace

ViewJournals::ViewJournals(QWidget *owner)
    : QTreeView(nullptr)
    , m_owner(owner)
{
    setItemDelegate(new TextDirectionDelegate(this)); // a right-to-left title against the right edge
    connect(this, &QTreeView::doubleClicked, this, &ViewJournals::journalItemDoubleClicked);
    connect(this, &QTreeView::clicked, this, &ViewJournals::journalItemSingleClicked);
    // With an owner of another class the three actions stay null and the list has no commands of
    // its own.
    if (OwnerCallback::className(owner) == QLatin1String(VJ_OWNER)) {
        m_newAct = addContextAction(this, tr("&New Journal Entry"), QString(), &ViewJournals::newJournalEntry);
        m_openAct = addContextAction(this, tr("&Open Journal Entry"), QString(), &ViewJournals::openJournalEntry);
        m_deleteAct = addContextAction(this, tr("&Delete Journal Entry"), QString(), &ViewJournals::deleteJournalEntry);
    }
}

// The view shows a sorted or filtered proxy, so its row number has to be mapped to the source
// before the lookup: the first row shown may be the eighth of the source. An invalid index, or a
// model of another type, gives null.
KvJournal *ViewJournals::entryMadeFrom(const QModelIndex &index)
{
    const auto *proxy = qobject_cast<const QSortFilterProxyModel *>(index.model());
    const auto *rows = proxy ? qobject_cast<const JournalListModel *>(proxy->sourceModel()) : nullptr;
    return rows ? rows->entryAt(proxy->mapToSource(index).row()) : nullptr;
}

int ViewJournals::journalIdAt(const QModelIndex &index)
{
    if (!index.model())
        return 0;
    // The id sits in column 0 whichever cell was clicked; a row without one reads as 0.
    return index.model()->index(index.row(), 0).data(ModelSortedList::ListIdRole).toInt();
}

// False lets the command go on, also when the row has no id or there is no buffer to ask. After
// true the list has been refreshed, so the caller must return without using the index again.
bool ViewJournals::entryWent(const QModelIndex &index, const QString &done)
{
    const int id = journalIdAt(index);
    if (id < 1 || !gpBuf || !HeldItem::went(entryMadeFrom(index), gpBuf->findJournal(id)))
        return false;
    // Taken before updateDisplay(), which may replace the rows the index points into.
    const QString title = index.model()->index(index.row(), 2).data().toString();
    DeletedElsewhere::tellGone(m_owner, QCoreApplication::applicationName(), tr("journal entry"), title, done);
    updateDisplay(false);
    return true;
}

void ViewJournals::journalItemSingleClicked(const QModelIndex &index)
{
    qCDebug(lcJournals) << "In ViewJournals::journalItemSingleClicked...";
    if (!index.model())
        return;
    // The row of an entry deleted in another window previews nothing (not a
    // newer entry under its id) and leaves the list.
    const int id = journalIdAt(index);
    const bool gone = id > 0 && gpBuf && HeldItem::went(entryMadeFrom(index), gpBuf->findJournal(id));
    // Id 0 stands for no entry, and is sent before the refresh below takes the row away.
    OwnerCallback::call(m_owner, OwnerCallback::className(m_owner), {{VJ_OWNER, "loadPreview"}}, gone ? 0 : id);
    if (gone)
        updateDisplay(false);
}

void ViewJournals::journalItemDoubleClicked(const QModelIndex &index)
{
    qCDebug(lcJournals) << "In ViewJournals::journalItemDoubleClicked...";
    if (!index.model() || entryWent(index, tr("opened")))
        return;
    WindowLinks::openEntryEditor(journalIdAt(index), this);
}

void ViewJournals::openJournalEntry()
{
    if (!selectionModel())
        return;
    // The current row is enough here, selected or not, whereas deleting goes by ChosenRow. Passing
    // it to the double-click slot gives this command the same check for a deleted entry.
    const QModelIndex current = selectionModel()->currentIndex();
    if (current.row() >= 0) {
        journalItemDoubleClicked(current);
        return;
    }
    informNothingChosen(tr("No journal entry has been selected"),
                        tr("First select a journal entry from the list of journal entries in the Journal Manager. ")
                            + tr("The selected journal entry will be the journal entry that will be opened. "
                                 "Optionally, ")
                            + tr("you can double-click on the journal entry in the list to open it in the Journal "
                                 "Editor. "));
}

void ViewJournals::newJournalEntry()
{
    qCDebug(lcJournals) << "In ViewJournals::newJournalEntry...";
    // Id 0 asks the editor for a new entry rather than an existing one.
    WindowLinks::openEntryEditor(0, this);
}

void ViewJournals::deleteJournalEntry()
{
    if (!selectionModel())
        return;
    const QModelIndex current = ChosenRow::index(this);
    if (!current.isValid()) {
        informNothingChosen(tr("No journal entry has yet been selected"),
                            tr("Please first select a journal entry from the list"));
        return;
    }
    if (entryWent(current, tr("deleted")))
        return;
    const QAbstractItemModel *model = current.model();
    // Id and title are read before the question opens. The deletion then goes by id alone, so it
    // does not depend on the row still being in place when the writer answers.
    const int id = journalIdAt(current);
    const QString title = model->index(current.row(), 2).data().toString();
    const QString text = tr("Are you sure that you want to delete the journal entry entitled : \n\n'")
                         + Seams::elided(title) + QStringLiteral("' \n\n") + tr("and dated : ")
                         + questionDate(id, model->index(current.row(), 1)) + QLatin1Char('\n');
    // Anything but Yes, closing the box included, leaves the entry alone.
    if (Seams::question(nullptr, QString(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                        tr("Note that this will permanently delete this journal entry from the database. "))
        != QMessageBox::Yes)
        return;
    // A missing buffer counts as a refusal too, with an empty reason.
    if (!gpBuf || !gpBuf->deleteJournalEntry(id))
        Notices::saveRefused(this, tr("The journal entry could not be deleted"),
                             RefusalText::changeNotAccepted(gpBuf ? gpBuf->lastError() : QString()) + QLatin1Char(' ')
                                 + tr("The journal entry stays in the database."));
    else
        Notices::saved(this);
    // Refreshed after a refusal as well, so the list shows what the owner finds now.
    updateDisplay(false);
}

void ViewJournals::updateDisplay(bool reload)
{
    OwnerCallback::call(m_owner, OwnerCallback::className(m_owner), {{VJ_OWNER, "refreshView"}}, reload);
}

// The base class never sees the key, so the tree's own key handling, such as its search by typing,
// does not take place.
void ViewJournals::keyPressEvent(QKeyEvent *event)
{
    // The keys that choose a row preview it; no other key acts.
    const QModelIndex next = RowKeys::chosenBy(this, event);
    if (!next.isValid())
        return;
    // The row becomes current first, so that a command given afterwards acts on the row being
    // previewed. The emitted signal then runs journalItemSingleClicked() as a mouse click would,
    // with its check for a deleted entry.
    setCurrentIndex(next);
    emit clicked(next);
}
