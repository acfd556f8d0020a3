// Every insert of the program that numbers its record, two workstations adding twenty records
// each at the same time: every save is stored and every number is taken once.
#include "app/globals.h"
#include "app/repair_order.h"
#include "maintenance/order_store.h"
#include "platform/clock.h"
#include "projects/application_store.h"
#include "projects/settings_store.h"
#include "projects/transactions/transaction_records_store.h"
#include "repair/closing/closing_store.h"
#include "support/db_fixture.h"
#include "support/workstations.h"

#include <atomic>
#include <functional>

namespace {

struct NumberedInsert {
    // Becomes part of the test's name through PrintTo, so it must be unique among the rows and
    // hold just letters, digits and underscores.
    const char* name;
    // Stores one record from the workstation `who`, its `n`th; returns the number it took.
    std::function<QString(Connection&, const QString& who, int n)> insert;
    // The numbers stored, one a row.
    QString numbers;
};

// gtest finds this overload by the argument's type; without it the parameter would be printed as
// raw bytes, which is no use as a test name.
void PrintTo(const NumberedInsert& i, std::ostream* os) { *os << i.name; }

const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 0));

const NumberedInsert kInserts[] = {
    {"RepairOrder",
     [](Connection& c, const QString& who, int n) {
         return RepairOrder::insertNew(c, {{"报修人", who}, {"报修内容", QString("第%1单").arg(n)}, {"报修时间", kNow},
                                           {"报修来源", QStringLiteral("内部报修")}})
             .number;
     },
     "SELECT 编号 FROM PG派工单"},
    {"ProjectApplication",
     [](Connection& c, const QString& who, int n) {
         application::Project p;
         p.name = who + QString::number(n);
         p.office = "01";
         p.dept = "D01";
         p.applicant = who;
         p.applied = "2026-12-13";
         p.category = "公共设施维修";
         return application::insertApplication(c, p, "GG", Identity{.userCode = who}, kNow, {}).number;
     },
     "SELECT 立项编号 FROM 零星工程立项记录"},
    {"InspectionItem",
     [](Connection& c, const QString& who, int n) {
         projects::InspectionItem item;
         item.category = "公共设施维修";
         item.kind = "安全检查";
         item.name = who + QString::number(n);
         return projects::addInspectionItem(c, item, "AJ").code;
     },
     "SELECT 编号 FROM 零星工程检查内容"},
    {"ApprovalStep",
     [](Connection& c, const QString&, int) {
         // Neither workstation nor count is used: all the steps are alike and go to one category,
         // so their order number alone tells them apart. The query below is limited to that
         // category for the same reason.
         projects::ApprovalStep s;
         s.dept = "D01";
         s.post = "P0101";
         return QString::number(projects::addApprovalStep(c, "公共设施维修", s).order);
     },
     "SELECT 序 FROM 零星工程立项审批环节设置 WHERE 类别 = '公共设施维修'"},
    {"OtherRecord",
     [](Connection& c, const QString& who, int n) {
         return projects::records::addOtherRecord(c, "GG-01(2026)-00000001", QDate(2026, 12, 13), QString("记录%1").arg(n), who, who)
             .number;
     },
     "SELECT 记录编号 FROM 零星工程其他记录"},
    {"StartWorkNotice",
     [](Connection& c, const QString& who, int n) {
         // A notice of a project of its own each time: one project has one notice.
         projects::records::Project p;
         p.number = who + QString::number(n);
         projects::records::Notice notice;
         notice.remark = who;
         const std::optional<projects::records::Notice> saved = projects::records::saveNotice(c, p, {}, notice, who, 2026);
         // An empty result of saveNotice becomes an empty number, which the test counts as a
         // refused save.
         return saved ? saved->number : QString();
     },
     "SELECT 编号 FROM 零星工程开工通知"},
    {"TemporaryMaterial",
     [](Connection& c, const QString& who, int n) { return Closing::addTemporaryMaterial(c, who + QString::number(n), "", "个"); },
     "SELECT 材料编号 FROM KC材料设置"},
    {"MaintenanceOrder",
     [](Connection& c, const QString& who, int n) {
         orderstore::Order o;
         o.dept = "D01";
         o.month = "2026年12月";
         o.equipment = "P1";
         o.equipmentName = "1号水泵";
         o.worker = who;
         o.content = QString("第%1次").arg(n);
         return orderstore::insertOrder(c, o).number;
     },
     "SELECT 维保单编号 FROM 设备维保单"},
};

class NumberedInsertTest : public DbTest, public ::testing::WithParamInterface<NumberedInsert> {};

TEST_P(NumberedInsertTest, TwoWorkstationsAddingAtOnceStoreEveryRecordUnderANumberOfItsOwn)
{
    const NumberedInsert& e = GetParam();
    // A counter for each workstation, so that each numbers its own records from 1 to 20. Together
    // with the workstation's name this keeps texts such as 甲1 distinct. They are atomic because
    // the two workstations write at the same time.
    std::atomic<int> byA{0}, byB{0};
    QStringList problems;
    const QStringList taken = writeFromTwoWorkstations(settings, 20, [&](Connection& c, const QString& who) {
        const int n = who == "甲" ? ++byA : ++byB;
        return e.insert(c, who, n);
    }, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    // Two workstations with twenty saves each. A refused save still counts here, as its empty
    // number is in the list; the next check finds it.
    EXPECT_EQ(taken.size(), 40);
    EXPECT_FALSE(taken.contains(QString())) << "a save was refused";
    // A set drops duplicates, so it is smaller than the list as soon as two saves got the same
    // number.
    EXPECT_EQ(QSet<QString>(taken.begin(), taken.end()).size(), taken.size()) << "a number was given twice";
    // Reads the numbers back from the database, since the ones returned do not prove that the
    // records were stored. The count of 40 below also needs the query to find nothing before the
    // test begins.
    const RecordSet stored = gConn.query(e.numbers);
    QSet<QString> numbers;
    for (int r = 0; r < stored.count(); ++r)
        numbers.insert(stored.text(r, 0));
    EXPECT_EQ(stored.count(), 40) << "not every save is stored";
    EXPECT_EQ(numbers.size(), stored.count()) << "a number is stored twice";
}

// PrintToStringParamName names the tests by what PrintTo writes, so a failure shows the kind of
// record and not an index.
INSTANTIATE_TEST_SUITE_P(Numbering, NumberedInsertTest, ::testing::ValuesIn(kInserts), ::testing::PrintToStringParamName());

}
