#include "app/passwordform.h"
#include "app/appmessages.h"
#include "app/dialogrows.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QLineEdit *lineEdit(const char *objectName, bool masked)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(objectName));
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}
} // namespace

PasswordForm::PasswordForm(QDialog *dialog, const QString &title, const Labels &labels)
    : first(lineEdit("firstField", labels.firstMasked))
    , password(lineEdit("passwordField", true))
    , confirmation(lineEdit("confirmationField", true))
    , hint(lineEdit("hintField", false))
    , okButton(new QPushButton(QDialog::tr("OK")))
    , cancelButton(new QPushButton(QDialog::tr("Cancel")))
{
    dialog->setWindowTitle(title);
    dialog->setMaximumWidth(400);

    auto *buttonBox = new QDialogButtonBox(Qt::Horizontal);
    buttonBox->addButton(okButton, QDialogButtonBox::ActionRole);
    buttonBox->addButton(cancelButton, QDialogButtonBox::ActionRole);

    auto *grid = new QGridLayout;
    DialogRows::addField(grid, 0, labels.first, first);
    DialogRows::addField(grid, 2, labels.password, password);
    grid->addWidget(new QLabel(QStringLiteral("<font size='small'><em>Note: Passwords are case-sensitive</em></font>")),
                    4, 0, 1, 2);
    DialogRows::addField(grid, 5, labels.confirmation, confirmation);
    DialogRows::addField(grid, 7, labels.hint, hint);
    grid->addWidget(buttonBox, 13, 0, 1, 2);
    auto *group = new QGroupBox;
    group->setLayout(grid);
    auto *outer = new QGridLayout(dialog);
    outer->addWidget(group, 0, 0);
    // Made the default once it is in the dialog: only then does the dialog
    // keep it as its default, which Return in a field presses however often
    // Tab has gone round the buttons.
    okButton->setDefault(true);

    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
}

bool PasswordForm::confirmationMatches() const
{
    if (password->text() == confirmation->text())
        return true;
    AppMessages::informRich(
        QStringLiteral("Passwords do not match \n"),
        QStringLiteral("The text that you entered for the <em>Password</em> does not match the text "
                       "that you entered for the <em>Password Confirm</em>. Note that passwords are "
                       "case-sensitive. "));
    return false;
}
