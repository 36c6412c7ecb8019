#pragma once
#include <QDialog>
#include <memory>

struct PasswordForm;

// Asks the current writer for the present password and a new one (twice),
// with the password hint as stored, to keep or change. OK checks them and
// stores the new password and what the hint field holds; a change the
// master database refuses says why and keeps the dialog open with the
// fields as typed. An accepted dialog has stored the change.
class DialogChangePassword : public QDialog
{
    Q_OBJECT
public:
    explicit DialogChangePassword(QWidget *parent = nullptr);
    ~DialogChangePassword() override;

    QString getOldPassword() const;
    QString getNewPassword() const;
    QString getNewPasswordHint() const;

public Q_SLOTS:
    void clickedOk();

private:
    std::unique_ptr<PasswordForm> m_form;
};
