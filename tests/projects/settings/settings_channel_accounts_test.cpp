// 零星工程资金渠道对应预算科目设置: the accounts of each funding channel per budget department
// and category, picked in the grid; the one-account rule, incomplete rows, copy and paste.
#include "projects/settings/settings_channel_accounts.h"
#include "services/account_picker.h"
#include "settings_support.h"
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
enum { colChannel = 1, colAccount = 2, colFreeze = 3 };

class ChannelAccountsTest : public ProjectSettingsTest {
public:
    ChannelAccountSettingsWindow* openOn(const QString& dept, const QString& category)
    {
        auto* f = Forms::show<ChannelAccountSettingsWindow>();
        if (!dept.isEmpty())
            choose(f->departmentBox, f->departmentBox->findText(dept, Qt::MatchStartsWith));
        if (!category.isEmpty())
            choose(f->categoryBox, f->categoryBox->findText(category));
        return f;
    }
    void pickChannel(ChannelAccountSettingsWindow* f, int row, const QString& channel)
    {
        clickCell(f->accountGrid, row, colChannel);
        press(f->cellButton);
        clickItem(f->channelList, channel);
    }
    void pickAccount(ChannelAccountSettingsWindow* f, int row, int col, const QString& code)
    {
        clickCell(f->accountGrid, row, col);
        press(f->cellButton);
        ASSERT_TRUE(f->accountPicker->isVisible());
        clickNode(f->accountPicker->accountTree, AccountBrowser::nodeKey(code));
        press(f->accountPicker->chooseButton);
    }
    // 资金渠道 对应科目 对应科目名称 预算科目 预算科目名称 of the stored rows (Null as "-").
    QStringList stored(const QString& dept, const QString& category)
    {
        QStringList out;
        const RecordSet rs = gConn.query("SELECT 资金渠道, 对应科目, 对应科目名称, 预算科目, 预算科目名称 FROM 零星工程资金与科目关系设置"
                                         " WHERE 对应部门 = ? AND 工程类别 = ? ORDER BY ID",
                                         {dept, category});
        for (int r = 0; r < rs.count(); ++r) {
            QStringList cells;
            for (int c = 0; c < rs.columns.size(); ++c)
                cells << (rs.isNull(r, rs.columns[c]) ? "-" : rs.text(r, c));
            out << cells.join(' ');
        }
        return out;
    }
};
}

TEST_F(ChannelAccountsTest, ListsTheRowsWithANewRowPlaceCarryingTheCategorysAccount)
{
    auto* f = openOn("", "");
    EXPECT_EQ(f->departmentBox->count(), 2);   // both own a current office; none chosen
    EXPECT_EQ(f->accountGrid->Rows(), 1);
    choose(f->categoryBox, f->categoryBox->findText("公共设施维修"));
    EXPECT_EQ(f->accountGrid->Rows(), 1);   // no department yet
    choose(f->departmentBox, 0);
    EXPECT_EQ(gridColumn(f->accountGrid, colChannel), (QStringList{"公司自有资金", "专项维修资金", "业主共有资金", ""}));
    EXPECT_EQ(gridColumn(f->accountGrid, colAccount),
              (QStringList{"66020202 零星工程费", "66020202 零星工程费", "66020202 零星工程费", "66020202 零星工程费"}));
    EXPECT_EQ(f->accountGrid->TextMatrix(3, colFreeze), "224102 代收代付款");
    EXPECT_TRUE(f->cellButton->isVisible());   // on the new row's channel cell
    EXPECT_FALSE(f->deleteButton->isEnabled());

    // A department without rows for the category: only the empty new-row place.
    choose(f->categoryBox, f->categoryBox->findText("绿化改造"));
    choose(f->departmentBox, 1);
    EXPECT_EQ(gridColumn(f->accountGrid, colAccount), QStringList{""});
}

TEST_F(ChannelAccountsTest, TheOnlyBudgetDepartmentIsChosenAtOnce)
{
    // 客户服务部's only office has ended: 工程部 is the one budget department left.
    exec("UPDATE 设置管理处 SET 终止日期 = {TODAY-1d} WHERE GYD_DH = '03';\n");
    auto* f = openOn("", "");
    EXPECT_EQ(f->departmentBox->count(), 1);
    EXPECT_EQ(f->departmentBox->currentText(), "D01 工程部");
    choose(f->categoryBox, f->categoryBox->findText("绿化改造"));
    EXPECT_EQ(gridColumn(f->accountGrid, colChannel), (QStringList{"公司自有资金", "业主共有资金", ""}));
}

TEST_F(ChannelAccountsTest, SavesANewRowAndChangesOnlyWhatChanged)
{
    auto* f = openOn("D02", "公共设施维修");
    pickChannel(f, 3, "专项维修资金");
    pickAccount(f, 3, colFreeze, "660203");
    // Another workstation changes row 1 meanwhile; this save leaves it as it was written.
    exec("UPDATE 零星工程资金与科目关系设置 SET 预算科目名称 = '维修费(改)' WHERE 对应部门 = 'D02' AND 资金渠道 = '公司自有资金';\n");
    press(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(stored("D02", "公共设施维修"),
              (QStringList{"公司自有资金 66020202 零星工程费 660202 维修费(改)", "业主共有资金 66020202 零星工程费 224102 代收代付款",
                           "专项维修资金 66020202 零星工程费 660203 专项维修资金支出"}));
    EXPECT_EQ(f->accountGrid->Rows(), 5);

    // The fund-freeze account is optional: cleared, it is stored as Null.
    clickCell(f->accountGrid, 2, colFreeze);
    ui::key(f->accountGrid, Qt::Key_Delete);
    EXPECT_EQ(f->accountGrid->TextMatrix(2, colFreeze), "");
    press(f->saveButton);
    EXPECT_EQ(stored("D02", "公共设施维修")[1], "业主共有资金 66020202 零星工程费 - -");

    // 退出 in the picker leaves the cell as it was.
    clickCell(f->accountGrid, 1, colAccount);
    press(f->cellButton);
    press(f->accountPicker->exitButton);
    EXPECT_EQ(f->accountGrid->TextMatrix(1, colAccount), "66020202 零星工程费");
}

TEST_F(ChannelAccountsTest, RefusedSavesWriteNothing)
{
    struct Case {
        const char* what;
        std::function<void(ChannelAccountsTest*, ChannelAccountSettingsWindow*)> edit;
        QString message;
    } cases[] = {
        {"one row on another reimbursement account",
         [](ChannelAccountsTest* t, ChannelAccountSettingsWindow* f) { t->pickAccount(f, 2, colAccount, "660201"); },
         "同一个工程类别，其报销科目应该一致，请核对"},
        {"every listed row changed but not the new-row place",
         [](ChannelAccountsTest* t, ChannelAccountSettingsWindow* f) {
             t->pickAccount(f, 1, colAccount, "660201");
             t->pickAccount(f, 2, colAccount, "660201");
         },
         "同一个工程类别，其报销科目应该一致，请核对"},
        {"a channel twice", [](ChannelAccountsTest* t, ChannelAccountSettingsWindow* f) { t->pickChannel(f, 3, "公司自有资金"); },
         "公司自有资金 这个资金渠道已经设置，请核对！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* f = openOn("D02", "公共设施维修");
        const QStringList before = stored("D02", "公共设施维修");
        c.edit(this, f);
        press(f->saveButton);
        EXPECT_EQ(dialogs->last(), c.message);
        EXPECT_EQ(stored("D02", "公共设施维修"), before);
        closeForm(f);
    }

    // A gap in any row but the last names the row.
    exec("UPDATE 零星工程资金与科目关系设置 SET 对应科目 = '', 对应科目名称 = '' WHERE 对应部门 = 'D02' AND 工程类别 = '房屋本体维修';\n");
    auto* f = openOn("D02", "房屋本体维修");
    pickChannel(f, 2, "公司自有资金");
    press(f->saveButton);
    EXPECT_EQ(dialogs->last(), "第1行数据不完整！");
}

// A save refused for a row another desk saved or deleted names that row's channel; the list then
// shows what is stored, marked on the row named while it is stored.
TEST_F(ChannelAccountsTest, ARowChangedElsewhereIsNamedShownAsStoredAndMarked)
{
    const QString where = " WHERE 对应部门 = 'D02' AND 工程类别 = '公共设施维修'";
    struct Case {
        const char* what;
        QString atOtherDesk;
        int newChannelRow;   // the row where this desk picks 专项维修资金; 0: it clears row 1's freeze account
        QString told;
        QStringList listed;
        QString marked;   // the channel of the row marked after the message
    } cases[] = {
        {"the edited row saved elsewhere", "UPDATE 零星工程资金与科目关系设置 SET 预算科目名称 = '维修费(改)'" + where + " AND 资金渠道 = '公司自有资金'",
         0, "资金渠道“公司自有资金”对应的科目刚被其他用户保存过，已重新读入，请核对后再修改。",
         {"公司自有资金", "业主共有资金", ""}, "公司自有资金"},
        {"the channel picked here stored elsewhere",
         "INSERT INTO 零星工程资金与科目关系设置 (对应部门, 工程类别, 资金渠道, 对应科目, 对应科目名称)"
         " VALUES ('D02', '公共设施维修', '专项维修资金', '66020202', '零星工程费')",
         3, "资金渠道“专项维修资金”对应的科目刚被其他用户保存过，已重新读入，请核对后再修改。",
         {"公司自有资金", "业主共有资金", "专项维修资金", ""}, "专项维修资金"},
        {"the edited row deleted elsewhere", "DELETE FROM 零星工程资金与科目关系设置" + where + " AND 资金渠道 = '公司自有资金'",
         0, "资金渠道“公司自有资金”对应的科目已被其他用户删除，已重新读入。", {"业主共有资金", "专项维修资金", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* f = openOn("D02", "公共设施维修");
        if (c.newChannelRow > 0) {
            pickChannel(f, c.newChannelRow, "专项维修资金");
        } else {
            clickCell(f->accountGrid, 1, colFreeze);
            ui::key(f->accountGrid, Qt::Key_Delete);
        }
        secondConnection()->execute(c.atOtherDesk);
        const QStringList stored = this->stored("D02", "公共设施维修");
        dialogs->clear();
        press(f->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{c.told});
        EXPECT_EQ(this->stored("D02", "公共设施维修"), stored);
        EXPECT_EQ(gridColumn(f->accountGrid, colChannel), c.listed);
        EXPECT_EQ(f->accountGrid->TextMatrix(f->accountGrid->Row(), colChannel), c.marked);
        closeForm(f);
    }
}

TEST_F(ChannelAccountsTest, CopiesSavedRowsAndPastesThemOntoAnotherCategory)
{
    auto* f = openOn("D01", "绿化改造");
    EXPECT_FALSE(f->pasteButton->isEnabled());
    pickChannel(f, 3, "专项维修资金");
    press(f->copyButton);
    EXPECT_EQ(dialogs->last(), "你没有保存当前的设置，不能复制");
    EXPECT_FALSE(f->pasteButton->isEnabled());
    press(f->saveButton);
    press(f->copyButton);
    EXPECT_EQ(dialogs->last(), "复制完成");

    // Onto a category with none of these channels: inserted as they are.
    choose(f->departmentBox, f->departmentBox->findText("D02", Qt::MatchStartsWith));
    choose(f->categoryBox, f->categoryBox->findText("绿化改造"));
    press(f->pasteButton);
    EXPECT_EQ(gridColumn(f->accountGrid, colChannel), (QStringList{"公司自有资金", "业主共有资金", "专项维修资金"}));
    EXPECT_FALSE(f->copyButton->isEnabled());
    press(f->saveButton);
    EXPECT_EQ(stored("D02", "绿化改造"), stored("D01", "绿化改造"));
    EXPECT_EQ(f->accountGrid->Rows(), 5);

    // Onto the same rows again: refused, nothing doubled.
    press(f->pasteButton);
    press(f->saveButton);
    EXPECT_EQ(dialogs->last(), "公司自有资金 这个资金渠道已经设置，请核对！");
    EXPECT_EQ(stored("D02", "绿化改造").size(), 3);

    // Nothing saved to copy: said, and the buffer kept.
    choose(f->categoryBox, f->categoryBox->findText("房屋本体维修"));
    choose(f->departmentBox, f->departmentBox->findText("D02", Qt::MatchStartsWith));
    exec("DELETE FROM 零星工程资金与科目关系设置 WHERE 对应部门 = 'D01' AND 工程类别 = '公共设施维修';\n");
    choose(f->departmentBox, f->departmentBox->findText("D01", Qt::MatchStartsWith));
    choose(f->categoryBox, f->categoryBox->findText("公共设施维修"));
    press(f->copyButton);
    EXPECT_EQ(dialogs->last(), "没有可以复制的设置");
    press(f->pasteButton);
    EXPECT_EQ(f->accountGrid->Rows(), 4);
}

// The channel list of a cell from the keys alone: Enter on the cell's ▼ opens it with the focus
// on an entry, Down moves, Esc puts it back on the ▼, Enter takes the entry reached.
TEST_F(ChannelAccountsTest, TheChannelListTakesTheKeysAsItOpens)
{
    auto* f = openOn("D02", "公共设施维修");
    clickCell(f->accountGrid, 3, colChannel);
    ASSERT_TRUE(f->cellButton->isVisible());
    f->cellButton->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ui::keyOnFocus(Qt::Key_Return), f->channelList);
    ASSERT_TRUE(f->channelList->isVisible());
    ASSERT_NE(f->channelList->currentItem(), nullptr);
    const int first = f->channelList->currentRow();
    ui::keyOnFocus(Qt::Key_Down);
    EXPECT_EQ(f->channelList->currentRow(), first + 1);
    EXPECT_EQ(ui::keyOnFocus(Qt::Key_Escape), f->cellButton);
    EXPECT_FALSE(f->channelList->isVisible());
    EXPECT_EQ(f->accountGrid->TextMatrix(3, colChannel), "");
    ui::keyOnFocus(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), f->channelList);
    for (int i = 0; i < 10 && f->channelList->currentItem()->text() != "专项维修资金"; ++i)
        ui::keyOnFocus(Qt::Key_Down);
    ui::keyOnFocus(Qt::Key_Return);
    EXPECT_FALSE(f->channelList->isVisible());
    EXPECT_EQ(f->accountGrid->TextMatrix(3, colChannel), "专项维修资金");
}

// The "…" lies on the cell the keys reach, as on a clicked one, and F4 there opens what it opens:
// the arrows never leave it on the cell clicked before.
TEST_F(ChannelAccountsTest, TheCellsButtonFollowsTheArrowKeys)
{
    auto* f = openOn("D01", "公共设施维修");
    FlexGrid* g = f->accountGrid;
    clickCell(g, 1, colChannel);
    ASSERT_EQ(QApplication::focusWidget(), g);
    const struct {
        Qt::Key key;
        int row, col;
    } steps[] = {{Qt::Key_Right, 1, colAccount}, {Qt::Key_Down, 2, colAccount}, {Qt::Key_Right, 2, colFreeze},
                 {Qt::Key_Up, 1, colFreeze},    {Qt::Key_Left, 1, colAccount}, {Qt::Key_Left, 1, colChannel}};
    for (const auto& s : steps) {
        SCOPED_TRACE(ui::named(s.key));
        QTest::keyClick(g, s.key);
        ASSERT_EQ(g->Row(), s.row);
        ASSERT_EQ(g->Col(), s.col);
        ASSERT_TRUE(f->cellButton->isVisible());
        const QRect cell = g->cellRect(s.row, s.col);
        EXPECT_TRUE(cell.contains(f->cellButton->geometry().center())) << "the … lies elsewhere";
    }
    // F4 on the channel cell the keys reached opens its list, for that row.
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_F4);
    ASSERT_TRUE(f->channelList->isVisible());
    EXPECT_GE(f->channelList->y(), g->viewport()->mapTo(f, g->cellRect(2, colChannel).topLeft()).y());
}
