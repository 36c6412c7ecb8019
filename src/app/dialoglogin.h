#pragma once
#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QToolButton;

// The first window: the writer picks or types a writer name and the
// password, or adds a new writer. After a good login start-up shows it again
// as its progress display.
class DialogLogin : public QDialog
{
    Q_OBJECT
public:
    explicit DialogLogin(QWidget *parent = nullptr);

    // The id of the writer named in the writer box (letter case ignored), -1
    // when there is none.
    int getUserLoginId() const;
    // Shows a step of the start-up; returns the value shown before.
    int showProgressValue(int value, const QString &text);

Q_SIGNALS:
    void progressShown(int value, const QString &text);

protected:
    // Return or Enter in the writer box presses the dialog's default button
    // (OK), as in every other field: the editable box would otherwise keep
    // it to take its inline completion or its selected text.
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void addUser();
    void changedLoginName(const QString &name);
    void clickedOk();
    void showPasswordHint();

private:
    void initializeLayout();
    void initializeContent();
    void initializeConnections();
    void showDescription(const QString &description);

    QComboBox *m_writerBox = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QLabel *m_statusLabel = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QTextEdit *m_descriptionBox = nullptr;
    QToolButton *m_addWriterButton = nullptr;
    QToolButton *m_hintButton = nullptr;
};
