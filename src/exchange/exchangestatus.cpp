/*
 * Builds the results of exchange operations and turns them into text to show.
 */
#include "exchange/exchangestatus.h"

ExchangeStatus ExchangeStatus::failure(Code code, const QString &message, qint64 line, qint64 column)
{
    ExchangeStatus status;
    status.m_code = code;
    status.m_message = message;
    status.m_line = line;
    status.m_column = column;
    return status;
}

ExchangeStatus ExchangeStatus::storeRefused(const QString &what, const QString &cause)
{
    return failure(StoreFailed, cause.isEmpty() ? what + QLatin1Char('.') : what + QStringLiteral(": ") + cause);
}

QString ExchangeStatus::text() const
{
    // Lines count from 1, so 0 means that no place is known; the column is not asked.
    if (m_line <= 0)
        return m_message;
    return QStringLiteral("%1 (line %2, column %3)").arg(m_message).arg(m_line).arg(m_column);
}
