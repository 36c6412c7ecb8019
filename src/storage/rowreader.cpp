#include "storage/rowreader.h"
#include "storage/sqlitehandle.h"
#include "base/sqlexec.h"
#include "base/tracelog.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>

#include <cstring>
#include <sqlite3.h>

sqlite3 *journalSqliteHandle()
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    sqlite3 *sqlite = *static_cast<sqlite3 *const *>(handle.constData());
    // Only a driver on this very SQLite library may be stepped from here (a
    // driver built with a copy of its own is read through Qt instead).
    static sqlite3 *checked = nullptr;
    static bool same = false;
    if (sqlite != checked) {
        QSqlQuery q(db);
        same = q.exec(QStringLiteral("SELECT sqlite_version()")) && q.next()
               && q.value(0).toString() == QLatin1String(sqlite3_libversion());
        checked = sqlite;
    }
    return same ? sqlite : nullptr;
}

QByteArray journalWriteStamp()
{
    sqlite3 *sqlite = journalSqliteHandle();
    if (!sqlite)
        return {};
    sqlite3_stmt *statement = nullptr;
    qint64 version = -1;
    if (sqlite3_prepare_v2(sqlite, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    if (version < 0)
        return {};
    const char *file = sqlite3_db_filename(sqlite, "main");
    return QByteArray(file ? file : "") + '|' + QByteArray::number(quintptr(sqlite)) + '|'
           + QByteArray::number(sqlite3_total_changes64(sqlite)) + '|' + QByteArray::number(version);
}

namespace {
int wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}
}

struct RowReader::Sqlite
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    bool ok = false;

    ~Sqlite() { sqlite3_finalize(statement); }

    bool bind(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values.at(i);
            int rc = SQLITE_OK;
            if (v.isNull()) {
                rc = sqlite3_bind_null(statement, i + 1);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                       || v.typeId() == QMetaType::Bool) {
                rc = sqlite3_bind_int64(statement, i + 1, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                rc = sqlite3_bind_double(statement, i + 1, v.toDouble());
            } else {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK)
                return false;
        }
        return true;
    }
};

struct RowReader::Qt
{
    QSqlQuery query;
    bool ok = false;
};

RowReader::RowReader(const QString &sql, const QVariantList &values)
{
    if (sqlite3 *db = journalSqliteHandle()) {
        m_sqlite = std::make_unique<Sqlite>();
        m_sqlite->db = db;
        const QByteArray text = sql.toUtf8();
        m_sqlite->ok = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_sqlite->statement, nullptr)
                           == SQLITE_OK
                       && m_sqlite->bind(values);
        if (!m_sqlite->ok) {
            qCWarning(lcStorage) << "Statement failed:" << sql << sqlite3_errmsg(db);
            SqlExec::noteFailure(QSqlDatabase::database(), QString::fromUtf8(sqlite3_errmsg(db)));
        }
        return;
    }
    m_qt = std::make_unique<Qt>();
    m_qt->query = SqlExec::run(sql, values, &m_qt->ok);
}

RowReader::~RowReader() = default;

bool RowReader::isOk() const
{
    return m_sqlite ? m_sqlite->ok : m_qt->ok;
}

bool RowReader::next()
{
    if (!isOk())
        return false;
    if (!m_sqlite) {
        if (m_qt->query.next())
            return true;
        if (SqlExec::noteStepFailure(m_qt->query))
            m_qt->ok = false;
        return false;
    }
    const int rc = sqlite3_step(m_sqlite->statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        qCWarning(lcStorage) << "Statement failed:" << sqlite3_errmsg(m_sqlite->db);
        SqlExec::noteFailure(QSqlDatabase::database(), QString::fromUtf8(sqlite3_errmsg(m_sqlite->db)));
        m_sqlite->ok = false;
    }
    return false;
}

int RowReader::intAt(int column) const
{
    if (!m_sqlite)
        return m_qt->query.value(column).toInt();
    switch (sqlite3_column_type(m_sqlite->statement, column)) {
    case SQLITE_INTEGER:
        return int(sqlite3_column_int64(m_sqlite->statement, column));
    case SQLITE_FLOAT:
        return qRound(sqlite3_column_double(m_sqlite->statement, column));
    case SQLITE_TEXT:
        return wholeNumber(textAt(column));
    default:
        return 0;
    }
}

double RowReader::doubleAt(int column) const
{
    if (!m_sqlite)
        return m_qt->query.value(column).toDouble();
    switch (sqlite3_column_type(m_sqlite->statement, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_sqlite->statement, column);
    case SQLITE_TEXT: {
        bool ok = false;
        const double value = textAt(column).toDouble(&ok);
        return ok ? value : 0.0;
    }
    default:
        return 0.0;
    }
}

bool RowReader::textIs(int column, QLatin1String text) const
{
    if (!m_sqlite)
        return textAt(column) == text;
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_sqlite->statement, column));
    return bytes && sqlite3_column_bytes(m_sqlite->statement, column) == text.size()
           && std::memcmp(bytes, text.data(), size_t(text.size())) == 0;
}

QString RowReader::textAt(int column) const
{
    if (!m_sqlite)
        return m_qt->query.value(column).toString();
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_sqlite->statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_sqlite->statement, column)) : QString();
}
