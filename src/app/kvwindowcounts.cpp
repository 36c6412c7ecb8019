#include "app/kvwindowcounts.h"

int KvWindowCounts::countWindowBookmarks = 0;
int KvWindowCounts::countWindowBookmarksSelect = 0;
int KvWindowCounts::countWindowContacts = 0;
int KvWindowCounts::countWindowMgrArchives = 0;
int KvWindowCounts::countWindowMgrArchivesSelect = 0;
int KvWindowCounts::countWindowMgrJournals = 0;
int KvWindowCounts::countWindowMgrJournalsSelect = 0;
int KvWindowCounts::countWindowMgrTodos = 0;
int KvWindowCounts::countWindowPlaces = 0;
