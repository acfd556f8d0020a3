// The day's route in the program's main window, worked with the keys alone: each step reaches its
// controls by Tab and the arrows from where the focus is, presses them by Enter, and the database
// is read after each step. VELTRANE_ROUTE_SHOTS names a folder to keep a picture of each step in.
#include "app_fixture.h"
#include "day_states.h"
#include "support/menu_windows.h"
#include "support/scripted_dialogs.h"
#include "support/ui_actions.h"
#include "app/connection.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include "equipment/ledger_window.h"
#include "maintenance/approval_inbox.h"
#include "maintenance/plan_window.h"
#include "projects/application_lists.h"
#include "projects/approval/approval_sheet.h"
#include "projects/approval/approval_window.h"
#include "projects/confirmation/confirmation_sheet.h"
#include "projects/confirmation/confirmation_shares.h"
#include "projects/confirmation/confirmation_window.h"
#include "platform/apppath.h"
#include "platform/docx_template.h"
#include "projects/transactions/transaction_abnormal_panel.h"
#include "projects/transactions/transaction_inspection_page.h"
#include "projects/transactions/transaction_labels_page.h"
#include "projects/transactions/transaction_notice_page.h"
#include "projects/transactions/transaction_panel.h"
#include "projects/transactions/transaction_window.h"
#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace route {

QWidget* focus() { return QApplication::focusWidget(); }

std::string focusName()
{
    QWidget* f = focus();
    return (f ? nameOf(f) : QStringLiteral("nothing")).toStdString();
}

class DayRouteTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        logIn("0101", "123456");
        main = MainWindow::instance();
        ASSERT_NE(main, nullptr);
        day::bringToFront(main);
    }

    // The menu item's window, opened as the menu opens it and in front.
    template <class W>
    W* openWindow(const QString& item)
    {
        W* w = openMenuWindow<W>(item, 1500, 900);
        if (w)
            ui::activateWindowOf(w);
        return w;
    }
    // A key as the keyboard sends it: to whatever has the focus, else to the active window; what
    // it brought about happens before the next key.
    static void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* at = focus() ? focus() : QApplication::activeWindow();
        ASSERT_NE(at, nullptr) << "no window for the key";
        QTest::keyClick(at, Qt::Key(k), mods);
        QApplication::processEvents();
    }
    static void typeText(const QString& text)
    {
        QWidget* at = focus();
        ASSERT_NE(at, nullptr);
        ui::type(at, text);
    }
    // Tab from where the focus is until it is on `target` (or inside it); false when Tab never
    // gets there.
    static bool tabTo(QWidget* target, int most = 80)
    {
        for (int i = 0; i < most; ++i) {
            QWidget* at = focus();
            if (at && (at == target || target->isAncestorOf(at)))
                return true;
            if (!at)
                at = QApplication::activeWindow();
            if (!at)
                return false;
            QTest::keyClick(at, Qt::Key_Tab);
            QApplication::processEvents();
        }
        QWidget* at = focus();
        return at && (at == target || target->isAncestorOf(at));
    }
    static bool arrowToRow(FlexGrid* g, int col, const QString& text) { return day::arrowToRow(g, col, text); }
    static bool arrowToCol(FlexGrid* g, int col) { return day::arrowToCol(g, col); }
    // Down or Up in a list with the focus until its current entry reads `text`.
    static bool arrowToEntry(QListWidget* l, const QString& text)
    {
        for (int i = 0; i <= l->count() && (!l->currentItem() || l->currentItem()->text() != text); ++i)
            QTest::keyClick(l, Qt::Key_Down);
        for (int i = 0; i <= l->count() && (!l->currentItem() || l->currentItem()->text() != text); ++i)
            QTest::keyClick(l, Qt::Key_Up);
        return l->currentItem() && l->currentItem()->text() == text;
    }
    // A picture of the main window as it is now, when pictures are asked for.
    void shot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("VELTRANE_ROUTE_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QApplication::processEvents();
        main->grab().save(QDir(folder).filePath(name + ".png"));
    }

    MainWindow* main = nullptr;
};

}
using route::DayRouteTest;
using route::focus;
using route::focusName;

// 立项审批: the highlighted 审批 cell opens the sheet, the opinion is typed and 同意 pressed;
// 项目确认: the approved project's 撤销工程 cell opens 工程撤销处理, which names the project it
// cancels, and its 确定 cancels that one.
TEST_F(DayRouteTest, AProjectApprovedOnItsSheetIsCancelledOnAPaneThatNamesIt)
{
    const QString number = "LH-02(2026)-00000032", name = "北门绿篱修剪补植";
    auto* a = openWindow<ProjectApprovalWindow>("立项审批");
    ASSERT_NE(a, nullptr);
    FlexGrid* pending = a->pendingList->grid;
    ASSERT_TRUE(tabTo(pending)) << "Tab never reached the list";
    ASSERT_TRUE(arrowToRow(pending, 2, number));
    ASSERT_TRUE(arrowToCol(pending, 9));
    key(Qt::Key_Return);
    ASSERT_TRUE(a->sheet->isVisible());
    EXPECT_EQ(a->sheet->numberLabel->text(), "工程编号【" + number + "】");
    ASSERT_TRUE(tabTo(a->sheet->opinionBox)) << focusName();
    key(Qt::Key_A, Qt::ControlModifier);
    typeText("同意，春季补植");
    ASSERT_TRUE(tabTo(a->sheet->agreeButton)) << focusName();
    shot("d1-approval-sheet");
    key(Qt::Key_Return);
    EXPECT_FALSE(a->sheet->isVisible());
    EXPECT_EQ(gConn.scalar("SELECT 审批通过 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number}).toInt(), 1);
    EXPECT_EQ(gConn.scalar("SELECT 审批意见 FROM 零星工程审批表 WHERE 编号 = ? AND 序 = 1", {number}).toString(), "同意，春季补植");
    EXPECT_EQ(focus(), pending) << "the keys are back on the list";
    closeForm(a);

    auto* c = openWindow<ProjectConfirmationWindow>("项目确认");
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(tabTo(c->categoryBox)) << focusName();
    key(Qt::Key_F4);
    ASSERT_EQ(focus(), c->categoryList);
    ASSERT_TRUE(arrowToEntry(c->categoryList, "绿化改造"));
    key(Qt::Key_Return);
    FlexGrid* waiting = c->lists[int(confirmation::ListState::Waiting)]->grid;
    ASSERT_TRUE(waiting->isVisible());
    ASSERT_TRUE(tabTo(waiting)) << focusName();
    ASSERT_TRUE(arrowToRow(waiting, 2, number));
    ASSERT_TRUE(arrowToCol(waiting, 10));
    key(Qt::Key_Return);
    ASSERT_TRUE(c->cancelPane->isVisible());
    // The pane shows whose cancellation it is.
    EXPECT_EQ(c->cancelNumberLabel->text(), number);
    EXPECT_EQ(c->cancelNameLabel->text(), name);
    EXPECT_TRUE(c->cancelNumberLabel->isVisible() && c->cancelNameLabel->isVisible());
    EXPECT_TRUE(c->cancelPane->rect().contains(c->cancelNameLabel->geometry())) << "the name is cut off";
    ASSERT_EQ(focus(), c->reasonBox);
    typeText("业委会决定明年再做");
    ASSERT_TRUE(tabTo(c->cancelOkButton)) << focusName();
    shot("d2-cancel-pane");
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    key(Qt::Key_Return);
    EXPECT_EQ(dialogs->texts(), QStringList({"确认要撤销工程“" + number + "”吗？", "工程撤销完成"}));
    EXPECT_FALSE(c->cancelPane->isVisible());
    const RecordSet rs = gConn.query("SELECT 工程撤销原因, 工程撤销人 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number});
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "工程撤销原因"), "业委会决定明年再做");
    EXPECT_EQ(rs.text(0, "工程撤销人"), "0101");
    closeForm(c);
}

// 项目确认 → 工程确认单: two shares entered by the keys (F4 on a new line's 渠道名称 opens the
// channels on the first, not on the channel of the line before), saved; the one the keys then
// mark is named by 删除渠道's question and deleted, and the save gives the budget to the other.
TEST_F(DayRouteTest, AShareIsDeletedAfterASaveByTheKeys)
{
    const QString number = "GG-01(2026)-00000010";
    auto* c = openWindow<ProjectConfirmationWindow>("项目确认");
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(tabTo(c->categoryBox)) << focusName();
    key(Qt::Key_F4);
    ASSERT_EQ(focus(), c->categoryList);
    ASSERT_TRUE(arrowToEntry(c->categoryList, "公共设施维修"));
    key(Qt::Key_Return);
    FlexGrid* waiting = c->lists[int(confirmation::ListState::Waiting)]->grid;
    ASSERT_TRUE(tabTo(waiting)) << focusName();
    ASSERT_TRUE(arrowToRow(waiting, 2, number));
    ASSERT_TRUE(arrowToCol(waiting, 9));
    key(Qt::Key_Return);
    confirmation::ConfirmationSheet* s = c->sheet;
    ASSERT_TRUE(s->isVisible());
    ASSERT_TRUE(tabTo(s->funderBox)) << focusName();
    typeText("翠湖花园业主委员会");
    ASSERT_TRUE(tabTo(s->budgetBox)) << focusName();
    key(Qt::Key_A, Qt::ControlModifier);
    typeText("10000");

    confirmation::SharesPanel* shares = s->shares;
    FlexGrid* g = shares->grid;
    const struct {
        QString channel;
        int col;   // 2: made a fixed amount, then typed; 3: a percentage typed
        QString typed;
    } lines[] = {{"专项维修资金", 2, "3000"}, {"公司自有资金", 3, "100"}};
    for (const auto& l : lines) {
        SCOPED_TRACE(l.channel.toStdString());
        ASSERT_TRUE(tabTo(shares->addButton)) << focusName();
        key(Qt::Key_Return);
        const int row = g->Rows() - 1;
        ASSERT_TRUE(tabTo(g)) << focusName();
        ASSERT_EQ(g->Row(), row);
        ASSERT_TRUE(arrowToCol(g, 1));
        key(Qt::Key_F4);
        ASSERT_EQ(focus(), shares->channelList) << focusName();
        // An empty cell opens the list on its first channel, never on another line's.
        EXPECT_EQ(shares->channelList->currentRow(), 0);
        EXPECT_EQ(shares->channelList->selectedItems(), QList<QListWidgetItem*>({shares->channelList->item(0)}));
        shot("e1-channels-row" + QString::number(row));
        ASSERT_TRUE(arrowToEntry(shares->channelList, l.channel));
        key(Qt::Key_Return);
        ASSERT_EQ(g->TextMatrix(row, 1), l.channel);
        ASSERT_EQ(focus(), g) << focusName();
        ASSERT_TRUE(arrowToCol(g, l.col));
        key(Qt::Key_Return);
        ASSERT_EQ(focus(), shares->cellBox) << focusName();
        typeText(l.typed);
        key(Qt::Key_Return);
    }
    ASSERT_EQ(g->TextMatrix(1, 4), "3000.00");
    ASSERT_EQ(g->TextMatrix(2, 4), "7000.00");
    ASSERT_TRUE(tabTo(s->saveButton)) << focusName();
    dialogs->clear();
    key(Qt::Key_Return);
    ASSERT_EQ(dialogs->texts(), QStringList({"保存完成"}));
    const QString sheet = gConn.scalar("SELECT 编号 FROM 零星工程确认单 WHERE 工程编号 = ?", {number}).toString();
    const auto stored = [&] {
        QStringList out;
        const RecordSet rs = gConn.query("SELECT 资金, 金额 FROM 零星工程资金 WHERE 确认单编号 = ? ORDER BY ID", {sheet});
        for (int i = 0; i < rs.count(); ++i)
            out << rs.text(i, "资金") + " " + QString::number(rs.toDouble(i, "金额"), 'f', 2);
        return out;
    };
    ASSERT_EQ(stored(), QStringList({"专项维修资金 3000.00", "公司自有资金 7000.00"}));

    // The keys mark 专项维修资金; 删除渠道 names it and deletes it.
    ASSERT_TRUE(tabTo(g)) << focusName();
    ASSERT_TRUE(arrowToRow(g, 1, "专项维修资金"));
    ASSERT_TRUE(tabTo(shares->deleteButton)) << focusName();
    shot("e2-share-marked");
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    key(Qt::Key_Return);
    EXPECT_EQ(dialogs->texts(), QStringList({"确定要删除资金渠道“专项维修资金”吗？"}));
    ASSERT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->TextMatrix(1, 1), "公司自有资金");
    EXPECT_EQ(focus(), g) << "the focus stays off 删除渠道";
    ASSERT_TRUE(tabTo(s->saveButton)) << focusName();
    dialogs->clear();
    key(Qt::Key_Return);
    EXPECT_EQ(dialogs->texts(), QStringList({"保存完成"}));
    EXPECT_EQ(stored(), QStringList({"公司自有资金 10000.00"}));
    closeForm(c);
}

// 事务处理 → 巡查标签生成: a project opened by Enter, the command reached by Tab; the label's
// item picked from its tree by F4, the arrows and Enter; 预览, 确定, 打印 and 新增 each reached by Tab
// and pressed by Enter.
TEST_F(DayRouteTest, AnInspectionLabelTakesItsItemFromTheTreeAndEachButtonWorksByEnter)
{
    const QString number = "GG-01(2026)-00000021";
    auto* t = openWindow<TransactionWindow>("事务处理");
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(tabTo(t->projectGrid)) << focusName();
    ASSERT_TRUE(arrowToRow(t->projectGrid, 2, number));
    key(Qt::Key_Return);
    ASSERT_TRUE(t->panel->isVisible());
    QPushButton* command = t->panel->commandButton("巡查标签生成");
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(tabTo(command)) << focusName();
    key(Qt::Key_Return);
    auto* p = qobject_cast<transactions::LabelsPage*>(t->panel->page("巡查标签生成"));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->isVisible());

    ASSERT_TRUE(tabTo(p->titleBox)) << focusName();
    typeText("电梯厅巡查");
    ASSERT_TRUE(tabTo(p->itemGrid)) << focusName();
    ASSERT_TRUE(arrowToCol(p->itemGrid, 1));
    key(Qt::Key_F4);
    ASSERT_TRUE(p->itemTree->isVisible());
    ASSERT_EQ(focus(), p->itemTree) << focusName();
    // Down through the groups, Right opening each, until the item.
    const auto at = [p] { return p->itemTree->currentItem() ? p->itemTree->currentItem()->text(0) : QString(); };
    for (int i = 0; i < 20 && !at().startsWith("GGZJ-000001"); ++i)
        key(p->itemTree->currentItem() && p->itemTree->currentItem()->childCount() && !p->itemTree->currentItem()->isExpanded()
                ? Qt::Key_Right
                : Qt::Key_Down);
    ASSERT_TRUE(at().startsWith("GGZJ-000001")) << at().toStdString();
    shot("c1-item-tree");
    key(Qt::Key_Return);
    EXPECT_FALSE(p->itemTree->isVisible());
    EXPECT_EQ(p->itemGrid->TextMatrix(1, 1), "GGZJ-000001");
    EXPECT_EQ(p->itemGrid->TextMatrix(1, 2), "隐蔽工程验收");
    EXPECT_EQ(focus(), p->itemGrid) << focusName();

    ASSERT_TRUE(tabTo(p->previewButton)) << focusName();
    key(Qt::Key_Return);
    EXPECT_FALSE(p->previewSymbol->pixmap().isNull());
    ASSERT_TRUE(tabTo(p->storeButton)) << focusName();
    key(Qt::Key_Return);
    EXPECT_EQ(gConn.scalar("SELECT 项目 FROM 零星工程二维码标签 WHERE 工程编号 = ? AND 标题 = ?", {number, "电梯厅巡查"}).toString(),
              "GGZJ-000001|隐蔽工程验收\r\n|\r\n");
    EXPECT_EQ(p->labelList->TextMatrix(p->labelList->Rows() - 1, 2), "电梯厅巡查");
    ASSERT_TRUE(tabTo(p->printButton)) << focusName();
    key(Qt::Key_Return);
    EXPECT_TRUE(QFileInfo(p->lastPrintFile()).size() > 0) << p->lastPrintFile().toStdString();
    shot("c2-label-stored-printed");
    ASSERT_TRUE(tabTo(p->newButton)) << focusName();
    key(Qt::Key_Return);
    EXPECT_TRUE(p->titleBox->text().isEmpty());
    EXPECT_EQ(focus(), p->titleBox);
    closeForm(t);
}

// 保养计划管理: next month's plan found by the keys (月度计划 by an arrow, its year typed, its
// month by the arrows, 查询 by Enter) and submitted by 提交审批; 保养计划审批: the plan chosen in the
// inbox by the keys, an opinion typed and 同意 pressed by Enter.
TEST_F(DayRouteTest, AMonthlyPlanIsSubmittedAndApprovedByTheKeys)
{
    const RecordSet plan = gConn.query("SELECT 计划编号, 年月 FROM 设备年度维护计划 WHERE Serial_number = 6");
    ASSERT_EQ(plan.count(), 1);
    const QString number = plan.text(0, "计划编号"), month = plan.text(0, "年月");   // "2027年1月"
    auto* w = openWindow<PlanWindow>("保养计划管理");
    ASSERT_NE(w, nullptr);
    // 部门 by its list: F4, Down, Enter.
    ASSERT_TRUE(tabTo(w->departmentBox)) << focusName();
    key(Qt::Key_F4);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(w->departmentBox->currentText().contains("工程部")) << w->departmentBox->currentText().toStdString();
    if (w->listPanel->isVisible())
        key(Qt::Key_Escape);
    ASSERT_TRUE(tabTo(w->yearlyOption)) << focusName();
    key(Qt::Key_Right);
    ASSERT_TRUE(w->monthlyOption->isChecked());
    ASSERT_TRUE(tabTo(w->yearBox)) << focusName();
    key(Qt::Key_A, Qt::ControlModifier);
    typeText(month.section("年", 0, 0));
    ASSERT_TRUE(tabTo(w->monthBox)) << focusName();
    const QString wanted = month.section("年", 1);
    for (int i = 0; i < 12 && w->monthBox->currentText() != wanted; ++i)
        key(w->monthBox->currentIndex() < w->monthBox->findText(wanted) ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(w->monthBox->currentText(), wanted);
    ASSERT_TRUE(tabTo(w->queryButton)) << focusName();
    key(Qt::Key_Return);
    ASSERT_TRUE(w->planLabel->text().contains(number)) << w->planLabel->text().toStdString();
    ASSERT_GT(w->lineGrid->Rows(), 1);
    ASSERT_TRUE(tabTo(w->submitButton)) << focusName();
    shot("a1-plan-shown");
    dialogs->clear();
    key(Qt::Key_Return);
    EXPECT_EQ(dialogs->texts(), QStringList({"提交成功"}));
    EXPECT_EQ(w->statusLabel->text(), "状态：审批中");
    EXPECT_FALSE(gConn.query("SELECT 提交日期 FROM 设备年度维护计划 WHERE 计划编号 = ?", {number}).isNull(0, "提交日期"));
    closeForm(w);

    auto* inbox = openWindow<ApprovalInboxWindow>("保养计划审批");
    ASSERT_NE(inbox, nullptr);
    ASSERT_TRUE(tabTo(inbox->inboxList)) << focusName();
    for (int i = 0; i <= inbox->inboxList->count() && !inbox->summaryLabel->text().contains(number); ++i)
        key(Qt::Key_Down);
    ASSERT_TRUE(inbox->summaryLabel->text().contains(number)) << inbox->summaryLabel->text().toStdString();
    ASSERT_TRUE(inbox->inboxList->currentItem() && inbox->inboxList->currentItem()->text().endsWith(number))
        << "the plan shown is the entry highlighted";
    ASSERT_TRUE(tabTo(inbox->opinionBox)) << focusName();
    typeText("同意，按计划执行");
    ASSERT_TRUE(tabTo(inbox->agreeButton)) << focusName();
    shot("a2-plan-approval");
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    key(Qt::Key_Return);
    const RecordSet step = gConn.query("SELECT 姓名, 审批意见, 同意 FROM 设备养护计划审批 WHERE 计划编号 = ? AND 环节 = 1", {number});
    ASSERT_EQ(step.count(), 1);
    EXPECT_EQ(step.text(0, "姓名"), "王建国");
    EXPECT_EQ(step.text(0, "审批意见"), "同意，按计划执行");
    EXPECT_EQ(step.text(0, "同意"), "1");
    closeForm(inbox);
}

// 台帐管理: a pump reached in the equipment tree by the arrows, 报废 by Enter, its date kept, 确定
// and 是; then its 设备二维码 printed by Enter and the panel put away by Esc.
TEST_F(DayRouteTest, AnEquipmentIsScrappedAndItsLabelPrintedByTheKeys)
{
    auto* w = openWindow<EquipmentLedgerWindow>("台帐管理");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tabTo(w->equipmentTree)) << focusName();
    TreeView* tree = w->equipmentTree;
    // Down through the categories, Right opening each, until the pump.
    for (int i = 0; i < 80 && tree->selectedKey() != "SSB-002"; ++i) {
        QTreeWidgetItem* at = tree->currentItem();
        key(at && at->childCount() && !at->isExpanded() ? Qt::Key_Right : Qt::Key_Down);
    }
    ASSERT_EQ(tree->selectedKey(), "SSB-002");
    ASSERT_TRUE(tabTo(w->scrapButton)) << focusName();
    key(Qt::Key_Return);
    ASSERT_TRUE(w->scrapPanel->isVisible());
    ASSERT_TRUE(w->scrapPanel->isAncestorOf(focus())) << focusName();
    ASSERT_TRUE(tabTo(w->scrapOkButton)) << focusName();
    shot("b1-scrap-panel");
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    key(Qt::Key_Return);
    const QString today = w->scrapDateEdit->date().toString("yyyy-MM-dd");
    EXPECT_EQ(dialogs->texts().value(0), "确认在" + today + "起报废 SB-002 2号生活水泵 设备？");
    EXPECT_FALSE(w->scrapPanel->isVisible());
    const RecordSet rs = gConn.query("SELECT 设备状态, 报废日期 FROM 设备 WHERE 编号 = 'SB-002'");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "设备状态"), "报废");
    EXPECT_EQ(rs.dateTime(0, "报废日期").date(), w->scrapDateEdit->date());
    EXPECT_EQ(tree->node("SSB-002")->foreground(0).color(), QColor(Qt::red)) << "shown as scrapped";

    ASSERT_TRUE(tabTo(w->labelButton)) << focusName();
    key(Qt::Key_Return);
    ASSERT_TRUE(w->labelPanel->isVisible());
    ASSERT_TRUE(tabTo(w->printLabelButton)) << focusName();
    key(Qt::Key_Return);
    EXPECT_TRUE(QFileInfo(w->lastPrintFile()).size() > 0) << w->lastPrintFile().toStdString();
    shot("b2-label-printed");
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->labelPanel->isVisible());
    EXPECT_EQ(focus(), w->labelButton) << focusName();
    closeForm(w);
}

namespace route {
// The text of a .docx as a reader outside the program takes it: the words of its document part.
QString wordsOf(const QString& path)
{
    QProcess unzip;
    unzip.start("unzip", {"-p", path, "word/document.xml"});
    if (!unzip.waitForFinished(20000) || unzip.exitCode() != 0)
        return {};
    return QString::fromUtf8(unzip.readAllStandardOutput()).remove(QRegularExpression("<[^>]*>"));
}
}

// A project whose name fills its column: 开工通知单's 签发 and 施工管理记录 → 异常处置 → 出具整改通知书,
// each by the keys with its template chosen by 浏览, write two files side by side, each named
// with its own word and read back by an outside reader with the project's name in it.
TEST_F(DayRouteTest, ALongNamedProjectsStartAndRectificationNoticesAreWrittenSideBySide)
{
    const QString number = gConn.scalar("SELECT MIN(立项编号) FROM 零星工程立项记录 WHERE 确认 = 1 AND 施工单位 IS NOT NULL"
                                        " AND 开工单生成日期 IS NULL AND 对应管理处 = '01'").toString();
    ASSERT_FALSE(number.isEmpty());
    const QString name = "翠湖花园外墙" + QString(192, QChar(0x4FEE)) + "𠮷补";
    ASSERT_EQ(name.toUcs4().size(), 200);
    gConn.execute("UPDATE 零星工程立项记录 SET 工程名称 = ? WHERE 立项编号 = ?", {name, number});
    gConn.execute("INSERT INTO 检查记录 (分类标识, 类别标识, 内容编号, 内容名称, 检查情况, 检查人, 检查时间)"
                  " VALUES ('工程项目', ?, 'AQ001', '施工围挡', '北侧围挡缺失约五米', '张伟', '2026-12-12 15:00:00')",
                  {number});
    QTemporaryDir templates;
    const auto writeTemplate = [&](const QString& file, const QString& word) {
        const QString path = templates.filePath(file);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(docx::Builder().paragraph(word).paragraph("{工程名称}（{工程编号}）").bytes());
        return path;
    };
    const QString startTemplate = writeTemplate("开工模板.docx", "开工通知书");
    const QString rectifyTemplate = writeTemplate("整改模板.docx", "整改通知书");

    auto* t = openWindow<TransactionWindow>("事务处理");
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(tabTo(t->projectGrid)) << focusName();
    ASSERT_TRUE(arrowToRow(t->projectGrid, 2, number));
    key(Qt::Key_Return);
    ASSERT_TRUE(t->panel->isVisible());
    // 开工通知单: the template by 浏览 (not kept in the list), then 签发.
    ASSERT_TRUE(tabTo(t->panel->commandButton("开工通知单"))) << focusName();
    key(Qt::Key_Return);
    auto* n = qobject_cast<transactions::StartNoticePage*>(t->panel->page("开工通知单"));
    ASSERT_TRUE(n && n->isVisible());
    ASSERT_TRUE(tabTo(n->browseButton)) << focusName();
    dialogs->openNames.enqueue(startTemplate);
    dialogs->answers.enqueue(vbNo);
    key(Qt::Key_Return);
    ASSERT_EQ(n->templateBox->text(), startTemplate);
    ASSERT_TRUE(tabTo(n->issueButton)) << focusName();
    dialogs->clear();
    key(Qt::Key_Return);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(" | ").toStdString();
    const QString startFile = gConn.scalar("SELECT 名称 FROM 零星工程开工通知 WHERE 工程编号 = ?", {number}).toString();
    shot("f1-start-notice");

    // 施工管理记录: the result reached by the arrows, 异常处置, the notice's template and content, 保存/打印.
    ASSERT_TRUE(tabTo(t->panel->commandButton("施工管理记录"))) << focusName();
    key(Qt::Key_Return);
    auto* p = qobject_cast<transactions::InspectionPage*>(t->panel->page("施工管理记录"));
    ASSERT_TRUE(p && p->isVisible());
    ASSERT_TRUE(tabTo(p->resultGrid)) << focusName();
    ASSERT_TRUE(arrowToRow(p->resultGrid, 2, "AQ001 施工围挡")) << p->resultGrid->TextMatrix(p->resultGrid->Row(), 2).toStdString();
    ASSERT_TRUE(arrowToCol(p->resultGrid, 5));   // 详细
    key(Qt::Key_Return);
    ASSERT_TRUE(p->detailFrame->isVisible());
    ASSERT_TRUE(tabTo(p->handleButton)) << focusName();
    key(Qt::Key_Return);
    ASSERT_TRUE(p->abnormal->isVisible());
    ASSERT_TRUE(p->abnormal->modeButtons[0]->isChecked());
    ASSERT_TRUE(tabTo(p->abnormal->browseButton)) << focusName();
    dialogs->openNames.enqueue(rectifyTemplate);
    dialogs->answers.enqueue(vbNo);
    key(Qt::Key_Return);
    ASSERT_EQ(p->abnormal->templateBox->text(), rectifyTemplate);
    ASSERT_TRUE(tabTo(p->abnormal->contentBox)) << focusName();
    typeText("北侧围挡限三日内补齐。");
    ASSERT_TRUE(tabTo(p->abnormal->saveNoticeButton)) << focusName();
    shot("f2-rectification");
    dialogs->clear();
    key(Qt::Key_Return);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(" | ").toStdString();
    const QString noticeFile = gConn.scalar("SELECT 记录文件名 FROM 零星工程其他记录 WHERE 工程编号 = ?", {number}).toString();

    const struct {
        QString stored, word;
    } files[] = {{startFile, "开工通知书"}, {noticeFile, "整改通知书"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.word.toStdString());
        EXPECT_TRUE(f.stored.endsWith(f.word + ".docx")) << f.stored.toStdString();
        EXPECT_LE(QFile::encodeName(f.stored).size(), 255);
        const QString path = QDir(AppPath()).filePath(f.stored);
        const QString words = route::wordsOf(path);
        EXPECT_TRUE(words.contains(f.word)) << path.toStdString();
        EXPECT_TRUE(words.contains(name + "（" + number + "）")) << "not its own project's document";
    }
    EXPECT_NE(startFile, noticeFile);
    closeForm(t);
}
