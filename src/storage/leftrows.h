#pragma once
#include <QString>

// Rows that still name a deleted item. The program's own deletes take every
// row that names the item, but a journal written by an older version holds
// what that version's deletes left: a contact's phones, e-mails, addresses,
// categories and bookmarks; a place's as well, and its folder's library link;
// the place and contact links of a category or a bookmark; the prompts and
// subcollections of a prompt collection; the values of a field; the units of
// a unit set and what named a unit; the to-do link of a record; the record
// references to an entry, a bookmark or a record. Given the deleted item's
// key again, a new item would take all that as its own.
namespace LeftRows {

// The largest key of `table` that a row of another table (or of its own)
// names for one of its items: 0 when none does (or the table's items are
// named nowhere else), -1 when it cannot be read. Tables and columns that
// the journal lacks name nothing.
int largestKeyNamed(const QString &table);

} // namespace LeftRows
