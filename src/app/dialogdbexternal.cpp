#include "app/dialogdbexternal.h"
#include "base/formtextbox.h"
#include "app/dialogrows.h"
#include "app/journalfile.h"
#include "app/kvdbmaster.h"
#include "storage/sqlconnection.h"
#include "base/notices.h"
#include "base/seams.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextEdit>
#include <QVBoxLayout>

const char DialogDbExternal::kNoFileNotice[] = "noFileChosen";

namespace {
const QString kConnectionName = QStringLiteral("ExernalDb");

// Name and description from the file's `dbinfo` row (empty when it has none).
void readDbInfo(const QString &file, QString *name, QString *description)
{
    {
        // Only read: never create or change the chosen file.
        QSqlDatabase db = SqlConnection::open(kConnectionName, file, SqlConnection::Mode::ReadOnly);
        if (!db.isOpen())
            Seams::messageBox({nullptr, QMessageBox::Critical, QStringLiteral("Cannot open this database"),
                               QStringLiteral("Unable to establish a database connection to selected database"),
                               QString(), QMessageBox::Close, QMessageBox::NoButton});
        QSqlQuery q(db);
        if (db.isOpen() && q.exec(QStringLiteral("SELECT name, description FROM dbinfo"))) {
            while (q.next()) {
                *name = q.value(QStringLiteral("name")).toString();
                *description = q.value(QStringLiteral("description")).toString();
            }
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnectionName);
}
}

DialogDbExternal::DialogDbExternal(QWidget *parent)
    : QDialog(parent)
    , m_pathField(new QLineEdit)
    , m_nameField(new QLineEdit)
    , m_descriptionField(new QTextEdit)
{
    m_pathField->setObjectName(QStringLiteral("pathField"));
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_descriptionField->setObjectName(QStringLiteral("descriptionField"));
    FormTextBox::tabMovesOn(m_descriptionField); // Tab goes on to OK and Cancel
    DialogRows::showReadOnly(m_pathField, true);
    auto *selectButton = new QPushButton(tr("Select..."));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("<font size='small'>Select the external file that you wish to add.</font>")), 0, 0);
    grid->addWidget(new QLabel(tr("Selected Database File:")), 1, 0);
    grid->addWidget(m_pathField, 2, 0);
    grid->addWidget(selectButton, 2, 1);
    grid->addWidget(new QLabel(tr("Database Name:")), 3, 0);
    grid->addWidget(m_nameField, 4, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Database Description:")), 5, 0);
    grid->addWidget(m_descriptionField, 6, 0, 2, 2);
    auto *group = new QGroupBox;
    group->setLayout(grid);

    auto *okButton = new QPushButton(tr("OK"));
    // Return in a field presses OK; "Select..." takes it only while it has the keyboard.
    okButton->setDefault(true);
    auto *cancelButton = new QPushButton(tr("Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(group);
    outer->addLayout(buttons);

    connect(selectButton, &QPushButton::clicked, this, &DialogDbExternal::selectDbFile);
    connect(okButton, &QPushButton::clicked, this, &DialogDbExternal::onOk);
    connect(cancelButton, &QPushButton::clicked, this, &DialogDbExternal::reject);
    resize(600, 400);
}

QString DialogDbExternal::getFilePath() const { return m_pathField->text(); }
QString DialogDbExternal::getName() const { return m_nameField->text(); }
QString DialogDbExternal::getDescription() const { return m_descriptionField->toPlainText(); }

void DialogDbExternal::selectDbFile()
{
    const QString file = Seams::getOpenFileName(this, tr("Select database file"), QString(),
                                                tr("Journal Database Files (*.jdb)"));
    // Cancelling keeps the file chosen before.
    if (file.isEmpty())
        return;
    // Any file can be chosen: say at once when it is no journal database,
    // or another writer's (whose name and description it would show).
    if (const QString why = gpMaster ? gpMaster->whyAnotherWritersJournal(file) : QString(); !why.isEmpty()) {
        Seams::messageBox({this, QMessageBox::Warning, tr("Another Writer's journal"),
                           tr("The file \"%1\" cannot be added.").arg(Seams::elided(QFileInfo(file).fileName())), why,
                           QMessageBox::Close, QMessageBox::NoButton});
        return;
    }
    if (const QString why = JournalFile::whyUnusable(file); !why.isEmpty()) {
        Seams::messageBox({this, QMessageBox::Warning, tr("Not a journal database"),
                           tr("The file \"%1\" is not a journal database that can be added.")
                               .arg(Seams::elided(QFileInfo(file).fileName())),
                           why, QMessageBox::Close, QMessageBox::NoButton});
        return;
    }
    m_pathField->setText(file);
    Notices::dismiss(this, QLatin1String(kNoFileNotice));
    QString name;
    QString description;
    readDbInfo(file, &name, &description);
    // What the writer typed stays; what a file filled in follows the file.
    if (m_nameField->text().isEmpty() || m_nameField->text() == m_nameFromFile) {
        m_nameField->setText(name);
        m_nameFromFile = name;
    }
    if (m_descriptionField->toPlainText().isEmpty() || m_descriptionField->toPlainText() == m_descriptionFromFile) {
        m_descriptionField->setPlainText(description);
        m_descriptionFromFile = m_descriptionField->toPlainText();
    }
}

void DialogDbExternal::onOk()
{
    if (getFilePath().isEmpty()) {
        Notices::Notice notice;
        notice.key = QLatin1String(kNoFileNotice);
        notice.text = tr("No file was chosen.");
        notice.details = tr("Choose the journal database file to add with \"Select...\".");
        Notices::show(this, notice);
        return;
    }
    if (m_take && !m_take())
        return;
    accept();
}
