#include "libraries/librarywindows.h"
#include "journals/windowjedit.h"
#include "journals/windowlinks.h"
#include "libraries/windowbookmarks.h"
#include "libraries/windowcontacts.h"
#include "libraries/windowplaces.h"
#include "libraries/windowprompts.h"
#include "widgets/listbookmarks.h"

namespace {

QWidget *shown(QWidget *window)
{
    window->show();
    return window;
}

bool isPickerDomain(int domain)
{
    switch (domain) {
    case BD_JOURNAL:
    case BD_PROMPT:
    case BD_RECORD:
    case BD_CONTACT:
    case BD_PLACE:
        return true;
    default:
        return false;
    }
}

} // namespace

void registerLibraryWindows()
{
    using WindowLinks::Link;
    WindowLinks::setOpener(Link::PromptManager,
                           [](QWidget *, const QVariant &) { return shown(new WindowPrompts(nullptr)); });
    WindowLinks::setOpener(Link::PromptInsert, [](QWidget *asker, const QVariant &) -> QWidget * {
        auto *editor = qobject_cast<WindowJEdit *>(asker);
        return editor ? shown(new WindowPrompts(editor)) : nullptr;
    });
    WindowLinks::setOpener(Link::BookmarkManager,
                           [](QWidget *asker, const QVariant &) { return shown(new WindowBookmarks(asker, BD_NONE)); });
    WindowLinks::setOpener(Link::ContactManager,
                           [](QWidget *asker, const QVariant &) { return shown(new WindowContacts(asker)); });
    WindowLinks::setOpener(Link::PlacesManager,
                           [](QWidget *asker, const QVariant &) { return shown(new WindowPlaces(asker)); });
    WindowLinks::setOpener(Link::BookmarkPicker, [](QWidget *asker, const QVariant &argument) -> QWidget * {
        bool ok = false;
        const int domain = argument.toInt(&ok);
        if (!ok || !asker || !isPickerDomain(domain))
            return nullptr;
        return shown(new WindowBookmarks(asker, static_cast<BookmarkDomain>(domain)));
    });
    ListBookmarks::setBookmarkPicker([](QWidget *owner, BookmarkDomain domain) {
        WindowLinks::open(WindowLinks::Link::BookmarkPicker, owner, static_cast<int>(domain));
    });
}
