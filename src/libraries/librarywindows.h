#pragma once

// Registers the windows of the libraries layer with WindowLinks, so that the
// layers below can open them:
//   PromptManager    a prompt manager on its own; argument: none
//   PromptInsert     a prompt manager in insert mode for the asker, which must
//                    be an entry editor (WindowJEdit): the composed prompt goes
//                    to its setPrompt(); argument: none. Null for another asker.
//   BookmarkManager  a bookmark manager with nothing attached; argument: none.
//                    The caller counts it (KvWindowCounts::countWindowBookmarks);
//                    the window lowers the count when it closes.
//   ContactManager   a new contact manager on every request; argument: none
//   PlacesManager    a new place manager on every request; argument: none
//   BookmarkPicker   a bookmark picker for the asker; argument: the asker's
//                    BookmarkDomain as int (not BD_NONE). The chosen bookmark
//                    goes back through the slot the asker declares for its
//                    domain (windowbookmarks.h lists them); a record form sets
//                    the returned window's "recordRow" property.
// Every opener shows the new window and returns it (null when it cannot be
// made). The bookmark lists (ListBookmarks) open their pickers through
// BookmarkPicker too.
void registerLibraryWindows();
