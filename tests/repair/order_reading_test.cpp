// Every order list reads PG派工单 through one mapping: one stored order with a different value in
// each column must come back in the right member of every list's row, its times as stored
// (wall clock, tagged UTC), and a time another program stored as no real date as its text.
#include "repair/closing/closing_store.h"
#include "repair/followup/followup_store.h"
#include "repair/order_fields.h"
#include "repair/order_store.h"
#include "repair/statistics/statistics_store.h"
#include "support/db_fixture.h"
#include <functional>
#include <stdexcept>

namespace {

// What the stored order holds, by column.
const QMap<QString, QString> kStored = {
    {"编号", "00000007"}, {"部门编号", "D01"}, {"职能部门名称", "第一工程部"}, {"报修人", "业主甲"},
    {"地址", "翠湖花园1幢101室"}, {"联系电话", "13905710001"}, {"报修来源", "业户报修"}, {"报修部位", "自用部位"},
    {"报修内容", "水龙头漏水"}, {"报修时间", "2026-12-01 08:05:00"}, {"预约时间", "2026-12-01 09:10:00"},
    {"派工日期", "2026-12-01 08:20:00"}, {"维修开始时间", "2026-12-01 08:40:00"}, {"维修结束时间", "2026-12-01 09:30:00"},
    {"销单日期", "2026-12-02 00:00:00"}, {"回访时间", "2026-12-03 15:45:00"}, {"提交上级派工日期", "2026-12-01 08:10:00"},
    {"维修人", "0104"}, {"姓名", "赵师傅"}, {"接待人", "李秀英"}, {"管理处", "01"}, {"派工人", "张伟"},
    {"备注", "接00000003"}, {"维修单位", "安达维保"}, {"设备ID", "SB-9"}, {"设备名称", "二次供水泵"}, {"ZH_ID", "Z42"},
    {"客户编号", "K17"}, {"Solvik报修单编号", "P-88"}, {"材料成本对应科目", "5401"}, {"跟随单编号", "00000011"},
    {"故障现象", "阀芯老化"}, {"维修情况", "更换阀芯"}, {"材料消耗", "阀芯一只"}, {"未完成原因", "缺件"},
    {"评价", "满意"}, {"建议", "无"}, {"发票号码", "F-5"}, {"回访方式", "电话"}, {"回访人", "王芳"},
    {"回访结果", "很满意"}, {"人工费", "12.5"}, {"材料费", "30.25"}, {"保修", "1"}, {"费用自理", "1"}, {"维修完成", "1"},
    {"是否签字", "1"}, {"上级派工", "1"}};

// Turns a time into the form kStored uses. The two marker texts can never equal a stored time, so
// a member that was not filled, or one with the wrong time spec, fails the comparison and shows in
// the message which of the two happened.
QString timeText(const QDateTime& t)
{
    if (!t.isValid())
        return "<none>";
    // The digits alone would not reveal a wrong tag: 08:05:00 in local time prints the same as
    // 08:05:00 in UTC. That is why the spec is tested before formatting.
    return t.timeSpec() == Qt::UTC ? t.toString("yyyy-MM-dd HH:mm:ss") : "<not wall clock> " + t.toString();
}
// The flags in kStored are all "1", so a flag read as false gives "0" and fails.
QString flagText(bool b) { return b ? "1" : "0"; }
QString money(const QVariant& v) { return v.isNull() ? "<null>" : QString::number(v.toDouble()); }

// Stored column → what a list's row holds for it.
using Read = QList<QPair<QString, QString>>;

// One way of reading the order. Both functions run their query when called, not when the list is
// built, so stage() has to put the order at the right step first.
struct List {
    const char* name;
    // The stage the order needs to be listed: 是否销单, 是否回访, 确认时间 set.
    int closed, visited;
    // Empty when the reading does not give the order exactly once.
    std::function<std::optional<Read>()> read;
    // The row's stored times that are no real date.
    std::function<ImpossibleTimes()> impossible;
};

// The single row of a result, copied so that it outlives the temporary container passed in. No row
// and several rows both give nullopt: a list that shows the order twice fails just like one that
// misses it.
template <class Rows>
auto only(const Rows& rows) -> std::optional<std::decay_t<decltype(*rows.begin())>>
{
    if (rows.size() != 1)
        return std::nullopt;
    return *rows.begin();
}

// Pairs each stored column with the member expected to hold it. A new member is tested only once
// it has a pair here and its column has a value in kStored. The overloads for the row types must
// stand above the fixture, whose template finds only those declared before it.
Read readOf(const OrderRow& o)
{
    return {{"编号", o.number}, {"部门编号", o.deptCode}, {"报修人", o.requester}, {"地址", o.address},
            {"联系电话", o.phone}, {"报修来源", o.source}, {"报修部位", o.place}, {"报修内容", o.content},
            {"报修时间", timeText(o.requestTime)}, {"预约时间", timeText(o.appointment)},
            {"派工日期", timeText(o.dispatchedAt)}, {"销单日期", timeText(o.closedAt)}, {"回访时间", timeText(o.visitedAt)},
            {"提交上级派工日期", timeText(o.submittedAt)}, {"维修人", o.repairman}, {"姓名", o.repairmanName},
            {"接待人", o.receptionist}, {"管理处", o.office}, {"派工人", o.dispatcher}, {"备注", o.remark},
            {"维修单位", o.contractor}, {"设备ID", o.equipmentId}, {"设备名称", o.equipmentName}, {"ZH_ID", o.ownerId},
            {"保修", flagText(o.warranty)}, {"费用自理", flagText(o.paid)}, {"维修完成", flagText(o.done)},
            {"上级派工", flagText(o.handedUp)}};
}

// This row keeps no remark text, only whether the order follows up another. The pair therefore
// gives back the stored remark when that is set, and "<null>", which matches nothing stored, when
// it is not.
Read readOf(const ConfirmOrder& o)
{
    return {{"编号", o.number}, {"报修人", o.requester}, {"地址", o.address}, {"联系电话", o.phone},
            {"报修内容", o.content}, {"报修部位", o.place}, {"报修时间", timeText(o.requestTime)},
            {"预约时间", timeText(o.appointment)}, {"派工日期", timeText(o.dispatchedAt)},
            {"维修开始时间", timeText(o.startedAt)}, {"维修结束时间", timeText(o.finishedAt)},
            {"回访时间", timeText(o.visitedAt)}, {"派工人", o.dispatcher}, {"维修人", o.repairman},
            {"姓名", o.repairmanName}, {"故障现象", o.fault}, {"维修情况", o.repairDone}, {"材料消耗", o.materialsUsed},
            {"人工费", money(o.labour)}, {"材料费", money(o.material)}, {"维修完成", flagText(o.done)},
            {"是否签字", flagText(o.signedOnSite)}, {"费用自理", flagText(o.paidByOwner)},
            {"未完成原因", o.unfinishedReason}, {"评价", o.evaluation}, {"建议", o.advice}, {"发票号码", o.invoiceNumber},
            {"跟随单编号", o.followUpNumber}, {"回访方式", o.visitWay}, {"回访人", o.visitor},
            {"备注", o.followUpOrder ? "接00000003" : "<null>"}};
}

Read readOf(const Closing::OrderRow& o)
{
    return {{"编号", o.number}, {"报修来源", o.source}, {"报修人", o.requester}, {"地址", o.address},
            {"联系电话", o.phone}, {"报修内容", o.content}, {"报修部位", o.place}, {"接待人", o.receptionist},
            {"报修时间", timeText(o.reported)}, {"预约时间", timeText(o.appointment)}, {"派工日期", timeText(o.dispatched)},
            {"销单日期", timeText(o.closedOn)}, {"回访时间", timeText(o.visited)}, {"维修人", o.repairman},
            {"维修完成", flagText(o.done)}, {"管理处", o.office}, {"派工人", o.dispatcher},
            {"材料成本对应科目", o.account}, {"ZH_ID", o.owner}, {"客户编号", o.customer},
            {"Solvik报修单编号", o.platformNumber}, {"保修", flagText(o.warranty)}};
}

// The one row type here without 派工日期; the test of impossible times relies on that difference.
Read readOf(const followup::Order& o)
{
    return {{"编号", o.number}, {"备注", o.followUp ? "接00000003" : "<null>"}, {"报修人", o.requester},
            {"地址", o.address}, {"联系电话", o.phone}, {"报修内容", o.content}, {"报修部位", o.place},
            {"报修时间", timeText(o.requested)}, {"预约时间", timeText(o.appointment)},
            {"维修开始时间", timeText(o.arrived)}, {"维修结束时间", timeText(o.finished)}, {"维修完成", flagText(o.done)},
            {"未完成原因", o.reason}, {"维修人", o.repairman}, {"是否签字", flagText(o.signedOff)}, {"评价", o.appraisal},
            {"建议", o.advice}, {"人工费", money(o.labour)}, {"材料费", money(o.material)},
            {"费用自理", flagText(o.selfPaid)}, {"发票号码", o.invoice}, {"跟随单编号", o.followNumber}};
}

// The department's name is compared only here. Appraisal, result and done go through toString(),
// so done must come back as "1", not as "true".
Read readOf(const statistics::Order& o)
{
    return {{"编号", o.number}, {"部门编号", o.deptCode}, {"职能部门名称", o.deptName}, {"报修人", o.requester},
            {"地址", o.address}, {"联系电话", o.phone}, {"报修来源", o.source}, {"报修部位", o.place},
            {"报修内容", o.content}, {"报修时间", timeText(o.requested)}, {"预约时间", timeText(o.appointment)},
            {"派工日期", timeText(o.dispatched)}, {"销单日期", timeText(o.closedOn)}, {"回访时间", timeText(o.visitedAt)},
            {"维修开始时间", timeText(o.started)}, {"接待人", o.receptionist}, {"维修人", o.repairman},
            {"跟随单编号", o.followNumber}, {"管理处", o.office}, {"派工人", o.dispatcher}, {"备注", o.remark},
            {"评价", o.appraisal.toString()}, {"回访结果", o.result.toString()}, {"维修完成", o.done.toString()}};
}

// Stores one order built from kStored and offers each reading of it as a List. A test takes
// lists(), calls stage() for an entry, and only then its read or impossible function.
class OrderReadingTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D01', '第一工程部', 1);\n"
             "INSERT INTO 员工档案 (工号, 姓名) VALUES ('0104', '赵师傅')");
        QStringList columns;
        QVariantList values;
        for (auto it = kStored.begin(); it != kStored.end(); ++it) {
            // These two names are not written with the order. They can only reach a row by way of
            // 部门编号 D01 and 维修人 0104, from the two records inserted above.
            if (it.key() == "职能部门名称" || it.key() == "姓名")
                continue;
            columns << it.key();
            // Times are recognised by the end of the column's name and bound as date-times; the
            // rest is bound as text, amounts and flags included. A time column named otherwise
            // would be bound as plain text. Name and value are appended in the same pass, which
            // keeps the two lists in step.
            values << (it.key().endsWith("时间") || it.key().endsWith("日期")
                           ? QVariant(QDateTime::fromString(it.value(), "yyyy-MM-dd HH:mm:ss"))
                           : QVariant(it.value()));
        }
        // Needed for the row but compared by no list, so they are not in kStored. The order starts
        // open and unvisited, and stage() moves it on.
        columns << "流水号" << "是否销单" << "是否回访";
        values << 7 << 0 << 0;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << "?";
        gConn.execute("INSERT INTO PG派工单 (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")", values);
        id = gConn.scalar("SELECT ID FROM PG派工单 WHERE 编号 = '00000007'").toLongLong();
    }

    // Call it after SetUp() and use the result within the test: some entries hold this fixture and
    // read id when they run.
    QList<List> lists()
    {
        // Captured by value in the statistics entries, since it is gone by the time they run. The
        // range takes in the order's request time, 2026-12-01 08:05.
        statistics::Filter f;
        f.deptCode = "D01";
        statistics::dayRange(f, QDate(2026, 12, 1), QDate(2026, 12, 31));
        return {
            {"reception", 0, 0, [this] { return readOf(OrderStore::byId(gConn, id)); },
             [this] { return OrderStore::byId(gConn, id)->impossibleTimes; }},
            {"confirmation", 1, 1, [] { return readOf(only(OrderStore::awaitingConfirmation(gConn, "D01"))); },
             [] { return OrderStore::awaitingConfirmation(gConn, "D01").value(0).impossibleTimes; }},
            {"task sheet", 1, 1, [] { return readOf(OrderStore::sheet(gConn, "00000007")); },
             [] { return OrderStore::sheet(gConn, "00000007")->impossibleTimes; }},
            {"closing", 0, 0, [] { return readOf(only(Closing::openOrders(gConn, "D01"))); },
             [] { return Closing::openOrders(gConn, "D01").value(0).impossibleTimes; }},
            {"follow-up", 1, 0, [] { return readOf(only(followup::unvisited(gConn, "D01"))); },
             [] { return followup::unvisited(gConn, "D01").value(0).impossibleTimes; }},
            {"statistics", 1, 1, [f] { return readOf(only(statistics::list(gConn, f))); },
             [f] { return statistics::list(gConn, f).at(0).impossibleTimes; }},
            {"statistics follow-up", 1, 1, [] { return readOf(only(statistics::followUp(gConn, "00000007", std::nullopt))); },
             [] { return statistics::followUp(gConn, "00000007", std::nullopt).at(0).impossibleTimes; }},
        };
    }

    // Writes both flags each time, so an entry does not depend on the one before: after the task
    // sheet (1, 1) the closing list needs the order back at (0, 0).
    void stage(const List& l)
    {
        gConn.execute("UPDATE PG派工单 SET 是否销单 = ?, 是否回访 = ? WHERE ID = ?", {l.closed, l.visited, id});
    }

    // Passes an empty result on, so that the test can report it instead of reading a row that is
    // not there.
    template <class Row>
    static std::optional<Read> readOf(const std::optional<Row>& row)
    {
        if (!row)
            return std::nullopt;
        // The member of the same name hides the free overloads, so the call must be qualified with
        // ::.
        return ::readOf(*row);
    }

    qint64 id = 0;
};

TEST_F(OrderReadingTest, EveryListReadsEachColumnIntoItsMember)
{
    for (const List& l : lists()) {
        SCOPED_TRACE(l.name);
        stage(l);
        const std::optional<Read> read = l.read();
        // Ends the whole test, so the entries after a failing one are not checked in that run.
        ASSERT_TRUE(read.has_value()) << "the order is not listed once";
        for (const auto& [column, value] : *read) {
            SCOPED_TRACE(column.toStdString());
            // A column missing from kStored would give an empty text below, and an empty member
            // would then pass unnoticed.
            ASSERT_TRUE(kStored.contains(column));
            EXPECT_EQ(value.toStdString(), kStored.value(column).toStdString());
        }
    }
}

TEST_F(OrderReadingTest, ATimeStoredAsNoRealDateKeepsItsText)
{
    if (testingOnPostgres())
        GTEST_SKIP() << "the server refuses such a time";
    // Bound as text because a QDateTime cannot carry day 32 or 25:61. Both columns are spoiled at
    // once: 预约时间 is in every row type, 派工日期 is not.
    gConn.execute("UPDATE PG派工单 SET 预约时间 = ?, 派工日期 = ? WHERE ID = ?",
                  {QStringLiteral("2026-12-32 09:10"), QStringLiteral("2026-12-01 25:61"), id});
    for (const List& l : lists()) {
        SCOPED_TRACE(l.name);
        stage(l);
        const ImpossibleTimes impossible = l.impossible();
        EXPECT_EQ(impossible.value("预约时间"), "2026-12-32 09:10");
        // Copied out because the optional is a temporary; the pairs are needed by the loop and
        // again by the search after it.
        const Read read = *l.read();
        for (const auto& [column, value] : read) {
            if (column == "预约时间") {
                // The member itself must be an invalid time, not a nearby real one such as 1
                // January; the text is kept only in impossibleTimes.
                EXPECT_EQ(value.toStdString(), "<none>");
            }
        }
        // Only the lists that show when it was dispatched keep that column's text.
        const bool readsDispatch = std::any_of(read.begin(), read.end(), [](const auto& p) { return p.first == "派工日期"; });
        // Checked both ways: a row with a dispatch time must keep "2026-12-01 25:61" under that
        // column, and the follow-up row must have no entry for a column it does not show.
        EXPECT_EQ(impossible.contains("派工日期"), readsDispatch);
    }
}

// A list's member bound to a column of another kind is refused when the list is set up, not
// read wrongly row after row.
TEST(OrderFieldsTest, AMemberOfTheWrongTypeIsRefused)
{
    // One member of each kind a list's row can use, to be bound to columns of another kind.
    struct Row {
        QString text;
        QDateTime time;
        bool flag = false;
        qint64 number = 0;
        QVariant value;
        ImpossibleTimes impossibleTimes;
    };
    using C = OrderColumn;
    // Each binding is wrapped in a function because the constructor itself throws; built directly
    // in this table, the first one would end the test before EXPECT_THROW could catch it. No
    // database is involved.
    const std::vector<std::pair<const char*, std::function<void()>>> wrong = {
        {"text into a time", [] { OrderFields<Row>{{C::RequestTime, &Row::text}}; }},
        {"time into a text", [] { OrderFields<Row>{{C::Address, &Row::time}}; }},
        {"flag into a number", [] { OrderFields<Row>{{C::Id, &Row::flag}}; }},
        {"number into a flag", [] { OrderFields<Row>{{C::Done, &Row::number}}; }},
    };
    for (const auto& [what, make] : wrong)
        EXPECT_THROW(make(), std::logic_error) << what;
    // Any column goes into a QVariant as stored.
    EXPECT_NO_THROW((OrderFields<Row>{{C::RequestTime, &Row::value}, {C::Address, &Row::value}}));
}

}
