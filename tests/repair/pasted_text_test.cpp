// What a paste leaves in the boxes of the repair windows: a text longer than its column is kept
// whole and named at once, the save refuses it and nothing is stored cut; a one-line box turns
// the line breaks of a paste into blanks.
#include "reception_fixture.h"
#include "repair/settings/settings_item_hours.h"
#include "repair/settings/settings_labour_prices.h"
#include "platform/box_notice.h"
#include "platform/treeview.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {
// A box of a window made ready for typing, and the button that saves what it holds.
struct PasteDesk {
    QWidget* box = nullptr;
    QPushButton* save = nullptr;
};

class PastedTextTest : public ReceptionTest {
public:
    void SetUp() override
    {
        ReceptionTest::SetUp();
        loadDemo({"40_repair"});
    }
    // Closes every window; a new request left unsaved is given up.
    void closeAll()
    {
        dialogs->answers.enqueue(vbYes);
        Forms::unloadAll();
        dialogs->answers.clear();
        w = nullptr;
    }
    PasteDesk reception()
    {
        open();
        ui::press(w->requestPanel->newButton);
        typeInto(w->requestPanel->contentBox, "门铃不响");
        return {w->requestPanel->requesterBox->line(), w->requestPanel->saveButton};
    }
    PasteDesk phone()
    {
        const PasteDesk d = reception();
        typeInto(w->requestPanel->requesterBox, "丁一");
        return {w->requestPanel->phoneBox->line(), d.save};
    }
    static PasteDesk itemName()
    {
        auto* f = Forms::show<ItemHoursSettingsWindow>();
        ui::clickNode(f->categoryTree, "3H");
        ui::press(f->addButton);
        ui::type(f->codeBox, "399");
        ui::type(f->hoursBox, "1");
        return {f->nameBox, f->saveButton};
    }
    static PasteDesk labourRemark()
    {
        auto* f = Forms::show<LabourPriceSettingsWindow>();
        ui::clickNode(f->officeTree, "03G");
        ui::press(f->addButton);
        ui::type(f->cellTextBox, "50");
        ui::pressEnter(f->cellTextBox);
        ui::clickCell(f->priceGrid, f->priceGrid->Rows() - 1, 4);
        return {f->cellTextBox, f->saveButton};
    }
    static int stored(const char* table) { return gConn.scalar(QString("SELECT COUNT(*) FROM ") + table).toInt(); }
};
}

TEST_F(PastedTextTest, APasteLongerThanItsBoxIsKeptWholeNamedAndNeverStoredCut)
{
    const QString pasted = QString(4999, QChar(0x957F)) + QString::fromUtf8("尾");
    const struct {
        const char* what;
        std::function<PasteDesk(PastedTextTest*)> reach;
        const char* table;
        QString told;
    } cases[] = {
        {"报修人", &PastedTextTest::reception, "PG派工单", "“报修人”最多可输入 100 个字，现有 5000 个。"},
        {"项目名称", [](PastedTextTest*) { return itemName(); }, "维修项目工时设置",
         "“项目名称”最多可输入 100 个字，现有 5000 个。"},
        {"备注 of a labour price", [](PastedTextTest*) { return labourRemark(); }, "PG维修工时收费标准设置",
         "“备注”最多可输入 200 个字，现有 5000 个。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = stored(c.table);
        const PasteDesk d = c.reach(this);
        ASSERT_NE(d.box, nullptr);
        dialogs->clear();
        ui::paste(d.box, pasted);
        EXPECT_EQ(dialogs->notices, QStringList{c.told});
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.box)->text(), pasted);
        dialogs->clear();
        ui::press(d.save);
        EXPECT_EQ(dialogs->texts(), QStringList{c.told});
        EXPECT_EQ(stored(c.table), before);
        closeAll();
    }
}

TEST_F(PastedTextTest, LineBreaksAndTabsPastedIntoAOneLineBoxBecomeBlanks)
{
    const struct {
        const char* what;
        std::function<PasteDesk(PastedTextTest*)> reach;
        QString pasted;
        QString kept;
        QString query;
    } cases[] = {
        {"联系电话", &PastedTextTest::phone, "13800138000\r\n", "13800138000",
         "SELECT 联系电话 FROM PG派工单 WHERE 报修人 = '丁一'"},
        {"项目名称", [](PastedTextTest*) { return itemName(); }, "更换\r\n闭门器\n", "更换 闭门器",
         "SELECT 名称 FROM 维修项目工时设置 WHERE 编号 = '399'"},
        {"备注 of a labour price", [](PastedTextTest*) { return labourRemark(); }, "\n含夜间\n\n加班", "含夜间 加班",
         "SELECT 备注 FROM PG维修工时收费标准设置 WHERE 管理处代号 = '03' ORDER BY ID DESC"},
        // A row copied from a sheet: its tabs part the words as blanks.
        {"联系电话 with tabs", &PastedTextTest::phone, "\t138\t0013\t\t8000\t", "138 0013 8000",
         "SELECT 联系电话 FROM PG派工单 WHERE 报修人 = '丁一' ORDER BY 编号 DESC"},
        {"备注 of a labour price with a tab", [](PastedTextTest*) { return labourRemark(); }, "含夜间\t加班", "含夜间 加班",
         "SELECT 备注 FROM PG维修工时收费标准设置 WHERE 管理处代号 = '03' ORDER BY ID DESC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PasteDesk d = c.reach(this);
        ASSERT_NE(d.box, nullptr);
        QTest::keyClick(d.box, Qt::Key_A, Qt::ControlModifier);
        ui::paste(d.box, c.pasted);
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.box)->text(), c.kept);
        dialogs->clear();
        ui::press(d.save);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
        EXPECT_EQ(gConn.scalar(c.query).toString(), c.kept);
        closeAll();
    }
}

// Keys typed past the end of a box are never lost: the length is told beside the box, the focus
// stays, a blank or a Return dismisses nothing; the save refuses the text by name.
TEST_F(PastedTextTest, KeysTypedPastTheEndOfABoxAllArrive)
{
    const PasteDesk d = phone();
    auto* box = qobject_cast<QLineEdit*>(d.box);
    box->setFocus();
    ui::type(box, QString(99, QChar('8')));
    dialogs->clear();
    QTest::keyClicks(box, "ab cdefg");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), QString(99, QChar('8')) + "ab cdefg");
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(shownBoxNotice(), "“联系电话”最多可输入 100 个字，现有 107 个。");
    EXPECT_EQ(boxNoticeTarget(), box);
    const int before = gConn.scalar("SELECT COUNT(*) FROM PG派工单").toInt();
    ui::press(d.save);
    EXPECT_EQ(dialogs->texts(), QStringList{"“联系电话”最多可输入 100 个字，现有 107 个。"});
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG派工单").toInt(), before);
    closeAll();
}
