#include "storage/rowwriter.h"
#include "storage/sqlitehandle.h"
#include "base/tracelog.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVarLengthArray>

#include <sqlite3.h>

namespace {
// The words of a failure, as Qt's driver puts them.
QString failure(const char *what, sqlite3 *db)
{
    return QSqlError(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db))).text();
}
}

struct RowWriter::Sqlite
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;

    ~Sqlite() { sqlite3_finalize(statement); }
};

struct RowWriter::Qt
{
    QSqlQuery query;
    bool prepared = false;
};

RowWriter::RowWriter(const char *sql)
{
    if (sqlite3 *db = journalSqliteHandle()) {
        m_sqlite = std::make_unique<Sqlite>();
        m_sqlite->db = db;
        if (sqlite3_prepare_v2(db, sql, -1, &m_sqlite->statement, nullptr) != SQLITE_OK) {
            m_error = failure("Unable to execute statement", db);
            qCWarning(lcStorage) << "Statement failed:" << sql << m_error;
            sqlite3_finalize(m_sqlite->statement);
            m_sqlite->statement = nullptr;
        }
        return;
    }
    m_qt = std::make_unique<Qt>();
    m_qt->query = QSqlQuery(QSqlDatabase::database());
    m_qt->prepared = m_qt->query.prepare(QLatin1String(sql));
    if (!m_qt->prepared)
        m_error = m_qt->query.lastError().text();
}

RowWriter::~RowWriter() = default;

bool RowWriter::isOk() const
{
    return m_sqlite ? m_sqlite->statement != nullptr : m_qt->prepared;
}

bool RowWriter::run(std::initializer_list<Value> values)
{
    if (!isOk())
        return false;
    if (m_qt) {
        int index = 0;
        for (const Value &value : values) {
            m_qt->query.bindValue(index++, value.isText() || value.isNull() ? QVariant(value.text())
                                                                            : QVariant(value.number()));
        }
        if (m_qt->query.exec())
            return true;
        m_error = m_qt->query.lastError().text();
        return false;
    }
    sqlite3_stmt *statement = m_sqlite->statement;
    if (sqlite3_bind_parameter_count(statement) != int(values.size())) {
        m_error = QSqlError(QStringLiteral("Parameter count mismatch"), QString()).text();
        return false;
    }
    // The UTF-8 of the texts lives until the statement has run. A text that
    // is not valid UTF-16 (its UTF-8 then shows a '?' or a replacement
    // character in place of a lone surrogate) goes in as it stands, as Qt's
    // driver hands it over.
    static const QByteArray replacement = QStringLiteral("\uFFFD").toUtf8();
    QVarLengthArray<QByteArray, 8> utf8;
    int index = 1;
    int bound = SQLITE_OK;
    for (const Value &value : values) {
        if (value.isNull()) {
            bound = sqlite3_bind_null(statement, index);
        } else if (!value.isText()) {
            bound = sqlite3_bind_int(statement, index, value.number());
        } else {
            utf8.append(value.text().toUtf8());
            const QByteArray &text = utf8.last();
            const bool mayBeInvalid = text.contains('?') || text.contains(replacement);
            if (!mayBeInvalid || QStringView(value.text()).isValidUtf16()) {
                bound = sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_STATIC);
            } else {
                bound = sqlite3_bind_text16(statement, index, value.text().utf16(),
                                            int(value.text().size() * sizeof(char16_t)), SQLITE_STATIC);
            }
        }
        if (bound != SQLITE_OK)
            break;
        ++index;
    }
    const int stepped = bound == SQLITE_OK ? sqlite3_step(statement) : bound;
    const bool ok = stepped == SQLITE_DONE || stepped == SQLITE_ROW;
    if (!ok) {
        // The specific error of a failed step comes with the reset.
        sqlite3_reset(statement);
        m_error = failure(bound == SQLITE_OK ? "Unable to fetch row" : "Unable to bind parameters", m_sqlite->db);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement); // the texts bound above go now
    return ok;
}
