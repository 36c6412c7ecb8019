#include "app/dialogchangepassword.h"
#include "app/appmessages.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "app/passwordform.h"
#include "app/passwordhash.h"

#include <QLineEdit>
#include <QPushButton>

DialogChangePassword::DialogChangePassword(QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<PasswordForm>(
          this, tr("Change Your Password"),
          PasswordForm::Labels{tr("Current Password: "), tr("New Password: "), tr("Confirm New Password: "),
                               tr("New Password Hint: "), true}))
{
    connect(m_form->okButton, &QPushButton::clicked, this, &DialogChangePassword::clickedOk);
}

DialogChangePassword::~DialogChangePassword() = default;

QString DialogChangePassword::getOldPassword() const { return m_form->first->text(); }
QString DialogChangePassword::getNewPassword() const { return m_form->password->text(); }
QString DialogChangePassword::getNewPasswordHint() const { return m_form->hint->text(); }

void DialogChangePassword::clickedOk()
{
    KvUser *writer = gpMaster ? gpMaster->getCurrentUser() : nullptr;
    if (!writer)
        return;
    if (!PasswordHash::matches(writer->getPassword(), getOldPassword())) {
        AppMessages::inform(tr("The value for your current password is incorrect \n\n"),
                            tr("Passwords are case-sensitive "), QMessageBox::Ok);
        return;
    }
    if (!m_form->confirmationMatches())
        return;
    accept();
}
