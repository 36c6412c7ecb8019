#pragma once

class KvTodo;

// The orderings of to-dos for sorting (the printed to-do list): each answers
// whether the first to-do comes before the second, by one key, ascending.
// Each is a strict weak ordering, so any sort may use it: to-dos with equal
// keys are equivalent, a null to-do comes first, a percentage or estimate
// that is not a number comes before every number, and a to-do without a
// project before one with a project.
bool compareTodoTimeEstimate(const KvTodo *a, const KvTodo *b); // as durations (TodoBoxes::estimateMinutes)
bool compareTodoPctDone(const KvTodo *a, const KvTodo *b);
bool compareTodoOrder(const KvTodo *a, const KvTodo *b);   // order texts by UTF-16 code units
bool compareTodoName(const KvTodo *a, const KvTodo *b);    // titles, the same way
bool compareTodoProject(const KvTodo *a, const KvTodo *b); // the project's own name, the same way
