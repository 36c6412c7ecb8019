#pragma once
// A choice one window asks another for and gets back later: the bookmark
// picker, the prompt manager in insert mode, the journal and record managers
// in select mode and the entry chooser hand what the writer chose to the
// window that opened them. Meanwhile that window may have closed (windows are
// hidden, not destroyed, and a closed entry editor shows the next entry
// opened), may show another item (another contact, record or prompt), its
// item may have been deleted in another window, or the journal database may
// have been switched. The window that offers the choice keeps a
// ChoiceRequest made when it opened and asks it before handing anything
// back: the choice goes only to the same window, still open, in the same
// database, still showing the item it asked for; otherwise the writer is told
// why and nothing is handed.
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// What an asking window shows that a choice would go into. A window that
// shows no such item (a wizard page) need not offer it: then only its closing
// and the database count.
class ChoiceAsker
{
public:
    struct Target
    {
        // The cache's object shown (an unsaved one before its first save);
        // null when the window shows none.
        const void *object = nullptr;
        int id = -1;  // its id; 0 or below before its first save
        QString kind; // in lower case, for messages: "journal entry", "contact"
        QString name; // writer text, for messages; may be empty
    };

    virtual ~ChoiceAsker();
    // What the window shows now.
    virtual Target choiceTarget() const = 0;
    // A window was opened that may hand a choice back to this one later
    // (told once per request, when the request is made).
    virtual void choiceRequested() {}
};
Q_DECLARE_INTERFACE(ChoiceAsker, "Meridane.ChoiceAsker")

class ChoiceRequest
{
    Q_DECLARE_TR_FUNCTIONS(ChoiceRequest)

public:
    enum class Refusal {
        None,       // the choice may go to the asker
        Switched,   // another journal database was opened since
        Closed,     // the asker was closed (hidden or gone)
        ShowsOther, // the asker no longer shows the item it asked for
        Deleted,    // the item it still shows was deleted in another window
    };

    // Made when the chooser opens for `asker` (null: nobody asks); tells the
    // asker (ChoiceAsker::choiceRequested). `askedFor` completes "The window
    // that asked for ..." ("a bookmark"); `notHanded` is the sentence that
    // says the choice was not handed ("The bookmark was not added.").
    ChoiceRequest(QWidget *asker, const QString &askedFor, const QString &notHanded);

    QWidget *asker() const { return m_asker.data(); }
    Refusal refusal() const;
    // Whether the choice may go to the asker now; if not, a message over
    // `parent` titled `title` says why.
    bool mayHandBack(QWidget *parent, const QString &title) const;
    // Says that the asker, though it shows what it asked for, did not take
    // the choice (it no longer has the place the choice was meant for).
    void tellNotTaken(QWidget *parent, const QString &title) const;

private:
    QPointer<QWidget> m_asker;
    QString m_askedFor;
    QString m_notHanded;
    QString m_database; // the journal database open when asked
    bool m_targetKnown = false;
    ChoiceAsker::Target m_target; // what the asker showed when it asked
};
