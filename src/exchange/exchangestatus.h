#pragma once
#include <QString>

#include <functional>

// How an exchange read or write ended, for whoever drives it (a wizard page,
// the category dialog) to tell the writer. A refused file names where the
// reader stopped: line and column, counted from 1.
class ExchangeStatus
{
public:
    enum Code {
        Ok,
        Cancelled,   // the progress callback asked to stop
        CannotOpen,  // the file or folder cannot be read or written
        WrongFormat, // the document is not of the kind the reader reads
        Malformed,   // not well-formed XML, or cut short
        NotFound,    // the item to export does not exist
        WriteFailed, // writing or putting the file in place failed
        StoreFailed, // the journal database refused the import
        TooLarge,    // beyond the size or nesting depth a file of its kind may have
        Undecodable, // text in an encoding that cannot be found out or read
        Unwritable   // a text holds a character the file's format cannot carry
    };

    ExchangeStatus() = default;
    static ExchangeStatus failure(Code code, const QString &message, qint64 line = 0, qint64 column = 0);
    // A store the journal database refused (StoreFailed): what could not be
    // stored ("The categories could not be stored"), then the database's
    // own words when known (its lastError: "database or disk is full").
    static ExchangeStatus storeRefused(const QString &what, const QString &cause);

    bool isOk() const { return m_code == Ok; }
    Code code() const { return m_code; }
    QString message() const { return m_message; }
    qint64 line() const { return m_line; }
    qint64 column() const { return m_column; }
    // The message, followed by " (line L, column C)" when a place is known.
    QString text() const;

private:
    Code m_code = Ok;
    QString m_message;
    qint64 m_line = 0;
    qint64 m_column = 0;
};

// Progress of a long read or write, in the operation's own unit (bytes of
// the file read, entries or files written, entries stored) out of the total
// (0 when unknown). Returning false cancels: the operation stops, writes no
// file and stores nothing.
using ExchangeProgress = std::function<bool(qint64 done, qint64 total)>;
