/*
 * Runs the same database write from two threads at once, so a test can see how the two affect each
 * other. Each thread opens its own connection, and what it brings back goes through one lock into
 * lists both threads share. The calling thread joins both before it reads the results. The second
 * function also keeps a transaction open on a third connection until both writes wait behind it or
 * a time limit passes, then commits.
 */
#include "support/workstations.h"
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {
// What the workstation threads hand back, each under the one lock.
struct Outcomes {
    std::mutex lock;
    QStringList results;
    // The caller's own list: set it before the threads start, since a failing station writes
    // through it unchecked.
    QStringList* problems = nullptr;
    void add(QStringList& to, const QString& s)
    {
        std::lock_guard<std::mutex> g(lock);
        to << s;
    }
};

// Runs `work` for workstation `who` on a connection of its own; a failed connection or a
// database error lands in the problems.
void onOwnConnection(const ConnectionSettings& settings, const QString& who, Outcomes& out,
                     const std::function<void(Connection&)>& work)
{
    Connection c;
    if (!c.open(settings)) {
        out.add(*out.problems, who + ": no connection");
        return;
    }
    try {
        work(c);
    } catch (const DbError& e) {
        out.add(*out.problems, e.message());
    }
    c.close();
}
}

QStringList writeFromTwoWorkstations(const ConnectionSettings& settings, int times,
                                     const std::function<QString(Connection&, const QString& who)>& write,
                                     QStringList* problems)
{
    Outcomes out;
    out.problems = problems;
    auto station = [&](const QString& who) {
        onOwnConnection(settings, who, out, [&](Connection& c) {
            for (int i = 0; i < times; ++i) {
                // Caught inside the loop, so one failed write costs only its own turn: with
                // `times` 3 and the second failing, a station adds two results and one problem.
                try {
                    out.add(out.results, write(c, who));
                } catch (const DbError& e) {
                    out.add(*out.problems, e.message());
                }
            }
        });
    };
    std::thread a(station, QString("甲")), b(station, QString("乙"));
    a.join();
    b.join();
    return out.results;
}

QStringList writeTogetherBehindAHold(const ConnectionSettings& settings, Connection& blocker,
                                     const std::function<void(Connection&)>& hold,
                                     const std::function<QString(Connection&, const QString& who)>& write,
                                     QStringList* problems)
{
    const bool postgres = blocker.dialect().driver() == DbDriver::Postgres;
    Outcomes out;
    out.problems = problems;
    QStringList pids;
    std::atomic<int> started{0};
    auto station = [&](const QString& who) {
        bool counted = false;
        onOwnConnection(settings, who, out, [&](Connection& c) {
            if (postgres) {
                // Longer than the 10 seconds the blocker waits below, so a write outlasts the
                // hold, yet one that stays locked fails in the end and the join returns.
                c.execute(QStringLiteral("SET lock_timeout = '20s'"));
                out.add(pids, c.scalar(QStringLiteral("SELECT pg_backend_pid()")).toString());
            }
            // Counted only after the pid is stored, so once `started` is 2 the pids of all
            // connected stations can be read.
            ++started;
            counted = true;
            out.add(out.results, write(c, who));
        });
        if (!counted)
            ++started;   // a station that failed before its write holds nobody up
    };
    // The hold must have its locks before the threads start, or a write could slip through ahead
    // of it.
    Transaction held(blocker);
    hold(blocker);
    std::thread a(station, QStringLiteral("甲")), b(station, QStringLiteral("乙"));
    QElapsedTimer waited;
    waited.start();
    while (started < 2 && waited.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (postgres) {
        QVariantList both;
        {
            std::lock_guard<std::mutex> g(out.lock);
            for (const QString& pid : pids)
                both << pid.toInt();
        }
        // With a station missing there are fewer than two pids for the two placeholders, so the
        // check is skipped. The clock still runs from the threads' start: both waits share the 10
        // seconds.
        while (both.size() == 2 && waited.elapsed() < 10000
               && blocker.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid IN (?, ?) AND wait_event_type = 'Lock'"),
                                 both).toInt() < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // Commit before joining: the writes wait for this transaction, and the joins wait for the
    // writes.
    held.commit();
    a.join();
    b.join();
    return out.results;
}
