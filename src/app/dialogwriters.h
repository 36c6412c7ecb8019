#pragma once
#include <QDialog>

class KvUser;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QTextEdit;

// Shows the writers and, for the chosen one, the login name, description,
// folder and the databases that writer may open. Removing a writer is not
// offered: its button and check box do nothing.
class DialogWriters : public QDialog
{
    Q_OBJECT
public:
    DialogWriters(QWidget *parent, int excludedUid);

public Q_SLOTS:
    bool closeDialog();
    KvUser *getChosenWriter() const;
    void itemDoubleClicked(const QModelIndex &modelIndex);

private Q_SLOTS:
    void writerSelectionChanged();
    void openDatabase();

private:
    int m_excludedUid;
    QListWidget *m_writers;
    QListWidget *m_databases;
    QLineEdit *m_loginField;
    QTextEdit *m_descriptionField;
    QLineEdit *m_folderField;
};
