#include "app/dialogwriters.h"
#include "app/dialogrows.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

DialogWriters::DialogWriters(QWidget *parent, int excludedUid)
    : QDialog(parent)
    , m_excludedUid(excludedUid)
    , m_writers(new QListWidget)
    , m_databases(new QListWidget)
    , m_loginField(new QLineEdit)
    , m_descriptionField(new QTextEdit)
    , m_folderField(new QLineEdit)
{
    m_writers->setObjectName(QStringLiteral("writersList"));
    m_databases->setObjectName(QStringLiteral("databasesList"));
    m_loginField->setObjectName(QStringLiteral("loginField"));
    m_folderField->setObjectName(QStringLiteral("folderField"));
    m_loginField->setReadOnly(true);
    m_descriptionField->setReadOnly(true);
    m_folderField->setReadOnly(true);

    auto *instructions = new QLabel(tr("<font size='small'>Choose a Writer from the list below to see the Writer's "
                                       "name, description, folder and databases.</font>"));
    instructions->setWordWrap(true);

    auto *removeButton = new QToolButton;
    removeButton->setText(QStringLiteral("Remove Writer"));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Login Name: ")), 0, 0);
    grid->addWidget(removeButton, 0, 1);
    grid->addWidget(m_loginField, 1, 0, 1, 2);
    int row = DialogRows::addField(grid, 2, tr("Description of Writer: "), m_descriptionField, 2);
    row = DialogRows::addField(grid, row, tr("Path for the Databases for this Writer: "), m_folderField);
    row = DialogRows::addField(grid, row, tr("Databases Owned by this Writer:"), m_databases);
    grid->addWidget(new QCheckBox(tr("Also Delete All Databases Owned by this Writer")), row, 0, 1, 2);
    auto *selected = new QGroupBox(tr("Selected Writer to Remove"));
    selected->setLayout(grid);

    auto *groupLayout = new QVBoxLayout;
    groupLayout->addWidget(instructions);
    groupLayout->addWidget(new QLabel(tr("Current Writers:")));
    groupLayout->addWidget(m_writers);
    groupLayout->addWidget(selected);
    auto *group = new QGroupBox;
    group->setLayout(groupLayout);

    auto *closeButton = new QPushButton(tr("Close"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(closeButton);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(group);
    outer->addLayout(bottom);

    connect(closeButton, &QPushButton::clicked, this, &DialogWriters::closeDialog);
    connect(m_writers, &QListWidget::itemSelectionChanged, this, &DialogWriters::writerSelectionChanged);
    connect(m_writers, &QListWidget::doubleClicked, this, &DialogWriters::itemDoubleClicked);

    if (gpMaster)
        gpMaster->loadWriters(m_writers, m_excludedUid);
    m_writers->setCurrentRow(0);

    setWindowTitle(tr("Remove Writer"));
    resize(540, 640);
}

bool DialogWriters::closeDialog() { return close(); }

KvUser *DialogWriters::getChosenWriter() const { return DialogRows::chosenWriter(m_writers); }

void DialogWriters::itemDoubleClicked(const QModelIndex &) { openDatabase(); }

void DialogWriters::writerSelectionChanged()
{
    KvUser *writer = getChosenWriter();
    if (!writer)
        return;
    m_loginField->setText(writer->getLoginName());
    m_descriptionField->setPlainText(writer->getDescription());
    m_folderField->setText(writer->getDirPath());
    gpMaster->loadDbInfo(m_databases, writer);
}

void DialogWriters::openDatabase() { accept(); }
