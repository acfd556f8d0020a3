/*
 * Works the ledger and the equipment card opened from it by clicks, keys and pasted text, then
 * checks what the windows show and what the 设备 rows hold. Tree keys are ROOT, T with a category
 * code, S with a piece's code, and $ with a department's code. The card is modal: onCard() stores
 * a function that runs on the card during the press of 新增 or 查看, so it has to be set before that
 * press, and checks after the press see the finished result. The expected texts and counts rest on
 * the rows of LedgerTest::SetUp.
 */
#include "ledger_fixture.h"
#include "support/ui_actions.h"
#include "platform/box_notice.h"
#include <QPlainTextEdit>

// The outline indents two blanks for each level. X1 belongs to D02 and so is missing from it,
// while each category is listed whether it holds pieces directly or not.
TEST_F(LedgerTest, OpensOnTheOwnDepartmentWithEveryCategoryAndItsEquipment)
{
    auto* f = open();
    EXPECT_EQ(outline(f->departmentTree), (QStringList{"D01 工程部", "D02 客户服务部"}));
    EXPECT_EQ(f->departmentTree->currentItem()->text(0), "D01 工程部");
    EXPECT_EQ(f->departmentBox->text(), "D01 工程部");
    EXPECT_TRUE(f->equipmentTree->node("ROOT")->isExpanded());
    // Checked before openBranches(), which opens the branches and would hide how the tree starts.
    EXPECT_FALSE(f->equipmentTree->node("T01")->isExpanded());
    openBranches(f->equipmentTree);
    EXPECT_EQ(outline(f->equipmentTree), (QStringList{"类别索引", "  01 给排水系统", "    0101 生活水泵", "      P1 1号水泵",
                                                  "        P1-1 电机", "          P1-1-1 轴承座", "      P2 旧水泵",
                                                  "  02 电梯系统", "    E1 客梯"}));
    // Ties each kind of node to its image: 4 for the root, 1 for a category, 2 for a piece
    // directly under a category, 3 for a piece under another piece. P2 is scrapped and keeps image
    // 2, so the red is a mark of its own.
    struct Node {
        QString key;
        int image;
        bool red;
    } nodes[] = {{"ROOT", 4, false}, {"T0101", 1, false}, {"SP1", 2, false}, {"SP1-1", 3, false},
                 {"SP1-1-1", 3, false}, {"SP2", 2, true}};
    for (const Node& n : nodes) {
        SCOPED_TRACE(n.key.toStdString());
        EXPECT_EQ(equipment::nodeImage(f->equipmentTree->node(n.key)), n.image);
        EXPECT_EQ(red(f, n.key), n.red);
    }
    expectButtons(f, {false, false, false, false, "报废", false});
    EXPECT_TRUE(f->categoryBox->text().isEmpty());
    EXPECT_FALSE(f->scrapPanel->isVisible());
}

// The cases run in one window, so each also shows that the one before leaves nothing behind: ROOT
// after the scrapped P2 must empty both boxes and turn the caption from 撤销报废 back to 报废.
TEST_F(LedgerTest, NodeClicksDecideTheButtons)
{
    auto* f = open();
    struct Case {
        QString key, category, piece;
        // The values stand in the order of the struct's fields: add, view, remove, scrap, the
        // scrap button's caption, label.
        Buttons buttons;
    } cases[] = {
        {"T0101", "0101 生活水泵", "", {true, false, false, false, "报废", false}},
        {"SP1-1", "0101 生活水泵", "P1-1 电机", {true, true, true, true, "报废", true}},
        {"SP2", "0101 生活水泵", "P2 旧水泵", {false, true, true, true, "撤销报废", true}},
        {"ROOT", "", "", {false, false, false, false, "报废", false}},   // the root is no piece: nothing chosen
        {"SE1", "02 电梯系统", "E1 客梯", {true, true, true, true, "报废", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        CLICK_NODE(f->equipmentTree, c.key);
        EXPECT_EQ(f->categoryBox->text(), c.category);
        EXPECT_EQ(f->pieceBox->text(), c.piece);
        expectButtons(f, c.buttons);
    }
}

// The same click on D02 is made twice, first without the right and then with it, so the row in
// 专项审核权限表 is the only thing that differs.
TEST_F(LedgerTest, AnotherDepartmentNeedsTheSpecialRight)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SP1");
    CLICK_NODE(f->departmentTree, "$D02");
    EXPECT_EQ(dialogs->texts(), QStringList{"对不起，您没有权限操作非本部门的设备信息！"});
    // A refusal must leave the ledger as it was: the department tree goes back to D01, and the
    // piece marked before stays chosen, as its buttons show.
    EXPECT_EQ(f->departmentBox->text(), "D01 工程部");
    EXPECT_EQ(f->departmentTree->currentItem()->text(0), "D01 工程部");
    EXPECT_TRUE(f->equipmentTree->exists("SP1"));
    EXPECT_FALSE(f->equipmentTree->exists("SX1"));
    expectButtons(f, {true, true, true, true, "报废", true});
    closeForm(f);

    // Gives the right for 设备台账 to post P0101 of D01 while no ledger is open; the ledger opened
    // next lets D02 through.
    exec("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('设备台账', 'D01', 'P0101')");
    dialogs->clear();
    f = open();
    CLICK_NODE(f->departmentTree, "$D02");
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(f->departmentBox->text(), "D02 客户服务部");
    openBranches(f->equipmentTree);
    EXPECT_TRUE(f->equipmentTree->exists("SX1"));
    EXPECT_FALSE(f->equipmentTree->exists("SP1"));
    // Its equipment can be viewed, deleted, scrapped and labelled, but nothing added to it.
    CLICK_NODE(f->equipmentTree, "T02");
    expectButtons(f, {false, false, false, false, "报废", false});
    CLICK_NODE(f->equipmentTree, "SX1");
    expectButtons(f, {false, true, true, true, "报废", true});
}

// Marking a piece before 新增 makes it the parent and gives the new piece its category; marking a
// category gives the category alone. Both ways are taken here, P1-2 under P1 and E2 under 02.
TEST_F(LedgerTest, NewSubPieceFromTheCardJoinsTheTreeUnderItsParent)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SP1");
    onCard([this](EquipmentCardWindow* card) {
        EXPECT_EQ(card->categoryBox->text(), "0101 生活水泵");
        EXPECT_EQ(card->parentBox->text(), "P1 1号水泵");
        EXPECT_TRUE(card->codeBox->isEnabled());
        EXPECT_EQ(card->stateCombo->currentText(), "正常");
        // Contractors and monitored items stay out of reach while the piece is not yet saved; on
        // the card of a stored piece both buttons are on.
        EXPECT_FALSE(card->contractorsButton->isEnabled());
        EXPECT_FALSE(card->itemsButton->isEnabled());
        typeText(card->codeBox, "P1-2");
        typeText(card->nameBox, "出水阀");
        typeText(card->priceBox, "1200.5");
        typeText(card->warrantyEndBox, "2027-06-30");
        PRESS(card->saveButton);
    });
    PRESS(f->addButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    QTreeWidgetItem* n = f->equipmentTree->node("SP1-2");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->text(0), "P1-2 出水阀");
    EXPECT_EQ(n->parent(), f->equipmentTree->node("SP1"));
    EXPECT_EQ(equipment::nodeImage(n), 3);
    const RecordSet rs = piece("P1-2");
    ASSERT_EQ(rs.count(), 1);
    // Department, category and parent were not typed: they come from the ledger's department and
    // the marked node, and must reach the row all the same.
    EXPECT_EQ(rs.text(0, "部门编号"), "D01");
    EXPECT_EQ(rs.text(0, "类型"), "0101");
    EXPECT_EQ(rs.text(0, "所属设备编号"), "P1");
    EXPECT_EQ(rs.text(0, "设备状态"), "正常");
    // Boxes left empty are stored as NULL and not as empty text.
    EXPECT_TRUE(rs.isNull(0, "保养周期单位"));
    EXPECT_TRUE(rs.isNull(0, "型号"));
    EXPECT_DOUBLE_EQ(rs.toDouble(0, "设备价格"), 1200.5);
    EXPECT_EQ(rs.dateTime(0, "保修截止日期").date(), QDate(2027, 6, 30));

    // Under a category the new piece has no parent.
    CLICK_NODE(f->equipmentTree, "T02");
    // Sets a new function in place of the first, whose check for the parent P1 would fail on a
    // piece that has none.
    onCard([](EquipmentCardWindow* card) {
        EXPECT_TRUE(card->parentBox->text().isEmpty());
        typeText(card->codeBox, "E2");
        typeText(card->nameBox, "货梯");
        PRESS(card->saveButton);
    });
    PRESS(f->addButton);
    EXPECT_EQ(f->equipmentTree->node("SE2")->parent(), f->equipmentTree->node("T02"));
    // Directly under a category the new node gets image 2, where P1-2 under its pump got 3.
    EXPECT_EQ(equipment::nodeImage(f->equipmentTree->node("SE2")), 2);
    EXPECT_TRUE(piece("E2").isNull(0, "所属设备编号"));
}

// The cases also fix the order of the checks, since several boxes are wrong at once and only one
// message may come. The first has no code, no name and month 13 in the warranty date, and only the
// code is told; the third has two bad dates and names the warranty. A code already taken is told
// when the rest is right.
TEST_F(LedgerTest, CardRefusesIncompleteOrWrongValues)
{
    struct Case {
        // The first five are typed into the card, empty meaning nothing typed; message is the
        // single text the save must give.
        QString code, name, warranty, inService, made;
        QString message;
    } cases[] = {
        {"", "", "2015-13-45", "", "", "请输入设备、设施编号"},
        {"N1", "", "2015-13-45", "", "", "请输入设备、设施名称"},
        {"N1", "泵", "2015-13-45", "bad", "", "请输入合法保修截止日期"},
        {"N1", "泵", "", "2015-02-30", "", "请输入合法启用日期"},
        {"N1", "泵", "", "", "去年", "请输入合法制造日期"},
        {"P1", "泵", "", "", "", "P1 编号已经存在，请输入新的编号"},
    };
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "T0101");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        onCard([&](EquipmentCardWindow* card) {
            typeText(card->codeBox, c.code);
            typeText(card->nameBox, c.name);
            typeText(card->warrantyEndBox, c.warranty);
            typeText(card->inServiceBox, c.inService);
            typeText(card->madeBox, c.made);
            // Emptied just before the save, so that the comparison sees the save's message alone
            // and nothing raised while typing.
            dialogs->clear();
            PRESS(card->saveButton);
            EXPECT_EQ(dialogs->texts(), QStringList{c.message});
            EXPECT_TRUE(card->isVisible()) << "the card stays open";
            // The card still holds refused values and may ask before dropping them; leaveCard()
            // has the Yes ready and takes it back if no question comes.
            leaveCard(card);
        });
        PRESS(f->addButton);
    }
    // Six is what the fixture puts in, X1 of D02 included: none of the refused cards stored a row.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备").toInt(), 6);
}

// Refusals come in two ways, kept apart by the checks: notices for a wrong character, beside the
// box, and texts for a message that has to be answered. The steps build on one another, as each
// types on from what the box holds.
TEST_F(LedgerTest, NumberFieldsTakeDigitsAndOnePoint)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "T0101");
    onCard([this](EquipmentCardWindow* card) {
        typeText(card->priceBox, "12a");
        EXPECT_EQ(card->priceBox->text(), "12");
        EXPECT_EQ(dialogs->notices, QStringList{"只能输入数字和小数点"});
        dialogs->clear();
        // A second point would make the digits after it whole ones: answered in a message, the
        // price then selected for retyping.
        typeText(card->priceBox, ".5.");
        EXPECT_EQ(card->priceBox->text(), "12.5");
        EXPECT_EQ(dialogs->texts(), QStringList{"小数点已经存在"});
        EXPECT_EQ(card->priceBox->selectedText(), "12.5");
        // The price is a sum of money: a third decimal stops at its key, answered too.
        dialogs->clear();
        // The refusal left 12.5 selected, so typing now would replace it. End puts the cursor
        // behind it: the 0 gives 12.50, and the 5 would give 12.505, a third decimal, and is
        // refused.
        ui::key(card->priceBox, Qt::Key_End);
        typeText(card->priceBox, "05");
        EXPECT_EQ(card->priceBox->text(), "12.50");
        EXPECT_EQ(dialogs->texts(), QStringList{"价格只能输入最多两位小数的金额"});
        EXPECT_TRUE(dialogs->notices.isEmpty());
        // A letter among digits is refused beside the box; the keys after it still arrive.
        dialogs->clear();
        retype(card->priceBox, "");
        // The 1 goes in, the e is refused, and 2 and 0 follow, which leaves 120. Pasted whole, the
        // same text stays as it is and is refused at the save, as the next test shows.
        typeText(card->priceBox, "1e20");
        EXPECT_EQ(card->priceBox->text(), "120");
        EXPECT_EQ(dialogs->notices, QStringList{"只能输入数字和小数点"});
        EXPECT_EQ(QApplication::focusWidget(), card->priceBox);
        dialogs->clear();
        typeText(card->placeBox, "B1层-泵房.2");   // any text elsewhere
        EXPECT_TRUE(dialogs->messages.isEmpty());
        EXPECT_TRUE(dialogs->notices.isEmpty());
        leaveCard(card);
    });
    PRESS(f->addButton);
}

// Typing stops a wrong character at its key, but pasted text goes into the box whole. The rule is
// therefore told beside the box at once and enforced again at the save, which must not store the
// piece.
TEST_F(LedgerTest, APriceThatIsNoPlainSumOfMoneyIsRefusedAtTheSave)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "T0101");
    onCard([this](EquipmentCardWindow* card) {
        typeText(card->codeBox, "P9");
        typeText(card->nameBox, "9号水泵");
        // Each reason told as it is: as the text is pasted, beside the box, and at the save.
        const std::pair<const char*, const char*> refused[] = {
            {"1200.005", "价格只能输入最多两位小数的金额"},
            {"-1200", "价格不能为负数"},
            {"12abc", "价格只能输入数字和小数点"},
            {"1e20", "价格只能输入数字和小数点"},
            {"12,345.67", "价格只能输入数字和小数点"},
            {"１２３", "价格只能输入数字和小数点"},
            {"10000000000000", "价格不能超过9999999999999.99"},
        };
        // The refusals cover separate reasons: 1200.005 has three decimals, a thousands comma and
        // full-width digits count as wrong characters, and 10000000000000 is one cent above the
        // limit of 9999999999999.99.
        for (const auto& [pasted, told] : refused) {
            // Emptied first, as the refused text of the round before is still in the box and the
            // paste must stand alone.
            retype(card->priceBox, "");
            dialogs->clear();
            ui::paste(card->priceBox, pasted);
            EXPECT_EQ(card->priceBox->text(), QString::fromUtf8(pasted));
            EXPECT_EQ(shownBoxNotice(), QString::fromUtf8(told)) << pasted;
            // Drops what the paste raised, so the check after the save counts only the save's own
            // message.
            dialogs->clear();
            PRESS(card->saveButton);
            EXPECT_EQ(dialogs->texts(), QStringList{told}) << pasted;
            // The focus comes back to the price, so the user can correct it without looking for
            // the box.
            EXPECT_EQ(QApplication::focusWidget(), card->priceBox);
        }
        leaveCard(card);
    });
    PRESS(f->addButton);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备 WHERE 编号 = 'P9'").toInt(), 0);
}

// 1.2.3 is made of digits and points only and is still no number, so looking at the characters one
// by one is not enough: the save has to judge the whole text and name the field.
TEST_F(LedgerTest, ANumberFieldThatHoldsNoNumberIsNamedAtTheSave)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "T0101");
    onCard([this](EquipmentCardWindow* card) {
        typeText(card->codeBox, "P9");
        typeText(card->nameBox, "9号水泵");
        const struct {
            QLineEdit* box;
            const char* message;
        } cases[] = {
            {card->serviceLifeBox, "使用年限只能输入数字和小数点"},
            {card->serviceCycleBox, "保养周期只能输入数字和小数点"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.message);
            ui::paste(c.box, "1.2.3");
            dialogs->clear();
            PRESS(card->saveButton);
            EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(QApplication::focusWidget(), c.box);
            // Puts a valid number in, so the next round gets past this box. Left at 1.2.3, the
            // 使用年限 box would be reported again instead of 保养周期.
            retype(c.box, "12");
        }
        leaveCard(card);
    });
    PRESS(f->addButton);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备 WHERE 编号 = 'P9'").toInt(), 0);
}

// Years of use and maintenance periods are never below zero: typed so, they are refused by the
// field's name, at the card and in the store; a value stored so by another program and left as
// it is does not hold up the save of the rest.
TEST_F(LedgerTest, YearsAndPeriodsBelowZeroAreRefusedByName)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "T0101");
    onCard([this](EquipmentCardWindow* card) {
        typeText(card->codeBox, "P9");
        typeText(card->nameBox, "9号水泵");
        const struct {
            QLineEdit* box;
            const char* typed;
            const char* message;
        } cases[] = {
            {card->serviceLifeBox, "-1", "使用年限不能为负数"},
            {card->serviceCycleBox, "-2.5", "保养周期不能为负数"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.message);
            // The minus sign can be typed into these boxes; the refusal comes only with the save.
            typeText(c.box, c.typed);
            dialogs->clear();
            PRESS(card->saveButton);
            EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(QApplication::focusWidget(), c.box);
            // Counted in each round, so a row stored in spite of the message is noticed at the
            // case that caused it.
            EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备 WHERE 编号 = 'P9'").toInt(), 0);
            // Zero is the lowest value allowed. With both boxes at 0 the save after the loop must
            // go through without a message, and 使用年限 is then read back as 0.
            retype(c.box, "0");
        }
        dialogs->clear();
        PRESS(card->saveButton);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    });
    PRESS(f->addButton);
    EXPECT_EQ(piece("P9").value(0, "使用年限").toDouble(), 0);

    // Written by SQL past the card, as another program would do it. The card shows the -1, only
    // the name is changed, and the save must neither refuse the old value nor alter it.
    exec("UPDATE 设备 SET 使用年限 = -1 WHERE 编号 = 'P1-1'");
    CLICK_NODE(f->equipmentTree, "SP1-1");
    onCard([this](EquipmentCardWindow* card) {
        EXPECT_EQ(card->serviceLifeBox->text(), "-1");
        retype(card->nameBox, "主电机");
        PRESS(card->saveButton);
    });
    PRESS(f->viewButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(piece("P1-1").text(0, "名称"), "主电机");
    EXPECT_EQ(piece("P1-1").value(0, "使用年限").toDouble(), -1);

    // The store holds every writer to the same rule.
    const equipment::Fields asRead{{"使用年限", piece("P1-1").value(0, "使用年限")}};
    for (const char* column : {"使用年限", "保养周期"}) {
        SCOPED_TRACE(column);
        const QString expected = QString::fromUtf8(column) + "不能为负数";
        // Both calls have to throw: the line after each is reached only when the value was
        // accepted, and it fails the test. The message starts with the column's name, as in
        // 使用年限不能为负数.
        try {
            (void)equipment::insertEquipment(gConn, {{"部门编号", "D01"}, {"类型", "0101"}, {"编号", "P8"}, {column, -1.0}});
            ADD_FAILURE() << "stored";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), expected);
        }
        try {
            (void)equipment::updateEquipment(gConn, "P1-1", asRead, {{column, -3.0}});
            ADD_FAILURE() << "stored";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), expected);
        }
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备 WHERE 编号 = 'P8'").toInt(), 0);
    // The refused updates to -3 left the row alone: 使用年限 is still the -1 written above, and 保养周期
    // is still NULL.
    EXPECT_EQ(piece("P1-1").value(0, "使用年限").toDouble(), -1);
    EXPECT_TRUE(piece("P1-1").isNull(0, "保养周期"));
}

// Goes through a whole edit of a stored piece: what the card shows, which boxes may be changed,
// and which columns the save has to leave alone, such as state, parent and department.
TEST_F(LedgerTest, ViewShowsThePieceAndSavesOnlyItsDescription)
{
    exec("UPDATE 设备 SET 型号 = 'ISG65', 安放地点 = '泵房', 保养周期单位 = '旬', 启用日期 = '2019-05-01 00:00:00' WHERE 编号 = 'P1-1'");
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SP1-1");
    onCard([this](EquipmentCardWindow* card) {
        EXPECT_EQ(card->parentBox->text(), "P1 1号水泵");
        EXPECT_EQ(card->codeBox->text(), "P1-1");
        // The code can be typed for a new piece only; on a stored one the box is locked.
        EXPECT_FALSE(card->codeBox->isEnabled());
        EXPECT_EQ(card->modelBox->text(), "ISG65");
        EXPECT_EQ(card->inServiceBox->text(), "2019-05-01");
        EXPECT_EQ(card->stateCombo->currentText(), "封存");
        EXPECT_EQ(card->cycleUnitCombo->currentIndex(), -1);   // a unit not in the list
        EXPECT_TRUE(card->contractorsButton->isEnabled());
        EXPECT_TRUE(card->itemsButton->isEnabled());
        retype(card->nameBox, "主电机");
        retype(card->modelBox, "");
        // Three blanks are kept as typed, while the emptied model box above becomes NULL: only a
        // box with nothing in it counts as no value.
        retype(card->placeBox, "   ");
        PRESS(card->saveButton);
    });
    PRESS(f->viewButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    // The ledger takes over the new name in the node and in the box of the chosen piece, without
    // being opened again.
    EXPECT_EQ(f->equipmentTree->node("SP1-1")->text(0), "P1-1 主电机");
    EXPECT_EQ(f->pieceBox->text(), "P1-1 主电机");
    const RecordSet rs = piece("P1-1");
    EXPECT_EQ(rs.text(0, "名称"), "主电机");
    EXPECT_TRUE(rs.isNull(0, "型号"));
    EXPECT_EQ(rs.text(0, "安放地点"), "   ");
    EXPECT_EQ(rs.text(0, "设备状态"), "封存");
    // 旬 is not in the list, so the combo stood on no entry, and the save stores that as NULL.
    EXPECT_TRUE(rs.isNull(0, "保养周期单位"));
    EXPECT_EQ(rs.text(0, "所属设备编号"), "P1");
    EXPECT_EQ(rs.text(0, "部门编号"), "D01");

    // The piece is gone when the card opens: it says so and cannot save.
    exec("DELETE FROM 设备 WHERE 编号 = 'E1'");
    // The tree was read before the DELETE and still shows the piece, which is how a card can be
    // opened on a row that is gone.
    CLICK_NODE(f->equipmentTree, "SE1");
    onCard([this](EquipmentCardWindow* card) {
        EXPECT_EQ(dialogs->texts(), QStringList{"未知错误"});
        EXPECT_FALSE(card->saveButton->isEnabled());
        leaveCard(card);
    });
    dialogs->clear();
    PRESS(f->viewButton);
}

// A price stored with parts of a cent (another program, an older version) does not block the
// card: a save that leaves it as shown stores it as it was.
TEST_F(LedgerTest, AStoredPriceNobodyTypedOverIsStoredAsItWas)
{
    // Four decimals, two more than the card accepts from a user.
    exec("UPDATE 设备 SET 设备价格 = 12345.6789 WHERE 编号 = 'P1-1'");
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SP1-1");
    onCard([this](EquipmentCardWindow* card) {
        EXPECT_EQ(card->priceBox->text(), "12345.6789");
        card->remarkBox->selectAll();
        ui::type(card->remarkBox, "只改备注");
        PRESS(card->saveButton);
    });
    PRESS(f->viewButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(piece("P1-1").text(0, "备注"), "只改备注");
    // Compared exactly and not within a tolerance, so a price rounded to 12345.68 on its way
    // through the card would fail.
    EXPECT_EQ(piece("P1-1").value(0, "设备价格").toString().toDouble(), 12345.6789);
    // Typed over, the price follows the money rule.
    CLICK_NODE(f->equipmentTree, "SP1-1");
    onCard([this](EquipmentCardWindow* card) {
        // The new price differs from the stored one only in its last digit. That is enough to make
        // it an edit, and the rule of two decimals then applies to it.
        retype(card->priceBox, "");
        ui::paste(card->priceBox, "12345.6788");
        dialogs->clear();
        PRESS(card->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{"价格只能输入最多两位小数的金额"});
        leaveCard(card);
    });
    PRESS(f->viewButton);
}

// One date picker serves several boxes of the card, so it must keep track of the button that
// opened it. The steps check where it starts, that it fills its own box, and that the others keep
// their dates.
TEST_F(LedgerTest, CalendarFillsTheFieldThatOpenedIt)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "T0101");
    onCard([this](EquipmentCardWindow* card) {
        // A valid date in the box decides where the calendar opens; an empty box makes it open on
        // 2026-12-13, the day the tests take as today.
        typeText(card->madeBox, "2024-02-10");
        PRESS(card->madePickButton);
        EXPECT_TRUE(card->datePicker->calendar->isVisible());
        EXPECT_EQ(card->datePicker->calendar->selectedDate(), QDate(2024, 2, 10));
        PRESS(card->madePickButton);
        EXPECT_FALSE(card->datePicker->calendar->isVisible()) << "a second click hides it";
        // A field without a date opens on today; picking a day fills exactly that field.
        PRESS(card->warrantyEndPickButton);
        EXPECT_EQ(card->datePicker->calendar->selectedDate(), QDate(2026, 12, 13));
        // It lies under its button, inside the card.
        const QPoint below = card->warrantyEndPickButton->mapTo(card, QPoint(0, card->warrantyEndPickButton->height()));
        EXPECT_EQ(card->datePicker->y(), below.y());
        EXPECT_TRUE(card->rect().contains(card->datePicker->geometry()));
        // Right moves one day on, from 2026-12-13 to 2026-12-14, and Return takes it; the box for
        // the making date must keep its 2024-02-10.
        QTest::keyClick(card->datePicker->calendar->focusWidget(), Qt::Key_Right);
        QTest::keyClick(card->datePicker->calendar->focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(card->datePicker->calendar->isVisible());
        EXPECT_EQ(card->warrantyEndBox->text(), "2026-12-14");
        EXPECT_EQ(card->madeBox->text(), "2024-02-10");
        // Esc closes it and fills nothing.
        PRESS(card->boughtPickButton);
        ASSERT_TRUE(card->datePicker->calendar->isVisible());
        QTest::keyClick(card->datePicker->calendar->focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(card->datePicker->isVisible());
        EXPECT_TRUE(card->boughtBox->text().isEmpty());
        leaveCard(card);
    });
    PRESS(f->addButton);
}

// Every date box: Tab goes on to its "…", and F4 or Alt+Down in the box opens the calendar with
// the keys in it; Enter there fills that box.
TEST_F(LedgerTest, EachDateBoxOpensItsCalendarFromTheKeys)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "T0101");
    onCard([this](EquipmentCardWindow* card) {
        // Pairs each date box with the button that Tab must reach from it.
        struct Dated {
            QLineEdit* box;
            QPushButton* button;
        };
        const Dated dated[] = {{card->warrantyEndBox, card->warrantyEndPickButton}, {card->inServiceBox, card->inServicePickButton},
                               {card->madeBox, card->madePickButton}, {card->boughtBox, card->boughtPickButton},
                               {card->scrappedBox, card->scrappedPickButton}};
        const QList<QKeyCombination> opens = {QKeyCombination(Qt::Key_F4), QKeyCombination(Qt::AltModifier, Qt::Key_Down)};
        for (const Dated& d : dated) {
            // The difference of the two addresses is the index in the array, which tells the
            // rounds apart in a failure whatever the object names are.
            SCOPED_TRACE(d.box->objectName().toStdString() + " " + std::to_string(&d - dated));
            d.box->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), d.button) << "Tab stops on its button";
            for (const QKeyCombination& key : opens) {
                // The round before filled this box. Without clearing it, the date expected below
                // would already be there, and a second key that fills nothing would go unnoticed.
                d.box->clear();
                d.box->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
                // ASSERT leaves only this function and not the whole test; it is used because the
                // keys below would otherwise go to another widget.
                ASSERT_TRUE(card->datePicker->calendar->isVisible());
                ASSERT_TRUE(card->datePicker->calendar->isAncestorOf(QApplication::focusWidget())) << "the calendar takes the keys";
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                EXPECT_FALSE(card->datePicker->isVisible());
                EXPECT_EQ(d.box->text(), "2026-12-13");
            }
        }
        leaveCard(card);
    });
    PRESS(f->addButton);
}
TEST_F(LedgerTest, DeleteAsksFirstAndRefusesAPieceWithSubPieces)
{
    // A contractor of E1, there to show that deleting the piece does not take the rows of 设备保养单位
    // with it: the count below is still 1.
    exec("INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期) VALUES ('E1', '迅捷电梯', '2025-01-01 00:00:00')");
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SP1");
    dialogs->answers.enqueue(vbYes);
    PRESS(f->deleteButton);
    // The question comes first and the sub-pieces are looked at after the Yes, so both texts
    // appear, in this order.
    EXPECT_EQ(dialogs->texts(), (QStringList{"确认删除 P1 1号水泵 设备？", "P1 1号水泵 还有下属设备，目前不能删除"}));
    EXPECT_EQ(piece("P1").count(), 1);

    CLICK_NODE(f->equipmentTree, "SE1");
    dialogs->clear();
    dialogs->answers.enqueue(vbNo);
    PRESS(f->deleteButton);
    EXPECT_EQ(piece("E1").count(), 1);
    // The No left E1 marked, so the second press needs no new click. After the deletion nothing is
    // chosen and the buttons go off.
    dialogs->answers.enqueue(vbYes);
    PRESS(f->deleteButton);
    EXPECT_EQ(piece("E1").count(), 0);
    EXPECT_FALSE(f->equipmentTree->exists("SE1"));
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备保养单位 WHERE 设备编号 = 'E1'").toInt(), 1);
    expectButtons(f, {false, false, false, false, "报废", false});
}

// The pieces directly under 0101 go from P1, P2 to P1, then P1, P3, P4, then P1, P4, and end as
// P1, P4, P5. A new node must find its place behind the remaining ones, whichever was removed
// before it.
TEST_F(LedgerTest, PiecesDeletedAndAddedInTurnsKeepTheirBranchInOrder)
{
    // The last piece of a branch deleted, then one from its middle, each followed by a new one.
    auto* f = open();
    openBranches(f->equipmentTree);
    // Marks the category and not a pump, so the new piece hangs directly under 0101 as a neighbour
    // of P1 and not as one of its parts.
    auto addUnder0101 = [&](const QString& code) {
        CLICK_NODE(f->equipmentTree, "T0101");
        onCard([code](EquipmentCardWindow* card) {
            typeText(card->codeBox, code);
            typeText(card->nameBox, "水泵" + code);
            PRESS(card->saveButton);
        });
        PRESS(f->addButton);
    };
    auto deletePiece = [&](const QString& key) {
        CLICK_NODE(f->equipmentTree, key);
        dialogs->answers.enqueue(vbYes);
        PRESS(f->deleteButton);
    };
    deletePiece("SP2");
    addUnder0101("P3");
    addUnder0101("P4");
    deletePiece("SP3");
    addUnder0101("P5");
    const QStringList expected{"类别索引", "  01 给排水系统", "    0101 生活水泵", "      P1 1号水泵", "        P1-1 电机",
                               "          P1-1-1 轴承座", "      P4 水泵P4", "      P5 水泵P5", "  02 电梯系统", "    E1 客梯"};
    EXPECT_EQ(outline(f->equipmentTree), expected);
    // The tree read again from the register shows the same.
    CLICK_NODE(f->departmentTree, "$D01");
    // The branches have to be opened once more, as the outline is compared for the tree just read
    // and not for the one built up step by step.
    openBranches(f->equipmentTree);
    EXPECT_EQ(outline(f->equipmentTree), expected);
}

TEST_F(LedgerTest, PiecesTheTreeCannotPlaceStayInSight)
{
    // A category deleted while in use, a part of another department's piece, and two pieces
    // naming each other as parent.
    exec("INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '77', 'Q1', '无类别泵');\n"
         "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 所属设备编号) VALUES ('D01', '02', 'E9', '外部件', 'X1');\n"
         "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 所属设备编号) VALUES ('D01', '02', 'L1', '甲', 'L2');\n"
         "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 所属设备编号) VALUES ('D01', '02', 'L2', '乙', 'L1')");
    auto* f = open();
    openBranches(f->equipmentTree);
    // No category 77 exists in the register, so the piece has no branch to go to and hangs under
    // the root.
    EXPECT_EQ(f->equipmentTree->node("SQ1")->parent(), f->equipmentTree->node("ROOT"));
    // The parent X1 belongs to D02 and has no node in this tree; the piece falls back to its own
    // category 02.
    EXPECT_EQ(f->equipmentTree->node("SE9")->parent(), f->equipmentTree->node("T02"));
    // Pieces whose parents run in a loop stay under their category.
    for (const char* key : {"SL1", "SL2"}) {
        // Following L1 to L2 and back would never reach a category, and a tree built from the top
        // down would miss both. They have to appear, side by side and not one under the other.
        ASSERT_NE(f->equipmentTree->node(key), nullptr) << key;
        EXPECT_EQ(f->equipmentTree->node(key)->parent(), f->equipmentTree->node("T02")) << key;
    }
}

TEST_F(LedgerTest, PiecesEnteredInTurnsHangUnderTheirOwnCategoryInOrder)
{
    // Put in by turns for 02 and 0101, so pieces of one category do not lie together in the order
    // of entry. Each must still end under its own category, sorted by code and after the fixture's
    // pieces.
    exec("INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '02', 'E2', '货梯');\n"
         "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '0101', 'P3', '3号水泵');\n"
         "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '02', 'E3', '消防梯');\n"
         "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '0101', 'P4', '4号水泵')");
    auto* f = open();
    openBranches(f->equipmentTree);
    EXPECT_EQ(outline(f->equipmentTree),
              (QStringList{"类别索引", "  01 给排水系统", "    0101 生活水泵", "      P1 1号水泵", "        P1-1 电机",
                           "          P1-1-1 轴承座", "      P2 旧水泵", "      P3 3号水泵", "      P4 4号水泵", "  02 电梯系统",
                           "    E1 客梯", "    E2 货梯", "    E3 消防梯"}));
}

TEST_F(LedgerTest, CodesAndNamesOfEveryScriptShowAsStoredAlsoWhenReadAgain)
{
    const QStringList pieces[] = {
        {"E2", "Pump-1"},          {"E3", "é型泵"},      {"泵A", "水泵"}, {"E4", "泵😀"},
        {"E5", QString(QChar(0xfeff)) + "泵"}, {"E6", "泵" + QString(QChar(0xfeff))}, {"E7", ""},
    };
    // Covers plain Latin, an accented letter, Chinese in the code itself, a character outside the
    // 16-bit range, a byte-order mark at either end of the name, and an empty name. E7 must show
    // as its code with the blank still behind it.
    for (const QStringList& p : pieces)
        gConn.execute("INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '02', ?, ?)", {p[0], p[1]});
    auto* f = open();
    // The first round checks the tree as opened, the second the tree read again after the click on
    // D01 that ends the first.
    for (int round = 0; round < 2; ++round) {
        openBranches(f->equipmentTree);
        for (const QStringList& p : pieces) {
            SCOPED_TRACE(p.join(' ').toStdString());
            QTreeWidgetItem* node = f->equipmentTree->node("S" + p[0]);
            ASSERT_NE(node, nullptr);
            // Each text decoded on its own, as the library decodes it (a leading byte-order mark dropped).
            EXPECT_EQ(node->text(0), QString::fromUtf8(p[0].toUtf8()) + " " + QString::fromUtf8(p[1].toUtf8()));
        }
        // The same department again: the pieces are read into the strings of the first read.
        CLICK_NODE(f->departmentTree, "$D01");
    }
}

// Goes from the five pieces of D01 to the two of D02 and back, so the list gets shorter and then
// longer again.
TEST_F(LedgerTest, ADepartmentChosenAgainShowsItsOwnPiecesAsBefore)
{
    // The tree reads a department's pieces into the room of the ones shown before: what a
    // smaller department leaves over must not show, nor its pieces' parents or scrapping.
    exec("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('设备台账', 'D01', 'P0101');\n"
         "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 所属设备编号, 报废日期) VALUES ('D02', '02', 'X2', '副梯', 'X1', '2021-01-01 00:00:00')");
    auto* f = open();
    openBranches(f->equipmentTree);
    // The first reading of D01 is kept as the measure for the last one, which must match it line
    // by line.
    const QStringList own = outline(f->equipmentTree);
    const bool p2Red = red(f, "SP2");
    ASSERT_TRUE(p2Red);
    CLICK_NODE(f->departmentTree, "$D02");
    openBranches(f->equipmentTree);
    // The categories belong to no department, so 0101 is still listed although D02 has no piece in
    // it.
    EXPECT_EQ(outline(f->equipmentTree), (QStringList{"类别索引", "  01 给排水系统", "    0101 生活水泵", "  02 电梯系统",
                                                      "    X1 客服梯", "      X2 副梯"}));
    // X1 is in use and X2 is scrapped: the marks must follow the pieces now shown and not those
    // that stood in the same places before.
    EXPECT_FALSE(red(f, "SX1"));
    EXPECT_TRUE(red(f, "SX2"));
    CLICK_NODE(f->departmentTree, "$D01");
    openBranches(f->equipmentTree);
    EXPECT_EQ(outline(f->equipmentTree), own);
    EXPECT_TRUE(red(f, "SP2"));
    EXPECT_FALSE(red(f, "SP1"));
    EXPECT_FALSE(f->equipmentTree->exists("SX2"));
}

// Boxes only a tree or the ledger fills take no typing and look it: drawn on the window's face,
// as every such box of the program, while the boxes typed into stay white.
TEST_F(LedgerTest, BoxesOnlyAPickerFillsLookReadOnly)
{
    // A line edit with nothing changed gives the colour of a box for typing, so the test names no
    // fixed colour.
    const QColor typed = QLineEdit().palette().color(QPalette::Base);
    // The last condition matters where a palette has the same colour for boxes and windows:
    // without it an ordinary read-only box would pass there.
    auto looksPicked = [typed](QLineEdit* box) {
        return box->isReadOnly() && box->palette().color(QPalette::Base) == box->palette().color(QPalette::Window)
               && box->palette().color(QPalette::Base) != typed;
    };
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SP1");
    for (QLineEdit* box : {f->departmentBox, f->categoryBox, f->pieceBox})
        EXPECT_TRUE(looksPicked(box)) << box->text().toStdString();
    // The checks on the card sit in a function that runs only if the card opens. Without this flag
    // the test would pass even if 新增 opened nothing.
    bool seen = false;
    onCard([&](EquipmentCardWindow* card) {
        seen = true;
        EXPECT_EQ(card->parentBox->text(), "P1 1号水泵");
        for (QLineEdit* box : {card->categoryBox, card->parentBox})
            EXPECT_TRUE(looksPicked(box)) << box->text().toStdString();
        EXPECT_FALSE(looksPicked(card->codeBox));
        EXPECT_EQ(card->codeBox->palette().color(QPalette::Base), typed);
        // Nothing was typed here, so the card may close without asking; leaveCard() then removes
        // the answer it had queued.
        leaveCard(card);
    });
    PRESS(f->addButton);
    EXPECT_TRUE(seen);
}
