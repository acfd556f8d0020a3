// The ledger while another workstation changes the same register: what the tree showed when it
// was read decides nothing; every delete, part and scrapping is checked in the database.
#include "ledger_fixture.h"
#include <QThread>
#include <atomic>
#include <thread>

namespace {
// Each test opens the form on the fixture's own connection, changes rows through `other` behind
// its back, then presses the form's buttons, so the form acts on a tree that is already out of
// date.
class WorkstationsTest : public LedgerTest {
protected:
    std::unique_ptr<Connection> other;
    void SetUp() override
    {
        LedgerTest::SetUp();
        other = secondConnection();
    }
    void TearDown() override
    {
        // Dropped before the base teardown, the reverse of SetUp, so the second connection does
        // not outlive what the base fixture prepared.
        other.reset();
        LedgerTest::TearDown();
    }
};
}

TEST_F(WorkstationsTest, DeleteRefusesAPieceGivenAPartElsewhereAndShowsThePart)
{
    auto* f = open();
    // A piece's node key is "S" followed by its code: "SE1" is piece E1, "SE1-1" its part.
    CLICK_NODE(f->equipmentTree, "SE1");
    // Pins the stale state: the tree was read with no part under E1, so the refusal below cannot
    // come from the nodes.
    ASSERT_FALSE(f->equipmentTree->node("SE1")->childCount());
    other->execute("INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 所属设备编号) VALUES ('D01', '02', 'E1-1', '曳引机', 'E1')");
    dialogs->answers.enqueue(vbYes);
    PRESS(f->deleteButton);
    EXPECT_EQ(dialogs->texts(), (QStringList{"确认删除 E1 客梯 设备？", "E1 客梯 还有下属设备，目前不能删除"}));
    EXPECT_EQ(piece("E1").count(), 1);
    EXPECT_EQ(piece("E1-1").text(0, "所属设备编号"), "E1");
    // The tree now shows why.
    openBranches(f->equipmentTree);
    ASSERT_TRUE(f->equipmentTree->exists("SE1-1"));
    EXPECT_EQ(f->equipmentTree->node("SE1-1")->parent(), f->equipmentTree->node("SE1"));
    EXPECT_EQ(f->equipmentTree->node("SE1-1")->text(0), "E1-1 曳引机");
    EXPECT_TRUE(f->equipmentTree->exists("SE1"));
    expectButtons(f, {true, true, true, true, "报废", true});

    // Once the part is gone elsewhere, the piece can go, though the tree still shows the part.
    other->execute("DELETE FROM 设备 WHERE 编号 = 'E1-1'");
    // Empties the record of the first round; otherwise texts() would still hold the refusal.
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    PRESS(f->deleteButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"确认删除 E1 客梯 设备？"});
    EXPECT_EQ(piece("E1").count(), 0);
    EXPECT_FALSE(f->equipmentTree->exists("SE1"));
}

TEST_F(WorkstationsTest, NoPartUnderAPieceScrappedOrDeletedElsewhere)
{
    // Either mark alone, the state or the scrap date, must count as scrapped, hence the two
    // half-set cases with the same message as the full one. The "deleted" message still names 客梯
    // although the row is gone, so the name has to come from what was read earlier.
    struct Case {
        const char* name;
        QString elsewhere;
        QString message;
    } cases[] = {
        {"scrapped", "UPDATE 设备 SET 设备状态 = '报废', 报废日期 = '2026-12-01 00:00:00' WHERE 编号 = 'E1'",
         "E1 客梯 已经报废，不能增加下属设备"},
        {"scrap date only", "UPDATE 设备 SET 报废日期 = '2026-12-01 00:00:00' WHERE 编号 = 'E1'",
         "E1 客梯 已经报废，不能增加下属设备"},
        {"state only", "UPDATE 设备 SET 设备状态 = '报废' WHERE 编号 = 'E1'", "E1 客梯 已经报废，不能增加下属设备"},
        {"deleted", "DELETE FROM 设备 WHERE 编号 = 'E1'", "E1 客梯 已被删除，不能增加下属设备"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case spoils E1 in its own way, so each starts from a fresh row, stored before the
        // form opens and reads it.
        exec("DELETE FROM 设备 WHERE 编号 IN ('E1', 'E1-1');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 设备状态) VALUES ('D01', '02', 'E1', '客梯', '正常')");
        dialogs->clear();
        auto* f = open();
        CLICK_NODE(f->equipmentTree, "SE1");
        // Changed after the node is chosen and before 增加 is pressed, so the form still takes E1
        // for a piece in use.
        other->execute(c.elsewhere);
        bool cardStayed = false;
        // Registered before the button is pressed, because the card runs inside
        // PRESS(f->addButton); the lambda has finished by the time the checks below read
        // `cardStayed`.
        onCard([&](EquipmentCardWindow* card) {
            typeText(card->codeBox, "E1-1");
            typeText(card->nameBox, "曳引机");
            PRESS(card->saveButton);
            // Read between the refused save and the exit, since the exit closes the card in any
            // case. The yes queued next is for the question about giving up the unsaved piece.
            cardStayed = card->isVisible();
            dialogs->answers.enqueue(vbYes);
            PRESS(card->exitButton);
        });
        PRESS(f->addButton);
        EXPECT_EQ(dialogs->texts(), (QStringList{c.message, "新设备还没有保存，放弃它吗？"}));
        EXPECT_TRUE(cardStayed) << "the card keeps what was typed";
        EXPECT_EQ(piece("E1-1").count(), 0);
        EXPECT_FALSE(f->equipmentTree->exists("SE1-1"));
        closeForm(f);
    }

    // A piece in use still takes parts.
    exec("INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 设备状态) VALUES ('D01', '02', 'E1', '客梯', '正常')");
    dialogs->clear();
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SE1");
    onCard([](EquipmentCardWindow* card) {
        typeText(card->codeBox, "E1-1");
        typeText(card->nameBox, "曳引机");
        PRESS(card->saveButton);
    });
    PRESS(f->addButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(piece("E1-1").text(0, "所属设备编号"), "E1");
}

TEST_F(WorkstationsTest, ScrappingWithPartsTakesThePartsAddedElsewhere)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SP1");
    // Two levels are added, P1-2 under P1 and P1-2-1 under P1-2, so taking only the direct parts
    // of P1 would not be enough.
    other->execute("INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 所属设备编号, 设备状态) "
                   "VALUES ('D01', '0101', 'P1-2', '出水阀', 'P1', '正常')");
    other->execute("INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 所属设备编号, 设备状态) "
                   "VALUES ('D01', '0101', 'P1-2-1', '阀芯', 'P1-2', '正常')");
    PRESS(f->scrapButton);
    f->withPartsCheck->setChecked(true);
    // Scrapping with parts takes two yeses; scrapping a piece alone takes one.
    dialogs->answers.enqueue(vbYes);
    dialogs->answers.enqueue(vbYes);
    PRESS(f->scrapOkButton);
    // P1-1 and P1-1-1 were there when the tree was read, the other two parts were not; all must
    // end with the same state and date as P1.
    for (const QString code : {"P1", "P1-1", "P1-1-1", "P1-2", "P1-2-1"}) {
        EXPECT_EQ(piece(code).text(0, "设备状态"), "报废") << code.toStdString();
        EXPECT_EQ(piece(code).dateTime(0, "报废日期").date(), QDate(2026, 12, 13)) << code.toStdString();
    }
    openBranches(f->equipmentTree);
    ASSERT_TRUE(f->equipmentTree->exists("SP1-2-1"));
    EXPECT_EQ(f->equipmentTree->node("SP1-2-1")->parent(), f->equipmentTree->node("SP1-2"));
    EXPECT_TRUE(red(f, "SP1-2"));
    EXPECT_TRUE(red(f, "SP1-2-1"));
}

TEST_F(WorkstationsTest, ScrappingAPieceDeletedElsewhereSaysSo)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SE1");
    other->execute("DELETE FROM 设备 WHERE 编号 = 'E1'");
    PRESS(f->scrapButton);
    dialogs->answers.enqueue(vbYes);
    PRESS(f->scrapOkButton);
    EXPECT_EQ(dialogs->texts(), (QStringList{"确认在2026-12-13起报废 E1 客梯 设备？", "E1 客梯 已被删除"}));
    EXPECT_FALSE(f->scrapPanel->isVisible());
    // The tree as stored: the piece is gone, nothing is chosen.
    EXPECT_FALSE(f->equipmentTree->exists("SE1"));
    EXPECT_TRUE(f->equipmentTree->exists("SP1"));
    expectButtons(f, {false, false, false, false, "报废", false});
}

// Two workstations at the same moment: whichever write holds the piece first, the other waits
// for it and then sees what it did.
TEST_F(WorkstationsTest, ADeleteAndAPartAddedAtOnceFollowOneAnother)
{
    using namespace equipment;
    // Names E1 as its parent, so inserting it and deleting E1 compete for the same piece in both
    // halves below.
    const Fields part{{"部门编号", "D01"}, {"类型", "02"}, {"编号", "E1-1"}, {"名称", "曳引机"}, {"所属设备编号", "E1"}};
    // Runs `write` on a workstation of its own, in a transaction held open a moment after it.
    auto station = [this](const std::function<void(Connection&)>& write, std::atomic<int>& stage, QString& problem) {
        // `write` is copied because the std::function built for the call is gone once station()
        // returns. `stage` and `problem` are held by reference, so the caller must join the thread
        // before they leave scope.
        return std::thread([this, write, &stage, &problem] {
            Connection c;
            if (!c.open(settings)) {
                problem = "not connected";
                // Set on failure too: the caller loops while the stage is 0 and would otherwise
                // never stop.
                stage = 2;
                return;
            }
            try {
                c.begin();
                write(c);
                // Announced after the write but before the commit. The caller polls every 5 ms, so
                // it starts its own write well within the 400 ms in which this transaction is
                // still open.
                stage = 1;
                QThread::msleep(400);
                c.commit();
            } catch (const DbError& e) {
                problem = e.message();
            }
            stage = 2;
            c.close();
        });
    };

    // The part is being added: the delete waits, then refuses.
    {
        std::atomic<int> stage{0};
        QString problem;
        PieceWrite added = PieceWrite::Done;
        std::thread t = station([&](Connection& c) { added = insertEquipment(c, part); }, stage, problem);
        while (stage == 0)
            QThread::msleep(5);
        QList<TreeEquipment> parts;
        // Runs on the main thread against the uncommitted insert; HasParts together with E1-1 in
        // `parts` shows that it saw the row only the other station wrote.
        const PieceWrite deleted = deleteEquipment(gConn, "E1", &parts);
        // `added` and `problem` are plain variables written by the thread, so they are read only
        // after the join. The join also comes before the ASSERT, whose early return would destroy
        // a running thread and end the program.
        t.join();
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        EXPECT_EQ(added, PieceWrite::Done);
        EXPECT_EQ(deleted, PieceWrite::HasParts);
        EXPECT_EQ(piece("E1").count(), 1);
        ASSERT_EQ(parts.size(), 1);
        EXPECT_EQ(parts[0].code, "E1-1");
    }

    // The piece is being deleted: the part waits, then finds no parent.
    exec("DELETE FROM 设备 WHERE 编号 = 'E1-1'");
    {
        std::atomic<int> stage{0};
        QString problem;
        // Starts at a value other than the expected one, so Done below can only have come from the
        // thread's delete.
        PieceWrite deleted = PieceWrite::HasParts;
        std::thread t = station([&](Connection& c) { deleted = deleteEquipment(c, "E1"); }, stage, problem);
        while (stage == 0)
            QThread::msleep(5);
        // The same race with the roles swapped: E1 is still there for other readers when this
        // starts, and ParentGone is the answer only if the insert waited for the delete to commit.
        const PieceWrite added = insertEquipment(gConn, part);
        t.join();
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        EXPECT_EQ(deleted, PieceWrite::Done);
        EXPECT_EQ(added, PieceWrite::ParentGone);
        EXPECT_EQ(piece("E1").count(), 0);
        EXPECT_EQ(piece("E1-1").count(), 0);
    }
}
