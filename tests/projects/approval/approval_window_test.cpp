// The project approval inbox as the demo company's approvers use it: the steps of their posts
// and of the posts delegated to them on the day, verdicts moving a project along its path to
// approval or rejection, a verdict given elsewhere first, opinions kept and the other
// approvers' verdicts, and the approvers' own files.
#include "app/globals.h"
#include "app/main_window.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "projects/application_lists.h"
#include "projects/application_progress.h"
#include "projects/approval/approval_sheet.h"
#include "projects/approval/approval_window.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

using namespace approval;

namespace {

class ApprovalWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01_", "62_", "63_", "64_"});
    }
    void loginAs(const QString& code, const QString& name, const QString& post, const QString& postName)
    {
        Forms::unloadAll();
        setIdentity({code, name, "D01", "工程部", post, postName, "C1", "职能部门", "G2", "操作岗"});
    }
    ProjectApprovalWindow* open()
    {
        Forms::unloadAll();
        EXPECT_TRUE(Menu::open("立项审批"));
        auto* w = dynamic_cast<ProjectApprovalWindow*>(Forms::find(typeid(ProjectApprovalWindow)));
        EXPECT_NE(w, nullptr);
        w->resize(1400, 860);
        w->show();
        QApplication::processEvents();
        return w;
    }
    static QStringList column(FlexGrid* g, int c)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, c);
        return out;
    }
    static QStringList pending(ProjectApprovalWindow* w) { return column(w->pendingList->grid, 2); }
    static QStringList decided(ProjectApprovalWindow* w) { return column(w->decidedList->grid, 2); }
    // Opens the pending step of `number` (the first such row) with a click on its 审批 cell.
    static ApprovalSheet* openPending(ProjectApprovalWindow* w, const QString& number)
    {
        const int r = int(pending(w).indexOf(number)) + 1;
        EXPECT_GT(r, 0) << number.toStdString();
        ui::clickCell(w->pendingList->grid, r, 9);
        EXPECT_TRUE(w->sheet->isVisible());
        return w->sheet;
    }
    // 序:岗位:审批人:审批人工号:同意:审批意见:经办人工号 of each step of the project, open ones with empty verdicts.
    QString steps(const QString& number)
    {
        QStringList out;
        const RecordSet rs = gConn.query("SELECT 序, 岗位, 审批人, 审批人工号, 同意, 审批意见, 经办人工号, 审批日期"
                                         " FROM 零星工程审批表 WHERE 编号 = ? ORDER BY 序",
                                         {number});
        for (int r = 0; r < rs.count(); ++r) {
            QStringList f;
            for (int c = 0; c < 7; ++c)
                f << rs.text(r, c);
            if (!rs.value(r, 7).isNull())
                f << "decided";
            out << f.join(':');
        }
        return out.join(" | ");
    }
    // 审批通过 of a project whose approval ended, "in approval" while it goes on.
    QString outcome(const QString& number)
    {
        const RecordSet rs = gConn.query("SELECT 审批日期, 审批通过 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number});
        return rs.value(0, 0).isNull() ? QStringLiteral("in approval") : rs.text(0, 1);
    }
};

const QString k03 = "GG-01(2026)-00000003", k04 = "FW-01(2026)-00000004", k05 = "GG-01(2026)-00000005",
              k06 = "LH-01(2026)-00000006", k07 = "GG-01(2026)-00000007", k10 = "GG-01(2026)-00000031",
              k11 = "LH-02(2026)-00000032", k12 = "FW-01(2026)-00000033", k13 = "FW-01(2026)-00000034",
              k14 = "GG-01(2026)-00000035";

}

TEST_F(ApprovalWindowTest, EachApproverSeesTheStepsOfHisPostsAndOfThePostsDelegatedToHimThatDay)
{
    // 张伟 holds P0103; P0101 is delegated to it from 12-11 to 12-18, P0201 from 12-03 to 12-13.
    struct Case {
        QString code, name, post, postName;
        QDate day;
        QStringList pending, decided;
    };
    const QList<Case> cases{
        {"0101", "王建国", "P0101", "工程部经理", QDate(2026, 12, 13), {k03, k04, k11, k12}, {k14, k13, k07, k05, k06}},
        {"0106", "赵磊", "P0201", "客服专员", QDate(2026, 12, 13), {k04}, {k12, k13}},
        // The first day of both delegations: the parallel project waits for two of his posts, listed twice.
        {"0103", "张伟", "P0103", "派工调度员", QDate(2026, 12, 11), {k03, k04, k04, k10, k11, k12},
         {k14, k12, k14, k13, k13, k03, k07, k07, k05, k05, k06}},
        // The customer-service delegation ended today.
        {"0103", "张伟", "P0103", "派工调度员", QDate(2026, 12, 13), {k03, k04, k10, k11, k12},
         {k14, k14, k13, k03, k07, k07, k05, k05, k06}},
        // On the manager delegation's end day only his own post is left.
        {"0103", "张伟", "P0103", "派工调度员", QDate(2026, 12, 18), {k10}, {k14, k03, k07, k05}},
        // 周敏 left and holds no post: the steps recorded under his number are still his.
        {"0199", "周敏", "P0104", "维修工", QDate(2026, 12, 13), {}, {k06}},
    };
    exec("UPDATE 零星工程审批表 SET 审批人工号 = '0199' WHERE 编号 = 'LH-01(2026)-00000006';\n");
    for (const Case& c : cases) {
        SCOPED_TRACE((c.name + " " + c.day.toString(Qt::ISODate)).toStdString());
        loginAs(c.code, c.name, c.post, c.postName);
        Clock::setFixed(QDateTime(c.day, QTime(9, 0)));
        ProjectApprovalWindow* w = open();
        EXPECT_EQ(w->objectName(), "frm工程立项审批");
        EXPECT_EQ(pending(w), c.pending);
        EXPECT_EQ(decided(w), c.decided);
        EXPECT_EQ(w->pendingCount->text(), QString::number(c.pending.size()));
        EXPECT_EQ(w->decidedCount->text(), QString::number(c.decided.size()));
    }

    // The rows as the manager sees them: office name, project fields, the blue 审批 and the shade of even rows.
    loginAs("0101", "王建国", "P0101", "工程部经理");
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    ProjectApprovalWindow* w = open();
    FlexGrid* g = w->pendingList->grid;
    QStringList cells;
    for (int c = 0; c <= 9; ++c)
        cells << g->TextMatrix(3, c);
    EXPECT_EQ(cells, QStringList({"3", "锦江苑管理处", k11, "北门绿篱修剪补植", "锦江苑北门", "绿化改造", "", "10天", "2026-12-11", "审批"}));
    EXPECT_EQ(g->CellForeColor(1, 9), QColor(0, 0, 255));
    EXPECT_EQ(g->CellBackColor(2, 4), QColor(235, 235, 235));
    EXPECT_NE(g->CellBackColor(3, 4), QColor(235, 235, 235));
    EXPECT_EQ(w->decidedList->grid->TextMatrix(1, 9), "查看");
    // A click outside the command column only selects; the switch brings the decided list to the front.
    ui::clickCell(g, 1, 3);
    EXPECT_FALSE(w->sheet->isVisible());
    ui::press(w->decidedButton);
    EXPECT_TRUE(w->decidedList->isVisible());
    EXPECT_FALSE(w->pendingList->isVisible());
}

TEST_F(ApprovalWindowTest, ASequentialProjectPassesPostByPostAndADelegatedVerdictIsStoredUnderTheHolder)
{
    loginAs("0103", "张伟", "P0103", "派工调度员");
    ProjectApprovalWindow* w = open();
    ApprovalSheet* s = openPending(w, k10);
    // His own post: no identity line; the sheet shows the application read-only.
    EXPECT_FALSE(s->identityLabel->isVisible());
    EXPECT_EQ(s->numberLabel->text(), "工程编号【" + k10 + "】");
    EXPECT_EQ(s->officeBox->text(), "翠湖花园管理处");
    EXPECT_EQ(s->nameBox->text(), "3幢电梯厅吊顶修复");
    EXPECT_EQ(s->funderBox->toPlainText(), "尽快施工，注意围挡");
    EXPECT_TRUE(s->nameBox->isReadOnly());
    EXPECT_TRUE(s->agreeButton->isVisible());
    EXPECT_FALSE(s->removeFileButton->isEnabled());

    // Agreeing with an empty box writes 同意 and opens the manager's step, which he holds by delegation.
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 5)));
    ui::press(s->agreeButton);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(steps(k10), "1:P0103:张伟:0103:1:同意:0103:decided | 2:P0101:::::");
    EXPECT_EQ(outcome(k10), "in approval");
    EXPECT_EQ(pending(w).count(k10), 1);
    EXPECT_EQ(decided(w).first(), k10);

    s = openPending(w, k10);
    EXPECT_TRUE(s->identityLabel->isVisible());
    EXPECT_EQ(s->identityLabel->text(), "你现在的审批身份：工程部 工程部经理 王建国");
    ui::replaceText(s->opinionBox, "同意，尽快施工");
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(11, 30)));
    ui::press(s->agreeButton);
    // The deciding step passes the project; the holder stands as approver, the delegate in the note and 经办人工号.
    EXPECT_EQ(steps(k10), "1:P0103:张伟:0103:1:同意:0103:decided | "
                          "2:P0101:王建国:0101:1:同意，尽快施工\r\n由张伟经授权代为审批:0103:decided");
    EXPECT_EQ(outcome(k10), "1");
    EXPECT_EQ(gConn.query("SELECT 审批日期 FROM 零星工程立项记录 WHERE 立项编号 = ?", {k10}).dateTime(0, "审批日期"),
              QDateTime(QDate(2026, 12, 13), QTime(11, 30)));
    EXPECT_FALSE(pending(w).contains(k10));
    EXPECT_EQ(decided(w).mid(0, 2), QStringList({k10, k10}));

    // The decided step opens read-only with the project's state in the title.
    ui::press(w->decidedButton);
    ui::clickCell(w->decidedList->grid, 1, 9);
    EXPECT_EQ(s->titleLabel->text(), "工程立项审批单 [审批通过]");
    EXPECT_FALSE(s->agreeButton->isVisible());
    EXPECT_FALSE(s->rejectButton->isVisible());
    EXPECT_FALSE(s->addFileButton->isVisible());
    EXPECT_FALSE(s->identityLabel->isVisible());
    EXPECT_TRUE(s->opinionBox->isReadOnly());
}

TEST_F(ApprovalWindowTest, AParallelProjectWaitsForEveryPostAndARejectionAtTheDecidingStepEndsIt)
{
    // Customer service agrees first: the manager's step is still open.
    loginAs("0106", "赵磊", "P0201", "客服专员");
    ProjectApprovalWindow* w = open();
    ApprovalSheet* s = openPending(w, k04);
    ui::replaceText(s->opinionBox, "同意");
    ui::press(s->agreeButton);
    EXPECT_EQ(outcome(k04), "in approval");
    EXPECT_EQ(pending(w), QStringList());
    EXPECT_EQ(decided(w).first(), k04);

    // The manager's disagreement needs a reason; blanks are none and write nothing.
    loginAs("0101", "王建国", "P0101", "工程部经理");
    w = open();
    s = openPending(w, k04);
    ui::replaceText(s->opinionBox, "   ");
    ui::press(s->rejectButton);
    EXPECT_EQ(dialogs->last(), "请输入审批意见");
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(outcome(k04), "in approval");
    ui::replaceText(s->opinionBox, "外墙瓷砖在保修期内，由开发商负责。");
    ui::press(s->rejectButton);
    EXPECT_EQ(outcome(k04), "0");
    EXPECT_EQ(steps(k04), "1:P0101:王建国:0101:0:外墙瓷砖在保修期内，由开发商负责。:0101:decided | "
                          "2:P0201:赵磊:0106:1:同意:0106:decided");
    ui::press(w->decidedButton);
    ui::clickCell(w->decidedList->grid, 1, 9);
    EXPECT_EQ(s->titleLabel->text(), "工程立项审批单 [审批未通过]");

    // A deciding rejection of a sequential project removes nothing decided and opens no later step.
    ui::press(s->backButton);
    ui::press(w->pendingButton);
    s = openPending(w, k03);
    ui::replaceText(s->opinionBox, "预算偏高");
    ui::press(s->rejectButton);
    EXPECT_EQ(outcome(k03), "0");
    EXPECT_EQ(steps(k03), "1:P0103:张伟:0103:1:同意::decided | 2:P0101:王建国:0101:0:预算偏高:0101:decided");
}

// A parallel project whose approver also acts for the other step's post by delegation: his
// agreement ends the approval, and the other step does not stay behind in anybody's inbox.
TEST_F(ApprovalWindowTest, AnApprovalThatEndsLeavesNoOpenStepInAnyInbox)
{
    exec("INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托类型, 委托开始日期, 委托结束日期)"
         " VALUES ('P0201', 'P0101', '工程立项审批', '2026-12-12 00:00:00', '2026-12-20 00:00:00');\n");
    loginAs("0101", "王建国", "P0101", "工程部经理");
    ProjectApprovalWindow* w = open();
    ASSERT_EQ(pending(w).count(k04), 2);
    ApprovalSheet* s = openPending(w, k04);
    ui::replaceText(s->opinionBox, "同意");
    ui::press(s->agreeButton);
    EXPECT_EQ(outcome(k04), "1");
    EXPECT_EQ(steps(k04), "1:P0101:王建国:0101:1:同意:0101:decided");
    EXPECT_EQ(pending(w).count(k04), 0);

    loginAs("0106", "赵磊", "P0201", "客服专员");
    w = open();
    EXPECT_EQ(pending(w).count(k04), 0);
    // An open step an earlier version left behind on the ended project is not listed either.
    exec("INSERT INTO 零星工程审批表 (编号, 序, 部门, 岗位, 决策) VALUES ('FW-01(2026)-00000004', 2, 'D02', 'P0201', 0);\n");
    w = open();
    EXPECT_EQ(pending(w).count(k04), 0);
}

TEST_F(ApprovalWindowTest, ADisagreementAtAStepThatDoesNotDecideLetsTheApprovalGoOn)
{
    // A disagreement at step 1, which does not decide, opens step 2; agreeing at the deciding step 2
    // passes the project, and the later step 5 is never opened.
    exec("INSERT INTO 零星工程审批路径 (编号, 序, 部门, 岗位, 决策) VALUES ('GG-01(2026)-00000031', 5, 'D02', 'P0201', 0);\n");
    loginAs("0103", "张伟", "P0103", "派工调度员");
    ProjectApprovalWindow* w = open();
    ApprovalSheet* s = openPending(w, k10);
    ui::replaceText(s->opinionBox, "建议推迟");
    ui::press(s->rejectButton);
    EXPECT_EQ(steps(k10), "1:P0103:张伟:0103:0:建议推迟:0103:decided | 2:P0101:::::");
    s = openPending(w, k10);
    ui::press(s->agreeButton);
    EXPECT_EQ(outcome(k10), "1");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程审批表 WHERE 编号 = ?", {k10}).toInt(), 2);
}

TEST_F(ApprovalWindowTest, AVerdictGivenOnAnotherWorkstationFirstIsNotWrittenOver)
{
    loginAs("0101", "王建国", "P0101", "工程部经理");
    ProjectApprovalWindow* w = open();
    ApprovalSheet* s = openPending(w, k11);
    ui::replaceText(s->opinionBox, "不同意，先补充苗木清单");

    // Meanwhile 张伟, acting for the manager, agrees on his own workstation.
    std::unique_ptr<Connection> other = secondConnection();
    const qint64 step = gConn.scalar("SELECT ID FROM 零星工程审批表 WHERE 编号 = ?", {k11}).toLongLong();
    EXPECT_EQ(decide(*other, {step, true, "同意", "0103", "张伟", Clock::now()}), Outcome::Approved);
    const QString before = steps(k11);

    ui::press(s->rejectButton);
    EXPECT_EQ(dialogs->last(), "这一审批环节已由他人审批，列表已重新读入。");
    EXPECT_EQ(steps(k11), before);
    EXPECT_EQ(outcome(k11), "1");
    EXPECT_FALSE(pending(w).contains(k11));
    EXPECT_TRUE(decided(w).contains(k11));
    EXPECT_FALSE(s->isVisible());
}

TEST_F(ApprovalWindowTest, AnOpinionIsKeptOnReturnOnlyWhenTheApproverSaysSoAndTheHistoryShowsEveryStep)
{
    loginAs("0101", "王建国", "P0101", "工程部经理");
    ProjectApprovalWindow* w = open();
    ApprovalSheet* s = openPending(w, k11);
    // The opinion kept earlier is shown; leaving untouched asks nothing.
    EXPECT_EQ(s->opinionBox->toPlainText(), "请补充苗木清单");
    ui::press(s->backButton);
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_FALSE(s->isVisible());

    struct Case {
        int answer;
        QString typed, stored;
    };
    for (const Case& c : {Case{vbNo, "改为同意", "请补充苗木清单"}, Case{vbYes, "苗木清单已收到", "苗木清单已收到"},
                          Case{vbYes, "", ""}}) {
        s = openPending(w, k11);
        ui::replaceText(s->opinionBox, c.typed);
        dialogs->answers.enqueue(c.answer);
        ui::press(s->backButton);
        EXPECT_EQ(dialogs->last(), "审批意见有修改，是否要保存");
        EXPECT_EQ(gConn.scalar("SELECT 审批意见 FROM 零星工程审批表 WHERE 编号 = ?", {k11}).toString(), c.stored);
        // Reopened, the sheet shows what is kept.
        s = openPending(w, k11);
        EXPECT_EQ(s->opinionBox->toPlainText(), c.stored);
        ui::press(s->backButton);
    }
    EXPECT_TRUE(gConn.scalar("SELECT 审批意见 FROM 零星工程审批表 WHERE 编号 = ?", {k11}).isNull());

    // The history of the parallel project: the open step waits, the decided one shows its verdict.
    s = openPending(w, k12);
    ui::press(s->historyButton);
    FlexGrid* h = w->historyPanel->grid;
    ASSERT_TRUE(w->historyPanel->isVisible());
    ASSERT_EQ(h->Rows(), 3);
    EXPECT_EQ(h->TextMatrix(1, 1), "工程部 工程部经理 王建国");
    EXPECT_EQ(h->TextMatrix(1, 2), "等待审批");
    EXPECT_EQ(h->TextMatrix(1, 3), "");
    EXPECT_EQ(h->TextMatrix(2, 0), "2");
    EXPECT_EQ(h->TextMatrix(2, 1), "客户服务部 客服专员 赵磊");
    EXPECT_EQ(h->TextMatrix(2, 3), "同意");
    EXPECT_EQ(h->TextMatrix(2, 4), "同意，停水公告由客服中心发布。");
    // A step whose post was since removed keeps its place under its codes.
    exec("DELETE FROM 岗位信息new WHERE 岗位代号 = 'P0201';\n");
    ui::press(w->historyPanel->backButton);
    ui::press(s->historyButton);
    EXPECT_EQ(h->Rows(), 3);
    EXPECT_EQ(h->TextMatrix(2, 1), "客户服务部 P0201 赵磊");
}

TEST_F(ApprovalWindowTest, AnApproversFileIsStoredAtHisStepAndFetchedBackWhole)
{
    loginAs("0103", "张伟", "P0103", "派工调度员");
    ProjectApprovalWindow* w = open();
    ApprovalSheet* s = openPending(w, k10);
    ASSERT_EQ(s->fileGrid->Rows(), 1);

    QByteArray bytes(200 * 1024 + 3, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    const QString chosen = dir->path() + "/现场/吊顶照片.jpg";
    QDir().mkpath(dir->path() + "/现场");
    const QString empty = dir->path() + "/空.txt";
    for (const auto& [path, content] : {std::pair{chosen, bytes}, std::pair{empty, QByteArray()}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // An empty file is refused; a cancelled dialog changes nothing.
    dialogs->openNames.enqueue(empty);
    ui::press(s->addFileButton);
    EXPECT_EQ(dialogs->last(), "这个文件是空的，没有作为附件保存：" + empty);
    dialogs->openNames.enqueue("");
    ui::press(s->addFileButton);
    EXPECT_EQ(s->fileGrid->Rows(), 1);

    dialogs->openNames.enqueue(chosen);
    ui::press(s->addFileButton);
    ASSERT_EQ(s->fileGrid->Rows(), 2);
    const RecordSet stored = gConn.query("SELECT ID, 性质, 附件名称, 序, 附件内容 FROM 零星工程附件 WHERE 编号 = ?", {k10});
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.text(0, "性质"), "审批");
    EXPECT_EQ(stored.text(0, "附件名称"), "吊顶照片.jpg");
    EXPECT_EQ(stored.toInt(0, "序"), 1);
    EXPECT_EQ(stored.value(0, "附件内容").toByteArray(), bytes);
    const QString id = stored.text(0, "ID");
    QStringList cells;
    for (int c = 0; c < 5; ++c)
        cells << s->fileGrid->TextMatrix(1, c);
    EXPECT_EQ(cells, QStringList({"吊顶照片.jpg", "审批", "查看", "1", id}));
    // Staged at once in a folder of its own below Temp.
    const QString staged = AppPath() + "/Temp/" + id + "/吊顶照片.jpg";
    ASSERT_TRUE(QFile::exists(staged));

    // Another approver opens the project later: the file is listed and fetched back byte for byte.
    ui::press(s->agreeButton);
    QFile::remove(staged);
    loginAs("0101", "王建国", "P0101", "工程部经理");
    w = open();
    s = openPending(w, k10);
    ASSERT_EQ(s->fileGrid->Rows(), 2);
    ui::clickCell(s->fileGrid, 1, 2);
    QFile copy(staged);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);
    EXPECT_FALSE(s->addFileButton->isHidden());
}

// The 审批 link of a pending step is pressed by Enter on its cell, as a click presses it,
// and the verdict is given from the keys.
TEST_F(ApprovalWindowTest, AProjectIsOpenedAndApprovedWithTheKeys)
{
    loginAs("0103", "张伟", "P0103", "派工调度员");
    ProjectApprovalWindow* w = open();
    FlexGrid* g = w->pendingList->grid;
    const int row = int(pending(w).indexOf(k10)) + 1;
    ASSERT_GT(row, 0);
    ui::clickCell(g, row, 2);   // the number: chooses the row, opens nothing
    ASSERT_FALSE(w->sheet->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), g);
    for (int i = 0; i < 12 && g->Col() < 9; ++i)
        QTest::keyClick(g, Qt::Key_Right);
    ASSERT_EQ(g->Col(), 9);
    ASSERT_EQ(g->TextMatrix(row, 9).trimmed(), "审批");
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_TRUE(w->sheet->isVisible());
    EXPECT_EQ(w->sheet->numberLabel->text(), "工程编号【" + k10 + "】");
    ApprovalSheet* s = w->sheet;
    QWidget* at = QApplication::focusWidget();
    for (int i = 0; i < 60 && QApplication::focusWidget() != s->agreeButton; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : s, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), s->agreeButton) << "from " << (at ? at->metaObject()->className() : "nothing");
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 5)));
    QTest::keyClick(s->agreeButton, Qt::Key_Return);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(steps(k10), "1:P0103:张伟:0103:1:同意:0103:decided | 2:P0101:::::");
}

// The sheet Enter opens from the highlighted 审批 cell takes the keys: Down moves nothing in the
// list behind it, Tab stays in it, Esc presses 返回 and the focus goes back to the list; the
// other approvers' verdicts over it the same, back to its button. After 同意 the focus is on the
// list again, never on 退出.
TEST_F(ApprovalWindowTest, TheSheetHoldsTheKeysUntilEscAndTheFocusComesBackToTheList)
{
    loginAs("0103", "张伟", "P0103", "派工调度员");
    ProjectApprovalWindow* w = open();
    FlexGrid* g = w->pendingList->grid;
    ApprovalSheet* s = w->sheet;
    const int row = int(pending(w).indexOf(k10)) + 1;
    ASSERT_GT(row, 0);
    auto enterOnApprove = [&] {
        ui::clickCell(g, row, 2);
        for (int i = 0; i < 12 && g->Col() < 9; ++i)
            QTest::keyClick(g, Qt::Key_Right);
        ASSERT_EQ(g->Col(), 9);
        const QModelIndexList shown = g->selectionModel()->selectedIndexes();
        EXPECT_EQ(shown.size(), 1) << "the cell Enter acts on is highlighted alone";
        EXPECT_TRUE(!shown.isEmpty() && shown.first().column() + g->FixedCols() == 9);
        QTest::keyClick(g, Qt::Key_Return);
        ASSERT_TRUE(s->isVisible());
    };
    enterOnApprove();
    EXPECT_TRUE(s->isAncestorOf(QApplication::focusWidget()));
    ui::keyOnFocus(Qt::Key_Down);
    EXPECT_EQ(g->Row(), row);
    EXPECT_EQ(s->numberLabel->text(), "工程编号【" + k10 + "】");
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(s->isAncestorOf(ui::keyOnFocus(Qt::Key_Tab))) << "Tab " << i + 1;
    EXPECT_EQ(ui::keyOnFocus(Qt::Key_Escape), g);
    EXPECT_FALSE(s->isVisible());

    enterOnApprove();
    ui::press(s->historyButton);
    ASSERT_TRUE(w->historyPanel->isVisible());
    EXPECT_TRUE(w->historyPanel->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(ui::keyOnFocus(Qt::Key_Escape), s->historyButton);
    EXPECT_FALSE(w->historyPanel->isVisible());
    EXPECT_TRUE(s->isVisible());

    // 不同意 without an opinion is refused with the focus in the opinion.
    dialogs->clear();
    ui::press(s->rejectButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"请输入审批意见"}));
    EXPECT_EQ(QApplication::focusWidget(), s->opinionBox);

    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 5)));
    ui::press(s->agreeButton);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(steps(k10), "1:P0103:张伟:0103:1:同意:0103:decided | 2:P0101:::::");
    EXPECT_EQ(QApplication::focusWidget(), g);
}

namespace {
// The part of `c` in sight on `sheet`: its rectangle cut by every widget it lies in.
QRect inSight(const QWidget* c, const QWidget* sheet)
{
    QRect r(c->mapTo(sheet, QPoint(0, 0)), c->size());
    for (const QWidget* p = c->parentWidget(); p && p != sheet; p = p->parentWidget())
        r &= QRect(p->mapTo(sheet, QPoint(0, 0)), p->size());
    return r & sheet->rect();
}

// The captions, boxes, grid and buttons shown on the sheet.
QList<QWidget*> sheetControls(ApprovalSheet* s)
{
    QList<QWidget*> out;
    for (QWidget* c : s->findChildren<QWidget*>())
        if (c->isVisible() && (qobject_cast<QLabel*>(c) || qobject_cast<QLineEdit*>(c) ||
                               qobject_cast<QPlainTextEdit*>(c) || qobject_cast<FlexGrid*>(c) ||
                               qobject_cast<QPushButton*>(c)))
            out << c;
    // A control's own parts (a grid's cell editor) are the control's.
    out.removeIf([&out](QWidget* c) {
        return std::any_of(out.begin(), out.end(), [c](QWidget* o) { return o != c && o->isAncestorOf(c); });
    });
    return out;
}

QString named(const QWidget* c)
{
    if (auto* l = qobject_cast<const QLabel*>(c))
        return l->text();
    if (auto* b = qobject_cast<const QPushButton*>(c))
        return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(c))
        return QStringLiteral("box ") + e->text();
    return QString::fromUtf8(c->metaObject()->className());
}
}

// On a 1366 × 768 screen scaled one and a half times (the main window 910 × 512) the sheet of a
// pending project shows each caption and box at its height, none over another; what has no room
// scrolls, and every stop Tab reaches on its way round the sheet is brought whole into view. On
// that screen unscaled (a title bar of 30 pixels) everything shows whole, with no scroll bar.
TEST_F(ApprovalWindowTest, TheSheetShowsEachCaptionAndBoxWholeInTheWorkAreaOfAScaledScreen)
{
    loginAs("0101", "王建国", "P0101", "工程部经理");
    for (const QSize screen : {QSize(910, 512), QSize(1366, 738)}) {
        SCOPED_TRACE(screen.width());
        MainWindow main;
        main.resize(screen);
        main.show();
        QApplication::processEvents();
        ASSERT_TRUE(Menu::open("立项审批"));
        auto* w = dynamic_cast<ProjectApprovalWindow*>(Forms::find(typeid(ProjectApprovalWindow)));
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        ApprovalSheet* s = openPending(w, k03);
        ASSERT_EQ(s->addressBox->text(), "翠湖花园10幢");
        QApplication::processEvents();
        EXPECT_TRUE(w->rect().contains(s->geometry()));

        const QList<QWidget*> controls = sheetControls(s);
        for (QWidget* c : std::initializer_list<QWidget*>{s->officeBox, s->urgentBox, s->introBox, s->opinionBox,
                                                          s->fileGrid, s->agreeButton})
            ASSERT_TRUE(controls.contains(c)) << named(c).toStdString();
        for (QWidget* c : controls) {
            SCOPED_TRACE(named(c).toStdString());
            const bool lines = qobject_cast<QPlainTextEdit*>(c) || qobject_cast<FlexGrid*>(c);
            EXPECT_GE(c->height(), (lines ? c->minimumSizeHint() : c->sizeHint()).height());
            if (auto* text = qobject_cast<QPlainTextEdit*>(c)) {
                EXPECT_GE(text->viewport()->height(), 2 * text->fontMetrics().lineSpacing()) << "two lines in sight";
            }
            for (QWidget* other : controls)
                EXPECT_TRUE(other == c || !inSight(c, s).intersects(inSight(other, s)))
                    << "under " << named(other).toStdString();
            if (screen.height() > 512) {
                EXPECT_EQ(inSight(c, s), QRect(c->mapTo(s, QPoint(0, 0)), c->size())) << "shown whole";
            }
        }
        if (screen.height() > 512) {
            for (QScrollArea* a : s->findChildren<QScrollArea*>())
                EXPECT_FALSE(a->verticalScrollBar()->isVisible());
        }

        // Round the sheet with Tab from where the keys land: each stop whole in sight, every box reached.
        QWidget* first = QApplication::focusWidget();
        ASSERT_TRUE(s->isAncestorOf(first));
        QList<QWidget*> reached;
        for (QWidget* at = first; reached.isEmpty() || at != first; at = ui::keyOnFocus(Qt::Key_Tab)) {
            ASSERT_TRUE(s->isAncestorOf(at));
            ASSERT_LT(reached.size(), 40) << "the walk never comes back";
            reached << at;
            EXPECT_EQ(inSight(at, s), QRect(at->mapTo(s, QPoint(0, 0)), at->size()))
                << named(at).toStdString() << " in sight";
        }
        for (QWidget* box : std::initializer_list<QWidget*>{s->officeBox, s->applicantBox, s->dateBox, s->addressBox,
                                                            s->categoryBox, s->nameBox, s->periodBox, s->urgentBox,
                                                            s->introBox, s->funderBox, s->opinionBox, s->fileGrid})
            EXPECT_TRUE(reached.contains(box)) << named(box).toStdString();
        Forms::unloadAll();
        QApplication::processEvents();
    }
}

namespace {
// A window opened before the approval inbox, with a box that takes the focus.
class WindowBehind : public Form {
public:
    WindowBehind()
    {
        setObjectName("frm后面的窗口");
        setWindowTitle("后面的窗口");
        (new QVBoxLayout(this))->addWidget(new QLineEdit(this));
    }
};

// Questions answered as a message box on the desktop comes and goes: it takes the program's
// activation while it is shown, and when it closes no window of the program is active until the
// window manager gives the main window its turn again.
class DesktopBoxes : public ScriptedDialogs {
public:
    int message(const QString& text, int flags, const QString& title) override
    {
        {
            QWidget box;
            box.show();
            ui::activateWindowOf(&box);
        }
        QCoreApplication::processEvents();
        return ScriptedDialogs::message(text, flags, title);
    }
};
}

// After a message box the inbox is still the window in front, with the focus on its list: the
// window behind it never comes forward, whatever the sheet that asked has closed meanwhile.
TEST_F(ApprovalWindowTest, TheInboxStaysInFrontAfterAMessageBox)
{
    loginAs("0101", "王建国", "P0101", "工程部经理");
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1500, 950);
    main.show();
    Forms::setMdiArea(area);
    auto boxes = std::make_shared<DesktopBoxes>();
    setDialogHandler(boxes);
    Forms::show<WindowBehind>();
    ASSERT_TRUE(Menu::open("立项审批"));
    auto* w = dynamic_cast<ProjectApprovalWindow*>(Forms::find(typeid(ProjectApprovalWindow)));
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    const int r = int(pending(w).indexOf(k11)) + 1;
    ASSERT_GT(r, 0);
    ui::clickCell(w->pendingList->grid, r, 9);
    ASSERT_TRUE(w->sheet->isVisible());
    ui::replaceText(w->sheet->opinionBox, "苗木清单已收到");
    boxes->answers.enqueue(vbNo);
    ui::press(w->sheet->backButton);
    EXPECT_EQ(boxes->last(), "审批意见有修改，是否要保存");
    EXPECT_FALSE(w->sheet->isVisible());
    // The window manager activates the main window again.
    ui::activateWindowOf(&main);
    QCoreApplication::processEvents();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), w);
    EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget()));
    Forms::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Forms::setMdiArea(nullptr);
    setDialogHandler(dialogs);
}
