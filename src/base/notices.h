#pragma once
// What the program tells the writer by itself, not as the answer to a
// command they just gave: a save refused after the database's wait, a
// paste refused after the page was measured, the page display stopped and
// shown again, keys that could not be taken, a page that takes long to
// answer. Such a notice is a bar inside the window it concerns (NoticeBar,
// in the window's NoticeArea), never a box: it takes no key unless the
// writer clicks it or moves into it with Tab, so their typing goes on
// undisturbed. A bar goes when the writer closes it or when its matter ends
// (dismiss()); a newer notice of the same key replaces it in place, others
// stack on it, the newest first.
//
// A box (Seams::messageBox) is only the answer to a command of the writer's.
#include <QList>
#include <QString>

#include <functional>

class NoticeBar;
class QWidget;

namespace Notices {

enum class Kind { Information, Warning };

// A button of the bar. Clicking it runs `run`; the bar goes afterwards
// unless `keepsBar`.
struct Action
{
    QString text;
    QString objectName; // how tests and the writer's tools find the button
    std::function<void()> run;
    bool keepsBar = false;
};

struct Notice
{
    QString key; // what it is about: a newer notice of the same key replaces it
    Kind kind = Kind::Warning;
    QString text;    // what happened, one sentence (plain text)
    QString details; // why, and what the writer may do (plain text)
    QList<Action> actions;
    // The bar takes clicks while the program waits for a page, when the
    // windows take no other input (the wait's own bar).
    bool takesInputDuringWaits = false;
};

// Shows the notice in the window of `where` (null: the active window);
// returns its bar, or null when no window can show it (it is then only
// logged).
NoticeBar *show(QWidget *where, const Notice &notice);
// The notice of that key goes from the window of `where`, if it shows.
void dismiss(QWidget *where, const QString &key);
// The bar of that key in the window of `where`; null when none shows.
NoticeBar *shown(QWidget *where, const QString &key);

// A store that was refused (the database did not accept it, after its wait
// for a lock as a rule, or the item went in another window): what the
// writer asked for or the window did by itself was not done, and their
// changes stay in the window. A warning of the key kSaveRefused, which the
// next store of the window that works takes away (saved()).
inline constexpr char kSaveRefused[] = "saveRefused";
NoticeBar *saveRefused(QWidget *where, const QString &text, const QString &details = QString());
void saved(QWidget *where);

// For tests: told of every notice shown (with the window it shows in,
// null when none could show it); empty stops it.
using Watch = std::function<void(QWidget *window, const Notice &notice)>;
void setWatch(Watch watch);

} // namespace Notices
