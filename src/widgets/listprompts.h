#pragma once
#include <QList>
#include <QListWidget>

class KvPrompt;
class QAction;

// The prompts of the prompt library window's chosen subcollection: one row
// per prompt (its text; the id under Qt::UserRole). The cache's loader fills
// the rows; a prompt created in the window comes in through addPrompt.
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
    // In a prompt library window: the window's own delete of the chosen
    // prompt (its question, then out of the database). With any other owner:
    // takes the chosen row (current and selected) out of the list only, after
    // a question. Nothing without a chosen row.
    void removePrompt();
    void itemDoubleClicked(const QModelIndex &index);

private:
    QWidget *m_owner;
    QAction *m_createAct;
    QAction *m_deleteAct;
};
