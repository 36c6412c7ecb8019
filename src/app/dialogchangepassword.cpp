#include "app/dialogchangepassword.h"
#include "app/appmessages.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "app/passwordform.h"
#include "app/passwordhash.h"
#include "base/notices.h"

#include <QLineEdit>
#include <QPushButton>

DialogChangePassword::DialogChangePassword(QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<PasswordForm>(this, tr("Change Your Password"),
                                            PasswordForm::Labels{tr("Current Password: "), tr("New Password: "),
                                                                 tr("Confirm New Password: "), tr("Password Hint: "),
                                                                 true}))
{
    // The hint is the writer's way back in: it shows as stored, and a change
    // of the password alone keeps it.
    if (KvUser *writer = gpMaster ? gpMaster->getCurrentUser() : nullptr)
        m_form->hint->setText(gpMaster->getPasswordHint(writer->getLoginName()));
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
    if (!gpMaster->utilChangePassword(writer, getNewPassword(), getNewPasswordHint())) {
        // The fields stay as typed, for another try; the dialog says why.
        Notices::saveRefused(this, tr("Your password could not be changed"),
                             AppMessages::masterRefused(gpMaster->lastError())
                                 + tr(" The password and the password hint stay as they were. "));
        return;
    }
    accept();
}
