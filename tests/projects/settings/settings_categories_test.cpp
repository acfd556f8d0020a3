// 工程项目类别及审批环节设置: categories through their panel, approval steps through the grid,
// the department tree and the post list; refused saves and deletes.
#include "projects/settings/settings_categories.h"
#include "settings_support.h"
#include "app/department_tree.h"
#include "platform/keys.h"
#include "platform/treeview.h"
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QListWidget>
#include <QPushButton>

namespace {
class CategorySettingsTest : public ProjectSettingsTest {
protected:
    CategorySettingsWindow* openOn(const QString& category)
    {
        auto* f = Forms::show<CategorySettingsWindow>();
        if (!category.isEmpty())
            choose(f->categoryBox, f->categoryBox->findText(category));
        return f;
    }
    // A step: the department picked in the tree, then the post in the list.
    void pickStep(CategorySettingsWindow* f, int row, const QString& dept, const QString& post)
    {
        clickCell(f->stepGrid, row, 1);
        press(f->deptButton);
        clickNode(f->departmentTree, "$" + dept);
        if (!post.isEmpty()) {
            press(f->postButton);
            clickItem(f->postList, post);
        }
    }
    // 序 部门 岗位 决策 of the category's stored steps, by 序.
    QStringList stored(const QString& category)
    {
        QStringList out;
        const RecordSet rs = gConn.query("SELECT 序, 部门, 岗位, 决策 FROM 零星工程立项审批环节设置 WHERE 类别 = ? ORDER BY 序",
                                         {category});
        for (int r = 0; r < rs.count(); ++r)
            out << QStringList{rs.text(r, "序"), rs.text(r, "部门"), rs.text(r, "岗位"), rs.text(r, "决策")}.join(' ');
        return out;
    }
};
}

TEST_F(CategorySettingsTest, ShowsTheStepsOfTheChosenCategory)
{
    auto* f = openOn("公共设施维修");
    EXPECT_EQ(gridColumn(f->stepGrid, 1), (QStringList{"D01 工程部", "D01 工程部", ""}));
    EXPECT_EQ(gridColumn(f->stepGrid, 2), (QStringList{"P0103 派工调度员 [张伟]", "P0101 工程部经理 [王建国]", ""}));
    EXPECT_EQ(gridColumn(f->stepGrid, 3), (QStringList{"", "是", ""}));
    EXPECT_EQ(gridColumn(f->stepGrid, 0), (QStringList{"1", "2", ""}));
    EXPECT_FALSE(f->deleteButton->isEnabled());
}

TEST_F(CategorySettingsTest, ANewCategoryGetsItsPathStepByStep)
{
    auto* f = openOn("");
    press(f->editButton);
    ASSERT_TRUE(f->categoryPanel->isVisible());
    EXPECT_FALSE(f->removeButton->isEnabled());
    replaceText(f->nameBox, "电梯改造");
    // Two letters at most: the third is named at once and the save refuses it until it goes.
    dialogs->clear();
    replaceText(f->lettersBox, "DTX");
    EXPECT_EQ(dialogs->notices, QStringList{"“编号字”最多可输入 2 个字，现有 3 个。"});
    press(f->parallelCheck);
    // Refused, nothing stored, and the panel stays open with what was typed, the letters to be
    // corrected.
    press(f->okButton);
    EXPECT_TRUE(dialogs->texts().join('\n').contains("“编号字”最多可输入 2 个字，现有 3 个。"));
    EXPECT_TRUE(f->categoryPanel->isVisible());
    EXPECT_EQ(f->nameBox->text(), "电梯改造");
    EXPECT_EQ(f->lettersBox->text(), "DTX");
    EXPECT_TRUE(f->parallelCheck->isChecked());
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程项目类别 WHERE 类别 = ?", {"电梯改造"}).toInt(), 0);
    // The refusal gave the keys back with the letters selected: End, then the third goes.
    EXPECT_EQ(QApplication::focusWidget(), f->lettersBox);
    EXPECT_EQ(f->lettersBox->selectedText(), "DTX");
    ui::key(f->lettersBox, Qt::Key_End);
    ui::key(f->lettersBox, Qt::Key_Backspace);
    press(f->okButton);
    EXPECT_FALSE(f->categoryPanel->isVisible());
    EXPECT_EQ(f->categoryBox->currentText(), "电梯改造");
    RecordSet k = gConn.query("SELECT 字, 平行 FROM 零星工程项目类别 WHERE 类别 = ?", {"电梯改造"});
    ASSERT_EQ(k.count(), 1);
    EXPECT_EQ(k.text(0, "字"), "DT");
    EXPECT_EQ(k.toInt(0, "平行"), 1);
    EXPECT_EQ(f->stepGrid->Rows(), 2);   // one empty row for the first step

    dialogs->clear();
    pickStep(f, 1, "D02", "P0201");
    clickCell(f->stepGrid, 1, 3);
    press(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    pickStep(f, 2, "D01", "P0101");
    press(f->saveButton);
    EXPECT_EQ(stored("电梯改造"), (QStringList{"1 D02 P0201 1", "2 D01 P0101 0"}));
    EXPECT_EQ(f->stepGrid->Rows(), 4);
}

TEST_F(CategorySettingsTest, EditingAStepChangesOnlyItsDepartmentPostAndFlag)
{
    auto* f = openOn("公共设施维修");
    // A new department leaves the post cell as it was; the post list offers the department's posts.
    pickStep(f, 1, "D02", "");
    EXPECT_EQ(f->stepGrid->TextMatrix(1, 2), "P0103 派工调度员 [张伟]");
    EXPECT_EQ(f->postList->count(), 2);
    press(f->postButton);
    clickItem(f->postList, "P0202");
    clickCell(f->stepGrid, 1, 3);
    press(f->saveButton);
    EXPECT_EQ(stored("公共设施维修"), (QStringList{"1 D02 P0202 1", "2 D01 P0101 1"}));
    // Toggled back, saved as 0.
    clickCell(f->stepGrid, 2, 3);
    press(f->saveButton);
    EXPECT_EQ(stored("公共设施维修").last(), "2 D01 P0101 0");
}

TEST_F(CategorySettingsTest, AStepThatWouldBreakThePathIsRefused)
{
    auto* f = openOn("绿化改造");
    // A row without its department or post would be a step nobody can approve.
    clickCell(f->stepGrid, 2, 1);
    press(f->saveButton);
    EXPECT_EQ(dialogs->last(), "请选择审批部门");
    pickStep(f, 2, "D01", "");
    press(f->saveButton);
    EXPECT_EQ(dialogs->last(), "请选择审批岗位");
    EXPECT_EQ(stored("绿化改造").size(), 1);

    // A step the list leaves out (its post is gone) keeps its place: the next step comes after it,
    // never beside it.
    exec("INSERT INTO 零星工程立项审批环节设置 (类别, 序, 部门, 岗位, 决策) VALUES ('绿化改造', 2, 'D01', 'P9999', 0);\n");
    choose(f->categoryBox, f->categoryBox->findText("公共设施维修"));
    choose(f->categoryBox, f->categoryBox->findText("绿化改造"));
    EXPECT_EQ(f->stepGrid->Rows(), 3);
    pickStep(f, 2, "D02", "P0201");
    press(f->saveButton);
    EXPECT_EQ(stored("绿化改造"), (QStringList{"1 D01 P0101 1", "2 D01 P9999 0", "3 D02 P0201 0"}));
}

TEST_F(CategorySettingsTest, RenamingCarriesTheCategorysSettingsAlong)
{
    auto* f = openOn("绿化改造");
    press(f->editButton);
    EXPECT_EQ(f->nameBox->text(), "绿化改造");
    EXPECT_EQ(f->lettersBox->text(), "LH");
    EXPECT_TRUE(f->removeButton->isEnabled());
    replaceText(f->nameBox, "园林绿化");
    replaceText(f->lettersBox, "");
    press(f->okButton);
    EXPECT_EQ(f->categoryBox->currentText(), "园林绿化");
    EXPECT_TRUE(gConn.query("SELECT 字 FROM 零星工程项目类别 WHERE 类别 = ?", {"园林绿化"}).isNull(0, "字"));
    EXPECT_EQ(stored("园林绿化"), QStringList{"1 D01 P0101 1"});
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程资金与科目关系设置 WHERE 工程类别 = ?", {"园林绿化"}).toInt(), 2);
    EXPECT_EQ(f->stepGrid->Rows(), 3);

    // Names are unique and required.
    press(f->editButton);
    replaceText(f->nameBox, "公共设施维修");
    press(f->okButton);
    EXPECT_EQ(dialogs->last(), "公共设施维修 这个工程类别已经存在，请核对！");
    press(f->newButton);
    EXPECT_TRUE(f->nameBox->text().isEmpty());
    EXPECT_FALSE(f->removeButton->isEnabled());
    press(f->okButton);
    EXPECT_EQ(dialogs->last(), "请输入类别名称");
    EXPECT_FALSE(f->categoryPanel->isVisible());
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程项目类别").toInt(), 3);
}

TEST_F(CategorySettingsTest, ACategoryInUseIsNotDeletedAndAFreeOneGoesWithItsSteps)
{
    // Every demo category has projects, voided ones among them.
    auto* f = openOn("公共设施维修");
    press(f->editButton);
    dialogs->answers.enqueue(vbYes);
    press(f->removeButton);
    EXPECT_EQ(dialogs->last(), "公共设施维修 类别已经使用，不能删除");
    EXPECT_EQ(stored("公共设施维修").size(), 2);
    closeForm(f);

    exec("INSERT INTO 零星工程项目类别 (类别, 字, 平行) VALUES ('临时工程', 'LS', 0);\n"
         "INSERT INTO 零星工程立项审批环节设置 (类别, 序, 部门, 岗位, 决策) VALUES ('临时工程', 1, 'D01', 'P0101', 1);\n"
         "INSERT INTO 零星工程立项审批环节设置 (类别, 序, 部门, 岗位, 决策) VALUES ('临时工程', 2, 'D02', 'P0201', 0);\n");
    f = openOn("临时工程");
    press(f->editButton);
    dialogs->answers.enqueue(vbNo);
    press(f->removeButton);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程项目类别").toInt(), 4);
    dialogs->answers.enqueue(vbYes);
    press(f->removeButton);
    EXPECT_EQ(dialogs->last(), "确认要删除 临时工程 类别及其审批环节？");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程项目类别 WHERE 类别 = ?", {"临时工程"}).toInt(), 0);
    EXPECT_TRUE(stored("临时工程").isEmpty());
    EXPECT_EQ(f->categoryBox->count(), 3);
    EXPECT_EQ(f->categoryBox->currentIndex(), -1);
    EXPECT_EQ(f->stepGrid->Rows(), 1);
    EXPECT_FALSE(f->categoryPanel->isVisible());
}

// 决策者 is ticked and cleared by the keys on its cell as by a click, the cell staying current.
TEST_F(CategorySettingsTest, TheDecisionCellIsToggledByTheKeysOnIt)
{
    auto* f = openOn("公共设施维修");
    FlexGrid* g = f->stepGrid;
    clickCell(g, 1, 1);
    ASSERT_EQ(QApplication::focusWidget(), g);
    for (int i = 0; i < 10 && g->Col() < 3; ++i)
        QTest::keyClick(g, Qt::Key_Right);
    ASSERT_EQ(g->Col(), 3);
    const struct {
        Qt::Key key;
        int row;
        QStringList shown;
    } presses[] = {
        {Qt::Key_Return, 1, {"是", "是", ""}},
        {Qt::Key_Space, 1, {"", "是", ""}},
        {Qt::Key_F2, 2, {"", "", ""}},
    };
    for (const auto& p : presses) {
        if (g->Row() != p.row)
            QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(g, p.key);
        EXPECT_EQ(gridColumn(g, 3), p.shown);
        EXPECT_EQ(g->Row(), p.row);
        EXPECT_EQ(g->Col(), 3);
    }
    // Saved from the keys too: Tab to 保存, Enter.
    for (int i = 0; i < 40 && QApplication::focusWidget() != f->saveButton; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->saveButton);
    QTest::keyClick(f->saveButton, Qt::Key_Return);
    EXPECT_EQ(stored("公共设施维修").last(), "2 D01 P0101 0");
}

using ui::keyOnFocus;

// A step from the keys alone: Enter on the department's ▼ opens the tree with the focus on an
// entry, the arrows move, Esc puts it back on the button, Enter picks; the post list that
// follows takes the keys the same way.
TEST_F(CategorySettingsTest, TheDepartmentTreeAndThePostListTakeTheKeysAsTheyOpen)
{
    auto* f = openOn("公共设施维修");
    clickCell(f->stepGrid, 1, 1);
    ASSERT_TRUE(f->deptButton->isVisible());
    struct Drop {
        QPushButton* button;
        QAbstractItemView* list;
    };
    for (const Drop& d : {Drop{f->deptButton, f->departmentTree}, Drop{f->postButton, f->postList}}) {
        SCOPED_TRACE(d.list->metaObject()->className());
        ASSERT_TRUE(d.button->isVisible());
        d.button->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(keyOnFocus(Qt::Key_Return), d.list);
        ASSERT_TRUE(d.list->isVisible());
        const QModelIndex first = d.list->currentIndex();
        EXPECT_TRUE(first.isValid());
        EXPECT_NE(keyOnFocus(Qt::Key_Down), nullptr);
        EXPECT_NE(d.list->currentIndex(), first) << "Down moves";
        EXPECT_EQ(keyOnFocus(Qt::Key_Escape), d.button);
        EXPECT_FALSE(d.list->isVisible());
        // Opened again: Down to the second entry, Enter takes it.
        keyOnFocus(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), d.list);
        if (d.list == f->departmentTree) {
            for (int i = 0; i < 20 && DepartmentTree::code(f->departmentTree->currentItem()) != "D02"; ++i)
                keyOnFocus(Qt::Key_Down);
        } else {
            for (int i = 0; i < 20 && !f->postList->currentItem()->text().startsWith("P0202"); ++i)
                keyOnFocus(Qt::Key_Down);
        }
        keyOnFocus(Qt::Key_Return);
        EXPECT_FALSE(d.list->isVisible());
    }
    EXPECT_TRUE(f->stepGrid->TextMatrix(1, 1).startsWith("D02")) << f->stepGrid->TextMatrix(1, 1).toStdString();
    EXPECT_TRUE(f->stepGrid->TextMatrix(1, 2).startsWith("P0202")) << f->stepGrid->TextMatrix(1, 2).toStdString();
}

// The category panel lies over the window as a dialog: opened by Enter on 编辑 it takes the
// focus, Tab stays in it, Esc closes it (as 取消) back to 编辑.
TEST_F(CategorySettingsTest, TheCategoryPanelTakesTheFocusAndClosesOnEsc)
{
    auto* f = openOn("公共设施维修");
    f->editButton->setFocus(Qt::TabFocusReason);
    QWidget* at = keyOnFocus(Qt::Key_Return);
    ASSERT_TRUE(f->categoryPanel->isVisible());
    EXPECT_TRUE(f->categoryPanel->isAncestorOf(at)) << (at ? at->metaObject()->className() : "nothing");
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(f->categoryPanel->isAncestorOf(keyOnFocus(Qt::Key_Tab)));
    EXPECT_EQ(keyOnFocus(Qt::Key_Escape), f->editButton);
    EXPECT_FALSE(f->categoryPanel->isVisible());
    // Closed as 取消 closes it: the window takes the next Enter on 编辑 as before.
    keyOnFocus(Qt::Key_Return);
    EXPECT_TRUE(f->categoryPanel->isVisible());
}

// Opened from the menu into the work area, the window puts the focus on its first stop, where it
// is drawn, so that the keys work at once; also a window that maximizes itself as it shows.
TEST_F(CategorySettingsTest, TheWindowOpensWithTheFocusOnItsFirstStop)
{
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1400, 900);
    main.show();
    QApplication::setActiveWindow(&main);
    Forms::setMdiArea(area);
    for (const char* caption : {"工程项目类别及审批环节设置", "工程项目资金渠道对应预算科目设置", "事务处理"}) {
        SCOPED_TRACE(caption);
        ASSERT_TRUE(Menu::open(QString::fromUtf8(caption)));
        QApplication::processEvents();
        ASSERT_EQ(Forms::openForms().size(), 1);
        Form* w = Forms::openForms().first();
        const QList<QWidget*> stops = Keys::tabStops(w);
        ASSERT_FALSE(stops.isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), stops.first())
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing has the focus");
        closeForm(w);
    }
    Forms::setMdiArea(nullptr);
}
