#pragma once
// A screen of the size a test asks for, in place of the offscreen platform's
// own (800 x 600): its description is written into the test's temporary
// folder and the offscreen platform pointed at it. Called in main(), after
// TestEnvironment::setUp() and before the application object is made.
#include "testenvironment.h"

#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>

namespace OffscreenScreen {

// False when the description could not be written. A run on another
// platform than the offscreen one is left as it is.
inline bool use(const QSize &pixels)
{
    const QString config = TestEnvironment::newTempPath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QStringLiteral(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                          .arg(pixels.width())
                          .arg(pixels.height())
                          .toUtf8())
               < 0)
        return false;
    file.close();
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    return true;
}

} // namespace OffscreenScreen
