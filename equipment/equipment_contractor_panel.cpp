#include "equipment/equipment_contractor_panel.h"
#include "app/db_errors.h"
#include "app/money.h"
#include "app/text_values.h"
#include "platform/grid_edit.h"
#include "platform/msgbox.h"
#include "widgets/date_picker.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace equipment;
using gridedit::parseDate;

namespace {
const QString kTable = QStringLiteral("设备保养单位");

QString contractorLine(const Contractor& k)
{
    return k.name + " [" + dateText(k.start) + " " + dateText(k.end) + "]";
}

// A stored date that is no real date shows empty; its text is what the box or line says on hover.
QString startTip(const Contractor& k) { return impossibleTimeTip(k.impossibleTimes, "开始日期", "开始日期"); }
QString endTip(const Contractor& k) { return impossibleTimeTip(k.impossibleTimes, "结束日期", "结束日期"); }
QString contractorTip(const Contractor& k)
{
    const QString start = startTip(k), end = endTip(k);
    return start.isEmpty() || end.isEmpty() ? start + end : start + "\n" + end;
}

QString shown(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A box bound to an optional text column: Null when left empty.
FieldBindings<Contractor>::Get showText(QVariant Contractor::*member)
{
    return [member](const Contractor& k) { return shown(k.*member); };
}
FieldBindings<Contractor>::Set readText(QVariant Contractor::*member)
{
    return [member](Contractor& k, const QString& t) { k.*member = textOrNull(t); };
}

qint64 itemId(const QListWidgetItem* item) { return item ? item->data(Qt::UserRole).toLongLong() : 0; }
}

EquipmentContractorPanel::EquipmentContractorPanel(DatePicker* datePicker, QWidget* parent)
    : QGroupBox("保养单位信息", parent)
{
    setAutoFillBackground(true);
    nameBox = new QLineEdit;
    startBox = new QLineEdit;
    endBox = new QLineEdit;
    contactBox = new QLineEdit;
    personBox = new QLineEdit;
    contractBox = new QLineEdit;
    costBox = new QLineEdit;
    remarkBox = new QLineEdit;
    contractorList = new QListWidget;
    addButton = new QPushButton("新增");
    deleteButton = new QPushButton("删除");
    saveButton = new QPushButton("确定");
    exitButton = new QPushButton("退出");
    auto pickButton = [this, datePicker](QLineEdit* box) {
        auto* b = new QPushButton("…");
        b->setFixedWidth(28);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [datePicker, b, box] { datePicker->openUnder(b, box); });
        return b;
    };
    startPickButton = pickButton(startBox);
    endPickButton = pickButton(endBox);

    auto* dates = new QHBoxLayout;
    dates->addWidget(startBox);
    dates->addWidget(startPickButton);
    dates->addWidget(new QLabel("至"));
    dates->addWidget(endBox);
    dates->addWidget(endPickButton);
    auto* form = new QFormLayout;
    form->addRow("单    位", nameBox);
    form->addRow("启止日期", dates);
    form->addRow("联系方式", contactBox);
    form->addRow("联系人", personBox);
    form->addRow("合同编号", contractBox);
    form->addRow("金额", costBox);
    form->addRow("备    注", remarkBox);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {addButton, deleteButton, saveButton, exitButton})
        buttons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(buttons);
    auto* panel = new QHBoxLayout(this);
    panel->addLayout(left, 3);
    panel->addWidget(contractorList, 2);
    hide();

    connect(contractorList, &QListWidget::itemClicked, this, [this] { showChosen(); });
    connect(addButton, &QPushButton::clicked, this, [this] { addOrCancel(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { remove(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(exitButton, &QPushButton::clicked, this, &QWidget::hide);
    bindFields();
}

void EquipmentContractorPanel::bindFields()
{
    auto rule = [](const char* column) {
        return FieldRule{.label = column, .table = kTable, .column = column, .trimmed = false};
    };
    FieldRule name = rule("保养单位");
    name.required = "请输入保养单位名称";
    FieldRule start = rule("开始日期");
    start.required = "请输入开始日期";
    FieldRule cost = rule("保养费用");
    cost.money = true;
    m_editor.fields()
        .bind(nameBox, &Contractor::name, name)
        .bind(
            startBox, [](const Contractor& k) { return dateText(k.start); },
            [](Contractor& k, const QString& t) { k.start = parseDate(t); }, start)
        .bind(
            endBox, [](const Contractor& k) { return dateText(k.end); },
            [](Contractor& k, const QString& t) { k.end = parseDate(t); }, rule("结束日期"))
        .bind(contactBox, showText(&Contractor::contact), readText(&Contractor::contact), rule("联系方法"))
        .bind(personBox, showText(&Contractor::person), readText(&Contractor::person), rule("联系人"))
        .bind(contractBox, showText(&Contractor::contract), readText(&Contractor::contract), rule("合同编号"))
        .bind(
            costBox, showText(&Contractor::cost),
            [](Contractor& k, const QString& t) {
                const std::optional<qint64> cents = Money::cents(t);
                k.cost = cents ? QVariant(double(*cents) / 100) : QVariant(QMetaType(QMetaType::Double));
            },
            cost)
        .bind(remarkBox, showText(&Contractor::remark), readText(&Contractor::remark), rule("备注"));
    m_editor.onChange([this] { updateActions(); });
    updateActions();
}

void EquipmentContractorPanel::updateActions()
{
    const Mode mode = m_editor.mode();
    addButton->setText(mode == Mode::Adding ? "取消" : "新增");
    deleteButton->setEnabled(mode == Mode::Editing);
    // The start and end boxes hover the stored text of a date that is no real date.
    startBox->setToolTip(startTip(m_editor.record()));
    endBox->setToolTip(endTip(m_editor.record()));
}

void EquipmentContractorPanel::load(const QString& equipmentCode)
{
    m_equipment = equipmentCode;
    contractorList->clear();
    try {
        for (const Contractor& k : listContractors(gConn, equipmentCode)) {
            auto* item = new QListWidgetItem(contractorLine(k), contractorList);
            item->setData(Qt::UserRole, k.id);
            item->setToolTip(contractorTip(k));
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    if (contractorList->count() == 0) {
        m_editor.showNew(Mode::Adding, Contractor{.equipment = equipmentCode});
        nameBox->setFocus();
        return;
    }
    contractorList->setCurrentRow(contractorList->count() - 1);
    showChosen();
}

void EquipmentContractorPanel::showChosen()
{
    QListWidgetItem* item = contractorList->currentItem();
    const qint64 id = item && item->isSelected() ? itemId(item) : 0;
    if (id == 0)
        return;
    std::optional<Contractor> k;
    try {
        k = findContractor(gConn, id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (k)
        showContractor(*k);
}

void EquipmentContractorPanel::showContractor(const Contractor& k)
{
    m_editor.show(Mode::Editing, k);
    if (QListWidgetItem* item = contractorList->currentItem(); item && itemId(item) == k.id) {
        item->setText(contractorLine(k));
        item->setToolTip(contractorTip(k));
    }
}

void EquipmentContractorPanel::addOrCancel()
{
    if (m_editor.mode() != Mode::Adding) {
        m_editor.showNew(Mode::Adding, Contractor{.equipment = m_equipment});
        nameBox->setFocus();
        return;
    }
    // 取消: back to the engagement chosen in the list, if any.
    showChosen();
}

void EquipmentContractorPanel::save()
{
    if (!m_editor.accept())
        return;
    if (!parseDate(m_editor.fields().text(startBox)).isValid()) {
        MsgBox("请输入合法开始日期");
        return;
    }
    const QString end = m_editor.fields().text(endBox);
    if (!end.isEmpty() && !parseDate(end).isValid()) {
        MsgBox("请输入合法终止日期");
        return;
    }
    // Right after a deletion nothing is shown: there is no row to change.
    if (m_editor.mode() == Mode::Idle) {
        MsgBox("请选择要修改的保养单位");
        return;
    }
    Contractor k = m_editor.edited();
    k.equipment = m_equipment;
    try {
        if (m_editor.mode() == Mode::Adding) {
            k.id = insertContractor(gConn, k);
            auto* item = new QListWidgetItem(contractorLine(k), contractorList);
            item->setData(Qt::UserRole, k.id);
            contractorList->setCurrentItem(item);
        } else {
            updateContractor(gConn, k);
        }
        // The row as stored is what the panel shows next.
        if (const auto stored = findContractor(gConn, k.id))
            showContractor(*stored);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void EquipmentContractorPanel::remove()
{
    const Contractor shownRow = m_editor.record();
    if (m_editor.mode() != Mode::Editing
        || MsgBox("确认删除 " + shownRow.name + " 维保单位？", vbYesNo) != vbYes)
        return;
    try {
        deleteContractor(gConn, shownRow.id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    for (int i = 0; i < contractorList->count(); ++i)
        if (itemId(contractorList->item(i)) == shownRow.id)
            delete contractorList->takeItem(i);
    contractorList->setCurrentItem(nullptr);
    m_editor.showNew(Mode::Idle, Contractor{.equipment = m_equipment});
}
