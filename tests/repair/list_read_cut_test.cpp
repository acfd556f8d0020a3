// A list's read that the database stops part way (on the server a statement past its time limit,
// on the embedded database an interrupt) keeps the rows read before: the list shows them until
// the next fill, and the message says that it is not whole and how many rows it shows.
#include "app/globals.h"
#include "dispatch_orders.h"
#include "followup_support.h"
#include "platform/fill_wait.h"
#include "repair/dispatch/dispatch_window.h"
#include "repair/followup/followup_window.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include <QApplication>
#include <QSqlDriver>
#include <sqlite3.h>

namespace {

constexpr int kOrders = 300;

class ListReadCutTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01_", "36_"});
        setIdentity({"0102", "李秀英", "D01", "工程部", "P0102", "报修接待员", "C1", "职能部门", "G2", "操作岗"});
        Transaction t(gConn);
        for (int i = 1; i <= kOrders; ++i)
            testorders::add(QString("%1").arg(i, 8, 10, QChar('0')),
                            {{"派工日期", testorders::at(10)}, {"是否销单", 1}, {"销单日期", testorders::at(11)},
                             {"提交上级派工日期", testorders::at(10)}});
        t.commit();
    }
    void TearDown() override
    {
        FillWait::onNextFill(nullptr);
        if (sqlite3* h = sqliteHandle())
            sqlite3_progress_handler(h, 0, nullptr, nullptr);
        DbTest::TearDown();
    }

    static sqlite3* sqliteHandle()
    {
        const QVariant v = gConn.database().driver() ? gConn.database().driver()->handle() : QVariant();
        return v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(v.constData()) : nullptr;
    }

    // The next list read is stopped part way: on the server by its time limit, each row coming
    // slowly; on the embedded database by an interrupt after nine tenths of the work `open`
    // takes, as a first opening counts it.
    void stopTheNextListPartWay(const std::function<Form*()>& open)
    {
        if (testingOnPostgres()) {
            exec("ALTER TABLE PG派工单 RENAME TO PG派工单_行;\n"
                 "CREATE OR REPLACE FUNCTION 慢行() RETURNS boolean LANGUAGE sql VOLATILE AS 'SELECT true FROM pg_sleep(0.004)';\n"
                 "CREATE VIEW PG派工单 AS SELECT * FROM PG派工单_行 WHERE 慢行()");
            // Rows as the index gives them, one by one, not sorted after all are read.
            gConn.execute("SET enable_seqscan = off");
            gConn.execute("SET enable_sort = off");
            FillWait::onNextFill([] { gConn.execute("SET statement_timeout = 400"); });
            return;
        }
        static int steps = 0;
        static int stopAt = 0;
        const auto countFromTheFill = [](int stop) {
            FillWait::onNextFill([stop] {
                steps = 0;
                stopAt = stop;
                sqlite3_progress_handler(sqliteHandle(), 10, [](void*) { return ++steps == stopAt ? 1 : 0; }, nullptr);
            });
        };
        countFromTheFill(-1);
        closeForm(open());
        countFromTheFill(steps * 9 / 10);
    }
    void letListsRunAgain()
    {
        if (testingOnPostgres()) {
            gConn.execute("RESET statement_timeout");
            exec("DROP VIEW PG派工单;\nALTER TABLE PG派工单_行 RENAME TO PG派工单");
        } else {
            sqlite3_progress_handler(sqliteHandle(), 0, nullptr, nullptr);
        }
    }
};

}

TEST_F(ListReadCutTest, AListStoppedPartWayShowsItsRowsAndSaysItIsNotWhole)
{
    struct Case {
        const char* window;
        std::function<Form*()> open;
        std::function<FlexGrid*()> list;
        std::function<void()> fillAgain;
        QString lead;
    };
    const Case cases[] = {
        {"回访, as it opens", [] { return Forms::show<FollowUpWindow>(); },
         [] { return Forms::instance<FollowUpWindow>()->orderList; },
         [] { Forms::instance<FollowUpWindow>()->loadOrders(); }, ""},
        {"派工处理, as it opens", [] { return Forms::show<DispatchWindow>(); },
         [] { return Forms::instance<DispatchWindow>()->workList; },
         [] { ui::press(Forms::instance<DispatchWindow>()->filterBar->okButton); }, "列表没有读完。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const int total = gConn.scalar(c.lead.isEmpty() ? "SELECT COUNT(*) FROM PG派工单 WHERE 是否销单 = 1 AND 是否回访 = 0 AND 部门编号 = 'D01'"
                                                        : "SELECT COUNT(*) FROM PG派工单 WHERE 提交上级派工日期 IS NOT NULL AND 部门编号 = 'D01'").toInt();
        dialogs->clear();
        stopTheNextListPartWay(c.open);
        c.open();
        FlexGrid* list = c.list();
        letListsRunAgain();
        // On a slow machine a look-up the window makes as it opens may pass the time limit too;
        // the list's own message comes first.
        ASSERT_GE(dialogs->messages.size(), 1);
        const int shown = list->Rows() - 1;
        EXPECT_GT(shown, 0);
        EXPECT_LT(shown, total);
        const QString text = dialogs->texts().first();
        EXPECT_TRUE(text.startsWith(c.lead)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString("列表不完整，只显示了出错前读到的%1行。").arg(shown))) << text.toStdString();
        EXPECT_FALSE(text.contains("没有读到数据")) << text.toStdString();
        if (testingOnPostgres()) {
            EXPECT_TRUE(text.contains("错误号：57014")) << text.toStdString();
        }
        // Shown until the next fill, which lists them all.
        QApplication::processEvents();
        EXPECT_EQ(list->Rows() - 1, shown);
        dialogs->clear();
        c.fillAgain();
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
        EXPECT_EQ(list->Rows() - 1, total);
        closeForm(Forms::instance<FollowUpWindow>() ? static_cast<Form*>(Forms::instance<FollowUpWindow>())
                                                    : Forms::instance<DispatchWindow>());
    }
}
