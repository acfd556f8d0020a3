// 工程项目施工检查内容设置: items listed by category and kind, numbered by the program, edited,
// ended and taken up again.
#include "platform/clock.h"
#include "platform/treeview.h"
#include "projects/settings/settings_inspection.h"
#include "settings_support.h"
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using projects::InspectionItem;

namespace {
// Columns of itemGrid, whose row 0 is the header. Items start at row 1, and a click on colEdit or
// colEnd acts as a button.
enum { colCode = 1, colName = 2, colGuidance = 3, colIndicators = 4, colEdit = 5, colEnd = 6 };
// Indexes into kindButtons, so the order must be that of the window: 0 lists codes such as
// GGJJ-000001, 2 lists GGAJ-000001.
enum { progress = 0, quality = 1, safety = 2, environment = 3, other = 4 };

class InspectionSettingsTest : public ProjectSettingsTest {
protected:
    // An empty category or a negative kind skips that step. The category has to come first:
    // choosing one releases the kind and empties the list, so the other order would leave no items
    // shown.
    InspectionSettingsWindow* openOn(const QString& category, int kind)
    {
        auto* f = Forms::show<InspectionSettingsWindow>();
        if (!category.isEmpty())
            clickNode(f->categoryTree, "G" + category);
        if (kind >= 0)
            press(f->kindButtons[kind]);
        return f;
    }
    // Adds an item through the adding row's "编辑".
    void add(InspectionSettingsWindow* f, const QString& name, const QString& guidance = {})
    {
        // The adding row is the last one. With two items listed Rows() is 4, counting the header,
        // so the click goes to row 3.
        clickCell(f->itemGrid, f->itemGrid->Rows() - 1, colEdit);
        // A failed ASSERT leaves only this helper; the calling test runs on and fails at its own
        // checks.
        ASSERT_TRUE(f->editPanel->isVisible());
        replaceText(f->nameBox, name);
        replaceText(f->guidanceBox, guidance);
        press(f->okButton);
    }
    QString storedCode(const QString& name)
    {
        // Looks the item up by name alone, across categories and kinds, so a test has to add names
        // found nowhere else in the table.
        return gConn.scalar("SELECT 编号 FROM 零星工程检查内容 WHERE 内容名称 = ?", {name}).toString();
    }
};
}

TEST_F(InspectionSettingsTest, ListsTheItemsOfTheChosenCategoryAndKind)
{
    auto* f = openOn("", safety);
    // No category yet: the kind stays released and nothing is listed.
    EXPECT_FALSE(f->kindButtons[safety]->isChecked());
    EXPECT_EQ(f->itemGrid->Rows(), 1);
    clickNode(f->categoryTree, "G公共设施维修");
    EXPECT_EQ(f->statusLabel->text(), "选择编辑 【公共设施维修】\\");
    press(f->kindButtons[safety]);
    EXPECT_EQ(f->statusLabel->text(), "选择编辑 【公共设施维修】\\【安全检查】的检查内容");
    EXPECT_EQ(gridColumn(f->itemGrid, colCode), (QStringList{"GGAJ-000001", "GGAJ-000002", ""}));
    EXPECT_EQ(gridColumn(f->itemGrid, colEdit), (QStringList{"编辑", "编辑", "编辑"}));
    // The second item has ended, so it offers 启用 and its name is greyed; the adding row has
    // nothing to end.
    EXPECT_EQ(gridColumn(f->itemGrid, colEnd), (QStringList{"终止", "启用", ""}));
    EXPECT_EQ(f->itemGrid->CellForeColor(1, colEnd), QColor(255, 0, 0));
    EXPECT_EQ(f->itemGrid->CellForeColor(2, colEnd), QColor(0, 192, 0));
    EXPECT_EQ(f->itemGrid->CellForeColor(2, colName), f->palette().color(QPalette::Disabled, QPalette::Text));
    // Another category releases the kind and empties the list.
    clickNode(f->categoryTree, "G房屋本体维修");
    EXPECT_EQ(f->kindGroup->checkedId(), -1);
    EXPECT_EQ(f->itemGrid->Rows(), 1);
}

// A code is the category's letters, two letters for the kind, a hyphen and the number padded to
// six digits: GG, JJ and 3 give GGJJ-000003.
TEST_F(InspectionSettingsTest, ANewItemIsNumberedWithinItsCategoryAndKind)
{
    auto* f = openOn("公共设施维修", progress);
    // Two items are stored, so row 3 is the adding row. Opening the panel and cancelling uses up
    // no number: the item added next still gets 000003.
    clickCell(f->itemGrid, 3, colEdit);
    EXPECT_EQ(f->codeBox->text(), "<自动生成编号>");
    EXPECT_TRUE(f->codeBox->isReadOnly());
    press(f->cancelButton);
    EXPECT_FALSE(f->editPanel->isVisible());
    add(f, "竣工清场", "清理现场\n拆除围挡\n恢复绿化");
    EXPECT_EQ(gridColumn(f->itemGrid, colCode), (QStringList{"GGJJ-000001", "GGJJ-000002", "GGJJ-000003", ""}));
    // Line breaks typed as \n are stored as \r\n, and the indicators left empty are stored as
    // Null, not as an empty text.
    EXPECT_EQ(gConn.scalar("SELECT 作业指导 FROM 零星工程检查内容 WHERE 编号 = 'GGJJ-000003'").toString(),
              "清理现场\r\n拆除围挡\r\n恢复绿化");
    EXPECT_TRUE(gConn.query("SELECT 指标参数 FROM 零星工程检查内容 WHERE 编号 = 'GGJJ-000003'").isNull(0, "指标参数"));
    // Three short lines: three line heights.
    EXPECT_GE(f->itemGrid->RowHeight(3), 3 * f->itemGrid->pixelsToTwips(QFontMetrics(f->font()).boundingRect("隔").height()));

    // Kinds without items, categories without letters, letters shared by two categories.
    press(f->kindButtons[other]);
    // Each kind counts for itself: progress has reached 3, yet the first item here gets 1.
    add(f, "资料归档");
    EXPECT_EQ(storedCode("资料归档"), "GGQT-000001");
    EXPECT_EQ(f->itemGrid->RowHeight(1), 300);   // nothing to wrap: the grid's own height
    exec("INSERT INTO 零星工程项目类别 (类别, 字, 平行) VALUES ('外墙', NULL, 0);\n"
         "INSERT INTO 零星工程项目类别 (类别, 字, 平行) VALUES ('给排水', 'GG', 0);\n");
    // The window is opened anew so that its tree offers the two categories just inserted.
    closeForm(f);
    f = openOn("外墙", progress);
    add(f, "脚手架搭设");
    EXPECT_EQ(storedCode("脚手架搭设"), "JJ-000001");
    clickNode(f->categoryTree, "G给排水");
    press(f->kindButtons[progress]);
    add(f, "管道试压");
    // 给排水 has no items of its own, but it shares the letters GG with 公共设施维修. The number runs on
    // from GGJJ-000003, since starting at 1 would repeat a code.
    EXPECT_EQ(storedCode("管道试压"), "GGJJ-000004");
    EXPECT_EQ(gConn.scalar("SELECT 流水号 FROM 零星工程检查内容 WHERE 内容名称 = '管道试压'").toInt(), 4);
}

TEST_F(InspectionSettingsTest, CodesNeverRepeatAndTheNumberIsNeverCut)
{
    exec("INSERT INTO 零星工程检查内容 (工程类别, 项目标识, 编号, 内容名称, 流水号) VALUES ('绿化改造', '进度检查', 'LHJJ-999999', 'a', 999999);\n");
    InspectionItem item;
    item.category = "绿化改造";
    item.kind = "进度检查";
    item.name = "b";
    const InspectionItem added = projects::addInspectionItem(gConn, item, "LHJJ");
    // Six digits are a minimum width: 999999 + 1 gives seven digits.
    EXPECT_EQ(added.code, "LHJJ-1000000");
    EXPECT_EQ(added.number, 1000000);
    // A second workstation adding next sees the code taken and goes on from it.
    auto other = secondConnection();
    item.name = "c";
    // The highest number must be found as a number. Compared as text, LHJJ-999999 sorts after
    // LHJJ-1000000, and 1000000 would be given out again.
    EXPECT_EQ(projects::addInspectionItem(*other, item, "LHJJ").code, "LHJJ-1000001");
}

TEST_F(InspectionSettingsTest, EditingSavesGuidanceAndIndicatorsOnly)
{
    auto* f = openOn("公共设施维修", progress);
    // A double click on another cell of the row opens the same panel as 编辑.
    ui::doubleClickCell(f->itemGrid, 2, colName);
    ASSERT_TRUE(f->editPanel->isVisible());
    EXPECT_EQ(f->codeBox->text(), "GGJJ-000002");
    EXPECT_TRUE(f->nameBox->isReadOnly());
    EXPECT_EQ(f->indicatorsBox->toPlainText(), "延误不超过3天");
    // Kept to show that emptying both texts leaves the row at the height it had.
    const int height = f->itemGrid->RowHeight(2);
    replaceText(f->guidanceBox, "");
    replaceText(f->indicatorsBox, "");
    press(f->okButton);
    const RecordSet rs = gConn.query("SELECT 内容名称, 作业指导, 指标参数 FROM 零星工程检查内容 WHERE 编号 = 'GGJJ-000002'");
    EXPECT_EQ(rs.text(0, "内容名称"), "按计划完工");
    EXPECT_TRUE(rs.isNull(0, "作业指导"));
    EXPECT_TRUE(rs.isNull(0, "指标参数"));
    EXPECT_EQ(f->itemGrid->TextMatrix(2, colGuidance), "");
    EXPECT_EQ(f->itemGrid->RowHeight(2), height);

    // 取消 writes nothing; the row opens again with what is stored.
    clickCell(f->itemGrid, 1, colEdit);
    replaceText(f->guidanceBox, "改了");
    press(f->cancelButton);
    clickCell(f->itemGrid, 1, colEdit);
    EXPECT_EQ(f->guidanceBox->toPlainText(), "材料进场、围挡设置完成");
}

TEST_F(InspectionSettingsTest, AnItemIsEndedAndTakenUpAgain)
{
    auto* f = openOn("公共设施维修", safety);
    // The answer is queued before the click, because the question is asked and answered while the
    // click is handled.
    dialogs->answers.enqueue(vbNo);
    clickCell(f->itemGrid, 1, colEnd);
    EXPECT_EQ(dialogs->last(), "确认要终止高空作业防护这个检查项目？");
    EXPECT_EQ(f->itemGrid->TextMatrix(1, colEnd), "终止");
    dialogs->answers.enqueue(vbYes);
    clickCell(f->itemGrid, 1, colEnd);
    EXPECT_EQ(f->itemGrid->TextMatrix(1, colEnd), "启用");
    EXPECT_EQ(f->itemGrid->CellForeColor(1, colEnd), QColor(0, 192, 0));
    // An exact match needs a clock that stands still between the click and this line.
    EXPECT_EQ(toDateTime(gConn.scalar("SELECT 终止日期 FROM 零星工程检查内容 WHERE 编号 = 'GGAJ-000001'")), Clock::now());

    dialogs->answers.enqueue(vbYes);
    clickCell(f->itemGrid, 2, colEnd);
    EXPECT_EQ(dialogs->last(), "确认要重新启用临时用电检查这个检查项目？");
    EXPECT_TRUE(gConn.query("SELECT 终止日期 FROM 零星工程检查内容 WHERE 编号 = 'GGAJ-000002'").isNull(0, "终止日期"));
    EXPECT_EQ(f->itemGrid->TextMatrix(2, colEnd), "终止");
    // An invalid QColor means the cell has no colour of its own, so the grey of an ended item is
    // gone.
    EXPECT_EQ(f->itemGrid->CellForeColor(2, colName), QColor());
    // An ended item keeps its number: the next one is not given it.
    add(f, "动火作业审批");
    EXPECT_EQ(storedCode("动火作业审批"), "GGAJ-000003");
}

// 编辑, 终止 and 启用 are pressed by Enter or Space on their cell as a click presses them; the
// current cell stays on the item, so the keys go on from it.
TEST_F(InspectionSettingsTest, EditEndAndRestartArePressedByTheKeysOnTheirCells)
{
    auto* f = openOn("公共设施维修", safety);
    FlexGrid* g = f->itemGrid;
    clickCell(g, 1, colCode);
    ASSERT_EQ(QApplication::focusWidget(), g);
    QTest::keyClick(g, Qt::Key_Down);
    // The limit of ten presses lets a key that moves nothing fail at the ASSERT below instead of
    // looping forever.
    for (int i = 0; i < 10 && g->Col() < colEnd; ++i)
        QTest::keyClick(g, Qt::Key_Right);
    ASSERT_EQ(g->Col(), colEnd);
    struct Press {
        Qt::Key key;
        int answer;
        QString question, shown;
    };
    // The presses build on each other from an ended item: No leaves it ended, Yes restarts it, and
    // the last Yes ends it again.
    const Press presses[] = {
        {Qt::Key_Return, vbNo, "确认要重新启用临时用电检查这个检查项目？", "启用"},
        {Qt::Key_Space, vbYes, "确认要重新启用临时用电检查这个检查项目？", "终止"},
        {Qt::Key_Enter, vbYes, "确认要终止临时用电检查这个检查项目？", "启用"},
    };
    for (const Press& p : presses) {
        // Cleared each time so that texts() holds this press alone; a key handled twice would show
        // two questions.
        dialogs->clear();
        dialogs->answers.enqueue(p.answer);
        QTest::keyClick(g, p.key);
        EXPECT_EQ(dialogs->texts(), QStringList{p.question});
        EXPECT_EQ(g->TextMatrix(2, colEnd), p.shown);
        EXPECT_EQ(g->Row(), 2);
        EXPECT_EQ(g->Col(), colEnd);
    }
    // The last press ended the item, so its end date is set again.
    EXPECT_FALSE(gConn.query("SELECT 终止日期 FROM 零星工程检查内容 WHERE 编号 = 'GGAJ-000002'").isNull(0, "终止日期"));
    QTest::keyClick(g, Qt::Key_Left);
    ASSERT_EQ(g->Col(), colEdit);
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_TRUE(f->editPanel->isVisible());
    EXPECT_EQ(f->nameBox->text(), "临时用电检查");
}
