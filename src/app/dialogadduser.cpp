#include "app/dialogadduser.h"
#include "app/appmessages.h"
#include "app/kvdbmaster.h"
#include "app/passwordform.h"
#include "base/notices.h"

#include <QLineEdit>
#include <QPushButton>

DialogAddUser::DialogAddUser(QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<PasswordForm>(
          this, tr("Create a New Writer"),
          PasswordForm::Labels{tr("New Writer's Name: "), tr("Password: "), tr("Confirm Password: "),
                               tr("Password Hint: "), false}))
{
    m_source = gpMaster ? gpMaster->getDbInfo(QStringLiteral("Basic Database")) : nullptr;
    connect(m_form->okButton, &QPushButton::clicked, this, &DialogAddUser::clickedOk);
}

DialogAddUser::~DialogAddUser() = default;

QString DialogAddUser::getName() const { return m_form->first->text(); }
QString DialogAddUser::getPassword() const { return m_form->password->text(); }
QString DialogAddUser::getPasswordHint() const { return m_form->hint->text(); }

void DialogAddUser::clickedOk()
{
    // A nameless writer could log in with nothing at all.
    if (!KvDbMaster::isUsableName(getName())) {
        AppMessages::inform(tr("A Writer needs a name \n"),
                            tr("Type the new Writer's name: it cannot be empty or only blanks. "));
        return;
    }
    // Refused before anything is made: its folder could not be.
    if (const QString why = KvDbMaster::whyNameTooLong(getName()); !why.isEmpty()) {
        AppMessages::inform(tr("The Writer's name is too long \n"), why);
        return;
    }
    if (!m_form->confirmationMatches())
        return;
    if (gpMaster->getUser(getName())) {
        AppMessages::inform(tr("A Writer of this name already exists \n"),
                            tr("Writer names are case insensitive "
                               "(for example, you cannot have 2 Writers with names of 'John' and 'JOHN'). "));
        return;
    }
    m_user = gpMaster->createUser(getName(), getPassword(), getPasswordHint(), m_source);
    if (!m_user) {
        // The fields stay as typed, for another try; the dialog names the cause that was met.
        const QString why = gpMaster->lastError();
        Notices::saveRefused(this, tr("The Writer could not be created"),
                             why.isEmpty() ? tr("Nothing was made; the form keeps what you typed. ") : why);
        return;
    }
    accept();
}
