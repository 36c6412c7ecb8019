// The values of the three windows built on the library manager frame: the
// bookmark manager, the contact manager and the place manager.
#include "app/kvwindowcounts.h"
#include "libraries/dialoglibrarychooser.h"
#include "libraries/librarycounts.h"
#include "libraries/libraryframekind.h"
#include "model/kvbookmark.h"
#include "model/kvcontact.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvplace.h"
#include "storage/kvdbbuffer.h"

#include <QCoreApplication>

namespace {

using C = LibraryCommand;

// The cache's members for one kind of library.
template<class Library, class Collection, class Chooser>
struct CacheMembers
{
    // Pointers to members of KvDbBuffer, tied to no object: they are called through gpBuf. None of
    // the eleven has an initial value, so a builder must assign every one before it calls setInto,
    // or a garbage pointer would be called later.
    Library *(KvDbBuffer::*library)(int);
    Library *(KvDbBuffer::*startupLibrary)();
    bool (KvDbBuffer::*saveStartupLibrary)(int);
    // Gives the new library itself; setInto reduces this to a bool for the frame.
    Library *(KvDbBuffer::*createLibrary)(const QString &, const QString &);
    bool (KvDbBuffer::*deleteLibrary)(int);
    Collection *(KvDbBuffer::*folder)(int);
    int (KvDbBuffer::*createFolder)(const QString &, const QString &, int, int);
    bool (KvDbBuffer::*renameFolder)(int, const QString &, const QString &);
    // Takes the library object where the frame has only an id, as do the two load members below;
    // setInto looks the object up in between.
    bool (KvDbBuffer::*deleteFolder)(int, Library *);
    QTreeWidgetItem *(KvDbBuffer::*loadFolderTree)(QTreeWidget *, Library *);
    int (KvDbBuffer::*loadItems)(Library *, int, int, QTreeWidget *, bool);

    // Fills the fourteen functions of the kind. Thirteen are lambdas over the eleven pointers,
    // because the two count functions reuse `folder` and `library`; the last, makeChooser, needs
    // only the type Chooser. The lambdas hide the typed classes, so the frame sees KvLibrary,
    // KvCollection and ids.
    void setInto(LibraryFrameKind &k) const
    {
        // The lambdas capture this copy by value. They outlive the CacheMembers object, which is a
        // local of the builder function, so capturing `this` would leave them with a dangling
        // pointer.
        const CacheMembers m = *this;
        // gpBuf is read at each call and not when the kind is built, so the kind follows a change
        // of gpBuf. It must not be null at the call; the frame tests it before it asks for a
        // library. The return type turns the typed pointer into the base class, which needs the
        // full class definition from the model headers.
        k.library = [m](int id) -> KvLibrary * { return (gpBuf->*m.library)(id); };
        k.startupLibrary = [m]() -> KvLibrary * { return (gpBuf->*m.startupLibrary)(); };
        k.saveStartupLibrary = [m](int id) { return (gpBuf->*m.saveStartupLibrary)(id); };
        k.createLibrary = [m](const QString &name, const QString &description) {
            // Only success or failure gets out: the frame does not learn the new library's id from
            // this call.
            return (gpBuf->*m.createLibrary)(name, description) != nullptr;
        };
        k.deleteLibrary = [m](int id) { return (gpBuf->*m.deleteLibrary)(id); };
        // Ids of 0 and below give null without asking the cache. The frame calls this for every
        // row of the folder tree, and the top row carries the id 0: id 0 gives null, id 7 asks the
        // cache for folder 7.
        k.folder = [m](int id) -> KvCollection * { return id > 0 ? (gpBuf->*m.folder)(id) : nullptr; };
        // Both ids are plain ints and so are both parameters of the member: parent first, then
        // library. Swapped, they would still compile. The int result is handed on unchanged.
        k.createFolder = [m](const QString &name, const QString &description, int parentId, int libraryId) {
            return (gpBuf->*m.createFolder)(name, description, parentId, libraryId);
        };
        k.renameFolder = [m](int id, const QString &name, const QString &description) {
            return (gpBuf->*m.renameFolder)(id, name, description);
        };
        // The library is looked up by its id at the time of the call, so the cache works on its
        // present object even after a reload. A lookup that finds nothing passes null on, so the
        // caller makes sure first that the library is still there.
        k.deleteFolder = [m](int id, int libraryId) {
            return (gpBuf->*m.deleteFolder)(id, (gpBuf->*m.library)(libraryId));
        };
        k.loadFolderTree = [m](QTreeWidget *tree, int libraryId) {
            return (gpBuf->*m.loadFolderTree)(tree, (gpBuf->*m.library)(libraryId));
        };
        // The frame clears the list before this call and passes 0 for "no restriction": library 3,
        // folder 0, category 5 asks for the items of category 5 in the whole of library 3. With
        // the box for all categories checked, the category is 0 as well.
        k.loadItems = [m](int libraryId, int folderId, int categoryId, QTreeWidget *list, bool favoritesOnly) {
            return (gpBuf->*m.loadItems)((gpBuf->*m.library)(libraryId), folderId, categoryId, list, favoritesOnly);
        };
        // Asks the cache directly, without the guard that k.folder has for ids of 0 and below:
        // meant for the id of a real folder, not for the tree's top row.
        k.folderContents = [m](int id) { return LibraryCounts::ofFolder((gpBuf->*m.folder)(id)); };
        k.libraryContents = [m](int id) { return LibraryCounts::ofLibrary((gpBuf->*m.library)(id)); };
        // Captures nothing, since the type Chooser says it all. Each call makes a new dialog, and
        // the kind keeps no pointer to it.
        k.makeChooser = [](QWidget *parent, int excludeId) -> DialogLibraryChooser * {
            return new Chooser(parent, excludeId);
        };
    }
};

// Builds the bookmark kind: texts and flags first, then the cache functions. Flags not set here
// keep their default of false, so this window closes without saving the shown item first, and its
// counter is never lowered below zero.
LibraryFrameKind makeBookmarkKind()
{
// Expands to the bare source text; the translation happens later, when LibraryManagerFrame::text
// looks the text up in the context className. The context named here must therefore equal
// k.className, or the lookup finds nothing and the source text is shown.
#define T(text) QT_TRANSLATE_NOOP("WindowBookmarks", text)
    LibraryFrameKind k;
    k.className = "WindowBookmarks";
    k.baseTitle = T("Bookmark Manager");
    k.managerPrefix = T("Bookmark Manager for library: ");
    // This prefix is what permits select mode: the frame's constructor ignores a request for it
    // when the prefix is null, as it is in the other two kinds.
    k.pickerPrefix = T("Select a Bookmark from the library: ");
    // The window's size and position are restored from and saved to this group. Under another name
    // the stored values would no longer be found, and a name shared with another kind would make
    // the two windows overwrite each other's place.
    k.settingsGroup = "BookmarkWindow";
    k.openWindowCounter = &KvWindowCounts::countWindowBookmarks;
    // With the counter at 2, closing a manager window leaves 1, while closing a picker leaves 2.
    // At 0 it stays 0, since counterOnlyFalls is not set.
    k.counterInManagerModeOnly = true;

    const auto none = QKeySequence::UnknownKey;
    // The frame stores the actions by command, so each command may stand here once. A standard key
    // wins over a fixed one: `keys` is read only where standardKey is UnknownKey.
    k.actions = {
        {C::CloseWindow, T("Close &Window"), none, nullptr, T("Close this bookmarks window")},
        {C::DeleteItem, T("&Delete Bookmark..."), none, nullptr, T("Delete a bookmark")},
        {C::DeleteFolder, T("&Delete Bookmark Folder..."), none, nullptr, T("Delete the selected bookmark folder")},
        {C::DeleteLibrary, T("&Delete Bookmark Library..."), none, nullptr, T("Delete a bookmark library")},
        {C::ExportItems, T("&Export Bookmarks"), none, "Ctrl+S", ""},
        {C::ImportItems, T("&Import Bookmarks"), none, "Ctrl+I", T("Import bookmarks from a file")},
        {C::NewItem, T("&New Bookmark..."), QKeySequence::New, nullptr, T("Create a new bookmark")},
        {C::NewChildFolder, T("New Bookmark &Child Folder..."), none, nullptr,
         T("Create a new bookmark folder that is a child of the currently selected folder")},
        {C::NewRootFolder, T("New Bookmark &Root Folder..."), none, nullptr,
         T("Create a new bookmark folder at the root level")},
        {C::NewLibrary, T("&New Bookmark Library"), none, nullptr, T("Create a new blank bookmark library")},
        {C::OpenLibrary, T("&Open Bookmark Library"), none, nullptr,
         T("Load a bookmark library into the bookmark manager")},
        {C::CloseLibrary, T("&Close Bookmark Library"), none, nullptr, T("Close the current bookmark library")},
    };
    k.menus = {
        {T("&File"),
         {C::NewLibrary, C::OpenLibrary, C::CloseLibrary, C::DeleteLibrary, C::Separator, C::ImportItems,
          C::ExportItems, C::Separator, C::CloseWindow}},
        {T("F&olders"), {C::NewRootFolder, C::NewChildFolder, C::DeleteFolder}},
        {T("&Bookmarks"), {C::NewItem, C::DeleteItem}},
    };
    k.toolBarTitle = T("Bookmarks");
    // The buttons run their command directly and not through the action, so they carry no
    // shortcut. For a separator only the command is read, which is why its texts may be null; two
    // in a row make a gap of 40 pixels.
    k.toolButtons = {
        {C::OpenLibrary, "/folder_open_bookmark.png", T("Open a Bookmark Library"), T("Open \nLibrary")},
        {C::Separator, nullptr, nullptr, nullptr},
        {C::NewRootFolder, "/folder_add_32.png", T("Create a new bookmark folder at the root level"),
         T("New Root\nFolder")},
        {C::NewChildFolder, "/folder_down_32.png",
         T("Create a new bookmark folder that is a child of the currently selected folder"), T("New Child\nFolder")},
        {C::DeleteFolder, "/folder_remove_32.png", T("Delete the selected bookmark folder"), T("Delete \nFolder")},
        {C::Separator, nullptr, nullptr, nullptr},
        {C::Separator, nullptr, nullptr, nullptr},
        {C::NewItem, "/world_add_32.png", T("Create a new bookmark"), T("New \nBookmark")},
        {C::DeleteItem, "/world_remove_32.png", T("Delete a bookmark"), T("Delete \nBookmark")},
    };

    k.folderHint = T("<font size='very-small'>Select a folder to show its contents in the Bookmark Area</font>");
    k.folderHeader = T("Bookmark Folders");
    k.folderPlusText = T("Create a child folder of the selected bookmark folder");
    k.folderMinusText = T("Delete the selected folder");
    k.allCategoriesText = T(" Show Bookmarks for All Categories ");
    // The compiler joins the two literals into one text, and the whole of it is the key for the
    // translation: a change in either part needs a new translation.
    k.categoryHint = T("<font size='very-small'>Select a category to filter bookmarks shown in the Bookmark Area. "
                       "This filters only bookmarks, not folders. </font>");
    k.categoryHeader = T("Filter Bookmarks by a Category");
    k.itemAreaTitle = T("Bookmark Area");
    // The position in this list is the column number, so the cache's loader must fill its rows in
    // the same order. The frame reads the item's id from column 3, just behind these three: a
    // fourth visible column would show the ids. The list is sorted by column 0.
    k.columns = {{T("Name"), 200}, {T("Folder"), 150}, {T("Location"), 150}};
    k.listToolBarTitle = T("Bookmark ToolBar");
    k.listPlusText = T("Create a new bookmark");
    k.listMinusText = T("Delete the selected bookmark or folder");
    k.favoritesOnlyText = T("Display only favorite bookmarks");
    k.allItemsTitle = T("All Bookmarks in the '%1' library");
    // The suffix for a category is appended to this title or to the one above. Folder "Work" and
    // category "News" give "Bookmarks in the 'Work' folder  (Filtered by the Category of 'News')
    // ", with two spaces where the parts meet.
    k.folderTitle = T("Bookmarks in the '%1' folder ");
    k.filteredSuffix = T(" (Filtered by the Category of '%1') ");
    k.selectionLabel = T("Selected Bookmark:");
    k.listMenuTitle = T("Bookmark List Menu");
    k.listMenuHeader = T("Options for Bookmarks ");
    k.listMenuNewText = T("New Bookmark...");
    k.listMenuDeleteText = T("Delete Bookmark...");

    k.newLibraryNameLabel = T("Name of New Bookmark Library:");
    k.newLibraryDescriptionLabel = T("Description of New Bookmark Library:");
    k.newLibraryTitle = T("Create a New Bookmark Library");
    k.deleteLibraryTitle = T("Delete a Bookmark Library");
    k.deleteLibraryQuestion = T("Are you sure that you want to delete the bookmark library entitled : \n\n'");
    k.deleteLibraryNote = T("Note that this will permanently delete this bookmark library from the database. ");
    k.rootFolderNameLabel = T("Name of New Bookmark Folder:");
    k.rootFolderDescriptionLabel = T("Description of New Bookmark Folder:");
    k.rootFolderTitle = T("Create a New Root Folder ");
    k.childFolderNameLabel = T("Name of New Bookmark Folder:");
    k.childFolderDescriptionLabel = T("Description of New Bookmark Folder:");
    k.folderContentsSentence = T("and ALL OF ITS CHILD FOLDERS and ALL OF THE BOOKMARKS IN THESE FOLDERS.  ");
    // The frame also puts this word into its own sentences, such as "The new bookmark could not be
    // stored.", so it must be lower case and without an article.
    k.itemSingular = T("bookmark");
    k.itemPlural = T("bookmarks");
#undef T
    // The template arguments let the compiler refuse most mix-ups, such as a contact library's
    // getter in this table. It cannot tell members of equal type apart: saveStartupLibrary and
    // deleteLibrary both take an int and return a bool, so a swap of these two would compile and
    // delete libraries.
    CacheMembers<KvLibraryBookmark, KvCollectionBookmark, DialogBookmarkLibraries> m;
    m.library = &KvDbBuffer::getBookmarkLibrary;
    m.startupLibrary = &KvDbBuffer::getStartupBookmarkLibrary;
    m.saveStartupLibrary = &KvDbBuffer::saveStartupBookmarkLibrary;
    m.createLibrary = &KvDbBuffer::createBookmarkLibrary;
    m.deleteLibrary = &KvDbBuffer::deleteBookmarkLibrary;
    m.folder = &KvDbBuffer::getBookmarkCollection;
    m.createFolder = &KvDbBuffer::createBookmarkCollection;
    m.renameFolder = &KvDbBuffer::renameBookmarkCollection;
    m.deleteFolder = &KvDbBuffer::deleteBookmarkFolder;
    m.loadFolderTree = &KvDbBuffer::loadBookmarkFolderTree;
    m.loadItems = &KvDbBuffer::loadBookmarkTree;
    // Comes after the last assignment, because setInto copies the pointers as they are now; a
    // later change to `m` would not reach the kind.
    m.setInto(k);
    return k;
}

// Builds the contact kind. It leaves pickerPrefix and selectionLabel null, so this window always
// opens as a manager, even when select mode is asked for.
LibraryFrameKind makeContactKind()
{
#define T(text) QT_TRANSLATE_NOOP("WindowContacts", text)
    LibraryFrameKind k;
    k.className = "WindowContacts";
    k.baseTitle = T("Contact Manager");
    k.managerPrefix = T("Contacts Manager for library: ");
    k.settingsGroup = "WindowMgrContacts";
    k.openWindowCounter = &KvWindowCounts::countWindowContacts;
    // Closing lowers the counter without the test for a value above zero: from 0 it goes to -1. It
    // is therefore no count of the open windows.
    k.counterOnlyFalls = true;
    // On closing, the frame first tries to store the shown item's changes; if the database refuses
    // them, the close event is ignored and the window stays open with the changes.
    k.savesPendingOnClose = true;
    // Matters for a change of category: the list is filled again with nothing chosen, and the
    // details of the item shown before are disabled. After a change of folder the frame disables
    // them for every kind.
    k.disablesDetailsOnPlainRedisplay = true;

    const auto none = QKeySequence::UnknownKey;
    // A null status tip, as in the two exchange entries, makes the frame skip setting one.
    k.actions = {
        {C::CloseWindow, T("Close &Window"), none, nullptr, T("Close this contact manager window")},
        {C::DeleteItem, T("&Delete Contact..."), none, nullptr,
         T("Delete information about a contact from the library")},
        {C::DeleteFolder, T("&Delete Contact Folder..."), none, nullptr, T("Delete a contact folder from the library")},
        {C::DeleteLibrary, T("&Delete Contact Library..."), none, nullptr, T("Delete an entire contact library")},
        {C::ExportItems, T("&Export Contacts"), none, "Ctrl+S", nullptr},
        {C::ImportItems, T("&Import Contacts"), none, "Ctrl+I", nullptr},
        {C::NewItem, T("&New Contact..."), QKeySequence::New, nullptr, T("Create a new contact")},
        {C::NewChildFolder, T("New Contact &Child Folder..."), none, nullptr,
         T("Create a new folder that is a child of the currently selected folder")},
        {C::NewRootFolder, T("New Contact &Root Folder..."), none, nullptr,
         T("Create a new contact folder at the root level")},
        {C::NewLibrary, T("&New Library for Contacts"), none, nullptr, T("Create a new blank contact library")},
        {C::CloseLibrary, T("&Close Contact Library"), none, nullptr, T("Close the currently loaded library")},
        {C::OpenLibrary, T("&Open Contact Library"), none, nullptr,
         T("Load a library with contact information into the contact manager")},
    };
    // The exchange actions are in no menu: the contact manager has none.
    k.menus = {
        {T("&File"), {C::NewLibrary, C::OpenLibrary, C::CloseLibrary, C::DeleteLibrary, C::Separator, C::CloseWindow}},
        {T("F&olders"), {C::NewChildFolder, C::NewRootFolder, C::DeleteFolder}},
        {T("&Contacts"), {C::NewItem, C::DeleteItem}},
    };
    k.toolBarTitle = T("Contacts");
    // The line breaks in the button texts split each label into two lines below the icon.
    k.toolButtons = {
        {C::OpenLibrary, "/folder_open_people.png", T("Open a library with contact information"), T("Open \nLibrary")},
        {C::Separator, nullptr, nullptr, nullptr},
        {C::NewRootFolder, "/folder_add_32.png", T("Create a new contact folder at the root level"),
         T("New Root\nFolder")},
        {C::NewChildFolder, "/folder_down_32.png",
         T("Create a new contact folder that is a child of the currently selected folder"), T("New Child\nFolder")},
        {C::DeleteFolder, "/folder_remove_32.png", T("Delete the selected contact folder"), T("Delete \nFolder")},
        {C::Separator, nullptr, nullptr, nullptr},
        {C::Separator, nullptr, nullptr, nullptr},
        {C::NewItem, "/college_add_32.png", T("Create a new contact"), T("New \nContact")},
        {C::DeleteItem, "/college_remove_32.png", T("Delete the currently selected contact"), T("Delete \nContact")},
    };

    k.folderHint = T("<font size='very-small'>Select a folder to show its contents in the Contact Area</font>");
    k.folderHeader = T("Contact Folders");
    k.folderPlusText = T("Create a child folder of the selected folder");
    k.folderMinusText = T("Delete the selected folder");
    k.allCategoriesText = T(" Show Contacts for All Categories ");
    k.categoryHint =
        T("<font size='very-small'>Select a category to filter contacts shown in the Contact Area. </font>");
    k.categoryHeader = T("Filter Contacts by a Category");
    k.itemAreaTitle = T("Contact Area");
    // Two visible columns, and the id is still read from column 3, so the cache's loader must put
    // it there whatever the number of columns. Sorting by column 0 orders the contacts by first
    // name.
    k.columns = {{T("First Name"), 250}, {T("Last Name"), 200}};
    k.listToolBarTitle = T("Contact ToolBar");
    k.listPlusText = T("Create a new contact");
    k.listMinusText = T("Delete the selected contact");
    k.favoritesOnlyText = T("Display only favorite contacts");
    k.allItemsTitle = T("All Contacts for the '%1' Library");
    k.folderTitle = T("Contacts in the '%1' folder ");
    k.filteredSuffix = T(" (Filtered by Category of '%1') ");
    k.listMenuTitle = T("Contact List Menu");
    k.listMenuHeader = T("Options for Contacts ");
    k.listMenuNewText = T("New Contact...");
    k.listMenuDeleteText = T("Delete Contact...");

    k.newLibraryNameLabel = T("Name of New Library for Contacts:");
    k.newLibraryDescriptionLabel = T("Description of New Library for Contacts:");
    k.newLibraryTitle = T("Create a New Library for Contacts");
    k.deleteLibraryTitle = T("Delete a Contact Library");
    k.deleteLibraryQuestion = T("Are you sure that you want to delete the contact library entitled : \n\n'");
    k.deleteLibraryNote = T("Note that this will PERMANENTLY DELTE this contact library from the database. ");
    k.rootFolderNameLabel = T("Name of New Folder:");
    k.rootFolderDescriptionLabel = T("Description of New Folder:");
    k.rootFolderTitle = T("Create a New Root Folder");
    k.childFolderNameLabel = T("Name of New Contact Folder:");
    k.childFolderDescriptionLabel = T("Description of New Contact Folder:");
    k.folderContentsSentence = T("and ALL OF ITS CHILD FOLDERS and ALL OF THE CONTACTS IN THESE FOLDERS.  ");
    k.itemSingular = T("contact");
    k.itemPlural = T("contacts");
#undef T
    // The same eleven members for contacts. Those without a typed library or folder in their
    // signature, such as the ones that rename or delete by id, would also compile with a bookmark
    // member in their place, so check the names when copying this block.
    CacheMembers<KvLibraryContact, KvCollectionContact, DialogContactLibraries> m;
    m.library = &KvDbBuffer::getContactLibrary;
    m.startupLibrary = &KvDbBuffer::getStartupContactLibrary;
    m.saveStartupLibrary = &KvDbBuffer::saveStartupContactLibrary;
    m.createLibrary = &KvDbBuffer::createContactLibrary;
    m.deleteLibrary = &KvDbBuffer::deleteContactLibrary;
    m.folder = &KvDbBuffer::getContactCollection;
    m.createFolder = &KvDbBuffer::createContactCollection;
    m.renameFolder = &KvDbBuffer::renameContactCollection;
    m.deleteFolder = &KvDbBuffer::deleteContactFolder;
    m.loadFolderTree = &KvDbBuffer::loadContactFolderTree;
    m.loadItems = &KvDbBuffer::loadContactTree;
    m.setInto(k);
    return k;
}

// Builds the place kind. It behaves as the contact kind does: no select mode, the shown item saved
// on closing, and the same three flags set.
LibraryFrameKind makePlaceKind()
{
#define T(text) QT_TRANSLATE_NOOP("WindowPlaces", text)
    LibraryFrameKind k;
    k.className = "WindowPlaces";
    k.baseTitle = T("Manage Information about Places");
    k.managerPrefix = T("Place Manager for library: ");
    k.settingsGroup = "WindowMgrPlaces";
    k.openWindowCounter = &KvWindowCounts::countWindowPlaces;
    k.counterOnlyFalls = true;
    k.savesPendingOnClose = true;
    k.disablesDetailsOnPlainRedisplay = true;

    const auto none = QKeySequence::UnknownKey;
    k.actions = {
        {C::CloseWindow, T("Close &Window"), none, nullptr, T("Close this places window")},
        {C::DeleteItem, T("&Delete Place..."), none, nullptr, T("Delete a place")},
        {C::DeleteFolder, T("&Delete Place Folder..."), none, nullptr, T("Delete a place folder")},
        {C::DeleteLibrary, T("&Delete Place Library..."), none, nullptr, T("Delete a place library")},
        {C::ExportItems, T("&Export Places"), none, "Ctrl+S", ""},
        {C::ImportItems, T("&Import Places"), none, "Ctrl+I", T("Import places from a file")},
        {C::NewItem, T("&New Place..."), QKeySequence::New, nullptr,
         T("Create an new item with information about a place")},
        {C::NewChildFolder, T("New &Child Folder..."), none, nullptr,
         T("Create a new child places folder of the currently selected folder")},
        {C::NewRootFolder, T("New &Root Folder..."), none, nullptr, T("Create a new folder of places")},
        {C::NewLibrary, T("&New Library of Places"), none, nullptr, T("Create a new blank library of places")},
        {C::CloseLibrary, T("&Close Library"), none, nullptr, T("Close the currently loaded library of places")},
        {C::OpenLibrary, T("&Open Library of Places"), none, nullptr,
         T("Load a library of places into the place manager window")},
    };
    k.menus = {
        {T("&File"), {C::NewLibrary, C::OpenLibrary, C::CloseLibrary, C::DeleteLibrary, C::Separator, C::CloseWindow}},
        {T("F&olders"), {C::NewRootFolder, C::NewChildFolder, C::DeleteFolder}},
        {T("&Places"), {C::NewItem, C::DeleteItem}},
    };
    k.toolBarTitle = T("Places");
    k.toolButtons = {
        {C::OpenLibrary, "/folder_open_places.png", T("Open a library of places"), T("Open \nLibrary")},
        {C::Separator, nullptr, nullptr, nullptr},
        {C::NewRootFolder, "/folder_add_32.png", T("Create a new place folder at the root level"),
         T("New Root \nFolder")},
        {C::NewChildFolder, "/folder_down_32.png",
         T("Create a new place folder that is a child of the currently selected folder"), T("New Child \nFolder")},
        {C::DeleteFolder, "/folder_remove_32.png", T("Delete the selected place folder"), T("Delete \nFolder")},
        {C::Separator, nullptr, nullptr, nullptr},
        {C::Separator, nullptr, nullptr, nullptr},
        {C::NewItem, "/school_add_32.png", T("Create a new Place"), T("New \nPlace")},
        {C::DeleteItem, "/school_remove_32.png", T("Delete a Place"), T("Delete \nPlace")},
    };

    k.folderHint = T("<font size='very-small'>Select a folder to show its contents in the Place Area</font>");
    k.folderHeader = T("Place Folders");
    k.folderPlusText = T("Create a child folder of the selected places folder");
    k.folderMinusText = T("Delete the selected folder");
    k.allCategoriesText = T(" Show Places for All Categories ");
    k.categoryHint = T("<font size='very-small'>Select a category to filter places shown in the Place Area. </font>");
    k.categoryHeader = T("Filter Places by a Category");
    k.itemAreaTitle = T("Place Area");
    // The place loader fills column 0 with the name and column 1 with the notes, to match these
    // titles; the id goes to column 3.
    k.columns = {{T("Name"), 250}, {T("Notes"), 200}};
    k.listToolBarTitle = T("Place ToolBar");
    k.listPlusText = T("Create a new place");
    k.listMinusText = T("Delete the selected place");
    k.favoritesOnlyText = T("Display only favorite places");
    k.allItemsTitle = T("All Places for '%1' Library");
    // Used when a folder is chosen; folder id 0 takes the title above, with the library's name. A
    // folder "Town" gives "Places for 'Town' ".
    k.folderTitle = T("Places for '%1' ");
    k.filteredSuffix = T(" (Filtered by Category of '%1') ");
    k.listMenuTitle = T("Places List Menu");
    k.listMenuHeader = T("Options for Places ");
    k.listMenuNewText = T("New Place...");
    k.listMenuDeleteText = T("Delete Place...");

    k.newLibraryNameLabel = T("Name of New Library for Places:");
    k.newLibraryDescriptionLabel = T("Description of New Library for Places:");
    k.newLibraryTitle = T("Create a New Library for Places");
    k.deleteLibraryTitle = T("Delete a Place Library");
    k.deleteLibraryQuestion = T("Are you sure that you want to delete the place library entitled : \n\n'");
    k.deleteLibraryNote = T("Note that this will permanently delete this place library from the database. ");
    k.rootFolderNameLabel = T("Name of New Places Folder:");
    k.rootFolderDescriptionLabel = T("Description of New Places Folder:");
    k.rootFolderTitle = T("Create a New Root Folder");
    k.childFolderNameLabel = T("Name of New Places Folder:");
    k.childFolderDescriptionLabel = T("Description of New Places Folder:");
    k.folderContentsSentence = T("and ALL OF ITS CHILD FOLDERS and ALL OF THE PLACES IN THESE FOLDERS.  ");
    k.itemSingular = T("place");
    k.itemPlural = T("places");
#undef T
    // DialogPlaceLibraries must derive from DialogLibraryChooser and have a constructor that takes
    // a parent and the id to leave out, since setInto returns a new one under the base type.
    CacheMembers<KvLibraryPlace, KvCollectionPlace, DialogPlaceLibraries> m;
    m.library = &KvDbBuffer::getPlaceLibrary;
    m.startupLibrary = &KvDbBuffer::getStartupPlaceLibrary;
    m.saveStartupLibrary = &KvDbBuffer::saveStartupPlaceLibrary;
    m.createLibrary = &KvDbBuffer::createPlaceLibrary;
    m.deleteLibrary = &KvDbBuffer::deletePlaceLibrary;
    m.folder = &KvDbBuffer::getPlaceCollection;
    m.createFolder = &KvDbBuffer::createPlaceCollection;
    m.renameFolder = &KvDbBuffer::renamePlaceCollection;
    m.deleteFolder = &KvDbBuffer::deletePlaceFolder;
    m.loadFolderTree = &KvDbBuffer::loadPlaceFolderTree;
    // The names are close, but this member fills the item list and the one above the folder tree;
    // their signatures differ, so a swap would not compile.
    m.loadItems = &KvDbBuffer::loadPlaceTree;
    m.setInto(k);
    return k;
}

} // namespace

// The kind is built at the first call, and every call gives the same object. The reference stays
// valid until the program ends, so a window may hold it for its whole life.
const LibraryFrameKind &bookmarkFrameKind()
{
    static const LibraryFrameKind kind = makeBookmarkKind();
    return kind;
}

const LibraryFrameKind &contactFrameKind()
{
    // The language makes this initialisation run once, even when two threads arrive together.
    // Building the kind only stores pointers and texts, so it needs no open cache.
    static const LibraryFrameKind kind = makeContactKind();
    return kind;
}

const LibraryFrameKind &placeFrameKind()
{
    // Constant after it is built: the windows share this object, and what changes at run time is
    // reached through it, namely the window counter and the cache behind gpBuf.
    static const LibraryFrameKind kind = makePlaceKind();
    return kind;
}
