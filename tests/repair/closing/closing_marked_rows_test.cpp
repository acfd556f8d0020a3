// The closing desk acts on what its lists show marked: the order whose line the work list marks,
// the line a lines panel marks, after every fill, save, delete and message that a record is gone;
// with nothing marked its buttons are grey and a key on them does nothing.
#include "closing_desk.h"
#include "closing_fixture.h"
#include "platform/flexgrid.h"
#include "repair/closing/closing_labour_panel.h"
#include "repair/closing/closing_material_panel.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_window.h"
#include "support/row_views.h"
#include "../ui_driver.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ClosingMarkedRowsTest : public ClosingDeskFixture {
protected:
    int rowOf(const QString& number) const
    {
        for (int r = 1; r < w->workList->Rows(); ++r)
            if (w->workList->TextMatrix(r, ClosingWindow::ColNumber) == number)
                return r;
        return -1;
    }
    QList<QPushButton*> orderButtons() const
    {
        return {w->materialsButton, w->requestButton, w->labourButton, w->closeOrderButton};
    }
    // A button pressed by the keys: the focus on it, then Enter (nothing when it is grey).
    static void pressByKeys(QPushButton* b)
    {
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The names of 00000301's lines in a lines table, in the order stored.
    QStringList stored(const QString& table, const QString& order, const QString& name)
    {
        QStringList out;
        const RecordSet rs = gConn.query("SELECT " + name + " FROM " + table + " WHERE " + order + " = ? ORDER BY ID",
                                         {QString("00000301")});
        for (int i = 0; i < rs.count(); ++i)
            out << rs.text(i, name);
        return out;
    }
};

}

// The order shown is the one its line reads after 刷新; once its line is gone (voided or closed at
// another desk) no line is marked, no order is shown and no button acts.
TEST_F(ClosingMarkedRowsTest, AfterARefreshTheDeskShowsTheOrderItsMarkedLineReads)
{
    const struct {
        const char* what;
        const char* elsewhere;   // what the other desk writes to 00000302
        bool listed;             // its line is still there
    } cases[] = {
        {"its address changed", "UPDATE PG派工单 SET 地址 = '翠湖花园5幢101室' WHERE 编号 = '00000302'", true},
        {"voided", "UPDATE PG派工单 SET 撤消时间 = '2026-12-13 09:00:00' WHERE 编号 = '00000302'", false},
        {"closed", "UPDATE PG派工单 SET 是否销单 = 1, 销单日期 = '2026-12-13 09:00:00' WHERE 编号 = '00000302'", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE PG派工单 SET 撤消时间 = NULL, 是否销单 = 0, 销单日期 = NULL, 地址 = '翠湖花园2幢602室'"
             " WHERE 编号 = '00000302';");
        ui::press(w->refreshButton);
        open("00000302");
        ASSERT_EQ(w->numberBox->text(), "00000302");
        ui::press(w->labourButton);
        ASSERT_TRUE(w->labourPanel->isVisible());

        secondConnection()->execute(QString::fromUtf8(c.elsewhere));
        ui::press(w->refreshButton);
        const QList<int> marked = RowView(w->workList).marked();
        if (c.listed) {
            EXPECT_EQ(marked, QList<int>{rowOf("00000302")});
            EXPECT_EQ(w->numberBox->text(), "00000302");
            EXPECT_EQ(w->addressBox->text(), "翠湖花园5幢101室");
            for (QPushButton* b : orderButtons())
                EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
            continue;
        }
        EXPECT_EQ(rowOf("00000302"), -1);
        EXPECT_TRUE(marked.isEmpty());
        EXPECT_EQ(w->numberBox->text(), "");
        EXPECT_FALSE(w->labourPanel->isVisible());
        for (QPushButton* b : orderButtons()) {
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
            pressByKeys(b);
        }
        EXPECT_FALSE(w->recordPanel->isVisible());
        EXPECT_FALSE(w->materialPanel->isVisible());
    }
}

// In the labour and material lines, the line 确定 and 删除 act on is the one the grid shows
// marked, after a delete, a save and a line deleted at another desk; with none marked they do
// nothing (the lines stored checked).
TEST_F(ClosingMarkedRowsTest, TheLinesPanelsActOnTheLineTheirGridMarks)
{
    exec("INSERT INTO PG维修人工费清单 (任务单编号, 维修项目, 维修工时, 工时单价, 数量, 人工费)"
         " VALUES ('00000301', '疏通下水道', 1, 30, 1, 30);\n"
         "INSERT INTO PG维修人工费清单 (任务单编号, 维修项目, 维修工时, 工时单价, 数量, 人工费)"
         " VALUES ('00000301', '更换灯具', 1, 30, 1, 30);");
    open("00000301");
    struct Panel {
        const char* what;
        QPushButton* opener;
        FlexGrid* grid;
        LinesPanelFoot* foot;
        QString table, order, key;
    };
    const Panel panels[] = {
        {"labour", w->labourButton, w->labourPanel->labourGrid, w->labourPanel, "PG维修人工费清单", "任务单编号", "维修项目"},
        {"material", w->materialsButton, w->materialPanel->materialGrid, w->materialPanel, "PG维修材料清单", "派工单编号",
         "材料名称"},
    };
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.what);
        ui::press(p.opener);
        FlexGrid* g = p.grid;
        RowView rows(g);
        auto lines = [&] { return stored(p.table, p.order, p.key); };
        ASSERT_EQ(rows.count(), 3);
        // 删除 is live exactly while one line shows marked, and then deletes that line.
        auto expectDeleteActsOnMarked = [&](const char* state) {
            SCOPED_TRACE(state);
            const QList<int> marked = rows.marked();
            EXPECT_EQ(p.foot->deleteButton->isEnabled(), marked.size() == 1) << marked.size();
            EXPECT_EQ(p.foot->okButton->isEnabled(), marked.size() == 1) << marked.size();
        };
        expectDeleteActsOnMarked("opened");

        // A delete: what shows marked afterwards is what the next 删除 (by the keys) takes.
        ui::clickCell(g, 1, 2);
        const QStringList before = lines();
        ui::press(p.foot->deleteButton);
        ASSERT_EQ(lines(), before.mid(1));
        expectDeleteActsOnMarked("after a delete");
        const QList<int> marked = rows.marked();
        const QString markedLine = marked.size() == 1 ? g->TextMatrix(marked[0], 2) : QString();
        pressByKeys(p.foot->deleteButton);
        QStringList left = before.mid(1);
        left.removeOne(markedLine);
        EXPECT_EQ(lines(), left);

        // Another desk deletes the line this desk then saves: told, it leaves the grid and no
        // other line is taken up unmarked.
        ASSERT_GE(rows.count(), 1);
        ui::clickCell(g, 1, 2);
        const QString gone = g->TextMatrix(1, 2);
        secondConnection()->execute("DELETE FROM " + p.table + " WHERE " + p.key + " = ?", {gone});
        ui::press(p.foot->okButton);
        EXPECT_FALSE(lines().contains(gone));
        expectDeleteActsOnMarked("after a line deleted elsewhere");
        const QStringList now = lines();
        if (p.foot->deleteButton->isEnabled()) {
            const QString next = g->TextMatrix(rows.marked().value(0), 2);
            pressByKeys(p.foot->deleteButton);
            EXPECT_FALSE(lines().contains(next));
        } else {
            pressByKeys(p.foot->deleteButton);
            EXPECT_EQ(lines(), now);
        }
        ui::press(p.foot->closeButton);
    }
}

// The first Down after a fill moves to the line after the one marked, or to the first line when
// none is: it marks it and shows its order. So does the first Down in a lines grid.
TEST_F(ClosingMarkedRowsTest, TheFirstDownAfterAFillMovesToTheNextLine)
{
    FlexGrid* g = w->workList;
    const struct {
        const char* when;
        const char* elsewhere;   // written at another desk before 刷新 (none: the desk as it opens)
    } cases[] = {
        {"as the desk opens", nullptr},
        {"after 刷新, its order still listed", ""},
        {"after 刷新, its order voided elsewhere", "UPDATE PG派工单 SET 撤消时间 = '2026-12-13 09:00:00' WHERE 编号 = ?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        if (c.elsewhere) {
            if (*c.elsewhere)
                secondConnection()->execute(QString::fromUtf8(c.elsewhere), {w->numberBox->text()});
            ui::press(w->refreshButton);
        }
        ASSERT_GE(RowView(g).count(), 3);
        const int from = RowView(g).marked().value(0, 0);
        ui::activateWindowOf(g);
        g->setFocus(Qt::TabFocusReason);
        for (int next : {from + 1, from + 2}) {
            ui::keyOnFocus(Qt::Key_Down);
            EXPECT_EQ(RowView(g).marked(), QList<int>{next});
            EXPECT_EQ(w->numberBox->text(), g->TextMatrix(next, ClosingWindow::ColNumber));
            EXPECT_TRUE(g->viewport()->rect().intersects(g->cellRect(next, ClosingWindow::ColNumber)));
        }
    }

    // The lines of an order as their panel opens, and after a delete left none marked.
    exec("UPDATE PG派工单 SET 撤消时间 = NULL WHERE 编号 = '00000301';");
    ui::press(w->refreshButton);
    open("00000301");
    ui::press(w->materialsButton);
    g = w->materialPanel->materialGrid;
    for (const char* when : {"as the panel opens", "after a delete"}) {
        SCOPED_TRACE(when);
        if (QString(when) == "after a delete") {
            ui::clickCell(g, 2, 2);
            ui::press(w->materialPanel->deleteButton);
            ASSERT_TRUE(RowView(g).marked().isEmpty());
        }
        ui::activateWindowOf(g);
        g->setFocus(Qt::TabFocusReason);
        ui::keyOnFocus(Qt::Key_Down);
        EXPECT_EQ(RowView(g).marked(), QList<int>{1});
        EXPECT_TRUE(w->materialPanel->deleteButton->isEnabled());
        ui::keyOnFocus(Qt::Key_Down);
        EXPECT_EQ(RowView(g).marked(), QList<int>{2});
    }
}
