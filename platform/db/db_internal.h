#pragma once
// What the files of the database layer share. Only they include it: callers include platform/db.h.
#include "platform/db.h"
#include <QSqlQuery>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <sqlite3.h>
#ifdef VELTRANE_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

namespace db_internal {
// The number written at `at` in n digits; -1 when something else stands there.
inline char16_t unitOf(QChar c) { return c.unicode(); }
inline char16_t unitOf(char c) { return char16_t(static_cast<unsigned char>(c)); }

template <class Text>
int digitsAt(const Text& s, int at, int n)
{
    int v = 0;
    for (int i = at; i < at + n; ++i) {
        const char16_t ch = unitOf(s[i]);
        if (ch < u'0' || ch > u'9')
            return -1;
        v = v * 10 + (ch - u'0');
    }
    return v;
}

// The wall time of `date` `time` written with a zone `offsetSeconds` ahead of UTC, as the local
// time of this workstation (the program's times are local and hold no zone).
void toLocalWallTime(QDate& date, QTime& time, int offsetSeconds);

// "yyyy-MM-dd[ HH:mm[:ss[.fff]]]" in UTF-16 or in the engine's UTF-8, with "T" for the blank and a
// zone ("Z", "+08", "+08:00", "+0800") as other programs write ISO times: a time with a zone is read
// as the local time of the moment it names. Digits past the milliseconds are dropped.
template <class Text>
bool readDateTimeText(const Text& s, qsizetype size, QDate& date, QTime& time)
{
    if (size < 10 || unitOf(s[4]) != u'-' || unitOf(s[7]) != u'-')
        return false;
    date = QDate(digitsAt(s, 0, 4), digitsAt(s, 5, 2), digitsAt(s, 8, 2));
    time = QTime(0, 0);
    if (size == 10)
        return date.isValid();
    if (size < 16 || (unitOf(s[10]) != u' ' && unitOf(s[10]) != u'T') || unitOf(s[13]) != u':')
        return false;
    qsizetype at = 16;
    int second = 0, ms = 0;
    if (at < size && unitOf(s[at]) == u':') {
        if (size < 19)
            return false;
        second = digitsAt(s, 17, 2);
        at = 19;
        if (at < size && unitOf(s[at]) == u'.') {
            int digits = 0;
            for (++at; at < size && unitOf(s[at]) >= u'0' && unitOf(s[at]) <= u'9'; ++at, ++digits)
                if (digits < 3)
                    ms = ms * 10 + (unitOf(s[at]) - u'0');
            if (digits == 0)
                return false;
            for (; digits < 3; ++digits)
                ms *= 10;
        }
    }
    time = QTime(digitsAt(s, 11, 2), digitsAt(s, 14, 2), second, ms);
    if (!date.isValid() || !time.isValid())
        return false;
    if (at == size)
        return true;
    const char16_t sign = unitOf(s[at]);
    if (sign == u'Z' && at + 1 == size) {
        toLocalWallTime(date, time, 0);
        return true;
    }
    if ((sign != u'+' && sign != u'-') || size - at < 3)
        return false;
    const int hours = digitsAt(s, int(at) + 1, 2);
    int minutes = 0;
    const qsizetype rest = size - at - 3;
    if (rest == 3 && unitOf(s[at + 3]) == u':')
        minutes = digitsAt(s, int(at) + 4, 2);
    else if (rest == 2)
        minutes = digitsAt(s, int(at) + 3, 2);
    else if (rest != 0)
        return false;
    if (hours < 0 || hours > 15 || minutes < 0 || minutes > 59)
        return false;
    toLocalWallTime(date, time, (sign == u'-' ? -1 : 1) * (hours * 3600 + minutes * 60));
    return date.isValid();
}

// A plain stored time, "yyyy-MM-dd HH:mm[:ss[.digits]]" ("T" for the blank, no zone), as the
// milliseconds of its wall-clock reading counted from 1970-01-01 00:00 (what readDateTimeText reads
// of it, without building a date and a time); false for anything else, a real date or time not
// among them.
inline bool plainWallMSecs(const char* s, qsizetype size, qint64& ms)
{
    if (size < 16 || s[4] != '-' || s[7] != '-' || (s[10] != ' ' && s[10] != 'T') || s[13] != ':')
        return false;
    const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2);
    int sec = 0, milli = 0;
    qsizetype at = 16;
    if (at < size) {
        if (s[at] != ':' || size < 19)
            return false;
        sec = digitsAt(s, 17, 2);
        at = 19;
        if (at < size) {
            if (s[at] != '.')
                return false;
            int digits = 0;
            for (++at; at < size && s[at] >= '0' && s[at] <= '9'; ++at, ++digits)
                if (digits < 3)
                    milli = milli * 10 + (s[at] - '0');
            if (digits == 0 || at != size)
                return false;
            for (; digits < 3; ++digits)
                milli *= 10;
        }
    }
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
        return false;
    // The rows of a list come in order: most share the day of the row before.
    thread_local char lastDate[10] = {};
    thread_local qint64 lastDays = 0;
    qint64 days = lastDays;
    if (std::memcmp(s, lastDate, sizeof lastDate) != 0) {
        const int y = digitsAt(s, 0, 4), mo = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
        if (y < 1 || mo < 1 || mo > 12 || d < 1)
            return false;
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        if (d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0))
            return false;
        // Days from 1970-01-01 of the proleptic Gregorian calendar.
        const qint64 yy = mo <= 2 ? y - 1 : y;
        const qint64 era = yy / 400;
        const qint64 yoe = yy - era * 400;
        const qint64 doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        days = era * 146097 + doe - 719468;
        std::memcpy(lastDate, s, sizeof lastDate);
        lastDays = days;
    }
    ms = ((days * 24 + h) * 60 + mi) * 60000 + sec * 1000 + milli;
    return true;
}

// A value as text: Null empty, times as stored, floating values without noise.
QString variantText(const QVariant& v);
// The statement only reads (a failed one wrote nothing; a lost connection may run it again).
bool onlyReads(const QString& sql);
bool changesSchema(const QString& sql);
// What the driver would send as NULL.
bool boundAsNull(const QVariant& v);
std::unique_ptr<Dialect> makeDialect(DbDriver d);
// The engine's handle of a connection the driver opened; null for the other databases.
sqlite3* sqliteHandle(const QSqlDatabase& db);
// Why opening failed: the driver's text (without the password), the server's code and what
// kind of failure it is. `waitedMs`: how long the attempt took (a time-out answered nothing).
DbError openFailureOf(const ConnectionSettings& s, const QString& driverText, const QString& nativeCode, qint64 waitedMs);
}
using namespace db_internal;

struct Connection::StatementCache {
    static constexpr int kCapacity = 64;
    struct Entry {
        QSqlQuery query;
        quint64 used = 0;
        qsizetype bound = 0;   // values bound by the last run
    };
    std::unordered_map<QString, Entry> bySql;   // QSqlQuery must not be copied, so no QHash
    quint64 clock = 0;
    // Statements without values run directly (some, such as BEGIN, cannot be prepared).
    std::optional<QSqlQuery> direct;

    // SQLite: the driver's own connection, stepped without the driver's row cache.
    sqlite3* sqlite = nullptr;
    struct Native {
        sqlite3_stmt* stmt = nullptr;
        quint64 used = 0;
    };
    std::unordered_map<QString, Native> native;

#ifdef VELTRANE_HAVE_LIBPQ
    // PostgreSQL: the driver's connection, and statements prepared on it by name.
    PGconn* pg = nullptr;
    struct Prepared {
        QByteArray name;
        qsizetype marks = 0;   // values the statement takes
        quint64 used = 0;
    };
    std::unordered_map<QString, Prepared> prepared;
    quint64 names = 0;
    // The cursor the server is still sending rows to, which holds the connection until it has them all.
    PgSource* reading = nullptr;
    // The next read runs for a cursor: its rows come one result at a time (see PgSource), and
    // runPg returns the first.
    bool streamNext = false;
#endif

    ~StatementCache() { clearNative(); }
    // A cursor still reading from the server reads the rest ahead: the connection is free after.
    void settle();
    void clearNative()
    {
        for (auto& [sql, e] : native)
            sqlite3_finalize(e.stmt);
        native.clear();
#ifdef VELTRANE_HAVE_LIBPQ
        // The server drops them with the connection.
        prepared.clear();
#endif
    }
#ifdef VELTRANE_HAVE_LIBPQ
    // Frees a statement on the server (a failed transaction refuses: it then goes with the connection).
    void deallocate(const QByteArray& name)
    {
        if (pg && PQstatus(pg) == CONNECTION_OK)
            PQclear(PQexec(pg, ("DEALLOCATE " + name).constData()));
    }
    // A changed table may no longer match what was prepared.
    void dropPrepared()
    {
        for (auto& [sql, e] : prepared)
            deallocate(e.name);
        prepared.clear();
    }
#endif
    // Makes room for one more, dropping the least recently used.
    template <class Map> static void makeRoom(Map& map)
    {
        if (int(map.size()) < kCapacity)
            return;
        auto oldest = map.begin();
        for (auto e = map.begin(); e != map.end(); ++e)
            if (e->second.used < oldest->second.used)
                oldest = e;
        map.erase(oldest);
    }
    // The same for the engine's statements, which are let go when pushed out (one kept open
    // holds the database file past its closing); one an open cursor is stepping stays.
    void makeNativeRoom()
    {
        if (int(native.size()) < kCapacity)
            return;
        auto oldest = native.end();
        for (auto e = native.begin(); e != native.end(); ++e)
            if (!sqlite3_stmt_busy(e->second.stmt) && (oldest == native.end() || e->second.used < oldest->second.used))
                oldest = e;
        if (oldest == native.end())
            return;
        sqlite3_finalize(oldest->second.stmt);
        native.erase(oldest);
    }
};

// Leaves the statement reset (a statement left stepping would hold its read lock), or
// finalized when it was prepared for one run.
struct Connection::SqliteRun {
    sqlite3_stmt* st = nullptr;
    bool once = false;
    SqliteRun() = default;
    SqliteRun(const SqliteRun&) = delete;
    SqliteRun& operator=(const SqliteRun&) = delete;
    ~SqliteRun()
    {
        if (once)
            sqlite3_finalize(st);
        else if (st)
            sqlite3_reset(st);
    }
};
