#pragma once
#include <QString>

class QDialog;
class QLineEdit;
class QPushButton;

// The form of the add-writer and change-password dialogs: a group box with
// four labelled fields (the second and third masked), a note that passwords
// are case-sensitive, and "OK" and "Cancel" (Cancel rejects the dialog).
struct PasswordForm
{
    struct Labels
    {
        QString first;
        QString password;
        QString confirmation;
        QString hint;
        bool firstMasked;
    };

    PasswordForm(QDialog *dialog, const QString &title, const Labels &labels);

    QLineEdit *first;
    QLineEdit *password;
    QLineEdit *confirmation;
    QLineEdit *hint;
    QPushButton *okButton;
    QPushButton *cancelButton;

    // Shows "Passwords do not match" and returns false unless the password
    // and its confirmation are the same text.
    bool confirmationMatches() const;
};
