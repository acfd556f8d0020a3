/*
 * Takes a department through its repair orders awaiting confirmation: a list row is read onto a
 * painted task sheet, and a text entered beside it is stored for that order. m_editor holds the
 * order read and one of the modes Empty, Shown and Confirming, and updateActions turns mode and
 * list mark into button and panel states. showOrder leads to Shown, the detail button to
 * Confirming, and cancel back to Shown. confirmShown stores the text, removes the line and shows
 * the next order; if the order is gone or was changed meanwhile, the list is read again instead.
 */
#include "repair/confirmation/confirm_window.h"
#include "app/globals.h"
#include "app/text_values.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/fonts.h"
#include "platform/input_limits.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "app/db_errors.h"
#include "widgets/date_time_text.h"
#include "widgets/grid_cells.h"
#include "widgets/mdi_window.h"
#include "widgets/number_text.h"
#include "widgets/twips.h"
#include "repair/order_list.h"
#include "repair/order_store.h"
#include "repair/row_grid.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

REGISTER_MENU_WINDOW("维修任务单完成确认", ConfirmationWindow);

using widgets::px;
using widgets::twips;

namespace {

// The list formats four times on each of thousands of lines: by hand, as FormatDate would.
QString timeText(const QDateTime& t)
{
    // Uses the same writer as the list columns, so a time looks alike in the list and on the
    // sheet.
    QString s;
    writeDashedListTime(s, t);
    return s;
}
// A stored fee as shown: empty when it is no number (told on hover).
QString amount(const QVariant& v) { return widgets::noAmount(v) ? QString() : widgets::amountText(v); }
// The sum of the two fees as shown; none when either is no number.
QString total(const ConfirmOrder& o)
{
    // One fee that is no number leaves the total empty, since the other fee alone would look like
    // the full cost.
    if (widgets::noAmount(o.labour) || widgets::noAmount(o.material))
        return {};
    // Adds the fees as shown, not as stored, so the total agrees with the two texts the user sees.
    return widgets::amountSum(amount(o.labour), amount(o.material));
}
// The list's fees and totals, made once for the amounts that repeat.
AmountCells listAmounts;
// The list's 人工费 column; 材料费 follows it.
constexpr int kLabourCol = 18;

using O = ConfirmOrder;

// The work list: header, cell text, alignment and width in half-width characters.
RowGrid<ConfirmOrder>::Columns listColumns()
{
    // A cell gets its text in one of several ways: field points at a member, text returns a
    // string, write fills the string handed in, and fromCells builds on cells to the left. C++
    // wants designated initialisers in the members' order of declaration, so keep that order in
    // new entries. Column numbers are used elsewhere: buildList names the time columns 6, 9, 10
    // and 11, counted from 0.
    const int L = flexAlignLeftCenter, R = flexAlignRightCenter;
    return {
        {.header = "序", .align = L, .chars = 2},
        {.header = "任务单编号", .align = flexAlignGeneral, .chars = 10, .field = &O::number},
        {.header = "跟随单", .text = [](const O& o) { return o.followUpOrder ? QStringLiteral("是") : QString(); }, .align = L, .chars = 6},
        {.header = "报修人", .align = L, .chars = 9, .field = &O::requester},
        {.header = "地址", .align = L, .chars = 27, .field = &O::address},
        {.header = "联系电话", .align = L, .chars = 18, .field = &O::phone},
        {.header = "报修时间", .align = L, .chars = 20, .write = [](const O& o, QString& s) { writeDashedListTime(s, o.requestTime); }},
        // A long content or advice makes the row as many header heights tall as its text needs.
        {.header = "报修内容", .align = L, .chars = 24, .fit = ColumnFit::WrapUnits, .field = &O::content},
        {.header = "报修部位", .align = L, .chars = 11, .field = &O::place},
        {.header = "预约时间", .align = L, .chars = 22, .write = [](const O& o, QString& s) { writeDashedListTime(s, o.appointment); }},
        {.header = "到达时间", .align = L, .chars = 22, .write = [](const O& o, QString& s) { writeDashedListTime(s, o.startedAt); }},
        {.header = "完成时间", .align = L, .chars = 22, .write = [](const O& o, QString& s) { writeDashedListTime(s, o.finishedAt); }},
        {.header = "完成", .text = [](const O& o) { return o.done ? QStringLiteral("是") : QStringLiteral("否"); }, .align = L, .chars = 4},
        {.header = "未完成原因", .align = L, .chars = 29, .field = &O::unfinishedReason},
        {.header = "维修人员", .align = L, .chars = 22, .field = &O::repairman},
        {.header = "签字", .text = [](const O& o) { return o.signedOnSite ? QStringLiteral("有") : QString(); }, .align = L, .chars = 4},
        {.header = "客户评价", .align = L, .chars = 8, .field = &O::evaluation},
        {.header = "意见和建议", .align = L, .chars = 30, .fit = ColumnFit::WrapUnits, .field = &O::advice},
        {.header = "人工费", .align = R, .chars = 7, .write = [](const O& o, QString& s) { s = listAmounts.amount(o.labour); },
         .tip = [](const O& o) { return widgets::unshownAmountTip(QStringLiteral("人工费"), o.labour); }},
        {.header = "材料费", .align = R, .chars = 7, .write = [](const O& o, QString& s) { s = listAmounts.amount(o.material); },
         .tip = [](const O& o) { return widgets::unshownAmountTip(QStringLiteral("材料费"), o.material); }},
        {.header = "合计", .align = R, .chars = 8,
         .fromCells = [](const O& o, const QString* const* left, QString& s) {
             // The total is made from the two fee cells already written, columns 18 and 19 counted
             // from 0. They must stay side by side and ahead of this one, and a column added
             // before them means changing kLabourCol.
             s = listAmounts.total(o.labour, o.material, *left[kLabourCol], *left[kLabourCol + 1]);
         }},
        {.header = "自理", .text = [](const O& o) { return o.paidByOwner ? QStringLiteral("是") : QString(); }, .align = L, .chars = 4},
        {.header = "发票号码", .align = L, .chars = 15, .field = &O::invoiceNumber},
        {.header = "跟随单编号", .align = L, .chars = 17, .field = &O::followUpNumber},
        {.align = L, .chars = 0, .hidden = true, .write = [](const O& o, QString& s) { writeNumber(s, o.id); }},
    };
}

// The follow-up answers under "下列为回访记录"; long answers wrap and make their row taller.
RowGrid<FollowUpAnswer>::Columns answerColumns()
{
    using A = FollowUpAnswer;
    // The three text columns are 145 characters wide together, 77 of them for the opinions.
    // fitAnswerColumns keeps these shares when it narrows the columns.
    const int L = flexAlignLeftCenter;
    return {
        {"序", {}, L, 0, 3},
        {"回访内容", [](const A& a) { return a.question; }, L, 0, 31, ColumnFit::WrapUnits},
        {"回访情况", [](const A& a) { return a.option; }, L, 0, 37, ColumnFit::WrapUnits},
        {"报修人的意见和建议", [](const A& a) { return a.opinion; }, L, 0, 77, ColumnFit::WrapUnits},
    };
}

struct Caption {
    // Also the number by which a fee box names the caption beside it.
    int index;
    const char* text;
    int left, top;
};
// Positions are twips from the sheet's corner. Captions 17, 18 and 22 hold the empty squares on
// which the ticks are placed.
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

// Value boxes: left, top, width, height (twips); wrap = keeps its designed size; a right-aligned
// box (a fee) grows to the left as far as the caption `beside` it.
struct BoxPlace {
    // Must equal a value of ConfirmationWindow::Box, because setBox finds the place of a box by
    // this number.
    int index;
    int left, top, width, height;
    Qt::Alignment align;
    bool wrap;
    int beside = -1;
};
// Box 15 spans 6360 to 6930 and names caption 19, which starts at 3270, as the limit for growing
// to the left. Boxes that leave beside at -1 keep their left edge and grow to the right.
const BoxPlace kBoxes[] = {
    {0, 1050, 360, 570, 255, Qt::AlignLeft, false},    {1, 3810, 360, 570, 255, Qt::AlignLeft, false},
    {2, 8700, 360, 570, 255, Qt::AlignLeft, false},    {3, 1200, 720, 6510, 1350, Qt::AlignLeft, true},
    {4, 8700, 720, 570, 255, Qt::AlignLeft, false},    {5, 8700, 1080, 570, 255, Qt::AlignLeft, false},
    {6, 8700, 1440, 570, 255, Qt::AlignLeft, false},   {7, 8700, 1800, 570, 255, Qt::AlignLeft, false},
    {8, 1200, 2160, 1515, 255, Qt::AlignLeft, false},  {9, 3810, 2160, 1515, 255, Qt::AlignLeft, false},
    {10, 6450, 2160, 1515, 255, Qt::AlignLeft, false}, {11, 9060, 2160, 525, 255, Qt::AlignLeft, false},
    {12, 1200, 2520, 9630, 765, Qt::AlignLeft, true},  {13, 1200, 3360, 9630, 765, Qt::AlignLeft, true},
    {14, 1200, 4200, 9630, 525, Qt::AlignLeft, true},  {15, 6360, 4800, 570, 255, Qt::AlignRight, false, 19},
    {16, 10200, 4800, 570, 255, Qt::AlignRight, false, 20}, {17, 6360, 5100, 570, 255, Qt::AlignRight, false, 21},
    {18, 1740, 5460, 9060, 525, Qt::AlignLeft, true},  {19, 1320, 6060, 180, 255, Qt::AlignLeft, false},
    {20, 2640, 6060, 540, 255, Qt::AlignHCenter, false}, {21, 3960, 6060, 570, 255, Qt::AlignLeft, false},
    {22, 1230, 6420, 570, 255, Qt::AlignLeft, false},  {23, 3360, 6420, 570, 255, Qt::AlignLeft, false},
    {24, 5130, 6420, 1515, 255, Qt::AlignLeft, false},
};

struct Tick {
    int left, top;
};
// The three places lie on the squares of captions 17, 18 and 22, at most 30 twips off the
// caption's own position.
const Tick kDoneTick{840, 4980};
const Tick kPaidTick{1770, 4950};
const Tick kUnfinishedTick{840, 5580};

struct Rule {
    int x1, y1, x2, y2;
};
// Rules and boxes agree by their numbers alone: box 12 runs from 1200 to 10830, just inside the
// right border at 10860. A change in one table may need a change in the other.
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
    // Qt paints child widgets after their parent, so the captions and boxes come out on top of the
    // white ground and the rules.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QPen(QColor(192, 192, 192), 1));
        // Pixels per twip, kept as a fraction so that coordinates are not rounded one by one. With
        // 96 pixels for 1440 twips, the rule at 1110 falls on 74.
        const double k = px(this, 1440) / 1440.0;
        for (const Rule& r : kRules)
            p.drawLine(QPointF(r.x1 * k, r.y1 * k), QPointF(r.x2 * k, r.y2 * k));
    }
};

using B = ConfirmationWindow::Box;

// What the sheet shows of an order, box by box; a time box names the stored column whose
// impossible value it shows on hover, a fee box tells a stored fee that is no number.
struct SheetField {
    // caption and stored belong together: where caption is set, showOrder asks for the hover text
    // of an impossible time. tip is looked at only where caption is null.
    B box;
    std::function<QString(const ConfirmOrder&)> text;
    const char* caption = nullptr;
    const char* stored = nullptr;
    std::function<QString(const ConfirmOrder&)> tip = {};
};
const QList<SheetField>& sheetFields()
{
    // Built at the first call and then kept. That works because the entries hold no order; each
    // function is handed the order being shown.
    static const QList<SheetField> fields = {
        {B::RequesterBox, [](const O& o) { return o.requester; }},
        {B::AddressBox, [](const O& o) { return o.address; }},
        {B::PhoneBox, [](const O& o) { return o.phone; }},
        {B::ContentBox, [](const O& o) { return o.content; }},
        {B::PlaceBox, [](const O& o) { return o.place; }},
        {B::RequestTimeBox, [](const O& o) { return timeText(o.requestTime); }, "报修时间", "报修时间"},
        {B::DispatchTimeBox, [](const O& o) { return widgets::defaultDateTimeText(o.dispatchedAt); }, "派工时间", "派工日期"},
        {B::DispatcherBox, [](const O& o) { return o.dispatcher; }},
        {B::AppointmentBox, [](const O& o) { return timeText(o.appointment); }, "预约时间", "预约时间"},
        {B::ArrivalBox, [](const O& o) { return timeText(o.startedAt); }, "到达时间", "维修开始时间"},
        {B::FinishBox, [](const O& o) { return timeText(o.finishedAt); }, "完成时间", "维修结束时间"},
        {B::RepairmanBox, [](const O& o) { return o.repairmanText(); }},
        {B::FaultBox, [](const O& o) { return o.fault; }},
        {B::RepairBox, [](const O& o) { return o.repairDone; }},
        {B::MaterialsBox, [](const O& o) { return o.materialsUsed; }},
        {B::LabourBox, [](const O& o) { return amount(o.labour); }, nullptr, nullptr,
         [](const O& o) { return widgets::unshownAmountTip(QStringLiteral("人工费"), o.labour); }},
        {B::MaterialFeeBox, [](const O& o) { return amount(o.material); }, nullptr, nullptr,
         [](const O& o) { return widgets::unshownAmountTip(QStringLiteral("材料费"), o.material); }},
        {B::TotalBox, total},
        {B::ReasonBox, [](const O& o) { return o.unfinishedReason; }},
        {B::SignedBox, [](const O& o) { return o.signedOnSite ? QStringLiteral("有") : QStringLiteral("无"); }},
        {B::EvaluationBox, [](const O& o) { return o.evaluation; }},
        {B::AdviceBox, [](const O& o) { return o.advice; }},
        {B::VisitWayBox, [](const O& o) { return o.visitWay; }},
        {B::VisitorBox, [](const O& o) { return o.visitor; }},
        {B::VisitTimeBox, [](const O& o) { return timeText(o.visitedAt); }, "回访时间", "回访时间"},
    };
    return fields;
}

}

// The panel is built after the list so that, as the later sibling, it lies above it.
ConfirmationWindow::ConfirmationWindow()
{
    setObjectName("frm维修服务任务单确认");
    setWindowTitle("维修服务任务单确认");
    buildList();
    // Makes confirmationBox, which must exist before it is bound. The binding's getter gives an
    // empty text and its setter ignores the value, because the confirmation is no part of the
    // order read; confirmShown fetches the text through the control.
    buildPanel();
    // The confirmation: required, held to its column; read back as typed.
    m_editor.fields().bind(
        confirmationBox, [](const ConfirmOrder&) { return QString(); }, [](ConfirmOrder&, const QString&) {},
        {.label = "确认情况", .table = "PG派工单", .column = "确认情况", .required = "请输入您回访的情况",
         .trimmed = false});
    // Mode changes reach the buttons and the panel through this call, which is why the detail and
    // cancel buttons do no more than set a mode.
    m_editor.onChange([this] { updateActions(); });
    widgets::maximiseWhenActivated(this);
    // Sets the starting state: without an order on the sheet both action buttons are off.
    updateActions();
}

void ConfirmationWindow::buildList()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    outer->setSpacing(4);

    titleLabel = new QLabel("未确认的维修服务任务单", this);
    QFont tf = titleLabel->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() + 1.5);
    titleLabel->setFont(tf);
    outer->addWidget(titleLabel);

    orderList = new FlexGrid(this);
    orderList->setObjectName("orderList");
    // Pairs each time column with the stored column behind it. The stored name can differ from the
    // heading: column 11 is headed 完成时间 but stored as 维修结束时间.
    m_list = StoredTimeGrid<ConfirmOrder>(
        orderList, listColumns(), {{6, "报修时间"}, {9, "预约时间"}, {10, "维修开始时间"}, {11, "维修结束时间"}},
        {.headerAlign = flexAlignCenterCenter});
    outer->addWidget(orderList, 1);
    // A mouse click and a row change by key take the same path, so both read the order of the row
    // reached.
    connect(orderList, &FlexGrid::Click, this, [this] { orderClicked(); });
    connect(orderList, &FlexGrid::KeyRowChange, this, [this] { orderClicked(); });
    // A row the list comes to mark is the one shown and acted on; the buttons follow the mark.
    connect(orderList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { followMark(); });
    connect(orderList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateActions(); });

    buttonBar = new QWidget(this);
    auto* bar = new QHBoxLayout(buttonBar);
    bar->setContentsMargins(0, 2, 0, 2);
    detailButton = new QPushButton("详细", buttonBar);
    detailButton->setObjectName("detailButton");
    exitButton = new QPushButton("退出", buttonBar);
    exitButton->setObjectName("exitButton");
    bar->addWidget(detailButton);
    bar->addStretch(1);
    bar->addWidget(exitButton);
    bar->addSpacing(px(this, 300));
    outer->addWidget(buttonBar);
    buttonBar->installEventFilter(this);
    connect(detailButton, &QPushButton::clicked, this, [this] {
        // Checked again at the click, so that the panel opens only for the order the list marks.
        if (markedRow() < 1)
            return;
        m_editor.setMode(Mode::Confirming);
        // The mode change has shown the panel by way of updateActions; the cursor can then go to
        // the text box.
        confirmationBox->setFocus();
    });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });

    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(new QLabel(statusBar));
    userPanel = new QLabel(statusBar);
    statusBar->addWidget(userPanel, 1);
    outer->addWidget(statusBar);
}

void ConfirmationWindow::buildPanel()
{
    // A child of the window but not part of its layout: eventFilter gives it its size. It has a
    // filled background because it lies over the list.
    confirmPanel = new QWidget(this);
    confirmPanel->setObjectName("confirmPanel");
    confirmPanel->setAutoFillBackground(true);
    QPalette pal = confirmPanel->palette();
    pal.setColor(QPalette::Window, QColor(236, 233, 216));
    confirmPanel->setPalette(pal);
    confirmPanel->hide();
    confirmPanel->installEventFilter(this);

    buildSheet();

    sheetScroll = new QScrollBar(Qt::Vertical, confirmPanel);
    sheetScroll->setSingleStep(120);
    sheetScroll->setPageStep(600);
    sheetScroll->hide();
    // The bar counts in twips and the sheet moves in pixels: at 15 twips a pixel, a value of 1500
    // lifts the sheet by 100.
    connect(sheetScroll, &QScrollBar::valueChanged, this, [this] { sheet->move(0, -px(this, sheetScroll->value())); });

    promptLabel = new QLabel("请输入您再次回访所了解到的情况", confirmPanel);
    promptLabel->move(px(this, 11550), px(this, 180));
    promptLabel->adjustSize();

    confirmationBox = new QPlainTextEdit(confirmPanel);
    confirmationBox->setObjectName("confirmationBox");
    confirmationBox->move(px(this, 11550), px(this, 510));
    confirmButton = new QPushButton("确认", confirmPanel);
    confirmButton->setObjectName("confirmButton");
    cancelButton = new QPushButton("取消", confirmPanel);
    cancelButton->setObjectName("cancelButton");
    for (QPushButton* b : {confirmButton, cancelButton})
        b->resize(px(this, 1305), px(this, 405));
    connect(confirmButton, &QPushButton::clicked, this, [this] { confirmShown(); });
    // Going back to Shown hides the panel but keeps the order on the sheet, so the detail button
    // can open it again.
    connect(cancelButton, &QPushButton::clicked, this, [this] { m_editor.setMode(Mode::Shown); });
}

void ConfirmationWindow::buildSheet()
{
    sheet = new SheetPanel(confirmPanel);
    sheet->setObjectName("sheet");
    sheet->setGeometry(0, 0, px(this, PanelWidth), px(this, PanelHeight));
    const QFont font = makeFont("微软雅黑", 9);
    for (const Caption& c : kCaptions) {
        auto* l = new QLabel(QString::fromUtf8(c.text), sheet);
        l->setFont(font);
        l->move(px(this, c.left), px(this, c.top));
        l->adjustSize();
        sheetCaptions.set(c.index, l);
    }
    // Ticks are made after the captions so that they lie on top, with a transparent background
    // that leaves the square visible. They stay hidden until showOrder turns them on.
    auto tick = [&](const Tick& t) {
        auto* l = new QLabel("√", sheet);
        l->setFont(font);
        l->setStyleSheet("color: rgb(255, 0, 0); background: transparent;");
        l->move(px(this, t.left), px(this, t.top));
        l->resize(qMax(px(this, 120), l->sizeHint().width()), px(this, 255));
        l->hide();
        return l;
    };
    doneTick = tick(kDoneTick);
    paidTick = tick(kPaidTick);
    unfinishedTick = tick(kUnfinishedTick);
    for (const BoxPlace& b : kBoxes) {
        auto* l = new QLabel(sheet);
        l->setFont(font);
        l->setStyleSheet("color: rgb(0, 0, 255);");
        l->setAlignment(b.align | Qt::AlignTop);
        l->setWordWrap(b.wrap);
        l->setGeometry(px(this, b.left), px(this, b.top), px(this, b.width), px(this, b.height));
        sheetBoxes.set(b.index, l);
    }

    answerList = new FlexGrid(sheet);
    answerList->setObjectName("answerList");
    answerList->setGeometry(px(this, 240), px(this, 6750), px(this, 10605), px(this, 3855));
    m_answers = RowGrid<FollowUpAnswer>(answerList, answerColumns(), {.headerAlign = flexAlignCenterCenter});
}

void ConfirmationWindow::Form_Load()
{
    WaitCursor wait;
    try {
        // Called directly rather than through reloadList, because an error on opening is reported
        // in a different style. The steps after the handler run in either case.
        readList();
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberSpace, QString(), QString());
    }
    fitAnswerColumns();
    userPanel->setText(gPostName + " " + gUserName);
    updateActions();
}

void ConfirmationWindow::readList()
{
    // The department is copied into the function, so the reading keeps the one it was started
    // with. The rows are passed on through the handoff instead of coming back as a finished list.
    m_list.refillAlongside(gConn, [dept = gDeptCode](RowHandoff<ConfirmOrder>& rows) {
        OrderStore::awaitingConfirmation(gConn, dept, rows);
    });
}

// Reports a failed read itself, so that no DbError passes into the refill that relistAfter starts.
void ConfirmationWindow::reloadList()
{
    try {
        readList();
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

// The answer columns share the sheet's width in their designed proportions when they would
// run past its edge, so that every caption shows and long opinions wrap inside the sheet.
void ConfirmationWindow::fitAnswerColumns()
{
    FlexGrid* g = answerList;
    int shared = 0;
    for (int c = 1; c < g->Cols(); ++c)
        shared += g->ColWidth(c);
    // The scroll bar's width is set aside even while none shows, so the columns still fit when the
    // answers need one. Column 0 is not shared out and comes off the room.
    const int inside = g->pixelsToTwips(g->width() - 2 * g->frameWidth() - g->verticalScrollBar()->sizeHint().width())
                       - g->ColWidth(0) - 30;
    // Columns that fit keep their designed width. Room of zero or less is passed over, as it would
    // give widths of zero or below.
    if (shared <= inside || inside <= 0)
        return;
    // With 4500 twips of room for 6000 shared, a column of 2400 becomes 1800. The product is
    // formed in 64 bits, and rounding down keeps the sum of the computed widths within the room.
    for (int c = 1; c < g->Cols(); ++c)
        g->setColWidth(c, int(qint64(g->ColWidth(c)) * inside / shared));
}

void ConfirmationWindow::setBox(Box box, const QString& text)
{
    QLabel* l = sheetBoxes(box);
    l->setText(text);
    // Removes the hover text of the order shown before; showOrder may add a new one after this
    // call.
    l->setToolTip(QString());
    // The result is used without a test for the end, so a new Box value needs its entry in kBoxes
    // before setBox is called with it.
    const BoxPlace& place = *std::find_if(std::begin(kBoxes), std::end(kBoxes), [box](const BoxPlace& b) { return b.index == box; });
    if (place.wrap)
        return;
    // One-line boxes take the width of their text, and never less than their place: an empty
    // one still tells on hover, where the user looks for it, what it could not show.
    const int wanted = qMax(px(this, place.width), l->fontMetrics().horizontalAdvance(text) + 2);
    if (place.beside < 0) {
        l->resize(wanted, l->height());   // its left edge kept
        return;
    }
    // A fee keeps its right edge and grows to the left up to its caption; a longer one is cut
    // there and shows whole on hover.
    const int right = px(this, place.left + place.width);
    // The room reaches from the caption's right end to the fee's right edge, less a gap of 60
    // twips. The caption's real geometry is used because its width depends on the font.
    const int room = right - sheetCaptions(place.beside)->geometry().right() - px(this, 60);
    // At 15 twips a pixel a fee's place is 38 pixels wide. A wanted width of 60 is taken as it is,
    // 252 with a room of 200 is held to 200, and an empty fee stays at 38.
    const int width = qMax(px(this, place.width), qMin(wanted, room));
    l->setGeometry(right - width, l->y(), width, l->height());
    if (wanted > width) {
        // The 2 pixels taken off are the margin that was added to the text's width in wanted.
        l->setText(l->fontMetrics().elidedText(text, Qt::ElideRight, width - 2));
        l->setToolTip(text);
    }
}

void ConfirmationWindow::orderClicked()
{
    // With nothing but header rows there is no order to show.
    if (orderList->Rows() <= orderList->FixedRows())
        return;
    showOrder(orderList->Row());
}

void ConfirmationWindow::clearSheet()
{
    for (auto& [i, box] : sheetBoxes) {
        box->clear();
        box->setToolTip(QString());
    }
    for (QLabel* tick : {doneTick, paidTick, unfinishedTick})
        tick->hide();
    m_answers.fill({});
    // In Empty mode updateActions keeps both buttons off, so a cleared sheet cannot be confirmed.
    m_editor.showNew(Mode::Empty);
}

void ConfirmationWindow::showOrder(int row)
{
    const ConfirmOrder* listed = m_list.rowAt(row);
    const QString number = listed ? listed->number : QString();
    // What the sheet showed before is gone whatever the read brings: nothing is kept to confirm.
    clearSheet();
    bool gone = false;
    try {
        const std::optional<ConfirmOrder> o = listed ? OrderStore::sheet(gConn, number) : std::nullopt;
        // True when the list has the order but the read finds none. A row without an order just
        // leaves the sheet empty.
        gone = listed && !o;
        if (o) {
            for (const SheetField& f : sheetFields()) {
                // Must come before the hover text is set, because setBox clears it.
                setBox(f.box, f.text(*o));
                // A stored time that is no real date, or a fee that is no number, shows empty and
                // tells the stored text on hover.
                const QString tip = f.caption ? impossibleTimeTip(o->impossibleTimes, QString::fromUtf8(f.caption), f.stored)
                                    : f.tip   ? f.tip(*o)
                                              : QString();
                // An empty tip is left out, as setting it would wipe the full text that setBox
                // puts on a fee it had to cut.
                if (!tip.isEmpty())
                    sheetBoxes(f.box)->setToolTip(tip);
            }
            paidTick->setVisible(o->paidByOwner);
            doneTick->setVisible(o->done);
            unfinishedTick->setVisible(!o->done);
            // The answers are read before the editor takes the order, so a failure here leaves no
            // order that could be confirmed.
            m_answers.fill(OrderStore::followUpAnswers(gConn, o->number));
            // The confirmation acts on this order, whatever row is current later.
            m_editor.show(Mode::Shown, *o);
        }
    } catch (const DbError& e) {
        // The failure may come after the boxes were filled, so the sheet is emptied once more.
        clearSheet();
        reportDbError(e);
    }
    if (gone) {
        // Returns without marking the clicked row, which may hold a different order after the
        // reread. The id is 0 because there is no order to come back to.
        relistAfter("任务单 " + number + " 已不存在，列表已刷新。", 0);
        return;
    }
    orderList->setRow(row);
    // selectRow does not count header rows: with one of them, row 3 is selected as 2. The
    // selection signal leads to followMark, which finds the mode Shown after a successful read and
    // so does not read the order twice.
    orderList->selectRow(row - orderList->FixedRows());
    updateActions();
}

// Gives the list's row only if it holds the very order the editor has, and -1 otherwise. Callers
// test for at least 1, as the data rows come after the header.
int ConfirmationWindow::markedRow() const
{
    const int row = dataRow(orderList);
    const ConfirmOrder* listed = m_list.rowAt(row);
    return listed && listed->id == m_editor.record().id ? row : -1;
}

void ConfirmationWindow::followMark()
{
    // Reads an order only while the sheet is empty, for instance when a reread list marks a row.
    // While an order is held, a new mark just refreshes the buttons, which go off until that row's
    // order is shown.
    if (m_editor.mode() == Mode::Empty && m_list.rowAt(dataRow(orderList))) {
        showOrder(dataRow(orderList));
        return;
    }
    updateActions();
}

void ConfirmationWindow::updateActions()
{
    const Mode mode = m_editor.mode();
    // Once the list is confirmed empty there is nothing left to open or confirm.
    // Only the order the list marks is opened or confirmed.
    const bool live = mode != Mode::Empty && markedRow() >= 1;
    detailButton->setEnabled(live);
    confirmButton->setEnabled(live);
    // The panel follows the mode. isVisibleTo tells whether the panel would show along with its
    // window, so an open panel is not shown again each time this method runs.
    if (mode != Mode::Confirming)
        confirmPanel->hide();
    else if (!confirmPanel->isVisibleTo(this))
        Keys::showPanel(confirmPanel, cancelButton);
}

void ConfirmationWindow::confirmShown()
{
    // The mark is tested first, so accept is not called when the list marks another order than the
    // one on the sheet.
    if (markedRow() < 1 || !m_editor.accept())
        return;
    // A copy, because the editor's record is replaced below while the id and number are still
    // needed.
    const ConfirmOrder shown = m_editor.record();
    if (shown.id == 0)
        return;
    DeskSave saved = DeskSave::Gone;
    try {
        // Only an order still closed, visited, unconfirmed and as the sheet shows it: a second
        // confirmation never replaces the first, nor confirms what this desk has not seen.
        saved = OrderStore::confirm(gConn, shown, gUserName, Clock::now(), m_editor.fields().text(confirmationBox));
    } catch (const DbError& e) {
        // The mode is not changed, so the panel and the typed text stay for another try.
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("确认未能保存。"));
        return;
    }
    if (saved != DeskSave::Saved) {
        // The order is dropped before the reread, so it cannot be confirmed in the state just
        // refused.
        m_editor.setState(Mode::Empty, ConfirmOrder{});
        // Still awaiting confirmation once the list is read again: changed meanwhile, shown again
        // as it is now.
        relistAfter(
            [&] {
                // A function builds the message because this lookup has to see the list as reread.
                // Data rows start after the header, so a result above 0 means found.
                if (m_list.rowOfId(shown.id) > 0)
                    return QString::fromUtf8(RepairOrder::kChangedElsewhere);
                // The order has left the list: the outcome of the save tells a deletion from a
                // confirmation made elsewhere.
                return saved == DeskSave::Gone ? RepairOrder::deletedElsewhere(shown.number)
                                               : "任务单 " + shown.number + " 已由其他用户确认，列表已刷新。";
            },
            shown.id);
        return;
    }
    // The row highlighted afterwards: the one current now, or the one moving into its place.
    const int current = orderList->Row();
    // currentId is 0 if the current row is the confirmed order itself; otherwise it lets that line
    // be found again after the removal has shifted the rows.
    const ConfirmOrder* atCurrent = m_list.rowAt(current);
    const qint64 currentId = atCurrent && atCurrent->id != shown.id ? atCurrent->id : 0;
    confirmationBox->clear();
    // The line goes while the mode is still Confirming, so a mark that moves during the removal
    // makes followMark refresh the buttons and not read an order. The next order is then read by
    // the showOrder call below.
    m_list.remove(m_list.rowOfId(shown.id));
    m_editor.setState(Mode::Empty, ConfirmOrder{});
    // The row highlighted now is the one the sheet and its actions follow.
    if (m_list.lineCount() > 0) {
        const int stays = currentId ? m_list.rowOfId(currentId) : -1;
        // With row 2 of 4 confirmed, row 2 now holds the order that was third. With row 4
        // confirmed, the last row is 3 and qBound brings the number back to it.
        showOrder(stays > 0 ? stays : qBound(orderList->FixedRows(), current, orderList->Rows() - 1));
    } else {
        updateActions();
    }
}

// Takes a finished text, as showOrder passes, or a function that makes one, as confirmShown does.
template <class Message>
void ConfirmationWindow::relistAfter(const Message& message, qint64 shownId)
{
    m_list.refillAfterMessage(message, shownId, [this] { reloadList(); }, [this] { showOrder(orderList->Row()); },
                              [this] { updateActions(); });
}

// The panel's confirmation box and buttons follow its size; the sheet scrolls when it is taller.
void ConfirmationWindow::layOutPanel()
{
    const int w = confirmPanel->width();
    const int h = confirmPanel->height();
    const int left = px(this, 11550);
    const int top = px(this, 510);
    // qMax keeps the size from going negative in a small window. The box ends 600 twips above the
    // bottom and the buttons start at 500, so 100 remain between them.
    confirmationBox->setGeometry(left, top, qMax(0, w - left - px(this, 120)), qMax(0, h - top - px(this, 600)));
    const int buttonTop = h - px(this, 500);
    cancelButton->move(w - cancelButton->width() - px(this, 120), buttonTop);
    confirmButton->move(cancelButton->x() - confirmButton->width() - px(this, 60), buttonTop);

    // The panel's height is turned into twips to compare it with the sheet's designed height; if
    // the sheet fits, the bar is put back to 0 and hidden.
    const int inner = twips(this, h);
    if (inner >= PanelHeight) {
        sheetScroll->hide();
        sheetScroll->setValue(0);
        sheet->move(0, 0);
        return;
    }
    sheetScroll->setGeometry(sheet->width(), 0, sheetScroll->sizeHint().width(), h);
    // Covers the part of the sheet that does not fit: with 8770 twips of room for a height of
    // 10770 the bar runs from 0 to 2000.
    sheetScroll->setRange(0, PanelHeight - inner);
    sheetScroll->setValue(0);
    // A value already at 0 sends no signal, so the sheet is moved to its top here directly. A
    // resize therefore does not keep the scroll position.
    sheet->move(0, 0);
    sheetScroll->show();
}

bool ConfirmationWindow::eventFilter(QObject* o, QEvent* e)
{
    // Moves matter for the bar, since a taller window pushes it down without changing its size.
    // For the panel only a resize counts, because its children are placed relative to it.
    if (e->type() == QEvent::Resize || e->type() == QEvent::Move) {
        if (o == buttonBar) {
            // The panel covers title, list and bar; only the status bar stays visible.
            confirmPanel->setGeometry(0, 0, width(), buttonBar->geometry().bottom() + 1);
        } else if (o == confirmPanel && e->type() == QEvent::Resize) {
            // Qt delivers a hidden widget's resize event before it is next shown, so the panel is
            // laid out by the time it opens.
            layOutPanel();
        }
    }
    return Form::eventFilter(o, e);
}
