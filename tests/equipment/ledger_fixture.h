#pragma once
// The ledger of 工程部 (D01) with a small register: two category levels, a pump with a motor
// and the motor's bearing block, a scrapped pump, a lift, and a lift of 客服部 (D02).
#include "equipment/equipment_card.h"
#include "equipment/equipment_contractor_panel.h"
#include "equipment/monitored_item_panel.h"
#include "widgets/date_picker.h"
#include "equipment/ledger_window.h"
#include "equipment/equipment_tree.h"
#include "equipment_fixture.h"
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <functional>

class LedgerTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01_org"});
        exec("INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('01', '给排水系统', NULL, 0);\n"
             "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('0101', '生活水泵', '01', 1);\n"
             "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('02', '电梯系统', NULL, 0);\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 设备状态) VALUES ('D01', '0101', 'P1', '1号水泵', '正常');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 所属设备编号, 设备状态) VALUES ('D01', '0101', 'P1-1', '电机', 'P1', '封存');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 所属设备编号) VALUES ('D01', '0101', 'P1-1-1', '轴承座', 'P1-1');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 设备状态, 报废日期) VALUES ('D01', '0101', 'P2', '旧水泵', '报废', '2020-05-01 00:00:00');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '02', 'E1', '客梯');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D02', '02', 'X1', '客服梯')");
    }
    void TearDown() override
    {
        // A card a test left open with typed values is left as a user leaves it: what it holds
        // dropped when it asks.
        if (Forms::instance<EquipmentCardWindow>())
            dialogs->answers.enqueue(vbYes);
        Forms::setModalHook(nullptr);
        DbTest::TearDown();
    }
    EquipmentLedgerWindow* open() { return openWindow<EquipmentLedgerWindow>(); }
    // The card opens modally over the ledger: `user` works on it while it is open.
    void onCard(std::function<void(EquipmentCardWindow*)> user)
    {
        Forms::setModalHook([user](Form* f) {
            auto* card = static_cast<EquipmentCardWindow*>(f);
            card->resize(900, 760);
            card->show();
            QApplication::processEvents();
            user(card);
        });
    }
    // The card of the saved piece `key`, opened from the ledger (left open behind it, `ledger`)
    // by 查看: `user` works on it.
    void onPieceCard(const QString& key, std::function<void(EquipmentCardWindow*)> user)
    {
        ledger = open();
        CLICK_NODE(ledger->equipmentTree, key);
        onCard(std::move(user));
        PRESS(ledger->viewButton);
    }
    EquipmentLedgerWindow* ledger = nullptr;
    // 退出 as a user leaves the card: what was typed is dropped where the card asks.
    void leaveCard(EquipmentCardWindow* card)
    {
        const qsizetype queued = dialogs->answers.size();
        dialogs->answers.enqueue(vbYes);
        PRESS(card->exitButton);
        if (dialogs->answers.size() > queued)
            dialogs->answers.removeLast();
    }
    RecordSet piece(const QString& code)
    {
        return gConn.query("SELECT * FROM 设备 WHERE 编号 = ?", {code});
    }
    struct Buttons {
        bool add, view, remove, scrap;
        QString scrapCaption;
        bool label;
    };
    static void expectButtons(const EquipmentLedgerWindow* f, const Buttons& b)
    {
        EXPECT_EQ(f->addButton->isEnabled(), b.add) << "新增";
        EXPECT_EQ(f->viewButton->isEnabled(), b.view) << "查看";
        EXPECT_EQ(f->deleteButton->isEnabled(), b.remove) << "删除";
        EXPECT_EQ(f->scrapButton->isEnabled(), b.scrap) << "报废";
        EXPECT_EQ(f->scrapButton->text(), b.scrapCaption);
        EXPECT_EQ(f->labelButton->isEnabled(), b.label) << "设备二维码";
        EXPECT_TRUE(f->exitButton->isEnabled()) << "退出";
    }
    static bool red(EquipmentLedgerWindow* f, const QString& key) { return equipment::isScrappedNode(f->equipmentTree->node(key)); }
};
