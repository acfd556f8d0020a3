/*
 * Works the receivables ledger page with simulated clicks and keys on a seeded database, then
 * compares the grid with what a save leaves in 零星工程应收应分摊台账. The page sums a project's funding per
 * channel over its confirmation sheets, leaves out shares that already have an account, and lets
 * the user name a receiving party and mark a share before saving. The fixture seeds two sheets of
 * the project and one of another. Rows are looked up by channel name, not by a fixed position, and
 * looked up again where a save has refilled the grid. Stored amounts are compared as whole cents,
 * so no rounding can hide in them.
 */
#include "projects/transactions/transaction_ledger_page.h"
#include "../transaction_records_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QApplication>

using transactions::LedgerPage;

namespace {

class LedgerTest : public TransactionRecordsTest {
protected:
    void SetUp() override
    {
        TransactionRecordsTest::SetUp();
        // QR-1 and QR-2 belong to the project under test, QR-9 to another one. Its 999 also goes
        // to 业主分摊, so a sum that forgot the project would give 3999.30 instead of 3000.30.
        exec("INSERT INTO 零星工程确认单 (编号, 工程编号, 预算) VALUES ('QR-1', 'GG-01(2026)-00000101', 5000);\n"
             "INSERT INTO 零星工程确认单 (编号, 工程编号, 预算) VALUES ('QR-2', 'GG-01(2026)-00000101', 2000);\n"
             "INSERT INTO 零星工程确认单 (编号, 工程编号, 预算) VALUES ('QR-9', 'GG-01(2026)-00000999', 999);\n"
             // Two sheets fund 业主分摊 (0.10 + 0.20 must give 0.30 exactly); 物业费 has an account.
             "INSERT INTO 零星工程资金 (确认单编号, 资金, 金额) VALUES ('QR-1', '业主分摊', 1000.10);\n"
             "INSERT INTO 零星工程资金 (确认单编号, 资金, 金额) VALUES ('QR-2', '业主分摊', 2000.20);\n"
             "INSERT INTO 零星工程资金 (确认单编号, 资金, 金额) VALUES ('QR-1', '公共维修金', 0.05);\n"
             "INSERT INTO 零星工程资金 (确认单编号, 资金, 金额, 对应科目, 科目名称) VALUES ('QR-1', '物业费', 300, '6602', '维修费');\n"
             "INSERT INTO 零星工程资金 (确认单编号, 资金, 金额) VALUES ('QR-9', '业主分摊', 999)");
    }

    // Ledger lines of the project: channel -> "party|mark|amount in cents".
    QMap<QString, QString> storedLines()
    {
        // An empty map means the project has no ledger line at all. Lines of other projects are
        // never read here.
        QMap<QString, QString> out;
        const RecordSet rs = gConn.query("SELECT 台账资金, 对方单位, 是否分摊, ROUND(金额 * 100) AS 分 FROM 零星工程应收应分摊台账 "
                                         "WHERE 工程项目编号 = ?",
                                         {project.number});
        // The amount is turned into an integer before it becomes text: 3000.30 is read as 300030
        // and compared as those digits, however the database returns its decimals.
        for (int i = 0; i < rs.count(); ++i)
            out[rs.text(i, "台账资金")] = rs.text(i, "对方单位") + "|" + QString::number(rs.toInt(i, "是否分摊")) + "|" +
                                          QString::number(qRound64(rs.value(i, "分").toDouble()));
        return out;
    }
};

TEST_F(LedgerTest, ChannelsWithoutAccountAreReceivableAndSavedWithExactCents)
{
    LedgerPage* p = openPage<LedgerPage>("应收及分摊到账处理");
    ASSERT_NE(p, nullptr);
    FlexGrid* g = p->ledgerGrid;
    // Row 0 holds the headings, so three rows are two channels. In this grid column 1 is the
    // channel, 2 the party, 3 the share mark, 4 the amount and 5 the ID of the stored line.
    ASSERT_EQ(g->Rows(), 3) << "物业费 has an account and the other project's share is not this one's";
    const int owners = gridRowOf(g, 1, "业主分摊");
    const int fund = gridRowOf(g, 1, "公共维修金");
    ASSERT_GT(owners, 0);
    ASSERT_GT(fund, 0);
    EXPECT_EQ(g->TextMatrix(owners, 4), "3000.30");
    EXPECT_EQ(g->TextMatrix(fund, 4), "0.05");
    EXPECT_EQ(g->TextMatrix(owners, 5), "") << "no ledger line yet";

    ui::clickCell(g, owners, 2);
    ASSERT_TRUE(p->partyEditor->isVisible());
    ui::type(p->partyEditor, "锦江苑业委会");
    // This click does two things: it leaves the party's editor, whose text must reach the row, and
    // it sets the share mark.
    ui::clickCell(g, owners, 3);
    EXPECT_EQ(g->TextMatrix(owners, 3), "是");
    // 3000.30 + 0.05 = 3000.35 is the sum of both channels; the second figure counts the marked
    // one alone.
    EXPECT_EQ(p->totalsLabel->text(), "应收合计：3000.35  其中分摊：3000.30");
    ui::press(p->saveButton);

    // The save writes a line for both channels, also for 公共维修金 that nobody touched: no party, mark
    // 0, 5 cents.
    EXPECT_EQ(storedLines(), (QMap<QString, QString>{{"业主分摊", "锦江苑业委会|1|300030"}, {"公共维修金", "|0|5"}}));
    const int saved = gridRowOf(g, 1, "业主分摊");
    EXPECT_NE(g->TextMatrix(saved, 5), "") << "the grid is read again and carries the line's ID";
    EXPECT_EQ(g->TextMatrix(saved, 2), "锦江苑业委会");

    // The funding changes later: the saved line keeps its amount; a second save adds nothing
    // and the mark clicked off is stored as 0.
    exec("UPDATE 零星工程资金 SET 金额 = 5000 WHERE 确认单编号 = 'QR-2'");
    // Summed afresh the channel would now be 1000.10 + 5000 = 6000.10. The stored line must win
    // over that sum when the project is shown again.
    p->showProject(*context);
    EXPECT_EQ(g->TextMatrix(gridRowOf(g, 1, "业主分摊"), 4), "3000.30");
    ui::clickCell(g, gridRowOf(g, 1, "业主分摊"), 3);
    EXPECT_EQ(g->TextMatrix(gridRowOf(g, 1, "业主分摊"), 3), "");
    ui::press(p->saveButton);
    EXPECT_EQ(storedLines(), (QMap<QString, QString>{{"业主分摊", "锦江苑业委会|0|300030"}, {"公共维修金", "|0|5"}}));
}

TEST_F(LedgerTest, AReceivingPartyLongerThanItsColumnIsNamedAndNeverStoredCut)
{
    LedgerPage* p = openPage<LedgerPage>("应收及分摊到账处理");
    ASSERT_NE(p, nullptr);
    FlexGrid* g = p->ledgerGrid;
    const int owners = gridRowOf(g, 1, "业主分摊");
    ASSERT_GT(owners, 0);
    ui::clickCell(g, owners, 2);
    ASSERT_TRUE(p->partyEditor->isVisible());
    // One character over the limit. The editor and the grid take all 201 and cut nothing; it is
    // the save that refuses them.
    ui::type(p->partyEditor, QString(201, QChar(0x5355)));
    EXPECT_EQ(g->TextMatrix(owners, 2), QString(201, QChar(0x5355)));
    ui::press(p->saveButton);
    EXPECT_TRUE(dialogs->texts().join('\n').contains("“应收单位”最多可输入 200 个字，现有 201 个。")) << dialogs->texts().join('\n').toStdString();
    // A channel without a line gives an empty string here, while a stored line has at least its
    // mark and amount, as in "|0|300030". Empty therefore means that nothing was written.
    EXPECT_EQ(storedLines().value("业主分摊"), "");
    ui::clickCell(g, owners, 2);
    ASSERT_TRUE(p->partyEditor->isVisible());
    // The 201 characters are still in the editor; selected, they are replaced by the 200 typed
    // next instead of being added to.
    p->partyEditor->selectAll();
    ui::type(p->partyEditor, QString(200, QChar(0x5355)));
    ui::press(p->saveButton);
    EXPECT_EQ(storedLines().value("业主分摊"), QString(200, QChar(0x5355)) + "|0|300030") << dialogs->last().toStdString();
}

TEST_F(LedgerTest, ALineSavedMeanwhileByAnotherWorkstationIsNotAddedTwice)
{
    // The page has to be open before the other line is inserted. Opened afterwards it would read
    // that line as the one to update, and there would be no conflict to report.
    LedgerPage* p = openPage<LedgerPage>("应收及分摊到账处理");
    ASSERT_NE(p, nullptr);
    // Another workstation saves the same project's ledger while this page shows it.
    gConn.execute("INSERT INTO 零星工程应收应分摊台账 (工程项目编号, 管理处, 部门, 台账资金, 对方单位, 是否分摊, 金额) "
                  "VALUES (?, '01', 'D01', '业主分摊', '物业公司', 0, 3000.30)",
                  {project.number});
    ui::clickCell(p->ledgerGrid, gridRowOf(p->ledgerGrid, 1, "业主分摊"), 2);
    ui::type(p->partyEditor, "业委会");
    ui::press(p->saveButton);
    // This page read no line for the channel: it is told, and the other workstation's line stays.
    EXPECT_EQ(dialogs->last(), "这个工程的应收台账刚被其他用户保存过，已重新读入，请核对后再修改。");
    // The whole save is dropped, not just the channel in conflict: 公共维修金, which had no line from
    // anyone, is missing too.
    EXPECT_EQ(storedLines(), (QMap<QString, QString>{{"业主分摊", "物业公司|0|300030"}}));
    EXPECT_EQ(p->ledgerGrid->TextMatrix(gridRowOf(p->ledgerGrid, 1, "业主分摊"), 2), "物业公司");
}

TEST_F(LedgerTest, AProjectWhoseSharesAllHaveAccountsHasNothingToSave)
{
    // Without a condition this gives an account to the shares of all sheets, so only the heading
    // row is left in the grid.
    exec("UPDATE 零星工程资金 SET 对应科目 = '6602'");
    LedgerPage* p = openPage<LedgerPage>("应收及分摊到账处理");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ledgerGrid->Rows(), 1);
    EXPECT_FALSE(p->saveButton->isEnabled());
}


// A channel's amount is summed over the sheets: a sum beyond what an amount holds (13 digits
// before the point) is refused rather than stored as another amount than the one shown.
TEST_F(LedgerTest, ASummedAmountBeyondTheMoneyRangeIsRefused)
{
    struct Case {
        const char* name;
        QString first, second, shown;
        bool saved;
    } cases[] = {
        {"largest amount", "9999999999999.00", "0.99", "9999999999999.99", true},
        {"beyond 13 digits", "9999999999999.00", "1.00", "10000000000000.00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rounds run on the same database, so the lines and shares of the round before are
        // removed first. The amounts go into the statement as text and keep their digits as
        // written.
        exec("DELETE FROM 零星工程应收应分摊台账;\nDELETE FROM 零星工程资金 WHERE 资金 = '大额分摊';\n"
             "INSERT INTO 零星工程资金 (确认单编号, 资金, 金额) VALUES ('QR-1', '大额分摊', " + c.first + ");\n"
             "INSERT INTO 零星工程资金 (确认单编号, 资金, 金额) VALUES ('QR-2', '大额分摊', " + c.second + ")");
        // Opened anew in each round, after the inserts, so that the page sums this round's two
        // shares: 9999999999999.00 + 0.99 still has 13 digits before the point, + 1.00 makes it
        // 14.
        LedgerPage* p = openPage<LedgerPage>("应收及分摊到账处理");
        ASSERT_NE(p, nullptr);
        const int row = gridRowOf(p->ledgerGrid, 1, "大额分摊");
        ASSERT_GT(row, 0);
        EXPECT_EQ(p->ledgerGrid->TextMatrix(row, 4), c.shown);
        dialogs->clear();
        ui::press(p->saveButton);
        if (c.saved) {
            EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
            // Dropping the point from the amount shown gives its cents: 9999999999999.99 becomes
            // 999999999999999.
            EXPECT_EQ(storedLines().value("大额分摊"), "|0|" + QString(c.shown).remove('.'));
        } else {
            EXPECT_EQ(dialogs->last(), "应收金额超出金额的范围（整数部分最多 13 位），应收台账没有保存。");
            // The other channels hold amounts that fit, yet they are not stored either: one amount
            // out of range stops the save as a whole.
            EXPECT_TRUE(storedLines().isEmpty()) << "nothing of the save is stored";
        }
    }
}


// The party's editor moves with the highlight: Down or Up from it leaves what was typed in its
// own row and opens the party of the row reached, where the next keys go.
TEST_F(LedgerTest, ThePartysEditorMovesWithTheHighlight)
{
    struct Case {
        QString from, to;
        Qt::Key key;
    } cases[] = {{"业主分摊", "公共维修金", Qt::Key_Down}, {"公共维修金", "业主分摊", Qt::Key_Up}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toStdString());
        // The first round saves parties for both rows. Left in place, they would stand in the
        // editors of the second round, which expects to start from blank ones.
        exec("DELETE FROM 零星工程应收应分摊台账");
        LedgerPage* p = openPage<LedgerPage>("应收及分摊到账处理");
        ASSERT_NE(p, nullptr);
        FlexGrid* g = p->ledgerGrid;
        const int from = gridRowOf(g, 1, c.from), to = gridRowOf(g, 1, c.to);
        ASSERT_NE(from, to);
        ui::clickCell(g, from, 2);
        ASSERT_TRUE(p->partyEditor->hasFocus());
        // The keys go to whatever has the focus, not to the editor by name, so a focus lost on the
        // way between the rows shows up as text missing from the grid.
        ui::type(QApplication::focusWidget(), "甲方");
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(g->Row(), to);
        ASSERT_TRUE(p->partyEditor->isVisible()) << "the party reached is open";
        // Being visible is not enough: the editor must have moved to the height of the row
        // reached, not stayed over the one it left.
        EXPECT_EQ(p->partyEditor->y(), g->cellRect(to, 2).y());
        QTest::keyClicks(QApplication::focusWidget(), "AB");
        EXPECT_EQ(g->TextMatrix(from, 2), "甲方");
        EXPECT_EQ(g->TextMatrix(to, 2), "AB");
        ui::press(p->saveButton);
        const QMap<QString, QString> stored = storedLines();
        EXPECT_EQ(stored.value(c.from).section('|', 0, 0), "甲方");
        EXPECT_EQ(stored.value(c.to).section('|', 0, 0), "AB");
    }
}

}

// F2 and Enter open 应收单位 as a click does; Space, Enter, F2 and F4 on 分摊 toggle it, the cell
// staying current so that the keys go on from it.
TEST_F(LedgerTest, TheReceivingPartyAndTheShareMarkAreWorkedByTheKeys)
{
    LedgerPage* p = openPage<LedgerPage>("应收及分摊到账处理");
    ASSERT_NE(p, nullptr);
    FlexGrid* g = p->ledgerGrid;
    const int owners = gridRowOf(g, 1, "业主分摊");
    ASSERT_GT(owners, 0);
    // A click on column 2 would open the editor by itself. Starting on column 1 and going Right
    // makes the cell current, so that the opening is left to the key under test.
    ui::clickCell(g, owners, 1);
    ASSERT_EQ(QApplication::focusWidget(), g);
    QTest::keyClick(g, Qt::Key_Right);
    ASSERT_EQ(g->Col(), 2);
    for (Qt::Key k : {Qt::Key_F2, Qt::Key_Return}) {
        SCOPED_TRACE(ui::named(k));
        QTest::keyClick(g, k);
        ASSERT_TRUE(p->partyEditor->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), p->partyEditor);
        // Only the F2 round types. The Enter round opens the editor and leaves it again, and the
        // text must survive that unchanged.
        if (k == Qt::Key_F2)
            ui::type(p->partyEditor, "锦江苑业委会");
        // Shift+Tab leaves the editor, Tab comes back to the grid, on the same cell.
        QTest::keyClick(p->partyEditor, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), g);
        ASSERT_EQ(g->Col(), 2);
    }
    EXPECT_EQ(p->partyEditor->text(), "锦江苑业委会");
    QTest::keyClick(g, Qt::Key_Right);
    ASSERT_EQ(g->Col(), 3);
    // The mark starts blank and each press flips it, so every one of the keys is tried on a known
    // state. Five presses, an odd number, end on 是, which the save then stores as 1.
    const struct {
        Qt::Key key;
        QString mark;
    } presses[] = {{Qt::Key_Space, "是"}, {Qt::Key_F2, ""}, {Qt::Key_F4, "是"}, {Qt::Key_Return, ""}, {Qt::Key_Space, "是"}};
    for (const auto& k : presses) {
        SCOPED_TRACE(ui::named(k.key));
        QTest::keyClick(g, k.key);
        EXPECT_EQ(g->TextMatrix(owners, 3), k.mark);
        EXPECT_EQ(g->Row(), owners);
        EXPECT_EQ(g->Col(), 3);
    }
    ui::press(p->saveButton);
    EXPECT_EQ(storedLines().value("业主分摊"), "锦江苑业委会|1|300030");
}

// Tab from the party's editor opened by F2 takes what was typed into the line and leaves no
// editor drawn over the cell.
TEST_F(LedgerTest, TabLeavesNoPartyEditorOverItsCell)
{
    LedgerPage* p = openPage<LedgerPage>("应收及分摊到账处理");
    ASSERT_NE(p, nullptr);
    FlexGrid* g = p->ledgerGrid;
    const int owners = gridRowOf(g, 1, "业主分摊");
    ui::clickCell(g, owners, 1);
    QTest::keyClick(g, Qt::Key_Right);
    QTest::keyClick(g, Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), p->partyEditor);
    ui::type(p->partyEditor, "丙单位");
    // Tab goes forward straight out of the editor, with no click elsewhere to close it or to hand
    // over its text.
    QTest::keyClick(p->partyEditor, Qt::Key_Tab);
    EXPECT_FALSE(p->partyEditor->isVisible()) << "the editor stays drawn over its cell";
    EXPECT_NE(QApplication::focusWidget(), p->partyEditor);
    EXPECT_EQ(g->TextMatrix(owners, 2), "丙单位");
    ui::press(p->saveButton);
    EXPECT_EQ(storedLines().value("业主分摊").section('|', 0, 0), "丙单位");
}
