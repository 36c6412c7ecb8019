#pragma once
// A paste with nothing copied takes nothing. On X, while no program owns the
// clipboard (after a restart, or once the program that copied has ended),
// the window system gives the program a clipboard that holds no format at
// all, and a multi-line text box (QTextEdit, QPlainTextEdit and their
// subclasses) that is asked to paste such a clipboard ends the program. So,
// in every such box that takes edits, in every window and dialog, made now
// or later:
// - the paste keys (Ctrl+V, Shift+Insert; Ctrl+Shift+Insert, which pastes
//   the selection) and the middle click (the selection) do nothing when what
//   they would paste holds nothing;
// - the Paste of the box's context menu is disabled while the clipboard
//   holds nothing, also when it empties while the menu is open;
// - a drag that brings no data is refused, and its drop takes nothing.
// Each box stays as it was. A command of the program's own that pastes into
// such a box asks hasData() first.
#include <QClipboard>
#include <QObject>

class QMenu;

class EmptyPaste : public QObject
{
    Q_OBJECT
public:
    // Guards every paste from now on (the application's object starts it).
    static void start();
    // Whether the clipboard (or the selection) holds something to paste:
    // data in at least one format.
    static bool hasData(QClipboard::Mode mode = QClipboard::Clipboard);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EmptyPaste(QObject *parent);
    static void guardMenu(QMenu *menu);
};
