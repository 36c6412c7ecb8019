#pragma once
// The table that makes the library manager frame (LibraryManagerFrame) into
// the bookmark, contact or place manager: every text of the window and every
// cache operation it needs, one LibraryFrameKind per window kind. The frame
// does the rest the same way for all three; the details area of the chosen
// item is the window's own (LibraryManagerFrame's virtual hooks).
//
// Texts are source texts, translated in the context `className` (the window's
// class name, which also opens every trace line: "In WindowBookmarks::...").
// A text that holds "%1" gets one value through QString::arg.
//
// A window kind supplies, in this order:
//   window       class name, titles, settings group, behaviour flags
//   commands     the twelve actions (text, key, status tip) and which menus
//                and main tool-bar buttons show them; an action in no menu and
//                on no button cannot be triggered, not even by its key
//   panes        folder group, category filter group, item list and item area
//   menus        the item list's context menu
//   libraries    the texts of new, open and delete library (chooser titles)
//   folders      the texts of new root folder, new child folder, delete folder
//   cache        the operations on the kind's libraries, folders and items
//
// The three kinds are in libraryframekinds.cpp. A window built on the frame
// (WindowBookmarks is the example) passes its kind to the frame's constructor
// and implements the details hooks of LibraryManagerFrame.
#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class DialogLibraryChooser;
class KvCollection;
class KvLibrary;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The commands of a library window; every action, menu entry and main tool-bar
// button runs one of them.
enum class LibraryCommand {
    Separator, // a separator in a menu, a gap of 20 pixels on the main tool bar
    CloseWindow,
    DeleteItem,
    DeleteFolder,
    DeleteLibrary,
    ExportItems,
    ImportItems,
    NewItem,
    NewChildFolder,
    NewRootFolder,
    NewLibrary,
    CloseLibrary,
    OpenLibrary,
};

// What a folder or a library holds below it, for the delete questions.
struct LibraryContents
{
    int folders = 0;
    int items = 0;
};

struct LibraryFrameKind
{
    // ---- Window ----
    const char *className = nullptr;              // "WindowBookmarks"
    const char *baseTitle = nullptr;              // without a library: "Bookmark Manager"
    const char *managerPrefix = nullptr;          // with a library: prefix + " '" + name + "' "
    const char *pickerPrefix = nullptr;           // the same in select mode (null: the kind has no select mode)
    const char *settingsGroup = nullptr;          // "BookmarkWindow": keys "size" and "pos"
    int *openWindowCounter = nullptr;             // lowered when a counted window closes (null: none)
    bool counterInManagerModeOnly = false;        // pickers leave the counter alone
    bool counterOnlyFalls = false;                // nothing raises the counter: every close lowers it, below 0 too
    bool savesPendingOnClose = false;             // closing the window or the library saves the shown item first
    bool disablesDetailsOnPlainRedisplay = false; // a list redisplay that selects nothing disables the details

    // ---- Commands ----
    struct Action
    {
        LibraryCommand command;
        const char *text;
        QKeySequence::StandardKey standardKey; // QKeySequence::UnknownKey: none
        const char *keys;                      // a fixed key such as "Ctrl+S", or null
        const char *statusTip;
    };
    QList<Action> actions; // in creation order
    struct Menu
    {
        const char *title;
        QList<LibraryCommand> entries; // Separator: a separator
    };
    QList<Menu> menus; // left to right, before "&Tools" and "&Help"
    struct ToolButton
    {
        LibraryCommand command; // Separator: a gap of 20 pixels
        const char *icon;       // below ":/images", such as "/folder_add_32.png"
        const char *toolTip;
        const char *text;
    };
    const char *toolBarTitle = nullptr; // "Bookmarks"
    QList<ToolButton> toolButtons;      // buttons and gaps, left to right

    // ---- Panes ----
    const char *folderHint = nullptr;
    const char *folderHeader = nullptr;
    const char *folderPlusText = nullptr; // the folder tool bar's new child folder action
    const char *folderMinusText = nullptr;
    const char *allCategoriesText = nullptr;
    const char *categoryHint = nullptr;
    const char *categoryHeader = nullptr;
    const char *itemAreaTitle = nullptr; // "Bookmark Area"
    struct Column
    {
        const char *title;
        int width;
    };
    QList<Column> columns; // the item list's visible columns
    const char *listToolBarTitle = nullptr;
    const char *listPlusText = nullptr;
    const char *listMinusText = nullptr;
    const char *favoritesOnlyText = nullptr;
    const char *allItemsTitle = nullptr;  // "All Bookmarks in the '%1' library" (%1: the library name)
    const char *folderTitle = nullptr;    // "Bookmarks in the '%1' folder " (%1: the folder name)
    const char *filteredSuffix = nullptr; // " (Filtered by the Category of '%1') " (%1: the category)
    const char *selectionLabel = nullptr; // select mode: the label before the chosen item's name

    // ---- Item list context menu ----
    const char *listMenuTitle = nullptr;  // "Bookmark List Menu"
    const char *listMenuHeader = nullptr; // "Options for Bookmarks "
    const char *listMenuNewText = nullptr;
    const char *listMenuDeleteText = nullptr;

    // ---- Libraries ----
    const char *newLibraryNameLabel = nullptr;
    const char *newLibraryDescriptionLabel = nullptr;
    const char *newLibraryTitle = nullptr;
    const char *deleteLibraryTitle = nullptr;    // the chooser's title when it asks which library to delete
    const char *deleteLibraryQuestion = nullptr; // followed by the library's name and "' \n\n"
    const char *deleteLibraryNote = nullptr;

    // ---- Folders ----
    const char *rootFolderNameLabel = nullptr;
    const char *rootFolderDescriptionLabel = nullptr;
    const char *rootFolderTitle = nullptr;
    const char *childFolderNameLabel = nullptr;
    const char *childFolderDescriptionLabel = nullptr;
    // Follows "Note that this will PERMANENTLY DELETE THIS FOLDER from the database ".
    const char *folderContentsSentence = nullptr;
    // The items in the delete questions' counts: "1 bookmark", "3 bookmarks".
    const char *itemSingular = nullptr;
    const char *itemPlural = nullptr;

    // ---- Cache operations (all by id; the frame keeps no entity but its library) ----
    std::function<KvLibrary *(int id)> library; // null when the cache has none
    std::function<KvLibrary *()> startupLibrary;
    std::function<bool(int id)> saveStartupLibrary;
    std::function<bool(const QString &name, const QString &description)> createLibrary;
    std::function<bool(int id)> deleteLibrary;
    std::function<KvCollection *(int id)> folder;
    std::function<int(const QString &name, const QString &description, int parentId, int libraryId)> createFolder;
    std::function<bool(int id, const QString &name, const QString &description)> renameFolder;
    std::function<bool(int id, int libraryId)> deleteFolder;
    // Fill the folder tree (returns its top item) and append the item rows.
    std::function<QTreeWidgetItem *(QTreeWidget *tree, int libraryId)> loadFolderTree;
    std::function<int(int libraryId, int folderId, int categoryId, QTreeWidget *list, bool favoritesOnly)> loadItems;
    std::function<LibraryContents(int folderId)> folderContents;   // everything below the folder
    std::function<LibraryContents(int libraryId)> libraryContents; // everything in the library
    // A new chooser of the kind, the library `excludeId` left out.
    std::function<DialogLibraryChooser *(QWidget *parent, int excludeId)> makeChooser;
};

// The values of the three windows.
const LibraryFrameKind &bookmarkFrameKind();
const LibraryFrameKind &contactFrameKind();
const LibraryFrameKind &placeFrameKind();
