#pragma once
// One road for every paste into a box of a form. A multi-line text box
// (QTextEdit, QPlainTextEdit and their subclasses, in every window and
// dialog, made now or later) that takes edits would read pasted HTML with
// Qt's own reader, which opens whatever file a picture, a style sheet or a
// background names, in the program's thread: a FIFO stops the program until
// something writes into it, /dev/zero fills its memory. And it would keep
// what the text of a form never holds: a character for each picture, control
// characters. So every way to paste into such a box
// - the paste keys (Ctrl+V, Shift+Insert; Ctrl+Shift+Insert, the selection),
// - the middle click (the selection, where the window system has one),
// - the Paste of the box's context menu,
// - a drop from another program or from another box,
// puts in what PastedText::fromMimeData() makes of it, at the cursor (at the
// point clicked or dropped on for the mouse), as one step to undo; Qt's own
// paste is never reached. A drag within the box moves its own text, as Qt
// moves it. A command of the program's own that pastes into such a box calls
// paste(), never the box's.
//
// A paste with nothing copied is refused before it comes here (EmptyPaste).
#include <QClipboard>
#include <QObject>

class QMenu;
class QMimeData;
class QPointF;

class FormPaste : public QObject
{
    Q_OBJECT
public:
    // Takes every paste from now on (the application's object starts it).
    static void start();
    // Pastes the clipboard (or the selection) into the box at its cursor, as
    // the paste keys do; false when the box takes no edits or nothing was
    // put in.
    static bool paste(QWidget *box, QClipboard::Mode mode = QClipboard::Clipboard);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FormPaste(QObject *parent);
    // Puts the data in at the cursor, or at the point of the viewport.
    static bool insert(QWidget *box, const QMimeData *data, const QPointF *at = nullptr);
    static void routeMenu(QMenu *menu, QWidget *box);
};
