#include "repair/reception/reception_window.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "app/text_values.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "repair/lookups.h"
#include "repair/order_store.h"
#include "repair/reception/reception_conditions.h"
#include "repair/reception/reception_request_panel.h"
#include "app/repair_order.h"
#include "repair/repair_push.h"
#include "repair/repairman_pick_list.h"
#include "repair/task_sheet_print_window.h"
#include "repair/text_box.h"
#include "repair/unsaved_question.h"
#include "services/print_dialog.h"
#include "widgets/address_picker.h"
#include "widgets/date_time_text.h"
#include "widgets/datetime_picker.h"
#include "widgets/equipment_picker.h"
#include "widgets/mdi_window.h"
#include "widgets/picker_panel.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <tuple>

REGISTER_MENU_WINDOW("报修接待及派工", ReceptionWindow);

namespace {
const QString kContractor = QStringLiteral("维保单位");
// The time picker's targets: which box a picked time goes to.
constexpr int kRequestTimeTarget = 0;
constexpr int kAppointmentTarget = 5;

QVariant timeOrNull(const QDateTime& t) { return t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QDateTime)); }
}

// ---- window -----------------------------------------------------------------------

ReceptionWindow::ReceptionWindow(QWidget* parent) : Form(parent)
{
    setObjectName("frm报修接待");
    setWindowTitle(QStringLiteral("报修接待及派工"));
    widgets::maximiseWhenActivated(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    buildFilterRow(outer);
    workList = new FlexGrid(this);
    workList->setObjectName("workList");
    m_list = OrderGrid(workList, OrderCol::Equipment, true, OrderCol::Closed);
    requestPanel = new ReceptionRequestPanel(this);
    statusBar = receptionStatusBar(this, [this](int i, QLabel* p) { statusPanels.set(i, p); });
    for (auto [widget, stretch] : {std::pair<QWidget*, int>{workList, 1}, {requestPanel, 0}, {statusBar, 0}})
        outer->addWidget(widget, stretch);

    addressPicker = new AddressPicker(gConn, this);
    equipmentPicker = new EquipmentPicker(gConn, this);
    equipmentPicker->takeCategories();
    suitePicker = new SuiteFacilityPicker(gConn, this);
    repairmanPicker = new RepairmanPicker(this);
    timePicker = new DateTimePicker(this);

    requestPanel->bind(m_editor.fields());
    connectEditor();
    m_editor.onChange([this] { updateActions(); });
    m_editor.showNew(Mode::Empty);
    resize(1280, 780);
}

void ReceptionWindow::buildFilterRow(QVBoxLayout* outer)
{
    // List conditions and the legend of the stage pictures.
    auto* conditions = new ReceptionConditions(this);
    filterBar = conditions->filterBar;
    legendPictures = conditions->legendPictures;
    legendTexts = conditions->legendTexts;
    outer->addWidget(conditions);
    connect(filterBar->okButton, &QPushButton::clicked, this, [this] { fillList(); });
}

void ReceptionWindow::connectEditor()
{
    ReceptionRequestPanel* p = requestPanel;
    connect(p->newButton, &QPushButton::clicked, this, [this] { startOrCancelNew(); });
    connect(p->saveButton, &QPushButton::clicked, this, [this] { m_editor.mode() == Mode::Adding ? saveNew() : saveChanges(); });
    connect(p->printButton, &QPushButton::clicked, this, [this] { printShown(); });
    connect(p->exitButton, &QPushButton::clicked, this, [this] { Unload(); });
    connect(p->printBlankButton, &QPushButton::clicked, this, [this] { printBlank(); });
    connect(p->dispatchButton, &QPushButton::clicked, this, [this] { dispatchShown(); });
    connect(p->voidButton, &QPushButton::clicked, this, [this] { voidShown(); });
    connect(workList, &FlexGrid::Click, this, [this] { showClickedRequest(); });
    // A key that moves the list's highlight shows the order it moves to, as a click does.
    connect(workList, &FlexGrid::KeyRowChange, this, [this] { showClickedRequest(); });

    // Pickers: each button opens its picker under it, and closes it when it is open.
    const auto toggle = [](PickerPanel* picker, QPushButton* button) { picker->isHidden() ? picker->openUnder(button) : picker->hide(); };
    opensByButtonAndKeys(p->addressBox, p->addressButton, [=, this] { toggle(addressPicker, p->addressButton); });
    opensByButtonAndKeys(p->repairmanBox, p->repairmanButton, [=, this] { toggle(repairmanPicker, p->repairmanButton); });
    opensByButtonAndKeys(p->equipmentBox, p->equipmentButton, [this] { openEquipmentPicker(); });
    for (auto [box, button, target, name] : {std::tuple{p->requestTimeBox, p->requestTimeButton, kRequestTimeTarget, "报修时间"},
                                             std::tuple{p->appointmentBox, p->appointmentButton, kAppointmentTarget, "预约时间"}})
        opensByButtonAndKeys(box, button, [=, this] {
            // Esc in the panel gives the focus back to where the key was pressed (box or "…").
            QWidget* at = QApplication::focusWidget();
            m_pickerKeyAt = at && (at == button || at == box || box->isAncestorOf(at)) ? at : nullptr;
            // The appointment's panel opens above its "…", clear of the command buttons under it.
            target == kAppointmentTarget ? timePicker->openAbove(button, target, box->text(), QString::fromUtf8(name))
                                         : timePicker->openUnder(button, target, box->text(), QString::fromUtf8(name));
        });
    // After the panel's own return of the focus to its "…".
    const auto backToKey = [this] {
        QTimer::singleShot(0, this, [at = m_pickerKeyAt] {
            if (at && at->isVisible())
                at->setFocus(Qt::OtherFocusReason);
        });
    };
    connect(timePicker, &DateTimePicker::cancelled, this, backToKey);
    connect(timePicker, &PickerPanel::dismissed, this, backToKey);
    connect(addressPicker, &AddressPicker::picked, this, [this](const AddressPick& a) { addressPicked(a); });
    connect(addressPicker, &AddressPicker::keysDropped, this, [this] {
        setKeys([](ReceptionRequest& r) {
            r.ownerId.clear();
            r.roomId.clear();
        });
    });
    auto equipmentPicked = [this](const EquipmentPick& e) {
        requestPanel->equipmentBox->setText(e.name);
        requestPanel->contractorBox->setText(e.contractor);
        setKeys([&e](ReceptionRequest& r) { r.equipmentId = e.code; });
    };
    connect(equipmentPicker, &EquipmentPicker::picked, this, equipmentPicked);
    connect(suitePicker, &SuiteFacilityPicker::picked, this, equipmentPicked);
    connect(repairmanPicker, &RepairmanPicker::picked, this,
            [this](const QString& entry) { requestPanel->repairmanBox->setText(entry); });
    connect(timePicker, &DateTimePicker::accepted, this, [this](int t, const QString& v) { timePicked(t, v); });

    // A key belongs to the text it was picked with: typing over the text drops it.
    connect(p->requesterBox, &TextBox::edited, this, [this] { setKeys([](ReceptionRequest& r) { r.ownerId.clear(); }); });
    connect(p->addressBox, &TextBox::edited, this, [this] { setKeys([](ReceptionRequest& r) { r.roomId.clear(); }); });
    connect(p->equipmentBox, &TextBox::edited, this,
            [this] { setKeys([](ReceptionRequest& r) { r.equipmentId.clear(); }); });
    for (TextBox* box : {p->requestTimeBox, p->requesterBox, p->addressBox, p->phoneBox, p->contentBox,
                         p->appointmentBox, p->numberBox, p->equipmentBox, p->contractorBox, p->repairmanBox}) {
        const bool requesterBox = box == p->requesterBox || box == p->addressBox || box == p->phoneBox;
        connect(box, &TextBox::gotFocus, this, [this, requesterBox] { boxFocused(requesterBox); });
    }

    connect(p->ownerReportOption, &QRadioButton::clicked, this, [this] { sourceChosen(); });
    connect(p->internalReportOption, &QRadioButton::clicked, this, [this] { sourceChosen(); });
    connect(p->ownPartOption, &QRadioButton::clicked, this, [this] { placeChosen(false); });
    connect(p->commonPartOption, &QRadioButton::clicked, this, [this] { placeChosen(false); });
    connect(p->otherPartOption, &QRadioButton::clicked, this, [this] { placeChosen(true); });
    connect(p->warrantyCheck, &QCheckBox::clicked, this, [this] {
        // A repair under warranty is not paid for.
        if (requestPanel->warrantyCheck->isChecked())
            requestPanel->paidCheck->setChecked(false);
    });
}

void ReceptionWindow::Form_Load()
{
    WaitCursor wait;
    statusPanels(2)->setText(" " + gDeptName);
    statusPanels(4)->setText(" " + gPostName);
    statusPanels(6)->setText(Clock::today().toString("yyyy-MM-dd"));
    statusPanels(7)->setText(Clock::now().toString("HH:mm"));
    try {
        readList();
        filterBar->dates(0)->setDate(Clock::today());
        filterBar->dates(1)->setDate(Clock::today());
        statusPanels(5)->clear();
        addressPicker->setOffices(RepairLookups::offices(gConn, currentIdentity()));

        const QStringList receptionists = RepairLookups::receptionists(gConn, gDeptCode);
        receptionistIndex = std::max(0, requestPanel->listReceptionists(receptionists, gUserName));

        repairmanPicker->setStaff(RepairLookups::departmentRepairmen(gConn, gDeptCode));
        equipmentPicker->load(gDeptCode);
        readPushUrl();
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("报修数据未能读取。"));
    }
    sourceChosen();
    // Nothing is loaded into the editor until a row is clicked or a new request begun.
    m_editor.setState(Mode::Empty, ReceptionRequest{});
}

void ReceptionWindow::Form_Activate()
{
    try {
        readPushUrl();
    } catch (const DbError&) {
        // The address stays as it was.
    }
}

void ReceptionWindow::showEvent(QShowEvent* e)
{
    keepListRows(workList, 5);
    Form::showEvent(e);
    Form_Activate();
}

void ReceptionWindow::changeEvent(QEvent* e)
{
    Form::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

bool ReceptionWindow::readPushUrl()
{
    const std::optional<QString> url = RepairLookups::pushUrl(gConn);
    if (!url)
        return false;
    pushUrl = *url;
    return true;
}

bool ReceptionWindow::listFilter(OrderFilter& f)
{
    if (!filterBar->read(f))
        return false;
    // The special right lists every department's requests.
    f.deptCode = RepairLookups::hasReceptionRight(gConn, currentIdentity()) ? QString() : gDeptCode;
    return true;
}

void ReceptionWindow::fillList()
{
    try {
        // The order shown stays shown where listed, else the first row's; a new request is no row.
        if (readList() && m_editor.mode() != Mode::Adding)
            m_list.followRefill(m_editor.mode() == Mode::Showing ? m_editor.record().id : 0, [this] { showClickedRequest(); },
                                [this] { mayLeaveEditor() ? showNothing() : void(); });
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, listReadLead(e));
    }
}

bool ReceptionWindow::readList()
{
    OrderFilter f;
    if (!listFilter(f))
        return false;
    m_list.streamIds([&f](const std::function<void(const OrderRow&)>& put) { OrderStore::list(gConn, f, put); });
    return true;
}

int ReceptionWindow::rowState(int row) const
{
    const QVariant d = workList->RowData(row);
    return d.isValid() ? d.toInt() : -2;
}

// ---- state -----------------------------------------------------------------------------

void ReceptionWindow::updateActions()
{
    ReceptionRequestPanel* p = requestPanel;
    const Mode mode = m_editor.mode();
    const bool adding = mode == Mode::Adding;
    const bool showing = mode == Mode::Showing;
    const OrderStage s = m_editor.record().stage();
    p->newButton->setText(adding ? QStringLiteral("取消") : QStringLiteral("新报修"));
    p->saveButton->setEnabled(adding || (showing && s == OrderStage::New));
    p->printButton->setEnabled(showing);
    p->dispatchButton->setEnabled(showing && s == OrderStage::New);
    // A dispatched, handed-up, closed or void request keeps its repairman.
    p->repairmanButton->setEnabled(!showing || s == OrderStage::New);
    p->voidButton->setEnabled(showing && s != OrderStage::Closed && s != OrderStage::Void);
    // Addresses are picked for a requester's own premises only.
    p->addressButton->setVisible(p->ownPartOption->isChecked() && m_addressBoxesInUse);
    // An internal request is never paid for.
    p->paidCheck->setEnabled(!p->internalReportOption->isChecked());
    // A free place is typed only while "其他部位" is chosen.
    p->otherPlaceBox->setReadOnly(!p->otherPartOption->isChecked());
    p->contractorButton->setEnabled(false);
}

void ReceptionWindow::setKeys(const std::function<void(ReceptionRequest&)>& change)
{
    ReceptionRequest r = m_editor.record();
    change(r);
    m_editor.setState(m_editor.mode(), r);
}

void ReceptionWindow::takeReloaded(const OrderRow& row)
{
    ReceptionRequest next = m_editor.record();
    const QString owner = next.ownerId;
    const QString equipment = next.equipmentId;
    static_cast<OrderRow&>(next) = row;
    m_read = row;
    next.ownerId = owner;
    next.equipmentId = equipment;
    m_editor.setState(m_editor.mode(), next);
}

void ReceptionWindow::reloadShown(const QString& message)
{
    const auto r = OrderStore::byId(gConn, m_editor.record().id);
    if (!r)
        return dropGone(m_editor.record().number);
    const bool voided = r->isVoided() && !m_editor.record().isVoided();
    relistAfter(voided ? QString::fromUtf8(RepairOrder::kVoidedElsewhere) : message);
}

void ReceptionWindow::dropGone(const QString& number)
{
    relistAfter(RepairOrder::deletedElsewhere(number));
}

void ReceptionWindow::relistAfter(const QString& message)
{
    // What was typed over the order is not asked about: the message said it is read again.
    m_list.refillAfterMessage(
        message, m_editor.mode() == Mode::Showing ? m_editor.record().id : 0,
        [this] {
            try {
                return readList();
            } catch (const DbError& e) {
                // The lines read before the failure are listed, and one of them marked.
                reportDbError(e, DbErrorStyle::NumberLines, listReadLead(e));
                return true;
            }
        },
        [this] { showMarkedRequest(); }, [this] { showNothing(); });
}

void ReceptionWindow::showNothing()
{
    m_editor.showNew(Mode::Empty);
    requestPanel->showTimes({});
    workList->clearSelection();
}

// ---- editor --------------------------------------------------------------------------

bool ReceptionWindow::acceptEditor()
{
    if (!m_editor.accept())
        return false;
    // Times are stored as date-times: a text that is none is refused before anything is written.
    for (auto [box, name] : {std::pair{requestPanel->requestTimeBox, "报修时间"}, std::pair{requestPanel->appointmentBox, "预约时间"}}) {
        const QString t = box->text().trimmed();
        if (!t.isEmpty() && !parseRepairDateTime(t).isValid()) {
            Refuse(box, impossibleTimeText(QString::fromUtf8(name), t));
            return false;
        }
    }
    return true;
}

ReceptionRequest ReceptionWindow::editedRequest() const
{
    const ReceptionRequestPanel* p = requestPanel;
    ReceptionRequest r = m_editor.edited();
    r.source = p->chosenSource();
    // The boxes show minutes: a stored time left as shown keeps its seconds.
    const bool stored = m_editor.mode() == Mode::Showing;
    // A stored place the options still show as they showed it stays as read (a Null too).
    if (const QString place = p->chosenPlace(); !stored || place != r.place)
        r.place = place;
    r.requestTime = keptTime(p->requestTimeBox->text(), stored ? m_read.requestTime : QDateTime());
    r.appointment = keptTime(p->appointmentBox->text(), stored ? m_read.appointment : QDateTime());
    return r;
}

OrderStore::RequesterTerms ReceptionWindow::requesterTerms(const ReceptionRequest& r, std::optional<QString> readKey) const
{
    const auto office = addressPicker->currentOffice();
    return {r.ownerId, office && office->commercial, r.place == QStringLiteral("自用部位"), r.warranty, r.paid, readKey};
}

RepairOrder::Fields ReceptionWindow::editorFields(const ReceptionRequest& r) const
{
    RepairOrder::Fields f;
    auto put = [&](const char* col, const QVariant& v) { f << qMakePair(QString::fromUtf8(col), v); };
    put("报修人", r.requester);
    put("地址", textOrNull(r.address));
    if (!r.roomId.isEmpty())
        put("室ID", r.roomId);
    put("联系电话", textOrNull(r.phone));
    put("报修内容", r.content);
    // A stored time the box still shows as read is not written: what another program wrote stays
    // to the letter (milliseconds, "T", a zone). An empty box over a stored time that is no real
    // date leaves it too.
    const bool stored = m_editor.mode() == Mode::Showing;
    for (const auto& [box, col, value, read] :
         {std::tuple{requestPanel->requestTimeBox, "报修时间", r.requestTime, m_read.requestTime},
          std::tuple{requestPanel->appointmentBox, "预约时间", r.appointment, m_read.appointment}})
        if (!(stored && read.isValid() && value == read)
            && (!box->text().trimmed().isEmpty() || !r.impossibleTimes.contains(QString::fromUtf8(col))))
            put(col, timeOrNull(value));
    put("接待人", r.receptionist);
    put("报修来源", r.source);
    put("报修部位", r.place);
    put("设备名称", textOrNull(r.equipmentName));
    put("维修单位", textOrNull(r.contractor));
    put("设备ID", textOrNull(r.equipmentId));
    put("保修", r.warranty ? 1 : 0);
    put("维修人", textOrNull(r.repairman));
    put("上级派工", r.handedUp ? 1 : 0);
    return f;
}

void ReceptionWindow::saveNew()
{
    if (!acceptEditor())
        return;
    WaitCursor wait;
    const ReceptionRequest typed = editedRequest();
    const auto office = addressPicker->currentOffice();
    RepairOrder::Fields f;
    auto add = [&](const char* col, const QVariant& v) {
        if (!v.isNull())
            f << qMakePair(QString::fromUtf8(col), v);
    };
    add("部门编号", gDeptCode);
    add("部门名称", gDeptName);
    if (office)
        add("管理处", office->code);
    for (const auto& [col, v] : editorFields(typed))
        if (!v.isNull())
            f << qMakePair(col, v);
    f += OrderStore::requesterFields(requesterTerms(typed));

    RepairOrder::Created created;
    try {
        created = RepairOrder::insertNew(gConn, f);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("报修单未能保存。"));
        return;
    }
    ReceptionRequest stored = typed;
    stored.id = created.id;
    stored.number = created.number;
    stored.shownBefore = 0;
    requestPanel->numberBox->setText(created.number);
    m_editor.setState(Mode::Showing, stored);

    // The new request becomes the list's last and current row, read back as stored.
    std::optional<OrderRow> saved;
    try {
        saved = OrderStore::byId(gConn, created.id);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("新报修单未能读取。"));
    }
    if (!saved)
        return;
    const int row = m_list.append(*saved);
    workList->setRow(row);
    workList->setCol(1);
    pushNewRequest(*saved);
    // The push waits for the platform; the editor shows the saved request whatever was clicked meanwhile.
    const int now = m_list.rowOfId(created.id);
    if (now > 0) {
        workList->setRow(now);
        workList->selectRow(now - workList->FixedRows());
        // The whole row in view, grown to its content's lines.
        workList->scrollTo(workList->model()->index(now - workList->FixedRows(), 1));
    }
    showOrder(*saved);
}

void ReceptionWindow::pushNewRequest(const OrderRow& order)
{
    if (pushUrl.trimmed().isEmpty())
        return;
    try {
        // Everything the message needs is taken now, from the saved row.
        pushNewOrder(gConn, pushUrl, newOrderMessage(gConn, order), pushTimeoutMs);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("报修推送失败。"), QStringLiteral("系统提示"));
    }
}

void ReceptionWindow::saveChanges()
{
    if (m_editor.mode() != Mode::Showing)
        return;
    if (!acceptEditor())
        return;
    WaitCursor wait;
    const ReceptionRequest typed = editedRequest();
    // The keys stay as stored unless another requester was picked for the order.
    RepairOrder::Fields f = OrderStore::requesterFields(requesterTerms(typed, m_read.ownerId));
    f += editorFields(typed);
    std::optional<OrderRow> stored;
    try {
        switch (OrderStore::updateRequest(gConn, m_read, f, &stored)) {
        case DeskSave::Gone:
        case DeskSave::ChangedElsewhere:
            reloadShown(QString::fromUtf8(RepairOrder::kChangedElsewhere));
            return;
        case DeskSave::Saved:
            break;
        }
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("报修单未能保存。"));
        return;
    }
    if (!stored)
        return;
    // The desk shows what it saved, as stored: the next save is compared with that.
    m_list.updateById(*stored);
    showOrder(*stored);
}

QStringList ReceptionWindow::editorState() const
{
    const ReceptionRequest& r = m_editor.record();
    return requestPanel->typedState() << r.ownerId << r.roomId << r.equipmentId;
}

bool ReceptionWindow::mayLeaveEditor()
{
    // Only what could still be saved is asked about.
    const Mode mode = m_editor.mode();
    const bool savable = mode == Mode::Adding || (mode == Mode::Showing && m_editor.record().stage() == OrderStage::New);
    if (!savable || editorState() == m_savedState)
        return true;
    return mode == Mode::Adding ? dropUnsavedNew(QStringLiteral("新报修单"))
                                : dropUnsavedChanges(QStringLiteral("任务单") + m_editor.record().number);
}

bool ReceptionWindow::Form_QueryUnload()
{
    return mayLeaveEditor();
}

void ReceptionWindow::showClickedRequest()
{
    const qint64 id = m_list.idAt(workList->Row());
    if (!id)
        return;
    // The order already shown: the edit stays as it is.
    if (m_editor.mode() == Mode::Showing && id == m_editor.record().id)
        return workList->selectRow(workList->Row() - workList->FixedRows());
    // What is being typed is not thrown away by a stray click on the list; the highlight goes
    // back to the order still shown.
    if (!mayLeaveEditor()) {
        const int shownRow = m_list.rowOfId(m_editor.record().id);
        if (shownRow < 1 || m_editor.mode() != Mode::Showing)
            return workList->clearSelection();
        workList->setRow(shownRow);
        return workList->selectRow(shownRow - workList->FixedRows());
    }
    showMarkedRequest();
}

void ReceptionWindow::showMarkedRequest()
{
    const qint64 id = m_list.idAt(workList->Row());
    if (!id)
        return;
    // The order as stored now, its line brought up to date; gone meanwhile, the list is read again.
    const QString number = workList->TextMatrix(workList->Row(), OrderCol::Number);
    const std::optional<OrderRow> r = m_list.reload(gConn, id);
    if (!r)
        return dropGone(number);
    workList->selectRow(workList->Row() - workList->FixedRows());
    showOrder(*r);
}

void ReceptionWindow::showOrder(const OrderRow& r)
{
    ReceptionRequestPanel* p = requestPanel;
    // The list carries no room key: 室ID stays as stored unless an address is picked now.
    ReceptionRequest shown;
    static_cast<OrderRow&>(shown) = r;
    p->showChoices(r);
    m_addressBoxesInUse = true;
    p->requestTimeBox->setText(orderListTime(r.requestTime));
    p->appointmentBox->setText(orderListTime(r.appointment));
    // A stored time that is no real date shows empty; the stored text stays in view on hover.
    for (const auto& [box, stored] : {std::pair{p->requestTimeBox, "报修时间"}, std::pair{p->appointmentBox, "预约时间"}})
        box->setToolTip(impossibleTimeTip(r.impossibleTimes, QString::fromUtf8(stored), stored));
    if (!r.office.isEmpty())
        addressPicker->selectOffice(r.office);
    m_read = r;
    m_editor.show(Mode::Showing, shown);
    m_savedState = editorState();
}

void ReceptionWindow::sourceChosen()
{
    requestPanel->followSource();
    placeChosen(false);
}

void ReceptionWindow::placeChosen(bool otherPart)
{
    if (!otherPart)
        requestPanel->otherPlaceBox->clear();
    m_addressBoxesInUse = true;
    m_editor.changed();
}

void ReceptionWindow::boxFocused(bool requesterBox)
{
    m_addressBoxesInUse = requesterBox;
    m_editor.changed();
}

void ReceptionWindow::startOrCancelNew()
{
    ReceptionRequestPanel* p = requestPanel;
    if (m_editor.mode() == Mode::Adding) {
        // 取消: back to the order shown before, or to nothing.
        if (const auto r = m_list.reloadListed(gConn, m_editor.record().shownBefore))
            showOrder(*r);
        else
            m_editor.setState(Mode::Empty, ReceptionRequest{});
        return;
    }
    if (!mayLeaveEditor())
        return;
    // A new request starts empty: nothing of the order shown before travels into it, its office neither.
    ReceptionRequest fresh;
    fresh.shownBefore = m_editor.mode() == Mode::Showing ? m_editor.record().id : 0;
    for (QRadioButton* first : {p->ownerReportOption, p->ownPartOption})
        first->setChecked(true);
    addressPicker->selectOffice(addressPicker->deskOffice());
    m_editor.showNew(Mode::Adding, fresh);
    p->showTimes(Clock::now().toString("yyyy-MM-dd HH:mm"));
    p->requesterBox->setFocus();
    if (receptionistIndex >= 0 && receptionistIndex < p->receptionistBox->count())
        p->receptionistBox->setCurrentIndex(receptionistIndex);
    m_savedState = editorState();
}

// ---- dispatch, submission, void -------------------------------------------------------

void ReceptionWindow::dispatchShown()
{
    if (m_editor.mode() != Mode::Showing || m_editor.record().stage() != OrderStage::New)
        return;
    const ReceptionRequest typed = editedRequest();
    const QDateTime now = Clock::now();
    try {
        int n = 0;
        if (!typed.handedUp) {
            const QString who = requestPanel->repairmanBox->text();
            if (who.isEmpty()) {
                Refuse(requestPanel->repairmanBox, QStringLiteral("请确定维修人员"));
                return;
            }
            if (who == kContractor && typed.contractor.isEmpty()) {
                Refuse(requestPanel->repairmanBox, QStringLiteral("请确定维修单位"));
                return;
            }
            n = OrderStore::dispatch(gConn, m_read, typed.repairman, typed.contractor, gUserName, now) == DeskSave::Saved;
        } else
            n = RepairOrder::submit(gConn, typed.id, now);
        if (n == 0) {
            reloadShown(QString::fromUtf8(RepairOrder::kChangedElsewhere));
            return;
        }
        if (const auto r = m_list.reload(gConn, typed.id))
            takeReloaded(*r);
        // The next thing to do is the task sheet: never the void beside the button gone grey.
        requestPanel->printButton->setFocus(Qt::OtherFocusReason);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("派工未能保存。"));
    }
}

void ReceptionWindow::voidShown()
{
    if (m_editor.mode() != Mode::Showing)
        return;
    if (!confirmVoidOrder(m_editor.record().number))
        return;
    const QDateTime now = Clock::now();
    try {
        if (RepairOrder::voidOrder(gConn, m_editor.record().number, gUserName, now) == 0) {
            reloadShown(QString::fromUtf8(RepairOrder::kChangedElsewhere));
            return;
        }
        if (const auto r = m_list.reload(gConn, m_editor.record().id))
            takeReloaded(*r);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("作废未能保存。"));
        return;
    }
    ReceptionRequest voided = m_editor.record();
    if (!voided.voidedAt.isValid())
        voided.voidedAt = now;
    m_editor.setState(Mode::Showing, voided);
}

// ---- printing ----------------------------------------------------------------------------

void ReceptionWindow::printShown()
{
    if (m_editor.mode() != Mode::Showing)
        return;
    const QString number = m_editor.record().number;
    // A format of the department for this window prints through the print dialog.
    bool hasFormat = false;
    try {
        hasFormat = PrintControlWindow::hasFormatFor(formName(), gDeptCode, gDeptName);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("打印格式未能读取。"));
    }
    if (hasFormat) {
        PrintControlWindow::printDocuments(formName(), {PrintCondition("编号", number)}, {PrintCondition("编号", number)});
        return;
    }
    // The sheet prints what the editor shows.
    Forms::show<TaskSheetPrintWindow>()->fill(
        taskSheetRequest(requestPanel->sheetTexts(requestPanel->boxes()), addressPicker->currentOffice(), gDeptName));
}

void ReceptionWindow::printBlank()
{
    const auto office = addressPicker->currentOffice();
    auto* sheet = Forms::show<TaskSheetPrintWindow>();
    if (office)
        sheet->fillBlank(true, office->name, office->address, office->tel);
    else
        sheet->fillBlank(false, QString(), QString(), QString());
}

// ---- pickers ------------------------------------------------------------------------------

void ReceptionWindow::addressPicked(const AddressPick& a)
{
    ReceptionRequestPanel* p = requestPanel;
    setKeys([&a](ReceptionRequest& r) {
        r.ownerId = a.ownerKey;
        r.roomId = a.roomKey;
    });
    p->requesterBox->setText(a.requester);
    p->addressBox->setText(a.address);
    p->phoneBox->setText(a.phone);
    p->contentBox->setFocus();
    statusPanels(5)->clear();
}

void ReceptionWindow::openEquipmentPicker()
{
    QPushButton* button = requestPanel->equipmentButton;
    if (requestPanel->ownPartOption->isChecked()) {
        // The owner's own facilities; nothing without a picked owner.
        equipmentPicker->hide();
        const QString owner = m_editor.record().ownerId;
        if (owner.isEmpty())
            return;
        if (!suitePicker->isHidden()) {
            suitePicker->hide();
            return;
        }
        if (suitePicker->load(owner))
            suitePicker->openUnder(button);
        return;
    }
    equipmentPicker->openUnder(button);
}

void ReceptionWindow::timePicked(int target, const QString& value)
{
    TextBox* requestTime = requestPanel->requestTimeBox;
    TextBox* appointment = requestPanel->appointmentBox;
    // A picked time replaces a stored one that was no real date.
    if (target == kRequestTimeTarget) {
        requestTime->setText(value);
        requestTime->setToolTip(QString());
        if (appointment->text().isEmpty()) {
            appointment->setText(requestTime->text());
            appointment->setToolTip(QString());
        }
    } else {
        appointment->setText(value);
        appointment->setToolTip(QString());
    }
}
