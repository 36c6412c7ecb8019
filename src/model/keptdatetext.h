#pragma once
#include <QString>

// A date or a date-time (Value: QDate or QDateTime) that the journal
// database stores as text, with the text it was read from. The text is read
// into a value on first use, by the reader the owner gives (a list of many
// items reads few of their dates). While the value is the one its row gave,
// a save stores the row's text again exactly as it was, also one that gives
// no value (a date alone, another program's shape, a day that does not
// exist, a time in the hour a clock change skips): saving an item never
// empties or changes a date the writer did not set. Once a value is set, a
// save stores the value's text. A plain value: copies keep their own.
template <class Value>
class KeptDateText
{
public:
    // A value set (none: a null one), not read from a row.
    explicit KeptDateText(const Value &value = Value())
        : m_value(value)
    {
    }

    // A row's text, read when the value is first asked for.
    static KeptDateText fromRow(const QString &text)
    {
        KeptDateText kept;
        kept.setText(text, true);
        return kept;
    }
    // A row's text that stands for `value` rather than being read (an empty
    // text that means "when it was read", say); stored again as it was.
    static KeptDateText fromRow(const QString &text, const Value &value)
    {
        KeptDateText kept(value);
        kept.m_text = text;
        kept.m_asStored = true;
        return kept;
    }

    // The value; `read` turns the text into it (an invalid value for a text
    // that gives none) the first time it is asked for.
    template <class Read>
    const Value &get(Read read) const
    {
        if (m_unread) {
            m_value = read(m_text);
            m_unread = false;
        }
        return m_value;
    }
    void set(const Value &value)
    {
        m_value = value;
        m_unread = false;
        m_asStored = false;
    }
    // A text to be read on first use like a row's. As stored, it is kept as
    // a row's text is; otherwise a text that gives no value stores nothing.
    void setText(const QString &text, bool asStored)
    {
        m_text = text;
        m_unread = true;
        m_asStored = asStored;
    }

    // What a save stores: while the value is as its row gave it, the row's
    // text exactly as stored; else the value as `write` gives it, and for an
    // invalid value `none`.
    template <class Read, class Write>
    QString storedText(Read read, Write write, const QString &none = QString()) const
    {
        if (m_asStored)
            return m_text;
        const Value &value = get(read);
        return value.isValid() ? write(value) : none;
    }

    // Whether the value is still the one its row (or setText()) gave.
    bool isAsStored() const { return m_asStored; }
    // The text last given (the row's, or setText()'s), kept after a value is set.
    const QString &text() const { return m_text; }

private:
    mutable Value m_value;
    QString m_text;
    mutable bool m_unread = false;
    bool m_asStored = false;
};
