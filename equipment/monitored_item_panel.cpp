#include "equipment/monitored_item_panel.h"
#include "app/text_values.h"
#include "platform/vb.h"
#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

using namespace equipment;

namespace {
const QString kTable = QStringLiteral("设备监控项目");

QString shown(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
}

MonitoredItemPanel::MonitoredItemPanel(QWidget* parent) : PieceLinesPanel("设备、设施监控项目信息", parent)
{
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
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(textTypeOption);
    typeRow->addWidget(numberTypeOption);
    auto* form = new QFormLayout;
    form->addRow("监控项目", itemBox);
    form->addRow("标准值", standardBox);
    form->addRow("标准值类型", typeRow);
    form->addRow("说明", remarkBox);
    setUp(form, itemList, itemBox,
          {listMonitoredItems, findMonitoredItem, insertMonitoredItem, updateMonitoredItem, deleteMonitoredItem},
          OpensOn::First, "请选择要修改的监控项目", "这个监控项目");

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

    // What is typed as the standard value proposes the value type.
    connect(standardBox, &QLineEdit::textChanged, this, [this](const QString& t) {
        (vb::IsNumeric(t) ? numberTypeOption : textTypeOption)->setChecked(true);
    });
}

QString MonitoredItemPanel::lineText(const MonitoredItem& m) const { return m.name.toString(); }

QString MonitoredItemPanel::deleteQuestion(const MonitoredItem& m) const
{
    return "确认删除 " + shown(m.name) + " 监控项目？";
}

namespace {
// Whether a stored type shows as 数值; Null (a new item) shows as String.
bool showsNumeric(const QVariant& type) { return !type.isNull() && type.toString() != "String"; }
}

void MonitoredItemPanel::readMore(MonitoredItem& m) const
{
    // A stored item's type stays as it was read (a Null too) while the options show it as they
    // showed it and the standard value it follows was not typed over.
    const bool numeric = numberTypeOption->isChecked();
    if (m.id == 0 || numeric != showsNumeric(m.type) || !m_editor.fields().showsAsHeld(standardBox))
        m.type = numeric ? "Numeric" : "String";
}

void MonitoredItemPanel::showMore(const MonitoredItem& m)
{
    // The stored type wins over the proposal made by the standard value.
    (showsNumeric(m.type) ? numberTypeOption : textTypeOption)->setChecked(true);
}
