/*
 * Wires the cache's stores to one shared keeper, and handles change signals, start-up values and
 * the settings kept among them. Changes announced during a write are gathered and sent only if it
 * commits. Start-up values sit in one map loaded on demand; saving a single value or a library id
 * marks it stale, and the next lookup reads it again. A start-up library is found by taking its id
 * from that map and asking the cache for it.
 */
#include "storage/kvdbbuffer.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcategorytype.h"
#include "model/kvcontact.h"
#include "model/kvjournal.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvlibraryprompt.h"
#include "model/kvplace.h"
#include "model/kvprompt.h"
#include "model/kvschedule.h"
#include "model/kvtag.h"
#include "model/kvtodo.h"
#include "model/kvtodoproject.h"
#include "model/kvtypejournal.h"
#include "storage/cachetransaction.h"
#include "storage/rcstores.h"
#include "base/sqlexec.h"
#include "base/tracelog.h"

#include <utility>

KvDbBuffer *gpBuf = nullptr;

// A KindStore registers its reset with the keeper when built and asks it about retired entities
// when destroyed. The keeper must therefore be built before the stores and outlive them, which the
// order of the member declarations decides, not this list.
KvDbBuffer::KvDbBuffer(QObject *parent)
    : QObject(parent)
    , m_journals(m_keeper)
    , m_journalTypes(m_keeper)
    , m_categories(m_keeper)
    , m_categoryTypes(m_keeper)
    , m_tags(m_keeper)
    , m_prompts(m_keeper)
    , m_bookmarks(m_keeper)
    , m_contacts(m_keeper)
    , m_places(m_keeper)
    , m_promptLibraries(m_keeper)
    , m_bookmarkLibraries(m_keeper)
    , m_placeLibraries(m_keeper)
    , m_contactLibraries(m_keeper)
    , m_promptCollections(m_keeper)
    , m_bookmarkCollections(m_keeper)
    , m_contactCollections(m_keeper)
    , m_placeCollections(m_keeper)
    , m_todos(m_keeper)
    , m_todoProjects(m_keeper)
    , m_schedules(m_keeper)
{
    // Only tells each store how its kind is read; nothing is read here.
    setUpJournalFamily();
    setUpLibraryFamily();
    setUpTodoFamily();
    setUpRecordFamily();
    // Sends what announce had to hold back during a write; without it those changes would wait for
    // the next announce outside one.
    m_keeper.onWritesEnded([this](bool committed) { announceWhenWritesEnd(committed); });
}

KvDbBuffer::~KvDbBuffer() = default;

// Changes are bits, so the same change announced several times within a write gives one signal.
void KvDbBuffer::announce(Change change)
{
    // Within a write the windows would list a state that may still roll back.
    m_changesToAnnounce |= change;
    if (!m_keeper.writing())
        announceWhenWritesEnd(true);
}

void KvDbBuffer::announceWhenWritesEnd(bool committed)
{
    // Emptied before any signal goes out, so a slot that calls announce again starts from a clean
    // set. After a rollback the gathered changes are dropped here too.
    const int changes = std::exchange(m_changesToAnnounce, 0);
    if (!committed)
        return;
    if (changes & CategoriesChange)
        Q_EMIT categoriesChanged();
    if (changes & JournalTypesChange)
        Q_EMIT journalTypesChanged();
}

QString KvDbBuffer::lastError() const
{
    // The false keeps Qt from trying to open a closed connection merely to ask for its error.
    return SqlExec::lastError(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
}

void KvDbBuffer::utilResetRetrievedFlags()
{
    qCDebug(lcStorage) << "In KvDbBuffer::utilResetRetrievedFlags...";
    m_keeper.resetAll();
    ++m_journalTagsVersion;
    // Cleared, not just marked stale: lookups use whatever the map holds, so a failed next read
    // could otherwise yield ids from before the reset.
    m_startupValueMap.clear();
    m_startupValuesRetrieved = false;
}

// ---- Journal start-up values ----

QString KvDbBuffer::getStartupValue(const QString &key)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getStartupValue..." << key;
    // Goes past the loaded map, so the answer does not depend on whether that map is stale.
    return m_get.getStartupValue(key);
}

bool KvDbBuffer::saveStartupValue(const QString &key, const QString &value)
{
    // Marked stale before the write; if the write fails, the only cost is one extra read.
    forgetStartupValues();
    return m_sql.saveStartupValue(key, value);
}

// A value written is what the next use reads: the loaded copy is read again
// then (a start-up library chosen in a window that closed is the one the
// next window of the kind opens).
void KvDbBuffer::forgetStartupValues()
{
    m_startupValuesRetrieved = false;
}

void KvDbBuffer::loadStartupValues(bool always)
{
    if (always || !m_startupValuesRetrieved) {
        const SqlExec::FailureWatch watch;
        m_fill.fillAllStartupValues(m_startupValueMap);
        m_startupValuesRetrieved = watch.clean(); // read again next time otherwise
    }
}

// Gives null when the key has no stored value, otherwise whatever the lookup returns. A stored "7"
// calls lookup(7); text that is no number becomes 0 and is looked up as that id.
template<class Library>
Library *KvDbBuffer::startupLibrary(const char *key, bool reload, Library *(KvDbBuffer::*lookup)(int))
{
    loadStartupValues(reload);
    const auto found = m_startupValueMap.constFind(QLatin1String(key));
    if (found == m_startupValueMap.cend())
        return nullptr;
    return (this->*lookup)(found.value().toInt());
}

KvLibraryPrompt *KvDbBuffer::getStartupPromptLibrary()
{
    qCDebug(lcStorage) << "In KvDbBuffer::getStartupPromptLibrary...";
    return startupLibrary("prompt_library_id", false, &KvDbBuffer::getPromptLibrary);
}

KvLibraryPlace *KvDbBuffer::getStartupPlaceLibrary()
{
    qCDebug(lcStorage) << "In KvDbBuffer::getStartupPlaceLibrary...";
    return startupLibrary("place_library_id", false, &KvDbBuffer::getPlaceLibrary);
}

KvLibraryContact *KvDbBuffer::getStartupContactLibrary()
{
    qCDebug(lcStorage) << "In KvDbBuffer::getStartupContactLibrary...";
    return startupLibrary("contact_library_id", false, &KvDbBuffer::getContactLibrary);
}

KvLibraryBookmark *KvDbBuffer::getStartupBookmarkLibrary()
{
    qCDebug(lcStorage) << "In KvDbBuffer::getStartupBookmarkLibrary...";
    // Unlike the other three libraries, this one reads the stored values again on every call.
    return startupLibrary("bookmark_library_id", true, &KvDbBuffer::getBookmarkLibrary);
}

bool KvDbBuffer::saveStartupPromptLibrary(int id)
{
    // An id below 1 is refused before anything is marked stale or written.
    if (id < 1)
        return false;
    forgetStartupValues();
    return m_sql.saveStartupPromptLibrary(id);
}

bool KvDbBuffer::saveStartupPlaceLibrary(int id)
{
    if (id < 1)
        return false;
    forgetStartupValues();
    return m_sql.saveStartupPlaceLibrary(id);
}

bool KvDbBuffer::saveStartupContactLibrary(int id)
{
    if (id < 1)
        return false;
    forgetStartupValues();
    return m_sql.saveStartupContactLibrary(id);
}

bool KvDbBuffer::saveStartupBookmarkLibrary(int id)
{
    if (id < 1)
        return false;
    forgetStartupValues();
    return m_sql.saveStartupBookmarkLibrary(id);
}

// Each pointer may be null, and a key that is not stored leaves the caller's variable as it was.
// The result is true only for a stored "on"; a missing value counts as off.
bool KvDbBuffer::getBigdayInfo(QDate *date, QString *phrase, QString *image)
{
    loadStartupValues(true);
    // Remembered for saveBigdayInfo, which refuses to write until a later read succeeds.
    m_bigdayUnread = !m_startupValuesRetrieved;
    const QMap<QString, QString> &values = m_startupValueMap;
    if (date && values.contains(QStringLiteral("bigday_date")))
        *date = QDate::fromString(values.value(QStringLiteral("bigday_date")), QStringLiteral("yyyy-MM-dd"));
    if (phrase && values.contains(QStringLiteral("bigday_phrase")))
        *phrase = values.value(QStringLiteral("bigday_phrase"));
    if (image && values.contains(QStringLiteral("bigday_image")))
        *image = values.value(QStringLiteral("bigday_image"));
    return values.value(QStringLiteral("bigday_display")) == QLatin1String("on");
}

bool KvDbBuffer::saveBigdayInfo(bool display, const QDate &date, const QString &phrase, const QString &image)
{
    // An invalid date is stored as empty text, which getBigdayInfo parses back into an invalid
    // date.
    return saveBigdayInfo(display, date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString(), phrase,
                          image);
}

bool KvDbBuffer::saveBigdayInfo(bool display, const QString &dateText, const QString &phrase, const QString &image)
{
    // What a failed read left in the dialog is not what is stored.
    if (m_bigdayUnread) {
        // Set on the default connection, the one lastError reads, so the caller gets this text the
        // usual way.
        SqlExec::setLastError(QSqlDatabase::database(),
                              tr("The Big Day settings could not be read, so saving would replace them."));
        return false;
    }
    // The four values go together or not at all.
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return false;
    // The first write that fails skips the remaining ones and the commit. The loaded map is not
    // marked stale here, as getBigdayInfo reads the values again on every call.
    const bool ok = m_sql.saveStartupValue(QStringLiteral("bigday_display"),
                                           display ? QStringLiteral("on") : QStringLiteral("off"))
                    && m_sql.saveStartupValue(QStringLiteral("bigday_date"), dateText)
                    && m_sql.saveStartupValue(QStringLiteral("bigday_phrase"), phrase)
                    && m_sql.saveStartupValue(QStringLiteral("bigday_image"), image);
    return ok && tx.commit();
}
