#pragma once
#include <QDialog>

class KvDbInfo;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QTextEdit;

// Lets the writer choose another of the current writer's journal databases
// to open. It changes nothing: the caller reads getChosenDatabase() after an
// accepted run.
class DialogDbSelect : public QDialog
{
    Q_OBJECT
public:
    DialogDbSelect(QWidget *parent, int excludedDbid);

public Q_SLOTS:
    bool closeDialog();
    KvDbInfo *getChosenDatabase() const;
    void itemDoubleClicked(const QModelIndex &modelIndex);

private Q_SLOTS:
    void databaseSelectionChanged();
    void openDatabase();

private:
    int m_excludedDbid;
    QListWidget *m_list;
    QLineEdit *m_nameField;
    QTextEdit *m_descriptionField;
    QLineEdit *m_fileField;
    QLineEdit *m_openField;
};
