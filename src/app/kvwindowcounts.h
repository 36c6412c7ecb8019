#pragma once

// Process-wide counters of open windows of a few kinds. The journal manager
// keeps a single bookmark manager open through countWindowBookmarks; the
// database switch resets all but the contact and place counters.
class KvWindowCounts
{
public:
    KvWindowCounts() = delete;

    static int countWindowBookmarks;         // bookmark manager opened on its own
    static int countWindowBookmarksSelect;   // bookmark window in select mode
    static int countWindowContacts;
    static int countWindowMgrArchives;       // record manager
    static int countWindowMgrArchivesSelect;
    static int countWindowMgrJournals;
    static int countWindowMgrJournalsSelect;
    static int countWindowMgrTodos;
    static int countWindowPlaces;
};
