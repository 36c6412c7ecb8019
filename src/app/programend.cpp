#include "app/programend.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace ProgramEnd {

namespace {
// The windows whose closing can end the program, as Qt counts them: a
// dialog or tool window with a parent goes with its parent.
bool countsAsProgramWindow(const QWidget *window)
{
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return window->isWindow() && !window->parentWidget() && window->testAttribute(Qt::WA_QuitOnClose);
    }
}

void endIfNoWindow()
{
    if (!anyWindowShown())
        QCoreApplication::exit(0); // ends every event loop under way, unlike the quit event
}
} // namespace

bool anyWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const QWidget *w) { return w->isVisible() && countsAsProgramWindow(w); });
}

void endWithLastWindow()
{
    static bool connected = false;
    if (std::exchange(connected, true))
        return;
    // After the events of the close: a window shown meanwhile (a database
    // switch closes its windows and opens new ones) keeps the program.
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp,
                     [] { QTimer::singleShot(0, qApp, &endIfNoWindow); });
}

} // namespace ProgramEnd
