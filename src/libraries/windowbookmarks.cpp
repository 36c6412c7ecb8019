// The bookmark window: its details area, the picker's texts by domain and the
// hand-back of the chosen bookmark. The details' own operations are in
// windowbookmarks_details.cpp.
#include "libraries/windowbookmarks.h"
#include "base/formtextbox.h"
#include "base/ownercallback.h"
#include "base/seams.h"
#include "base/tracelog.h"
#include "journals/windowlinks.h"
#include "libraries/librarywizards.h"
#include "model/kvbookmark.h"
#include "storage/kvdbbuffer.h"
#include "ui_bookmarkdetails.h"
#include "widgets/listcategories.h"

#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {

struct DomainTexts
{
    const char *title;
    const char *insertText;
};

// The picker's title (until a library is open) and insert button, by domain.
DomainTexts domainTexts(BookmarkDomain domain)
{
    switch (domain) {
    case BD_JOURNAL:
        return {QT_TRANSLATE_NOOP("WindowBookmarks", "Select a Bookmark for a Journal Entry"),
                QT_TRANSLATE_NOOP("WindowBookmarks", "Add to Journal Entry")};
    case BD_PROMPT:
        return {QT_TRANSLATE_NOOP("WindowBookmarks", "Select a Bookmark for a Prompt"),
                QT_TRANSLATE_NOOP("WindowBookmarks", "Add to Prompt Assocaition")};
    case BD_RECORD:
        return {QT_TRANSLATE_NOOP("WindowBookmarks", "Select a Bookmark for a Record"),
                QT_TRANSLATE_NOOP("WindowBookmarks", "Add to Record Association")};
    case BD_CONTACT:
        return {QT_TRANSLATE_NOOP("WindowBookmarks", "Select a Bookmark for a Contact"),
                QT_TRANSLATE_NOOP("WindowBookmarks", "Add to Contact Association")};
    case BD_PLACE:
        return {QT_TRANSLATE_NOOP("WindowBookmarks", "Select a Bookmark for a Place"),
                QT_TRANSLATE_NOOP("WindowBookmarks", "Add to Place Assocaition")};
    case BD_NONE:
        break;
    }
    return {nullptr, nullptr};
}

} // namespace

WindowBookmarks::WindowBookmarks(QWidget *asker, BookmarkDomain domain)
    : LibraryManagerFrame(bookmarkFrameKind(), domain != BD_NONE)
    , details(std::make_unique<Ui::BookmarkDetails>())
    , m_request(domain != BD_NONE ? asker : nullptr, tr("a bookmark"), tr("The bookmark was not added."))
    , m_domain(domain)
{
    finishConstructor();
}

WindowBookmarks::~WindowBookmarks() = default;

QWidget *WindowBookmarks::createDetailsArea()
{
    auto *group = new QGroupBox(this);
    details->setupUi(group);
    FormTextBox::tabMovesOn(details->descriptionEdit);
    m_categoryList = new ListCategories(this, TD_BOOKMARKS);
    m_categoryList->setObjectName(QStringLiteral("categoryList"));
    m_categoryList->setAlternatingRowColors(true);
    details->categoriesLayout->addWidget(m_categoryList);

    auto *toolBar = new QToolBar(tr("Attributes ToolBar"), details->associationTabs);
    toolBar->setIconSize(smallIconSize());
    auto *gear = new QToolButton(toolBar);
    gear->setIcon(gearIcon());
    gear->setToolTip(tr("Click on Arrow to Get More Commands"));
    gear->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(gear);
    connect(menu->addAction(tr("Modify Category Associations")), &QAction::triggered, m_categoryList,
            &ListCategories::selectCategories);
    gear->setMenu(menu);
    toolBar->addWidget(gear);
    details->attributesToolRow->addWidget(toolBar);

    connect(details->openButton, &QPushButton::clicked, this, &WindowBookmarks::openURL);
    connect(details->saveButton, &QToolButton::clicked, this, qOverload<>(&WindowBookmarks::saveBookmark));

    if (isSelectMode()) {
        const DomainTexts texts = domainTexts(m_domain);
        if (texts.title)
            setWindowTitle(text(texts.title));
        insertButton()->setText(text(texts.insertText));
    }
    return group;
}

void WindowBookmarks::setCategoriesChanged()
{
    m_modified = true;
}

// ---- Hand-back ----

void WindowBookmarks::insertBookmark()
{
    qCDebug(lcLibraries) << "In WindowBookmarks::insertBookmark...";
    // What the writer changed in the details goes with the bookmark; one
    // that another window deleted goes nowhere.
    const bool gone = shownBookmarkWasDeleted();
    if (saveExistingChanges() == PendingSave::Refused)
        return; // the picker stays open with the changes, and hands nothing back
    if (gone) {
        showWhatRemains();
        return;
    }
    KvBookmark *bookmark = m_currentBookmarkId >= 0 ? gpBuf->getBookmark(m_currentBookmarkId) : nullptr;
    if (!bookmark)
        return;
    // Only to the window that asked, still showing what it asked for.
    if (!m_request.mayHandBack(this, windowTitle()))
        return;
    QWidget *asker = m_request.asker();
    const QString askerClass = OwnerCallback::className(asker);
    bool known = false; // the asker is of a class that takes bookmarks of this domain
    const auto hand = [&](std::initializer_list<OwnerCallback::Route> routes, auto... args) {
        known = OwnerCallback::knows(askerClass, routes);
        return OwnerCallback::call(asker, askerClass, routes, args...);
    };
    bool handed = false;
    switch (m_domain) {
    case BD_JOURNAL:
        handed = hand({{"WindowJEdit", "addBookmarkAssociation"}}, bookmark);
        break;
    case BD_PROMPT:
        handed = hand({{"WindowPrompts", "addBookmark"}}, bookmark);
        break;
    case BD_RECORD:
        // The record manager, or a record form of its own (the to-do manager's).
        handed = hand({{"WindowMgrArchives", "addBookmarkAssociation"}, {"TodoTabRecord", "addBookmarkAssociation"}},
                      bookmark, m_recordRow);
        break;
    case BD_CONTACT:
        handed = hand({{"WindowContacts", "addBookmark"}}, bookmark);
        break;
    case BD_PLACE:
        handed = hand({{"WindowPlaces", "addBookmark"}}, bookmark);
        break;
    case BD_NONE:
        break;
    }
    if (handed) {
        close();
        return;
    }
    // The asker no longer shows the item the bookmark was meant for: the
    // picker stays open so the writer can choose one there and try again.
    if (known)
        Seams::information(this, windowTitle(), tr("The bookmark was not added.\n\n"),
                           tr("The window that asked for a bookmark shows nothing that can take it now. "
                              "Choose the item there, then add the bookmark again. "));
}

// ---- Exchange ----

void WindowBookmarks::importBookmarks()
{
    qCDebug(lcLibraries) << "In WindowBookmarks::importBookmarks...";
    LibraryWizards::open(WindowLinks::Link::BookmarkImportWizard, this, tr("Import Bookmarks"));
}

void WindowBookmarks::exportBookmarks()
{
    qCDebug(lcLibraries) << "In WindowBookmarks::exportBookmarks...";
    LibraryWizards::open(WindowLinks::Link::BookmarkExportWizard, this, tr("Export Bookmarks"));
}
