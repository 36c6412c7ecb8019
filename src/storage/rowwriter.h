#pragma once
#include <QString>

#include <initializer_list>
#include <memory>

// One insert or update run many times with new values on the open journal
// database: the bulk writes of an import. On the SQLite driver it steps the
// statement through SQLite itself, without a QVariant per value and with
// texts handed over as UTF-8 (several times less work per row); otherwise
// through a prepared QSqlQuery. Values are bound, as everywhere, and stored
// as Qt's driver stores them.
class RowWriter
{
public:
    // A whole number, a text, or NULL for a null text (as Qt's driver binds
    // one); text() gives a text stored as typed, a null text as ''.
    class Value
    {
    public:
        Value(int number)
            : m_number(number)
        {
        }
        Value(const QString &text)
            : m_text(text)
            , m_kind(text.isNull() ? Null : Text)
        {
        }
        static Value text(const QString &text) { return text.isNull() ? Value(QString(QLatin1String(""))) : text; }

        bool isNull() const { return m_kind == Null; }
        bool isText() const { return m_kind == Text; }
        int number() const { return m_number; }
        const QString &text() const { return m_text; }

    private:
        enum Kind { Number, Text, Null };
        int m_number = 0;
        QString m_text;
        Kind m_kind = Number;
    };

    // Prepares the statement; isOk() tells whether it could be.
    explicit RowWriter(const char *sql);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    bool isOk() const;
    // Runs the statement once with these values for its "?" in order; false
    // when it failed, with the database's words in error().
    bool run(std::initializer_list<Value> values);
    QString error() const { return m_error; }

private:
    struct Sqlite;
    struct Qt;
    std::unique_ptr<Sqlite> m_sqlite;
    std::unique_ptr<Qt> m_qt;
    QString m_error;
};
