// The order sheet worked from the keyboard: it opens over the list with the focus on its first
// box, Tab and Shift+Tab go round its boxes and the buttons that act on it and nowhere else, and
// Esc puts it away by the button that does so in its mode (关闭查看, 取消新增), the focus back on
// what opened it. Its drop-down list and calendar close alone on their Esc.
#include "order_fixture.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QListWidget>
#include <QTest>

using namespace ordersheet;

class OrderSheetKeysTest : public OrderWindowTest {
protected:
    static QWidget* focus() { return QApplication::focusWidget(); }
    static QString nameOf(const QWidget* w)
    {
        if (!w)
            return "(nothing)";
        if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
            return b->text();
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }
    // The focus on the button, then Enter, as the keys press it.
    static void pressByKeys(QAbstractButton* b)
    {
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Return);
        QApplication::processEvents();
    }
    // A key pressed where the focus is; the control that has the focus afterwards.
    static QWidget* key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(focus(), Qt::Key(k), mods);
        QApplication::processEvents();
        return focus();
    }
    // Two generated orders of the month, listed; the window in front.
    OrderWindow* openTwoOrders()
    {
        plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1", "EQ2"});
        orderstore::generate(gConn, "2026年12月");
        OrderWindow* w = open();
        ui::activateWindowOf(w);
        EXPECT_EQ(w->orderList->topLevelItemCount(), 2);
        return w;
    }
    // Tab (or Shift+Tab) pressed round the sheet: the controls reached, each of which must lie in
    // the sheet's panel.
    QSet<QWidget*> walkRound(OrderWindow* w, bool back, QStringList& outside)
    {
        QSet<QWidget*> reached;
        for (int i = 0; i < 40; ++i) {
            QWidget* now = back ? key(Qt::Key_Backtab, Qt::ShiftModifier) : key(Qt::Key_Tab);
            if (!now || !w->sheetPanel->isAncestorOf(now))
                outside << nameOf(now);
            else
                reached << now;
        }
        return reached;
    }
};

// Opened by 查看养护单 or by Enter on a row the arrows reached, the sheet takes the focus on its
// first box; Tab and Shift+Tab keep to its boxes and the buttons that act on the order; Esc is
// 关闭查看, the focus back on what opened it.
TEST_F(OrderSheetKeysTest, TheSheetHoldsTheKeysUntilEscBackToWhatOpenedIt)
{
    OrderWindow* w = openTwoOrders();
    clickRow(w, 0);
    const struct {
        const char* how;
        std::function<void()> open;
        QWidget* opener;
        int row;
    } openings[] = {
        {"查看养护单", [w] { pressByKeys(w->viewButton); }, w->viewButton, 0},
        {"Enter on a row",
         [w] {
             w->orderList->setFocus(Qt::TabFocusReason);
             key(Qt::Key_Down);
             key(Qt::Key_Return);
         },
         w->orderList, 1},
    };
    for (const auto& o : openings) {
        SCOPED_TRACE(o.how);
        o.open();
        ASSERT_TRUE(w->sheetPanel->isVisible());
        EXPECT_EQ(box(w, Number), cell(w, o.row, 1));
        EXPECT_EQ(w->viewButton->text(), "关闭查看");
        EXPECT_EQ(focus(), w->sheet->box(WorkDate)) << "on " << nameOf(focus()).toStdString();

        for (const bool back : {false, true}) {
            QStringList outside;
            const QSet<QWidget*> reached = walkRound(w, back, outside);
            EXPECT_TRUE(outside.isEmpty()) << (back ? "Shift+Tab" : "Tab") << " left the sheet for "
                                           << outside.join(", ").toStdString();
            for (QWidget* b : {w->saveButton, w->voidButton, w->printButton, w->dispatchButton})
                EXPECT_TRUE(reached.contains(b)) << nameOf(b).toStdString() << " is not reached";
            for (const int i : {WorkDate, EquipmentName, Content, IssuedBy})
                EXPECT_TRUE(reached.contains(w->sheet->box(i))) << "box " << i << " is not reached";
        }

        // Esc in a box, in a several-line box, on a button: the sheet goes as by 关闭查看.
        w->sheet->box(Content)->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Escape);
        EXPECT_FALSE(w->sheetPanel->isVisible());
        EXPECT_EQ(w->viewButton->text(), "查看养护单");
        EXPECT_EQ(focus(), o.opener) << "on " << nameOf(focus()).toStdString();
    }

    // A click on a row the sheet leaves in sight shows that order, with the keys in the sheet.
    pressByKeys(w->viewButton);
    ASSERT_TRUE(w->sheetPanel->isVisible());
    clickRow(w, 0);
    EXPECT_EQ(box(w, Number), cell(w, 0, 1));
    EXPECT_EQ(focus(), w->sheet->box(WorkDate)) << "on " << nameOf(focus()).toStdString();
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->sheetPanel->isVisible());
    EXPECT_EQ(focus(), w->orderList);
}

// A new order from the keys alone: 新增养护单, the boxes typed, Tab on to 保存养护单, Enter stores
// it; Esc then closes the sheet of the stored order. Esc while a new order is entered is
// 取消新增: nothing is stored.
TEST_F(OrderSheetKeysTest, ANewOrderIsEnteredAndSavedOrCancelledByTheKeys)
{
    OrderWindow* w = openTwoOrders();
    dialogs->answers.enqueue(vbNo);
    pressByKeys(w->newButton);
    ASSERT_TRUE(w->sheetPanel->isVisible());
    EXPECT_EQ(w->newButton->text(), "取消新增");
    ASSERT_EQ(focus(), w->sheet->box(WorkDate)) << "on " << nameOf(focus()).toStdString();
    ui::type(focus(), "2026-12-20");
    // On to 维保人 (past 编号, 设备设施名称 and its "…").
    for (int i = 0; i < 6 && focus() != w->sheet->box(Worker); ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(focus(), w->sheet->box(Worker)) << "on " << nameOf(focus()).toStdString();
    ui::type(focus(), "王师傅");
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(focus(), w->sheet->box(Content)) << "on " << nameOf(focus()).toStdString();
    ui::type(focus(), "更换轴承");
    for (int i = 0; i < 20 && focus() != w->saveButton && w->sheetPanel->isAncestorOf(focus()); ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(focus(), w->saveButton) << "on " << nameOf(focus()).toStdString();
    key(Qt::Key_Return);

    EXPECT_EQ(count("维保人 = ? AND 维保内容 = ? AND 部门 = 'D01'", {"王师傅", "更换轴承"}), 1);
    EXPECT_EQ(w->orderList->topLevelItemCount(), 3);
    ASSERT_TRUE(w->sheetPanel->isVisible());
    EXPECT_EQ(w->newButton->text(), "新增养护单");
    EXPECT_TRUE(w->sheetPanel->isAncestorOf(focus())) << "on " << nameOf(focus()).toStdString();
    // The stored order is viewed: Esc is 关闭查看, back to 新增养护单 that opened the sheet.
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->sheetPanel->isVisible());
    EXPECT_EQ(w->viewButton->text(), "查看养护单");
    EXPECT_EQ(focus(), w->newButton);

    // Esc while entering: 取消新增, nothing stored, the focus back on 新增养护单.
    dialogs->answers.enqueue(vbNo);
    pressByKeys(w->newButton);
    ASSERT_TRUE(w->sheetPanel->isVisible());
    for (int i = 0; i < 6 && focus() != w->sheet->box(Worker); ++i)
        key(Qt::Key_Tab);
    ui::type(focus(), "李师傅");
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->sheetPanel->isVisible());
    EXPECT_EQ(w->newButton->text(), "新增养护单");
    EXPECT_EQ(focus(), w->newButton);
    EXPECT_EQ(count("维保人 = ?", {"李师傅"}), 0);
    EXPECT_EQ(count(), 3);
}

// The sheet's drop-down list and calendar open by F4 and Alt+Down and close alone on their Esc;
// the next Esc closes the sheet. The list opened by the keys on its "…" goes back to the "…".
TEST_F(OrderSheetKeysTest, TheListAndCalendarInTheSheetCloseAloneOnEsc)
{
    OrderWindow* w = openTwoOrders();
    clickRow(w, 0);
    pressByKeys(w->viewButton);
    ASSERT_TRUE(w->sheetPanel->isVisible());
    QWidget* nameBox = w->sheet->box(EquipmentName);
    QWidget* dateBox = w->sheet->box(WorkDate);
    const struct {
        const char* how;
        QWidget* at;
        int key;
        Qt::KeyboardModifiers mods;
        QWidget* shown;
    } openings[] = {
        {"F4 in 设备设施名称", nameBox, Qt::Key_F4, Qt::NoModifier, w->sheet->equipmentList},
        {"Alt+Down in 设备设施名称", nameBox, Qt::Key_Down, Qt::AltModifier, w->sheet->equipmentList},
        {"Enter on its …", w->sheet->pickButton, Qt::Key_Return, Qt::NoModifier, w->sheet->equipmentList},
        {"F4 in 维保日期", dateBox, Qt::Key_F4, Qt::NoModifier, w->sheet->calendar},
        {"Alt+Down in 维保日期", dateBox, Qt::Key_Down, Qt::AltModifier, w->sheet->calendar},
    };
    for (const auto& o : openings) {
        SCOPED_TRACE(o.how);
        o.at->setFocus(Qt::TabFocusReason);
        key(o.key, o.mods);
        ASSERT_TRUE(o.shown->isVisible());
        EXPECT_TRUE(o.shown->isAncestorOf(focus()) || focus() == o.shown) << "on " << nameOf(focus()).toStdString();
        key(Qt::Key_Escape);
        EXPECT_FALSE(o.shown->isVisible());
        EXPECT_TRUE(w->sheetPanel->isVisible()) << "Esc closed the sheet with it";
        EXPECT_EQ(focus(), o.at) << "on " << nameOf(focus()).toStdString();
    }
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->sheetPanel->isVisible());
    EXPECT_EQ(focus(), w->viewButton);
}
