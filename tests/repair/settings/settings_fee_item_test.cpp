#include "platform/db.h"
#include "platform/forms.h"
#include "repair/settings/settings_fee_item.h"
#include "../settings_support.h"
#include "support/db_fixture.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QListWidget>

namespace {
class FeeItemTest : public SettingsTest<FeeItemSettingsWindow> {
protected:
    QStringList marked()
    {
        QStringList out;
        const RecordSet rs = gConn.query("SELECT DH FROM SetupSFXM WHERE 维修费对应 = ? ORDER BY ID", {1});
        for (int i = 0; i < rs.count(); ++i)
            out << rs.text(i, "DH");
        return out;
    }
    static void choose(FeeItemSettingsWindow* f, const QString& text) { clickItem(f->chargeItemList, text); }
    // The window as the menu opens it: shown, active, its list taking the focus.
    static FeeItemSettingsWindow* open()
    {
        auto* f = Forms::show<FeeItemSettingsWindow>();
        QApplication::setActiveWindow(f);
        f->chargeItemList->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        return f;
    }
};
}

TEST_F(FeeItemTest, OpensWithTheMarkedItemAndCodesInNumberOrder)
{
    auto* f = open();
    QStringList items;
    for (int i = 0; i < f->chargeItemList->count(); ++i)
        items << f->chargeItemList->item(i)->text();
    EXPECT_EQ(items, (QStringList{"1 物业管理费", "2 水费", "3 电费", "9 有偿维修费", "10 停车费"}));
    EXPECT_EQ(f->chosenItemBox->text(), "9 有偿维修费");
    // Only the list fills it: it looks as every box a pick fills does.
    EXPECT_TRUE(f->chosenItemBox->isReadOnly());
    EXPECT_EQ(f->chosenItemBox->palette().color(QPalette::Base), f->chosenItemBox->palette().color(QPalette::Window));
    // The list shows the marked item too; taking the focus does not move off it.
    ASSERT_NE(f->chargeItemList->currentItem(), nullptr);
    EXPECT_EQ(f->chargeItemList->currentItem()->text(), "9 有偿维修费");

    // Confirming at once keeps the shown item marked.
    dialogs->answers.enqueue(vbYes);
    press(f->confirmButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"确认维修费对应收费项目为9 有偿维修费?"});
    EXPECT_EQ(marked(), QStringList{"9"});
}

TEST_F(FeeItemTest, ConfirmingLeavesExactlyTheChosenItemMarked)
{
    exec("UPDATE SetupSFXM SET 维修费对应 = 1 WHERE DH = '2';");
    auto* f = open();
    // Of several marked items the last in list order shows.
    EXPECT_EQ(f->chosenItemBox->text(), "9 有偿维修费");
    choose(f, "10 停车费");
    EXPECT_EQ(f->chosenItemBox->text(), "10 停车费");

    dialogs->answers.enqueue(vbNo);
    press(f->confirmButton);
    EXPECT_EQ(marked(), (QStringList{"2", "9"}));

    dialogs->answers.enqueue(vbYes);
    press(f->confirmButton);
    EXPECT_EQ(marked(), QStringList{"10"});
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM SetupSFXM WHERE 维修费对应 = ?", {0}).toInt(), 4);
}

TEST_F(FeeItemTest, NothingMarkedAsksForAChoice)
{
    exec("UPDATE SetupSFXM SET 维修费对应 = 0;");
    auto* f = open();
    // The focus alone chooses nothing.
    EXPECT_TRUE(f->chosenItemBox->text().isEmpty());
    press(f->confirmButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"请选择维修费对应收费项目"});
    EXPECT_TRUE(marked().isEmpty());
}

TEST_F(FeeItemTest, AnItemRemovedMeanwhileLeavesTheMarkAsItWas)
{
    auto* f = open();
    choose(f, "3 电费");
    exec("DELETE FROM SetupSFXM WHERE DH = '3';");
    dialogs->answers.enqueue(vbYes);
    press(f->confirmButton);
    EXPECT_EQ(dialogs->last(), "所选收费项目已不存在，请重新选择");
    EXPECT_EQ(marked(), QStringList{"9"});
    // The list is read again as stored: the item gone is no longer offered, the stored mark is
    // shown, and the keys are on the list to choose again.
    EXPECT_TRUE(f->chargeItemList->findItems("3 电费", Qt::MatchExactly).isEmpty()) << "the item gone is still listed";
    EXPECT_TRUE(f->chosenItemBox->text().startsWith("9 ")) << f->chosenItemBox->text().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), f->chargeItemList);
}

TEST_F(FeeItemTest, KeysMoveTheChoiceAndCancelWritesNothing)
{
    auto* f = open();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(f->chargeItemList, &down);
    EXPECT_EQ(f->chosenItemBox->text(), "10 停车费");
    press(f->cancelButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Forms::instance<FeeItemSettingsWindow>(), nullptr);
    EXPECT_EQ(marked(), QStringList{"9"});
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(FeeItemTest, OpensInsideTheMainWindowsArea)
{
    QMdiArea area;
    area.resize(640, 300);
    area.show();
    Forms::setMdiArea(&area);
    auto* f = Forms::show<FeeItemSettingsWindow>();
    QCoreApplication::processEvents();
    auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_NE(frame, nullptr);
    const QRect inside = area.viewport()->rect();
    EXPECT_TRUE(inside.contains(frame->geometry())) << frame->geometry().y() << "+" << frame->geometry().height();
    // Placed low by hand, it comes back up when shown again.
    frame->hide();
    frame->move(100, 250);
    frame->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(inside.contains(frame->geometry())) << frame->geometry().y() << "+" << frame->geometry().height();
    closeForm(f);
    Forms::setMdiArea(nullptr);
}
