#pragma once

class KvBookmark;
class QUrl;
class QWidget;

// Opens a location with the desktop's default application after asking
// "Open <location> ?" (Open / Cancel). Needs no web view: bookmark lists,
// the HTML editor and the library windows share it.
//
// A location can come from anywhere (an imported bookmark file, a page): one
// that names a local program (an executable file, a script or a launcher) is
// never handed to the desktop, which would run it; the writer is told why.
namespace LinkOpener {

// Returns whether the writer chose Open and the desktop opened the location;
// when the desktop cannot open it, the writer is told so.
bool openBookmark(QWidget *parent, const QUrl &url);
// A bookmark without a location (or none) asks nothing and opens nothing.
bool openBookmark(QWidget *parent, const KvBookmark *bookmark);

// Whether the location names a local file that the desktop would run. A
// location without a scheme is taken as a file path, as the desktop does.
bool namesProgram(const QUrl &url);

} // namespace LinkOpener
