#include "platform/flexgrid.h"
#include "support/ui_actions.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include "services/account_picker.h"
#include "support/db_fixture.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <set>

namespace {

using Picker = frm财务科目浏览;

class AccountPickerTest : public DbTest {
protected:
    // What the user does while the picker is shown.
    void whenShown(std::function<void(Picker*)> user)
    {
        Forms::setModalHook([user](Form* f) { user(static_cast<Picker*>(f)); });
    }
    static void click(Picker* p, const QString& code)
    {
        QTreeWidgetItem* node = p->TreeView1->node(Picker::nodeKey(code));
        ASSERT_NE(node, nullptr) << code.toStdString();
        p->TreeView1->setCurrentItem(node);
        emit p->TreeView1->NodeClick(node);
    }
    static std::set<std::string> codes(const Picker* p)
    {
        std::set<std::string> out;
        QTreeWidgetItemIterator it(p->TreeView1);
        for (; *it; ++it)
            out.insert(TreeView::key(*it).chopped(2).toStdString());
        return out;
    }
    static QString parentCode(const Picker* p, const QString& code)
    {
        QTreeWidgetItem* n = p->TreeView1->node(Picker::nodeKey(code));
        return n && n->parent() ? TreeView::key(n->parent()).chopped(2) : QString();
    }
};

TEST_F(AccountPickerTest, TreeOfAccountsInUse)
{
    loadDemo();
    auto* p = Forms::load<Picker>();
    EXPECT_EQ(p->TreeView1->topLevelItemCount(), 4);
    EXPECT_EQ(p->TreeView1->topLevelItem(0)->text(0), "2241 其他应付款");
    QTreeWidgetItem* income = p->TreeView1->node("6001 K");
    ASSERT_NE(income, nullptr);
    EXPECT_EQ(income->text(0), "6001 主营业务收入");
    EXPECT_EQ(parentCode(p, "60010201"), "600102");
    EXPECT_EQ(parentCode(p, "600102"), "6001");
    EXPECT_FALSE(codes(p).count("660209")) << "an ended account is not offered";
    EXPECT_EQ(codes(p).size(), 18u);
}

TEST_F(AccountPickerTest, ParentsOutsideTheListAreStillPlaced)
{
    exec("INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('10', '现金', NULL);\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('1001', '库存现金', '10');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('1002', '备用金 零用', '10');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号, 终止日期) VALUES ('20', '旧科目', NULL, '2020-01-01 00:00:00');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('0201', '在用子科目', '20');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('0301', '无上级', '99');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('0401', '循环甲', '0402');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('0402', '循环乙', '0401');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('9001', '最后一个', NULL);");
    auto* p = Forms::load<Picker>();
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    // The ended parent is read on its own and shown above its child in use.
    EXPECT_EQ(parentCode(p, "0201"), "20");
    EXPECT_EQ(p->TreeView1->node("20 K")->text(0), "20 旧科目");
    // An account whose parent does not exist, and a loop of parents, still appear, and
    // the accounts after them are loaded too.
    EXPECT_EQ(parentCode(p, "0301"), "");
    EXPECT_TRUE(codes(p).count("0401") && codes(p).count("0402"));
    EXPECT_TRUE(codes(p).count("9001"));
    EXPECT_EQ(p->TreeView1->node("10 K")->childCount(), 2);
}

TEST_F(AccountPickerTest, OnlyLeafAccountsGiveACodeAndName)
{
    exec("INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('10', '现金', NULL);\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('1001', '库存现金', '10');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('1002', '备用金 零用', '10');");
    int shown = 0;
    whenShown([&](Picker* p) {
        ++shown;
        click(p, "10");
        EXPECT_EQ(p->Text1(0)->text(), "");
        EXPECT_EQ(p->Text1(1)->text(), "");
        ui::press(p->Command1);   // a parent account: nothing happens
        EXPECT_FALSE(p->accepted());
        click(p, "1002");
        EXPECT_EQ(p->Text1(0)->text(), "1002");
        EXPECT_EQ(p->Text1(1)->text(), "备用金 零用") << "the whole name, blank included";
        ui::press(p->Command1);
    });
    const auto chosen = Picker::pick("工程事务处理");
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->first, "1002");
    EXPECT_EQ(chosen->second, "备用金 零用");
}

TEST_F(AccountPickerTest, LeavingHandsBackTheCallersValues)
{
    loadDemo();
    struct Case {
        const char* name;
        QString code, account;   // the caller's current account
        bool preselected;
    };
    const Case cases[] = {
        {"known account", "640101", "维修材料成本", true},
        {"renamed account", "640101", "材料成本", false},
        {"ended account", "660209", "旧设备改造费", false},
        {"no account", "", "", false},
    };
    for (const Case& c : cases) {
        whenShown([&](Picker* p) {
            if (c.preselected) {
                ASSERT_NE(p->TreeView1->currentItem(), nullptr) << c.name;
                EXPECT_EQ(p->TreeView1->currentItem()->text(0), c.code + " " + c.account) << c.name;
                EXPECT_EQ(p->Text1(0)->text(), c.code);
            } else {
                // Nothing of an earlier use is offered as the choice.
                EXPECT_EQ(p->TreeView1->currentItem(), nullptr) << c.name;
                EXPECT_EQ(p->Text1(0)->text(), "") << c.name;
                ui::press(p->Command1);
                EXPECT_FALSE(p->accepted()) << c.name;
            }
            click(p, "224102");
            ui::press(p->Command2);
        });
        EXPECT_FALSE(Picker::pick("资金渠道设置", c.code, c.account).has_value()) << c.name;
        auto* p = Forms::instance<Picker>();
        EXPECT_EQ(p->Text1(0)->text(), c.code) << c.name;
        EXPECT_EQ(p->Text1(1)->text(), c.account) << c.name;
    }
}

TEST_F(AccountPickerTest, MaterialMarginWritesTheGridCell)
{
    loadDemo();
    FlexGrid grid;
    grid.setCols(10);
    grid.setRows(3);
    grid.setTextMatrix(1, 9, "60010201 有偿服务材料毛利");

    whenShown([&](Picker* p) {
        // Opens on the row's account with its parents expanded.
        ASSERT_NE(p->TreeView1->currentItem(), nullptr);
        EXPECT_EQ(TreeView::key(p->TreeView1->currentItem()), "60010201 K");
        EXPECT_TRUE(p->TreeView1->node("600102 K")->isExpanded());
        EXPECT_TRUE(p->TreeView1->node("6001 K")->isExpanded());
        EXPECT_EQ(p->Text1(1)->text(), "有偿服务材料毛利");
        click(p, "60010202");
        ui::press(p->Command1);
    });
    auto chosen = Picker::pick("有偿服务材料毛利", {}, {}, &grid, 1, 9);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(grid.TextMatrix(1, 9), "60010202 商用物业材料毛利");

    // A new row without an account: the previous choice is not carried into it.
    whenShown([&](Picker* p) {
        EXPECT_EQ(p->TreeView1->currentItem(), nullptr);
        ui::press(p->Command1);
        ui::press(p->Command2);
    });
    EXPECT_FALSE(Picker::pick("有偿服务材料毛利", {}, {}, &grid, 2, 9));
    EXPECT_EQ(grid.TextMatrix(2, 9), "");
    EXPECT_EQ(grid.TextMatrix(1, 9), "60010202 商用物业材料毛利");
}

TEST_F(AccountPickerTest, TreeIsKeptBetweenUses)
{
    loadDemo();
    whenShown([](Picker* p) {
        p->TreeView1->node("6602 K")->setExpanded(true);
        ui::press(p->Command2);
    });
    Picker::pick("资金渠道设置");
    QTreeWidgetItem* before = Forms::instance<Picker>()->TreeView1->node("6602 K");
    whenShown([&](Picker* p) {
        EXPECT_EQ(p->TreeView1->node("6602 K"), before);
        EXPECT_TRUE(before->isExpanded());
        ui::press(p->Command2);
    });
    Picker::pick("资金渠道设置");
}

TEST_F(AccountPickerTest, FiltersNarrowTheTree)
{
    loadDemo();
    exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) VALUES ('D09', '管理处甲', 'C2');");
    struct Case {
        const char* name;
        AccountFilter filter;
        std::set<std::string> want;
    };
    const Case cases[] = {
        {"budget system of today", {"预算", "", "D01", false}, {"6602", "660201", "660202", "66020201", "66020202"}},
        {"login department", {"预算", "", "", false}, {"6602", "660201", "660202", "66020201", "66020202"}},
        {"department without a budget system", {"预算", "", "D09", false}, {}},
        {"apportionment budget flag", {"预算", "", "", true}, {"6602", "660201", "660202", "66020201", "66020202"}},
        {"non-budget", {"非预算", "", "", false}, {"6602", "660203"}},
        {"other", {"其他", "", "", false}, {"2241", "224102"}},
        {"expense category", {"", "维修费", "", false}, {"6602", "660202", "66020201", "66020202", "660203"}},
        {"category as typed text", {"", "维修费' OR '1'='1", "", false}, {}},
        {"budget and category", {"预算", "管理费用", "D01", false}, {"6602", "660201"}},
    };
    for (const Case& c : cases) {
        whenShown([&](Picker* p) {
            EXPECT_EQ(codes(p), c.want) << c.name;
            ui::press(p->Command2);
        });
        Picker::pick("资金渠道设置", {}, {}, nullptr, -1, -1, c.filter);
    }
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
}

TEST_F(AccountPickerTest, LoadFailureIsReported)
{
    gConn.execute("DROP TABLE 财务科目");
    auto* p = Forms::load<Picker>();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].title, "系统提示");
    EXPECT_EQ(p->TreeView1->nodeCount(), 0);
}

TEST_F(AccountPickerTest, OpensUnderTheButtonThatAskedAndEscIsExit)
{
    loadDemo();
    QWidget window;
    window.resize(400, 300);
    auto* button = new QPushButton("…", &window);
    button->setGeometry(30, 40, 24, 22);
    window.show();
    whenShown([&](Picker* p) {
        EXPECT_EQ(p->frameGeometry().topLeft(), button->mapToGlobal(QPoint(0, button->height())));
        p->show();
        click(p, "60010201");
        QTest::keyClick(p->TreeView1, Qt::Key_Escape);
        EXPECT_FALSE(p->isVisible());
    });
    EXPECT_FALSE(Picker::pick("资金渠道设置", "2241", "其他应付款", nullptr, -1, -1, {}, button).has_value());
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
}

} // namespace
