// The journal manager's filters, refresh, preview, status and filter label.
#include "app/kvdbinfo.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "journals/controllerjournals.h"
#include "journals/previewhtml.h"
#include "journals/treedatesexp.h"
#include "journals/windowmgrjournals.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "widgets/browsertags.h"
#include "widgets/filtermodels.h"
#include "widgets/filtermodes.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"
#include "base/counttext.h"
#include "base/quotedtext.h"
#include "base/longtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextEdit>

namespace {
const char WMJ_EM[] = "<em style='color:#327086'>";
} // namespace

// ---- Refresh ----

void WindowMgrJournals::refreshView(bool reload)
{
    qCDebug(lcJournals) << "In WindowMgrJournals::refreshView..." << reload;
    // A category of the filter deleted meanwhile filters no longer.
    if (m_categoryFilter->followDeletions())
        m_proxy->setFilterCategories(&m_categoryFilter->categoryList);
    if (reload && gpBuf) {
        // Re-reads every entry; the date fill below replaces the rows, so
        // none are added here first.
        gpBuf->loadJournalEntriesIntoModel(m_model, nullptr, true);
    }
    m_controller->filterModelByDate(m_year, m_month, m_day, m_yearSelected, m_monthSelected, m_daySelected);
    refreshTagCloud();
    m_dateTree->clear();
    if (gpBuf)
        gpBuf->loadJournalDateTree(m_dateTree);
    m_preview->clear();
    m_statusLabel->setText(createDbStatusString());
    setDisplayFilterLabel();
}

void WindowMgrJournals::followCategories()
{
    // The cache's entries already carry their categories as they are now:
    // the rows are made again from them, and the filter names its
    // categories by their paths as they are now.
    refreshView(false);
    m_categoryFilter->showPathsAsStored();
}

void WindowMgrJournals::changeEvent(QEvent *event)
{
    WindowMain::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    if (m_categoryFilter->followDeletions())
        setCatsInModel();
    refreshTagCloud();
}

void WindowMgrJournals::refreshTagCloud()
{
    // Redrawn only when saves, deletes or a reload may have changed the tags
    // or their uses since it was drawn: the filters refresh often.
    if (!gpBuf || gpBuf->journalTagsVersion() == m_cloudVersion)
        return;
    gpBuf->recountJournalTagUses();
    gpBuf->loadTagWebView(m_tagCloud, TT_JOURNAL);
    m_cloudVersion = gpBuf->journalTagsVersion();
}

bool WindowMgrJournals::displayJournalsByDate(int journalYear, int journalMonth, int journalDay, bool yearSelected,
                                              bool monthSelected, bool daySelected)
{
    qCDebug(lcJournals) << "In WindowMgrJournals::displayJournalsByDate...";
    // "All Dates" means every date: the From and To range goes too, and
    // applies again once the writer changes one of its fields. The rebuild
    // below filters the rows without it.
    if (!yearSelected && !monthSelected && !daySelected)
        m_proxy->clearDateRange();
    m_controller->filterModelByDate(journalYear, journalMonth, journalDay, yearSelected, monthSelected, daySelected);
    m_year = journalYear;
    m_month = journalMonth;
    m_day = journalDay;
    m_yearSelected = yearSelected;
    m_monthSelected = monthSelected;
    m_daySelected = daySelected;
    setDisplayFilterLabel();
    return true;
}

QString WindowMgrJournals::createDbStatusString() const
{
    QString status;
    if (KvUser *writer = gpMaster ? gpMaster->getCurrentUser() : nullptr)
        status += QuotedText::isolated(writer->getLoginName()) + QStringLiteral(" / ");
    if (KvDbInfo *database = gpMaster ? gpMaster->getCurrentDbInfo() : nullptr)
        status += QuotedText::isolated(database->getName()) + QStringLiteral(" / ");
    return status
           + CountText::of(gpBuf ? gpBuf->getJournalCount() : 0, tr("%1 Total Journal Entry"),
                           tr("%1 Total Journal Entries"));
}

void WindowMgrJournals::setDisplayFilterLabel()
{
    const QLatin1String em(WMJ_EM);
    QString label;
    if (!m_patternLine->text().isEmpty()) {
        label += em + tr("Display Filter") + QStringLiteral("</em>: <b>")
                 + QuotedText::isolated(m_patternLine->text()).toHtmlEscaped() + QStringLiteral("</b> ");
        const QString state = m_proxy->patternStateText();
        if (!state.isEmpty())
            label += em + state + QStringLiteral("</em> ");
    }
    // The chosen tags or categories, each between blanks.
    const auto listPart = [&label, &em](const QString &title, const QStringList &names) {
        if (names.isEmpty())
            return;
        label += QStringLiteral("  ") + em + title + QStringLiteral(" <b>");
        for (const QString &name : names)
            label += QLatin1Char(' ') + QuotedText::isolated(name).toHtmlEscaped() + QLatin1Char(' ');
        label += QStringLiteral("</b> ");
    };
    QStringList tags;
    for (const KvTag *tag : std::as_const(m_chosenTags->tagList)) {
        if (tag)
            tags << tag->getText();
    }
    listPart(tr("Tag Filter") + QStringLiteral("</em>:"), tags);
    QStringList categories;
    for (const KvCategory *category : std::as_const(m_categoryFilter->categoryList)) {
        if (category)
            categories << category->getName();
    }
    listPart(tr("Filter Categories:") + QStringLiteral("</em>"), categories);
    if (m_yearSelected || m_monthSelected || m_daySelected) {
        QString date = QString::number(m_year);
        if (m_monthSelected || m_daySelected)
            date += QLatin1Char('-') + QLocale().monthName(m_month, QLocale::ShortFormat);
        if (m_daySelected)
            date += QLatin1Char('-') + QString::number(m_day);
        label += em + tr("Date Filter: ") + QStringLiteral("</em> <b>") + date + QStringLiteral("</b> ");
    }
    if (m_proxy->hasDateRange()) {
        // The days as the From and To fields show them.
        const auto day = [](const QDateEdit *edit, const QDate &date) {
            return edit->locale().toString(date, edit->displayFormat());
        };
        label += em + tr("Date Range") + QStringLiteral("</em>: <b>")
                 + day(m_fromDate, m_proxy->filterMinimumDate()).toHtmlEscaped() + tr(" to ")
                 + day(m_toDate, m_proxy->filterMaximumDate()).toHtmlEscaped() + QStringLiteral("</b> ");
    }
    // The search in force, not what the search line holds until "Search
    // Content" applies it.
    const QString searchTerm = m_proxy->getSearchTerm();
    if (!searchTerm.isEmpty())
        label += em + tr("Content (Search) Filter") + QStringLiteral("</em>: <b>") + searchTerm.toHtmlEscaped()
                 + QStringLiteral("</b> ");
    if (label.isEmpty())
        label = em + tr("No Filtering of Journal Entry Listings") + QStringLiteral("</em>");
    m_filterLabel->setText(label);
}

// ---- Preview ----

void WindowMgrJournals::loadPreview(int id)
{
    qCDebug(lcJournals) << "In WindowMgrJournals::loadPreview..." << id;
    m_preview->clear();
    KvJournal *entry = gpBuf ? gpBuf->getJournal(id) : nullptr;
    if (entry) {
        const QString prompt = entry->getPrompt().trimmed();
        QString html;
        if (!prompt.isEmpty())
            html = tr("<b>Prompt : </b>") + prompt.toHtmlEscaped() + QStringLiteral("<br>");
        // The prompt counts with the page in what the preview lays out.
        m_preview->insertHtml(PreviewHtml::pagePreview(html + entry->getPageContent(0)));
    }
    m_chosenJournalId = id;
    m_chosenJournal = entry;
    // A row whose entry went names nothing chosen (see insertJournalInfo).
    if (m_select && m_selectedLine)
        m_selectedLine->setText(entry ? LongText::screenful(entry->getTitle()) : QString());
}

// ---- Tags and categories ----

void WindowMgrJournals::refreshFromTags()
{
    m_proxy->setFilterTags(&m_chosenTags->tagList);
    refreshView(false);
}

void WindowMgrJournals::setCatsInModel()
{
    m_proxy->setFilterCategories(&m_categoryFilter->categoryList);
    refreshView(false);
}

void WindowMgrJournals::addChosenTag(int id)
{
    qCDebug(lcJournals) << "In WindowMgrJournals::addChosenTag..." << id;
    KvTag *tag = gpBuf ? gpBuf->getTag(id) : nullptr;
    if (!tag) {
        // The cloud showed a tag that the tag clean-up deleted since: it
        // shows the tags as they are now, and nothing is filtered by the click.
        refreshTagCloud();
        return;
    }
    if (m_tagModeCombo->currentText() == QLatin1String(WMJ_TAGS_ONE_TAG)) {
        m_chosenTags->clearAll(false);
        m_proxy->clearTags();
    }
    if (m_chosenTags->isTagInList(tag->getId()))
        return;
    m_chosenTags->addTag(tag->getText());
    m_proxy->addTag(tag);
    refreshFromTags();
}

void WindowMgrJournals::clearAllTags()
{
    m_chosenTags->clearAll(true);
}

void WindowMgrJournals::setAndOrTags(const QString &selected)
{
    m_proxy->tagsOrMode = selected == QLatin1String(WMJ_TAGS_OR_MODE);
    refreshView(false);
}

void WindowMgrJournals::setAndOrCats(const QString &selected)
{
    m_proxy->catsOrMode = selected == QLatin1String(WMJ_CATS_OR_MODE);
    refreshView(false);
}

// ---- Pattern, dates and content search ----

void WindowMgrJournals::textFilterChanged()
{
    m_proxy->setFilterRegularExpression(ModelSortedList::patternExpression(
        m_patternLine->text(), m_syntaxCombo->currentData().toInt(), m_caseBox->isChecked()));
    setDisplayFilterLabel();
}

void WindowMgrJournals::dateFilterChanged()
{
    m_proxy->setFilterDateRange(m_fromDate->date(), m_toDate->date());
    setDisplayFilterLabel();
}

void WindowMgrJournals::performSearch()
{
    m_proxy->setSearchTerm(m_searchLine->text());
    refreshView(false);
}

void WindowMgrJournals::clearSearch()
{
    m_searchLine->clear();
    m_proxy->setSearchTerm(QString());
    refreshView(false);
}
