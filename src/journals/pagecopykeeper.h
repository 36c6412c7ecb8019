#pragma once
// The copy of a page view's page that the view keeps on the program's side
// (WebEditView): what stands in for the page when its renderer ends or its
// load does not finish, and what it is shown again from.
//
// The keeper counts what may have changed the page: input sent to it
// (noteInput(), acknowledged by the input markers that the view sends after
// it), the program's scripts and the engine's commands (noteCommand()), and
// the changes the page reports (notePageChanges()). It asks the page for a
// copy a moment (kCopyDelay, more for a large page) after the last change
// and, while changes keep coming, no later than a copy's interval after the
// first change that no copy holds (kCopyMaxDelay, or longer for a large page
// whose copies cost the renderer more, see WebEditView): so copies come at
// most at that interval, however fast the writer types, and, from a
// renderer far behind the keys, as it catches up with them. The page makes each
// copy in pieces (PageCopy); each copy says how far it got (the page's count
// of its changes and of the input markers it had seen), so the keeper knows
// which changes it holds (isCurrent()).
//
// One copy is asked at a time, asynchronously: the writer goes on typing
// while the engine answers. Where only input is to be copied, the copy is
// asked by an input marker (WebEditView::sendMarker()): a renderer that
// handles steady typing on a busy machine answers the program's scripts late,
// if at all, but takes the marker in its turn among the keys, and makes the
// copy then, holding every key sent before it. The program's commands are
// copied by a script of the program's, which runs after them. Either way the
// copy comes through the web channel (takeSent()), in the order the page made
// them, each building on the one before; a page without its channel yet
// answers a script's request with the copy itself. A copy that a marker asked
// for proves the input and the page changes it says it holds, and no more of
// the program's commands than the copy before it. Only a copy of the document
// shown counts (the view's document serial); one of a document replaced, or
// made before the renderer ended, is dropped.
//
// What the view reads of the whole page (a save reads it so) is a copy as
// good as any (takeRead()): it says as much of what it holds. Of the copies
// and reads, the one made last (it holds the most of the page's changes)
// stands for the page: a copy asked before a read may come after it, and
// does not replace it.
#include "journals/pagecopy.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QTimer;
class WebEditView;

class PageCopyKeeper : public QObject
{
    Q_OBJECT
public:
    // What may have changed the page, counted: input sent to it, the
    // program's scripts and commands, and the highest count of its changes
    // that the document shown reported.
    struct Changes
    {
        quint64 input = 0;
        quint64 commands = 0;
        int pageChanges = 0;
    };

    explicit PageCopyKeeper(WebEditView *view);

    // Input sent to the page; `typed`: the text it types, as the writer
    // reads it (EditInput::typedText()), to be named if it is lost.
    void noteInput(const QString &typed = QString());
    void noteCommand();
    // The document shown reported this count of its changes.
    void notePageChanges(int changes);
    // The view sent the input marker `number` after the input counted so far.
    void noteMarker(int number);
    const Changes &sent() const { return m_sent; }

    // The page's HTML as last copied (or as loaded), whether there is such a
    // copy, and whether it holds every change counted.
    QString html() const { return m_html; }
    bool isValid() const { return m_valid; }
    bool isCurrent() const;
    // Whether it holds all input counted (what a restart of the renderer
    // would throw away otherwise).
    bool holdsAllInput() const { return m_valid && m_holds.input >= m_sent.input; }
    // The page's size in bytes of UTF-8, as loaded or last copied (PageBytes).
    qint64 pageBytes() const { return m_pageBytes; }
    // What was typed into the page that the copy does not hold (its last
    // kMaxTypedKept characters at most); empty when it holds all typing.
    QString typedAfterCopy() const;
    static constexpr int kMaxTypedKept = 200;
    // Where the caret was as the page made the copy (the page's edit script
    // says: a path from the body and an offset); null when not known.
    QVariant caret() const { return m_caret; }
    // Where the caret rests now, learnt after it moved with no change of the
    // page (the copy holds the page as it is).
    void noteCaret(const QVariant &caret) { m_caret = caret; }

    // The page as it is now, whatever was sent to it so far (a load).
    void keep(const QString &html);
    // No copy stands for the page until the next one comes (a file loaded).
    void invalidate() { m_valid = false; }
    // The page's size until its copy comes.
    void notePageBytes(qint64 bytes);
    // The pieces the copies build on: the first copy of a document comes in
    // the view's first read of it.
    PageCopy &pieces() { return m_pieces; }

    // A new document replaces the page: its copies start over, and none
    // asked of the old one counts.
    void newDocument();
    // The document is shown: it counts its changes and markers from 0.
    void documentShown();
    // The page's renderer ended: no copy is asked or awaited.
    void stop();
    // Asks for a copy now (one at a time).
    void copyNow();
    // Asks for a copy when one is due.
    void schedule();
    // A copy the page sent through the web channel (asked by a script or by
    // a marker): {copy: its pieces, ms: what it cost the renderer, changes,
    // markers: what it holds, document: the document's serial, request: the
    // script's request number, or 0 for a marker's}. False when it could
    // not be taken (the page's next copy is then whole).
    bool takeSent(const QVariantMap &message);
    // A read of the whole page (a save reads it so), made once the page had
    // seen the input marker `markers` and after the program's commands
    // counted as `commands`, holding `changes` of the page's changes, the
    // caret where `caret` says: a copy as good as any, which stands for the
    // page unless the copy held is newer. -1 for changes or markers: not
    // known (the page has no edit script), not taken.
    void takeRead(const QString &html, quint64 commands, int changes, int markers, const QVariant &caret);

    // For tests: no copy asked for by a script from now on gets an answer
    // (as from a renderer that handles the typing but not the program's
    // scripts), until set back.
    static void setRequestsUnanswered(bool unanswered);

Q_SIGNALS:
    void pageBytesChanged(qint64 bytes);

private:
    // The input that a copy holds, made when the page had seen `markers`.
    quint64 inputHeldAt(int markers);
    // The copy's size in characters (bounded), and the longest a page of
    // that size waits between copies while changes keep coming.
    qint64 copiedSize() const;
    qint64 intervalCeiling() const;
    void noteCopyCost(qint64 rendererMs, qint64 renderer, qint64 processorAtAskMs);
    bool takeCopy(const QVariant &pieces, quint64 commands, int changes, int markers, const QVariant &caret);
    // Takes `html` as the copy that stands for the page when it is not older
    // than the one held: each copy and read says how many of the page's
    // changes it holds, and one that holds fewer was made before (a copy
    // asked before a save's read may come after it). False when older.
    bool takeNewer(const QString &html, quint64 commands, int changes, int markers);
    // The interval at which copies come while changes keep coming.
    qint64 copyInterval() const;
    // Whether input was counted after the last input marker sent.
    bool inputAfterLastMarker() const;

    WebEditView *m_view;
    Changes m_sent;
    Changes m_holds; // what the copy holds
    // The input markers sent to the current document that no copy has shown
    // to be seen yet: (number, input counted before it); and the input held
    // by the copies so far.
    QList<QPair<int, quint64>> m_markerInput;
    quint64 m_inputAtLastMarker = 0;        // the input counted before the last marker sent
    QList<QPair<quint64, QString>> m_typed; // typing by its input count, that no copy holds yet
    quint64 m_inputHeldFloor = 0;
    QTimer *m_timer = nullptr;
    PageCopy m_pieces; // the copy's pieces, as the page hands them over
    QString m_html;
    QVariant m_caret; // as the last copy was made, or as learnt since
    qint64 m_pageBytes = 0;
    bool m_valid = false;
    QElapsedTimer m_uncopiedSince; // the first change after the last copy asked for
    quint64 m_copiesAsked = 0;
    // Copies asked again, with no change counted since, for changes that
    // the last copy did not hold (input the page had not seen yet): a few.
    static constexpr int kRetries = 3;
    int m_retries = 0;
    quint64 m_awaited = 0;   // the copy asked whose answer is awaited (0: none)
    int m_awaitedMarker = 0; // the input marker whose copy is awaited (0: none)
    QElapsedTimer m_markerAskedAt;
    QElapsedTimer m_askedAt;
    struct Asked
    {
        quint64 commands = 0;    // counted when it was asked
        qint64 renderer = 0;     // the renderer's process
        qint64 processorMs = -1; // its processor time then
    } m_asked, m_markerAsked;    // by a script; by the marker awaited
    qint64 m_lastCopyMs = 0;     // the renderer's processor time for the last copy
};
