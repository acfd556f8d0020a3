// The project store where two workstations meet: numbers taken at once by two writers never
// repeat, and a number stored by other means is skipped.
#include "projects/application_store.h"
#include "support/db_fixture.h"
#include "support/workstations.h"

using namespace application;

namespace {

class ApplicationStoreTest : public DbTest {
protected:
    static Project application(const QString& name)
    {
        Project p;
        p.name = name;
        p.office = "01";
        p.dept = "D01";
        p.applicant = "王建国";
        p.applied = "2026-12-13";
        p.category = "公共设施维修";
        return p;
    }
};

}

TEST_F(ApplicationStoreTest, TwoWritersNeverShareAProjectNumber)
{
    QStringList problems;
    QStringList numbers = writeFromTwoWorkstations(settings, 10, [](Connection& c, const QString& who) {
        return insertApplication(c, application(who), "GG", Identity{.userCode = who},
                                 QDateTime(QDate(2026, 12, 13), QTime(10, 0)), {{"a.txt", QByteArray("x")}})
            .number;
    }, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    numbers.sort();
    QStringList expected;
    for (int n = 1; n <= 20; ++n)
        expected << projectNumber("GG", "01", 2026, n);
    EXPECT_EQ(numbers, expected);
    // Each application's file went with it.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(DISTINCT 编号) FROM 零星工程附件").toInt(), 20);
}

TEST_F(ApplicationStoreTest, ANumberTakenByOtherMeansIsSkipped)
{
    // Stored elsewhere with a smaller running number but the number this one would get.
    exec("INSERT INTO 零星工程立项记录 (立项编号, 流水号, 对应管理处) VALUES ('GG-01(2026)-00000005', 4, '01');\n");
    const Created made = insertApplication(gConn, application("a"), "GG", Identity{.userCode = "0101"},
                                           QDateTime(QDate(2026, 12, 13), QTime(10, 0)), {});
    EXPECT_EQ(made.number, "GG-01(2026)-00000006");
    EXPECT_EQ(made.serial, 6);
}

TEST_F(ApplicationStoreTest, CommercialBuildingsAndUnitsAreThoseValidToday)
{
    // Today is 2026-12-13: what ends today is gone, what starts today is there.
    exec("INSERT INTO 楼表 (L_ID, 管理处, 楼编号, 地址1, 字1, 地址2, 字2) VALUES (1, '03', '2', '环球中心', NULL, 'B', '座');\n"
         "INSERT INTO 楼表 (L_ID, 管理处, 楼编号, 地址1, 字1, 开始日期) VALUES (2, '03', '1', '环球中心A座', '', '2026-12-13 00:00:00');\n"
         "INSERT INTO 楼表 (L_ID, 管理处, 楼编号, 地址1, 终止日期) VALUES (3, '03', '3', '旧楼', '2026-12-13 00:00:00');\n"
         "INSERT INTO 楼表 (L_ID, 管理处, 楼编号, 地址1) VALUES (4, '01', '1', '别处');\n"
         "INSERT INTO 室表 (S_ID, L_ID, 室, 字, 层次) VALUES (11, 1, '1201', '室', '12');\n"
         "INSERT INTO 室表 (S_ID, L_ID, 室, 层次, 结束日期) VALUES (12, 1, '1202', '12', '2026-12-13 00:00:00');\n"
         "INSERT INTO 室表 (S_ID, L_ID, 室, 层次, 开始日期) VALUES (13, 1, '301', '3', '2026-12-13 00:00:00');\n"
         "INSERT INTO 室表 (S_ID, L_ID, 室, 层次, 开始日期) VALUES (14, 1, '302', '3', '2026-12-14 00:00:00');\n");
    QStringList shown;
    for (const AddressRow& r : addressRows(gConn, "03", true, QDate(2026, 12, 13)))
        shown << r.buildingText + "|" + r.roomKey + "|" + r.roomText;
    // By 楼编号, then floor, then room; a unit shows its 室 alone; a building without units stays.
    EXPECT_EQ(shown, QStringList({"环球中心A座||", "环球中心B座|13|301", "环球中心B座|11|1201"}));
    // The same office read as residential lists every building and room.
    EXPECT_EQ(addressRows(gConn, "03", false, QDate(2026, 12, 13)).size(), 6);
}
