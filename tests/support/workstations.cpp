#include "support/workstations.h"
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
