#pragma once
// Values of a to-do as the to-do manager's details form compares and stores
// them, and the to-do's details as stored, to put back after a refused save.
#include <QDateTime>
#include <QList>
#include <QString>

class KvCategory;
class KvTag;
class KvTodo;
class KvTodoProject;

// The tags of a to-do: the same when they name the same texts, in any order
// (a tag the tag clean-up deleted and the writer's list renewed by its text
// is still the same tag).
struct TodoTagSet
{
    QList<KvTag *> tags;
    bool operator==(const TodoTagSet &other) const;
};

// The categories of a to-do: the same when they name the same ids, in any
// order (the category chooser hands them back in its own order).
struct TodoCategorySet
{
    QList<KvCategory *> categories;
    bool operator==(const TodoCategorySet &other) const;
};

// A completion time: its stored text, and the time it reads as. The same
// when the texts are (a stored text the program cannot read stays as it is
// until the writer sets a time).
struct TodoCompletion
{
    QString text;
    QDateTime when;
    bool operator==(const TodoCompletion &other) const { return text == other.text; }
};

// A time estimate: its number and the stored text of its unit. One value:
// a change to either part is a change to the estimate ("5 Hours").
struct TodoEstimate
{
    double amount = 0.0;
    QString unitText;
    bool operator==(const TodoEstimate &other) const { return amount == other.amount && unitText == other.unitText; }
};

// The to-do's focus boxes (a row may be in more than one) as flags.
enum TodoFocus { TF_NONE = 0, TF_INBOX = 1, TF_NEXT = 2, TF_SOMEDAY = 4 };
int todoFocusOf(const KvTodo *todo);

// The details of a to-do that the details form writes, as the to-do holds
// them when taken: restore() puts them back after a refused save, so that
// the cache holds the to-do as stored. A unit or completion text that gave
// no unit or time comes back as the unit or time it read as: KvTodo keeps
// such a text only until another is set.
class TodoDetailsTaken
{
public:
    explicit TodoDetailsTaken(KvTodo *todo);
    void restore(KvTodo *todo) const;

private:
    QString m_title;
    QString m_notes;
    QString m_order;
    double m_percent;
    double m_estimate;
    int m_unit;
    QString m_unitText;
    TodoCompletion m_completion;
    bool m_inbox;
    bool m_next;
    bool m_someday;
    bool m_today;
    bool m_trash;
    KvTodoProject *m_project;
    QList<KvTag *> m_tags;
    QList<KvCategory *> m_categories;
};
