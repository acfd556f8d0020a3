// A cell's "…" and the list it drops: the list opens on the entry the cell holds, highlighted
// and in view, and Esc puts it away back on the "…", which shows the focus; Tab or Shift+Tab puts the list away and leaves the grid for the next stop, and a
// cell's "…" goes with the grid the keys leave.
#include "platform/flexgrid.h"
#include "platform/keys.h"
#include "projects/settings/settings_channel_accounts.h"
#include "app_fixture.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace {
// Only the channel column's list is opened in these tests; the account column appears just in
// cases where no list is open.
enum { colChannel = 1, colAccount = 2 };

// Each test starts from a freshly opened window on the demo data, with a department and category
// already chosen so that the account grid has rows to click.
class CellDropDownsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        w = openMenuWindow<ChannelAccountSettingsWindow>("工程项目资金渠道对应预算科目设置");
        ASSERT_NE(w, nullptr);
        ui::activateWindowOf(w);
        ui::choose(w->departmentBox, w->departmentBox->findText("D02", Qt::MatchStartsWith));
        ui::choose(w->categoryBox, w->categoryBox->findText("公共设施维修"));
        // Rows are counted from 0, so a count above 2 guarantees rows 1 and 2, the two the first
        // test visits.
        ASSERT_GT(w->accountGrid->Rows(), 2);
        ASSERT_FALSE(w->accountGrid->TextMatrix(1, colChannel).isEmpty());
    }
    ChannelAccountSettingsWindow* w = nullptr;
};
}

TEST_F(CellDropDownsTest, TheListOpensOnTheCellsEntryHighlightedAndInView)
{
    for (int row = 1; row <= 2; ++row) {
        const QString held = w->accountGrid->TextMatrix(row, colChannel);
        SCOPED_TRACE(held.toStdString());
        ui::clickCell(w->accountGrid, row, colChannel);
        ASSERT_TRUE(w->cellButton->isVisible());
        // The grid takes the focus before the picture is taken, so the "…" is drawn without it; on
        // the second pass the focus would otherwise still be where the first Esc left it.
        w->accountGrid->setFocus(Qt::OtherFocusReason);
        const QImage unfocused = w->cellButton->grab().toImage();
        QTest::keyClick(w->accountGrid, Qt::Key_F4);
        ASSERT_TRUE(w->channelList->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), w->channelList);
        QListWidgetItem* current = w->channelList->currentItem();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->text(), held);
        EXPECT_TRUE(current->isSelected()) << "the current entry is highlighted";
        // Both rectangles are in viewport coordinates, and contains() needs the whole entry
        // inside, so a half-cut row fails.
        EXPECT_TRUE(w->channelList->viewport()->rect().contains(w->channelList->visualItemRect(current)))
            << "the current entry is in view";
        QTest::keyClick(w->channelList, Qt::Key_Escape);
        EXPECT_FALSE(w->channelList->isVisible());
        // Back on the cell's "…", which shows that it has the focus.
        ASSERT_EQ(QApplication::focusWidget(), w->cellButton);
        EXPECT_NE(w->cellButton->grab().toImage(), unfocused) << "the … shows no focus";
    }
}

TEST_F(CellDropDownsTest, TabLeavesTheGridAndPutsTheListAndTheButtonAway)
{
    const struct {
        int col;
        bool listOpen;
        bool forward;
    } cases[] = {
        {colChannel, true, true}, {colChannel, true, false}, {colChannel, false, true},
        {colAccount, false, true}, {colAccount, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("column ") + std::to_string(c.col) + (c.listOpen ? ", list open" : "")
                     + (c.forward ? ", Tab" : ", Shift+Tab"));
        ui::clickCell(w->accountGrid, 1, c.col);
        ASSERT_TRUE(w->cellButton->isVisible());
        // The stops are read while the list is still closed, and the grid's own place among them
        // decides where the keys must lead.
        const QList<QWidget*> stops = Keys::tabStops(w);
        const qsizetype at = stops.indexOf(w->accountGrid);
        ASSERT_GE(at, 0);
        // The remainder of a negative number is negative in C++, so the size is added before the
        // second modulo. With 5 stops and the grid at 0, Shift+Tab gives -1, then 4, the last
        // stop; Tab from 4 gives 5, then 0.
        QWidget* expected = stops[((at + (c.forward ? 1 : -1)) % stops.size() + stops.size()) % stops.size()];
        if (c.listOpen) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
            ASSERT_TRUE(w->channelList->isVisible());
        }
        // The key goes to whatever holds the focus, which is the list itself once F4 has opened
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, c.forward ? Qt::NoModifier : Qt::ShiftModifier);
        EXPECT_FALSE(w->channelList->isVisible()) << "the list stayed open";
        EXPECT_FALSE(w->cellButton->isVisible()) << "the cell's … stayed";
        EXPECT_EQ(QApplication::focusWidget(), expected) << nameOf(QApplication::focusWidget()).toStdString();
    }
}
