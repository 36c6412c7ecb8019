#pragma once
#include <QList>
#include <QListWidget>

class KvPrompt;
class QAction;

// The prompts of the prompt library window's chosen subcollection: one row
// per prompt (its text; the id under Qt::UserRole). The cache's loader fills
// the rows; a prompt created in the window comes in through addPrompt.
// Removing a row takes the prompt out of the list only, not out of the library.
class ListPrompts : public QListWidget
{
    Q_OBJECT
public:
    explicit ListPrompts(QWidget *owner);

    // Appends the prompt at its sorted place and makes it current.
    void addPrompt(KvPrompt *prompt);
    void clearAll();

    // The prompts added through addPrompt.
    QList<KvPrompt *> promptList;

public Q_SLOTS:
    // Asks the owner (a prompt library window) for a new prompt.
    void createNewPrompt();
    void removePrompt();
    void itemDoubleClicked(const QModelIndex &index);

private:
    QWidget *m_owner;
    QAction *m_createAct;
    QAction *m_deleteAct;
};
