/*
 * Shows and edits the repair record of one order and closes the order from it. setOrder takes the
 * order, showStoredRecord reads its record, and form() gathers the boxes and option buttons into
 * one ClosingForm that the checks and saves work from. m_state holds the order, the record as last
 * read and whether paid service is offered; updateActions derives from these and the form what is
 * enabled. save() stores the record, and with a completion time goes on to close the order, after
 * which afterClosing tells the result and signals the desk.
 */
#include "repair/closing/closing_record_panel.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/input_limits.h"
#include "platform/listitems.h"
#include "platform/msgbox.h"
#include "app/repair_order.h"
#include "repair/closing/closing_labour_panel.h"
#include "repair/closing/closing_material_panel.h"
#include "repair/closing/closing_parts.h"
#include "widgets/box_look.h"
#include "widgets/datetime_picker.h"
#include "widgets/picker_panel.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

using namespace Closing;

namespace {

// No option of the set chosen (options never untick themselves).
template <size_t N>
void chooseOption(const std::array<QRadioButton*, N>& options, const QString& text)
{
    for (QRadioButton* o : options) {
        // Qt refuses to untick the checked button of an auto-exclusive set, so exclusiveness is
        // lifted around the change. An empty text, or one no button bears, leaves the whole set
        // unticked.
        o->setAutoExclusive(false);
        o->setChecked(!text.isEmpty() && o->text() == text);
        o->setAutoExclusive(true);
    }
}

template <size_t N>
QString chosenOption(const std::array<QRadioButton*, N>& options)
{
    // With nothing ticked the result is the empty text, which chooseOption takes as no choice, so
    // a form can be read and shown again unchanged.
    for (const QRadioButton* o : options)
        if (o->isChecked())
            return o->text();
    return {};
}

}

ClosingRecordPanel::ClosingRecordPanel(MaterialLinesPanel* materials, LabourLinesPanel* labour, QWidget* parent)
    : QFrame(parent), m_materials(materials), m_labour(labour)
{
    closingparts::setUpPanel(this, "维修记录");
    // build() must come before updateActions(), which reads and sets the widgets made there.
    build();
    updateActions();
}

// Qt drops a dying receiver's connections in ~QObject, but ~QWidget deletes the children before
// that, when m_state is already destroyed. The focus lambda would then write into it, so it is cut
// off here.
ClosingRecordPanel::~ClosingRecordPanel()
{
    // Focus moves while the boxes are deleted: nothing of the panel is looked at any more.
    disconnect(m_focusWatch);
}

void ClosingRecordPanel::build()
{
    using closingparts::lineBox;
    auto* top = new QGridLayout;
    closingparts::panelLayout(this)->addLayout(top);
    // The record's boxes lie together left of the fund source: Tab walks them down before it
    // goes over to the fund options, as staff read the panel.
    auto* record = new QWidget(this);
    auto* g = new QGridLayout(record);
    g->setContentsMargins(0, 0, 0, 0);
    top->addWidget(record, 0, 0);
    arrivalTimeBox = lineBox(this, true);
    completionTimeBox = lineBox(this, true);
    unfinishedReasonBox = lineBox(this, true);
    signerBox = lineBox(this, true);
    fixedReceiptsBox = lineBox(this, true);
    contractorBox = lineBox(this, true);
    auto text = [this](int height) {
        auto* e = new QPlainTextEdit(this);
        e->setMaximumHeight(height);
        return e;
    };
    faultBox = text(64);
    processBox = text(64);
    consumptionBox = text(44);
    adviceBox = text(44);
    arrivalPickButton = new QPushButton("…", this);
    completionPickButton = new QPushButton("…", this);
    for (QPushButton* b : {arrivalPickButton, completionPickButton})
        b->setFixedWidth(24);
    repairmanBox = new QComboBox(this);
    auto label = [&](const char* caption, int row, int col) { g->addWidget(new QLabel(QString::fromUtf8(caption), this), row, col); };
    auto pair = [&](QLineEdit* e, QPushButton* b) {
        auto* h = new QHBoxLayout;
        h->addWidget(e);
        h->addWidget(b);
        return h;
    };
    label("到达时间", 0, 0); g->addLayout(pair(arrivalTimeBox, arrivalPickButton), 0, 1);
    label("完成时间", 0, 2); g->addLayout(pair(completionTimeBox, completionPickButton), 0, 3);
    label("维修人", 1, 0);
    auto* staff = new QHBoxLayout;
    staff->addWidget(repairmanBox);
    staff->addWidget(contractorBox);
    g->addLayout(staff, 1, 1, 1, 3);
    label("现象及故障原因", 2, 0); g->addWidget(faultBox, 2, 1);
    label("维修过程", 2, 2);       g->addWidget(processBox, 2, 3);
    label("材料消耗", 3, 0);       g->addWidget(consumptionBox, 3, 1, 1, 3);
    unfinishedCheck = new QCheckBox("未完成  未完成原因", this);
    g->addWidget(unfinishedCheck, 4, 0);
    g->addWidget(unfinishedReasonBox, 4, 1, 1, 3);
    signedCheck = new QCheckBox("有报修人签字", this);
    g->addWidget(signedCheck, 5, 0);
    auto* sign = new QHBoxLayout;
    sign->addWidget(new QLabel("签字人", this));
    // Room for a name however little the window is: the rating options give way first.
    holdsWhole(signerBox, QStringLiteral("欧阳某某某"));
    sign->addWidget(signerBox);
    sign->addWidget(new QLabel("报修人对服务评价", this));
    // Each option set lies in a group widget of its own: a choice clears only its own set.
    auto* ratings = new QWidget(this);
    auto* rl = new QHBoxLayout(ratings);
    rl->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        ratingOptions[i] = new QRadioButton(kRatings[i], ratings);
        rl->addWidget(ratingOptions[i]);
    }
    sign->addWidget(ratings);
    g->addLayout(sign, 5, 1, 1, 3);
    label("意见和建议", 6, 0); g->addWidget(adviceBox, 6, 1, 1, 3);
    warrantyCheck = new QCheckBox("本次维修属保修", this);
    g->addWidget(warrantyCheck, 7, 3, Qt::AlignRight);

    auto* fund = new QGroupBox("经费来源选择", this);
    auto* fl = new QGridLayout(fund);
    // The position counts: updateActions and warrantyClicked treat option 0 as the paid source, so
    // kFundSources must keep it first. The four land in a square: 0 and 1 in the upper row, 2 and
    // 3 in the lower.
    for (int i = 0; i < 4; ++i) {
        fundOptions[i] = new QRadioButton(kFundSources[i], fund);
        fl->addWidget(fundOptions[i], i / 2, i % 2);
    }
    fl->addWidget(new QLabel("确认记账费用：", fund), 2, 0, 1, 2);
    labourFeeBox = lineBox(fund);
    materialFeeBox = lineBox(fund);
    totalFeeBox = lineBox(fund);
    const char* amounts[] = {"人工费", "材料费", "维修费用"};
    QLineEdit* feeBoxes[] = {labourFeeBox, materialFeeBox, totalFeeBox};
    for (int i = 0; i < 3; ++i) {
        // Wide enough for the largest amount, or for the word why there is none.
        holdsWhole(feeBoxes[i], QStringLiteral("超过9999999999999.99"));
        // Worked out from the stored lines, never typed: Tab passes them by.
        feeBoxes[i]->setFocusPolicy(Qt::ClickFocus);
        fl->addWidget(new QLabel(QString::fromUtf8(amounts[i]), fund), 3 + i, 0);
        fl->addWidget(feeBoxes[i], 3 + i, 1);
    }
    top->addWidget(fund, 0, 1, Qt::AlignTop);
    buildReceipt(top);

    // Only after buildReceipt, which makes the receipt, payer and closer boxes bound here.
    bindFields();
    // A child of the panel's parent, so that it can reach over the panel's edges instead of being
    // cut off at them.
    timePicker = new DateTimePicker(parentWidget());
    timePicker->hide();
    showFees();

    // The target is the number given to openUnder below: 0 for the arrival time, 1 for the
    // completion time.
    connect(timePicker, &DateTimePicker::accepted, this, [this](int target, const QString& value) {
        // A picked time replaces a stored one that was no real date.
        QLineEdit* box = target == 0 ? arrivalTimeBox : completionTimeBox;
        box->setText(value);
        box->setToolTip(QString());
        box->setFocus();
    });
    opensByButtonAndKeys(arrivalTimeBox, arrivalPickButton,
                         [this] { timePicker->openUnder(arrivalPickButton, 0, arrivalTimeBox->text()); });
    opensByButtonAndKeys(completionTimeBox, completionPickButton,
                         [this] { timePicker->openUnder(completionPickButton, 1, completionTimeBox->text()); });
    // The picker button of a time box shows while that box has the focus; the consumption and
    // the repairman put it away. Compared by address only: the lambda may run while the
    // window's children are deleted.
    const QWidget *arrival = arrivalTimeBox, *completion = completionTimeBox, *consumption = consumptionBox,
                  *repairman = repairmanBox;
    // Focus going anywhere else changes nothing. So the picker button stays when Tab or a click
    // moves the focus onto it, and also when the application loses the focus and `now` is null.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [=, this](QWidget*, QWidget* now) {
        if (now == arrival || now == completion)
            m_state.pickerFor = now;
        else if (now == consumption || now == repairman)
            m_state.pickerFor = nullptr;
        else
            return;
        updateActions();
    });
    connect(repairmanBox, &QComboBox::activated, this, [this] { updateActions(); });
    // `clicked` and `activated` come from the user only; setChecked and setCurrentIndex in code do
    // not raise them. Code that changes such a box therefore calls the handler itself, as
    // loadLookups and fundChosen do.
    connect(signedCheck, &QCheckBox::clicked, this, [this] { signedClicked(); });
    connect(warrantyCheck, &QCheckBox::clicked, this, [this] { warrantyClicked(); });
    connect(receivedCheck, &QCheckBox::clicked, this, [this] { receivedClicked(); });
    for (QRadioButton* o : fundOptions)
        connect(o, &QRadioButton::clicked, this, [this] { fundChosen(); });
    // Another kind of receipt puts the open list of blank receipts away but keeps the number
    // already picked.
    for (QRadioButton* o : receiptOptions)
        connect(o, &QRadioButton::clicked, this, [this] {
            blankReceiptList->hide();
            updateActions();
        });
    connect(receiptBookBox, &QComboBox::activated, this, [this] { receiptBookChosen(); });
    dropDownOf(blankReceiptList, receiptNumberBox, receiptPickButton, {}, [] { return DropDownPlace{.above = true}; });
    pickFromDropDown(blankReceiptList, receiptPickButton, [this] { return blankReceiptChosen(); });
    connect(okButton, &QPushButton::clicked, this, [this] { save(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { hide(); });
}

// Fills rows 1 to 4 of the grid, below the record and the fund source in row 0. It lays out
// fixedReceiptsBox, so build() has to have made that box first.
void ClosingRecordPanel::buildReceipt(QGridLayout* g)
{
    g->addWidget(new QLabel("【只有经费来源是有偿服务，才需要进行下面的处理】", this), 1, 0, 1, 2);
    receivedCheck = new QCheckBox("确认已收费", this);
    auto* receipts = new QHBoxLayout;
    receipts->addWidget(receivedCheck);
    auto* kinds = new QWidget(this);
    auto* kl = new QHBoxLayout(kinds);
    kl->setContentsMargins(0, 0, 0, 0);
    // The order must follow the values of ReceiptKind: form() turns the index of the ticked button
    // into the kind, and showForm ticks the button at the kind's value.
    const char* captions[] = {"无需票据", "定额票据", "开具票据"};
    for (int i = 0; i < 3; ++i) {
        receiptOptions[i] = new QRadioButton(QString::fromUtf8(captions[i]), kinds);
        kl->addWidget(receiptOptions[i]);
    }
    receipts->addWidget(kinds);
    receiptOptions[int(ReceiptKind::Issue)]->setChecked(true);
    receiptBookBox = new QComboBox(this);
    receiptNumberBox = closingparts::lineBox(this, true);
    receiptPickButton = new QPushButton("…", this);
    receiptPickButton->setFixedWidth(24);
    receipts->addWidget(new QLabel("票据簿", this));
    receipts->addWidget(receiptBookBox, 1);
    receipts->addWidget(new QLabel("票据", this));
    receipts->addWidget(receiptNumberBox);
    receipts->addWidget(receiptPickButton);
    g->addLayout(receipts, 2, 0, 1, 2);
    payerBox = closingparts::lineBox(this, true);
    auto* payer = new QHBoxLayout;
    payer->addWidget(new QLabel("定额发票号码", this));
    payer->addWidget(fixedReceiptsBox);
    payer->addWidget(new QLabel("付款人信息", this));
    payer->addWidget(payerBox, 1);
    g->addLayout(payer, 3, 0, 1, 2);
    closerBox = new QComboBox(this);
    // Editable, so a closer who is not in the list can be typed or shown.
    closerBox->setEditable(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel("【如需多张定额票据请用“|”分隔】", this));
    bottom->addStretch();
    bottom->addWidget(new QLabel("销单人", this));
    bottom->addWidget(closerBox);
    okButton = new QPushButton("确定", this);
    closeButton = new QPushButton("关闭", this);
    bottom->addWidget(okButton);
    bottom->addWidget(closeButton);
    g->addLayout(bottom, 4, 0, 1, 2);
    blankReceiptList = new QListWidget(this);
    blankReceiptList->hide();
}

// Derives everything from form() and m_state and changes no entry, so it can run after any change,
// in any order. A box disabled here keeps its tick or text; clearing it is the work of the click
// handlers.
void ClosingRecordPanel::updateActions()
{
    const ClosingForm f = form();
    contractorBox->setVisible(f.byContractor());
    // Option 0 is only greyed here; warrantyClicked is what unticks it.
    fundOptions[0]->setEnabled(m_state.paidOffered);
    // The receipt is dealt with only for a paid repair whose fee was received.
    receivedCheck->setEnabled(f.paid());
    for (QRadioButton* o : receiptOptions)
        o->setEnabled(f.received);
    // With the fee received, Issue enables the book, number, pick button and payer; Fixed enables
    // the fixed receipt numbers and the payer; None enables none of them. Without the fee received
    // all stay disabled, whichever kind is ticked.
    const bool issue = f.received && f.receipt == ReceiptKind::Issue;
    fixedReceiptsBox->setEnabled(f.received && f.receipt == ReceiptKind::Fixed);
    for (QWidget* w : std::initializer_list<QWidget*>{receiptBookBox, receiptNumberBox, receiptPickButton})
        w->setEnabled(issue);
    payerBox->setEnabled(f.received && f.receipt != ReceiptKind::None);
    // An order closed elsewhere is only shown.
    okButton->setEnabled(m_state.record.mode() != Mode::Closed);
    const bool arrival = m_state.pickerFor == arrivalTimeBox, completion = m_state.pickerFor == completionTimeBox;
    // isVisibleTo asks whether the button would show if the panel did. isVisible would be false
    // for both while the panel is hidden, and the comparison would be wrong then.
    if (arrivalPickButton->isVisibleTo(this) != arrival || completionPickButton->isVisibleTo(this) != completion) {
        arrivalPickButton->setVisible(arrival);
        completionPickButton->setVisible(completion);
        // In its place at once: the next Tab from the box goes to it.
        layout()->activate();
    }
}

// Ties boxes to the fields of ClosingForm. The rating, fund source and receipt kind are sets of
// buttons and are not bound: showForm sets them and form() reads them beside the bound fields, so
// a new option set needs a line in both.
void ClosingRecordPanel::bindFields()
{
    FieldBindings<ClosingForm>& f = m_state.record.fields();
    const QString order = QStringLiteral("PG派工单");
    // Texts are kept as typed; each box holds at most what its column takes.
    auto as = [&](const char* label, const QString& table = {}, const char* column = "") {
        return FieldRule{.label = QString::fromUtf8(label), .table = table, .column = QString::fromUtf8(column), .trimmed = false};
    };
    f.bind(arrivalTimeBox, &ClosingForm::arrival, as("到达时间"))
        .bind(completionTimeBox, &ClosingForm::completion, as("完成时间"))
        .bind(
            repairmanBox,
            [this](const ClosingForm& r) {
                // The form holds a code, the box shows the code's entry from m_staff. A code no
                // longer among the staff is shown bare, so that it is not lost; the contractor's
                // marker and an empty value pass as they are.
                if (r.repairman.isEmpty() || r.byContractor())
                    return r.repairman;
                for (const Choice& c : m_staff)
                    if (c.code == r.repairman)
                        return c.text();
                return r.repairman;
            },
            [](ClosingForm& r, const QString& t) {
                // The way back: the contractor is kept as its marker with no worker's name, anyone
                // else is split into code and name.
                r.repairman = t == kContractor ? t : codeOf(t);
                r.workerName = t == kContractor ? QString() : nameOf(t);
            },
            as("维修人"))
        .bind(contractorBox, &ClosingForm::contractor, as("维保单位", order, "维修单位"))
        .bind(faultBox, &ClosingForm::fault, as("现象及故障原因", order, "故障现象"))
        .bind(processBox, &ClosingForm::process, as("维修过程", order, "维修情况"))
        .bind(consumptionBox, &ClosingForm::consumption, as("材料消耗", order, "材料消耗"))
        .bind(unfinishedCheck, &ClosingForm::unfinished)
        .bind(unfinishedReasonBox, &ClosingForm::unfinishedReason, as("未完成原因", order, "未完成原因"))
        .bind(signedCheck, &ClosingForm::signedByRequester)
        .bind(signerBox, &ClosingForm::signer, as("签字人", order, "签字人"))
        .bind(adviceBox, &ClosingForm::advice, as("意见和建议", order, "建议"))
        .bind(warrantyCheck, &ClosingForm::warranty)
        .bind(receivedCheck, &ClosingForm::received)
        .bind(receiptBookBox, &ClosingForm::book, as("票据簿"))
        .bind(receiptNumberBox, &ClosingForm::receiptNumber, as("票据"))
        .bind(fixedReceiptsBox, &ClosingForm::fixedReceipts, as("定额发票号码", order, "发票号码"))
        .bind(payerBox, &ClosingForm::payer, as("付款人信息", "票据", "付款人"))
        .bind(closerBox, &ClosingForm::closer, as("销单人", order, "消单人"));
    m_state.record.onChange([this] { updateActions(); });
}

// The option sets are ticked before the bound boxes are filled: form() reads them from the
// buttons, so an updateActions run during the filling already finds the new choices.
void ClosingRecordPanel::showForm(const ClosingForm& f)
{
    chooseOption(ratingOptions, f.rating);
    chooseOption(fundOptions, f.fundSource);
    receiptOptions[int(f.receipt)]->setChecked(true);
    // With an order the mode becomes Editing, whatever it was; a caller that wants the order shown
    // as closed sets that mode afterwards.
    m_state.record.show(m_state.order ? Mode::Editing : Mode::NoOrder, f);
    showFees();
}

ClosingForm ClosingRecordPanel::form() const
{
    ClosingForm f = m_state.record.edited();
    // The name beside a 工号 nobody picked anew.
    if (f.workerName.isEmpty() && !f.byContractor())
        for (const Choice& c : m_staff)
            if (c.code == f.repairman)
                f.workerName = c.name;
    f.rating = chosenOption(ratingOptions);
    f.fundSource = chosenOption(fundOptions);
    for (int i = 0; i < 3; ++i)
        if (receiptOptions[i]->isChecked())
            f.receipt = ReceiptKind(i);
    return f;
}

// m_staff is replaced together with the box's entries, as the repairman's binding and form() look
// codes up in it. The choice shown before is dropped.
void ClosingRecordPanel::setStaff(const QList<Choice>& staff)
{
    m_staff = staff;
    repairmanBox->clear();
    repairmanBox->addItem(kContractor);
    for (const Choice& c : m_staff)
        repairmanBox->addItem(c.text());
    // A combo box takes its first added entry as current, which would name the contractor without
    // anyone choosing it.
    repairmanBox->setCurrentIndex(-1);
    updateActions();
}

// Refills the lists that depend on the department. Nothing is caught here, so a DbError thrown by
// one of the reads reaches the caller.
void ClosingRecordPanel::loadLookups()
{
    // Clearing the list can empty the edit line too, so the closer shown is kept aside and put
    // back, even if the new list lacks that name.
    const QString closer = closerBox->currentText();
    closerBox->clear();
    closerBox->addItems(closers(gConn, gDeptCode));
    closerBox->setCurrentText(closer);

    m_charge = repairFeeItem(gConn);
    // Without the fee item no fee is received here.
    if (!m_charge.isSet() && receivedCheck->isChecked()) {
        // setChecked raises no click, so the handler is called by hand to empty the payer and put
        // the list away.
        receivedCheck->setChecked(false);
        receivedClicked();
    }
    receiptBookBox->clear();
    for (const Choice& b : receiptBooks(gConn, gDeptCode))
        receiptBookBox->addItem(b.text());
    // No book is chosen until the user picks one, as receiptBookChosen loads the blank receipts
    // only on that choice.
    receiptBookBox->setCurrentIndex(-1);
    m_state.pickerFor = nullptr;
    updateActions();
}

// Keeps the pointer, not a copy: the row must live until setOrder is called again. The record is
// not read here; clearing recordShown makes the next showStoredRecord do it. Until then boxes not
// reset below keep what they held, and with a null order all of them do.
void ClosingRecordPanel::setOrder(const OrderRow* order)
{
    m_state.order = order;
    m_state.read.reset();
    m_state.recordShown = false;
    ClosingForm f = form();
    if (order) {
        // The user at the desk is offered as closer for each order newly set.
        f.closer = gUserName;
        // The receipt choices and the unfinished tick belong to the order shown.
        f.unfinished = false;
        f.receiptNumber.clear();
        f.payer.clear();
        f.fixedReceipts.clear();
        blankReceiptList->hide();
    }
    showForm(f);
}

// The fees have no bound boxes: they lie in the record, where showFees reads them back, so the
// record is updated first and its mode is kept.
void ClosingRecordPanel::setFees(const Fees& fees)
{
    ClosingForm r = m_state.record.record();
    r.fees = fees;
    m_state.record.setState(m_state.record.mode(), r);
    showFees();
}

void ClosingRecordPanel::showFees()
{
    const Fees& fees = m_state.record.record().fees;
    for (auto [box, part] : {std::pair{labourFeeBox, FeePart::Labour}, {materialFeeBox, FeePart::Material}, {totalFeeBox, FeePart::Total}}) {
        const FeeShown shown = feeShown(fees, part);
        closingparts::showFee(box, shown.text, shown.why);
    }
}

void ClosingRecordPanel::showStoredRecord()
{
    // What was typed for the order shown stays, the lines panels visited meanwhile.
    if (!m_state.recordShown)
        readStoredRecord();
}

void ClosingRecordPanel::readStoredRecord()
{
    if (!m_state.order)
        return;
    std::optional<Record> rec;
    try {
        rec = loadRecord(gConn, m_state.order->id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // With no record found the boxes stay as they are, and m_state.read stays empty.
    if (rec)
        showRecord(*rec);
}

void ClosingRecordPanel::showRecord(const Record& rec)
{
    // The copy kept here is what save() hands over as the record this desk read. It is replaced on
    // every showing, so a later save is measured against what the user has in front of them. An
    // order must be set, as it is dereferenced below.
    m_state.read = rec;
    m_state.recordShown = true;
    const Record* r = &*m_state.read;
    showForm(storedForm(form(), *r, *m_state.order));
    // A stored time that is no real date shows empty, the stored text on hover.
    arrivalTimeBox->setToolTip(impossibleTimeTip(r->impossibleTimes, "到达时间", "维修开始时间"));
    completionTimeBox->setToolTip(impossibleTimeTip(r->impossibleTimes, "完成时间", "维修结束时间"));
    blankReceiptList->hide();
    // Set after showForm, so updateActions has to run once more for the paid option to follow it.
    m_state.paidOffered = paidOffered(*r);
    updateActions();
}

void ClosingRecordPanel::signedClicked()
{
    if (signedCheck->isChecked()) {
        // A name already there is kept when the box is ticked; unticking clears it, so ticking
        // again offers the requester.
        if (signerBox->text().isEmpty() && m_state.order) {
            // The requester is offered, selected: a signer's name typed next replaces it.
            signerBox->setText(m_state.order->requester);
            signerBox->setFocus();
            signerBox->selectAll();
        }
    } else {
        signerBox->clear();
    }
}

// For other orders the tick changes nothing about paying, and paidOffered stays as the record gave
// it.
void ClosingRecordPanel::warrantyClicked()
{
    // Only an owner's repair can be paid for; a warranty repair is not.
    if (!m_state.order || m_state.order->source != "业户报修")
        return;
    m_state.paidOffered = !warrantyCheck->isChecked();
    // Paid service can no longer stand. With the paid source chosen and the fee received, the
    // choice is cleared, fundChosen finds the repair unpaid and unticks the receipt of the fee,
    // and receivedClicked empties the payer and runs updateActions at the end of the chain.
    if (!m_state.paidOffered && fundOptions[0]->isChecked()) {
        chooseOption(fundOptions, QString());
        fundChosen();
        return;
    }
    updateActions();
}

void ClosingRecordPanel::fundChosen()
{
    // A source that is not paid cannot have a fee received. receivedClicked ends in updateActions,
    // so the early return leaves nothing out.
    if (!form().paid() && receivedCheck->isChecked()) {
        receivedCheck->setChecked(false);
        receivedClicked();
        return;
    }
    updateActions();
}

// Each tick writes the order's default payer over what was typed, and unticking empties the box.
// Without an order there is no default, so the box is emptied too.
void ClosingRecordPanel::receivedClicked()
{
    if (receivedCheck->isChecked() && m_state.order)
        payerBox->setText(defaultPayer(*m_state.order));
    else
        payerBox->clear();
    blankReceiptList->hide();
    updateActions();
}

void ClosingRecordPanel::receiptBookChosen()
{
    // The old book's receipts go before the read: if it fails, the list stays empty rather than
    // offering numbers of another book.
    blankReceiptList->clear();
    m_blankReceipts.clear();
    try {
        m_blankReceipts = blankReceipts(gConn, codeOf(receiptBookBox->currentText()));
    } catch (const DbError& e) {
        reportDbError(e);
    }
    for (const Receipt& r : m_blankReceipts)
        blankReceiptList->addItem(r.number);
    // The first number is made current, so that the list opens with a row to take.
    if (blankReceiptList->count() > 0)
        blankReceiptList->setCurrentRow(0);
    blankReceiptList->hide();
    // The number is picked from the list, never taken for granted.
    receiptNumberBox->clear();
}

// False means that nothing was taken, as with an empty list; the number box then stays as it was.
bool ClosingRecordPanel::blankReceiptChosen()
{
    if (!blankReceiptList->currentItem())
        return false;
    receiptNumberBox->setText(blankReceiptList->currentItem()->text());
    blankReceiptList->hide();
    return true;
}

// An empty completion time makes this an interim save, which stores the record and the assessment
// and ends there. With a completion time the lines and fees are checked, the record is stored, the
// user is asked, and the order is closed. The record is thus written before the questions:
// answering No leaves it stored and the order open.
void ClosingRecordPanel::save()
{
    if (!m_state.order)
        return;
    const OrderRow& o = *m_state.order;
    ClosingForm f = form();
    QDateTime start, finish;
    // Besides the refusal, entryRefusal fills `start` and `finish` from the texts, so both are
    // used only after it.
    if (const QString refusal = entryRefusal(f, start, finish); !refusal.isEmpty()) {
        MsgBox(refusal, vbOKOnly);
        return;
    }
    // The boxes show minutes: a time left as shown is stored as it was, to the second.
    if (m_state.read) {
        // A stored 08:15:42 shows as 08:15; left alone it is saved as 08:15:42, while a typed
        // 09:00 is saved as typed. Without a record read there are no seconds to keep.
        start = keptTime(f.arrival, m_state.read->start, start);
        finish = keptTime(f.completion, m_state.read->finish, finish);
    }
    if (!f.completion.isEmpty()) {
        // The closing writes what the stored lines hold: a line not stored as the grid shows it is
        // stored first, nothing typed in the grids is lost.
        if (m_labour->hasUnsavedLines() | m_materials->hasUnsavedLines()) {
            MsgBox(QString::fromUtf8(kUnsavedLines), vbOKOnly);
            return;
        }
        // Taken anew from the lines the panels read, not from the amounts shown, so that the check
        // and the closing use the same lines as LinesRead below.
        f.fees = feesOf(m_labour->linesRead(), m_materials->linesRead());
        if (const QString refusal = feesRefusal(f.fees); !refusal.isEmpty()) {
            MsgBox(refusal, vbOKOnly);
            return;
        }
    }
    // Saved over the record this desk read: one changed meanwhile is shown again instead.
    const Record read = m_state.read.value_or(Record{});
    RecordSave saved;
    try {
        if (f.completion.isEmpty()) {
            saved = saveInterim(gConn, o.id, read, repairRecordOf(f, start), assessmentOf(f));
            // The order can no longer be saved from here, so it is shown as stored and locked
            // against another try.
            if (saved.kind == RecordSave::Closed || saved.kind == RecordSave::Deleted) {
                MsgBox(saved.kind == RecordSave::Deleted ? RepairOrder::deletedElsewhere(o.number)
                                                         : QStringLiteral("本任务单已经销单或已作废，不能再保存"),
                       vbOKOnly);
                showClosedElsewhere();
                return;
            }
        } else {
            // Past the check for unsaved lines, a new line still pending is dropped, so that none
            // is left open while the order closes.
            m_materials->giveUpNewLine();
            saved = saveRepairRecord(gConn, o.id, o.number, read, repairRecordOf(f, start));
            if (saved.kind == RecordSave::Closed || saved.kind == RecordSave::Deleted) {
                // The outcome is made up by hand so that this case takes the same way through
                // afterClosing as a refusal found by the closing itself.
                ClosingOutcome gone;
                gone.kind = saved.kind == RecordSave::Deleted ? ClosingOutcome::Deleted : ClosingOutcome::AlreadyClosed;
                gone.message = saved.kind == RecordSave::Deleted ? RepairOrder::deletedElsewhere(o.number)
                                                                 : QStringLiteral("本任务单已经销单或已作废，不能再次销单");
                afterClosing(gone, f);
                return;
            }
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // This kind must come with the other desk's record, which is dereferenced. Showing it replaces
    // what was typed here, and the user saves again from there.
    if (saved.kind == RecordSave::ChangedElsewhere) {
        MsgBox(QString::fromUtf8(RepairOrder::kChangedElsewhere), vbOKOnly);
        showRecord(*saved.record);
        emit recordChangedElsewhere();
        return;
    }
    // What was just stored becomes the record read. Otherwise the next save would be compared with
    // the state before this one and take its own write for another desk's.
    if (saved.record)
        m_state.read = saved.record;
    if (f.completion.isEmpty())
        return;
    // The record names the stored lines.
    f.consumption = m_state.read->materials;
    // The box follows the form, and confirmClosing asks about missing material by this text, not
    // by the one typed.
    consumptionBox->setPlainText(f.consumption);
    if (!confirmClosing(f))
        return;
    ClosingInput in = closingInput(f, o, m_charge, m_materials->booking(), finish, Clock::today());
    // Record and lines go along as this desk read them, not as they may stand in the database by
    // now.
    in.record = m_state.read;
    in.lines = LinesRead{m_labour->linesRead(), m_materials->linesRead()};
    setCursor(Qt::WaitCursor);
    ClosingOutcome out;
    try {
        out = closeOrder(gConn, in, currentIdentity());
    } catch (const DbError& e) {
        // The cursor is put back before any message, here and after a closing that went through,
        // so that no box opens under the wait cursor.
        unsetCursor();
        reportDbError(e, DbErrorStyle::NumberLines, closingStopped(true));
        return;
    }
    unsetCursor();
    afterClosing(out, f);
}

// Asks in turn and stops at the first answer that is not Yes. Nothing is stored here, but the
// order must be set, as issuesReceipt gets it dereferenced.
bool ClosingRecordPanel::confirmClosing(const ClosingForm& f)
{
    if (MsgBox("本维修任务是否结束", vbYesNo) != vbYes)
        return false;
    const QString crlf3 = "\r\n\r\n\r\n";
    if (f.consumption.isEmpty()
        && MsgBox("确认本次维修没有材料消耗？" + crlf3 + "如果有材料消耗请建立材料消耗清单", vbYesNo) != vbYes)
        return false;
    if (f.fees.labour == 0 && MsgBox("确认本次维修没有人工费？" + crlf3 + "如果有人工费请建立人工费清单", vbYesNo) != vbYes)
        return false;
    // A repair that costs nothing needs no fund source. With no labour but some material, the
    // question about labour comes first and the source is then required.
    if (f.fees.total() != 0) {
        if (f.fundSource.isEmpty()) {
            MsgBox("请确定经费来源\r\n" + closingStopped(true), vbOKOnly);
            return false;
        }
        // Going on without the fee item is the user's choice: the closing then runs without a
        // receivable or invoice record.
        if (f.paid() && !m_charge.isSet()
            && MsgBox("有偿服务的对应收费项目在系统中未设置，将不能生产应收帐和记录发票信息，是否继续？\r\n\r\n"
                      "如果需要生产应收帐，请选择[否]，然后设置对应收费项目",
                      vbYesNo) != vbYes)
            return false;
    }
    // The last question spells out number, payer and fee item.
    if (issuesReceipt(f, *m_state.order, m_charge)) {
        if (f.receiptNumber.isEmpty()) {
            MsgBox("请确定发票编号\r\n" + closingStopped(true), vbOKOnly);
            return false;
        }
        if (MsgBox("请确定提供给客户的发票编号为：" + f.receiptNumber + "\r\n\r\n付款人为：" + f.payer + "\r\n\r\n收费项目为："
                       + m_charge.name + "\r\n\r\n\r\n\r\n【以上开票信息必须正确无误】\r\n\r\n\r\n\r\n是否继续？",
                   vbYesNo) != vbYes)
            return false;
    }
    return true;
}

// Every outcome but success is told and returned early, so the follow-up notice, the push and
// orderClosed(true) belong to a closing that went through.
void ClosingRecordPanel::afterClosing(const ClosingOutcome& out, const ClosingForm& f)
{
    // Stopped after the record was written: what stays stored is said, never that it was undone.
    if (out.kind == ClosingOutcome::Refused) {
        MsgBox(out.message + "\r\n" + closingStopped(true), vbOKOnly);
        return;
    }
    if (out.kind == ClosingOutcome::ChangedElsewhere) {
        // A record another desk saved since stands instead of this one.
        MsgBox(out.message + "\r\n" + closingStopped(!out.record), vbOKOnly);
        // A record that came with the outcome was the thing changed, so it is shown and announced;
        // without one it was the lines, and the desk is told to look at those.
        if (out.record) {
            showRecord(*out.record);
            emit recordChangedElsewhere();
        } else {
            emit linesChangedElsewhere();
        }
        return;
    }
    if (out.kind == ClosingOutcome::AlreadyClosed || out.kind == ClosingOutcome::Deleted) {
        MsgBox(out.message, vbOKOnly);
        showClosedElsewhere();
        return;
    }
    if (!out.followUp.isEmpty())
        MsgBox("由于本次维修未完成，自动生成跟随单，跟随单编号为：" + out.followUp, vbOKOnly);
    // Before the signal: push reads m_state.order, which whoever hears orderClosed may replace or
    // clear.
    push(f);
    emit orderClosed(true);
}

void ClosingRecordPanel::showClosedElsewhere()
{
    readStoredRecord();
    // Must follow the read, as showing a record sets the mode back to Editing. It is set even when
    // the read fails, so 确定 is disabled either way.
    m_state.record.setMode(Mode::Closed);
    m_state.pickerFor = nullptr;
    updateActions();
    // False tells the desk that the order was not closed by this panel.
    emit orderClosed(false);
}

// Orders without a platform number are not sent. The outcome of the sending is not looked at: the
// order is already closed, and pushClosing itself tells a failed transport and writes the log.
void ClosingRecordPanel::push(const ClosingForm& f)
{
    if (m_state.order->platformNumber.isEmpty())
        return;
    // The window takes no input meanwhile: the closed line is removed by its ID afterwards.
    window()->setEnabled(false);
    pushClosing(m_pushUrl, platformMessage(f, *m_state.order));
    window()->setEnabled(true);
}
