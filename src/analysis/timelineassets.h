#pragma once
// The files the timeline page refers to, laid beside "timeline.html":
//   timeline_ajax/, timeline_js/  the timeline widget, copied from the
//                                 installed Debian package libjs-simile-timeline
//   jquery-1.3.2.min.js           jQuery, copied from libjs-jquery under the
//                                 name the page asks for
//   jq-timeline.js, style.css     the page's own script and style sheet, from
//                                 the program's resources (":/timeline/...")
// Files are copied only where they are missing; an existing file is kept,
// except "jq-timeline.js", the program's own code, which is brought up to
// date when it differs. Nothing is ever downloaded. PNG images are laid
// without their colour profile (see withoutColourProfile).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TimelineAssets {

// Where Debian installs web libraries: "/usr/share/javascript".
QString systemScriptsFolder();

// The files, relative to the page's folder, that must exist for the widget to
// draw (one from each source).
QStringList requiredFiles();

// Lays what is missing into `pageFolder` (made when missing), taking the
// widget and jQuery from `systemFolder`. Returns whether every required file
// is there afterwards; when the packages are not installed it lays what it
// can and returns false.
bool install(const QString &pageFolder, const QString &systemFolder = systemScriptsFolder());

// The PNG image `png` without its embedded colour profiles ("iCCP" chunks).
// The widget's bubble images carry a profile that libpng calls incorrect, and
// the web engine's renderer prints a warning to the terminal each time it
// draws one; without the profile the image is drawn in sRGB, as before.
// Bytes that are not a PNG, or whose chunks do not fit, are returned as given.
QByteArray withoutColourProfile(const QByteArray &png);

} // namespace TimelineAssets
