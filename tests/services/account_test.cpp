/*
 * Drives the account picker by mouse and keys over a test database and checks which accounts its
 * tree shows, which of them can be chosen and what reaches the host. The fixture puts the picker
 * in a plain window with a button; openPicker wires that button to the wanted account and filter,
 * then presses it. A choice comes back through the picked signal into picks, so an empty picks
 * means that nothing was chosen. One picker serves a whole test, so its tree and earlier choice
 * carry over from one opening to the next, and several tests depend on that.
 */
#include "support/ui_actions.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include "services/account_picker.h"
#include "support/db_fixture.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <set>

namespace {

// Both clicks of a double click on a node.
void doubleClickNode(QTreeWidget* tree, QTreeWidgetItem* node)
{
    ui::clickNode(tree, node);
    // A fatal assertion in a helper ends only that helper. Without this return the second click
    // would still be sent after a first one that failed.
    if (::testing::Test::HasFatalFailure())
        return;
    // The rectangle is read after the first click, so the second lands on the node even if the
    // tree has scrolled meanwhile. visualItemRect is in viewport coordinates, hence the viewport
    // as the target.
    ui::secondClick(tree->viewport(), tree->visualItemRect(node).center());
}

// A window with the button that opens the picker, as a host window has it.
class AccountPickerTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(600, 700);
        button = new QPushButton("…", window.get());
        button->setGeometry(30, 40, 24, 22);
        picker = new AccountBrowser(window.get());
        // Choices are appended in the order they arrive and stay there over several openings, so a
        // test can index them, as in picks[1] for its second choice.
        QObject::connect(picker, &AccountBrowser::picked, picker, [this](const AccountPick& a) { picks << a; });
        window->show();
    }
    // What a host does on its button: the picker opens on the host's account.
    void connectButton(const QString& code = {}, const QString& name = {}, const AccountFilter& filter = {})
    {
        // The handler of an earlier opening has to go first. Otherwise one press would open the
        // picker once for each handler, the older ones with their outdated account and filter.
        QObject::disconnect(button, nullptr, nullptr, nullptr);
        QObject::connect(button, &QPushButton::clicked, picker,
                         [this, code, name, filter] { picker->open(button, code, name, filter); });
    }
    void openPicker(const QString& code = {}, const QString& name = {}, const AccountFilter& filter = {})
    {
        // Connecting comes before the press, because the press is what runs the handler holding
        // these arguments.
        connectButton(code, name, filter);
        ui::press(button);
        ASSERT_TRUE(picker->isVisible());
    }
    void click(const QString& code)
    {
        // A missing account is reported by its code here, before a click is tried on a node that
        // does not exist.
        ASSERT_NE(picker->accountTree->node(AccountBrowser::nodeKey(code)), nullptr) << code.toStdString();
        ui::clickNode(picker->accountTree, AccountBrowser::nodeKey(code));
    }
    std::set<std::string> codes() const
    {
        // Walks every node, those under closed parents too. A key is the code followed by a blank
        // and one letter, so chopping two characters turns "6001 K" into "6001". Being a set, the
        // result holds an account once even if it stands in two places.
        std::set<std::string> out;
        QTreeWidgetItemIterator it(picker->accountTree);
        for (; *it; ++it)
            out.insert(TreeView::key(*it).chopped(2).toStdString());
        return out;
    }
    QString parentCode(const QString& code) const
    {
        // An empty result stands for a top-level account and also for a code the tree does not
        // hold.
        QTreeWidgetItem* n = picker->accountTree->node(AccountBrowser::nodeKey(code));
        return n && n->parent() ? TreeView::key(n->parent()).chopped(2) : QString();
    }
    QString selected() const
    {
        // Reads the current item, which the keys can rest on without its being a choice; whether
        // there is a choice shows in codeBox and chooseButton.
        QTreeWidgetItem* n = picker->accountTree->currentItem();
        return n ? n->text(0) : QString();
    }
    std::unique_ptr<QWidget> window;
    // The window is the parent of both button and picker and deletes them, so these are plain
    // pointers.
    QPushButton* button = nullptr;
    AccountBrowser* picker = nullptr;
    QList<AccountPick> picks;
};

TEST_F(AccountPickerTest, TreeOfAccountsInUse)
{
    loadDemo();
    openPicker();
    EXPECT_EQ(picker->accountTree->topLevelItemCount(), 4);
    EXPECT_EQ(picker->accountTree->topLevelItem(0)->text(0), "2241 其他应付款");
    QTreeWidgetItem* income = picker->accountTree->node("6001 K");
    ASSERT_NE(income, nullptr);
    EXPECT_EQ(income->text(0), "6001 主营业务收入");
    EXPECT_EQ(parentCode("60010201"), "600102");
    EXPECT_EQ(parentCode("600102"), "6001");
    EXPECT_FALSE(codes().count("660209")) << "an ended account is not offered";
    EXPECT_EQ(codes().size(), 18u);
}

TEST_F(AccountPickerTest, ParentsOutsideTheListAreStillPlaced)
{
    // Parents are given by the column alone and not by the code's prefix: 0201 belongs to 20.
    // Account 20 has an end date, 99 does not exist, and 0401 and 0402 name each other. 9001 goes
    // in last, to show that loading does not stop at the odd ones.
    exec("INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('10', '现金', NULL);\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('1001', '库存现金', '10');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('1002', '备用金 零用', '10');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号, 终止日期) VALUES ('20', '旧科目', NULL, '2020-01-01 00:00:00');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('0201', '在用子科目', '20');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('0301', '无上级', '99');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('0401', '循环甲', '0402');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('0402', '循环乙', '0401');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('9001', '最后一个', NULL);");
    openPicker();
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    // The ended parent is read on its own and shown above its child in use.
    EXPECT_EQ(parentCode("0201"), "20");
    EXPECT_EQ(picker->accountTree->node("20 K")->text(0), "20 旧科目");
    // An account whose parent does not exist, and a loop of parents, still appear, and
    // the accounts after them are loaded too.
    EXPECT_EQ(parentCode("0301"), "");
    EXPECT_TRUE(codes().count("0401") && codes().count("0402"));
    EXPECT_TRUE(codes().count("9001"));
    EXPECT_EQ(picker->accountTree->node("10 K")->childCount(), 2);
}

TEST_F(AccountPickerTest, OnlyLeafAccountsAreChosen)
{
    // The name of 1002 contains a blank, and a node's text joins code and name with a blank too.
    // Cutting "1002 备用金 零用" at its last blank would lose half the name.
    exec("INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('10', '现金', NULL);\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('1001', '库存现金', '10');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('1002', '备用金 零用', '10');");
    openPicker();
    click("10");
    EXPECT_EQ(picker->codeBox->text(), "");
    EXPECT_EQ(picker->nameBox->text(), "");
    EXPECT_FALSE(picker->chooseButton->isEnabled());
    // A double click on a parent account only opens it.
    doubleClickNode(picker->accountTree, picker->accountTree->node("10 K"));
    EXPECT_TRUE(picks.isEmpty());
    EXPECT_TRUE(picker->isVisible());

    click("1002");
    EXPECT_EQ(picker->codeBox->text(), "1002");
    EXPECT_EQ(picker->nameBox->text(), "备用金 零用") << "the whole name, blank included";
    ui::press(picker->chooseButton);
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks[0].code, "1002");
    EXPECT_EQ(picks[0].name, "备用金 零用");
    EXPECT_FALSE(picker->isVisible());

    // A double click on a leaf chooses it at once.
    openPicker();
    doubleClickNode(picker->accountTree, picker->accountTree->node("1001 K"));
    ASSERT_EQ(picks.size(), 2);
    EXPECT_EQ(picks[1].code, "1001");
    EXPECT_FALSE(picker->isVisible());
}

// The keys choose as the mouse does: the arrow keys move, Enter on a parent opens it, Enter on a
// leaf chooses it; the picker closes and the focus is back on the button that opened it.
TEST_F(AccountPickerTest, EnterChoosesTheLeafTheArrowKeysReached)
{
    exec("INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('10', '现金', NULL);\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('1001', '库存现金', '10');\n"
         "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('1002', '备用金 零用', '10');");
    // A widget has the keyboard focus only in an active window, and the test ends by asking which
    // widget has it.
    ui::activateWindowOf(window.get());
    openPicker();
    TreeView* tree = picker->accountTree;
    QTreeWidgetItem* parent = tree->node("10 K");
    ASSERT_NE(parent, nullptr);
    tree->setFocus();
    ui::key(tree, Qt::Key_Home);
    ASSERT_EQ(selected(), "10 现金");
    // The parent must start closed, or Enter would have nothing to open and the check after it
    // would prove nothing.
    ASSERT_FALSE(parent->isExpanded());
    ui::key(tree, Qt::Key_Return);
    EXPECT_TRUE(parent->isExpanded());
    EXPECT_TRUE(picks.isEmpty());
    EXPECT_TRUE(picker->isVisible());
    // With 10 open, the rows below it are 1001 and 1002, so two steps down reach 1002.
    ui::key(tree, Qt::Key_Down);
    ui::key(tree, Qt::Key_Down);
    EXPECT_EQ(picker->codeBox->text(), "1002");
    ui::key(tree, Qt::Key_Return);
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks[0].code, "1002");
    EXPECT_EQ(picks[0].name, "备用金 零用");
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), button);
}

TEST_F(AccountPickerTest, OpensOnTheCallersAccountOnlyWhenTheTreeHoldsIt)
{
    loadDemo();
    struct Case {
        const char* name;
        QString code, account;   // the caller's current account
        bool preselected;
    };
    // Code and name must both match: 640101 is in the tree, but under 维修材料成本, so asking for it as
    // 材料成本 preselects nothing.
    const Case cases[] = {
        {"known account", "640101", "维修材料成本", true},
        {"renamed account", "640101", "材料成本", false},
        {"ended account", "660209", "旧设备改造费", false},
        {"no account", "", "", false},
        {"a leaf under two parents", "60010201", "有偿服务材料毛利", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier use left another account selected.
        openPicker();
        // Leaves 224102 behind as the earlier choice, so that the cases without a preselection
        // prove that it was cleared.
        click("224102");
        ui::press(picker->exitButton);
        ASSERT_FALSE(picker->isVisible());

        openPicker(c.code, c.account);
        if (c.preselected) {
            EXPECT_EQ(selected(), c.code + " " + c.account);
            EXPECT_EQ(picker->codeBox->text(), c.code);
            EXPECT_TRUE(picker->chooseButton->isEnabled());
            // Its parents are open.
            for (QTreeWidgetItem* p = picker->accountTree->currentItem()->parent(); p; p = p->parent())
                EXPECT_TRUE(p->isExpanded()) << p->text(0).toStdString();
        } else {
            // Nothing of an earlier use is offered as the choice: the keys start on the first
            // entry, which nothing chose.
            EXPECT_EQ(picker->accountTree->currentItem(), picker->accountTree->topLevelItem(0));
            // The first entry is current here, yet the boxes are empty and the button is off:
            // being current does not make it the choice.
            EXPECT_EQ(picker->codeBox->text(), "");
            EXPECT_FALSE(picker->chooseButton->isEnabled());
        }
        ui::press(picker->exitButton);
    }
    EXPECT_TRUE(picks.isEmpty());
}

TEST_F(AccountPickerTest, TreeIsKeptBetweenUses)
{
    loadDemo();
    openPicker();
    QTreeWidgetItem* before = picker->accountTree->node("6602 K");
    before->setExpanded(true);
    ui::press(picker->exitButton);
    openPicker();
    // The same pointer means that the node was not built anew, which is why it can still be open.
    EXPECT_EQ(picker->accountTree->node("6602 K"), before);
    EXPECT_TRUE(before->isExpanded());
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
    // The codes of the whole tree are compared, so parents above a match are listed too, such as
    // 6602 beside 660203. The category with quotes must be taken as plain text; if it became part
    // of the condition, '1'='1' would let accounts through where none are wanted.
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
        // The same picker gets a different filter each round, so a kept tree must not be shown for
        // a filter it was not loaded with.
        openPicker({}, {}, c.filter);
        EXPECT_EQ(codes(), c.want) << c.name;
        ui::press(picker->exitButton);
    }
    // A failed query would leave the tree empty as well, so the cases that want no codes count
    // only if no error was shown.
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
}

TEST_F(AccountPickerTest, LoadFailureIsReported)
{
    // The table goes before the first opening, since a tree already loaded would be kept and not
    // read again.
    gConn.execute("DROP TABLE 财务科目");
    openPicker();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].title, "系统提示");
    EXPECT_EQ(picker->accountTree->nodeCount(), 0);
}

TEST_F(AccountPickerTest, OpensUnderTheButtonThatAskedAndEscIsExit)
{
    loadDemo();
    openPicker("2241", "其他应付款");
    // The picker's top left corner meets the button's bottom left one. The button is at 30, 40 and
    // 22 high, so that is the window's point 30, 62.
    EXPECT_EQ(picker->mapToGlobal(QPoint(0, 0)), button->mapToGlobal(QPoint(0, button->height())));
    // A leaf is clicked first, so that Esc has a choice to give up.
    click("60010201");
    QTest::keyClick(picker->accountTree, Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(picks.isEmpty());
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
}

} // namespace
