/*
 * Lists the repair orders of one department that await confirmation, shows the chosen one on a
 * painted task sheet and stores the text entered about it. A click on a list row leads to
 * showOrder, which reads the order and its follow-up answers and keeps the order's id and number;
 * the detail button merely uncovers the overlay where that sheet already stands. The confirm
 * button acts on the kept id, not on the current row, then updates the list and shows the next
 * order. Controls are built in the constructor, and Form_Load reads the list afterwards.
 */
#include "repair/confirm_window.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/fonts.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "app/db_errors.h"
#include "widgets/date_time_text.h"
#include "widgets/mdi_window.h"
#include "widgets/number_text.h"
#include "widgets/twips.h"
#include "repair/order_store.h"
#include "repair/row_grid.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

REGISTER_MENU_WINDOW("维修任务单完成确认", frm维修服务任务单确认);

using widgets::px;
using widgets::twips;

namespace {

// Here mm is the month after yyyy and the minutes after hh, as in Visual Basic's Format. Qt's own
// patterns read it differently, so the string belongs with vb::FormatDate.
const QString kListTimeFormat = QStringLiteral("yyyy-mm-dd hh:mm");

QString timeText(const QDateTime& t) { return t.isValid() ? vb::FormatDate(t, kListTimeFormat) : QString(); }
QString amount(const QVariant& v) { return widgets::amountText(v); }
// Adds the two fees from their shown texts, not from the stored values, so the sum agrees with the
// cells beside it: 12.5 and 30 give 42.5.
QString total(const ConfirmOrder& o)
{
    return widgets::plainNumber(vb::Val(amount(o.labour)) + vb::Val(amount(o.material)));
}

using Col = ListColumn<ConfirmOrder>;
using O = ConfirmOrder;

// The work list: header, cell text, alignment and width in half-width characters.
RowGrid<ConfirmOrder>::Columns listColumns()
{
    // Positions matter: buildList names columns 6, 9, 10 and 11, counted from 0, as the time
    // columns. A column put in before them shifts those numbers. The last column is hidden and
    // carries the order's id as text.
    const int L = flexAlignLeftCenter, R = flexAlignRightCenter;
    return {
        {"序", {}, L, 0, 2},
        {"任务单编号", [](const O& o) { return o.number; }, flexAlignGeneral, 0, 10},
        {"跟随单", [](const O& o) { return o.followUpOrder ? QStringLiteral("是") : QString(); }, L, 0, 6},
        {"报修人", [](const O& o) { return o.requester; }, L, 0, 9},
        {"地址", [](const O& o) { return o.address; }, L, 0, 27},
        {"联系电话", [](const O& o) { return o.phone; }, L, 0, 18},
        {"报修时间", [](const O& o) { return timeText(o.requestTime); }, L, 0, 20},
        // A long content or advice makes the row as many header heights tall as its text needs.
        {"报修内容", [](const O& o) { return o.content; }, L, 0, 24, ColumnFit::WrapUnits},
        {"报修部位", [](const O& o) { return o.place; }, L, 0, 11},
        {"预约时间", [](const O& o) { return timeText(o.appointment); }, L, 0, 22},
        {"到达时间", [](const O& o) { return timeText(o.startedAt); }, L, 0, 22},
        {"完成时间", [](const O& o) { return timeText(o.finishedAt); }, L, 0, 22},
        {"完成", [](const O& o) { return o.done ? QStringLiteral("是") : QStringLiteral("否"); }, L, 0, 4},
        {"未完成原因", [](const O& o) { return o.unfinishedReason; }, L, 0, 29},
        {"维修人员", [](const O& o) { return o.repairman; }, L, 0, 22},
        {"签字", [](const O& o) { return o.signedOnSite ? QStringLiteral("有") : QString(); }, L, 0, 4},
        {"客户评价", [](const O& o) { return o.evaluation; }, L, 0, 8},
        {"意见和建议", [](const O& o) { return o.advice; }, L, 0, 30, ColumnFit::WrapUnits},
        {"人工费", [](const O& o) { return amount(o.labour); }, R, 0, 7},
        {"材料费", [](const O& o) { return amount(o.material); }, R, 0, 7},
        {"合计", [](const O& o) { return total(o); }, R, 0, 8},
        {"自理", [](const O& o) { return o.paidByOwner ? QStringLiteral("是") : QString(); }, L, 0, 4},
        {"发票号码", [](const O& o) { return o.invoiceNumber; }, L, 0, 15},
        {"跟随单编号", [](const O& o) { return o.followUpNumber; }, L, 0, 17},
        {"", [](const O& o) { return QString::number(o.id); }, L, 0, 0, ColumnFit::None, true},
    };
}

// The follow-up answers under "下列为回访记录"; long answers wrap and make their row taller.
RowGrid<FollowUpAnswer>::Columns answerColumns()
{
    using A = FollowUpAnswer;
    // The widths 31, 37 and 77 also set the proportions that fitAnswerColumns keeps when it
    // narrows these columns; the number column keeps its own width.
    const int L = flexAlignLeftCenter;
    return {
        {"序", {}, L, 0, 3},
        {"回访内容", [](const A& a) { return a.question; }, L, 0, 31, ColumnFit::WrapUnits},
        {"回访情况", [](const A& a) { return a.option; }, L, 0, 37, ColumnFit::WrapUnits},
        {"报修人的意见和建议", [](const A& a) { return a.opinion; }, L, 0, 77, ColumnFit::WrapUnits},
    };
}

struct Caption {
    int index;
    const char* text;
    int left, top;
};
// Positions are twips from the sheet's corner and index is the slot in Label1, where other labels
// take 30 to 33 and 67. Captions 17, 18 and 22 contain the empty square that a tick is laid over.
const Caption kCaptions[] = {
    {0, "报修人", 330, 360},      {1, "地址", 3270, 360},       {2, "联系电话", 7800, 360},
    {3, "报修内容", 330, 750},    {4, "报修部位", 7800, 750},   {5, "报修日期", 7815, 1080},
    {6, "派工日期", 7800, 1470},  {7, "派工人员", 7800, 1800},  {8, "预约时间", 330, 2160},
    {9, "到达时间", 2895, 2160},  {10, "完成时间", 5535, 2160}, {11, "维修人员", 8160, 2160},
    {12, "故障现象\n及原因", 330, 2640}, {13, "维修过程", 330, 3615}, {14, "材料消耗", 330, 4335},
    {15, "完成", 330, 5160},      {16, "情况", 330, 5490},      {17, "□    完成", 840, 4980},
    {18, "□ 有偿服务", 1770, 4980}, {19, "人工费", 3270, 4800}, {20, "材料费", 7230, 4800},
    {21, "合计", 3270, 5100},     {22, "□ 未完成", 840, 5595},  {23, "现场签字", 330, 6060},
    {24, "服务评价", 1740, 6060}, {25, "建议：", 3360, 6060},   {26, "回访方式", 330, 6420},
    {27, "回访人", 2640, 6420},   {28, "回访时间", 4230, 6420}, {29, "下列为回访记录", 6900, 6420},
};

// Value boxes: left, top, width, height (twips); wrap = keeps its designed size.
struct Box {
    int index;
    int left, top, width, height;
    Qt::Alignment align;
    bool wrap;
};
// index is the slot in Label2 that showOrder writes to. The places fit the ruled cells: box 3
// starts at 1200 and is 6510 wide, so it ends at 7710, where a vertical rule stands.
const Box kBoxes[] = {
    {0, 1050, 360, 570, 255, Qt::AlignLeft, false},    {1, 3810, 360, 570, 255, Qt::AlignLeft, false},
    {2, 8700, 360, 570, 255, Qt::AlignLeft, false},    {3, 1200, 720, 6510, 1350, Qt::AlignLeft, true},
    {4, 8700, 720, 570, 255, Qt::AlignLeft, false},    {5, 8700, 1080, 570, 255, Qt::AlignLeft, false},
    {6, 8700, 1440, 570, 255, Qt::AlignLeft, false},   {7, 8700, 1800, 570, 255, Qt::AlignLeft, false},
    {8, 1200, 2160, 1515, 255, Qt::AlignLeft, false},  {9, 3810, 2160, 1515, 255, Qt::AlignLeft, false},
    {10, 6450, 2160, 1515, 255, Qt::AlignLeft, false}, {11, 9060, 2160, 525, 255, Qt::AlignLeft, false},
    {12, 1200, 2520, 9630, 765, Qt::AlignLeft, true},  {13, 1200, 3360, 9630, 765, Qt::AlignLeft, true},
    {14, 1200, 4200, 9630, 525, Qt::AlignLeft, true},  {15, 6360, 4800, 570, 255, Qt::AlignRight, false},
    {16, 10200, 4800, 570, 255, Qt::AlignRight, false}, {17, 6360, 5100, 570, 255, Qt::AlignRight, false},
    {18, 1740, 5460, 9060, 525, Qt::AlignLeft, true},  {19, 1320, 6060, 180, 255, Qt::AlignLeft, false},
    {20, 2640, 6060, 540, 255, Qt::AlignHCenter, false}, {21, 3960, 6060, 570, 255, Qt::AlignLeft, false},
    {22, 1230, 6420, 570, 255, Qt::AlignLeft, false},  {23, 3360, 6420, 570, 255, Qt::AlignLeft, false},
    {24, 5130, 6420, 1515, 255, Qt::AlignLeft, false},
};

struct Tick {
    int index;
    int left, top;
};
// showOrder shows tick 30 for a finished order, 32 for an unfinished one, and 31 when the owner
// pays.
const Tick kTicks[] = {{30, 840, 4980}, {31, 1770, 4950}, {32, 840, 5580}};

struct Rule {
    int x1, y1, x2, y2;
};
// Nothing ties this table to the captions and boxes but the numbers, so moving one of those to
// another place may mean moving its rules too.
const Rule kRules[] = {
    {240, 300, 10860, 300},   {240, 660, 10860, 660},   {225, 300, 225, 10630},   {10860, 300, 10860, 10630},
    {960, 300, 960, 660},     {3180, 300, 3180, 660},   {7710, 300, 7710, 2100},  {8610, 300, 8610, 2100},
    {7710, 1020, 10860, 1020}, {1110, 660, 1110, 4740}, {7710, 1380, 10860, 1380}, {3720, 2100, 3720, 2460},
    {5430, 2100, 5430, 2460}, {8070, 2100, 8070, 2460}, {8970, 2100, 8970, 2460}, {7710, 1740, 10860, 1740},
    {240, 2100, 10860, 2100}, {240, 2460, 10860, 2460}, {2820, 2100, 2820, 2460}, {6345, 2100, 6345, 2460},
    {240, 3300, 10860, 3300}, {240, 4140, 10860, 4140}, {240, 4740, 10860, 4740}, {240, 6000, 10860, 6000},
    {240, 6360, 10860, 6360}, {240, 6720, 10860, 6720}, {780, 4740, 780, 6000},   {780, 5400, 10860, 5400},
    {1650, 4740, 1650, 6000}, {3930, 5040, 6990, 5040}, {7890, 5040, 10770, 5040}, {1140, 6000, 1140, 6720},
    {3930, 5340, 6990, 5340}, {3720, 300, 3720, 660},   {3270, 6000, 3270, 6720}, {2550, 6000, 2550, 6720},
    {1650, 6000, 1650, 6360}, {4140, 6360, 4140, 6720}, {240, 10620, 10860, 10620}, {5040, 6360, 5040, 6720},
    {6750, 6360, 6750, 6720},
};

// The white task sheet: its ruled grid is painted, captions and boxes are child labels.
class SheetPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QPen(QColor(192, 192, 192), 1));
        // The factor is taken from 1440 twips at once and kept as a fraction, so coordinates are
        // not rounded one by one. With 96 pixels for 1440 twips, the right border at 10860 falls
        // on 724.
        const double k = px(this, 1440) / 1440.0;
        for (const Rule& r : kRules)
            p.drawLine(QPointF(r.x1 * k, r.y1 * k), QPointF(r.x2 * k, r.y2 * k));
    }
};


}

// The overlay is built after the list so that, as the later sibling, it lies above it.
frm维修服务任务单确认::frm维修服务任务单确认()
{
    setObjectName("frm维修服务任务单确认");
    setWindowTitle("维修服务任务单确认");
    buildList();
    buildOverlay();
    widgets::maximiseWhenActivated(this);
}

void frm维修服务任务单确认::buildList()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    outer->setSpacing(4);

    auto* title = new QLabel("未确认的维修服务任务单", this);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() + 1.5);
    title->setFont(tf);
    Label1.set(67, title);
    outer->addWidget(title);

    MSFlexGrid1 = new FlexGrid(this);
    // Pairs a list column with the stored column its time comes from. The names can differ from
    // the heading: column 10 is headed 到达时间 but stored as 维修开始时间.
    m_list = StoredTimeGrid<ConfirmOrder>(
        MSFlexGrid1, listColumns(), {{6, "报修时间"}, {9, "预约时间"}, {10, "维修开始时间"}, {11, "维修结束时间"}},
        {.headerAlign = flexAlignCenterCenter});
    outer->addWidget(MSFlexGrid1, 1);
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });

    Picture3 = new QWidget(this);
    auto* bar = new QHBoxLayout(Picture3);
    bar->setContentsMargins(0, 2, 0, 2);
    Command3 = new QPushButton("详细", Picture3);
    Command3->setEnabled(false);
    Command2 = new QPushButton("退出", Picture3);
    bar->addWidget(Command3);
    bar->addStretch(1);
    bar->addWidget(Command2);
    bar->addSpacing(px(this, 300));
    outer->addWidget(Picture3);
    Picture3->installEventFilter(this);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 1; i <= 2; ++i) {
        auto* panel = new QLabel(StatusBar1);
        StatusPanel.set(i, panel);
        StatusBar1->addWidget(panel, i == 2 ? 1 : 0);
    }
    outer->addWidget(StatusBar1);
}

void frm维修服务任务单确认::buildOverlay()
{
    // The overlay is a child of the window but not part of its layout, so its size comes from
    // Picture3_Resize alone.
    Picture1 = new QWidget(this);
    Picture1->setAutoFillBackground(true);
    QPalette pal = Picture1->palette();
    pal.setColor(QPalette::Window, QColor(236, 233, 216));
    Picture1->setPalette(pal);
    Picture1->hide();
    Picture1->installEventFilter(this);

    buildSheet();

    VScroll1 = new QScrollBar(Qt::Vertical, Picture1);
    // The scroll bar counts in twips, not pixels: where 15 twips make a pixel, a step of 120 is 8
    // pixels and a page of 600 is 40.
    VScroll1->setSingleStep(120);
    VScroll1->setPageStep(600);
    VScroll1->hide();
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    auto* prompt = new QLabel("请输入您再次回访所了解到的情况", Picture1);
    // The sheet ends at 11145 twips. The 405 twips between it and this column leave room for the
    // scroll bar.
    prompt->move(px(this, 11550), px(this, 180));
    prompt->adjustSize();
    Label1.set(33, prompt);

    Text1 = new QPlainTextEdit(Picture1);
    limitToColumn(Text1, "PG派工单", "确认情况");
    Text1->move(px(this, 11550), px(this, 510));
    Command1 = new QPushButton("确认", Picture1);
    Command4 = new QPushButton("取消", Picture1);
    for (QPushButton* b : {Command1, Command4})
        b->resize(px(this, 1305), px(this, 405));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void frm维修服务任务单确认::buildSheet()
{
    Picture2 = new SheetPanel(Picture1);
    Picture2->setGeometry(0, 0, px(this, PanelWidth), px(this, PanelHeight));
    const QFont font = makeFont("微软雅黑", 9);
    for (const Caption& c : kCaptions) {
        auto* l = new QLabel(QString::fromUtf8(c.text), Picture2);
        l->setFont(font);
        l->move(px(this, c.left), px(this, c.top));
        l->adjustSize();
        Label1.set(c.index, l);
    }
    // Ticks are made after the captions so that they lie on top, and their transparent background
    // leaves the caption's square visible.
    for (const Tick& t : kTicks) {
        auto* l = new QLabel("√", Picture2);
        l->setFont(font);
        l->setStyleSheet("color: rgb(255, 0, 0); background: transparent;");
        l->move(px(this, t.left), px(this, t.top));
        l->resize(qMax(px(this, 120), l->sizeHint().width()), px(this, 255));
        l->hide();
        Label1.set(t.index, l);
    }
    for (const Box& b : kBoxes) {
        auto* l = new QLabel(Picture2);
        l->setFont(font);
        l->setStyleSheet("color: rgb(0, 0, 255);");
        l->setAlignment(b.align | Qt::AlignTop);
        // The wrap flag is also what setBox reads to tell a box of fixed size from one that
        // follows its text.
        l->setWordWrap(b.wrap);
        l->setGeometry(px(this, b.left), px(this, b.top), px(this, b.width), px(this, b.height));
        Label2.set(b.index, l);
    }

    MSFlexGrid2 = new FlexGrid(Picture2);
    // The grid runs from 6750 down to 10605, between the rules at 6720 and 10620.
    MSFlexGrid2->setGeometry(px(this, 240), px(this, 6750), px(this, 10605), px(this, 3855));
    m_answers = RowGrid<FollowUpAnswer>(MSFlexGrid2, answerColumns(), {.headerAlign = flexAlignCenterCenter});
}

void frm维修服务任务单确认::Form_Load()
{
    WaitCursor wait;
    // A failed read is reported and the steps below still run, so the window opens with an
    // unfilled list but with its columns fitted and the user named.
    try {
        FillGrid1();
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberSpace, QString(), QString());
    }
    fitAnswerColumns();
    StatusPanel(2)->setText(gPostName + " " + gUserName);
}

void frm维修服务任务单确认::FillGrid1() { m_list.fill(OrderStore::awaitingConfirmation(gConn, gDeptCode)); }

// The answer columns share the sheet's width in their designed proportions when they would
// run past its edge, so that every caption shows and long opinions wrap inside the sheet.
void frm维修服务任务单确认::fitAnswerColumns()
{
    FlexGrid* g = MSFlexGrid2;
    int shared = 0;
    for (int c = 1; c < g->Cols(); ++c)
        shared += g->ColWidth(c);
    // The vertical scroll bar's width is taken off even while none shows, so that the columns
    // still fit once many answers bring it up. Column 0 keeps its width and is taken off too.
    const int inside = g->pixelsToTwips(g->width() - 2 * g->frameWidth() - g->verticalScrollBar()->sizeHint().width())
                       - g->ColWidth(0) - 30;
    // Columns are narrowed here, not widened. Room of zero or less is left alone, as it would give
    // widths of zero or below.
    if (shared <= inside || inside <= 0)
        return;
    // With 6000 twips of room for 8000 shared, a column of 2000 becomes 1500. The product is
    // formed in 64 bits, and the cut to int rounds down, so the computed widths do not add up to
    // more than the room.
    for (int c = 1; c < g->Cols(); ++c)
        g->setColWidth(c, int(qint64(g->ColWidth(c)) * inside / shared));
}

void frm维修服务任务单确认::setBox(int index, const QString& text)
{
    QLabel* l = Label2(index);
    l->setText(text);
    // A text 80 pixels wide makes its box 82 wide. Wrapped boxes keep their size, so a long text
    // does not spread over neighbouring cells.
    if (!l->wordWrap()) {
        // One-line boxes keep their left edge and take the width of their text.
        l->resize(qMax(1, l->fontMetrics().horizontalAdvance(text) + 2), l->height());
    }
}

void frm维修服务任务单确认::MSFlexGrid1_Click()
{
    if (MSFlexGrid1->Rows() <= MSFlexGrid1->FixedRows())
        return;
    showOrder(MSFlexGrid1->Row());
}

void frm维修服务任务单确认::clearSheet()
{
    // With the id at 0, Command1_Click returns before storing anything. The buttons are not
    // touched here; showOrder runs updateActions afterwards.
    m_shownId = 0;
    m_shownNo.clear();
    for (auto& [i, box] : Label2) {
        box->clear();
        box->setToolTip(QString());
    }
    for (int tick : {30, 31, 32})
        Label1(tick)->hide();
    Text1->clear();
    m_answers.fill({});
}

void frm维修服务任务单确认::showOrder(int row)
{
    const ConfirmOrder* listed = m_list.rowAt(row);
    const QString number = listed ? listed->number : QString();
    // What the sheet showed before is gone whatever the read brings: nothing is kept to confirm.
    clearSheet();
    bool gone = false;
    try {
        const std::optional<ConfirmOrder> o = listed ? OrderStore::sheet(gConn, number) : std::nullopt;
        // Gone means the list had the order but the read did not find it. A row without an order
        // leaves the sheet empty and does not count as gone.
        gone = listed && !o;
        if (o) {
            // A stored time that is no real date shows empty, the stored text on hover.
            auto timeBox = [&](int index, const QString& text, const char* caption, const char* stored) {
                setBox(index, text);
                Label2(index)->setToolTip(impossibleTimeTip(o->impossibleTimes, QString::fromUtf8(caption), stored));
            };
            setBox(0, o->requester);
            setBox(1, o->address);
            setBox(2, o->phone);
            setBox(3, o->content);
            setBox(4, o->place);
            timeBox(5, timeText(o->requestTime), "报修时间", "报修时间");
            timeBox(6, widgets::defaultDateTimeText(o->dispatchedAt), "派工时间", "派工日期");
            setBox(7, o->dispatcher);
            timeBox(8, timeText(o->appointment), "预约时间", "预约时间");
            timeBox(9, timeText(o->startedAt), "到达时间", "维修开始时间");
            timeBox(10, timeText(o->finishedAt), "完成时间", "维修结束时间");
            setBox(11, o->repairmanText());
            setBox(12, o->fault);
            setBox(13, o->repairDone);
            setBox(14, o->materialsUsed);
            setBox(15, amount(o->labour));
            setBox(16, amount(o->material));
            // Reads back boxes 15 and 16, so it must come after both are set.
            setBox(17, widgets::plainNumber(vb::Val(Label2(15)->text()) + vb::Val(Label2(16)->text())));
            setBox(18, o->unfinishedReason);
            setBox(19, o->signedOnSite ? QStringLiteral("有") : QStringLiteral("无"));
            setBox(20, o->evaluation);
            setBox(21, o->advice);
            setBox(22, o->visitWay);
            setBox(23, o->visitor);
            timeBox(24, timeText(o->visitedAt), "回访时间", "回访时间");

            Label1(31)->setVisible(o->paidByOwner);
            Label1(30)->setVisible(o->done);
            Label1(32)->setVisible(!o->done);
            Text1->clear();

            // The answers are read before the id is kept: if this read fails, there is no order to
            // confirm, and the handler empties the boxes already filled.
            m_answers.fill(OrderStore::followUpAnswers(gConn, o->number));
            // The confirmation acts on this order, whatever row is current later.
            m_shownId = o->id;
            m_shownNo = o->number;
        }
    } catch (const DbError& e) {
        clearSheet();
        reportDbError(e);
    }
    // The row clicked is not selected in this case, because after the refill it may hold another
    // order.
    if (gone) {
        MsgBox("任务单 " + number + " 已不存在，列表已刷新。");
        try {
            FillGrid1();
        } catch (const DbError& e) {
            reportDbError(e);
        }
        updateActions();
        return;
    }
    MSFlexGrid1->setRow(row);
    // Row counts the fixed header rows and selectRow does not: with one header row, row 3 is
    // selected as 2.
    MSFlexGrid1->selectRow(row - MSFlexGrid1->FixedRows());
    m_detailOpened = true;
    updateActions();
}

void frm维修服务任务单确认::updateActions()
{
    const bool listed = m_list.lineCount() > 0;
    // 详细 opens the order shown; once the list is confirmed empty there is nothing left to open.
    Command3->setEnabled(m_detailOpened && m_shownId != 0 && listed);
    Command1->setEnabled(listed && m_shownId != 0);
}

void frm维修服务任务单确认::Command1_Click()
{
    // Trimming serves the test alone; the text is stored as typed, outer blanks included.
    if (Text1->toPlainText().trimmed().isEmpty()) {
        MsgBox("请输入您回访的情况");
        return;
    }
    if (m_shownId == 0)
        return;
    int affected = 0;
    try {
        // Only an order still closed, visited and unconfirmed: a second confirmation never
        // replaces the first.
        affected = OrderStore::confirm(gConn, m_shownId, gUserName, Clock::now(), Text1->toPlainText());
    } catch (const DbError& e) {
        // The overlay, the text and the kept id stay as they are, so the user can try again.
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("确认未能保存。"));
        return;
    }
    // Copied before the members are cleared, because the message and the removal below still need
    // them.
    const QString number = m_shownNo;
    const qint64 id = m_shownId;
    // The row highlighted afterwards: the one current now, or the one moving into its place.
    const int current = MSFlexGrid1->Row();
    // currentId stays 0 when the current row is the confirmed order itself. Otherwise it names the
    // line to look up again, as its row number may shift when the list changes.
    const ConfirmOrder* atCurrent = m_list.rowAt(current);
    const qint64 currentId = atCurrent && atCurrent->id != id ? atCurrent->id : 0;
    m_shownId = 0;
    m_shownNo.clear();
    Picture1->hide();
    // No record was changed, so the order no longer met the condition for confirming. The whole
    // list is read again, whereas after a success just the one line is removed.
    if (affected == 0) {
        MsgBox("任务单 " + number + " 已由其他用户确认，列表已刷新。");
        try {
            FillGrid1();
        } catch (const DbError& e) {
            reportDbError(e);
        }
    } else {
        Text1->clear();
        m_list.remove(m_list.rowOfId(id));
    }
    // The row highlighted now is the one the panel and its actions follow.
    if (m_list.lineCount() > 0) {
        const int stays = currentId ? m_list.rowOfId(currentId) : -1;
        // If the confirmed order was current, its row number now belongs to the order after it. If
        // it was the last of rows 1 to 5, the list now ends at 4 and qBound brings 5 back to 4.
        showOrder(stays > 0 ? stays : qBound(MSFlexGrid1->FixedRows(), current, MSFlexGrid1->Rows() - 1));
    } else {
        updateActions();
    }
}

void frm维修服务任务单确认::Command2_Click() { Unload(); }

// Nothing is read here: the sheet was filled when the row was shown.
void frm维修服务任务单确认::Command3_Click()
{
    Picture1->show();
    Picture1->raise();
    Text1->setFocus();
}

// The order and any text typed remain until an order is shown again, which clears both.
void frm维修服务任务单确认::Command4_Click() { Picture1->hide(); }

void frm维修服务任务单确认::Picture3_Resize()
{
    // The overlay covers title, list and bar; only the status bar stays visible.
    Picture1->setGeometry(0, 0, width(), Picture3->geometry().bottom() + 1);
}

// Qt delivers the resize event of a hidden widget before it is next shown, so the overlay is laid
// out by the time it opens.
void frm维修服务任务单确认::Picture1_Resize()
{
    const int w = Picture1->width();
    const int h = Picture1->height();
    const int left = px(this, 11550);
    const int top = px(this, 510);
    // qMax keeps the size from going negative in a small window. The box ends 600 twips above the
    // bottom and the buttons start at 500, which leaves 100 between them.
    Text1->setGeometry(left, top, qMax(0, w - left - px(this, 120)), qMax(0, h - top - px(this, 600)));
    const int buttonTop = h - px(this, 500);
    Command4->move(w - Command4->width() - px(this, 120), buttonTop);
    Command1->move(Command4->x() - Command1->width() - px(this, 60), buttonTop);

    const int inner = twips(this, h);
    if (inner >= PanelHeight) {
        VScroll1->hide();
        VScroll1->setValue(0);
        Picture2->move(0, 0);
        return;
    }
    VScroll1->setGeometry(Picture2->width(), 0, VScroll1->sizeHint().width(), h);
    // The range is the part of the sheet that does not fit: 9000 twips of room for a height of
    // 10770 gives 0 to 1770.
    VScroll1->setRange(0, PanelHeight - inner);
    VScroll1->setValue(0);
    // setValue signals only when the value changes, so the sheet is put in place here in either
    // case.
    VScroll1_Change();
    VScroll1->show();
}

void frm维修服务任务单确认::VScroll1_Change() { Picture2->move(0, -px(this, VScroll1->value())); }

bool frm维修服务任务单确认::eventFilter(QObject* o, QEvent* e)
{
    // Moves count for the bar because a taller window pushes it down without changing its size.
    // For the overlay the size is enough, as its children are placed relative to it.
    if (e->type() == QEvent::Resize || e->type() == QEvent::Move) {
        if (o == Picture3)
            Picture3_Resize();
        else if (o == Picture1 && e->type() == QEvent::Resize)
            Picture1_Resize();
    }
    return Form::eventFilter(o, e);
}
