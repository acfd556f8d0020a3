// Two desks close the same order: the desk whose view of the repair record is out of date never
// writes over the other's, and the closed order keeps the texts of the desk that closed it.
#include "closing_fixture.h"
#include "closing_desk.h"
#include "support/row_names.h"
#include "support/row_views.h"
#include "app/repair_order.h"
#include "platform/flexgrid.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_window.h"
#include "../ui_driver.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString kChanged = QString::fromUtf8(RepairOrder::kChangedElsewhere);
const QString kClosed = QStringLiteral("本任务单已经销单或已作废，不能再次销单");
// Refused while asked: the record written before the questions is another desk's now.
const QString kChangedNotClosed = kChanged + QStringLiteral("\r\n本单没有销单：完成时间、费用、领用单和应收帐都没有写入。");
const QString kOrder = QStringLiteral("00000302");
// What a closing of the order, without lines, asks before it closes.
const QStringList kAsked = {"本维修任务是否结束", "确认本次维修没有材料消耗？\r\n\r\n\r\n如果有材料消耗请建立材料消耗清单",
                            "确认本次维修没有人工费？\r\n\r\n\r\n如果有人工费请建立人工费清单"};

// Desk A, on a connection of its own: its record saved as the closing store saves it, then the
// order closed by 张伟; or its texts written by another program with a plain UPDATE.
void saveAtA(Connection& a, qint64 id)
{
    const std::optional<Closing::Record> read = Closing::loadRecord(a, id);
    ASSERT_TRUE(read);
    const Closing::RepairRecord r{QDateTime(QDate(2026, 12, 13), QTime(8, 50)), "0105", {}, "甲：阀芯磨损", "甲：更换阀芯", {}};
    ASSERT_EQ(Closing::saveRepairRecord(a, id, kOrder, *read, r).kind, Closing::RecordSave::Saved);
}
void closeAtA(Connection& a, qint64 id)
{
    saveAtA(a, id);
    Closing::ClosingInput in;
    in.orderId = id;
    in.number = kOrder;
    in.finish = QDateTime(QDate(2026, 12, 13), QTime(9, 30));
    in.finishText = "2026-12-13 09:30";
    in.today = QDate(2026, 12, 13);
    in.assessment.closer = "张伟";
    in.worker = "0105";
    in.record = Closing::loadRecord(a, id);
    Identity who;
    who.userCode = "0102";
    who.userName = "张伟";
    who.deptCode = "D01";
    ASSERT_EQ(Closing::closeOrder(a, in, who).kind, Closing::ClosingOutcome::Closed);
}
void writeAsAnotherProgram(Connection& a, qint64 id)
{
    a.execute("UPDATE PG派工单 SET 故障现象 = '甲：阀芯磨损', 维修情况 = '甲：更换阀芯' WHERE ID = ?", {id});
}

class ClosingTwoDesksTest : public ClosingDeskFixture {
protected:
    void SetUp() override
    {
        ClosingDeskFixture::SetUp();
        id = gConn.scalar("SELECT ID FROM PG派工单 WHERE 编号 = ?", {kOrder}).toLongLong();
    }
    bool listed() const
    {
        for (int r = 1; r < w->workList->Rows(); ++r)
            if (w->workList->TextMatrix(r, 1) == kOrder)
                return true;
        return false;
    }
    // Desk B: the order's closing panel, as read now.
    void openAtB()
    {
        for (int r = 1; r < w->workList->Rows(); ++r)
            if (w->workList->TextMatrix(r, 1) == kOrder) {
                ui::clickCell(w->workList, r, 1);
                ui::press(w->closeOrderButton);
                return;
            }
        FAIL() << "order not listed";
    }
    // Desk B's own record, completed, and 确定.
    void closeAtB(const QString& fault, const QString& process)
    {
        ClosingRecordPanel* p = w->recordPanel;
        type(p->arrivalTimeBox, "2026-12-13 09:00");
        type(p->completionTimeBox, "2026-12-13 09:40");
        type(p->faultBox, fault);
        type(p->processBox, process);
        ui::press(p->okButton);
    }
    QString stored()
    {
        const RecordSet rs = gConn.query("SELECT 故障现象, 维修情况, 消单人, 是否销单 FROM PG派工单 WHERE ID = ?", {id});
        return QStringList{rs.text(0, "故障现象"), rs.text(0, "维修情况"), rs.text(0, "消单人"), rs.text(0, "是否销单")}.join(" | ");
    }

    qint64 id = 0;
};

}

TEST_F(ClosingTwoDesksTest, TheDeskThatReadBeforeTheOtherSavedIsToldAndShownTheRecordAsStored)
{
    enum When { BeforeOk, WhileAsked };
    const struct {
        const char* what;
        When when;
        void (*deskA)(Connection&, qint64);
        QStringList told;   // what B is told after its 确定
        QString stored;     // texts, closer and closed
    } cases[] = {
        // A's desk wrote its record after B opened the panel: B would overwrite it.
        {"A saves its record before B presses 确定", BeforeOk, saveAtA, {kChanged}, "甲：阀芯磨损 | 甲：更换阀芯 |  | 0"},
        {"another program writes the texts before B presses 确定", BeforeOk, writeAsAnotherProgram, {kChanged},
         "甲：阀芯磨损 | 甲：更换阀芯 |  | 0"},
        {"A saves and closes before B presses 确定", BeforeOk, closeAtA, {kClosed}, "甲：阀芯磨损 | 甲：更换阀芯 | 张伟 | 1"},
        // Both wrote before either answered: B's record is no longer the stored one.
        {"another program writes the texts while B is asked", WhileAsked, writeAsAnotherProgram,
         kAsked + QStringList{kChangedNotClosed}, "甲：阀芯磨损 | 甲：更换阀芯 |  | 0"},
        {"A saves over B's record and closes while B is asked", WhileAsked, closeAtA, kAsked + QStringList{kClosed},
         "甲：阀芯磨损 | 甲：更换阀芯 | 张伟 | 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE PG派工单 SET 故障现象 = NULL, 维修情况 = NULL, 消单人 = NULL, 是否销单 = 0, 维修结束时间 = NULL"
             " WHERE 编号 = '00000302';");
        ui::press(w->refreshButton);
        openAtB();
        std::unique_ptr<Connection> a = secondConnection();
        if (c.when == BeforeOk)
            c.deskA(*a, id);
        else
            asked->whileAsked = [&] { c.deskA(*a, id); };
        dialogs->clear();
        dialogs->answers.clear();
        dialogs->answers << vbYes << vbYes << vbYes;
        closeAtB("乙：水压过高", "乙：调整减压阀");
        EXPECT_EQ(dialogs->texts(), c.told);
        EXPECT_EQ(stored(), c.stored);
        if (c.stored.endsWith('1')) {
            EXPECT_FALSE(listed());
            continue;
        }
        // B sees the record as stored and may redo its change over it.
        ASSERT_TRUE(w->recordPanel->isVisible());
        EXPECT_EQ(w->recordPanel->faultBox->toPlainText(), "甲：阀芯磨损");
        EXPECT_EQ(w->recordPanel->processBox->toPlainText(), "甲：更换阀芯");
        EXPECT_TRUE(listed());
        dialogs->clear();
        dialogs->answers.clear();
        dialogs->answers << vbYes << vbYes << vbYes;
        closeAtB("乙：水压过高", "乙：调整减压阀");
        EXPECT_EQ(stored(), "乙：水压过高 | 乙：调整减压阀 | 王建国 | 1") << dialogs->texts().join('|').toStdString();
    }
}

// After the message the list is read again as stored, as the panel shows the record: the order's
// line names the repairman of the record saved at A, another order's line what A changed in it;
// the order stays marked and shown, its panel open on it.
TEST_F(ClosingTwoDesksTest, AfterTheMessageTheListShowsWhatIsStored)
{
    openAtB();
    {
        std::unique_ptr<Connection> a = secondConnection();
        saveAtA(*a, id);
        a->execute("UPDATE PG派工单 SET 报修人 = '王五五' WHERE 编号 = '00000301'");
    }
    dialogs->clear();
    dialogs->answers.clear();
    dialogs->answers << vbYes << vbYes << vbYes;
    closeAtB("乙：水压过高", "乙：调整减压阀");
    ASSERT_EQ(dialogs->texts(), QStringList{kChanged});
    const QStringList shown = RowView(w->workList).texts();
    ASSERT_TRUE(w->recordPanel->isVisible());
    EXPECT_EQ(w->workList->TextMatrix(w->workList->Row(), 1), kOrder);
    EXPECT_EQ(RowView(w->workList).marked(), QList<int>{w->workList->Row()});
    // The list 刷新 reads is the one shown.
    dialogs->clear();
    ui::press(w->refreshButton);
    EXPECT_EQ(shown, RowView(w->workList).texts());
    EXPECT_TRUE(shown.join('|').contains("王五五"));
}

TEST_F(ClosingTwoDesksTest, AnInterimSaveOverAChangedRecordIsRefused)
{
    openAtB();
    {
        std::unique_ptr<Connection> a = secondConnection();
        writeAsAnotherProgram(*a, id);
    }
    ClosingRecordPanel* p = w->recordPanel;
    type(p->arrivalTimeBox, "2026-12-13 09:00");
    type(p->faultBox, "乙：水压过高");
    dialogs->clear();
    ui::press(p->okButton);
    EXPECT_EQ(dialogs->texts(), QStringList{kChanged});
    EXPECT_EQ(stored(), "甲：阀芯磨损 | 甲：更换阀芯 |  | 0");
    EXPECT_EQ(p->faultBox->toPlainText(), "甲：阀芯磨损");
    // Saved again over what it now shows, it stores its change and says nothing.
    type(p->arrivalTimeBox, "2026-12-13 09:00");
    type(p->faultBox, "乙：水压过高");
    dialogs->clear();
    ui::press(p->okButton);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(stored(), "乙：水压过高 | 甲：更换阀芯 | 王建国 | 0");
}

namespace {

// An order deleted at desk A while B works on it: B is told it was deleted, not closed.
struct DeletedCase {
    const char* name;
    bool closing;      // a completion time typed: the record is saved and the order closed
    bool whileAsked;   // deleted while B answers the closing's questions
    QStringList asked;
};

class ClosingDeletedElsewhereTest : public ClosingTwoDesksTest, public testing::WithParamInterface<DeletedCase> {};

}

TEST_P(ClosingDeletedElsewhereTest, TheDeskIsToldTheOrderWasDeletedAndNoLongerShowsIt)
{
    const DeletedCase& c = GetParam();
    openAtB();
    std::unique_ptr<Connection> a = secondConnection();
    auto deleteAtA = [&] { a->execute("DELETE FROM PG派工单 WHERE ID = ?", {id}); };
    if (c.whileAsked)
        asked->whileAsked = deleteAtA;
    else
        deleteAtA();
    dialogs->clear();
    dialogs->answers.clear();
    dialogs->answers << vbYes << vbYes << vbYes;
    ClosingRecordPanel* p = w->recordPanel;
    type(p->arrivalTimeBox, "2026-12-13 09:00");
    if (c.closing)
        type(p->completionTimeBox, "2026-12-13 09:40");
    type(p->faultBox, "乙：水压过高");
    ui::press(p->okButton);
    EXPECT_EQ(dialogs->texts(), c.asked + QStringList{"任务单 00000302 已被其他用户删除，列表已刷新。"});
    EXPECT_FALSE(listed());
    EXPECT_FALSE(p->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Rows, ClosingDeletedElsewhereTest,
                         testing::Values(DeletedCase{"BeforeAnInterimSave", false, false, {}},
                                         DeletedCase{"BeforeTheClosing", true, false, {}},
                                         DeletedCase{"WhileTheClosingAsks", true, true, kAsked}),
                         RowNamed<DeletedCase>());
