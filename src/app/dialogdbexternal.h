#pragma once
#include <QDialog>

class QLineEdit;
class QTextEdit;

// Lets the writer pick a journal database file from anywhere so that the
// database manager can add a copy of it; offers the name and description
// that the file's `dbinfo` row holds, editable.
class DialogDbExternal : public QDialog
{
    Q_OBJECT
public:
    explicit DialogDbExternal(QWidget *parent = nullptr);

    QString getFilePath() const;
    QString getName() const;
    QString getDescription() const;

public Q_SLOTS:
    void selectDbFile();
    void onOk();

private:
    QLineEdit *m_pathField;
    QLineEdit *m_nameField;
    QTextEdit *m_descriptionField;
};
