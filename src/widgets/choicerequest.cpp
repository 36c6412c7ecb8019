#include "widgets/choicerequest.h"
#include "base/seams.h"
#include "storage/kvdbbuffer.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QWidget>

namespace {

// The file of the journal database open now; a switch opens another.
QString openDatabase()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).databaseName();
}

bool isEmpty(const ChoiceAsker::Target &target)
{
    return !target.object && target.id <= 0;
}

// Ids are never given twice while the program runs, so a stored item is its
// id; an unsaved one is its object (the cache takes that very object when it
// is first saved).
bool sameItem(const ChoiceAsker::Target &asked, const ChoiceAsker::Target &now)
{
    return asked.id > 0 ? now.id == asked.id : now.object == asked.object;
}

} // namespace

ChoiceAsker::~ChoiceAsker() = default;

ChoiceRequest::ChoiceRequest(QWidget *asker, const QString &askedFor, const QString &notHanded)
    : m_asker(asker)
    , m_askedFor(askedFor)
    , m_notHanded(notHanded)
    , m_database(openDatabase())
{
    if (auto *shows = qobject_cast<ChoiceAsker *>(asker)) {
        m_target = shows->choiceTarget();
        m_targetKnown = !isEmpty(m_target);
        shows->choiceRequested();
    }
}

ChoiceRequest::Refusal ChoiceRequest::refusal() const
{
    if (openDatabase() != m_database)
        return Refusal::Switched;
    if (!m_asker || !m_asker->window()->isVisible())
        return Refusal::Closed;
    // An asker that showed nothing when it asked takes the choice into what
    // it shows now, as its slot decides (the writer was told to choose the
    // item there first).
    auto *shows = qobject_cast<ChoiceAsker *>(m_asker.data());
    if (!m_targetKnown || !shows)
        return Refusal::None;
    const ChoiceAsker::Target now = shows->choiceTarget();
    if (!sameItem(m_target, now))
        return Refusal::ShowsOther;
    if (now.object && gpBuf && gpBuf->wasDeleted(now.object))
        return Refusal::Deleted;
    return Refusal::None;
}

bool ChoiceRequest::mayHandBack(QWidget *parent, const QString &title) const
{
    const QString name = Seams::elided(m_target.name);
    switch (refusal()) {
    case Refusal::None:
        return true;
    case Refusal::Switched:
        Seams::information(parent, title, m_notHanded,
                           tr("The journal database was switched after the window asked for %1.").arg(m_askedFor));
        break;
    case Refusal::Closed:
        Seams::information(parent, title, tr("The window that asked for %1 has been closed.").arg(m_askedFor));
        break;
    case Refusal::ShowsOther:
        Seams::information(parent, title, m_notHanded,
                           (name.trimmed().isEmpty()
                                ? tr("The window that asked for %1 no longer shows the %2 it asked for.")
                                      .arg(m_askedFor, m_target.kind)
                                : tr("The window that asked for %1 no longer shows the %2 \"%3\".")
                                      .arg(m_askedFor, m_target.kind, name))
                               + QLatin1Char(' ') + tr("Show it there and ask again."));
        break;
    case Refusal::Deleted:
        Seams::information(
            parent, title, m_notHanded,
            name.trimmed().isEmpty()
                ? tr("The %1 it was meant for was deleted in another window.").arg(m_target.kind)
                : tr("The %1 \"%2\" it was meant for was deleted in another window.").arg(m_target.kind, name));
        break;
    }
    return false;
}

void ChoiceRequest::tellNotTaken(QWidget *parent, const QString &title) const
{
    Seams::information(parent, title, m_notHanded,
                       tr("The window that asked for %1 has no place for it now. Ask there again.").arg(m_askedFor));
}
