#include "equipment/equipment_card.h"
#include "app/common.h"
#include "app/db_errors.h"
#include "app/text_values.h"
#include "equipment/equipment_store.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/grid_edit.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include <QCalendarWidget>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace equipment;
using gridedit::parseDate;
using gridedit::parseNumber;

namespace {
const QStringList kUnits = {"年", "季", "月", "周", "日"};
const QStringList kStates = {"正常", "故障", "修理中", "封存", "报废", "灭失"};

enum class Kind { Text, Number, Date };
struct BoxColumn {
    const char* column;
    Kind kind;
    const char* refusal;   // the message of a value that is not of its kind
};
// The columns the card writes from its boxes, in the order their checks run.
const BoxColumn kBoxColumns[] = {
    {"名称", Kind::Text, nullptr},
    {"型号", Kind::Text, nullptr},
    {"规格", Kind::Text, nullptr},
    {"品牌", Kind::Text, nullptr},
    {"保修截止日期", Kind::Date, "请输入合法保修截止日期"},
    {"启用日期", Kind::Date, "请输入合法启用日期"},
    {"设备价格", Kind::Number, "只能输入数字和小数点"},
    {"安放地点", Kind::Text, nullptr},
    {"使用年限", Kind::Number, "只能输入数字和小数点"},
    {"保养周期", Kind::Number, "只能输入数字和小数点"},
    {"主要技术指标", Kind::Text, nullptr},
    {"备注", Kind::Text, nullptr},
    {"内部编号", Kind::Text, nullptr},
    {"出厂编号", Kind::Text, nullptr},
    {"图纸座标", Kind::Text, nullptr},
    {"制造日期", Kind::Date, "请输入合法制造日期"},
    {"购买日期", Kind::Date, "请输入合法购买日期"},
    {"报废日期", Kind::Date, "请输入合法报废日期"},
    {"数量", Kind::Text, nullptr},
    {"安装费", Kind::Text, nullptr},
    {"使用情况", Kind::Text, nullptr},
    {"建设单位", Kind::Text, nullptr},
    {"安装单位", Kind::Text, nullptr},
    {"使用单位", Kind::Text, nullptr},
    {"设备供应商", Kind::Text, nullptr},
};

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

QString shown(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return dateText(v);
    return v.toString();
}
}

frm设备信息::frm设备信息()
{
    setObjectName("frm设备信息");
    setWindowTitle("设备信息");
    buildCard();
    buildContractorPanel();
    buildItemPanel();
}

void frm设备信息::buildCard()
{
    auto line = [] { return new QLineEdit; };
    Text1 = line();
    Text1->setReadOnly(true);   // category, chosen in the ledger
    Text2 = line();
    Text2->setReadOnly(true);   // parent piece, chosen in the ledger
    for (int i = 0; i <= 10; ++i)
        Text3.set(i, line());
    Text3_11 = new QPlainTextEdit;
    Text3_12 = new QPlainTextEdit;
    for (QPlainTextEdit* e : {Text3_11, Text3_12}) {
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        e->setMaximumHeight(60);
    }
    Text6 = line(); Text7 = line(); Text8 = line(); Text9 = line(); Text10 = line(); Text11 = line();
    Text12 = line(); Text13 = line(); Text14 = line(); Text15 = line(); Text16 = line(); Text17 = line();
    Text18 = line();
    for (int i : {5, 8, 9})
        installNumericKeyFilter(Text3(i));
    Combo1 = new QComboBox;
    Combo1->addItems(kUnits);
    Combo1->setCurrentIndex(-1);
    Combo2 = new QComboBox;
    Combo2->setEditable(true);
    Combo2->addItems(kStates);
    for (int i = 0; i <= 6; ++i) {
        auto* b = new QPushButton("…");
        b->setFixedWidth(28);
        b->setFocusPolicy(Qt::NoFocus);
        Command15.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { Command15_Click(i); });
    }
    auto dated = [this](QLineEdit* box, int button) {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(box);
        row->addWidget(Command15(button));
        return row;
    };

    auto* g = new QGridLayout;
    int r = 0;
    auto pair = [&](int row, int col, const char* label, QWidget* w) {
        g->addWidget(new QLabel(QString::fromUtf8(label)), row, col * 2);
        g->addWidget(w, row, col * 2 + 1);
    };
    auto pairLayout = [&](int row, int col, const char* label, QLayout* l) {
        g->addWidget(new QLabel(QString::fromUtf8(label)), row, col * 2);
        g->addLayout(l, row, col * 2 + 1);
    };
    pair(r, 0, "设备、设施类别", Text1);
    pair(r++, 1, "所属设备、设施", Text2);
    pair(r, 0, "编    号", Text3(0));
    pair(r, 1, "名    称", Text3(1));
    pair(r++, 2, "型    号", Text3(2));
    pair(r, 0, "规    格", Text3(3));
    pair(r, 1, "品    牌", Text3(4));
    pair(r++, 2, "价    格", Text3(5));
    g->addWidget(new QLabel("安放地点"), r, 0);
    g->addWidget(Text3(6), r++, 1, 1, 5);
    pairLayout(r, 0, "保修截止日期", dated(Text3(7), 3));
    pair(r, 1, "使用年限", Text3(8));
    auto* cycle = new QHBoxLayout;
    cycle->addWidget(Text3(9));
    cycle->addWidget(new QLabel("单位"));
    cycle->addWidget(Combo1);
    pairLayout(r++, 2, "保养周期", cycle);
    pair(r, 0, "状态", Combo2);
    pairLayout(r++, 1, "启用日期", dated(Text3(10), 4));
    g->addWidget(new QLabel("指标技术"), r, 0, Qt::AlignTop);
    g->addWidget(Text3_11, r++, 1, 1, 5);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    g->addWidget(rule, r++, 0, 1, 6);
    pair(r, 0, "内部编号", Text6);
    pair(r, 1, "出厂编号", Text7);
    pair(r++, 2, "图纸座标", Text8);
    pairLayout(r, 0, "制造日期", dated(Text9, 0));
    pairLayout(r, 1, "购买日期", dated(Text10, 1));
    pairLayout(r++, 2, "报废日期", dated(Text11, 2));
    pair(r, 0, "数    量", Text12);
    pair(r, 1, "安装费", Text13);
    pair(r++, 2, "使用情况", Text14);
    pair(r, 0, "建设单位", Text15);
    pair(r, 1, "安装单位", Text16);
    pair(r++, 2, "使用单位", Text17);
    pair(r++, 0, "设备供应商", Text18);
    g->addWidget(new QLabel("备    注"), r, 0, Qt::AlignTop);
    g->addWidget(Text3_12, r++, 1, 1, 5);

    Command1 = new QPushButton("确定");
    Command2 = new QPushButton("退出");
    Command5 = new QPushButton("保养单位");
    Command6 = new QPushButton("监控项目设置");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command5);
    buttons->addWidget(Command6);
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(g);
    outer->addStretch();
    outer->addLayout(buttons);

    MonthView1 = new QCalendarWidget(this);   // laid over the card next to the field it serves
    MonthView1->hide();
    MonthView1->setAutoFillBackground(true);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](QDate d) { MonthView1_DateClick(d); });
    connect(MonthView1, &QCalendarWidget::activated, this, [this](QDate d) { MonthView1_DateClick(d); });
}

void frm设备信息::buildContractorPanel()
{
    Picture1 = new QGroupBox("保养单位信息", this);
    Picture1->setAutoFillBackground(true);
    for (int i = 0; i <= 7; ++i)
        Text4.set(i, new QLineEdit);
    installNumericKeyFilter(Text4(6));
    List1 = new QListWidget;
    Command8 = new QPushButton("新增");
    Command7 = new QPushButton("删除");
    Command4 = new QPushButton("确定");
    Command3 = new QPushButton("退出");
    auto* dates = new QHBoxLayout;
    dates->addWidget(Text4(1));
    dates->addWidget(Command15(5));
    dates->addWidget(new QLabel("至"));
    dates->addWidget(Text4(2));
    dates->addWidget(Command15(6));
    auto* form = new QFormLayout;
    form->addRow("单    位", Text4(0));
    form->addRow("启止日期", dates);
    form->addRow("联系方式", Text4(3));
    form->addRow("联系人", Text4(4));
    form->addRow("合同编号", Text4(5));
    form->addRow("金额", Text4(6));
    form->addRow("备    注", Text4(7));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command8, Command7, Command4, Command3})
        buttons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(buttons);
    auto* panel = new QHBoxLayout(Picture1);
    panel->addLayout(left, 3);
    panel->addWidget(List1, 2);
    Picture1->hide();

    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command3, &QPushButton::clicked, Picture1, &QWidget::hide);
}

void frm设备信息::buildItemPanel()
{
    Picture2 = new QGroupBox("设备、设施监控项目信息", this);
    Picture2->setAutoFillBackground(true);
    for (int i = 0; i <= 2; ++i)
        Text5.set(i, new QLineEdit);
    Option1 = new QRadioButton("字符(String) ");
    Option2 = new QRadioButton("数字(Numeric)");
    List2 = new QListWidget;
    Command9 = new QPushButton("新增");
    Command10 = new QPushButton("删除");
    Command11 = new QPushButton("确定");
    Command12 = new QPushButton("退出");
    auto* types = new QHBoxLayout;
    types->addWidget(Option1);
    types->addWidget(Option2);
    auto* form = new QFormLayout;
    form->addRow("监控项目", Text5(0));
    form->addRow("标准值", Text5(1));
    form->addRow("标准值类型", types);
    form->addRow("说明", Text5(2));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command9, Command10, Command11, Command12})
        buttons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(buttons);
    auto* panel = new QHBoxLayout(Picture2);
    panel->addLayout(left, 3);
    panel->addWidget(List2, 2);
    Picture2->hide();

    connect(List2, &QListWidget::itemClicked, this, [this] { List2_Click(); });
    connect(Text5(1), &QLineEdit::textChanged, this, [this] { Text5_Change(1); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, Picture2, &QWidget::hide);
}

void frm设备信息::Form_Load()
{
    CenterForm(this);
    // Every box takes no more than its column holds.
    for (const QString& col : cardColumns())
        if (QWidget* box = fieldBox(col)) {
            if (auto* line = qobject_cast<QLineEdit*>(box))
                limitToColumn(line, "设备", col);
            else if (auto* area = qobject_cast<QPlainTextEdit*>(box))
                limitToColumn(area, "设备", col);
        }
    const char* contractorColumns[] = {"保养单位", "开始日期", "结束日期", "联系方法", "联系人", "合同编号", "保养费用", "备注"};
    for (int i = 0; i <= 7; ++i)
        limitToColumn(Text4(i), "设备保养单位", contractorColumns[i]);
    const char* itemColumns[] = {"监控项目", "标准值", "说明"};
    for (int i = 0; i <= 2; ++i)
        limitToColumn(Text5(i), "设备监控项目", itemColumns[i]);
    limitToColumn(Combo2->lineEdit(), "设备", "设备状态");
    Option1->setChecked(true);
}

void frm设备信息::openFor(const Request& request, Saved saved)
{
    m_card = {};
    m_card.request = request;
    m_saved = std::move(saved);
    Text1->setText(request.categoryText);
    Text2->setText(request.parentText);
    for (const auto& [i, box] : Text3)
        box->clear();
    Text3_11->clear();
    Text3_12->clear();
    Combo2->setCurrentIndex(0);
    Picture1->hide();
    Picture2->hide();
    MonthView1->hide();
    if (!request.code.isEmpty()) {
        m_card.code = request.code;
        ShouInformation();
    }
    updateActions();
}

void frm设备信息::updateActions()
{
    Text3(0)->setEnabled(isNew());
    Command1->setEnabled(m_card.found);
    // Contractors and monitored items belong to a saved piece.
    Command5->setEnabled(!isNew() && m_card.found);
    Command6->setEnabled(!isNew() && m_card.found);
    Command8->setText(m_contractorNew ? "取消" : "新增");
    Command7->setEnabled(!m_contractorNew && chosenId(List1) != 0);
    Command9->setText(m_itemNew ? "取消" : "新增");
    Command10->setEnabled(!m_itemNew && chosenId(List2) != 0);
}

QWidget* frm设备信息::fieldBox(const QString& column) const
{
    if (column == "主要技术指标")
        return Text3_11;
    if (column == "备注")
        return Text3_12;
    const QHash<QString, QLineEdit*> boxes = {
        {"编号", Text3(0)}, {"名称", Text3(1)}, {"型号", Text3(2)}, {"规格", Text3(3)}, {"品牌", Text3(4)},
        {"设备价格", Text3(5)}, {"安放地点", Text3(6)}, {"保修截止日期", Text3(7)}, {"使用年限", Text3(8)},
        {"保养周期", Text3(9)}, {"启用日期", Text3(10)}, {"内部编号", Text6}, {"出厂编号", Text7},
        {"图纸座标", Text8}, {"制造日期", Text9}, {"购买日期", Text10}, {"报废日期", Text11}, {"数量", Text12},
        {"安装费", Text13}, {"使用情况", Text14}, {"建设单位", Text15}, {"安装单位", Text16},
        {"使用单位", Text17}, {"设备供应商", Text18}};
    return boxes.value(column);
}

QString frm设备信息::boxText(const QString& column) const
{
    QWidget* box = fieldBox(column);
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    if (auto* area = qobject_cast<QPlainTextEdit*>(box))
        return area->toPlainText();
    return {};
}

void frm设备信息::setBoxText(const QString& column, const QString& text)
{
    QWidget* box = fieldBox(column);
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else if (auto* area = qobject_cast<QPlainTextEdit*>(box))
        area->setPlainText(text);
}

void frm设备信息::ShouInformation()
{
    RecordSet rs;
    try {
        rs = equipmentCard(gConn, m_card.code);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    if (rs.isEmpty()) {
        MsgBox("未知错误");
        m_card.found = false;
        return;
    }
    static const QStringList dates = {"保修截止日期", "启用日期", "报废日期", "制造日期", "购买日期"};
    for (const QString& col : cardColumns()) {
        setBoxText(col, dates.contains(col) ? dateText(rs.value(0, col)) : shown(rs.value(0, col)));
        // A stored date that is no real date shows empty, the stored text on hover.
        if (dates.contains(col))
            fieldBox(col)->setToolTip(storedTimeTip(col, rs.value(0, col)));
    }
    Combo1->setCurrentIndex(rs.isNull(0, "保养周期单位") ? -1 : kUnits.indexOf(rs.text(0, "保养周期单位")));
    const int state = rs.isNull(0, "设备状态") ? -1 : kStates.indexOf(rs.text(0, "设备状态"));
    Combo2->setCurrentIndex(state);
    if (state < 0)
        Combo2->setEditText(rs.text(0, "设备状态"));
}

void frm设备信息::Command1_Click()
{
    const QString code = Text3(0)->text();
    if (code.isEmpty()) {
        MsgBox("请输入设备、设施编号");
        return;
    }
    if (Text3(1)->text().isEmpty()) {
        MsgBox("请输入设备、设施名称");
        return;
    }
    Fields fields;
    for (const BoxColumn& b : kBoxColumns) {
        const QString text = boxText(b.column);
        QVariant value = textOrNull(text);
        if (!text.isEmpty() && b.kind == Kind::Date) {
            const QDate d = parseDate(text);
            if (!d.isValid()) {
                MsgBox(b.refusal);
                return;
            }
            value = QDateTime(d, QTime(0, 0));
        } else if (!text.isEmpty() && b.kind == Kind::Number) {
            double n = 0;
            if (!parseNumber(text, &n)) {
                MsgBox(b.refusal);
                return;
            }
            value = n;
        }
        fields.append({b.column, value});
    }
    // Only a unit or state picked from its list is stored.
    const int unit = Combo1->currentIndex();
    const int state = kStates.indexOf(Combo2->currentText());
    const QString name = Text3(1)->text();
    try {
        if (isNew()) {
            if (unit >= 0)
                fields.append({"保养周期单位", kUnits[unit]});
            if (state >= 0)
                fields.append({"设备状态", kStates[state]});
            fields.prepend({"所属设备编号", textOrNull(m_card.request.parentCode)});
            fields.prepend({"编号", code});
            fields.prepend({"类型", m_card.request.categoryCode});
            fields.prepend({"部门编号", m_card.request.department});
            const QString exists = code + " 编号已经存在，请输入新的编号";
            if (equipmentExists(gConn, code)) {
                MsgBox(exists);
                Text3(0)->setFocus();
                return;
            }
            try {
                insertEquipment(gConn, fields);
            } catch (const DbError& e) {
                if (!e.isUniqueViolation())
                    throw;
                MsgBox(exists);
                Text3(0)->setFocus();
                return;
            }
        } else {
            fields.append({"保养周期单位", unit >= 0 ? QVariant(kUnits[unit]) : textOrNull({})});
            fields.append({"设备状态", state >= 0 ? QVariant(kStates[state]) : textOrNull({})});
            if (updateEquipment(gConn, m_card.code, fields) == 0) {
                MsgBox("未知错误");
                return;
            }
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    const Saved saved = m_saved;
    Unload();
    if (saved)
        saved(code, name);
}

void frm设备信息::Command2_Click() { Unload(); }

QLineEdit* frm设备信息::dateField(int index) const
{
    switch (index) {
    case 0: return Text9;
    case 1: return Text10;
    case 2: return Text11;
    case 3: return Text3(7);
    case 4: return Text3(10);
    case 5: return Text4(1);
    case 6: return Text4(2);
    default: return nullptr;
    }
}

void frm设备信息::Command15_Click(int Index)
{
    QLineEdit* field = dateField(Index);
    const QDate d = parseDate(field->text());
    MonthView1->setSelectedDate(d.isValid() ? d : Clock::today());
    m_calendarTarget = Index;
    const QPoint below = Command15(Index)->mapTo(this, QPoint(0, Command15(Index)->height()));
    MonthView1->adjustSize();
    MonthView1->move(qMax(0, below.x() + Command15(Index)->width() - MonthView1->width()), below.y());
    MonthView1->setVisible(!MonthView1->isVisible());
    MonthView1->raise();
    if (MonthView1->isVisible())
        MonthView1->setFocus();
}

void frm设备信息::MonthView1_DateClick(const QDate& date)
{
    QLineEdit* field = dateField(m_calendarTarget);
    if (field)
        field->setText(date.toString("yyyy-MM-dd"));
    MonthView1->hide();
}

qint64 frm设备信息::chosenId(const QListWidget* list) const
{
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toLongLong() : 0;
}

// ---- contractors

void frm设备信息::Command5_Click()
{
    Picture2->hide();
    Picture1->setGeometry(4, Text1->mapTo(this, QPoint(0, Text1->height())).y() + 4, width() - 8, 300);
    Picture1->show();
    Picture1->raise();
    List1->clear();
    try {
        for (const Contractor& k : listContractors(gConn, m_card.code)) {
            auto* item = new QListWidgetItem(contractorLine(k), List1);
            item->setData(Qt::UserRole, k.id);
            item->setToolTip(contractorTip(k));
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    if (List1->count() == 0) {
        m_contractorNew = true;
        updateActions();
        Text4(0)->setFocus();
        return;
    }
    List1->setCurrentRow(List1->count() - 1);
    List1_Click();
}

void frm设备信息::List1_Click()
{
    const qint64 id = chosenId(List1);
    if (id == 0)
        return;
    std::optional<Contractor> k;
    try {
        k = findContractor(gConn, id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (!k)
        return;
    const QStringList texts = {k->name, dateText(k->start), dateText(k->end), shown(k->contact),
                               shown(k->person), shown(k->contract), shown(k->cost), shown(k->remark)};
    for (int i = 0; i < texts.size(); ++i)
        Text4(i)->setText(texts[i]);
    Text4(1)->setToolTip(startTip(*k));
    Text4(2)->setToolTip(endTip(*k));
    m_contractorNew = false;
    updateActions();
}

void frm设备信息::clearContractorBoxes()
{
    for (const auto& [i, box] : Text4) {
        box->clear();
        box->setToolTip(QString());
    }
}

void frm设备信息::Command8_Click()
{
    if (!m_contractorNew) {
        m_contractorNew = true;
        clearContractorBoxes();
        updateActions();
        Text4(0)->setFocus();
        return;
    }
    if (chosenId(List1) != 0)
        List1_Click();
}

void frm设备信息::Command4_Click()
{
    if (Text4(0)->text().isEmpty()) {
        MsgBox("请输入保养单位名称");
        return;
    }
    if (Text4(1)->text().isEmpty()) {
        MsgBox("请输入开始日期");
        return;
    }
    const QDate start = parseDate(Text4(1)->text());
    if (!start.isValid()) {
        MsgBox("请输入合法开始日期");
        return;
    }
    const QDate end = parseDate(Text4(2)->text());
    if (!Text4(2)->text().isEmpty() && !end.isValid()) {
        MsgBox("请输入合法终止日期");
        return;
    }
    double cost = 0;
    if (!Text4(6)->text().isEmpty() && !parseNumber(Text4(6)->text(), &cost)) {
        MsgBox("只能输入数字和小数点");
        return;
    }
    // Right after a deletion no line is chosen: there is no row to change.
    if (!m_contractorNew && chosenId(List1) == 0) {
        MsgBox("请选择要修改的保养单位");
        return;
    }
    Contractor k;
    k.id = chosenId(List1);
    k.equipment = m_card.code;
    k.name = Text4(0)->text();
    k.start = start;
    k.end = end;
    k.contact = textOrNull(Text4(3)->text());
    k.person = textOrNull(Text4(4)->text());
    k.contract = textOrNull(Text4(5)->text());
    k.cost = Text4(6)->text().isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(cost);
    k.remark = textOrNull(Text4(7)->text());
    try {
        if (m_contractorNew) {
            k.id = insertContractor(gConn, k);
            auto* item = new QListWidgetItem(contractorLine(k), List1);
            item->setData(Qt::UserRole, k.id);
            List1->setCurrentItem(item);
        } else {
            updateContractor(gConn, k);
            if (const auto stored = findContractor(gConn, k.id)) {
                List1->currentItem()->setText(contractorLine(*stored));
                List1->currentItem()->setToolTip(contractorTip(*stored));
                Text4(1)->setToolTip(startTip(*stored));
                Text4(2)->setToolTip(endTip(*stored));
            }
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    List1_Click();
}

void frm设备信息::Command7_Click()
{
    const qint64 id = chosenId(List1);
    if (id == 0)
        return;
    if (MsgBox("确认删除 " + Text4(0)->text() + " 维保单位？", vbYesNo) != vbYes)
        return;
    try {
        deleteContractor(gConn, id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    delete List1->currentItem();
    List1->setCurrentItem(nullptr);
    clearContractorBoxes();
    updateActions();
}

// ---- monitored items

void frm设备信息::Command6_Click()
{
    Picture1->hide();
    Picture2->setGeometry(4, Text2->mapTo(this, QPoint(0, Text2->height())).y() + 4, width() - 8, 240);
    Picture2->show();
    Picture2->raise();
    List2->clear();
    try {
        for (const MonitoredItem& m : listMonitoredItems(gConn, m_card.code)) {
            auto* item = new QListWidgetItem(m.name.toString(), List2);
            item->setData(Qt::UserRole, m.id);
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    if (List2->count() == 0) {
        m_itemNew = true;
        updateActions();
        Text5(0)->setFocus();
        return;
    }
    List2->setCurrentRow(0);
    List2_Click();
}

void frm设备信息::List2_Click()
{
    const qint64 id = chosenId(List2);
    if (id == 0)
        return;
    std::optional<MonitoredItem> m;
    try {
        m = findMonitoredItem(gConn, id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (!m)
        return;
    Text5(0)->setText(shown(m->name));
    Text5(1)->setText(shown(m->standard));
    Text5(2)->setText(shown(m->remark));
    // The stored type wins over the proposal made by the standard value.
    const bool numeric = !m->type.isNull() && m->type.toString() != "String";
    (numeric ? Option2 : Option1)->setChecked(true);
    m_itemNew = false;
    updateActions();
}

void frm设备信息::Text5_Change(int Index)
{
    if (Index != 1)
        return;
    (vb::IsNumeric(Text5(1)->text()) ? Option2 : Option1)->setChecked(true);
}

void frm设备信息::clearItemBoxes()
{
    for (const auto& [i, box] : Text5)
        box->clear();
}

void frm设备信息::Command9_Click()
{
    if (!m_itemNew) {
        m_itemNew = true;
        clearItemBoxes();
        Option1->setChecked(true);
        updateActions();
        Text5(0)->setFocus();
        return;
    }
    if (chosenId(List2) != 0)
        List2_Click();
}

void frm设备信息::Command11_Click()
{
    if (Text5(0)->text().isEmpty()) {
        MsgBox("请输入监控项目");
        return;
    }
    if (!m_itemNew && chosenId(List2) == 0) {
        MsgBox("请选择要修改的监控项目");
        return;
    }
    MonitoredItem m{chosenId(List2), m_card.code, Text5(0)->text(), textOrNull(Text5(1)->text()),
                    textOrNull(Text5(2)->text()), Option1->isChecked() ? "String" : "Numeric"};
    try {
        if (m_itemNew) {
            m.id = insertMonitoredItem(gConn, m);
            auto* item = new QListWidgetItem(m.name.toString(), List2);
            item->setData(Qt::UserRole, m.id);
            List2->setCurrentItem(item);
        } else {
            updateMonitoredItem(gConn, m);
            List2->currentItem()->setText(m.name.toString());
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    List2_Click();
}

void frm设备信息::Command10_Click()
{
    const qint64 id = chosenId(List2);
    if (id == 0)
        return;
    if (MsgBox("确认删除 " + Text5(0)->text() + " 监控项目？", vbYesNo) != vbYes)
        return;
    try {
        deleteMonitoredItem(gConn, id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    delete List2->currentItem();
    List2->setCurrentItem(nullptr);
    clearItemBoxes();
    updateActions();
}
