// 预算 typed over the amount the box shows: stored as typed, never ten or a hundred times larger.
#include "maintenance/plan_window.h"
#include "plan_fixture.h"
#include "widgets/equipment_picker.h"
#include "platform/treeview.h"
#include "platform/vb.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class PlanAmountTest : public MaintenanceTest {
protected:
    PlanWindow* w = nullptr;
    // A new yearly plan of 2027 whose entry frame adds a line of 1号水泵 for `month`, its content
    // typed; its number.
    QString newPlan()
    {
        w = open<PlanWindow>("保养计划管理");
        ui::choose(w->departmentBox, 0);
        if (!w->yearlyOption->isChecked())
            ui::press(w->yearlyOption);
        ui::retype(w->yearBox, "2027");
        dialogs->answers.enqueue(vbYes);
        ui::press(w->queryButton);
        return text("SELECT MAX(计划编号) FROM 设备年度维护计划 WHERE 年月 = '2027'");
    }
    void startLine(int month)
    {
        if (w->addButton->text() == "添加")
            ui::press(w->addButton);
        ui::press(w->equipmentButton);
        ui::clickNode(w->equipmentPicker->tree, "SP1");
        ui::press(w->equipmentPicker->chooseButton);
        ui::choose(w->entryMonthBox, month - 1);
        ui::replaceText(w->contentBox, "检查");
    }
    // Where the mouse lies over the character at `index` of the cost box's text.
    QPoint overCharacter(int index)
    {
        const int kept = w->costBox->cursorPosition();
        w->costBox->setCursorPosition(index);
        const int left = w->costBox->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        w->costBox->setCursorPosition(index + 1);
        const int right = w->costBox->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        w->costBox->setCursorPosition(kept);
        return {(left + right) / 2, w->costBox->height() / 2};
    }
    QString storedCost(const QString& plan, int month)
    {
        return vb::centsText(vb::toCents(
            gConn.scalar("SELECT 费用 FROM 设备年度养护计划详细 WHERE 计划编号 = ? AND 月份 = ?", {plan, QString("%1月").arg(month)})
                .toDouble()));
    }
};

}

// The steps: a double click on the amount shown selects all of it, so that 123.45 and
// 7.5 typed are what 确定 stores, and the plan's budget is their sum.
TEST_F(PlanAmountTest, ADoubleClickSelectsTheWholeAmountSoTheTypedOneIsStored)
{
    const QString plan = newPlan();
    const struct {
        int month;
        const char* typed;
        const char* stored;
    } cases[] = {{3, "123.45", "123.45"}, {4, "7.5", "7.50"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        startLine(c.month);
        const QString shown = w->costBox->text();
        ASSERT_TRUE(shown.contains('.')) << shown.toStdString();
        const QPoint at = overCharacter(0);
        ui::mouseClick(w->costBox, at);
        ui::secondClick(w->costBox, at);
        EXPECT_EQ(w->costBox->selectedText(), shown);
        dialogs->clear();
        ui::type(w->costBox, c.typed);
        EXPECT_EQ(w->costBox->text(), c.typed);
        ui::press(w->saveButton);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(storedCost(plan, c.month), c.stored);
    }
    EXPECT_EQ(vb::centsText(vb::toCents(gConn.scalar("SELECT 预算 FROM 设备年度维护计划 WHERE 计划编号 = ?", {plan}).toDouble())),
              "130.95");
}

// A point the box refuses would make the digits after it whole ones (123.45 as 12345): it is
// refused by a message the user answers, and the box's amount is then selected whole, so that the
// amount typed next replaces it. Nothing ten times larger is stored.
TEST_F(PlanAmountTest, ARefusedPointIsAnsweredAndTheAmountRetypedWhole)
{
    const QString plan = newPlan();
    startLine(5);
    // A click before the shown amount's point, then the keys.
    ui::mouseClick(w->costBox, overCharacter(0));
    ASSERT_FALSE(w->costBox->hasSelectedText());
    dialogs->clear();
    ui::type(w->costBox, "123.");
    EXPECT_EQ(dialogs->texts(), QStringList{"小数点已经存在"});
    EXPECT_TRUE(dialogs->notices.isEmpty()) << dialogs->notices.join(' ').toStdString();
    EXPECT_EQ(w->costBox->selectedText(), w->costBox->text());
    EXPECT_EQ(QApplication::focusWidget(), w->costBox);
    // Typed again, it replaces what the box held.
    ui::type(w->costBox, "123.45");
    EXPECT_EQ(w->costBox->text(), "123.45");
    ui::press(w->saveButton);
    EXPECT_EQ(storedCost(plan, 5), "123.45");
}
