#pragma once
// What a refused store tells the writer: what was not done and why. It is a
// bar (Notices::saveRefused) where the writer works, never a box: the store
// may have waited for the database first, and the writer typed on meanwhile.
// A command that brings its dialog back with the writer's texts after a
// refusal shows it inside that dialog, not behind it in the window.
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

struct Refusal
{
    QString text;    // what was not done, one sentence
    QString details; // why, and what the writer may do

    bool isEmpty() const { return text.isEmpty(); }
    // Shows it in the window (or dialog) of `where`; an empty one shows nothing.
    void showIn(QWidget *where) const;
};

// While it lives, the refusal shows inside the first dialog that opens over
// the window of `parent` (a dialog that a seam shows, as the name box). If
// none opened by the time it goes (the answer came without one), the window
// of `parent` shows it then, so that it is never lost.
class RefusalInNextDialog : public QObject
{
public:
    RefusalInNextDialog(QWidget *parent, const Refusal &refusal);
    ~RefusalInNextDialog() override;
    RefusalInNextDialog(const RefusalInNextDialog &) = delete;
    RefusalInNextDialog &operator=(const RefusalInNextDialog &) = delete;

    // Asks for a text (Seams::getText) in a box that shows the refusal of
    // the last try, if any; false when cancelled.
    static bool getText(QWidget *parent, const Refusal &refusal, const QString &title, const QString &label,
                        const QString &offered, QString *answer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_parent;
    Refusal m_refusal;
};
