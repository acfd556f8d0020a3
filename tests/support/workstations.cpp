#include "support/workstations.h"
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

QStringList writeFromTwoWorkstations(const ConnectionSettings& settings, int times,
                                     const std::function<QString(Connection&, const QString& who)>& write,
                                     QStringList* problems)
{
    std::mutex lock;
    QStringList results;
    auto station = [&](const QString& who) {
        Connection c;
        if (!c.open(settings)) {
            std::lock_guard<std::mutex> g(lock);
            *problems << who + ": no connection";
            return;
        }
        for (int i = 0; i < times; ++i) {
            try {
                const QString made = write(c, who);
                std::lock_guard<std::mutex> g(lock);
                results << made;
            } catch (const DbError& e) {
                std::lock_guard<std::mutex> g(lock);
                *problems << e.message();
            }
        }
        c.close();
    };
    std::thread a(station, QString("甲")), b(station, QString("乙"));
    a.join();
    b.join();
    return results;
}

QStringList writeTogetherBehindAHold(const ConnectionSettings& settings, Connection& blocker, const QString& hold,
                                     const QVariantList& holdValues,
                                     const std::function<QString(Connection&, const QString& who)>& write,
                                     QStringList* problems)
{
    const bool postgres = blocker.dialect().driver() == DbDriver::Postgres;
    std::mutex lock;
    QStringList results;
    QVariantList pids;
    std::atomic<int> connected{0};
    auto station = [&](const QString& who) {
        Connection c;
        if (!c.open(settings)) {
            std::lock_guard<std::mutex> g(lock);
            *problems << who + ": no connection";
            ++connected;
            return;
        }
        try {
            if (postgres) {
                c.execute(QStringLiteral("SET lock_timeout = '20s'"));
                const QVariant pid = c.scalar(QStringLiteral("SELECT pg_backend_pid()"));
                std::lock_guard<std::mutex> g(lock);
                pids << pid;
            }
            ++connected;
            const QString made = write(c, who);
            std::lock_guard<std::mutex> g(lock);
            results << made;
        } catch (const DbError& e) {
            std::lock_guard<std::mutex> g(lock);
            *problems << who + ": " + e.message();
        }
        c.close();
    };
    Transaction held(blocker);
    blocker.execute(hold, holdValues);
    std::thread a(station, QStringLiteral("甲")), b(station, QStringLiteral("乙"));
    QElapsedTimer waited;
    waited.start();
    while (connected < 2 && waited.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (postgres) {
        QVariantList both;
        {
            std::lock_guard<std::mutex> g(lock);
            both = pids;
        }
        while (both.size() == 2 && waited.elapsed() < 10000
               && blocker.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid IN (?, ?) AND wait_event_type = 'Lock'"),
                                 both).toInt() < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    held.commit();
    a.join();
    b.join();
    return results;
}
