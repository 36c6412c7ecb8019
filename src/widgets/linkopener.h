#pragma once

class KvBookmark;
class QUrl;
class QWidget;

// Opens a location with the desktop's default application after asking
// "Open <location> ?" (Open / Cancel). Needs no web view: bookmark lists,
// the HTML editor and the library windows share it.
namespace LinkOpener {

// Returns whether the writer chose Open (the desktop's own result is not looked at).
bool openBookmark(QWidget *parent, const QUrl &url);
// A bookmark without a location (or none) asks nothing and opens nothing.
bool openBookmark(QWidget *parent, const KvBookmark *bookmark);

} // namespace LinkOpener
