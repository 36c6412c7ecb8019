/*
 * Collects the folder, file name and description of an export and hands them out through getters
 * once the dialog is accepted; it writes no file itself. accept() is the gate: it checks the
 * folder first, then the name, and lets the dialog close when neither gives a reason to stay. The
 * folder chooser writes into the same field the writer can type in, so both ways pass the same
 * checks.
 */
#include "journals/dialogexportimport.h"
#include "base/formtextbox.h"
#include "base/seams.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

DialogExportImport::DialogExportImport(QWidget *parent)
    : QDialog(parent)
    , m_infoLabel(new QLabel(this))
    , m_folder(new QLineEdit(this))
    , m_fileName(new QLineEdit(this))
    , m_description(new QTextEdit(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this))
{
    m_infoLabel->setTextFormat(Qt::RichText);
    FormTextBox::tabMovesOn(m_description); // Tab goes on to OK and Cancel
    auto *selectButton = new QPushButton(tr("Select..."), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_infoLabel, 0, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Folder of Export File: "), this), 1, 0, 1, 2);
    grid->addWidget(m_folder, 2, 0, 1, 2);
    grid->addWidget(selectButton, 3, 1, Qt::AlignRight);
    grid->addWidget(new QLabel(tr("Filename of Export File: "), this), 4, 0, 1, 2);
    grid->addWidget(m_fileName, 5, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Description for Export File: "), this), 6, 0, 1, 2);
    grid->addWidget(m_description, 7, 0, 2, 2);
    grid->addWidget(m_buttons, 9, 1, Qt::AlignRight);

    connect(selectButton, &QPushButton::clicked, this, &DialogExportImport::selectFolder);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &DialogExportImport::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_fileName->setText(QStringLiteral("categories.xml"));
}

// Meant to be read after the dialog was accepted; before that the path may be empty or relative.
QString DialogExportImport::getDirectoryPath() const
{
    return m_folder->text();
}

QString DialogExportImport::getFilename() const
{
    return m_fileName->text();
}

QString DialogExportImport::getDescription() const
{
    return m_description->toPlainText();
}

// The chooser starts from the folder already in the field, and a chosen folder is written back as
// an absolute path, which accept() requires.
void DialogExportImport::selectFolder()
{
    const QString chosen = Seams::getExistingDirectory(this, QString(), m_folder->text().trimmed());
    // Cancelled: the folder typed or chosen before stays.
    if (!chosen.isEmpty())
        m_folder->setText(QDir(chosen).absolutePath());
}

// Checks the form of the input and not the disk: a full path to a folder that does not exist
// passes here.
void DialogExportImport::accept()
{
    // Trimmed for the checks, so a field holding just spaces counts as empty.
    const QString folder = m_folder->text().trimmed();
    QString why;
    if (folder.isEmpty())
        why = tr("Type the folder that the export file goes into, or choose one with the Select... button.");
    else if (QDir::isRelativePath(folder))
        why = tr("Type the whole path of the folder, starting with \"/\", or choose one with the Select... button.");
    else if (m_fileName->text().trimmed().isEmpty())
        why = tr("Type a name for the export file, for example categories.xml.");
    // No reason was set, so each check passed.
    if (why.isEmpty()) {
        QDialog::accept();
        return;
    }
    // The dialog stays open and the keyboard goes to the field at fault, the folder first if both
    // are wrong.
    Seams::information(this, windowTitle(), tr("The categories cannot be exported there."), why);
    (folder.isEmpty() || QDir::isRelativePath(folder) ? m_folder : m_fileName)->setFocus(Qt::OtherFocusReason);
}
