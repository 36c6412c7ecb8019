#include "widgets/dialogpreferences.h"
#include "app/kvdbmaster.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "base/seams.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// Texts of the summary-source choices and the values stored for them.
const char CSDP_PROMPT[] = "Prompt";
const char CSDP_FIRST[] = "First Words of Journal Entry";
const char CSDP_CUSTOM[] = "Custom Text";

struct SummarySource
{
    const char *text;
    const char *stored;
};
const SummarySource SUMMARY_SOURCES[] = {
    {CSDP_PROMPT, "JST_PROMPT"},
    {CSDP_FIRST, "JST_FIRST"},
    {CSDP_CUSTOM, "JST_CUSTOM"},
};

const char KEY_TODO_ORDER[] = "todo_order";
const char KEY_NUM_LETTERS[] = "timeline_summary_num_letters";
const char KEY_SUMMARY_TYPE[] = "timeline_summary_type";
const char KEY_JOURNAL_MGR[] = "journal_mgr_on_startup";
const char KEY_TODO_MGR[] = "todo_mgr_on_startup";

QString startupValue(const char *key)
{
    return gpBuf ? gpBuf->getStartupValue(QLatin1String(key)) : QString();
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

DialogPreferences::DialogPreferences(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Preferences for ") + _APP_NAME_);
    buildLayout();
    initializeContent();
}

void DialogPreferences::buildLayout()
{
    m_pageList = new QListWidget(this);
    m_pageList->setMaximumWidth(120);
    m_pageList->addItem(tr("General"));
    m_pageList->addItem(tr("Startup"));

    auto *pageFrame = new QGroupBox(QStringLiteral(" "), this);
    m_pages = new QStackedLayout(pageFrame);
    m_pages->addWidget(buildGeneralPage());
    m_pages->addWidget(buildStartupPage());
    m_pages->setCurrentIndex(GeneralPage);

    m_closeButton = new QPushButton(tr("Close"), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_pageList, 0, 0);
    grid->addWidget(pageFrame, 0, 1);
    grid->addWidget(m_closeButton, 1, 1, Qt::AlignRight);

    connect(m_pageList, &QListWidget::currentRowChanged, this, &DialogPreferences::changePage);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

QWidget *DialogPreferences::buildGeneralPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("generalPage"));
    auto *layout = new QVBoxLayout(page);

    layout->addWidget(new QLabel(tr("Default Source of Journal Timeline Summary"), page));
    m_summarySource = new QComboBox(page);
    for (const SummarySource &source : SUMMARY_SOURCES)
        m_summarySource->addItem(tr(source.text));
    layout->addWidget(m_summarySource);

    auto *lettersLabel = new QLabel(tr("Number of letters to use from journal entry for the Journal Timeline "
                                       "summary. (Note that this does <em>not</em> include HTML characters) "),
                                    page);
    lettersLabel->setTextFormat(Qt::RichText);
    lettersLabel->setWordWrap(true);
    layout->addWidget(lettersLabel);
    m_letterCount = new QLineEdit(page);
    m_letterCount->setObjectName(QStringLiteral("letterCount"));
    layout->addWidget(m_letterCount);

    auto *orderLabel = new QLabel(tr("Default Order value for a new To-Do "), page);
    orderLabel->setWordWrap(true);
    layout->addWidget(orderLabel);
    m_todoOrder = new QLineEdit(page);
    m_todoOrder->setObjectName(QStringLiteral("todoOrder"));
    layout->addWidget(m_todoOrder);
    return page;
}

QWidget *DialogPreferences::buildStartupPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("startupPage"));
    auto *grid = new QGridLayout(page);
    m_journalMgrOnStartup = new QCheckBox(tr("Open Journal Manager at Startup"), page);
    m_todoMgrOnStartup = new QCheckBox(tr("Open ToDo Manager at Startup"), page);
    grid->addWidget(m_journalMgrOnStartup, 0, 0);
    grid->addWidget(m_todoMgrOnStartup, 1, 0);
    return page;
}

void DialogPreferences::initializeContent()
{
    qCDebug(lcWidgets) << "In DialogPreferences::initializeContent...";
    m_todoOrder->setText(startupValue(KEY_TODO_ORDER));
    m_letterCount->setText(startupValue(KEY_NUM_LETTERS));

    // A missing or unknown value counts as the first words (new entries take
    // them), so that choice shows; closing unchanged stores nothing.
    const QString summaryType = startupValue(KEY_SUMMARY_TYPE);
    m_summarySource->setCurrentText(tr(CSDP_FIRST));
    for (const SummarySource &source : SUMMARY_SOURCES) {
        if (summaryType == QLatin1String(source.stored))
            m_summarySource->setCurrentText(tr(source.text));
    }

    m_journalMgrOnStartup->setChecked(startupValue(KEY_JOURNAL_MGR) == QLatin1String("1"));
    m_todoMgrOnStartup->setChecked(startupValue(KEY_TODO_MGR) == QLatin1String("1"));

    m_loadedTodoOrder = m_todoOrder->text();
    m_loadedLetterCount = m_letterCount->text();
    m_loadedSummarySource = m_summarySource->currentText();
    m_loadedJournalMgr = m_journalMgrOnStartup->isChecked();
    m_loadedTodoMgr = m_todoMgrOnStartup->isChecked();
}

void DialogPreferences::changePage(int page)
{
    if (!saveCurrentPageValues()) {
        // The writer stays on the page with the refused value.
        const QSignalBlocker blocker(m_pageList);
        m_pageList->setCurrentRow(m_pages->currentIndex());
        return;
    }
    if (page >= 0 && page < m_pages->count())
        m_pages->setCurrentIndex(page);
}

void DialogPreferences::closeEvent(QCloseEvent *event)
{
    if (saveCurrentPageValues())
        event->accept();
    else
        event->ignore();
}

void DialogPreferences::reject()
{
    if (saveCurrentPageValues())
        QDialog::reject();
}

bool DialogPreferences::saveCurrentPageValues()
{
    qCDebug(lcWidgets) << "In DialogPreferences::saveCurrentPageValues...";
    m_writeFailed = false;
    bool saved = true;
    if (m_pages->currentIndex() == GeneralPage)
        saved = saveGeneralPage();
    else
        saveStartupPage();
    if (m_writeFailed) {
        Seams::warning(this, windowTitle(), tr("Your preferences could not be saved."), QMessageBox::Ok,
                       QMessageBox::NoButton,
                       tr("The journal database did not accept the change. ")
                           + (gpBuf ? gpBuf->lastError() : QString()));
    }
    return saved;
}

bool DialogPreferences::letterCountAccepted(QString *normalized)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^\\d+$"));
    const QString text = m_letterCount->text().trimmed();
    bool ok = false;
    const int letters = wholeNumber.match(text).hasMatch() ? text.toInt(&ok) : 0;
    if (ok && letters > 0) {
        *normalized = QString::number(letters);
        return true;
    }
    Seams::information(this, windowTitle(),
                       tr("The number of letters must be a whole number greater than 0."),
                       tr("The Journal Timeline summary takes this many letters from the journal entry, "
                          "for example 100."));
    m_letterCount->setFocus(Qt::OtherFocusReason);
    m_letterCount->selectAll();
    return false;
}

bool DialogPreferences::saveGeneralPage()
{
    QString letters = m_letterCount->text();
    if (letters != m_loadedLetterCount && !letterCountAccepted(&letters))
        return false;

    if (m_todoOrder->text() != m_loadedTodoOrder && storeValue(KEY_TODO_ORDER, m_todoOrder->text()))
        m_loadedTodoOrder = m_todoOrder->text();

    if (letters != m_loadedLetterCount && storeValue(KEY_NUM_LETTERS, letters))
        m_loadedLetterCount = letters;
    if (m_letterCount->text() != letters)
        m_letterCount->setText(letters); // as stored, without blanks or leading zeros

    const QString sourceText = m_summarySource->currentText();
    if (sourceText != m_loadedSummarySource) {
        for (const SummarySource &source : SUMMARY_SOURCES) {
            if (sourceText == tr(source.text) && storeValue(KEY_SUMMARY_TYPE, QLatin1String(source.stored)))
                m_loadedSummarySource = sourceText;
        }
    }
    return true;
}

void DialogPreferences::saveStartupPage()
{
    const bool todoMgr = m_todoMgrOnStartup->isChecked();
    if (m_journalMgrOnStartup->isChecked() == m_loadedJournalMgr && todoMgr == m_loadedTodoMgr)
        return;
    // At least the journal manager opens at the next start.
    if (!todoMgr && !m_journalMgrOnStartup->isChecked())
        m_journalMgrOnStartup->setChecked(true);
    const bool journalMgr = m_journalMgrOnStartup->isChecked();

    if (journalMgr != m_loadedJournalMgr && storeValue(KEY_JOURNAL_MGR, flag(journalMgr)))
        m_loadedJournalMgr = journalMgr;
    if (todoMgr != m_loadedTodoMgr && storeValue(KEY_TODO_MGR, flag(todoMgr)))
        m_loadedTodoMgr = todoMgr;
}

bool DialogPreferences::storeValue(const char *key, const QString &value)
{
    if (gpBuf && gpBuf->saveStartupValue(QLatin1String(key), value))
        return true;
    m_writeFailed = true;
    return false;
}
