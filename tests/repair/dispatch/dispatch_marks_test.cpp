// The order the dispatch window's buttons act on is the one its list shows marked: a refill marks
// the order shown (or the first, then shown), and an empty list shows no order, its buttons grey.
#include "../dispatch_fixture.h"
#include "../ui_driver.h"
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString markedNumber(const FlexGrid* g)
{
    const QModelIndexList rows = g->selectionModel()->selectedRows();
    if (rows.size() != 1)
        return rows.isEmpty() ? QString() : QString("several");
    return g->TextMatrix(rows.first().row() + g->FixedRows(), DispatchWindow::ColNumber);
}

} // namespace

TEST_F(DispatchTest, ARefillMarksTheOrderShownOrTheFirstAndAnEmptyListShowsNone)
{
    handedUp("00000001");
    handedUp("00000003");
    handedUp("00000009", {{"报修人", "王五"}});
    auto* f = open();
    click(f, "00000003");
    ui::press(f->filterBar->okButton);
    EXPECT_EQ(markedNumber(f->workList), "00000003");
    EXPECT_EQ(f->shown().number, "00000003");
    ui::press(f->filterBar->options(3));
    f->filterBar->requester->setText("王五");
    ui::press(f->filterBar->okButton);
    ASSERT_EQ(numbers(f), QStringList{"00000009"});
    EXPECT_EQ(markedNumber(f->workList), "00000009");
    EXPECT_EQ(f->shown().number, "00000009");
    EXPECT_EQ(f->numberBox->text(), "00000009");
    // No rows: nothing shown to print, dispatch or void.
    f->filterBar->requester->setText("O'Brien");
    ui::press(f->filterBar->okButton);
    ASSERT_EQ(numbers(f), QStringList());
    EXPECT_EQ(f->shown().id, 0);
    for (QPushButton* b : {f->printButton, f->dispatchButton, f->voidButton})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(dialogs->messages.isEmpty());
}
