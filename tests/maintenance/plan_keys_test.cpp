// The list of a period's plans takes the keys as it opens: the arrows move its highlight, Enter
// shows the plan highlighted as a click does.
#include "maintenance/plan_window.h"
#include "plan_fixture.h"
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {
using PlanListKeysTest = MaintenanceTest;
}

TEST_F(PlanListKeysTest, EnterShowsThePlanTheArrowKeysReached)
{
    exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number)"
         " VALUES ('YHJHD01202612000002', 'D01', 0, '2026年12月', 100, 2);\n"
         "INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number)"
         " VALUES ('YHJHD01202612000003', 'D01', 0, '2026年12月', 120, 3);\n");
    auto* w = open<PlanWindow>("保养计划管理");
    ui::press(w->monthlyOption);
    ui::choose(w->departmentBox, 0);
    ASSERT_TRUE(w->listPanel->isVisible());
    FlexGrid* list = w->planList;
    ASSERT_EQ(list->Rows(), 3);
    EXPECT_EQ(w->focusWidget(), list);

    const QString before = w->planLabel->text();
    const int from = list->Row();
    QTest::keyClick(list, from == 2 ? Qt::Key_Up : Qt::Key_Down);
    const int row = list->Row();
    ASSERT_NE(row, from);
    ASSERT_GE(row, 1);
    // Moving the highlight leaves the list open on the plan shown.
    EXPECT_TRUE(w->listPanel->isVisible());
    EXPECT_EQ(w->planLabel->text(), before);

    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(w->listPanel->isVisible());
    EXPECT_TRUE(w->planLabel->text().startsWith("计划编号：" + list->TextMatrix(row, 1))) << w->planLabel->text().toStdString();
}
