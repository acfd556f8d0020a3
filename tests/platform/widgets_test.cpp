#include "platform/flexgrid.h"
#include "platform/listitems.h"
#include "platform/settings.h"
#include "platform/treeview.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QHeaderView>
#include <QTableView>
#include <QApplication>
#include <QSignalSpy>
#include <QStyle>
#include <QToolTip>
#include <QHBoxLayout>
#include <QTest>
#include <memory>

class GridTest : public UiTest {};

TEST_F(GridTest, TextMatrixCountsFixedRowsAndColumns)
{
    FlexGrid g;
    g.setCols(4);
    g.setFixedCols(1);
    g.setRows(1);
    g.setTextMatrix(0, 1, "编号");
    g.AddItem("\t00000001\t张三\t待派工");
    g.AddItem("\t00000002\t李四\t已派工");
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 2), "李四");
    // Header text comes from the fixed row, data rows start at model row 0.
    EXPECT_EQ(g.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "编号");
    EXPECT_EQ(g.model()->data(g.model()->index(1, 1)).toString(), "李四");
    g.setRow(2);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Text(), "00000002");
    g.RemoveItem(1);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.TextMatrix(1, 1), "00000002");
    EXPECT_THROW(g.TextMatrix(5, 0), std::out_of_range);
}

TEST_F(GridTest, RowDataColoursAndRemovalStayWithTheirRows)
{
    FlexGrid g;
    g.setCols(2);
    g.setRows(4);
    g.setRowData(2, 42);
    g.setCellBackColor(3, 1, Qt::red);
    g.RemoveItem(2);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.CellBackColor(2, 1), QColor(Qt::red));
    EXPECT_FALSE(g.RowData(2).isValid());
}

// A row's text colour covers its data cells, not its number, and moves with the row.
TEST_F(GridTest, RowTextColourStaysWithItsRow)
{
    FlexGrid g;
    g.setCols(5);
    g.setFixedCols(1);
    g.setRows(4);
    const QColor grey(0x80, 0x80, 0x80);
    g.setRowForeColor(2, grey);
    g.setCellForeColor(2, 3, Qt::red);
    EXPECT_EQ(g.CellForeColor(2, 1), grey);
    EXPECT_EQ(g.CellForeColor(2, 3), QColor(Qt::red));
    EXPECT_FALSE(g.CellForeColor(2, 0).isValid());
    EXPECT_EQ(g.model()->data(g.model()->index(1, 0), Qt::ForegroundRole).value<QColor>(), grey);
    g.RemoveItem(1);
    EXPECT_EQ(g.CellForeColor(1, 1), grey);
    EXPECT_FALSE(g.CellForeColor(2, 1).isValid());
    g.setRows(1);
    g.setRows(3);
    EXPECT_FALSE(g.CellForeColor(1, 1).isValid());
}

TEST_F(GridTest, WidthsInTwipsAndHiddenColumns)
{
    FlexGrid g;
    g.setCols(3);
    g.setColWidth(1, 1440);
    g.setColWidth(2, 0);
    EXPECT_EQ(g.ColWidth(1), 1440);
    EXPECT_EQ(g.columnWidth(0), g.twipsToPixels(1440));
    EXPECT_TRUE(g.isColumnHidden(1));
}

TEST_F(GridTest, RedrawOffFillsManyRowsThenShowsThem)
{
    FlexGrid g;
    g.setCols(3);
    g.setRedraw(false);
    g.setRows(1 + 5000);
    for (int r = 1; r <= 5000; ++r)
        g.setTextMatrix(r, 1, QString::number(r));
    g.setRedraw(true);
    EXPECT_EQ(g.model()->rowCount(), 5000);
    EXPECT_EQ(g.model()->data(g.model()->index(4999, 0)).toString(), "5000");
}

// Frozen columns keep the rows' heights when the grid is filled again with the same heights
// (rows misaligned beside the scrolling part otherwise).
TEST_F(GridTest, FrozenColumnsFollowRowHeightsAcrossRefills)
{
    FlexGrid g;
    g.resize(600, 300);
    g.show();
    g.setCols(4);
    g.setFrozenCols(2);
    for (int fill = 0; fill < 2; ++fill) {
        g.setRedraw(false);
        g.setRows(1);
        g.setRows(3);
        g.setRedraw(true);
        g.setRowHeight(1, 900);
        QApplication::processEvents();
        auto* frozen = g.findChild<QTableView*>("frozenColumns");
        ASSERT_NE(frozen, nullptr);
        EXPECT_EQ(frozen->rowHeight(0), g.rowHeight(0)) << "fill " << fill;
        EXPECT_EQ(frozen->rowHeight(1), g.rowHeight(1)) << "fill " << fill;
    }
}

// Heights stored while the grid does not redraw go into the view at once when it does again: each
// row as tall as it asked, right below the row before, in the frozen columns as in the others,
// at the top of the grid and scrolled to its end.
TEST_F(GridTest, HeightsStoredDuringAFillShowInEveryRowAndInTheFrozenColumns)
{
    FlexGrid g;
    g.resize(600, 300);
    g.show();
    g.setCols(4);
    g.setFrozenCols(2);
    auto* frozen = g.findChild<QTableView*>("frozenColumns");
    ASSERT_NE(frozen, nullptr);
    const int rows = 400;
    const auto fill = [&g](int seed) {
        g.setRedraw(false);
        g.setRows(1);
        g.setRows(rows + 1);
        for (int r = 1; r <= rows; ++r) {
            g.setTextMatrix(r, 1, QString::number(r));
            if ((r + seed) % 7 == 0 || (r + seed) % 50 == 1)
                g.setRowHeight(r, 300 + 90 * ((r + seed) % 5 + 1));
        }
        g.setRedraw(true);
        QApplication::processEvents();
    };
    for (int seed : {0, 3}) {
        SCOPED_TRACE(seed);
        fill(seed);
        for (bool atEnd : {false, true}) {
            QTest::keyClick(&g, atEnd ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
            QApplication::processEvents();
            int top = 0;
            for (int r = 1; r <= rows; ++r) {
                SCOPED_TRACE(r);
                const bool own = (r + seed) % 7 == 0 || (r + seed) % 50 == 1;
                EXPECT_EQ(g.RowHeight(r), own ? 300 + 90 * ((r + seed) % 5 + 1) : g.pixelsToTwips(g.verticalHeader()->defaultSectionSize()));
                EXPECT_EQ(g.rowHeight(r - 1), g.twipsToPixels(g.RowHeight(r)));
                EXPECT_EQ(g.verticalHeader()->sectionPosition(r - 1), top);
                EXPECT_EQ(frozen->rowHeight(r - 1), g.rowHeight(r - 1));
                EXPECT_EQ(frozen->rowViewportPosition(r - 1), g.rowViewportPosition(r - 1));
                top += g.rowHeight(r - 1);
            }
            EXPECT_EQ(g.verticalHeader()->length(), top);
        }
    }
}

// The cells where the fixed rows and columns meet are drawn as a heading, and follow their texts.
TEST_F(GridTest, CornerShowsTheFixedColumnsHeadings)
{
    FlexGrid g;
    g.resize(600, 300);
    g.setCols(5);
    g.setFixedCols(2);
    g.setRows(3);
    g.setColWidth(0, 1200);
    g.setColWidth(1, 1200);
    g.show();
    auto inkInCorner = [&g] {
        QApplication::processEvents();
        const QImage shot = g.grab().toImage();
        const QRect corner(g.frameWidth(), g.frameWidth(), g.verticalHeader()->width(), g.horizontalHeader()->height());
        int dark = 0;
        for (int y = corner.top(); y < corner.bottom() - 1; ++y)
            for (int x = corner.left(); x < corner.right() - 1; ++x)
                dark += qGray(shot.pixel(x, y)) < 100;
        return dark;
    };
    g.setTextMatrix(0, 0, "时间段");
    g.setTextMatrix(0, 1, "设备名称");
    EXPECT_GT(inkInCorner(), 20);
    g.setTextMatrix(0, 0, "");
    g.setTextMatrix(0, 1, "");
    EXPECT_EQ(inkInCorner(), 0);
}

// Texts written in any order, rows inserted and removed between writes, columns added and
// dropped: every cell reads back what was last written there, in UTF-16 and UTF-8.
TEST_F(GridTest, TextsSurviveWritesInAnyOrderAndReshaping)
{
    FlexGrid g;
    g.setCols(4);
    g.setRows(4);
    const QString longText = QString("卫生间地漏堵塞\r\n").repeated(3000);
    g.setTextMatrix(1, 2, "翠湖花园3幢101室");
    g.setTextMatrix(2, 0, "00000002");
    g.setTextMatrix(1, 3, longText);   // back to a row written before
    g.setTextMatrix(1, 2, "");        // emptied again
    g.setTextMatrix(3, 3, "x");
    g.setTextMatrix(3, 1, "水龙头漏水");
    const struct {
        int row, col;
        QString text;
    } before[] = {{1, 2, ""}, {1, 3, longText}, {2, 0, "00000002"}, {3, 1, "水龙头漏水"}, {3, 3, "x"}, {0, 0, ""}, {2, 3, ""}};
    for (const auto& c : before) {
        EXPECT_EQ(g.TextMatrix(c.row, c.col), c.text) << c.row << "," << c.col;
        EXPECT_EQ(g.TextMatrixUtf8(c.row, c.col), c.text.toUtf8()) << c.row << "," << c.col;
    }
    EXPECT_EQ(*(g.TextMatrixUtf8(3, 1).data() + g.TextMatrixUtf8(3, 1).size()), '\0');

    g.AddItem("a\tb\t\td", 2);      // rows 2 and 3 move down
    g.setCols(6);
    g.setTextMatrix(4, 5, "末");
    g.RemoveItem(1);                 // and up again
    g.setCols(3);                    // drops "x" and "末"
    g.setCols(4);
    const struct {
        int row, col;
        QString text;
    } after[] = {{1, 0, "a"}, {1, 1, "b"}, {1, 2, ""}, {1, 3, ""}, {2, 0, "00000002"}, {3, 1, "水龙头漏水"}, {3, 3, ""}};
    ASSERT_EQ(g.Rows(), 4);
    for (const auto& c : after)
        EXPECT_EQ(g.TextMatrix(c.row, c.col), c.text) << c.row << "," << c.col;
    EXPECT_THROW(g.TextMatrix(1, 4), std::out_of_range);

    g.Clear();
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(3, 1), "");
}

TEST_F(GridTest, WholeRowTextsReadBackAsWritten)
{
    FlexGrid g;
    g.setCols(4);
    g.setRows(4);
    g.setTextMatrix(2, 1, "kept apart");   // a row being written cell by cell
    const QString lone = QString(QChar(0xD800));
    const struct {
        int row;
        QStringList cells;   // fewer than the columns: the rest empty
        QStringList read;
    } cases[] = {
        {1, {"00000001", "翠湖花园3幢101室", "é", QString::fromUtf8("\xF0\x9F\x94\xA7 扳手")},
         {"00000001", "翠湖花园3幢101室", "é", QString::fromUtf8("\xF0\x9F\x94\xA7 扳手")}},
        {2, {"a", "", "c"}, {"a", "", "c", ""}},
        {3, {"", ""}, {"", "", "", ""}},
        {1, {"x" + lone}, {"x\uFFFD", "", "", ""}},
        // A lone half never joins the next cell's text.
        {3, {"a" + QString(QChar(0xDC00)) + "b", lone, "c"}, {"a\uFFFDb", "\uFFFD", "c", ""}},
        // Every width of UTF-8 at the edges of its range, inside and after runs of ASCII.
        {1, {"abcdé12345", "\u007F\u0080\u07FF\u0800\uFFFF", "1234" + lone + "5678", "wxyz"},
         {"abcdé12345", "\u007F\u0080\u07FF\u0800\uFFFF", "1234\uFFFD5678", "wxyz"}},
        // A text holding a NUL keeps it and leaves the cells after it in their places.
        {3, {QString("a") + QChar(0) + "b", "c", QString(QChar(0)), "末"},
         {QString("a") + QChar(0) + "b", "c", QString(QChar(0)), "末"}},
        {3, {"d", "e"}, {"d", "e", "", ""}},
    };
    for (const auto& c : cases) {
        g.setRowTexts(c.row, c.cells.constData(), int(c.cells.size()));
        for (int col = 0; col < 4; ++col) {
            EXPECT_EQ(g.TextMatrix(c.row, col), c.read[col]) << c.row << "," << col;
            EXPECT_EQ(g.TextMatrixUtf8(c.row, col).toByteArray(), c.read[col].toUtf8()) << c.row << "," << col;
            EXPECT_EQ(*(g.TextMatrixUtf8(c.row, col).data() + g.TextMatrixUtf8(c.row, col).size()), '\0');
        }
    }
    g.setTextMatrix(2, 3, "d");   // a cell written after the whole row
    EXPECT_EQ(g.TextMatrix(2, 0), "a");
    EXPECT_EQ(g.TextMatrix(2, 3), "d");
}

// Big lists take their text chunks prepared ahead (pages already faulted in on another thread)
// and give them back when they go: texts read back whole across the chunks' ends, in a list
// filled first, filled again shorter, and in a list that takes the chunks another list left.
TEST_F(GridTest, BigListsReadBackAcrossPreparedChunks)
{
    constexpr int kRows = 40000;   // about 11 MB of texts: several 2 MB chunks
    auto text = [](int r, int c, int pass) {
        // Lengths vary with the row, so that rows end at every place in a chunk.
        return QString("%1-%2 报修内容").arg(r).arg(c) + QString(r % 37, QChar(u'甲' + pass)) + QString(c * (pass + 1), u'x');
    };
    auto fill = [&](FlexGrid& g, int rows, int pass) {
        g.setRedraw(false);
        g.setRows(1);
        g.setRows(1 + rows);
        QString cells[4];
        for (int r = 1; r <= rows; ++r) {
            for (int c = 0; c < 4; ++c)
                cells[c] = text(r, c, pass);
            g.setRowTexts(r, cells, 4);
        }
        g.setRedraw(true);
    };
    auto readBack = [&](const FlexGrid& g, int rows, int pass) {
        int wrong = 0;
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < 4; ++c) {
                const QByteArrayView t = g.TextMatrixUtf8(r, c);
                if (t != text(r, c, pass).toUtf8() || t.data()[t.size()] != '\0')
                    ++wrong;
            }
        return wrong;
    };
    const quint64 taken = FlexGridTexts::preparedChunksTaken();
    {
        auto g = std::make_unique<FlexGrid>();
        g->setCols(4);
        fill(*g, kRows, 0);
        EXPECT_EQ(readBack(*g, kRows, 0), 0);
        // Filled again, fewer and shorter rows: into the same chunks.
        fill(*g, kRows / 2, 1);
        EXPECT_EQ(readBack(*g, kRows / 2, 1), 0);
        EXPECT_EQ(g->Rows(), 1 + kRows / 2);
    }
    // The chunks it held wait for the next list.
    EXPECT_GT(FlexGridTexts::preparedChunks(), 0);
    // A new list in the chunks the list before left: none of the former texts shows through.
    FlexGrid other;
    other.setCols(4);
    fill(other, kRows, 2);
    EXPECT_GT(FlexGridTexts::preparedChunksTaken(), taken);
    // Taken, they are prepared afresh on the side.
    for (int i = 0; i < 300 && FlexGridTexts::preparedChunks() == 0; ++i)
        QTest::qWait(10);
    EXPECT_GT(FlexGridTexts::preparedChunks(), 0);
    EXPECT_EQ(readBack(other, kRows, 2), 0);
}

TEST_F(GridTest, RowsWrittenFromUtf8ReadBackAsWrittenAlsoOverEarlierRows)
{
    FlexGrid g;
    g.setCols(4);
    g.setRows(3);
    g.setTextMatrix(2, 1, "kept apart");   // a row being written cell by cell
    // In turns over the same rows: longer, shorter, empty and longer again than the row before.
    const struct {
        int row;
        QStringList cells;   // fewer than the columns: the rest empty
    } cases[] = {
        {1, {"00000001", "翠湖花园3幢101室", "é", QString::fromUtf8("\xF0\x9F\x94\xA7 扳手")}},
        {1, {"A2", "", "短"}},
        {2, {"a", "", "c"}},
        {1, {"", ""}},
        {1, {"设备100000号", "ISG65-160", "标准型", "杭州设备公司杭州设备公司杭州设备公司"}},
        {2, {"b"}},
    };
    for (const auto& c : cases) {
        QList<QByteArray> utf8;
        for (const QString& t : c.cells)
            utf8 << t.toUtf8();
        const QList<QByteArrayView> views(utf8.cbegin(), utf8.cend());
        g.setRowUtf8(c.row, views.constData(), int(views.size()));
        for (int col = 0; col < 4; ++col) {
            const QString expected = c.cells.value(col);
            EXPECT_EQ(g.TextMatrix(c.row, col), expected) << c.row << "," << col;
            EXPECT_EQ(*(g.TextMatrixUtf8(c.row, col).data() + g.TextMatrixUtf8(c.row, col).size()), '\0');
        }
    }
    g.setTextMatrix(2, 3, "d");   // a cell written after the whole row
    EXPECT_EQ(g.TextMatrix(2, 0), "b");
    EXPECT_EQ(g.TextMatrix(2, 2), "");
    EXPECT_EQ(g.TextMatrix(2, 3), "d");
    EXPECT_EQ(g.TextMatrix(1, 3), "杭州设备公司杭州设备公司杭州设备公司");
}

TEST_F(GridTest, MergedColumnsSpanEqualTexts)
{
    FlexGrid g;
    g.setCols(3);
    g.setRows(5);
    for (int r = 1; r < 5; ++r)
        g.setTextMatrix(r, 1, r < 4 ? "A" : "B");
    g.setMergeCells(true);
    g.setMergeCol(1, true);
    EXPECT_EQ(g.mergeSpan(1, 1), QSize(1, 3));
    EXPECT_EQ(g.mergeSpan(2, 1), QSize(0, 0));
    EXPECT_EQ(g.mergeSpan(4, 1), QSize(1, 1));
    EXPECT_EQ(g.rowSpan(0, 0), 3);
}

TEST_F(GridTest, CellEditorCommitsOnDemandAndOnEnter)
{
    FlexGrid g;
    g.setCols(3);
    g.setRows(3);
    g.show();
    auto* edit = new QLineEdit;
    GridCellEditor ed(&g, edit);
    int commits = 0;
    QObject::connect(&ed, &GridCellEditor::committed, [&](int, int, const QString&) { ++commits; });
    ed.begin(1, 2);
    edit->setText("12.5");
    // Saving while the value is still being typed takes it.
    EXPECT_TRUE(ed.commit());
    EXPECT_EQ(g.TextMatrix(1, 2), "12.5");
    EXPECT_FALSE(ed.commit());
    ed.begin(2, 1);
    edit->setText("x");
    ed.cancel();
    EXPECT_EQ(g.TextMatrix(2, 1), "");
    EXPECT_EQ(commits, 1);
}

TEST_F(GridTest, TreeKeysAndMoves)
{
    TreeView t;
    ASSERT_TRUE(t.addNode("", "T01", "01 空调"));
    ASSERT_TRUE(t.addNode("T01", "S001", "001 冷水机组"));
    ASSERT_TRUE(t.addNode("", "T02", "02 电梯"));
    EXPECT_FALSE(t.addNode("", "T01", "dup"));
    EXPECT_FALSE(t.addNode("X", "S9", "no parent"));
    EXPECT_TRUE(t.moveNode("S001", "T02"));
    EXPECT_EQ(TreeView::key(t.node("S001")->parent()), "T02");
    EXPECT_FALSE(t.moveNode("T02", "S001"));   // never under its own child
    // Nodes made apart, known by key at once, added in one step.
    QTreeWidgetItem* a = t.newNode("S002", "002 水泵");
    ASSERT_TRUE(a);
    EXPECT_EQ(t.node("S002"), a);
    EXPECT_FALSE(t.newNode("S002", "dup"));
    a->addChild(t.newNode("S003", "003 电机"));
    t.attachNodes(t.node("T02"), {a});
    EXPECT_EQ(TreeView::key(t.node("S003")->parent()->parent()), "T02");
    EXPECT_EQ(t.node("S003")->treeWidget(), &t);
    t.removeNode("S002");
    t.removeNode("T02");
    EXPECT_FALSE(t.exists("S001"));
    EXPECT_EQ(t.nodeCount(), 1);
}

TEST_F(GridTest, LeanTreeNodesReadAndChangeAsOtherNodes)
{
    TreeView t;
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    QTreeWidgetItem* top = t.newLeanNode("$A", "A 总部", icon, Qt::Unchecked);
    QTreeWidgetItem* mid = t.newLeanNode("$A1", "A1 工程部", icon, Qt::Unchecked);
    QTreeWidgetItem* plain = t.newLeanNode("GP1", "P1 班长 []");
    ASSERT_TRUE(top && mid && plain);
    EXPECT_FALSE(t.newLeanNode("$A", "dup", icon));
    top->addChild(mid);
    mid->addChild(plain);
    t.attachNodes(nullptr, {top});
    EXPECT_EQ(t.node("GP1"), plain);
    EXPECT_EQ(TreeView::key(plain), "GP1");
    EXPECT_EQ(plain->text(0), "P1 班长 []");
    EXPECT_FALSE(plain->data(0, Qt::CheckStateRole).isValid());
    EXPECT_TRUE(plain->icon(0).isNull());
    EXPECT_FALSE(mid->icon(0).isNull());
    EXPECT_EQ(mid->checkState(0), Qt::Unchecked);

    // Each change is told once, for the node changed, and the view's model reads it back.
    QSignalSpy changed(&t, &QTreeWidget::itemChanged);
    const struct {
        QTreeWidgetItem* node;
        int role;
        QVariant value;
    } changes[] = {
        {mid, Qt::CheckStateRole, int(Qt::Checked)},
        {mid, Qt::CheckStateRole, int(Qt::Checked)},   // the same again: nothing to tell
        {plain, Qt::DisplayRole, QString("P1 班长 [王建国]")},
        {plain, Qt::UserRole + 2, QString("Wang Jianguo")},   // the tag
        {plain, Qt::ForegroundRole, QColor(Qt::red)},   // a role of the item's own list
    };
    int told = 0;
    for (const auto& c : changes) {
        const bool differs = c.node->data(0, c.role) != c.value;
        c.node->setData(0, c.role, c.value);
        told += differs;
        ASSERT_EQ(changed.count(), told) << c.role;
        if (differs) {
            EXPECT_EQ(changed.last().at(0).value<QTreeWidgetItem*>(), c.node);
        }
        const QModelIndex midAt = t.model()->index(0, 0, t.model()->index(0, 0));
        const QModelIndex at = c.node == mid ? midAt : t.model()->index(0, 0, midAt);
        EXPECT_EQ(t.model()->data(at, c.role), c.value) << c.role;
    }
    EXPECT_EQ(TreeView::tag(plain).toString(), "Wang Jianguo");
    t.removeNode("$A1");
    EXPECT_FALSE(t.exists("GP1"));
    EXPECT_EQ(t.nodeCount(), 1);
}

// A grid whose clicks act on a cell frames the cell the keys are on while it has the focus, in
// its highlighted row too, and the frame follows Right; a list whose clicks do nothing frames
// only its row.
TEST_F(GridTest, TheCellTheKeysAreOnIsFramedWhereClicksActOnCells)
{
    for (const bool clicks : {true, false}) {
        SCOPED_TRACE(clicks ? "clicks act" : "clicks do nothing");
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* grid = new FlexGrid;
        layout->addWidget(grid);
        grid->setCols(5);
        grid->setRows(3);
        grid->setFixedRows(1);
        grid->setFixedCols(1);
        if (clicks)
            QObject::connect(grid, &FlexGrid::Click, grid, [] {});
        window.resize(600, 200);
        window.show();
        ui::activateWindowOf(&window);
        ui::clickCell(grid, 1, 1);
        ASSERT_TRUE(grid->hasFocus());
        const auto framed = [grid](int col) {
            const QImage shot = grid->viewport()->grab().toImage();
            const QRect r = grid->cellRect(1, col);
            return shot.pixel(r.left() + 1, r.center().y()) != shot.pixel(r.center());
        };
        for (const int col : {2, 3}) {
            QTest::keyClick(grid, Qt::Key_Right);
            ASSERT_EQ(grid->Col(), col);
            EXPECT_EQ(framed(col), clicks) << col;
            EXPECT_FALSE(framed(col - 1)) << col - 1;
        }
    }
}

TEST_F(GridTest, CodeAndNameItems)
{
    QComboBox box;
    addCodeName(&box, "01", "翠湖花园 管理处");
    addCodeName(&box, "02", "锦江苑");
    EXPECT_EQ(findCode(&box, "02"), 1);
    box.setCurrentIndex(0);
    EXPECT_EQ(currentCode(&box), "01");
    EXPECT_EQ(nameOf(box.currentText()), "翠湖花园 管理处");
    EXPECT_EQ(codeOf("abc"), "abc");
}

TEST_F(GridTest, SettingsFileIsPrivateAndMissingKeysReadEmpty)
{
    EXPECT_EQ(GetSetting("Orvane2011", "DBConfig", "Svr"), "");
    SaveSetting("Orvane2011", "DBConfig", "PWD", "s;e'cret");
    EXPECT_EQ(GetSetting("Orvane2011", "DBConfig", "PWD"), "s;e'cret");
    const auto perms = QFile::permissions(settingsFile("Orvane2011"));
    EXPECT_TRUE(perms & QFile::ReadOwner);
    EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::ReadOther));
}

// A list filled again with the redraw off: the rows written anew read back their own texts
// (shorter, longer, from either writer), the rows not written again hold nothing.
TEST_F(GridTest, RowsFilledAgainReadBackOnlyTheNewTexts)
{
    FlexGrid g;
    g.setCols(3);
    g.setRows(6);
    const QStringList first[] = {{"1", "翠湖花园3幢101室", "2026/12/01 08:00"},
                                 {"2", "楼道灯不亮", "2026/12/01 09:30"},
                                 {"3", "客厅空调不制冷，外机有异响", ""},
                                 {"4", "卫生间地漏堵塞\r\n地面积水\r\n请尽快处理", "2026/12/02 10:00"},
                                 {"5", "门禁刷卡无反应", "2026/12/03 11:00"}};
    for (int r = 1; r <= 5; ++r)
        g.setRowTexts(r, first[r - 1].constData(), 3);
    const QByteArray heldBefore = g.TextMatrixUtf8(2, 1).toByteArray();

    g.setRedraw(false);
    g.setRows(1);
    g.setRows(6);
    for (int r = 1; r < 6; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(g.TextMatrix(r, c), "") << r << "," << c;
    const QStringList again[] = {{"1", "短", ""},
                                 {"2", "翠湖花园3幢101室翠湖花园3幢101室翠湖花园3幢101室", "2026/12/04 08:00"},
                                 {"3", "客厅空调不制冷，外机有异常", "x"}};
    g.setRowTexts(1, again[0].constData(), 3);
    QList<QByteArray> utf8;
    for (const QString& t : again[1])
        utf8 << t.toUtf8();
    const QList<QByteArrayView> views(utf8.cbegin(), utf8.cend());
    g.setRowUtf8(2, views.constData(), 3);
    g.setRowTexts(3, again[2].constData(), 3);
    g.setRedraw(true);

    for (int r = 1; r < 6; ++r)
        for (int c = 0; c < 3; ++c) {
            const QString expected = r <= 3 ? again[r - 1][c] : QString();
            EXPECT_EQ(g.TextMatrix(r, c), expected) << r << "," << c;
            EXPECT_EQ(*(g.TextMatrixUtf8(r, c).data() + g.TextMatrixUtf8(r, c).size()), '\0');
        }
    EXPECT_EQ(heldBefore, QByteArray("楼道灯不亮"));
    // Written once the fill is over, past the rows filled.
    g.setRowTexts(5, first[4].constData(), 3);
    EXPECT_EQ(g.TextMatrix(5, 1), "门禁刷卡无反应");
    EXPECT_EQ(g.TextMatrix(4, 1), "");
}

// A number is one word: too wide for its cell, it is told cut (and shows whole on hover) even in
// a grid that wraps; in a column that widens to its texts it shows whole, also when written
// after the fill, and the column narrows again only with the next fill.
TEST_F(GridTest, NumbersAreCutOnlyWhereTheColumnDoesNotWidenToThem)
{
    FlexGrid g;
    g.resize(600, 300);
    g.setCols(3);
    g.setRows(3);
    g.setFixedCols(1);
    g.setTextMatrix(0, 1, "预算");
    g.setTextMatrix(0, 2, "预算");
    g.setColWidth(1, 600);
    g.setColWidth(2, 600);
    g.show();
    QApplication::processEvents();
    const QString number = "99999999999.99";
    g.setTextMatrix(1, 1, number);
    bool cut = false;
    EXPECT_NE(g.shownText(1, 1, &cut), number);
    EXPECT_TRUE(cut);
    ui::hover(g.viewport(), g.cellRect(1, 1).center());
    EXPECT_EQ(QToolTip::text(), number);

    g.setColWidensToTexts(2, true);
    g.setTextMatrix(1, 2, number);
    EXPECT_EQ(g.ColWidth(2), 600) << "the width it was given";
    EXPECT_EQ(g.shownText(1, 2, &cut), number);
    EXPECT_FALSE(cut);
    EXPECT_GE(g.columnWidth(1), g.fontMetrics().horizontalAdvance(number) + g.cellTextMargins());
    g.setRedraw(false);
    g.setTextMatrix(1, 2, "1.00");
    g.setRedraw(true);
    EXPECT_EQ(g.columnWidth(1), g.twipsToPixels(600)) << "narrowed to the width given, its texts fitting";
}
