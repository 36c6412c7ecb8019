#pragma once
// Every window, dialog and wizard of the program opens within its screen,
// at any scale (WindowGeometry::fitToScreen as it shows, a wizard at each
// page): one the program sized larger than the room is made as large as the
// room, one lower than its wrapped lines need grows within it, and one
// whose content needs more room than the screen has scrolls (ScrolledForm). The
// dialogs of Qt itself (message boxes, file, colour, font, print dialogs)
// size themselves and are left alone.
#include <QObject>

class ScreenFit : public QObject
{
    Q_OBJECT
public:
    // Fits each window the program shows from now on (the application's
    // object starts it).
    static void start();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScreenFit(QObject *parent);
    // Within the screen at the size it shows at, with its wrapped lines
    // (a wizard at each page).
    static void fit(QWidget *window);
};
