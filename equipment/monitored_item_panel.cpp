#include "equipment/monitored_item_panel.h"
#include "app/db_errors.h"
#include "app/text_values.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace equipment;

namespace {
const QString kTable = QStringLiteral("设备监控项目");

QString shown(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
qint64 itemId(const QListWidgetItem* item) { return item ? item->data(Qt::UserRole).toLongLong() : 0; }
}

MonitoredItemPanel::MonitoredItemPanel(QWidget* parent) : QGroupBox("设备、设施监控项目信息", parent)
{
    setAutoFillBackground(true);
    itemBox = new QLineEdit;
    standardBox = new QLineEdit;
    remarkBox = new QLineEdit;
    textTypeOption = new QRadioButton("字符(String) ");
    numberTypeOption = new QRadioButton("数字(Numeric)");
    auto* types = new QButtonGroup(this);
    types->addButton(textTypeOption);
    types->addButton(numberTypeOption);
    textTypeOption->setChecked(true);
    itemList = new QListWidget;
    addButton = new QPushButton("新增");
    deleteButton = new QPushButton("删除");
    saveButton = new QPushButton("确定");
    exitButton = new QPushButton("退出");
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(textTypeOption);
    typeRow->addWidget(numberTypeOption);
    auto* form = new QFormLayout;
    form->addRow("监控项目", itemBox);
    form->addRow("标准值", standardBox);
    form->addRow("标准值类型", typeRow);
    form->addRow("说明", remarkBox);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {addButton, deleteButton, saveButton, exitButton})
        buttons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(buttons);
    auto* panel = new QHBoxLayout(this);
    panel->addLayout(left, 3);
    panel->addWidget(itemList, 2);
    hide();

    auto rule = [](const char* column) {
        return FieldRule{.label = column, .table = kTable, .column = column, .trimmed = false};
    };
    FieldRule name = rule("监控项目");
    name.required = "请输入监控项目";
    m_editor.fields()
        .bind(
            itemBox, [](const MonitoredItem& m) { return shown(m.name); },
            [](MonitoredItem& m, const QString& t) { m.name = t; }, name)
        .bind(
            standardBox, [](const MonitoredItem& m) { return shown(m.standard); },
            [](MonitoredItem& m, const QString& t) { m.standard = textOrNull(t); }, rule("标准值"))
        .bind(
            remarkBox, [](const MonitoredItem& m) { return shown(m.remark); },
            [](MonitoredItem& m, const QString& t) { m.remark = textOrNull(t); }, rule("说明"));
    m_editor.onChange([this] { updateActions(); });
    updateActions();

    connect(itemList, &QListWidget::itemClicked, this, [this] { showChosen(); });
    // What is typed as the standard value proposes the value type.
    connect(standardBox, &QLineEdit::textChanged, this, [this](const QString& t) {
        (vb::IsNumeric(t) ? numberTypeOption : textTypeOption)->setChecked(true);
    });
    connect(addButton, &QPushButton::clicked, this, [this] { addOrCancel(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { remove(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(exitButton, &QPushButton::clicked, this, &QWidget::hide);
}

void MonitoredItemPanel::updateActions()
{
    const Mode mode = m_editor.mode();
    addButton->setText(mode == Mode::Adding ? "取消" : "新增");
    deleteButton->setEnabled(mode == Mode::Editing);
}

void MonitoredItemPanel::load(const QString& equipmentCode)
{
    m_equipment = equipmentCode;
    itemList->clear();
    try {
        for (const MonitoredItem& m : listMonitoredItems(gConn, equipmentCode)) {
            auto* item = new QListWidgetItem(m.name.toString(), itemList);
            item->setData(Qt::UserRole, m.id);
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    if (itemList->count() == 0) {
        showNew(Mode::Adding);
        itemBox->setFocus();
        return;
    }
    itemList->setCurrentRow(0);
    showChosen();
}

void MonitoredItemPanel::showChosen()
{
    QListWidgetItem* item = itemList->currentItem();
    const qint64 id = item && item->isSelected() ? itemId(item) : 0;
    if (id == 0)
        return;
    std::optional<MonitoredItem> m;
    try {
        m = findMonitoredItem(gConn, id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (m)
        showItem(*m);
}

void MonitoredItemPanel::showItem(const MonitoredItem& m)
{
    m_editor.show(Mode::Editing, m);
    // The stored type wins over the proposal made by the standard value; Null reads as String.
    const bool numeric = !m.type.isNull() && m.type.toString() != "String";
    (numeric ? numberTypeOption : textTypeOption)->setChecked(true);
}

void MonitoredItemPanel::showNew(Mode mode)
{
    m_editor.showNew(mode, MonitoredItem{.equipment = m_equipment});
    textTypeOption->setChecked(true);
}

void MonitoredItemPanel::addOrCancel()
{
    if (m_editor.mode() != Mode::Adding) {
        showNew(Mode::Adding);
        itemBox->setFocus();
        return;
    }
    // 取消: back to the item chosen in the list, if any.
    showChosen();
}

void MonitoredItemPanel::save()
{
    if (!m_editor.accept())
        return;
    // Right after a deletion nothing is shown: there is no row to change.
    if (m_editor.mode() == Mode::Idle) {
        MsgBox("请选择要修改的监控项目");
        return;
    }
    MonitoredItem m = m_editor.edited();
    m.equipment = m_equipment;
    m.type = textTypeOption->isChecked() ? "String" : "Numeric";
    try {
        if (m_editor.mode() == Mode::Adding) {
            m.id = insertMonitoredItem(gConn, m);
            auto* item = new QListWidgetItem(m.name.toString(), itemList);
            item->setData(Qt::UserRole, m.id);
            itemList->setCurrentItem(item);
        } else {
            updateMonitoredItem(gConn, m);
            for (int i = 0; i < itemList->count(); ++i)
                if (itemId(itemList->item(i)) == m.id)
                    itemList->item(i)->setText(m.name.toString());
        }
        if (const auto stored = findMonitoredItem(gConn, m.id))
            showItem(*stored);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void MonitoredItemPanel::remove()
{
    const MonitoredItem shownItem = m_editor.record();
    if (m_editor.mode() != Mode::Editing
        || MsgBox("确认删除 " + shown(shownItem.name) + " 监控项目？", vbYesNo) != vbYes)
        return;
    try {
        deleteMonitoredItem(gConn, shownItem.id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    for (int i = 0; i < itemList->count(); ++i)
        if (itemId(itemList->item(i)) == shownItem.id)
            delete itemList->takeItem(i);
    itemList->setCurrentItem(nullptr);
    showNew(Mode::Idle);
}
