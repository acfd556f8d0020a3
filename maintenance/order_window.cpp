#include "maintenance/order_window.h"
#include "app/common.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "maintenance/order_sheet.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "platform/printer.h"
#include "widgets/date_time_text.h"
#include "widgets/picker_panel.h"
#include "widgets/twips.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

REGISTER_MENU_WINDOW_HOURGLASS("保养单管理", OrderWindow);

using orderstore::Order;
using orderstore::State;
using namespace ordersheet;

namespace {

const QString kTable = QStringLiteral("设备维保单");

QString dateText(const QDateTime& t)
{
    if (!t.isValid())
        return {};
    return t.time() == QTime(0, 0) ? t.toString("yyyy-MM-dd") : t.toString("yyyy-MM-dd HH:mm");
}

// A box's text as a date: empty and impossible texts give an invalid one.
QDateTime dateOf(const QString& text) { return parseRepairDateTime(text.trimmed()); }

// The list's columns after "序": what each shows of an order.
const std::function<QString(const Order&)> kListColumns[] = {
    [](const Order& o) { return o.number; },
    [](const Order& o) { return o.equipmentName; },
    [](const Order& o) { return o.worker; },
    [](const Order& o) { return dateText(o.workDate); },
    [](const Order& o) { return dateText(o.issuedDate); },
    [](const Order& o) { return dateText(o.doneDate); },
    [](const Order& o) { return dateText(o.closedDate); },
    [](const Order& o) { return QString::number(o.id); },
};

}

OrderWindow::OrderWindow(QWidget* parent) : Form(parent)
{
    setObjectName("frm养护单管理");
    setCaption("养护单管理");

    departmentBox = new QComboBox(this);
    departmentBox->setObjectName("departmentBox");
    departmentBox->setMinimumWidth(200);
    monthBox = new QDateEdit(this);
    monthBox->setObjectName("monthBox");
    monthBox->setDisplayFormat("yyyy年MM月");
    monthBox->setCalendarPopup(true);
    openOnlyBox = new QCheckBox("只显示未完成的养护单", this);
    openOnlyBox->setChecked(true);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("部门", this));
    top->addWidget(departmentBox);
    top->addSpacing(20);
    top->addWidget(new QLabel("月份", this));
    top->addWidget(monthBox);
    top->addSpacing(20);
    top->addWidget(openOnlyBox);
    top->addStretch(1);

    orderList = new QTreeWidget(this);
    orderList->setObjectName("orderList");
    orderList->setRootIsDecorated(false);
    orderList->setUniformRowHeights(true);
    orderList->setHeaderLabels({"序", "养护单编号", "设备、设施名称", "维修养护人（单位）", "维保日期", "派单日期", "完成日期",
                                "销单日期", ""});
    // The last column, the order's ID, keeps its width too: too narrow to read, not stretched
    // over the room the others leave.
    orderList->header()->setStretchLastSection(false);
    orderList->header()->setMinimumSectionSize(0);
    const int widths[] = {500, 1500, 2500, 2500, 1740, 1700, 1700, 1700, 30};
    for (int i = 0; i < 9; ++i)
        orderList->setColumnWidth(i, widths[i] / 15);
    m_numberWidth = orderList->columnWidth(0);

    sheet = new OrderSheet;
    sheet->captions(kCompanyCaption)->setText(QStringLiteral("公司"));
    // The sheet and the buttons that act on it are one panel: while it is open the keys stay
    // among its boxes and those buttons, and Esc puts it away (关闭查看, or 取消新增).
    sheetPanel = new QFrame(this);
    sheetPanel->setObjectName("sheetPanel");
    sheetPanel->setFrameShape(QFrame::StyledPanel);
    sheetPanel->setAutoFillBackground(true);
    sheetArea = new QScrollArea(sheetPanel);
    sheetArea->setObjectName("sheetArea");
    sheetArea->setWidget(sheet);
    sheetArea->setAlignment(Qt::AlignCenter);
    sheetArea->setBackgroundRole(QPalette::Dark);
    sheetPanel->hide();

    auto button = [](QWidget* parent, const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(caption), parent);
        b->setObjectName(name);
        return b;
    };
    viewButton = button(this, "查看养护单", "viewButton");
    newButton = button(this, "新增养护单", "newButton");
    saveButton = button(sheetPanel, "保存养护单", "saveButton");
    voidButton = button(sheetPanel, "作废养护单", "voidButton");
    printButton = button(sheetPanel, "打印养护单", "printButton");
    dispatchButton = button(sheetPanel, "派单", "dispatchButton");
    closeButton = button(sheetPanel, "销单", "closeButton");
    exitButton = button(this, "退出", "exitButton");
    auto* sheetBar = new QHBoxLayout;
    sheetBar->addStretch(1);
    for (QPushButton* b : {saveButton, voidButton, printButton, dispatchButton, closeButton})
        sheetBar->addWidget(b);
    auto* panelLayout = new QVBoxLayout(sheetPanel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(sheetArea, 1);
    panelLayout->addLayout(sheetBar);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    for (QPushButton* b : {viewButton, newButton, exitButton})
        bar->addWidget(b);

    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(orderList, 1);
    root->addLayout(bar);

    // The sheet's boxes and the order's columns: one table for showing, reading back and sizes.
    auto text = [this](int index, QString Order::*member, const char* column, bool trimmed = true) {
        m_editor.fields().bind(sheet->box(index), member,
                               {.label = sheet->captions(index + 3)->text().remove(QStringLiteral("：")),
                                .table = kTable, .column = QString::fromUtf8(column), .trimmed = trimmed});
    };
    auto date = [this](int index, QDateTime Order::*member) {
        m_editor.fields().bind(
            sheet->box(index), [member](const Order& o) { return dateText(o.*member); },
            [member](Order& o, const QString& t) { o.*member = dateOf(t); });
    };
    date(WorkDate, &Order::workDate);
    text(Number, &Order::number, "维保单编号");
    text(EquipmentName, &Order::equipmentName, "设备名称");
    text(Worker, &Order::worker, "维保人");
    text(PlanNumber, &Order::planNumber, "维保计划编号");
    text(Content, &Order::content, "维保内容", false);
    text(Result, &Order::result, "维保情况", false);
    date(DoneDate, &Order::doneDate);
    text(DoneBy, &Order::doneBy, "完成人");
    text(AcceptedBy, &Order::acceptedBy, "验收人");
    text(IssuedBy, &Order::issuedBy, "派单人");
    date(IssuedDate, &Order::issuedDate);
    text(ClosedBy, &Order::closedBy, "销单人");
    date(ClosedDate, &Order::closedDate);
    m_editor.onChange([this] { updateActions(); });

    connect(departmentBox, &QComboBox::activated, this, &OrderWindow::chooseDepartment);
    connect(monthBox, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        sheet->setMonth(d);
        relist();
    });
    const auto showListed = [this](QTreeWidgetItem* item) {
        const int row = orderList->indexOfTopLevelItem(item);
        if (row >= 0 && row < m_rows.size())
            showOrder(m_rows[row].id, false);
    };
    connect(orderList, &QTreeWidget::itemClicked, this, showListed);
    // Enter on a row (or a double click) opens the sheet on its order, as 查看养护单 does.
    connect(orderList, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const int row = orderList->indexOfTopLevelItem(item);
        if (row < 0 || row >= m_rows.size() || m_editor.mode() == Mode::Idle)
            return;
        orderList->setCurrentItem(item);
        showOrder(m_rows[row].id, true);
    });
    // The arrow keys show the order as a click does (as the inbox's list).
    connect(orderList, &QTreeWidget::currentItemChanged, this, [this, showListed](QTreeWidgetItem* item) {
        if (item && item->isSelected() && orderList->hasFocus())
            showListed(item);
    });
    connect(orderList, &QTreeWidget::itemSelectionChanged, this, [this] { updateActions(); });
    connect(sheet, &OrderSheet::boxClicked, this, &OrderWindow::boxClicked);
    connect(sheet, &OrderSheet::dateClicked, this,
            [this](int index, const QDate& day) { sheet->setText(index, day.toString("yyyy-MM-dd")); });
    opensByButtonAndKeys(nullptr, sheet->pickButton, [this] {
        QWidget *list = sheet->equipmentList, *b = sheet->pickButton;
        sheet->calendar->hide();
        if (list->isVisible()) {
            list->hide();
            return;
        }
        m_listFromButton = QApplication::focusWidget() == b;
        // Its right edge under the button's.
        showDropDown(list, b, {.cell = QRect(b->width() - list->width(), 0, list->width(), b->height()), .height = list->height()});
    });
    // Esc puts the list away, back on the name it fills, or on its "…" when the keys pressed it.
    closeOnEscape(sheet->equipmentList, [this] {
        sheet->equipmentList->hide();
        QWidget* back = m_listFromButton && sheet->pickButton->isVisible() ? static_cast<QWidget*>(sheet->pickButton)
                                                                           : sheet->box(EquipmentName);
        back->setFocus(Qt::OtherFocusReason);
    });
    pickFromDropDown(sheet->equipmentList, sheet->pickButton, [this] {
        QListWidgetItem* item = sheet->equipmentList->currentItem();
        if (item)
            equipmentPicked(item->text());
        return item != nullptr;
    });
    connect(viewButton, &QPushButton::clicked, this, &OrderWindow::toggleView);
    connect(newButton, &QPushButton::clicked, this, &OrderWindow::newOrCancel);
    connect(saveButton, &QPushButton::clicked, this, &OrderWindow::save);
    connect(voidButton, &QPushButton::clicked, this, &OrderWindow::voidShown);
    connect(printButton, &QPushButton::clicked, this, &OrderWindow::print);
    connect(dispatchButton, &QPushButton::clicked, this, &OrderWindow::dispatchShown);
    connect(closeButton, &QPushButton::clicked, this, &OrderWindow::closeShown);
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
}

void OrderWindow::Form_Load()
{
    CenterForm(this);
    try {
        if (orderstore::departmentHasLiveEquipment(gConn, gDeptCode, QDate(Clock::today().year(), 1, 1)))
            departmentBox->addItem(gDeptCode + " " + gDeptName);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    departmentBox->setCurrentIndex(-1);
    sheet->captions(kCompanyCaption)->setText(gCompanyName);
    sheet->captions(kCompanyCaption)->adjustSize();
    monthBox->setDate(Clock::today());
    sheet->setMonth(Clock::today());
    updateActions();
}

QSize OrderWindow::sizeHint() const { return {widgets::px(this, 13380), widgets::px(this, 10035)}; }

void OrderWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    // The sheet's panel lies over the list, centred, as high as the room between the list's top
    // and the buttons below allows; its own buttons take their row at its foot.
    const int frame = 2 * (sheetPanel->frameWidth() + 2);
    const int foot = saveButton->sizeHint().height() + sheetPanel->layout()->spacing();
    const int top = orderList->geometry().top();
    const int bottom = viewButton->geometry().top() - 6;
    const int h = std::min(bottom - top, sheet->height() + 4 + frame + foot);
    // Too low for the whole sheet: its scroll bar takes room beside it, not from its width.
    const int bar = h < sheet->height() + 4 + frame + foot ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int w = std::min(width() - 20, sheet->width() + 4 + frame + bar);
    sheetPanel->setGeometry((width() - w) / 2, std::max(top, (bottom - h) / 2), w, h);
}

QString OrderWindow::month() const { return orderstore::monthText(monthBox->date()); }

std::optional<qint64> OrderWindow::markedId() const
{
    const QList<QTreeWidgetItem*> marked = orderList->selectedItems();
    const int row = marked.isEmpty() ? -1 : orderList->indexOfTopLevelItem(marked.first());
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows[row].id;
}

void OrderWindow::updateActions()
{
    const Mode mode = m_editor.mode();
    const Order& o = m_editor.record();
    const State state = orderstore::stateOf(o);
    const bool viewing = mode == Mode::Viewing && o.id > 0;
    const bool open = viewing && state == State::Open;
    newButton->setEnabled(mode != Mode::Idle);
    newButton->setText(mode == Mode::Adding ? "取消新增" : "新增养护单");
    saveButton->setEnabled(mode == Mode::Adding || open);
    voidButton->setEnabled(open);
    dispatchButton->setEnabled(open);
    closeButton->setEnabled(viewing && state == State::Dispatched);
    printButton->setEnabled(viewing);
    // The sheet opens on the order the list shows marked, and on no other.
    viewButton->setEnabled(mode == Mode::Viewing ? o.id > 0 : mode == Mode::Listing && markedId());
    viewButton->setText(mode == Mode::Viewing ? "关闭查看" : "查看养护单");
    // Which boxes the user may fill: the header while the order is open (its number never),
    // the result and the closing while it is dispatched; nothing once closed or voided.
    const bool adding = mode == Mode::Adding;
    const bool dispatched = viewing && state == State::Dispatched;
    for (int i = 0; i < BoxCount; ++i) {
        bool editable = false;
        if (i == Number || i == PlanNumber)
            editable = false;   // given by the numbering and the plan, never typed
        else if (i <= Content)
            editable = adding || open;
        else if (i == IssuedBy || i == IssuedDate)
            editable = open;
        else
            editable = dispatched;
        sheet->setLocked(i, !editable);
    }
    sheet->pickButton->setVisible(!sheet->isLocked(EquipmentName));
    if (sheet->isLocked(EquipmentName))
        sheet->equipmentList->hide();

    // Last, with the buttons set: the sheet shown holds the keys, its Esc the button that puts
    // it away in this mode; put away, the focus goes back to what opened it.
    if (mode == Mode::Viewing || mode == Mode::Adding)
        Keys::showPanel(sheetPanel, adding ? newButton : viewButton);
    else
        sheetPanel->hide();
}

void OrderWindow::chooseDepartment(int index)
{
    m_dept = departmentBox->itemText(index).section(' ', 0, 0);
    sheet->equipmentList->clear();
    try {
        for (const orderstore::Equipment& e :
             orderstore::departmentEquipment(gConn, m_dept, QDate(Clock::today().year(), 1, 1)))
            sheet->equipmentList->addItem(e.code + " " + e.name);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    // A new order being entered is dropped with the sheet: the boxes no longer belong to it.
    m_editor.showNew(Mode::Listing);
    relist();
}

void OrderWindow::relist()
{
    listOrders();
    // The order shown stays marked where it is still listed, else the first is marked and shown
    // as a click shows it; with none listed no order is shown. A new order being entered stays.
    const Mode mode = m_editor.mode();
    if (mode == Mode::Adding || mode == Mode::Idle || markRow(m_editor.record().id))
        return;
    if (m_rows.isEmpty()) {
        m_editor.showNew(Mode::Listing);
        return;
    }
    orderList->setCurrentItem(orderList->topLevelItem(0));
    showOrder(m_rows.first().id, false);
}

void OrderWindow::listOrders()
{
    if (m_dept.isEmpty())
        return;
    try {
        fillList(orderstore::departmentOrders(gConn, m_dept, month(), openOnlyBox->isChecked()));
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void OrderWindow::fillList(const QList<Order>& orders)
{
    m_rows.clear();
    orderList->clear();
    QList<QTreeWidgetItem*> items;
    for (const Order& o : orders) {
        m_rows << o;
        auto* item = new QTreeWidgetItem;
        for (int c = 0; c < 8; ++c)
            item->setText(c + 1, kListColumns[c](o));
        items << item;
    }
    orderList->addTopLevelItems(items);
    numberRows();
}

// Redraws the order's row from the order (and renumbers the rows).
void OrderWindow::putRow(const Order& o)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id != o.id)
            continue;
        m_rows[row] = o;
        for (int c = 0; c < 8; ++c)
            orderList->topLevelItem(row)->setText(c + 1, kListColumns[c](o));
    }
    numberRows();
}

void OrderWindow::numberRows()
{
    const int n = orderList->topLevelItemCount();
    for (int row = 0; row < n; ++row)
        orderList->topLevelItem(row)->setText(0, QString::number(row + 1));
    // 序 as wide as its largest number needs, never narrower than it was laid out.
    int width = m_numberWidth;
    if (n > 0)
        width = std::max(width, orderList->sizeHintForIndex(orderList->model()->index(n - 1, 0)).width());
    orderList->setColumnWidth(0, width);
}

void OrderWindow::fillBoxes(const Order& o, bool openSheet)
{
    // A click in the list shows the order on the sheet if the sheet is open; it opens it only
    // when asked.
    const Mode mode = m_editor.mode();
    m_editor.show(openSheet || mode == Mode::Viewing || mode == Mode::Adding ? Mode::Viewing : Mode::Listing, o);
    // The user at the desk is proposed as the one who issues an open order or closes a dispatched one.
    const State state = orderstore::stateOf(o);
    if (state == State::Open)
        sheet->setText(IssuedBy, gUserName);
    else if (state == State::Dispatched)
        sheet->setText(ClosedBy, gUserName);
    sheet->calendar->hide();
}

void OrderWindow::showOrder(qint64 id, bool openSheet)
{
    std::optional<Order> o;
    try {
        o = orderstore::order(gConn, id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (o) {
        fillBoxes(*o, openSheet);
        return;
    }
    relistAfterDeleted();
}

void OrderWindow::relistAfterDeleted()
{
    MsgBox("这张养护单已被其他用户删除。", vbOKOnly);
    m_editor.showNew(Mode::Listing);
    listOrders();
    // The first order takes the place of the one gone, shown as a click shows it.
    if (!m_rows.isEmpty() && markRow(m_rows.first().id))
        showOrder(m_rows.first().id, false);
    orderList->setFocus(Qt::OtherFocusReason);
}

void OrderWindow::reshow(qint64 id)
{
    try {
        if (const std::optional<Order> o = orderstore::order(gConn, id)) {
            putRow(*o);
            fillBoxes(*o, true);
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void OrderWindow::newOrCancel()
{
    if (m_editor.mode() == Mode::Adding) {
        m_editor.showNew(Mode::Listing);
        return;
    }
    if (MsgBox("是否根据维保月份计划自动生成维保单", vbYesNo) == vbYes)
        generateFromPlans();
    else
        startNewOrder();
}

void OrderWindow::generateFromPlans()
{
    try {
        orderstore::generate(gConn, month());
        fillList(orderstore::monthOrders(gConn, month()));
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, "养护单未能生成。");
        return;
    }
    if (m_rows.isEmpty()) {
        m_editor.showNew(Mode::Listing);
        return;
    }
    orderList->setCurrentItem(orderList->topLevelItem(0));
    fillBoxes(m_rows.first(), true);
}

void OrderWindow::startNewOrder()
{
    Order o;
    try {
        o.number = orderstore::formatNumber(orderstore::nextSerial(gConn));
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    m_editor.showNew(Mode::Adding, o);
    sheet->calendar->hide();
}

Order OrderWindow::edited() const
{
    Order o = m_editor.edited();
    // The plan and the number stay those of the record shown.
    o.number = m_editor.record().number;
    o.planNumber = m_editor.record().planNumber;
    // A name typed over the picked one no longer names that equipment.
    if (o.equipmentName != m_editor.held().equipmentName)
        o.equipment.clear();
    return o;
}

void OrderWindow::save()
{
    if (!sheet->text(WorkDate).trimmed().isEmpty() && !dateOf(sheet->text(WorkDate)).isValid()) {
        Refuse(sheet->box(WorkDate), "请输入合法维保日期", vbOKOnly);
        return;
    }
    if (!m_editor.accept())
        return;
    Order o = edited();
    if (m_editor.mode() == Mode::Adding) {
        o.dept = m_dept;
        o.month = month();
        try {
            o = orderstore::insertOrder(gConn, o);
        } catch (const DbError& e) {
            reportDbError(e, DbErrorStyle::NumberLines, "养护单未能保存。");
            return;
        }
        m_rows << o;
        orderList->addTopLevelItem(new QTreeWidgetItem);
        orderList->setCurrentItem(orderList->topLevelItem(int(m_rows.size()) - 1));
        reshow(o.id);
        return;
    }
    applyGuarded(o.id, [&] { return orderstore::updateOpen(gConn, m_editor.record(), o); }, "养护单未能保存。");
}

int OrderWindow::applyGuarded(qint64 id, const std::function<bool()>& change, const QString& lead)
{
    bool done = false;
    if (!runDbStep([&] { done = change(); }, lead))
        return -1;
    if (!done) {
        std::optional<Order> now;
        try {
            now = orderstore::order(gConn, id);
        } catch (const DbError& e) {
            reportDbError(e);
            return 0;
        }
        if (!now) {
            // Nothing of it is left to show or act on.
            relistAfterDeleted();
            return 0;
        }
        MsgBox(orderstore::stateOf(*now) == State::Voided ? "这张养护单已被其他用户作废。"
                                                          : "这张养护单刚被其他用户处理过，已重新读入它的当前状态。",
               vbOKOnly);
        // The list as now stored: an order voided (or closed, while only open ones are listed)
        // leaves it, and nothing of it stays to act on.
        listOrders();
        if (!markRow(id)) {
            m_editor.showNew(Mode::Listing);
            return 0;
        }
    }
    reshow(id);
    return done ? 1 : 0;
}

bool OrderWindow::markRow(qint64 id)
{
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].id == id) {
            orderList->setCurrentItem(orderList->topLevelItem(row));
            return true;
        }
    return false;
}

void OrderWindow::dropRow(qint64 id)
{
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].id == id) {
            m_rows.removeAt(row);
            delete orderList->takeTopLevelItem(row);
            break;
        }
    // No other order takes the mark in its place: the next one is acted on once chosen.
    orderList->setCurrentItem(nullptr);
    orderList->clearSelection();
    numberRows();
}

void OrderWindow::voidShown()
{
    const Order& o = m_editor.record();
    if (MsgBox("确认要作废" + o.number + "维保单?", vbYesNo) != vbYes)
        return;
    const qint64 id = o.id;
    if (applyGuarded(id, [&] { return orderstore::voidOrder(gConn, id, Clock::now()); }, "养护单未能作废。") != 1)
        return;
    dropRow(id);
    // The sheet keeps showing the voided order, read-only.
}

void OrderWindow::dispatchShown()
{
    // A name of blanks is no name.
    const QString issuedBy = sheet->text(IssuedBy).trimmed();
    if (issuedBy.isEmpty()) {
        Refuse(sheet->box(IssuedBy), "请输入派单人", vbOKOnly);
        return;
    }
    const QDateTime issued = dateOf(sheet->text(IssuedDate));
    if (!issued.isValid()) {
        MsgBox("请输入合法派单日期", vbOKOnly);
        sheet->setText(IssuedDate, Clock::today().toString("yyyy-MM-dd"));
        sheet->box(IssuedDate)->setFocus();
        selectForRetyping(sheet->box(IssuedDate));
        return;
    }
    if (!m_editor.accept())
        return;
    const qint64 id = m_editor.record().id;
    applyGuarded(id, [&] { return orderstore::dispatch(gConn, id, issuedBy, issued); }, "派单未能保存。");
}

void OrderWindow::closeShown()
{
    struct Check {
        int box;
        bool date;
        const char* message;
        std::function<QString()> refill;
    };
    const Check checks[] = {
        {Result, false, "请输入完成情况", {}},
        {DoneDate, true, "请输入合法完成日期", [] { return Clock::today().toString("yyyy-MM-dd"); }},
        {DoneBy, false, "请输入完成人", {}},
        {AcceptedBy, false, "请输入验收人", {}},
        {ClosedBy, false, "请输入销单人", [] { return gUserName; }},
        {ClosedDate, true, "请输入合法销单日期", [] { return Clock::today().toString("yyyy-MM-dd"); }},
    };
    for (const Check& c : checks) {
        // A name of blanks is no name: it would be stored empty.
        const QString t = sheet->text(c.box);
        if (c.date ? dateOf(t).isValid() : !t.trimmed().isEmpty())
            continue;
        MsgBox(QString::fromUtf8(c.message), vbOKOnly);
        if (c.refill)
            sheet->setText(c.box, c.refill());
        sheet->box(c.box)->setFocus();
        selectForRetyping(sheet->box(c.box));
        return;
    }
    if (!m_editor.accept())
        return;
    const Order o = edited();
    applyGuarded(o.id, [&] { return orderstore::close(gConn, m_editor.record(), o); }, "销单未能保存。");
}

void OrderWindow::toggleView()
{
    if (m_editor.mode() == Mode::Viewing) {
        m_editor.setMode(Mode::Listing);
        return;
    }
    // The sheet opens on the order the list shows marked, as now stored.
    if (const std::optional<qint64> id = markedId())
        showOrder(*id, true);
}

void OrderWindow::print()
{
    Printer printer;
    printer.JobName = QStringLiteral("设备、设施养护任务单");
    // The set-up dialog only chooses the printer: a cancel still prints on the current one.
    dialogs().printerSetup(*printer.qprinter());
    try {
        sheet->print(printer);
        printer.EndDoc();
    } catch (const std::exception& e) {
        printer.KillDoc();
        MsgBox(QStringLiteral("打印失败：") + failureText(e), vbOKOnly | vbExclamation);
        return;
    }
    m_lastPrintFile = printer.outputFile();
    m_lastPrintOps = printer.ops();
    AnnouncePrintedFile(m_lastPrintFile);
}

void OrderWindow::boxClicked(int index)
{
    // 维保日期 takes a day at any time; the dates of the later steps only while no new order
    // is being entered. A box locked in the order's step takes none: what it would show is
    // never stored.
    if (sheet->isLocked(index))
        return;
    if (index == WorkDate || (m_editor.mode() != Mode::Adding && (index == DoneDate || index == IssuedDate || index == ClosedDate)))
        sheet->openCalendar(index);
}

void OrderWindow::equipmentPicked(const QString& entry)
{
    // A pick is an edit: the order as read stays what the save compares with.
    const QString code = entry.section(' ', 0, 0), name = entry.section(' ', 1);
    m_editor.pick([&](Order& o) {
        o.equipment = code;
        o.equipmentName = name;
    });
    sheet->setText(EquipmentName, name);
    sheet->equipmentList->hide();
}
