// The record pages as the engineering manager reaches them: the transactions window from the
// menu, a demo project opened from the list, the page chosen from the panel's commands.
#include "platform/forms.h"
#include "projects/transactions/transaction_abnormal_panel.h"
#include "projects/transactions/transaction_inspection_page.h"
#include "projects/transactions/transaction_labels_page.h"
#include "projects/transactions/transaction_layout_pages.h"
#include "projects/transactions/transaction_ledger_page.h"
#include "projects/transactions/transaction_notice_page.h"
#include "projects/transactions/transaction_other_records_panel.h"
#include "projects/transactions/transaction_panel.h"
#include "projects/transactions/transaction_window.h"
#include "../transaction_records_support.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

using namespace transactions;

namespace {

// Fixture for the record pages. SetUp leaves one transactions window open on the demo data, and
// choose() takes a test from a project number and a command caption to the typed page. The tests
// then work on that page's own widgets and check the grids or the database.
class RecordsWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use w
        // without a null check of their own.
        ASSERT_TRUE(Menu::open("事务处理"));
        w = dynamic_cast<TransactionWindow*>(Forms::find(typeid(TransactionWindow)));
        ASSERT_NE(w, nullptr);
        w->resize(1600, 1000);
        w->show();
        // Lets the pending show and resize events run first, because later clicks are aimed at
        // positions computed from the laid-out widgets, such as tabRect in clickTab.
        QApplication::processEvents();
    }
    // Opens the project through its "事务处理" cell, then the command's page.
    template <class Page>
    Page* choose(const QString& number, const QString& command)
    {
        // Column 2 holds the project number and column 10 the cell that opens it. Row 0 is the
        // header, so a result of 0 or less counts as not found.
        const int row = gridRowOf(w->projectGrid, 2, number);
        // EXPECT plus an explicit return is used because ASSERT macros only compile in functions
        // returning void. The caller must therefore check the result for null before using it.
        EXPECT_GT(row, 0) << number.toStdString();
        if (row <= 0)
            return nullptr;
        ui::clickCell(w->projectGrid, row, 10);
        QPushButton* button = w->panel->commandButton(command);
        EXPECT_NE(button, nullptr) << command.toStdString();
        if (!button)
            return nullptr;
        ui::press(button);
        // The cast gives null when the command leads to a page of another class. A page that
        // exists but is hidden fails the check yet is still returned.
        auto* page = dynamic_cast<Page*>(w->panel->page(command));
        EXPECT_TRUE(page && page->isVisible()) << command.toStdString();
        return page;
    }
    // Brings a tab of 施工管理记录 to the front with a click on its caption.
    static void clickTab(InspectionPage* p, int index)
    {
        // tabRect is in the tab bar's own coordinates, so the click must go to the bar, not to the
        // tab widget.
        QTabBar* bar = p->tabs->tabBar();
        ui::mouseClick(bar, bar->tabRect(index).center());
    }
    static QStringList headers(FlexGrid* g)
    {
        QStringList out;
        for (int c = 0; c < g->Cols(); ++c)
            out << g->TextMatrix(0, c);
        return out;
    }
    TransactionWindow* w = nullptr;
};

TEST_F(RecordsWindowTest, EveryRecordPageIsAPanelCommandShowingTheOpenProject)
{
    auto* ledger = choose<LedgerPage>("GG-01(2026)-00000021", "应收及分摊到账处理");
    ASSERT_NE(ledger, nullptr);
    // The header row and two ledger lines, one shared and one not.
    ASSERT_EQ(ledger->ledgerGrid->Rows(), 3);
    const int shared = gridRowOf(ledger->ledgerGrid, 1, "专项维修资金");
    ASSERT_GT(shared, 0);
    EXPECT_EQ(ledger->ledgerGrid->TextMatrix(shared, 4), "2500.50");
    EXPECT_EQ(ledger->ledgerGrid->TextMatrix(gridRowOf(ledger->ledgerGrid, 1, "业主共有资金"), 4), "10000.00");
    ui::clickCell(ledger->ledgerGrid, shared, 3);
    ui::press(ledger->saveButton);
    // The amount is compared in whole cents, which avoids comparing floating-point sums: 2500.50
    // becomes 250050. The 10000.00 line must stay outside the 是否分摊 = 1 filter, or the sum would be
    // 1250050.
    EXPECT_EQ(gConn.scalar("SELECT ROUND(SUM(金额) * 100) FROM 零星工程应收应分摊台账 WHERE 工程项目编号 = 'GG-01(2026)-00000021' "
                           "AND 是否分摊 = 1")
                  .toLongLong(),
              250050);

    // The next project is opened from the same window without closing the panel first, so this
    // also covers switching projects and commands.
    auto* notice = choose<StartNoticePage>("FW-01(2026)-00000023", "开工通知单");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->numberLabel->text(), "通知单编号：KT-(2026)00000001");
    EXPECT_TRUE(notice->receiptFrame->isVisible()) << "the demo notice is issued";
    EXPECT_EQ(notice->projectNameBox->text(), "5幢外墙裂缝修补");

    auto* labels = choose<LabelsPage>("LH-01(2026)-00000024", "巡查标签生成");
    ASSERT_NE(labels, nullptr);
    ASSERT_EQ(labels->labelList->Rows(), 2);
    ui::clickCell(labels->labelList, 1, 2);
    EXPECT_EQ(labels->titleBox->text(), "北区绿篱补植巡查");
    EXPECT_EQ(labels->itemGrid->TextMatrix(2, 1), "AQ001");

    // The abnormal result of the started project is handled with a stop-work order.
    auto* inspection = choose<InspectionPage>("LH-01(2026)-00000024", "施工管理记录");
    ASSERT_NE(inspection, nullptr);
    const int abnormal = gridRowOf(inspection->resultGrid, 2, "AQ001 施工围挡");
    // The row index is reused after the save to read column 4, so the result has to keep its place
    // in the grid.
    ASSERT_EQ(abnormal, 1) << "newest first";
    ui::clickCell(inspection->resultGrid, abnormal, 5);
    ui::press(inspection->handleButton);
    AbnormalPanel* a = inspection->abnormal;
    ui::mouseClick(a->modeButtons[1], a->modeButtons[1]->rect().center());
    ui::replaceText(a->contentBox, "补齐围挡前停止作业");
    ui::press(a->saveNoticeButton);
    EXPECT_EQ(inspection->resultGrid->TextMatrix(abnormal, 4), "有处理");
    // Read from the database as well, since the grid text alone would not prove that the chosen
    // mode was stored.
    EXPECT_EQ(gConn.scalar("SELECT 异常处理方式 FROM 检查记录 WHERE 类别标识 = 'LH-01(2026)-00000024' AND 内容编号 = 'AQ001'").toString(),
              "责令停工整顿");
}

// 施工管理记录 lays out its four tabs: 巡检情况 and 其他记录 at work, 预算调整 and 工程验收 laid
// out only, their buttons disabled.
TEST_F(RecordsWindowTest, TheRecordsPageHasItsFourTabsInOrder)
{
    auto* p = choose<InspectionPage>("LH-01(2026)-00000024", "施工管理记录");
    ASSERT_NE(p, nullptr);
    QStringList captions;
    for (int i = 0; i < p->tabs->count(); ++i)
        captions << p->tabs->tabText(i);
    // Fatal on a mismatch, because the steps below address the tabs by index: 1 and 2 in the
    // table, then 3 and 0.
    ASSERT_EQ(captions, QStringList({"巡检情况", "预算调整", "工程验收", "其他记录"}));
    EXPECT_TRUE(p->resultGrid->isVisible()) << "巡检情况 in front";

    struct LaidOut {
        int tab;
        QStringList headers, buttons;
    } laidOut[] = {
        {1, {"序", "调整日期", "追加渠道", "追加金额", "签章人", "附件", "附件操作"}, {"新调整", "保存"}},
        {2, {"序", "验收日期", "验收项目", "合格", "验收人", "附件", "附件操作"}, {"新记录", "保存"}},
    };
    for (const LaidOut& l : laidOut) {
        SCOPED_TRACE(l.tab);
        clickTab(p, l.tab);
        // Both tabs share one class, so the captions and headers in the table are what tell them
        // apart.
        auto* tab = qobject_cast<LaidOutRecordsTab*>(p->tabs->currentWidget());
        ASSERT_NE(tab, nullptr);
        EXPECT_TRUE(tab->grid->isVisible());
        EXPECT_EQ(headers(tab->grid), l.headers);
        // One row is the header alone.
        EXPECT_EQ(tab->grid->Rows(), 1) << "nothing is loaded";
        QStringList buttons;
        for (QPushButton* b : tab->buttons) {
            buttons << b->text();
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        }
        // Comparing the whole list after the loop checks the number and order of the buttons too,
        // and fails if the tab has none.
        EXPECT_EQ(buttons, l.buttons);
    }

    // The working tabs work behind their new places: a new other record, the inspections refreshed.
    clickTab(p, 3);
    OtherRecordsPanel* records = p->otherRecords;
    ASSERT_TRUE(records->isVisible());
    // Counted beforehand so that the check does not depend on how many records the demo holds.
    const int rows = records->recordGrid->Rows();
    ui::press(records->newButton);
    EXPECT_EQ(records->recordGrid->Rows(), rows + 1);
    clickTab(p, 0);
    ASSERT_TRUE(p->resultGrid->isVisible());
    ui::press(p->refreshButton);
    EXPECT_EQ(p->resultGrid->TextMatrix(1, 2), "AQ001 施工围挡");
    // The new record is still not saved: closing the window asks before it is given up.
    dialogs->answers.enqueue(vbYes);
    // The answer has to be queued before this call, since the question is asked while the window
    // unloads.
    w->Unload();
    EXPECT_TRUE(dialogs->saw("新记录还没有保存，放弃它吗？")) << dialogs->texts().join('\n').toStdString();
}

}
