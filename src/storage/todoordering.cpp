#include "storage/todoordering.h"
#include "model/kvtodo.h"
#include "model/kvtodoproject.h"
#include "model/todoboxes.h"

#include <cmath>
#include <utility>

namespace {
// Strict less-than on keys; `key` turns a to-do into a key with a total order.
template<class Key>
bool lessBy(const KvTodo *a, const KvTodo *b, Key key)
{
    if (!a || !b)
        return !a && b;
    return key(a) < key(b);
}

// Not-a-number first, then the numbers in ascending order.
std::pair<bool, double> numberKey(double value)
{
    return std::isnan(value) ? std::make_pair(false, 0.0) : std::make_pair(true, value);
}
} // namespace

bool compareTodoTimeEstimate(const KvTodo *a, const KvTodo *b)
{
    return lessBy(a, b, [](const KvTodo *t) { return numberKey(TodoBoxes::estimateMinutes(t)); });
}

bool compareTodoPctDone(const KvTodo *a, const KvTodo *b)
{
    return lessBy(a, b, [](const KvTodo *t) { return numberKey(t->getPctComplete()); });
}

bool compareTodoOrder(const KvTodo *a, const KvTodo *b)
{
    return lessBy(a, b, [](const KvTodo *t) { return t->getOrder(); });
}

bool compareTodoName(const KvTodo *a, const KvTodo *b)
{
    return lessBy(a, b, [](const KvTodo *t) { return t->getTitle(); });
}

bool compareTodoProject(const KvTodo *a, const KvTodo *b)
{
    return lessBy(a, b, [](const KvTodo *t) {
        const KvTodoProject *project = t->getProject();
        return project ? std::make_pair(true, project->getName()) : std::make_pair(false, QString());
    });
}
