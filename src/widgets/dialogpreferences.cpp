#include "widgets/dialogpreferences.h"
#include "app/kvdbmaster.h"
#include "base/notices.h"
#include "base/refusaltext.h"
#include "base/savemerge.h"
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
#include <QTimer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <functional>
#include <utility>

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

// A stored summary source as the writer reads it: the choice's text, or the
// code as stored where no choice has it.
QString summarySourceName(const QString &code)
{
    for (const SummarySource &source : SUMMARY_SOURCES) {
        if (code == QLatin1String(source.stored))
            return DialogPreferences::tr(source.text);
    }
    return code.isEmpty() ? DialogPreferences::tr("(none)") : code;
}

// Which managers open at start (the journal manager's box, the to-do
// manager's): one choice, of which at least one opens.
using StartupManagers = std::pair<bool, bool>;

QString startupManagersName(const StartupManagers &managers)
{
    if (managers.first && managers.second)
        return DialogPreferences::tr("the Journal Manager and the ToDo Manager");
    if (managers.first)
        return DialogPreferences::tr("the Journal Manager");
    if (managers.second)
        return DialogPreferences::tr("the ToDo Manager");
    return DialogPreferences::tr("no manager");
}
} // namespace

DialogPreferences::DialogPreferences(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Preferences for ") + _APP_NAME_);
    buildLayout();
    keepFields();
    initializeContent();
}

void DialogPreferences::keepFields()
{
    // A missing or unknown code shows as the first words (new entries take
    // them), so that choice shows; closing unchanged stores nothing.
    m_summarySourceKept = KeptValue<QString, QString>({[this] { return m_summarySource->currentText(); },
                                                       [this](const QString &code) {
                                                           QString text = tr(CSDP_FIRST);
                                                           for (const SummarySource &source : SUMMARY_SOURCES) {
                                                               if (code == QLatin1String(source.stored))
                                                                   text = tr(source.text);
                                                           }
                                                           m_summarySource->setCurrentText(text);
                                                       },
                                                       [this](const QString &text) {
                                                           for (const SummarySource &source : SUMMARY_SOURCES) {
                                                               if (text == tr(source.text))
                                                                   return QString(QLatin1String(source.stored));
                                                           }
                                                           return m_summarySourceKept.stored();
                                                       },
                                                       [](const QString &code) { return summarySourceName(code); }});
    m_journalMgrKept = keptCheckState(m_journalMgrOnStartup);
    m_todoMgrKept = keptCheckState(m_todoMgrOnStartup);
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
    m_todoOrderKept.show(m_todoOrder, startupValue(KEY_TODO_ORDER));
    m_letterCountKept.show(m_letterCount, startupValue(KEY_NUM_LETTERS));
    m_summarySourceKept.show(startupValue(KEY_SUMMARY_TYPE));
    m_journalMgrKept.show(startupValue(KEY_JOURNAL_MGR) == QLatin1String("1"));
    m_todoMgrKept.show(startupValue(KEY_TODO_MGR) == QLatin1String("1"));
}

void DialogPreferences::renewUntouched(int page)
{
    if (page == GeneralPage) {
        if (!m_todoOrderKept.edited(m_todoOrder))
            m_todoOrderKept.renew(m_todoOrder, startupValue(KEY_TODO_ORDER));
        if (!m_letterCountKept.edited(m_letterCount))
            m_letterCountKept.renew(m_letterCount, startupValue(KEY_NUM_LETTERS));
        if (!m_summarySourceKept.edited())
            m_summarySourceKept.renew(startupValue(KEY_SUMMARY_TYPE));
        return;
    }
    if (!m_journalMgrKept.edited())
        m_journalMgrKept.renew(startupValue(KEY_JOURNAL_MGR) == QLatin1String("1"));
    if (!m_todoMgrKept.edited())
        m_todoMgrKept.renew(startupValue(KEY_TODO_MGR) == QLatin1String("1"));
}

void DialogPreferences::changePage(int page)
{
    if (!saveCurrentPageValues()) {
        // The writer stays on the page with the refused value, and the list
        // marks that page: now, and again once the click that chose another
        // one has finished (it selects the row clicked after telling of it).
        const auto markShownPage = [this] {
            const QSignalBlocker blocker(m_pageList);
            m_pageList->setCurrentRow(m_pages->currentIndex());
        };
        markShownPage();
        QTimer::singleShot(0, this, markShownPage);
        return;
    }
    if (page >= 0 && page < m_pages->count()) {
        renewUntouched(page);
        m_pages->setCurrentIndex(page);
    }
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
    // Escape leaves: a letter count that is no number cannot be stored and
    // is dropped (the stored one stays), so that it does not hold the writer
    // in the dialog with its refusal; the rest is saved as on closing.
    if (m_pages->currentIndex() == GeneralPage && m_letterCountKept.edited(m_letterCount)) {
        QString letters;
        if (!isLetterCount(m_letterCount->text(), &letters))
            m_letterCountKept.show(m_letterCount, m_letterCountKept.stored());
    }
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
        // The refused values stay in their fields, and the dialog on their
        // page, for the next save to store them; a bar in the dialog says why.
        Notices::saveRefused(this, tr("Your preferences could not be saved."),
                             RefusalText::changesNotAccepted(gpBuf ? gpBuf->lastError() : QString())
                                 + tr(" Your changes are still in the dialog."));
        return false;
    }
    // Every value of the page is stored now: a refusal told before is over.
    if (saved)
        Notices::saved(this);
    return saved;
}

bool DialogPreferences::isLetterCount(const QString &typed, QString *normalized)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^\\d+$"));
    const QString text = typed.trimmed();
    bool ok = false;
    const int letters = wholeNumber.match(text).hasMatch() ? text.toInt(&ok) : 0;
    if (!ok || letters <= 0)
        return false;
    *normalized = QString::number(letters);
    return true;
}

bool DialogPreferences::letterCountAccepted(QString *normalized)
{
    if (isLetterCount(m_letterCount->text(), normalized))
        return true;
    Notices::saveRefused(this, tr("The number of letters must be a whole number greater than 0."),
                         tr("The Journal Timeline summary takes this many letters from the journal entry, "
                            "for example 100. Your changes are still in the dialog."));
    return false;
}

bool DialogPreferences::saveGeneralPage()
{
    QString letters = m_letterCountKept.text(m_letterCount);
    if (m_letterCountKept.edited(m_letterCount) && !letterCountAccepted(&letters))
        return false;

    SaveMerge merge(this, windowTitle(), tr("settings"), windowTitle());
    saveText(merge, KEY_TODO_ORDER, tr("Default Order value for a new To-Do"), m_todoOrderKept, m_todoOrder,
             m_todoOrderKept.text(m_todoOrder));
    saveText(merge, KEY_NUM_LETTERS, tr("Number of letters to use from journal entry for the Journal Timeline summary"),
             m_letterCountKept, m_letterCount, letters);

    const QString now = startupValue(KEY_SUMMARY_TYPE);
    const QString code = m_summarySourceKept.merged(now, merge, tr("Default Source of Journal Timeline Summary"));
    if (code == now || storeValue(KEY_SUMMARY_TYPE, code))
        m_summarySourceKept.renew(code);
    return true;
}

void DialogPreferences::saveText(SaveMerge &merge, const char *key, const QString &label, KeptText &kept,
                                 QLineEdit *line, const QString &form)
{
    const QString now = startupValue(key);
    const QString value = merge.pick(label, kept.stored(), form, now);
    if (value != now && !storeValue(key, value))
        return;
    // Shown as stored: without blanks or leading zeros, or another
    // window's newer value.
    kept.renew(line, value);
}

void DialogPreferences::saveStartupPage()
{
    // At least the journal manager opens at the next start: the writer's
    // choice is put right (what is stored, whatever it is, stays unless the
    // writer changed a box).
    const bool changed = m_journalMgrKept.edited() || m_todoMgrKept.edited();
    if (changed && !m_todoMgrOnStartup->isChecked() && !m_journalMgrOnStartup->isChecked())
        m_journalMgrOnStartup->setChecked(true);
    const bool journalNow = startupValue(KEY_JOURNAL_MGR) == QLatin1String("1");
    const bool todoNow = startupValue(KEY_TODO_MGR) == QLatin1String("1");
    SaveMerge merge(this, windowTitle(), tr("settings"), windowTitle());
    // The two boxes are one choice: a change to either is a change to which
    // managers open, and the answer keeps or replaces the whole choice.
    const StartupManagers managers =
        merge.pick(tr("Managers opened at startup"), StartupManagers(m_journalMgrKept.stored(), m_todoMgrKept.stored()),
                   StartupManagers(m_journalMgrKept.value(), m_todoMgrKept.value()),
                   StartupManagers(journalNow, todoNow), std::equal_to<StartupManagers>(), startupManagersName);
    bool journalMgr = managers.first;
    const bool todoMgr = managers.second;
    // Another window may have turned off the manager that this one kept.
    if (changed && !journalMgr && !todoMgr)
        journalMgr = true;
    saveFlag(KEY_JOURNAL_MGR, journalMgr, journalNow, m_journalMgrKept);
    saveFlag(KEY_TODO_MGR, todoMgr, todoNow, m_todoMgrKept);
}

void DialogPreferences::saveFlag(const char *key, bool value, bool now, KeptValue<bool, bool> &kept)
{
    if (value != now && !storeValue(key, flag(value)))
        return;
    kept.renew(value);
}

bool DialogPreferences::storeValue(const char *key, const QString &value)
{
    if (gpBuf && gpBuf->saveStartupValue(QLatin1String(key), value))
        return true;
    m_writeFailed = true;
    return false;
}
