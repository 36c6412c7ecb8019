#pragma once
// A window goes only once its own dialogs have ended.
//
// Every modal dialog, message box, file or input dialog and context menu of
// the program runs through here. While one waits, the window it belongs to
// (the window of its parent; for one without a parent, the window the writer
// worked in as it was asked) refuses to close: a window deleted when closed
// (WA_DeleteOnClose) would otherwise be deleted inside the dialog's own
// event loop, its children with it, the dialog on the caller's stack among
// them, and the caller would go on in a deleted window once the dialog
// returned.
//
// A close asked meanwhile is kept: the window closes once its last dialog
// has ended and the caller has done with the answer. A quit asked meanwhile
// (QCoreApplication::quit, which closes every window, as a desktop's log-out
// may) first ends the open menus and dialogs as cancelled, as Qt does for
// dialogs; the quit is asked again once every dialog has ended, so the
// program still ends, and what a dialog held was either stored whole before
// or not at all.
#include <QPointer>

class QAction;
class QDialog;
class QMenu;
class QPoint;
class QWidget;

namespace OwnDialogs {

// Runs `dialog` modally (QDialog::exec) while its window waits for it.
int exec(QDialog *dialog);
inline int exec(QDialog &dialog)
{
    return exec(&dialog);
}

// Shows `menu` at `at` (QMenu::exec) while its window waits for it; the
// action chosen, or none.
QAction *exec(QMenu *menu, const QPoint &at);
inline QAction *exec(QMenu &menu, const QPoint &at)
{
    return exec(&menu, at);
}

// The window of `parent` waits while this lives, for a dialog that Qt makes
// and runs itself (QFileDialog::getOpenFileName and the like) with
// `parent` as its parent. The dialog itself, when given, is never taken for
// the window it belongs to.
class Wait
{
public:
    explicit Wait(QWidget *parent, const QWidget *dialog = nullptr);
    ~Wait();
    Wait(const Wait &) = delete;
    Wait &operator=(const Wait &) = delete;

private:
    QPointer<QWidget> m_window;
};

} // namespace OwnDialogs
