// Saved personal routes: made, filled, reordered and renamed in their editor, then added to a
// draft's route by appending or overwriting; only their owner changes them.
#include "documents/route_host.h"
#include "documents/routes/saved_route_editor.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include "support/scripted_dialogs.h"

namespace {

using SavedRoutesTest = RouteHostTest;

QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The stored steps of a route: "序号 post" in 序号 order.
QStringList storedSteps(const QString& route)
{
    QStringList out;
    const RecordSet rs = gConn.query("SELECT d.序号, d.岗位编号, d.审批人 FROM XZ自定义流转路径详细 d"
                                     " JOIN XZ自定义流转路径设置 r ON r.ID = d.LJID WHERE r.路径名称 = ? ORDER BY d.序号",
                                     {route});
    for (int i = 0; i < rs.count(); ++i)
        out << rs.text(i, 0) + " " + rs.text(i, 1);
    return out;
}

TEST_F(SavedRoutesTest, ARouteIsMadeInTheEditorAndAddedToDrafts)
{
    SavedRouteEditor* e = p->savedRouteEditor;
    FlexGrid* grid = e->stepsGrid;
    p->loadKindRoute(gConn, "YCBG");   // sequential: 派工调度员, 工程部经理
    ui::press(p->addStepButton);
    ui::press(p->savedRouteTab);
    ui::press(p->addSavedRouteButton);
    EXPECT_EQ(dialogs->last(), "请确定你自定义的流转环节");
    // The user's own routes and the shared ones; the editor offers only his own.
    ui::press(p->savedRouteDropButton);
    EXPECT_EQ(str(items(p->savedRouteList)), str(QStringList({"工程请示", "全体部门"})));
    ui::press(p->savedRouteDropButton);
    ui::press(p->editSavedRoutesButton);
    ASSERT_TRUE(e->isVisible());
    EXPECT_FALSE(e->renameRouteButton->isEnabled());
    ui::press(e->routeDropButton);
    EXPECT_EQ(str(items(e->routeList)), str(QStringList({"工程请示"})));
    ui::press(e->routeDropButton);

    // A second route of the same name is refused; the name panel stays open.
    ui::press(e->newRouteButton);
    ui::type(e->nameBox, "工程请示");
    ui::press(e->nameOkButton);
    EXPECT_EQ(dialogs->last(), "工程请示已经存在，请输入其他的名称");
    EXPECT_TRUE(e->namePanel->isVisible());
    ui::retype(e->nameBox, "巡检上报");
    ui::press(e->sequentialBox);   // parallel
    ui::press(e->nameOkButton);
    EXPECT_FALSE(e->namePanel->isVisible());
    EXPECT_EQ(e->routeBox->text(), "巡检上报");
    EXPECT_EQ(e->formLabel->text(), "本流转环节设定为 平行流转");
    ASSERT_EQ(grid->Rows(), 2);   // the heading and the new-step row
    EXPECT_EQ(grid->TextMatrix(1, 0), "1");

    // A route without steps adds nothing.
    ui::press(e->closeButton);
    ui::press(p->savedRouteDropButton);
    ui::clickItem(p->savedRouteList, "巡检上报");
    EXPECT_EQ(p->savedRouteFormLabel->text(), "流转方式：平行流转");
    ui::press(p->addSavedRouteButton);
    EXPECT_EQ(dialogs->last(), "你没有设置具体的流转环节");

    // Posts double-clicked go into the new-step row, one after the other.
    ui::press(p->editSavedRoutesButton);
    ui::press(e->routeDropButton);
    ui::clickItem(e->routeList, "巡检上报");
    for (const char* post : {"GP0103", "GP0101", "GP0201"}) {
        ui::press(e->postDropButton);
        ui::clickNode(e->postTree, QString(post).startsWith("GP01") ? "$D01" : "$D02");
        ui::doubleClickNode(e->postTree, post);
        EXPECT_FALSE(e->postTree->isVisible());
    }
    EXPECT_EQ(str(storedSteps("巡检上报")), str(QStringList({"1 P0103", "2 P0101", "3 P0201"})));
    EXPECT_EQ(grid->TextMatrix(2, 2), "P0101 工程部经理");
    EXPECT_EQ(grid->TextMatrix(2, 3), "王建国");
    EXPECT_EQ(grid->Rows(), 5);

    // Up, down, and the ends that do not move; delete asks, and the new-step row deletes nothing.
    ui::clickCell(grid, 3, 5);
    EXPECT_EQ(str(storedSteps("巡检上报")), str(QStringList({"1 P0103", "2 P0201", "3 P0101"})));
    ui::clickCell(grid, 1, 5);
    ui::clickCell(grid, 3, 6);
    ui::clickCell(grid, 4, 4);
    EXPECT_EQ(str(storedSteps("巡检上报")), str(QStringList({"1 P0103", "2 P0201", "3 P0101"})));
    ui::clickCell(grid, 1, 6);
    EXPECT_EQ(str(storedSteps("巡检上报")), str(QStringList({"1 P0201", "2 P0103", "3 P0101"})));
    dialogs->answers << vbNo;
    ui::clickCell(grid, 2, 4);
    EXPECT_EQ(dialogs->last(), "确认要删除工程部 派工调度员");
    EXPECT_EQ(storedSteps("巡检上报").size(), 3);
    dialogs->answers << vbYes;
    ui::clickCell(grid, 2, 4);
    EXPECT_EQ(str(storedSteps("巡检上报")), str(QStringList({"1 P0201", "2 P0101"})));
    EXPECT_EQ(grid->TextMatrix(2, 0), "2");

    // A post put into a step's row replaces it in its place.
    ui::clickCell(grid, 1, 1);
    ui::press(e->postDropButton);
    ui::clickNode(e->postTree, "$D01");
    ui::doubleClickNode(e->postTree, "GP0104");
    EXPECT_EQ(str(storedSteps("巡检上报")), str(QStringList({"1 P0104", "2 P0101"})));

    // A rename starts from the route's own kind and keeps it.
    ui::press(e->renameRouteButton);
    EXPECT_EQ(e->nameBox->text(), "巡检上报");
    EXPECT_FALSE(e->sequentialBox->isChecked());
    ui::retype(e->nameBox, "巡检路线");
    ui::press(e->nameOkButton);
    EXPECT_EQ(gConn.scalar("SELECT 单级 FROM XZ自定义流转路径设置 WHERE 路径名称 = ?", {QStringLiteral("巡检路线")}).toInt(), 1);
    ui::press(e->closeButton);

    // Appended after the draft's two steps, numbered on, each to reply.
    ui::press(p->savedRouteDropButton);
    EXPECT_EQ(str(items(p->savedRouteList)), str(QStringList({"工程请示", "全体部门", "巡检路线"})));
    ui::clickItem(p->savedRouteList, "巡检路线");
    ui::press(p->addSavedRouteButton);
    EXPECT_FALSE(p->addPanel->isVisible());
    EXPECT_EQ(str(posts()), str(QStringList({"1:P0103", "2:P0101", "3:P0104", "4:P0101"})));
    EXPECT_TRUE(p->route().steps[2].reply);
    EXPECT_EQ(p->route().steps[2].holder, "刘洋");

    // Overwriting leaves exactly the saved steps.
    ui::press(p->addStepButton);
    ui::press(p->savedRouteTab);
    ui::press(p->savedRouteDropButton);
    ui::clickItem(p->savedRouteList, "工程请示");
    ui::press(p->overwriteBox);
    ui::press(p->addSavedRouteButton);
    EXPECT_EQ(str(posts()), str(QStringList({"1:P0101", "2:P0201"})));

    // A shared route added to a parallel draft takes the draft's form.
    p->loadKindRoute(gConn, "TZ");
    ui::press(p->addStepButton);
    ui::press(p->savedRouteTab);
    ui::press(p->savedRouteDropButton);
    ui::clickItem(p->savedRouteList, "全体部门");
    ui::press(p->overwriteBox);   // append
    ui::press(p->addSavedRouteButton);
    EXPECT_EQ(p->route().steps.size(), 2 + storedSteps("全体部门").size());
    for (const routes::RouteStep& s : p->route().steps)
        EXPECT_EQ(s.order, 0);
}

TEST_F(SavedRoutesTest, OnlyTheOwnerChangesARoute)
{
    const qint64 route = gConn.scalar("SELECT ID FROM XZ自定义流转路径设置 WHERE 路径名称 = ?", {QStringLiteral("工程请示")}).toLongLong();
    const qint64 shared = gConn.scalar("SELECT ID FROM XZ自定义流转路径设置 WHERE 路径名称 = ?", {QStringLiteral("全体部门")}).toLongLong();
    const RecordSet steps = gConn.query("SELECT ID FROM XZ自定义流转路径详细 WHERE LJID = ? ORDER BY 序号", {route});
    const qint64 first = steps.value(0, 0).toLongLong(), second = steps.value(1, 0).toLongLong();
    const routes::SavedStep post{"D01", "工程部", "P0104", "维修工", "刘洋", "Liu Yang"};
    const QList<routestore::SavedStepRow> read = routestore::savedSteps(gConn, route);
    using routestore::Saved;
    // Another user, and even the owner through someone else's route, changes nothing.
    EXPECT_EQ(routestore::renameSavedRoute(gConn, "0101", {.id = route}, "改名", true), Saved::NotOwner);
    EXPECT_EQ(routestore::addSavedStep(gConn, "0101", route, post), Saved::NotOwner);
    EXPECT_EQ(routestore::replaceSavedStep(gConn, "0101", route, read, first, post), Saved::NotOwner);
    EXPECT_EQ(routestore::deleteSavedStep(gConn, "0101", route, read, first), Saved::NotOwner);
    EXPECT_EQ(routestore::swapSavedSteps(gConn, "0101", route, read, first, second), Saved::NotOwner);
    EXPECT_EQ(routestore::renameSavedRoute(gConn, "0103", {.id = shared}, "改名", true), Saved::NotOwner);
    EXPECT_EQ(routestore::replaceSavedStep(gConn, "0103", shared, read, first, post), Saved::NotOwner);
    EXPECT_EQ(str(storedSteps("工程请示")), str(QStringList({"1 P0101", "2 P0201"})));
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ自定义流转路径设置 WHERE 路径名称 = ?", {QStringLiteral("改名")}).toInt(), 0);
    // The owner may; a name may repeat another user's.
    EXPECT_EQ(routestore::swapSavedSteps(gConn, "0103", route, read, first, second), Saved::Done);
    EXPECT_EQ(str(storedSteps("工程请示")), str(QStringList({"1 P0201", "2 P0101"})));
    EXPECT_EQ(routestore::createSavedRoute(gConn, "0101", "工程请示", false), Saved::Done);
}

TEST_F(SavedRoutesTest, ARouteWithoutANameIsRefusedAndNothingIsStored)
{
    SavedRouteEditor* e = p->savedRouteEditor;
    ui::press(p->addStepButton);
    ui::press(p->savedRouteTab);
    ui::press(p->editSavedRoutesButton);
    ASSERT_TRUE(e->isVisible());
    const int before = gConn.scalar("SELECT COUNT(*) FROM XZ自定义流转路径设置").toInt();
    // 确定 with nothing typed, or only blanks, for a new route and for a rename.
    const struct {
        bool rename;
        const char* typed;
    } cases[] = {{false, ""}, {false, "   "}, {true, ""}, {true, "  "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rename ? "rename " : "new ") + "'" + c.typed + "'");
        dialogs->clear();
        if (c.rename) {
            ui::press(e->routeDropButton);
            ui::clickItem(e->routeList, "工程请示");
            ui::press(e->renameRouteButton);
        } else {
            ui::press(e->newRouteButton);
        }
        ui::retype(e->nameBox, c.typed);
        ui::press(e->nameOkButton);
        EXPECT_EQ(dialogs->texts(), QStringList{"请输入路径名称"});
        EXPECT_TRUE(e->namePanel->isVisible());
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ自定义流转路径设置").toInt(), before);
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ自定义流转路径设置 WHERE 路径名称 = ?", {QStringLiteral("工程请示")}).toInt(), 1);
        ui::press(e->nameCancelButton);
    }
    EXPECT_EQ(routestore::createSavedRoute(gConn, "0103", " ", false), routestore::Saved::NoName);
}

// ---- Another desk of the same user at work on the saved routes meanwhile

// Another desk deletes the route, its steps first, as the program does.
void deleteElsewhere(Connection& other, const QString& route)
{
    other.execute("DELETE FROM XZ自定义流转路径详细 WHERE LJID IN (SELECT ID FROM XZ自定义流转路径设置 WHERE 路径名称 = ?)", {route});
    other.execute("DELETE FROM XZ自定义流转路径设置 WHERE 路径名称 = ?", {route});
}

QStringList listed(QPushButton* drop, QListWidget* list)
{
    ui::press(drop);
    const QStringList out = items(list);
    ui::press(drop);
    return out;
}

TEST_F(SavedRoutesTest, ANameTakenAtAnotherDeskShowsInBothListsAtOnce)
{
    SavedRouteEditor* e = p->savedRouteEditor;
    ui::press(p->addStepButton);
    ui::press(p->savedRouteTab);
    ui::press(p->editSavedRoutesButton);
    ui::press(e->newRouteButton);
    ui::type(e->nameBox, "RT1");
    secondConnection()->execute("INSERT INTO XZ自定义流转路径设置 (工号, 路径名称, 单级) VALUES ('0103', 'RT1', 0)");
    ui::press(e->nameOkButton);
    EXPECT_EQ(dialogs->last(), "RT1已经存在，请输入其他的名称");
    EXPECT_TRUE(e->namePanel->isVisible());
    ui::press(e->nameCancelButton);
    EXPECT_TRUE(listed(e->routeDropButton, e->routeList).contains("RT1"));
    ui::press(e->closeButton);
    EXPECT_TRUE(listed(p->savedRouteDropButton, p->savedRouteList).contains("RT1"));
}

// The route 工程请示 deleted at another desk while this desk shows it: whatever is done with it is
// told as a deletion, and neither list nor the editor shows it any more.
struct DeletedElsewhere {
    const char* name;
    bool inEditor;   // shown in the editor (else chosen in the draft's list)
    bool shown;      // chosen in the editor before the other desk deletes it
    std::function<void(RoutePanel*, SavedRouteEditor*, ScriptedDialogs&)> act;
};
void PrintTo(const DeletedElsewhere& c, std::ostream* os) { *os << c.name; }

class SavedRouteDeletedTest : public RouteHostTest, public ::testing::WithParamInterface<DeletedElsewhere> {};

const DeletedElsewhere kDeletedElsewhere[] = {
    {"AddedToTheDraft", false, false, [](RoutePanel* p, SavedRouteEditor*, ScriptedDialogs&) { ui::press(p->addSavedRouteButton); }},
    {"ChosenInTheEditor", true, false, [](RoutePanel*, SavedRouteEditor* e, ScriptedDialogs&) { ui::clickItem(e->routeList, "工程请示"); }},
    {"PostDoubleClickedIntoIt", true, true,
     [](RoutePanel*, SavedRouteEditor* e, ScriptedDialogs&) {
         ui::press(e->postDropButton);
         ui::clickNode(e->postTree, "$D01");
         ui::doubleClickNode(e->postTree, "GP0104");
     }},
    {"StepDeleted", true, true,
     [](RoutePanel*, SavedRouteEditor* e, ScriptedDialogs& d) {
         d.answers << vbYes;
         ui::clickCell(e->stepsGrid, 1, 4);
     }},
    {"Renamed", true, true,
     [](RoutePanel*, SavedRouteEditor* e, ScriptedDialogs&) {
         ui::press(e->renameRouteButton);
         ui::retype(e->nameBox, "工程请示二");
         ui::press(e->nameOkButton);
     }},
    {"DeletedHereToo", true, true,
     [](RoutePanel*, SavedRouteEditor* e, ScriptedDialogs& d) {
         d.answers << vbYes;
         ui::press(e->deleteRouteButton);
     }},
};

TEST_P(SavedRouteDeletedTest, WhatIsDoneWithItIsToldAsADeletion)
{
    const DeletedElsewhere& c = GetParam();
    SavedRouteEditor* e = p->savedRouteEditor;
    ui::press(p->addStepButton);
    ui::press(p->savedRouteTab);
    if (c.inEditor) {
        ui::press(p->editSavedRoutesButton);
        ui::press(e->routeDropButton);
        if (c.shown)
            ui::clickItem(e->routeList, "工程请示");
    } else {
        ui::press(p->savedRouteDropButton);
        ui::clickItem(p->savedRouteList, "工程请示");
    }
    deleteElsewhere(*secondConnection(), "工程请示");
    dialogs->clear();
    c.act(p, e, *dialogs);
    EXPECT_TRUE(dialogs->saw("自定义流转环节“工程请示”已被其他用户删除，列表已刷新。")) << dialogs->texts().join(" / ").toStdString();
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ自定义流转路径设置 WHERE 路径名称 LIKE '工程请示%'").toInt(), 0);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ自定义流转路径详细 WHERE 岗位编号 = 'P0104'").toInt(), 0);
    EXPECT_EQ(e->routeBox->text(), "");
    EXPECT_EQ(e->stepsGrid->Rows(), 1) << "the deleted route's steps are still shown";
    if (!e->isVisible())
        ui::press(p->editSavedRoutesButton);
    EXPECT_FALSE(listed(e->routeDropButton, e->routeList).contains("工程请示"));
    if (e->isVisible())
        ui::press(e->closeButton);
    EXPECT_FALSE(listed(p->savedRouteDropButton, p->savedRouteList).contains("工程请示"));
    EXPECT_EQ(p->savedRouteBox->text(), "");
}

INSTANTIATE_TEST_SUITE_P(SavedRoutes, SavedRouteDeletedTest, ::testing::ValuesIn(kDeletedElsewhere), ::testing::PrintToStringParamName());

// × 删除 deletes the route shown and its steps, after a question; both lists follow.
TEST_F(SavedRoutesTest, DeleteRemovesTheRouteShownWithItsSteps)
{
    SavedRouteEditor* e = p->savedRouteEditor;
    ui::press(p->addStepButton);
    ui::press(p->savedRouteTab);
    ui::press(p->editSavedRoutesButton);
    EXPECT_FALSE(e->deleteRouteButton->isEnabled());
    ui::press(e->routeDropButton);
    ui::clickItem(e->routeList, "工程请示");
    ASSERT_TRUE(e->deleteRouteButton->isEnabled());
    const qint64 route = gConn.scalar("SELECT ID FROM XZ自定义流转路径设置 WHERE 路径名称 = ?", {QStringLiteral("工程请示")}).toLongLong();
    dialogs->answers << vbNo;
    ui::press(e->deleteRouteButton);
    EXPECT_EQ(dialogs->last(), "确认要删除自定义流转环节“工程请示”及其全部环节？");
    EXPECT_EQ(storedSteps("工程请示").size(), 2);
    dialogs->answers << vbYes;
    ui::press(e->deleteRouteButton);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ自定义流转路径设置 WHERE ID = ?", {route}).toInt(), 0);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ自定义流转路径详细 WHERE LJID = ?", {route}).toInt(), 0);
    EXPECT_EQ(e->routeBox->text(), "");
    EXPECT_EQ(e->stepsGrid->Rows(), 1);
    EXPECT_FALSE(e->deleteRouteButton->isEnabled());
    EXPECT_EQ(listed(e->routeDropButton, e->routeList), QStringList());
    ui::press(e->closeButton);
    EXPECT_EQ(str(listed(p->savedRouteDropButton, p->savedRouteList)), str(QStringList({"全体部门"})));
}

}

