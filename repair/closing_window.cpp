/*
 * Lists the open repair orders of a department and closes the one chosen, once its labour and
 * material lines have been entered in panels that float over the list. The constructor builds and
 * connects the widgets; Form_Load then fills the lookups and the work list. A click on the list
 * copies the order into m_shown, the shared state from which the panels and the saves take their
 * order. Lines are written to the database one at a time, and setTotals adds them up from the
 * grids into the fee boxes. UpdateData reads those boxes, asks its questions and hands one
 * ClosingInput to Closing::closeOrder.
 */
#include "repair/closing_window.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "platform/vb.h"
#include "repair/closing_push.h"
#include "widgets/date_time_text.h"
#include "widgets/datetime_picker.h"
#include "widgets/mdi_window.h"
#include "widgets/number_text.h"
#include "widgets/number_keys.h"
#include "widgets/text_parts.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <functional>
#include <optional>

REGISTER_MENU_WINDOW("维修任务单销单", frm报修销单);

namespace {

// Both the first entry of Combo2 and the value stored as repairman when a contractor did the work.
// The handlers test for index 0 and showRecord compares with this text, so the entry has to stay
// first and its wording has to match what is stored.
const QString kContractor = QStringLiteral("维保单位");
// These three texts are the entries of List1, the values of the source column and what the
// material handlers compare with. Changing one here would leave lines stored with the old wording
// without a match.
const QString kFromStock = QStringLiteral("仓库领用");
const QString kBought = QStringLiteral("代购");
const QString kOwn = QStringLiteral("客户自备");
// Captions of the add button in both line panels. They only mirror the state: whether a new line
// is open is asked of the kit with hasPending(), so code that drops or settles such a line also
// has to put the caption back.
const QString kAdd = QStringLiteral("添加");
const QString kCancelAdd = QStringLiteral("取消添加");
// Has to equal the caption of Option1(0). fundSource() returns the caption of the chosen option,
// and UpdateData compares it with this text to decide whether the repair is charged.
const QString kPaid = QStringLiteral("有偿服务");

// "code name" → code.
QString codeOf(const QString& text)
{
    // The first blank splits the text: "M01 steel pipe 20" gives "M01". A text without a blank
    // comes back whole, so the entries that stand for "none" must be ruled out by their index
    // before this is called.
    const int blank = text.indexOf(' ');
    return blank < 0 ? text : text.left(blank);
}

// Sums run on whole cents, so that adding up many lines gathers no binary rounding error; texts
// are turned into cents and back only at the cells and boxes.
QString money(qint64 cents) { return vb::centsText(cents); }
qint64 cents(const QString& text) { return vb::toCents(vb::Val(text)); }
QString twoDecimals(const QString& text) { return vb::FormatNumber(vb::Val(text), "0.00"); }

// An invalid time gives an empty text. For the completion box this matters, because UpdateData
// takes an empty text there as a repair that is not finished yet.
QString listTime(const QDateTime& t) { return t.isValid() ? t.toString("yyyy-MM-dd HH:mm") : QString(); }

// A typed moment: a date, with or without a time.
QDateTime readMoment(const QString& text)
{
    const QString t = text.trimmed();
    // The first pattern that fits wins. Qt needs the whole text to match, so a dashed text with
    // seconds falls through to the fourth pattern, and one with a one-digit month and hour is
    // taken by the third.
    for (const char* f : {"yyyy-MM-dd HH:mm", "yyyy-MM-dd H:mm", "yyyy-M-d H:mm", "yyyy-MM-dd HH:mm:ss", "yyyy/M/d H:mm",
                          "yyyy/MM/dd HH:mm"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    // Reached only when no pattern with a time fitted. A bare date then stands for 00:00 of that
    // day.
    for (const char* f : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    // An invalid result stands for text that cannot be read, the empty text included; checkEntries
    // tests isValid() and refuses it.
    return {};
}

// The frame joins no outer layout, so whoever shows it has to place it by hand. Its own layout is
// a QVBoxLayout with the caption first; the builders cast layout() back to that type, so the kind
// of layout must not change.
QFrame* panelFrame(QWidget* parent, const QString& title)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    // The frame lies over other widgets of the window; without a filled background they would show
    // through between its own controls.
    f->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(f);
    auto* caption = new QLabel(title, f);
    QFont font = caption->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    caption->setFont(font);
    v->addWidget(caption);
    f->hide();
    return f;
}

// Saves a line of the order; a refusal or a failure is told and gives nothing.
std::optional<qint64> savedLine(const std::function<qint64()>& save)
{
    // The caller tests the optional and leaves its grid row as it is when nothing came back, so
    // the entries can be corrected and saved again. Exceptions of other types pass through.
    try {
        return save();
    } catch (const Stock::Refused& e) {
        MsgBox(e.message(), vbOKOnly);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    return std::nullopt;
}

// A box of a panel holding a tree and its two buttons (take the node, close).
QFrame* treeBox(QWidget* panel, const QString& title, TreeView*& tree, QPushButton*& take, const QString& takeText,
                QPushButton*& close, const QSize& size)
{
    // tree, take and close refer to the caller's member pointers and are set here, so they can be
    // used or connected only after the call. The widgets belong to the frame and are deleted with
    // it.
    QFrame* f = panelFrame(panel, title);
    tree = new TreeView(f);
    tree->setHeaderHidden(true);
    f->layout()->addWidget(tree);
    auto* buttons = new QHBoxLayout;
    take = new QPushButton(takeText, f);
    close = new QPushButton(QStringLiteral("关闭"), f);
    buttons->addWidget(take);
    buttons->addWidget(close);
    // The cast holds because panelFrame gives its frames a QVBoxLayout; the QLayout base class
    // offers no public way to add a nested layout.
    static_cast<QVBoxLayout*>(f->layout())->addLayout(buttons);
    f->resize(size);
    return f;
}

// Shown in front of the right end of the panel's grid, no taller than the grid, so that it stays
// inside the panel and leaves the panel's own buttons free; or put away.
void showTreeBox(QFrame* box, const QWidget* grid, bool show)
{
    // Grid and box share a parent, so the grid's geometry needs no mapping. QRect::right() is the
    // last column inside, hence the + 1: a grid at x = 10 with width 720 has right() = 729, so a
    // box 300 wide goes to 730 - 300 = 430 and ends at 729 too.
    const QRect area = grid->geometry();
    box->setGeometry(area.right() + 1 - box->width(), area.top(), box->width(), area.height());
    box->setVisible(show);
    box->raise();
}

// The bottom row of a list panel: its total, then its buttons at the right.
QHBoxLayout* totalRow(const QString& label, QLineEdit* total, std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    // The label is created in the parent of the total box, so that box must already have its panel
    // as parent when it is passed in.
    row->addWidget(new QLabel(label, total->parentWidget()));
    row->addWidget(total);
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

// Locked means read-only and not disabled: the text can still be selected and copied. Pass false
// for a box the user types into.
QLineEdit* box(QWidget* parent, bool locked = true)
{
    auto* e = new QLineEdit(parent);
    e->setReadOnly(locked);
    return e;
}

// An option set in an exclusive group of its own: a choice clears only its own set, whatever
// else lies on the panel. Ids are the indexes.
QButtonGroup* groupOf(QWidget* owner, const ControlArray<QRadioButton>& set)
{
    // checkedId() gives the array index, or -1 while nothing is chosen. UpdateData turns that
    // number into a receipt kind, so reordering the options changes what is stored.
    auto* group = new QButtonGroup(owner);
    for (const auto& [i, option] : set)
        group->addButton(option, i);
    return group;
}

// No option of the group chosen (an exclusive group never unticks its chosen option itself).
void clearChoice(QButtonGroup* group)
{
    // Exclusivity is lifted for the loop only. Setting the options from code emits no clicked
    // signal, so the handlers connected to clicked do not run here.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

// Takes back one option and leaves another choice of the same group alone, unlike clearChoice. It
// serves the warranty rule, which rules out paid service but not the other fund sources.
void untick(QButtonGroup* group, QAbstractButton* option)
{
    if (!option->isChecked())
        return;
    group->setExclusive(false);
    option->setChecked(false);
    group->setExclusive(true);
}

void setupGrid(FlexGrid* g, const QStringList& headers)
{
    // Row 0 is the heading, so data rows count from 1 and a grid without lines has Rows() == 1.
    // The loops and row checks further down build on this.
    g->setCols(headers.size());
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(0);
    for (int c = 0; c < headers.size(); ++c) {
        g->setTextMatrix(0, c, headers[c]);
        g->setFixedAlignment(c, 4);
        // An empty heading gives width 0, which keeps the column out of sight; the grids hold line
        // ids there. Other columns take the width of their heading plus 300 twips, at least 700,
        // so the blanks after some headings are what makes those columns wider.
        g->setColWidth(c, headers[c].isEmpty() ? 0 : std::max(700, g->textWidthTwips(headers[c]) + 300));
    }
}

}

frm报修销单::frm报修销单()
{
    setObjectName("frm报修销单");
    setWindowTitle("报修销单");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    auto* top = new QHBoxLayout;
    Label1_2 = new QLabel("未销单的维修服务任务单", this);
    QFont f = Label1_2->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    Label1_2->setFont(f);
    Command34 = new QPushButton("刷新", this);
    top->addWidget(Label1_2);
    top->addStretch();
    top->addWidget(Command34);
    outer->addLayout(top);

    MSFlexGrid1 = new FlexGrid(this);
    setupWorkList();
    outer->addWidget(MSFlexGrid1, 1);
    // The buttons connected in here open panels that are created only further down. That works
    // because the lambdas read the member pointers when a button is clicked, by which time the
    // constructor has finished.
    buildOrderPanel(outer);
    StatusBar2 = new QStatusBar(this);
    StatusBar2->setSizeGripEnabled(false);
    StatusBar2->addWidget(new QLabel("部门", StatusBar2));
    StatusBar2->addWidget(new QLabel(" " + gDeptName, StatusBar2));
    StatusBar2->addWidget(new QLabel("岗位", StatusBar2));
    StatusBar2->addWidget(new QLabel(" " + gPostName, StatusBar2), 1);
    outer->addWidget(StatusBar2);

    buildClosingPanel();
    buildLabourPanel();
    buildMaterialPanel();
    buildRequestPanel();
    // Every box of the panels ends up in the order, its lines or a request.
    dropControlCharsIn(this);

    connect(Command34, &QPushButton::clicked, this, [this] { Command34_Click(); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    widgets::maximiseWhenActivated(this);
    // No order is shown yet, so this first call disables the buttons that need one.
    updateActions();
}

void frm报修销单::buildOrderPanel(QVBoxLayout* outer)
{
    Frame1 = new QGroupBox(this);
    auto* g = new QGridLayout(Frame1);
    // Index 4 is left out because the reported content needs several lines and lives in Text1_4.
    // Index 6, the order number, is the one box open for typing: Enter in it searches the work
    // list.
    for (int i = 0; i <= 9; ++i)
        if (i != 4)
            Text1.set(i, box(Frame1, i != 6));
    Text1_4 = new QPlainTextEdit(Frame1);
    Text1_4->setReadOnly(true);
    Text1_4->setMaximumHeight(60);
    auto* kind = new QWidget(Frame1);
    auto* kl = new QHBoxLayout(kind);
    kl->setContentsMargins(0, 0, 0, 0);
    Option2.set(0, new QRadioButton("业户报修", kind));
    Option2.set(1, new QRadioButton("内部报修", kind));
    kl->addWidget(Option2(0));
    kl->addWidget(Option2(1));
    auto* place = new QWidget(Frame1);
    auto* pl = new QHBoxLayout(place);
    pl->setContentsMargins(0, 0, 0, 0);
    Option3.set(0, new QRadioButton("自用部位", place));
    Option3.set(1, new QRadioButton("公共部位", place));
    pl->addWidget(Option3(0));
    pl->addWidget(Option3(1));
    pl->addWidget(Text1(9));
    // Takes the place of the two options when the stored place is neither of their captions;
    // MSFlexGrid1_Click switches between the two displays.
    Text1(9)->hide();
    sourceGroup = groupOf(this, Option2);
    placeGroup = groupOf(this, Option3);
    // The options only display what the order says. Letting the mouse pass through stops clicks
    // from changing them without the grey look of disabled buttons.
    for (QRadioButton* o : {Option2(0), Option2(1), Option3(0), Option3(1)})
        o->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto label = [&](const char* text, int row, int col) { g->addWidget(new QLabel(QString::fromUtf8(text), Frame1), row, col); };
    label("任务单编号", 0, 0); g->addWidget(Text1(6), 0, 1);
    label("报修性质", 0, 2);   g->addWidget(kind, 0, 3);
    label("报修时间", 0, 4);   g->addWidget(Text1(0), 0, 5);
    label("预约时间", 0, 6);   g->addWidget(Text1(5), 0, 7);
    label("报修人", 1, 0);     g->addWidget(Text1(1), 1, 1);
    label("地址", 1, 2);       g->addWidget(Text1(2), 1, 3);
    label("联系电话", 1, 4);   g->addWidget(Text1(3), 1, 5);
    label("报修部位", 1, 6);   g->addWidget(place, 1, 7);
    label("报修内容", 2, 0);   g->addWidget(Text1_4, 2, 1, 2, 3);
    label("接待人", 2, 4);     g->addWidget(Text1(7), 2, 5);
    label("派工人", 3, 4);     g->addWidget(Text1(8), 3, 5);
    for (int i = 0; i < 3; ++i)
        Text4.set(i, box(Frame1));
    label("人工费", 4, 0);     g->addWidget(Text4(0), 4, 1);
    label("材料费", 4, 2);     g->addWidget(Text4(1), 4, 3);
    label("维修费合计", 4, 4); g->addWidget(Text4(2), 4, 5);
    // A fixed text: the list is filled with openOrders, and a row leaves it when its order is
    // closed, so there is no other state to show.
    auto* state = new QLabel("尚未销单", Frame1);
    state->setStyleSheet("color: #c00000; font-weight: bold");
    g->addWidget(state, 4, 7);
    auto* buttons = new QVBoxLayout;
    Command13 = new QPushButton("材料清单", Frame1);
    Command22 = new QPushButton("材料请购", Frame1);
    Command14 = new QPushButton("人工费核算", Frame1);
    Command26 = new QPushButton("销单", Frame1);
    Command6 = new QPushButton("退出", Frame1);
    for (QPushButton* b : {Command13, Command22, Command14, Command26})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Command6);
    g->addLayout(buttons, 0, 8, 5, 1);
    outer->addWidget(Frame1);

    connect(Command13, &QPushButton::clicked, this, [this] {
        setTotals();
        showPanel(Picture5);
    });
    // Closing the panel with Command4 merely hides Picture3, so the picker, its button and the
    // cell editor may still be open from last time. They are put away first, and the panel starts
    // with no editor over a cell.
    connect(Command14, &QPushButton::clicked, this, [this] {
        Picture7->hide();
        Command15->hide();
        Text5->hide();
        setTotals();
        showPanel(Picture3);
    });
    connect(Command22, &QPushButton::clicked, this, [this] {
        Combo7->clear();
        showPanel(Picture9);
    });
    // The record is read again at each opening, so entries typed earlier but not stored are
    // replaced by what the database holds.
    connect(Command26, &QPushButton::clicked, this, [this] {
        showRecord();
        showPanel(Picture8);
    });
    connect(Command6, &QPushButton::clicked, this, [this] { Unload(); });
    connect(Text1(6), &QLineEdit::returnPressed, this, [this] {
        // The number has to match exactly, blanks included. The scan starts at 1 to pass over the
        // heading and uses rowAt(r) directly, so each row below the heading must have its order in
        // m_list.
        const QString wanted = Text1(6)->text();
        for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
            if (m_list.rowAt(r)->number == wanted) {
                MSFlexGrid1->setRow(r);
                // The click handler is called by hand, so an order found by number is loaded on
                // the same path as one picked with the mouse.
                MSFlexGrid1_Click();
                return;
            }
        MsgBox("未找到" + wanted + "任务单", vbOKOnly);
    });
}

void frm报修销单::buildClosingPanel()
{
    Picture8 = panelFrame(this, "维修记录");
    auto* g = new QGridLayout;
    static_cast<QVBoxLayout*>(Picture8->layout())->addLayout(g);
    // The indexes 0 to 9 are shared out between two arrays: one-line boxes in Text2 and multi-line
    // ones in Text2m. An index exists in just one of them, so moving a field to the other kind of
    // box means changing each use of it.
    for (int i : {0, 1, 5, 6, 8, 9})
        Text2.set(i, box(Picture8, false));
    for (int i : {2, 3, 4, 7}) {
        auto* e = new QPlainTextEdit(Picture8);
        // Without this a multi-line box would take Tab as a character of its text, and the
        // keyboard could not leave the box that way.
        e->setTabChangesFocus(true);
        e->setMaximumHeight(i == 4 || i == 7 ? 44 : 64);
        Text2m.set(i, e);
    }
    Command9 = new QPushButton("…", Picture8);
    Command10 = new QPushButton("…", Picture8);
    for (QPushButton* b : {Command9, Command10}) {
        b->setFixedWidth(24);
        b->hide();
    }
    Combo2 = new QComboBox(Picture8);
    auto label = [&](const char* text, int row, int col) { g->addWidget(new QLabel(QString::fromUtf8(text), Picture8), row, col); };
    auto pair = [&](QLineEdit* e, QPushButton* b) {
        auto* h = new QHBoxLayout;
        h->addWidget(e);
        h->addWidget(b);
        return h;
    };
    label("到达时间", 0, 0); g->addLayout(pair(Text2(0), Command9), 0, 1);
    label("完成时间", 0, 2); g->addLayout(pair(Text2(1), Command10), 0, 3);
    label("维修人", 1, 0);
    auto* staff = new QHBoxLayout;
    staff->addWidget(Combo2);
    staff->addWidget(Text2(9));
    g->addLayout(staff, 1, 1, 1, 3);
    label("现象及故障原因", 2, 0); g->addWidget(Text2m(2), 2, 1);
    label("维修过程", 2, 2);       g->addWidget(Text2m(3), 2, 3);
    label("材料消耗", 3, 0);       g->addWidget(Text2m(4), 3, 1, 1, 3);
    Check2 = new QCheckBox("未完成  未完成原因", Picture8);
    g->addWidget(Check2, 4, 0);
    g->addWidget(Text2(5), 4, 1, 1, 3);
    Check4 = new QCheckBox("有报修人签字", Picture8);
    g->addWidget(Check4, 5, 0);
    auto* sign = new QHBoxLayout;
    sign->addWidget(new QLabel("签字人", Picture8));
    sign->addWidget(Text2(6));
    sign->addWidget(new QLabel("报修人对服务评价", Picture8));
    // The captions are also the stored values: assessment() saves the text of the chosen option
    // and showRecord finds it again by comparing texts. Rewording one would leave ratings stored
    // earlier without an option.
    const char* ratings[] = {"很满意", "满意", "不满意", "很不满意"};
    for (int i = 0; i < 4; ++i) {
        Option4.set(i, new QRadioButton(QString::fromUtf8(ratings[i]), Picture8));
        sign->addWidget(Option4(i));
    }
    g->addLayout(sign, 5, 1, 1, 3);
    ratingGroup = groupOf(this, Option4);
    label("意见和建议", 6, 0); g->addWidget(Text2m(7), 6, 1, 1, 3);
    Check3 = new QCheckBox("本次维修属保修", Picture8);
    g->addWidget(Check3, 7, 3, Qt::AlignRight);

    auto* fund = new QGroupBox("经费来源选择", Picture8);
    auto* fl = new QGridLayout(fund);
    // As with the ratings, the caption is what is stored. Index 0 is special as well: it has to
    // match kPaid, and the handlers test Option1(0) to open or close the payment fields.
    const char* sources[] = {"有偿服务", "产权单位承担", "维修基金或小区创收", "物业公司承担"};
    for (int i = 0; i < 4; ++i) {
        Option1.set(i, new QRadioButton(QString::fromUtf8(sources[i]), fund));
        // Two options to a row: index 1 goes to row 0, column 1, and index 2 to row 1, column 0.
        fl->addWidget(Option1(i), i / 2, i % 2);
    }
    fundGroup = groupOf(this, Option1);
    fl->addWidget(new QLabel("确认记账费用：", fund), 2, 0, 1, 2);
    const char* amounts[] = {"人工费", "材料费", "维修费用"};
    for (int i = 0; i < 3; ++i) {
        // Index 0 is labour, 1 material and 2 their sum, the same order as in Text4, which lets
        // setTotals fill both arrays in one loop. The boxes are locked, yet UpdateData reads the
        // amounts of the closing from them.
        Text9.set(i, box(fund));
        Text9(i)->setText("0.00");
        fl->addWidget(new QLabel(QString::fromUtf8(amounts[i]), fund), 3 + i, 0);
        fl->addWidget(Text9(i), 3 + i, 1);
    }
    g->addWidget(fund, 0, 4, 4, 1);

    auto* hint = new QLabel("【只有经费来源是有偿服务，才需要进行下面的处理】", Picture8);
    g->addWidget(hint, 8, 0, 1, 4);
    Check1 = new QCheckBox("确认已收费", Picture8);
    auto* receipts = new QHBoxLayout;
    receipts->addWidget(Check1);
    // The order counts: UpdateData reads the group's id and takes 1 as Fixed, 2 as Issue and the
    // rest as None. The options start disabled because Check1_Click opens them only once payment
    // is confirmed.
    const char* kinds[] = {"无需票据", "定额票据", "开具票据"};
    for (int i = 0; i < 3; ++i) {
        Option5.set(i, new QRadioButton(QString::fromUtf8(kinds[i]), Picture8));
        Option5(i)->setEnabled(false);
        receipts->addWidget(Option5(i));
    }
    receiptGroup = groupOf(this, Option5);
    Option5(2)->setChecked(true);
    Combo6 = new QComboBox(Picture8);
    Text10 = box(Picture8, false);
    Command33 = new QPushButton("…", Picture8);
    Command33->setFixedWidth(24);
    receipts->addWidget(new QLabel("票据簿", Picture8));
    receipts->addWidget(Combo6, 1);
    receipts->addWidget(new QLabel("票据", Picture8));
    receipts->addWidget(Text10);
    receipts->addWidget(Command33);
    g->addLayout(receipts, 9, 0, 1, 5);
    Text11 = box(Picture8, false);
    auto* payer = new QHBoxLayout;
    payer->addWidget(new QLabel("定额发票号码", Picture8));
    payer->addWidget(Text2(8));
    payer->addWidget(new QLabel("付款人信息", Picture8));
    payer->addWidget(Text11, 1);
    g->addLayout(payer, 10, 0, 1, 5);
    Combo1 = new QComboBox(Picture8);
    // Editable, so that a closer who is not in the loaded list can be entered, and so that a name
    // can be put there by text even when no entry matches it.
    Combo1->setEditable(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel("【如需多张定额票据请用“|”分隔】", Picture8));
    bottom->addStretch();
    bottom->addWidget(new QLabel("销单人", Picture8));
    bottom->addWidget(Combo1);
    Command3 = new QPushButton("确定", Picture8);
    Command27 = new QPushButton("关闭", Picture8);
    bottom->addWidget(Command3);
    bottom->addWidget(Command27);
    g->addLayout(bottom, 11, 0, 1, 5);
    // The same five fields that Check1_Click disables while payment is not confirmed, so the panel
    // starts in the state that handler would leave.
    for (QWidget* w : {static_cast<QWidget*>(Combo6), static_cast<QWidget*>(Text10), static_cast<QWidget*>(Command33),
                       static_cast<QWidget*>(Text2(8)), static_cast<QWidget*>(Text11)})
        w->setEnabled(false);
    List2 = new QListWidget(Picture8);
    List2->hide();
    // Each box holds at most what its column takes.
    const QString order = QStringLiteral("PG派工单");
    limitToColumn(Text2(5), order, "未完成原因");
    limitToColumn(Text2(6), order, "签字人");
    limitToColumn(Text2(8), order, "发票号码");
    limitToColumn(Text2(9), order, "维修单位");
    limitToColumn(Text2m(7), order, "建议");
    limitToColumn(Text11, "票据", "付款人");
    // One picker serves both time boxes. The number passed to openUnder comes back as target and
    // is used as the index in Text2: 0 for arrival, 1 for completion.
    Picture4 = new DateTimePicker(this);
    Picture4->hide();

    connect(Picture4, &DateTimePicker::accepted, this, [this](int target, const QString& value) {
        // A picked time replaces a stored one that was no real date.
        Text2(target)->setText(value);
        Text2(target)->setToolTip(QString());
        Text2(target)->setFocus();
    });
    connect(Command9, &QPushButton::clicked, this, [this] { Picture4->openUnder(Command9, 0, Text2(0)->text()); });
    connect(Command10, &QPushButton::clicked, this, [this] { Picture4->openUnder(Command10, 1, Text2(1)->text()); });
    // The picker button of a time box shows while that box has the focus.
    // Compared by address only: the lambda may run while the window's children are deleted.
    const QWidget *arrival = Text2(0), *completion = Text2(1), *materials = Text2m(4), *staffBox = Combo2;
    // Command9 is the context object, so the connection ends when that button is deleted. The
    // buttons are put away only when the materials or staff box gets the focus, not whenever a
    // time box loses it; otherwise pressing a picker button could hide it before its click
    // arrives.
    connect(qApp, &QApplication::focusChanged, Command9, [=, this](QWidget*, QWidget* now) {
        if (now == arrival || now == completion) {
            Command9->setVisible(now == arrival);
            Command10->setVisible(now == completion);
        } else if (now == materials || now == staffBox) {
            Command9->hide();
            Command10->hide();
        }
    });
    // These connections use clicked and activated, which report the user's actions only.
    // showRecord and loadLookups can therefore set the widgets without starting the rules between
    // them, and they call a handler themselves where its effect is wanted.
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Check4, &QCheckBox::clicked, this, [this] { Check4_Click(); });
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    for (int i = 0; i < 4; ++i)
        connect(Option1(i), &QRadioButton::clicked, this, [this] { Option1_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(Option5(i), &QRadioButton::clicked, this, [this] { Option5_Click(); });
    connect(Combo6, &QComboBox::activated, this, [this] { Combo6_Click(); });
    connect(Command33, &QPushButton::clicked, this, [this] { toggleDropDown(List2, Text10, Picture8, true); });
    connect(List2, &QListWidget::itemClicked, this, [this] { List2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { UpdateData(); });
    connect(Command27, &QPushButton::clicked, this, [this] { Picture8->hide(); });
}

void frm报修销单::buildLabourPanel()
{
    Picture3 = panelFrame(this, "人工费清单");
    auto* v = static_cast<QVBoxLayout*>(Picture3->layout());
    MSFlexGrid2 = new FlexGrid(Picture3);
    // The headings, the column constants and the cells array in fillLabour have to keep the same
    // order. The last heading is empty and hides the id of the stored line.
    setupGrid(MSFlexGrid2, {"序", "项目代号", "维修项目    ", "维修工时", "工时单价", "数量", "人工费", "备注        ", ""});
    MSFlexGrid2->setMinimumSize(720, 220);
    v->addWidget(MSFlexGrid2, 1);
    Text8 = box(Picture3);
    Command1 = new QPushButton(kAdd, Picture3);
    Command19 = new QPushButton("确定", Picture3);
    Command2 = new QPushButton("删除", Picture3);
    Command4 = new QPushButton("关闭", Picture3);
    v->addLayout(totalRow("合计：", Text8, {Command1, Command19, Command2, Command4}));
    Text5 = new QLineEdit(Picture3);
    Text5->hide();
    // Created in the panel, but MSFlexGrid2_Click moves it into the grid's viewport when it is
    // first needed.
    Command15 = new QPushButton("…", Picture3);
    Command15->setFixedWidth(24);
    Command15->hide();
    Picture7 = treeBox(Picture3, "维修项目", TreeView2, Command24, "选择", Command25, {300, 320});

    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { MSFlexGrid2_Click(); });
    const QString incomplete = QStringLiteral("请完整输入工时、工时单价及数量");
    // The columns listed can be edited in place. The code and the charge are left out: the code
    // comes from the picker in Command24_Click, and the charge is worked out by labourCharge.
    m_labourKit = new GridEditKit(MSFlexGrid2, {{LItem, CellKind::Text, "请输入维修项目"},
                                                {LQuantity, CellKind::Number, incomplete},
                                                {LPrice, CellKind::Number, incomplete},
                                                {LHours, CellKind::Number, incomplete},
                                                {LRemark, CellKind::Text}});
    m_labourKit->setTextEditor(Text5);
    // Hours, price and quantity take number keys only, as every number box does.
    new NumericKeyGuard(Text5, [this] { return m_labourKit->editingKind() == CellKind::Number; });
    // Enter arrives with the row and column of the cell edited. Text5_KeyPress reads the value
    // from the grid and not from Text5, so the text has to be in the cell by the time this signal
    // comes.
    connect(m_labourKit->textEditor(), &GridCellEditor::returnPressed, this, [this](int r, int c) { Text5_KeyPress(r, c); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Picture3->hide(); });
    connect(Command15, &QPushButton::clicked, this, [this] {
        // The button opens up again only when an item is clicked, so a node left over from an
        // earlier use cannot be taken by mistake.
        Command24->setEnabled(false);
        showTreeBox(Picture7, MSFlexGrid2, true);
    });
    connect(TreeView2, &TreeView::NodeClick, this, [this](QTreeWidgetItem* node) {
        // loadLookups gives repair items a key with 'S' and their categories one with 'L', so a
        // category cannot be taken. In the material trees the letter 'S' stands for a category
        // instead.
        Command24->setEnabled(TreeView::key(node).startsWith('S'));
    });
    connect(Command24, &QPushButton::clicked, this, [this] { Command24_Click(); });
    connect(Command25, &QPushButton::clicked, this, [this] { Picture7->hide(); });
}

void frm报修销单::buildMaterialPanel()
{
    Picture5 = panelFrame(this, "材料消耗清单");
    auto* v = static_cast<QVBoxLayout*>(Picture5->layout());
    auto* choices = new QHBoxLayout;
    Combo5 = new QComboBox(Picture5);
    Combo3 = new QComboBox(Picture5);
    choices->addWidget(new QLabel("材料用途", Picture5));
    choices->addWidget(Combo5, 1);
    choices->addWidget(new QLabel("材料成本对应科目", Picture5));
    choices->addWidget(Combo3, 1);
    v->addLayout(choices);
    MSFlexGrid3 = new FlexGrid(Picture5);
    // Thirteen columns in the order of the cells array in fillMaterials. The last two have no
    // heading and so no width: they hold the price ratio of the line and its stored id. Stock and
    // ratio are working values that Command17_Click does not save.
    setupGrid(MSFlexGrid3, {"序", "材料编号", "材料名称    ", "规格型号  ", "材料来源", "仓库        ", "单价", "代购单价",
                            "数量", "金额", "库存情况", "", ""});
    MSFlexGrid3->setMinimumSize(860, 240);
    v->addWidget(MSFlexGrid3, 1);
    Text7 = box(Picture5);
    Command5 = new QPushButton(kAdd, Picture5);
    Command17 = new QPushButton("确定", Picture5);
    Command11 = new QPushButton("删除", Picture5);
    Command12 = new QPushButton("关闭", Picture5);
    v->addLayout(totalRow("材料费合计", Text7, {Command5, Command17, Command11, Command12}));
    Text6 = new QLineEdit(Picture5);
    Text6->hide();
    List1 = new QListWidget(Picture5);
    List1->addItems({kFromStock, kBought, kOwn});
    List1->hide();
    Combo4 = new QComboBox(Picture5);
    Combo4->hide();
    Command23 = new QPushButton("▼", Picture5);
    Command16 = new QPushButton("…", Picture5);
    for (QPushButton* b : {Command23, Command16}) {
        b->setFixedWidth(24);
        b->hide();
    }
    Picture6 = treeBox(Picture5, "库存材料", TreeView1, Command20, "选择确定", Command21, {320, 340});

    connect(MSFlexGrid3, &FlexGrid::Click, this, [this] { MSFlexGrid3_Click(); });
    // Source and warehouse are missing from the typed columns because they are chosen from List1
    // and Combo4. The amount is missing too, since materialAmount works it out.
    m_materialKit = new GridEditKit(MSFlexGrid3, {{MCode, CellKind::Text},
                                                  {MName, CellKind::Text},
                                                  {MSpec, CellKind::Text},
                                                  {MPrice, CellKind::Number},
                                                  {MBuyPrice, CellKind::Number},
                                                  {MQuantity, CellKind::Number}});
    m_materialKit->setTextEditor(Text6);
    new NumericKeyGuard(Text6, [this] { return m_materialKit->editingKind() == CellKind::Number; });
    connect(m_materialKit->textEditor(), &GridCellEditor::returnPressed, this, [this](int r, int c) { Text6_KeyPress(r, c); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Picture5->hide(); });
    connect(Command16, &QPushButton::clicked, this, [this] { showTreeBox(Picture6, MSFlexGrid3, !Picture6->isVisible()); });
    connect(TreeView1, &TreeView::NodeClick, this, [this](QTreeWidgetItem* node) {
        // Here 'C' marks a material and 'S' a category, as 材料列表 builds the keys; only a material
        // can be taken into a line.
        Command20->setEnabled(TreeView::key(node).startsWith('C'));
    });
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    connect(Command21, &QPushButton::clicked, this, [this] { Picture6->hide(); });
    connect(Command23, &QPushButton::clicked, this, [this] {
        // The row is found again from the line remembered when the button was shown, since rows
        // can move between that click and this press. Without such a line the list stays closed.
        const int r = rowOfLine(MSFlexGrid3, MId, m_materialKit, m_pickFor.source);
        if (r < 1)
            return;
        const QRect cell = MSFlexGrid3->cellRect(r, MSource);
        // cellRect is measured in the grid's viewport while List1 is a child of the panel, so the
        // corner has to be mapped. It is the bottom left one, which puts the list right under its
        // cell.
        const QPoint at = MSFlexGrid3->viewport()->mapTo(Picture5, cell.bottomLeft());
        List1->setGeometry(at.x(), at.y(), std::max(cell.width(), 100), 70);
        List1->setVisible(!List1->isVisible());
        List1->raise();
    });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(Combo4, &QComboBox::activated, this, [this] { Combo4_Click(); });
    connect(Combo5, &QComboBox::activated, this, [this] { Combo5_Click(); });
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
}

void frm报修销单::buildRequestPanel()
{
    Picture9 = panelFrame(this, "材料请购");
    auto* v = static_cast<QVBoxLayout*>(Picture9->layout());
    auto* top = new QHBoxLayout;
    Combo7 = new QComboBox(Picture9);
    Combo7->setMinimumWidth(220);
    top->addWidget(new QLabel("请购单列表", Picture9));
    top->addWidget(Combo7);
    top->addStretch();
    Command35 = new QPushButton("新请购单", Picture9);
    Command29 = new QPushButton("确定", Picture9);
    Command36 = new QPushButton("提交", Picture9);
    Command28 = new QPushButton("打印", Picture9);
    Command37 = new QPushButton("删除", Picture9);
    Command32 = new QPushButton("关闭", Picture9);
    for (QPushButton* b : {Command35, Command29, Command36, Command28, Command37, Command32})
        top->addWidget(b);
    v->addLayout(top);

    auto* head = new QGridLayout;
    Text12 = box(Picture9, false);
    Command38 = new QPushButton("▼", Picture9);
    Command38->setFixedWidth(24);
    auto* warehouse = new QHBoxLayout;
    warehouse->setSpacing(0);
    warehouse->addWidget(Text12);
    warehouse->addWidget(Command38);
    Text13 = new QPlainTextEdit(Picture9);
    Text13->setTabChangesFocus(true);
    Text13->setMaximumHeight(54);
    Check5.set(0, new QCheckBox("请购物品只属于本维修任务单", Picture9));
    Check5.set(1, new QCheckBox("自行采购", Picture9));
    head->addWidget(new QLabel("对应仓库", Picture9), 0, 0);
    head->addLayout(warehouse, 0, 1);
    head->addWidget(Check5(0), 0, 2);
    head->addWidget(Check5(1), 0, 3);
    head->addWidget(new QLabel("【材料用途为：工程维修】", Picture9), 0, 4);
    head->addWidget(new QLabel("请购原因", Picture9), 1, 0, Qt::AlignTop);
    head->addWidget(Text13, 1, 1, 1, 4);
    head->setColumnStretch(1, 1);
    v->addLayout(head);

    v->addWidget(new QLabel("材料请购清单", Picture9));
    MSFlexGrid4 = new FlexGrid(Picture9);
    setupGrid(MSFlexGrid4, {"序", "编号          ", "名称        ", "规格型号  ", "计量单位", "单价", "数量", "金额", "供应商    ",
                            "备注        ", ""});
    // One entry per column, sized by RCount. A new column needs an entry here, in the headings
    // above and in the cells array of Command43_Click, all at the same place.
    const int alignments[RCount] = {4, 1, 1, 1, 4, 7, 7, 7, 1, 1, 1};
    for (int c = 0; c < RCount; ++c)
        MSFlexGrid4->setColAlignment(c, alignments[c]);
    // Until the first new request: the heading and one empty line.
    MSFlexGrid4->setRows(2);
    MSFlexGrid4->setMinimumSize(820, 230);
    v->addWidget(MSFlexGrid4, 1);
    auto* items = new QHBoxLayout;
    items->addWidget(new QLabel("材料请购在物资管理系统中办理，本窗口不保存请购单。", Picture9));
    items->addStretch();
    Command30 = new QPushButton("添加物品", Picture9);
    Command42 = new QPushButton("修改物品", Picture9);
    Command31 = new QPushButton("删除物品", Picture9);
    for (QPushButton* b : {Command30, Command42, Command31})
        items->addWidget(b);
    v->addLayout(items);
    List3 = new QListWidget(Picture9);
    List3->hide();
    // Both boxes are created as children of Picture9, so they float inside the request panel and
    // disappear with it when it is closed.
    buildItemEntry();
    buildNewMaterialDialog();

    connect(Command35, &QPushButton::clicked, this, [this] { Command35_Click(); });
    connect(Command32, &QPushButton::clicked, this, [this] { Picture9->hide(); });
    connect(Command38, &QPushButton::clicked, this, [this] { toggleDropDown(List3, Text12, Picture9, true); });
    connect(List3, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        Text12->setText(item->text());
        List3->hide();
    });
    connect(Command30, &QPushButton::clicked, this, [this] { Command30_Click(); });
}

void frm报修销单::buildItemEntry()
{
    Picture12 = panelFrame(Picture9, "物资信息");
    auto* g = new QGridLayout;
    static_cast<QVBoxLayout*>(Picture12->layout())->addLayout(g);
    // The specification, index 1, is locked because fillEntry writes it together with the name of
    // the material chosen. Index 6, the remark, needs several lines and is the separate Text14_6.
    for (int i = 0; i <= 5; ++i)
        Text14.set(i, box(Picture12, i == 1 || i == 5));
    Text14(3)->setAlignment(Qt::AlignRight);
    Text14(4)->setAlignment(Qt::AlignRight);
    Text14_6 = new QPlainTextEdit(Picture12);
    Text14_6->setTabChangesFocus(true);
    Text14_6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text14_6->setFixedHeight(60);
    Command41 = new QPushButton("…", Picture12);
    Command41->setFixedWidth(24);
    auto* name = new QHBoxLayout;
    name->setSpacing(0);
    name->addWidget(Text14(0));
    name->addWidget(Command41);
    const char* labels[] = {"物资名称", "型号规格", "计量单位", "单价", "数量", "供应商", "备注"};
    for (int i = 0; i < 7; ++i)
        g->addWidget(new QLabel(QString::fromUtf8(labels[i]), Picture12), i, 0, i == 6 ? Qt::AlignTop : Qt::Alignment());
    g->addLayout(name, 0, 1);
    for (int i = 1; i <= 5; ++i)
        g->addWidget(Text14(i), i, 1);
    g->addWidget(Text14_6, 6, 1);
    Command44 = new QPushButton("新物品", Picture12);
    Command43 = new QPushButton("确定", Picture12);
    Command46 = new QPushButton("关闭", Picture12);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command44);
    buttons->addStretch();
    buttons->addWidget(Command43);
    buttons->addWidget(Command46);
    static_cast<QVBoxLayout*>(Picture12->layout())->addLayout(buttons);
    Picture12->setFixedWidth(380);
    Picture12->adjustSize();
    List4 = new QListWidget(Picture12);
    List4->hide();
    TreeView3 = new TreeView(Picture12);
    TreeView3->setHeaderHidden(true);
    TreeView3->hide();

    // textChanged also fires when code sets the text. fillEntry therefore raises m_request.filling
    // before it writes the name; without that flag each pick would open the suggestion list again.
    connect(Text14(0), &QLineEdit::textChanged, this, [this] { Text14_Change(); });
    connect(List4, &QListWidget::itemClicked, this, [this] { List4_Click(); });
    connect(Command41, &QPushButton::clicked, this, [this] { toggleDropDown(TreeView3, Text14(0), Picture12, false); });
    connect(TreeView3, &TreeView::NodeClick, this, [this](QTreeWidgetItem* node) { TreeView3_NodeClick(node); });
    connect(Command44, &QPushButton::clicked, this, [this] {
        // Centred on Picture9, its parent. The std::max keeps the dialog's left and top edge
        // inside when the panel is smaller than the dialog.
        Picture11->move(std::max(0, (Picture9->width() - Picture11->width()) / 2), std::max(0, (Picture9->height() - Picture11->height()) / 2));
        Picture11->show();
        Picture11->raise();
    });
    connect(Command43, &QPushButton::clicked, this, [this] { Command43_Click(); });
    connect(Command46, &QPushButton::clicked, this, [this] { Picture12->hide(); });
}

void frm报修销单::buildNewMaterialDialog()
{
    // A child of Picture9 and not of the item entry that opens it, so it can be centred over the
    // whole request panel and is not cut off at the edges of Picture12.
    Picture11 = panelFrame(Picture9, "请输入新物品信息");
    auto* g = new QGridLayout;
    auto* v = static_cast<QVBoxLayout*>(Picture11->layout());
    v->addLayout(g);
    const char* labels[] = {"物资名称", "型号规格", "计量单位"};
    // The three indexes (name, specification, unit) are the order in which Command40_Click checks
    // the boxes and picks its messages.
    for (int i = 0; i < 3; ++i) {
        Text15.set(i, box(Picture11, false));
        g->addWidget(new QLabel(QString::fromUtf8(labels[i]), Picture11), i, 0);
        g->addWidget(Text15(i), i, 1);
    }
    limitToColumn(Text15(0), "KC材料设置", "材料名称");
    limitToColumn(Text15(1), "KC材料设置", "规格型号");
    limitToColumn(Text15(2), "KC材料设置", "计量单位");
    v->addWidget(new QLabel("【注】新物品信息确定后，将会生成一个临时编号，正式", Picture11));
    v->addWidget(new QLabel("编号由物资管理人员确定。", Picture11));
    Command40 = new QPushButton("确定", Picture11);
    Command39 = new QPushButton("取消", Picture11);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command40);
    buttons->addWidget(Command39);
    v->addLayout(buttons);
    Picture11->adjustSize();

    connect(Command40, &QPushButton::clicked, this, [this] { Command40_Click(); });
    connect(Command39, &QPushButton::clicked, this, [this] { Picture11->hide(); });
}

// A list or tree that drops down under (or pops up above) its box, in front; a second press
// of its button puts it away.
void frm报修销单::toggleDropDown(QWidget* list, QWidget* box, QWidget* panel, bool above)
{
    if (list->isVisible()) {
        list->hide();
        return;
    }
    // The position is worked out in the panel's coordinates, so panel has to be the parent of list
    // and an ancestor of box.
    const QPoint at = box->mapTo(panel, QPoint(0, 0));
    // Upwards the list takes 160 at most, and no more than the room above the box. Downwards it
    // takes what is left below, between 80 and 220: in a panel 300 high, a box 24 high at y = 40
    // leaves 300 - 40 - 24 - 4 = 232, which is cut to 220.
    const int height = above ? std::min(160, at.y()) : std::min(220, std::max(80, panel->height() - at.y() - box->height() - 4));
    // The extra 24 is the fixed width of the small button beside the box, so the list spans both.
    list->setGeometry(at.x(), above ? at.y() - height : at.y() + box->height(), box->width() + 24, height);
    list->show();
    list->raise();
}

void frm报修销单::showPanel(QFrame* panel)
{
    // The panel first takes its natural size, is then cut to the window and centred. In a window
    // 1000 wide, a panel of 900 goes to x = 50, while one of 1200 is cut to 1000 and starts at 0.
    panel->adjustSize();
    panel->resize(std::min(panel->width(), width()), std::min(panel->height(), height()));
    panel->move(std::max(0, (width() - panel->width()) / 2), std::max(0, (height() - panel->height()) / 2));
    panel->show();
    panel->raise();
}

void frm报修销单::hidePanels()
{
    // Called when another order is clicked, so that no panel stays open with lines or a record of
    // the order shown before.
    for (QFrame* p : {Picture8, Picture3, Picture5, Picture9})
        p->hide();
}

void frm报修销单::updateActions()
{
    // An id of 0 means that no order is shown. The buttons do not follow m_shown or m_request by
    // themselves, so this has to be called after each change of either.
    const bool shown = m_shown.id != 0;
    for (QPushButton* b : {Command13, Command14, Command22, Command26})
        b->setEnabled(shown);
    // Requests are not stored here: what would store, submit, print or delete one, or change
    // a line of it, is never offered.
    for (QPushButton* b : {Command29, Command36, Command28, Command37, Command42, Command31})
        b->setEnabled(false);
    // Items and a warehouse belong to a request, so these two open up only after Command35_Click
    // has started one.
    Command30->setEnabled(m_request.started);
    Command38->setVisible(m_request.started);
}

void frm报修销单::Form_Load()
{
    // While this is set, Combo5_Click fills the account list without going on to store an account.
    // It is reset after the catch, so a load that failed part way clears it as well.
    m_loading = true;
    try {
        // The lookups come first because the list shows repairmen by name and repairmanText takes
        // the names from m_staff, which is loaded here.
        loadLookups();
        FillGrid1();
    } catch (const DbError& e) {
        reportDbError(e);
    }
    m_loading = false;
    Form_Activate();
}

void frm报修销单::Form_Activate()
{
    try {
        m_pushUrl = Closing::pushAddress(gConn);
    } catch (const DbError&) {
        // The push then has no address; the closing itself does not need it.
    }
}

bool frm报修销单::event(QEvent* e)
{
    // Form_Activate reads the push address anew each time the window becomes active, so a changed
    // address is picked up without reopening the window.
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return Form::event(e);
}

void frm报修销单::loadLookups()
{
    const QDate today = Clock::today();
    m_labourPrice = Closing::labourPrice(gConn, gDeptCode, today);
    m_staff = Closing::repairStaff(gConn, gDeptCode);
    Combo2->clear();
    // The contractor goes in ahead of the staff, which fixes it at index 0 with staff from 1 on.
    // Combo2_Click, showRecord, repairRecord, UpdateData and push rely on this.
    Combo2->addItem(kContractor);
    for (const Closing::Choice& c : m_staff)
        Combo2->addItem(c.text());
    // Filling an empty combo box selects its first entry, which here would name the contractor
    // unasked. With -1 nobody is chosen, and checkEntries insists on a choice.
    Combo2->setCurrentIndex(-1);

    // The order matters: 材料列表 builds its nodes from m_materials, which 读入材料 has just read.
    读入材料();
    材料列表();
    Command20->setEnabled(false);

    Combo4->clear();
    List3->clear();
    for (const Closing::Choice& w : Closing::warehouses(gConn, gDeptCode)) {
        // The same warehouses go into the list for material lines and into the one for requests.
        // The entry's full text is what lands in the warehouse cell, and Stock::warehouseCode
        // later takes the code from it.
        Combo4->addItem(w.text());
        List3->addItem(w.text());
    }

    TreeView2->clearNodes();
    for (const Closing::ItemCategory& cat : Closing::repairItems(gConn, today)) {
        // A category node has to exist before its items are hung under it. The node text is "code
        // name", and Command24_Click splits it again at the first blank, so a code must not
        // contain one.
        TreeView2->addNode({}, "L" + cat.code, cat.code + " " + cat.name);
        for (const Closing::RepairItem& i : cat.items) {
            QTreeWidgetItem* n = TreeView2->addNode("L" + cat.code, "S" + i.code, i.code + " " + i.name);
            // The planned hours travel with the node as its tag; Command24_Click writes them into
            // the hours cell when the item is taken.
            TreeView::setTag(n, i.hours);
        }
    }

    // The closer's name is kept over the refill: clear() drops it, and adding entries to an
    // emptied combo box selects the first of them.
    const QString closer = Combo1->currentText();
    Combo1->clear();
    Combo1->addItems(Closing::closers(gConn, gDeptCode));
    Combo1->setCurrentText(closer);

    Combo5->clear();
    // Index 0 stands for no use at all, so real uses start at 1. Combo5_Click and UpdateData both
    // treat 0 and -1 as none.
    Combo5->addItem("系统未设置用途");
    for (const Closing::Choice& u : Closing::uses(gConn))
        Combo5->addItem(u.text());
    // Has to be read before Combo5_Click runs below, because that handler fills the account list
    // from it.
    m_useAccounts = Closing::useAccounts(gConn);
    if (Combo5->count() > 1) {
        // setCurrentIndex emits no activated signal, so the handler is called explicitly to bring
        // the account list in line with the use selected.
        Combo5->setCurrentIndex(1);
        Combo5_Click();
    } else {
        Combo3->clear();
        Combo3->addItem("无对应科目");
    }

    m_charge = Closing::repairFeeItem(gConn);
    // A tick for payment received does not outlive a load that finds no charge item. setChecked
    // emits no clicked signal, so Check1_Click is called to lock the receipt fields as well.
    if (!m_charge.isSet() && Check1->isChecked()) {
        Check1->setChecked(false);
        Check1_Click();
    }
    Combo6->clear();
    for (const Closing::Choice& b : Closing::receiptBooks(gConn, gDeptCode))
        Combo6->addItem(b.text());
    Combo6->setCurrentIndex(-1);
    Command9->hide();
    Command10->hide();
}

void frm报修销单::setupWorkList()
{
    using Order = Closing::OrderRow;
    constexpr int L = flexAlignLeftCenter;
    constexpr int G = flexAlignGeneral;
    constexpr ColumnFit W = ColumnFit::Widen;
    // Takes a plain function pointer, so only lambdas without captures fit. The columns made with
    // it carry values of the order that are kept in the grid but not displayed.
    auto hidden = [](QString (*text)(const Order&)) { return ListColumn<Order>{.text = text, .align = G, .hidden = true}; };
    // The blanks after a header set the column's first width; columns widen to their texts.
    const RowGrid<Order>::Columns columns = {
        {.header = "序", .align = L, .fit = W},
        {.header = "任务单编号", .text = [](const Order& o) { return o.number; }, .align = G, .fit = W},
        {.header = "报修来源", .text = [](const Order& o) { return o.source; }, .align = L, .blanks = 2, .fit = W},
        {.header = "报修人", .text = [](const Order& o) { return o.requester; }, .align = L, .blanks = 3, .fit = W},
        {.header = "地址", .text = [](const Order& o) { return o.address; }, .align = L, .blanks = 23, .fit = W},
        {.header = "联系电话", .text = [](const Order& o) { return o.phone; }, .align = L, .blanks = 10, .fit = W},
        {.header = "报修时间", .text = [](const Order& o) { return listTime(o.reported); }, .align = L, .blanks = 12, .fit = W},
        {.header = "报修内容", .text = [](const Order& o) { return o.content; }, .align = L, .blanks = 16, .fit = W},
        {.header = "报修部位", .text = [](const Order& o) { return o.place; }, .align = L, .blanks = 3, .fit = W},
        {.header = "预约时间", .text = [](const Order& o) { return listTime(o.appointment); }, .align = L, .blanks = 14, .fit = W},
        {.header = "接待", .text = [](const Order& o) { return o.receptionist; }, .align = L, .blanks = 4, .fit = W},
        {.header = "派工时间", .text = [](const Order& o) { return widgets::defaultDateTimeText(o.dispatched); }, .align = L,
         .blanks = 9, .fit = W},
        {.header = "维修人", .text = [this](const Order& o) { return repairmanText(o.repairman); }, .align = L, .blanks = 11, .fit = W},
        {.header = "完成", .text = [](const Order& o) { return o.done ? QStringLiteral("是") : QStringLiteral("否"); }, .align = L,
         .fit = W},
        {.header = "销单时间", .text = [](const Order& o) { return widgets::defaultDateTimeText(o.closedOn); }, .align = L,
         .blanks = 11, .fit = W},
        {.header = "回访时间", .text = [](const Order& o) { return listTime(o.visited); }, .align = L, .blanks = 10, .fit = W},
        {.text = [](const Order& o) { return o.office; }, .align = G},
        hidden([](const Order& o) { return o.dispatcher; }),
        hidden([](const Order& o) { return o.warranty ? QStringLiteral("1") : QStringLiteral("0"); }),
        hidden([](const Order& o) { return o.account; }),
        hidden([](const Order& o) { return o.owner; }),
        hidden([](const Order& o) { return o.customer; }),
        hidden([](const Order& o) { return o.platformNumber; }),
        hidden([](const Order& o) { return QString::number(o.id); }),
    };
    // The numbers are positions in the column list above: 6 reported, 9 appointment, 11
    // dispatched, 14 closed, 15 visited, each with the name of its stored field. A column inserted
    // before one of them means renumbering here.
    m_list = StoredTimeGrid<Order>(MSFlexGrid1, columns,
                                   {{6, "报修时间"}, {9, "预约时间"}, {11, "派工日期"}, {14, "销单日期"}, {15, "回访时间"}},
                                   {.headerAlign = flexAlignCenterCenter});
}

QString frm报修销单::repairmanText(const QString& code) const
{
    // A contractor gives an empty cell. A code that none of the loaded staff has is shown as it
    // stands, so the cell still tells who was entered.
    if (code.isEmpty() || code == kContractor)
        return {};
    for (const Closing::Choice& c : m_staff)
        if (c.code == code)
            return c.text();
    return code;
}

void frm报修销单::FillGrid1()
{
    m_list.fill(Closing::openOrders(gConn, gDeptCode));
    // The last order stays the current line.
    if (m_list.lineCount() > 0)
        MSFlexGrid1->setRow(m_list.lineCount());
}

void frm报修销单::MSFlexGrid1_Click()
{
    // All that belongs to the previous order goes before the new one is read: its panels, m_shown
    // and the lines remembered for the pickers. If the current row holds no order, the method
    // stops below with the order buttons disabled.
    hidePanels();
    m_shown = {};
    m_pickFor = {};
    updateActions();
    const Closing::OrderRow* line = m_list.rowAt(MSFlexGrid1->Row());
    if (!line)
        return;
    const Closing::OrderRow& o = *line;
    m_shown.id = o.id;
    // A copy and not a pointer into m_list, because the list row can be updated by Combo3_Click or
    // removed after a closing while this order is still in use.
    m_shown.row = o;
    Option2(o.source == "业户报修" ? 0 : 1)->setChecked(true);
    Text1(0)->setText(listTime(o.reported));
    Text1(1)->setText(o.requester);
    Text1(2)->setText(o.address);
    Text1(3)->setText(o.phone);
    Text1_4->setPlainText(o.content);
    Text1(5)->setText(listTime(o.appointment));
    // A stored time that is no real date shows empty, the stored text on hover.
    Text1(0)->setToolTip(impossibleTimeTip(o.impossibleTimes, "报修时间", "报修时间"));
    Text1(5)->setToolTip(impossibleTimeTip(o.impossibleTimes, "预约时间", "预约时间"));
    Text1(6)->setText(o.number);
    Text1(7)->setText(o.receptionist);
    Text1(8)->setText(o.dispatcher);
    // A place other than these two, the empty one included, has no option; it is shown as text in
    // Text1(9), and both options are hidden.
    const bool known = o.place == "自用部位" || o.place == "公共部位";
    // Needed for a place without an option: the exclusive group would otherwise keep the choice of
    // the order shown before.
    clearChoice(placeGroup);
    if (known)
        Option3(o.place == "自用部位" ? 0 : 1)->setChecked(true);
    Option3(0)->setVisible(known);
    Option3(1)->setVisible(known);
    Text1(9)->setVisible(!known);
    Text1(9)->setText(known ? QString() : o.place);
    Combo1->setCurrentText(gUserName);

    // The account shown for this order; nothing is written while positioning.
    m_shown.loadingAccount = true;
    // Starting from no choice, an account that is not among those of the current use leaves the
    // box empty and does not show the previous order's account. An order without an account gets
    // entry 0, the text for none.
    Combo3->setCurrentIndex(-1);
    if (o.account.isEmpty()) {
        Combo3->setCurrentIndex(0);
    } else {
        for (int i = 1; i < Combo3->count(); ++i)
            if (codeOf(Combo3->itemText(i)) == o.account) {
                Combo3->setCurrentIndex(i);
                break;
            }
    }
    m_shown.loadingAccount = false;

    // The receipt choices and the unfinished tick belong to the order shown.
    Check2->setChecked(false);
    Text10->clear();
    List2->hide();
    Text11->clear();
    Text2(8)->clear();
    try {
        // The prices depend on the order's office, so they are read again for each order;
        // List1_Click looks them up when a source is chosen.
        m_prices = Closing::prices(gConn, o.office, Clock::today());
        // Both fills end in setTotals. During the first one the labour grid still has the lines of
        // the previous order, so the totals are right only after fillLabour has run as well.
        fillMaterials();
        fillLabour();
    } catch (const DbError& e) {
        reportDbError(e);
    }
    updateActions();
}

// ---- closing panel ----

void frm报修销单::showRecord()
{
    std::optional<Closing::Record> rec;
    try {
        rec = Closing::loadRecord(gConn, m_shown.id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // No record for this id: the boxes stay as they are and nothing is told.
    if (!rec)
        return;
    const Closing::Record& r = *rec;
    Text2(0)->setText(listTime(r.start));
    Text2(1)->setText(listTime(r.finish));
    Text2(0)->setToolTip(impossibleTimeTip(r.impossibleTimes, "到达时间", "维修开始时间"));
    Text2(1)->setToolTip(impossibleTimeTip(r.impossibleTimes, "完成时间", "维修结束时间"));
    Text2m(2)->setPlainText(r.fault);
    Text2m(3)->setPlainText(r.repair);
    Text2m(4)->setPlainText(r.materials);
    Text2(5)->setText(r.unfinishedReason);
    Text2(6)->setText(r.signer);
    Text2m(7)->setPlainText(r.advice);
    Text2(8)->setText(r.fixedReceipts);
    Check1->setChecked(r.received);
    Check4->setChecked(r.signedByRequester);
    Combo2->setCurrentIndex(-1);
    Text2(9)->clear();
    if (r.repairman == kContractor) {
        Combo2->setCurrentIndex(0);
        Text2(9)->setText(r.contractor);
    } else if (!r.repairman.isEmpty()) {
        // Staff are matched by code, from index 1 because 0 is the contractor. A stored repairman
        // who is not in the list leaves the box without a choice, and one must be made before the
        // next save.
        for (int i = 1; i < Combo2->count(); ++i)
            if (codeOf(Combo2->itemText(i)) == r.repairman) {
                Combo2->setCurrentIndex(i);
                break;
            }
    }
    // Changing the index from code does not emit activated, so the contractor's name box is shown
    // or hidden by calling the handler.
    Combo2_Click();
    clearChoice(ratingGroup);
    clearChoice(fundGroup);
    for (int i = 0; i < 4; ++i)
        if (Option4(i)->text() == r.rating)
            Option4(i)->setChecked(true);
    // Paid service is offered for the requester's own part, or when no place is stored. The
    // warranty rule further down can close it again and so has to come later.
    Option1(0)->setEnabled(r.place.isEmpty() || r.place == "自用部位");
    if (r.paid) {
        Option1(0)->setChecked(true);
    } else {
        // Index 0 is left out because paid service is recognised by the paid flag and not by the
        // stored text of the fund source.
        for (int i = 1; i < 4; ++i)
            if (Option1(i)->text() == r.fundSource)
                Option1(i)->setChecked(true);
    }
    Check3->setChecked(false);
    // Warranty rules out paid service: the option is disabled and its tick taken back, while
    // another fund source stays chosen.
    if (r.warranty) {
        Option1(0)->setEnabled(false);
        untick(fundGroup, Option1(0));
        Check3->setChecked(true);
    }
    // Runs after fund source and warranty are settled, because payment can be confirmed for paid
    // service only. In the other cases the stored tick for money received is taken back.
    if (!Option1(0)->isChecked()) {
        Check1->setChecked(false);
        Check1->setEnabled(false);
    } else {
        Check1->setEnabled(true);
    }
    // Brings the receipt fields in line with the tick. It also sets the payer: address and
    // requester when ticked, empty when not.
    Check1_Click();
    // Stored amounts replace those that setTotals took from the lines. Where the record has none,
    // the box keeps its current figure.
    if (r.labour)
        Text9(0)->setText(vb::FormatNumber(*r.labour, "0.00"));
    if (r.material)
        Text9(1)->setText(vb::FormatNumber(*r.material, "0.00"));
    // Added in cents, as in setTotals: 12.50 and 7.55 become 1250 + 755 = 2005, shown as 20.05.
    Text9(2)->setText(money(cents(Text9(0)->text()) + cents(Text9(1)->text())));
}

void frm报修销单::Combo2_Click()
{
    const bool contractor = Combo2->currentIndex() == 0;
    // The box is only hidden and keeps its text. repairRecord reads it solely when the contractor
    // is chosen, so a leftover name is not stored for a staff member.
    Text2(9)->setVisible(contractor);
}

void frm报修销单::Check4_Click()
{
    if (Check4->isChecked()) {
        if (Text2(6)->text().isEmpty()) {
            // The requester is offered, selected: a signer's name typed next replaces it.
            Text2(6)->setText(Text1(1)->text());
            Text2(6)->setFocus();
            Text2(6)->selectAll();
        }
    } else {
        Text2(6)->clear();
    }
}

void frm报修销单::Check3_Click()
{
    // The tie between warranty and paid service applies to orders from owners, option 0. For
    // internal reports the tick leaves the fund source alone.
    if (!Option2(0)->isChecked())
        return;
    if (Check3->isChecked()) {
        untick(fundGroup, Option1(0));
        Option1(0)->setEnabled(false);
    } else {
        Option1(0)->setEnabled(true);
    }
}

void frm报修销单::Option1_Click()
{
    // Paid service is the one source that lets payment be confirmed. Any other choice takes back a
    // tick already set and runs Check1_Click, which locks the receipt fields and empties the
    // payer.
    if (Option1(0)->isChecked()) {
        Check1->setEnabled(true);
        return;
    }
    if (Check1->isChecked()) {
        Check1->setChecked(false);
        Check1_Click();
    }
    Check1->setEnabled(false);
}

void frm报修销单::Check1_Click()
{
    if (Check1->isChecked()) {
        for (int i = 0; i < 3; ++i)
            Option5(i)->setEnabled(true);
        // The payer is proposed from the order as address and requester and can be overwritten.
        // Ticking again brings the proposal back in place of what was typed.
        Text11->setText(m_shown.row.address + " " + m_shown.row.requester);
        // Which fields open depends on the kind of receipt, so the choice already made there is
        // applied at once.
        Option5_Click();
        return;
    }
    for (int i = 0; i < 3; ++i)
        Option5(i)->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(Combo6), static_cast<QWidget*>(Text10), static_cast<QWidget*>(Command33),
                       static_cast<QWidget*>(Text2(8)), static_cast<QWidget*>(Text11)})
        w->setEnabled(false);
    Text11->clear();
}

void frm报修销单::Option5_Click()
{
    List2->hide();
    // A fixed receipt opens the number box and the payer; an issued one opens the book, the
    // number, its list button and the payer; with no receipt all of them stay shut.
    const bool fixed = Option5(1)->isChecked(), issue = Option5(2)->isChecked(), none = Option5(0)->isChecked();
    Text2(8)->setEnabled(fixed);
    if (!fixed && !issue && !none)
        return;
    for (QWidget* w : {static_cast<QWidget*>(Combo6), static_cast<QWidget*>(Text10), static_cast<QWidget*>(Command33)})
        w->setEnabled(issue);
    Text11->setEnabled(fixed || issue);
}

void frm报修销单::Combo6_Click()
{
    receiptList();
    // Has to come after the refill. receiptList selects the first blank receipt through
    // List2_Click and so writes its number into Text10; clearing afterwards leaves the box empty,
    // and the number must be chosen on purpose.
    Text10->clear();
}

void frm报修销单::receiptList()
{
    List2->clear();
    try {
        // Only the code part of the book's entry is used for the query. The list is emptied before
        // it, so after an error no receipts of another book are on offer.
        for (const Closing::Receipt& r : Closing::blankReceipts(gConn, codeOf(Combo6->currentText()))) {
            auto* item = new QListWidgetItem(r.number, List2);
            item->setData(Qt::UserRole, r.id);
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    if (List2->count() > 0) {
        List2->setCurrentRow(0);
        List2_Click();
    }
}

void frm报修销单::List2_Click()
{
    if (List2->currentItem())
        Text10->setText(List2->currentItem()->text());
    List2->hide();
}

QString frm报修销单::fundSource() const
{
    // Empty when nothing is chosen. UpdateData relies on that to ask for a source, but only if
    // there is an amount to account for.
    const QAbstractButton* chosen = fundGroup->checkedButton();
    return chosen ? chosen->text() : QString();
}

Closing::RepairRecord frm报修销单::repairRecord(const QDateTime& start) const
{
    // The start time is passed in because checkEntries has already parsed it; the other values are
    // read from the panel at the moment of the call. For a contractor the fixed text goes in as
    // repairman and the name separately; for staff only the code is stored.
    Closing::RepairRecord r;
    r.start = start;
    if (Combo2->currentIndex() == 0) {
        r.repairman = kContractor;
        r.contractor = Text2(9)->text();
    } else {
        r.repairman = codeOf(Combo2->currentText());
    }
    r.fault = Text2m(2)->toPlainText();
    r.repair = Text2m(3)->toPlainText();
    r.materials = Text2m(4)->toPlainText();
    return r;
}

Closing::Assessment frm报修销单::assessment() const
{
    Closing::Assessment a;
    a.signedByRequester = Check4->isChecked();
    a.signer = Text2(6)->text();
    // Without a choice the rating stays empty; it is the caption of the option that gets stored.
    if (const QAbstractButton* chosen = ratingGroup->checkedButton())
        a.rating = chosen->text();
    a.advice = Text2m(7)->toPlainText();
    a.fundSource = fundSource();
    a.closer = Combo1->currentText();
    return a;
}

bool frm报修销单::checkEntries(QDateTime& start, QDateTime& finish)
{
    // The start time is required for an interim save as well as for a closing. finish stays
    // invalid while the completion box is empty, and UpdateData then takes the interim path.
    start = readMoment(Text2(0)->text());
    if (!start.isValid()) {
        MsgBox("开始时间有误", vbOKOnly);
        return false;
    }
    if (!Text2(1)->text().isEmpty()) {
        finish = readMoment(Text2(1)->text());
        if (!finish.isValid()) {
            MsgBox("完成时间有误", vbOKOnly);
            return false;
        }
        // The reason for unfinished work and the signer's name are demanded only together with a
        // completion time, so an interim save can be made with both still open.
        if (Check2->isChecked() && Text2(5)->text().isEmpty()) {
            MsgBox("请输入未完成原因", vbOKOnly);
            return false;
        }
        if (Check4->isChecked() && Text2(6)->text().trimmed().isEmpty()) {
            MsgBox("请输入签字人姓名", vbOKOnly);
            return false;
        }
    }
    // Asked in either case: repairRecord tells contractor from staff by the index, and -1 is
    // neither.
    if (Combo2->currentIndex() < 0) {
        MsgBox("请输维修人员姓名", vbOKOnly);
        return false;
    }
    return true;
}

QString frm报修销单::materialText()
{
    // A new line that was not saved is given up first; it is not stored, so it must not appear in
    // the summary either.
    if (m_materialKit->hasPending()) {
        Command5->setText(kAdd);
        m_materialKit->dropPendingRow();
        hideMaterialEditors();
    }
    QStringList parts;
    // Two lines with 2.00 pipes and 1.00 valve give "pipe[2.00],valve[1.00]". An empty grid gives
    // an empty text, which makes UpdateData ask whether really no material was used.
    for (int r = 1; r < MSFlexGrid3->Rows(); ++r)
        parts << MSFlexGrid3->TextMatrix(r, MName) + "[" + MSFlexGrid3->TextMatrix(r, MQuantity) + "]";
    return parts.join(",");
}

void frm报修销单::UpdateData()
{
    if (m_shown.id == 0)
        return;
    QDateTime start, finish;
    if (!checkEntries(start, finish))
        return;
    try {
        // Without a completion time this is an interim save: the entries are stored, the order
        // stays open and the panel stays up. A result other than 1 is reported as an order that is
        // already closed or void.
        if (Text2(1)->text().isEmpty()) {
            if (Closing::saveInterim(gConn, m_shown.id, repairRecord(start), assessment()) != 1)
                MsgBox("本任务单已经销单或已作废，不能再保存", vbOKOnly);
            return;
        }
        // The summary built from the grid replaces what was typed in the box. It has to be set
        // before repairRecord reads the box on the next line.
        Text2m(4)->setPlainText(materialText());
        // Stored before the questions that follow, so a "no" to any of them keeps the repair
        // record and only stops the closing.
        if (Closing::saveRepairRecord(gConn, m_shown.id, repairRecord(start)) != 1) {
            Closing::ClosingOutcome gone;
            gone.kind = Closing::ClosingOutcome::AlreadyClosed;
            gone.message = QStringLiteral("本任务单已经销单或已作废，不能再次销单");
            afterClosing(gone);
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (MsgBox("本维修任务是否结束", vbYesNo) != vbYes)
        return;
    const QString crlf3 = "\r\n\r\n\r\n";
    if (Text2m(4)->toPlainText().isEmpty()
        && MsgBox("确认本次维修没有材料消耗？" + crlf3 + "如果有材料消耗请建立材料消耗清单", vbYesNo) != vbYes)
        return;
    if (cents(Text9(0)->text()) == 0 && MsgBox("确认本次维修没有人工费？" + crlf3 + "如果有人工费请建立人工费清单", vbYesNo) != vbYes)
        return;
    const bool paid = fundSource() == kPaid;
    // A total of zero needs no fund source. With an amount the source must be named, and paid
    // service without a charge item goes on only if the user agrees.
    if (cents(Text9(2)->text()) != 0) {
        if (fundSource().isEmpty()) {
            MsgBox("请确定经费来源", vbOKOnly);
            return;
        }
        if (paid && !m_charge.isSet()
            && MsgBox("有偿服务的对应收费项目在系统中未设置，将不能生产应收帐和记录发票信息，是否继续？\r\n\r\n"
                      "如果需要生产应收帐，请选择[否]，然后设置对应收费项目",
                      vbYesNo) != vbYes)
            return;
    }
    const Closing::OrderRow& o = m_shown.row;
    // A receipt is issued only when all of this holds: paid service, a charge item set, an owner
    // or customer on the order, payment confirmed and the kind "issue" chosen. Only then are the
    // receipt number and the confirmation below asked for.
    const bool receipt = paid && m_charge.isSet() && !(o.owner.isEmpty() && o.customer.isEmpty()) && Check1->isChecked()
                         && Option5(2)->isChecked();
    if (receipt) {
        if (Text10->text().isEmpty()) {
            MsgBox("请确定发票编号", vbOKOnly);
            return;
        }
        if (MsgBox("请确定提供给客户的发票编号为：" + Text10->text() + "\r\n\r\n付款人为：" + Text11->text()
                       + "\r\n\r\n收费项目为：" + m_charge.name + "\r\n\r\n\r\n\r\n【以上开票信息必须正确无误】\r\n\r\n\r\n\r\n是否继续？",
                   vbYesNo) != vbYes)
            return;
    }

    Closing::ClosingInput in;
    in.orderId = m_shown.id;
    in.number = o.number;
    in.finish = finish;
    // The completion time goes along twice: parsed in finish and here as the user typed it.
    in.finishText = Text2(1)->text();
    in.today = Clock::today();
    in.assessment = assessment();
    in.received = paid && Check1->isChecked();
    const int kind = receiptGroup->checkedId();
    // Ids 1 and 2 are the fixed and the issued receipt; 0 (no receipt) and -1 (nothing chosen)
    // both become None.
    in.receipt = kind == 1 ? Closing::ReceiptKind::Fixed : kind == 2 ? Closing::ReceiptKind::Issue : Closing::ReceiptKind::None;
    in.fixedReceipts = Text2(8)->text();
    // The amounts come from the locked boxes of the panel, as shown to the user, and are not added
    // up again from the lines.
    in.labourCents = cents(Text9(0)->text());
    in.materialCents = cents(Text9(1)->text());
    in.totalCents = cents(Text9(2)->text());
    in.unfinished = Check2->isChecked();
    in.unfinishedReason = Text2(5)->text();
    // The index is tested first because entry 0 is a text for "none". It has no blank, so codeOf
    // would return it whole, as if it were a code.
    in.useCode = Combo5->currentIndex() > 0 ? codeOf(m_use) : QString();
    in.accountCode = Combo3->currentIndex() > 0 ? codeOf(Combo3->currentText()) : QString();
    in.worker = Combo2->currentIndex() > 0 ? codeOf(Combo2->currentText()) : QString();
    in.charge = m_charge;
    in.owner = o.owner;
    in.customer = o.customer;
    in.book = codeOf(Combo6->currentText());
    in.receiptNumber = Text10->text();
    in.payer = Text11->text();
    // The full entry, code and name, of the staff member who did the repair; for a contractor the
    // closer is put in instead.
    in.cashier = Combo2->currentIndex() > 0 ? Combo2->currentText() : Combo1->currentText();
    setCursor(Qt::WaitCursor);
    Closing::ClosingOutcome out;
    try {
        // If this throws, the user is told that the order was not closed. m_shown and the panel
        // stay as they are, so the closing can be tried again. Both ways out have to put the
        // cursor back.
        out = Closing::closeOrder(gConn, in, currentIdentity());
    } catch (const DbError& e) {
        unsetCursor();
        reportDbError(e, DbErrorStyle::NumberLines, "本单未能销单，已写入的内容均已撤销。");
        return;
    }
    unsetCursor();
    afterClosing(out);
}

void frm报修销单::afterClosing(const Closing::ClosingOutcome& out)
{
    // Refused is the one outcome that keeps the panel and the order, so the entries can be
    // corrected. An order found already closed still leaves the list, but nothing is pushed for
    // it.
    if (out.kind == Closing::ClosingOutcome::Refused) {
        MsgBox(out.message, vbOKOnly);
        return;
    }
    if (out.kind == Closing::ClosingOutcome::AlreadyClosed) {
        MsgBox(out.message, vbOKOnly);
    } else {
        if (!out.followUp.isEmpty())
            MsgBox("由于本次维修未完成，自动生成跟随单，跟随单编号为：" + out.followUp, vbOKOnly);
        push();
    }
    // push and removeShownRow both read m_shown, and push reads the panel's boxes, so the order is
    // forgotten only after they have run. updateActions comes last, because it disables the
    // buttons by the id that has just been reset.
    removeShownRow();
    Picture8->hide();
    m_shown = {};
    updateActions();
}

void frm报修销单::push()
{
    const Closing::OrderRow& o = m_shown.row;
    // Orders without a platform number have nothing on the platform to report to, so nothing is
    // sent for them.
    if (o.platformNumber.isEmpty())
        return;
    ClosingMessage m;
    m.orderSn = o.platformNumber;
    // The message is put together from the boxes and not from the stored record, so it has to be
    // built while the panel still shows the order just closed.
    m.finishTime = Text2(1)->text();
    m.faultCause = Text2m(2)->toPlainText();
    m.process = Text2m(3)->toPlainText();
    m.wastage = Text2m(4)->toPlainText();
    m.unfinished = Check2->isChecked();
    m.notFinishReason = Text2(5)->text();
    m.signedByRequester = Check4->isChecked();
    m.signMan = Text2(6)->text();
    m.labour = Text9(0)->text();
    m.material = Text9(1)->text();
    m.total = Text9(2)->text();
    m.pjBook = Combo6->currentText();
    m.pj = Text10->text();
    m.pjCode = Text2(8)->text();
    m.payManDetail = Text11->text();
    m.destoryMan = Combo1->currentText();
    // Who repaired, as the closing stored it.
    m.contractor = Combo2->currentIndex() == 0;
    const QString staff = Combo2->currentText();
    // The platform gets a name without the code: "017 Name" becomes "Name", and an entry without a
    // blank is sent whole. For a contractor the typed name is used.
    m.repairmanName = m.contractor ? Text2(9)->text().trimmed()
                                   : (staff.contains(' ') ? staff.mid(staff.indexOf(' ') + 1) : staff);
    m.ownPart = o.place.contains("自用部位");
    // The window takes no input meanwhile: the closed row is removed by its ID afterwards.
    setEnabled(false);
    pushClosing(m_pushUrl, m);
    setEnabled(true);
}

void frm报修销单::removeShownRow()
{
    // The row is looked up by id, because a row number remembered from the click may no longer
    // fit.
    m_list.remove(m_list.rowOfId(m_shown.id));
}

// ---- totals ----

void frm报修销单::setTotals()
{
    // The sums are taken from the grid cells and not from the database, so the row being entered
    // counts as soon as its charge or amount is filled in. Material counts only if chargedSource
    // accepts its source; other lines stay in the grid without adding to the fee.
    qint64 labour = 0, material = 0;
    for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
        labour += cents(MSFlexGrid2->TextMatrix(r, LCharge));
    for (int r = 1; r < MSFlexGrid3->Rows(); ++r)
        if (Closing::chargedSource(MSFlexGrid3->TextMatrix(r, MSource)))
            material += cents(MSFlexGrid3->TextMatrix(r, MAmount));
    Text8->setText(money(labour));
    Text7->setText(money(material));
    for (auto* boxes : {&Text4, &Text9}) {
        (*boxes)(0)->setText(money(labour));
        (*boxes)(1)->setText(money(material));
        (*boxes)(2)->setText(money(labour + material));
    }
}

// ---- labour lines ----

void frm报修销单::fillLabour()
{
    const QList<Closing::LabourLine> lines = Closing::labourLines(gConn, m_shown.row.number);
    FlexGrid* g = MSFlexGrid2;
    // One row more than there are lines, for the heading: three lines give four rows, and line i
    // goes to row i + 1.
    g->setRows(1 + lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const Closing::LabourLine& l = lines[i];
        const QString cells[LCount] = {QString::number(i + 1), l.itemCode, l.item, l.hours, l.price, l.quantity,
                                       l.charge, l.remark, QString::number(l.id)};
        for (int c = 0; c < LCount; ++c)
            g->setTextMatrix(i + 1, c, cells[c]);
    }
    // An open editor or unsaved new line belongs to the rows just replaced, so the kit has to
    // forget it. Save and delete stay disabled until a line is clicked.
    m_labourKit->reset();
    Picture7->hide();
    Command15->hide();
    Command2->setEnabled(false);
    Command19->setEnabled(false);
    Command1->setText(kAdd);
    setTotals();
}

void frm报修销单::MSFlexGrid2_Click()
{
    // Also called by other methods after they have set row and column, as a way to open the right
    // editor for a cell. It therefore starts by closing whatever is open.
    Picture7->hide();
    Command15->hide();
    m_labourKit->cancel();
    FlexGrid* g = MSFlexGrid2;
    const int r = g->Row();
    if (g->Rows() <= 1 || r < 1)
        return;
    const bool newLine = r == m_labourKit->pendingRow();
    // Going from an unsaved new line to a stored one, recognised by its id, gives the new line up
    // and puts the button back to "add".
    if (m_labourKit->hasPending() && !newLine && !g->TextMatrix(r, LId).isEmpty()) {
        m_labourKit->dropPendingRow();
        Command1->setText(kAdd);
    }
    // Delete makes sense for a stored line only, so a click on the new line does not enable it;
    // Command1_Click enables the save for that line itself.
    if (!newLine) {
        Command2->setEnabled(true);
        Command19->setEnabled(true);
    }
    const int c = g->Col();
    if (c == LCode) {
        // The line is remembered by its id, not its row number: the picker can stay open while
        // rows are added or removed, and rowOfLine then finds the right row again.
        m_pickFor.item = lineOfRow(g, LId, r);
        const QRect cell = g->cellRect(r, c);
        // cellRect is measured in the viewport, so the button has to live there. setParent hides a
        // widget, which is why show() follows.
        Command15->setParent(g->viewport());
        // 24 pixels at the right end of the cell: with cell.right() = 99 the button covers 76 to
        // 99.
        Command15->setGeometry(cell.right() - 23, cell.top(), 24, cell.height());
        Command15->show();
        Command15->raise();
    } else if (m_labourKit->edit(r, c)) {
        Text5->selectAll();
    }
}

void frm报修销单::labourCharge(int r)
{
    FlexGrid* g = MSFlexGrid2;
    // Hours times hourly price times quantity: 1.5 * 40 * 2 gives 120.00. The cell gets the value
    // with two decimals, and that text is what setTotals adds up and what is saved.
    const double charge = vb::Val(g->TextMatrix(r, LHours)) * vb::Val(g->TextMatrix(r, LPrice)) * vb::Val(g->TextMatrix(r, LQuantity));
    g->setTextMatrix(r, LCharge, vb::FormatNumber(charge, "0.00"));
}

void frm报修销单::Text5_KeyPress(int r, int c)
{
    FlexGrid* g = MSFlexGrid2;
    if (c != LHours && c != LPrice && c != LQuantity)
        return;   // item texts are not looked up; Enter on the remark only closes the editor
    // An empty cell is left empty. Formatting it would turn it into a number, and the checks for
    // missing hours or price below could no longer see the gap.
    if (!g->TextMatrix(r, c).isEmpty())
        g->setTextMatrix(r, c, twoDecimals(g->TextMatrix(r, c)));
    // The editor goes where the line needs it next: the missing hours or price, else the remark.
    auto moveTo = [&](int col) {
        g->setRow(r);
        g->setCol(col);
        MSFlexGrid2_Click();
    };
    // Hours and price are demanded only when the quantity is confirmed, so the three can be filled
    // in any order before that.
    if (c == LQuantity) {
        if (g->TextMatrix(r, LHours).isEmpty()) {
            MsgBox("维修工时不能为空，请填写维修工时！", vbOKOnly);
            moveTo(LHours);
            return;
        }
        if (g->TextMatrix(r, LPrice).isEmpty()) {
            MsgBox("工时单价不能为空，请填写工时单价！", vbOKOnly);
            moveTo(LPrice);
            return;
        }
    }
    labourCharge(r);
    setTotals();
    // After the quantity the remark comes next. After hours or price the same cell opens again,
    // now with its two decimals.
    moveTo(c == LQuantity ? LRemark : c);
}

void frm报修销单::Command1_Click()
{
    FlexGrid* g = MSFlexGrid2;
    Command2->setEnabled(false);
    Command19->setEnabled(false);
    if (!m_labourKit->hasPending()) {
        Command1->setText(kCancelAdd);
        m_labourKit->addPendingRow(LCode);
        // Opens the picker button on the code cell of the new line. The save button is enabled
        // only afterwards, since the handler does not do that for a new line.
        MSFlexGrid2_Click();
        Command19->setEnabled(true);
    } else {
        Command1->setText(kAdd);
        m_labourKit->dropPendingRow();
        // Back to the last line that remains. With no lines left this is row 0, the heading, which
        // the handlers ignore.
        g->setRow(g->Rows() - 1);
        g->setCol(LCode);
        Command15->hide();
        Picture7->hide();
    }
}

void frm报修销单::Command19_Click()
{
    FlexGrid* g = MSFlexGrid2;
    // The text in an open editor is committed to its cell first, so that the check and the save
    // below see it.
    const int r = rowToSave(g, m_labourKit);
    if (r < 1)
        return;
    if (const QString refused = m_labourKit->check(r); !refused.isEmpty()) {
        MsgBox(refused, vbOKOnly);
        return;
    }
    // The charge always follows hours, price and quantity as saved.
    labourCharge(r);
    // The id cell of a new line is empty and reads as 0, which marks the line as not yet stored.
    // The values are listed by position and have to follow the fields of LabourLine.
    Closing::LabourLine l{g->TextMatrix(r, LId).toLongLong(), g->TextMatrix(r, LCode), g->TextMatrix(r, LItem),
                          g->TextMatrix(r, LHours), g->TextMatrix(r, LPrice), g->TextMatrix(r, LQuantity),
                          g->TextMatrix(r, LCharge), g->TextMatrix(r, LRemark)};
    const std::optional<qint64> id = savedLine([&] { return Closing::saveLabourLine(gConn, m_shown.row.number, l); });
    if (!id)
        return;
    // The new id has to go into the row: with an empty id cell the next save would store the same
    // line a second time.
    if (l.id == 0) {
        g->setTextMatrix(r, LNo, QString::number(r));
        g->setTextMatrix(r, LId, QString::number(*id));
    }
    m_labourKit->settlePendingRow();
    setTotals();
    Command1->setText(kAdd);
    Command2->setEnabled(true);
    Command15->hide();
    Picture7->hide();
}

void frm报修销单::Command2_Click()
{
    // The id column and the function that erases are passed in, so labour and material lines share
    // one way of deleting. On false nothing has been removed, and the editors stay as they are.
    if (!deleteLine(MSFlexGrid2, m_labourKit, LId, Closing::deleteLabourLine))
        return;
    Command15->hide();
    Picture7->hide();
    if (MSFlexGrid2->Rows() <= 1)
        Command2->setEnabled(false);
}

int frm报修销单::rowToSave(FlexGrid* g, GridEditKit* kit)
{
    // A result below 1 means the heading or no row, and the callers stop there. Their cells may be
    // read only after this call, because it is what brings the typed text into the grid.
    const int r = g->Row();
    // What is still being typed is saved as seen.
    if (r >= 1)
        kit->commit();
    return r;
}

bool frm报修销单::deleteLine(FlexGrid* g, GridEditKit* kit, int idCol, int (*erase)(Connection&, const QString&, qint64))
{
    const int r = g->Row();
    const qint64 id = g->TextMatrix(r, idCol).toLongLong();
    // An id of 0 is a line that was never stored, so there is nothing to erase in the database and
    // the row is left alone.
    if (r < 1 || id == 0)
        return false;
    // The database comes first: the row leaves the grid only if the erase did not throw, so the
    // grid does not lose a line that is still stored.
    try {
        erase(gConn, m_shown.row.number, id);
    } catch (const Stock::Refused& e) {
        MsgBox(e.message(), vbOKOnly);
        return false;
    } catch (const DbError& e) {
        reportDbError(e);
        return false;
    }
    kit->removeRow(r, -1);
    setTotals();
    return true;
}

frm报修销单::PickedLine frm报修销单::lineOfRow(FlexGrid* g, int idCol, int row) const
{
    if (row < 1 || row >= g->Rows())
        return {};
    // A new line has an empty id cell and is remembered as open with id 0. The open flag tells it
    // apart from a picker for which no line was remembered.
    return {true, g->TextMatrix(row, idCol).toLongLong()};
}

int frm报修销单::rowOfLine(FlexGrid* g, int idCol, GridEditKit* kit, const PickedLine& line) const
{
    if (!line.open)
        return -1;
    // Only the new line has id 0, and the kit knows where it is. Stored lines are searched by id,
    // and the result is -1 if the line has gone in the meantime.
    if (line.id == 0)
        return kit->pendingRow();
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, idCol).toLongLong() == line.id)
            return r;
    return -1;
}

void frm报修销单::Command24_Click()
{
    QTreeWidgetItem* node = TreeView2->SelectedItem();
    if (!node)
        return;
    FlexGrid* g = MSFlexGrid2;
    const int r = rowOfLine(g, LId, m_labourKit, m_pickFor.item);
    // The line the picker was opened for is gone, so there is no row to fill; the picker closes
    // and changes nothing.
    if (r < 1) {
        Picture7->hide();
        return;
    }
    g->setRow(r);
    const QString text = node->text(0);
    const int blank = text.indexOf(' ');
    // The node text was built as "code name": "A12 lock repair" gives the code "A12" and the item
    // "lock repair".
    g->setTextMatrix(r, LCode, text.left(blank));
    g->setTextMatrix(r, LItem, text.mid(blank + 1));
    g->setTextMatrix(r, LHours, vb::FormatNumber(TreeView::tag(node).toDouble(), "0.00"));
    // The department's hourly price, read in loadLookups, serves as a proposal; it can be changed
    // in the grid like the hours.
    g->setTextMatrix(r, LPrice, vb::FormatNumber(m_labourPrice, "0.00"));
    labourCharge(r);
    g->setCol(LQuantity);
    // Opens the editor on the quantity, the one number still to be entered. The handler also hides
    // Picture7, so the picker has to be shown again after it.
    MSFlexGrid2_Click();
    // The picker stays open for the next line.
    Picture7->show();
    Picture7->raise();
}

// ---- material lines ----

void frm报修销单::hideMaterialEditors()
{
    // Called at the start of each click on the material grid, so no editor, list or button stays
    // over a cell it was not opened for.
    m_materialKit->cancel();
    for (QWidget* w : {static_cast<QWidget*>(Picture6), static_cast<QWidget*>(Command16), static_cast<QWidget*>(Command23),
                       static_cast<QWidget*>(List1), static_cast<QWidget*>(Combo4)})
        w->hide();
}

void frm报修销单::fillMaterials()
{
    const QList<Closing::MaterialLine> lines = Closing::materialLines(gConn, m_shown.row.number);
    FlexGrid* g = MSFlexGrid3;
    // Done before the rows are replaced: a new line or open editor left in the kit would refer to
    // rows that no longer exist.
    m_materialKit->reset();
    hideMaterialEditors();
    Command11->setEnabled(false);
    Command17->setEnabled(false);
    g->setRows(1 + lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const Closing::MaterialLine& l = lines[i];
        // Empty numbers are shown as "0", except the purchase price, which may stay blank. Stock
        // and ratio are not stored with a line; they start empty and are filled when a source or
        // warehouse is chosen.
        const QString cells[MCount] = {QString::number(i + 1), l.code, l.name, l.spec, l.source, l.warehouse,
                                       l.price.isEmpty() ? "0" : l.price, l.buyPrice, l.quantity.isEmpty() ? "0" : l.quantity,
                                       l.amount.isEmpty() ? "0" : l.amount, QString(), QString(), QString::number(l.id)};
        for (int c = 0; c < MCount; ++c)
            g->setTextMatrix(i + 1, c, cells[c]);
    }
    Command5->setText(kAdd);
    setTotals();
}

void frm报修销单::gotoMaterialCell(int col)
{
    // Moves within the current row and runs the click handler, so the checks and editors of the
    // target cell apply just as if the user had clicked it.
    MSFlexGrid3->setCol(col);
    MSFlexGrid3_Click();
    List1->hide();
}

void frm报修销单::MSFlexGrid3_Click()
{
    hideMaterialEditors();
    FlexGrid* g = MSFlexGrid3;
    const int r = g->Row();
    if (g->Rows() <= 1 || r < 1)
        return;
    const QString source = g->TextMatrix(r, MSource);
    const int c = g->Col();
    auto placeButton = [&](QPushButton* b, int col) {
        const QRect cell = g->cellRect(r, col);
        b->setParent(g->viewport());
        b->setGeometry(cell.right() - 23, cell.top(), 24, cell.height());
        b->show();
        b->raise();
    };
    auto editor = [&] {
        m_materialKit->edit(r, c);
        Text6->selectAll();
    };
    // Code, name and specification can be typed or taken from the catalogue. The picker button
    // sits at the name cell whichever of the three was clicked.
    if (c >= MCode && c <= MSpec) {
        editor();
        m_pickFor.material = lineOfRow(g, MId, r);
        placeButton(Command16, MName);
    } else if (c == MSource) {
        m_pickFor.source = lineOfRow(g, MId, r);
        placeButton(Command23, MSource);
    } else if (c == MWarehouse) {
        // Only material from stock has a warehouse. If there is just one it is entered straight
        // away; with several the list opens, and the line is remembered for Combo4_Click.
        if (source == kFromStock) {
            if (Combo4->count() > 1) {
                m_pickFor.warehouse = lineOfRow(g, MId, r);
                Combo4->setCurrentIndex(-1);
                g->placeEditor(Combo4, r, c);
            } else if (Combo4->count() == 1) {
                g->setTextMatrix(r, c, Combo4->itemText(0));
            }
        }
    } else if (c == MPrice || c == MBuyPrice) {
        // The price of a stock line can depend on the cost in its warehouse, so the warehouse has
        // to be known before a price is entered.
        if (source == kFromStock && g->TextMatrix(r, MWarehouse).isEmpty()) {
            MsgBox("请选择仓库", vbOKOnly);
            return;
        }
        // With the stock figure filled in, the purchase price of a stock line is not typed; the
        // cursor goes on to the quantity. gotoMaterialCell runs this whole handler again for that
        // cell, so this call must end here.
        if (c == MBuyPrice && source == kFromStock && !g->TextMatrix(r, MStock).isEmpty()) {
            gotoMaterialCell(MQuantity);
            return;
        }
        editor();
    } else if (c == MQuantity) {
        editor();
    }
    // An id marks a stored line. Clicking it gives up an unsaved new line and enables save and
    // delete for the row.
    if (!g->TextMatrix(r, MId).isEmpty()) {
        if (m_materialKit->hasPending()) {
            m_materialKit->dropPendingRow();
            Command5->setText(kAdd);
        }
        Command17->setEnabled(true);
        Command11->setEnabled(true);
    }
}

void frm报修销单::materialAmount(int r)
{
    FlexGrid* g = MSFlexGrid3;
    // Price times quantity: 12.50 * 3 gives 37.50. The purchase price next to it has no part in
    // the amount.
    g->setTextMatrix(r, MAmount, vb::FormatNumber(vb::Val(g->TextMatrix(r, MPrice)) * vb::Val(g->TextMatrix(r, MQuantity)), "0.00"));
}

void frm报修销单::Text6_KeyPress(int r, int c)
{
    FlexGrid* g = MSFlexGrid3;
    // Enter leads along the line: code, name, specification and source, then price, purchase price
    // and quantity. The value is read from the cell, which the editor has filled by now.
    const QString typed = g->TextMatrix(r, c);
    if (c == MPrice) {
        // An empty price becomes 0.00, while an empty purchase price further down is left empty,
        // since a line need not have one.
        g->setTextMatrix(r, c, typed.isEmpty() ? "0.00" : twoDecimals(typed));
        materialAmount(r);
        gotoMaterialCell(MBuyPrice);
    } else if (c == MBuyPrice) {
        if (!typed.isEmpty())
            g->setTextMatrix(r, c, twoDecimals(typed));
        gotoMaterialCell(MQuantity);
    } else if (c == MQuantity) {
        g->setTextMatrix(r, c, twoDecimals(typed));
        materialAmount(r);
        // Compared with the stock of this line's own material and warehouse.
        if (g->TextMatrix(r, MSource) == kFromStock && !g->TextMatrix(r, MWarehouse).isEmpty()) {
            try {
                const double stock = Stock::freeStock(gConn, g->TextMatrix(r, MCode), Stock::warehouseCode(g->TextMatrix(r, MWarehouse)));
                // With a stock of 5, a quantity of 6 shows the shortage text, while 5 or less
                // shows the figure 5. The cell only informs; it does not stop the line here.
                g->setTextMatrix(r, MStock, vb::Val(g->TextMatrix(r, MQuantity)) > stock ? "库存不足" : QString::number(stock));
            } catch (const DbError& e) {
                reportDbError(e);
            }
        }
    } else if (c >= MCode && c <= MSpec) {
        // The cell to the right comes next; after the specification that is the source, where the
        // click handler shows the button for List1.
        gotoMaterialCell(c + 1);
    }
    setTotals();
}

void frm报修销单::Command5_Click()
{
    FlexGrid* g = MSFlexGrid3;
    if (!m_materialKit->hasPending()) {
        m_materialKit->addPendingRow(MName);
        Command5->setText(kCancelAdd);
        Command17->setEnabled(true);
        // Opens the editor on the name cell of the new line, together with the button for the
        // catalogue.
        MSFlexGrid3_Click();
    } else {
        m_materialKit->dropPendingRow();
        g->setRow(std::max(0, g->Rows() - 1));
        g->setCol(MCode);
        hideMaterialEditors();
        Command11->setEnabled(false);
        Command17->setEnabled(false);
        Command5->setText(kAdd);
    }
}

void frm报修销单::Command17_Click()
{
    FlexGrid* g = MSFlexGrid3;
    const int r = rowToSave(g, m_materialKit);
    if (r < 1)
        return;
    // A new line nothing was entered into is not a line: a second press right after a save
    // (a double click) stores nothing.
    if (r == m_materialKit->pendingRow()) {
        // Looks at all columns from code to quantity. One entry that is not just blanks makes it a
        // line worth saving.
        bool blank = true;
        for (int c = MCode; c <= MQuantity; ++c)
            blank = blank && g->TextMatrix(r, c).trimmed().isEmpty();
        if (blank)
            return;
    }
    if (g->TextMatrix(r, MSource) == kFromStock && g->TextMatrix(r, MWarehouse).isEmpty()) {
        MsgBox("请选择仓库", vbOKOnly);
        return;
    }
    // The amount always follows price and quantity as saved.
    materialAmount(r);
    // Settled before the save, because settlePendingRow below ends the state asked for here. A new
    // line goes out with id 0, a stored one with its own id.
    const bool adding = r == m_materialKit->pendingRow();
    Closing::MaterialLine l{adding ? 0 : g->TextMatrix(r, MId).toLongLong(), g->TextMatrix(r, MCode), g->TextMatrix(r, MName),
                            g->TextMatrix(r, MSpec), g->TextMatrix(r, MSource), g->TextMatrix(r, MWarehouse),
                            g->TextMatrix(r, MPrice), g->TextMatrix(r, MBuyPrice), g->TextMatrix(r, MQuantity),
                            g->TextMatrix(r, MAmount)};
    const std::optional<qint64> id =
        savedLine([&] { return Closing::saveMaterialLine(gConn, m_shown.row.number, l, gUserCode, Clock::now()); });
    if (!id)
        return;
    setTotals();
    if (adding) {
        // With its id the row counts as a stored line, so a later click on it can change or delete
        // it. This must happen before the next new line is opened.
        g->setTextMatrix(r, MId, QString::number(*id));
        m_materialKit->settlePendingRow();
        // Entry goes on with the next line.
        m_materialKit->addPendingRow(MName);
        MSFlexGrid3_Click();
    }
}

void frm报修销单::Command11_Click()
{
    FlexGrid* g = MSFlexGrid3;
    const int r = g->Row();
    // A new line is not in the database yet, so there is nothing to delete; it is given up with
    // the cancel button instead.
    if (r == m_materialKit->pendingRow()) {
        MsgBox("本行为新增行，不能删除处理", vbOKOnly);
        return;
    }
    if (!deleteLine(g, m_materialKit, MId, Closing::deleteMaterialLine))
        return;
    hideMaterialEditors();
    Command11->setEnabled(false);
    Command17->setEnabled(false);
    Command5->setText(kAdd);
}

void frm报修销单::Command20_Click()
{
    const QString key = TreeView1->selectedKey();
    FlexGrid* g = MSFlexGrid3;
    // The material goes into the line for which the catalogue button was shown, even if another
    // row is current by now. If that line has gone, the picker just closes.
    const int r = rowOfLine(g, MId, m_materialKit, m_pickFor.material);
    if (r < 1) {
        Picture6->hide();
        return;
    }
    g->setRow(r);
    for (const Closing::Material& m : m_materials) {
        // The tree keys are "C" plus the code, so the chosen node is matched by building the same
        // key.
        if ("C" + m.code != key)
            continue;
        g->setTextMatrix(r, MCode, m.code);
        g->setTextMatrix(r, MName, m.name);
        g->setTextMatrix(r, MSpec, m.spec);
        // The editor open on this line shows what its cell now holds.
        const GridCellEditor* editor = m_materialKit->textEditor();
        if (editor->isOpen() && editor->row() == r)
            Text6->setText(g->TextMatrix(r, editor->col()));
        // Source, warehouse, prices, stock and ratio belonged to the material that was there
        // before. They are emptied and have to be chosen again; the quantity stays, and the amount
        // goes to 0 until a price is known.
        for (int c : {MSource, MWarehouse, MPrice, MBuyPrice, MStock, MRatio})
            g->setTextMatrix(r, c, QString());
        g->setTextMatrix(r, MAmount, "0");
        break;
    }
    Picture6->hide();
    Text6->setFocus();
}

const Closing::Price* frm报修销单::priceOf(const QString& code) const
{
    // The pointer leads into m_prices and holds only until the prices are read again for another
    // order. nullptr means that no price is set for the code.
    for (const Closing::Price& p : m_prices)
        if (p.code == code)
            return &p;
    return nullptr;
}

void frm报修销单::List1_Click()
{
    FlexGrid* g = MSFlexGrid3;
    const int r = rowOfLine(g, MId, m_materialKit, m_pickFor.source);
    if (r < 1) {
        List1->hide();
        return;
    }
    if (!List1->currentItem())
        return;
    g->setRow(r);
    const QString source = List1->currentItem()->text();
    const QString code = g->TextMatrix(r, MCode);
    g->setTextMatrix(r, MSource, source);
    const Closing::Price* price = priceOf(code);
    // There are two ways of pricing. With a fixed list price the stored value is the unit price
    // itself; otherwise it is a ratio that Combo4_Click multiplies by the average cost.
    const bool fixed = price && price->method == "固定牌价";
    if (source == kFromStock) {
        // Stock is kept by material code, so a line typed by hand, or with a code that is not in
        // the catalogue tree, cannot be drawn from a warehouse.
        if (code.isEmpty() || !TreeView1->exists("C" + code)) {
            MsgBox("材料编号未设置，不能从仓库领用", vbOKOnly);
            return;
        }
        if (price) {
            // Exactly one of the two cells is filled: a fixed price goes into the price cell and
            // empties the ratio, a ratio goes into the hidden cell and empties the price until the
            // cost is known.
            g->setTextMatrix(r, MPrice, fixed ? vb::FormatNumber(vb::Val(price->price), "0.00") : QString());
            g->setTextMatrix(r, MRatio, fixed ? QString() : price->price);
        }
        if (Combo4->count() == 0) {
            MsgBox("未设置仓库，不能选择从仓库领用", vbOKOnly);
            return;
        }
        if (Combo4->count() > 1) {
            gotoMaterialCell(MWarehouse);
            return;
        }
        g->setTextMatrix(r, MWarehouse, Combo4->itemText(0));
        Combo4->setCurrentIndex(0);
        Combo4_Click();
        return;
    }
    // Bought or customer-owned material has no warehouse, so what was left from an earlier choice
    // of stock is removed.
    g->setTextMatrix(r, MWarehouse, QString());
    g->setTextMatrix(r, MStock, QString());
    if (source == kBought && price && !fixed)
        g->setTextMatrix(r, MRatio, price->price);
    gotoMaterialCell(MPrice);
}

void frm报修销单::Combo4_Click()
{
    FlexGrid* g = MSFlexGrid3;
    const int r = rowOfLine(g, MId, m_materialKit, m_pickFor.warehouse);
    // Hidden before anything else, so the list disappears also when its line is gone or no
    // material is set.
    Combo4->hide();
    if (r < 1)
        return;
    g->setRow(r);
    g->setTextMatrix(r, MWarehouse, Combo4->currentText());
    const QString code = g->TextMatrix(r, MCode);
    if (code.isEmpty()) {
        MsgBox("请选择物品", vbOKOnly);
        return;
    }
    const QString warehouse = Stock::warehouseCode(Combo4->currentText());
    try {
        m_stock = Stock::freeStock(gConn, code, warehouse);
        g->setTextMatrix(r, MStock, QString::number(m_stock));
        // An empty warehouse does not forbid the line: the user is told and goes on with the price
        // by hand.
        if (m_stock == 0) {
            MsgBox("本仓库当前库存为0", vbOKOnly);
            gotoMaterialCell(MPrice);
            return;
        }
        // Priced whichever way the warehouse was chosen.
        const QString ratio = g->TextMatrix(r, MRatio);
        // A ratio of 1.2 and an average cost of 10 give a price of 12.00, with the cost itself
        // shown as purchase price. The amount and the totals follow at once, and only the quantity
        // is left to enter.
        if (!ratio.isEmpty()) {
            const double cost = Stock::averageCost(gConn, code, warehouse);
            g->setTextMatrix(r, MBuyPrice, QString::number(cost));
            g->setTextMatrix(r, MPrice, vb::FormatNumber(vb::Val(ratio) * cost, "0.00"));
            materialAmount(r);
            setTotals();
            gotoMaterialCell(MQuantity);
            return;
        }
        g->setTextMatrix(r, MBuyPrice, QString());
        // Without a ratio the purchase price is emptied and the price cell decides: a fixed price
        // already there leads to the quantity, an empty one is asked for first.
        gotoMaterialCell(g->TextMatrix(r, MPrice).isEmpty() ? MPrice : MQuantity);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void frm报修销单::Combo5_Click()
{
    Combo3->clear();
    Combo3->addItem("无对应科目");
    // Kept as the full entry, "code name"; the accounts are matched by this whole text, while
    // UpdateData takes only the code from it.
    m_use = Combo5->currentText();
    // Entry 0 and no choice both mean no use. The account is then left without a choice, and
    // nothing is stored on the order.
    if (Combo5->currentIndex() <= 0) {
        Combo3->setCurrentIndex(-1);
        return;
    }
    for (const Closing::UseAccount& a : m_useAccounts)
        if (a.use == m_use)
            Combo3->addItem(a.account + " " + a.accountName);
    // The first account of the use is proposed. If the use has none, entry 0 stands for no
    // account.
    Combo3->setCurrentIndex(Combo3->count() > 1 ? 1 : 0);
    // A load positions the list; only the user's choice is stored on the order.
    if (!m_loading)
        Combo3_Click();
}

void frm报修销单::Combo3_Click()
{
    // Nothing is stored while no account is chosen, while an order is being positioned or while no
    // order is shown. The negative index matters because the lists are refilled from code.
    if (Combo3->currentIndex() < 0 || m_shown.loadingAccount || m_shown.id == 0)
        return;
    const QString account = Combo3->currentIndex() == 0 ? QString() : codeOf(Combo3->currentText());
    try {
        Closing::setCostAccount(gConn, m_shown.id, gDeptCode, account);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Only after the database has accepted the account are the copies changed. The list row gets
    // it as well, so clicking the order again shows the new account without a reload.
    m_shown.row.account = account;
    const int line = m_list.rowOfId(m_shown.id);
    if (const Closing::OrderRow* o = m_list.rowAt(line)) {
        Closing::OrderRow changed = *o;
        changed.account = account;
        m_list.update(line, changed);
    }
}

// ---- material catalogue ----

void frm报修销单::读入材料()
{
    m_materials = Closing::materials(gConn);
}

void frm报修销单::材料列表()
{
    TreeView1->clearNodes();
    TreeView3->clearNodes();
    QList<Closing::MaterialCategory> categories;
    // Errors are dealt with here and not in Form_Load, so the remaining lookups are still loaded;
    // the trees then stay empty.
    try {
        categories = Closing::materialCategories(gConn);
    } catch (const DbError& e) {
        MsgBox(dbErrorText(e, DbErrorStyle::NumberSemicolon), vbOKOnly);
        return;
    }
    const QIcon categoryPicture = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon materialPicture = style()->standardIcon(QStyle::SP_FileIcon);
    // A node that cannot be placed is told once and left out; the rest of the tree is built.
    QString failure;
    auto refuse = [&](TreeView* tree, const QString& parent, const QString& key, const QString& what) {
        // Only the first failure is kept for the message. If the key is already in the tree it is
        // a duplicate, otherwise the parent node was not found.
        if (failure.isEmpty())
            failure = tree->exists(key) ? "错误号：35602；错误描述：关键字不唯一（" + what + "）"
                                        : "错误号：35601；错误描述：找不到上级节点" + parent + "（" + what + "）";
    };
    for (const Closing::MaterialCategory& c : categories) {
        // A missing parent (Null included) names no node.
        const QString parent = !c.parent ? QStringLiteral("S") : *c.parent == 0 ? QString() : "S" + QString::number(*c.parent);
        const QString key = "S" + QString::number(c.id);
        // A category is placed when its turn comes and not tried again, so a parent has to come
        // before its children in the list.
        if (!TreeView1->addNode(parent, key, c.name, categoryPicture)) {
            refuse(TreeView1, parent, key, c.name);
            continue;
        }
        TreeView3->addNode(parent, key, c.name, categoryPicture);
        for (TreeView* t : {TreeView1, TreeView3})
            TreeView::setTag(t->node(key), c.shortName);
    }
    // A material whose category is not in the tree stays in the master only.
    for (const Closing::Material& m : m_materials) {
        const QString category = "S" + QString::number(m.category);
        if (!TreeView1->exists(category))
            continue;
        for (TreeView* t : {TreeView1, TreeView3}) {
            QTreeWidgetItem* n = t->addNode(category, "C" + m.code, m.code + " " + m.name + "<" + m.spec + ">", materialPicture);
            if (!n) {
                refuse(t, category, "C" + m.code, m.code);
                continue;
            }
            // A discontinued material stays in both trees, greyed and tagged, and can still be
            // found there.
            if (m.ended) {
                TreeView::setTag(n, QStringLiteral("终止"));
                n->setForeground(0, QColor(131, 131, 131));
            }
        }
    }
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->topLevelItem(0)->setExpanded(true);
    if (!failure.isEmpty())
        MsgBox(failure, vbOKOnly);
}

// The item entry takes a material: its name and specification, and its code for the line.
void frm报修销单::fillEntry(const QString& name, const QString& spec, const QString& code)
{
    // Keeps Text14_Change from opening its suggestions while the name is set. That handler lowers
    // the flag itself; the line at the end covers a name that did not change, for which no signal
    // comes.
    m_request.filling = true;
    Text14(0)->setText(name);
    Text14(1)->setText(spec);
    // After the name: every change of the name forgets the code.
    m_request.entryCode = code;
    m_request.filling = false;
}

void frm报修销单::TreeView3_NodeClick(QTreeWidgetItem* node)
{
    const QString key = TreeView::key(node);
    // A click on a category only moves within the tree; the entry is filled for materials alone.
    if (!key.startsWith('C'))
        return;
    for (const Closing::Material& m : m_materials)
        if ("C" + m.code == key) {
            fillEntry(m.name, m.spec, m.code);
            TreeView3->hide();
            return;
        }
}

void frm报修销单::Command40_Click()
{
    // The messages follow the order of the boxes, and the first empty one is reported. Nothing is
    // stored until all three have a text.
    const char* missing[] = {"请输入物品名称", "请输入物品规格型号", "请输入物品计量单位"};
    for (int i = 0; i < 3; ++i)
        if (Text15(i)->text().isEmpty()) {
            MsgBox(QString::fromUtf8(missing[i]), vbOKOnly);
            return;
        }
    const QString name = Text15(0)->text(), spec = Text15(1)->text(), unit = Text15(2)->text();
    QString code;
    try {
        code = Closing::addTemporaryMaterial(gConn, name, spec, unit);
        // Found by the name search at once; the trees keep what they show.
        读入材料();
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, "新物品未能保存。");
        return;
    }
    fillEntry(name, spec, code);
    // fillEntry covers name, specification and code only, so the unit of the new material is set
    // here.
    Text14(2)->setText(unit);
    Picture11->hide();
}

// ---- purchase-request panel ----

void frm报修销单::Command35_Click()
{
    Combo7->setCurrentIndex(-1);
    Check5(0)->setChecked(false);
    Check5(1)->setChecked(false);
    Text12->clear();
    Text13->clear();
    // Down to the heading: the empty line shown at the start goes too, so the first item added
    // becomes row 1.
    MSFlexGrid4->setRows(1);
    m_request.started = true;
    updateActions();
}

void frm报修销单::Command30_Click()
{
    // A new line; the boxes keep what they held.
    Picture12->move(std::max(0, Picture9->width() - Picture12->width() - 12), Command35->geometry().bottom() + 6);
    Picture12->show();
    Picture12->raise();
}

void frm报修销单::Text14_Change()
{
    // Hidden first, because toggleDropDown further down closes a list that is still open; without
    // this, each second keystroke would put the suggestions away.
    List4->hide();
    List4->clear();
    m_request.entryCode.clear();
    const QString typed = Text14(0)->text();
    // The typed text may stand anywhere in the name.
    const QRegularExpression pattern = vb::LikeExpression("*" + typed + "*");
    for (int i = 0; i < m_materials.size(); ++i)
        if (pattern.match(m_materials[i].name).hasMatch()) {
            auto* item = new QListWidgetItem(m_materials[i].code + " " + m_materials[i].name, List4);
            // The entry carries its index in m_materials, and List4_Click reads the material
            // through it.
            item->setData(Qt::UserRole, i);
        }
    // No list while code fills in the name, for an empty box, or when nothing matches. It takes
    // the place of the tree, as both drop down from the same box.
    if (!m_request.filling && !typed.isEmpty() && List4->count() > 0) {
        toggleDropDown(List4, Text14(0), Picture12, false);
        TreeView3->hide();
    }
    m_request.filling = false;
}

// A suggestion picked: the entry takes that material as a tree pick does.
void frm报修销单::List4_Click()
{
    const QListWidgetItem* item = List4->currentItem();
    const int i = item ? item->data(Qt::UserRole).toInt() : -1;
    // Checked against the current size, since m_materials can have been read again after the
    // suggestions were made; -1 stands for no entry.
    if (i < 0 || i >= m_materials.size())
        return;
    // The material is copied out before fillEntry: that call changes the name, and Text14_Change
    // then clears List4, which deletes the entry that item points to.
    const Closing::Material m = m_materials[i];
    fillEntry(m.name, m.spec, m.code);
    List4->hide();
}

void frm报修销单::Command43_Click()
{
    FlexGrid* g = MSFlexGrid4;
    // The old row count is both the index of the new row and its line number: with only the
    // heading there it is 1.
    const int r = g->Rows();
    g->setRows(r + 1);
    g->setRow(r);
    const QString price = Text14(3)->text(), quantity = Text14(4)->text();
    // The code is empty if the name was typed and no material chosen. The amount is quantity times
    // price, so 3 at 2.5 gives 7.5. The line exists in the grid only.
    const QString cells[RCount] = {QString::number(r), m_request.entryCode, Text14(0)->text(), Text14(1)->text(),
                                   Text14(2)->text(), price, quantity,
                                   widgets::plainNumber(vb::Val(quantity) * vb::Val(price)), Text14(5)->text(),
                                   Text14_6->toPlainText(), QString()};
    for (int c = 0; c < RCount; ++c)
        g->setTextMatrix(r, c, cells[c]);
    Picture12->hide();
}
