// A message or a question raised by a child window, answered in the program's own box: the window
// that raised it stays the active one, in front, with the keys, whatever it hid or greyed after the
// answer, and however many windows were opened before it.
#include "child_windows.h"
#include "support/stored_rows.h"
#include "day_states.h"
#include "app/connection.h"
#include "equipment/ledger_window.h"
#include "platform/flexgrid.h"
#include "platform/treeview.h"
#include "projects/application_lists.h"
#include "projects/approval/approval_sheet.h"
#include "projects/approval/approval_window.h"
#include "projects/confirmation/confirmation_window.h"
#include "repair/reception/reception_window.h"
#include "repair/settings/settings_labour_prices.h"
#include "projects/transactions/transaction_window.h"
#include "projects/transactions/transaction_panel.h"
#include <QTabWidget>
#include <functional>
#include "repair/text_box.h"
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using children::ShownBoxes;

class ManagerChildWindowsTest : public children::ManagerChildWindowsTest {
protected:
    // Until the boxes opened meanwhile are answered and what they left behind has happened.
    static void answered()
    {
        EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000)) << "a box left open";
        settle();
    }

    // Reception, opened, with a new request begun by its button and 李四 typed as the caller.
    ReceptionWindow* withANewRequest()
    {
        auto* reception = form<ReceptionWindow>("报修接待及派工");
        QPushButton* newRequest = nullptr;
        if (reception)
            for (QPushButton* b : reception->findChildren<QPushButton*>())
                if (b->text() == "新报修" && b->isVisible() && b->isEnabled())
                    newRequest = b;
        if (!newRequest) {
            ADD_FAILURE() << "no 新报修 to press";
            return nullptr;
        }
        ui::press(newRequest);
        settle();
        reception->requestPanel->requesterBox->setFocus();
        ui::type(QApplication::focusWidget(), "李四");
        return reception;
    }
};

}

// 台帐管理 restored beside the maximised reception: 报废's panel, 确定 and 是; the panel goes and
// the ledger keeps the front and the keys.
TEST_F(ManagerChildWindowsTest, TheLedgerKeepsTheFrontAfterTheScrapQuestion)
{
    open("报修接待及派工");
    QMdiSubWindow* sub = open("台帐管理");
    auto* ledger = form<EquipmentLedgerWindow>("台帐管理");
    ASSERT_TRUE(sub && ledger);
    if (sub->isMaximized())
        sub->showNormal();
    settle();
    ASSERT_TRUE(tabTo(ledger->equipmentTree)) << children::named(QApplication::focusWidget()).toStdString();
    TreeView* tree = ledger->equipmentTree;
    for (int i = 0; i < 80 && tree->selectedKey() != "SSB-002"; ++i) {
        QTreeWidgetItem* at = tree->currentItem();
        key(at && at->childCount() && !at->isExpanded() ? Qt::Key_Right : Qt::Key_Down);
    }
    ASSERT_EQ(tree->selectedKey(), "SSB-002");
    ASSERT_TRUE(tabTo(ledger->scrapButton));
    key(Qt::Key_Return);
    ASSERT_TRUE(ledger->scrapPanel->isVisible());
    ASSERT_TRUE(tabTo(ledger->scrapOkButton));
    {
        ShownBoxes boxes(dialogs, {vbYes});
        key(Qt::Key_Return);
        answered();
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].endsWith("起报废 SB-002 2号生活水泵 设备？")) << boxes.texts[0].toStdString();
        EXPECT_EQ(boxes.frontAsAsked, QStringList{sub->windowTitle()});
    }
    EXPECT_EQ(gConn.scalar("SELECT 设备状态 FROM 设备 WHERE 编号 = 'SB-002'").toString(), "报废");
    EXPECT_FALSE(ledger->scrapPanel->isVisible());
    expectWorkingIn(sub, "after 是 to the scrap question");
}

// 项目确认 after reception: a project approved in 立项审批, then cancelled on its pane; after
// "工程撤销完成" the pane goes and 项目确认 keeps the front and the keys.
TEST_F(ManagerChildWindowsTest, TheConfirmationKeepsTheFrontAfterItsCancellationIsTold)
{
    const QString number = "LH-02(2026)-00000032";
    open("报修接待及派工");
    QMdiSubWindow* approvalSub = open("立项审批");
    auto* a = form<ProjectApprovalWindow>("立项审批");
    ASSERT_TRUE(approvalSub && a);
    FlexGrid* pending = a->pendingList->grid;
    ASSERT_TRUE(tabTo(pending));
    ASSERT_TRUE(day::arrowToRow(pending, 2, number));
    ASSERT_TRUE(day::arrowToCol(pending, 9));
    key(Qt::Key_Return);
    ASSERT_TRUE(a->sheet->isVisible());
    ASSERT_TRUE(tabTo(a->sheet->opinionBox));
    ui::type(QApplication::focusWidget(), "同意");
    ASSERT_TRUE(tabTo(a->sheet->agreeButton));
    {
        ShownBoxes boxes(dialogs);
        key(Qt::Key_Return);
        answered();
    }
    ASSERT_EQ(gConn.scalar("SELECT 审批通过 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number}).toInt(), 1);
    expectWorkingIn(approvalSub, "after the approval");

    QMdiSubWindow* sub = open("项目确认");
    auto* c = form<ProjectConfirmationWindow>("项目确认");
    ASSERT_TRUE(sub && c);
    ASSERT_TRUE(tabTo(c->categoryBox));
    key(Qt::Key_F4);
    ASSERT_EQ(QApplication::focusWidget(), c->categoryList);
    for (int i = 0; i <= c->categoryList->count() && c->categoryList->currentItem()->text() != "绿化改造"; ++i)
        key(Qt::Key_Down);
    key(Qt::Key_Return);
    FlexGrid* waiting = c->lists[int(confirmation::ListState::Waiting)]->grid;
    ASSERT_TRUE(tabTo(waiting));
    ASSERT_TRUE(day::arrowToRow(waiting, 2, number));
    ASSERT_TRUE(day::arrowToCol(waiting, 10));
    key(Qt::Key_Return);
    ASSERT_TRUE(c->cancelPane->isVisible());
    ui::type(QApplication::focusWidget(), "明年再做");
    ASSERT_TRUE(tabTo(c->cancelOkButton));
    {
        ShownBoxes boxes(dialogs, {vbYes});
        key(Qt::Key_Return);
        answered();
        EXPECT_EQ(boxes.texts, QStringList({"确认要撤销工程“" + number + "”吗？", "工程撤销完成"}));
        EXPECT_EQ(boxes.frontAsAsked, QStringList({sub->windowTitle(), sub->windowTitle()}));
    }
    EXPECT_FALSE(c->cancelPane->isVisible());
    EXPECT_FALSE(gConn.query("SELECT 工程撤销人 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number}).isNull(0, "工程撤销人"));
    expectWorkingIn(sub, "after 工程撤销完成");
}

// The main window closed while reception holds a new request with a name typed, and three more
// windows are open, another in front: the question is asked with reception in front, and its 否
// keeps every window open and the one in front before in front again; 是 then closes them all.
TEST_F(ManagerChildWindowsTest, ClosingTheMainWindowAsksEachWindowInFrontAndTheFirstNoKeepsThemAll)
{
    QMdiSubWindow* receptionSub = open("报修接待及派工");
    ReceptionWindow* reception = withANewRequest();
    ASSERT_TRUE(receptionSub && reception);
    ASSERT_EQ(reception->requestPanel->requesterBox->text(), "李四");
    const QStringList others = {"项目确认", "事务处理", "工时收费标准设置"};
    for (const QString& item : others)
        ASSERT_NE(open(item), nullptr) << item.toStdString();
    QMdiSubWindow* front = w->mdiArea->activeSubWindow();
    ASSERT_EQ(front->windowTitle(), "工时收费标准设置");
    const QWidget* keys = QApplication::focusWidget();
    {
        ShownBoxes boxes(dialogs, {vbNo});
        w->close();
        answered();
        EXPECT_EQ(boxes.texts, QStringList{"新报修单还没有保存，放弃它吗？"});
        EXPECT_EQ(boxes.frontAsAsked, QStringList{receptionSub->windowTitle()}) << "asked with reception in front";
    }
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(endedWith, -1) << "the program ended";
    EXPECT_EQ(w->mdiArea->subWindowList().size(), 4) << "a window closed after 否";
    for (const QString& item : QStringList{"报修接待及派工"} + others)
        EXPECT_TRUE(opened.value(item)) << item.toStdString() << " closed";
    EXPECT_EQ(reception->requestPanel->requesterBox->text(), "李四");
    expectWorkingIn(front, "after 否", keys);

    {
        ShownBoxes boxes(dialogs, {vbYes});
        w->close();
        answered();
        EXPECT_EQ(boxes.texts, QStringList{"新报修单还没有保存，放弃它吗？"}) << "asked once";
    }
    EXPECT_NE(endedWith, -1) << "the program goes on";
}

// The main window closed with a new row begun in front (a labour price, a project's other record)
// and reception's new request behind it: 是 to the row's question drops it and closes its window
// there and then, so the 否 that follows for reception keeps reception alone, with no window left
// open that lost its work.
TEST_F(ManagerChildWindowsTest, AWindowAnsweredYesAsTheMainWindowClosesGoesThenWhateverTheNextAnswers)
{
    const struct {
        const char* item;
        const char* question;
        std::function<void(Form*)> beginRow;   // a new row begun, not saved
    } cases[] = {
        {"工时收费标准设置", "新增的工时收费标准还没有保存，放弃它吗？",
         [](Form* f) {
             auto* prices = dynamic_cast<LabourPriceSettingsWindow*>(f);
             ASSERT_TRUE(prices && prices->officeTree->topLevelItemCount() > 0);
             ui::clickNode(prices->officeTree, TreeView::key(prices->officeTree->topLevelItem(0)));
             settle();
             ui::press(prices->addButton);
             ui::type(prices->cellTextBox, "45");
         }},
        {"事务处理", "新记录还没有保存，放弃它吗？",
         [](Form* f) {
             auto* t = dynamic_cast<TransactionWindow*>(f);
             ASSERT_TRUE(t && t->projectGrid->Rows() > 1);
             ui::clickCell(t->projectGrid, 1, 2);
             QTest::keyClick(t->projectGrid, Qt::Key_Return);
             ASSERT_TRUE(t->panel->isVisible());
             ui::press(t->panel->commandButton("施工管理记录"));
             QWidget* page = t->panel->page("施工管理记录");
             ASSERT_NE(page, nullptr);
             auto* tabs = page->findChild<QTabWidget*>();
             ASSERT_NE(tabs, nullptr);
             ui::mouseClick(tabs->tabBar(), tabs->tabBar()->tabRect(3).center());
             QPushButton* add = nullptr;
             for (QPushButton* b : page->findChildren<QPushButton*>())
                 if (b->text() == "新记录" && b->isVisible())
                     add = b;
             ui::press(add);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QMdiSubWindow* receptionSub = open("报修接待及派工");
        ReceptionWindow* reception = withANewRequest();
        ASSERT_TRUE(receptionSub && reception);

        const QPointer<QMdiSubWindow> sub = open(c.item);
        const QPointer<Form> window = opened.value(c.item);
        ASSERT_TRUE(sub && window);
        ASSERT_NO_FATAL_FAILURE(c.beginRow(window));
        ASSERT_EQ(w->mdiArea->activeSubWindow(), sub.data());
        StoredEverywhere stored;
        const QStringList before = stored();

        {
            ShownBoxes boxes(dialogs, {vbYes, vbNo});
            w->close();
            answered();
            EXPECT_EQ(boxes.texts, (QStringList{c.question, "新报修单还没有保存，放弃它吗？"}));
        }
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(endedWith, -1) << "the program ended";
        EXPECT_TRUE(sub.isNull() || !sub->isVisible()) << "the window whose row was dropped stayed open";
        EXPECT_FALSE(window && Forms::openForms().contains(window.data())) << "the window whose row was dropped stayed open";
        EXPECT_TRUE(opened.value("报修接待及派工")) << "reception closed after 否";
        EXPECT_EQ(reception->requestPanel->requesterBox->text(), "李四");
        EXPECT_EQ(stored(), before) << "something was written";
        expectWorkingIn(receptionSub, "after 否");
        // Reception's new request given up, for the next case.
        {
            ShownBoxes boxes(dialogs, {vbYes});
            Forms::unloadAll();
            answered();
        }
    }
}
