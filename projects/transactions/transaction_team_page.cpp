/*
 * Lets a desk name the construction team of a confirmed project, choose between signing a contract
 * and going without, and enter the contract. showProject loads the project into the team box, the
 * contract form and the plan frame, and picks the editor's mode from what is stored. updateActions
 * then derives from that mode and m_planInFront what is visible and enabled. A save goes through
 * the store functions, which compare the data with what this desk read, and the outcome is told to
 * the user. A project must have been shown before anything can be saved, because the handlers work
 * on the context kept in m_context.
 */
#include "projects/transactions/transaction_team_page.h"
#include "app/db_errors.h"
#include "app/money.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/grid_edit.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "platform/vb.h"
#include "projects/project_frame.h"
#include "projects/transactions/transaction_plan.h"
#include "widgets/box_look.h"
#include "widgets/date_picker.h"
#include "widgets/department_picker.h"
#include "widgets/text_parts.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

REGISTER_TRANSACTION_COMMAND("施工队伍确定", transactions::order::kTeam, transactions::TeamPage);

namespace transactions {

namespace {
// Shown in the number box while the contract has no number. The box's setter ignores its text, so
// this placeholder can't get into a Contract and be stored as a number.
const QString kUnsaved = QStringLiteral("<保存时自动生成>");
const QString kContractTable = QStringLiteral("合同信息");
// Told both when the team is stored alone and when a new contract meets a changed team; each of
// them reloads the project afterwards, which is what the text promises.
const QString kTeamChanged = QStringLiteral("这个工程的施工单位刚被其他用户保存过，已重新读入，请核对后再修改。");

// The team box lies outside the contract's field table: each save checks its length itself.
bool teamFits(QLineEdit* box, const QString& team)
{
    // An empty message means the text fits. The text is passed beside the box because the callers
    // check different strings: confirmTeam the text as typed, saveContract the trimmed one, in
    // each case the string it then stores.
    const QString tooLong = fieldCheckMessage({{QStringLiteral("施工单位"), team, QStringLiteral("零星工程立项记录"), QStringLiteral("施工单位")}});
    if (tooLong.isEmpty())
        return true;
    Refuse(box, tooLong);
    return false;
}

QPushButton* smallButton(QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("…"), parent);
    b->setFixedWidth(28);
    return b;
}
}

TeamPage::TeamPage(QWidget* parent) : TransactionPage(parent)
{
    teamBox = new QLineEdit(this);
    teamButton = new QPushButton(QStringLiteral("确定"), this);
    withContract = new QRadioButton(QStringLiteral("签订施工合同"), this);
    withoutContract = new QRadioButton(QStringLiteral("不签订施工合同"), this);
    // The controls a desk types into are found by name.
    teamBox->setObjectName(QStringLiteral("teamBox"));
    // updateActions finds this group again through withContract->group(), so both buttons have to
    // stay in it.
    auto* ways = new QButtonGroup(this);
    ways->addButton(withContract);
    ways->addButton(withoutContract);

    contractFrame = new QGroupBox(QStringLiteral("施工合同"), this);
    typeBox = new QComboBox(contractFrame);
    numberBox = new QLineEdit(contractFrame);
    nameBox = new QLineEdit(contractFrame);
    signedBox = new QLineEdit(contractFrame);
    signedButton = smallButton(contractFrame);
    effectiveBox = new QLineEdit(contractFrame);
    effectiveButton = smallButton(contractFrame);
    termsBox = new QPlainTextEdit(contractFrame);
    termsBox->setMaximumHeight(90);
    ownSignerBox = new QLineEdit(contractFrame);
    otherSignerBox = new QLineEdit(contractFrame);
    deptBox = new QLineEdit(contractFrame);
    deptButton = smallButton(contractFrame);
    // The number is the save's; the dates and the department come from their pickers.
    for (QLineEdit* box : {numberBox, signedBox, effectiveBox, deptBox})
        lookReadOnly(box);
    amountBox = new QLineEdit(contractFrame);
    newContractButton = new QPushButton(QStringLiteral("新合同信息"), contractFrame);
    saveContractButton = new QPushButton(QStringLiteral("保存信息"), contractFrame);
    planButton = new QPushButton(QStringLiteral("付款计划"), contractFrame);
    typeBox->setObjectName(QStringLiteral("contractType"));
    nameBox->setObjectName(QStringLiteral("contractName"));
    termsBox->setObjectName(QStringLiteral("contractTerms"));
    ownSignerBox->setObjectName(QStringLiteral("ownSigner"));
    otherSignerBox->setObjectName(QStringLiteral("otherSigner"));
    amountBox->setObjectName(QStringLiteral("contractAmount"));
    deptButton->setObjectName(QStringLiteral("contractDeptButton"));

    auto* g = new QGridLayout(contractFrame);
    auto withButton = [this](QLineEdit* box, QPushButton* b) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(box, 1);
        row->addWidget(b);
        return row;
    };
    g->addWidget(new QLabel(QStringLiteral("合同类别"), contractFrame), 0, 0);
    g->addWidget(typeBox, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("合同编号"), contractFrame), 0, 2);
    g->addWidget(numberBox, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("合同名称"), contractFrame), 1, 0);
    g->addWidget(nameBox, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("签订日期"), contractFrame), 2, 0);
    g->addLayout(withButton(signedBox, signedButton), 2, 1);
    g->addWidget(new QLabel(QStringLiteral("生效日期"), contractFrame), 2, 2);
    g->addLayout(withButton(effectiveBox, effectiveButton), 2, 3);
    // 合同附件: where a contract's files would be kept is not settled; the list and 删除 stay
    // disabled, 添加 is enabled once the contract is stored and does nothing yet.
    auto* files = new QHBoxLayout;
    auto* fileList = new QComboBox(contractFrame);
    files->addWidget(fileList, 1);
    addFileButton = new QPushButton(QStringLiteral("添加"), contractFrame);
    auto* removeFileButton = new QPushButton(QStringLiteral("删除"), contractFrame);
    files->addWidget(addFileButton);
    files->addWidget(removeFileButton);
    removeFileButton->setEnabled(false);
    fileList->setEnabled(false);
    // Grid rows are set by number, not by the order of the calls: the attachments take row 7,
    // below the terms in row 3, though they are added first.
    g->addWidget(new QLabel(QStringLiteral("合同附件"), contractFrame), 7, 0);
    g->addLayout(files, 7, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("主要条款"), contractFrame), 3, 0);
    g->addWidget(termsBox, 3, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("本方代表"), contractFrame), 4, 0);
    g->addWidget(ownSignerBox, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("对方代表"), contractFrame), 4, 2);
    g->addWidget(otherSignerBox, 4, 3);
    g->addWidget(new QLabel(QStringLiteral("合同事务处理部门"), contractFrame), 5, 0);
    g->addLayout(withButton(deptBox, deptButton), 5, 1);
    g->addWidget(new QLabel(QStringLiteral("合同金额"), contractFrame), 5, 2);
    g->addWidget(amountBox, 5, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {newContractButton, saveContractButton, planButton})
        buttons->addWidget(b);
    g->addLayout(buttons, 8, 0, 1, 4);

    plan = new PlanFrame(this);
    datePicker = new DatePicker(this);
    deptPicker = new DepartmentPicker(this);

    auto* teamRow = new QHBoxLayout;
    teamRow->addWidget(new QLabel(QStringLiteral("施工单位"), this));
    teamRow->addWidget(teamBox, 1);
    teamRow->addWidget(teamButton);
    teamRow->addSpacing(30);
    teamRow->addWidget(withContract);
    teamRow->addWidget(withoutContract);
    teamRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(teamRow);
    layout->addWidget(contractFrame, 1);
    // The contract form and the plan have the same stretch and updateActions shows only one of
    // them at a time, so the visible one gets the whole area below the team row.
    layout->addWidget(plan, 1);

    // Each bind ties a box to a field of Contract together with the checks that accept() makes
    // before a save. Two inputs are left out and need handling by hand: typeBox, whose choice goes
    // to insertContract as a ContractType, and teamBox, which saveContract copies into party.
    m_editor.fields()
        .bind(nameBox, &Contract::name, {.label = "合同名称", .table = kContractTable, .column = "合同名称", .required = "请输入合同名称"})
        .bind(
            signedBox, [](const Contract& k) { return gridedit::dateText(k.signedOn); },
            [](Contract& k, const QString& t) { k.signedOn = gridedit::parseDate(t); },
            {.label = "签订日期", .required = "请输入合同签订日期"})
        .bind(
            effectiveBox, [](const Contract& k) { return gridedit::dateText(k.effective); },
            [](Contract& k, const QString& t) { k.effective = gridedit::parseDate(t); },
            {.label = "生效日期", .required = "请输入合同生效日期"})
        .bind(termsBox, &Contract::terms, {.label = "主要条款", .table = kContractTable, .column = "主要条款", .trimmed = false})
        .bind(ownSignerBox, &Contract::ownSigner,
              {.label = "本方代表", .table = kContractTable, .column = "签约人", .required = "请输入本方代表姓名"})
        .bind(otherSignerBox, &Contract::otherSigner,
              {.label = "对方代表", .table = kContractTable, .column = "对方签约人", .required = "请输入对方代表姓名"})
        .bind(
            deptBox, [](const Contract& k) { return (k.dept + ' ' + k.deptName).trimmed(); },
            [](Contract& k, const QString& t) {
                // Undoes the join made by the getter above: "0301 Works" in the box becomes dept
                // "0301" and deptName "Works".
                k.dept = widgets::beforeBlank(t);
                k.deptName = widgets::afterBlank(t);
            },
            {.label = "合同事务处理部门", .required = "请输入合同事务处理部门"})
        .bind(amountBox, &Contract::amountCents, {.label = "合同金额", .required = "请输入合同金额"})
        .bind(
            numberBox, [](const Contract& k) { return k.number.isEmpty() ? kUnsaved : k.number; },
            [](Contract&, const QString&) {});
    // Handlers that change the mode through the editor, such as chooseWay, rely on this callback
    // to refresh the buttons and frames.
    m_editor.onChange([this] { updateActions(); });
    // The team is stored with the project and, for a contract, as its other party: both take 200.
    limitToColumn(teamBox, QStringLiteral("零星工程立项记录"), QStringLiteral("施工单位"), QStringLiteral("施工单位"));

    connect(teamButton, &QPushButton::clicked, this, &TeamPage::confirmTeam);
    // Connected to clicked rather than toggled: updateActions checks and unchecks these buttons
    // from code, which emits toggled but not clicked, so a refresh can't come back here as a
    // choice by the user.
    connect(withContract, &QRadioButton::clicked, this, [this] { chooseWay(true); });
    connect(withoutContract, &QRadioButton::clicked, this, [this] { chooseWay(false); });
    connect(newContractButton, &QPushButton::clicked, this, &TeamPage::clearContract);
    connect(saveContractButton, &QPushButton::clicked, this, &TeamPage::saveContract);
    connect(planButton, &QPushButton::clicked, this, [this] { showPlanFrame(true); });
    connect(plan->backButton, &QPushButton::clicked, this, [this] { showPlanFrame(false); });
    connect(signedButton, &QPushButton::clicked, this, [this] { datePicker->openUnder(signedButton, signedBox); });
    connect(effectiveButton, &QPushButton::clicked, this, [this] { datePicker->openUnder(effectiveButton, effectiveBox); });
    // The departments are read again at each click. When the read fails the error is reported and
    // the picker stays closed, so deptBox keeps its value.
    connect(deptButton, &QPushButton::clicked, this, [this] {
        try {
            deptPicker->load(gConn);
        } catch (const DbError& e) {
            reportDbError(e);
            return;
        }
        openDepartmentsBeside(deptPicker, deptButton, deptBox);
    });
    // The plan saved stays on display, read again with its lines' IDs: a contract's plan too,
    // which opening the project shows behind the contract form.
    connect(plan, &PlanFrame::saved, this, [this] {
        // Nothing to reload before the first project was shown.
        if (!m_context)
            return;
        m_context->reloadProject();
        // Showing a project with a stored contract puts the contract form in front, so the plan
        // must be brought back after the reload. The mode is asked only then, since the reload may
        // have changed it; the other ways show their plan without this.
        if (mode() == Mode::ContractSaved)
            showPlanFrame(true);
    });
    // Sets the state before any project is shown: with m_context still unset wayOpen is false, so
    // neither way can be chosen.
    updateActions();
}

// Reads the contract types once for the life of the page. An entry's index in typeBox equals its
// index in m_types, which showProject and saveContract depend on, so the box must not be sorted or
// given extra entries.
void TeamPage::loadTypes()
{
    if (m_typesRead)
        return;
    m_types = contractTypes(gConn);
    // Set only after the query came back: if contractTypes throws, the flag stays false and the
    // next project shown tries again.
    m_typesRead = true;
    typeBox->clear();
    for (const ContractType& t : m_types)
        typeBox->addItem(t.name);
    // QComboBox selects the first entry added to an empty box. Index -1 stands for "no type
    // chosen", which saveContract tests, so that choice is taken back.
    typeBox->setCurrentIndex(-1);
}

// Puts a project on display. An urgent project is settled first, whatever its contract state;
// otherwise the stored way decides the mode, the plan's key (the project number, the contract
// number or none) and which frame is in front. A database error is reported here and doesn't reach
// the caller.
void TeamPage::showProject(const CommandContext& context)
{
    // Only the address is kept, and later clicks read the project, connection and user through it,
    // so the context must outlive its display on this page.
    m_context = &context;
    const ProjectRecord& p = context.project;
    teamBox->setText(p.builder);
    datePicker->hide();
    deptPicker->hide();
    try {
        loadTypes();
        if (p.isUrgent()) {
            // The plan of an urgent project is kept under the project number. The flag before the
            // user is true here only when a way is already stored.
            plan->showPlan(context.conn, p, PlanFrame::Way::Urgent, p.number, p.contract != ContractWay::Undecided, context.user);
            m_editor.showNew(Mode::Urgent);
            m_planInFront = true;
            updateActions();
            // Leaves m_projectId as it was. That does no harm to the test for the same project
            // below, since it also asks for a mode that Urgent doesn't match.
            return;
        }
        switch (p.contract) {
        case ContractWay::Undecided:
            // The same project read again (after the team was stored alone, or opened again): the
            // way chosen but not stored stays, with what was typed.
            if (p.id == m_projectId && (mode() == Mode::ContractNew || mode() == Mode::WithoutContract))
                break;
            // The plan frame holds the payment account a new contract is saved with.
            plan->showPlan(context.conn, p, PlanFrame::Way::Contract, QString(), false, context.user);
            // clearContract fills the form under whatever mode the last project left, so Undecided
            // has to be set after it.
            clearContract();
            m_editor.setMode(Mode::Undecided);
            m_planInFront = false;
            break;
        case ContractWay::WithoutContract:
            // The stored plan is shown whether or not the team is named yet.
            plan->showPlan(context.conn, p, PlanFrame::Way::WithoutContract, p.number, true, context.user);
            m_editor.showNew(Mode::WithoutContract);
            m_planInFront = true;
            break;
        case ContractWay::WithContract:
            // An empty contract number is not looked up. It ends in the else branch like a number
            // the register doesn't have, but only the latter is told to the user.
            if (std::optional<Contract> k = p.contractNumber.isEmpty() ? std::nullopt : contract(context.conn, p.contractNumber)) {
                typeBox->setCurrentIndex(-1);
                for (int i = 0; i < m_types.size(); ++i)
                    if (m_types[i].code == k->typeCode)
                        typeBox->setCurrentIndex(i);
                m_editor.show(Mode::ContractSaved, *k);
                plan->showPlan(context.conn, p, PlanFrame::Way::Contract, k->number, true, context.user);
            } else {
                plan->showPlan(context.conn, p, PlanFrame::Way::Contract, QString(), false, context.user);
                if (!p.contractNumber.isEmpty())
                    MsgBox(QStringLiteral("合同") + p.contractNumber + QStringLiteral("在合同登记中已不存在。"));
                clearContract();
                m_editor.setMode(Mode::ContractNew);
            }
            m_planInFront = false;
            break;
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    // Set after the switch, because the Undecided case compares p.id with the project shown
    // before.
    m_projectId = p.id;
    updateActions();
}

// The one test for whether the user may still choose a way, used both to enable the radio buttons
// and to guard chooseWay. It is false before a project is shown, for urgent projects and once a
// way is stored.
bool TeamPage::wayOpen() const
{
    return m_context && m_context->project.contract == ContractWay::Undecided && !m_context->project.isUrgent();
}

// Derives the state of the controls afresh from the mode, m_planInFront and the project, so it may
// be called at any time and any number of times. A new mode has to be placed in the conditions
// here.
void TeamPage::updateActions()
{
    const Mode mode = m_editor.mode();
    withContract->setEnabled(wayOpen());
    withoutContract->setEnabled(wayOpen());
    // Neither way is shown chosen while nothing is decided: an exclusive group keeps its choice.
    QButtonGroup* ways = withContract->group();
    // Qt doesn't let the checked button of an exclusive group be unchecked, so exclusiveness is
    // lifted while both are set and restored for the user's clicks.
    ways->setExclusive(false);
    withContract->setChecked(mode == Mode::ContractNew || mode == Mode::ContractSaved);
    withoutContract->setChecked(mode == Mode::WithoutContract || mode == Mode::Urgent);
    ways->setExclusive(true);
    // Undecided counts as the contract way so that the form is already visible, though disabled,
    // before a choice is made.
    const bool contractWay = mode == Mode::Undecided || mode == Mode::ContractNew || mode == Mode::ContractSaved;
    const bool planShown = m_planInFront || mode == Mode::WithoutContract || mode == Mode::Urgent;
    contractFrame->setVisible(contractWay && !planShown);
    contractFrame->setEnabled(mode != Mode::Undecided);
    plan->setVisible(planShown);
    // The type and the department are open to choice only while the contract is new.
    typeBox->setEnabled(mode == Mode::ContractNew);
    deptButton->setVisible(mode == Mode::ContractNew);
    newContractButton->setEnabled(mode == Mode::ContractNew);
    saveContractButton->setEnabled(mode == Mode::ContractNew || mode == Mode::ContractSaved);
    // A contract's plan is stored under the contract number, which exists only after the first
    // save.
    planButton->setEnabled(mode == Mode::ContractSaved);
    addFileButton->setEnabled(mode == Mode::ContractSaved);
}

// The way chosen here is only shown, and may be changed, until a contract or the plan's first
// save stores it; the contract form keeps what was typed into it meanwhile.
void TeamPage::chooseWay(bool contract)
{
    const Mode chosen = contract ? Mode::ContractNew : Mode::WithoutContract;
    // Clicking the way already chosen does nothing; going on would load the plan frame again over
    // what was typed there.
    if (!m_context || !wayOpen() || mode() == chosen)
        return;
    try {
        // A contract not yet saved has no number, so its plan gets an empty key; without a
        // contract the project number is the key.
        plan->showPlan(m_context->conn, m_context->project,
                       contract ? PlanFrame::Way::Contract : PlanFrame::Way::WithoutContract,
                       contract ? QString() : m_context->project.number, false, m_context->user);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    // Set before setMode, whose change callback runs updateActions and reads this flag.
    m_planInFront = !contract;
    m_editor.setMode(chosen);
}

// Stores the team alone, leaving the way undecided. Success and a team changed elsewhere both end
// in a reload, so the box shows what is stored; after a database error there is no reload and the
// typed text stays.
void TeamPage::confirmTeam()
{
    if (teamBox->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请输入施工队伍名称"));
        return;
    }
    if (!m_context || !teamFits(teamBox, teamBox->text()))
        return;
    try {
        if (!saveTeam(m_context->conn, m_context->project, teamBox->text()))
            MsgBox(kTeamChanged);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    m_context->reloadProject();
}

// Fills the form with a fresh contract: today for both dates and the budget as its amount. It
// keeps the editor's current mode, so a caller that needs another one sets it afterwards.
void TeamPage::clearContract()
{
    Contract k;
    k.signedOn = Clock::today();
    k.effective = Clock::today();
    // A new contract is for the whole budget unless the user types less: its whole cents, never
    // above it.
    if (m_context && m_context->project.hasBudget())
        k.amountCents = m_context->project.budgetWholeCents();
    m_editor.showNew(m_editor.mode(), k);
    // The type box is not bound to the editor, so showNew doesn't reset it.
    typeBox->setCurrentIndex(-1);
    termsBox->clear();
    deptPicker->hide();
}

// Checks the input, then updates the stored contract in mode ContractSaved and inserts a new one
// otherwise. The checks run before any database call, and each stops at the first fault so the
// user is told one thing at a time.
void TeamPage::saveContract()
{
    if (!m_context)
        return;
    if (teamBox->text().trimmed().isEmpty()) {
        Refuse(teamBox, QStringLiteral("请输入施工单位名称"));
        return;
    }
    if (typeBox->currentIndex() < 0) {
        Refuse(typeBox, QStringLiteral("请选择合同类型"));
        return;
    }
    // The order matters: accept() runs only when the team fits, and edited() below is taken only
    // after accept() has passed the fields.
    if (!teamFits(teamBox, teamBox->text().trimmed()) || !m_editor.accept())
        return;
    Contract k = m_editor.edited();
    k.party = teamBox->text().trimmed();
    const ProjectRecord& p = m_context->project;
    // Compared in units finer than a cent, so a budget with further decimals is not rounded in the
    // contract's favour: with a budget of 100.005, 100.00 passes and 100.01 is refused. An amount
    // equal to the budget is allowed.
    if (centsUnits(k.amountCents.value_or(0)) > p.budgetUnits()) {
        MsgBox(QStringLiteral("合同金额不能大于预算金额"));
        return;
    }
    try {
        if (m_editor.mode() == Mode::ContractSaved) {
            Contract written;
            qint64 paid = 0;
            // record() is the contract as this desk last read or saved it, which the store
            // compares with the stored row; k is what the form holds now.
            const ContractOutcome outcome =
                updateContract(m_context->conn, m_editor.record(), k, m_context->user, Clock::now(), &written, &paid);
            if (outcome == ContractOutcome::AmountRefused) {
                MsgBox(Money::refusal(QStringLiteral("合同金额"), Money::Fault::BelowZero));
                return;
            }
            if (outcome == ContractOutcome::BelowPaid) {
                // The paid sum comes rounded up to whole cents, so the figure named is one the
                // store accepts: 100.005 paid is told as 100.01, where 100.00 would be refused
                // again.
                Refuse(amountBox, QStringLiteral("合同金额不能小于已付款金额：") + vb::centsText(paid));
                return;
            }
            if (outcome == ContractOutcome::ChangedElsewhere) {
                MsgBox(QStringLiteral("这份施工合同刚被其他用户保存过，已重新读入，请核对后再修改。"));
                // Replaces the form with the stored contract, so the next save is compared with
                // what the user now sees.
                m_context->reloadProject();
                return;
            }
            // Any other failure is told as a contract missing from the register; the form is left
            // as typed.
            if (outcome != ContractOutcome::Saved) {
                MsgBox(QStringLiteral("合同") + k.number + QStringLiteral("在合同登记中已不存在。"));
                return;
            }
            // The form shows, and the next save compares with, the contract as this save left it;
            // a change another desk makes while the message is read is one this desk has not seen.
            m_editor.show(Mode::ContractSaved, written);
            MsgBox(QStringLiteral("合同信息保存完成"));
            return;
        }
        // The index is known to be 0 or more from the check above. The account is read from the
        // plan frame even though it is hidden, so showPlan must have run for this project first.
        const NewContract made = insertContract(m_context->conn, p, k, m_types[typeBox->currentIndex()],
                                                plan->accountBox->text(), m_context->user, Clock::now());
        if (made.outcome == ContractOutcome::AmountRefused)
            MsgBox(Money::refusal(QStringLiteral("合同金额"), Money::Fault::BelowZero));
        else if (made.outcome == ContractOutcome::ProjectHasContract)
            MsgBox(made.number.isEmpty() ? QStringLiteral("这个项目已在别处签订了施工合同，本合同没有保存。")
                                         : QStringLiteral("这个项目已在别处签订了施工合同（") + made.number + QStringLiteral("），本合同没有保存。"));
        else if (made.outcome == ContractOutcome::ProjectWithoutContract)
            MsgBox(QStringLiteral("这个项目已在别处确定为不签合同，本合同没有保存。"));
        else if (made.outcome == ContractOutcome::ChangedElsewhere)
            MsgBox(kTeamChanged);
        else if (made.outcome == ContractOutcome::Saved) {
            // Shown as stored before it is told, as an update is.
            m_context->reloadProject();
            // The reload has already switched the page to ContractSaved with the number the store
            // assigned.
            MsgBox(QStringLiteral("合同信息保存完成"));
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Reached when the insert was refused. If the way is still open, showProject keeps the
    // contract as typed and resets only the team box to the stored builder; if another desk
    // settled the way, the page changes to that.
    m_context->reloadProject();
}

// Switches between the contract form and its plan without touching their contents. Without a
// contract and for urgent projects the flag has no effect, since updateActions shows the plan
// there anyway.
void TeamPage::showPlanFrame(bool shown)
{
    m_planInFront = shown;
    updateActions();
}

}
