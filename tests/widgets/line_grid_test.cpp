#include "platform/vb.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include "widgets/grid_cells.h"
#include "widgets/line_grid.h"
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

struct Price {
    qint64 id = 0;
    double price = 0;
    QDate start;
    QString remark;
};

enum { colNo, colPrice, colStart, colRemark, colId };

// A window with a grid of prices edited in place, as a settings window has it.
class LineGridTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(700, 300);
        grid = new FlexGrid(window.get());
        (new QVBoxLayout(window.get()))->addWidget(grid);
        lines = new LineGrid<Price>(grid, {
            {.header = "序", .width = 450},
            {.header = "单价", .width = 1400, .align = flexAlignRightCenter,
             .text = [](const Price& p) { return vb::Format(p.price, "0.00"); },
             .kind = CellKind::Number, .read = [](Price& p, const QString& t) { p.price = t.toDouble(); },
             .required = "单价不能为空！", .nonZero = true},
            {.header = "日期", .width = 1400, .text = [](const Price& p) { return gridedit::dateText(p.start); },
             .kind = CellKind::Date, .read = [](Price& p, const QString& t) { p.start = gridedit::parseDate(t); },
             .required = "日期不能为空！"},
            {.header = "备注", .width = 2000, .text = [](const Price& p) { return p.remark; },
             .kind = CellKind::Text, .read = [](Price& p, const QString& t) { p.remark = t; },
             .table = "PG维修工时收费标准设置", .column = "备注"},
            {.header = "", .width = 0, .text = [](const Price& p) { return QString::number(p.id); }},
        });
        lines->setDecoration([this](int row, const Price& p) {
            grid->setCellForeColor(row, colPrice, p.price > 100 ? QColor(Qt::red) : grid->palette().color(QPalette::Text));
        });
        editor = new QLineEdit(window.get());
        dates = new QLineEdit(window.get());
        lines->setTextEditor(editor);
        lines->setDateEditor(dates);
        QObject::connect(grid, &FlexGrid::Click, grid, [this] { lines->kit()->edit(grid->Row(), grid->Col()); });
        window->show();
        lines->setLines({{11, 35, QDate(2026, 1, 1), "旧"}, {12, 120.5, QDate(2026, 6, 1), ""}});
    }
    QStringList row(int r) const
    {
        QStringList out;
        for (int c = 0; c < grid->Cols(); ++c)
            out << grid->TextMatrix(r, c);
        return out;
    }
    std::unique_ptr<QWidget> window;
    FlexGrid* grid = nullptr;
    LineGrid<Price>* lines = nullptr;
    QLineEdit* editor = nullptr;
    QLineEdit* dates = nullptr;
};

}

TEST_F(LineGridTest, TheGridShowsTheLinesAndActsByIdNotByRow)
{
    EXPECT_EQ(grid->TextMatrix(0, colPrice), "单价");
    EXPECT_EQ(grid->ColWidth(colId), 0);
    EXPECT_EQ(row(1), (QStringList{"1", "35.00", "2026-01-01", "旧", "11"}));
    EXPECT_EQ(row(2), (QStringList{"2", "120.50", "2026-06-01", "", "12"}));
    EXPECT_EQ(grid->CellForeColor(2, colPrice), QColor(Qt::red));
    EXPECT_EQ(lines->rowOf(12), 2);
    EXPECT_EQ(lines->rowOf(99), -1);
    ASSERT_NE(lines->lineAt(2), nullptr);
    EXPECT_EQ(lines->lineAt(2)->id, 12);
    EXPECT_EQ(lines->lineAt(0), nullptr);
    EXPECT_EQ(lines->lineAt(3), nullptr);

    lines->remove(1);
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(row(1), (QStringList{"1", "120.50", "2026-06-01", "", "12"}));
    EXPECT_EQ(lines->rowOf(12), 1);
    lines->remove(1);
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_TRUE(lines->lines().isEmpty());
}

TEST_F(LineGridTest, TypedCellsAreADraftUntilTheLineIsStored)
{
    ui::clickCell(grid, 1, colPrice);
    ASSERT_TRUE(editor->isVisible());
    ui::retype(editor, "4a2.5");
    EXPECT_EQ(dialogs->notices, QStringList{"只能输入数字和小数点"});
    EXPECT_TRUE(dialogs->texts().isEmpty());
    ui::clickCell(grid, 1, colRemark);
    ui::retype(editor, "新 ");
    lines->kit()->commit();
    // The total comes from the lines: the draft counts only once stored.
    EXPECT_DOUBLE_EQ(lines->sum([](const Price& p) { return p.price; }), 155.5);
    EXPECT_EQ(lines->check(1), "");
    const Price edited = lines->edited(1);
    EXPECT_EQ(edited.id, 11);
    EXPECT_DOUBLE_EQ(edited.price, 42.5);
    EXPECT_EQ(edited.remark, "新");
    EXPECT_EQ(edited.start, QDate(2026, 1, 1));
    EXPECT_DOUBLE_EQ(lines->lineAt(1)->price, 35);

    lines->put(1, edited);
    EXPECT_EQ(row(1), (QStringList{"1", "42.50", "2026-01-01", "新", "11"}));
    EXPECT_DOUBLE_EQ(lines->sum([](const Price& p) { return p.price; }), 163);
}

TEST_F(LineGridTest, APendingLineIsCheckedReadBackAndStored)
{
    const int r = lines->addPending(colPrice);
    EXPECT_EQ(r, 3);
    EXPECT_TRUE(lines->isPending(3));
    EXPECT_EQ(lines->lineAt(3), nullptr);
    EXPECT_EQ(lines->addPending(colPrice), 3);
    EXPECT_EQ(lines->check(3), "单价不能为空！");
    ui::clickCell(grid, 3, colPrice);
    ui::retype(editor, "0");
    lines->kit()->commit();
    EXPECT_EQ(lines->check(3), "单价不能为空！");
    ui::clickCell(grid, 3, colPrice);
    ui::retype(editor, "18");
    ui::clickCell(grid, 3, colStart);
    // An empty date cell takes today's date as its editor opens.
    EXPECT_EQ(grid->TextMatrix(3, colStart), "2026-12-13");
    ui::clickCell(grid, 3, colRemark);
    // Longer than its column: kept whole, named at once by the header and refused by the check.
    dialogs->clear();
    ui::paste(editor, QString(250, QChar(0x52A0)));
    EXPECT_EQ(dialogs->notices, QStringList{"“备注”最多可输入 200 个字，现有 250 个。"});
    EXPECT_TRUE(dialogs->texts().isEmpty());
    lines->kit()->commit();
    EXPECT_EQ(grid->TextMatrix(3, colRemark).size(), 250);
    EXPECT_EQ(lines->check(3), "“备注”最多可输入 200 个字，现有 250 个。");
    ui::clickCell(grid, 3, colRemark);
    ui::retype(editor, QString(200, QChar(0x52A0)));
    lines->kit()->commit();
    EXPECT_EQ(lines->check(3), "");

    Price p = lines->edited(3);
    EXPECT_EQ(p.id, 0);
    EXPECT_DOUBLE_EQ(p.price, 18);
    p.id = 13;
    lines->put(3, p);
    EXPECT_FALSE(lines->isPending(3));
    EXPECT_EQ(lines->rowOf(13), 3);
    EXPECT_EQ(row(3).mid(0, 3), (QStringList{"3", "18.00", "2026-12-13"}));
    EXPECT_EQ(lines->lines().size(), 3);

    // A pending line given up leaves the stored ones as they were.
    lines->addPending(colPrice);
    EXPECT_EQ(grid->Rows(), 5);
    lines->dropPending();
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_EQ(lines->pendingRow(), -1);
    // Filled afresh: nothing pending, the rows are the lines.
    lines->addPending(colPrice);
    lines->setLines({{21, 1, QDate(2026, 2, 2), ""}});
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(lines->pendingRow(), -1);
    EXPECT_EQ(lines->addPending(colPrice), 2);
}

TEST_F(LineGridTest, ALineChangedBeforeItIsStoredShowsAndThePendingLineStaysPending)
{
    // A stored line priced by the window: the row shows it, the lines hold it.
    Price p = lines->edited(2);
    p.price = 99;
    lines->update(2, p);
    EXPECT_EQ(row(2), (QStringList{"2", "99.00", "2026-06-01", "", "12"}));
    EXPECT_DOUBLE_EQ(lines->sum([](const Price& l) { return l.price; }), 134);

    // The new line filled by a picker keeps what was typed and stays pending.
    const int r = lines->addPending(colPrice);
    ui::clickCell(grid, r, colPrice);
    ui::retype(editor, "7");
    lines->kit()->commit();
    Price n = lines->edited(r);
    n.remark = "选";
    lines->update(r, n);
    EXPECT_TRUE(lines->isPending(r));
    EXPECT_EQ(lines->lines().size(), 2);
    EXPECT_EQ(grid->TextMatrix(r, colRemark), "选");
    EXPECT_DOUBLE_EQ(lines->edited(r).price, 7);
    EXPECT_EQ(lines->edited(r).remark, "选");
    // Neither the header nor a row beyond the lines takes a line.
    lines->update(0, n);
    lines->update(9, n);
    EXPECT_EQ(grid->TextMatrix(0, colRemark), "备注");
    EXPECT_EQ(grid->Rows(), 4);
}

TEST_F(LineGridTest, ACellNobodyTypedIntoKeepsItsLinesValueAsRead)
{
    // Stored by another program: a price of more digits than the cell shows, and one of 0 that
    // the rule refuses when typed; a remark with CR LF and trailing blanks.
    lines->setLines({{21, 35.125, QDate(2026, 1, 1), "换阀芯\r\n含拆装  "}, {22, 0, QDate(2026, 6, 1), ""}});
    EXPECT_EQ(row(1), (QStringList{"1", "35.13", "2026-01-01", "换阀芯\r\n含拆装  ", "21"}));
    EXPECT_EQ(lines->check(1), "");
    EXPECT_EQ(lines->check(2), "");
    EXPECT_TRUE(lines->showsLine(1, colPrice));

    // The date typed: only the date is read back.
    ui::clickCell(grid, 1, colStart);
    ui::retype(dates, "20260201");
    lines->kit()->commit();
    EXPECT_FALSE(lines->showsLine(1, colStart));
    EXPECT_EQ(lines->check(1), "");
    Price edited = lines->edited(1);
    EXPECT_EQ(edited.start, QDate(2026, 2, 1));
    EXPECT_DOUBLE_EQ(edited.price, 35.125);
    EXPECT_EQ(edited.remark, "换阀芯\r\n含拆装  ");

    // A typed cell follows the rules and is read back as typed.
    ui::clickCell(grid, 2, colPrice);
    ui::retype(editor, "0");
    lines->kit()->commit();
    EXPECT_EQ(lines->check(2), "单价不能为空！");
    ui::clickCell(grid, 1, colRemark);
    ui::retype(editor, " 换阀芯 ");
    lines->kit()->commit();
    EXPECT_EQ(lines->edited(1).remark, "换阀芯");
    // An emptied cell is held to `required`, whatever its line held.
    ui::clickCell(grid, 1, colPrice);
    ui::retype(editor, "");
    lines->kit()->commit();
    EXPECT_EQ(lines->check(1), "单价不能为空！");
}

// Windows make their cell editors and "…" buttons without a parent; a window whose cells are never
// opened still frees them with its grid.
TEST(CellEditorsTest, EditorsAndButtonsNeverOpenedGoWithTheirGrid)
{
    auto window = std::make_unique<QWidget>();
    auto* grid = new FlexGrid(window.get());
    grid->setCols(3);
    grid->setRows(3);
    QPointer<QLineEdit> editor = new QLineEdit;
    new GridCellEditor(grid, editor);
    QPointer<QPushButton> button = cellButton(grid);
    window->show();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(button->isVisible());
    window.reset();
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(button.isNull());
}
