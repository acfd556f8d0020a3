// The calendar beside a date cell's editor in the settings grids: the first day picked with the
// mouse in a window just opened goes into the cell, as every later one does.
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "repair/settings/settings_labour_prices.h"
#include "repair/settings/settings_material_prices.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QCalendarWidget>
#include <QTest>

namespace {
class SettingsDateCalendarTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
    // Picks each day from the calendar of the date cell (row, col), opened by a click when the
    // editor is closed, and takes it into the cell with Enter.
    static void pickDays(FlexGrid* grid, QLineEdit* box, int row, int col)
    {
        for (const QDate day : {QDate(2026, 11, 20), QDate(2026, 12, 24), QDate(2027, 1, 6)}) {
            SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
            if (box->isHidden())
                ui::clickCell(grid, row, col);
            ui::pickDate(box, day);
            EXPECT_EQ(box->text(), day.toString(Qt::ISODate));
            ui::pressEnter(box);
            EXPECT_EQ(grid->TextMatrix(row, col), day.toString(Qt::ISODate));
        }
    }
};
}

TEST_F(SettingsDateCalendarTest, LabourPrices)
{
    auto* f = openMenuWindow<LabourPriceSettingsWindow>("工时收费标准设置");
    ui::clickNode(f->officeTree, "02G");
    pickDays(f->priceGrid, f->cellDateBox, 1, 2);
    ui::press(f->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList());
    EXPECT_EQ(gConn.query("SELECT 设置日期 FROM PG维修工时收费标准设置 WHERE 管理处代号 = '02'").dateTime(0, "设置日期").date(),
              QDate(2027, 1, 6));
}

TEST_F(SettingsDateCalendarTest, MaterialPrices)
{
    auto* f = openMenuWindow<MaterialPriceSettingsWindow>("维修材料单价设置");
    ui::choose(f->officeBox, f->officeBox->findText("01", Qt::MatchStartsWith));
    pickDays(f->priceGrid, f->effectiveDateBox, 1, 8);
    dialogs->answers.enqueue(vbYes);
    ui::press(f->confirmButton);
    EXPECT_EQ(gConn.query("SELECT 执行日期 FROM PG有偿服务材料牌价 WHERE 管理处 = '01' AND 材料编号 = 'DQ001'")
                  .dateTime(0, "执行日期").date(),
              QDate(2027, 1, 6));
}

// A date typed into the cell's calendar on the workstation's Chinese short date goes into the
// cell as typed and is stored so.
TEST_F(SettingsDateCalendarTest, MaterialPriceDateTypedIntoTheCalendar)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* f = openMenuWindow<MaterialPriceSettingsWindow>("维修材料单价设置");
    ui::choose(f->officeBox, f->officeBox->findText("01", Qt::MatchStartsWith));
    ui::clickCell(f->priceGrid, 1, 8);
    QLineEdit* box = f->effectiveDateBox;
    ASSERT_TRUE(box->isVisible());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F4);
    auto* calendar = box->findChild<QCalendarWidget*>();
    ASSERT_TRUE(calendar && calendar->isVisible());
    for (const char c : QByteArray("20270315"))
        QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(box->text(), "2027-03-15");
    ui::pressEnter(box);
    EXPECT_EQ(f->priceGrid->TextMatrix(1, 8), "2027-03-15");
    dialogs->answers.enqueue(vbYes);
    ui::press(f->confirmButton);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(gConn.query("SELECT 执行日期 FROM PG有偿服务材料牌价 WHERE 管理处 = '01' AND 材料编号 = 'DQ001'")
                  .dateTime(0, "执行日期").date(),
              QDate(2027, 3, 15));
}
