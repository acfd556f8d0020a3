// The order reception's buttons act on is the one its list shows marked, and one is marked while
// the list has rows: no click or key with Ctrl or Shift takes the mark off, a refill marks the order
// shown (or the first, then shown), and an empty list shows no order, its buttons grey.
#include "../reception_fixture.h"
#include "../grid_cells.h"
#include "../panel_checks.h"
#include "app/repair_order.h"
#include "support/stored_rows.h"
#include <QItemSelectionModel>
#include <QTest>
#include <functional>

namespace {

// The number of the order the list shows marked; empty when none is, "several" for more.
QString markedNumber(const FlexGrid* g)
{
    const QModelIndexList rows = g->selectionModel()->selectedRows();
    if (rows.size() > 1)
        return "several";
    return rows.isEmpty() ? QString() : g->TextMatrix(rows.first().row() + g->FixedRows(), OrderCol::Number);
}

// The orders stored voided, as "编号=…".
QStringList voided()
{
    return storedRows("SELECT 编号 FROM PG派工单 WHERE 撤消时间 IS NOT NULL ORDER BY 编号");
}

QStringList numbered(const QStringList& numbers)
{
    QStringList out;
    for (const QString& n : numbers)
        out << "编号=" + n;
    return out;
}

} // namespace

TEST_F(ReceptionTest, CtrlOrShiftWithAClickOrSpaceLeavesAnOrderMarkedAndTheVoidTakesThatOne)
{
    open();
    FlexGrid* g = w->workList;
    struct Case {
        const char* way;
        const char* first;
        std::function<void()> act;
        const char* marked;
    };
    const Case cases[] = {
        {"Ctrl+Space", "00000008", [g] { ctrlSpaceOnRow(g); }, "00000008"},
        {"Ctrl+click on the marked row", "00000002",
         [this, g] { ctrlClickCell(g, rowOf("00000002"), OrderCol::Number); }, "00000002"},
        {"Shift+click on another row", "00000005",
         [this, g] {
             QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ShiftModifier, g->cellRect(rowOf("00000009"), OrderCol::Number).center());
             QApplication::processEvents();
         },
         "00000009"},
    };
    QStringList expectVoided = voided();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        click(c.first);
        c.act();
        EXPECT_EQ(markedNumber(g), c.marked);
        EXPECT_EQ(w->requestPanel->numberBox->text(), c.marked);
        dialogs->clear();
        dialogs->answers.enqueue(vbYes);
        panelchecks::pressByKeys(w->requestPanel->voidButton);
        EXPECT_EQ(dialogs->texts(), QStringList{QString("确认要作废派工单%1吗？").arg(c.marked)});
        expectVoided << "编号=" + QString(c.marked);
        expectVoided.sort();
        EXPECT_EQ(voided(), expectVoided);
    }
}

TEST_F(ReceptionTest, ARefillMarksTheOrderShownOrTheFirstAndAnEmptyListShowsNone)
{
    open();
    FlexGrid* g = w->workList;
    click("00000009");
    // The default filter again: the order shown stays shown, marked.
    ui::press(w->filterBar->okButton);
    EXPECT_EQ(markedNumber(g), "00000009");
    EXPECT_EQ(w->requestPanel->numberBox->text(), "00000009");
    // Another caller's orders: the first is marked and shown, its buttons as its stage says.
    ui::press(w->filterBar->options(3));
    typeInto(w->filterBar->requester, "王海涛");
    ui::press(w->filterBar->okButton);
    ASSERT_EQ(listedNumbers(), QStringList{"00000008"});
    EXPECT_EQ(markedNumber(g), "00000008");
    EXPECT_EQ(w->requestPanel->numberBox->text(), "00000008");
    EXPECT_EQ(w->requestPanel->requesterBox->text(), "王海涛");
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    panelchecks::pressByKeys(w->requestPanel->voidButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"确认要作废派工单00000008吗？"});
    EXPECT_EQ(voided(), numbered({"00000007", "00000008"}));
    // No rows: no order shown, no button that acts on one live.
    typeInto(w->filterBar->requester, "O'Brien");
    ui::press(w->filterBar->okButton);
    ASSERT_EQ(listedNumbers(), QStringList());
    EXPECT_EQ(w->mode(), ReceptionWindow::Mode::Empty);
    EXPECT_EQ(w->requestPanel->requesterBox->text(), "");
    for (QPushButton* b : {w->requestPanel->saveButton, w->requestPanel->printButton, w->requestPanel->dispatchButton,
                           w->requestPanel->voidButton})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(voided(), numbered({"00000007", "00000008"}));
}
