#pragma once
#include <QString>

// A journal with something of every kind the windows show, beside the
// generated entries (benchjournal.h): bookmarks in folders, prompts,
// contacts and places with addresses, phones and e-mails, to-dos in every
// box and in projects with schedules of every interval, record templates
// with fields of every kind and their records, and the links between them.
namespace WalkJournal {

inline constexpr int kBookmarks = 60; // ids 1 to 60
inline constexpr int kPrompts = 40;   // ids 101 to 140
inline constexpr int kContacts = 40;  // ids 101 to 140
inline constexpr int kPlaces = 30;    // ids 101 to 130
inline constexpr int kTodos = 120;    // ids 1 to 120
inline constexpr int kProjects = 12;  // ids 1 to 12
inline constexpr int kTemplates = 3;  // ids 1 to 3
inline constexpr int kRecords = 150;  // ids 1 to 150

// Adds all of it to the journal at path, whose entries 1 to `entries`
// exist; false when a statement fails.
bool addEveryKind(const QString &path, int entries);

} // namespace WalkJournal
