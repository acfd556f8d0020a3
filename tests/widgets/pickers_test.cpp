/*
 * Drives the shared pickers as a user would, with clicks, keys and buttons, and checks both what
 * their trees show and what they hand back through their `picked` signals. Rows inserted here,
 * demo data or a literal staff list go into a picker through load, setStaff or setOffices; the
 * tree is built from them, and a choice comes out as a pick value captured by a spy or a lambda.
 * The pickers are children of the fixture's window and are filled before openUnder shows them
 * below its button. The first test skips the pickers and fills two bare trees with the function
 * that builds the material tree. Nodes are addressed by key or, where a branch may be read late,
 * by their text.
 */
#include "app/globals.h"
#include "platform/db.h"
#include "platform/treeview.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include "widgets/address_picker.h"
#include "widgets/department_picker.h"
#include "widgets/equipment_picker.h"
#include "widgets/material_picker.h"
#include "widgets/staff_picker.h"
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// A window with a button the pickers open under.
class PickersTest : public DbTest {
protected:
    // The window is shown here but not activated. A test that compares QApplication::focusWidget()
    // has to activate it first, as the keyboard test over all the pickers does.
    void SetUp() override
    {
        DbTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        button = new QPushButton("…", window.get());
        button->setGeometry(40, 30, 24, 22);
        window->show();
    }
    // Owns the button and, through Qt's parent links, every picker made with window.get() as its
    // parent, so the tests create pickers with new and never delete them.
    std::unique_ptr<QWidget> window;
    QPushButton* button = nullptr;
};

// Lists column 0 of the direct children in tree order, so a comparison checks their order as well
// as their texts. The node is dereferenced at once and must exist.
QStringList childTexts(const QTreeWidgetItem* node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

}

TEST_F(PickersTest, TheMaterialTreeInBothLooks)
{
    loadDemo({"40"});
    // Each row stands for one odd case: 90 names a parent 77 that does not exist, 91 has a Null
    // parent, ZZ1 has no category at all, and ZZ2 is a sound material inside the odd category 90,
    // so it shares that category's fate.
    exec("INSERT INTO KC材料分类 (ID, 上级类别ID, 分类名称, 简称, 级别) VALUES (90, 77, '旧分类', '旧', 0);\n"
         "INSERT INTO KC材料分类 (ID, 上级类别ID, 分类名称, 简称, 级别) VALUES (91, NULL, '无上级', NULL, 0);\n"
         "INSERT INTO KC材料设置 (材料编号, 材料名称, 所属类别ID) VALUES ('ZZ1', '无类别材料', NULL);\n"
         "INSERT INTO KC材料设置 (材料编号, 材料名称, 所属类别ID) VALUES ('ZZ2', '旧分类材料', 90);");
    const auto categories = MaterialLookups::categories(gConn);
    const auto materials = MaterialLookups::materials(gConn);
    // A category's node key is "S" and its ID, a material's is "C" and its code: 90 becomes "S90",
    // ZZ2 becomes "CZZ2". The ID is looked up by name so that the test does not depend on the
    // number the demo data gives this category.
    const QString switches = "S" + gConn.scalar("SELECT ID FROM KC材料分类 WHERE 分类名称 = '开关插座'").toString();

    // Settings: a stored specification only; categories of a missing parent at the top.
    TreeView settings;
    EXPECT_EQ(fillMaterialTree(&settings, categories, materials), "");
    // DQ010 has a specification and shows it in angle brackets; DQ011 has none and shows no
    // brackets in this look.
    EXPECT_EQ(childTexts(settings.node(switches)), (QStringList{"DQ010 五孔插座<86型>", "DQ011 单联开关"}));
    EXPECT_EQ(settings.node("CZZ2")->parent()->text(0), "旧分类");
    EXPECT_EQ(settings.node("S90")->parent(), nullptr);
    EXPECT_EQ(settings.node("S91")->parent(), nullptr);
    // Keeping orphans at the top applies to categories only: a material with a Null category gets
    // no node in this look either.
    EXPECT_FALSE(settings.exists("CZZ1"));
    // For a material the tag holds its state, and the grey text goes with 终止. For a category the
    // tag holds a shorter text, 开关 for 开关插座, so code reading a tag has to know which kind of node
    // it has.
    EXPECT_EQ(settings.node("CDQ003")->foreground(0).color(), QColor(131, 131, 131));
    EXPECT_EQ(TreeView::tag(settings.node("CDQ003")).toString(), "终止");
    EXPECT_EQ(TreeView::tag(settings.node(switches)).toString(), "开关");
    EXPECT_TRUE(settings.topLevelItem(0)->isExpanded());

    // Closing: "<spec>" always; a category whose parent is missing or Null is left out and named.
    TreeView closing;
    // The expected message names a single category, 90 with its parent key S77. 91 is left out of
    // the tree as well but does not appear in the text.
    EXPECT_EQ(fillMaterialTree(&closing, categories, materials, {.specAlways = true, .orphansAtTop = false}),
              "错误号：35601；错误描述：找不到上级节点S77（旧分类）");
    EXPECT_EQ(childTexts(closing.node(switches)), (QStringList{"DQ010 五孔插座<86型>", "DQ011 单联开关<>"}));
    EXPECT_FALSE(closing.exists("S90"));
    EXPECT_FALSE(closing.exists("S91"));
    // ZZ2 goes with its category: with no node S90 there is nothing to hang it under.
    EXPECT_FALSE(closing.exists("CZZ2"));
}

// Enter on the node the arrow keys reached picks it as a click and 选择 do.
TEST_F(PickersTest, EnterPicksTheSuiteFacilityTheArrowKeysReached)
{
    exec("INSERT INTO 业主套内设备清单 (ZH_ID, 类别, 名称, 形式, 维修次数) VALUES ('H1', '01', '燃气热水器', '自购', 0);\n"
         "INSERT INTO 业主套内设备清单 (ZH_ID, 类别, 名称, 形式, 维修次数) VALUES ('H1', '02', '中央空调', '自购', 2)");
    auto* picker = new SuiteFacilityPicker(gConn, window.get());
    ASSERT_TRUE(picker->load("H1"));
    QList<EquipmentPick> picked;
    QObject::connect(picker, &SuiteFacilityPicker::picked, [&](const EquipmentPick& e) { picked << e; });
    picker->openUnder(button);
    ASSERT_EQ(picker->tree->topLevelItemCount(), 2);
    // In this picker a click only selects; the count of 1 after Enter shows that it picked
    // nothing. The cast chooses the clickNode that takes an item, where the other tests pass a
    // TreeView and a key.
    ui::clickNode(static_cast<QTreeWidget*>(picker->tree), picker->tree->topLevelItem(0));
    ui::key(picker->tree, Qt::Key_Down);
    ui::key(picker->tree, Qt::Key_Return, "\r");
    ASSERT_EQ(picked.count(), 1);
    // The node's text may carry more after " <", so only the part before it is compared: "A <B>"
    // gives "A", and a text without " <" comes back whole. Comparing with the second node proves
    // that Enter takes the node reached by Down, not the one clicked.
    EXPECT_EQ(picked[0].name, picker->tree->topLevelItem(1)->text(0).section(" <", 0, 0));
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(PickersTest, TheMaterialPickerHandsBackTheMaterialItShows)
{
    loadDemo({"40"});
    auto* picker = new MaterialPicker(window.get());
    EXPECT_EQ(picker->load(gConn), "");
    QSignalSpy picked(picker, &MaterialPicker::picked);
    picker->openUnder(button);
    ASSERT_TRUE(picker->isVisible());
    // The button's top is at 30 and it is 22 high, so the picker starts at 52, on the button's
    // left edge at 40.
    EXPECT_EQ(picker->pos(), QPoint(40, 52));
    EXPECT_EQ(picker->heading->text(), "材料选择");
    EXPECT_EQ(picker->categoryOf("SN030"), "水暖材料");
    EXPECT_EQ(picker->categoryOf("XX"), "");

    // A category cannot be chosen.
    ui::clickNode(picker->tree, TreeView::key(picker->tree->node("CSN001")->parent()));
    EXPECT_FALSE(picker->chooseButton->isEnabled());
    // Clicking a material enables 选择 but hands nothing back yet; had the click picked too, the
    // count after the press would be 2.
    ui::clickNode(picker->tree, "CSN001");
    ASSERT_TRUE(picker->chooseButton->isEnabled());
    ui::press(picker->chooseButton);
    ASSERT_EQ(picked.count(), 1);
    // The first at() chooses the emission, the second its argument. value() yields a default
    // MaterialPick if the types do not match, which the field checks below would show.
    const auto m = picked.at(0).at(0).value<MaterialPick>();
    EXPECT_EQ(m.code, "SN001");
    EXPECT_EQ(m.name, "水龙头");
    EXPECT_EQ(m.spec, "DN15 铜");
    EXPECT_EQ(m.unit, "个");
    EXPECT_EQ(m.category, "管件阀门");
    EXPECT_FALSE(picker->isVisible());

    // The same picker opens again after a pick, and cancelling it emits nothing: the count stays
    // at 1.
    picker->openUnder(button);
    ui::press(picker->cancelButton);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(picked.count(), 1);
}

TEST_F(PickersTest, TheStaffPickerGroupsPeopleAndPicksOne)
{
    auto* picker = new StaffPicker("维修人员选择", window.get());
    // The first and fourth entries are identical and must give one node. 刘洋 also belongs to group
    // 02 and must appear there too, while 孙强, without a group, goes under the heading passed as
    // the last argument. 0105 is listed before 0104 in group 02, so the expected order there
    // follows the list and not the codes.
    picker->setStaff({{"0104", "刘洋", "维修工", "01", "翠湖花园管理处"},
                      {"0109", "孙强", "电工", "", ""},
                      {"0105", "陈伟", "维修工", "02", "锦绣苑管理处"},
                      {"0104", "刘洋", "维修工", "01", "翠湖花园管理处"},
                      {"0104", "刘洋", "维修工", "02", "锦绣苑管理处"}},
                     "非项目内维修人员");
    QStringList top;
    for (int i = 0; i < picker->tree->topLevelItemCount(); ++i)
        top << picker->tree->topLevelItem(i)->text(0);
    EXPECT_EQ(top, (QStringList{"非项目内维修人员", "翠湖花园管理处", "锦绣苑管理处"}));
    // Groups have the key "G" and their code; the heading for people without a group has the fixed
    // key "wuglc".
    EXPECT_EQ(childTexts(picker->tree->node("G01")), QStringList{"0104 刘洋 [维修工]"});
    EXPECT_EQ(childTexts(picker->tree->node("G02")), (QStringList{"0105 陈伟 [维修工]", "0104 刘洋 [维修工]"}));
    EXPECT_EQ(childTexts(picker->tree->node("wuglc")), QStringList{"0109 孙强 [电工]"});

    QSignalSpy picked(picker, &StaffPicker::picked);
    picker->openUnder(button);
    EXPECT_EQ(picker->heading->text(), "维修人员选择");
    // A click on a group neither picks nor closes. On a person a single click picks at once, as
    // this picker has no selecting step in between.
    ui::clickNode(picker->tree, "G02");
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picked.count(), 0);
    // The key joins the person's code and the group's code, since 0104 has a node in both groups.
    // The pick must then report group 02, the branch that was clicked.
    ui::clickNode(picker->tree, "Y0104@02");
    ASSERT_EQ(picked.count(), 1);
    const auto p = picked.at(0).at(0).value<StaffPick>();
    EXPECT_EQ(p.code, "0104");
    EXPECT_EQ(p.group, "02");
    EXPECT_EQ(p.text(), "0104 刘洋 [维修工]");
    EXPECT_FALSE(picker->isVisible());

    // Neither way of closing, the button or Esc, may emit a pick, so the count taken at the end is
    // still the 1 from the click above.
    picker->openUnder(button);
    ui::press(picker->closeButton);
    EXPECT_FALSE(picker->isVisible());
    picker->openUnder(button);
    QTest::keyClick(picker->tree, Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(picked.count(), 1);
}

namespace {

// The keys a user presses to reach a node from where the tree opened: Down, and Right on a
// closed node on the way (it opens; a lazy building reads its rooms then). The node is found by
// its text, since a lazy tree makes it only when its branch opens.
void keysTo(QTreeWidget* tree, const QString& text)
{
    // Each round looks at the current node and either stops, opens it or moves down once. The
    // limit of 400 rounds ends the search with a failure where it could otherwise go round for
    // good.
    for (int i = 0; i < 400; ++i) {
        QWidget* focused = QApplication::focusWidget();
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller has
        // to ask HasFatalFailure() before it relies on the current node.
        ASSERT_EQ(focused, tree) << "the keys go to " << (focused ? focused->metaObject()->className() : "nothing");
        QTreeWidgetItem* at = tree->currentItem();
        if (at && at->text(0).startsWith(text))
            return;
        if (at && at->childCount() > 0 && !at->isExpanded()) {
            // No match means the node may not have been made yet, so any closed branch met is
            // opened. With a match, only its ancestors are: on the way to SN001 the closed 水暖材料
            // gets Right, while a closed branch that does not contain it is passed with Down.
            const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchStartsWith | Qt::MatchRecursive);
            bool onTheWay = found.isEmpty();
            for (const QTreeWidgetItem* f : found)
                for (const QTreeWidgetItem* up = f->parent(); up; up = up->parent())
                    onTheWay = onTheWay || up == at;
            if (onTheWay) {
                ui::key(tree, Qt::Key_Right);
                ASSERT_TRUE(at->isExpanded()) << at->text(0).toStdString();
                continue;
            }
        }
        ui::key(tree, Qt::Key_Down);
        // Down on the last visible node leaves the current item as it was, so the search fails
        // here at once without using up its rounds.
        ASSERT_NE(tree->currentItem(), at) << "no node " << text.toStdString();
    }
    FAIL() << "no node " << text.toStdString();
}

}

// Every picker of the shared layer picks with the keys: the arrow keys to the entry, Enter to
// take it (a group opens on Enter instead), as a click does; the picker closes and the focus goes
// back to its button. The pickers with 选择 take a double click too.
TEST_F(PickersTest, EveryPickerPicksOnEnterAndGivesTheFocusBackToItsButton)
{
    loadDemo({"01", "30", "40"});
    auto* staff = new StaffPicker("维修人员选择", window.get());
    staff->setStaff({{"0104", "刘洋", "维修工", "01", "翠湖花园管理处"}, {"0105", "陈伟", "维修工", "02", "锦绣苑管理处"}},
                    "非项目内维修人员");
    auto* departments = new DepartmentPicker(window.get());
    departments->load(gConn);
    // The department picker is opened with this box as a second argument and writes its choice
    // into it, so that case reads its result from the box and not from the signal.
    auto* deptBox = new QLineEdit(window.get());
    auto* addresses = new AddressPicker(gConn, window.get());
    addresses->setOffices(AddressLookups::offices(gConn, currentIdentity()));
    auto* equipment = new EquipmentPicker(gConn, window.get());
    equipment->load("D01");
    auto* suite = new SuiteFacilityPicker(gConn, window.get());
    ASSERT_TRUE(suite->load("100001"));
    auto* materials = new MaterialPicker(window.get());
    ASSERT_EQ(materials->load(gConn), "");

    // The focus checks below need an active window: without one, QApplication::focusWidget() would
    // not name the button or the tree.
    ui::activateWindowOf(window.get());
    QSignalSpy staffPicked(staff, &StaffPicker::picked);
    QSignalSpy deptPicked(departments, &DepartmentPicker::picked);
    QSignalSpy addressPicked(addresses, &AddressPicker::picked);
    QSignalSpy equipmentPicked(equipment, &EquipmentPicker::picked);
    QSignalSpy suitePicked(suite, &SuiteFacilityPicker::picked);
    QSignalSpy materialPicked(materials, &MaterialPicker::picked);
    // One picker's row in the table. `open` is a function because openUnder does not take the same
    // arguments everywhere, and `took` reads the last pick, so it may run only once there is one.
    // The functions capture by reference and the spies are held by pointer, so all of them must
    // outlive the loop.
    const struct Case {
        const char* name;
        PickerPanel* picker;
        QTreeWidget* tree;
        std::function<void()> open;
        const char* group;   // a node Enter opens and does not pick
        const char* entry;
        QSignalSpy* picked;
        std::function<QString()> took;
        bool doubleClicks;   // click selects; a double click takes
    } cases[] = {
        {"staff", staff, staff->tree, [&] { staff->openUnder(button); }, "锦绣苑管理处", "0105 陈伟", &staffPicked,
         [&] { return staffPicked.last().at(0).value<StaffPick>().code; }, false},
        {"department", departments, departments->tree, [&] { departments->openUnder(button, deptBox); }, nullptr,
         "D02", &deptPicked, [&] { return deptBox->text(); }, false},
        {"address", addresses, addresses->tree, [&] { addresses->openUnder(button); }, "翠湖花园1幢", "101室 张晓明",
         &addressPicked, [&] { return addressPicked.last().at(0).value<AddressPick>().ownerKey; }, false},
        {"equipment", equipment, equipment->tree, [&] { equipment->openUnder(button); }, "02 ", "DT-001-01",
         &equipmentPicked, [&] { return equipmentPicked.last().at(0).value<EquipmentPick>().name; }, true},
        {"in-suite facility", suite, suite->tree, [&] { suite->openUnder(button); }, nullptr, "燃气热水器",
         &suitePicked, [&] { return suitePicked.last().at(0).value<EquipmentPick>().name; }, true},
        {"material", materials, materials->tree, [&] { materials->openUnder(button); }, "水暖材料", "SN001",
         &materialPicked, [&] { return materialPicked.last().at(0).value<MaterialPick>().code; }, true},
    };
    // Matched to `cases` by index: a new case needs its value at the same place here. The
    // equipment row shows why the texts differ, as its node starts with DT-001-01 but the pick
    // carries the name.
    const QString expected[] = {"0105", "D02 客户服务部", "100001", "1幢1号客梯 曳引机", "燃气热水器", "SN001"};
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        button->setFocus();
        c.open();
        ASSERT_TRUE(c.picker->isVisible());
        // The address panel opens on its office list; Tab goes on to the tree.
        if (QApplication::focusWidget() != c.tree)
            ui::key(QApplication::focusWidget(), Qt::Key_Tab);
        if (c.group) {
            keysTo(c.tree, QString::fromUtf8(c.group));
            // The walk may leave the group open or closed, so the test checks that Enter flips the
            // state it found. If Enter closed it, the next walk opens it again with Right.
            QTreeWidgetItem* group = c.tree->currentItem();
            const bool open = group->isExpanded();
            ui::key(c.tree, Qt::Key_Return);
            EXPECT_NE(group->isExpanded(), open);
            EXPECT_TRUE(c.picker->isVisible());
            EXPECT_EQ(c.picked->count(), 0);
        }
        keysTo(c.tree, QString::fromUtf8(c.entry));
        // Without this stop, a walk that failed would let Enter act on whatever node is current
        // and report a misleading second failure.
        if (::testing::Test::HasFatalFailure())
            return;
        ui::key(c.tree, Qt::Key_Return);
        ASSERT_EQ(c.picked->count(), 1);
        EXPECT_EQ(c.took(), expected[i]);
        EXPECT_FALSE(c.picker->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), button);

        // The tree keeps its current item while the picker is closed, so the double click lands on
        // the entry just picked. The count of 2 shows that its two clicks make one pick. The cast
        // requires the tree of each case marked doubleClicks to be a TreeView.
        if (c.doubleClicks) {
            c.open();
            ui::doubleClickNode(static_cast<TreeView*>(c.tree), TreeView::key(c.tree->currentItem()));
            EXPECT_EQ(c.picked->count(), 2);
            EXPECT_FALSE(c.picker->isVisible());
        }
    }
}
