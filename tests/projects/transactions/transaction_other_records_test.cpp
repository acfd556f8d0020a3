/*
 * Drives the other records tab of the inspection page: rows are typed into the grid through the
 * editor laid over it, saved, and then compared with the table, the message boxes and the staged
 * files. A new record starts as an unsaved row with a placeholder number, is checked field by
 * field on saving, and receives its number when it is stored. The last test goes the other way,
 * putting records into the table first and then opening their files from the grid. Helpers that
 * open the tab and fill a cell are shared by the fixture.
 */
#include "platform/apppath.h"
#include "support/db_error_log.h"
#include "platform/flexgrid.h"
#include "projects/transactions/transaction_inspection_page.h"
#include "projects/transactions/transaction_other_records_panel.h"
#include "../transaction_records_support.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

using transactions::InspectionPage;
using transactions::OtherRecordsPanel;

namespace {

// Adds the two steps these tests repeat, opening the tab and typing into a cell, to the shared
// fixture with its demo project.
class OtherRecordsTest : public TransactionRecordsTest {
protected:
    // Returns null when the page did not open, so callers have to assert on the result before
    // using it.
    OtherRecordsPanel* openRecords()
    {
        InspectionPage* p = openPage<InspectionPage>("施工管理记录");
        if (!p)
            return nullptr;
        QTabBar* bar = p->tabs->tabBar();
        // The tab is found through the panel it holds, not by a fixed index, so moving tabs about
        // does not break the tests.
        ui::mouseClick(bar, bar->tabRect(p->tabs->indexOf(p->otherRecords)).center());
        return p->otherRecords;
    }
    // Types into the new row's cell through the editor laid over it.
    void typeCell(OtherRecordsPanel* r, int col, const QString& text)
    {
        // The last row is the new one as long as nothing is added after it; row 0 holds the
        // headings.
        ui::clickCell(r->recordGrid, r->recordGrid->Rows() - 1, col);
        // A failed assertion here leaves this helper only. The calling test runs on, so look at
        // the first failure reported.
        ASSERT_TRUE(r->cellEditor->isVisible());
        ui::replaceText(r->cellEditor, text);
    }
};

TEST_F(OtherRecordsTest, TypedCellsLongerThanTheirColumnsAreNamedAndNeverStoredCut)
{
    OtherRecordsPanel* r = openRecords();
    ASSERT_NE(r, nullptr);
    ui::press(r->newButton);
    // Both cells go one character over their limits, 201 against 200 and 51 against 50. The grid
    // has to keep them in full: text cut while typing would pass the save check unnoticed.
    typeCell(r, 3, QString(201, QChar(0x8BB0)));
    typeCell(r, 4, QString(51, QChar(0x4EBA)));
    EXPECT_EQ(r->recordGrid->TextMatrix(1, 3), QString(201, QChar(0x8BB0)));
    EXPECT_EQ(r->recordGrid->TextMatrix(1, 4), QString(51, QChar(0x4EBA)));
    // The field's own refusal: no failure of the database, none logged.
    dialogs->clear();
    ui::press(r->saveButton);
    // Both cells are too long, yet one message appears: the name is checked first, and the
    // recorder's turn comes once the name fits.
    EXPECT_EQ(dialogs->texts(), QStringList{"“记录名称”最多可输入 200 个字，现有 201 个。"});
    EXPECT_EQ(dbErrorLogLines(), QStringList());
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程其他记录").toInt(), 0);
    // Exactly 200 is accepted, which is seen from the refusal moving on to the recorder.
    typeCell(r, 3, QString(200, QChar(0x8BB0)));
    dialogs->clear();
    ui::press(r->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"“记录人”最多可输入 50 个字，现有 51 个。"});
    EXPECT_EQ(dbErrorLogLines(), QStringList());
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程其他记录").toInt(), 0);
    typeCell(r, 3, QString(200, QChar(0x8BB0)));
    typeCell(r, 4, QString(50, QChar(0x4EBA)));
    ui::press(r->saveButton);
    const RecordSet rs = gConn.query("SELECT 记录名称, 记录人 FROM 零星工程其他记录");
    ASSERT_EQ(rs.count(), 1) << dialogs->last().toStdString();
    // Values exactly at the limits come back whole, so the limits count characters and match what
    // the columns hold.
    EXPECT_EQ(rs.text(0, "记录名称"), QString(200, QChar(0x8BB0)));
    EXPECT_EQ(rs.text(0, "记录人"), QString(50, QChar(0x4EBA)));
}

// The new row's "<保存时自动获得>" and its date show whole, and so does the number it is saved under.
TEST_F(OtherRecordsTest, TheNewRowsNumberAndDateShowWhole)
{
    OtherRecordsPanel* r = openRecords();
    ASSERT_NE(r, nullptr);
    ui::press(r->newButton);
    FlexGrid* g = r->recordGrid;
    ASSERT_EQ(g->Rows(), 2);
    // Lets pending layout and paint events run, so the column widths measured below are the ones
    // on screen.
    QApplication::processEvents();
    const auto expectWhole = [g](int col, const QString& text) {
        // Starts as true so that the check fails if shownText does not set it.
        bool cut = true;
        EXPECT_EQ(g->shownText(1, col, &cut), text) << col;
        EXPECT_FALSE(cut) << col;
    };
    expectWhole(1, "<保存时自动获得>");
    expectWhole(2, "2026-12-13");
    typeCell(r, 3, "开工协调会纪要");
    typeCell(r, 4, "李娜");
    ui::press(r->saveButton);
    ASSERT_TRUE(g->TextMatrix(1, 1).startsWith("GJ-")) << dialogs->last().toStdString();
    // The expected text is taken from the cell itself, so what is tested here is that the final
    // number fits the column.
    expectWhole(1, g->TextMatrix(1, 1));
}

// Follows one record from an empty row to an opened attachment. The three old records belong to
// another project, which shows that numbers are counted across projects while the grid lists those
// of its own.
TEST_F(OtherRecordsTest, ANewRecordIsCheckedNumberedPastTakenNumbersAndKeepsItsFile)
{
    // Records written elsewhere without a serial hold the first three numbers.
    for (int i = 1; i <= 3; ++i)
        exec(QString("INSERT INTO 零星工程其他记录 (记录编号, 工程编号, 日期, 记录名称, 记录人) VALUES ('GJ-0000000%1', "
                     "'GG-01(2026)-00000999', '2026-11-0%1', '旧记录', '张伟')")
                 .arg(i));
    OtherRecordsPanel* r = openRecords();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->isVisible());
    // Just the heading row: the old records of the other project are not listed.
    EXPECT_EQ(r->recordGrid->Rows(), 1);
    ui::press(r->newButton);
    ui::press(r->newButton);
    ASSERT_EQ(r->recordGrid->Rows(), 2) << "a second 新记录 reuses the unsaved row";
    EXPECT_EQ(r->recordGrid->TextMatrix(1, 1), "<保存时自动获得>");
    EXPECT_EQ(r->recordGrid->TextMatrix(1, 2), "2026-12-13");
    EXPECT_TRUE(r->cellEditor->isVisible()) << "the date is ready to be typed";

    QTemporaryDir files;
    const QString path = files.filePath("会议纪要.doc");
    // Each step mends what the one before was refused for. 2015-8-5x fails as a date; 2015-8-5
    // passes without leading zeros, so the complaint moves on to the name, and the value is stored
    // as 2015-08-05.
    struct Step {
        int col;
        QString text, message;
    } steps[] = {
        {2, "2015-8-5x", "请输入记录生成日期\n日期格式：YYYY-MM-DD"},
        {2, "2015-8-5", "请输入记录名称"},
        {3, "开工协调会纪要", "请输入记录上传人姓名"},
        {4, "李娜", ""},
    };
    for (const Step& s : steps) {
        typeCell(r, s.col, s.text);
        // The last step completes the row. It stops before saving, because a save now would store
        // the record without the file that the next part is about.
        if (s.message.isEmpty())
            break;
        dialogs->clear();
        ui::press(r->saveButton);
        EXPECT_EQ(dialogs->last(), s.message);
    }
    ui::clickCell(r->recordGrid, 1, 5);
    ASSERT_EQ(r->fileButton->text(), "添加");
    ui::press(r->fileButton);
    // The path is queued although no such file exists yet. Choosing it is accepted, and the
    // missing file is noticed on saving.
    dialogs->openNames.enqueue(path);
    ui::press(r->browseButton);
    ui::press(r->okButton);
    EXPECT_EQ(r->recordGrid->TextMatrix(1, 5), path);
    EXPECT_EQ(r->fileButton->text(), "修改");
    ui::press(r->saveButton);
    EXPECT_EQ(dialogs->last(), path + " 文件未找到，请检查文件是否存在");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程其他记录 WHERE 工程编号 = ?", {project.number}).toInt(), 0);

    // An empty file is no attachment: nothing is stored.
    QFile f(path);
    // Opening for writing and closing at once creates the file with no content.
    f.open(QIODevice::WriteOnly);
    f.close();
    ui::press(r->saveButton);
    EXPECT_EQ(dialogs->last(), "这个文件是空的，没有作为附件保存：" + path);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程其他记录 WHERE 工程编号 = ?", {project.number}).toInt(), 0);

    // The same path is kept in the row, so after each refusal the save can simply be pressed
    // again.
    f.open(QIODevice::WriteOnly);
    f.write("minutes of the meeting");
    f.close();
    ui::press(r->saveButton);
    const RecordSet rs = gConn.query("SELECT ID, 记录编号, 日期, 记录名称, 记录人, 记录文件名, 记录内容 FROM 零星工程其他记录 WHERE 工程编号 = ?",
                                     {project.number});
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "记录编号"), "GJ-00000004");
    EXPECT_TRUE(rs.text(0, "日期").startsWith("2015-08-05"));
    EXPECT_EQ(rs.text(0, "记录人"), "李娜");
    // The file name is stored without its folder, and after saving the cell shows that name in
    // place of the full path.
    EXPECT_EQ(rs.text(0, "记录文件名"), "会议纪要.doc");
    EXPECT_EQ(rs.value(0, "记录内容").toByteArray(), QByteArray("minutes of the meeting"));
    EXPECT_EQ(r->recordGrid->TextMatrix(1, 1), "GJ-00000004");
    EXPECT_EQ(r->recordGrid->TextMatrix(1, 5), "会议纪要.doc");

    // Saved, the row is read-only and cannot be saved again; 查看 stages the stored bytes.
    EXPECT_FALSE(r->saveButton->isEnabled());
    ui::clickCell(r->recordGrid, 1, 3);
    EXPECT_TRUE(r->cellEditor->isReadOnly());
    ui::clickCell(r->recordGrid, 1, 5);
    ASSERT_EQ(r->fileButton->text(), "查看");
    ui::press(r->fileButton);
    EXPECT_EQ(r->okButton->text(), "打开");
    EXPECT_FALSE(r->browseButton->isVisible());
    ui::press(r->okButton);
    // The stored bytes go into a folder named after the record's ID, so files of the same name
    // from different records do not overwrite each other.
    QFile staged(AppFolder("Temp") + "/" + rs.text(0, "ID") + "/会议纪要.doc");
    ASSERT_TRUE(staged.open(QIODevice::ReadOnly));
    EXPECT_EQ(staged.readAll(), QByteArray("minutes of the meeting"));
}


// Enter leaves each typed cell for the next column, and what is typed lands where the editor lies.
TEST_F(OtherRecordsTest, EnterMovesTheEditorOneColumnOn)
{
    OtherRecordsPanel* r = openRecords();
    ASSERT_NE(r, nullptr);
    ui::press(r->newButton);
    FlexGrid* g = r->recordGrid;
    ASSERT_TRUE(r->cellEditor->isVisible());
    // Checks the column in two ways, since the grid's current cell could move on while the editor
    // stays behind: the column number must match, and the middle of the editor must lie inside
    // that cell.
    const auto editorOn = [&](int col) {
        EXPECT_TRUE(r->cellEditor->isVisible()) << col;
        EXPECT_EQ(g->Col(), col);
        EXPECT_TRUE(g->cellRect(1, col).contains(r->cellEditor->geometry().center())) << col;
    };
    editorOn(2);
    // Nothing is typed for the date, so Enter has to move on with the date that was filled in.
    struct Step {
        int col;
        QString typed;
    } steps[] = {{2, ""}, {3, "开工协调会纪要"}, {4, "李娜"}};
    for (const Step& s : steps) {
        editorOn(s.col);
        ui::type(r->cellEditor, s.typed);
        ui::pressEnter(r->cellEditor);
    }
    editorOn(5);
    EXPECT_TRUE(r->fileButton->isVisible()) << "Enter on 记录人 opens 记录原始件 with its button";
    ui::pressEnter(r->cellEditor);
    EXPECT_EQ(g->Col(), 5) << "Enter on the last column stays";
    // No file was chosen, and the record is stored all the same: the attachment is optional.
    ui::press(r->saveButton);
    const RecordSet rs = gConn.query("SELECT 记录名称, 记录人 FROM 零星工程其他记录 WHERE 工程编号 = ?", {project.number});
    ASSERT_EQ(rs.count(), 1) << dialogs->last().toStdString();
    EXPECT_EQ(rs.text(0, "记录名称"), "开工协调会纪要");
    EXPECT_EQ(rs.text(0, "记录人"), "李娜");
}

}

// Stored records whose file names hide a launcher behind a blank or a dot after its extension, or
// whose content is one, are staged under their real extension and never handed to the desktop.
TEST_F(OtherRecordsTest, AStoredFileThatRunsAsAProgramIsNeverOpened)
{
    const QByteArray launcher = "[Desktop Entry]\nType=Application\nName=x\nExec=sh -c 'touch /tmp/ran'\n";
    // The cases separate the two grounds for refusal. 记录 has no extension and is refused for its
    // content, x.sh for its extension; 纪要.txt with a trailing blank loses the blank but is opened
    // without a message.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* staged;
        bool refused;
    } cases[] = {
        {"y.desktop ", launcher, "y.desktop", true},
        {"w.desktop.", launcher, "w.desktop", true},
        {"x.desktop", launcher, "x.desktop", true},
        {"记录", launcher, "记录", true},
        {"x.sh", "echo hi\n", "x.sh", true},
        {"纪要.txt ", "minutes\n", "纪要.txt", false},
    };
    // Makes the record numbers differ and afterwards gives the number of rows to expect. Six cases
    // give GJ-00000011 to GJ-00000016.
    int n = 0;
    for (const auto& c : cases)
        gConn.insert("零星工程其他记录", {{"记录编号", QString("GJ-0000001%1").arg(++n)}, {"工程编号", project.number},
                                          {"日期", QDateTime(QDate(2026, 12, 1), QTime())}, {"记录名称", "记录"},
                                          {"记录人", "李娜"}, {"记录文件名", QString::fromUtf8(c.name)}, {"记录内容", c.bytes}});
    OtherRecordsPanel* r = openRecords();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->recordGrid->Rows(), 1 + n);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int row = 1;
        // Looks the row up by its stored name, trailing blank or dot included, so the order of the
        // list does not matter. Without a match row ends at Rows(), which the assertion below
        // catches.
        while (row < r->recordGrid->Rows() && r->recordGrid->TextMatrix(row, 5) != QString::fromUtf8(c.name))
            ++row;
        ASSERT_LT(row, r->recordGrid->Rows());
        ui::clickCell(r->recordGrid, row, 5);
        ASSERT_EQ(r->fileButton->text(), "查看");
        ui::press(r->fileButton);
        dialogs->clear();
        ui::press(r->okButton);
        if (c.refused) {
            // Named as stored, with where its copy lies.
            ASSERT_EQ(dialogs->texts().size(), 1);
            const QString told = dialogs->texts().first();
            const QString lead = "文件“" + QString::fromUtf8(c.name) + "”是程序或脚本，为安全起见不直接打开。文件在：";
            EXPECT_TRUE(told.startsWith(lead) && told.endsWith("/" + QString::fromUtf8(c.staged))) << told.toStdString();
            // What follows the lead is the path of the copy, so cutting the lead off gives a name
            // that can be looked up on disk.
            EXPECT_TRUE(QFileInfo::exists(told.mid(lead.size()))) << told.toStdString();
        } else
            EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    }
}
