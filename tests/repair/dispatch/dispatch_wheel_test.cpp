#include "../dispatch_fixture.h"
#include "support/mouse_wheel.h"
#include "support/ui_actions.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The wheel over the filter's dates, its 报修来源 and the 派工人 box, none of them holding the keys,
// changes none of them: 确定 lists what was chosen. The box that has the keys takes the wheel.
TEST_F(DispatchTest, TheWheelLeavesTheFilterAsChosen)
{
    handedUp("00000001", {{"报修时间", QDateTime(QDate(2026, 10, 5), QTime(9, 0))}, {"报修来源", "内部报修"}});
    handedUp("00000002", {{"报修时间", QDateTime(QDate(2026, 11, 5), QTime(9, 0))}});
    auto* f = open();
    OrderFilterBar* bar = f->filterBar;
    ui::press(bar->options(1));
    bar->dates(0)->setDate(QDate(2026, 10, 1));
    bar->dates(1)->setDate(QDate(2026, 10, 31));
    ui::press(bar->okButton);
    ASSERT_EQ(numbers(f), QStringList{"00000001"});
    const QString dispatcher = f->receptionistBox->currentText();
    f->workList->setFocus(Qt::OtherFocusReason);
    for (QWidget* turned : std::initializer_list<QWidget*>{bar->dates(0), bar->dates(1), bar->source, f->receptionistBox})
        for (const int notches : {1, -1, -1, -3})
            ui::turnWheel(turned, notches);
    EXPECT_EQ(bar->dates(0)->date(), QDate(2026, 10, 1));
    EXPECT_EQ(bar->dates(1)->date(), QDate(2026, 10, 31));
    EXPECT_EQ(f->receptionistBox->currentText(), dispatcher);
    ui::press(bar->okButton);
    EXPECT_EQ(numbers(f), QStringList{"00000001"});

    // 报修来源 chosen, then the wheel over it from the list.
    ui::press(bar->options(2));
    ui::choose(bar->source, bar->source->findText("内部报修"));
    f->workList->setFocus(Qt::OtherFocusReason);
    ui::turnWheel(bar->source, -1);
    ui::turnWheel(bar->source, 1);
    ui::turnWheel(bar->source, 1);
    EXPECT_EQ(bar->source->currentText(), "内部报修");
    ui::press(bar->okButton);
    EXPECT_EQ(numbers(f), QStringList{"00000001"});

    // The box with the keys turns.
    bar->dates(0)->setFocus(Qt::TabFocusReason);
    ui::turnWheel(bar->dates(0), 1);
    EXPECT_NE(bar->dates(0)->date(), QDate(2026, 10, 1));
}
