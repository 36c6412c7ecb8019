#include "base/screenfit.h"

#include "base/widgetkinds.h"
#include "base/windowgeometry.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QColorDialog>
#include <QErrorMessage>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLayout>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <QShowEvent>
#include <QWidget>
#include <QWizard>

namespace {

// Whether the widget is a window or dialog of the program's own.
bool isProgramWindow(const QWidget *widget)
{
    if (!widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    return !WidgetKinds::isButtonBox(widget) && !qobject_cast<const QFileDialog *>(widget)
           && !qobject_cast<const QInputDialog *>(widget) && !qobject_cast<const QProgressDialog *>(widget)
           && !qobject_cast<const QColorDialog *>(widget) && !qobject_cast<const QFontDialog *>(widget)
           && !qobject_cast<const QErrorMessage *>(widget) && !qobject_cast<const QAbstractPrintDialog *>(widget)
           && !qobject_cast<const QPageSetupDialog *>(widget) && !qobject_cast<const QPrintPreviewDialog *>(widget);
}

} // namespace

ScreenFit::ScreenFit(QObject *parent)
    : QObject(parent)
{
}

void ScreenFit::start()
{
    if (!qApp || qApp->findChild<ScreenFit *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new ScreenFit(qApp));
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    // As the program shows it, before the window system maps it (and before
    // a dialog centres itself over its parent at the size it then has);
    // not as the window system shows a minimized one again.
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (isProgramWindow(widget))
            fit(widget);
    }
    return false;
}

void ScreenFit::fit(QWidget *window)
{
    auto *wizard = qobject_cast<QWizard *>(window);
    // A wizard opens as wide as it asks to be where the room allows (Qt
    // opens it at two thirds of the screen's width, narrow on a small one).
    if (wizard && !wizard->property("meridaneFitsPages").toBool()) {
        const int wide = qMin(WindowGeometry::room(wizard).width(), wizard->sizeHint().width());
        if (wide > wizard->width())
            wizard->resize(wide, wizard->height());
    }
    WindowGeometry::fitToScreen(window);
    WindowGeometry::growToWrappedLines(window);
    if (!wizard)
        return;
    // A wizard's size leaves out wrapped lines (of its page's subtitle, of
    // its page): it grows by what its layout lacks at its width. The layout
    // is the one of its widget that holds the pages, not the wizard's own.
    for (const QWidget *inner : wizard->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QLayout *layout = inner->layout();
        if (!layout || !wizard->currentPage() || !inner->isAncestorOf(wizard->currentPage())
            || !layout->hasHeightForWidth())
            continue;
        const int missing = layout->totalMinimumHeightForWidth(inner->width()) - inner->height();
        if (missing > 0) {
            const int needed = wizard->height() + missing;
            WindowGeometry::scrollWhereLarger(wizard, QSize(wizard->minimumWidth(), needed));
            WindowGeometry::growWithinScreen(wizard, needed);
        }
        break;
    }
    // A wizard takes the size of each page it turns to: each page fits too.
    if (!wizard->property("meridaneFitsPages").toBool()) {
        wizard->setProperty("meridaneFitsPages", true);
        // Once the wizard has laid the page out (its layout's request comes first).
        connect(
            wizard, &QWizard::currentIdChanged, wizard,
            [wizard] {
                if (wizard->isVisible())
                    fit(wizard);
            },
            Qt::QueuedConnection);
    }
}
