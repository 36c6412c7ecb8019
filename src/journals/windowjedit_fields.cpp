// The entry editor's fields besides the pages: title, date, prompt, the
// timeline summary and its modes, type and subtype, tags and bookmarks, and
// the top and side areas.
#include "journals/htmleditor.h"
#include "journals/previewhtml.h"
#include "journals/windowjedit.h"
#include "journals/windowlinks.h"
#include "model/kvtypejournal.h"
#include "storage/kvdbbuffer.h"
#include "base/partshown.h"
#include "base/safetextdocument.h"
#include "base/tracelog.h"
#include "widgets/lineedittag.h"
#include "widgets/listbookmarks.h"
#include "widgets/listtags.h"
#include "widgets/prompteditedi.h"
#include "widgets/titleeditedi.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>

namespace {
// The letters of a first-words summary when the journal sets no count.
constexpr int kDefaultSummaryLetters = 120;
constexpr qsizetype kSummaryPageLimit = 64 * 1024; // characters of a page read for its first letters
} // namespace

// ---- Title, date and prompt ----

void WindowJEdit::setTitle(const QString &title)
{
    // A title from elsewhere may be longer than a line holds at first, or
    // than it takes to edit (shown in part): a save stores it whole.
    m_keptTitle.show(m_titleEdit, showTitleInWindow(title));
    setWindowModified(false);
}

QString WindowJEdit::titleText() const
{
    return m_keptTitle.text(m_titleEdit);
}

QString WindowJEdit::nameForWriter() const
{
    return m_titleEdit ? titleText().trimmed() : QString();
}

QString WindowJEdit::showTitleInWindow(const QString &title)
{
    const QString shown = title.isEmpty() ? tr("untitled") : title;
    // "[*]" in the title itself is text, not the mark of a modified window.
    setWindowTitle(QStringLiteral("%1[*]").arg(QString(shown).replace(QLatin1String("[*]"), QLatin1String("[*][*]"))));
    return shown;
}

void WindowJEdit::setDate(const QString &dateTime)
{
    const auto part = [&dateTime](int from, int length) { return dateTime.mid(from, length).toInt(); };
    const QDate date(part(0, 4), part(5, 2), part(8, 2));
    if (date.isValid())
        m_dateTimeEdit->setDate(date);
    const QTime time(part(11, 2), part(14, 2), part(17, 2), 0);
    if (time.isValid())
        m_dateTimeEdit->setTime(time);
}

void WindowJEdit::setPrompt(const QString &prompt)
{
    qCDebug(lcJournals) << "In WindowJEdit::setPrompt...";
    m_keptPrompt.show(m_promptEdit, prompt.trimmed());
    m_promptEdit->document()->setModified(false);
    setWindowModified(false);
}

void WindowJEdit::insertPrompt()
{
    // The prompt manager lives in a layer above: it hands the composed prompt
    // back through setPrompt().
    m_handedOut = true;
    WindowLinks::open(WindowLinks::Link::PromptInsert, this);
}

void WindowJEdit::datetimeWasChanged(const QDateTime &)
{
    m_dateMark = true;
}

// ---- Summary ----

void WindowJEdit::setSummary(const QString &summary)
{
    qCDebug(lcJournals) << "In WindowJEdit::setSummary...";
    // As plain text, so that a save stores the summary exactly as it was.
    showSummary(summary);
    m_summaryText->document()->setModified(false);
    setWindowModified(false);
}

void WindowJEdit::setSummaryType(JournalSummaryType type)
{
    switch (type) {
    case JST_PROMPT:
        m_buttonUsePrompt->setChecked(true);
        clickedUsePrompt(true);
        break;
    case JST_FIRST:
        m_buttonUseFirstWords->setChecked(true);
        clickedUseFirstWords(true);
        break;
    case JST_CUSTOM:
        m_buttonUseTextBelow->setChecked(true);
        m_keptCustomText = m_journal ? m_journal->getSummary() : QString();
        useTextBelow();
        break;
    }
}

// No mode is in force: no button is down, and the box shows the stored
// summary, read-only; "Text Below" starts from it.
void WindowJEdit::showStoredSummaryMode()
{
    for (QToolButton *button : {m_buttonUsePrompt, m_buttonUseFirstWords, m_buttonUseTextBelow})
        button->setChecked(false);
    PartShown::setReadOnly(m_summaryText, true);
    m_summaryMode = -1;
    m_keptCustomText = summaryText();
}

QString WindowJEdit::promptText() const
{
    return m_keptPrompt.text(m_promptEdit);
}

QString WindowJEdit::summaryText() const
{
    return m_keptSummary.text(m_summaryText);
}

void WindowJEdit::showSummary(const QString &summary)
{
    m_keptSummary.show(m_summaryText, summary);
}

// What was typed for the custom summary is kept while another mode shows.
void WindowJEdit::keepCustomText()
{
    if (m_summaryMode == JST_CUSTOM)
        m_keptCustomText = summaryText();
}

void WindowJEdit::applySummary(JournalSummaryType type, const QString &summary)
{
    showSummary(summary);
    m_summaryMode = type;
    if (m_journal) {
        // Chosen: a stored mode text the program cannot read goes, also
        // where it read as this mode.
        m_journal->chooseSummaryType(type);
        m_journal->setSummary(summary);
    }
}

// The button of the mode in force stays down, also when clicked again.
void WindowJEdit::clickedUsePrompt(bool)
{
    keepCustomText();
    m_buttonUsePrompt->setChecked(true);
    m_buttonUseFirstWords->setChecked(false);
    m_buttonUseTextBelow->setChecked(false);
    PartShown::setReadOnly(m_summaryText, true);
    applySummary(JST_PROMPT, promptText());
}

void WindowJEdit::clickedUseFirstWords(bool)
{
    keepCustomText();
    m_buttonUseFirstWords->setChecked(true);
    m_buttonUsePrompt->setChecked(false);
    m_buttonUseTextBelow->setChecked(false);
    m_summaryText->setAcceptRichText(false);
    PartShown::setReadOnly(m_summaryText, true);
    applySummary(JST_FIRST, firstWordsSummary());
}

// Clicked again, the mode keeps what was typed since it was chosen.
void WindowJEdit::clickedUseTextBelow(bool)
{
    keepCustomText();
    m_buttonUseTextBelow->setChecked(true);
    useTextBelow();
}

void WindowJEdit::useTextBelow()
{
    PartShown::setReadOnly(m_summaryText, false);
    m_summaryText->setEnabled(true);
    m_buttonUsePrompt->setChecked(false);
    m_buttonUseFirstWords->setChecked(false);
    applySummary(JST_CUSTOM, m_keptCustomText);
}

// The first letters of the page shown, as plain text; "..." marks a cut.
// That page is the one the summary follows until the mode is chosen again.
QString WindowJEdit::firstWordsSummary()
{
    m_firstWordsPage = m_currentPage;
    bool ok = !m_firstPageLoaded.isNull() && currentEditor() == m_editors[0];
    const QString html = ok ? m_firstPageLoaded : currentEditor()->getContent(&ok);
    return ok ? firstWordsOf(html) : QString();
}

QString WindowJEdit::firstWordsOf(const QString &html)
{
    // Every count Preferences takes counts, one digit long too; only a
    // missing or blank one gives the default.
    const QString count =
        gpBuf ? gpBuf->getStartupValue(QStringLiteral("timeline_summary_num_letters")).trimmed() : QString();
    const int letters = count.isEmpty() ? kDefaultSummaryLetters : qMax(0, count.toInt());
    // The beginning of a long page holds its first letters: the page is read
    // whole only when its beginning has fewer.
    const qsizetype cut = PreviewHtml::cutPoint(html, kSummaryPageLimit);
    // Read by a document that reads nothing: a style sheet or picture the
    // page names (a FIFO, /dev/zero) is never opened for a summary.
    QString text = SafeTextDocument::textOf(html.left(cut));
    if (text.size() <= letters && cut < html.size())
        text = SafeTextDocument::textOf(html);
    if (text.size() <= letters)
        return text;
    return text.left(letters) + QLatin1String("...");
}

// A summary made from the entry is made again from the entry as it is
// stored: the first words of the page it follows, or the prompt. The
// writer's own text is stored as typed.
void WindowJEdit::followSavedEntryInSummary(const QStringList &pageContents, const QString &prompt)
{
    if (m_summaryMode == JST_FIRST) {
        const int page = m_firstWordsPage < pageContents.size() ? m_firstWordsPage : 0;
        applySummary(JST_FIRST, firstWordsOf(pageContents.value(page)));
    } else if (m_summaryMode == JST_PROMPT) {
        applySummary(JST_PROMPT, prompt);
    }
}

// ---- Type and subtype ----

void WindowJEdit::setJournalType(int subtypeId)
{
    qCDebug(lcJournals) << "In setJournalType...";
    const KvTypeJournal *subtype = gpBuf ? gpBuf->getJournalType(subtypeId) : nullptr;
    const KvTypeJournal *type = subtype ? gpBuf->getJournalType(subtype->getParentId()) : nullptr;
    if (!type)
        return;
    m_comboType->setCurrentIndex(m_comboType->findData(type->getId()));
    m_comboSubtype->setCurrentIndex(m_comboSubtype->findData(subtypeId));
    setWindowModified(false);
}

void WindowJEdit::comboTypeChanged(int index)
{
    qCDebug(lcJournals).nospace() << "In WindowJEdit::comboTypeChanged, indexCombo=" << index;
    if (gpBuf) {
        gpBuf->loadJournalSubtypes(m_comboType->itemData(index).toInt(), m_comboSubtype);
        holdShownTypes();
    }
    m_typeMark = true;
}

void WindowJEdit::comboSubtypeChanged(int)
{
    m_typeMark = true;
}

// ---- Tags and bookmarks ----

void WindowJEdit::addTagToList()
{
    qCDebug(lcJournals) << "In WindowJEdit::addTagToList";
    const QString text = m_lineEditTag->text().trimmed();
    if (!text.isEmpty())
        m_listTags->addTag(text);
    m_lineEditTag->clear();
}

void WindowJEdit::addBookmarkAssociation(KvBookmark *bookmark)
{
    qCDebug(lcJournals) << "In WindowJEdit::addBookmarkAssociation";
    m_listBookmarks->addBookmarkItem(bookmark);
}

ChoiceAsker::Target WindowJEdit::choiceTarget() const
{
    if (!m_journal)
        return {};
    return {m_journal, m_journal->getId(), tr("journal entry"), m_journal->getTitle()};
}

// The chooser may call this window later: once closed, it must not show
// another entry, which would take the choice meant for this one.
void WindowJEdit::choiceRequested()
{
    m_handedOut = true;
}

// ---- Top and side areas ----

void WindowJEdit::toggleTopArea()
{
    qCDebug(lcJournals) << "In WindowJEdit::toggleTopArea...";
    const QList<int> sizes = m_splitterTop->sizes();
    const int top = sizes.value(0);
    const int pages = sizes.value(1);
    const bool show = top <= 0;
    m_splitterTop->setSizes(show ? QList<int>{200, pages - 200} : QList<int>{0, pages + top});
    setTopButton(show);
}

void WindowJEdit::toggleSideArea()
{
    qCDebug(lcJournals) << "In WindowJEdit::toggleSideArea...";
    const QList<int> sizes = m_splitterMain->sizes();
    const int left = sizes.value(0);
    const int side = sizes.value(1);
    const bool show = side <= 0;
    if (!show)
        m_sideWidth = side;
    m_splitterMain->setSizes(show ? QList<int>{left - m_sideWidth, m_sideWidth} : QList<int>{left + side, 0});
    setSideButton(show);
}
