#include "repair/closing/closing_window.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "repair/closing/closing_labour_panel.h"
#include "repair/closing/closing_material_panel.h"
#include "repair/closing/closing_parts.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_request_panel.h"
#include "repair/closing/closing_rules.h"
#include "repair/order_list.h"
#include "widgets/box_look.h"
#include "widgets/material_lookups.h"
#include "widgets/mdi_window.h"
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

REGISTER_MENU_WINDOW("维修任务单销单", ClosingWindow);

namespace {

// "yyyy-MM-dd HH:mm", empty for no time, written into `into`'s own room: the list writes three
// for each of thousands of rows.
void writeListTime(QString& into, const QDateTime& t)
{
    if (!writeMinuteTime(into, t, u'-'))
        into = t.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}
QString listTime(const QDateTime& t)
{
    QString s;
    writeListTime(s, t);
    return s;
}

// A place the order panel's options name.
bool knownPlace(const QString& place) { return place == "自用部位" || place == "公共部位"; }

}

ClosingWindow::ClosingWindow()
{
    setObjectName("frm报修销单");
    setWindowTitle("报修销单");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    auto* top = new QHBoxLayout;
    heading = new QLabel("未销单的维修服务任务单", this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    heading->setFont(f);
    refreshButton = new QPushButton("刷新", this);
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(refreshButton);
    outer->addLayout(top);

    workList = new FlexGrid(this);
    setUpWorkList();
    closingparts::arrowsStartAtFirstLine(workList);
    outer->addWidget(workList, 1);
    buildOrderPanel(outer);
    bindOrderFields();
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(new QLabel("部门", statusBar));
    statusBar->addWidget(new QLabel(" " + gDeptName, statusBar));
    statusBar->addWidget(new QLabel("岗位", statusBar));
    statusBar->addWidget(new QLabel(" " + gPostName, statusBar), 1);
    outer->addWidget(statusBar);

    materialPanel = new MaterialLinesPanel(this);
    labourPanel = new LabourLinesPanel(this);
    recordPanel = new ClosingRecordPanel(materialPanel, labourPanel, this);
    requestPanel = new PurchaseRequestPanel(this);
    // Every box of the panels ends up in the order, its lines or a request.
    dropControlCharsIn(this);

    connect(refreshButton, &QPushButton::clicked, this, [this] { Form_Load(); });
    connect(workList, &FlexGrid::Click, this, [this] { showClickedOrder(); });
    // The arrow keys choose the order shown as a click does.
    connect(workList, &FlexGrid::KeyRowChange, this, [this] { showClickedOrder(); });
    connect(labourPanel, &LabourLinesPanel::linesChanged, this, [this] { showFees(); });
    connect(materialPanel, &MaterialLinesPanel::linesChanged, this, [this] { showFees(); });
    connect(materialPanel, &MaterialLinesPanel::costAccountStored, this, [this](const QString& a) { costAccountStored(a); });
    connect(recordPanel, &ClosingRecordPanel::orderClosed, this, [this](bool here) { orderClosed(here); });
    // A line editor refused because the order was closed elsewhere: shown as the closing shows it.
    connect(labourPanel, &LabourLinesPanel::orderClosedElsewhere, recordPanel, &ClosingRecordPanel::showClosedElsewhere);
    connect(materialPanel, &MaterialLinesPanel::orderClosedElsewhere, recordPanel, &ClosingRecordPanel::showClosedElsewhere);
    connect(recordPanel, &ClosingRecordPanel::recordChangedElsewhere, this, [this] { relistAfterRecordChanged(); });
    connect(recordPanel, &ClosingRecordPanel::linesChangedElsewhere, this, [this] {
        handOrderToPanels(true);
        showFees();
    });
    widgets::maximiseWhenActivated(this);
    updateActions();
}

void ClosingWindow::buildOrderPanel(QVBoxLayout* outer)
{
    using closingparts::lineBox;
    orderPanel = new QGroupBox(this);
    auto* g = new QGridLayout(orderPanel);
    QGroupBox* p = orderPanel;
    numberBox = lineBox(p, true);
    reportedTimeBox = lineBox(p);
    appointmentBox = lineBox(p);
    requesterBox = lineBox(p);
    addressBox = lineBox(p);
    phoneBox = lineBox(p);
    receptionistBox = lineBox(p);
    dispatcherBox = lineBox(p);
    otherPlaceBox = lineBox(p);
    contentBox = new QPlainTextEdit(p);
    contentBox->setReadOnly(true);
    contentBox->setMaximumHeight(60);
    auto* kind = new QWidget(p);
    auto* kl = new QHBoxLayout(kind);
    kl->setContentsMargins(0, 0, 0, 0);
    ownerReportOption = new QRadioButton("业户报修", kind);
    internalReportOption = new QRadioButton("内部报修", kind);
    kl->addWidget(ownerReportOption);
    kl->addWidget(internalReportOption);
    auto* place = new QWidget(p);
    auto* pl = new QHBoxLayout(place);
    pl->setContentsMargins(0, 0, 0, 0);
    ownPartOption = new QRadioButton("自用部位", place);
    commonPartOption = new QRadioButton("公共部位", place);
    pl->addWidget(ownPartOption);
    pl->addWidget(commonPartOption);
    pl->addWidget(otherPlaceBox);
    // They show the order: neither a click nor a key changes them.
    for (QRadioButton* o : {ownerReportOption, internalReportOption, ownPartOption, commonPartOption}) {
        o->setAttribute(Qt::WA_TransparentForMouseEvents);
        o->setFocusPolicy(Qt::NoFocus);
    }
    auto label = [&](const char* text, int row, int col) { g->addWidget(new QLabel(QString::fromUtf8(text), p), row, col); };
    label("任务单编号", 0, 0); g->addWidget(numberBox, 0, 1);
    label("报修性质", 0, 2);   g->addWidget(kind, 0, 3);
    label("报修时间", 0, 4);   g->addWidget(reportedTimeBox, 0, 5);
    label("预约时间", 0, 6);   g->addWidget(appointmentBox, 0, 7);
    label("报修人", 1, 0);     g->addWidget(requesterBox, 1, 1);
    label("地址", 1, 2);       g->addWidget(addressBox, 1, 3);
    label("联系电话", 1, 4);   g->addWidget(phoneBox, 1, 5);
    label("报修部位", 1, 6);   g->addWidget(place, 1, 7);
    label("报修内容", 2, 0);   g->addWidget(contentBox, 2, 1, 2, 3);
    label("接待人", 2, 4);     g->addWidget(receptionistBox, 2, 5);
    label("派工人", 3, 4);     g->addWidget(dispatcherBox, 3, 5);
    labourFeeBox = lineBox(p);
    materialFeeBox = lineBox(p);
    totalFeeBox = lineBox(p);
    label("人工费", 4, 0);     g->addWidget(labourFeeBox, 4, 1);
    label("材料费", 4, 2);     g->addWidget(materialFeeBox, 4, 3);
    label("维修费合计", 4, 4); g->addWidget(totalFeeBox, 4, 5);
    stateLabel = new QLabel("尚未销单", p);
    g->addWidget(stateLabel, 4, 7);
    // However little the window is (a large scale), the boxes show their values whole: the
    // work area scrolls over the window instead.
    for (auto [box, longest] : {std::pair{numberBox, "00000000"}, {reportedTimeBox, "2000-00-00 00:00"},
                                {appointmentBox, "2000-00-00 00:00"}, {requesterBox, "锦江苑管理处"},
                                {phoneBox, "0571-88880000"}, {receptionistBox, "欧阳某某"}, {dispatcherBox, "欧阳某某"},
                                {labourFeeBox, "9999999.99"}, {materialFeeBox, "9999999.99"}, {totalFeeBox, "9999999.99"}})
        holdsWhole(box, QString::fromUtf8(longest));
    auto* buttons = new QVBoxLayout;
    materialsButton = new QPushButton("材料清单", p);
    requestButton = new QPushButton("材料请购", p);
    labourButton = new QPushButton("人工费核算", p);
    closeOrderButton = new QPushButton("销单", p);
    exitButton = new QPushButton("退出", p);
    for (QPushButton* b : {materialsButton, requestButton, labourButton, closeOrderButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exitButton);
    g->addLayout(buttons, 0, 8, 5, 1);
    outer->addWidget(orderPanel);

    connect(materialsButton, &QPushButton::clicked, this, [this] {
        showFees();
        showPanel(materialPanel, materialPanel->closeButton);
    });
    connect(labourButton, &QPushButton::clicked, this, [this] {
        labourPanel->putPickerAway();
        showFees();
        showPanel(labourPanel, labourPanel->closeButton);
    });
    connect(requestButton, &QPushButton::clicked, this, [this] {
        requestPanel->opened();
        showPanel(requestPanel, requestPanel->closeButton);
    });
    connect(closeOrderButton, &QPushButton::clicked, this, [this] {
        recordPanel->showStoredRecord();
        showPanel(recordPanel, recordPanel->closeButton);
    });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
    connect(numberBox, &QLineEdit::returnPressed, this, [this] { findNumberedOrder(); });
}

void ClosingWindow::bindOrderFields()
{
    using Order = Closing::OrderRow;
    // Shown only: nothing of the order is read back.
    auto shown = [](QString (*text)(const Order&)) { return std::pair{text, [](Order&, const QString&) {}}; };
    auto bind = [this](QWidget* w, const auto& pair) { m_order.fields().bind(w, pair.first, pair.second); };
    bind(numberBox, shown([](const Order& o) { return o.number; }));
    bind(reportedTimeBox, shown([](const Order& o) { return listTime(o.reported); }));
    bind(appointmentBox, shown([](const Order& o) { return listTime(o.appointment); }));
    bind(requesterBox, shown([](const Order& o) { return o.requester; }));
    bind(addressBox, shown([](const Order& o) { return o.address; }));
    bind(phoneBox, shown([](const Order& o) { return o.phone; }));
    bind(contentBox, shown([](const Order& o) { return o.content; }));
    bind(receptionistBox, shown([](const Order& o) { return o.receptionist; }));
    bind(dispatcherBox, shown([](const Order& o) { return o.dispatcher; }));
    bind(otherPlaceBox, shown([](const Order& o) { return knownPlace(o.place) ? QString() : o.place; }));
    m_order.onChange([this] { updateActions(); });
}

void ClosingWindow::setUpWorkList()
{
    using Order = Closing::OrderRow;
    constexpr int L = flexAlignLeftCenter;
    constexpr int G = flexAlignGeneral;
    constexpr ColumnFit W = ColumnFit::Widen;
    // The blanks after a header set the column's first width; columns widen to their texts.
    // Texts are shown as they are, times written into each line's own strings.
    const RowGrid<Order>::Columns columns = {
        {.header = "序", .align = L, .fit = W},
        {.header = "任务单编号", .align = G, .fit = W, .field = &Order::number},
        {.header = "报修来源", .align = L, .blanks = 2, .fit = W, .field = &Order::source},
        {.header = "报修人", .align = L, .blanks = 3, .fit = W, .field = &Order::requester},
        {.header = "地址", .align = L, .blanks = 23, .fit = W, .field = &Order::address},
        {.header = "联系电话", .align = L, .blanks = 10, .fit = W, .field = &Order::phone},
        {.header = "报修时间", .align = L, .blanks = 12, .fit = W, .write = [](const Order& o, QString& s) { writeListTime(s, o.reported); }},
        {.header = "报修内容", .align = L, .blanks = 16, .fit = W, .field = &Order::content},
        {.header = "报修部位", .align = L, .blanks = 3, .fit = W, .field = &Order::place},
        {.header = "预约时间", .align = L, .blanks = 14, .fit = W,
         .write = [](const Order& o, QString& s) { writeListTime(s, o.appointment); }},
        {.header = "接待", .align = L, .blanks = 4, .fit = W, .field = &Order::receptionist},
        {.header = "派工时间", .align = L, .blanks = 9, .fit = W,
         .write = [](const Order& o, QString& s) { writeSecondListTime(s, o.dispatched); }},
        {.header = "维修人", .text = [this](const Order& o) { return repairmanText(o.repairman); }, .align = L, .blanks = 11, .fit = W},
        {.header = "完成", .text = [](const Order& o) { return o.done ? QStringLiteral("是") : QStringLiteral("否"); }, .align = L,
         .fit = W},
        {.header = "销单时间", .align = L, .blanks = 11, .fit = W,
         .write = [](const Order& o, QString& s) { writeSecondListTime(s, o.closedOn); }},
        {.header = "回访时间", .align = L, .blanks = 10, .fit = W, .write = [](const Order& o, QString& s) { writeListTime(s, o.visited); }},
        {.align = G, .field = &Order::office},
        {.align = G, .hidden = true, .field = &Order::dispatcher},
        {.text = [](const Order& o) { return o.warranty ? QStringLiteral("1") : QStringLiteral("0"); }, .align = G, .hidden = true},
        {.align = G, .hidden = true, .field = &Order::account},
        {.align = G, .hidden = true, .field = &Order::owner},
        {.align = G, .hidden = true, .field = &Order::customer},
        {.align = G, .hidden = true, .field = &Order::platformNumber},
        {.align = G, .hidden = true, .write = [](const Order& o, QString& s) { writeNumber(s, o.id); }},
    };
    m_list = StoredTimeGrid<Order>(workList, columns,
                                   {{6, "报修时间"}, {9, "预约时间"}, {11, "派工日期"}, {14, "销单日期"}, {15, "回访时间"}},
                                   {.headerAlign = flexAlignCenterCenter});
}

void ClosingWindow::updateActions()
{
    const bool shown = m_order.mode() == Mode::OrderShown;
    for (QPushButton* b : {materialsButton, labourButton, requestButton, closeOrderButton})
        b->setEnabled(shown);
    const bool closed = m_order.mode() == Mode::OrderClosed;
    stateLabel->setText(!closed ? QStringLiteral("尚未销单") : m_order.record().closed ? QStringLiteral("已销单") : QStringLiteral("已作废"));
    stateLabel->setStyleSheet(closed ? QStringLiteral("font-weight: bold") : QStringLiteral("color: #c00000; font-weight: bold"));
    // The place is one of the two options, or its own text.
    const bool known = m_order.mode() == Mode::NoOrder || knownPlace(m_order.record().place);
    ownPartOption->setVisible(known);
    commonPartOption->setVisible(known);
    otherPlaceBox->setVisible(!known);
}

void ClosingWindow::Form_Load()
{
    try {
        loadLookups();
        fillWorkList();
    } catch (const DbError& e) {
        reportDbError(e);
    }
    readPushAddress();
}

void ClosingWindow::readPushAddress()
{
    try {
        recordPanel->setPushAddress(Closing::pushAddress(gConn));
    } catch (const DbError&) {
        // The push then has no address; the closing itself does not need it.
        recordPanel->setPushAddress(QString());
    }
}

bool ClosingWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        readPushAddress();
    return Form::event(e);
}

void ClosingWindow::loadLookups()
{
    m_staff = Closing::repairStaff(gConn, gDeptCode);
    recordPanel->setStaff(m_staff);
    labourPanel->loadLookups();

    // The stock materials: the material panel's tree and the request's search and tree.
    const QList<MaterialLookups::Material> materials = MaterialLookups::materials(gConn);
    QList<MaterialLookups::Category> categories;
    try {
        categories = MaterialLookups::categories(gConn);
    } catch (const DbError& e) {
        MsgBox(dbErrorText(e, DbErrorStyle::NumberSemicolon), vbOKOnly);
    }
    // A node that cannot be placed is told once and left out; the rest of the trees is built.
    const QString failure = materialPanel->setCatalogue(categories, materials);
    requestPanel->setCatalogue(categories, materials);
    if (!failure.isEmpty())
        MsgBox(failure, vbOKOnly);

    const QList<Closing::Choice> warehouses = Closing::warehouses(gConn, gDeptCode);
    materialPanel->loadLookups(warehouses);
    requestPanel->loadLookups(warehouses);
    recordPanel->loadLookups();
}

QString ClosingWindow::repairmanText(const QString& code) const
{
    if (code.isEmpty() || code == Closing::kContractor)
        return {};
    for (const Closing::Choice& c : m_staff)
        if (c.code == code)
            return c.text();
    return code;
}

void ClosingWindow::readWorkList()
{
    m_list.refillAlongside(gConn, [dept = gDeptCode](RowHandoff<Closing::OrderRow>& rows) {
        Closing::openOrders(gConn, dept, rows);
    });
}

// The list read again, a failure reported (the lines read before it stay listed).
void ClosingWindow::readWorkListReported()
{
    try {
        readWorkList();
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void ClosingWindow::showNoOrder()
{
    hidePanels();
    m_order.showNew(Mode::NoOrder);
    handOrderToPanels();
}

void ClosingWindow::fillWorkList()
{
    readWorkList();
    // The order shown is the one its line now reads; gone from the list (closed, voided or
    // moved elsewhere meanwhile), no order is shown and nothing acts on it.
    if (m_order.mode() == Mode::OrderShown) {
        if (const Closing::OrderRow* line = m_list.rowAt(m_list.rowOfId(m_order.record().id))) {
            showOrderFields(*line, Mode::OrderShown);
        } else {
            showNoOrder();
        }
    }
    markShownOrder();
}

void ClosingWindow::markShownOrder()
{
    // A fill takes up no order: the highlight is on the order the panel shows, or on none, so that
    // what the buttons act on is what the list shows chosen.
    const int line = m_order.mode() == Mode::OrderShown ? m_list.rowOfId(m_order.record().id) : -1;
    if (line > 0) {
        workList->setRow(line);
        workList->selectRow(line - workList->FixedRows());
        return;
    }
    workList->setCurrentIndex({});
    workList->clearSelection();
}

void ClosingWindow::findNumberedOrder()
{
    const QString wanted = numberBox->text();
    for (int r = 1; r < workList->Rows(); ++r)
        if (m_list.rowAt(r)->number == wanted) {
            workList->setRow(r);
            showClickedOrder();
            return;
        }
    MsgBox("未找到" + wanted + "任务单", vbOKOnly);
}

void ClosingWindow::showClickedOrder()
{
    hidePanels();
    m_order.setState(Mode::NoOrder, {});
    handOrderToPanels();
    if (const Closing::OrderRow* line = m_list.rowAt(workList->Row()))
        showOrder(*line);
}

void ClosingWindow::showOrder(const Closing::OrderRow& o)
{
    showOrderFields(o, Mode::OrderShown);
    handOrderToPanels();
    showFees();
}

void ClosingWindow::showOrderFields(const Closing::OrderRow& o, Mode mode)
{
    (o.source == "业户报修" ? ownerReportOption : internalReportOption)->setChecked(true);
    // No option stays chosen for a place that is neither.
    for (QRadioButton* option : {ownPartOption, commonPartOption}) {
        option->setAutoExclusive(false);
        option->setChecked(option->text() == o.place);
        option->setAutoExclusive(true);
    }
    m_order.show(mode, o);
    // A stored time that is no real date shows empty, the stored text on hover.
    reportedTimeBox->setToolTip(impossibleTimeTip(o.impossibleTimes, "报修时间", "报修时间"));
    appointmentBox->setToolTip(impossibleTimeTip(o.impossibleTimes, "预约时间", "预约时间"));
}

void ClosingWindow::handOrderToPanels(bool linesOnly)
{
    const Closing::OrderRow* order = m_order.mode() != Mode::NoOrder ? &m_order.record() : nullptr;
    if (!linesOnly)
        recordPanel->setOrder(order);
    try {
        materialPanel->setOrder(order);
        labourPanel->setOrder(order);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void ClosingWindow::showFees()
{
    const Closing::Fees fees = Closing::feesOf(labourPanel->lines(), materialPanel->lines());
    // Fees beyond the money rule show no amount: the closing refuses them.
    labourPanel->showTotal(Closing::feeShown(fees, Closing::FeePart::Labour));
    materialPanel->showTotal(Closing::feeShown(fees, Closing::FeePart::Material));
    for (auto [box, part] : {std::pair{labourFeeBox, Closing::FeePart::Labour}, {materialFeeBox, Closing::FeePart::Material},
                             {totalFeeBox, Closing::FeePart::Total}}) {
        const Closing::FeeShown shown = Closing::feeShown(fees, part);
        closingparts::showFee(box, shown.text, shown.why);
    }
    recordPanel->setFees(fees);
}

void ClosingWindow::costAccountStored(const QString& account)
{
    Closing::OrderRow order = m_order.record();
    order.account = account;
    m_order.setState(m_order.mode(), order);
    const int line = m_list.rowOfId(order.id);
    if (const Closing::OrderRow* o = m_list.rowAt(line)) {
        Closing::OrderRow changed = *o;
        changed.account = account;
        m_list.update(line, changed);
    }
}

// Another desk saved the order's record meanwhile, as the record panel said: its lines show the
// record's repairman and state, so the list is read again as stored; the order stays shown, its
// panels open on it as stored now.
void ClosingWindow::relistAfterRecordChanged()
{
    const qint64 id = m_order.record().id;
    m_list.refillAfterTold(
        id,
        [this] { readWorkListReported(); },
        [this, id] {
            const Closing::OrderRow* line = m_list.rowAt(workList->Row());
            if (line && line->id == id)
                showOrderFields(*line, m_order.mode());
            else
                showClickedOrder();
        },
        [this] { showNoOrder(); });
}

void ClosingWindow::orderClosed(bool here)
{
    const qint64 id = m_order.record().id;
    if (!here) {
        // Closed, voided or deleted at another desk, as a panel said: the list is read again as
        // stored, and the first order shown in its place.
        if (isAncestorOf(QApplication::focusWidget()))
            workList->setFocus(Qt::OtherFocusReason);
        m_list.refillAfterTold(
            id, [this] { readWorkListReported(); }, [this] { showClickedOrder(); }, [this] { showNoOrder(); });
        return;
    }
    m_list.remove(m_list.rowOfId(id));
    // No line of the list is the order shown any more.
    markShownOrder();
    // The focus stays in this window, on the list the next order is chosen from: a hidden panel
    // would hand it on to whatever follows in the main window, another desk.
    if (isAncestorOf(QApplication::focusWidget()))
        workList->setFocus(Qt::OtherFocusReason);
    requestPanel->hide();
    // Closed here, the panels are done with; closed elsewhere, the panels open show it as stored.
    if (here)
        for (QFrame* p : std::initializer_list<QFrame*>{labourPanel, materialPanel, recordPanel})
            p->hide();
    std::optional<Closing::OrderRow> stored;
    try {
        stored = Closing::storedOrder(gConn, id);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    if (!stored) {
        recordPanel->hide();
        m_order.showNew(Mode::NoOrder);
        handOrderToPanels();
        return;
    }
    // The order as stored, closed: its lines and fees too, nothing more to act on.
    showOrderFields(*stored, Mode::OrderClosed);
    handOrderToPanels(true);
    showFees();
}

void ClosingWindow::showPanel(QFrame* panel, QAbstractButton* exit)
{
    panel->adjustSize();
    panel->resize(std::min(panel->width(), width()), std::min(panel->height(), height()));
    panel->move(std::max(0, (width() - panel->width()) / 2), std::max(0, (height() - panel->height()) / 2));
    // Laid over the desk, it works as a dialog while open: the keys go on in it, Esc is its 关闭.
    Keys::showPanel(panel, exit);
}

void ClosingWindow::hidePanels()
{
    for (QFrame* p : std::initializer_list<QFrame*>{recordPanel, labourPanel, materialPanel, requestPanel})
        p->hide();
}
