#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Runs a test in another local time zone (the TZ variable) until it goes out
// of scope, then restores the test's own. An empty zone changes nothing.
class LocalTimeZone
{
public:
    explicit LocalTimeZone(const QByteArray &zone)
        : m_changed(!zone.isEmpty())
        , m_had(qEnvironmentVariableIsSet("TZ"))
        , m_before(qgetenv("TZ"))
    {
        if (!m_changed)
            return;
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalTimeZone()
    {
        if (!m_changed)
            return;
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalTimeZone(const LocalTimeZone &) = delete;
    LocalTimeZone &operator=(const LocalTimeZone &) = delete;

private:
    bool m_changed;
    bool m_had;
    QByteArray m_before;
};
