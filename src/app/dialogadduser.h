#pragma once
#include <QDialog>
#include <memory>

class KvDbInfo;
class KvUser;
struct PasswordForm;

// Creates a new writer: name, password twice and a hint. The writer's first
// journal database is a copy of the installed "Basic Database".
class DialogAddUser : public QDialog
{
    Q_OBJECT
public:
    explicit DialogAddUser(QWidget *parent = nullptr);
    ~DialogAddUser() override;

    QString getName() const;
    QString getPassword() const;
    QString getPasswordHint() const;
    KvDbInfo *getDbSource() const { return m_source; }
    // The writer made by OK; read it only after the dialog was accepted.
    KvUser *getUser() const { return m_user; }

public Q_SLOTS:
    void clickedOk();

private:
    KvDbInfo *m_source = nullptr;
    KvUser *m_user = nullptr;
    std::unique_ptr<PasswordForm> m_form;
};
