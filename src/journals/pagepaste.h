#pragma once
// What reaches a page view (WebEditView) from the clipboard or from another
// program: a paste (the paste keys, the Paste action, the page's context
// menu), the selection pasted by a middle click (QClipboard::Selection, where
// the platform has one) at the point clicked, and a drop from another
// program at the point of the drop. Each reaches the page only as
// PastedHtml makes it, put in by one script of the view's own. And HTML
// that the writer inserts as typed (insertHtml()).
//
// Nothing is put in that would make the page larger than
// WebEditView::maxPageBytes(): the page as it would be after it (what it
// holds now, typing and pastes a moment ago included; the markup as the
// page holds it; measured as PageBytes measures a page) is checked in the
// page itself, before anything changes. A paste refused so is said by
// WebEditView::pasteRefused().
//
// Owned by its view, which it asks for the page and its state.
#include "journals/webeditview.h"

#include <QClipboard>
#include <QPointF>

class QDropEvent;
class QMimeData;

class PagePaste
{
public:
    explicit PagePaste(WebEditView *view);

    // Pastes the clipboard's mode at the selection: its HTML or its text
    // (only its text with plainTextOnly).
    WebEditView::PasteResult paste(bool plainTextOnly, QClipboard::Mode mode);
    // Places the caret at the point (in the view's pixels) and pastes the
    // selection there.
    void pasteSelectionAt(const QPointF &position);
    // Takes a drop from another program that reached `target` (the view or
    // its input widget): true when it is put in, as a paste is, at the
    // point of the drop. A drag within the page stays the engine's: it moves
    // the page's own markup.
    bool takeDrop(QWidget *target, QDropEvent *drop);
    // Inserts the markup at the selection as the engine's insertHTML
    // command does: TooLarge (nothing changed, nothing said) when the page
    // would grow too large; Nothing when the command did nothing.
    WebEditView::PasteResult insertHtml(const QString &markup);

private:
    WebEditView::PasteResult pasteData(const QMimeData *mime, bool plainTextOnly);
    // The page's size now, measured by the page; *ok false without an answer.
    qint64 currentPageBytes(bool *ok);
    // Says that a paste was refused (WebEditView::pasteRefused()).
    WebEditView::PasteResult refuse();
    bool placeCaretAt(const QPointF &position); // false without a page
    // The drop's data is copied first, as it lives only while the drop is
    // delivered.
    void dropAt(const QPointF &position, const QMimeData *mime);
    static QMimeData *copyOfDrop(const QMimeData *mime);

    WebEditView *m_view;
};
