/*
 * Lists the closed orders awaiting a visit, shows the chosen one in a panel of boxes and records
 * the visit in a questionnaire laid over the window. m_editor holds the shown order and the mode;
 * a change there runs updateActions(), which sets the buttons and shows or hides the
 * questionnaire. Control goes from the list or the number search to showRow(), then openVisit(),
 * then saveClicked() and saveVisit(), which stores through followup::save() and moves on to the
 * next order.
 */
#include "repair/followup/followup_window.h"
#include "repair/row_grid.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "app/text_values.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "widgets/datetime_picker.h"
#include "widgets/mdi_window.h"
#include "widgets/number_text.h"
#include "widgets/twips.h"
#include "repair/followup/followup_grid.h"
#include "repair/followup/followup_store.h"
#include "repair/order_list.h"
#include "repair/followup/questionnaire_store.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

REGISTER_MENU_WINDOW("维修任务单回访", FollowUpWindow);

using widgets::px;

namespace {

using followupgrid::Header;
constexpr int L = flexAlignLeftCenter;
constexpr int R = flexAlignRightCenter;
// One entry per questionnaire column, in the order of the columns given to m_answers; the number
// is the count of blanks that widens the header. A column added to one of the two needs its entry
// in the other at the same place.
const Header kQuestionHeaders[FollowUpWindow::QCount] = {
    {"序", 1, flexAlignGeneral}, {"内容", 38, L}, {"选项或回访情况", 25, L}, {"意见建议", 57, L},
    {"指导", 22, flexAlignGeneral},
};
// Also the format showRow() writes into visitTimeBox, which saveVisit() parses back, so a change
// here must stay readable for parseRepairDateTime().
const QString kListTime = QStringLiteral("yyyy-mm-dd hh:mm");

// An invalid time gives empty text, so an order without an appointment shows an empty box.
QString timeText(const QDateTime& t) { return t.isValid() ? vb::FormatDate(t, kListTime) : QString(); }

using followup::Order;
QString labourText(const Order& o) { return widgets::amountText(o.labour); }
QString materialText(const Order& o) { return widgets::amountText(o.material); }
// The sum of the two amounts as shown.
QString totalOf(const QString& labour, const QString& material)
{
    return widgets::amountSum(labour, material);
}
QString totalText(const Order& o) { return totalOf(labourText(o), materialText(o)); }
// The list's fees and totals, made once for the amounts that repeat.
AmountCells listAmounts;

// Each header is followed by blanks that set the column's first width; numbers, times and
// amounts widen to show whole on one line in every row, tall or not; a long requester or address
// (whom the visitor calls, and where) wraps in its line, grown for it; the other texts keep one
// line in every row (whole on hover).
const RowGrid<Order>::Columns kListColumns = {
    {.header = "序", .align = L},
    {.header = "任务单编号", .align = flexAlignGeneral, .fit = ColumnFit::Widen, .field = &Order::number},
    {.header = "跟随单", .text = [](const Order& o) { return o.followUp ? QStringLiteral("是") : QString(); }, .align = L},
    {.header = "报修人", .align = L, .blanks = 3, .fit = ColumnFit::WrapLines, .field = &Order::requester},
    {.header = "地址", .align = L, .blanks = 23, .fit = ColumnFit::WrapLines, .field = &Order::address},
    {.header = "联系电话", .align = L, .blanks = 10, .fit = ColumnFit::Widen, .field = &Order::phone},
    {.header = "报修时间", .align = L, .blanks = 12, .fit = ColumnFit::Widen, .write = [](const Order& o, QString& s) { writeDashedListTime(s, o.requested); }},
    {.header = "报修内容", .align = L, .blanks = 16, .fit = ColumnFit::WrapUnits, .field = &Order::content},
    {.header = "报修部位", .align = L, .blanks = 3, .field = &Order::place},
    {.header = "预约时间", .align = L, .blanks = 14, .fit = ColumnFit::Widen, .write = [](const Order& o, QString& s) { writeDashedListTime(s, o.appointment); }},
    {.header = "到达时间", .align = L, .blanks = 14, .fit = ColumnFit::Widen, .write = [](const Order& o, QString& s) { writeDashedListTime(s, o.arrived); }},
    {.header = "完成时间", .align = L, .blanks = 14, .fit = ColumnFit::Widen, .write = [](const Order& o, QString& s) { writeDashedListTime(s, o.finished); }},
    {.header = "完成", .text = [](const Order& o) { return o.done ? QStringLiteral("是") : QStringLiteral("否"); }, .align = L},
    {.header = "未完成原因", .align = L, .blanks = 19, .field = &Order::reason},
    {.header = "维修人员", .align = L, .blanks = 14, .field = &Order::repairman},
    {.header = "签字", .text = [](const Order& o) { return o.signedOff ? QStringLiteral("有") : QString(); }, .align = L},
    {.header = "客户评价", .align = L, .field = &Order::appraisal},
    {.header = "意见和建议", .align = L, .blanks = 20, .fit = ColumnFit::WrapUnits, .field = &Order::advice},
    {.header = "人工费", .align = R, .blanks = 1, .fit = ColumnFit::Widen, .write = [](const Order& o, QString& s) { s = listAmounts.amount(o.labour); }},
    {.header = "材料费", .align = R, .blanks = 1, .fit = ColumnFit::Widen, .write = [](const Order& o, QString& s) { s = listAmounts.amount(o.material); }},
    {.header = "合计", .align = R, .blanks = 4, .fit = ColumnFit::Widen,
     .fromCells = [](const Order&, const QString* const* left, QString& s) {
         // Adds up the labour and material cells of the same row, already written to the left, so
         // this column has to stay to the right of both.
         s = listAmounts.total(*left[FollowUpWindow::ColLabour], *left[FollowUpWindow::ColMaterial]);
     }},
    {.header = "自理", .text = [](const Order& o) { return o.selfPaid ? QStringLiteral("是") : QString(); }, .align = L},
    {.header = "发票号码", .align = L, .blanks = 7, .fit = ColumnFit::Widen, .field = &Order::invoice},
    {.header = "跟随单编号", .align = L, .blanks = 7, .fit = ColumnFit::Widen, .field = &Order::followNumber},
    {.align = L, .hidden = true, .write = [](const Order& o, QString& s) { writeNumber(s, o.id); }},
};

using Line = FollowUpWindow::AnswerLine;

}

// The build order matters: bindOrderFields() needs the boxes that buildOrderPanel() creates, and
// updateActions() reaches into both panels, so it comes after both are built. The visit panel is
// built last among the widgets and joins no layout, because it covers the others instead of
// sharing the space with them.
FollowUpWindow::FollowUpWindow()
{
    setObjectName("frm报修回访");
    setWindowTitle("报修回访");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    outer->setSpacing(4);
    buildList(outer);
    buildOrderPanel(outer);
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    deptPanel = new QLabel(statusBar);
    postPanel = new QLabel(statusBar);
    statusBar->addWidget(new QLabel("部门", statusBar));
    statusBar->addWidget(deptPanel);
    statusBar->addWidget(new QLabel("岗位", statusBar));
    statusBar->addWidget(postPanel);
    statusBar->addWidget(new QLabel(statusBar), 1);
    outer->addWidget(statusBar);
    buildVisitPanel();
    bindOrderFields();
    // From here on a change of mode or of the visit's options reaches the buttons without the code
    // that made it calling updateActions() itself.
    m_editor.onChange([this] { updateActions(); });
    widgets::maximiseWhenActivated(this);
    updateActions();
}

void FollowUpWindow::buildList(QVBoxLayout* outer)
{
    listTitle = new QLabel("未回访的维修服务任务单", this);
    QFont f = listTitle->font();
    f.setBold(true);
    listTitle->setFont(f);
    outer->addWidget(listTitle);
    orderList = new FlexGrid(this);
    orderList->setObjectName("orderList");
    // The texts beside the time columns are the stored column names, which differ from the headers
    // for two of them: arrival is 维修开始时间 and finish is 维修结束时间. showRow() looks up impossible times
    // under the same names.
    m_list = StoredTimeGrid<followup::Order>(orderList, kListColumns,
                                            {{ColTime, "报修时间"},
                                             {ColAppointment, "预约时间"},
                                             {ColArrived, "维修开始时间"},
                                             {ColFinished, "维修结束时间"}},
                                            {.headerAlign = flexAlignCenterCenter});
    outer->addWidget(orderList, 1);
    connect(orderList, &FlexGrid::Click, this, [this] { orderClicked(); });
    // The arrow keys choose the order shown as a click does.
    connect(orderList, &FlexGrid::KeyRowChange, this, [this] { orderClicked(); });
}

void FollowUpWindow::buildOrderPanel(QVBoxLayout* outer)
{
    orderPanel = new QGroupBox(this);
    auto* form = new QGridLayout(orderPanel);
    form->setContentsMargins(8, 4, 8, 6);
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(4);
    const QColor face = palette().color(QPalette::Button);
    // Creates the box, stores it in the member passed by reference and returns it, so that the
    // table below can create and place a box in one entry. A read-only box takes the button colour
    // to look unlike a field for typing; the number box stays writable because it takes the
    // search.
    auto box = [&](QLineEdit*& e, const char* name, bool readOnly = true) {
        e = new QLineEdit(orderPanel);
        e->setObjectName(name);
        if (readOnly) {
            e->setReadOnly(true);
            QPalette p = e->palette();
            p.setColor(QPalette::Base, face);
            e->setPalette(p);
        }
        return e;
    };
    auto caption = [&](const char* t) { return new QLabel(QString::fromUtf8(t), orderPanel); };
    // col is the caption's column and the box starts one to its right, over span columns. The
    // address, at column 0 with span 3, has its caption in 0 and its box in 1 to 3, which leaves 4
    // free for the next caption.
    struct Place {
        const char* caption;
        QLineEdit* box;
        int row, col, span;
    };
    const Place places[] = {
        {"任务单编号", box(numberBox, "numberBox", false), 0, 0, 1},
        {"报修人", box(requesterBox, "requesterBox"), 0, 2, 1},
        {"联系电话", box(phoneBox, "phoneBox"), 0, 4, 1},
        {"报修时间", box(requestTimeBox, "requestTimeBox"), 0, 6, 1},
        {"地址", box(addressBox, "addressBox"), 1, 0, 3},
        {"预约时间", box(appointmentBox, "appointmentBox"), 1, 4, 1},
        {"报修部位", box(placeBox, "placeBox"), 1, 6, 1},
        {"到达时间", box(arrivalBox, "arrivalBox"), 3, 0, 1},
        {"完成时间", box(finishBox, "finishBox"), 3, 2, 1},
        {"维修人", box(repairmanBox, "repairmanBox"), 3, 4, 1},
        {"意见和建议", box(adviceBox, "adviceBox"), 5, 0, 3},
        {"人工费", box(labourBox, "labourBox"), 6, 0, 1},
        {"材料费", box(materialBox, "materialBox"), 6, 2, 1},
        {"合计：", box(totalBox, "totalBox"), 6, 4, 1},
        {"发票号码", box(invoiceBox, "invoiceBox"), 6, 6, 1},
    };
    for (const Place& p : places) {
        form->addWidget(caption(p.caption), p.row, p.col);
        form->addWidget(p.box, p.row, p.col + 1, 1, p.span);
    }
    form->addWidget(caption("报修内容"), 2, 0, Qt::AlignTop);
    contentBox = new QPlainTextEdit(orderPanel);
    contentBox->setObjectName("contentBox");
    contentBox->setReadOnly(true);
    // Room for two lines of text plus 10 pixels for frame and margins; longer content scrolls.
    contentBox->setFixedHeight(contentBox->fontMetrics().lineSpacing() * 2 + 10);
    {
        QPalette p = contentBox->palette();
        p.setColor(QPalette::Base, face);
        contentBox->setPalette(p);
    }
    form->addWidget(contentBox, 2, 1, 1, 7);
    // Rows 4 and 5 are placed by hand where a check box stands in for the caption: it takes two
    // columns and the box it speaks of takes the next two.
    unfinishedCheck = new QCheckBox("未完成  未完成原因", orderPanel);
    form->addWidget(unfinishedCheck, 4, 0, 1, 2);
    form->addWidget(box(reasonBox, "reasonBox"), 4, 2, 1, 2);
    signedCheck = new QCheckBox("有报修人签字  报修人对服务评价", orderPanel);
    form->addWidget(signedCheck, 4, 4, 1, 2);
    form->addWidget(box(appraisalBox, "appraisalBox"), 4, 6, 1, 2);
    followUpCheck = new QCheckBox("属于跟随单", orderPanel);
    selfPaidCheck = new QCheckBox("维修费报修人自理", orderPanel);
    form->addWidget(followUpCheck, 5, 4, 1, 2);
    form->addWidget(selfPaidCheck, 5, 6, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    visitButton = new QPushButton("回访记录", orderPanel);
    visitButton->setObjectName("visitButton");
    exitButton = new QPushButton("退出", orderPanel);
    exitButton->setObjectName("exitButton");
    for (QPushButton* b : {visitButton, exitButton}) {
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    form->addLayout(buttons, 7, 0, 1, 8);
    // The odd columns hold the boxes and share the spare width; the even ones hold captions and
    // take none of it.
    for (int c : {1, 3, 5, 7})
        form->setColumnStretch(c, 1);
    outer->addWidget(orderPanel);

    // Enter in the number box is caught in eventFilter(), which starts the search.
    numberBox->installEventFilter(this);
    connect(visitButton, &QPushButton::clicked, this, [this] { openVisit(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
}

// The order panel shows the order picked, one row per box; nothing is read back from it (the
// number box only searches).
void FollowUpWindow::bindOrderFields()
{
    using O = followup::Order;
    using Get = FieldBindings<O>::Get;
    // The write-back half of a binding, empty on purpose. It keeps the record in m_editor exactly
    // as the list read it, and saveVisit() passes that record to followup::save() for comparison
    // with the stored order; a writer that altered it would make an untouched order look changed.
    const auto shown = [](O&, const QString&) {};
    // Check boxes are bound through text as well: "1" ticks one and empty text clears it. The
    // unfinished box turns the stored flag round, so an order with done = false gives "1".
    const struct {
        QWidget* box;
        Get text;
    } fields[] = {
        {numberBox, [](const O& o) { return o.number; }},
        {followUpCheck, [](const O& o) { return o.followUp ? QStringLiteral("1") : QString(); }},
        {requestTimeBox, [](const O& o) { return timeText(o.requested); }},
        {requesterBox, [](const O& o) { return o.requester; }},
        {addressBox, [](const O& o) { return o.address; }},
        {phoneBox, [](const O& o) { return o.phone; }},
        {contentBox, [](const O& o) { return o.content; }},
        {appointmentBox, [](const O& o) { return timeText(o.appointment); }},
        {placeBox, [](const O& o) { return o.place; }},
        {arrivalBox, [](const O& o) { return timeText(o.arrived); }},
        {finishBox, [](const O& o) { return timeText(o.finished); }},
        {unfinishedCheck, [](const O& o) { return o.done ? QString() : QStringLiteral("1"); }},
        {reasonBox, [](const O& o) { return o.reason; }},
        {repairmanBox, [](const O& o) { return o.repairman; }},
        {signedCheck, [](const O& o) { return o.signedOff ? QStringLiteral("1") : QString(); }},
        {appraisalBox, [](const O& o) { return o.appraisal; }},
        {adviceBox, [](const O& o) { return o.advice; }},
        {labourBox, labourText},
        {materialBox, materialText},
        {totalBox, totalText},
        {selfPaidCheck, [](const O& o) { return o.selfPaid ? QStringLiteral("1") : QString(); }},
        {invoiceBox, [](const O& o) { return o.invoice; }},
    };
    for (const auto& f : fields)
        m_editor.fields().bind(f.box, f.text, shown);
}

// Builds the questionnaire from top to bottom: the way of visiting, the caller's details, the
// answer grid with its two editors, and the bar with time, visitor and buttons. The signals are
// connected at the end, once the widgets they touch exist.
void FollowUpWindow::buildVisitPanel()
{
    visitPanel = new QFrame(this);
    // Laid over the whole window while open: Tab walks it alone.
    visitPanel->setObjectName("visitPanel");
    // The filled background hides the list and the order panel beneath; a plain child frame would
    // let them show through.
    visitPanel->setFrameShape(QFrame::Box);
    visitPanel->setAutoFillBackground(true);
    visitPanel->hide();
    auto* v = new QVBoxLayout(visitPanel);
    v->setContentsMargins(10, 8, 10, 8);

    auto* way = new QHBoxLayout;
    way->addWidget(new QLabel("回访方式", visitPanel));
    phoneVisitOption = new QRadioButton("电话回访", visitPanel);
    homeVisitOption = new QRadioButton("上门回访", visitPanel);
    otherWayOption = new QRadioButton("其他方式", visitPanel);
    // A toggle is reported to m_editor so that updateActions() runs and opens or locks otherWayBox
    // to match the option chosen.
    for (QRadioButton* o : {phoneVisitOption, homeVisitOption, otherWayOption}) {
        way->addWidget(o);
        connect(o, &QRadioButton::toggled, this, [this] { m_editor.changed(); });
    }
    otherWayBox = new QLineEdit(visitPanel);
    otherWayBox->setObjectName("otherWayBox");
    // Tied to the column that takes Visit::method, since this text is stored there when the third
    // option is chosen.
    limitToColumn(otherWayBox, "PG派工单", "回访方式", "回访方式");
    way->addWidget(otherWayBox, 1);
    v->addLayout(way);

    auto* header = new QHBoxLayout;
    const char* captions[] = {"报修人", "地址", "电话"};
    QLabel** values[] = {&visitRequester, &visitAddress, &visitPhone};
    // The address, at index 1, gets three parts of the spare width against one each for name and
    // phone, so 500 spare pixels would split 100, 300, 100.
    for (int i = 0; i < 3; ++i) {
        auto* value = new QLabel(visitPanel);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setStyleSheet("QLabel { color: blue; background: #e0e0e0; padding: 1px 4px; }");
        *values[i] = value;
        header->addWidget(new QLabel(QString::fromUtf8(captions[i]), visitPanel));
        header->addWidget(value, i == 1 ? 3 : 1);
    }
    v->addLayout(header);

    answerGrid = new FlexGrid(visitPanel);
    answerGrid->setObjectName("answerGrid");
    // The cells show the typed lines; the clicks below tick options and open the two editors.
    m_answers = new LineGrid<Line>(answerGrid, {
        {.header = "序", .text = [](const Line& l) { return QString::number(l.number); }},
        {.header = "内容", .text = [](const Line& l) { return l.question; }},
        {.header = "选项或回访情况", .text = answerCell},
        {.header = "意见建议",
         .text = [](const Line& l) { return l.opinionEntered ? l.opinion : l.question + "的意见和建议"; }},
        {.header = "指导", .text = [](const Line& l) { return l.guide; }},
    }, {.numbered = false});
    // Widths from each header and its blanks, as the questionnaire's other grids.
    followupgrid::setHeaders(answerGrid, kQuestionHeaders, QCount);
    const QColor hint = palette().color(QPalette::Window);
    const QColor normal = answerGrid->palette().color(QPalette::Text);
    // Runs per line to draw what the cell text can't say. NoBox, a free answer, clears the
    // picture; the other states get a box, ticked only for TickedBox. The opinion column shows a
    // prompt made from the question until an opinion is entered, and the pale colour tells that
    // prompt from typed text.
    m_answers->setDecoration([this, hint, normal](int row, const Line& l) {
        answerGrid->setCellPicture(row, QAnswer, l.box == NoBox ? QPixmap() : boxPicture(l.box == TickedBox));
        answerGrid->setCellForeColor(row, QOpinion, l.opinionEntered ? normal : hint);
    });
    answerGrid->setWordWrap(true);
    // Neighbouring cells with equal text join in these columns, so a question spread over several
    // option lines shows its number, text, opinion and guide once. The answer column is left out
    // on purpose: each option needs a cell of its own to be clicked.
    for (int c : {int(QNo), int(QText), int(QOpinion), int(QGuide)})
        answerGrid->setMergeCol(c, true);
    answerGrid->setMergeCells(true);
    v->addWidget(answerGrid, 1);
    // Both editors are children of the viewport, so their positions are in the viewport's
    // coordinates, the grid's edge clips them, and hiding the questionnaire hides them too.
    opinionEditor = new QPlainTextEdit(answerGrid->viewport());
    opinionEditor->setObjectName("opinionEditor");
    // Tab leaves it (eventFilter) rather than typing a tab into the opinion.
    opinionEditor->installEventFilter(this);
    opinionEditor->hide();
    answerEditor = new QLineEdit(answerGrid->viewport());
    answerEditor->setObjectName("answerEditor");
    // Table, column and caption are the same as in followup::visitTexts(), so the limit while
    // typing and the check before saving agree. Change them together.
    limitToColumn(answerEditor, "PG维修回访记录", "选项", "选项或回访情况");
    limitToColumn(opinionEditor, "PG维修回访记录", "意见", "意见建议");
    answerEditor->installEventFilter(this);
    answerEditor->hide();

    auto* bottom = new QWidget(visitPanel);
    auto* bar = new QHBoxLayout(bottom);
    bar->setContentsMargins(0, 4, 0, 0);
    bar->addWidget(new QLabel("回访时间", bottom));
    visitTimeBox = new QLineEdit(bottom);
    visitTimeBox->setObjectName("visitTimeBox");
    visitTimeBox->setMaximumWidth(150);
    // The time is free text with no column limit; saveVisit() decides whether it is a date.
    dropControlChars(visitTimeBox);
    bar->addWidget(visitTimeBox);
    visitTimeButton = new QPushButton("…", bottom);
    visitTimeButton->setObjectName("visitTimeButton");
    visitTimeButton->setFixedWidth(28);
    bar->addWidget(visitTimeButton);
    bar->addWidget(new QLabel("回访人", bottom));
    visitorBox = new QComboBox(bottom);
    visitorBox->setObjectName("visitorBox");
    // Has to come before lineEdit() is used below, because a combo box that is not editable has
    // none and returns null. It also lets showRow() put in a user name missing from the list:
    // setCurrentText() on a fixed list would ignore it.
    visitorBox->setEditable(true);
    visitorBox->setMinimumWidth(120);
    limitToColumn(visitorBox->lineEdit(), "PG派工单", "回访人", "回访人");
    bar->addWidget(visitorBox);
    bar->addStretch(1);
    saveButton = new QPushButton("确定·", bottom);
    saveButton->setObjectName("saveButton");
    closeButton = new QPushButton("退出·", bottom);
    closeButton->setObjectName("closeButton");
    bar->addWidget(saveButton);
    bar->addWidget(closeButton);
    v->addWidget(bottom);

    visitTimePicker = new DateTimePicker(this);
    visitTimePicker->hide();
    // The picker hands over text, not a date, so a picked time takes the same way through
    // parseRepairDateTime() as a typed one.
    connect(visitTimePicker, &DateTimePicker::accepted, this,
            [this](int, const QString& value) { visitTimeBox->setText(value); });

    connect(answerGrid, &FlexGrid::Click, this, [this] { answerClicked(); });
    // QPlainTextEdit has no signal for the user's typing alone, so opinionTyped() also runs when
    // code fills the editor. The line edit below has one: textEdited stays silent on setText().
    connect(opinionEditor, &QPlainTextEdit::textChanged, this, [this] { opinionTyped(); });
    connect(answerEditor, &QLineEdit::textEdited, this, [this] { answerTyped(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveClicked(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { closeVisit(); });
    // The picker opens on the text now in the box, so it starts from what the user already typed.
    opensByButtonAndKeys(visitTimeBox, visitTimeButton,
                         [this] { visitTimePicker->openUnder(visitTimeButton, 0, visitTimeBox->text()); });
}

// The visit panel belongs to no layout, so this is what gives it a size. It is done while the
// panel is hidden too, which means it already fits when a visit opens.
void FollowUpWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    // The questionnaire's columns need the width: the panel takes the whole window.
    visitPanel->setGeometry(0, 0, width(), height());
}

// Watches three widgets: the two cell editors and the number box. Returning true swallows the key;
// whatever is not handled here goes on to Form::eventFilter().
bool FollowUpWindow::eventFilter(QObject* o, QEvent* e)
{
    // Esc in an editor puts the editor away, not the questionnaire.
    if ((o == opinionEditor || o == answerEditor) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // m_editRow is at or above 0 while a cell is being edited. Without an open editor, or with
        // a modifier held, Esc is left to the normal handling.
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier && m_editRow >= 0) {
            giveUpEditor();
            return true;
        }
    }
    if (o == numberBox && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Key_Return is the main key and Key_Enter the one on the number pad; Qt reports them
        // apart.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            searchNumber();
            return true;
        }
    }
    // Tab leaves a cell's editor and the questionnaire as from any control: the editor closes on
    // what it holds (written as it was typed). Not as another child window comes in front (its
    // Ctrl+Tab moves the focus for the same reason, and the work area hides this window for a
    // moment): the editor stays open with what was typed until the window is back.
    if ((o == opinionEditor || o == answerEditor) && e->type() == QEvent::FocusOut) {
        // By the time FocusOut arrives, focusWidget() names the widget that gains the focus. It is
        // null when the focus leaves the application, hence the test before isAncestorOf(). The
        // event is not swallowed: the editor still has to process its own loss of focus.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        const QWidget* next = QApplication::focusWidget();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && isVisible() && next && isAncestorOf(next))
            closeEditors();
    }
    return Form::eventFilter(o, e);
}

// The one place that turns the mode into what can be pressed and seen. In Mode::Empty there is no
// order to visit, and in Mode::Next the visit button stays off until the user picks the order,
// which brings Mode::Shown.
void FollowUpWindow::updateActions()
{
    const Mode mode = m_editor.mode();
    visitButton->setEnabled(mode == Mode::Shown || mode == Mode::Visiting);
    otherWayBox->setEnabled(otherWayOption->isChecked());
    // isVisibleTo() asks whether the panel would show inside this window, even while the window
    // itself is hidden. So showPanel() runs when the visit opens and is not repeated by later
    // changes during the visit, such as another option ticked.
    if (mode != Mode::Visiting)
        visitPanel->hide();
    else if (!visitPanel->isVisibleTo(this))
        Keys::showPanel(visitPanel, closeButton);
}

// Loads the list, the questionnaire and the visitor names in turn. A database error while reading
// the names is reported and the window still opens, since the visitor can be typed.
void FollowUpWindow::Form_Load()
{
    WaitCursor wait;
    deptPanel->setText(" " + gDeptName);
    postPanel->setText(" " + gPostName);
    loadOrders();
    loadQuestionnaire();
    try {
        const QStringList names = followup::visitors(gConn, gDeptCode);
        visitorBox->addItems(names);
        // Both names are compared without surrounding blanks. The search stops at the first match,
        // as a person with two posts is in the list twice.
        for (int i = 0; i < names.size(); ++i)
            if (names[i].trimmed() == gUserName.trimmed()) {
                visitorBox->setCurrentIndex(i);
                break;
            }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    resize(1200, 760);
}

// A database error is told here and goes no further, so Form_Load() carries on after it. The
// department code is copied into the lambda, so the read keeps the code it was started with.
void FollowUpWindow::loadOrders()
{
    try {
        // Into the room of the list shown before: a refill neither grows a new list nor copies.
        m_list.refillAlongside(gConn, [dept = gDeptCode](RowHandoff<followup::Order>& orders) {
            followup::unvisited(gConn, dept, orders);
        });
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

// The common way to show an order, used by clicks, arrow keys, the number search and the step
// after a save. It resets visitor, way and time on each call, so showing the same row again also
// discards what was set for them before.
void FollowUpWindow::showRow(int row)
{
    auto* g = orderList;
    // Row 0 is the header, and a row past the end can be asked for when the list has shrunk.
    if (row < 1 || row >= g->Rows())
        return;
    const followup::Order* o = m_list.rowAt(row);
    if (!o)
        return;
    // A new visit of the order: by phone, now, by the user.
    visitorBox->setCurrentText(gUserName);
    phoneVisitOption->setChecked(true);
    visitTimeBox->setText(vb::FormatDate(Clock::now(), kListTime));
    m_editor.show(Mode::Shown, *o);
    // A stored time that is no real date shows empty, the stored text on hover.
    for (const auto& [box, caption, stored] :
         {std::tuple{requestTimeBox, "报修时间", "报修时间"}, std::tuple{appointmentBox, "预约时间", "预约时间"},
          std::tuple{arrivalBox, "到达时间", "维修开始时间"}, std::tuple{finishBox, "完成时间", "维修结束时间"}})
        box->setToolTip(impossibleTimeTip(o->impossibleTimes, QString::fromUtf8(caption), stored));
    // selectRow() counts from the first data row while setRow() counts the header in: with one
    // header row, grid row 3 is selected as 2.
    g->setRow(row);
    g->selectRow(row - g->FixedRows());
}

// Used when a save found the order changed or gone. It hands m_list the steps for afterwards:
// reload the orders, show the row the grid stands on, or empty the panel. The empty state uses a
// default Order, whose id of 0 makes openVisit() do nothing.
void FollowUpWindow::relistAfter(const QString& message, qint64 shownId)
{
    m_list.refillAfterMessage(message, shownId, [this] { loadOrders(); }, [this] { showRow(orderList->Row()); },
                              [this] { m_editor.setState(Mode::Empty, followup::Order{}); });
}

void FollowUpWindow::orderClicked()
{
    // A single row is the header alone, so there is no order to show.
    if (orderList->Rows() <= 1)
        return;
    showRow(orderList->Row());
}

// Looks for an order in the loaded list, not in the database. The number must match exactly, so
// part of a number or one with a blank added finds nothing. A miss leaves the shown order as it
// is; a hit goes through showRow() like a click.
void FollowUpWindow::searchNumber()
{
    const QString number = numberBox->text();
    for (int r = 1; r < orderList->Rows(); ++r)
        if (m_list.rowAt(r)->number == number) {
            showRow(r);
            return;
        }
    MsgBox("未找到" + number + "任务单");
}

void FollowUpWindow::openVisit()
{
    // An id of 0 is the default Order, set when nothing is shown.
    const followup::Order& o = m_editor.record();
    if (o.id == 0)
        return;
    // The questionnaire is cleared and the caller's details are filled in before the mode changes,
    // because setMode() is what makes the panel appear; the other way round it would open on the
    // previous visit's answers.
    resetQuestionnaire();
    closeEditors();
    visitRequester->setText(o.requester);
    visitAddress->setText(o.address);
    visitPhone->setText(o.phone);
    m_editor.setMode(Mode::Visiting);
}

bool FollowUpWindow::Form_QueryUnload() { return mayDropAnswers(); }

// Checks the input, gathers the visit, saves it and then brings the list up to date. Refused means
// the input was turned down and Failed a database error, and both leave list and panel alone;
// Reread means the order had changed, Taken that it is no longer open for this visit.
FollowUpWindow::SaveResult FollowUpWindow::saveVisit()
{
    const QDateTime when = parseRepairDateTime(visitTimeBox->text());
    if (!when.isValid()) {
        MsgBox("回访时间有误");
        return SaveResult::Refused;
    }
    if (otherWayOption->isChecked() && otherWayBox->text().isEmpty()) {
        MsgBox("请输入回访方式");
        return SaveResult::Refused;
    }
    // The id and number come from the record and not from numberBox, which the user may have
    // overtyped for a search.
    followup::Visit v;
    v.orderId = m_editor.record().id;
    v.number = m_editor.record().number;
    v.when = when;
    v.visitor = visitorBox->currentText();
    // The caption of the chosen option is what gets stored, so 电话回访 goes into the column as it
    // reads on the button. Rewording a caption changes the stored value.
    v.method = phoneVisitOption->isChecked() ? phoneVisitOption->text()
        : homeVisitOption->isChecked()       ? homeVisitOption->text()
                                             : otherWayBox->text();
    // Every answer given: a ticked option (without the blanks around it) and every free answer.
    for (const Line& l : m_answers->lines()) {
        if (l.box == EmptyBox)
            continue;
        // answerCell() gives the text as the grid shows it, so what is stored is what the user
        // saw. The opinion is taken only if entered, which keeps the grid's prompt text out of the
        // database.
        const QString answer = answerCell(l);
        v.answers.append({l.question, l.box == TickedBox ? answer.trimmed() : answer,
                          l.opinionEntered ? l.opinion : QString()});
    }
    // The answers are typed in editors over the grid, which tell an over-long text as it is typed.
    if (const QString tooLong = fieldCheckMessage(followup::visitTexts(v)); !tooLong.isEmpty()) {
        MsgBox(tooLong);
        return SaveResult::Refused;
    }
    WaitCursor wait;
    DeskSave saved = DeskSave::Gone;
    bool deleted = false;
    try {
        // The record goes along as the desk read it, so that save() can tell whether the stored
        // order has changed since. The extra query for a deleted order runs only when the answer
        // is Gone.
        saved = followup::save(gConn, gDeptCode, m_editor.record(), v);
        // Gone is also an order visited or moved on elsewhere; a deleted one is told as such.
        deleted = saved == DeskSave::Gone && !OrderStore::exists(gConn, v.orderId);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, "回访记录未能保存。");
        return SaveResult::Failed;
    }
    if (saved == DeskSave::ChangedElsewhere) {
        // Still waiting for its visit, but not as this desk read it: shown again as stored.
        relistAfter(QString::fromUtf8(RepairOrder::kChangedElsewhere), v.orderId);
        return SaveResult::Reread;
    }
    if (saved == DeskSave::Gone) {
        relistAfter(deleted ? RepairOrder::deletedElsewhere(v.number)
                            : "任务单 " + v.number + " 已由其他用户回访，或已不在未回访之列，不能再次回访。",
                    v.orderId);
        return SaveResult::Taken;
    }
    // Saved here: the order leaves the list, the next one marked and shown; its visit waits until
    // the user chooses it (a click, the arrows, Enter or Space on it), never opened by a hurried
    // press meant for the order just visited.
    const int row = m_list.rowOfId(v.orderId);
    if (row > 0) {
        m_list.remove(row);
        // After the last order is removed the mode stays Visiting, which saveClicked() takes as
        // the sign to empty the panel.
        if (m_list.lineCount() > 0) {
            // The following order moves up into the freed row. With five orders, saving row 2
            // shows row 2 again, now the former third; saving row 5 leaves Rows() at 5, so qMin(5,
            // 4) picks row 4, the new last one.
            showRow(qMin(row, orderList->Rows() - 1));
            // Has to follow showRow(), which sets Mode::Shown and would switch the visit button
            // on.
            m_editor.setMode(Mode::Next);
        }
    }
    return saved == DeskSave::Saved ? SaveResult::Saved : SaveResult::Taken;
}

// A refused or failed save keeps the panel open with everything typed into it; after a save
// the next order shows, to be chosen from the list, which takes the keys.
void FollowUpWindow::saveClicked()
{
    // The early return comes before closeEditors(), so an editor that is open stays open over its
    // cell and the user can go on correcting.
    const SaveResult r = saveVisit();
    if (r == SaveResult::Refused || r == SaveResult::Failed)
        return;
    closeEditors();
    // Nothing left to show: nothing to visit.
    if (m_editor.mode() == Mode::Visiting)
        m_editor.setState(Mode::Empty, followup::Order{});
    // Reached after a save and also after an order turned out changed or taken: in each case the
    // questionnaire is done with and the keys go back to the list.
    Keys::onList(orderList);
}
