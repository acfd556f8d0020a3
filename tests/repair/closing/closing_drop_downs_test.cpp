// The closing desk's drop-downs as the keys reach them: the time boxes of 维修记录 and their "…"
// open the time picker by F4 and Alt+Down with the focus in it, and the request's 仓库 list shows
// its entries whole, whatever the width of its box.
#include "platform/flexgrid.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_request_panel.h"
#include "repair/closing/closing_window.h"
#include "closing_desk.h"
#include "widgets/datetime_picker.h"
#include <QApplication>
#include <QListWidget>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <tuple>

namespace {

// The desk opened afresh over a warehouse whose name is longer than its box is wide, an order
// of the work list clicked.
class ClosingDropDownsTest : public ClosingDeskFixture {
protected:
    void SetUp() override
    {
        ClosingDeskFixture::SetUp();
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        exec("UPDATE KC仓库设置 SET 仓库名称 = '锦江苑二期地下车库东区水电暖通及电梯维修备件与专用工具仓库' WHERE 仓库编号 = 'K02';");
        w = Forms::show<ClosingWindow>();
        w->resize(1400, 900);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        open("00000301");
    }
};

}

TEST_F(ClosingDropDownsTest, TheTimeBoxesAndTheirButtonsOpenThePickerByF4AndAltDown)
{
    ASSERT_TRUE(w->closeOrderButton->isEnabled());
    QTest::mouseClick(w->closeOrderButton, Qt::LeftButton);
    ClosingRecordPanel* p = w->recordPanel;
    ASSERT_TRUE(p->isVisible());
    for (const auto& [box, button, name] : {std::tuple{p->arrivalTimeBox, p->arrivalPickButton, "到达时间"},
                                            std::tuple{p->completionTimeBox, p->completionPickButton, "完成时间"}})
        for (const bool onButton : {false, true})
            for (const auto& [key, mods] : {std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier}}) {
                SCOPED_TRACE(std::string(name) + (onButton ? " on its …" : " in its box") + (key == Qt::Key_F4 ? " F4" : " Alt+Down"));
                QTest::mouseClick(box, Qt::LeftButton);
                ASSERT_EQ(QApplication::focusWidget(), box);
                QWidget* from = box;
                if (onButton) {
                    // The "…" follows its box in the Tab order.
                    QTest::keyClick(box, Qt::Key_Tab);
                    ASSERT_EQ(QApplication::focusWidget(), button);
                    from = button;
                }
                QTest::keyClick(from, key, mods);
                ASSERT_TRUE(p->timePicker->isVisible());
                EXPECT_TRUE(p->timePicker->isAncestorOf(QApplication::focusWidget()));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                EXPECT_FALSE(p->timePicker->isVisible());
            }
}

TEST_F(ClosingDropDownsTest, TheWarehouseListShowsItsEntriesWholeAndOpensByTheKeys)
{
    QTest::mouseClick(w->requestButton, Qt::LeftButton);
    PurchaseRequestPanel* p = w->requestPanel;
    ASSERT_TRUE(p->isVisible());
    QTest::mouseClick(p->newRequestButton, Qt::LeftButton);
    ASSERT_TRUE(p->warehousePickButton->isVisible());
    QTest::mouseClick(p->warehousePickButton, Qt::LeftButton);
    QListWidget* list = p->warehouseList;
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), list);
    ASSERT_EQ(list->count(), 2);
    // Each entry fits the list's width (the long one is wider than the box), the list lies in
    // the window.
    const int longest = list->fontMetrics().horizontalAdvance(list->item(1)->text());
    ASSERT_GT(longest, p->warehouseBox->width());
    for (int i = 0; i < list->count(); ++i) {
        const QRect entry = list->visualItemRect(list->item(i));
        EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(list->item(i)->text()))
            << list->item(i)->text().toStdString();
        EXPECT_LE(entry.right(), list->viewport()->width()) << list->item(i)->text().toStdString();
    }
    EXPECT_GE(list->width(), p->warehouseBox->width());
    EXPECT_TRUE(w->rect().contains(QRect(list->mapTo(w, QPoint(0, 0)), list->size())));
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    // F4 and Alt+Down in the box open it as the "…" does.
    for (const auto& [key, mods] : {std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier}}) {
        QTest::mouseClick(p->warehouseBox, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), p->warehouseBox);
        QTest::keyClick(p->warehouseBox, key, mods);
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), list);
        QTest::keyClick(list, Qt::Key_Escape);
    }
}
