#include "platform/box_notice.h"
#include "platform/db.h"
#include "platform/input_limits.h"
#include "support/db_fixture.h"
#include "support/store_answer.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

class InputLimitsTest : public UiTest {};

TEST_F(InputLimitsTest, ColumnSizesComeFromTheSchema)
{
    struct Case { const char* table; const char* column; int size; };
    const Case cases[] = {
        {"PG派工单", "地址", 300},
        {"pg派工单", "编号", 20},        // table names compare case-insensitively
        {"PG派工单", "流水号", 0},       // a number has no text size
        {"PG派工单", "没有这一列", 0},
        {"没有这张表", "地址", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(columnLength(QString::fromUtf8(c.table), QString::fromUtf8(c.column)), c.size)
            << c.table << "." << c.column;
}

// What a box keeps of an edit and what the user is told: nothing is cut, a text longer than its
// column stays whole and is named at once; a one-line box keeps one line.
TEST_F(InputLimitsTest, ABoxKeepsAnEditWholeAndNamesTheFieldWhenItDoesNotFit)
{
    const QString tooLong = QString(4999, QChar(0x5B57)) + QString::fromUtf8("尾");
    struct Case {
        const char* what;
        bool lines;                 // a box of several lines
        QString start;              // typed first
        QString pasted;             // then pasted
        QString typedAfter;         // then typed
        QString kept;
        QStringList told;
    } cases[] = {
        {"a long paste", false, "", tooLong, "", tooLong, {"“报修人”最多可输入 100 个字，现有 5000 个。"}},
        {"a long paste, several lines", true, "", tooLong, "", tooLong, {"“报修人”最多可输入 100 个字，现有 5000 个。"}},
        {"a paste after typing", false, "张", QString(100, QChar('x')), "", "张" + QString(100, QChar('x')),
         {"“报修人”最多可输入 100 个字，现有 101 个。"}},
        {"typing past the end is told at each key, none lost", false, QString(99, QChar('y')), "", "ab cd",
         QString(99, QChar('y')) + "ab cd",
         {"“报修人”最多可输入 100 个字，现有 101 个。", "“报修人”最多可输入 100 个字，现有 102 个。",
          "“报修人”最多可输入 100 个字，现有 103 个。", "“报修人”最多可输入 100 个字，现有 104 个。"}},
        {"a paste that fits", false, "ab", QString::fromUtf8("甲") + QChar(1) + QChar(0) + QString::fromUtf8("乙"), "",
         QString::fromUtf8("ab甲乙"), {}},
        {"line breaks of one line", false, "", "\r\n13800\r\n138000\n\n", "", "13800 138000", {}},
        {"tabs of one line", false, "", QString::fromUtf8("\t一号楼\t二单元\t\t302\t"), "", QString::fromUtf8("一号楼 二单元 302"), {}},
        {"line breaks of several lines", true, "", QString::fromUtf8("第一行\n第二\t行") + QChar(0), "",
         QString::fromUtf8("第一行\n第二\t行"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->clear();
        QLineEdit line;
        QPlainTextEdit text;
        QWidget* box = c.lines ? static_cast<QWidget*>(&text) : &line;
        if (c.lines)
            limitToColumn(&text, "PG派工单", "报修人", "报修人");
        else
            limitToColumn(&line, "PG派工单", "报修人", "报修人");
        box->show();
        ui::type(box, c.start);
        if (!c.pasted.isEmpty()) {
            QApplication::clipboard()->setText(c.pasted);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        ui::type(box, c.typedAfter);
        EXPECT_EQ(c.lines ? text.toPlainText() : line.text(), c.kept);
        // Told beside the box: no message box takes the focus or the keys typed next.
        EXPECT_EQ(dialogs->notices, c.told);
        EXPECT_TRUE(dialogs->texts().isEmpty());
        EXPECT_EQ(shownBoxNotice(), c.told.isEmpty() ? QString() : c.told.last());
        hideBoxNotice();
    }
}

TEST_F(InputLimitsTest, TypingPastTheEndKeepsTheFocusAndEveryKey)
{
    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* next = new QLineEdit(&window);
    limitToColumn(box, "PG派工单", "报修人", "联系电话");
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    box->setText(QString(99, QChar('9')));
    // A blank and a Return among the keys: neither dismisses anything nor is lost.
    QTest::keyClicks(box, "ab cdefg");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), QString(99, QChar('9')) + "ab cdefg");
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_EQ(shownBoxNotice(), "“联系电话”最多可输入 100 个字，现有 107 个。");
    EXPECT_EQ(boxNoticeTarget(), box);
    // The same long text pasted over itself again is told again.
    dialogs->clear();
    box->selectAll();
    QApplication::clipboard()->setText(box->text());
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialogs->notices, QStringList{"“联系电话”最多可输入 100 个字，现有 107 个。"});
    // The notice goes with the focus.
    next->setFocus();
    EXPECT_EQ(shownBoxNotice(), "");
}

// A one-line box filled with a stored text: an edit makes one line of what it puts in and keeps
// the line breaks and tabs that were there (written back as read); the cursor stays behind what
// was put in.
TEST_F(InputLimitsTest, AnEditOfAFilledLineCleansOnlyWhatItPutsIn)
{
    struct Case {
        const char* what;
        QString filled;
        QList<Qt::Key> moves;   // the cursor keys pressed first
        QString keys;           // then one key's text (several characters: an input method's)
        QString pasted;         // then pasted
        QString kept;
        int cursor;
    } cases[] = {
        {"a key at the end", "A\r\nB", {Qt::Key_End}, "C", "", "A\r\nBC", 5},
        {"a paste of two lines at the start", "A\r\nB", {Qt::Key_Home}, "", "x\r\ny", "x yA\r\nB", 3},
        {"a paste ending in a line break at the start: it parts the words", "A\r\nB", {Qt::Key_Home}, "", "x\r\n", "x A\r\nB", 2},
        {"a paste in the middle", "甲\r\n乙", {Qt::Key_Home, Qt::Key_Right}, "", "\n丙\t", "甲 丙 \r\n乙", 4},
        {"keys with a line break in the middle", "A\tB\r\nC", {Qt::Key_End, Qt::Key_Left}, "x\r\ny", "",
         "A\tB\r\nx yC", 8},
        {"a paste over all of it", "A\r\nB", {}, "", "x\r\ny\r\n", "x y", 3},
        {"a deletion next to the line break", "A\r\nB  ", {Qt::Key_Home, Qt::Key_Delete}, "", "", "\r\nB  ", 0},
        {"a control character goes wherever it stands", QString("A") + QChar(1) + "B\r\n", {Qt::Key_End}, "C", "",
         "AB\r\nC", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit box;
        limitToColumn(&box, "PG派工单", "报修人", "报修人");
        box.show();
        box.setText(c.filled);
        box.selectAll();
        for (Qt::Key k : c.moves)
            ui::key(&box, k);
        if (!c.keys.isEmpty())
            ui::key(&box, 0, c.keys);
        if (!c.pasted.isEmpty())
            ui::paste(&box, c.pasted);
        EXPECT_EQ(box.text(), c.kept);
        EXPECT_EQ(box.cursorPosition(), c.cursor);
    }
}

TEST_F(InputLimitsTest, AFilledBoxShowsAStoredTextWholeWithoutAWord)
{
    QLineEdit line;
    QPlainTextEdit text;
    limitToColumn(&line, "PG派工单", "报修人", "报修人");
    limitToColumn(&text, "PG派工单", "报修人", "报修人");
    dialogs->clear();
    line.setText(QString(150, QChar('x')));
    text.setPlainText(QString(150, QChar('x')));
    EXPECT_EQ(line.text().size(), 150);
    EXPECT_EQ(text.toPlainText().size(), 150);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(InputLimitsTest, SaveCheckNamesTheFirstFieldThatDoesNotFit)
{
    const QString ok = QString(300, QChar(0x5730));
    EXPECT_EQ(fieldCheckMessage({{"地址", ok, "PG派工单", "地址"}}), "");
    EXPECT_EQ(fieldCheckMessage({{"地址", ok, "PG派工单", "地址"},
                                 {"报修单号", QString(21, QChar('1')), "PG派工单", "编号"}}),
              "“报修单号”最多可输入 20 个字，现有 21 个。");
    EXPECT_EQ(fieldCheckMessage({{"报修人", QString::fromUtf8("张") + QChar(0) + "三", "PG派工单", "报修人"}}),
              "“报修人”含有不能保存的控制字符，请删除后再保存。");
    EXPECT_EQ(fieldCheckMessage({{"报修内容", "第一行\r\n第二行\t", "PG派工单", "报修内容"}}), "");
}

TEST_F(InputLimitsTest, AStoreRefusesATextThatDoesNotFitBeforeItWrites)
{
    EXPECT_EQ(storeAnswer([] { requireFit({{"地址", QString(300, QChar('x')), "PG派工单", "地址"}}); }), "written");
    // Named by the window's name for the field, else by its column; values that are no text pass.
    EXPECT_EQ(storeAnswer([] {
                  requireFit("PG派工单", {{"流水号", 7}, {"地址", QString(301, QChar('x'))}, {"编号", QString(21, QChar('1'))}},
                             {{"编号", "报修单号"}});
              }),
              "“地址”最多可输入 300 个字，现有 301 个。");
    EXPECT_EQ(storeAnswer([] { requireFit("PG派工单", {{"编号", QString(21, QChar('1'))}}, {{"编号", "报修单号"}}); }),
              "“报修单号”最多可输入 20 个字，现有 21 个。");
}

// A length is held as the column of each database holds it: characters in PostgreSQL's VARCHAR
// (and on SQLite, held alike), UTF-16 units in SQL Server's NVARCHAR, where 😀 and 𠀀 take two.
// The message counts characters, what the user sees.
TEST_F(InputLimitsTest, ALengthIsCountedAsTheDatabaseInUseCountsIt)
{
    const QString title = QString(298, QChar(0x9898)) + QString::fromUtf8("😀𠀀");
    struct Case {
        DbDriver driver;
        QString text;
        const char* told;
    };
    const Case cases[] = {
        {DbDriver::Sqlite, title, ""},
        {DbDriver::Postgres, title, ""},
        {DbDriver::Postgres, title + "x", "“标题”最多可输入 300 个字，现有 301 个。"},
        {DbDriver::Odbc, title, "“标题”最多可输入 300 个字，现有 300 个（其中 2 个字各占两个字的位置）。"},
        {DbDriver::Odbc, QString(300, QChar(0x9898)), ""},
        {DbDriver::Odbc, QString(301, QChar(0x9898)), "“标题”最多可输入 300 个字，现有 301 个。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.driver));
        EXPECT_EQ(tooLongMessage("标题", 300, c.text, c.driver), QString::fromUtf8(c.told));
    }
    EXPECT_EQ(storedLength(title, DbDriver::Postgres), 300);
    EXPECT_EQ(storedLength(title, DbDriver::Odbc), 302);
}

TEST_F(InputLimitsTest, ABoxIsHeldToAColumnOfTheSchemaOrMarkedAsHeldToNone)
{
    QLineEdit sized, text, unknown, search;
    QPlainTextEdit notes;
    limitToColumn(&sized, "PG派工单", "地址", "地址");
    limitToColumn(&text, "PG派工单", "报修内容", "报修内容");   // a TEXT column: held, without a size
    limitToColumn(&unknown, "PG派工单", "没有这一列", "无");
    limitToColumn(&notes, "PG派工单", "报修内容", "报修内容");
    dropControlChars(&search);
    EXPECT_TRUE(hasColumnLimit(&sized));
    EXPECT_EQ(boxLimit(&sized), 300);
    EXPECT_EQ(boxFieldName(&sized), "地址");
    // The box's own maximum would cut a paste: it stays as a new box has it.
    EXPECT_EQ(sized.maxLength(), QLineEdit().maxLength());
    EXPECT_TRUE(hasColumnLimit(&text));
    EXPECT_EQ(boxLimit(&text), 0);
    EXPECT_FALSE(hasColumnLimit(&unknown));
    EXPECT_TRUE(hasColumnLimit(&notes));
    EXPECT_FALSE(hasColumnLimit(&search));
    EXPECT_TRUE(holdsNoColumn(&search));
    EXPECT_FALSE(holdsNoColumn(&sized));

    // A cell editor takes the size and name of the cell it opens over, and no size over a number.
    QLineEdit cell;
    setColumnSize(&cell, "PG派工单", "编号", "报修单号");
    EXPECT_EQ(boxLimit(&cell), 20);
    EXPECT_EQ(boxFieldName(&cell), "报修单号");
    setColumnSize(&cell, "PG派工单", "流水号", "流水号");
    EXPECT_EQ(boxLimit(&cell), 0);
    EXPECT_EQ(cell.maxLength(), QLineEdit().maxLength());
}
