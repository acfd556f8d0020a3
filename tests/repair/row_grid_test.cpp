#include "repair/row_grid.h"
#include "app/globals.h"
#include "support/db_fixture.h"
#include <gtest/gtest.h>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <limits>
#include <stdexcept>

namespace {
struct Item {
    qint64 id = 0;
    QString name;
};

RowGrid<Item>::Columns itemColumns()
{
    return {{.header = ""}, {.header = "名称", .field = &Item::name}};
}

void readItems(QList<Item>& into, std::initializer_list<const char*> names)
{
    qint64 id = 0;
    for (const char* n : names)
        into.append({++id, QString::fromUtf8(n)});
}
}

TEST(RowGridTest, ARefillShowsOnlyTheNewRowsAndAFailedReadTheRowsReadBeforeIt)
{
    FlexGrid grid;
    RowGrid<Item> list(&grid, itemColumns());
    list.refill([](QList<Item>& rows) { readItems(rows, {"水泵", "电梯", "配电柜"}); });
    ASSERT_EQ(list.lineCount(), 3);

    // The rows of the former fill are handed over emptied: nothing of them is shown again.
    list.refill([](QList<Item>& rows) {
        EXPECT_TRUE(rows.isEmpty());
        readItems(rows, {"空调"});
    });
    ASSERT_EQ(list.lineCount(), 1);
    EXPECT_EQ(grid.TextMatrix(1, 1), "空调");
    ASSERT_NE(list.rowAt(1), nullptr);
    EXPECT_EQ(list.rowAt(1)->name, "空调");
    EXPECT_EQ(list.rowAt(2), nullptr);

    EXPECT_THROW(list.refill([](QList<Item>& rows) {
                     readItems(rows, {"半途"});
                     throw std::runtime_error("lost");
                 }),
                 std::runtime_error);
    ASSERT_EQ(list.lineCount(), 1);
    EXPECT_EQ(grid.TextMatrix(1, 1), "半途");
    EXPECT_EQ(list.rowAt(2), nullptr);
}

// A long list's lines are laid out as they come into view: wherever the keys or the scroll bar
// bring the view, each line in it shows as tall as its texts ask, and a line out of view reads
// its fitted height all the same.
TEST(RowGridTest, EveryLineInViewShowsAsTallAsItsTextsAskWhereverTheViewIsBrought)
{
    const RowGrid<Item>::Columns columns = {{.header = ""},
                                            {.header = "内容", .chars = 8, .fit = ColumnFit::WrapUnits, .field = &Item::name}};
    FlexGrid grid;
    grid.resize(360, 240);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    RowGrid<Item> list(&grid, columns);
    QList<Item> items;
    for (int i = 1; i <= 400; ++i)
        items.append({i, i % 7 == 0 ? QStringLiteral("卫生间地漏堵塞\n地面积水\n请尽快处理") : QStringLiteral("漏水")});
    list.fill(items);
    const int plain = grid.verticalHeader()->defaultSectionSize();
    const auto inViewAsAsked = [&](const char* where) {
        SCOPED_TRACE(where);
        const int top = grid.rowAt(0);
        const int bottom = grid.rowAt(grid.viewport()->height() - 1);
        ASSERT_GE(top, 0);
        int tall = 0;
        for (int r = top; r <= (bottom < 0 ? grid.Rows() - 2 : bottom); ++r) {
            const int shown = grid.rowHeight(r);
            EXPECT_EQ(shown, grid.twipsToPixels(grid.RowHeight(r + 1))) << r + 1;
            EXPECT_EQ(shown > plain, (r + 1) % 7 == 0) << r + 1;
            tall += shown > plain;
        }
        EXPECT_GT(tall, 0);
    };
    inViewAsAsked("filled");
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    inViewAsAsked("Ctrl+End");
    const QRect last = grid.visualRect(grid.model()->index(grid.Rows() - 2, 0));
    EXPECT_TRUE(grid.viewport()->rect().contains(last)) << "the last line whole in view";
    QTest::keyClick(&grid, Qt::Key_PageUp);
    QTest::keyClick(&grid, Qt::Key_PageUp);
    inViewAsAsked("PageUp");
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 2);
    inViewAsAsked("scroll bar");
    grid.resize(360, 480);
    inViewAsAsked("taller");
    EXPECT_GT(grid.RowHeight(98), grid.RowHeight(99)) << "a line never in view";
}

// A list read through the row cursor that fails part way: whichever way the list is filled, it
// shows the rows read before the failure and no row of the list shown before it; a failure before
// the first row leaves the list empty. The failure itself goes on to the window that reports it.
class RowGridReadTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("CREATE TABLE 试读 (n INTEGER, 名称 VARCHAR(20), k BIGINT)");
        for (int n = 1; n <= 5; ++n)
            gConn.execute("INSERT INTO 试读 (n, 名称, k) VALUES (?, ?, ?)",
                          {n, QString("第%1行").arg(n), std::numeric_limits<qint64>::min()});
    }
    // The cursor fails on row `at`: the absolute value of the smallest integer is out of range on
    // both databases, and the statement meets it only when it reaches that row (no sort: the rows
    // come as stored, each computed as it is sent).
    static RowCursor failingAt(int at)
    {
        return gConn.rows("SELECT n, 名称, abs(CASE WHEN n = ? THEN k ELSE 0 END) FROM 试读", {at});
    }
    static Item itemAt(const RowCursor& r) { return {r.toLongLong(0), r.text(1)}; }
};

TEST_F(RowGridReadTest, AFailedReadShowsTheRowsReadBeforeItAndNothingOfTheListBefore)
{
    enum class Way { Refill, Stream, StreamIds, Alongside };
    const struct {
        Way way;
        int failAt;
        QStringList shown;
    } cases[] = {
        {Way::Refill, 4, {"第1行", "第2行", "第3行"}}, {Way::Refill, 1, {}},
        {Way::Stream, 4, {"第1行", "第2行", "第3行"}}, {Way::Stream, 1, {}},
        {Way::StreamIds, 3, {"第1行", "第2行"}},     {Way::StreamIds, 1, {}},
        {Way::Alongside, 4, {"第1行", "第2行", "第3行"}}, {Way::Alongside, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.way) * 10 + c.failAt);
        FlexGrid grid;
        RowGrid<Item> list(&grid, itemColumns());
        list.fill({{7, "旧一"}, {8, "旧二"}, {9, "旧三"}, {10, "旧四"}, {11, "旧五"}, {12, "旧六"}});
        auto stream = [&](const std::function<void(const Item&)>& put) {
            RowCursor r = failingAt(c.failAt);
            while (r.next())
                put(itemAt(r));
        };
        const auto read = [&] {
            if (c.way == Way::Refill)
                list.refill([&](QList<Item>& rows) { stream([&](const Item& i) { rows << i; }); });
            else if (c.way == Way::Alongside)
                list.refillAlongside(gConn, [&](RowHandoff<Item>& rows) {
                    stream([&](const Item& i) { rows.emplace_back() = i; });
                });
            else if (c.way == Way::Stream)
                list.stream(stream);
            else
                list.streamIds(stream);
        };
        EXPECT_THROW(read(), DbError);
        ASSERT_EQ(list.lineCount(), c.shown.size());
        ASSERT_EQ(grid.Rows(), 1 + c.shown.size());
        for (int i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ(grid.TextMatrix(1 + i, 1), c.shown[i]) << i;
        if (c.way == Way::StreamIds) {
            for (int i = 0; i < c.shown.size(); ++i)
                EXPECT_EQ(list.idAt(1 + i), i + 1);
        }
    }
}

// A long list read on a thread of its own (the embedded database) or in turn (a server) shows
// every row in the order read, each line's row behind it, and nothing of the list before; a read
// that fails part way shows the rows before the failure and says how many.
TEST_F(RowGridReadTest, AListReadAlongsideShowsEveryRowInTheOrderRead)
{
    {
        Transaction t(gConn);
        for (int n = 6; n <= 1000; ++n)
            gConn.execute("INSERT INTO 试读 (n, 名称, k) VALUES (?, ?, ?)",
                          {n, QString("第%1行").arg(n), std::numeric_limits<qint64>::min()});
        t.commit();
    }
    for (const int failAt : {0, 700}) {
        SCOPED_TRACE(failAt);
        FlexGrid grid;
        RowGrid<Item> list(&grid, itemColumns());
        list.fill({{2001, "旧一"}, {2002, "旧二"}});
        const auto read = [&] {
            list.refillAlongside(gConn, [&](RowHandoff<Item>& rows) {
                RowCursor r = failingAt(failAt);
                while (r.next())
                    rows.emplace_back() = itemAt(r);
            });
        };
        const int shown = failAt ? failAt - 1 : 1000;
        if (failAt) {
            try {
                read();
                ADD_FAILURE() << "the read did not fail";
            } catch (const ListReadCut& e) {
                EXPECT_EQ(e.rowsShown(), shown);
            }
        } else {
            read();
        }
        ASSERT_EQ(list.lineCount(), shown);
        ASSERT_EQ(grid.Rows(), 1 + shown);
        for (int line = 1; line <= shown; ++line) {
            ASSERT_EQ(grid.TextMatrix(line, 1), QString("第%1行").arg(line)) << line;
            ASSERT_NE(list.rowAt(line), nullptr) << line;
            ASSERT_EQ(list.rowAt(line)->id, line);
        }
    }
}

// Lines of the same text or fees fit and show as lines of their own copies do: a fill that
// meets a string again (the rows share it) grows its line as tall as the first time, and a
// fee or total made once before reads as made anew.
TEST(RowGridTest, RepeatedTextsAndFeesShowAsTheirOwnCopies)
{
    struct Fee {
        qint64 id = 0;
        QString content;
        QVariant labour, material;
    };
    static AmountCells amounts;
    const RowGrid<Fee>::Columns columns = {
        {.header = ""},
        {.header = "内容", .chars = 8, .fit = ColumnFit::WrapUnits, .field = &Fee::content},
        {.header = "人工费", .chars = 6, .write = [](const Fee& f, QString& s) { s = amounts.amount(f.labour); }},
        {.header = "材料费", .chars = 6, .write = [](const Fee& f, QString& s) { s = amounts.amount(f.material); }},
        {.header = "合计", .chars = 8, .fromCells = [](const Fee&, const QString* const* left, QString& s) {
             s = amounts.total(*left[2], *left[3]);
         }},
    };
    FlexGrid grid;
    RowGrid<Fee> list(&grid, columns);
    const QString tall = QStringLiteral("卫生间地漏堵塞\r\n地面积水\r\n请尽快处理");
    const QString copy = QString(tall.constData(), tall.size());   // the same text, its own string
    const QVariant none{QMetaType(QMetaType::Double)};
    list.fill({{1, tall, 30.0, 12.5}, {2, copy, 40.0, none}, {3, tall, 30.0, 12.5}, {4, "漏水", 40.0, none},
               {5, tall, qint64(30), 12.5}, {6, copy, 30.0, 12.5}});
    ASSERT_EQ(list.lineCount(), 6);
    const int grown = grid.RowHeight(2);
    EXPECT_GT(grown, grid.RowHeight(4));
    for (int row : {1, 3, 5, 6})
        EXPECT_EQ(grid.RowHeight(row), grown) << row;
    const QStringList expected[] = {{"30", "12.5", "42.5"}, {"40", "0", "40"}, {"30", "12.5", "42.5"},
                                    {"40", "0", "40"}, {"30", "12.5", "42.5"}, {"30", "12.5", "42.5"}};
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ((QStringList{grid.TextMatrix(row, 2), grid.TextMatrix(row, 3), grid.TextMatrix(row, 4)}),
                  expected[row - 1])
            << row;
}
