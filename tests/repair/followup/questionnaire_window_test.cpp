/*
 * Drives the questionnaire window through clicks and keys and checks what it shows against what
 * the database holds. The fixture loads demo rows and opens the window before each test, so each
 * starts from the same four questions. Tests act on the list or the edit panel, then compare grid
 * columns, recorded dialog texts and the joined question and option rows. An answer to a yes/no
 * question is queued before the press that raises it, because the dialog comes up during that
 * press.
 */
#include "../followup_support.h"
#include "repair/followup/questionnaire_window.h"
#include "../panel_checks.h"
#include "../unmarked_rows.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using W = QuestionnaireWindow;

namespace {

class QuestionnaireTest : public DbTest {
protected:
    // The demo rows go in before the window is shown, since tests read the filled list straight
    // away without asking for a reload.
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01_", "36_"});
        f = Forms::show<W>();
    }
    // Undoes SetUp in reverse order: the window goes first, while the base fixture it was opened
    // on is still up.
    void TearDown() override
    {
        closeForm(f);
        DbTest::TearDown();
    }
    // Question texts with their options as the database holds them.
    QStringList stored()
    {
        // The LEFT JOIN keeps a question that has no options as one row with nothing after the
        // colon. Sorting by question ID and then option ID makes positions predictable: the demo
        // data gives ten rows, 0-2, 3-5 and 6-8 for the first three questions and 9 for the
        // fourth. Tests slice the result by these positions.
        const RecordSet rs = gConn.query(
            "SELECT q.内容, o.选项 FROM PG回访内容 q LEFT JOIN PG回访内容选项 o ON o.内容ID = q.ID ORDER BY q.ID, o.ID");
        QStringList out;
        for (int i = 0; i < rs.count(); ++i)
            out << rs.text(i, "内容") + ":" + rs.text(i, "选项");
        return out;
    }
    // Types an option into the open editor and ends it with Enter.
    void enterOption(const QString& text)
    {
        // A failed ASSERT returns from this helper only, so the calling test carries on with its
        // next line.
        ASSERT_TRUE(f->optionEditor->isVisible());
        retype(f->optionEditor, text);
        pressEnter(f->optionEditor);
    }
    // Set in SetUp and closed in TearDown. GoogleTest builds a new fixture object for each test,
    // so no window carries over from one to the next.
    W* f = nullptr;
};

}

TEST_F(QuestionnaireTest, ListsEachQuestionWithItsOptionsAndGuidance)
{
    auto* g = f->questionList;
    EXPECT_EQ(gridColumn(g, W::ColNo), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(gridColumn(g, W::ColText), QStringList({"维修人员是否按预约时间到达", "对维修质量是否满意",
                                                      "维修人员服务态度如何", "还有什么需要我们改进的地方"}));
    EXPECT_EQ(g->TextMatrix(1, W::ColOptions), "□ 准时到达\n□ 迟到半小时以内\n□ 迟到半小时以上");
    EXPECT_EQ(g->TextMatrix(4, W::ColOptions), "");
    EXPECT_EQ(g->TextMatrix(2, W::ColGuide), "");
    EXPECT_EQ(g->TextMatrix(3, W::ColGuide), "包括着装、礼貌用语和完工后的清洁。");
    // The ID column stays in the grid at zero width, so rows carry their key without showing it.
    EXPECT_EQ(g->ColWidth(W::ColId), 0);
    // Row height follows the number of options: question 4 has none and is as high as the header,
    // while question 1 with three lines must be more than one and a half times that.
    EXPECT_EQ(g->RowHeight(4), g->RowHeight(0));
    EXPECT_GT(g->RowHeight(1), g->RowHeight(0) + (g->RowHeight(0) / 2));
    EXPECT_FALSE(f->editButton->isEnabled());
    EXPECT_FALSE(f->deleteButton->isEnabled());
    EXPECT_FALSE(f->editPanel->isVisible());
}

TEST_F(QuestionnaireTest, NewQuestionWithOptionsIsSavedOnceAndThenUpdated)
{
    press(f->addButton);
    ASSERT_TRUE(f->editPanel->isVisible());
    press(f->saveButton);
    EXPECT_EQ(dialogs->last(), "请输入回访内容");

    ui::type(f->questionBox, "报修电话是否容易打通");
    ui::type(f->guideBox, "问业主最近一次报修时的情况。");
    // The same button starts and cancels adding, and its caption tells which. While an option is
    // pending, saving is disabled.
    press(f->addOptionButton);
    EXPECT_EQ(f->addOptionButton->text(), "取消添加");
    EXPECT_FALSE(f->saveButton->isEnabled());
    // Enter on an empty editor is refused and the editor stays open, which the next enterOption
    // relies on.
    pressEnter(f->optionEditor);
    EXPECT_EQ(dialogs->last(), "请输入选项");
    enterOption("一次打通");
    enterOption("要打几次");
    // The apostrophe would end a quoted SQL literal, so this option shows that the text reaches
    // the table unchanged.
    enterOption("业主's 打不通");
    // Header, three entered options and the empty row that Enter opened for the next one make 5.
    EXPECT_EQ(f->optionGrid->Rows(), 5);   // the pending fourth option
    // Cancelling drops only the pending row; the three options already entered stay.
    press(f->addOptionButton);
    EXPECT_EQ(f->addOptionButton->text(), "添加选项");
    EXPECT_EQ(gridColumn(f->optionGrid, W::OptText), QStringList({"一次打通", "要打几次", "业主's 打不通"}));
    press(f->saveButton);

    const QStringList afterFirst = {"报修电话是否容易打通:一次打通", "报修电话是否容易打通:要打几次",
                                    "报修电话是否容易打通:业主's 打不通"};
    // The new question has the highest ID, so its three options are the last three rows.
    EXPECT_EQ(stored().mid(stored().size() - 3), afterFirst);
    auto* g = f->questionList;
    ASSERT_EQ(g->Rows(), 6);
    EXPECT_EQ(g->TextMatrix(5, W::ColNo), "5");
    EXPECT_EQ(g->TextMatrix(5, W::ColOptions), "□ 一次打通\n□ 要打几次\n□ 业主's 打不通");
    EXPECT_EQ(g->TextMatrix(5, W::ColGuide), "问业主最近一次报修时的情况。");
    // The guidance is read separately because stored() doesn't select it.
    EXPECT_EQ(gConn.scalar("SELECT 说明 FROM PG回访内容 WHERE 内容 = ?", {"报修电话是否容易打通"}).toString(),
              "问业主最近一次报修时的情况。");

    // A second save of the same panel changes the question, it does not add another.
    press(f->addOptionButton);
    enterOption("没打过");
    press(f->addOptionButton);
    press(f->saveButton);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG回访内容").toInt(), 5);
    EXPECT_EQ(stored().last(), "报修电话是否容易打通:没打过");
    EXPECT_EQ(g->Rows(), 6);
    EXPECT_EQ(g->TextMatrix(5, W::ColOptions), "□ 一次打通\n□ 要打几次\n□ 业主's 打不通\n□ 没打过");
    // The two messages are the refusals of the empty question and the empty option; neither save
    // raised one.
    EXPECT_EQ(dialogs->messages.size(), 2);
}

TEST_F(QuestionnaireTest, AQuestionOfBlanksIsRefusedLikeAnEmptyOne)
{
    const int before = gConn.scalar("SELECT COUNT(*) FROM PG回访内容").toInt();
    press(f->addButton);
    // With "" retype only clears the box; with three blanks the box holds text, yet the question
    // still counts as empty.
    for (const char* text : {"", "   "}) {
        SCOPED_TRACE(text);
        retype(f->questionBox, text);
        press(f->saveButton);
        EXPECT_EQ(dialogs->last(), "请输入回访内容");
        EXPECT_TRUE(f->editPanel->isVisible());
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG回访内容").toInt(), before);
    // The grid counts its header row, hence one more than the table.
    EXPECT_EQ(f->questionList->Rows(), before + 1);
}

TEST_F(QuestionnaireTest, EditingChangesTheQuestionAndItsOptionsInPlace)
{
    clickCell(f->questionList, 2, W::ColText);
    press(f->editButton);
    EXPECT_EQ(f->questionBox->text(), "对维修质量是否满意");
    EXPECT_EQ(gridColumn(f->optionGrid, W::OptText), QStringList({"很满意", "满意", "不满意"}));
    EXPECT_EQ(gridColumn(f->optionGrid, W::OptNo), QStringList({"1", "2", "3"}));

    retype(f->questionBox, "对维修质量满意吗");
    // Clicking an option cell opens the editor on it, which enterOption needs.
    clickCell(f->optionGrid, 2, W::OptText);
    enterOption("基本满意");
    // Typed into the editor but not ended with Enter: still what the cell is saved with.
    clickCell(f->optionGrid, 3, W::OptText);
    retype(f->optionEditor, "很不满意");
    press(f->saveButton);

    // Rows 3 to 5 belong to the second question. Finding the new texts there, in the same order,
    // shows that the IDs were kept and nothing was deleted and inserted again.
    EXPECT_EQ(stored().mid(3, 3), QStringList({"对维修质量满意吗:很满意", "对维修质量满意吗:基本满意",
                                               "对维修质量满意吗:很不满意"}));
    EXPECT_EQ(f->questionList->TextMatrix(2, W::ColText), "对维修质量满意吗");
    EXPECT_EQ(f->questionList->TextMatrix(2, W::ColOptions), "□ 很满意\n□ 基本满意\n□ 很不满意");
    EXPECT_EQ(f->questionList->Rows(), 5);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(QuestionnaireTest, EmptyOptionRowIsRefusedWithTheEditorOpenOnIt)
{
    clickCell(f->questionList, 1, W::ColText);
    press(f->editButton);
    clickCell(f->optionGrid, 2, W::OptText);
    retype(f->optionEditor, "");
    press(f->saveButton);
    EXPECT_EQ(dialogs->last(), "请输入选项内容");
    EXPECT_TRUE(f->optionEditor->isVisible());
    EXPECT_EQ(f->optionGrid->Row(), 2);
    // The refused save wrote nothing: the first question's three options stand as loaded.
    EXPECT_EQ(stored().mid(0, 3), QStringList({"维修人员是否按预约时间到达:准时到达",
                                               "维修人员是否按预约时间到达:迟到半小时以内",
                                               "维修人员是否按预约时间到达:迟到半小时以上"}));
}

TEST_F(QuestionnaireTest, DeletionsAskFirstAndNoChangesNothing)
{
    const QStringList before = stored();
    // An option: deleted in the database at once.
    clickCell(f->questionList, 3, W::ColText);
    press(f->editButton);
    EXPECT_FALSE(f->deleteOptionButton->isEnabled());
    clickCell(f->optionGrid, 2, W::OptText);
    dialogs->answers.enqueue(vbNo);
    press(f->deleteOptionButton);
    EXPECT_EQ(dialogs->last(), "是否要删除 一般 这一个选项");
    EXPECT_EQ(stored(), before);
    dialogs->answers.enqueue(vbYes);
    press(f->deleteOptionButton);
    // Checked before any press of save, since deleting an option doesn't wait for one.
    EXPECT_FALSE(stored().contains("维修人员服务态度如何:一般"));
    EXPECT_EQ(gridColumn(f->optionGrid, W::OptText), QStringList({"热情周到", "较差"}));
    // The deletion leaves no option chosen, so the button goes grey until another is clicked.
    EXPECT_FALSE(f->deleteOptionButton->isEnabled());
    press(f->closeButton);

    // A question: with its options.
    clickCell(f->questionList, 1, W::ColText);
    dialogs->answers.enqueue(vbNo);
    press(f->deleteButton);
    EXPECT_EQ(dialogs->last(), "是否要删除 维修人员是否按预约时间到达 这一个回访内容");
    EXPECT_EQ(f->questionList->Rows(), 5);
    dialogs->answers.enqueue(vbYes);
    press(f->deleteButton);
    EXPECT_EQ(gridColumn(f->questionList, W::ColText),
              QStringList({"对维修质量是否满意", "维修人员服务态度如何", "还有什么需要我们改进的地方"}));
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG回访内容选项 WHERE 选项 LIKE ?", {"%迟到%"}).toInt(), 0);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG回访内容").toInt(), 3);
    // The question moving into its place is the one marked, and the buttons act on it; the keys
    // are on the list, not on 删除.
    EXPECT_EQ(dataRow(f->questionList), 1);
    EXPECT_EQ(QApplication::focusWidget(), f->questionList);
    EXPECT_TRUE(f->editButton->isEnabled());
    dialogs->answers.enqueue(vbNo);
    press(f->deleteButton);
    EXPECT_EQ(dialogs->last(), "是否要删除 对维修质量是否满意 这一个回访内容");

    // Down to the header row.
    for (int left = 3; left > 0; --left) {
        clickCell(f->questionList, 1, W::ColText);
        dialogs->answers.enqueue(vbYes);
        press(f->deleteButton);
    }
    EXPECT_EQ(f->questionList->Rows(), 1);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG回访内容选项").toInt(), 0);
    EXPECT_FALSE(f->editButton->isEnabled());
    EXPECT_FALSE(f->deleteButton->isEnabled());
}

// 修改 and 删除 act only on the question the list marks: with the mark taken off, neither opens,
// asks or deletes anything.
TEST_F(QuestionnaireTest, WithTheMarkTakenOffItsRowNoButtonActs)
{
    // The first lambda marks row 2 by a click and returns that row number. The query lists the
    // option rows, which must stay as they were, and the last lambda checks that the edit panel
    // stayed shut.
    unmarked::expectNothingActs(
        f->questionList, [this] { clickCell(f->questionList, 2, W::ColText); return 2; }, {f->editButton, f->deleteButton},
        *dialogs, "SELECT * FROM PG回访内容选项 ORDER BY ID", [this] { EXPECT_FALSE(f->editPanel->isVisible()); });
}

TEST_F(QuestionnaireTest, ChangeAndDeleteActOnTheHighlightedQuestion)
{
    // A question chosen, then a new one saved: the new one is highlighted and acted on.
    clickCell(f->questionList, 2, W::ColText);
    press(f->addButton);
    ui::type(f->questionBox, "报修电话是否容易打通");
    press(f->saveButton);
    press(f->closeButton);
    ASSERT_EQ(f->questionList->Rows(), 6);
    // Row 5 is the new question, although row 2 was the one clicked before it was added.
    EXPECT_EQ(f->questionList->Row(), 5);
    press(f->editButton);
    EXPECT_EQ(f->questionBox->text(), "报修电话是否容易打通");
    press(f->closeButton);
    dialogs->answers.enqueue(vbNo);
    press(f->deleteButton);
    EXPECT_EQ(dialogs->last(), "是否要删除 报修电话是否容易打通 这一个回访内容");

    // A keyboard move takes the highlight, and the buttons, to the next question.
    clickCell(f->questionList, 1, W::ColText);
    pressKey(f->questionList, Qt::Key_Down);
    ASSERT_EQ(f->questionList->Row(), 2);
    press(f->editButton);
    EXPECT_EQ(f->questionBox->text(), "对维修质量是否满意");
    press(f->closeButton);
    dialogs->answers.enqueue(vbYes);
    press(f->deleteButton);
    EXPECT_EQ(dialogs->last(), "是否要删除 对维修质量是否满意 这一个回访内容");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG回访内容 WHERE 内容 = ?", {"对维修质量是否满意"}).toInt(), 0);
    // The question clicked before the key press must survive: deletion follows the highlight, not
    // the last click.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG回访内容 WHERE 内容 = ?", {"维修人员是否按预约时间到达"}).toInt(), 1);
}

// Each box of the panel has its own caption, and a text too long for its column is refused
// naming that box.
TEST_F(QuestionnaireTest, EachBoxIsNamedByItsOwnCaptionAndInItsMessage)
{
    press(f->addButton);
    QStringList captions;
    // findChildren follows the order of the child objects, not their place on screen, so the
    // expected list depends on how the panel is built.
    for (const QLabel* l : f->editPanel->findChildren<QLabel*>())
        captions << l->text();
    EXPECT_EQ(captions, QStringList({"回访内容设置", "回访内容", "选项", "说明"}));
    // Each case puts one box a single character over its limit, 501 against 500 or 2001 against
    // 2000, and keeps the other short, so exactly one message is due.
    const struct {
        const char* what;
        QString question, guide, told;
    } cases[] = {
        {"question", QString(501, QChar(0x95EE)), "说明", "“回访内容”最多可输入 500 个字，现有 501 个。"},
        {"guide", "问题", QString(2001, QChar(0x8BF4)), "“说明”最多可输入 2000 个字，现有 2001 个。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f->questionBox->setFocus();
        // Selecting everything first lets the paste replace the previous case's text; otherwise
        // the overlong question would still be there in the guide case.
        QTest::keyClick(f->questionBox, Qt::Key_A, Qt::ControlModifier);
        ui::paste(f->questionBox, c.question);
        f->guideBox->setFocus();
        QTest::keyClick(f->guideBox, Qt::Key_A, Qt::ControlModifier);
        ui::paste(f->guideBox, c.guide);
        // Clears earlier messages so that texts() holds only what this save raised.
        dialogs->clear();
        press(f->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{c.told});
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG回访内容").toInt(), 4);
}

// The question panel 新增 and 修改 lay over the window works as a dialog from the keys.
TEST_F(QuestionnaireTest, TheQuestionPanelHoldsTheKeysAndClosesOnEscBackToItsButton)
{
    f->resize(1000, 700);
    f->show();
    EXPECT_EQ(panelchecks::expectPanel(f, f->addButton), f->editPanel);
    // The edit button is disabled until a question is marked, so a row is clicked before the panel
    // is opened from it.
    clickCell(f->questionList, 2, W::ColText);
    EXPECT_EQ(panelchecks::expectPanel(f, f->editButton), f->editPanel);
}
