// The money editor as a clerk meets it: a box of its own, a bound field and a grid cell take
// the same keys and refuse, naming the field, what is no plain sum of money.
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include "platform/box_notice.h"
#include "widgets/line_grid.h"
#include "widgets/money_box.h"
#include "widgets/record_editor.h"
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

struct Payment {
    qint64 id = 0;
    std::optional<qint64> amountCents;
    double percent = 0;
    QString remark;
};
enum class Mode { Idle };
enum { colNo, colAmount, colPercent, colRemark };

class MoneyBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(700, 300);
        auto* layout = new QVBoxLayout(window.get());
        box = new QLineEdit(window.get());
        bound = new QLineEdit(window.get());
        grid = new FlexGrid(window.get());
        layout->addWidget(box);
        layout->addWidget(bound);
        layout->addWidget(grid);
        equipMoneyBox(box, {.label = "付款金额"});
        editor.fields().bind(bound, &Payment::amountCents, {.label = "合同金额", .required = "请输入合同金额"});
        lines = new LineGrid<Payment>(grid, {
            {.header = "序", .width = 450},
            {.header = "支付金额", .width = 1400, .align = flexAlignRightCenter,
             .text = [](const Payment& p) { return p.amountCents ? vb::centsText(*p.amountCents) : QString(); },
             .read = [](Payment& p, const QString& t) { p.amountCents = Money::cents(t); }, .amount = AmountKind::Money},
            {.header = "比例", .width = 1000, .align = flexAlignRightCenter,
             .read = [](Payment& p, const QString& t) { p.percent = t.toDouble(); }, .amount = AmountKind::Percent},
            {.header = "备注", .width = 2000, .text = [](const Payment& p) { return p.remark; }, .kind = CellKind::Text,
             .read = [](Payment& p, const QString& t) { p.remark = t; }},
        });
        cell = new QLineEdit(window.get());
        lines->setTextEditor(cell);
        QObject::connect(grid, &FlexGrid::Click, grid, [this] { lines->kit()->edit(grid->Row(), grid->Col()); });
        lines->setLines({Payment{1, 10000, 50, "首付"}});
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Pasting passes the keys: what reaches the box is left to the check at the save.
    static void pasteOver(QLineEdit* b, const QString& text)
    {
        ui::replaceText(b, "");
        ui::paste(b, text);
    }
    std::unique_ptr<QWidget> window;
    QLineEdit *box, *bound, *cell;
    FlexGrid* grid;
    LineGrid<Payment>* lines;
    RecordEditor<Mode, Payment> editor{Mode::Idle};
};

}

// A key the rule refuses leaves the box as it was. A letter is told beside the box and the keys
// after it arrive; a key whose loss changes the amount typed (a minus where none is allowed, a
// second point, a third decimal, a 14th digit) is answered in a message, the box's amount then
// selected so that the amount typed next replaces it.
TEST_F(MoneyBoxTest, KeysLeadOnlyToAPlainSumOfMoney)
{
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* kept;
        QStringList told;   // beside the box
        QStringList answered;
    } cases[] = {
        {box, "12a.34", "12.34", {"只能输入数字和小数点"}, {}},
        {box, "-", "", {}, {"只能输入数字和小数点"}},
        {box, "12.3.", "12.3", {}, {"小数点已经存在"}},
        {bound, "1000.005", "1000.00", {}, {"合同金额只能输入最多两位小数的金额"}},
        {bound, "12345678901234", "1234567890123", {}, {"合同金额不能超过9999999999999.99"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs->clear();
        hideBoxNotice();
        ui::replaceText(c.box, c.typed);
        EXPECT_EQ(c.box->text(), c.kept);
        EXPECT_EQ(dialogs->notices, c.told);
        EXPECT_EQ(dialogs->texts(), c.answered);
        if (!c.told.isEmpty())
            EXPECT_EQ(shownBoxNotice(), c.told.last());
        if (!c.answered.isEmpty())
            EXPECT_EQ(c.box->selectedText(), c.kept);
        EXPECT_EQ(QApplication::focusWidget(), c.box);
    }
    EXPECT_EQ(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

// A double click selects the whole amount, not the digits before its point, and so do the keys
// arriving by Tab or put there by the program; the keys coming back to a box being typed in leave
// the cursor where it was.
TEST_F(MoneyBoxTest, TheWholeAmountIsSelectedAsTheKeysArriveOrOnADoubleClick)
{
    for (QLineEdit* b : {box, bound}) {
        SCOPED_TRACE(b == box ? "box" : "bound");
        b->setText("0.00");
        // Over the "0" before the point.
        b->setCursorPosition(0);
        const int left = b->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        b->setCursorPosition(1);
        const QPoint at((left + b->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x()) / 2, b->height() / 2);
        ui::mouseClick(b, at);
        ui::secondClick(b, at);
        EXPECT_EQ(b->selectedText(), "0.00");
        ui::type(b, "7.5");
        EXPECT_EQ(b->text(), "7.5");

        for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::OtherFocusReason}) {
            grid->setFocus();
            b->setText("1234.56");
            b->setFocus(reason);
            EXPECT_EQ(b->selectedText(), "1234.56") << reason;
        }
        // Typed in, then the keys taken away and given back: the cursor stays.
        b->setText("1234.5");
        b->setCursorPosition(b->text().size());
        ui::type(b, "6");
        grid->setFocus();
        b->setFocus(Qt::OtherFocusReason);
        EXPECT_FALSE(b->hasSelectedText());
        EXPECT_EQ(b->text(), "1234.56");
    }
}

TEST_F(MoneyBoxTest, APasteThatIsNoAmountIsKeptAndTold)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1e20", "付款金额只能输入数字和小数点"},
        {"12,345.67", "付款金额只能输入数字和小数点"},
        {"12.345", "付款金额只能输入最多两位小数的金额"},
        {"10000000000000", "付款金额不能超过9999999999999.99"},
        {"1234.5", ""},
    };
    for (const auto& [pasted, told] : cases) {
        SCOPED_TRACE(pasted);
        hideBoxNotice();
        dialogs->clear();
        pasteOver(box, pasted);
        EXPECT_EQ(box->text(), pasted);
        EXPECT_EQ(shownBoxNotice(), told);
        EXPECT_TRUE(dialogs->texts().isEmpty());
    }
}

TEST_F(MoneyBoxTest, ABoundAmountIsRefusedAtTheSaveAndNeverRounded)
{
    const std::pair<const char*, const char*> refused[] = {
        {"1000.005", "合同金额只能输入最多两位小数的金额"}, {"-100", "合同金额不能为负数"},
        {"abc", "合同金额只能输入数字和小数点"},            {"12abc", "合同金额只能输入数字和小数点"},
        {"12,345.67", "合同金额只能输入数字和小数点"},      {"１２３", "合同金额只能输入数字和小数点"},
        {"10000000000000", "合同金额不能超过9999999999999.99"}, {"", "请输入合同金额"},
    };
    for (const auto& [text, told] : refused) {
        SCOPED_TRACE(text);
        pasteOver(bound, text);
        dialogs->clear();
        EXPECT_FALSE(editor.accept());
        EXPECT_EQ(dialogs->texts(), QStringList{told});
        EXPECT_EQ(QApplication::focusWidget(), bound);
    }
    pasteOver(bound, " 1000.5 ");
    ASSERT_TRUE(editor.accept());
    EXPECT_EQ(editor.edited().amountCents, 100050);
    editor.show(Mode::Idle, Payment{0, 123456});
    EXPECT_EQ(bound->text(), "1234.56");
}

TEST_F(MoneyBoxTest, AmountCellsTakeTheMoneyKeysAndTheCheckNamesTheColumn)
{
    ui::clickCell(grid, 1, colAmount);
    dialogs->clear();
    ui::retype(cell, "-100.005");
    EXPECT_EQ(cell->text(), "100.00");
    EXPECT_EQ(dialogs->texts(), (QStringList{"只能输入数字和小数点", "支付金额只能输入最多两位小数的金额"}));
    EXPECT_TRUE(dialogs->notices.isEmpty());
    // A text cell of the same editor takes every key.
    ui::clickCell(grid, 1, colRemark);
    dialogs->clear();
    ui::retype(cell, "-a.b.");
    EXPECT_EQ(cell->text(), "-a.b.");
    EXPECT_TRUE(dialogs->messages.isEmpty());

    const struct {
        int col;
        const char* pasted;
        const char* refusal;
    } cases[] = {
        {colAmount, "100.005", "支付金额只能输入最多两位小数的金额"},
        {colAmount, "-5", "支付金额不能为负数"},
        {colAmount, "10000000000000", "支付金额不能超过9999999999999.99"},
        {colPercent, "120", "比例只能输入0到100之间、最多四位小数的数"},
        {colPercent, "33.33333", "比例只能输入0到100之间、最多四位小数的数"},
        {colAmount, "100.5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        ui::clickCell(grid, 1, c.col);
        pasteOver(cell, c.pasted);
        lines->kit()->commit();
        EXPECT_EQ(lines->check(1), c.refusal);
        // What a worked-out column holds is the window's own, not held to the rule.
        EXPECT_EQ(lines->check(1, {c.col}), "");
        ui::clickCell(grid, 1, c.col);
        pasteOver(cell, c.col == colAmount ? "99.99" : "50");
        lines->kit()->commit();
    }
    // A paste that is no number at all is refused as it comes, naming the column: the cell keeps
    // what it held.
    ui::clickCell(grid, 1, colAmount);
    dialogs->clear();
    ui::paste(cell, "1e20");
    EXPECT_EQ(dialogs->texts(), QStringList{"支付金额只能输入数字和小数点"});
    EXPECT_EQ(cell->text(), "99.99");
    lines->kit()->commit();
    // The line reads back what the cells hold, in cents.
    EXPECT_EQ(lines->edited(1).amountCents, 9999);
    EXPECT_EQ(lines->edited(1).percent, 50);
}
