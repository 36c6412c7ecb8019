// Loading an entry into the entry editor, storing it, and telling whether
// the window holds changes that are not stored.
#include "journals/htmleditor.h"
#include "journals/windowjedit.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "model/kvtypejournal.h"
#include "base/clock.h"
#include "base/sqlexec.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "widgets/focuseditactions.h"
#include "widgets/lineedittag.h"
#include "widgets/listbookmarks.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"
#include "widgets/prompteditedi.h"
#include "widgets/shortcutmarks.h"
#include "base/notices.h"
#include "base/quotedtext.h"
#include "base/seams.h"
#include "base/unsavedchanges.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/titleeditedi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>

namespace {
const char WJE_STORED_DATE_FORMAT[] = "yyyy-MM-dd hh:mm:ss";
}

// ---- Type boxes ----

// ---- Loading ----

bool WindowJEdit::loadJournal(int id)
{
    qCDebug(lcJournals).nospace() << "In WindowJEdit::loadJournal id=" << id;
    const SqlExec::FailureWatch reads;
    KvJournal *entry = gpBuf ? gpBuf->getJournal(id) : nullptr;
    if (entry) {
        loadJournal(entry);
        return true;
    }
    if (!reads.clean()) {
        // Shown empty, the entry would look lost, and a save would store it
        // anew beside the stored one.
        Seams::warning(this, QCoreApplication::applicationName(), tr("The journal entry could not be read."),
                       QMessageBox::Ok, QMessageBox::NoButton,
                       tr("It could not be read from the journal database (%1). Nothing was changed; open it "
                          "again later.")
                           .arg(gpBuf->lastError()));
        return false;
    }
    // Not found: an empty entry dated now, which a save stores as a new one.
    auto *empty = new KvJournal;
    empty->setDate(Clock::now().toString(QLatin1String(WJE_STORED_DATE_FORMAT)));
    loadJournal(empty);
    return false;
}

bool WindowJEdit::loadJournal(KvJournal *entry)
{
    qCDebug(lcJournals) << "In WindowJEdit::loadJournal for KvJournal...";
    if (!entry)
        return false;
    // Shown again in the same window (the page re-ordering), the entry was
    // already talked about.
    const bool again = entry->getId() >= 1 && entry->getId() == m_journalId;
    adoptEntry(entry);
    // Named by its title while its pages load: what the writer types then
    // may have to be named in a message.
    showTitleInWindow(entry->getTitle());
    resetPages();
    showPages(entry);
    bool read = false;
    m_firstPageLoaded = m_editors[0]->getContent(&read);
    if (!read)
        m_firstPageLoaded.clear(); // read again where it is asked for

    setTitle(entry->getTitle());
    setDate(entry->getDate());
    setPrompt(entry->getPrompt());
    setSummary(entry->getSummary());
    m_favoriteCheck->setChecked(entry->getFavorite());
    // A stored mode the program cannot read made the stored summary: it is
    // shown and stored as it is until the writer picks a mode.
    if (entry->isSummaryTypeKept())
        showStoredSummaryMode();
    else
        setSummaryType(entry->getSummaryType());
    setJournalType(entry->getIdSubtype());

    m_listTags->loadTagList(entry->getTags());
    m_listBookmarks->clearAll();
    for (KvBookmark *bookmark : *entry->getBookmarks())
        m_listBookmarks->addBookmarkItem(bookmark);
    m_listCategories->loadCategoryList(entry->getCategories());

    clearMarks();
    m_firstPageLoaded = QString();
    registerEditor();
    // A read that failed shows as empty: the writer must know it is not.
    m_unreadAtLoad = entry->getId() >= 1 ? entry->unreadValues() : QStringList();
    if (!m_unreadAtLoad.isEmpty()) {
        Seams::warning(this, QCoreApplication::applicationName(), tr("Part of this journal entry could not be read."),
                       QMessageBox::Ok, QMessageBox::NoButton,
                       tr("Its %1 could not be read from the journal database (%2). The window shows them empty; "
                          "saving is refused until they can be read, so that nothing stored is replaced.")
                           .arg(m_unreadAtLoad.join(QStringLiteral(", ")), gpBuf ? gpBuf->lastError() : QString()));
    }
    if (!again)
        tellOfHeldPages(false);
    return true;
}

// A journal from elsewhere may hold more pages than the window has tabs for:
// the writer learns that they exist and that saving keeps them. Opening the
// entry tells it in a box, the answer to that command; a save that comes
// upon them (pages read late) tells it in a bar beside its own.
void WindowJEdit::tellOfHeldPages(bool inBar)
{
    const qsizetype held = m_journal->getHeldPages().size();
    if (held < 1)
        return;
    const QString text = tr("This journal entry has more pages than the editor can show.");
    const QString details = tr("It holds %1 pages; the editor shows the first %2. The other pages are kept as they "
                               "are stored, and saving the entry keeps them after the pages shown.")
                                .arg(pageCount() + held)
                                .arg(pageCount());
    if (inBar)
        Notices::show(this, {QStringLiteral("heldPages"), Notices::Kind::Information, text, details, {}});
    else
        Seams::information(this, QCoreApplication::applicationName(), text, details);
}

// The entry's pages into the page editors (the window has its first page only).
// A large entry opens as fast as its first page: each further page loads
// when its tab is first shown, and until then reads back as stored.
void WindowJEdit::showPages(KvJournal *entry)
{
    entry->getPageContent(0); // a stored entry reads its pages, and their count, once
    if (entry->getPageCount() < 1) {
        // The page the window shows must belong to the entry, or its text
        // would not be stored.
        entry->addPage(tr("Journal Entry"), QString());
    }
    for (int i = 0; i < entry->getPageCount(); ++i) {
        const QString content = entry->getPageContent(i);
        m_pageTitles[i] = entry->getPageTitle(i);
        m_pageDescriptions[i] = entry->getPageDescription(i);
        // The first page is shown at once; the others load when their tab is first shown.
        if (i >= 1) {
            addPageEditor(i, m_pageTitles[i])->loadHtmlWhenShown(content);
        } else {
            loadHtmlFromString(i, content);
        }
        setPageTab(i, m_pageTitles[i]);
    }
}

// Parts of the entry that could not be read when the window opened are read
// now. Read, they join the window together with the writer's changes, and the
// save is refused once more so that the writer sees them before they are
// stored; still unreadable, they refuse the save. Returns whether the save
// may go on (never: it is only called while parts are unread).
bool WindowJEdit::catchUpUnreadValues()
{
    m_journal->getPageContent(0);
    m_journal->getPrompt();
    m_journal->getTags();
    m_journal->getCategories();
    m_journal->getBookmarks();
    const QStringList unread = m_journal->unreadValues();
    if (!unread.isEmpty()) {
        Notices::saveRefused(this, tr("The journal entry could not be saved."),
                             tr("Its stored %1 could not be read (%2): saving now would replace them. Your changes are "
                                "still in the editor; save again later.")
                                 .arg(unread.join(QStringLiteral(", ")), gpBuf->lastError()));
        return false;
    }
    if (m_unreadAtLoad.contains(QLatin1String("pages"))) {
        bool pagesChanged = m_pagesMark;
        for (int i = 0; i < pageCount(); ++i)
            pagesChanged = pagesChanged || pageChanged(i);
        if (pagesChanged) {
            Notices::saveRefused(
                this, tr("The journal entry could not be saved."),
                tr("Its stored pages could not be read when the window opened, and the pages shown have "
                   "been changed since: saving them would replace the stored pages. Copy your text, "
                   "close the window without saving and open the entry again."));
            return false;
        }
        resetPages();
        showPages(m_journal);
        for (int i = 0; i < pageCount(); ++i)
            keepPageBaseline(i);
        tellOfHeldPages(true);
    }
    if (m_unreadAtLoad.contains(QLatin1String("prompt")) && m_promptEdit->toPlainText().trimmed().isEmpty())
        setPrompt(m_journal->getPrompt());
    mergeStoredLists();
    const QStringList caughtUp = m_unreadAtLoad;
    m_unreadAtLoad.clear();
    Notices::saveRefused(this, tr("The journal entry was not saved yet."),
                         tr("Its %1 could not be read when the window opened. They have been read now and are shown "
                            "together with your changes: check them and save again.")
                             .arg(caughtUp.join(QStringLiteral(", "))));
    setWindowModified(true);
    return false;
}

// The stored tags, categories and bookmarks that could not be read when the
// window opened join those the window lists (the writer's changes stay).
void WindowJEdit::mergeStoredLists()
{
    if (m_unreadAtLoad.contains(QLatin1String("tags"))) {
        QList<KvTag *> tags = *m_journal->getTags();
        for (KvTag *shown : std::as_const(m_listTags->tagList)) {
            const bool stored = std::any_of(tags.cbegin(), tags.cend(), [shown](const KvTag *tag) {
                return tag && shown && tag->getText() == shown->getText();
            });
            if (shown && !stored)
                tags.append(shown);
        }
        m_listTags->loadTagList(&tags);
        m_listTags->modified = true;
    }
    if (m_unreadAtLoad.contains(QLatin1String("categories"))) {
        QList<KvCategory *> categories = *m_journal->getCategories();
        for (KvCategory *shown : std::as_const(m_listCategories->categoryList)) {
            if (shown && !KvLists::containsId(categories, shown->getId()))
                categories.append(shown);
        }
        m_listCategories->loadCategoryList(&categories);
        m_listCategories->modified = true;
    }
    if (m_unreadAtLoad.contains(QLatin1String("bookmarks"))) {
        QList<KvBookmark *> bookmarks = *m_journal->getBookmarks();
        for (KvBookmark *shown : std::as_const(m_listBookmarks->bookmarkList)) {
            const bool stored = bookmarks.contains(shown)
                                || (shown && shown->getId() >= 1 && KvLists::containsId(bookmarks, shown->getId()));
            if (shown && !stored)
                bookmarks.append(shown);
        }
        m_listBookmarks->clearAll();
        for (KvBookmark *bookmark : std::as_const(bookmarks))
            m_listBookmarks->addBookmarkItem(bookmark);
        m_listBookmarks->modified = true;
    }
}

// The window keeps an entry that is not stored yet (nobody else holds it)
// until the cache takes it at its first save.
void WindowJEdit::adoptEntry(KvJournal *entry)
{
    if (entry != m_unsavedEntry.get())
        m_unsavedEntry.reset(entry->getId() <= 0 ? entry : nullptr);
    m_journal = entry;
    m_journalId = entry->getId();
}

// Back to the one first page, ready for an entry to be loaded.
void WindowJEdit::resetPages()
{
    m_tabPages->setCurrentIndex(0);
    for (int i = kMaxPages - 1; i >= 1; --i) {
        if (HtmlEditor *editor = m_editors[i]) {
            m_tabPages->removeTab(m_tabPages->indexOf(editor));
            editor->deleteLater();
            m_editors[i] = nullptr;
        }
        m_pageTitles[i].clear();
        m_pageDescriptions[i].clear();
        m_pageBaselines[i].clear();
    }
    m_currentPage = 0;
}

HtmlEditor *WindowJEdit::addPageEditor(int slot, const QString &title)
{
    HtmlEditor *editor = newPageEditor();
    m_editors[slot] = editor;
    m_tabPages->addTab(editor, QString());
    setPageTab(slot, title);
    return editor;
}

// The tab shows the title as written, shortened as other names are (a long
// one would push the window wider than the screen): an ampersand is no
// shortcut mark.
void WindowJEdit::setPageTab(int slot, const QString &title)
{
    m_tabPages->setTabText(slot, withoutShortcutMarks(QuotedText::elided(title)));
}

bool WindowJEdit::loadHtmlFromString(int slot, const QString &html)
{
    if (slot < 0 || slot >= kMaxPages || !m_editors[slot])
        return false;
    // A page that cannot be shown cannot be read either: a later save then
    // refuses to store it rather than store an empty page.
    return m_editors[slot]->loadHtml(html);
}

// ---- Saving ----

QDateTime WindowJEdit::entryDateTime() const
{
    const QDateTime stored =
        QDateTime::fromString(m_journal ? m_journal->getDate() : QString(), QLatin1String(WJE_STORED_DATE_FORMAT));
    return m_dateMark || !stored.isValid() ? m_dateTimeEdit->dateTime() : stored;
}

bool WindowJEdit::saveJournal()
{
    qCDebug(lcJournals) << "In WindowJEdit::saveJournal...";
    if (!m_journal || !gpBuf)
        return false;
    if (!m_unreadAtLoad.isEmpty())
        return catchUpUnreadValues();
    // A type, category, tag or bookmark deleted in another window is not
    // saved: the window shows what the entry can have now; a subtype the
    // writer chose that went stops the save, with a word.
    if (!followDeletions())
        return false;
    const int pages = pageCount();
    QStringList contents;
    for (int i = 0; i < pages; ++i) {
        bool ok = false;
        contents << m_editors[i]->getContent(&ok);
        if (!ok) {
            Notices::saveRefused(this, tr("The journal entry could not be saved."),
                                 tr("The page '%1' could not be read. Your changes are still in the editor.")
                                     .arg(Seams::elided(m_pageTitles[i])));
            return false;
        }
    }

    // A save the database refuses leaves the cached entry as it was, for
    // the other windows that read it; the changes stay in this window.
    const KvJournal before = *m_journal;
    for (int i = 0; i < pages; ++i)
        m_journal->setPage(i, m_pageTitles[i], m_pageDescriptions[i], contents.at(i));
    const QString prompt = promptText().trimmed();
    m_journal->setPrompt(prompt);
    m_journal->setTags(&m_listTags->tagList);
    m_journal->setBookmarks(&m_listBookmarks->bookmarkList);
    m_journal->setCategories(&m_listCategories->categoryList);
    m_journal->setTitle(titleText());
    // An untouched date stays as stored (see entryDateTime()).
    if (m_dateMark)
        m_journal->setDate(m_dateTimeEdit->dateTime().toString(QLatin1String(WJE_STORED_DATE_FORMAT)));
    m_journal->setJournalTypeId(m_comboType->currentData().toInt());
    m_journal->setJournalSubtypeId(m_comboSubtype->currentData().toInt());
    m_journal->setFavorite(m_favoriteCheck->isChecked());
    followSavedEntryInSummary(contents, prompt);
    m_journal->setSummary(summaryText());
    if (m_summaryMode >= 0)
        m_journal->setSummaryType(JournalSummaryType(m_summaryMode));

    if (!gpBuf->saveJournalToDB(m_journal)) {
        *m_journal = before;
        if (gpBuf->wasDeleted(m_journal)) {
            // Stored again it would come back, or take the place of a newer entry.
            unregisterEditor();
            DeletedElsewhere::tellNotSaved(this, tr("journal entry"), m_journal->getTitle());
            return false;
        }
        // The database's own words say why: locked, full, read-only.
        const QString why = gpBuf->lastError();
        Notices::saveRefused(this, tr("The journal entry could not be saved."),
                             (why.isEmpty() ? tr("The journal database did not accept the changes.")
                                            : tr("The journal database did not accept the changes: %1.").arg(why))
                                 + tr(" Your changes are still in the editor."));
        return false;
    }
    if (m_unsavedEntry.get() == m_journal)
        m_unsavedEntry.release(); // the cache holds it now
    m_journalId = m_journal->getId();
    registerEditor();
    // The title line is left as typed: an empty one stays empty.
    showTitleInWindow(m_journal->getTitle());
    m_keptTitle.renew(m_titleEdit, m_journal->getTitle());
    // The prompt and summary boxes stand for what they hold now (the prompt
    // is stored trimmed: the blanks typed around it stay in the box).
    m_keptPrompt.renew(m_promptEdit, promptText());
    m_keptSummary.renew(m_summaryText, summaryText());
    clearMarks();
    Notices::saved(this);
    return true;
}

// After a load or a save the window and the stored entry agree.
void WindowJEdit::clearMarks()
{
    for (int i = 0; i < pageCount(); ++i) {
        if (m_editors[i]->isModified())
            m_editors[i]->setModified(false);
    }
    for (int i = 0; i < pageCount(); ++i)
        keepPageBaseline(i);
    m_titleEdit->setModified(false);
    m_promptEdit->document()->setModified(false);
    m_listCategories->modified = false;
    m_listTags->modified = false;
    m_listBookmarks->modified = false;
    m_typeMark = m_dateMark = m_pasteMark = m_pagesMark = false;
    m_storedSummaryMode = m_summaryMode;
    m_storedSummary = summaryText();
    setWindowModified(false);
}

// ---- Changes ----

void WindowJEdit::keepPageBaseline(int slot)
{
    m_pageBaselines[slot] =
        slot == 0 && !m_firstPageLoaded.isNull() ? m_firstPageLoaded : m_editors[slot]->getContent();
}

// A page is changed when its HTML differs from what was loaded or stored.
// Reading it takes in all input sent to the page, so a key typed just
// before the close question counts too. A page that cannot be read counts
// as changed: the writer decides about it.
bool WindowJEdit::pageChanged(int slot) const
{
    bool ok = false;
    const QString html = m_editors[slot]->getContent(&ok);
    return !ok || m_pageBaselines[slot].isNull() || html != m_pageBaselines[slot];
}

bool WindowJEdit::isEntryModified()
{
    if (!m_journal)
        return false;
    for (int i = 0; i < pageCount(); ++i) {
        if (pageChanged(i))
            return true;
    }
    return m_favoriteCheck->isChecked() != m_journal->getFavorite() || m_titleEdit->isModified()
           || m_listCategories->isModified() || m_typeMark || m_dateMark || m_pasteMark || m_listBookmarks->isModified()
           || m_listTags->isModified()
           || promptText().trimmed() != m_journal->getPrompt().trimmed()
           // Written into the cached entry at once, but not stored yet:
           || m_pagesMark || m_summaryMode != m_storedSummaryMode || summaryText() != m_storedSummary;
}

void WindowJEdit::setEditorModified(bool modified)
{
    m_pasteMark = modified;
}

bool WindowJEdit::maybeSave()
{
    return UnsavedChanges::maySave(
        this, QCoreApplication::applicationName(),
        tr("This journal entry has been modified.\nDo you want to save your changes?"), isEntryModified(),
        [this] { return saveJournal(); }, [this] { discardChanges(); });
}

// Pages and the summary were written into the cached entry as the writer
// changed them: the stored entry replaces it, so no other window sees them.
void WindowJEdit::discardChanges()
{
    if (m_journal && m_journal->getId() >= 1 && gpBuf)
        gpBuf->refreshJournalFromDB(m_journal->getId());
}

// ---- The page tabs ----

void WindowJEdit::editorTabChanged(int index)
{
    qCDebug(lcJournals).nospace() << "In WindowJEdit::editorTabChanged... idTab=" << index;
    if (index >= 0)
        m_currentPage = index;
    m_editActions->update(); // the Edit menu follows the page shown
}

int WindowJEdit::pageCount() const
{
    return m_journal ? qMin(m_journal->getPageCount(), int(kMaxPages)) : 1;
}

HtmlEditor *WindowJEdit::pageEditor(int index) const
{
    return index >= 0 && index < kMaxPages ? m_editors[index] : nullptr;
}

QString WindowJEdit::pageTitle(int index) const
{
    return index >= 0 && index < kMaxPages ? m_pageTitles[index] : QString();
}

QString WindowJEdit::pageDescription(int index) const
{
    return index >= 0 && index < kMaxPages ? m_pageDescriptions[index] : QString();
}

HtmlEditor *WindowJEdit::currentEditor() const
{
    HtmlEditor *editor = pageEditor(m_currentPage);
    return editor ? editor : m_editors[0];
}
