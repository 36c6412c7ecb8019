// The page commands of the entry editor: add, rename, re-order and delete.
// Added, renamed and deleted pages change the cached entry at once and are
// stored with the entry's next save; until then they count as changes.
#include "base/owndialogs.h"
#include "journals/dialogpagereorder.h"
#include "journals/htmleditor.h"
#include "journals/windowjedit.h"
#include "storage/kvdbbuffer.h"
#include "storage/pagespread.h"
#include "base/bytesize.h"
#include "base/tracelog.h"
#include "widgets/dialoggeneric.h"
#include "base/notices.h"
#include "base/seams.h"

#include <QCoreApplication>
#include <QTabWidget>

namespace {

// Why each page left as it is stored could not be spread: the part in it
// that no page break divides, and its size.
QString keptPagesText(const QList<KvDbBuffer::SpreadOutcome::KeptPage> &kept)
{
    QStringList sentences;
    for (const KvDbBuffer::SpreadOutcome::KeptPage &page : kept) {
        const QString name =
            page.title.isEmpty()
                ? WindowJEdit::tr("Page %1").arg(page.page + 1)
                : WindowJEdit::tr("Page %1 (\"%2\")").arg(page.page + 1).arg(Seams::elided(page.title));
        sentences << WindowJEdit::tr("%1 holds %2 of %3, which no page break can divide, larger than the %4 a page may "
                                     "hold: it is kept as it is stored, read-only.")
                         .arg(name, page.part, ByteSize::textBeside(page.partBytes, PageSpread::kMaxPageBytes),
                              ByteSize::textBeside(PageSpread::kMaxPageBytes, page.partBytes));
    }
    return sentences.join(QLatin1Char(' '));
}

} // namespace

// Asks for a page's name and description; false when cancelled or when
// the name is left empty. Only the fields the writer edited change.
bool WindowJEdit::editPageProperties(const QString &title, QString *name, QString *description)
{
    DialogGeneric dialog(this);
    dialog.setLabel1(tr("Tab Name:"));
    dialog.setLabel3(tr("Description:"));
    dialog.setTitle(title);
    dialog.setText1(*name);
    dialog.setText3(*description);
    if (OwnDialogs::exec(dialog) != QDialog::Accepted || dialog.getText1().isEmpty())
        return false;
    if (dialog.wasEdited(1))
        *name = dialog.getText1();
    if (dialog.wasEdited(3))
        *description = dialog.getText3();
    return true;
}

void WindowJEdit::newPage()
{
    qCDebug(lcJournals) << "In WindowJEdit::newPage...";
    if (!m_journal)
        return;
    if (m_journal->getPageCount() >= kMaxPages) {
        Seams::information(this, QCoreApplication::applicationName(),
                           tr("This journal entry already has %1 pages.").arg(kMaxPages),
                           tr("A journal entry can have at most %1 pages. ").arg(kMaxPages));
        return;
    }
    QString name;
    QString description;
    if (!editPageProperties(tr("Create a New Journal Page"), &name, &description))
        return;
    const int slot = m_journal->addPage(name, description);
    if (slot < 0 || slot >= kMaxPages)
        return;
    m_pageTitles[slot] = name;
    m_pageDescriptions[slot] = description;
    addPageEditor(slot, name);
    // The writer goes on on the new page: the commands and the typing go
    // there. It has the keyboard before it loads, so that what is typed
    // meanwhile is held for it, not for the page left.
    m_tabPages->setCurrentIndex(slot);
    m_editors[slot]->setFocus(Qt::OtherFocusReason);
    loadHtmlFromString(slot, QString());
    keepPageBaseline(slot);
    m_pagesMark = true;
}

void WindowJEdit::propertiesPage()
{
    qCDebug(lcJournals) << "In WindowJEdit::propertiesPage...";
    const int slot = m_tabPages->currentIndex();
    if (!m_journal || slot < 0 || slot >= pageCount())
        return;
    QString name = m_pageTitles[slot];
    QString description = m_pageDescriptions[slot];
    if (!editPageProperties(tr("Journal Page Properties"), &name, &description))
        return;
    if (name == m_pageTitles[slot] && description == m_pageDescriptions[slot])
        return;
    m_pageTitles[slot] = name;
    m_pageDescriptions[slot] = description;
    setPageTab(slot, name);
    m_journal->setPage(slot, name, description, m_journal->getPageContent(slot));
    m_pagesMark = true;
}

// The page's editor goes with its tab, so the pages after it keep their
// text, unsaved edits and undo steps as they move up one place.
void WindowJEdit::deletePage()
{
    const int slot = m_currentPage;
    const int pages = pageCount();
    if (!m_journal || slot < 0 || slot >= pages)
        return;
    if (pages <= 1) {
        Seams::information(this, QCoreApplication::applicationName(), tr("This page cannot be deleted."),
                           tr("A journal entry needs at least one page. "));
        return;
    }
    const auto answer = Seams::messageBox(
        {nullptr, QMessageBox::Question, QString(),
         tr("Are you sure that you want to delete the following page : \n\n '") + Seams::elided(m_pageTitles[slot])
             + tr("' \n"),
         tr("Note that this will PERMANENTLY DELETE THIS PAGE from the database. "),
         QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton});
    if (answer != QMessageBox::Yes)
        return;

    HtmlEditor *deleted = m_editors[slot];
    for (int k = slot; k < pages - 1; ++k) {
        m_editors[k] = m_editors[k + 1];
        m_pageTitles[k] = m_pageTitles[k + 1];
        m_pageDescriptions[k] = m_pageDescriptions[k + 1];
        m_pageBaselines[k] = m_pageBaselines[k + 1];
    }
    m_editors[pages - 1] = nullptr;
    m_pageTitles[pages - 1].clear();
    m_pageDescriptions[pages - 1].clear();
    m_pageBaselines[pages - 1].clear();
    m_journal->deletePage(slot);
    // The first-words summary follows its page to its new place; once its
    // page is gone, the first page.
    if (slot < m_firstWordsPage)
        --m_firstWordsPage;
    else if (slot == m_firstWordsPage)
        m_firstWordsPage = 0;
    m_tabPages->removeTab(m_tabPages->indexOf(deleted));
    deleted->deleteLater();
    // A page the entry held after the first ten takes the place at the end.
    if (m_journal->getPageCount() == pages) {
        const int last = pages - 1;
        m_pageTitles[last] = m_journal->getPageTitle(last);
        m_pageDescriptions[last] = m_journal->getPageDescription(last);
        addPageEditor(last, m_pageTitles[last])->loadHtmlWhenShown(m_journal->getPageContent(last));
        keepPageBaseline(last);
    }
    m_tabPages->setCurrentIndex(qMin(slot, pages - 2));
    m_pagesMark = true;
}

// Stores the entry, moves its stored pages into the chosen order and shows
// the entry as stored. Nothing moves unless the entry was stored first.
void WindowJEdit::reorderPages()
{
    qCDebug(lcJournals) << "In WindowJEdit::reorderPages...";
    if (!m_journal || !gpBuf)
        return;
    DialogPageReorder dialog(this);
    if (OwnDialogs::exec(dialog) != QDialog::Accepted)
        return;
    const QList<int> order = dialog.getChosenOrder();
    if (!saveJournal())
        return; // the failed save was reported; the window keeps every change
    const int id = m_journal->getId();
    if (!gpBuf->utilReorderJournalPages(id, order)) {
        Notices::saveRefused(this, tr("The pages could not be re-ordered."),
                             tr("The journal entry was saved with its pages in their former order."));
        return;
    }
    if (KvJournal *stored = gpBuf->refreshJournalFromDB(id))
        loadJournal(stored);
}

void WindowJEdit::spreadLargePages()
{
    qCDebug(lcJournals) << "In WindowJEdit::spreadLargePages...";
    if (!m_journal || !gpBuf)
        return;
    // The spread starts from the stored entry: what the window holds is
    // stored first (a new entry, or one with changes).
    if ((m_journal->getId() < 1 || isEntryModified()) && !saveJournal())
        return; // the failed save was reported; the window keeps every change
    const int id = m_journal->getId();
    KvDbBuffer::SpreadOutcome outcome;
    if (!gpBuf->spreadLargePages(m_journal, &outcome)) {
        const QString why = gpBuf->lastError();
        Notices::saveRefused(this, tr("The page was not spread over pages."),
                             (why.isEmpty() ? tr("The journal database did not accept the pages.")
                                            : tr("The journal database did not accept the pages: %1.").arg(why))
                                 + tr(" The page is kept as it is stored, read-only."));
        return;
    }
    if (!outcome.stored) {
        // Every page too large holds a part that no page break divides:
        // nothing changed, and pressed again nothing will.
        if (!outcome.kept.isEmpty())
            Seams::warning(this, QCoreApplication::applicationName(), tr("The page was not spread over pages."),
                           QMessageBox::Ok, QMessageBox::NoButton, keptPagesText(outcome.kept));
        return;
    }
    if (KvJournal *stored = gpBuf->refreshJournalFromDB(id))
        loadJournal(stored);
    refreshOpener();
    QString where =
        outcome.kept.isEmpty()
            ? tr("The entry now has %1 pages, each within the limit; no word of it was lost.").arg(pageCount())
            : tr("The entry now has %1 pages; no word of it was lost.").arg(pageCount());
    if (!outcome.continued.isEmpty()) {
        QStringList titles;
        for (int next : std::as_const(outcome.continued)) {
            if (const KvJournal *entry = gpBuf->findJournal(next))
                titles << QStringLiteral("'%1'").arg(Seams::elided(entry->getTitle()));
        }
        where += QLatin1Char(' ')
                 + tr("The rest of its text did not fit the %1 pages an entry may hold: it goes on in %2, dated as "
                      "this entry.")
                       .arg(kMaxPages)
                       .arg(titles.join(QStringLiteral(", ")));
    }
    if (!outcome.kept.isEmpty())
        where += QLatin1Char(' ') + keptPagesText(outcome.kept);
    Seams::information(this, QCoreApplication::applicationName(),
                       tr("The page was spread over pages within the limit."), where);
}
