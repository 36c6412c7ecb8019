#include "app/databaseswitch.h"
#include "app/dialoglogin.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>

namespace DatabaseSwitch {

namespace {
int &closingDepth()
{
    static int d = 0;
    return d;
}

// The program's windows: its main windows, dialogs and wizards (menus, tool
// tips and the like are windows of their own too, and belong to a window).
bool isProgramWindow(QWidget *w)
{
    return qobject_cast<QMainWindow *>(w) || qobject_cast<QDialog *>(w);
}
} // namespace

ClosingWindows::ClosingWindows()
{
    ++closingDepth();
}

ClosingWindows::~ClosingWindows()
{
    --closingDepth();
}

bool isClosingWindows()
{
    return closingDepth() > 0;
}

int deleteWindowsLeft(const QList<QWidget *> &staying)
{
    QList<QWidget *> going;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (isProgramWindow(w) && !staying.contains(w) && !qobject_cast<DialogLogin *>(w))
            going.append(w);
    }
    const auto insideOneGoing = [&going](const QWidget *w) {
        for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            if (going.contains(p))
                return true;
        }
        return false;
    };
    QList<QPointer<QWidget>> outermost;
    for (QWidget *w : std::as_const(going)) {
        if (!insideOneGoing(w))
            outermost.append(w);
    }
    // Watched: one window's destructor may take another with it.
    int deleted = 0;
    for (const QPointer<QWidget> &w : std::as_const(outermost)) {
        if (w) {
            delete w.data();
            ++deleted;
        }
    }
    return deleted;
}

} // namespace DatabaseSwitch
