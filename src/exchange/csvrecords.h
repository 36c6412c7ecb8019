#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Splits comma-separated text into records of fields as RFC 4180 quotes
// them, as spreadsheets write them. A field that starts with a double quote
// runs to its closing quote and may hold commas, line breaks (kept as
// written) and doubled quotes (one quote each); text between a closing
// quote and the next comma is kept as written. A quote anywhere else is an
// ordinary character, so text without quotes is cut at every comma and
// line end and nothing else. A record ends at a line feed, a carriage
// return and line feed, or a carriage return alone. A line that is empty
// or holds only blanks and tabs is no record.
class CsvRecords
{
public:
    // A place in the text, counted from 1.
    struct Place
    {
        qint64 line;
        qint64 column;
    };
    struct Record
    {
        QStringList fields;
        qint64 line;         // where it starts, from 1
        QList<Place> starts; // where each field's text starts (after its opening quote)
    };

    // False when a quoted field is not closed before the end; error()
    // says so, and errorLine()/errorColumn() point at its opening quote.
    bool parse(QStringView text);

    const QList<Record> &records() const { return m_records; }
    qint64 errorLine() const { return m_errorLine; }
    qint64 errorColumn() const { return m_errorColumn; }

private:
    QList<Record> m_records;
    qint64 m_errorLine = 0;
    qint64 m_errorColumn = 0;
};
