/*
 * Covers the window that assigns repair workers to an office. Choosing an office in Combo1 fills
 * MSFlexGrid1 with its workers and MSFlexGrid2 with candidates, who are post holders not yet
 * working there. Picking a candidate fills the current worker row, Command2 stores it, Command1
 * adds or cancels a row, and Command3 ends an assignment by setting its end date. Storing or
 * ending changes who is offered, so the tests check the candidate list along with the table.
 */
#include "app/globals.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "repair/settings_repair_staff.h"
#include "settings_support.h"
#include "support/db_fixture.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
class RepairStaffTest : public SettingsTest<frm工程维护人员设置> {
protected:
    // Finds the candidate by number, name and post, since one worker can hold several posts and
    // the number alone would be ambiguous. A missing line is reported without stopping the test,
    // so the checks after it still run.
    static void pick(frm工程维护人员设置* f, const QString& candidateLine)
    {
        if (!f->MSFlexGrid2->isVisible())
            press(f->Command6);   // the list opens from the name cell's button
        for (int r = 0; r < f->MSFlexGrid2->Rows(); ++r)
            if (f->MSFlexGrid2->TextMatrix(r, 0) + " / " + f->MSFlexGrid2->TextMatrix(r, 1) == candidateLine) {
                clickCell(f->MSFlexGrid2, r, 0);
                return;
            }
        ADD_FAILURE() << "no candidate " << candidateLine.toStdString();
    }
    // Candidate lines still offered.
    static QStringList offered(frm工程维护人员设置* f)
    {
        QStringList out;
        for (int r = 0; r < f->MSFlexGrid2->Rows(); ++r)
            if (f->MSFlexGrid2->RowHeight(r) > 0)
                out << f->MSFlexGrid2->TextMatrix(r, 0) + " / " + f->MSFlexGrid2->TextMatrix(r, 1);
        return out;
    }
    // Ordered by ID, so the index of a row stays the same when its worker, post or end date
    // changes.
    RecordSet workers(const QString& office)
    {
        return gConn.query("SELECT ID, 工号, 姓名, 岗位, 说明, 终止日期 FROM PG维修人员 WHERE 管理处 = ? ORDER BY ID", {office});
    }
};
}

TEST_F(RepairStaffTest, ChoosingAnOfficeListsItsWorkersAndTheDepartmentsOtherPostHolders)
{
    // Gives 0104 a second post and adds two ended workers. The one who ended first is inserted
    // last, so an order by end date differs from the order of insertion.
    exec("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES ('P0106', '水电班长', 'D01', '0104');\n"
         "INSERT INTO PG维修人员 (管理处, 工号, 姓名, 岗位, 终止日期) VALUES ('01', '0101', '王建国', 'P0101 工程部经理', {TODAY-10d});\n"
         "INSERT INTO PG维修人员 (管理处, 工号, 姓名, 岗位, 终止日期) VALUES ('01', '0102', '李秀英', 'P0102 报修接待员', {TODAY-20d});");
    auto* f = openOn("");
    EXPECT_EQ(f->Combo1->count(), 3);
    EXPECT_EQ(f->Combo1->itemText(2), "03 环球商务中心管理处");
    // Until an office is chosen there is nothing to add to, save or end.
    for (QPushButton* b : {f->Command1, f->Command2, f->Command3, f->Command4})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(f->MSFlexGrid1->Rows(), 1);

    choose(f->Combo1, 0);
    // Open rows first, then ended rows by their end date.
    EXPECT_EQ(column(f, 1), (QStringList{"0104", "0105", "0102", "0101"}));
    // Today is 2026-12-13 here, so 20 days ago is 2026-11-23 and 10 days ago 2026-12-03. The
    // earlier end comes first.
    EXPECT_EQ(column(f, 5), (QStringList{"", "", "2026-11-23", "2026-12-03"}));
    // Bold marks an ended row: row 3 is 0102, while row 1 is an open one.
    EXPECT_TRUE(f->MSFlexGrid1->CellFontBold(3, 1));
    EXPECT_FALSE(f->MSFlexGrid1->CellFontBold(1, 1));
    EXPECT_TRUE(f->Command1->isEnabled());
    EXPECT_EQ(f->Command1->text(), "新增");
    EXPECT_FALSE(f->Command2->isEnabled());
    // The open workers' first lines are not offered; 0104's second post still is.
    EXPECT_EQ(offered(f), (QStringList{"0101 王建国 / P0101 工程部经理", "0102 李秀英 / P0102 报修接待员",
                                       "0103 张伟 / P0103 派工调度员", "0104 刘洋 / P0106 水电班长"}));
    // Six rows against four offered: the current posts of 0104 and 0105 are present but hidden.
    EXPECT_EQ(f->MSFlexGrid2->Rows(), 6);
}

TEST_F(RepairStaffTest, OfficeWithoutWorkersStartsANewRowThatSavesAndWaitsForTheNext)
{
    auto* f = openOn("03");
    EXPECT_EQ(f->Command1->text(), "取消新增");
    EXPECT_TRUE(f->Command2->isEnabled());
    EXPECT_FALSE(f->Command3->isEnabled());
    // The header and a blank row that is waiting for its first worker.
    EXPECT_EQ(f->MSFlexGrid1->Rows(), 2);
    EXPECT_FALSE(f->Command6->isHidden());
    // The only row of the office cannot be cancelled.
    press(f->Command1);
    EXPECT_EQ(f->MSFlexGrid1->Rows(), 2);

    // Nothing picked: nothing stored.
    press(f->Command2);
    EXPECT_EQ(dialogs->texts(), QStringList{"请选择维修人员！"});
    EXPECT_EQ(workers("03").count(), 0);

    click(f, 1, 2);
    press(f->Command6);
    EXPECT_FALSE(f->MSFlexGrid2->isHidden());
    // The list is already open from the press above, so the helper does not press the button
    // again, and picking closes it.
    pick(f, "0106 赵磊 / P0201 客服专员");
    EXPECT_TRUE(f->MSFlexGrid2->isHidden());
    EXPECT_EQ(f->Text1->text(), "赵磊");
    click(f, 1, 4);
    // Text1 edits whichever cell is current: it showed the name in column 2 and now takes the note
    // in column 4.
    ui::type(f->Text1, "夜班");
    press(f->Command2);
    RecordSet rs = workers("03");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "工号"), "0106");
    EXPECT_EQ(rs.text(0, "姓名"), "赵磊");
    EXPECT_EQ(rs.text(0, "岗位"), "P0201 客服专员");
    EXPECT_EQ(rs.text(0, "说明"), "夜班");
    EXPECT_TRUE(rs.isNull(0, "终止日期"));
    // Column 6 carries the ID of the stored record. It is filled in right after the insert, which
    // ties the grid row to its record.
    EXPECT_EQ(f->MSFlexGrid1->TextMatrix(1, 6), rs.text(0, "ID"));
    EXPECT_EQ(offered(f), QStringList{"0107 孙强 / P0202 档案管理员"});
    // Another blank row is waiting; "取消新增" now removes it.
    EXPECT_EQ(f->MSFlexGrid1->Rows(), 3);
    EXPECT_EQ(f->Command1->text(), "取消新增");
    dialogs->clear();
    // While a new row is pending, the click on the stored row is refused with a message and the
    // current row stays at 2.
    click(f, 1, 2);
    EXPECT_EQ(dialogs->texts(), QStringList{"新增状态，不能选择非新增行"});
    EXPECT_EQ(f->MSFlexGrid1->Row(), 2);
    // This time the office has a stored worker, so the blank row can be cancelled, unlike at the
    // start.
    press(f->Command1);
    EXPECT_EQ(f->MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(f->Command1->text(), "新增");
    EXPECT_FALSE(f->Command2->isEnabled());
}

TEST_F(RepairStaffTest, PendingRowCannotBeEnded)
{
    auto* f = openOn("01");
    click(f, 1, 2);
    EXPECT_TRUE(f->Command3->isEnabled());
    // Ending needs a stored assignment. Starting a new row makes that row current, so the button
    // goes off although it was on for the row clicked before.
    press(f->Command1);
    EXPECT_FALSE(f->Command3->isEnabled());
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG维修人员 WHERE 终止日期 IS NOT NULL").toInt(), 0);
}

TEST_F(RepairStaffTest, EndingMakesTheWorkerACandidateAgainAndLocksTheRow)
{
    auto* f = openOn("01");
    click(f, 1, 3);
    // The current cell is highlighted; moving to another row further down must clear this colour
    // again.
    EXPECT_EQ(f->MSFlexGrid1->CellBackColor(1, 3), QColor(229, 248, 252));
    dialogs->answers.enqueue(vbNo);
    press(f->Command3);
    // Answering No leaves the end date Null. The first row by ID is 0104, the same worker as in
    // grid row 1.
    EXPECT_TRUE(workers("01").isNull(0, "终止日期"));

    dialogs->answers.enqueue(vbYes);
    press(f->Command3);
    EXPECT_EQ(workers("01").dateTime(0, "终止日期").date(), QDate(2026, 12, 13));
    // The ended row keeps its place for now, although loading an office puts ended rows last.
    EXPECT_EQ(f->MSFlexGrid1->TextMatrix(1, 5), "2026-12-13");
    EXPECT_TRUE(f->MSFlexGrid1->CellFontBold(1, 1));
    EXPECT_FALSE(f->Command2->isEnabled());
    EXPECT_FALSE(f->Command3->isEnabled());
    EXPECT_TRUE(offered(f).contains("0104 刘洋 / P0104 维修工"));

    // An ended row is not edited or ended again.
    click(f, 2, 2);
    EXPECT_FALSE(f->MSFlexGrid1->CellBackColor(1, 3).isValid());
    // Returning to the ended row shows that the lock belongs to the row and is not just left over
    // from the press that ended it.
    click(f, 1, 2);
    EXPECT_FALSE(f->Command2->isEnabled());
    EXPECT_FALSE(f->Command3->isEnabled());
    EXPECT_TRUE(f->Command6->isHidden());
}

TEST_F(RepairStaffTest, ReplacingAWorkerOnHisRowOffersHimAgain)
{
    auto* f = openOn("01");
    click(f, 2, 1);
    // The click on the number in column 1 lands in column 2, the name cell, from where the
    // candidate list opens.
    EXPECT_EQ(f->MSFlexGrid1->Col(), 2);
    // The name cannot be typed. It comes from the list, which keeps number, name and post
    // together.
    EXPECT_TRUE(f->Text1->isReadOnly());
    pick(f, "0103 张伟 / P0103 派工调度员");
    click(f, 2, 4);
    ui::type(f->Text1, "兼职");
    press(f->Command2);
    RecordSet rs = workers("01");
    // Index 1 is still the second record by ID: the worker was replaced in place, not ended and
    // added anew.
    EXPECT_EQ(rs.text(1, "工号"), "0103");
    EXPECT_EQ(rs.text(1, "岗位"), "P0103 派工调度员");
    EXPECT_EQ(rs.text(1, "说明"), "兼职");
    EXPECT_EQ(rs.text(0, "工号"), "0104");
    EXPECT_TRUE(offered(f).contains("0105 陈静 / P0105 维修工"));
    EXPECT_FALSE(offered(f).contains("0103 张伟 / P0103 派工调度员"));
    // The other office keeps its own row of 0105.
    EXPECT_EQ(workers("02").text(0, "工号"), "0105");
}

TEST_F(RepairStaffTest, WithoutOfficesTheRowsWithoutAnOfficeAndTheOwnDepartmentAreKept)
{
    // Adds a department with one post held by 0107, and an ended worker whose office is Null.
    exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D03', '保安部');\n"
         "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES ('P0301', '保安队长', 'D03', '0107');\n"
         "INSERT INTO PG维修人员 (管理处, 工号, 姓名, 岗位, 终止日期) VALUES (NULL, '0199', '周敏', 'P0104 维修工', {TODAY-5d});");
    // The identity is set before the window opens, because the offices and candidates it offers
    // depend on who is signed in.
    setIdentity({"0107", "孙强", "D03", "保安部", "P0301", "保安队长", "C1", "职能部门", "G1", "管理岗"});
    auto* f = openOn("");
    EXPECT_EQ(f->Combo1->count(), 0);
    // With no office to choose, the rows stored without one are listed, ended ones included.
    EXPECT_EQ(column(f, 1), QStringList{"0199"});
    EXPECT_TRUE(f->Command1->isEnabled());
    // The candidates come from the user's own department, D03, which has a single post holder.
    EXPECT_EQ(offered(f), QStringList{"0107 孙强 / P0301 保安队长"});

    press(f->Command1);
    pick(f, "0107 孙强 / P0301 保安队长");
    press(f->Command2);
    RecordSet rs = gConn.query("SELECT 管理处, 岗位 FROM PG维修人员 WHERE 工号 = ?", {"0107"});
    ASSERT_EQ(rs.count(), 1);
    // The new row gets Null for its office and not an empty text, so it belongs with the rows this
    // window lists when there is no office.
    EXPECT_TRUE(rs.isNull(0, "管理处"));
    EXPECT_EQ(rs.text(0, "岗位"), "P0301 保安队长");
}
