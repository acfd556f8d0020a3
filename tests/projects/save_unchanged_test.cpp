// Every window that edits a stored project record, and the drafts window the project side opens:
// a record holding values that are easy to lose (an amount of 12345678.91, percentages of
// 33.3333, an empty date, texts of their columns' full length, a body at 12 points; none of these
// windows holds a time of day) is opened and saved at once with the enabled save button; every
// stored row stays as it was, to the byte. A window without such a save says so in its row, and
// the row checks that it offers none.
#include "app/draft_handover.h"
#include "documents/drafts/draft_header_panel.h"
#include "documents/drafts/draft_window.h"
#include "documents/document_body.h"
#include "documents/rich_text_panel.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/html_body.h"
#include "platform/treeview.h"
#include "platform/input_limits.h"
#include "projects/application/application_window.h"
#include "projects/application_lists.h"
#include "projects/application_sheet.h"
#include "projects/confirmation/confirmation_shares.h"
#include "projects/confirmation/confirmation_sheet.h"
#include "projects/confirmation/confirmation_window.h"
#include "projects/transactions/transaction_inspection_page.h"
#include "projects/transactions/transaction_notice_page.h"
#include "projects/transactions/transaction_other_records_panel.h"
#include "projects/transactions/transaction_panel.h"
#include "projects/transactions/transaction_plan.h"
#include "projects/transactions/transaction_team_page.h"
#include "projects/transactions/transaction_window.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/stored_rows.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <functional>

namespace {

// Runs one parameterized test over a table whose entries each prepare a record, read its stored
// rows as text, and open and save it in its window. The text read before the save is compared with
// the text read after it, field by field. The entries' functions work on the fixture handed to
// them and share its database, its recorded dialogs and the number of the draft made while
// preparing. Helpers reach the windows as a user does, through menu, grid cells and buttons. The
// first reading must follow the preparation, and the second must follow the unloading of the
// forms.
class SaveUnchangedTest;

// The fixture is only declared above this type because each needs the other: these functions take
// the fixture by reference, while the fixture names this type as its parameter.
struct EditorRow {
    // Becomes the last part of the test's name, so it must be unique within kRows and hold only
    // letters, digits and underscores.
    const char* name;
    // Stores the record (through SQL, or through the window where the window works out part of
    // what it stores).
    std::function<void(SaveUnchangedTest&)> prepare;
    // The stored rows that must not change, every column as exact text.
    std::function<QStringList(SaveUnchangedTest&)> stored;
    // Opens the record in its window and saves it without touching anything; or, for a window
    // with no save of a stored record, checks that none is offered.
    std::function<void(SaveUnchangedTest&)> openAndSave;
};

// A text filling its column, in a character outside ASCII.
QString fullText(const QString& table, const QString& column, QChar c = QChar(0x5DE5))
{
    const int n = columnLength(table, column);
    // An ASSERT_ macro cannot stand here, as it returns without a value. A length of zero would
    // give an empty text, and the column would then go untested.
    EXPECT_GT(n, 0) << column.toStdString();
    // The default character is one UTF-16 unit, so the text has exactly n characters. In UTF-8 it
    // takes three bytes, so a limit counted in bytes would be passed at a third of the length.
    return QString(n, c);
}

// Inserted by the ProjectApplication entry itself. The projects and the contract below are only
// updated or opened, so they must already be among the demo records.
const QString kNewProject = "GG-01(2026)-00000090";
const QString kWaitingProject = "GG-01(2026)-00000010";
const QString kContractProject = "GG-01(2026)-00000022";
const QString kContract = "GCHT-00000001";
const QString kOwnPlanProject = "FW-01(2026)-00000023";
const QString kStartedProject = "LH-01(2026)-00000024";

// GoogleTest finds this by argument lookup when it prints the parameter. Without it the struct
// would appear as raw bytes.
void PrintTo(const EditorRow& row, std::ostream* os) { *os << row.name; }

// WithParamInterface adds GetParam() to a fixture that already descends from testing::Test through
// DbTest; TestWithParam would bring in a second Test base. The public using lets the table's
// lambdas, which are not members, reach the recorded dialogs.
class SaveUnchangedTest : public DbTest, public ::testing::WithParamInterface<EditorRow> {
public:
    using DbTest::dialogs;

    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        // This choice is not held by the fixture and outlives it, so TearDown has to set Engine
        // for the tests that follow.
        setWindowHtmlBackend(HtmlBackend::TextModel);
    }
    void TearDown() override
    {
        // Windows go before the base fixture is taken down. This also covers a test that stopped
        // at a fatal failure before reaching its own unloadAll.
        Forms::unloadAll();
        setWindowHtmlBackend(HtmlBackend::Engine);
        DbTest::TearDown();
    }

    // The values fill the ? marks by position, so the list must follow the order of the statement.
    void run(const QString& sql, const QVariantList& params) { gConn.execute(sql, params); }

    // A project's budget raised so that its plan and contract may hold 12345678.91.
    void raiseBudget(const QString& sheet)
    {
        // Takes the number of the confirmation sheet, not of the project, and the two run apart:
        // the entries pair project …22 with sheet …23, and project …23 with sheet …24.
        run("UPDATE 零星工程确认单 SET 预算 = ? WHERE 编号 = ?", {20000000.0, sheet});
        // The funding rows hang on the sheet through 确认单编号 and get the same figure as its budget.
        run("UPDATE 零星工程资金 SET 金额 = ? WHERE 确认单编号 = ?", {20000000.0, sheet});
    }

    TransactionWindow* transactionWindow()
    {
        return openMenuWindow<TransactionWindow>("事务处理", 1600, 1000);
    }
    // The project opened through its "事务处理" cell, then the command's page.
    template <class Page>
    Page* page(const QString& number, const QString& command)
    {
        TransactionWindow* w = transactionWindow();
        if (!w)
            return nullptr;
        // Stays -1 when the project is not listed. That is reported below, and the null result
        // then stops the caller at its own ASSERT_NE.
        int row = -1;
        // Row 0 holds the headings, so the search starts at 1. The number stands in column 2.
        for (int r = 1; r < w->projectGrid->Rows(); ++r)
            if (w->projectGrid->TextMatrix(r, 2) == number)
                row = r;
        EXPECT_GT(row, 0) << number.toStdString();
        if (row < 0)
            return nullptr;
        // Column 10 is that cell. The click comes before the command is looked up, because the
        // panel has to be showing this project first.
        ui::clickCell(w->projectGrid, row, 10);
        if (QPushButton* b = w->panel->commandButton(command))
            ui::press(b);
        // The cast gives null when the command's page is of another type than the caller asked
        // for, so a caller has one pointer to check.
        return dynamic_cast<Page*>(w->panel->page(command));
    }

    transactions::OtherRecordsPanel* otherRecords()
    {
        auto* p = page<transactions::InspectionPage>(kStartedProject, "施工管理记录");
        if (!p)
            return nullptr;
        QTabBar* bar = p->tabs->tabBar();
        // The tab is found through the panel it holds, not by a fixed position, and is clicked at
        // its centre like any other control.
        ui::mouseClick(bar, bar->tabRect(p->tabs->indexOf(p->otherRecords)).center());
        return p->otherRecords;
    }

    DraftWindow* draftWindow(const QString& number)
    {
        // An empty number starts a new draft, a stored one reopens it. The outcome's number is
        // kept in the fixture because the entries' functions capture nothing. The callback holds
        // this, so the window must not outlive the fixture; TearDown unloads it.
        EXPECT_TRUE(DraftHandover::open({number, {}}, [this](const DraftHandover::Outcome& o) { draftNumber = o.documentNumber; }));
        DraftWindow* w = Forms::instance<DraftWindow>();
        EXPECT_NE(w, nullptr);
        if (w)
            w->resize(1400, 900);
        return w;
    }

    // Empty until a draft's outcome arrives. GoogleTest builds a new fixture object for each test,
    // so no number carries over from one entry to the next.
    QString draftNumber;
};

ProjectApplicationWindow* applicationWindow()
{
    return openMenuWindow<ProjectApplicationWindow>("立项申请", 1400, 800);
}

ProjectConfirmationWindow* confirmationWindow()
{
    auto* w = openMenuWindow<ProjectConfirmationWindow>("项目确认", 1500, 950);
    if (!w)
        return nullptr;
    // The button opens the list of categories, and the entry can be clicked only once that list is
    // in sight.
    ui::press(w->categoryButton);
    ui::clickItem(w->categoryList, "公共设施维修");
    return w;
}

// The waiting project's sheet, opened from the list of waiting projects.
confirmation::ConfirmationSheet* openWaitingSheet(ProjectConfirmationWindow* w)
{
    using confirmation::ListState;
    // ListState indexes both the buttons and the lists, so the grid searched below belongs to the
    // button pressed here.
    ui::press(w->navButtons[int(ListState::Waiting)]);
    FlexGrid* g = w->lists[int(ListState::Waiting)]->grid;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 2) == kWaitingProject) {
            // Column 9 opens the sheet of the row's project. The window has one sheet object, so
            // w->sheet is the one now filled.
            ui::clickCell(g, r, 9);
            return w->sheet;
        }
    // A function that returns a value cannot use a fatal assertion; the null returned next stops
    // the caller instead.
    ADD_FAILURE() << "no waiting project";
    return nullptr;
}

QStringList projectRow(const QString& number)
{
    // All columns are taken, so a change in one that the window does not show is caught too. The
    // payment plan entries add this row to their own, since saving a plan must leave the project
    // record alone.
    return storedRows("SELECT * FROM 零星工程立项记录 WHERE 立项编号 = ?", {number});
}

// Each entry runs as a test of its own with its own SetUp, so none may count on what another
// stored. A failed ASSERT_ inside one of these lambdas leaves only that lambda; the test body goes
// on with the next step.
const EditorRow kRows[] = {
    {"ProjectApplication",
     [](SaveUnchangedTest& t) {
         const QString table = "零星工程立项记录";
         // 申报日期 is a bare date at midnight, while UpdateDate carries a time, 08:05. As both are
         // compared, a save that stamped the row with another time would show up as a change.
         t.run("INSERT INTO 零星工程立项记录 (立项编号, 流水号, 工程名称, 对应管理处, 对应部门, 申报人, 申报日期, 工程期限, 工程类别,"
               " 急修项目, 工程地址, 工程介绍, 业委会要求, CzyDH, UpdateDate) VALUES (?, 90, ?, '01', 'D01', ?, ?, ?, '公共设施维修',"
               " ?, ?, ?, ?, '0101', ?)",
               {kNewProject, fullText(table, "工程名称"), fullText(table, "申报人"), QDateTime(QDate(2026, 12, 1), QTime(0, 0)),
                fullText(table, "工程期限"), fullText(table, "急修项目"), fullText(table, "工程地址"), fullText(table, "工程介绍"),
                fullText(table, "业委会要求"), QDateTime(QDate(2026, 12, 1), QTime(8, 5))});
     },
     [](SaveUnchangedTest&) { return projectRow(kNewProject); },
     [](SaveUnchangedTest&) {
         ProjectApplicationWindow* w = applicationWindow();
         FlexGrid* g = w->lists[int(application::State::New)]->grid;
         int row = -1;
         for (int r = 1; r < g->Rows(); ++r)
             if (g->TextMatrix(r, 1) == kNewProject)
                 row = r;
         // Fatal, because the click below would otherwise land on row -1.
         ASSERT_GT(row, 0);
         ui::clickCell(g, row, 8);   // 修改
         // A button that cannot be pressed saves nothing, and the unchanged row would then prove
         // nothing. The other entries check their save buttons for the same reason.
         ASSERT_TRUE(w->sheet->saveButton->isVisible());
         ASSERT_TRUE(w->sheet->saveButton->isEnabled());
         ui::press(w->sheet->saveButton);
     }},
    {"ConfirmationSheet",
     // Typed once through the sheet: the window works the shares' amounts out of the percentages.
     [](SaveUnchangedTest& t) {
         const QString table = "零星工程确认单";
         ProjectConfirmationWindow* w = confirmationWindow();
         confirmation::ConfirmationSheet* s = openWaitingSheet(w);
         ASSERT_NE(s, nullptr);
         // The long texts pasted into the emptied boxes.
         const std::pair<QWidget*, const char*> texts[] = {{s->funderBox, "出资方"}, {s->teamBox, "施工队伍"},
                                                           {s->materialsBox, "材料选用"}, {s->labourBox, "人工费"},
                                                           {s->termsBox, "约定"}};
         for (const auto& [box, column] : texts) {
             // Emptied first, so that the pasted text alone fills the box to exactly the column's
             // length; anything left over would push it past the limit.
             ui::replaceText(box, "");
             ui::paste(box, fullText(table, column));
         }
         // The figures are chosen to come out even: 12345678.91 less the fixed 2345678.91 leaves
         // 10000000.00, of which 33.3333% is 3333330.00 and 66.6667% is 6666670.00, together the
         // whole remainder.
         ui::replaceText(s->budgetBox, "12345678.91");
         // A fixed share, then percentages of what it leaves.
         const struct {
             const char* channel;
             int col;   // 2: a fixed amount (its editor opens), 3: a percentage
             const char* typed;
         } shares[] = {{"公司自有资金", 2, "2345678.91"}, {"专项维修资金", 3, "33.3333"}, {"业主共有资金", 3, "66.6667"}};
         for (const auto& share : shares) {
             ui::press(s->shares->addButton);
             FlexGrid* g = s->shares->grid;
             // The added share is the last row of the grid, and its channel is chosen before its
             // figure is typed.
             const int row = g->Rows() - 1;
             ui::press(s->shares->channelButton);
             ui::clickItem(s->shares->channelList, share.channel);
             ui::clickCell(g, row, share.col);
             // One box serves whichever cell was clicked, so the click has to come first; Enter
             // then ends the entry before the next share is added.
             ui::replaceText(s->shares->cellBox, share.typed);
             ui::pressEnter(s->shares->cellBox);
         }
         ui::press(s->saveButton);
         EXPECT_EQ(t.dialogs->last(), "保存完成");
         ui::press(s->exitButton);
         // Read back at once, because a text cut while preparing would later equal itself and hide
         // the loss. The percentage is checked below for the same reason, with all four of its
         // decimals.
         EXPECT_EQ(gConn.scalar("SELECT 约定 FROM 零星工程确认单 WHERE 工程编号 = ?", {kWaitingProject}).toString(),
                   fullText(table, "约定"));
         EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程资金 F INNER JOIN 零星工程确认单 S ON F.确认单编号 = S.编号"
                                " WHERE S.工程编号 = ? AND F.比例 = ?",
                                {kWaitingProject, 33.3333})
                       .toInt(),
                   1);
         // Drops the window that still holds the typed values, so that the save under test starts
         // from what the database gives back.
         Forms::unloadAll();
     },
     [](SaveUnchangedTest&) { return storedRows("SELECT * FROM 零星工程确认单 WHERE 工程编号 = ?", {kWaitingProject})
                + storedRows("SELECT F.* FROM 零星工程资金 F INNER JOIN 零星工程确认单 S ON F.确认单编号 = S.编号"
                       " WHERE S.工程编号 = ? ORDER BY F.ID",
                       {kWaitingProject}); },
     [](SaveUnchangedTest& t) {
         confirmation::ConfirmationSheet* s = openWaitingSheet(confirmationWindow());
         ASSERT_NE(s, nullptr);
         EXPECT_EQ(s->budgetBox->text(), "12345678.91");
         ASSERT_TRUE(s->saveButton->isEnabled());
         t.dialogs->clear();
         ui::press(s->saveButton);
         // The whole list is compared, not just the last text, so a warning or question shown
         // before the message would fail as well.
         EXPECT_EQ(t.dialogs->texts(), QStringList{"保存完成"});
     }},
    {"Contract",
     [](SaveUnchangedTest& t) {
         const QString table = "合同信息";
         t.raiseBudget("QR-2026-00000023");
         t.run("UPDATE 合同信息 SET 合同名称 = ?, 合同金额 = ?, 主要条款 = ?, 签约人 = ?, 对方签约人 = ?, UpdateDate = ?"
               " WHERE 合同编号 = ?",
               {fullText(table, "合同名称"), 12345678.91, QString(4000, QChar(0x6761)), fullText(table, "签约人"),
                fullText(table, "对方签约人"), Clock::now(), kContract});
     },
     [](SaveUnchangedTest&) { return storedRows("SELECT * FROM 合同信息 WHERE 合同编号 = ?", {kContract}); },
     [](SaveUnchangedTest& t) {
         auto* team = t.page<transactions::TeamPage>(kContractProject, "施工队伍确定");
         ASSERT_NE(team, nullptr);
         // Shows that the amount reached the box with all its digits before the save is judged.
         EXPECT_EQ(team->amountBox->text(), "12345678.91");
         ASSERT_TRUE(team->saveContractButton->isEnabled());
         t.dialogs->clear();
         ui::press(team->saveContractButton);
         EXPECT_EQ(t.dialogs->texts(), QStringList{"合同信息保存完成"});
     }},
    {"ConstructionTeam",
     [](SaveUnchangedTest& t) {
         t.run("UPDATE 零星工程立项记录 SET 施工单位 = ? WHERE 立项编号 = ?",
               {fullText("零星工程立项记录", "施工单位"), kContractProject});
     },
     [](SaveUnchangedTest&) { return projectRow(kContractProject); },
     [](SaveUnchangedTest& t) {
         auto* team = t.page<transactions::TeamPage>(kContractProject, "施工队伍确定");
         ASSERT_NE(team, nullptr);
         ASSERT_TRUE(team->teamButton->isEnabled());
         ui::press(team->teamButton);
         // This save reports nothing when it succeeds, so any message here means a refusal or a
         // question.
         EXPECT_TRUE(t.dialogs->messages.isEmpty()) << t.dialogs->last().toStdString();
     }},
    {"ContractPaymentPlan",
     [](SaveUnchangedTest& t) {
         t.raiseBudget("QR-2026-00000023");
         // 19000000 lies between the raised budget of 20000000 and the plan line's 12345678.91, so
         // each figure fits within the one above it.
         t.run("UPDATE 合同信息 SET 合同金额 = ? WHERE 合同编号 = ?", {19000000.0, kContract});
         // The line is picked by its old 付款条件, which the same statement replaces, so it cannot be
         // found that way afterwards. 余额 is set equal to 付款金额, as for a line with nothing paid
         // yet.
         t.run("UPDATE 合同付款计划表 SET 付款金额 = ?, 余额 = ?, 付款条件 = ? WHERE 合同编号 = ? AND 付款条件 = '完工验收'",
               {12345678.91, 12345678.91, fullText("合同付款计划表", "付款条件"), kContract});
     },
     [](SaveUnchangedTest&) { return storedRows("SELECT * FROM 合同付款计划表 WHERE 合同编号 = ? ORDER BY ID", {kContract})
                + storedRows("SELECT * FROM 合同信息 WHERE 合同编号 = ?", {kContract}) + projectRow(kContractProject); },
     [](SaveUnchangedTest& t) {
         auto* team = t.page<transactions::TeamPage>(kContractProject, "施工队伍确定");
         ASSERT_NE(team, nullptr);
         // A contract's plan has to be brought up by its button, whereas the project without a
         // contract shows its plan at once.
         ui::press(team->planButton);
         ASSERT_TRUE(team->plan->isVisible());
         ASSERT_TRUE(team->plan->saveButton->isEnabled());
         t.dialogs->clear();
         ui::press(team->plan->saveButton);
         EXPECT_TRUE(t.dialogs->messages.isEmpty()) << t.dialogs->last().toStdString();
     }},
    {"PaymentPlanWithoutContract",
     [](SaveUnchangedTest& t) {
         t.raiseBudget("QR-2026-00000024");
         t.run("UPDATE 零星工程付款计划表 SET 付款金额 = ?, 余额 = ?, 付款条件 = ? WHERE 工程编号 = ?",
               {12345678.91, 12345678.91, fullText("零星工程付款计划表", "付款条件"), kOwnPlanProject});
     },
     [](SaveUnchangedTest&) { return storedRows("SELECT * FROM 零星工程付款计划表 WHERE 工程编号 = ? ORDER BY ID", {kOwnPlanProject}) + projectRow(kOwnPlanProject); },
     [](SaveUnchangedTest& t) {
         auto* team = t.page<transactions::TeamPage>(kOwnPlanProject, "施工队伍确定");
         ASSERT_NE(team, nullptr);
         ASSERT_TRUE(team->plan->isVisible());
         EXPECT_EQ(team->plan->planGrid->TextMatrix(1, 3), "12345678.91");
         ASSERT_TRUE(team->plan->saveButton->isEnabled());
         t.dialogs->clear();
         ui::press(team->plan->saveButton);
         EXPECT_TRUE(t.dialogs->messages.isEmpty()) << t.dialogs->last().toStdString();
     }},
    {"StartNotice",
     [](SaveUnchangedTest& t) {
         const QString table = "零星工程开工通知";
         // Saved, not issued yet, without a start date.
         t.run("UPDATE 零星工程开工通知 SET 签发日期 = NULL, 开工日期 = NULL, 签发人 = ?, 备注 = ? WHERE 工程编号 = ?",
               {fullText(table, "签发人"), fullText(table, "备注"), kOwnPlanProject});
     },
     [](SaveUnchangedTest&) { return storedRows("SELECT * FROM 零星工程开工通知 WHERE 工程编号 = ?", {kOwnPlanProject}); },
     [](SaveUnchangedTest& t) {
         auto* notice = t.page<transactions::StartNoticePage>(kOwnPlanProject, "开工通知单");
         ASSERT_NE(notice, nullptr);
         // The NULL date must appear as an empty box here, and the comparison afterwards shows
         // whether it went back as NULL.
         EXPECT_EQ(notice->startDateBox->text(), "");
         ASSERT_TRUE(notice->saveButton->isVisible());
         ASSERT_TRUE(notice->saveButton->isEnabled());
         t.dialogs->clear();
         ui::press(notice->saveButton);
         EXPECT_TRUE(t.dialogs->messages.isEmpty()) << t.dialogs->last().toStdString();
     }},
    {"StartNoticeReceipt",
     [](SaveUnchangedTest& t) {
         const QString table = "零星工程开工通知";
         // The receipt lives in the same table as the notice but has its own columns, its own
         // empty date among them. The contact is filled with digits instead of the default
         // character.
         t.run("UPDATE 零星工程开工通知 SET 日期 = NULL, 负责人 = ?, 联系方式 = ?, 回执备注 = ? WHERE 工程编号 = ?",
               {fullText(table, "负责人"), fullText(table, "联系方式", '8'), fullText(table, "回执备注"), kStartedProject});
     },
     [](SaveUnchangedTest&) { return storedRows("SELECT * FROM 零星工程开工通知 WHERE 工程编号 = ?", {kStartedProject}); },
     [](SaveUnchangedTest& t) {
         auto* notice = t.page<transactions::StartNoticePage>(kStartedProject, "开工通知单");
         ASSERT_NE(notice, nullptr);
         ASSERT_TRUE(notice->saveReceiptButton->isVisible());
         ASSERT_TRUE(notice->saveReceiptButton->isEnabled());
         t.dialogs->clear();
         ui::press(notice->saveReceiptButton);
         EXPECT_TRUE(t.dialogs->messages.isEmpty()) << t.dialogs->last().toStdString();
     }},
    {"InspectionHasNoSaveOfAStoredResult",
     // A result is written by the inspection client; the window shows it read-only, and its
     // handling panel records a new handling each time, starting empty.
     [](SaveUnchangedTest&) {},
     [](SaveUnchangedTest&) { return storedRows("SELECT * FROM 检查记录 WHERE 类别标识 = ? ORDER BY ID", {kStartedProject}); },
     [](SaveUnchangedTest& t) {
         auto* p = t.page<transactions::InspectionPage>(kStartedProject, "施工管理记录");
         ASSERT_NE(p, nullptr);
         // The heading row and two stored results.
         ASSERT_EQ(p->resultGrid->Rows(), 3);
         ui::clickCell(p->resultGrid, 1, 5);   // 查看
         EXPECT_TRUE(p->findingsBox->isReadOnly());
         // Comparing the text proves that the stored result is on show; an empty box could be
         // read-only as well.
         EXPECT_EQ(p->findingsBox->toPlainText(), "围挡缺失一段，行人可进入作业区。");
         ui::press(p->closeDetailButton);
     }},
    {"OtherRecordsHaveNoSaveOfAStoredRecord",
     // A record is stored once; its row is then read-only and 保存 stays disabled.
     [](SaveUnchangedTest&) {},
     [](SaveUnchangedTest&) { return storedRows("SELECT * FROM 零星工程其他记录 WHERE 工程编号 = ? ORDER BY ID", {kStartedProject}); },
     [](SaveUnchangedTest& t) {
         transactions::OtherRecordsPanel* r = t.otherRecords();
         ASSERT_NE(r, nullptr);
         // The heading row and the one stored record.
         ASSERT_EQ(r->recordGrid->Rows(), 2);
         ui::clickCell(r->recordGrid, 1, 3);
         EXPECT_TRUE(r->cellEditor->isReadOnly());
         EXPECT_FALSE(r->saveButton->isEnabled());
     }},
    {"DocumentDraft",
     // Drafted through the window at the editor's 12 points, with no due date.
     [](SaveUnchangedTest& t) {
         DraftWindow* w = t.draftWindow(QString());
         ASSERT_NE(w, nullptr);
         ui::paste(w->header->titleBox, fullText("XZ文件记录", "文件标题"));
         QTextEdit* editor = w->body->richTextPanel->editor;
         // Pasting the title left the keys with the header, so the editor needs the focus before
         // it is typed into.
         editor->setFocus();
         ui::type(editor, "north wall 08:05");
         // Answers are queued before the press, because the question comes up while the press is
         // still being handled.
         t.dialogs->answers.enqueue(vbYes);   // no route yet: saved all the same
         ui::press(w->saveButton);
         ui::press(w->exitButton);
         EXPECT_FALSE(t.draftNumber.isEmpty()) << t.dialogs->last().toStdString();
         EXPECT_EQ(gConn.scalar("SELECT 文件标题 FROM XZ文件记录 WHERE 编号 = ?", {t.draftNumber}).toString(),
                   fullText("XZ文件记录", "文件标题"));
     },
     [](SaveUnchangedTest& t) { return storedRows("SELECT * FROM XZ文件记录 WHERE 编号 = ?", {t.draftNumber}); },
     [](SaveUnchangedTest& t) {
         DraftWindow* w = t.draftWindow(t.draftNumber);
         ASSERT_NE(w, nullptr);
         ASSERT_TRUE(w->saveButton->isEnabled());
         t.dialogs->clear();
         // The reopened draft still has no route, so the same question needs its answer again.
         t.dialogs->answers.enqueue(vbYes);
         ui::press(w->saveButton);
     }},
    {"HtmlNoticeDraft",
     // A notice on its page template: the captured page and its images come back as stored.
     [](SaveUnchangedTest& t) {
         DraftWindow* w = t.draftWindow(QString());
         ASSERT_NE(w, nullptr);
         const QList<QTreeWidgetItem*> kind = w->kindTree->findItems("通知(单级)", Qt::MatchExactly | Qt::MatchRecursive);
         // Fatal, because the lines below use the first match; the name is searched at every depth
         // of the tree and must stand there once.
         ASSERT_EQ(kind.size(), 1);
         // A node under a closed branch is not drawn and cannot be clicked.
         kind.first()->parent()->setExpanded(true);
         ui::clickNode(w->kindTree, kind.first());
         ui::replaceText(w->header->titleBox, "关于冬季停水的通知");
         ui::replaceText(w->header->dueDateBox, "2026-12-20");
         t.dialogs->answers.enqueue(vbYes);   // the seal of a notice: saved all the same
         ui::press(w->saveButton);
         ui::press(w->exitButton);
         EXPECT_FALSE(t.draftNumber.isEmpty()) << t.dialogs->last().toStdString();
     },
     [](SaveUnchangedTest& t) {
         // Of the images only name and content are read, in order of name. Images written again
         // under other keys or in another order therefore count as unchanged, while a lost, added
         // or altered one does not.
         return storedRows("SELECT * FROM XZ文件记录 WHERE 编号 = ?", {t.draftNumber})
                + storedRows("SELECT I.ImageName, I.Image FROM XZ文件记录图片 I INNER JOIN XZ文件记录 D ON I.FileID = D.UniqueID"
                       " WHERE D.编号 = ? ORDER BY I.ImageName",
                       {t.draftNumber});
     },
     [](SaveUnchangedTest& t) {
         DraftWindow* w = t.draftWindow(t.draftNumber);
         ASSERT_NE(w, nullptr);
         // Without this the entry could pass on a plain rich-text body, which DocumentDraft
         // already covers.
         ASSERT_TRUE(w->body->isHtml());
         ASSERT_TRUE(w->saveButton->isEnabled());
         t.dialogs->clear();
         t.dialogs->answers.enqueue(vbYes);
         ui::press(w->saveButton);
     }},
};

}

TEST_P(SaveUnchangedTest, ASaveRightAfterOpeningStoresWhatWasStored)
{
    const EditorRow& e = GetParam();
    e.prepare(*this);
    const QStringList before = e.stored(*this);
    // Two empty readings would be equal, so a record that was never stored has to stop the test
    // here.
    ASSERT_FALSE(before.isEmpty());
    dialogs->clear();
    e.openAndSave(*this);
    // Unloading comes before the second reading, so anything a window writes as it closes is
    // compared too.
    Forms::unloadAll();
    // Each changed column named, with what was stored and what is stored now.
    const QStringList after = e.stored(*this);
    QStringList changed;
    // Runs to the longer of the two lists. QList::value gives an empty string past the end, so a
    // row that was added or lost differs in its fields instead of being skipped.
    for (int r = 0; r < std::max(before.size(), after.size()); ++r) {
        // Fields are parted at " | ". A value holding that mark falls into several pieces, which
        // are still compared one by one; only the name shown for them is off.
        const QStringList was = before.value(r).split(" | "), now = after.value(r).split(" | ");
        for (int c = 0; c < std::max(was.size(), now.size()); ++c)
            if (const QString a = was.value(c), b = now.value(c); a != b) {
                // From a little before the first character that differs.
                int at = 0;
                while (at < a.size() && at < b.size() && a[at] == b[at])
                    ++at;
                // With the first difference at character 100 the excerpt starts at 60, and its 120
                // characters show 40 that agree and up to 80 from the difference on. Near the
                // start it begins at 0.
                const int from = std::max(0, at - 40);
                // The column's name is what stands before the first equals sign. The three texts
                // go through one arg call, which fills their places in a single pass, so a stored
                // value containing something like %3 is not itself replaced.
                changed << QString("row %1, %2: …%3 -> …%4").arg(r + 1).arg(a.section('=', 0, 0), a.mid(from, 120), b.mid(from, 120));
            }
    }
    EXPECT_TRUE(changed.isEmpty()) << changed.join('\n').toStdString();
}

// The generator ends each test's name with its entry's name, as in
// ProjectEditors/SaveUnchangedTest.ASaveRightAfterOpeningStoresWhatWasStored/Contract, so one
// entry can be run alone with a filter.
INSTANTIATE_TEST_SUITE_P(ProjectEditors, SaveUnchangedTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<EditorRow>& info) { return std::string(info.param.name); });
