#pragma once
#include "base/noticearea.h"

#include <QMainWindow>

class QAction;
class QMenu;

// The base of every manager and editor window: a top-level main window with
// the shared actions and the "&Tools" and "&Help" menus. A derived window
// calls createBaseActions() while it makes its own actions and
// createBaseMenu() as the last step of its menus.
//
// Its central widget holds the window's notice area above the content a
// derived window gives (setCentralWidget()).
//
// A derived window takes over a shared action by declaring a slot of the
// same name (for instance its own showPatternAnalyst()): every shared action
// goes through dispatchBaseAction(), which calls the most derived slot.
class WindowMain : public QMainWindow
{
    Q_OBJECT
public:
    // Always a top-level window, whatever `parent` is.
    explicit WindowMain(QWidget *parent = nullptr);

    void createBaseActions();
    void createBaseMenu();

    // Sets the window's content below its notice area (NoticeArea), where
    // what the program tells by itself shows, or above it; in place of
    // QMainWindow's.
    void setCentralWidget(QWidget *content, NoticeArea::Place notices = NoticeArea::Place::AboveContent);

public Q_SLOTS:
    void changePassword();
    void showGraphs();
    void showPatternAnalyst();
    void showPreferencesDialog();
    void showRecordTodo();
    void showSearch();
    void showTimeline();

protected:
    // Calls the slot named `slot` (no arguments) of the most derived class;
    // also for tool-bar buttons of derived windows.
    void dispatchBaseAction(const char *slot);

    QMenu *helpMenu = nullptr;
    QMenu *toolsMenu = nullptr;
    QAction *graphsAct = nullptr;
    QAction *changePasswordAct = nullptr;
    QAction *patternAnalystAct = nullptr;
    QAction *preferencesAct = nullptr;
    QAction *searchAct = nullptr;
    QAction *timelineAct = nullptr;
    QAction *todoListAct = nullptr;
};
