// The project and document editors in the two-desks table: the application sheet, the
// confirmation sheet and its funding shares, the funder's verdict, the four project settings
// windows, a stored draft and a saved personal route.
#include "app/draft_handover.h"
#include "app/globals.h"
#include "documents/drafts/draft_header_panel.h"
#include "documents/drafts/draft_window.h"
#include "documents/rich_text_panel.h"
#include "documents/document_body.h"
#include "documents/route_panel.h"
#include "documents/routes/saved_route_editor.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "projects/application/application_window.h"
#include "projects/application_lists.h"
#include "projects/application_sheet.h"
#include "projects/confirmation/confirmation_pane.h"
#include "projects/confirmation/confirmation_shares.h"
#include "projects/confirmation/confirmation_sheet.h"
#include "projects/confirmation/confirmation_window.h"
#include "projects/settings/settings_categories.h"
#include "projects/settings/settings_channel_accounts.h"
#include "projects/settings/settings_channels.h"
#include "projects/settings/settings_inspection.h"
#include "support/two_desks.h"
#include "support/ui_actions.h"
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QGroupBox>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>

namespace two_desks_projects {

// storeNewApplication stores this project, while the next two must come with the demo data.
// Several SQL texts below write the numbers out again, so a number changed here has to be changed
// there too.
const QString kNew = "GG-01(2026)-00000090";
const QString kWaiting = "GG-01(2026)-00000010";
const QString kInConfirmation = "GG-01(2026)-00000012";

ProjectConfirmationWindow* confirmationWindow(TwoDesksTest& t)
{
    auto* w = t.show<ProjectConfirmationWindow>();
    ui::press(w->categoryButton);
    ui::clickItem(w->categoryList, "公共设施维修");
    return w;
}

// Clicks the project's line of a confirmation list in column `col` (9 opens the sheet, 10 the pane).
void openListed(ProjectConfirmationWindow* w, confirmation::ListState s, const QString& number, int col)
{
    // The buttons and the lists are both indexed by the ListState value, so the two must keep the
    // order of that enum.
    ui::press(w->navButtons[int(s)]);
    FlexGrid* g = w->lists[int(s)]->grid;
    // Row 0 holds the headings. The project is looked up by its number in column 2, so the test
    // does not depend on its place in the list.
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 2) == number) {
            ui::clickCell(g, r, col);
            return;
        }
    // ADD_FAILURE does not stop the test; the caller goes on with nothing opened, and its own
    // check of the sheet or pane then fails as well.
    ADD_FAILURE() << "not listed: " << number.toStdString();
}

// The waiting project's sheet stored with two percentage shares, as a save of the sheet stores it.
void storeWaitingSheet(TwoDesksTest&)
{
    // The amounts are in cents and have to fit the budget: 60 % of 1000.00 is 600.00 or 60000
    // cents, and 40 % is 40000. The second share leaves its account empty.
    confirmation::Sheet s;
    s.project = kWaiting;
    s.funder = "翠湖花园业主委员会";
    s.team = "委托物业";
    s.budget = "1000.00";
    QList<confirmation::Share> shares{
        {.channel = "专项维修资金", .ratio = 60, .amountCents = 60000, .accountCode = "660203", .accountName = "专项维修资金支出"},
        {.channel = "业主共有资金", .ratio = 40, .amountCents = 40000}};
    ASSERT_EQ(confirmation::saveSheet(gConn, {}, s, shares, QDate(2026, 12, 13)), confirmation::SheetSave::Saved);
}

confirmation::ConfirmationSheet* openWaitingSheet(TwoDesksTest& t)
{
    ProjectConfirmationWindow* w = confirmationWindow(t);
    openListed(w, confirmation::ListState::Waiting, kWaiting, 9);
    return w->sheet;
}

// The waiting project's sheet as another program stored it: a budget with parts of a cent (its
// shares split 40.12), texts with CR LF, trailing blanks and a Null.
const QString kOddSheet =
    "UPDATE 零星工程确认单 SET 预算 = 40.1234, 约定 = '验收合格后\r\n一次付清  ', 材料选用 = NULL, 人工费 = '按定额  '"
    " WHERE 工程编号 = 'GG-01(2026)-00000010';\n"
    "UPDATE 零星工程资金 SET 金额 = 24.07 WHERE 资金 = '专项维修资金' AND 确认单编号 IN (SELECT 编号 FROM 零星工程确认单 WHERE 工程编号 = 'GG-01(2026)-00000010');\n"
    "UPDATE 零星工程资金 SET 金额 = 16.05 WHERE 资金 = '业主共有资金' AND 确认单编号 IN (SELECT 编号 FROM 零星工程确认单 WHERE 工程编号 = 'GG-01(2026)-00000010')";

// Desk B splits the waiting sheet 70 / 30 and saves.
void splitSeventyThirty(TwoDesksTest&)
{
    // Between the two entries the shares add up to 70 + 40 = 110 %, so the save comes after the
    // second one, when they are back at 100 %.
    confirmation::ConfirmationSheet* s = Forms::instance<ProjectConfirmationWindow>()->sheet;
    // The same cellBox serves both cells. Enter ends the entry in the first ratio before the click
    // moves the box to the second.
    ui::clickCell(s->shares->grid, 1, 3);
    ui::replaceText(s->shares->cellBox, "70");
    ui::pressEnter(s->shares->cellBox);
    ui::clickCell(s->shares->grid, 2, 3);
    ui::replaceText(s->shares->cellBox, "30");
    ui::pressEnter(s->shares->cellBox);
    ui::press(s->saveButton);
}

// The project in confirmation and its sheet, as the funder's verdict stores them.
const QStringList kVerdictRows = {"SELECT * FROM 零星工程立项记录 WHERE 立项编号 = 'GG-01(2026)-00000012'",
                                  "SELECT * FROM 零星工程确认单 WHERE 工程编号 = 'GG-01(2026)-00000012'"};

// Desk B opens the funder's confirmation pane of the project in confirmation.
void openVerdictPaneAtB(TwoDesksTest& t)
{
    ProjectConfirmationWindow* w = confirmationWindow(t);
    openListed(w, confirmation::ListState::InConfirmation, kInConfirmation, 10);
    ASSERT_TRUE(w->confirmPane->isVisible());
}

// Desk B, the funder, refuses the project in the confirmation pane.
void refuseFundingAtB(TwoDesksTest&)
{
    confirmation::ConfirmationPane* p = Forms::instance<ProjectConfirmationWindow>()->confirmPane;
    ui::press(p->refuseButton);
    ui::replaceText(p->dateBox, "2026-12-12");
    ui::replaceText(p->signerBox, "业委会 陈主任");
    ui::type(p->opinionBox, "出资比例未获业主大会通过");
    ui::press(p->doneButton);
}

// What the confirmation window lists on each page after a refusal, as it reads now.
bool listed(confirmation::ListState s, const QString& number)
{
    // Reads the list as it stands, without pressing a button or reloading. The checks built on it
    // thus pass just when the refused save has itself brought the lists up to date.
    FlexGrid* g = Forms::instance<ProjectConfirmationWindow>()->lists[int(s)]->grid;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 2) == number)
            return true;
    return false;
}

// Desk B's sheet of the waiting project, after a refusal because the project moved on at the
// other desk: closed, and the project listed where it now is.
void expectSheetClosedAndListedIn(confirmation::ListState now)
{
    // Takes the window that is already open. Showing a new one would read the lists afresh and
    // hide a window that failed to refresh.
    ProjectConfirmationWindow* w = Forms::instance<ProjectConfirmationWindow>();
    EXPECT_FALSE(w->sheet->isVisible()) << "the refused sheet stays open";
    EXPECT_FALSE(listed(confirmation::ListState::Waiting, kWaiting)) << "待确认 still lists the project";
    EXPECT_TRUE(listed(now, kWaiting)) << "not listed where it is now";
}

DraftWindow* draftWindow(const QString& number)
{
    // EXPECT is used because the function returns a pointer and ASSERT would need a void one. An
    // empty number opens a new draft, a given one the stored draft. The outcome callback is left
    // without effect.
    EXPECT_TRUE(DraftHandover::open({number, {}}, [](const DraftHandover::Outcome&) {}));
    // Can be null when the handover failed; the callers check the result with ASSERT_NE before
    // they use it.
    DraftWindow* w = Forms::instance<DraftWindow>();
    if (w)
        w->resize(1400, 900);
    return w;
}

// The number of the newest draft. The DocumentDraft row stores its draft through the window and
// does not learn the number, so it is looked up by the highest UniqueID.
const QString kLastDraft = "SELECT 编号 FROM XZ文件记录 WHERE UniqueID = (SELECT MAX(UniqueID) FROM XZ文件记录)";

SavedRouteEditor* savedRouteEditor(DraftWindow* w)
{
    // The editor is reached as a user reaches it: route panel, a step added, the saved routes tab,
    // then editing. The list is dropped down before 外墙巡查 is clicked; that route must have been
    // stored by storeSavedRoute.
    ui::press(w->routeButton);
    RoutePanel* p = w->routePanel;
    ui::press(p->addStepButton);
    ui::press(p->savedRouteTab);
    ui::press(p->editSavedRoutesButton);
    SavedRouteEditor* e = p->savedRouteEditor;
    ui::press(e->routeDropButton);
    ui::clickItem(e->routeList, "外墙巡查");
    return e;
}

// The demo company, then what the row stores.
std::function<void(TwoDesksTest&)> onDemo(std::function<void(TwoDesksTest&)> arrange = {})
{
    // arrange is captured by value, as the returned function runs long after onDemo has ended.
    // When it is left out it is an empty std::function, which tests false and is not called.
    return [arrange](TwoDesksTest& t) {
        t.loadDemo();
        if (arrange)
            arrange(t);
    };
}

// The second progress item of 公共设施维修 opened for editing.
// The user's saved route 外墙巡查 with its first `steps` steps (张伟, then 王建国).
void storeSavedRoute(int steps)
{
    // The route belongs to the user signed in, gUserCode. It is stored before its steps, because
    // they look up its ID by name.
    gConn.execute("INSERT INTO XZ自定义流转路径设置 (工号, 路径名称, 单级) VALUES (?, '外墙巡查', 0)", {gUserCode});
    // Holds two steps, so `steps` may be at most 2; a larger value would read past the end of the
    // table.
    const char* const kSteps[][3] = {{"P0103", "派工调度员", "张伟"}, {"P0101", "工程部经理", "王建国"}};
    // 序号 counts from 1 while the table counts from 0. The INSERT ... SELECT takes the route's ID
    // into LJID, and would store nothing if the route's name were not found.
    for (int i = 0; i < steps; ++i)
        gConn.execute("INSERT INTO XZ自定义流转路径详细 (LJID, 序号, 部门编号, 部门名称, 岗位编号, 岗位名称, 审批人)"
                      " SELECT ID, ?, 'D01', '工程部', ?, ?, ? FROM XZ自定义流转路径设置 WHERE 路径名称 = '外墙巡查'",
                      {i + 1, QString(kSteps[i][0]), QString(kSteps[i][1]), QString(kSteps[i][2])});
}

void openInspectionItemAtB(TwoDesksTest& t)
{
    auto* f = t.show<InspectionSettingsWindow>();
    ui::clickNode(f->categoryTree, "G公共设施维修");
    ui::press(f->kindButtons[0]);
    // Row 2 has to be item GGJJ-000002, the one that desk A changes or deletes in the rows using
    // this step.
    ui::clickCell(f->itemGrid, 2, 5);   // 编辑
    ASSERT_TRUE(f->editPanel->isVisible());
}

// A new application, not submitted.
void storeNewApplication(TwoDesksTest& t)
{
    // 流水号 90 repeats the last digits of the number GG-01(2026)-00000090, so the two columns agree
    // as in a numbered application.
    t.exec("INSERT INTO 零星工程立项记录 (立项编号, 流水号, 工程名称, 对应管理处, 对应部门, 申报人, 申报日期, 工程期限, 工程类别,"
           " 工程地址, CzyDH) VALUES ('GG-01(2026)-00000090', 90, '3幢外墙修补', '01', 'D01', '王建国', '2026-12-01 00:00:00',"
           " '15天', '公共设施维修', '3幢', '0101')");
}

void openNewApplicationAtB(TwoDesksTest& t)
{
    auto* w = t.show<ProjectApplicationWindow>();
    FlexGrid* g = w->lists[int(application::State::New)]->grid;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 1) == kNew)
            ui::clickCell(g, r, 8);   // 修改
    // Also catches the case that the application was not in the list, since then no cell was
    // clicked and no sheet opened.
    ASSERT_TRUE(w->sheet->saveButton->isVisible());
}

// The columns are those of the equipment table. Some rows end with further fields: a second save
// for the stored values in unusual forms, the dialogs that save brings up, and queries for the
// records that must stay as they were.
const DeskEditor kRows[] = {
    {"ProjectApplication",
     onDemo(storeNewApplication),
     {"SELECT * FROM 零星工程立项记录 WHERE 立项编号 = 'GG-01(2026)-00000090'"},
     openNewApplicationAtB,
     [](Connection& a) { a.execute("UPDATE 零星工程立项记录 SET 工程期限 = '30天' WHERE 立项编号 = ?", {kNew}); },
     [](TwoDesksTest&) {
         auto* w = Forms::instance<ProjectApplicationWindow>();
         ui::replaceText(w->sheet->nameBox, "3幢外墙及屋面修补");
         ui::press(w->sheet->saveButton);
         // Shown as stored: A's period, its own name.
         EXPECT_EQ(w->sheet->periodBox->text(), "30天");
         // The name typed at desk B has to give way to the stored one. If it stayed in the box,
         // the next save could write it over a record that desk B has not yet looked at.
         EXPECT_EQ(w->sheet->nameBox->text(), "3幢外墙修补");
     },
     "这个工程立项刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE 零星工程立项记录 SET 工程介绍 = '3幢外墙空鼓\r\n需搭脚手架  ', 申报日期 = '2026-12-13 09:15:33', 工程地址 = '3幢  ',"
     " 急修项目 = NULL WHERE 立项编号 = 'GG-01(2026)-00000090'",
     {"工程期限"},
     [](TwoDesksTest&) {
         auto* w = Forms::instance<ProjectApplicationWindow>();
         // Changes the period alone. The CR LF, the trailing blanks, the time of day and the Null
         // stored before it must come through the save unchanged, as 工程期限 is the one column
         // listed.
         ui::replaceText(w->sheet->periodBox, "30天");
         ui::press(w->sheet->saveButton);
     }},
    {"ConfirmationSheet",
     onDemo(storeWaitingSheet),
     {"SELECT * FROM 零星工程确认单 WHERE 工程编号 = 'GG-01(2026)-00000010'",
      "SELECT F.* FROM 零星工程资金 F INNER JOIN 零星工程确认单 S ON F.确认单编号 = S.编号 WHERE S.工程编号 = 'GG-01(2026)-00000010'"
      " ORDER BY F.ID"},
     [](TwoDesksTest& t) { ASSERT_TRUE(openWaitingSheet(t)->saveButton->isEnabled()); },
     [](Connection& a) { a.execute("UPDATE 零星工程确认单 SET 施工队伍 = '招标或议标' WHERE 工程编号 = ?", {kWaiting}); },
     [](TwoDesksTest&) {
         confirmation::ConfirmationSheet* s = Forms::instance<ProjectConfirmationWindow>()->sheet;
         ui::replaceText(s->funderBox, "翠湖花园业主大会");
         ui::press(s->saveButton);
         EXPECT_EQ(s->teamBox->text(), "招标或议标");
     },
     "这个工程的确认单刚被其他用户保存过，已重新读入，请核对后再修改。",
     kOddSheet,
     {"约定"},
     [](TwoDesksTest&) {
         // Here the sheet holds the values of kOddSheet. Its budget of 40.1234 counts as 40.12 in
         // the shares: 24.07 + 16.05 = 40.12, near enough to 60 and 40 %.
         confirmation::ConfirmationSheet* s = Forms::instance<ProjectConfirmationWindow>()->sheet;
         s->termsBox->setFocus();
         // The text is added at the end and not replaced, so the save has to carry a 约定 that
         // already holds a CR LF and trailing blanks.
         s->termsBox->moveCursor(QTextCursor::End);
         ui::type(s->termsBox, "，验收后付款");
         ui::press(s->saveButton);
     },
     {"保存完成"}},
    {"ConfirmationShares",
     onDemo(storeWaitingSheet),
     {"SELECT * FROM 零星工程确认单 WHERE 工程编号 = 'GG-01(2026)-00000010'",
      "SELECT F.* FROM 零星工程资金 F INNER JOIN 零星工程确认单 S ON F.确认单编号 = S.编号 WHERE S.工程编号 = 'GG-01(2026)-00000010'"
      " ORDER BY F.ID"},
     [](TwoDesksTest& t) { ASSERT_TRUE(openWaitingSheet(t)->saveButton->isEnabled()); },
     // Another program moves the split: 50 / 50.
     [](Connection& a) {
         // Half of the budget of 1000.00 is 500 for each share. The sheet's own row stays as it
         // was, so a check of 零星工程确认单 alone would miss this change.
         a.execute("UPDATE 零星工程资金 SET 比例 = 50, 金额 = 500 WHERE 资金 IN ('专项维修资金', '业主共有资金')"
                   " AND 确认单编号 IN (SELECT 编号 FROM 零星工程确认单 WHERE 工程编号 = ?)",
                   {kWaiting});
     },
     [](TwoDesksTest& t) {
         splitSeventyThirty(t);
         // Desk B's 70 % would be 700.00. Showing 500.00 proves that the grid was read again and
         // the typed split dropped.
         EXPECT_EQ(Forms::instance<ProjectConfirmationWindow>()->sheet->shares->grid->TextMatrix(1, 4), "500.00");
     },
     "这个工程的确认单刚被其他用户保存过，已重新读入，请核对后再修改。",
     kOddSheet,
     {"比例", "金额"},
     splitSeventyThirty,
     {"保存完成"}},
    {"FunderVerdict",
     onDemo(),
     kVerdictRows,
     openVerdictPaneAtB,
     [](Connection& a) { a.execute("UPDATE 零星工程确认单 SET 出资方 = '翠湖花园业主大会' WHERE 工程编号 = ?", {kInConfirmation}); },
     [](TwoDesksTest& t) {
         // The refusal is complete, with date, signer and opinion, so the one thing that can stop
         // it is desk A's change to the funder.
         refuseFundingAtB(t);
         confirmation::ConfirmationPane* p = Forms::instance<ProjectConfirmationWindow>()->confirmPane;
         EXPECT_TRUE(p->isVisible());
         EXPECT_EQ(p->funderLabel->text(), "翠湖花园业主大会");
     },
     "这个工程的确认单刚被其他用户保存过，已重新读入，请核对后再处理。",
     "UPDATE 零星工程确认单 SET 约定 = '验收合格后\r\n一次付清  ', 材料选用 = NULL, 预算 = 40.1234 WHERE 工程编号 = 'GG-01(2026)-00000012';\n"
     "UPDATE 零星工程立项记录 SET 工程介绍 = '电梯厅吊顶\r\n更换  ', 申报日期 = '2026-12-01 09:15:33' WHERE 立项编号 = 'GG-01(2026)-00000012'",
     {"出资方意见", "确认日期", "签章人", "确认", "备注", "UpdateDate", "CzyDH"},
     refuseFundingAtB},
    {"ConfirmationSheetPrintedElsewhere",
     onDemo(storeWaitingSheet),
     {"SELECT * FROM 零星工程确认单 WHERE 工程编号 = 'GG-01(2026)-00000010'",
      "SELECT 确认单生成日期, 工程撤销人 FROM 零星工程立项记录 WHERE 立项编号 = 'GG-01(2026)-00000010'"},
     [](TwoDesksTest& t) { ASSERT_TRUE(openWaitingSheet(t)->saveButton->isEnabled()); },
     [](Connection& a) { a.execute("UPDATE 零星工程立项记录 SET 确认单生成日期 = ? WHERE 立项编号 = ?", {QDate(2026, 12, 13), kWaiting}); },
     [](TwoDesksTest&) {
         confirmation::ConfirmationSheet* s = Forms::instance<ProjectConfirmationWindow>()->sheet;
         ui::replaceText(s->funderBox, "翠湖花园业主大会");
         ui::press(s->saveButton);
         // Desk A set 确认单生成日期, which moves the project from waiting to in confirmation. The
         // sheet's row has not changed, so the save must look at the project's state as well.
         expectSheetClosedAndListedIn(confirmation::ListState::InConfirmation);
     },
     "该工程的确认单已打印或工程已撤销，确认单不能再修改"},
    {"ConfirmationShareOfACancelledProject",
     onDemo(storeWaitingSheet),
     {"SELECT F.* FROM 零星工程资金 F INNER JOIN 零星工程确认单 S ON F.确认单编号 = S.编号 WHERE S.工程编号 = 'GG-01(2026)-00000010'"
      " ORDER BY F.ID",
      "SELECT 工程撤销人 FROM 零星工程立项记录 WHERE 立项编号 = 'GG-01(2026)-00000010'"},
     [](TwoDesksTest& t) { ui::clickCell(openWaitingSheet(t)->shares->grid, 2, 5); },
     [](Connection& a) {
         // Cancels the project without touching its sheet or shares. The project then belongs to
         // the list of those not confirmed.
         a.execute("UPDATE 零星工程立项记录 SET 工程撤销原因 = '业委会撤回', 工程撤销人 = '0102' WHERE 立项编号 = ?", {kWaiting});
     },
     [](TwoDesksTest& t) {
         t.dialogs->answers.enqueue(vbYes);
         // Deleting a share is a write of its own, apart from the sheet's save button, and has to
         // make the same check of the project's state.
         ui::press(Forms::instance<ProjectConfirmationWindow>()->sheet->shares->deleteButton);
         expectSheetClosedAndListedIn(confirmation::ListState::NotConfirmed);
     },
     "该工程的确认单已打印或工程已撤销，确认单不能再修改"},
    {"FunderVerdictGivenElsewhere",
     onDemo(),
     kVerdictRows,
     openVerdictPaneAtB,
     // The other desk confirms the funders, as its pane stores it.
     [](Connection& a) {
         // Reads the pane's data on desk A's own connection just before writing. recordVerdict is
         // handed what was read, so desk A acts on the current state and is recorded, while desk
         // B's pane still holds the earlier one.
         const std::optional<confirmation::PaneData> read = confirmation::paneData(a, kInConfirmation);
         ASSERT_TRUE(read.has_value());
         ASSERT_EQ(confirmation::recordVerdict(a, *read, {true, QDate(2026, 12, 12), "业委会 陈主任", {}}),
                   confirmation::VerdictSave::Recorded);
     },
     [](TwoDesksTest& t) {
         refuseFundingAtB(t);
         ProjectConfirmationWindow* w = Forms::instance<ProjectConfirmationWindow>();
         EXPECT_FALSE(w->confirmPane->isVisible()) << "the refused pane stays open";
         EXPECT_FALSE(listed(confirmation::ListState::InConfirmation, kInConfirmation)) << "确认中 still lists the project";
         // The project now stands where desk A's verdict put it, and desk B's refusal has not
         // moved it elsewhere.
         EXPECT_TRUE(listed(confirmation::ListState::Confirmed, kInConfirmation));
     },
     "该工程的出资方确认已经处理过了"},
    {"ProjectCategory",
     onDemo(),
     {"SELECT * FROM 零星工程项目类别 ORDER BY ID", "SELECT * FROM 零星工程立项审批环节设置 ORDER BY ID"},
     [](TwoDesksTest& t) {
         auto* f = t.show<CategorySettingsWindow>();
         ui::choose(f->categoryBox, f->categoryBox->findText("绿化改造"));
         ui::press(f->editButton);
         ASSERT_TRUE(f->okButton->isVisible());
     },
     [](Connection& a) { a.execute("UPDATE 零星工程项目类别 SET 字 = 'LV' WHERE 类别 = '绿化改造'"); },
     [](TwoDesksTest&) {
         auto* f = Forms::instance<CategorySettingsWindow>();
         ui::replaceText(f->nameBox, "园林绿化");
         ui::press(f->okButton);
         EXPECT_EQ(f->lettersBox->text(), "LV");
     },
     "这个工程类别刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE 零星工程项目类别 SET 字 = 'L ', 平行 = NULL WHERE 类别 = '绿化改造'",
     {"类别"},
     [](TwoDesksTest&) {
         auto* f = Forms::instance<CategorySettingsWindow>();
         ui::replaceText(f->nameBox, "园林绿化");
         ui::press(f->okButton);
     }},
    {"ProjectCategoryDelete",
     onDemo([](TwoDesksTest& t) { t.exec("INSERT INTO 零星工程项目类别 (类别, 字, 平行) VALUES ('外墙清洗', 'WQ', 0)"); }),
     {"SELECT * FROM 零星工程项目类别 ORDER BY ID"},
     [](TwoDesksTest& t) {
         auto* f = t.show<CategorySettingsWindow>();
         // The category is the one stored for this row, with no approval steps of its own, so the
         // deletion leaves the demo categories and their steps alone.
         ui::choose(f->categoryBox, f->categoryBox->findText("外墙清洗"));
         ui::press(f->editButton);
         ASSERT_TRUE(f->removeButton->isEnabled());
     },
     [](Connection& a) { a.execute("UPDATE 零星工程项目类别 SET 平行 = 1 WHERE 类别 = '外墙清洗'"); },
     [](TwoDesksTest& t) {
         t.dialogs->answers.enqueue(vbYes);
         ui::press(Forms::instance<CategorySettingsWindow>()->removeButton);
     },
     "这个工程类别刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE 零星工程项目类别 SET 字 = 'L ', 平行 = NULL WHERE 类别 = '绿化改造'",
     {}, {}, {"确认要删除 外墙清洗 类别及其审批环节？"},
     {"SELECT * FROM 零星工程项目类别 WHERE 类别 <> '外墙清洗' ORDER BY ID"}},
    {"ApprovalStep",
     onDemo(),
     {"SELECT * FROM 零星工程立项审批环节设置 ORDER BY ID"},
     [](TwoDesksTest& t) {
         auto* f = t.show<CategorySettingsWindow>();
         ui::choose(f->categoryBox, f->categoryBox->findText("公共设施维修"));
         ui::clickCell(f->stepGrid, 1, 1);
     },
     [](Connection& a) {
         a.execute("UPDATE 零星工程立项审批环节设置 SET 岗位 = 'P0101' WHERE 类别 = '公共设施维修' AND 序 = 1");
     },
     [](TwoDesksTest&) {
         auto* f = Forms::instance<CategorySettingsWindow>();
         ui::clickCell(f->stepGrid, 1, 3);   // 决策
         ui::press(f->saveButton);
         // Shows desk A's post P0101 with its name and holder, so the whole line was read again
         // and not just the mark in column 3.
         EXPECT_EQ(f->stepGrid->TextMatrix(1, 2), "P0101 工程部经理 [王建国]");
         EXPECT_EQ(f->stepGrid->Row(), 1) << "the mark is not on the step named";
         // After the refusal desk B can look at the reloaded step, make its change again and save.
         EXPECT_TRUE(f->saveButton->isEnabled());
     },
     "审批环节“工程部 派工调度员”刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE 零星工程立项审批环节设置 SET 决策 = NULL WHERE 类别 = '公共设施维修' AND 序 > 1",
     {"决策"},
     [](TwoDesksTest&) {
         auto* f = Forms::instance<CategorySettingsWindow>();
         ui::clickCell(f->stepGrid, 1, 3);   // 决策
         ui::press(f->saveButton);
     }},
    {"FundingChannel",
     onDemo(),
     {"SELECT * FROM 零星工程资金渠道 ORDER BY ID"},
     [](TwoDesksTest& t) {
         auto* f = t.show<ChannelSettingsWindow>();
         ui::clickCell(f->channelGrid, 2, 1);
     },
     [](Connection& a) { a.execute("UPDATE 零星工程资金渠道 SET 渠道 = '维修基金' WHERE 渠道 = '专项维修资金'"); },
     [](TwoDesksTest&) {
         auto* f = Forms::instance<ChannelSettingsWindow>();
         ui::replaceText(f->nameBox, "专项维修基金");
         ui::press(f->saveButton);
         // The message names the channel as desk B had read it, 专项维修资金, while the grid already
         // shows the name that desk A gave it.
         EXPECT_EQ(f->channelGrid->TextMatrix(2, 1), "维修基金");
         EXPECT_EQ(f->channelGrid->Row(), 2) << "the mark is not on the channel named";
     },
     "资金渠道“专项维修资金”刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE 零星工程资金渠道 SET 渠道 = '公司自有资金  ' WHERE 渠道 = '公司自有资金'",
     {},
     [](TwoDesksTest&) {
         auto* f = Forms::instance<ChannelSettingsWindow>();
         ui::replaceText(f->nameBox, "专项维修基金");
         ui::press(f->saveButton);
     },
     {},
     {"SELECT * FROM 零星工程资金渠道 WHERE 渠道 <> '专项维修资金' AND 渠道 <> '专项维修基金' ORDER BY ID"}},
    {"ChannelAccounts",
     onDemo(),
     {"SELECT * FROM 零星工程资金与科目关系设置 ORDER BY ID"},
     [](TwoDesksTest& t) {
         auto* f = t.show<ChannelAccountSettingsWindow>();
         // The entries begin with the department's code followed by more text, so the match is on
         // the start and not on the whole text.
         ui::choose(f->departmentBox, f->departmentBox->findText("D02", Qt::MatchStartsWith));
         ui::choose(f->categoryBox, f->categoryBox->findText("公共设施维修"));
         // Needs a line under the heading for the edit in row 1, and asks for one more than that.
         ASSERT_GT(f->accountGrid->Rows(), 2);
     },
     [](Connection& a) {
         a.execute("UPDATE 零星工程资金与科目关系设置 SET 预算科目名称 = '维修费(改)' WHERE 对应部门 = 'D02'"
                   " AND 工程类别 = '公共设施维修' AND 资金渠道 = '公司自有资金'");
     },
     [](TwoDesksTest&) {
         auto* f = Forms::instance<ChannelAccountSettingsWindow>();
         // The fund-freeze account of the same row cleared.
         ui::clickCell(f->accountGrid, 1, 3);
         // Delete acts on the cell clicked just before. Column 3 shows 预算科目 and 预算科目名称 together,
         // so clearing it empties both columns.
         ui::key(f->accountGrid, Qt::Key_Delete);
         ui::press(f->saveButton);
         // The cell is the account code and its name joined by a blank. Desk A changed the name
         // alone, so 660202 stays in front of the new text.
         EXPECT_EQ(f->accountGrid->TextMatrix(1, 3), "660202 维修费(改)");
         EXPECT_EQ(f->accountGrid->Row(), 1) << "the mark is not on the row named";
     },
     "资金渠道“公司自有资金”对应的科目刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE 零星工程资金与科目关系设置 SET 对应科目名称 = 对应科目名称 || '  ' WHERE 对应部门 = 'D02' AND 工程类别 = '公共设施维修'",
     {"预算科目", "预算科目名称"},
     [](TwoDesksTest&) {
         auto* f = Forms::instance<ChannelAccountSettingsWindow>();
         ui::clickCell(f->accountGrid, 1, 3);
         ui::key(f->accountGrid, Qt::Key_Delete);
         ui::press(f->saveButton);
     }},
    {"InspectionItemTexts",
     onDemo(),
     {"SELECT * FROM 零星工程检查内容 ORDER BY ID"},
     openInspectionItemAtB,
     [](Connection& a) { a.execute("UPDATE 零星工程检查内容 SET 指标参数 = '延误不超过5天' WHERE 编号 = 'GGJJ-000002'"); },
     [](TwoDesksTest&) {
         auto* f = Forms::instance<InspectionSettingsWindow>();
         // Desk A wrote 指标参数 and desk B writes 作业指导. The two texts of one item do not overlap, yet
         // the second save must be refused.
         ui::replaceText(f->guidanceBox, "每周核对一次进度");
         ui::press(f->okButton);
         EXPECT_EQ(f->itemGrid->TextMatrix(2, 4), "延误不超过5天");
         EXPECT_EQ(f->itemGrid->Row(), 2) << "the mark is not on the item named";
     },
     "检查项目“GGJJ-000002 按计划完工”刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE 零星工程检查内容 SET 指标参数 = '延误不超过3天\r\n每周核对  ', 内容名称 = 内容名称 || '  ' WHERE 编号 = 'GGJJ-000002'",
     {"作业指导"},
     [](TwoDesksTest&) {
         auto* f = Forms::instance<InspectionSettingsWindow>();
         ui::replaceText(f->guidanceBox, "每周核对一次进度");
         ui::press(f->okButton);
     }},
    {"InspectionItemEnded",
     onDemo(),
     {"SELECT * FROM 零星工程检查内容 ORDER BY ID"},
     [](TwoDesksTest& t) {
         auto* f = t.show<InspectionSettingsWindow>();
         ui::clickNode(f->categoryTree, "G公共设施维修");
         // The third kind has to be the one whose items are numbered GGAJ, because desk A changes
         // GGAJ-000001 and desk B ends the item in row 1.
         ui::press(f->kindButtons[2]);
     },
     [](Connection& a) { a.execute("UPDATE 零星工程检查内容 SET 作业指导 = '系好安全带' WHERE 编号 = 'GGAJ-000001'"); },
     [](TwoDesksTest& t) {
         t.dialogs->answers.enqueue(vbYes);
         ui::clickCell(Forms::instance<InspectionSettingsWindow>()->itemGrid, 1, 6);   // 终止
     },
     "检查项目“GGAJ-000001 高空作业防护”刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE 零星工程检查内容 SET 作业指导 = '系好安全带\r\n戴好安全帽  ', 指标参数 = NULL WHERE 编号 = 'GGAJ-000001'",
     {"终止日期"}, {}, {"确认要终止高空作业防护这个检查项目？"}},
    {"DocumentDraft",
     onDemo([](TwoDesksTest& t) {
         DraftWindow* w = draftWindow(QString());
         ASSERT_NE(w, nullptr);
         ui::replaceText(w->header->titleBox, "外墙修补请示");
         QTextEdit* editor = w->body->richTextPanel->editor;
         editor->setFocus();
         ui::type(editor, "3幢外墙空鼓");
         t.dialogs->answers.enqueue(vbYes);   // no route yet: saved all the same
         ui::press(w->saveButton);
         // The window is closed so that desk B's opening step starts from the stored draft and not
         // from the window that wrote it.
         ui::press(w->exitButton);
     }),
     {"SELECT * FROM XZ文件记录 WHERE UniqueID = (SELECT MAX(UniqueID) FROM XZ文件记录)"},
     [](TwoDesksTest&) {
         DraftWindow* w = draftWindow(gConn.scalar(kLastDraft).toString());
         ASSERT_NE(w, nullptr);
         // The draft was found by the highest UniqueID, so its title is checked to make sure that
         // it is the one stored by the arranging step.
         ASSERT_EQ(w->header->titleBox->text(), "外墙修补请示");
     },
     [](Connection& a) {
         a.execute("UPDATE XZ文件记录 SET 文件标题 = '外墙及屋面修补请示' WHERE UniqueID = (SELECT MAX(UniqueID) FROM XZ文件记录)");
     },
     [](TwoDesksTest& t) {
         DraftWindow* w = Forms::instance<DraftWindow>();
         ui::replaceText(w->header->dueDateBox, "2026-12-31");
         // The draft still has no route, so the save asks first whether to go on. The answer has
         // to be ready before the press, or the save would not get as far as finding desk A's
         // change.
         t.dialogs->answers.enqueue(vbYes);
         ui::press(w->saveButton);
         EXPECT_EQ(w->header->titleBox->text(), "外墙及屋面修补请示");
     },
     "这份文件的草稿刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE XZ文件记录 SET 印章名称 = NULL, 收件岗位 = NULL WHERE UniqueID = (SELECT MAX(UniqueID) FROM XZ文件记录)",
     // A save stamps the drafter and the day.
     {"到期日期", "拟稿日期", "拟稿人", "部门", "岗位", "updatedate", "CzyDH", "文件修改内容", "文件内容"},
     [](TwoDesksTest& t) {
         DraftWindow* w = Forms::instance<DraftWindow>();
         ui::replaceText(w->header->dueDateBox, "2026-12-31");
         t.dialogs->answers.enqueue(vbYes);
         ui::press(w->saveButton);
     },
     {"没有设置文件流转路径，是否继续保存？"}},
    // Only the route changed elsewhere (a step added by another program): the draft's save, which
    // writes the route afresh, is refused all the same.
    {"DocumentDraftRoute",
     onDemo(),
     {"SELECT * FROM XZ文件记录 WHERE 编号 = 'YC工程202612-001'",
      "SELECT r.* FROM XZ文件流转路径 r INNER JOIN XZ文件记录 d ON d.UniqueID = r.文件ID WHERE d.编号 = 'YC工程202612-001'"
      " ORDER BY r.顺序"},
     [](TwoDesksTest&) {
         DraftWindow* w = draftWindow("YC工程202612-001");
         ASSERT_NE(w, nullptr);
         // Two steps now and three after the refused save: this count gives the later check its
         // meaning.
         ASSERT_EQ(w->routePanel->route().steps.size(), 2);
     },
     [](Connection& a) {
         // Adds the step straight to the route table with 顺序 3, behind the two already there. The
         // draft's own record stays as it was.
         a.execute("INSERT INTO XZ文件流转路径 (文件ID, 部门, 岗位, 顺序, 是否主送, 显示收件人, 部门主管审批)"
                   " SELECT UniqueID, 'D01', 'P0104', 3, 0, 0, 0 FROM XZ文件记录 WHERE 编号 = 'YC工程202612-001'");
     },
     [](TwoDesksTest&) {
         DraftWindow* w = Forms::instance<DraftWindow>();
         ui::replaceText(w->header->titleBox, "翠湖花园3栋屋面防水复查");
         ui::press(w->saveButton);
         // ASSERT and not EXPECT, because the next line reads the third step by index and must not
         // be reached with fewer.
         ASSERT_EQ(w->routePanel->route().steps.size(), 3);
         EXPECT_EQ(w->routePanel->route().steps[2].post, "P0104");
         EXPECT_EQ(w->header->titleBox->text(), "翠湖花园3栋屋面防水检查不合格");
     },
     "这份文件的草稿刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE XZ文件记录 SET 印章名称 = NULL, 拟稿日期 = '2026-12-13 08:15:37', 到期日期 = '2026-12-31 17:30:45'"
     " WHERE 编号 = 'YC工程202612-001'",
     {"文件标题", "拟稿日期", "拟稿人", "部门", "岗位", "updatedate", "CzyDH", "文件修改内容", "文件内容"},
     [](TwoDesksTest&) {
         DraftWindow* w = Forms::instance<DraftWindow>();
         ui::replaceText(w->header->titleBox, "翠湖花园3栋屋面防水复查");
         ui::press(w->saveButton);
     }},
    {"SavedRoute",
     onDemo([](TwoDesksTest&) { storeSavedRoute(2); }),
     {"SELECT * FROM XZ自定义流转路径设置 ORDER BY ID", "SELECT * FROM XZ自定义流转路径详细 ORDER BY ID"},
     [](TwoDesksTest&) {
         DraftWindow* w = draftWindow(QString());
         ASSERT_NE(w, nullptr);
         // The grid has two rows more than there are steps: 4 for the two steps here, 3 for the
         // single step in SavedRouteDeleted.
         ASSERT_EQ(savedRouteEditor(w)->stepsGrid->Rows(), 4);
     },
     [](Connection& a) {
         // 序号 2 alone does not name one step, as other routes have a second step too, so the
         // UPDATE is tied to the route through LJID.
         a.execute("UPDATE XZ自定义流转路径详细 SET 岗位编号 = 'P0104', 岗位名称 = '维修工', 审批人 = '刘洋' WHERE 序号 = 2"
                   " AND LJID IN (SELECT ID FROM XZ自定义流转路径设置 WHERE 路径名称 = '外墙巡查')");
     },
     [](TwoDesksTest& t) {
         SavedRouteEditor* e = Forms::instance<DraftWindow>()->routePanel->savedRouteEditor;
         t.dialogs->answers.enqueue(vbYes);
         // The click itself deletes the step once the question is answered; no save button
         // follows. The refusal therefore has to come from this click.
         ui::clickCell(e->stepsGrid, 1, 4);   // 删除
         // Row 2 is the second step, which desk A gave to 刘洋. It stays in row 2 because the first
         // step was not deleted.
         EXPECT_EQ(e->stepsGrid->TextMatrix(2, 3), "刘洋");
     },
     "这条流转路径刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE XZ自定义流转路径详细 SET 部门名称 = '工程部  ', 审批人Eng = NULL WHERE 审批人 = '王建国'",
     {"序号"},
     [](TwoDesksTest& t) {
         SavedRouteEditor* e = Forms::instance<DraftWindow>()->routePanel->savedRouteEditor;
         t.dialogs->answers.enqueue(vbYes);
         // Once the first step is gone, 王建国's step moves from 序号 2 to 1. That is why 序号 is listed
         // as changed, and why the last query reads his step alone.
         ui::clickCell(e->stepsGrid, 1, 4);   // 删除
     },
     {"确认要删除工程部 派工调度员"},
     {"SELECT * FROM XZ自定义流转路径设置 ORDER BY ID", "SELECT * FROM XZ自定义流转路径详细 WHERE 审批人 = '王建国' ORDER BY ID"}},
    // ---- Deleted at the other desk: told as deleted, no longer shown
    {"ProjectApplicationDeleted",
     onDemo(storeNewApplication),
     {"SELECT * FROM 零星工程立项记录 WHERE 立项编号 = 'GG-01(2026)-00000090'"},
     openNewApplicationAtB,
     [](Connection& a) { a.execute("DELETE FROM 零星工程立项记录 WHERE 立项编号 = ?", {kNew}); },
     [](TwoDesksTest&) {
         auto* w = Forms::instance<ProjectApplicationWindow>();
         ui::replaceText(w->sheet->nameBox, "3幢外墙及屋面修补");
         ui::press(w->sheet->saveButton);
         EXPECT_FALSE(w->sheet->isVisible());
         FlexGrid* g = w->lists[int(application::State::New)]->grid;
         // Reads column 1 of the list down to its end, so the deleted application must be gone
         // from the list as well as from the sheet.
         for (int r = 1; r < g->Rows(); ++r)
             EXPECT_NE(g->TextMatrix(r, 1), kNew) << "the deleted application is still listed";
     },
     "这个工程立项已被其他用户删除，列表已刷新。"},
    {"FundingChannelDeleted",
     onDemo(),
     {"SELECT * FROM 零星工程资金渠道 ORDER BY ID"},
     [](TwoDesksTest& t) { ui::clickCell(t.show<ChannelSettingsWindow>()->channelGrid, 2, 1); },
     [](Connection& a) { a.execute("DELETE FROM 零星工程资金渠道 WHERE 渠道 = '专项维修资金'"); },
     [](TwoDesksTest&) {
         auto* f = Forms::instance<ChannelSettingsWindow>();
         ui::replaceText(f->nameBox, "专项维修基金");
         // The message has to name 专项维修资金, the stored name that desk B had read, and not the new
         // name typed into the box.
         ui::press(f->saveButton);
         EXPECT_EQ(f->channelGrid->Rows(), 3) << "the deleted channel is still listed";
     },
     "资金渠道“专项维修资金”已被其他用户删除，已重新读入。"},
    {"ApprovalStepDeleted",
     onDemo(),
     {"SELECT * FROM 零星工程立项审批环节设置 ORDER BY ID"},
     [](TwoDesksTest& t) {
         auto* f = t.show<CategorySettingsWindow>();
         ui::choose(f->categoryBox, f->categoryBox->findText("公共设施维修"));
         ui::clickCell(f->stepGrid, 1, 1);
     },
     [](Connection& a) { a.execute("DELETE FROM 零星工程立项审批环节设置 WHERE 类别 = '公共设施维修' AND 序 = 1"); },
     [](TwoDesksTest&) {
         auto* f = Forms::instance<CategorySettingsWindow>();
         ui::clickCell(f->stepGrid, 1, 3);   // 决策
         // The mark set in column 3 belongs to a step that is no longer stored, so the save must
         // not bring the step back by writing it anew.
         ui::press(f->saveButton);
     },
     "审批环节“工程部 派工调度员”已被其他用户删除，已重新读入。"},
    {"InspectionItemDeleted",
     onDemo(),
     {"SELECT * FROM 零星工程检查内容 ORDER BY ID"},
     openInspectionItemAtB,
     [](Connection& a) { a.execute("DELETE FROM 零星工程检查内容 WHERE 编号 = 'GGJJ-000002'"); },
     [](TwoDesksTest&) {
         auto* f = Forms::instance<InspectionSettingsWindow>();
         ui::replaceText(f->guidanceBox, "每周核对一次进度");
         ui::press(f->okButton);
         for (int r = 1; r < f->itemGrid->Rows(); ++r)
             EXPECT_NE(f->itemGrid->TextMatrix(r, 1), "GGJJ-000002") << "the deleted item is still listed";
     },
     "检查项目“GGJJ-000002 按计划完工”已被其他用户删除，已重新读入。"},
    {"SavedRouteDeleted",
     onDemo([](TwoDesksTest&) { storeSavedRoute(1); }),
     {"SELECT * FROM XZ自定义流转路径设置 ORDER BY ID", "SELECT * FROM XZ自定义流转路径详细 ORDER BY ID"},
     [](TwoDesksTest&) {
         DraftWindow* w = draftWindow(QString());
         ASSERT_NE(w, nullptr);
         ASSERT_EQ(savedRouteEditor(w)->stepsGrid->Rows(), 3);
     },
     [](Connection& a) {
         // The steps go first, because they are found through the route's record. Were that
         // deleted first, the inner query would find no ID and the steps would stay behind.
         a.execute("DELETE FROM XZ自定义流转路径详细 WHERE LJID IN (SELECT ID FROM XZ自定义流转路径设置 WHERE 路径名称 = '外墙巡查')");
         a.execute("DELETE FROM XZ自定义流转路径设置 WHERE 路径名称 = '外墙巡查'");
     },
     [](TwoDesksTest& t) {
         SavedRouteEditor* e = Forms::instance<DraftWindow>()->routePanel->savedRouteEditor;
         t.dialogs->answers.enqueue(vbYes);
         ui::clickCell(e->stepsGrid, 1, 4);   // 删除
         // Just the heading row is left. A route that still exists with one step shows 3 rows, so
         // an emptied route left on show would also be noticed.
         EXPECT_EQ(e->stepsGrid->Rows(), 1) << "the deleted route is still shown";
     },
     "自定义流转环节“外墙巡查”已被其他用户删除，列表已刷新。"},
    {"ConfirmationShareDeleted",
     onDemo(storeWaitingSheet),
     {"SELECT F.* FROM 零星工程资金 F INNER JOIN 零星工程确认单 S ON F.确认单编号 = S.编号 WHERE S.工程编号 = 'GG-01(2026)-00000010'"
      " ORDER BY F.ID"},
     [](TwoDesksTest& t) { ui::clickCell(openWaitingSheet(t)->shares->grid, 2, 5); },
     [](Connection& a) {
         // Other sheets can hold a share of the same channel, so the DELETE is limited to the
         // sheet of the waiting project.
         a.execute("DELETE FROM 零星工程资金 WHERE 资金 = '业主共有资金'"
                   " AND 确认单编号 IN (SELECT 编号 FROM 零星工程确认单 WHERE 工程编号 = ?)",
                   {kWaiting});
     },
     [](TwoDesksTest& t) {
         confirmation::SharesPanel* p = Forms::instance<ProjectConfirmationWindow>()->sheet->shares;
         t.dialogs->answers.enqueue(vbYes);
         ui::press(p->deleteButton);
         // The heading and the 专项维修资金 share remain; storeWaitingSheet had stored two shares, and
         // the one in row 2 is gone.
         EXPECT_EQ(p->grid->Rows(), 2) << "the share deleted elsewhere is still shown";
     },
     "资金渠道“业主共有资金”已被其他用户删除。"},
};

}

// Shares the suite TwoDesksTest with the equipment editors, so its prefix must differ from
// Equipment and EquipmentDeleted.
INSTANTIATE_TEST_SUITE_P(Projects, TwoDesksTest, ::testing::ValuesIn(two_desks_projects::kRows), DeskEditorName());
