#include "maintenance/plan_window.h"
#include "platform/input_limits.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "app/money.h"
#include "maintenance/approval_store.h"
#include "maintenance/plan_grid.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "platform/whole_amount.h"
#include "widgets/box_look.h"
#include "widgets/equipment_picker.h"
#include "widgets/number_text.h"
#include "widgets/picker_panel.h"
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace maintenance;

REGISTER_MENU_WINDOW_HOURGLASS("保养计划管理", PlanWindow);


PlanWindow::PlanWindow()
{
    setObjectName("frm设备设施保养计划");
    setWindowTitle("设备、设施保养计划");
    auto* outer = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    planLabel = new QLabel("计划编号：", this);
    statusLabel = new QLabel("状态：", this);
    head->addWidget(planLabel, 1);
    head->addWidget(statusLabel);
    outer->addLayout(head);
    lineGrid = new FlexGrid(this);
    outer->addWidget(lineGrid, 1);

    auto* bottom = new QFrame(this);
    bottom->setFrameShape(QFrame::StyledPanel);
    auto* bottomRows = new QVBoxLayout(bottom);
    auto* bar = new QHBoxLayout;
    departmentBox = new QComboBox(bottom);
    yearlyOption = new QRadioButton("年度计划", bottom);
    monthlyOption = new QRadioButton("月度计划", bottom);
    yearlyOption->setChecked(true);
    yearBox = new QLineEdit(bottom);
    yearBox->setFixedWidth(60);
    dropControlChars(yearBox);   // a period to look up, read by its own rule, never stored as typed
    holdToWholeNumber(yearBox);
    // A paste keeps its digits, and no length cut: "20155" is refused whole rather than read as
    // 2015. What is part of a number (a point, a minus) stays for the query to refuse: left out,
    // it would join the digits around it into another year.
    connect(yearBox, &QLineEdit::textEdited, this, [this](const QString& text) {
        const auto kept = [](QString t) { return t.removeIf([](QChar ch) { return !meansPartOfAmount(ch); }); };
        const QString digits = kept(text);
        if (digits == text)
            return;
        const qsizetype cursor = kept(text.left(yearBox->cursorPosition())).size();
        yearBox->setText(digits);
        yearBox->setCursorPosition(int(cursor));
    });
    monthBox = new QComboBox(bottom);
    for (int m = 1; m <= 12; ++m)
        monthBox->addItem(QString("%1月").arg(m));
    queryButton = new QPushButton("查询", bottom);
    listButton = new QToolButton(bottom);
    listButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    listButton->setToolTip("保养计划列表");
    bar->addWidget(new QLabel("部门", bottom));
    bar->addWidget(departmentBox, 1);
    bar->addWidget(yearlyOption);
    bar->addWidget(monthlyOption);
    bar->addWidget(new QLabel("年度", bottom));
    bar->addWidget(yearBox);
    bar->addWidget(new QLabel("月份", bottom));
    bar->addWidget(monthBox);
    bar->addWidget(queryButton);
    bar->addWidget(listButton);
    bottomRows->addLayout(bar);

    auto* middle = new QHBoxLayout;
    entryFrame = new QGroupBox("年度计划编辑", bottom);
    auto* entry = new QVBoxLayout(entryFrame);
    auto* entryTop = new QHBoxLayout;
    equipmentBox = new QLineEdit(entryFrame);
    lookReadOnly(equipmentBox);
    equipmentButton = new QToolButton(entryFrame);
    equipmentButton->setText("…");
    entryMonthBox = new QComboBox(entryFrame);
    for (int m = 1; m <= 12; ++m)
        entryMonthBox->addItem(QString("%1月").arg(m));
    entryTop->addWidget(new QLabel("设备", entryFrame));
    entryTop->addWidget(equipmentBox, 1);
    entryTop->addWidget(equipmentButton);
    entryTop->addWidget(new QLabel("月份", entryFrame));
    entryTop->addWidget(entryMonthBox);
    entry->addLayout(entryTop);
    entry->addWidget(new QLabel("维保内容", entryFrame));
    contentBox = new QPlainTextEdit(entryFrame);
    contentBox->setFixedHeight(70);
    entry->addWidget(contentBox);
    auto* entryBottom = new QHBoxLayout;
    costBox = new QLineEdit(entryFrame);
    addButton = new QPushButton("添加", entryFrame);
    saveButton = new QPushButton("确定", entryFrame);
    deleteLineButton = new QPushButton("删除", entryFrame);
    entryBottom->addWidget(new QLabel("预算", entryFrame));
    entryBottom->addWidget(costBox);
    entryBottom->addWidget(new QLabel("元", entryFrame));
    entryBottom->addStretch(1);
    entryBottom->addWidget(addButton);
    entryBottom->addWidget(saveButton);
    entryBottom->addWidget(deleteLineButton);
    entry->addLayout(entryBottom);
    middle->addWidget(entryFrame, 2);
    auto* approvals = new QVBoxLayout;
    approvals->addWidget(new QLabel("审批情况", bottom));
    approvalGrid = new FlexGrid(bottom);
    approvalGrid->setFixedHeight(150);
    approvals->addWidget(approvalGrid);
    auto* buttons = new QHBoxLayout;
    submitButton = new QPushButton("提交审批", bottom);
    exitButton = new QPushButton("退出", bottom);
    buttons->addStretch(1);
    buttons->addWidget(submitButton);
    buttons->addWidget(exitButton);
    approvals->addLayout(buttons);
    middle->addLayout(approvals, 3);
    bottomRows->addLayout(middle);
    outer->addWidget(bottom);

    listPanel = new QFrame(this);
    listPanel->setFrameShape(QFrame::Box);
    listPanel->setAutoFillBackground(true);
    listPanel->resize(520, 330);
    auto* panel = new QVBoxLayout(listPanel);
    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel("保养计划列表", listPanel), 1);
    closeListButton = new QToolButton(listPanel);
    closeListButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    // A mark to click, as a window's own close box: Esc closes the list from the keys.
    closeListButton->setFocusPolicy(Qt::NoFocus);
    title->addWidget(closeListButton);
    panel->addLayout(title);
    planList = new FlexGrid(listPanel);
    planList->setCols(4);
    planList->setRows(1);
    planList->setFixedRows(1);
    planList->setFixedCols(0);
    const char* heads[4] = {"序", "计划编号", "预算", "审批"};
    const int widths[4] = {500, 2600, 1300, 1200};
    for (int c = 0; c < 4; ++c) {
        planList->setTextMatrix(0, c, heads[c]);
        planList->setColWidth(c, widths[c]);
        planList->setColAlignment(c, flexAlignCenterCenter);
    }
    planList->setColWidensToTexts(2, true);
    panel->addWidget(planList, 1);
    auto* panelButtons = new QHBoxLayout;
    newPlanButton = new QPushButton("新建计划", listPanel);
    deletePlanButton = new QPushButton("删除计划", listPanel);
    copyPlanButton = new QPushButton("复制计划", listPanel);
    panelButtons->addWidget(newPlanButton);
    panelButtons->addWidget(deletePlanButton);
    panelButtons->addWidget(copyPlanButton);
    panel->addLayout(panelButtons);
    listPanel->hide();

    equipmentPicker = new EquipmentPicker(gConn, this, QStringLiteral("设备选择"));

    m_editor.fields()
        .bind(contentBox, [](const Shown& s) { return s.line.content; },
              [](Shown& s, const QString& t) { s.line.content = t; },
              {.label = "维保内容", .table = "设备年度养护计划详细", .column = "内容", .trimmed = false})
        // The stored cost whole; an empty box keeps a line without a cost without one, and
        // reads as 0 for a line that had one.
        .bind(costBox, [](const Shown& s) { return costText(s.line); },
              [](Shown& s, const QString& t) {
                  if (!t.isEmpty() || !s.line.cost.isNull())
                      s.line.cost = double(Money::cents(t).value_or(0)) / 100;
                  s.line.storedCost.clear();   // a typed cost, not the one read
              },
              {.label = "预算", .money = true});
    m_editor.onChange([this] { updateActions(); });

    connect(departmentBox, &QComboBox::activated, this, [this] {
        clearPlan();
        equipmentPicker->load(dept());
        query();
    });
    connect(yearlyOption, &QRadioButton::toggled, this, [this] { kindChanged(); });
    connect(queryButton, &QPushButton::clicked, this, [this] { query(); });
    connect(listButton, &QToolButton::clicked, this, [this] {
        if (dept().isEmpty())
            return;
        if (listPanel->isVisible())
            hideList(true);
        else
            openList();
    });
    connect(closeListButton, &QToolButton::clicked, this, [this] { hideList(true); });
    // The list goes as the keys go to a control of the window beside it (a click on the query
    // bar, a refusal naming the year box): left open, it would take the next Tab from there, and
    // the Tabs that reach 查询 from the year box would reach its 新建计划 instead, which makes a
    // plan of the period typed unasked.
    connect(qApp, &QApplication::focusChanged, listPanel, [this](QWidget*, QWidget* now) {
        if (listPanel->isVisible() && now && isAncestorOf(now) && !listPanel->isAncestorOf(now))
            listPanel->hide();
    });
    const auto pickListed = [this] {
        if (planList->Row() < 1 || planList->Row() > m_plans.size())
            return false;
        pickPlan(planList->Row() - 1);
        return true;
    };
    connect(planList, &FlexGrid::Click, this, pickListed);
    connect(planList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateActions(); });
    // The list is put away on a pick: Enter takes the plan the arrow keys reached.
    pickOnEnter(planList, pickListed);
    connect(newPlanButton, &QPushButton::clicked, this, [this] { newPlan(); });
    connect(deletePlanButton, &QPushButton::clicked, this, [this] { deleteShownPlan(); });
    connect(copyPlanButton, &QPushButton::clicked, this, [this] { copyShownPlan(); });
    connect(submitButton, &QPushButton::clicked, this, [this] { submitShownPlan(); });
    connect(exitButton, &QPushButton::clicked, this, &Form::Unload);
    connect(lineGrid, &FlexGrid::Click, this, [this] { lineCellClicked(); });
    // The arrow keys show the line of the cell they reach as a click does (a yearly plan's
    // months are lines of their own).
    connect(lineGrid, &FlexGrid::KeyCellChange, this, [this] { lineCellClicked(); });
    connect(addButton, &QPushButton::clicked, this, [this] { toggleAdd(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveLine(); });
    connect(deleteLineButton, &QPushButton::clicked, this, [this] { deleteShownLine(); });
    opensByButtonAndKeys(equipmentBox, equipmentButton, [this] { equipmentPicker->openUnder(equipmentButton); });
    connect(equipmentPicker, &EquipmentPicker::picked, this, [this](const EquipmentPick& e) {
        // A pick is an edit: the line as read stays what the save compares with.
        m_editor.pick([&e](Shown& s) {
            s.line.equipment = e.code;
            s.line.equipmentName = e.name;
        });
        equipmentBox->setText(e.code + " " + e.name);
        // The keys go on to the line's next field.
        (entryMonthBox->isEnabled() ? static_cast<QWidget*>(entryMonthBox) : contentBox)->setFocus();
    });
}

void PlanWindow::Form_Load()
{
    const QDate today = Clock::today();
    try {
        for (const NamedCode& d : planDepartments(gConn, QDate(today.year(), 1, 1)))
            if (d.code == gDeptCode)
                departmentBox->addItem(d.code + " " + d.name);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    departmentBox->setCurrentIndex(-1);
    layOutApprovalGrid(approvalGrid, true);
    yearBox->setText(QString::number(today.year()));
    monthBox->setCurrentIndex(today.month() - 1);
    layOutYearly();
    updateActions();
}

QString PlanWindow::dept() const { return departmentBox->currentText().section(' ', 0, 0); }

bool PlanWindow::yearly() const { return yearlyOption->isChecked(); }

void PlanWindow::updateActions()
{
    const std::optional<Plan>& plan = m_editor.record().plan;
    const bool open = plan && plan->status() == PlanStatus::NotSubmitted;
    const Mode mode = m_editor.mode();
    monthBox->setEnabled(!yearly());
    listButton->setEnabled(!m_plans.isEmpty());
    entryFrame->setEnabled(open);
    entryFrame->setTitle(plan && !plan->yearly ? "月度计划编辑" : "年度计划编辑");
    // A monthly plan's lines always take its own month.
    entryMonthBox->setEnabled(open && plan->yearly && mode == Mode::Adding);
    addButton->setText(mode == Mode::Adding ? "取消" : "添加");
    deleteLineButton->setEnabled(open && mode == Mode::Editing && m_editor.record().line.id != 0);
    saveButton->setEnabled(open && (mode == Mode::Adding || m_editor.record().line.id != 0));
    submitButton->setEnabled(open);
    // The list's buttons act on the plan shown only while its row is the one marked.
    const bool marked = markedPlan().has_value();
    deletePlanButton->setEnabled(open && marked);
    copyPlanButton->setEnabled(plan && !open && marked);
    newPlanButton->setEnabled(!dept().isEmpty());
    planLabel->setText(plan ? "计划编号：" + plan->number + "        预算额：" + amountText(plan->budget) : "计划编号：");
    statusLabel->setText(!plan ? "状态：" : m_editor.record().created ? "状态：新建计划" : "状态：" + statusText(plan->status()));
}

std::optional<Plan> PlanWindow::markedPlan() const
{
    const std::optional<Plan>& shown = m_editor.record().plan;
    const QModelIndexList marked = planList->selectionModel()->selectedRows();
    const int index = marked.isEmpty() ? -1 : marked.first().row();
    if (!shown || index < 0 || index >= m_plans.size() || m_plans[index].number != shown->number)
        return std::nullopt;
    return shown;
}

void PlanWindow::markShownPlan()
{
    const std::optional<Plan>& shown = m_editor.record().plan;
    for (int i = 0; i < m_plans.size(); ++i)
        if (shown && m_plans[i].number == shown->number)
            planList->setRow(i + 1);
}

void PlanWindow::planGone(const QString& number)
{
    MsgBox("该计划已被删除", vbInformation);
    // The list as stored: the plan leaves it, and leaves the window if it showed it.
    m_plans.removeIf([&](const Plan& p) { return p.number == number; });
    fillPlanList();
    if (m_editor.record().plan && m_editor.record().plan->number == number)
        clearShownPlan();
    markShownPlan();
    updateActions();
}

void PlanWindow::kindChanged()
{
    // Only the line grid follows the kind, laid out for it without lines: the plan shown, its
    // approvals and the plan list stay, so that 复制计划 copies the plan into the other kind.
    m_lines.clear();
    if (yearly())
        layOutYearly();
    else
        layOutMonthly();
    // The line in the entry frame is no longer in the grid: 确定 and 删除 wait for one picked.
    if (m_editor.mode() == Mode::Editing && m_editor.record().line.id != 0) {
        Shown s = m_editor.record();
        s.line.id = 0;
        m_editor.setState(Mode::Editing, s);
    }
    m_editor.changed();
}

std::optional<PlanPeriod> PlanWindow::queriedPeriod(bool tell)
{
    const QString refusal = planYearRefusal(yearBox->text(), Clock::today().year());
    const std::optional<int> year = parsePlanYear(yearBox->text());
    if (!refusal.isEmpty() || !year) {
        if (tell) {
            Refuse(yearBox, refusal, vbInformation);
        }
        return std::nullopt;
    }
    return PlanPeriod{*year, yearly() ? 0 : monthBox->currentIndex() + 1};
}

void PlanWindow::query()
{
    if (dept().isEmpty())
        return;
    const std::optional<PlanPeriod> period = queriedPeriod(true);
    if (!period)
        return;
    try {
        m_plans = plansOf(gConn, dept(), *period);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    fillPlanList();
    // The plan of the period before goes: nothing of it is shown for the period queried.
    clearShownPlan();
    if (m_plans.size() == 1) {
        pickPlan(0);
    } else if (m_plans.size() > 1) {
        openList();
    } else {
        const QDate today = Clock::today();
        // A past period: a year before this one, or a month before this month.
        const bool past = period->year < today.year()
                          || (!period->yearly() && period->year == today.year() && period->month < today.month());
        if (past)
            MsgBox("未找到计划", vbOKOnly);
        else if (MsgBox("未找到计划，是否要新建计划？", vbYesNo) == vbYes)
            createPlanOf(*period);
    }
    m_editor.changed();
}

void PlanWindow::fillPlanList()
{
    planList->setRedraw(false);
    planList->setRows(1);
    for (int i = 0; i < m_plans.size(); ++i) {
        const Plan& p = m_plans[i];
        planList->AddItem(QString::number(i + 1) + "\t" + p.number + "\t" + amountText(p.budget) + "\t" + statusText(p.status()));
    }
    planList->setRedraw(true);
}

void PlanWindow::pickPlan(int index)
{
    try {
        // The plan as stored now, not as the list was read.
        const std::optional<Plan> p = planByNumber(gConn, m_plans[index].number);
        if (!p) {
            planGone(m_plans[index].number);
            return;
        }
        m_plans[index] = *p;
        planList->setTextMatrix(index + 1, 2, amountText(p->budget));
        planList->setTextMatrix(index + 1, 3, statusText(p->status()));
        planList->setRow(index + 1);
        showPlan(*p, false);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    hideList();
}

void PlanWindow::repickPlan(const QString& number)
{
    for (int i = 0; i < m_plans.size(); ++i)
        if (m_plans[i].number == number)
            pickPlan(i);
}

void PlanWindow::openList()
{
    listPanel->move((width() - listPanel->width()) / 2, (height() - listPanel->height()) / 3);
    Keys::showPanel(listPanel, closeListButton);
    planList->setFocus(Qt::OtherFocusReason);
}

void PlanWindow::hideList(bool toOpener)
{
    // A control that keeps the focus while hidden hands it on along the main window's focus
    // chain as soon as the window is next made active (a pick that reaches the window before it
    // is active): to a control of another window of the work area, which then comes to the front.
    // A pick shows the plan's lines, which take the focus; a list put away gives it back to what
    // opened it, or to the lines when that is gone.
    const auto inList = [this] {
        QWidget* f = window()->focusWidget();
        return f && (listPanel->isAncestorOf(f) || !f->isVisible());
    };
    if (!toOpener && inList())
        lineGrid->setFocus(Qt::OtherFocusReason);
    listPanel->hide();
    if (inList())
        lineGrid->setFocus(Qt::OtherFocusReason);
}

void PlanWindow::showPlan(const Plan& p, bool created)
{
    // The layout follows the plan, whichever kind the query bar shows.
    yearlyOption->blockSignals(true);
    (p.yearly ? yearlyOption : monthlyOption)->setChecked(true);
    yearlyOption->blockSignals(false);
    if (p.yearly)
        layOutYearly();
    else
        layOutMonthly();
    Shown s;
    s.plan = p;
    s.created = created;
    m_editor.show(p.status() == PlanStatus::NotSubmitted ? Mode::Adding : Mode::NoPlan, s);
    equipmentBox->clear();
    fillLines();
    fillApprovals();
    if (p.status() == PlanStatus::NotSubmitted)
        startAdding();
}

void PlanWindow::clearPlan()
{
    m_plans.clear();
    fillPlanList();
    clearShownPlan();
}

void PlanWindow::clearShownPlan()
{
    m_lines.clear();
    lineGrid->setRows(lineGrid->FixedRows());
    approvalGrid->setRows(1);
    equipmentBox->clear();
    m_editor.showNew(Mode::NoPlan);
}

void PlanWindow::newPlan()
{
    const std::optional<PlanPeriod> period = queriedPeriod(true);
    if (!period || dept().isEmpty())
        return;
    try {
        // The database, not the list as last read, says whether the period has a live plan.
        if (const std::optional<Plan> live = livePlanOf(gConn, dept(), *period)) {
            MsgBox(yearBox->text().trimmed() + "年度有" + statusText(live->status()) + "的计划，目前不能建新的计划", vbOKOnly);
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    createPlanOf(*period);
}

void PlanWindow::createPlanOf(const PlanPeriod& period)
{
    try {
        std::optional<Plan> made = createPlan(gConn, dept(), period);
        if (!made) {
            MsgBox(yearBox->text().trimmed() + "年度有未完成审批的计划，目前不能建新的计划", vbOKOnly);
            return;
        }
        if (!made->yearly && drawFromYearlyPlan(gConn, *made) > 0)
            made = planByNumber(gConn, made->number);
        m_plans = plansOf(gConn, dept(), period);
        fillPlanList();
        for (int i = 0; i < m_plans.size(); ++i)
            if (m_plans[i].number == made->number)
                planList->setRow(i + 1);
        showPlan(*made, true);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    hideList();
}

void PlanWindow::deleteShownPlan()
{
    const std::optional<Plan> plan = markedPlan();
    if (!plan)
        return;
    const bool yes = MsgBox("是否要删除" + plan->number + "?", vbYesNo) == vbYes;
    // After the question the keys are on the plans, never on the button that deletes.
    planList->setFocus(Qt::OtherFocusReason);
    if (!yes)
        return;
    try {
        switch (deletePlan(gConn, plan->number)) {
        case DeleteOutcome::Submitted:
            MsgBox("该计划已经提交了审批，不能删除", vbOKOnly);
            return;
        case DeleteOutcome::Ordered:
            MsgBox("该计划已有养护单，不能删除", vbOKOnly);
            return;
        case DeleteOutcome::Gone:
            planGone(plan->number);
            return;
        case DeleteOutcome::Deleted:
            break;
        }
        const QString number = plan->number;
        m_plans.removeIf([&](const Plan& p) { return p.number == number; });
        fillPlanList();
        clearShownPlan();
        MsgBox("删除完成", vbOKOnly);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void PlanWindow::copyShownPlan()
{
    const std::optional<Plan> plan = markedPlan();
    const std::optional<PlanPeriod> target = queriedPeriod(true);
    if (!plan || !target)
        return;
    try {
        if (!planByNumber(gConn, plan->number)) {
            planGone(plan->number);
            return;
        }
        if (!copyPlan(gConn, plan->number, *target))
            MsgBox(target->yearly() ? QString("%1年度计划已经存在，不能复制").arg(target->year)
                                    : QString("%1年%2份计划已经存在，不能复制").arg(target->year).arg(target->monthText()),
                   vbOKOnly);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void PlanWindow::submitShownPlan()
{
    const std::optional<Plan> plan = m_editor.record().plan;
    if (!plan)
        return;
    try {
        const SubmitOutcome outcome = submitPlan(gConn, *plan, m_lines, Clock::now());
        if (outcome == SubmitOutcome::NoPath) {
            MsgBox(departmentBox->currentText() + "的审批路径未设置，请先设置审批路径", vbOKOnly);
            return;
        }
        if (outcome == SubmitOutcome::ChangedElsewhere) {
            MsgBox("这个计划刚被其他用户修改过，没有提交。已重新读入，请核对后再提交。", vbInformation);
            repickPlan(plan->number);
            return;
        }
        // Shown as stored now: submitted here or by another workstation meanwhile.
        repickPlan(plan->number);
        MsgBox(outcome == SubmitOutcome::Submitted ? "提交成功" : "该计划已经提交了审批", vbOKOnly);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}
