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
// date when it differs. Nothing is ever downloaded.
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

} // namespace TimelineAssets
