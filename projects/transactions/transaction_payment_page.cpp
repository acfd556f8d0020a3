#include "projects/transactions/transaction_payment_page.h"
#include "app/db_errors.h"
#include "app/money.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/keys.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "platform/vb.h"
#include "widgets/number_text.h"
#include "projects/project_frame.h"
#include "widgets/box_look.h"
#include "widgets/money_box.h"
#include "widgets/text_parts.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

REGISTER_TRANSACTION_COMMAND("工程款支付处理", transactions::order::kPayment, transactions::PaymentPage);

namespace transactions {

namespace {
constexpr int colMark = 1, colBalance = 5, colThis = 6;

// What is left to pay on a plan line, worked out from the stored amounts digit by digit.
QString balanceText(const PaymentLine& l)
{
    const QString paid = l.paidText.startsWith(u'-') ? l.paidText.mid(1) : u'-' + l.paidText;
    return widgets::exactAmountText(widgets::amountSum({l.plannedText, paid}));
}

QPixmap tickPicture()
{
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0, 128, 0), 2));
    g.drawLine(2, 7, 5, 11);
    g.drawLine(5, 11, 12, 3);
    return p;
}

const MoneyField kAmountField{QStringLiteral("付款金额")};

// What the amount box holds, in cents (0 when empty); nullopt after telling that it is no amount.
std::optional<qint64> typedAmount(const QLineEdit* box)
{
    if (!kAmountField.reads(box->text())) {
        MsgBox(kAmountField.refusal(box->text()));
        return std::nullopt;
    }
    return Money::cents(box->text()).value_or(0);
}
}

PaymentPage::PaymentPage(QWidget* parent) : TransactionPage(parent)
{
    paymentGrid = new FlexGrid(this);
    paymentGrid->setObjectName(QStringLiteral("paymentGrid"));
    m_lines = new LineGrid<Line>(
        paymentGrid,
        {
            {.header = "序", .width = 450, .align = flexAlignCenterCenter},
            {.header = "选择", .width = 600, .align = flexAlignCenterCenter},
            {.header = "计划付款日期", .width = 1400, .align = flexAlignCenterCenter,
             .text = [](const Line& l) { return gridedit::dateText(l.plan.date); }},
            {.header = "计划付款金额", .width = 1400, .align = flexAlignRightCenter,
             .text = [](const Line& l) { return l.plan.plannedText; }, .widens = true},
            {.header = "已付金额", .width = 1300, .align = flexAlignRightCenter,
             .text = [](const Line& l) { return l.plan.paidText; }, .widens = true},
            {.header = "余额", .width = 1300, .align = flexAlignRightCenter,
             .text = [](const Line& l) { return balanceText(l.plan); }, .widens = true},
            {.header = "本次付款金额", .width = 1400, .align = flexAlignRightCenter,
             .text = [](const Line& l) { return l.mark == Mark::None ? QString() : vb::centsText(l.thisCents); },
             .read = [](Line& l, const QString& t) { l.thisCents = Money::cents(t).value_or(0); }, .amount = AmountKind::Money},
            {.header = "科目代号", .width = 2400, .align = flexAlignLeftCenter},
            {.header = "", .width = 0, .text = [](const Line& l) { return QString::number(l.id); }},
        });
    m_lines->setDecoration([this](int row, const Line& l) {
        static const QPixmap tick = tickPicture();
        paymentGrid->setCellPicture(row, colMark, l.mark == Mark::None ? QPixmap() : tick);
        paymentGrid->setTextMatrix(row, 7, m_context ? m_context->project.account : QString());
    });
    cellTextBox = new QLineEdit;
    cellTextBox->setObjectName(QStringLiteral("paymentCell"));
    m_lines->setTextEditor(cellTextBox);

    amountBox = new QLineEdit(this);
    equipMoneyBox(amountBox, kAmountField);
    spreadButton = new QPushButton(QStringLiteral("分摊"), this);
    const char* const captions[] = {"科目名称", "支付理由", "预算部门", "经办人", "发票编号", "对方单位", "对方开户银行", "对方银行帐号", "填报日期"};
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("付款金额"), this), 0, 0);
    form->addWidget(amountBox, 0, 1);
    form->addWidget(spreadButton, 0, 2);
    form->addWidget(new QLabel(QStringLiteral("付款方式：银行-网上银行"), this), 0, 3);
    for (int i = 0; i < 9; ++i) {
        entryBoxes[i] = new QLineEdit(this);
        form->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), 1 + i / 2, (i % 2) * 2);
        form->addWidget(entryBoxes[i], 1 + i / 2, (i % 2) * 2 + 1);
    }
    for (int i : {0, 2, 3, 8})
        lookReadOnly(entryBoxes[i]);
    // The payee, its bank and the invoice go into the expense claim the payment is booked as;
    // 备注 keeps the invoice number after its caption. The reason is kept nowhere, the amount is
    // a number.
    const QString claims = QStringLiteral("报销单表");
    invoiceBox->setObjectName(QStringLiteral("invoice"));
    limitToColumn(entryBoxes[5], claims, QStringLiteral("对方单位名称"), QStringLiteral("对方单位"));
    limitToColumn(entryBoxes[6], claims, QStringLiteral("对方银行"), QStringLiteral("对方开户银行"));
    limitToColumn(entryBoxes[7], claims, QStringLiteral("对方帐号"), QStringLiteral("对方银行帐号"));
    limitToLength(invoiceBox, columnLength(claims, QStringLiteral("备注")) - int(QStringLiteral("发票编号：").size()),
                  QStringLiteral("发票编号"));
    for (QLineEdit* box : {amountBox, entryBoxes[1]})
        dropControlChars(box);
    newPaymentButton = new QPushButton(QStringLiteral("新支付"), this);
    newPaymentButton->setEnabled(false);
    payButton = new QPushButton(QStringLiteral("支付确定"), this);
    detailButton = new QPushButton(QStringLiteral("查看详细"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(newPaymentButton);
    buttons->addWidget(payButton);
    buttons->addWidget(detailButton);

    paymentList = new QFrame(this);
    paymentList->setFrameShape(QFrame::Box);
    paymentList->setAutoFillBackground(true);
    paymentListGrid = new FlexGrid(paymentList);
    paymentListGrid->setCols(5);
    paymentListGrid->setRows(1);
    paymentListGrid->setFixedRows(1);
    paymentListGrid->setFixedCols(0);
    const char* const headers[] = {"序", "付款日期", "付款金额", "报销单编号", "支付确认单编号"};
    for (int c = 0; c < 5; ++c) {
        paymentListGrid->setTextMatrix(0, c, QString::fromUtf8(headers[c]));
        paymentListGrid->setColWidth(c, c == 0 ? 450 : 1500);
        paymentListGrid->setColAlignment(c, c == 2 ? flexAlignRightCenter : flexAlignCenterCenter);
    }
    paymentListGrid->setColWidensToTexts(2, true);
    paidLabel = new QLabel(paymentList);
    auto* printButton = new QPushButton(QStringLiteral("打印清单"), paymentList);
    printButton->setEnabled(false);
    closeListButton = new QPushButton(QStringLiteral("关闭"), paymentList);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(paidLabel, 1);
    listButtons->addWidget(printButton);
    listButtons->addWidget(closeListButton);
    auto* listLayout = new QVBoxLayout(paymentList);
    listLayout->addWidget(paymentListGrid, 1);
    listLayout->addLayout(listButtons);
    paymentList->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("付款计划及执行情况"), this));
    layout->addWidget(paymentGrid, 1);
    layout->addWidget(new QLabel(QStringLiteral("本次付款信息"), this));
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(paymentGrid, &FlexGrid::Click, this, &PaymentPage::cellClicked);
    connect(m_lines->kit()->textEditor(), &GridCellEditor::committed, this, [this](int r, int c, const QString& typed) {
        if (c == colThis)
            amountLeft(r, typed);
    });
    // Enter on a refused amount opens the cell again on what was typed, to be corrected.
    connect(m_lines->kit()->textEditor(), &GridCellEditor::returnPressed, this, [this](int r, int c) {
        if (c != colThis || !m_refused)
            return;
        const QString typed = *std::exchange(m_refused, std::nullopt);
        if (m_lines->kit()->edit(r, colThis))
            cellTextBox->setText(typed);
    });
    // An amount the user types is his until the pane is filled again: the lines' total no longer
    // takes its place (an emptied box follows the lines again).
    connect(amountBox, &QLineEdit::textEdited, this, [this](const QString& t) { m_amountTyped = !t.trimmed().isEmpty(); });
    connect(spreadButton, &QPushButton::clicked, this, &PaymentPage::spread);
    connect(payButton, &QPushButton::clicked, this, &PaymentPage::pay);
    connect(detailButton, &QPushButton::clicked, this, &PaymentPage::showPayments);
    connect(closeListButton, &QPushButton::clicked, paymentList, &QWidget::hide);
}

bool PaymentPage::contractPlan() const
{
    const ProjectRecord& p = m_context->project;
    return p.contract == ContractWay::WithContract && !p.contractNumber.isEmpty();
}

void PaymentPage::showPayments()
{
    if (!m_context)
        return;
    const ProjectRecord& p = m_context->project;
    QList<PaymentRecord> list;
    try {
        list = payments(m_context->conn, contractPlan(), contractPlan() ? p.contractNumber : p.number);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    QStringList amounts;
    paymentListGrid->setRows(int(list.size()) + 1);
    for (int i = 0; i < list.size(); ++i) {
        const QString cells[] = {QString::number(i + 1), gridedit::dateText(list[i].date), list[i].amountText,
                                 list[i].voucher, list[i].confirmation};
        paymentListGrid->setRowTexts(i + 1, cells, 5);
        amounts << list[i].amountText;
    }
    // Summed digit by digit, shown with two decimals at least.
    paidLabel->setText(QStringLiteral("合计支付：") + widgets::exactAmountText(widgets::amountSum(amounts)));
    paymentList->setGeometry(width() / 6, height() / 6, width() * 2 / 3, height() * 2 / 3);
    Keys::showPanel(paymentList, closeListButton);
}

void PaymentPage::showProject(const CommandContext& context)
{
    m_context = &context;
    paymentList->hide();
    entryBoxes[1]->clear();
    invoiceBox->clear();
    load();
}

void PaymentPage::commandChosen(const CommandContext& context)
{
    m_context = &context;
    load();
}

void PaymentPage::load()
{
    m_amountTyped = false;
    loadLines();
    const ProjectRecord& p = m_context->project;
    m_filed = Clock::today();
    const QString texts[] = {p.account, entryBoxes[1]->text(), (p.dept + ' ' + p.deptName).trimmed(),
                             m_context->user.userName, invoiceBox->text(), p.builder, p.bank, p.bankAccount,
                             gridedit::dateText(m_filed)};
    for (int i = 0; i < 9; ++i)
        entryBoxes[i]->setText(texts[i]);
}

void PaymentPage::loadLines()
{
    const ProjectRecord& p = m_context->project;
    const bool contractPlan = this->contractPlan();
    m_lines->kit()->cancel();
    QList<Line> lines;
    qint64 due = 0;
    try {
        for (const PaymentLine& pl : paymentLines(m_context->conn, contractPlan, contractPlan ? p.contractNumber : p.number)) {
            Line l{pl.id, pl, Mark::None, 0};
            // Due: something is left on it and its day has come (an overpaid line is not).
            if (pl.balanceCents() > 0 && pl.date.isValid() && pl.date <= Clock::today()) {
                l.mark = Mark::Due;
                l.thisCents = pl.balanceCents();
                due += l.thisCents;
            }
            lines << l;
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    m_lines->setLines(lines);
    if (!m_amountTyped)
        amountBox->setText(due > 0 ? vb::centsText(due) : QString());
}

void PaymentPage::cellClicked()
{
    const int row = paymentGrid->Row(), col = paymentGrid->Col();
    m_lines->kit()->cancel();
    const Line* l = m_lines->lineAt(row);
    // Fully paid (or overpaid) lines take no payment.
    if (!l || l->plan.balanceCents() <= 0)
        return;
    Line changed = *l;
    if (col == colMark) {
        if (l->mark == Mark::Ticked) {
            changed.mark = Mark::None;
            changed.thisCents = 0;
        } else {
            changed.mark = Mark::Ticked;
            changed.thisCents = l->plan.balanceCents();
        }
        m_lines->update(row, changed);
        if (changed.mark == Mark::Ticked)
            m_lines->kit()->edit(row, colThis);
    } else if (col == colThis && l->mark == Mark::Ticked) {
        m_lines->kit()->edit(row, colThis);
    }
    sumChosen();
}

// A line's amount is taken as its cell is left, by Enter, Tab or a click elsewhere: the cell
// shows it as money and the total follows. A refused amount is told then; the line keeps the
// amount it had, and so do its cell and the total.
void PaymentPage::amountLeft(int row, const QString& typed)
{
    const Line* l = m_lines->lineAt(row);
    if (!l)
        return;
    QString refused = m_lines->check(row);
    const qint64 cents = refused.isEmpty() ? m_lines->edited(row).thisCents : 0;
    if (refused.isEmpty() && cents <= 0)
        refused = QStringLiteral("请输入金额（必须大于0）");
    else if (refused.isEmpty() && cents > l->plan.balanceCents())
        refused = QStringLiteral("输入金额不能大于") + vb::centsText(l->plan.balanceCents());
    Line changed = *l;
    if (refused.isEmpty())
        changed.thisCents = cents;
    m_lines->update(row, changed);
    sumChosen();
    m_refused.reset();
    if (!refused.isEmpty()) {
        m_refused = typed;
        MsgBox(refused);
    }
}

QStringList PaymentPage::payeeTexts() const
{
    return {entryBoxes[5]->text(), entryBoxes[6]->text(), entryBoxes[7]->text()};
}

void PaymentPage::setPayeeTexts(const QStringList& texts)
{
    for (int i = 0; i < 3; ++i)
        entryBoxes[5 + i]->setText(texts.value(i));
}

void PaymentPage::sumChosen()
{
    if (m_amountTyped)
        return;
    qint64 sum = 0;
    for (const Line& l : m_lines->lines())
        if (l.mark != Mark::None)
            sum += l.thisCents;
    amountBox->setText(vb::centsText(sum));
}

// 分摊: the amount goes over the lines in plan order, each taking what is left on it; lines
// chosen before are chosen anew.
void PaymentPage::spread()
{
    m_lines->kit()->cancel();
    const std::optional<qint64> typed = typedAmount(amountBox);
    if (!typed)
        return;
    qint64 rest = *typed;
    if (rest <= 0) {
        MsgBox(QStringLiteral("请输入付款金额"));
        return;
    }
    const qint64 asked = rest;
    for (int row = 1; row <= m_lines->lines().size(); ++row) {
        Line l = *m_lines->lineAt(row);
        l.mark = Mark::None;
        l.thisCents = 0;
        if (rest > 0 && l.plan.balanceCents() > 0) {
            l.mark = Mark::Ticked;
            l.thisCents = std::min(rest, l.plan.balanceCents());
            rest -= l.thisCents;
        }
        m_lines->update(row, l);
    }
    // Beyond every balance, the box shows what was spread, and follows the lines from then on.
    if (rest > 0) {
        amountBox->setText(vb::centsText(asked - rest));
        m_amountTyped = false;
    }
}

void PaymentPage::pay()
{
    if (!m_context)
        return;
    m_lines->kit()->cancel();
    // Whatever was typed, a plan paid in full (or none at all) takes no payment.
    if (std::none_of(m_lines->lines().begin(), m_lines->lines().end(), [](const Line& l) { return l.plan.balanceCents() > 0; })) {
        MsgBox(QStringLiteral("这个工程的付款计划中已没有尚未支付的金额，本次付款没有记录。"));
        return;
    }
    Payment payment;
    const ProjectRecord& p = m_context->project;
    payment.contractPlan = contractPlan();
    payment.key = payment.contractPlan ? p.contractNumber : p.number;
    payment.accountCode = p.accountCode();
    payment.date = Clock::today();
    payment.claim = {entryBoxes[5]->text().trimmed(), entryBoxes[6]->text().trimmed(), entryBoxes[7]->text().trimmed(),
                     invoiceBox->text().trimmed(), m_filed};
    qint64 sum = 0;
    for (const Line& l : m_lines->lines())
        if (l.mark != Mark::None && l.thisCents > 0) {
            payment.parts << PaymentPart{l.id, l.thisCents, l.plan};
            sum += l.thisCents;
        }
    const std::optional<qint64> typed = typedAmount(amountBox);
    if (!typed)
        return;
    const qint64 amount = *typed;
    if (amount <= 0 || payment.parts.isEmpty()) {
        MsgBox(QStringLiteral("请确定本次付款的金额"));
        return;
    }
    const QString required[] = {QStringLiteral("对方单位不能为空!"), QStringLiteral("开户银行不能为空!"),
                                QStringLiteral("银行帐号不能为空!")};
    for (int i = 0; i < 3; ++i)
        if (entryBoxes[5 + i]->text().trimmed().isEmpty()) {
            Refuse(entryBoxes[5 + i], required[i], vbOKOnly | vbInformation);
            return;
        }
    // The payee's boxes lie outside any field table: a text longer than its column is refused here.
    for (QLineEdit* box : {entryBoxes[5], entryBoxes[6], entryBoxes[7], invoiceBox})
        if (const QString tooLong = tooLongMessage(boxFieldName(box), boxLimit(box), box->text().trimmed()); !tooLong.isEmpty()) {
            Refuse(box, tooLong);
            return;
        }
    if (invoiceBox->text().trimmed().isEmpty()) {
        Refuse(invoiceBox, QStringLiteral("你未输入发票编号，请核对\n\n必须输入发票编号"));
        return;
    }
    if (sum != amount) {
        MsgBox(QStringLiteral("本次付款合计金额为：") + vb::centsText(sum) + QStringLiteral("，请核对！"));
        return;
    }
    PaymentResult r;
    try {
        r = transactions::pay(m_context->conn, p, payment, m_context->user, Clock::now());
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    switch (r.outcome) {
    case PaymentOutcome::Paid: {
        // The next payment has an invoice and a reason of its own; the payee, bank and account
        // typed stay for it (the next payment of a project mostly goes to the same payee). The
        // lines are shown as paid before it is told, so that what another desk pays meanwhile is
        // a change this desk has not seen.
        const QStringList payee = payeeTexts();
        entryBoxes[1]->clear();
        invoiceBox->clear();
        load();
        setPayeeTexts(payee);
        MsgBox(QStringLiteral("付款已记录：") + vb::centsText(sum) + QStringLiteral("元"));
        return;
    }
    case PaymentOutcome::BeyondLine:
        MsgBox(QStringLiteral("付款超出计划：这条计划尚可支付") + vb::centsText(std::max<qint64>(r.leftCents, 0)) +
               QStringLiteral("元，本次付款没有记录。"));
        break;
    case PaymentOutcome::BeyondContract:
        MsgBox((payment.contractPlan ? QStringLiteral("付款超出合同金额：尚可支付") : QStringLiteral("付款超出工程预算：尚可支付")) +
               vb::centsText(std::max<qint64>(r.leftCents, 0)) + QStringLiteral("元，本次付款没有记录。"));
        break;
    case PaymentOutcome::AmountRefused:
        MsgBox(QStringLiteral("请输入金额（必须大于0）"));
        break;
    case PaymentOutcome::ChangedElsewhere:
        MsgBox(QStringLiteral("这个工程的付款计划刚被其他用户修改或支付过，已重新读入，请核对后再付款。"));
        break;
    case PaymentOutcome::LineGone:
    case PaymentOutcome::ProjectMoved:
        MsgBox(QStringLiteral("付款计划已在别处改变，本次付款没有记录。"));
        break;
    case PaymentOutcome::NoAccount:
        MsgBox(QStringLiteral("科目名称为空：请先在付款计划中确定支付对应科目，本次付款没有记录。"));
        break;
    case PaymentOutcome::AccountChanged: {
        // The project as stored now, with its account; everything typed for the payment stays:
        // reason, invoice, payee, bank and account, the lines chosen and the amount.
        const QString reason = entryBoxes[1]->text(), invoice = invoiceBox->text(), amount = amountBox->text();
        const QStringList payee = payeeTexts();
        const bool amountTyped = m_amountTyped;
        const QList<Line> chosen = m_lines->lines();
        MsgBox(QStringLiteral("这个工程的支付对应科目刚被其他用户保存过，已重新读入，请核对后再付款。"));
        m_context->reloadProject();
        entryBoxes[1]->setText(reason);
        invoiceBox->setText(invoice);
        setPayeeTexts(payee);
        // A line read again as it was keeps this desk's choice and amount.
        QList<Line> now = m_lines->lines();
        for (Line& l : now)
            for (const Line& c : chosen)
                if (c.id == l.id && c.plan == l.plan) {
                    l.mark = c.mark;
                    l.thisCents = c.thisCents;
                }
        m_lines->setLines(now);
        amountBox->setText(amount);
        m_amountTyped = amountTyped;
        return;
    }
    }
    // Refused: the lines as they stand now; the form keeps what was typed, to be corrected.
    loadLines();
}

}
