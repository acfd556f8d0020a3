#include "app/globals.h"
#include "../dispatch_orders.h"
#include "../followup_support.h"
#include "../grid_cells.h"
#include "support/db_error_log.h"
#include "support/stored_time_tips.h"
#include "repair/confirmation/confirm_window.h"
#include "widgets/datetime_picker.h"
#include "repair/followup/followup_store.h"
#include "repair/followup/followup_window.h"
#include "repair/followup/questionnaire_window.h"
#include "repair/statistics/statistics_window.h"
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolTip>
#include <QWheelEvent>
#include <QHeaderView>
#include <QScreen>
#include <QTest>

using W = FollowUpWindow;
using testorders::at;

namespace {

class FollowupTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01_", "36_"});
        setIdentity({"0102", "李秀英", "D01", "工程部", "P0102", "报修接待员", "C1", "职能部门", "G2", "操作岗"});
    }
    W* open()
    {
        auto* f = Forms::show<W>();
        f->resize(1400, 900);
        return f;
    }
    // A closed order of 工程部 waiting for its visit.
    qint64 closed(const QString& number, const testorders::Fields& extra = {})
    {
        testorders::Fields f = {{"派工日期", at(10)}, {"是否销单", 1}, {"销单日期", at(11)}};
        f << extra;
        return testorders::add(number, f);
    }
    // The demo questionnaire's rows: Q1 rows 1-3, Q2 rows 4-6, Q3 rows 7-9, the free-text Q4 row 10.
    static QList<W::Box> boxes(W* f, int first, int last)
    {
        QList<W::Box> out;
        for (int r = first; r <= last; ++r)
            out << f->boxOf(r);
        return out;
    }
    RecordSet answers(const QString& number)
    {
        return gConn.query("SELECT 回访内容, 选项, 意见 FROM PG维修回访记录 WHERE 任务单编号 = ? ORDER BY ID", {number});
    }
};

}

TEST_F(FollowupTest, ListsTheDepartmentsClosedUnvisitedOrders)
{
    closed("00000001", {{"报修来源", "内部报修"}, {"人工费", 80}, {"材料费", 45.5}, {"备注", ""}});
    closed("00000002", {{"报修来源", testorders::null()}, {"维修完成", testorders::null()}});
    closed("00000003", {{"是否回访", 1}});
    closed("00000004", {{"派工日期", testorders::null()}});
    closed("00000005", {{"部门编号", "D02"}});
    testorders::add("00000006", {{"派工日期", at(10)}});
    auto* f = open();
    auto* g = f->orderList;
    EXPECT_EQ(gridColumn(g, W::ColNumber), QStringList({"00000001", "00000002", "00000401", "00000402"}));
    expectCells(g, {
        {1, W::ColNo, "1"}, {1, W::ColFollowUp, "是"}, {2, W::ColFollowUp, ""},
        {1, W::ColLabour, "80"}, {1, W::ColMaterial, "45.5"}, {1, W::ColTotal, "125.5"},
        {2, W::ColLabour, "0"}, {2, W::ColMaterial, "0"}, {2, W::ColTotal, "0"}, {2, W::ColDone, "否"},
        {1, W::ColTime, "2026-12-13 08:00"}, {3, W::ColSigned, "有"}, {3, W::ColInvoice, "00012377"},
        {4, W::ColReason, "等待闭门器配件到货"}, {4, W::ColFollowNumber, "00000404"},
    });
    EXPECT_EQ(g->ColWidth(W::ColId), 0);
    EXPECT_FALSE(f->visitButton->isEnabled());
    EXPECT_EQ(f->deptPanel->text(), " 工程部");
    EXPECT_EQ(f->visitorBox->currentText(), "李秀英");

    clickCell(g, 2, W::ColRequester);
    EXPECT_TRUE(f->unfinishedCheck->isChecked());   // Null 维修完成 is not finished
    EXPECT_FALSE(f->followUpCheck->isChecked());
    EXPECT_EQ(f->numberBox->text(), "00000002");
    EXPECT_EQ(f->visitTimeBox->text(), "2026-12-13 10:00");
    EXPECT_TRUE(f->visitButton->isEnabled());
    closeForm(f);
}

TEST_F(FollowupTest, VisitWithAnswersIsReadBackByTheConfirmation)
{
    auto* f = open();
    clickCell(f->orderList, 1, W::ColNumber);
    press(f->visitButton);
    ASSERT_TRUE(f->visitPanel->isVisible());
    EXPECT_EQ(f->visitRequester->text(), "孙美玲");
    EXPECT_EQ(f->visitPhone->text(), "13605710602");
    auto* q = f->answerGrid;
    ASSERT_EQ(q->Rows(), 11);
    EXPECT_EQ(q->TextMatrix(2, W::QAnswer), "      迟到半小时以内");
    EXPECT_EQ(q->TextMatrix(4, W::QOpinion), "对维修质量是否满意的意见和建议");
    EXPECT_EQ(q->TextMatrix(10, W::QGuide), "请业主自由发表意见，原话记录。");

    clickCell(q, 1, W::QAnswer);
    clickCell(q, 2, W::QAnswer);
    clickCell(q, 5, W::QAnswer);
    clickCell(q, 4, W::QOpinion);
    ui::type(f->opinionEditor, "师傅很细心");
    clickCell(q, 7, W::QOpinion);          // an opinion on a question left unticked is not kept
    ui::type(f->opinionEditor, "一般般");
    clickCell(q, 10, W::QAnswer);
    ui::type(f->answerEditor, " 楼道灯也修一下 ");
    press(f->homeVisitOption);
    retype(f->visitTimeBox, "2026-12-13 09:30");
    retype(f->visitorBox->lineEdit(), "O'Neil 王");
    press(f->saveButton);

    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.last().text.toStdString();
    const RecordSet o = gConn.query("SELECT 是否回访, 回访时间, 回访人, 回访方式 FROM PG派工单 WHERE 编号 = ?", {"00000401"});
    EXPECT_EQ(o.toInt(0, "是否回访"), 1);
    EXPECT_EQ(o.dateTime(0, "回访时间"), at(13, 9, 30));
    EXPECT_EQ(o.text(0, "回访人"), "O'Neil 王");
    EXPECT_EQ(o.text(0, "回访方式"), "上门回访");
    const RecordSet a = answers("00000401");
    ASSERT_EQ(a.count(), 3);
    const QString expected[3][3] = {
        {"维修人员是否按预约时间到达", "迟到半小时以内", ""},
        {"对维修质量是否满意", "满意", "师傅很细心"},
        {"还有什么需要我们改进的地方", " 楼道灯也修一下 ", ""},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.text(i, "回访内容"), expected[i][0]);
        EXPECT_EQ(a.text(i, "选项"), expected[i][1]);
        EXPECT_EQ(a.text(i, "意见"), expected[i][2]);
    }
    // The order left the list; the next one is shown and marked, but its visit waits until it is
    // chosen: 回访记录 grey, the keys on the list, where Space chooses the marked order.
    EXPECT_FALSE(f->visitPanel->isVisible());
    EXPECT_EQ(gridColumn(f->orderList, W::ColNumber), QStringList({"00000402"}));
    EXPECT_EQ(gridColumn(f->orderList, W::ColNo), QStringList({"1"}));
    EXPECT_EQ(f->numberBox->text(), "00000402");
    EXPECT_EQ(f->orderList->Row(), 1);
    EXPECT_FALSE(f->visitButton->isEnabled()) << "回访记录 live before the next order was chosen";
    EXPECT_EQ(QApplication::focusWidget(), f->orderList);
    ui::keyOnFocus(Qt::Key_Space);
    EXPECT_EQ(f->numberBox->text(), "00000402");
    ASSERT_TRUE(f->visitButton->isEnabled());
    press(f->visitButton);
    ASSERT_TRUE(f->visitPanel->isVisible());
    EXPECT_EQ(f->visitRequester->text(), f->requesterBox->text());
    press(f->saveButton);
    EXPECT_EQ(gConn.scalar("SELECT 是否回访 FROM PG派工单 WHERE 编号 = ?", {"00000402"}).toInt(), 1);
    // The last order visited: nothing left to visit.
    EXPECT_EQ(f->orderList->Rows(), 1);
    EXPECT_FALSE(f->visitButton->isEnabled());
    EXPECT_FALSE(f->visitPanel->isVisible());
    closeForm(f);

    setIdentity({"0101", "王建国", "D01", "工程部", "P0101", "工程部经理", "C1", "职能部门", "G1", "管理岗"});
    auto* c = Forms::show<ConfirmationWindow>();
    c->resize(1400, 900);
    const int row = gridColumn(c->orderList, 1).indexOf("00000401") + 1;
    ASSERT_GT(row, 0);
    clickCell(c->orderList, row, 1);
    press(c->detailButton);
    expectCells(c->answerList, {
        {1, 1, "维修人员是否按预约时间到达"}, {1, 2, "迟到半小时以内"}, {1, 3, ""},
        {2, 1, "对维修质量是否满意"}, {2, 2, "满意"}, {2, 3, "师傅很细心"},
        {3, 1, "还有什么需要我们改进的地方"}, {3, 2, " 楼道灯也修一下 "},
    });
    EXPECT_EQ(c->answerList->Rows(), 4);
    closeForm(c);
}

// Times, telephone numbers, numbers and amounts show whole on one line in every row, whether
// the row is one line high or grown for a long content or advice.
TEST_F(FollowupTest, NumbersAndTimesShowWholeInEveryRow)
{
    closed("00000001", {{"联系电话", "0571-86001101 13905710001"}, {"预约时间", at(12, 7, 1)}, {"维修开始时间", at(12, 8, 5)},
                        {"维修结束时间", at(12, 10, 45)}, {"人工费", 1234.5}, {"材料费", 98765.43}, {"发票号码", "FP2026121300012377"}});
    closed("00000002", {{"联系电话", "13905715836"}, {"预约时间", at(11, 1, 10)}, {"维修开始时间", at(11, 1, 25)},
                        {"维修结束时间", at(11, 2, 15)}, {"报修内容", "入户门锁芯卡住，钥匙拧不动，需要更换锁芯并检查门框是否变形，业主要求当天处理完毕"}});
    auto* f = open();
    FlexGrid* g = f->orderList;
    ASSERT_GE(g->Rows(), 3);
    const QFontMetrics fm(g->font());
    bool tall = false;
    for (int r = 1; r < g->Rows(); ++r) {
        tall = tall || g->RowHeight(r) > g->RowHeight(0) * 3 / 2;
        for (int c : {W::ColNumber, W::ColPhone, W::ColTime, W::ColAppointment, W::ColArrived, W::ColFinished, W::ColLabour,
                      W::ColMaterial, W::ColTotal, W::ColInvoice, W::ColFollowNumber}) {
            const QString text = g->TextMatrix(r, c);
            bool cut = true;
            EXPECT_EQ(g->shownText(r, c, &cut), text) << r << "," << c;
            EXPECT_FALSE(cut) << r << "," << c << " " << text.toStdString();
            EXPECT_LE(fm.horizontalAdvance(text) + 6, g->cellRect(r, c).width())
                << "on one line: " << r << "," << c << " " << text.toStdString();
        }
    }
    EXPECT_TRUE(tall) << "a row grown for its content is among them";
    closeForm(f);
}

// The line number shows whole past two digits, on the screen as the user scrolls to it.
TEST_F(FollowupTest, TheLineNumberShowsWholeInALongList)
{
    Transaction t(gConn);
    for (int i = 1; i <= 120; ++i)
        closed(QString("%1").arg(i, 8, 10, QChar('0')));
    t.commit();
    auto* f = open();
    FlexGrid* g = f->orderList;
    ASSERT_GE(g->Rows(), 121);
    ui::clickCell(g, 1, W::ColNumber);
    expectLineNumbersWhole(g);
    closeForm(f);
}

// A long requester and address show whole in every row, one line high or grown for a long
// content; another text too long for its column is cut alike in both rows, on one line, and
// shows whole on hover.
TEST_F(FollowupTest, AnAddressShowsWholeAndACutTextIsCutAlikeInEveryRow)
{
    const QString address = "环球商务中心A座1201室东侧配电间";
    const QString requester = "锦江苑物业管理处";
    const QString place = "地下车库B区东侧配电间";
    closed("00000001", {{"地址", address}, {"报修人", requester}, {"报修部位", place}});
    closed("00000002", {{"地址", address}, {"报修人", requester}, {"报修部位", place},
                        {"报修内容", "入户门锁芯卡住，钥匙拧不动，需要更换锁芯并检查门框是否变形，业主要求当天处理完毕"}});
    auto* f = open();
    FlexGrid* g = f->orderList;
    ASSERT_GE(g->Rows(), 3);
    ASSERT_EQ(g->TextMatrix(1, W::ColNumber), "00000001");
    ASSERT_EQ(g->TextMatrix(2, W::ColNumber), "00000002");
    QApplication::processEvents();
    ASSERT_GT(g->RowHeight(2), g->RowHeight(1)) << "the second row is grown for its content";
    QString placeShown[3];
    for (int r = 1; r <= 2; ++r) {
        for (const auto& [col, text] : {std::pair{W::ColAddress, address}, std::pair{W::ColRequester, requester}}) {
            bool cut = true;
            EXPECT_EQ(g->shownText(r, col, &cut), text) << r << "," << col;
            EXPECT_FALSE(cut) << r << "," << col;
        }
        bool cut = false;
        placeShown[r] = g->shownText(r, W::ColPlace, &cut);
        EXPECT_TRUE(cut) << "row " << r;
        EXPECT_FALSE(placeShown[r].contains('\n')) << placeShown[r].toStdString();
        ui::hover(g->viewport(), g->cellRect(r, W::ColPlace).center());
        EXPECT_EQ(QToolTip::text(), place) << "row " << r;
    }
    EXPECT_EQ(placeShown[1], placeShown[2]);
}

// An address that word wrap breaks into more lines than its width over the column's (a word that
// does not fit goes whole to the next line) grows its line as far as the wrapped lines need: none
// is cut with "…".
TEST_F(FollowupTest, WrappedTextsShowWholeHoweverTheirWordsBreak)
{
    const QStringList words = {"Building", "A", "Huanqiu", "Commercial", "Centre", "Room", "1201", "east", "side",
                               "switchgear", "room", "near", "the", "underground", "garage", "entrance"};
    QStringList texts;
    for (int n = 3; n <= 40; ++n) {
        QStringList t;
        for (int i = 0; i < n; ++i)
            t << words[(i * 7 + n) % words.size()];
        texts << t.join(' ');
    }
    Transaction tr(gConn);
    for (int i = 0; i < texts.size(); ++i)
        closed(QString("%1").arg(i + 1, 8, 10, QChar('0')), {{"地址", texts[i]}});
    tr.commit();
    auto* f = open();
    f->show();
    FlexGrid* g = f->orderList;
    ASSERT_EQ(g->Rows() - 1, texts.size() + 2) << "the demo's two orders besides";
    for (int r = 1; r < g->Rows(); ++r) {
        // Each line as the list scrolls to it (lines are fitted as they come into view).
        g->scrollTo(g->model()->index(r - g->FixedRows(), W::ColAddress - g->FixedCols()));
        bool cut = false;
        const QString shown = g->shownText(r, W::ColAddress, &cut);
        EXPECT_FALSE(cut) << g->TextMatrix(r, W::ColNumber).toStdString() << ": " << shown.toStdString();
    }
    closeForm(f);
}

namespace {
// The rows of pixels, top to bottom, where `area` of `image` holds dark ink (text, not the rules
// and backgrounds of the cells); {-1, -1} when none.
std::pair<int, int> inkRows(const QImage& image, const QRect& area)
{
    int top = -1, bottom = -1;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return {top, bottom};
}

// One turn of the mouse wheel over `w` at `at` (`delta` in eighths of a degree, negative down),
// delivered as the window system delivers it.
void wheelAt(QWidget* w, const QPoint& at, int delta)
{
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
}
}

// A line taller than the list shows its number 序 where its other cells show their texts, in
// the middle of the whole line, not of the part in view; a turn of the wheel leaves the numbers
// on the screen as they are drawn, each once.
TEST_F(FollowupTest, ATallLinesNumberStandsWithItsCellsAndTheWheelLeavesItOnce)
{
    QStringList names;
    // Lines enough to make it taller than the list, within the column's 100 characters.
    for (int i = 1; i <= 18; ++i)
        names << QString("业主%1").arg(i);
    closed("00000001");
    closed("00000002", {{"报修人", names.join('\n')}});
    for (int i = 3; i <= 8; ++i)
        closed(QString("%1").arg(i, 8, 10, QChar('0')));
    auto* f = open();
    f->show();
    FlexGrid* g = f->orderList;
    ASSERT_EQ(g->TextMatrix(2, W::ColNumber), "00000002");
    QApplication::processEvents();
    // The list a little taller than half the line.
    const int lineHeight = g->rowHeight(1);
    f->resize(f->width(), f->height() + lineHeight * 2 / 3 - g->viewport()->height());
    QApplication::processEvents();
    ASSERT_GT(lineHeight, g->viewport()->height());
    ASSERT_GT(g->rowViewportPosition(1) + lineHeight / 2, 0);
    ASSERT_LT(g->rowViewportPosition(1) + lineHeight / 2, g->viewport()->height() - 10) << "the line's middle in view";

    QHeaderView* numbers = g->verticalHeader();
    const QImage heads = numbers->viewport()->grab().toImage();
    const QImage cells = g->viewport()->grab().toImage();
    const QRect numberCell = g->visualRect(g->model()->index(1, W::ColNumber - g->FixedCols()));
    const auto number = inkRows(heads, QRect(0, g->rowViewportPosition(1), numbers->width(), lineHeight));
    const auto text = inkRows(cells, numberCell);
    ASSERT_GE(text.first, 0) << "the order's number is in view";
    ASSERT_GE(number.first, 0) << "the line's 序 is in view";
    EXPECT_NEAR((number.first + number.second) / 2.0, (text.first + text.second) / 2.0, 2.0)
        << "序 at " << number.first << "-" << number.second << ", 任务单编号 at " << text.first << "-" << text.second;

    // The numbers on the screen as drawn afresh, after each turn of the wheel.
    for (const int delta : {-40, -40, 40, 40, -120, 120}) {
        SCOPED_TRACE(delta);
        const int before = g->verticalScrollBar()->value();
        wheelAt(g->viewport(), g->viewport()->rect().center(), delta);
        EXPECT_NE(g->verticalScrollBar()->value(), before) << "the wheel scrolled the list";
        EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(numbers) == drawnAfresh(numbers); }, 5000))
            << "the line numbers on the screen are not those drawn beside the lines";
    }
    closeForm(f);
}

// The opinion editor of a question one row high holds a typed line whole.
TEST_F(FollowupTest, TheOpinionEditorOfAOneRowQuestionHoldsALine)
{
    auto* f = open();
    clickCell(f->orderList, 1, W::ColNumber);
    press(f->visitButton);
    FlexGrid* q = f->answerGrid;
    ASSERT_EQ(q->Rows(), 11);
    clickCell(q, 10, W::QOpinion);   // the free-text question: one row
    QPlainTextEdit* e = f->opinionEditor;
    ASSERT_TRUE(e->isVisible());
    ui::type(e, "楼道灯也修一下gjpqy");
    QApplication::processEvents();
    const QRect caret = e->cursorRect();
    EXPECT_GE(e->viewport()->height(), e->fontMetrics().lineSpacing()) << "viewport " << e->viewport()->height();
    EXPECT_GE(caret.top(), 0);
    EXPECT_LE(caret.bottom(), e->viewport()->height()) << "the typed line is cut at the bottom";
    EXPECT_EQ(e->verticalScrollBar()->value(), 0) << "the line is not scrolled off";
    dialogs->answers.enqueue(vbYes);   // closing drops the answers given
    closeForm(f);
}

// The opinion editor shows the whole text it holds, pasted lines and a line that wraps alike,
// however low its question's rows are; Tab leaves it and types nothing.
TEST_F(FollowupTest, TheOpinionEditorShowsItsWholeTextAndTabMovesOn)
{
    auto* f = open();
    clickCell(f->orderList, 1, W::ColNumber);
    press(f->visitButton);
    FlexGrid* q = f->answerGrid;
    clickCell(q, 10, W::QAnswer);   // the free-text question: one row
    ui::type(f->answerEditor, "无");
    clickCell(q, 10, W::QOpinion);
    QPlainTextEdit* e = f->opinionEditor;
    ASSERT_TRUE(e->isVisible());
    const QString lines = "窗户把手松了\n楼道灯不亮\n门口有积水";
    QString wraps;
    while (wraps.size() < 150)
        wraps += "维修师傅来得及时，态度很好，希望以后保持；";
    for (const QString& text : {lines, wraps}) {
        SCOPED_TRACE(text.left(6).toStdString());
        QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QApplication::sendEvent(e, &all);
        ui::paste(e, text);
        QApplication::processEvents();
        ASSERT_EQ(e->toPlainText(), text);
        EXPECT_GT(e->height(), q->cellRect(10, W::QOpinion).height() * 2);
        EXPECT_EQ(e->verticalScrollBar()->maximum(), 0) << "part of the text is out of view";
        EXPECT_GE(e->cursorRect(QTextCursor(e->document())).top(), 0);
        EXPECT_LE(e->cursorRect().bottom(), e->viewport()->height());
        EXPECT_TRUE(q->viewport()->rect().contains(e->geometry()));
    }
    // Tab leaves the cell, what it holds in the cell, and the grid: the focus goes on to the
    // control after it.
    ASSERT_EQ(f->focusWidget(), e);
    ui::key(e, Qt::Key_Tab, "\t");
    EXPECT_FALSE(e->isVisible());
    ASSERT_NE(f->focusWidget(), nullptr);
    EXPECT_NE(f->focusWidget(), q);
    EXPECT_FALSE(q->isAncestorOf(f->focusWidget()));
    EXPECT_EQ(e->toPlainText(), wraps);
    EXPECT_EQ(q->TextMatrix(10, W::QOpinion), wraps);
    press(f->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList());
    const RecordSet a = answers("00000401");
    ASSERT_EQ(a.count(), 1);
    EXPECT_EQ(a.text(0, "意见"), wraps);
    closeForm(f);
}

TEST_F(FollowupTest, OneTickPerQuestionUntilThePanelOpensAgain)
{
    auto* f = open();
    clickCell(f->orderList, 1, W::ColNumber);
    press(f->visitButton);
    auto* q = f->answerGrid;
    using B = W::Box;
    const QList<B> fresh = {W::EmptyBox, W::EmptyBox, W::EmptyBox};
    EXPECT_EQ(boxes(f, 1, 3), fresh);
    EXPECT_EQ(f->boxOf(10), W::NoBox);
    clickCell(q, 1, W::QAnswer);
    clickCell(q, 3, W::QAnswer);
    EXPECT_EQ(boxes(f, 1, 3), QList<B>({W::EmptyBox, W::EmptyBox, W::TickedBox}));
    clickCell(q, 3, W::QAnswer);
    EXPECT_EQ(boxes(f, 1, 3), QList<B>({W::EmptyBox, W::EmptyBox, W::TickedBox}));
    clickCell(q, 4, W::QAnswer);           // another question keeps the first one's tick
    EXPECT_EQ(boxes(f, 1, 6), QList<B>({W::EmptyBox, W::EmptyBox, W::TickedBox, W::TickedBox, W::EmptyBox,
                                         W::EmptyBox}));
    EXPECT_EQ(q->CellPicture(3, W::QAnswer).toImage(), W::boxPicture(true).toImage());
    EXPECT_EQ(q->CellPicture(1, W::QAnswer).toImage(), W::boxPicture(false).toImage());
    // A typed free answer clicked again is ticked and then kept without its blanks.
    clickCell(q, 10, W::QAnswer);
    ui::type(f->answerEditor, " 无 ");
    clickCell(q, 10, W::QAnswer);
    EXPECT_EQ(f->boxOf(10), W::TickedBox);
    EXPECT_FALSE(f->answerEditor->isVisible());
    clickCell(q, 2, W::QOpinion);
    ui::type(f->opinionEditor, "x");
    EXPECT_TRUE(f->opinionEntered(1));

    dialogs->answers.enqueue(vbYes);
    press(f->closeButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"任务单00000401的回访记录还没有保存，放弃它吗？"});
    press(f->visitButton);
    EXPECT_EQ(boxes(f, 1, 6), QList<B>(6, W::EmptyBox));
    EXPECT_EQ(f->boxOf(10), W::NoBox);
    EXPECT_EQ(q->TextMatrix(10, W::QAnswer), "");
    EXPECT_FALSE(f->opinionEntered(1));
    EXPECT_EQ(q->TextMatrix(3, W::QOpinion), "维修人员是否按预约时间到达的意见和建议");
    closeForm(f);
}

TEST_F(FollowupTest, RefusedFieldsKeepThePanelAndItsAnswers)
{
    auto* f = open();
    clickCell(f->orderList, 2, W::ColNumber);
    press(f->visitButton);
    clickCell(f->answerGrid, 4, W::QAnswer);
    struct Case {
        const char* time;
        int method;
        const char* other;
        const char* message;
    };
    const Case cases[] = {
        {"2026-13-45 10:00", 0, "", "回访时间有误"},
        {"明天", 0, "", "回访时间有误"},
        {"2026-12-13 09:00", 2, "", "请输入回访方式"},
    };
    QRadioButton* const ways[] = {f->phoneVisitOption, f->homeVisitOption, f->otherWayOption};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        retype(f->visitTimeBox, c.time);
        press(ways[c.method]);
        retype(f->otherWayBox, c.other);
        press(f->saveButton);
        EXPECT_EQ(dialogs->last(), c.message);
        EXPECT_TRUE(f->visitPanel->isVisible());
        EXPECT_EQ(f->boxOf(4), W::TickedBox);
    }
    EXPECT_EQ(answers("00000402").count(), 0);
    EXPECT_EQ(gConn.scalar("SELECT 是否回访 FROM PG派工单 WHERE 编号 = ?", {"00000402"}).toInt(), 0);
    // Blanks are a method all the same.
    retype(f->otherWayBox, "  ");
    press(f->saveButton);
    EXPECT_EQ(gConn.scalar("SELECT 回访方式 FROM PG派工单 WHERE 编号 = ?", {"00000402"}).toString(), "  ");
    EXPECT_EQ(answers("00000402").count(), 2);   // the tick and the free-text question
    closeForm(f);
}

// An opinion or a free answer longer than its column is refused by its name at 保存, as the
// field's own refusal: no failure of the database, none logged; the visit is not stored.
TEST_F(FollowupTest, AnAnswerLongerThanItsColumnIsRefusedByName)
{
    auto* f = open();
    clickCell(f->orderList, 1, W::ColNumber);
    press(f->visitButton);
    clickCell(f->answerGrid, 4, W::QAnswer);
    retype(f->visitTimeBox, "2026-12-13 09:30");
    struct Case {
        int row, col;
        QWidget* editor;
        int length;
        QString message;
    };
    const Case cases[] = {
        {4, W::QOpinion, f->opinionEditor, 1001, "“意见建议”最多可输入 1000 个字，现有 1001 个。"},
        {10, W::QAnswer, f->answerEditor, 501, "“选项或回访情况”最多可输入 500 个字，现有 501 个。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        clickCell(f->answerGrid, c.row, c.col);
        ASSERT_TRUE(c.editor->isVisible());
        ui::paste(c.editor, QString(c.length, QChar(0x5F88)));
        dialogs->clear();
        press(f->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{c.message});
        EXPECT_EQ(dbErrorLogLines(), QStringList());
        EXPECT_TRUE(f->visitPanel->isVisible());
        EXPECT_EQ(answers("00000401").count(), 0);
        EXPECT_EQ(gConn.scalar("SELECT 是否回访 FROM PG派工单 WHERE 编号 = ?", {"00000401"}).toInt(), 0);
        if (!c.editor->isVisible())
            clickCell(f->answerGrid, c.row, c.col);
        retype(c.editor, "好");
    }
    dialogs->clear();
    press(f->saveButton);
    EXPECT_EQ(answers("00000401").count(), 2) << dialogs->texts().join('|').toStdString();
    closeForm(f);
}

TEST_F(FollowupTest, OrderVisitedElsewhereIsNotVisitedTwice)
{
    auto* f = open();
    clickCell(f->orderList, 1, W::ColNumber);
    press(f->visitButton);
    clickCell(f->answerGrid, 1, W::QAnswer);

    // Another workstation visits the same order first.
    auto other = secondConnection();
    const qint64 id = gConn.scalar("SELECT ID FROM PG派工单 WHERE 编号 = ?", {"00000401"}).toLongLong();
    const QList<followup::Order> waiting = followup::unvisited(*other, "D01");
    ASSERT_FALSE(waiting.isEmpty());
    ASSERT_EQ(waiting.first().number, "00000401");
    ASSERT_EQ(followup::save(*other, "D01", waiting.first(),
                             {id, "00000401", at(13, 9), "陈静", "电话回访", {{"对维修质量是否满意", "很满意", ""}}}),
              DeskSave::Saved);
    press(f->saveButton);
    EXPECT_EQ(dialogs->last(), "任务单 00000401 已由其他用户回访，或已不在未回访之列，不能再次回访。");
    const RecordSet a = answers("00000401");
    ASSERT_EQ(a.count(), 1);
    EXPECT_EQ(a.text(0, "选项"), "很满意");
    EXPECT_EQ(gConn.scalar("SELECT 回访人 FROM PG派工单 WHERE 编号 = ?", {"00000401"}).toString(), "陈静");
    EXPECT_EQ(gridColumn(f->orderList, W::ColNumber), QStringList({"00000402"}));
    EXPECT_FALSE(f->visitPanel->isVisible());
    // Nor can another department's order be visited through this department.
    const qint64 foreign = gConn.scalar("SELECT ID FROM PG派工单 WHERE 编号 = ?", {"00000403"}).toLongLong();
    EXPECT_EQ(followup::save(gConn, "D01", followup::Order{.id = foreign, .number = "00000403"},
                             {foreign, "00000403", at(13, 9), "李秀英", "电话回访", {}}),
              DeskSave::Gone);
    closeForm(f);
}

TEST_F(FollowupTest, SearchAndSavingFromTheMiddleOfTheList)
{
    for (int i = 1; i <= 3; ++i)
        closed(QString("0000000%1").arg(i));
    auto* f = open();
    ASSERT_EQ(f->orderList->Rows(), 6);
    retype(f->numberBox, "12345678");
    pressEnter(f->numberBox);
    EXPECT_EQ(dialogs->last(), "未找到12345678任务单");
    EXPECT_FALSE(f->visitButton->isEnabled());
    retype(f->numberBox, "00000003");
    pressEnter(f->numberBox);
    EXPECT_EQ(f->requesterBox->text(), "张三");
    EXPECT_EQ(f->orderList->Row(), 3);
    // The box is only a search field: the visit goes to the order found.
    retype(f->numberBox, "00000001");
    press(f->visitButton);
    press(f->saveButton);
    EXPECT_EQ(gConn.scalar("SELECT 是否回访 FROM PG派工单 WHERE 编号 = ?", {"00000003"}).toInt(), 1);
    EXPECT_EQ(gConn.scalar("SELECT 是否回访 FROM PG派工单 WHERE 编号 = ?", {"00000001"}).toInt(), 0);
    EXPECT_EQ(gridColumn(f->orderList, W::ColNumber), QStringList({"00000001", "00000002", "00000401", "00000402"}));
    EXPECT_EQ(gridColumn(f->orderList, W::ColNo), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(f->numberBox->text(), "00000401");
    EXPECT_EQ(answers("00000003").count(), 1);   // only the free-text question, answered empty
    closeForm(f);
}

TEST_F(FollowupTest, VisitTimeComesFromThePicker)
{
    auto* f = open();
    clickCell(f->orderList, 1, W::ColNumber);
    press(f->visitButton);
    retype(f->visitTimeBox, "2026-12-12 08:05");
    press(f->visitTimeButton);
    ASSERT_TRUE(f->visitTimePicker->isVisible());
    // The hour button 15, then OK.
    const QPoint p = f->visitTimePicker->hourButtons(15)->rect().center();
    QMouseEvent down(QEvent::MouseButtonPress, p, f->visitTimePicker->hourButtons(15)->mapToGlobal(p), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f->visitTimePicker->hourButtons(15), &down);
    press(f->visitTimePicker->okButton);
    EXPECT_EQ(f->visitTimeBox->text(), "2026-12-12 15:05");
    press(f->saveButton);
    EXPECT_EQ(gConn.query("SELECT 回访时间 FROM PG派工单 WHERE 编号 = ?", {"00000401"}).dateTime(0, "回访时间"),
              QDateTime(QDate(2026, 12, 12), QTime(15, 5)));
    closeForm(f);
}

TEST_F(FollowupTest, VisitTimePickerOpensAtItsButtonAndClosesWithEscOrWithThePanel)
{
    auto* f = open();
    clickCell(f->orderList, 1, W::ColNumber);
    press(f->visitButton);
    const QString typed = f->visitTimeBox->text();
    auto inWindow = [f](const QWidget* x) { return QRect(x->mapTo(f, QPoint(0, 0)), x->size()); };

    press(f->visitTimeButton);
    ASSERT_TRUE(f->visitTimePicker->isVisible());
    const QRect picker = inWindow(f->visitTimePicker);
    const QRect button = inWindow(f->visitTimeButton);
    // Whole, on the button's left edge (unless the window ends first), below it or, at the
    // window's foot, above it.
    EXPECT_TRUE(f->rect().contains(picker));
    EXPECT_EQ(picker.left(), std::min(button.left(), f->width() - picker.width()));
    EXPECT_TRUE(picker.top() == button.bottom() + 1 || picker.bottom() == button.top() - 1)
        << picker.top() << "-" << picker.bottom() << " against " << button.top() << "-" << button.bottom();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(f->visitTimePicker->isVisible());
    EXPECT_TRUE(f->visitPanel->isVisible());
    EXPECT_EQ(f->visitTimeBox->text(), typed);

    // Closing the visit panel takes the open picker with it.
    press(f->visitTimeButton);
    ASSERT_TRUE(f->visitTimePicker->isVisible());
    press(f->closeButton);
    EXPECT_FALSE(f->visitPanel->isVisible());
    EXPECT_FALSE(f->visitTimePicker->isVisible());
    closeForm(f);
}

TEST_F(FollowupTest, FailedAnswerLeavesTheOrderUnvisitedAndListed)
{
    auto* f = open();
    clickCell(f->orderList, 1, W::ColNumber);
    press(f->visitButton);
    clickCell(f->answerGrid, 1, W::QAnswer);
    exec("DROP TABLE PG维修回访记录");   // the answers cannot be written
    press(f->saveButton);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->last().startsWith("回访记录未能保存。\n错误号：")) << dialogs->last().toStdString();
    EXPECT_EQ(gConn.scalar("SELECT 是否回访 FROM PG派工单 WHERE 编号 = ?", {"00000401"}).toInt(), 0);
    EXPECT_TRUE(gConn.scalar("SELECT 回访人 FROM PG派工单 WHERE 编号 = ?", {"00000401"}).isNull());
    EXPECT_EQ(gridColumn(f->orderList, W::ColNumber), QStringList({"00000401", "00000402"}));
    EXPECT_TRUE(f->visitPanel->isVisible());
    EXPECT_EQ(f->boxOf(1), W::TickedBox);
    dialogs->answers.enqueue(vbYes);   // closing drops the answers given
    closeForm(f);
}

// A save that fails as it reads the order again (a column it reads gone) is told as a save that
// failed, never as a list that could not be read; nothing is written.
TEST_F(FollowupTest, ASaveWhoseReadFailsIsToldAsAFailedSave)
{
    auto* f = open();
    clickCell(f->orderList, 1, W::ColNumber);
    press(f->visitButton);
    clickCell(f->answerGrid, 1, W::QAnswer);
    exec("ALTER TABLE PG派工单 DROP COLUMN 发票号码");
    dialogs->clear();
    press(f->saveButton);
    ASSERT_EQ(dialogs->messages.size(), 1);
    const QString text = dialogs->last();
    EXPECT_TRUE(text.startsWith("回访记录未能保存。\n错误号：")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("错误描述：数据库出错了，这次的修改没有保存。请稍后再试；问题仍在时请告诉系统管理员。"))
        << text.toStdString();
    EXPECT_EQ(gConn.scalar("SELECT 是否回访 FROM PG派工单 WHERE 编号 = ?", {"00000401"}).toInt(), 0);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG维修回访记录 WHERE 任务单编号 = ?", {"00000401"}).toInt(), 0);
    dialogs->answers.enqueue(vbYes);   // closing drops the answers given
    closeForm(f);
}

TEST_F(FollowupTest, MenuItemsOpenTheirWindows)
{
    struct Case {
        QString item;
        QString caption;
        std::function<Form*()> instance;
    } cases[] = {
        {"维修任务单回访", "报修回访", [] { return Forms::instance<FollowUpWindow>(); }},
        {"维修服务回访内容设置", "维修服务回访内容设置", [] { return Forms::instance<QuestionnaireWindow>(); }},
        {"报修统计", "报修统计", [] { return Forms::instance<RepairStatisticsWindow>(); }},
    };
    for (const Case& c : cases)
        expectMenuOpensOneWindow(c.item, c.instance, [&](Form* f) { EXPECT_EQ(f->windowTitle(), c.caption); });
}

TEST_F(FollowupTest, AStoredTimeThatIsNoRealDateShowsEmptyWithTheStoredTextOnHover)
{
    if (testingOnPostgres())
        GTEST_SKIP() << "the server keeps only real dates in its time columns";
    closed("00000001");
    closed("00000002");
    // Written by another program into the embedded database.
    gConn.execute("UPDATE PG派工单 SET 报修时间 = ?, 维修开始时间 = ? WHERE 编号 = ?",
                  {QString("2026-02-30 08:00"), QString("2026-12-11 25:61"), "00000001"});
    auto* f = open();
    f->show();
    auto* g = f->orderList;
    expectTimeTips(g, {
                          {1, W::ColTime, "报修时间不是有效的日期时间：2026-02-30 08:00"},
                          {1, W::ColAppointment, ""},
                          {1, W::ColArrived, "到达时间不是有效的日期时间：2026-12-11 25:61"},
                          {2, W::ColTime, ""},
                          {2, W::ColArrived, ""},
                      });
    clickCell(g, 1, W::ColRequester);
    EXPECT_EQ(f->requestTimeBox->text(), "");
    EXPECT_EQ(f->arrivalBox->text(), "");
    expectTimeTips({
        {f->requestTimeBox, "报修时间不是有效的日期时间：2026-02-30 08:00"},
        {f->appointmentBox, ""},
        {f->arrivalBox, "到达时间不是有效的日期时间：2026-12-11 25:61"},
        {f->finishBox, ""},
    });
    // Another order's boxes keep none of it.
    clickCell(g, 2, W::ColRequester);
    expectTimeTips({{f->requestTimeBox, ""}, {f->arrivalBox, ""}});
    closeForm(f);
}

namespace {
// Moves the grid's current cell with the arrow keys alone, as a user does.
void arrowTo(FlexGrid* g, int row, int col)
{
    for (int i = 0; i < 40 && g->Row() != row; ++i)
        QTest::keyClick(g, g->Row() < row ? Qt::Key_Down : Qt::Key_Up);
    for (int i = 0; i < 20 && g->Col() != col; ++i)
        QTest::keyClick(g, g->Col() < col ? Qt::Key_Right : Qt::Key_Left);
    ASSERT_EQ(g->Row(), row);
    ASSERT_EQ(g->Col(), col);
}
}

// Space, Enter and F2 on an option tick it as a click does, the current cell staying on the
// option; Enter opens the free answer's and the opinion's editors; the visit is saved by keys.
TEST_F(FollowupTest, TheVisitIsRecordedWithTheKeysAlone)
{
    auto* f = open();
    clickCell(f->orderList, 1, W::ColNumber);
    press(f->visitButton);
    ASSERT_TRUE(f->visitPanel->isVisible());
    auto* q = f->answerGrid;
    for (int i = 0; i < 40 && QApplication::focusWidget() != q; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), q) << "Tab reaches the questionnaire";
    using B = W::Box;
    struct Tick {
        int row;
        Qt::Key key;
        QList<B> question;   // the boxes of the option's question after the key
        int first;
    };
    const Tick ticks[] = {
        {1, Qt::Key_Space, {W::TickedBox, W::EmptyBox, W::EmptyBox}, 1},
        {2, Qt::Key_Return, {W::EmptyBox, W::TickedBox, W::EmptyBox}, 1},
        {5, Qt::Key_F2, {W::EmptyBox, W::TickedBox, W::EmptyBox}, 4},
        {8, Qt::Key_Enter, {W::EmptyBox, W::TickedBox, W::EmptyBox}, 7},
    };
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.row);
        arrowTo(q, t.row, W::QAnswer);
        QTest::keyClick(q, t.key);
        EXPECT_EQ(boxes(f, t.first, t.first + 2), t.question);
        // The tick keeps the cell: the next arrow goes on from the option ticked.
        EXPECT_EQ(q->Row(), t.row);
        EXPECT_EQ(q->Col(), W::QAnswer);
        EXPECT_EQ(QApplication::focusWidget(), q);
    }
    // The free answer and the opinion open by Enter and take what is typed.
    arrowTo(q, 10, W::QAnswer);
    QTest::keyClick(q, Qt::Key_Return);
    ASSERT_TRUE(f->answerEditor->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), f->answerEditor);
    ui::type(f->answerEditor, "楼道灯也修一下");
    // Shift+Tab leaves the editor, Tab comes back to the grid.
    QTest::keyClick(f->answerEditor, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), q);
    arrowTo(q, 4, W::QOpinion);
    QTest::keyClick(q, Qt::Key_Return);
    ASSERT_TRUE(f->opinionEditor->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), f->opinionEditor);
    ui::type(f->opinionEditor, "师傅很细心");
    for (int i = 0; i < 40 && QApplication::focusWidget() != f->saveButton; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->saveButton);
    QTest::keyClick(f->saveButton, Qt::Key_Return);

    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(gConn.scalar("SELECT 是否回访 FROM PG派工单 WHERE 编号 = ?", {"00000401"}).toInt(), 1);
    const RecordSet a = answers("00000401");
    ASSERT_EQ(a.count(), 4);
    const QString expected[4][3] = {
        {"维修人员是否按预约时间到达", "迟到半小时以内", ""},
        {"对维修质量是否满意", "满意", "师傅很细心"},
        {"维修人员服务态度如何", "一般", ""},
        {"还有什么需要我们改进的地方", "楼道灯也修一下", ""},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.text(i, "回访内容"), expected[i][0]);
        EXPECT_EQ(a.text(i, "选项"), expected[i][1]);
        EXPECT_EQ(a.text(i, "意见"), expected[i][2]);
    }
    closeForm(f);
}

// Ctrl+Space or a Ctrl+click on the marked order leaves it marked and shown: 回访记录 opens for
// that order.
TEST_F(FollowupTest, CtrlSpaceOrCtrlClickLeavesTheOrderMarkedThatTheVisitTakes)
{
    auto* f = open();
    ASSERT_GE(f->orderList->Rows(), 3);
    for (const bool space : {true, false}) {
        SCOPED_TRACE(space ? "Ctrl+Space" : "Ctrl+click");
        const int row = space ? 1 : 2;
        clickCell(f->orderList, row, W::ColNumber);
        const QString number = f->orderList->TextMatrix(row, W::ColNumber);
        if (space)
            ctrlSpaceOnRow(f->orderList);
        else
            ctrlClickCell(f->orderList, row, W::ColNumber);
        const QModelIndexList marked = f->orderList->selectionModel()->selectedRows();
        ASSERT_EQ(marked.size(), 1);
        EXPECT_EQ(marked.first().row() + 1, row);
        EXPECT_EQ(f->numberBox->text(), number);
        press(f->visitButton);
        EXPECT_TRUE(f->visitPanel->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}

// Esc in an editor over the questionnaire puts the editor away and gives up what it was typed
// there, as a grid's cell editor does; Esc on the questionnaire then closes it, asking first
// while it holds answers given (a tick, a free answer, an opinion): 否 keeps every answer.
TEST_F(FollowupTest, EscPutsAnEditorAwayFirstAndAnsweredQuestionsAreAskedAbout)
{
    auto* f = open();
    clickCell(f->orderList, 1, W::ColNumber);
    press(f->visitButton);
    FlexGrid* q = f->answerGrid;
    const QString hint = "对维修质量是否满意的意见和建议";
    struct Case {
        const char* name;
        int row, col;         // the cell clicked for its editor
        QWidget* editor;
        const char* before;   // a text the cell held before the editor opened
        int textRow, textCol; // the cell whose text the editor writes
        QString restored;
    };
    const Case cases[] = {
        {"opinion", 5, W::QOpinion, f->opinionEditor, "", 4, W::QOpinion, hint},
        {"opinion typed before", 5, W::QOpinion, f->opinionEditor, "师傅很细心", 4, W::QOpinion, "师傅很细心"},
        {"free answer", 10, W::QAnswer, f->answerEditor, "", 10, W::QAnswer, ""},
    };
    clickCell(q, 2, W::QAnswer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.before) {
            clickCell(q, c.row, c.col);
            ui::type(c.editor, c.before);
            clickCell(q, 1, W::QText);
        }
        clickCell(q, c.row, c.col);
        ASSERT_TRUE(c.editor->isVisible());
        ui::type(c.editor, "不要了");
        ASSERT_EQ(QApplication::focusWidget(), c.editor);
        ui::keyOnFocus(Qt::Key_Escape);
        EXPECT_FALSE(c.editor->isVisible());
        EXPECT_TRUE(f->visitPanel->isVisible());
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(q->TextMatrix(c.textRow, c.textCol), c.restored);
        EXPECT_EQ(f->boxOf(2), W::TickedBox);
        EXPECT_EQ(QApplication::focusWidget(), q);
    }
    EXPECT_TRUE(f->opinionEntered(4)) << "the opinion typed before the last opening stays entered";

    // Esc on the questionnaire: asked, 否 keeps the panel and its answers with the keys.
    dialogs->answers.enqueue(vbNo);
    ui::keyOnFocus(Qt::Key_Escape);
    EXPECT_EQ(dialogs->texts(), QStringList{"任务单00000401的回访记录还没有保存，放弃它吗？"});
    EXPECT_TRUE(f->visitPanel->isVisible());
    EXPECT_EQ(f->boxOf(2), W::TickedBox);
    EXPECT_EQ(q->TextMatrix(4, W::QOpinion), "师傅很细心");
    EXPECT_EQ(QApplication::focusWidget(), q);
    // The window's close asks as well.
    dialogs->clear();
    dialogs->answers.enqueue(vbNo);
    f->Unload();
    EXPECT_EQ(dialogs->texts(), QStringList{"任务单00000401的回访记录还没有保存，放弃它吗？"});
    ASSERT_EQ(Forms::instance<W>(), f);
    EXPECT_TRUE(f->visitPanel->isVisible());
    // 是 lets them go; the panel opened again starts afresh, and with nothing given closes at once.
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    press(f->closeButton);
    EXPECT_FALSE(f->visitPanel->isVisible());
    press(f->visitButton);
    EXPECT_EQ(f->boxOf(2), W::EmptyBox);
    EXPECT_FALSE(f->opinionEntered(4));
    ASSERT_TRUE(f->visitPanel->isVisible());
    dialogs->clear();
    QWidget* inside = QApplication::focusWidget();
    ASSERT_TRUE(f->visitPanel->isAncestorOf(inside));
    ui::keyOnFocus(Qt::Key_Escape);
    EXPECT_FALSE(f->visitPanel->isVisible());
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    closeForm(f);
}
