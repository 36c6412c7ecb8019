#include "app/dialogdbselect.h"
#include "app/dialogrows.h"
#include "app/kvdbinfo.h"
#include "app/kvdbmaster.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

DialogDbSelect::DialogDbSelect(QWidget *parent, int excludedDbid)
    : QDialog(parent)
    , m_excludedDbid(excludedDbid)
    , m_list(new QListWidget)
    , m_nameField(new QLineEdit)
    , m_descriptionField(new QTextEdit)
    , m_fileField(new QLineEdit)
    , m_openField(new QLineEdit)
{
    m_list->setObjectName(QStringLiteral("databaseList"));
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_descriptionField->setObjectName(QStringLiteral("descriptionField"));
    m_fileField->setObjectName(QStringLiteral("fileField"));
    m_openField->setObjectName(QStringLiteral("openField"));
    m_nameField->setReadOnly(true);
    m_descriptionField->setReadOnly(true);
    m_fileField->setReadOnly(true);

    auto *info = new QLabel(tr("<font size='small'>Choose the database from the list below that you wish to open. "
                               "Then click the OK button to open the database or the Cancel button to cancel the "
                               "operation. </font>"));
    info->setWordWrap(true);
    auto *listLabel = new QLabel(tr("Databases:"));
    listLabel->setBuddy(m_list);

    auto *fieldsGrid = new QGridLayout;
    int row = DialogRows::addField(fieldsGrid, 0, tr("Database Name: "), m_nameField);
    row = DialogRows::addField(fieldsGrid, row, tr("Database Description: "), m_descriptionField, 2);
    DialogRows::addField(fieldsGrid, row, tr("Database Filename: "), m_fileField);
    auto *selected = new QGroupBox(tr("Selected Database"));
    selected->setLayout(fieldsGrid);

    auto *groupLayout = new QVBoxLayout;
    groupLayout->addWidget(info);
    groupLayout->addWidget(listLabel);
    groupLayout->addWidget(m_list);
    groupLayout->addWidget(selected);
    auto *group = new QGroupBox;
    group->setLayout(groupLayout);

    auto *okButton = new QPushButton(tr("OK"));
    auto *cancelButton = new QPushButton(tr("Cancel"));
    auto *bottom = new QGridLayout;
    bottom->addWidget(new QLabel(tr("Database to Open: ")), 0, 0);
    bottom->addWidget(m_openField, 1, 0);
    bottom->addWidget(okButton, 0, 1);
    bottom->addWidget(cancelButton, 1, 1);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(group);
    outer->addLayout(bottom);

    connect(okButton, &QPushButton::clicked, this, &DialogDbSelect::openDatabase);
    connect(cancelButton, &QPushButton::clicked, this, &DialogDbSelect::closeDialog);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &DialogDbSelect::databaseSelectionChanged);
    connect(m_list, &QListWidget::doubleClicked, this, &DialogDbSelect::itemDoubleClicked);

    // The template of new writers' databases is never offered: whatever were
    // written into it would be in every new writer's database.
    if (gpMaster)
        gpMaster->loadOpenableDbInfo(m_list, m_excludedDbid);
    m_list->setCurrentRow(0);

    setWindowTitle(tr("Database Manager"));
    resize(540, 640);
}

bool DialogDbSelect::closeDialog() { return close(); }

KvDbInfo *DialogDbSelect::getChosenDatabase() const { return DialogRows::chosenDatabase(m_list); }

void DialogDbSelect::itemDoubleClicked(const QModelIndex &) { openDatabase(); }

void DialogDbSelect::databaseSelectionChanged()
{
    KvDbInfo *info = getChosenDatabase();
    if (!info)
        return;
    m_nameField->setText(info->getName());
    m_openField->setText(info->getName());
    m_descriptionField->setPlainText(info->getDescription());
    m_fileField->setText(info->getPath());
}

void DialogDbSelect::openDatabase() { accept(); }
