#pragma once
// The place of a window's notices (Notices): a strip above its page or its
// form that holds its bars (NoticeBar), the newest first, and takes no room
// while none shows. Showing or closing a bar moves no keyboard focus. A
// main window whose content the writer works in down to its foot (the
// record manager's form under its lists) has the strip at its foot instead:
// a bar that comes there moves nothing the writer aims at (see Place).
//
// A window that closes takes its bars away with it.
//
// A main window gets its area as its central widget is set (wrap(): the
// base window WindowMain does so for every window derived from it); a dialog
// gets one above its layout when its first notice comes (its layout's menu
// bar place, so no widget of the dialog moves to another parent, which
// would take the keyboard from it).
#include <QList>
#include <QPointer>
#include <QWidget>

#include "base/notices.h"

class NoticeBar;
class QVBoxLayout;

class NoticeArea : public QWidget
{
    Q_OBJECT
public:
    // At most this many bars show; a newer one pushes the oldest out.
    static constexpr int kMaxBars = 4;

    // Where a main window's notice area sits. Above its content, a bar
    // that comes pushes the content down (it gives way from its top). At
    // the content's foot, the window grows by the bar where it is at its
    // least height (the bar takes the new room) and otherwise the content
    // gives way from its foot: what is higher up stays where it is under
    // the writer's pointer.
    enum class Place { AboveContent, BelowContent };

    // A widget that holds a new notice area of `host` above `content` (or
    // below it), to be the host's central widget.
    static QWidget *wrap(QWidget *content, QWidget *host, Place place = Place::AboveContent);
    // The area of `window` (a top-level widget); null when it has none.
    static NoticeArea *of(QWidget *window);
    // The same, made now for a window (a dialog, a wizard) with a layout
    // that has none yet.
    static NoticeArea *madeFor(QWidget *window);

    NoticeArea(QWidget *host, QWidget *parent);
    // The widget whose notices it shows (a window, or a main window inside another).
    QWidget *host() const { return m_host; }

    // Shows the notice: in place of the bar of the same key, or as the newest.
    NoticeBar *show(const Notices::Notice &notice);
    void dismiss(const QString &key);
    NoticeBar *bar(const QString &key) const;
    // The bars shown, the newest first.
    QList<NoticeBar *> bars() const;

    // Above a dialog's layout, the height its bars need at the dialog's
    // width, however narrow the width asked about (see the .cpp file).
    int heightForWidth(int width) const override;
    // Elsewhere (above or below a main window's content), at the least the
    // height its bars need at its width: the content gives way, not a bar.
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void remove(NoticeBar *bar);
    // Whether the area sits in its host's layout's menu bar place (a dialog).
    bool isAboveLayout() const;
    // Above a dialog's layout: grows the dialog, within the screen, to the
    // height its layout needs at its width with the bars shown. Where the
    // screen is too low for the bars and the window's content, the content
    // scrolls (WindowGeometry::scrollWhereLarger).
    void makeRoomInHost();

    QPointer<QWidget> m_host;
    QVBoxLayout *m_layout = nullptr;
};
