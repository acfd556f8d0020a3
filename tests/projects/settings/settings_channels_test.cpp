// 工程项目资金渠道设置: adding and renaming channels in place; duplicates and empty names refused.
#include "projects/settings/settings_channels.h"
#include "settings_support.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {
class ChannelSettingsTest : public ProjectSettingsTest {
protected:
    ChannelSettingsWindow* open() { return Forms::show<ChannelSettingsWindow>(); }
    QStringList stored()
    {
        QStringList out;
        const RecordSet rs = gConn.query("SELECT 渠道 FROM 零星工程资金渠道 ORDER BY ID");
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, "渠道");
        return out;
    }
};
}

TEST_F(ChannelSettingsTest, AddsAChannelAndRenamesOne)
{
    auto* f = open();
    EXPECT_EQ(gridColumn(f->channelGrid, 1), (QStringList{"公司自有资金", "专项维修资金", "业主共有资金"}));
    EXPECT_EQ(gridColumn(f->channelGrid, 0), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(f->saveButton->isEnabled());
    EXPECT_FALSE(f->deleteButton->isEnabled());

    press(f->addButton);
    EXPECT_EQ(f->addButton->text(), "取消添加");
    ASSERT_TRUE(f->nameBox->isVisible());
    replaceText(f->nameBox, "政府补贴");
    press(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(stored().last(), "政府补贴");
    EXPECT_EQ(gridColumn(f->channelGrid, 1).last(), "政府补贴");
    EXPECT_EQ(f->addButton->text(), "添加");
    EXPECT_FALSE(f->saveButton->isEnabled());

    // Renaming: the clicked row, by its own id; its own unchanged name is accepted.
    clickCell(f->channelGrid, 2, 1);
    EXPECT_TRUE(f->saveButton->isEnabled());
    EXPECT_FALSE(f->deleteButton->isEnabled());
    press(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    clickCell(f->channelGrid, 2, 1);
    replaceText(f->nameBox, "维修基金");
    press(f->saveButton);
    EXPECT_EQ(stored(), (QStringList{"公司自有资金", "维修基金", "业主共有资金", "政府补贴"}));
    // Mapping rows keep the name they carry.
    EXPECT_GT(gConn.scalar("SELECT COUNT(*) FROM 零星工程资金与科目关系设置 WHERE 资金渠道 = ?", {"专项维修资金"}).toInt(), 0);
}

TEST_F(ChannelSettingsTest, DuplicateAndEmptyNamesAreRefusedAndTheModeKept)
{
    auto* f = open();
    press(f->addButton);
    replaceText(f->nameBox, "业主共有资金");
    press(f->saveButton);
    EXPECT_EQ(dialogs->last(), "业主共有资金 这个资金渠道已经存在，请核对！");
    EXPECT_EQ(f->addButton->text(), "取消添加");
    replaceText(f->nameBox, "");
    press(f->saveButton);
    EXPECT_EQ(dialogs->last(), "请输入资金渠道名称");
    EXPECT_EQ(stored().size(), 3);
    // A click on the list while adding leaves the new row where it is.
    clickCell(f->channelGrid, 1, 1);
    EXPECT_EQ(f->addButton->text(), "取消添加");
    press(f->addButton);
    EXPECT_EQ(f->channelGrid->Rows(), 4);
    EXPECT_EQ(f->addButton->text(), "添加");

    // Renaming onto another channel's name is refused; the other names differ exactly.
    clickCell(f->channelGrid, 1, 1);
    replaceText(f->nameBox, "专项维修资金");
    press(f->saveButton);
    EXPECT_EQ(dialogs->last(), "专项维修资金 这个资金渠道已经存在，请核对！");
    EXPECT_TRUE(f->saveButton->isEnabled());
    replaceText(f->nameBox, "专项维修资金A");
    press(f->saveButton);
    EXPECT_EQ(stored().first(), "专项维修资金A");
}

TEST_F(ChannelSettingsTest, AnEmptyListStartsAtRowOneAndIgnoresClicks)
{
    exec("DELETE FROM 零星工程资金渠道;\n");
    auto* f = open();
    EXPECT_EQ(f->channelGrid->Rows(), 1);
    press(f->addButton);
    EXPECT_EQ(f->channelGrid->Rows(), 2);
    replaceText(f->nameBox, "自筹");
    press(f->saveButton);
    EXPECT_EQ(stored(), QStringList{"自筹"});
    EXPECT_EQ(gridColumn(f->channelGrid, 0), QStringList{"1"});
}

// Another desk stores the channel this desk is adding: refused by name, and the list shows the
// channels as stored, the other desk's too, the typed row kept until 取消添加.
TEST_F(ChannelSettingsTest, ANameTakenAtAnotherDeskShowsTheChannelsAsStored)
{
    auto* f = open();
    press(f->addButton);
    replaceText(f->nameBox, "政府补贴");
    secondConnection()->execute("INSERT INTO 零星工程资金渠道 (渠道) VALUES ('政府补贴')");
    press(f->saveButton);
    EXPECT_EQ(dialogs->last(), "政府补贴 这个资金渠道已经存在，请核对！");
    EXPECT_EQ(f->addButton->text(), "取消添加");
    EXPECT_EQ(f->nameBox->text(), "政府补贴");
    EXPECT_EQ(gridColumn(f->channelGrid, 1), (QStringList{"公司自有资金", "专项维修资金", "业主共有资金", "政府补贴", "政府补贴"}));
    press(f->addButton);
    EXPECT_EQ(gridColumn(f->channelGrid, 1), stored());
    EXPECT_EQ(stored().size(), 4);
}

// A rename refused as a duplicate keeps the typed name in the open editor: Esc gives it up and the
// row shows the stored name again, Enter and 保存 try the typed one again.
TEST_F(ChannelSettingsTest, EscapeAfterARefusedRenameShowsTheStoredNameAgain)
{
    auto* f = open();
    clickCell(f->channelGrid, 1, 1);
    f->nameBox->selectAll();
    ui::type(f->nameBox, "专项维修资金");
    press(f->saveButton);
    EXPECT_EQ(dialogs->last(), "专项维修资金 这个资金渠道已经存在，请核对！");
    ASSERT_TRUE(f->nameBox->isVisible());
    EXPECT_EQ(f->nameBox->text(), "专项维修资金");
    QWidget* typing = QApplication::focusWidget();
    ASSERT_EQ(typing, f->nameBox);
    ui::key(typing, Qt::Key_Escape);
    EXPECT_FALSE(f->nameBox->isVisible());
    EXPECT_EQ(gridColumn(f->channelGrid, 1), (QStringList{"公司自有资金", "专项维修资金", "业主共有资金"}));
    EXPECT_EQ(stored(), (QStringList{"公司自有资金", "专项维修资金", "业主共有资金"}));
    // Opened again, the row offers its stored name; a corrected one is stored.
    clickCell(f->channelGrid, 1, 1);
    EXPECT_EQ(f->nameBox->text(), "公司自有资金");
    f->nameBox->selectAll();
    ui::type(f->nameBox, "公司资金");
    ui::key(f->nameBox, Qt::Key_Return, "\r");
    press(f->saveButton);
    EXPECT_EQ(stored(), (QStringList{"公司资金", "专项维修资金", "业主共有资金"}));
}

// A name stored with a line break in it (by another program): the box shows it as a blank, and an
// edit writes back the break as stored; only a line break typed or pasted becomes a blank.
TEST_F(ChannelSettingsTest, AnEditKeepsTheStoredLineBreakAndCleansOnlyWhatWasPut)
{
    const QString storedName = QStringLiteral("公司\r\n自有资金");
    struct Case {
        const char* what;
        Qt::Key go;         // where the cursor goes first
        QString typed;      // then typed
        QString pasted;     // then pasted
        QString kept;
    } cases[] = {
        {"a key at the end", Qt::Key_End, "C", "", "公司\r\n自有资金C"},
        {"a paste of two lines at the start", Qt::Key_Home, "", "\r\n专项\r\n", "专项 公司\r\n自有资金"},
        {"a paste of two lines at the end", Qt::Key_End, "", "\r\n备用\t渠道", "公司\r\n自有资金 备用 渠道"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gConn.execute("UPDATE 零星工程资金渠道 SET 渠道 = ? WHERE ID = (SELECT MIN(ID) FROM 零星工程资金渠道)", {storedName});
        auto* f = open();
        clickCell(f->channelGrid, 1, 1);
        ASSERT_EQ(QApplication::focusWidget(), f->nameBox);
        EXPECT_EQ(f->nameBox->text(), storedName);
        ui::key(f->nameBox, c.go);
        ui::type(f->nameBox, c.typed);
        if (!c.pasted.isEmpty())
            ui::paste(f->nameBox, c.pasted);
        press(f->saveButton);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(stored().first(), c.kept);
        f->close();
        dialogs->clear();
    }
}
