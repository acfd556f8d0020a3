/*
 * Runs the window in which handed-up repair requests are listed, one of them is shown, and that
 * one is dispatched, voided or printed. The constructor builds the controls, binds them to
 * m_editor and connects the signals; Form_Load then reads the list and the staff. A row chosen in
 * workList goes through showClickedOrder and showOrder into m_editor, and the actions work on that
 * record, not on the grid's current row. After a successful save the record is changed first and
 * its line is read again; when another desk was faster, refreshAfterConflict reads the whole list
 * anew.
 */
#include "repair/dispatch/dispatch_window.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/listitems.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "repair/lookups.h"
#include "repair/order_list.h"
#include "app/repair_order.h"
#include "repair/task_sheet_print_window.h"
#include "repair/unsaved_question.h"
#include "services/print_dialog.h"
#include "widgets/datetime_picker.h"
#include "widgets/mdi_window.h"
#include "widgets/staff_picker.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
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

REGISTER_MENU_WINDOW("派工处理", DispatchWindow);

namespace {

// Stands in the repairman box, and in the order itself, in place of a staff code when the
// contractor does the work. bindFields and dispatchShown compare the whole text with it.
const QString kContractor = QStringLiteral("维保单位");
constexpr int kLastShown = DispatchWindow::ColContractor;   // columns 21-27 stay hidden
// The time picker's target: the appointment box.
constexpr int kAppointmentTarget = 5;

}

// The legend asks for states 0, 1 and 2, the same numbers that stateOfRow returns, so the two must
// change together.
QPixmap DispatchWindow::statePicture(int state) { return stagePicture(state); }

// The order of the steps matters: bindFields and connectEditor use the boxes, buttons and pickers
// made above them, and the change callback is set before showNew puts the first state, so it is in
// place when the window starts out empty.
DispatchWindow::DispatchWindow()
{
    setObjectName("frm报修派工");
    setWindowTitle("报修派工");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    outer->setSpacing(4);
    buildFilterRow(outer);
    buildGrid(outer);
    buildEditor(outer);
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    // Panels count from 1, as Form_Load addresses them; the fifth takes the width left over.
    for (int i = 1; i <= 5; ++i) {
        auto* panel = new QLabel(statusBar);
        panel->setMinimumWidth(i == 1 || i == 3 ? 0 : 120);
        statusPanels.set(i, panel);
        statusBar->addWidget(panel, i == 5 ? 1 : 0);
    }
    outer->addWidget(statusBar);
    staffPicker = new StaffPicker(QStringLiteral("维修人员选择"), this);
    timePicker = new DateTimePicker(this);

    bindFields();
    connectEditor();
    m_editor.onChange([this] { updateActions(); });
    m_editor.showNew(Mode::Empty);
    widgets::maximiseWhenActivated(this);
}

void DispatchWindow::buildFilterRow(QVBoxLayout* outer)
{
    filterBar = new OrderFilterBar(this);
    auto* row = new QHBoxLayout;
    row->addWidget(filterBar);
    row->addStretch(1);
    outer->addLayout(row);
}

void DispatchWindow::buildGrid(QVBoxLayout* outer)
{
    workList = new FlexGrid(this);
    workList->setObjectName("workList");
    // Every request here was handed up: one waiting shows as not dispatched.
    m_list = OrderGrid(workList, kLastShown, false);
    workList->setColWidth(ColState, 420);
    outer->addWidget(workList, 1);
}

void DispatchWindow::buildEditor(QVBoxLayout* outer)
{
    orderPanel = new QGroupBox(this);
    orderPanel->setObjectName("orderPanel");
    auto* frameLayout = new QHBoxLayout(orderPanel);
    frameLayout->setContentsMargins(8, 4, 8, 6);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(4);
    auto label = [this](const QString& t) { return new QLabel(t, orderPanel); };
    // Only the appointment box is made unlocked; the other boxes made here are filled by code and
    // cannot be typed into.
    auto box = [this](bool locked) {
        auto* e = new QLineEdit(orderPanel);
        e->setReadOnly(locked);
        return e;
    };
    auto smallButton = [this] {
        auto* b = new QPushButton("…", orderPanel);
        b->setFixedWidth(28);
        return b;
    };

    heading = new QLabel("维修服务任务单", orderPanel);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() + 2);
    heading->setFont(hf);
    form->addWidget(heading, 0, 0, 1, 8, Qt::AlignHCenter);

    form->addWidget(label("任务单编号"), 1, 0);
    numberBox = box(true);
    form->addWidget(numberBox, 1, 1);
    form->addWidget(label("报修时间"), 1, 2);
    requestTimeBox = box(true);
    form->addWidget(requestTimeBox, 1, 3);
    form->addWidget(label("报修性质"), 1, 4);
    auto* natureBox = new QWidget(orderPanel);
    auto* nature = new QHBoxLayout(natureBox);
    nature->setContentsMargins(0, 0, 0, 0);
    // Has to run before the two source options are laid out below, as they are members set up by
    // this call and not here.
    createSourceOptions(natureBox, this);
    nature->addWidget(ownerReportOption);
    nature->addWidget(internalReportOption);
    nature->addStretch(1);
    form->addWidget(natureBox, 1, 5);
    form->addWidget(label("接待/派工人"), 1, 6);
    createReceptionistBox(orderPanel);
    receptionistBox->setMinimumWidth(110);
    dropControlChars(receptionistBox->lineEdit());
    form->addWidget(receptionistBox, 1, 7);

    form->addWidget(label("报修人"), 2, 0);
    requesterBox = box(true);
    form->addWidget(requesterBox, 2, 1);
    form->addWidget(label("联系电话"), 2, 2);
    phoneBox = box(true);
    form->addWidget(phoneBox, 2, 3);
    form->addWidget(label("地址"), 2, 4);
    addressBox = box(true);
    form->addWidget(addressBox, 2, 5, 1, 3);

    form->addWidget(label("报修部位"), 3, 0);
    auto* placeBox = new QWidget(orderPanel);
    auto* place = new QHBoxLayout(placeBox);
    place->setContentsMargins(0, 0, 0, 0);
    createPlaceOptions(placeBox, this);
    for (QWidget* w : std::initializer_list<QWidget*>{ownPartOption, commonPartOption, otherPartOption})
        place->addWidget(w);
    place->addWidget(otherPlaceBox, 1);
    form->addWidget(placeBox, 3, 1, 1, 3);
    form->addWidget(label("预约时间"), 3, 4);
    auto* appointment = new QHBoxLayout;
    appointmentBox = box(false);
    appointment->addWidget(appointmentBox, 1);
    appointmentButton = smallButton();
    appointment->addWidget(appointmentButton);
    form->addLayout(appointment, 3, 5);

    form->addWidget(label("报修内容"), 4, 0, Qt::AlignTop);
    contentBox = new QPlainTextEdit(orderPanel);
    contentBox->setReadOnly(true);
    contentBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Room for three lines and 12 pixels for frame and margins: a line spacing of 16 gives 3 * 16
    // + 12 = 60.
    contentBox->setFixedHeight(contentBox->fontMetrics().lineSpacing() * 3 + 12);
    form->addWidget(contentBox, 4, 1, 1, 7);

    form->addWidget(label("故障设备"), 5, 0);
    equipmentBox = box(true);
    form->addWidget(equipmentBox, 5, 1, 1, 3);
    form->addWidget(label("维保单位"), 5, 4);
    contractorBox = box(true);
    form->addWidget(contractorBox, 5, 5);
    createTicks(orderPanel);
    auto* checks = new QHBoxLayout;
    checks->addWidget(warrantyCheck);
    checks->addWidget(paidCheck);
    checks->addStretch(1);
    form->addLayout(checks, 5, 6, 1, 2);

    form->addWidget(label("维修人员"), 6, 0);
    auto* repairman = new QHBoxLayout;
    repairmanBox = box(true);
    repairman->addWidget(repairmanBox, 1);
    repairmanButton = smallButton();
    repairman->addWidget(repairmanButton);
    form->addLayout(repairman, 6, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    dispatchButton = new QPushButton("派工确定", orderPanel);
    voidButton = new QPushButton("作废报修单", orderPanel);
    printButton = new QPushButton("打印", orderPanel);
    exitButton = new QPushButton("退出", orderPanel);
    for (QPushButton* b : {dispatchButton, voidButton, printButton, exitButton}) {
        b->setMinimumWidth(88);
        buttons->addWidget(b);
    }
    form->addLayout(buttons, 6, 4, 1, 4);
    // Captions sit in the even columns and fields in the odd ones, so only the odd columns share
    // spare width, in the ratio 2:2:3:1.
    form->setColumnStretch(1, 2);
    form->setColumnStretch(3, 2);
    form->setColumnStretch(5, 3);
    form->setColumnStretch(7, 1);
    frameLayout->addLayout(form, 1);

    // Legend of the state pictures.
    auto* legend = new QVBoxLayout;
    legend->addWidget(new QLabel("提示", orderPanel));
    const char* legendText[] = {"未派单", "已派单", "已销单"};
    for (int i = 0; i < 3; ++i) {
        auto* line = new QHBoxLayout;
        auto* picture = new QLabel(orderPanel);
        picture->setPixmap(statePicture(i));
        legendPictures << picture;
        line->addWidget(picture);
        line->addWidget(new QLabel(QString::fromUtf8(legendText[i]), orderPanel));
        line->addStretch(1);
        legend->addLayout(line);
    }
    legend->addStretch(1);
    frameLayout->addSpacing(12);
    frameLayout->addLayout(legend);
    outer->addWidget(orderPanel);
}

void DispatchWindow::bindFields()
{
    // The order as stored, shown read-only; the appointment box takes a picked time for the
    // printed sheet, and the repairman box the person picked for the dispatch.
    bindOrder(m_editor.fields(), boxes(), false);
    bindShownTime(m_editor.fields(), requestTimeBox, &OrderRow::requestTime, "报修时间", "报修时间");
    bindShownTime(m_editor.fields(), appointmentBox, &OrderRow::appointment, "预约时间", "预约时间");
    // Reading shows repairmanText(); writing back turns the box text into what is stored. The
    // contractor's word goes in whole, any other text passes through codeOf first. dispatchShown
    // sends the result as picked.repairman.
    m_editor.fields()
        .bind(
            repairmanBox, [](const OrderRow& r) { return r.repairmanText(); },
            [](OrderRow& r, const QString& t) { r.repairman = t == kContractor ? t : codeOf(t); });
}

// Needs buildEditor to have run, since it only collects the pointers. bindFields fills these boxes
// and printShown reads the same ones, so the sheet follows the screen. The repairman box is absent
// because it has a binding of its own.
OrderBoxes DispatchWindow::boxes() const
{
    return {.number = numberBox, .requestTime = requestTimeBox, .requester = requesterBox, .phone = phoneBox,
            .address = addressBox, .appointment = appointmentBox, .content = contentBox, .equipment = equipmentBox,
            .contractor = contractorBox};
}

void DispatchWindow::connectEditor()
{
    connect(filterBar->okButton, &QPushButton::clicked, this, [this] {
        // The order shown stays shown where listed, else the first row's; none without rows.
        if (fillList())
            m_list.followRefill(m_editor.mode() == Mode::Showing ? m_editor.record().id : 0, [this] { showClickedOrder(); },
                                [this] { m_editor.showNew(Mode::Empty); });
    });
    connect(workList, &FlexGrid::Click, this, [this] { showClickedOrder(); });
    // The arrow keys choose the order shown as a click does.
    connect(workList, &FlexGrid::KeyRowChange, this, [this] { showClickedOrder(); });
    // The options follow the order as it is shown, not only clicks.
    connect(internalReportOption, &QRadioButton::toggled, this, [this] { sourceChosen(); });
    // The rule works one way: ticking paidCheck leaves warrantyCheck alone, and taking the
    // warranty tick away does not bring the paid tick back.
    connect(warrantyCheck, &QCheckBox::toggled, this, [this](bool on) {
        // A repair under warranty is not paid for.
        if (on)
            paidCheck->setChecked(false);
    });
    // The target number travels with the picker and comes back in accepted, where it is checked
    // before the box is written.
    connect(appointmentButton, &QPushButton::clicked, this,
            [this] { timePicker->openAbove(appointmentButton, kAppointmentTarget, appointmentBox->text()); });
    connect(timePicker, &DateTimePicker::accepted, this, [this](int target, const QString& value) {
        if (target == kAppointmentTarget) {
            appointmentBox->setText(value);
            appointmentBox->setFocus();
        }
    });
    connect(repairmanButton, &QPushButton::clicked, this, [this] {
        if (staffPicker->isVisible())
            staffPicker->hide();
        else
            staffPicker->openUnder(repairmanButton);
    });
    // A pick only fills the box; nothing is stored until dispatchShown runs.
    connect(staffPicker, &StaffPicker::picked, this, [this](const StaffPick& p) { repairmanBox->setText(p.text()); });
    connect(dispatchButton, &QPushButton::clicked, this, [this] { dispatchShown(); });
    connect(voidButton, &QPushButton::clicked, this, [this] { voidShown(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printShown(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
}

// Derives what is enabled from the mode, the record and the source option, so a new action needs
// its rule here and not at the places that change the state. A dispatched order that is neither
// closed nor void, for example, has dispatchButton and repairmanButton off, but voidButton and
// printButton on.
void DispatchWindow::updateActions()
{
    const bool showing = m_editor.mode() == Mode::Showing;
    const OrderRow& r = m_editor.record();
    const bool voided = r.isVoided();
    printButton->setEnabled(showing);
    dispatchButton->setEnabled(showing && !r.isDispatched() && !voided);
    // A dispatched or void order keeps its repairman.
    repairmanButton->setEnabled(!showing || (!r.isDispatched() && !voided));
    voidButton->setEnabled(showing && !r.hasClosedTime() && !voided);
    // An internal request is never paid for.
    paidCheck->setEnabled(!internalReportOption->isChecked());
    // Goes by the place stored in the record, not by the place option ticked at the moment.
    otherPlaceBox->setReadOnly(!showing || !isOtherPlace(r.place));
}

// The list is read with the dates the filter bar starts with; today's date is put in afterwards
// and counts from the next reading on.
void DispatchWindow::Form_Load()
{
    WaitCursor wait;
    statusPanels(2)->setText(" " + gDeptName);
    statusPanels(4)->setText(" " + gPostName);
    fillList();
    filterBar->dates(0)->setDate(Clock::today());
    filterBar->dates(1)->setDate(Clock::today());
    statusPanels(5)->clear();
    // Both loads share one try: if the receptionists cannot be read, the staff are not asked for
    // either. The window opens all the same, and fillList has already reported its own errors.
    try {
        loadReceptionists();
        loadStaff();
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

// Asks with the code of the user's own department, whereas loadStaff below takes the repairmen of
// every office.
void DispatchWindow::loadReceptionists()
{
    listReceptionists(RepairLookups::receptionists(gConn, gDeptCode), gUserName);
}

void DispatchWindow::loadStaff()
{
    // Every active repairman of every office, by office; those of no office under their own node.
    QList<StaffPick> people;
    for (const RepairLookups::Repairman& m : RepairLookups::allRepairmen(gConn))
        people << StaffPick{m.code, m.name, m.post, m.office, m.officeName};
    staffPicker->setStaff(people, QStringLiteral("非项目内维修人员"));
}

// The result speaks of the filter only. A database error is reported here and still returns true,
// so callers then go on to settle which order is shown; false means that list and shown order stay
// untouched.
bool DispatchWindow::fillList()
{
    OrderFilter f;
    if (!filterBar->read(f))
        return false;
    // Limits the window to requests that were handed up, whatever the user set in the filter bar.
    // Void orders are asked for too, so an order voided here is not dropped from the list for
    // being void.
    f.handedUpOnly = true;
    f.withVoided = true;
    try {
        m_list.refill([&f](QList<OrderRow>& rows) { OrderStore::list(gConn, f, rows); });
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, listReadLead(e));
    }
    return true;
}

// The closing time counts only for a dispatched order: dispatched and closed gives 2, dispatched
// alone 1, closed without a dispatch 0. A row without an order also gives 0.
int DispatchWindow::stateOfRow(int row) const
{
    const OrderRow* r = m_list.rowAt(row);
    if (!r || !r->isDispatched())
        return 0;
    return r->hasClosedTime() ? 2 : 1;
}

// Kept apart from stateOfRow because an order can be void at any of the three stages.
bool DispatchWindow::rowVoided(int row) const
{
    const OrderRow* r = m_list.rowAt(row);
    return r && r->isVoided();
}

// Relies on the caller having put the new state into m_editor already. If the order is not found
// or the read fails, that state stays, so the buttons still match what was saved.
void DispatchWindow::reloadShownLine()
{
    try {
        if (const auto r = m_list.reload(gConn, m_editor.record().id))
            m_editor.setState(Mode::Showing, *r);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

// Serves clicks, the arrow keys and both refill paths. It works from the grid's current row, so
// that row must be set before the call.
void DispatchWindow::showClickedOrder()
{
    if (workList->Rows() <= workList->FixedRows())
        return;
    const int row = workList->Row();
    const OrderRow* order = m_list.rowAt(row);
    if (!order)
        return;
    showOrder(*order);
    // selectRow counts from the first data row: with one fixed row, grid row 3 becomes 2.
    workList->selectRow(row - workList->FixedRows());
}

// The choices go first. Changing them can fire sourceChosen while the editor still holds the
// former order; show then puts in the new one, with internalReportOption already right for
// updateActions.
void DispatchWindow::showOrder(const OrderRow& r)
{
    showChoices(r);
    m_editor.show(Mode::Showing, r);
}

// The source affects more than its own option: followSource adjusts the choices that depend on it,
// and the editor is told of the change because updateActions enables paidCheck by the source.
void DispatchWindow::sourceChosen()
{
    followSource();
    m_editor.changed();
}

// Ends in one of two ways: the same order, found again by its id, is shown with fresh values, or
// the window goes back to Empty so that no action is left with an order that is gone from the
// list.
void DispatchWindow::refreshAfterConflict(const QString& message)
{
    m_list.refillAfterMessage(message, m_editor.record().id, [this] { return fillList(); }, [this] { showClickedOrder(); },
                              [this] { m_editor.showNew(Mode::Empty); });
}

// Checks first, then saves, then brings the window up to date. The mode and dispatch checks repeat
// what updateActions enforces through the button, so the method also holds when called in another
// way.
void DispatchWindow::dispatchShown()
{
    if (m_editor.mode() != Mode::Showing || m_editor.record().isDispatched())
        return;
    const OrderRow picked = m_editor.edited();
    const QString man = repairmanBox->text();
    if (man.isEmpty()) {
        Refuse(repairmanBox, "请确定维修人员");
        return;
    }
    // Dispatching to the contractor makes sense only if the order names one; that name comes from
    // the order and cannot be entered here.
    if (man == kContractor && picked.contractor.isEmpty()) {
        Refuse(repairmanBox, "请确定维修单位");
        return;
    }
    // One reading of the clock serves both the stored row and the record on screen, so the two
    // carry the same time.
    const QDateTime now = Clock::now();
    DeskSave saved = DeskSave::Gone;
    try {
        // Only a request still waiting and still as this desk read it: not dispatched, changed
        // or voided meanwhile elsewhere.
        saved = OrderStore::dispatch(gConn, m_editor.record(), picked.repairman, picked.contractor, gUserName, now, true);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("派工未能保存。"));
        return;
    }
    // Gone and any other result but Saved differ only in the message; both lead to a new reading
    // of the list.
    if (saved != DeskSave::Saved) {
        refreshAfterConflict(saved == DeskSave::Gone ? RepairOrder::deletedElsewhere(m_editor.record().number)
                                                     : QString::fromUtf8(RepairOrder::kChangedElsewhere));
        return;
    }
    // The state is set from the known values before the line is read again, so dispatchButton does
    // not depend on that second read succeeding.
    OrderRow dispatched = m_editor.record();
    dispatched.dispatchedAt = now;
    m_editor.setState(Mode::Showing, dispatched);
    reloadShownLine();
    // The line names the repairman as he was picked, until the list is read again.
    const int r = m_list.rowOfId(picked.id);
    if (r > 0)
        workList->setTextMatrix(r, ColRepairman, man);
    // The next thing to do is the task sheet: never the void beside the button gone grey.
    printButton->setFocus(Qt::OtherFocusReason);
}

// Allowed for waiting and for dispatched orders alike, as long as they are not closed. Nothing is
// written before the user confirms the order number.
void DispatchWindow::voidShown()
{
    if (m_editor.mode() != Mode::Showing)
        return;
    if (!confirmVoidOrder(m_editor.record().number, vbQuestion))
        return;
    const QDateTime now = Clock::now();
    int affected = 0;
    bool gone = false;
    try {
        // A closed order, or one voided meanwhile, stays as it is.
        affected = RepairOrder::voidOrder(gConn, m_editor.record().number, gUserName, now);
        // Zero changed rows can mean a deleted order or one changed elsewhere. The extra query
        // runs only in that case and decides which message appears.
        gone = affected == 0 && !OrderStore::exists(gConn, m_editor.record().id);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("作废未能保存。"));
        return;
    }
    if (affected == 0) {
        refreshAfterConflict(gone ? RepairOrder::deletedElsewhere(m_editor.record().number)
                                  : QString::fromUtf8(RepairOrder::kChangedElsewhere));
        return;
    }
    // Marks the copy void with the time just stored, before the line is read again, for the same
    // reason as in dispatchShown.
    OrderRow voided = m_editor.record();
    voided.voidedAt = now;
    m_editor.setState(Mode::Showing, voided);
    reloadShownLine();
}

// Takes one of two paths: the department's own print format, which receives just the order number,
// or the fixed task sheet, filled from the boxes on screen.
void DispatchWindow::printShown()
{
    if (m_editor.mode() != Mode::Showing)
        return;
    const OrderRow& order = m_editor.record();
    // Stays false when the lookup throws, which is how the fixed sheet becomes the fallback.
    bool hasFormat = false;
    try {
        hasFormat = PrintControlWindow::hasFormatFor(formName(), gDeptCode, gDeptName);
    } catch (const DbError& e) {
        // Without the department's formats the fixed sheet still serves.
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("打印格式未能读取，改用标准任务单。"));
    }
    if (hasFormat) {
        // The order goes to the format as a bound value, for its header and its list.
        const PrintCondition number(QStringLiteral("编号"), order.number);
        PrintControlWindow::printDocuments(formName(), {number}, {number});
        return;
    }
    // The sheet prints what the window shows (the appointment as picked here).
    SheetTexts t = sheetTexts(boxes());
    t.number = order.number;
    // Remains empty for internal requests and for orders without an office; taskSheetRequest has
    // to cope with that. If the lookup itself fails, nothing is printed.
    std::optional<RepairLookups::Office> office;
    if (t.ownerRequest && !order.office.isEmpty()) {
        try {
            office = RepairLookups::office(gConn, order.office);
        } catch (const DbError& e) {
            reportDbError(e);
            return;
        }
    }
    const TaskSheetRequest r = taskSheetRequest(t, office, gDeptName);
    // Shown first so that a new sheet window takes its place among the child windows.
    auto* sheet = Forms::show<TaskSheetPrintWindow>();
    sheet->fill(r);
}
