// The panels laid over the ledger and over the equipment card, worked with the keys alone.
#include "ledger_fixture.h"
#include "panel_keys.h"

using namespace panelkeys;

namespace {
class PanelKeysTest : public LedgerTest {};
}

// 报废 and 设备二维码 open their panel by Enter; Esc is the panel's 取消 / 关闭, so the ledger
// takes the panel as closed: choosing another piece leaves it closed, its button opens it again.
TEST_F(PanelKeysTest, TheLedgersPanelsHoldTheKeysAndEscIsTheirExit)
{
    struct Case {
        const char* name;
        QPushButton* EquipmentLedgerWindow::*opener;
        QGroupBox* EquipmentLedgerWindow::*panel;
    } cases[] = {
        {"报废", &EquipmentLedgerWindow::scrapButton, &EquipmentLedgerWindow::scrapPanel},
        {"设备二维码", &EquipmentLedgerWindow::labelButton, &EquipmentLedgerWindow::labelPanel},
    };
    auto* w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLICK_NODE(w->equipmentTree, "SE1");
        enterOn(w->*c.opener);
        expectHoldsTheKeys(w->*c.panel);
        expectEscCloses(w->*c.panel, w->*c.opener);
        CLICK_NODE(w->equipmentTree, "SP1");
        EXPECT_FALSE((w->*c.panel)->isVisible()) << "closed for the ledger too";
        CLICK_NODE(w->equipmentTree, "SE1");
        EXPECT_FALSE((w->*c.panel)->isVisible());
        enterOn(w->*c.opener);
        EXPECT_TRUE((w->*c.panel)->isVisible());
        expectEscCloses(w->*c.panel, w->*c.opener);
    }
    EXPECT_TRUE(piece("E1").isNull(0, "报废日期"));
}

TEST_F(PanelKeysTest, TheCardsPanelsHoldTheKeysAndEscIsTheirExit)
{
    exec("INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期) VALUES ('E1', '迅捷电梯', '2025-01-01 00:00:00');\n"
         "INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值) VALUES ('E1', '运行声音', '正常')");
    onPieceCard("SE1", [this](EquipmentCardWindow* card) {
        struct Case {
            const char* name;
            QPushButton* opener;
            QWidget* panel;
            QLineEdit* remark;
            QPushButton* save;
        } cases[] = {
            {"保养单位", card->contractorsButton, card->contractorPanel, card->contractorPanel->remarkBox,
             card->contractorPanel->saveButton},
            {"监控项目设置", card->itemsButton, card->itemPanel, card->itemPanel->remarkBox, card->itemPanel->saveButton},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            enterOn(c.opener);
            expectHoldsTheKeys(c.panel);
            expectEscCloses(c.panel, c.opener);
            // Opened again and saved by the keys, it still holds them and closes on Esc.
            enterOn(c.opener);
            c.remark->setFocus(Qt::TabFocusReason);
            ui::retype(c.remark, "已核对");
            enterOn(c.save);
            EXPECT_EQ(dialogs->texts(), QStringList{});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_TRUE(c.panel->isAncestorOf(QApplication::focusWidget()));
            expectEscCloses(c.panel, c.opener);
        }
        PRESS(card->exitButton);
    });
    EXPECT_EQ(gConn.scalar("SELECT 备注 FROM 设备保养单位").toString(), "已核对");
    EXPECT_EQ(gConn.scalar("SELECT 说明 FROM 设备监控项目").toString(), "已核对");
}

// The engagement's two dates work as the card's own: Tab stops on their "…", F4 or Alt+Down in
// the box opens the calendar with the keys in it, Enter there fills that box.
TEST_F(PanelKeysTest, TheContractorsDateBoxesOpenTheirCalendarFromTheKeys)
{
    onPieceCard("SE1", [](EquipmentCardWindow* card) {
        EquipmentContractorPanel* k = card->contractorPanel;
        enterOn(card->contractorsButton);
        struct Dated {
            QLineEdit* box;
            QPushButton* button;
        } dated[] = {{k->startBox, k->startPickButton}, {k->endBox, k->endPickButton}};
        const QList<QKeyCombination> opens = {QKeyCombination(Qt::Key_F4), QKeyCombination(Qt::AltModifier, Qt::Key_Down)};
        for (const Dated& d : dated) {
            SCOPED_TRACE(d.box == k->startBox ? "启止日期" : "至");
            d.box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), d.button) << "Tab stops on its button";
            for (const QKeyCombination& key : opens) {
                d.box->clear();
                d.box->setFocus(Qt::TabFocusReason);
                QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
                ASSERT_TRUE(card->datePicker->isVisible());
                ASSERT_TRUE(card->datePicker->calendar->isAncestorOf(QApplication::focusWidget())) << "the calendar takes the keys";
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                EXPECT_FALSE(card->datePicker->isVisible());
                EXPECT_EQ(d.box->text(), "2026-12-13");
                EXPECT_TRUE(k->isVisible()) << "the panel stays open under the calendar";
            }
        }
        PRESS(card->exitButton);
    });
}

// Tab reaches the value type on the option chosen, from the box before it and back from the one
// after it, for a stored item of either type.
TEST_F(PanelKeysTest, TabReachesTheChosenValueType)
{
    exec("INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值, 数据类型) VALUES ('E1', '电压', '380', 'Numeric');\n"
         "INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值, 数据类型) VALUES ('E1', '运行声音', '正常', 'String')");
    onPieceCard("SE1", [](EquipmentCardWindow* card) {
        MonitoredItemPanel* p = card->itemPanel;
        enterOn(card->itemsButton);
        struct Case {
            int line;
            QRadioButton* chosen;
        } cases[] = {{0, p->numberTypeOption}, {1, p->textTypeOption}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            ui::mouseClick(p->itemList->viewport(), p->itemList->visualItemRect(p->itemList->item(c.line)).center());
            ASSERT_TRUE(c.chosen->isChecked());
            p->standardBox->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), c.chosen) << "Tab";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), p->remarkBox);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            EXPECT_EQ(QApplication::focusWidget(), c.chosen) << "Shift+Tab";
        }
        // The arrows choose the other option; Tab then comes back to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_TRUE(p->numberTypeOption->isChecked());
        p->standardBox->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), p->numberTypeOption);
        PRESS(card->exitButton);
    });
}

// The card opened by 查看 (or 增加) comes to the front as a window of its own: the keys land on its
// first box to type in, never on the boxes that only show the category and the piece it lies under.
TEST_F(PanelKeysTest, TheCardTakesTheKeysOnItsFirstBoxToTypeIn)
{
    struct Case {
        const char* name;
        const char* node;
        QPushButton* EquipmentLedgerWindow::*opener;
        QLineEdit* EquipmentCardWindow::*landing;
    } cases[] = {
        {"查看", "SE1", &EquipmentLedgerWindow::viewButton, &EquipmentCardWindow::nameBox},
        {"增加", "T0101", &EquipmentLedgerWindow::addButton, &EquipmentCardWindow::codeBox},
    };
    auto* w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLICK_NODE(w->equipmentTree, c.node);
        bool hooked = false;
        // As the program shows it: in front of the ledger, activated by the window system once shown.
        Forms::setModalHook([&hooked, &c](Form* f) {
            hooked = true;
            auto* card = static_cast<EquipmentCardWindow*>(f);
            card->resize(900, 760);
            card->show();
            card->raise();
            card->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(card, 2000));
            for (int i = 0; i < 5; ++i)
                QTest::qWait(10);
            QWidget* landed = QApplication::focusWidget();
            EXPECT_NE(landed, card->categoryBox) << "the keys are on the box that only shows the category";
            EXPECT_NE(landed, card->parentBox) << "the keys are on the box that only shows the piece above";
            EXPECT_EQ(landed, card->*c.landing);
            PRESS(card->exitButton);
        });
        PRESS(w->*c.opener);
        Forms::setModalHook(nullptr);
        EXPECT_TRUE(hooked) << "no card opened";
    }
}
