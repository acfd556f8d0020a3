/*
 * Exercises helpers the application shares: the key filter for number boxes, the fitting of grid
 * columns, the lookup of posts whose delegation holds today, and the copying of files to and from
 * blob fields. The interface cases build plain widgets and call the helper on them directly, or
 * send it key events. The database cases first put rows in through gConn, then compare what the
 * helper returns or writes with those rows. What the user would be told is read back from dialogs,
 * which gathers messages until it is cleared, so a case that counts them depends on what ran
 * before.
 */
#include "app/common.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "support/db_fixture.h"
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

class NumericKeyTest : public UiTest {};

// A key the rule refuses leaves the box as it was. One whose loss changes the number typed (a
// second point, a misplaced minus, a full-width digit or point) is answered in a message, the box's
// text then selected for retyping; a letter or a blank is told beside the box, the keys after it
// arriving.
TEST_F(NumericKeyTest, KeysOfNumberFields)
{
    // One key pressed in a box prepared with text, cursor and selection. A result equal to key
    // lets it through, and 0 swallows it.
    struct Case {
        QString text;
        int cursor;
        int selStart, selLength;   // selection replaced by the key (-1: none)
        int key;
        int result;
        QString message;
        bool answered;             // in a message box, else beside the box
    };
    // The selection decides some pairs: "." after "1.5" is refused, but passes when ".5" is
    // selected, because the text left over is "1". Likewise "-" before "-12" passes only when the
    // old minus is selected.
    const Case cases[] = {
        {"", 0, -1, 0, '5', '5', "", false},
        {"1", 1, -1, 0, '.', '.', "", false},
        {"1.5", 3, -1, 0, '.', 0, "小数点已经存在", true},
        {"0.00", 1, -1, 0, '.', 0, "小数点已经存在", true},
        {"1.5", 3, 1, 2, '.', '.', "", false},   // the selected ".5" goes away
        {"1", 1, -1, 0, 'a', 0, "只能输入数字和小数点", false},
        {"1", 1, -1, 0, ' ', 0, "只能输入数字和小数点", false},
        {"1", 1, -1, 0, 0x4E00, 0, "只能输入数字和小数点", false},
        {"1", 1, -1, 0, 0xFF12, 0, "只能输入数字和小数点", true},   // full-width 2
        {"1", 1, -1, 0, 0x3002, 0, "只能输入数字和小数点", true},   // 。
        {"12", 2, -1, 0, 8, 8, "", false},
        {"12", 2, -1, 0, 13, 13, "", false},
        {"", 0, -1, 0, '-', '-', "", false},
        {"12", 0, -1, 0, '-', '-', "", false},
        {"12", 2, -1, 0, '-', 0, "只能输入数字和小数点", true},
        {"-12", 0, -1, 0, '-', 0, "只能输入数字和小数点", true},
        {"-12", 0, 0, 1, '-', '-', "", false},   // replaces the selected "-"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.key));
        // The recorder outlives each round, so a message from the previous case would otherwise be
        // counted here.
        dialogs->clear();
        QLineEdit box(c.text);
        box.setCursorPosition(c.cursor);
        // Selecting also moves the cursor to the end of the selection, overriding the position set
        // above.
        if (c.selStart >= 0)
            box.setSelection(c.selStart, c.selLength);
        EXPECT_EQ(NumericKeyFilter(c.key, &box), c.result);
        const QStringList told = c.message.isEmpty() ? QStringList() : QStringList{c.message};
        // Both channels are compared each time, so a message that appears in the wrong one, or in
        // both, fails.
        EXPECT_EQ(dialogs->texts(), c.answered ? told : QStringList());
        EXPECT_EQ(dialogs->notices, c.answered ? QStringList() : told);
        // The filter only judges the key. Even an accepted one is not in the text yet, since
        // inserting it is left to the box.
        EXPECT_EQ(box.text(), c.text);
        if (c.answered)
            EXPECT_EQ(box.selectedText(), c.text);
    }
}

TEST_F(NumericKeyTest, TypingThroughTheFilter)
{
    QLineEdit box;
    installNumericKeyFilter(&box);
    // The key code is 0, so the character travels only in the event's text. sendEvent returns
    // after the box has handled the press, so the text can be checked at once.
    const auto type = [&box](const QString& keys) {
        for (QChar ch : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(&box, &press);
        }
    };
    type("-1.5x");
    EXPECT_EQ(box.text(), "-1.5");
    EXPECT_EQ(dialogs->notices, QStringList{"只能输入数字和小数点"});
    EXPECT_TRUE(dialogs->texts().isEmpty());
    // A second point: answered, and the number typed next replaces the one held.
    type(".");
    EXPECT_EQ(dialogs->texts(), QStringList{"小数点已经存在"});
    EXPECT_EQ(box.selectedText(), "-1.5");
    // The refused point left "-1.5" selected, so this minus replaces it all and counts as leading.
    type("-2.75");
    EXPECT_EQ(box.text(), "-2.75");
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, "\b");
    QCoreApplication::sendEvent(&box, &back);
    EXPECT_EQ(box.text(), "-2.7");
}

class AutoFitTest : public UiTest {};

TEST_F(AutoFitTest, ColumnsFitTheirWidestTextInTheWindowsFont)
{
    QWidget window;
    QFont f = window.font();
    f.setPointSize(11);
    window.setFont(f);
    FlexGrid grid;
    grid.setCols(4);
    grid.setRows(3);
    grid.setFixedCols(0);
    // An odd width that fitting would not produce by chance, so an untouched column can be
    // recognised.
    grid.setColWidth(0, 1234);
    grid.setFixedAlignment(0, flexAlignGeneral);
    for (int c = 1; c < 4; ++c)
        grid.setFixedAlignment(c, flexAlignCenterCenter);
    grid.setTextMatrix(0, 0, "编号");
    grid.setTextMatrix(1, 0, "一段很长很长很长很长的文字");
    grid.setTextMatrix(0, 1, "名称");
    grid.setTextMatrix(2, 1, "一段很长很长很长很长的文字");
    grid.setTextMatrix(0, 2, "名称");
    grid.setTextMatrix(1, 2, "短");
    AutoFitGridColumns(&grid, &window);

    const QFontMetrics fm(f);
    const int margins = grid.cellTextMargins();
    EXPECT_EQ(grid.ColWidth(0), 1234);   // general header alignment: left alone
    // The widest cell counts whichever row it is in: here row 2, in the next column the header.
    // The 90 is added in twips, after the conversion from pixels.
    EXPECT_EQ(grid.ColWidth(1), grid.pixelsToTwips(fm.horizontalAdvance("一段很长很长很长很长的文字") + margins) + 90);
    EXPECT_EQ(grid.ColWidth(2), grid.pixelsToTwips(fm.horizontalAdvance("名称") + margins) + 90);
    EXPECT_EQ(grid.ColWidth(3), grid.pixelsToTwips(margins) + 90);     // empty column

    // A larger window font widens the column.
    f.setPointSize(16);
    window.setFont(f);
    const int before = grid.ColWidth(1);
    AutoFitGridColumns(&grid, &window);
    EXPECT_GT(grid.ColWidth(1), before);
}

class DelegationTest : public DbTest {};

TEST_F(DelegationTest, DelegationsValidTodayForTheGivenPosts)
{
    // Clock: 2026-12-13 10:00.
    exec("INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托类型, 委托开始日期, 委托结束日期) VALUES ('A', 'P1', '立项审批', {TODAY-2d}, {TODAY+5d});\n"
         "INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托类型, 委托开始日期, 委托结束日期) VALUES ('B', 'P2', '立项审批', {TODAY}, {TODAY+1d});\n"
         "INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托类型, 委托开始日期, 委托结束日期) VALUES ('C', 'P1', '立项审批', '2026-12-13 08:00:00', {TODAY+5d});\n"
         "INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托类型, 委托开始日期, 委托结束日期) VALUES ('D', 'P1', '立项审批', {TODAY-5d}, {TODAY});\n"
         "INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托类型, 委托开始日期, 委托结束日期) VALUES ('E', 'P1', '确认', {TODAY-5d}, {TODAY+5d});\n"
         "INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托类型, 委托开始日期, 委托结束日期) VALUES ('F', 'P3', '立项审批', {TODAY-5d}, {TODAY+5d});\n"
         "INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托类型, 委托开始日期, 委托结束日期) VALUES ('G', 'P1', '立项审批', '2026-12-13 23:59:00', {TODAY+1d});\n"
         "INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托类型, 委托开始日期, 委托结束日期) VALUES ('H', 'P2', '立项审批', {TODAY-5d}, '2026-12-13 00:00:01');");
    // The expected rows fix the rule as start <= today's midnight < end. C began at 08:00 and is
    // left out although the clock says 10:00, D ends exactly at midnight and is out, and H ends
    // one second later and is in.
    EXPECT_EQ(GetDelegatedPosts("立项审批", {"P1", "P2"}), (QStringList{"A", "B", "H"}));
    EXPECT_EQ(GetDelegatedPosts("立项审批", {"P2"}), (QStringList{"B", "H"}));
    EXPECT_EQ(GetDelegatedPosts("确认", {"P1", "P2", "P3"}), QStringList{"E"});
    EXPECT_TRUE(GetDelegatedPosts("立项审批", {}).isEmpty());
    EXPECT_TRUE(GetDelegatedPosts("立项审批", {"P9"}).isEmpty());
    // Quotes in a post or a type are matched as plain characters, so neither text widens the
    // result.
    EXPECT_TRUE(GetDelegatedPosts("立项审批", {"P1') OR ('1'='1"}).isEmpty());
    EXPECT_TRUE(GetDelegatedPosts("立项审批' OR '1'='1", {"P1"}).isEmpty());
}

class BlobTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(gConn.dialect().ddl("CREATE TABLE 附件测试 (ID AUTOID, 名称 VARCHAR(50), 内容 BLOB);"));
    }
    // Returns a value, so it cannot use ASSERT_TRUE. The file is flushed and closed when f goes
    // out of scope, before the caller uses the path.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir->path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // An unreadable file also gives an empty array, so compare with non-empty bytes.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Bytes run 3, 10, 17 and so on, wrapping at 256. Byte 219 is zero, so longer patterns also
    // catch code that stops at a zero.
    static QByteArray pattern(int n)
    {
        QByteArray b(n, 0);
        for (int i = 0; i < n; ++i)
            b[i] = char((i * 7 + 3) % 256);
        return b;
    }
};

TEST_F(BlobTest, FilesRoundTripThroughARow)
{
    const qint64 id = gConn.insert("附件测试", {{"名称", "图纸"}});
    const QByteArray first = pattern(2049);
    ASSERT_TRUE(LoadFileToBlob("附件测试", "内容", id, file("in.bin", first)));
    // Without truncation, 2951 old bytes would remain after the 2049 written.
    const QString out = file("out.bin", pattern(5000));   // an older, longer file
    ASSERT_TRUE(SaveBlobToFile("附件测试", "内容", id, out));
    EXPECT_EQ(read(out), first);

    // Loading again replaces the stored bytes.
    const QByteArray second = QByteArray("\x00\x01\xff\xfe" "中文", 10);
    // These ten bytes begin with a zero, which the explicit length keeps.
    ASSERT_TRUE(LoadFileToBlob("附件测试", "内容", id, file("in2.bin", second)));
    ASSERT_TRUE(SaveBlobToFile("附件测试", "内容", id, out));
    EXPECT_EQ(read(out), second);

    // An empty file leaves the stored bytes alone.
    ASSERT_TRUE(LoadFileToBlob("附件测试", "内容", id, file("empty.bin", {})));
    EXPECT_EQ(gConn.scalar("SELECT 内容 FROM 附件测试 WHERE ID = ?", {id}).toByteArray(), second);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(BlobTest, NullsMissingRowsAndUnreadableFiles)
{
    const qint64 id = gConn.insert("附件测试", {{"名称", "空"}});
    const QString out = dir->path() + "/none.bin";
    // A null field and a missing row both give false, without a message or an output file.
    EXPECT_FALSE(SaveBlobToFile("附件测试", "内容", id, out));
    EXPECT_FALSE(SaveBlobToFile("附件测试", "内容", id + 100, out));
    EXPECT_FALSE(QFile::exists(out));

    EXPECT_FALSE(LoadFileToBlob("附件测试", "内容", id, dir->path() + "/missing.bin"));
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].title, "写图像数据出错!");
    EXPECT_EQ(dialogs->messages[0].flags, vbInformation);

    dialogs->clear();
    EXPECT_FALSE(LoadFileToBlob("附件测试", "内容", id + 100, file("x.bin", "abc")));
    EXPECT_EQ(dialogs->messages.size(), 1);
    EXPECT_THROW(SaveBlobToFile("附件测试; DROP TABLE 附件测试", "内容", id, out), DbError);
}

TEST_F(BlobTest, FieldValuesSmallAndEmpty)
{
    // A small value is a real file too.
    const QString out = dir->path() + "/small.bin";
    EXPECT_TRUE(SaveBlobToFile(QVariant(QByteArray("1234567")), out));
    EXPECT_EQ(read(out), QByteArray("1234567"));
    // A null value must not truncate the file already there.
    EXPECT_FALSE(SaveBlobToFile(QVariant(), out));
    EXPECT_EQ(read(out), QByteArray("1234567"));
    // Failure to write throws, whereas having nothing to write returns false.
    EXPECT_THROW(SaveBlobToFile(QVariant(QByteArray("x")), dir->path() + "/no/such/folder/f.bin"), std::runtime_error);

    QVariant field(QByteArray("old content"));
    EXPECT_TRUE(LoadFileToBlob(field, file("new.bin", "new")));
    EXPECT_EQ(field.toByteArray(), QByteArray("new"));
    // An empty file counts as success yet keeps the field's value, as with a stored row.
    EXPECT_TRUE(LoadFileToBlob(field, file("empty.bin", {})));
    EXPECT_EQ(field.toByteArray(), QByteArray("new"));
}
