/*
 * Compares what StoredEverywhere shows with a plain read of every test table, after each of a
 * series of writes. One object lives through the whole series, so anything it keeps between calls
 * is put to the test by the next write. The writes build on each other and must run in the order
 * listed.
 */
#include "platform/db.h"
#include "support/db_fixture.h"
#include "support/stored_rows.h"
#include <functional>

class StoredEverywhereTest : public DbTest {};

// What it shows after each kind of write, by this connection and by another, is what reading every
// table afresh shows: a write that keeps a table's row count, one undone, one of another desk.
TEST_F(StoredEverywhereTest, ShowsWhatEveryTableHoldsAfterEachKindOfWrite)
{
    StoredEverywhere everywhere;
    const auto afresh = [] {
        QStringList out;
        for (const QString& t : testTables(gConn))
            for (const QString& row : storedRows("SELECT * FROM \"" + t + "\""))
                out << t + ": " + row;
        return out.join('\n').toStdString();
    };
    const auto shownNow = [&everywhere] { return everywhere().join('\n').toStdString(); };
    std::unique_ptr<Connection> other = secondConnection();
    const auto settingRow = [](const Connection& c, const QString& name, const QString& value) {
        c.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {name, value});
    };
    // k1 is added, changed and replaced by k2, which the other connection then updates; k4 comes
    // last and is looked for at the end.
    const QList<QPair<const char*, std::function<void()>>> writes = {
        {"nothing", [] {}},
        {"a row added", [&] { settingRow(gConn, "k1", "a"); }},
        {"a value changed, the count kept", [] { gConn.execute("UPDATE 系统设置表 SET 值 = ? WHERE 名称 = ?", {"b", "k1"}); }},
        {"set to what it held", [] { gConn.execute("UPDATE 系统设置表 SET 值 = ? WHERE 名称 = ?", {"b", "k1"}); }},
        {"one row taken, another added",
         [&] {
             gConn.execute("DELETE FROM 系统设置表 WHERE 名称 = ?", {"k1"});
             settingRow(gConn, "k2", "b");
         }},
        {"a write undone",
         [&] {
             // Never committed, so leaving the scope undoes k3.
             Transaction t(gConn);
             settingRow(gConn, "k3", "c");
         }},
        {"another desk's change", [&] { other->execute("UPDATE 系统设置表 SET 值 = ? WHERE 名称 = ?", {"c", "k2"}); }},
        {"another desk's row", [&] { settingRow(*other, "k4", "d"); }},
    };
    ASSERT_EQ(shownNow(), afresh());
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        write();
        const std::string shown = shownNow();
        EXPECT_EQ(shown, afresh());
        // Asked again with nothing written between, it must give the same text.
        EXPECT_EQ(shown, shownNow());
    }
    // Looks for one known row, so that two equally empty texts could not pass.
    EXPECT_TRUE(everywhere().contains(QString("系统设置表: ") + storedRows("SELECT * FROM 系统设置表 WHERE 名称 = ?", {"k4"}).value(0)));
}
