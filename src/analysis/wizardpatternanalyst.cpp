/*
 * Runs the category pair analysis over the cached journal entries and shows its rows in a sortable
 * table. The introduction leads straight to the results page, whose initializePage() does the work
 * through findCorrelatedCategories(). That method turns each usable row into a ResultItem, which
 * decides how the columns compare when the tree sorts. Nothing is kept between runs but the
 * header's sort column and direction.
 */
#include "analysis/wizardpatternanalyst.h"
#include "analysis/categorypairs.h"
#include "analysis/wizardhelp.h"
#include "model/kvcategory.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "widgets/listrows.h"

#include "ui_pa_intropage.h"
#include "ui_pa_resultspage.h"

// Q_INIT_RESOURCE must stand in a function outside any namespace, because the macro declares an
// external function. It registers the images explicitly, which resources linked from a static
// library need.
static void initAnalysisImages()
{
    Q_INIT_RESOURCE(meridane_analysis_images);
}

namespace {

const int kNumberColumns = 2; // "Day Difference" and "Count" hold numbers

// A result row: the number columns sort by value ("2" before "10").
class ResultItem : public QTreeWidgetItem
{
public:
    explicit ResultItem(const QStringList &texts)
        : QTreeWidgetItem(texts)
    {
    }

    bool operator<(const QTreeWidgetItem &other) const override
    {
        // The operator is not told the column, so it asks the tree; an item outside a tree
        // compares by column 0.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        // Columns 0 and 1 compare as numbers, and a text that is no number would count as 0.
        // Columns 2 and 3, the category names, go to the base class.
        if (column < kNumberColumns)
            return text(column).toLongLong() < other.text(column).toLongLong();
        return QTreeWidgetItem::operator<(other);
    }
};

} // namespace

// ---- Introduction ----

PA_IntroPage::PA_IntroPage(QWidget *parent)
    : QWizardPage(parent)
    , ui(std::make_unique<Ui::PA_IntroPage>())
{
    ui->setupUi(this);
    setPixmap(QWizard::WatermarkPixmap, QPixmap(QStringLiteral(":/images/watermark.png")));
}

PA_IntroPage::~PA_IntroPage() = default;

int PA_IntroPage::nextId() const
{
    return WizardPatternAnalyst::ResultsPage;
}

// ---- Results ----

PA_ResultsPage::PA_ResultsPage(QWidget *parent)
    : QWizardPage(parent)
    , ui(std::make_unique<Ui::PA_ResultsPage>())
{
    ui->setupUi(this);
    // Sets the header's sort indicator, which findCorrelatedCategories() reads back on every fill.
    ui->resultTree->sortByColumn(0, Qt::AscendingOrder);
    ListRows::titlesWhole(ui->resultTree);
}

PA_ResultsPage::~PA_ResultsPage() = default;

QTreeWidget *PA_ResultsPage::resultTree() const
{
    return ui->resultTree;
}

void PA_ResultsPage::initializePage()
{
    qCDebug(lcAnalysis) << "In ReviewPage::initializePage...";
    ui->resultTree->clear();
    findCorrelatedCategories();
}

int PA_ResultsPage::nextId() const
{
    qCDebug(lcAnalysis) << "In ReviewPage::nextId...";
    // -1 tells QWizard that no page follows, so it offers Finish instead of Next.
    return -1;
}

void PA_ResultsPage::findCorrelatedCategories()
{
    qCDebug(lcAnalysis) << "In ReviewPage::findCorrelatedCategories...";
    // Cleared before the cache is checked, so without a cache the table ends up empty rather than
    // showing old rows.
    ui->resultTree->clear();
    if (!gpBuf)
        return;
    const QList<CategoryPairs::Row> rows = CategoryPairs::analyse(gpBuf->getJournalMap());
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const CategoryPairs::Row &row : rows) {
        const KvCategory *first = gpBuf->getCategory(row.firstCategoryId);
        // The second category is looked up only when the first is known, so this one test covers
        // both pointers.
        const KvCategory *second = first ? gpBuf->getCategory(row.secondCategoryId) : nullptr;
        if (!second)
            continue;
        items.append(new ResultItem(
            {QString::number(row.dayDifference), QString::number(row.count), first->getName(), second->getName()}));
    }
    // Added in one go, then sorted once; rows that compare equal keep the
    // order in which they were made.
    const int column = ui->resultTree->header()->sortIndicatorSection();
    const Qt::SortOrder order = ui->resultTree->header()->sortIndicatorOrder();
    // The column and order were saved above, so a sort the writer picked by clicking a heading
    // survives a new run. Sorting stays off during the insertion, and the tree owns the items
    // afterwards.
    ui->resultTree->setSortingEnabled(false);
    ui->resultTree->addTopLevelItems(items);
    ui->resultTree->setSortingEnabled(true);
    ui->resultTree->sortByColumn(column, order);
}

// ---- The wizard ----

WizardPatternAnalyst::WizardPatternAnalyst(QWidget *parent)
    : QWizard(parent)
{
    // Has to come before the pages are made, since their constructors load pictures from these
    // resources.
    initAnalysisImages();
    setPage(IntroPage, new PA_IntroPage);
    setPage(ResultsPage, new PA_ResultsPage);
    setStartId(IntroPage);
    setOption(QWizard::HaveHelpButton, true);
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":/images/logo.png")));
    connect(this, &QWizard::helpRequested, this, &WizardPatternAnalyst::showHelp);
    setWindowTitle(tr("Journal Pattern Analyst"));
    setOption(QWizard::NoCancelButton, false);
    setOption(QWizard::CancelButtonOnLeft, true);
    // The wizard deletes itself on close, so it must be created with new, and a pointer to it is
    // dead after that.
    setAttribute(Qt::WA_DeleteOnClose);
}

void WizardPatternAnalyst::showHelp()
{
    static QString lastHelpMessage; // shared by every pattern analysis wizard
    QString message;
    switch (currentId()) {
    case IntroPage:
        message = tr("The decision you make here will affect which page you get to see next.");
        break;
    case ResultsPage:
        message = tr("Each row gives two categories of journal entries that lie the given number of days apart, "
                     "and how often that happened. Click a column heading to sort the rows by that column.");
        break;
    default:
        break;
    }
    WizardHelp::show(this, lastHelpMessage, message);
}
