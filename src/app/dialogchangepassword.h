#pragma once
#include <QDialog>
#include <memory>

struct PasswordForm;

// Asks the current writer for the present password and a new one (twice)
// with a new hint. Checks them and stores nothing: the base window's
// changePassword() stores what an accepted dialog hands back.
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
