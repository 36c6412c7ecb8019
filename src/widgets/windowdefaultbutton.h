#pragma once
#include <QObject>
#include <QPointer>

class QPushButton;
class QWidget;

// A default button for a window that is not a dialog (Qt gives only dialogs
// one): Return or Enter that no widget of the window takes (typed in its
// list, its preview) presses the button, as OK in a dialog. A push or tool
// button that has the keyboard takes Return for itself, so Return on
// "Cancel" or on a tool bar's button presses that one. The button is drawn
// as the default; it goes with the window.
class WindowDefaultButton : public QObject
{
    Q_OBJECT
public:
    static void set(QWidget *window, QPushButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowDefaultButton(QWidget *window, QPushButton *button);

    QWidget *m_window;
    QPointer<QPushButton> m_button;
};
