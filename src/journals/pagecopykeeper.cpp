#include "journals/pagecopykeeper.h"

#include "journals/pagebytes.h"
#include "journals/rendererwatch.h"
#include "journals/webeditpage.h"
#include "journals/webeditview.h"

#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

bool &requestsUnanswered()
{
    static bool unanswered = false;
    return unanswered;
}

} // namespace

void PageCopyKeeper::setRequestsUnanswered(bool unanswered)
{
    requestsUnanswered() = unanswered;
}

PageCopyKeeper::PageCopyKeeper(WebEditView *view)
    : QObject(view)
    , m_view(view)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &PageCopyKeeper::copyNow);
}

void PageCopyKeeper::noteInput(const QString &typed)
{
    ++m_sent.input;
    if (!typed.isEmpty()) {
        m_typed.append({m_sent.input, typed});
        // Only so much is named: what a copy will hold is dropped as it comes.
        while (m_typed.size() > kMaxTypedKept)
            m_typed.removeFirst();
    }
    m_retries = 0;
    schedule();
}

QString PageCopyKeeper::typedAfterCopy() const
{
    QString typed;
    for (const auto &[input, text] : m_typed) {
        if (!m_valid || input > m_holds.input)
            typed += text;
    }
    return typed.right(kMaxTypedKept);
}

void PageCopyKeeper::noteCommand()
{
    ++m_sent.commands;
    m_retries = 0;
    schedule();
}

void PageCopyKeeper::notePageChanges(int changes)
{
    if (changes <= m_sent.pageChanges)
        return;
    m_sent.pageChanges = changes;
    m_retries = 0;
    // A report that comes after a copy which holds its change asks for none.
    if (changes > m_holds.pageChanges)
        schedule();
}

void PageCopyKeeper::noteMarker(int number)
{
    m_markerInput.append({number, m_sent.input});
    m_inputAtLastMarker = m_sent.input;
}

bool PageCopyKeeper::inputAfterLastMarker() const
{
    return m_sent.input > m_inputAtLastMarker;
}

bool PageCopyKeeper::isCurrent() const
{
    return m_valid && m_holds.input >= m_sent.input && m_holds.commands >= m_sent.commands
           && m_holds.pageChanges >= m_sent.pageChanges;
}

void PageCopyKeeper::newDocument()
{
    m_pieces.clear();
    m_timer->stop();
    m_uncopiedSince.invalidate();
    m_awaited = 0;
    m_awaitedMarker = 0;
}

void PageCopyKeeper::documentShown()
{
    m_markerInput.clear();
    m_inputHeldFloor = m_sent.input;
    m_inputAtLastMarker = m_sent.input;
    m_sent.pageChanges = 0;
    m_holds.pageChanges = 0;
}

void PageCopyKeeper::stop()
{
    m_timer->stop();
    m_uncopiedSince.invalidate();
    m_awaited = 0;
    m_awaitedMarker = 0;
}

qint64 PageCopyKeeper::copyInterval() const
{
    return qMax<qint64>(WebEditView::kCopyMaxDelay,
                        qMin(WebEditView::kCopyCostShare * m_lastCopyMs, intervalCeiling()));
}

// A moment after the last change, but no later than a copy's interval after
// the first change not copied: typing that never pauses is copied as well.
void PageCopyKeeper::schedule()
{
    if (!m_view->m_hasDocument || m_view->isPageLost())
        return;
    if (!m_uncopiedSince.isValid())
        m_uncopiedSince.start();
    // A large page is copied less often: each copy costs the renderer a
    // moment for every megabyte.
    const qint64 quiet = WebEditView::kCopyDelay + copiedSize() / 2048;
    const qint64 left = qMax<qint64>(0, copyInterval() - m_uncopiedSince.elapsed());
    m_timer->start(int(qMin(quiet, left)));
}

void PageCopyKeeper::notePageBytes(qint64 bytes)
{
    if (bytes == m_pageBytes)
        return;
    m_pageBytes = bytes;
    emit pageBytesChanged(bytes);
}

void PageCopyKeeper::keep(const QString &html)
{
    m_html = html;
    m_caret.clear();
    notePageBytes(PageBytes::ofText(html));
    m_valid = true;
    m_holds = m_sent;
    m_inputHeldFloor = m_sent.input;
    m_inputAtLastMarker = m_sent.input;
    m_markerInput.clear();
    m_typed.clear();
}

quint64 PageCopyKeeper::inputHeldAt(int markers)
{
    while (!m_markerInput.isEmpty() && m_markerInput.first().first <= markers)
        m_inputHeldFloor = qMax(m_inputHeldFloor, m_markerInput.takeFirst().second);
    return m_inputHeldFloor;
}

// What the copy cost the renderer: its time for the copy, or, when the
// machine is busy and the renderer waited for the processor meanwhile, the
// processor time the renderer used from the copy's request to its answer,
// whichever is less.
void PageCopyKeeper::noteCopyCost(qint64 rendererMs, qint64 renderer, qint64 processorAtAskMs)
{
    const qint64 processorNow = renderer > 0 ? RendererProgress::processorMs(renderer) : -1;
    const qint64 processorMs =
        processorAtAskMs >= 0 && processorNow >= processorAtAskMs ? processorNow - processorAtAskMs : rendererMs;
    m_lastCopyMs = qMax<qint64>(0, qMin(rendererMs, processorMs));
}

qint64 PageCopyKeeper::copiedSize() const
{
    return qMin<qsizetype>(m_html.size(), 64 * 1024 * 1024);
}

qint64 PageCopyKeeper::intervalCeiling() const
{
    return WebEditView::kCopyMaxDelay + copiedSize() * WebEditView::kCopyCeilingPerMiB / (1024 * 1024);
}

// Asynchronous: the writer goes on typing while the engine answers. One copy
// asked by a script at a time, and a marker at most every interval: changes
// made meanwhile are copied after their answers (an answer overdue is not
// waited for).
// Input is copied at an input marker that asks for the copy, in the input's
// own order; the program's commands, and changes that no input explains, by
// a script (after an input marker, where input came too, so that the copy
// may prove it). The copy comes through the web channel (takeSent()), or,
// while the page has no channel yet, as the script's answer.
void PageCopyKeeper::copyNow()
{
    QWebEnginePage *page = m_view->m_page;
    if (!m_view->m_hasDocument || m_view->isPageLost() || !page)
        return;
    m_timer->stop();
    m_uncopiedSince.invalidate();
    // A marker whose copy has not come yet holds the next one back for an
    // interval while input comes after it: a renderer far behind the keys
    // takes each marker in its turn and copies then, so copies keep coming
    // as it catches up, each holding the keys before its marker. With no
    // input after it, its copy is waited for a few intervals (a marker
    // lost is asked again then).
    const qint64 holdBack = (inputAfterLastMarker() ? 1 : 3) * copyInterval();
    const bool markerAwaited = m_awaitedMarker != 0 && m_markerAskedAt.elapsed() < holdBack;
    if (markerAwaited && m_sent.input > m_holds.input)
        m_timer->start(int(holdBack - m_markerAskedAt.elapsed()) + 1);
    bool markerAsked = false;
    if (m_sent.input > m_holds.input && !markerAwaited) {
        if (const int marker = m_view->sendMarker(true); marker > 0) {
            m_awaitedMarker = marker;
            m_markerAskedAt.start();
            m_markerAsked.renderer = page->renderProcessPid();
            m_markerAsked.processorMs =
                m_markerAsked.renderer > 0 ? RendererProgress::processorMs(m_markerAsked.renderer) : -1;
            markerAsked = true;
        }
    }
    constexpr qint64 kCopyOverdueMs = 120000;
    const bool scriptNeeded = m_sent.commands > m_holds.commands || (!markerAsked && !markerAwaited);
    if (!scriptNeeded || (m_awaited != 0 && m_askedAt.elapsed() < kCopyOverdueMs))
        return;
    if (!markerAsked && inputAfterLastMarker())
        m_view->sendMarker(); // the copy holds the input once the page has seen it
    const QPointer<PageCopyKeeper> self(this);
    const int document = m_view->m_documentSerial;
    const quint64 request = m_awaited = ++m_copiesAsked;
    m_asked.commands = m_sent.commands; // the copy's script runs after those sent before it
    m_asked.renderer = page->renderProcessPid();
    m_asked.processorMs = m_asked.renderer > 0 ? RendererProgress::processorMs(m_asked.renderer) : -1;
    m_askedAt.start();
    if (requestsUnanswered())
        return;
    // Without the channel, the answer is the copy: its pieces (see PageCopy),
    // the ms the renderer took to make them, and what it holds: the page's
    // count of its changes and of the input markers it has seen (-1
    // without the edit script).
    const QString script = QStringLiteral("(function () { const edit = window.__meridaneEdit;"
                                          " if (edit && edit.sendCopy && edit.sendCopy(%1, %2)) return 'sent';")
                               .arg(request)
                               .arg(m_pieces.holdsPieces() ? QLatin1String("false") : QLatin1String("true"))
                           + QLatin1String(" const start = performance.now(); const html = ") + m_pieces.request()
                           + QLatin1String("; return [html, performance.now() - start, edit ? edit.changes : -1,"
                                           " edit ? edit.markers : -1]; })()");
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self, document, request](const QVariant &answer) {
        if (!self || self->m_awaited != request || answer.typeId() == QMetaType::QString)
            return; // asked of a document replaced or lost since, or sent through the channel
        self->m_awaited = 0;
        const QVariantList copy = answer.toList();
        self->noteCopyCost(qRound64(copy.value(1).toDouble()), self->m_asked.renderer, self->m_asked.processorMs);
        if (self->m_view->m_documentSerial != document || self->m_view->isPageLost())
            return;
        self->takeCopy(copy.value(0), self->m_asked.commands, copy.value(2).toInt(), copy.value(3).toInt(), QVariant());
    });
}

bool PageCopyKeeper::takeSent(const QVariantMap &message)
{
    if (message.value(QStringLiteral("document")).toInt() != m_view->m_documentSerial || !m_view->m_hasDocument
        || m_view->isPageLost())
        return true; // of a document replaced or lost since: nothing builds on it
    const quint64 request = message.value(QStringLiteral("request")).toULongLong();
    const qint64 rendererMs = qRound64(message.value(QStringLiteral("ms")).toDouble());
    const int markers = message.value(QStringLiteral("markers")).toInt();
    // A copy a marker asked for holds the input and the page's changes it
    // says, and the program's commands that the copy before it held. Its
    // cost is the renderer's own time for it, or, on a busy machine, the
    // processor time it used from the marker's sending on (the keys before
    // the marker included), whichever is less.
    quint64 commands = m_holds.commands;
    if (request != 0 && request == m_awaited) {
        m_awaited = 0;
        commands = m_asked.commands;
        noteCopyCost(rendererMs, m_asked.renderer, m_asked.processorMs);
    } else if (request == 0 && m_awaitedMarker != 0 && markers >= m_awaitedMarker) {
        noteCopyCost(rendererMs, m_markerAsked.renderer, m_markerAsked.processorMs);
    } else {
        noteCopyCost(rendererMs, 0, -1);
    }
    if (m_awaitedMarker != 0 && markers >= m_awaitedMarker)
        m_awaitedMarker = 0; // that marker's copy, or a later one that holds as much
    return takeCopy(message.value(QStringLiteral("copy")), commands, message.value(QStringLiteral("changes")).toInt(),
                    markers, message.value(QStringLiteral("caret")));
}

bool PageCopyKeeper::takeCopy(const QVariant &pieces, quint64 commands, int changes, int markers, const QVariant &caret)
{
    // The pieces always build on each other, whatever the copy stands for.
    const bool taken = m_pieces.apply(pieces);
    if (!taken)
        schedule(); // whole, the next time
    else if (takeNewer(m_pieces.html(), commands, changes, markers))
        m_caret = caret;
    if (isCurrent()) {
        // Reports that came after the request are held by it.
        m_uncopiedSince.invalidate();
        m_timer->stop();
    } else if (!m_timer->isActive() && m_retries++ < kRetries) {
        // Changes counted that it does not hold are copied in their turn.
        schedule();
    }
    return taken;
}

bool PageCopyKeeper::takeNewer(const QString &html, quint64 commands, int changes, int markers)
{
    if (m_valid && changes >= 0 && changes < m_holds.pageChanges)
        return false; // made before the one held
    const bool sameChanges = m_valid && changes == m_holds.pageChanges;
    const Changes before = m_holds;
    m_html = html;
    m_caret.clear();
    notePageBytes(PageBytes::ofText(m_html));
    m_valid = true;
    m_holds = {markers >= 0 ? inputHeldAt(markers) : m_inputHeldFloor, commands, changes};
    if (sameChanges) {
        // The same page as the one held: it holds what either was known to.
        m_holds.input = qMax(m_holds.input, before.input);
        m_holds.commands = qMax(m_holds.commands, before.commands);
    }
    const quint64 held = m_holds.input;
    m_typed.removeIf([held](const QPair<quint64, QString> &typed) { return typed.first <= held; });
    return true;
}

void PageCopyKeeper::takeRead(const QString &html, quint64 commands, int changes, int markers, const QVariant &caret)
{
    if (changes < 0 || markers < 0 || !m_view->m_hasDocument || m_view->isPageLost())
        return;
    if (!takeNewer(html, commands, changes, markers))
        return;
    m_caret = caret;
    if (isCurrent()) {
        m_uncopiedSince.invalidate();
        m_timer->stop();
    }
}
