#pragma once
// The workstation's time zone for one test: the program reads a stored time with a zone as the
// local time of the moment it names. "CST-8", China's time as a POSIX rule, needs no zone database.
#include <QByteArray>
#include <QtGlobal>
#include <ctime>

class LocalZone {
public:
    explicit LocalZone(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};
