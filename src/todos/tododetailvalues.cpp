#include "todos/tododetailvalues.h"
#include "model/kvcategory.h"
#include "model/kvtag.h"
#include "model/kvtodo.h"

#include <algorithm>

namespace {
// Null items are skipped and duplicates are kept, so texts {b, a, a} give {a, a, b}, which differs
// from {a, b}.
template<class T, class Key>
auto sortedKeys(const QList<T *> &items, Key key)
{
    // The call inside decltype is never evaluated, so an empty list does not pass null to key.
    QList<decltype(key(items.value(0)))> keys;
    for (const T *item : items) {
        if (item)
            keys.append(key(item));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}
} // namespace

bool TodoTagSet::operator==(const TodoTagSet &other) const
{
    const auto text = [](const KvTag *tag) { return tag->getText(); };
    return sortedKeys(tags, text) == sortedKeys(other.tags, text);
}

bool TodoCategorySet::operator==(const TodoCategorySet &other) const
{
    const auto id = [](const KvCategory *category) { return category->getId(); };
    return sortedKeys(categories, id) == sortedKeys(other.categories, id);
}

// A to-do in both Inbox and Someday gives 1 | 4 = 5.
int todoFocusOf(const KvTodo *todo)
{
    return (todo->isInInbox() ? TF_INBOX : TF_NONE) | (todo->isInNext() ? TF_NEXT : TF_NONE)
           | (todo->isInSomeday() ? TF_SOMEDAY : TF_NONE);
}

// The tag and category lists are copied, as restore() empties the to-do's own, but their pointers
// are not owned and must still be valid then.
TodoDetailsTaken::TodoDetailsTaken(KvTodo *todo)
    : m_title(todo->getTitle())
    , m_notes(todo->getNotes())
    , m_order(todo->getOrder())
    , m_percent(todo->getPctComplete())
    , m_estimate(todo->getTimeEstimate())
    , m_unit(todo->getTimeUnit())
    , m_unitText(todo->getTimeUnitText())
    , m_completion{todo->getCompletionText(), todo->getCompletionDate()}
    , m_inbox(todo->isInInbox())
    , m_next(todo->isInNext())
    , m_someday(todo->isInSomeday())
    , m_today(todo->isInToday())
    , m_trash(todo->isInTrash())
    , m_project(todo->getProject())
    , m_tags(*todo->getTags())
    , m_categories(*todo->getCats())
{
}

void TodoDetailsTaken::restore(KvTodo *todo) const
{
    todo->setTitle(m_title);
    todo->setNotes(m_notes);
    todo->setOrder(m_order);
    todo->setPctComplete(m_percent);
    todo->setTimeEstimate(m_estimate);
    // Setting the unit would replace a stored text that reads as no unit, so an unchanged text is
    // left alone. The completion text below is treated likewise.
    if (todo->getTimeUnitText() != m_unitText)
        todo->setTimeUnit(m_unit);
    if (todo->getCompletionText() != m_completion.text)
        todo->setCompletionDate(m_completion.when);
    todo->setInInbox(m_inbox);
    todo->setInNext(m_next);
    todo->setInSomeday(m_someday);
    todo->setInToday(m_today);
    todo->setInTrash(m_trash);
    todo->setProject(m_project);
    todo->clearTags();
    for (KvTag *tag : m_tags)
        todo->addTag(tag);
    todo->clearCats();
    for (KvCategory *category : m_categories)
        todo->addCategory(category);
}
