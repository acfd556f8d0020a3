#include "closing_fixture.h"
#include "../grid_cells.h"
#include "platform/flexgrid.h"
#include "repair/closing/requisition_window.h"
#include "slip_readback.h"
#include "support/printed_text.h"
#include "../ui_driver.h"
#include "../panel_checks.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>

namespace {
class RequisitionWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01", "40", "41"});
        // Open slips of 工程部 (one requested by a user without a staff record), one handed out,
        // and one of another department.
        exec("INSERT INTO KC领用单 (领用单编号, 流水号, 仓库编号, 部门编号, 领用人工号, 材料编号, 材料名称, 规格, 单位, 领出数量, 维修单编号, 提交日期)"
             " VALUES ('LY-202612-000001', 1, 'K01', 'D01', '0104', 'SN001', '水龙头', 'DN15 铜', '个', 1, '00000301', '2026-12-12 00:00:00');\n"
             "INSERT INTO KC领用单 (领用单编号, 流水号, 仓库编号, 部门编号, 领用人工号, 材料编号, 材料名称, 规格, 单位, 领出数量, 维修单编号, 提交日期)"
             " VALUES ('LY-202612-000002', 2, 'K02', 'D01', '0105', 'DQ002', 'LED灯管', 'T8 1.2m', '支', 3, '00000302', '2026-12-13 00:00:00');\n"
             "INSERT INTO KC领用单 (领用单编号, 流水号, 仓库编号, 部门编号, 领用人工号, 材料编号, 材料名称, 领出数量, 维修单编号, 提交日期, 领用日期)"
             " VALUES ('LY-202612-000003', 3, 'K01', 'D01', '0104', 'DQ001', 'LED灯泡', 2, '00000205', '2026-12-10 00:00:00', '2026-12-11 00:00:00');\n"
             "INSERT INTO KC领用单 (领用单编号, 流水号, 仓库编号, 部门编号, 领用人工号, 材料编号, 材料名称, 领出数量, 维修单编号)"
             " VALUES ('LY-202612-000004', 4, 'K01', 'D01', '超级用户', 'WJ001', '膨胀螺栓', 8, '00000303');\n"
             "INSERT INTO KC领用单 (领用单编号, 流水号, 仓库编号, 部门编号, 领用人工号, 材料编号, 材料名称, 领出数量, 维修单编号)"
             " VALUES ('LY-202612-000005', 5, 'K01', 'D02', '0106', 'DQ001', 'LED灯泡', 1, '00000009');");
        w = Forms::show<RequisitionWindow>();
        w->resize(1300, 800);
        w->show();
    }
    void TearDown() override
    {
        if (w)
            w->Unload();
        DbTest::TearDown();
    }
    QStringList numbers() const
    {
        QStringList out;
        for (int r = 1; r < w->requisitionGrid->Rows(); ++r)
            out << w->requisitionGrid->TextMatrix(r, 6);
        return out;
    }
    RequisitionWindow* w = nullptr;
};
}

TEST_F(RequisitionWindowTest, ListsTheDepartmentsSlipsByMode)
{
    // Not yet handed out, this department only; the filters play no part in this mode.
    EXPECT_EQ(numbers(), QStringList({"LY-202612-000001", "LY-202612-000002", "LY-202612-000004"}));
    expectCells(w->requisitionGrid, {{1, 0, "1"}, {1, 2, "00000301"}, {1, 3, "0104 刘洋"}, {1, 4, "2026-12-12"},
                                 {1, 5, "K01 工程部仓库"}, {1, 7, "SN001 水龙头 [DN15 铜]"}, {1, 8, "1"}, {1, 9, ""},
                                 {3, 3, "超级用户 "}});

    ui::press(w->searchOption);
    ui::press(w->searchButton);
    EXPECT_EQ(numbers().size(), 4);
    EXPECT_EQ(w->requisitionGrid->TextMatrix(3, 9), "2026-12-11");

    // A requester picked from the staff list filters on the employee number.
    ui::press(w->byRequesterCheck);
    ui::press(w->searchButton);
    EXPECT_EQ(dialogs->last(), "领用人信息不全");
    w->requesterBox->setFocus();
    ui::type(w->requesterBox, "刘");
    ui::clickItem(w->requesterList, "0104 刘洋");
    EXPECT_EQ(w->requesterBox->text(), "0104 刘洋");
    EXPECT_FALSE(w->requesterList->isVisible());
    ui::press(w->searchButton);
    EXPECT_EQ(numbers(), QStringList({"LY-202612-000001", "LY-202612-000003"}));
    ui::press(w->byOrderCheck);
    w->orderBox->setFocus();
    ui::type(w->orderBox, "00000205");
    ui::press(w->searchButton);
    EXPECT_EQ(numbers(), QStringList({"LY-202612-000003"}));
}

TEST_F(RequisitionWindowTest, TickedSlipsArePrintedWithTheirBarcodes)
{
    ui::press(w->searchOption);
    ui::press(w->searchButton);
    // The slip handed out already cannot be ticked.
    for (int r : {1, 2, 3})
        ui::clickCell(w->requisitionGrid, r, 2);
    EXPECT_TRUE(w->ticked(1));
    EXPECT_TRUE(w->ticked(2));
    EXPECT_FALSE(w->ticked(3));
    ui::press(w->printButton);
    EXPECT_TRUE(w->previewPanel->isVisible());
    EXPECT_EQ(w->slipCountLabel->text(), "第 1 份 共 2 份");
    ui::press(w->printConfirmButton);
    EXPECT_FALSE(w->previewPanel->isVisible());
    const QStringList files = w->printedFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(slipBarcode(files[0]), "A000001B");
    EXPECT_EQ(slipBarcode(files[1]), "A000002B");
    EXPECT_TRUE(slipText(files[1]).contains("锦江苑备件库"));
    EXPECT_TRUE(slipText(files[1]).contains("领用人陈静"));
}

TEST_F(RequisitionWindowTest, QuantitiesShowAsStoredToTwelveDigits)
{
    const struct {
        double stored;
        const char* shown;
    } cases[] = {
        {2.5, "2.5"}, {2.5, "2.5"}, {2, "2"}, {0.1 + 0.2, "0.3"}, {999999999999.0, "999999999999"}, {1e12, "1e+12"},
        {0.125, "0.125"}, {7, "7"},
    };
    int serial = 10;
    for (const auto& c : cases) {
        gConn.execute("INSERT INTO KC领用单 (领用单编号, 流水号, 仓库编号, 部门编号, 领用人工号, 材料编号, 材料名称, 领出数量, 维修单编号, 提交日期)"
                      " VALUES (?, ?, 'K01', 'D01', '0104', 'SN001', '水龙头', ?, '00000301', '2026-12-12 00:00:00')",
                      {QString("LY-202612-%1").arg(serial, 6, 10, QChar('0')), serial, c.stored});
        ++serial;
    }
    ui::press(w->searchButton);
    // After the three open slips of the fixture, in their running order.
    ASSERT_EQ(w->requisitionGrid->Rows(), 1 + 3 + int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const int row = 4 + i;
        EXPECT_EQ(w->requisitionGrid->TextMatrix(row, 8).toStdString(), cases[i].shown) << "line " << row;
        EXPECT_EQ(w->requisitionGrid->TextMatrix(row, 3).toStdString(), "0104 刘洋") << "line " << row;
    }
}

TEST_F(RequisitionWindowTest, DaysShowAcrossMonthsLeapYearsAndCenturies)
{
    const char* const days[] = {"2024-02-29", "2024-03-01", "2023-02-28", "2023-03-01", "2000-02-29", "1900-02-28",
                                "1900-03-01", "2100-03-01", "1999-12-31", "2000-01-01", "1970-01-01", "1969-12-31",
                                "1000-01-01", "9999-12-31", "0999-12-31"};
    int serial = 10;
    for (const char* day : days) {
        gConn.execute("INSERT INTO KC领用单 (领用单编号, 流水号, 仓库编号, 部门编号, 领用人工号, 材料编号, 材料名称, 领出数量, 维修单编号, 提交日期)"
                      " VALUES (?, ?, 'K01', 'D01', '0104', 'SN001', '水龙头', 1, '00000301', ?)",
                      {QString("LY-202612-%1").arg(serial, 6, 10, QChar('0')), serial,
                       QDateTime(QDate::fromString(day, Qt::ISODate), QTime(10, 30))});
        ++serial;
    }
    ui::press(w->searchButton);
    ASSERT_EQ(w->requisitionGrid->Rows(), 1 + 3 + int(std::size(days)));
    for (int i = 0; i < int(std::size(days)); ++i)
        EXPECT_EQ(w->requisitionGrid->TextMatrix(4 + i, 4).toStdString(), days[i]) << "line " << 4 + i;
}

// A list read again shows the rows read before a failure and no row of the list before it: one
// that fails before its first row is empty under the message, never the old lines taken for new.
TEST_F(RequisitionWindowTest, AListThatCannotBeReadShowsNoOldLinesUnderItsMessage)
{
    ui::clickCell(w->requisitionGrid, 1, 2);
    ASSERT_TRUE(w->ticked(1));
    exec("ALTER TABLE KC领用单 RENAME TO KC领用单_gone");
    dialogs->clear();
    ui::press(w->searchButton);
    EXPECT_EQ(dialogs->messages.size(), 1) << dialogs->texts().join('\n').toStdString();
    EXPECT_EQ(numbers(), QStringList());
    exec("ALTER TABLE KC领用单_gone RENAME TO KC领用单");
}

TEST_F(RequisitionWindowTest, AStoredDayThatIsNoRealDateShowsEmptyWithTheStoredTextOnHover)
{
    if (testingOnPostgres())
        GTEST_SKIP() << "the server keeps only real dates in its date columns";
    // Written by another program.
    gConn.execute("UPDATE KC领用单 SET 提交日期 = ? WHERE 领用单编号 = ?", {QString("2026-12-32"), "LY-202612-000002"});
    ui::press(w->searchButton);
    FlexGrid* g = w->requisitionGrid;
    ASSERT_EQ(g->TextMatrix(2, 6), "LY-202612-000002");
    EXPECT_EQ(g->TextMatrix(2, 4), "");
    ui::hover(g->viewport(), g->cellRect(2, 4).center());
    EXPECT_EQ(QToolTip::text(), "维修结束日期不是有效的日期时间：2026-12-32");
    EXPECT_EQ(g->CellToolTip(1, 4), "");
}

TEST_F(RequisitionWindowTest, SlipNumberColumnShowsTheWholeNumber)
{
    // Numbers of a long prefix from the numbering rules, and of a serial of many digits.
    exec("INSERT INTO KC领用单 (领用单编号, 流水号, 仓库编号, 部门编号, 领用人工号, 材料编号, 材料名称, 领出数量, 维修单编号, 提交日期)"
         " VALUES ('WZGL-LYD-GCB-2026-0000000123', 6, 'K01', 'D01', '0104', 'SN001', '水龙头', 1, '00000301', '2026-12-12 00:00:00');\n"
         "INSERT INTO KC领用单 (领用单编号, 流水号, 仓库编号, 部门编号, 领用人工号, 材料编号, 材料名称, 领出数量, 维修单编号, 提交日期)"
         " VALUES ('LY-00000000000000000007', 7, 'K01', 'D01', '0104', 'SN001', '水龙头', 1, '00000301', '2026-12-12 00:00:00')");
    ui::press(w->searchButton);
    FlexGrid* g = w->requisitionGrid;
    ASSERT_EQ(numbers().size(), 5);
    for (int r = 1; r < g->Rows(); ++r) {
        const QString number = g->TextMatrix(r, 6);
        SCOPED_TRACE(number.toStdString());
        const QRect cell = g->cellRect(r, 6);
        EXPECT_GT(cell.width(), g->fontMetrics().horizontalAdvance(number)) << "cut at the column's edge";
    }
}

// The words of a printed slip drawn from `chars` (told by their first character) lie inside the
// cell, in twips of the slip: none past its lines; false when none was found.
namespace {
bool printedInside(const QString& pdf, const QString& chars, const QRectF& twips)
{
    // Page points from the slip's twips: the printer's 6.35 mm margins, 20 twips a point.
    const double margin = 6.35 / 25.4 * 72;
    const QRectF cell(twips.left() / 20 + margin, twips.top() / 20 + margin, twips.width() / 20, twips.height() / 20);
    int seen = 0;
    for (const printedtext::PrintedWord& word : printedtext::printedWords(pdf)) {
        const QString t = word.text;
        if (t.isEmpty() || !chars.contains(t.left(t.front().isHighSurrogate() ? 2 : 1)))
            continue;
        ++seen;
        EXPECT_GE(word.box.left(), cell.left() - 0.5) << t.toStdString();
        EXPECT_LE(word.box.right(), cell.right() + 0.5) << t.toStdString();
        EXPECT_TRUE(cell.contains(word.box.center())) << t.toStdString();
    }
    return seen > 0;
}
}

// A material name of a hundred characters prints inside its cell of the slip: made smaller,
// wrapped and cut with "…", never past the frame's right line or the page's edge.
TEST_F(RequisitionWindowTest, ALongMaterialNamePrintsInsideItsCell)
{
    const QString name = QString("不锈钢角阀𠮷😀").repeated(14) + "止";
    gConn.execute("UPDATE KC领用单 SET 材料名称 = ? WHERE 领用单编号 = ?", {name, QString("LY-202612-000001")});
    ui::press(w->searchButton);
    ui::clickCell(w->requisitionGrid, 1, 2);
    ui::press(w->printButton);
    ui::press(w->printConfirmButton);
    const QStringList files = w->printedFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(printedInside(files[0], "不锈钢角阀𠮷😀", QRectF(QPointF(5030, 1620), QPointF(11100, 2070))));
}

// Every field of the slip prints inside its own cell however long it is stored: made smaller,
// wrapped and cut with "…", never over the next caption, the frame or the page's edge.
TEST_F(RequisitionWindowTest, EveryLongFieldPrintsInsideItsCell)
{
    struct Case {
        const char* name;
        const char* update;   // sets the field of LY-202612-000001 to the bound text
        QString text;
        QRectF cell;          // in twips of the slip
    } cases[] = {
        {"规格型号", "UPDATE KC领用单 SET 规格 = ? WHERE 领用单编号 = 'LY-202612-000001'",
         QString("镀锌钢管螺纹接头").repeated(12) + "止", QRectF(QPointF(1440, 2070), QPointF(7080, 2520))},
        {"单位", "UPDATE KC领用单 SET 单位 = ? WHERE 领用单编号 = 'LY-202612-000001'", QString("套装组件每箱"),
         QRectF(QPointF(7650, 2070), QPointF(8400, 2520))},
        {"物品编号", "UPDATE KC领用单 SET 材料编号 = ? WHERE 领用单编号 = 'LY-202612-000001'", QString("甲乙丙丁戊己庚辛").repeated(3),
         QRectF(QPointF(1440, 1620), QPointF(3990, 2070))},
        {"领用人", "UPDATE 员工档案 SET 姓名 = ? WHERE 工号 = '0104'", QString("欧阳司马诸葛"),
         QRectF(QPointF(1140, 2520), QPointF(2490, 2970))},
        {"仓库", "UPDATE KC仓库设置 SET 仓库名称 = ? WHERE 仓库编号 = 'K01'", QString("东区地下车场工段储藏室").repeated(5),
         QRectF(QPointF(1050, 1290), QPointF(7800, 1620))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gConn.execute(QString::fromUtf8(c.update), {c.text});
        ui::press(w->searchButton);
        ui::clickCell(w->requisitionGrid, 1, 2);
        ui::press(w->printButton);
        ui::press(w->printConfirmButton);
        const QStringList files = w->printedFiles();
        ASSERT_FALSE(files.isEmpty());
        EXPECT_TRUE(printedInside(files.last(), c.text, c.cell));
    }
}

// The slip preview 打印领用单 lays over the window works as a dialog from the keys.
TEST_F(RequisitionWindowTest, ThePreviewHoldsTheKeysAndClosesOnEscBackToItsButton)
{
    ui::clickCell(w->requisitionGrid, 1, 2);
    ASSERT_TRUE(w->ticked(1));
    EXPECT_EQ(panelchecks::expectPanel(w, w->printButton), w->previewPanel);
}

// The first Down after the list is filled moves the keys to its first line, shown; the next one on.
TEST_F(RequisitionWindowTest, TheFirstDownAfterAFillMovesToTheFirstLine)
{
    FlexGrid* g = w->requisitionGrid;
    for (const char* when : {"as the window opens", "after 查询"}) {
        SCOPED_TRACE(when);
        if (QString(when) == "after 查询")
            ui::press(w->searchButton);
        ASSERT_EQ(g->Rows(), 4);
        ui::activateWindowOf(g);
        g->setFocus(Qt::TabFocusReason);
        QTest::keyClick(g, Qt::Key_Down);
        EXPECT_EQ(g->currentIndex().row() + g->FixedRows(), 1);
        EXPECT_TRUE(g->viewport()->rect().intersects(g->cellRect(1, RequisitionWindow::ColNumber)));
        QTest::keyClick(g, Qt::Key_Down);
        EXPECT_EQ(g->currentIndex().row() + g->FixedRows(), 2);
    }
}
