#pragma once
#include <QDialog>

#include <functional>
#include <utility>

class QLineEdit;
class QTextEdit;

// Lets the writer pick a journal database file from anywhere so that the
// database manager can add a copy of it; offers the name and description
// that the file's `dbinfo` row holds, editable. OK hands the choices to the
// taker the opener set: when it refuses them (it says why), the dialog stays
// with them, so that the writer can change the name and try again.
class DialogDbExternal : public QDialog
{
    Q_OBJECT
public:
    explicit DialogDbExternal(QWidget *parent = nullptr);

    QString getFilePath() const;
    QString getName() const;
    QString getDescription() const;
    // What OK does with the choices: true when they were taken (the dialog
    // then closes), false to keep the dialog open with them. Without one, OK
    // closes the dialog.
    void setTaker(std::function<bool()> take) { m_take = std::move(take); }

public Q_SLOTS:
    void selectDbFile();
    void onOk();

private:
    QLineEdit *m_pathField;
    QLineEdit *m_nameField;
    QTextEdit *m_descriptionField;
    std::function<bool()> m_take;
};
