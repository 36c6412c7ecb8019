#include "journals/dialogtesting.h"
#include "app/kvdbmaster.h"
#include "base/tracelog.h"
#include "exchange/roundtrip.h"

#include "ui_dialogtesting.h"

#include <QDir>

DialogTesting::DialogTesting(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DialogTesting>())
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Testing for ") + _APP_NAME_);
    ui->categoriesBase->setText(QDir::temp().filePath(QStringLiteral("categories.xml")));
    ui->journalsBase->setText(QDir::temp().filePath(QStringLiteral("journals.xml")));
    ui->pages->setCurrentIndex(0);
    connect(ui->pageList, &QListWidget::currentRowChanged, this, &DialogTesting::changePage);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->allTestsExecute, &QPushButton::clicked, this, &DialogTesting::testAllRT);
    connect(ui->categoriesExecute, &QPushButton::clicked, this, &DialogTesting::testRoundTripCats);
    connect(ui->journalsExecute, &QPushButton::clicked, this, &DialogTesting::testRoundTripJournals);
}

DialogTesting::~DialogTesting() = default;

void DialogTesting::changePage(int row)
{
    qCDebug(lcJournals) << "In DialogTesting::changePage...";
    if (row >= 0)
        ui->pages->setCurrentIndex(row);
}

void DialogTesting::testAllRT()
{
    // Bookmarks and prompts have no round trip.
    if (ui->categoriesCheck->isChecked())
        testRoundTripCats();
    if (ui->journalsCheck->isChecked())
        testRoundTripJournals();
}

void DialogTesting::testRoundTripCats()
{
    QString report;
    RoundTrip().categories(ui->categoriesBase->text(), &report);
    appendReport(report);
}

void DialogTesting::testRoundTripJournals()
{
    QString report;
    RoundTrip().journals(ui->journalsBase->text(), &report);
    appendReport(report);
}

void DialogTesting::appendReport(const QString &html)
{
    ui->report->setHtml(ui->report->toHtml() + html);
}
