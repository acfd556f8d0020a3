/*
 * Binds the boxes of the contractor panel to the fields of a Contractor and gives PieceLinesPanel
 * what is special to contractors: the store functions, the line and hover texts, the delete
 * question and the date check. The constructor makes the boxes first, passes the form to setUp()
 * and then binds the boxes, so that text and record are converted by the getter and setter pairs
 * in bindFields(). A stored date that is no real date leaves its box empty, and its text moves to
 * the tooltips of the box and the list line.
 */
#include "equipment/equipment_contractor_panel.h"
#include "widgets/number_text.h"
#include "app/money.h"
#include "app/text_values.h"
#include "platform/grid_edit.h"
#include "platform/msgbox.h"
#include "widgets/date_picker.h"
#include "platform/vb.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace equipment;
using gridedit::parseDate;

namespace {
const QString kTable = QStringLiteral("设备保养单位");

// A stored date that is no real date shows empty; its text is what the box or line says on hover.
QString startTip(const Contractor& k) { return impossibleTimeTip(k.impossibleTimes, "开始日期", "开始日期"); }
QString endTip(const Contractor& k) { return impossibleTimeTip(k.impossibleTimes, "结束日期", "结束日期"); }

QString shown(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A box bound to an optional text column: Null when left empty.
FieldBindings<Contractor>::Get showText(QVariant Contractor::*member)
{
    // The pointer to member is captured by value, so the returned getter stays usable after this
    // function ends and one helper serves each optional text column.
    return [member](const Contractor& k) { return shown(k.*member); };
}
FieldBindings<Contractor>::Set readText(QVariant Contractor::*member)
{
    return [member](Contractor& k, const QString& t) { k.*member = textOrNull(t); };
}
}

EquipmentContractorPanel::EquipmentContractorPanel(DatePicker* datePicker, QWidget* parent)
    : PieceLinesPanel("保养单位信息", parent)
{
    nameBox = new QLineEdit;
    startBox = new QLineEdit;
    endBox = new QLineEdit;
    contactBox = new QLineEdit;
    personBox = new QLineEdit;
    contractBox = new QLineEdit;
    costBox = new QLineEdit;
    remarkBox = new QLineEdit;
    contractorList = new QListWidget;
    // As the card's own date boxes: the "…" is a Tab stop, F4 or Alt+Down in the box presses it.
    auto pickButton = [datePicker](QLineEdit* box) {
        auto* b = new QPushButton("…");
        b->setFixedWidth(28);
        // Both pointers are captured by value because the lambda runs long after this helper has
        // returned; the calendar opens under the button and works on the box it was made for.
        opensByButtonAndKeys(box, b, [datePicker, b, box] { datePicker->openUnder(b, box); });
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
    // The boxes and the list must exist by now, since setUp() takes their pointers. The store
    // functions go in as list, find, insert, update, delete.
    setUp(form, contractorList, nameBox,
          {listContractors, findContractor, insertContractor, updateContractor, deleteContractor}, OpensOn::Last,
          "请选择要修改的保养单位", "这个保养单位");
    bindFields();
}

void EquipmentContractorPanel::bindFields()
{
    // Messages name a field by its caption where that is not its column's name.
    auto rule = [](const char* column, const char* caption = nullptr) {
        // Without a caption the column name serves as the label: 合同编号 is named as it is, while
        // 保养费用 is called 金额, as on the form.
        return FieldRule{.label = caption ? caption : column, .table = kTable, .column = column, .trimmed = false};
    };
    FieldRule name = rule("保养单位", "单位");
    name.required = "请输入保养单位名称";
    FieldRule start = rule("开始日期");
    start.required = "请输入开始日期";
    FieldRule cost = rule("保养费用", "金额");
    cost.money = true;
    m_editor.fields()
        .bind(nameBox, &Contractor::name, name)
        .bind(
            startBox, [](const Contractor& k) { return dateText(k.start); },
            [](Contractor& k, const QString& t) { k.start = parseDate(t); }, start)
        .bind(
            endBox, [](const Contractor& k) { return dateText(k.end); },
            [](Contractor& k, const QString& t) { k.end = parseDate(t); }, rule("结束日期"))
        .bind(contactBox, showText(&Contractor::contact), readText(&Contractor::contact), rule("联系方法", "联系方式"))
        .bind(personBox, showText(&Contractor::person), readText(&Contractor::person), rule("联系人"))
        .bind(contractBox, showText(&Contractor::contract), readText(&Contractor::contract), rule("合同编号"))
        .bind(
            costBox, [](const Contractor& k) { return widgets::exactAmountText(k.cost); },
            [](Contractor& k, const QString& t) {
                // The amount goes through whole cents, so the record holds the text centsText()
                // makes of it and not the typing. Text that yields no cents becomes a Null of
                // string type.
                const std::optional<qint64> cents = Money::cents(t);
                k.cost = cents ? QVariant(vb::centsText(*cents)) : QVariant(QMetaType(QMetaType::QString));
            },
            cost)
        .bind(remarkBox, showText(&Contractor::remark), readText(&Contractor::remark), rule("备注"));
}

void EquipmentContractorPanel::updateActions()
{
    // Runs the shared update first, then sets both tooltips anew from the current record; an empty
    // tip clears the one left by the engagement shown before.
    PieceLinesPanel::updateActions();
    // The start and end boxes hover the stored text of a date that is no real date.
    startBox->setToolTip(startTip(m_editor.record()));
    endBox->setToolTip(endTip(m_editor.record()));
}

QString EquipmentContractorPanel::lineText(const Contractor& k) const
{
    return k.name + " [" + dateText(k.start) + " " + dateText(k.end) + "]";
}

QString EquipmentContractorPanel::lineTip(const Contractor& k) const
{
    const QString start = startTip(k), end = endTip(k);
    // With one tip or none, plain joining gives that tip or an empty text; the line break is added
    // only when both dates have something to say.
    return start.isEmpty() || end.isEmpty() ? start + end : start + "\n" + end;
}

QString EquipmentContractorPanel::deleteQuestion(const Contractor& k) const
{
    return "确认删除 " + k.name + " 维保单位？";
}

// The setters turn unreadable text into an invalid date, which the store would write as Null, so
// the typed text itself is tested here. The start must be a date; the end may be empty, but once
// filled it must be a date too.
bool EquipmentContractorPanel::checked() const
{
    if (!parseDate(m_editor.fields().text(startBox)).isValid()) {
        MsgBox("请输入合法开始日期");
        return false;
    }
    const QString end = m_editor.fields().text(endBox);
    if (!end.isEmpty() && !parseDate(end).isValid()) {
        MsgBox("请输入合法终止日期");
        return false;
    }
    return true;
}
