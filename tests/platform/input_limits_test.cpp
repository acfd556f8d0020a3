#include "platform/input_limits.h"
#include "support/db_fixture.h"
#include "support/store_answer.h"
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

TEST_F(InputLimitsTest, LineBoxStopsAtTheColumnSizeAndDropsControlCharacters)
{
    QLineEdit box;
    limitToColumn(&box, "PG派工单", "编号");
    box.show();
    QTest::keyClicks(&box, QString(25, QChar('7')));
    EXPECT_EQ(box.text(), QString(20, QChar('7')));

    box.clear();
    QTest::keyClicks(&box, "ab");
    QApplication::clipboard()->setText(QString::fromUtf8("甲") + QChar(1) + QChar(0) + QString::fromUtf8("乙"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QString::fromUtf8("ab甲乙"));
}

TEST_F(InputLimitsTest, MultiLineBoxKeepsLineBreaksAndCutsAtTheSize)
{
    QPlainTextEdit box;
    limitToColumn(&box, "PG派工单", "编号");
    box.insertPlainText(QString::fromUtf8("第一行\n第二\t行") + QChar(0) + QString(30, QChar('x')));
    const QString t = box.toPlainText();
    EXPECT_EQ(t.size(), 20);
    EXPECT_TRUE(t.startsWith(QString::fromUtf8("第一行\n第二\t行x")));
    EXPECT_FALSE(t.contains(QChar(0)));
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
    EXPECT_EQ(fieldCheckMessage({{"备注", "第一行\r\n第二行\t", "PG派工单", "报修人"}}), "");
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

TEST_F(InputLimitsTest, ABoxIsHeldToAColumnOfTheSchemaOrMarkedAsHeldToNone)
{
    QLineEdit sized, text, unknown, search;
    QPlainTextEdit notes;
    limitToColumn(&sized, "PG派工单", "地址");
    limitToColumn(&text, "PG派工单", "报修内容");   // a TEXT column: held, without a size
    limitToColumn(&unknown, "PG派工单", "没有这一列");
    limitToColumn(&notes, "PG派工单", "报修内容");
    dropControlChars(&search);
    EXPECT_TRUE(hasColumnLimit(&sized));
    EXPECT_TRUE(hasColumnLimit(&text));
    EXPECT_EQ(text.maxLength(), QLineEdit().maxLength());
    EXPECT_FALSE(hasColumnLimit(&unknown));
    EXPECT_TRUE(hasColumnLimit(&notes));
    EXPECT_FALSE(hasColumnLimit(&search));
    EXPECT_TRUE(holdsNoColumn(&search));
    EXPECT_FALSE(holdsNoColumn(&sized));

    // A cell editor takes the size of the cell it opens over, and none over a number.
    QLineEdit cell;
    setColumnSize(&cell, "PG派工单", "编号");
    EXPECT_EQ(cell.maxLength(), 20);
    setColumnSize(&cell, "PG派工单", "流水号");
    EXPECT_EQ(cell.maxLength(), QLineEdit().maxLength());
}
