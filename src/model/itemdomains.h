#pragma once
// Which kind of item a shared list belongs to.

// The items a category list serves; only carried to the category chooser.
enum TopicDomain : int {
    TD_CONTACTS_PLACES = 0,
    TD_JOURNALS = 1, // also the category filters of the manager and timeline windows
    TD_PROMPTS = 2,
    TD_TEMPLATES = 3,
    TD_UNUSED = 4,
    TD_BOOKMARKS = 5,
};

// What a bookmark chosen in the bookmark window is attached to.
enum BookmarkDomain : int {
    BD_JOURNAL = 0,
    BD_PROMPT = 1,
    BD_RECORD = 2,
    BD_NONE = 3, // the bookmark manager opened on its own
    BD_CONTACT = 4,
    BD_PLACE = 5,
};

// The kind of item whose stored bookmarks a bookmark list reads.
enum MainItemType : int {
    MIT_JOURNAL = 1,
    MIT_PROMPT = 2,
};
