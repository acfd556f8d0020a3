#include "app/globals.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "repair/settings/settings_repair_staff.h"
#include "../settings_support.h"
#include "support/db_fixture.h"
#include "support/row_views.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

inline FlexGrid* listGrid(RepairStaffSettingsWindow* f) { return f->workerGrid; }
inline QComboBox* officeBoxOf(RepairStaffSettingsWindow* f) { return f->officeBox; }

namespace {
class RepairStaffTest : public SettingsTest<RepairStaffSettingsWindow> {
protected:
    static void pick(RepairStaffSettingsWindow* f, const QString& candidateLine)
    {
        if (!f->candidateList->isVisible())
            press(f->candidatesButton);   // the list opens from the name cell's button
        for (int r = 0; r < f->candidateList->Rows(); ++r)
            if (f->candidateList->TextMatrix(r, 0) + " / " + f->candidateList->TextMatrix(r, 1) == candidateLine) {
                clickCell(f->candidateList, r, 0);
                return;
            }
        ADD_FAILURE() << "no candidate " << candidateLine.toStdString();
    }
    // Candidate lines still offered.
    static QStringList offered(RepairStaffSettingsWindow* f)
    {
        QStringList out;
        for (int r = 0; r < f->candidateList->Rows(); ++r)
            if (f->candidateList->RowHeight(r) > 0)
                out << f->candidateList->TextMatrix(r, 0) + " / " + f->candidateList->TextMatrix(r, 1);
        return out;
    }
    RecordSet workers(const QString& office)
    {
        return gConn.query("SELECT ID, 工号, 姓名, 岗位, 说明, 终止日期 FROM PG维修人员 WHERE 管理处 = ? ORDER BY ID", {office});
    }
};
}

TEST_F(RepairStaffTest, ChoosingAnOfficeListsItsWorkersAndTheDepartmentsOtherPostHolders)
{
    exec("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES ('P0106', '水电班长', 'D01', '0104');\n"
         "INSERT INTO PG维修人员 (管理处, 工号, 姓名, 岗位, 终止日期) VALUES ('01', '0101', '王建国', 'P0101 工程部经理', {TODAY-10d});\n"
         "INSERT INTO PG维修人员 (管理处, 工号, 姓名, 岗位, 终止日期) VALUES ('01', '0102', '李秀英', 'P0102 报修接待员', {TODAY-20d});");
    auto* f = openOn("");
    EXPECT_EQ(f->officeBox->count(), 3);
    EXPECT_EQ(f->officeBox->itemText(2), "03 环球商务中心管理处");
    for (QPushButton* b : {f->addButton, f->confirmButton, f->endButton, f->deleteButton})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(f->workerGrid->Rows(), 1);

    choose(f->officeBox, 0);
    // Open rows first, then ended rows by their end date.
    EXPECT_EQ(column(f, 1), (QStringList{"0104", "0105", "0102", "0101"}));
    EXPECT_EQ(column(f, 5), (QStringList{"", "", "2026-11-23", "2026-12-03"}));
    EXPECT_TRUE(f->workerGrid->CellFontBold(3, 1));
    EXPECT_FALSE(f->workerGrid->CellFontBold(1, 1));
    EXPECT_TRUE(f->addButton->isEnabled());
    EXPECT_EQ(f->addButton->text(), "新增");
    // The list filled anew marks its first worker and shows it: 确定 and 终止 act on 0104.
    EXPECT_EQ(RowView(f->workerGrid).marked(), QList<int>{1});
    EXPECT_TRUE(f->confirmButton->isEnabled());
    EXPECT_TRUE(f->endButton->isEnabled());
    // The open workers' first lines are not offered; 0104's second post still is.
    EXPECT_EQ(offered(f), (QStringList{"0101 王建国 / P0101 工程部经理", "0102 李秀英 / P0102 报修接待员",
                                       "0103 张伟 / P0103 派工调度员", "0104 刘洋 / P0106 水电班长",
                                       "0118 何志明 / P0118 总工程师"}));
    EXPECT_EQ(f->candidateList->Rows(), 7);
}

TEST_F(RepairStaffTest, OfficeWithoutWorkersStartsANewRowThatSavesAndWaitsForTheNext)
{
    auto* f = openOn("03");
    EXPECT_EQ(f->addButton->text(), "取消新增");
    EXPECT_TRUE(f->confirmButton->isEnabled());
    EXPECT_FALSE(f->endButton->isEnabled());
    EXPECT_EQ(f->workerGrid->Rows(), 2);
    EXPECT_FALSE(f->candidatesButton->isHidden());
    // The only row of the office cannot be cancelled.
    press(f->addButton);
    EXPECT_EQ(f->workerGrid->Rows(), 2);

    // Nothing picked: nothing stored.
    press(f->confirmButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"请选择维修人员！"});
    EXPECT_EQ(workers("03").count(), 0);

    click(f, 1, 2);
    press(f->candidatesButton);
    EXPECT_FALSE(f->candidateList->isHidden());
    pick(f, "0106 赵磊 / P0201 客服专员");
    EXPECT_TRUE(f->candidateList->isHidden());
    EXPECT_EQ(f->cellEditorBox->text(), "赵磊");
    click(f, 1, 4);
    ui::type(f->cellEditorBox, "夜班");
    press(f->confirmButton);
    RecordSet rs = workers("03");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "工号"), "0106");
    EXPECT_EQ(rs.text(0, "姓名"), "赵磊");
    EXPECT_EQ(rs.text(0, "岗位"), "P0201 客服专员");
    EXPECT_EQ(rs.text(0, "说明"), "夜班");
    EXPECT_TRUE(rs.isNull(0, "终止日期"));
    EXPECT_EQ(f->workerGrid->TextMatrix(1, 6), rs.text(0, "ID"));
    EXPECT_EQ(offered(f), QStringList{"0107 孙强 / P0202 档案管理员"});
    // Another blank row is waiting; "取消新增" now removes it.
    EXPECT_EQ(f->workerGrid->Rows(), 3);
    EXPECT_EQ(f->addButton->text(), "取消新增");
    dialogs->clear();
    click(f, 1, 2);
    EXPECT_EQ(dialogs->texts(), QStringList{"新增状态，不能选择非新增行"});
    EXPECT_EQ(f->workerGrid->Row(), 2);
    press(f->addButton);
    EXPECT_EQ(f->workerGrid->Rows(), 2);
    EXPECT_EQ(f->addButton->text(), "新增");
    EXPECT_FALSE(f->confirmButton->isEnabled());
}

TEST_F(RepairStaffTest, PendingRowCannotBeEnded)
{
    auto* f = openOn("01");
    click(f, 1, 2);
    EXPECT_TRUE(f->endButton->isEnabled());
    press(f->addButton);
    EXPECT_FALSE(f->endButton->isEnabled());
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG维修人员 WHERE 终止日期 IS NOT NULL").toInt(), 0);
}

TEST_F(RepairStaffTest, EndingMakesTheWorkerACandidateAgainAndLocksTheRow)
{
    auto* f = openOn("01");
    click(f, 1, 3);
    EXPECT_EQ(f->workerGrid->CellBackColor(1, 3), QColor(229, 248, 252));
    dialogs->answers.enqueue(vbNo);
    press(f->endButton);
    EXPECT_TRUE(workers("01").isNull(0, "终止日期"));

    dialogs->answers.enqueue(vbYes);
    press(f->endButton);
    EXPECT_EQ(workers("01").dateTime(0, "终止日期").date(), QDate(2026, 12, 13));
    EXPECT_EQ(f->workerGrid->TextMatrix(1, 5), "2026-12-13");
    EXPECT_TRUE(f->workerGrid->CellFontBold(1, 1));
    EXPECT_FALSE(f->confirmButton->isEnabled());
    EXPECT_FALSE(f->endButton->isEnabled());
    EXPECT_TRUE(offered(f).contains("0104 刘洋 / P0104 维修工"));

    // An ended row is not edited or ended again.
    click(f, 2, 2);
    EXPECT_FALSE(f->workerGrid->CellBackColor(1, 3).isValid());
    click(f, 1, 2);
    EXPECT_FALSE(f->confirmButton->isEnabled());
    EXPECT_FALSE(f->endButton->isEnabled());
    EXPECT_TRUE(f->candidatesButton->isHidden());
}

TEST_F(RepairStaffTest, ReplacingAWorkerOnHisRowOffersHimAgain)
{
    auto* f = openOn("01");
    click(f, 2, 1);
    EXPECT_EQ(f->workerGrid->Col(), 2);
    EXPECT_TRUE(f->cellEditorBox->isReadOnly());
    pick(f, "0103 张伟 / P0103 派工调度员");
    click(f, 2, 4);
    ui::type(f->cellEditorBox, "兼职");
    press(f->confirmButton);
    RecordSet rs = workers("01");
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
    exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D03', '保安部');\n"
         "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES ('P0301', '保安队长', 'D03', '0107');\n"
         "INSERT INTO PG维修人员 (管理处, 工号, 姓名, 岗位, 终止日期) VALUES (NULL, '0199', '周敏', 'P0104 维修工', {TODAY-5d});");
    setIdentity({"0107", "孙强", "D03", "保安部", "P0301", "保安队长", "C1", "职能部门", "G1", "管理岗"});
    auto* f = openOn("");
    EXPECT_EQ(f->officeBox->count(), 0);
    EXPECT_EQ(column(f, 1), QStringList{"0199"});
    EXPECT_TRUE(f->addButton->isEnabled());
    EXPECT_EQ(offered(f), QStringList{"0107 孙强 / P0301 保安队长"});

    press(f->addButton);
    pick(f, "0107 孙强 / P0301 保安队长");
    press(f->confirmButton);
    RecordSet rs = gConn.query("SELECT 管理处, 岗位 FROM PG维修人员 WHERE 工号 = ?", {"0107"});
    ASSERT_EQ(rs.count(), 1);
    EXPECT_TRUE(rs.isNull(0, "管理处"));
    EXPECT_EQ(rs.text(0, "岗位"), "P0301 保安队长");
}

// The name cell's candidate list takes the keys as it opens, on the first candidate offered: the
// arrows pass over those not offered, Enter picks and Esc closes, each back to the cell's editor.
TEST_F(RepairStaffTest, TheCandidateListTakesTheKeysAndGivesThemBackToTheNameCell)
{
    auto* f = openOn("03");
    click(f, 1, 2);
    ASSERT_EQ(QApplication::focusWidget(), f->cellEditorBox);
    const QStringList shown = offered(f);
    ASSERT_EQ(shown.size(), 2);
    const auto current = [f] {
        const int r = f->candidateList->Row();
        return f->candidateList->TextMatrix(r, 0) + " / " + f->candidateList->TextMatrix(r, 1);
    };
    struct Step {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool listOpen;
        QString currentOrName;   // the candidate highlighted while open, the name cell's text after
    };
    const Step steps[] = {
        {"F4 in the name cell", Qt::Key_F4, Qt::NoModifier, true, shown[0]},
        {"Down", Qt::Key_Down, Qt::NoModifier, true, shown[1]},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, false, ""},
        // An empty cell opens the list on its first candidate again, not where the last opening left it.
        {"Alt+Down in the name cell", Qt::Key_Down, Qt::AltModifier, true, shown[0]},
        {"Down again", Qt::Key_Down, Qt::NoModifier, true, shown[1]},
        {"Up", Qt::Key_Up, Qt::NoModifier, true, shown[0]},
        {"Enter", Qt::Key_Return, Qt::NoModifier, false, "赵磊"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        QTest::keyClick(QApplication::focusWidget(), s.key, s.mods);
        ASSERT_EQ(f->candidateList->isVisible(), s.listOpen);
        if (s.listOpen) {
            EXPECT_EQ(QApplication::focusWidget(), f->candidateList);
            EXPECT_EQ(current(), s.currentOrName);
        } else {
            EXPECT_EQ(QApplication::focusWidget(), f->cellEditorBox);
            EXPECT_TRUE(f->cellEditorBox->isVisible());
            EXPECT_EQ(f->cellEditorBox->text(), s.currentOrName);
        }
    }
    press(f->confirmButton);
    const RecordSet rs = workers("03");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "工号"), "0106");
}

// A second press on the name cell's "…" puts the candidates away back in the cell's editor, as
// Esc does; the list opens again on the next press.
TEST_F(RepairStaffTest, ASecondPressOnTheButtonPutsTheCandidatesAwayBackInTheNameCell)
{
    auto* f = openOn("01");
    click(f, 1, 2);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        press(f->candidatesButton);
        ASSERT_TRUE(f->candidateList->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f->candidateList);
        press(f->candidatesButton);
        EXPECT_FALSE(f->candidateList->isVisible());
        EXPECT_TRUE(f->cellEditorBox->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f->cellEditorBox);
    }
}

// F4 and Alt+Down on a worker's 工号 cell open the candidates as on his name cell (a click there
// counts as one on the name): the list takes the keys, Enter puts the highlighted candidate into
// the row, Esc puts the list away back in the name cell, and Tab puts it away and leaves the grid
// with the name kept and nothing left over the grid.
TEST_F(RepairStaffTest, TheNumberCellOpensTheCandidatesOnF4AndAltDownAndTabPutsThemAway)
{
    auto* f = openOn("01");
    FlexGrid* g = f->workerGrid;
    // On the first worker's post, then Left to his number: the keys alone.
    click(f, 1, 3);
    ASSERT_EQ(QApplication::focusWidget(), g);
    const auto toNumberCell = [&] {
        for (int i = 0; i < 4 && QApplication::focusWidget() != g; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        while (g->Col() > 1)
            QTest::keyClick(g, Qt::Key_Left);
        ASSERT_EQ(g->Col(), 1);
    };
    const auto openBy = [&](Qt::Key key, Qt::KeyboardModifiers mods) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
        ASSERT_TRUE(f->candidateList->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f->candidateList);
    };

    toNumberCell();
    openBy(Qt::Key_F4, Qt::NoModifier);
    const int c = f->candidateList->Row();
    ASSERT_GT(f->candidateList->RowHeight(c), 0);
    const QString number = f->candidateList->TextMatrix(c, 0).section(' ', 0, 0);
    QTest::keyClick(f->candidateList, Qt::Key_Return);
    EXPECT_FALSE(f->candidateList->isVisible());
    EXPECT_EQ(g->TextMatrix(1, 1), number);
    EXPECT_EQ(QApplication::focusWidget(), f->cellEditorBox);
    const QString name = f->cellEditorBox->text();
    EXPECT_EQ(name, f->candidateList->TextMatrix(c, 0).section(' ', 1));

    toNumberCell();
    openBy(Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(f->candidateList, Qt::Key_Escape);
    EXPECT_FALSE(f->candidateList->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f->cellEditorBox);
    EXPECT_EQ(g->TextMatrix(1, 1), number);

    // Opened from the name cell's editor, then Tab.
    openBy(Qt::Key_F4, Qt::NoModifier);
    QTest::keyClick(f->candidateList, Qt::Key_Tab);
    EXPECT_FALSE(f->candidateList->isVisible());
    EXPECT_FALSE(f->candidatesButton->isVisible());
    EXPECT_FALSE(f->cellEditorBox->isVisible());
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr);
    EXPECT_FALSE(at == g || g->isAncestorOf(at)) << "Tab left the grid";
    EXPECT_EQ(g->TextMatrix(1, 2), name);
    // What was picked is what 确定 stores.
    press(f->confirmButton);
    EXPECT_EQ(workers("01").text(0, "工号"), number);
}
