#include "repair/reception_window.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/listitems.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "repair/repair_order.h"
#include "repair/repair_push.h"
#include "repair/task_sheet.h"
#include "services/print_dialog.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <vector>


REGISTER_MENU_WINDOW("报修接待及派工", frm报修接待);

namespace {
constexpr int ContractorRole = Qt::UserRole + 20;
constexpr int UnitRole = Qt::UserRole + 21;

QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }
QVariant timeOrNull(const QDateTime& t) { return t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QDateTime)); }

// "yyyy/mm/dd hh:mm" of a stored date-time (text on SQLite, a date-time elsewhere).
QString listTime(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s.size() >= 16 && s[4] == '-' && s[7] == '-' && s[10] == ' ') {
            QString out = s.left(16);
            out[4] = '/';
            out[7] = '/';
            return out;
        }
    }
    const QDateTime t = toDateTime(v);
    return t.isValid() ? t.toString("yyyy/MM/dd HH:mm") : v.toString();
}

bool isTrue(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }

QString beforeBlank(const QString& s)
{
    const int i = s.indexOf(' ');
    return i < 0 ? s : s.left(i);
}
QString afterBlank(const QString& s)
{
    const int i = s.indexOf(' ');
    return i < 0 ? s : s.mid(i + 1);
}

QString joinParts(const RecordSet& rs, int r, const QStringList& cols)
{
    QString out;
    for (const QString& c : cols)
        out += rs.text(r, c);
    return out;
}

const QStringList kBuildingParts = {"地址1", "字1", "地址2", "字2", "地址3", "字3", "地址4", "字4"};

struct Header {
    const char* text;
    int blanks;
};
const Header kHeaders[28] = {
    {"序", 1}, {"状态", 0}, {"任务单编号", 0}, {"报修来源", 2}, {"报修人", 3}, {"地址", 26}, {"联系电话", 10},
    {"报修时间", 8}, {"报修内容", 45}, {"报修部位", 3}, {"预约时间", 8}, {"接待", 4}, {"派工时间", 8},
    {"完成", 0}, {"销单时间", 10}, {"回访时间", 10}, {"确认时间", 10}, {"派工人", 0}, {"维修人", 0},
    {"设备名称", 0}, {"维修单位", 0}, {"保修", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
};
}

// ---- window -----------------------------------------------------------------------

QPixmap frm报修接待::statePicture(int kind)
{
    QPixmap p(11, 10);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 0: g.setPen(QPen(Qt::black, 1)); g.setBrush(Qt::NoBrush); break;
    case 1: g.setPen(Qt::NoPen); g.setBrush(QColor(242, 143, 45)); break;
    case 2: g.setPen(Qt::NoPen); g.setBrush(QColor(0, 187, 0)); break;
    default: g.setPen(Qt::NoPen); g.setBrush(QColor(0, 162, 232)); break;
    }
    g.drawEllipse(QRectF(1, 0.5, 9, 9));
    g.end();
    return p;
}

frm报修接待::frm报修接待(QWidget* parent) : Form(parent)
{
    setObjectName("frm报修接待");
    setWindowTitle(QStringLiteral("报修接待及派工"));

    // List conditions.
    auto* conditions = new QHBoxLayout;
    auto* label19 = new QLabel(QStringLiteral("列表条件："), this);
    Label1.set(19, label19);
    conditions->addWidget(label19);
    const char* options[] = {"默认（当月报修服务单）", "指定日期范围", "报修来源", "按报修人查询"};
    for (int i = 0; i < 4; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(options[i]), this);
        Option1.set(i, o);
    }
    for (int i = 0; i < 2; ++i) {
        auto* d = new QDateEdit(this);
        d->setDisplayFormat("yyyy-MM-dd");
        d->setCalendarPopup(true);
        DTPicker1.set(i, d);
    }
    Combo1 = new QComboBox(this);
    Combo1->addItems({QStringLiteral("业户报修"), QStringLiteral("内部报修")});
    Combo1->setCurrentIndex(-1);
    Text2 = new QLineEdit(this);
    Text2->setMaximumWidth(110);
    Command2 = new QPushButton(QStringLiteral("确定"), this);
    conditions->addWidget(Option1(0));
    conditions->addWidget(Option1(1));
    conditions->addWidget(DTPicker1(0));
    conditions->addWidget(new QLabel(QStringLiteral("至"), this));
    conditions->addWidget(DTPicker1(1));
    conditions->addWidget(Option1(2));
    conditions->addWidget(Combo1);
    conditions->addWidget(Option1(3));
    conditions->addWidget(Text2);
    conditions->addWidget(Command2);
    conditions->addSpacing(16);
    auto* label12 = new QLabel(QStringLiteral("提示"), this);
    Label1.set(12, label12);
    conditions->addWidget(label12);
    const std::pair<int, const char*> legend[] = {{13, "未派单"}, {14, "已派单"}, {21, "已销单"}, {22, "已提交上级派工"}};
    for (int i = 0; i < 4; ++i) {
        auto* img = new QLabel(this);
        img->setPixmap(statePicture(i));
        Image1.set(i, img);
        auto* text = new QLabel(QString::fromUtf8(legend[i].second), this);
        Label1.set(legend[i].first, text);
        conditions->addWidget(img);
        conditions->addWidget(text);
    }
    conditions->addStretch(1);

    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setWordWrap(true);
    MSFlexGrid1->setCols(28);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setRows(1);
    for (int c = 0; c < 28; ++c) {
        const QString h = QString::fromUtf8(kHeaders[c].text);
        MSFlexGrid1->setTextMatrix(0, c, h);
        MSFlexGrid1->setFixedAlignment(c, flexAlignLeftCenter);
        MSFlexGrid1->setColWidth(c, MSFlexGrid1->textWidthTwips(h + QString(kHeaders[c].blanks, ' ')) + 120);
    }

    // Editor.
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    const char* labels[] = {"报修时间", "报修人", "地址", "联系电话", "报修内容", "预约时间", "任务单编号", "故障设备", "维保单位", "维修人员"};
    for (int i = 0; i < 10; ++i) {
        auto* t = new TextBox(i == 4, Frame1);
        Text1.set(i, t);
        connect(t, &TextBox::gotFocus, this, [this, i] { Text1_GotFocus(i); });
        auto* l = new QLabel(QString::fromUtf8(labels[i]), Frame1);
        static const int labelIndex[10] = {0, 1, 2, 10, 4, 5, 18, 7, 11, 20};
        Label1.set(labelIndex[i], l);
    }
    // A key belongs to the text it was picked with: typing over the text drops it.
    for (int i : {1, 2, 7})
        connect(Text1(i), &TextBox::edited, this, [this, i] { Text1(i)->Tag.clear(); });
    Text1(4)->setMinimumHeight(60);
    Text1(4)->setMaximumHeight(110);
    Text1(6)->setReadOnly(true);
    Text1(6)->setText(QStringLiteral("<保存时自动生成>"));
    Text1(9)->setReadOnly(true);
    Option2.set(0, new QRadioButton(QStringLiteral("业户报修"), Frame1));
    Option2.set(1, new QRadioButton(QStringLiteral("内部报修"), Frame1));
    Option3.set(0, new QRadioButton(QStringLiteral("自用部位"), Frame1));
    Option3.set(1, new QRadioButton(QStringLiteral("公共部位"), Frame1));
    Option3.set(2, new QRadioButton(QStringLiteral("其他部位"), Frame1));
    Text4 = new QLineEdit(Frame1);
    Text4->setReadOnly(true);
    Check1 = new QCheckBox(QStringLiteral("保修期内"), Frame1);
    Check2 = new QCheckBox(QStringLiteral("收取维修费用（有偿服务）"), Frame1);
    Check3 = new QCheckBox(QStringLiteral("由上级派工"), Frame1);
    Combo2 = new QComboBox(Frame1);
    Combo2->setEditable(true);
    Command1 = new QPushButton(QStringLiteral("▲"), Frame1);
    Command1->setToolTip(QStringLiteral("报修地址"));
    Command1->setFixedWidth(28);
    Command9 = new QPushButton(QStringLiteral("…"), Frame1);
    Command10 = new QPushButton(QStringLiteral("…"), Frame1);
    Command16 = new QPushButton(QStringLiteral("▲"), Frame1);
    Command16->setToolTip(QStringLiteral("报修设备"));
    Command17 = new QPushButton(QStringLiteral("▲"), Frame1);
    Command17->setEnabled(false);
    Command18 = new QPushButton(QStringLiteral("…"), Frame1);
    for (QPushButton* b : {Command9, Command10, Command16, Command17, Command18})
        b->setFixedWidth(28);
    auto* label3 = new QLabel(QStringLiteral("报修性质"), Frame1);
    Label1.set(3, label3);
    auto* label8 = new QLabel(QStringLiteral("报修部位"), Frame1);
    Label1.set(8, label8);
    auto* label9 = new QLabel(QStringLiteral("接待/派工人"), Frame1);
    Label1.set(9, label9);

    auto withButton = [this](QWidget* w, QPushButton* b) {
        auto* box = new QWidget(Frame1);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(w, 1);
        h->addWidget(b);
        return box;
    };
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    auto* sourceBox = new QHBoxLayout;
    sourceBox->addWidget(Option2(0));
    sourceBox->addWidget(Option2(1));
    sourceBox->addStretch(1);
    g->addWidget(label3, 0, 0);
    g->addLayout(sourceBox, 0, 1);
    g->addWidget(Label1(18), 0, 2);
    g->addWidget(Text1(6), 0, 3);
    g->addWidget(label9, 0, 4);
    g->addWidget(Combo2, 0, 5);
    g->addWidget(Label1(1), 1, 0);
    g->addWidget(Text1(1), 1, 1);
    g->addWidget(Label1(10), 1, 2);
    g->addWidget(Text1(3), 1, 3);
    g->addWidget(Label1(0), 1, 4);
    g->addWidget(withButton(Text1(0), Command9), 1, 5);
    g->addWidget(Label1(2), 2, 0);
    g->addWidget(withButton(Text1(2), Command1), 2, 1, 1, 3);
    g->addWidget(Label1(5), 2, 4);
    g->addWidget(withButton(Text1(5), Command10), 2, 5);
    auto* placeBox = new QHBoxLayout;
    placeBox->addWidget(Option3(0));
    placeBox->addWidget(Option3(1));
    placeBox->addWidget(Option3(2));
    placeBox->addWidget(Text4, 1);
    g->addWidget(label8, 3, 0);
    g->addLayout(placeBox, 3, 1, 1, 3);
    auto* checks = new QHBoxLayout;
    checks->addWidget(Check1);
    checks->addWidget(Check2);
    checks->addWidget(Check3);
    checks->addStretch(1);
    g->addLayout(checks, 3, 4, 1, 2);
    g->addWidget(Label1(4), 4, 0, Qt::AlignTop);
    g->addWidget(Text1(4), 4, 1, 1, 5);
    g->addWidget(Label1(7), 5, 0);
    g->addWidget(withButton(Text1(7), Command16), 5, 1);
    g->addWidget(Label1(11), 5, 2);
    g->addWidget(withButton(Text1(8), Command17), 5, 3);
    g->addWidget(Label1(20), 5, 4);
    g->addWidget(withButton(Text1(9), Command18), 5, 5);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 3);
    g->setColumnStretch(5, 2);

    Command3 = new QPushButton(QStringLiteral("新报修"), Frame1);
    Command4 = new QPushButton(QStringLiteral("确定"), Frame1);
    Command5 = new QPushButton(QStringLiteral("打印"), Frame1);
    Command12 = new QPushButton(QStringLiteral("派工/提交上级"), Frame1);
    Command13 = new QPushButton(QStringLiteral("作废报修单"), Frame1);
    Command11 = new QPushButton(QStringLiteral("打印空白任务单"), Frame1);
    Command6 = new QPushButton(QStringLiteral("退出"), Frame1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {Command3, Command4, Command5, Command12, Command13, Command11, Command6})
        buttons->addWidget(b);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addLayout(g);
    frameLayout->addLayout(buttons);

    StatusBar2 = new QStatusBar(this);
    StatusBar2->setSizeGripEnabled(false);
    for (int i = 1; i <= 7; ++i) {
        auto* p = new QLabel(this);
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        StatusPanel.set(i, p);
        StatusBar2->addWidget(p, i == 5 ? 1 : 0);
    }
    // The date and time panels follow the clock.
    auto* tick = new QTimer(this);
    connect(tick, &QTimer::timeout, this, [this] {
        StatusPanel(6)->setText(Clock::today().toString("yyyy-MM-dd"));
        StatusPanel(7)->setText(Clock::now().toString("HH:mm"));
    });
    tick->start(30000);
    StatusPanel(1)->setText(QStringLiteral("部门"));
    StatusPanel(3)->setText(QStringLiteral("岗位"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    outer->addLayout(conditions);
    outer->addWidget(MSFlexGrid1, 1);
    outer->addWidget(Frame1);
    outer->addWidget(StatusBar2);

    // Floating panels.
    auto makePanel = [this](const QString& name, const QString& heading, ControlArray<QLabel>& array, int labelIndex) {
        auto* f = new QFrame(this);
        f->setObjectName(name);
        f->setFrameShape(QFrame::Panel);
        f->setFrameShadow(QFrame::Raised);
        f->setAutoFillBackground(true);
        auto* l = new QLabel(heading, f);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        array.set(labelIndex, l);
        f->hide();
        return std::pair{f, l};
    };
    auto [p3, h3] = makePanel("Picture3", QStringLiteral("报修地址"), Label6, 0);
    Picture3 = p3;
    Combo3 = new QComboBox(Picture3);
    TreeView1 = new TreeView(Picture3);
    Command15 = new QPushButton(QStringLiteral("关闭"), Picture3);
    {
        auto* v = new QVBoxLayout(Picture3);
        v->addWidget(h3);
        v->addWidget(Combo3);
        v->addWidget(TreeView1, 1);
        v->addWidget(Command15, 0, Qt::AlignRight);
        Picture3->resize(380, 420);
    }
    // A device tree with 选择 and 取消 under it.
    auto makeTreePanel = [&](const char* name, const QString& heading, ControlArray<QLabel>& array, int labelIndex,
                             TreeView*& tree, QPushButton*& choose, QPushButton*& cancel, int height) {
        auto [f, h] = makePanel(name, heading, array, labelIndex);
        tree = new TreeView(f);
        choose = new QPushButton(QStringLiteral("选择"), f);
        cancel = new QPushButton(QStringLiteral("取消"), f);
        auto* v = new QVBoxLayout(f);
        v->addWidget(h);
        v->addWidget(tree, 1);
        auto* b = new QHBoxLayout;
        b->addStretch(1);
        b->addWidget(choose);
        b->addWidget(cancel);
        v->addLayout(b);
        f->resize(380, height);
        return f;
    };
    Picture5 = makeTreePanel("Picture5", QStringLiteral("报修设备"), Label6, 1, TreeView2, Command19, Command20, 400);
    Picture6 = makeTreePanel("Picture6", QStringLiteral("套内设备选择"), Label1, 36, TreeView3, Command21, Command22, 300);
    Picture4 = new DateTimePicker(this);
    Picture4->resize(Picture4->sizeHint());
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->resize(260, 180);
    List1->hide();

    // Handlers.
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    connect(Command18, &QPushButton::clicked, this, [this] { Command18_Click(); });
    connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    connect(Command21, &QPushButton::clicked, this, [this] { Command21_Click(); });
    connect(Command22, &QPushButton::clicked, this, [this] { Command22_Click(); });
    connect(Picture4, &DateTimePicker::accepted, this, [this](int t, const QString& v) { Command7_Click(t, v); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(Combo3, QOverload<int>::of(&QComboBox::activated), this, [this] { Combo3_Click(); });
    connect(TreeView1, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView1, &TreeView::Expand, this, [this](QTreeWidgetItem* n) {
        if (TreeView1->hasPlaceholder(n))
            loadRooms(n);
    });
    connect(TreeView2, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { TreeView2_NodeClick(n); });
    connect(TreeView3, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { TreeView3_NodeClick(n); });
    connect(Option2(0), &QRadioButton::clicked, this, [this] { Option2_Click(); });
    connect(Option2(1), &QRadioButton::clicked, this, [this] { Option2_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(Option3(i), &QRadioButton::clicked, this, [this, i] { Option3_Click(i); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });

    // Each set of options chooses on its own.
    for (ControlArray<QRadioButton>* set : {&Option1, &Option2, &Option3}) {
        auto* group = new QButtonGroup(this);
        for (auto& [i, o] : *set)
            group->addButton(o, i);
    }
    Option1(0)->setChecked(true);
    Option2(0)->setChecked(true);
    Option3(0)->setChecked(true);
    resize(1280, 780);
}

void frm报修接待::Form_Load()
{
    WaitCursor wait;
    StatusPanel(2)->setText(" " + gDeptName);
    StatusPanel(4)->setText(" " + gPostName);
    StatusPanel(6)->setText(Clock::today().toString("yyyy-MM-dd"));
    StatusPanel(7)->setText(Clock::now().toString("HH:mm"));
    const int cols = MSFlexGrid1->Cols();
    for (int c = cols - 1; c >= cols - 8; --c)
        MSFlexGrid1->setColWidth(c, 0);
    for (int c = 0; c <= cols - 8; ++c)
        MSFlexGrid1->setColAlignment(c, flexAlignCenterCenter);
    MSFlexGrid1->setColAlignment(8, flexAlignLeftCenter);
    MSFlexGrid1->setColAlignment(5, flexAlignLeftCenter);
    try {
        FillGrid1();
        DTPicker1(0)->setDate(Clock::today());
        DTPicker1(1)->setDate(Clock::today());
        StatusPanel(5)->clear();
        管理处列表();

        Combo2->clear();
        const RecordSet holders = gConn.query(
            "SELECT 员工档案.姓名 FROM 岗位信息new INNER JOIN 员工档案 ON 岗位信息new.工号 = 员工档案.工号"
            " WHERE 岗位信息new.职能部门代号 = ? ORDER BY 岗位信息new.岗位代号",
            {gDeptCode});
        接待人序号 = 0;
        int found = -1;
        for (int r = 0; r < holders.count(); ++r) {
            Combo2->addItem(holders.text(r, "姓名"));
            if (found < 0 && holders.text(r, "姓名").trimmed() == gUserName.trimmed())
                found = r;
        }
        if (found >= 0)
            接待人序号 = found;
        Combo2->setCurrentIndex(found);

        List1->clear();
        List1->addItem(QStringLiteral("维保单位"));
        const RecordSet staff = gConn.query(
            "SELECT 工号, 姓名, 岗位 FROM PG维修人员 WHERE 终止日期 IS NULL AND 管理处 IN"
            " (SELECT GYD_DH FROM 设置管理处 WHERE 对应部门代号 = ?) ORDER BY 工号",
            {gDeptCode});
        for (int r = 0; r < staff.count(); ++r)
            List1->addItem(staff.text(r, "工号") + " " + staff.text(r, "姓名") + "\t" + afterBlank(staff.text(r, "岗位")));
        设备列表();
        读入推送接口地址();
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("读入报修数据失败：") + e.message(), vbOKOnly | vbExclamation);
    }
    Option2_Click();
    // Nothing is loaded into the editor until a row is clicked or a new request begun.
    Command4->setEnabled(false);
    Command5->setEnabled(false);
    Command12->setEnabled(false);
    Command13->setEnabled(false);
}

void frm报修接待::Form_Activate()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (!sub->isMaximized())
            sub->showMaximized();
    try {
        读入推送接口地址();
    } catch (const DbError&) {
        // The address stays as it was.
    }
}

void frm报修接待::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    Form_Activate();
}

void frm报修接待::changeEvent(QEvent* e)
{
    Form::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

bool frm报修接待::读入推送接口地址()
{
    const RecordSet rs = gConn.query("SELECT 名称, 值 FROM 系统设置表 WHERE 名称 = ?", {QStringLiteral("新增报修推送接口URL")});
    if (rs.isEmpty())
        return false;
    推送接口URL = rs.text(0, "值").trimmed();
    return true;
}

bool frm报修接待::hasReceptionRight() const
{
    return gConn.scalar("SELECT COUNT(*) FROM 专项审核权限表 WHERE 类型 = ? AND 部门代号 = ? AND 岗位代号 = ?",
                        {QStringLiteral("报修接待"), gDeptCode, gPostCode})
               .toInt()
        > 0;
}

QString frm报修接待::listSelect() const { return QString::fromUtf8(RepairOrder::kListSelect); }

bool frm报修接待::listQuery(QString& sql, QVariantList& params)
{
    sql = listSelect();
    params.clear();
    if (hasReceptionRight()) {
        sql += " WHERE 撤消时间 IS NULL";
    } else {
        sql += " WHERE 部门编号 = ? AND 撤消时间 IS NULL";
        params << gDeptCode;
    }
    if (Option1(0)->isChecked()) {
        RepairOrder::currentPeriod(Clock::today()).andInto(sql, params);
    } else if (Option1(1)->isChecked()) {
        RepairOrder::wholeMonths(DTPicker1(0)->date(), DTPicker1(1)->date()).andInto(sql, params);
    } else if (Option1(2)->isChecked()) {
        if (Combo1->currentIndex() < 0) {
            MsgBox(QStringLiteral("请选择报修来源"));
            return false;
        }
        sql += " AND 报修来源 = ?";
        params << Combo1->currentText();
    } else if (Option1(3)->isChecked()) {
        if (Text2->text().isEmpty()) {
            MsgBox(QStringLiteral("请输入报修人"));
            return false;
        }
        sql += " AND 报修人 = ?";
        params << Text2->text();
    }
    sql += " ORDER BY 编号";
    return true;
}

void frm报修接待::FillGrid1()
{
    QString sql;
    QVariantList params;
    if (!listQuery(sql, params))
        return;
    const RecordSet rs = gConn.query(sql, params);

    // Painting stays off while the rows are filled.
    FlexGrid* g = MSFlexGrid1;
    g->setRedraw(false);
    g->setRows(1);
    g->setRows(1 + rs.count());
    for (int r = 0; r < rs.count(); ++r) {
        fillRow(r + 1, rs, r);
        fitRow(r + 1);
    }
    for (int c = 24; c <= 27; ++c)
        g->setColWidth(c, 0);
    g->setRedraw(true);
}

void frm报修接待::fillRow(int row, const RecordSet& rs, int r)
{
    FlexGrid* g = MSFlexGrid1;
    auto v = [&](int col) { return rs.rows[r][col]; };
    auto s = [&](int col) { return rs.text(r, col); };
    // Column positions of this record set, looked up once per query.
    enum Col { ID, 编号, 报修人, 地址, 联系电话, 报修来源, 报修部位, 报修时间, 报修内容, 预约时间, 派工日期, 是否销单, 销单日期, 维修人,
               回访时间, 确认时间, 维修完成, 接待人, 管理处, 派工人, 撤消时间, 维修单位, 设备ID, 设备名称, 保修, ZH_ID, 姓名, 费用自理,
               提交上级派工日期, 上级派工, Count };
    static const char* const names[Count] = {"ID", "编号", "报修人", "地址", "联系电话", "报修来源", "报修部位", "报修时间", "报修内容",
                                             "预约时间", "派工日期", "是否销单", "销单日期", "维修人", "回访时间", "确认时间", "维修完成",
                                             "接待人", "管理处", "派工人", "撤消时间", "维修单位", "设备ID", "设备名称", "保修", "ZH_ID",
                                             "姓名", "费用自理", "提交上级派工日期", "上级派工"};
    static int pos[Count];
    static QStringList lastColumns;
    if (lastColumns != rs.columns) {
        for (int i = 0; i < Count; ++i)
            pos[i] = rs.column(QString::fromUtf8(names[i]));
        lastColumns = rs.columns;
    }
    auto c = [&](Col col) { return pos[col]; };

    g->setTextMatrix(row, 0, QString::number(row));
    g->setTextMatrix(row, 2, s(c(编号)));
    g->setTextMatrix(row, 3, s(c(报修来源)));
    g->setTextMatrix(row, 4, s(c(报修人)));
    g->setTextMatrix(row, 5, s(c(地址)));
    g->setTextMatrix(row, 6, s(c(联系电话)));
    g->setTextMatrix(row, 7, listTime(v(c(报修时间))));
    g->setTextMatrix(row, 8, s(c(报修内容)));
    g->setTextMatrix(row, 9, s(c(报修部位)));
    g->setTextMatrix(row, 10, listTime(v(c(预约时间))));
    g->setTextMatrix(row, 11, s(c(接待人)));
    const bool waiting = isTrue(v(c(上级派工))) && v(c(派工日期)).isNull();
    g->setTextMatrix(row, 12, waiting ? QStringLiteral("提交") + listTime(v(c(提交上级派工日期))) : listTime(v(c(派工日期))));
    g->setTextMatrix(row, 13, isTrue(v(c(维修完成))) ? QStringLiteral("是") : QStringLiteral("否"));
    g->setTextMatrix(row, 14, listTime(v(c(销单日期))));
    g->setTextMatrix(row, 15, listTime(v(c(回访时间))));
    g->setTextMatrix(row, 16, listTime(v(c(确认时间))));
    g->setTextMatrix(row, 17, s(c(派工人)));
    const QString repairman = s(c(维修人));
    QString repairText;
    if (!v(c(维修人)).isNull())
        repairText = repairman == QStringLiteral("维保单位") ? repairman : repairman + " " + s(c(姓名));
    g->setTextMatrix(row, 18, repairText);
    g->setTextMatrix(row, 19, s(c(设备名称)));
    g->setTextMatrix(row, 20, s(c(维修单位)));
    g->setTextMatrix(row, 21, isTrue(v(c(保修))) ? QStringLiteral("是") : QStringLiteral("否"));
    g->setTextMatrix(row, 22, isTrue(v(c(费用自理))) ? QStringLiteral("是") : QStringLiteral("否"));
    g->setTextMatrix(row, 23, s(c(管理处)));
    g->setTextMatrix(row, 24, s(c(设备ID)));
    g->setTextMatrix(row, 25, s(c(ZH_ID)));
    g->setTextMatrix(row, 26, isTrue(v(c(上级派工))) ? QStringLiteral("1") : QStringLiteral("0"));
    g->setTextMatrix(row, 27, s(c(ID)));
    int kind = 0;
    if (g->TextMatrix(row, 12).isEmpty())
        kind = 0;
    else if (!g->TextMatrix(row, 14).isEmpty())
        kind = 2;
    else if (g->TextMatrix(row, 12).contains(QStringLiteral("提交")))
        kind = 3;
    else
        kind = 1;
    static const QPixmap pictures[4] = {statePicture(0), statePicture(1), statePicture(2), statePicture(3)};
    g->setCellPicture(row, 1, pictures[kind]);
    g->setRowData(row, kind);
    const bool voided = !v(c(撤消时间)).isNull();
    g->setRowBackColor(row, voided ? palette().color(QPalette::Button) : QColor());
    if (voided)
        g->setRowData(row, -1);
}

int frm报修接待::rowState(int row) const
{
    const QVariant d = MSFlexGrid1->RowData(row);
    return d.isValid() ? d.toInt() : -2;
}

void frm报修接待::fitRow(int row)
{
    FlexGrid* g = MSFlexGrid1;
    // Measures of the window's font, worked out once: the height of "高" and the advance of
    // each character seen, whose sum bounds a text's width (so most texts need no layout).
    static QFont lastFont;
    static double H = 0;
    static std::vector<float> advance;   // twips by UTF-16 unit, negative until measured
    static QHash<QString, int> measured;  // exact widths of texts that needed them
    if (H == 0 || lastFont != g->font() || measured.size() > 200000) {
        lastFont = g->font();
        advance.assign(65536, -1.0f);
        measured.clear();
        const QFontMetricsF fm(g->font());
        H = qMax(double(g->pixelsToTwips(qRound(fm.boundingRect(QStringLiteral("高")).height()))),
                 double(g->pixelsToTwips(fm.height())));
    }
    auto bound = [&](const QString& t) {
        double w = 0;
        for (const QChar ch : t) {
            float& a = advance[ch.unicode()];
            if (a < 0)
                a = float(QFontMetricsF(g->font()).horizontalAdvance(ch) * 1440.0 / g->logicalDpiX() + 1);
            w += a;
        }
        return w;
    };
    auto exact = [&](const QString& t) {
        auto it = measured.constFind(t);
        if (it == measured.constEnd())
            it = measured.insert(t, g->textWidthTwips(t));
        return *it;
    };
    // The rule's 90 twips plus the margins the view draws inside a cell.
    const int pad = 90 + g->pixelsToTwips(2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 2);
    const int last = g->Cols() - 9;
    for (int c = 0; c <= last; ++c) {
        const QString t = g->TextMatrix(row, c);
        if (t.isEmpty())
            continue;
        if (c == 8) {
            const int w8 = g->ColWidth(8);
            const bool multi = t.contains('\n');
            if (!multi && bound(t) + pad <= w8)
                continue;
            QString plain = t;
            plain.replace("\r\n", "\n");
            const QStringList lines = plain.split('\n');
            double height = g->RowHeight(row);
            if (lines.size() > 1) {
                height = std::round(H * (lines.size() - 1));
                height = std::round(H * 1.5 + height);
            }
            for (const QString& line : lines) {
                if (bound(line) + pad <= w8)
                    continue;
                const double lw = exact(line);
                if (lw + pad > w8 && w8 > 0)
                    height = std::round(height + (lw + pad) / w8 * H);
            }
            if (height != g->RowHeight(row))
                g->setRowHeight(row, int(height));
            continue;
        }
        const int w = g->ColWidth(c);
        if (w == 0 || bound(t) + pad <= w)
            continue;
        const int tw = exact(t);
        if (tw + pad > w)
            g->setColWidth(c, tw + pad);
    }
}

void frm报修接待::reloadRow(int row)
{
    const QString id = MSFlexGrid1->TextMatrix(row, 27);
    const RecordSet rs = gConn.query(listSelect() + " WHERE PG派工单.ID = ?", {id.toLongLong()});
    if (rs.isEmpty())
        return;
    fillRow(row, rs, 0);
    fitRow(row);
    MSFlexGrid1->setRow(row);
    MSFlexGrid1_Click();
}

// ---- editor --------------------------------------------------------------------------

int frm报修接待::currentOffice() const
{
    const int i = Combo3->currentIndex();
    return i >= 0 && i < mOffices.size() ? i : -1;
}

bool frm报修接待::checkEditor(QDateTime& requestTime, QDateTime& appointment)
{
    if (Text1(1)->text().isEmpty()) {
        MsgBox(QStringLiteral("请输入报修人"));
        return false;
    }
    if (Text1(4)->text().isEmpty()) {
        MsgBox(QStringLiteral("请输入报修内容"));
        return false;
    }
    return checkTimes(requestTime, appointment);
}

bool frm报修接待::checkTimes(QDateTime& requestTime, QDateTime& appointment)
{
    // Times are stored as date-times: a text that is none is refused before anything is written.
    const std::pair<int, const char*> boxes[] = {{0, "报修时间"}, {5, "预约时间"}};
    for (auto [i, name] : boxes) {
        const QString t = Text1(i)->text().trimmed();
        QDateTime value;
        if (!t.isEmpty()) {
            value = parseRepairDateTime(t);
            if (!value.isValid()) {
                MsgBox(QString::fromUtf8(name) + QStringLiteral("不是有效的日期时间：") + t);
                Text1(i)->setFocus();
                return false;
            }
        }
        (i == 0 ? requestTime : appointment) = value;
    }
    return true;
}

QString frm报修接待::repairmanValue() const
{
    const QString t = Text1(9)->text();
    if (t.isEmpty() || t == QStringLiteral("维保单位"))
        return t;
    return beforeBlank(t.section('\t', 0, 0));
}

QList<QPair<QString, QVariant>> frm报修接待::editorFields(const QDateTime& requestTime, const QDateTime& appointment) const
{
    QList<QPair<QString, QVariant>> f;
    auto put = [&](const char* col, const QVariant& v) { f << qMakePair(QString::fromUtf8(col), v); };
    put("报修人", Text1(1)->text());
    put("地址", textOrNull(Text1(2)->text()));
    if (!Text1(2)->Tag.isEmpty())
        put("室ID", Text1(2)->Tag);
    put("联系电话", textOrNull(Text1(3)->text()));
    put("报修内容", Text1(4)->text());
    put("报修时间", timeOrNull(requestTime));
    put("预约时间", timeOrNull(appointment));
    put("接待人", Combo2->currentText());
    put("报修来源", Option2(0)->isChecked() ? Option2(0)->text() : Option2(1)->text());
    put("报修部位", Option3(2)->isChecked() ? Text4->text() : (Option3(0)->isChecked() ? Option3(0)->text() : Option3(1)->text()));
    put("设备名称", textOrNull(Text1(7)->text()));
    put("维修单位", textOrNull(Text1(8)->text()));
    put("设备ID", textOrNull(Text1(7)->Tag));
    put("保修", Check1->isChecked() ? 1 : 0);
    put("维修人", textOrNull(repairmanValue()));
    put("上级派工", Check3->isChecked() ? 1 : 0);
    return f;
}

void frm报修接待::SaveData()
{
    QDateTime requestTime, appointment;
    if (!checkEditor(requestTime, appointment))
        return;
    WaitCursor wait;
    const int office = currentOffice();
    RepairOrder::Fields f;
    auto add = [&](const char* col, const QVariant& v) {
        if (!v.isNull())
            f << qMakePair(QString::fromUtf8(col), v);
    };
    add("部门编号", gDeptCode);
    add("部门名称", gDeptName);
    if (office >= 0)
        add("管理处", mOffices[office].code);
    if (!Text1(1)->Tag.isEmpty() && Option3(0)->isChecked())
        add(office >= 0 && mOffices[office].commercial ? "客户编号" : "ZH_ID", Text1(1)->Tag);
    for (const auto& [col, v] : editorFields(requestTime, appointment))
        if (!v.isNull())
            f << qMakePair(col, v);
    if (!Check1->isChecked())
        add("费用自理", Check2->isChecked() ? 1 : 0);

    RepairOrder::Created created;
    try {
        created = RepairOrder::insertNew(gConn, f);
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("报修单保存失败：") + e.message(), vbOKOnly | vbExclamation);
        return;
    }
    Text1(6)->setText(created.number);

    // The new request becomes the list's last and current row, read back as stored.
    FlexGrid* g = MSFlexGrid1;
    const int row = g->Rows();
    g->setRows(row + 1);
    try {
        const RecordSet rs = gConn.query(listSelect() + " WHERE PG派工单.ID = ?", {created.id});
        if (!rs.isEmpty())
            fillRow(row, rs, 0);
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("读入新报修单失败：") + e.message(), vbOKOnly | vbExclamation);
    }
    g->setRow(row);
    g->setCol(1);
    fitRow(row);

    推送新增报修(created.number);
    // The push waits for the platform; the new row is current again whatever was clicked meanwhile.
    if (g->Rows() > row && g->TextMatrix(row, 2) == created.number)
        g->setRow(row);
    MSFlexGrid1_Click();
}

void frm报修接待::推送新增报修(const QString& number)
{
    // Everything the message needs is taken now, from the saved row.
    int row = -1;
    for (int r = MSFlexGrid1->Rows() - 1; r >= 1; --r)
        if (MSFlexGrid1->TextMatrix(r, 2) == number) {
            row = r;
            break;
        }
    if (row < 0 || 推送接口URL.trimmed().isEmpty())
        return;
    FlexGrid* g = MSFlexGrid1;
    NewOrderMessage m;
    m.taskNumber = number;
    m.glcDh = g->TextMatrix(row, 23);
    m.orderMan = g->TextMatrix(row, 4);
    m.address = g->TextMatrix(row, 5);
    m.telephone = Text1(3)->text();
    m.orderTime = g->TextMatrix(row, 10);
    m.receiveMan = g->TextMatrix(row, 11);
    m.repairContent = g->TextMatrix(row, 8);
    const QString zh = g->TextMatrix(row, 25);
    try {
        if (!zh.trimmed().isEmpty()) {
            const RecordSet rs = gConn.query("SELECT S_ID FROM 业主表 WHERE ZH_ID = ?", {zh});
            if (!rs.isEmpty())
                m.roomId = rs.text(0, "S_ID");
        }
        pushNewOrder(gConn, 推送接口URL, m, pushTimeoutMs);
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("报修推送失败：") + e.message(), vbOKOnly | vbInformation, QStringLiteral("系统提示"));
    }
}

void frm报修接待::UpdateData()
{
    QDateTime requestTime, appointment;
    if (!checkEditor(requestTime, appointment))
        return;
    WaitCursor wait;
    const QString number = Text1(6)->text();
    const int office = currentOffice();
    QStringList sets;
    QVariantList params;
    auto set = [&](const char* col, const QVariant& v) {
        sets << QString::fromUtf8(col) + " = ?";
        params << v;
    };
    if (!Text1(1)->Tag.isEmpty())
        set(office >= 0 && mOffices[office].commercial ? "客户编号" : "ZH_ID", Text1(1)->Tag);
    for (const auto& [col, v] : editorFields(requestTime, appointment)) {
        sets << col + " = ?";
        params << v;
    }
    set("费用自理", !Check1->isChecked() && Check2->isChecked() ? 1 : 0);
    params << number;
    const int row = MSFlexGrid1->Row();
    try {
        const int n = gConn.execute("UPDATE PG派工单 SET " + sets.join(", ") + " WHERE 编号 = ? AND " + RepairOrder::kIsNew, params);
        if (n == 0) {
            const bool exists = gConn.scalar("SELECT COUNT(*) FROM PG派工单 WHERE 编号 = ?", {number}).toInt() > 0;
            if (!exists) {
                MsgBox(QStringLiteral("没有找到任务单") + number + QStringLiteral("，修改没有保存。"));
                return;
            }
            MsgBox(QString::fromUtf8(RepairOrder::kChangedElsewhere));
            if (row >= 1 && MSFlexGrid1->TextMatrix(row, 2) == number)
                reloadRow(row);
            return;
        }
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("报修单保存失败：") + e.message(), vbOKOnly | vbExclamation);
        return;
    }
    if (row >= 1 && MSFlexGrid1->TextMatrix(row, 2) == number) {
        const RecordSet rs = gConn.query(listSelect() + " WHERE 编号 = ?", {number});
        if (!rs.isEmpty()) {
            fillRow(row, rs, 0);
            fitRow(row);
        }
    }
}

void frm报修接待::MSFlexGrid1_Click()
{
    FlexGrid* g = MSFlexGrid1;
    if (g->Rows() <= 1)
        return;
    const int row = g->Row();
    if (row < 1)
        return;
    m_loading = true;
    Command3->setText(QStringLiteral("新报修"));
    const bool handled = !g->TextMatrix(row, 12).isEmpty();
    const bool voided = rowState(row) == -1;
    Command4->setEnabled(!handled && !voided);
    Command12->setEnabled(!handled && !voided);
    Command5->setEnabled(true);
    Option2((g->TextMatrix(row, 3) == QStringLiteral("业户报修")) ? 0 : 1)->setChecked(true);
    Option2_Click();
    Text1(0)->setText(g->TextMatrix(row, 7));
    Text1(1)->setText(g->TextMatrix(row, 4));
    Text1(1)->Tag = g->TextMatrix(row, 25);
    Text1(2)->setText(g->TextMatrix(row, 5));
    // The list carries no room key: 室ID stays as stored unless an address is picked now.
    Text1(2)->Tag.clear();
    Text1(3)->setText(g->TextMatrix(row, 6));
    Text1(4)->setText(g->TextMatrix(row, 8));
    Text1(5)->setText(g->TextMatrix(row, 10));
    Text1(6)->setText(g->TextMatrix(row, 2));
    Text1(9)->setText(g->TextMatrix(row, 18));
    Text4->clear();
    Text4->setReadOnly(true);
    const QString place = g->TextMatrix(row, 9);
    if (place == QStringLiteral("自用部位")) {
        Option3(0)->setChecked(true);
        Option3_Click(0);
    } else if (place == QStringLiteral("公共部位")) {
        Option3(1)->setChecked(true);
        Option3_Click(1);
    } else {
        Option3(2)->setChecked(true);
        Option3_Click(2);
        Text4->setText(place);
        Text4->setReadOnly(false);
    }
    Command13->setEnabled(g->TextMatrix(row, 14).isEmpty() && !voided);
    const QString office = g->TextMatrix(row, 23);
    if (!office.isEmpty() && (Combo3->currentIndex() < 0 || codeOf(Combo3->currentText()) != office)) {
        const int i = findCode(Combo3, office);
        if (i >= 0) {
            Combo3->setCurrentIndex(i);
            Combo3_Click();
        }
    }
    Combo2->setCurrentText(g->TextMatrix(row, 11));
    Text1(7)->setText(g->TextMatrix(row, 19));
    Text1(7)->Tag = g->TextMatrix(row, 24);
    Text1(8)->setText(g->TextMatrix(row, 20));
    Check1->setChecked(g->TextMatrix(row, 21) == QStringLiteral("是"));
    Check2->setChecked(g->TextMatrix(row, 22) == QStringLiteral("是"));
    Check3->setChecked(g->TextMatrix(row, 26) == QStringLiteral("1"));
    g->selectRow(row - g->FixedRows());
    m_loading = false;
}

void frm报修接待::Option2_Click()
{
    if (Option2(1)->isChecked()) {
        Option3(1)->setChecked(true);
        Option3_Click(1);
        Command1->hide();
        Check2->setChecked(false);
        Check2->setEnabled(false);
    } else {
        Option3(0)->setChecked(true);
        Option3_Click(0);
        Command1->show();
        Check2->setEnabled(true);
    }
}

void frm报修接待::Option3_Click(int Index)
{
    Command1->setVisible(Index == 0);
    if (m_loading)
        return;
    // A free place is typed only while "其他部位" is chosen.
    if (Index != 2)
        Text4->clear();
    Text4->setReadOnly(Index != 2);
}

void frm报修接待::Text1_GotFocus(int Index)
{
    if (Index == 1 || Index == 2 || Index == 3) {
        if (Option3(0)->isChecked())
            Command1->show();
    } else {
        Command1->hide();
    }
}

void frm报修接待::Check1_Click()
{
    if (Check1->isChecked())
        Check2->setChecked(false);
}

void frm报修接待::List1_Click()
{
    if (QListWidgetItem* item = List1->currentItem())
        Text1(9)->setText(item->text());
    List1->hide();
}

void frm报修接待::Command3_Click()
{
    if (Command3->text() == QStringLiteral("取消")) {
        Command3->setText(QStringLiteral("新报修"));
        MSFlexGrid1_Click();
        return;
    }
    Command3->setText(QStringLiteral("取消"));
    for (auto& [i, t] : Text1)
        t->clear();
    // Keys picked for the previous request must not travel into the new one.
    Text1(1)->Tag.clear();
    Text1(2)->Tag.clear();
    Text1(7)->Tag.clear();
    const QString now = Clock::now().toString("yyyy-MM-dd HH:mm");
    Text1(0)->setText(now);
    Text1(5)->setText(now);
    Text1(1)->setFocus();
    Text1(6)->setText(QStringLiteral("<保存时自动生成>"));
    Command5->setEnabled(false);
    Command4->setEnabled(true);
    Command12->setEnabled(false);
    Command13->setEnabled(false);
    if (接待人序号 >= 0 && 接待人序号 < Combo2->count())
        Combo2->setCurrentIndex(接待人序号);
    Check1->setChecked(false);
    Check3->setChecked(false);
}

void frm报修接待::Command4_Click()
{
    if (Command3->text() == QStringLiteral("取消"))
        SaveData();
    else
        UpdateData();
}

// ---- dispatch, submission, void -------------------------------------------------------

void frm报修接待::Command12_Click()
{
    FlexGrid* g = MSFlexGrid1;
    const int row = g->Row();
    if (g->Rows() <= 1 || row < 1 || !g->TextMatrix(row, 12).isEmpty())
        return;
    const qint64 id = g->TextMatrix(row, g->Cols() - 1).toLongLong();
    const QDateTime now = Clock::now();
    const QString nowText = now.toString("yyyy/MM/dd HH:mm");
    try {
        if (!Check3->isChecked()) {
            const QString who = Text1(9)->text();
            if (who.isEmpty()) {
                MsgBox(QStringLiteral("请确定维修人员"));
                Text1(9)->setFocus();
                return;
            }
            if (who == QStringLiteral("维保单位") && Text1(8)->text().isEmpty()) {
                MsgBox(QStringLiteral("请确定维修单位"));
                Text1(9)->setFocus();
                return;
            }
            const int n = RepairOrder::dispatch(gConn, id, repairmanValue(), Text1(8)->text(), gUserName, now);
            if (n == 0) {
                MsgBox(QString::fromUtf8(RepairOrder::kChangedElsewhere));
                reloadRow(row);
                return;
            }
            g->setCellPicture(row, 1, statePicture(1));
            g->setRowData(row, 1);
            g->setTextMatrix(row, 12, nowText);
            g->setTextMatrix(row, 18, who == QStringLiteral("维保单位") ? who : who.section('\t', 0, 0));
            g->setTextMatrix(row, 20, Text1(8)->text());
            g->setTextMatrix(row, 17, gUserName);
        } else {
            const int n = RepairOrder::submit(gConn, id, now);
            if (n == 0) {
                MsgBox(QString::fromUtf8(RepairOrder::kChangedElsewhere));
                reloadRow(row);
                return;
            }
            g->setCellPicture(row, 1, statePicture(3));
            g->setRowData(row, 3);
            g->setTextMatrix(row, 12, QStringLiteral("提交") + nowText);
            g->setTextMatrix(row, 26, QStringLiteral("1"));
        }
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("派工失败：") + e.message(), vbOKOnly | vbExclamation);
        return;
    }
    Command4->setEnabled(false);
    Command12->setEnabled(false);
}

void frm报修接待::Command13_Click()
{
    FlexGrid* g = MSFlexGrid1;
    const int row = g->Row();
    if (g->Rows() <= 1 || row < 1)
        return;
    if (MsgBox(QStringLiteral("确认要作废这份派工单"), vbYesNo) != vbYes)
        return;
    // The order of the row the editor was loaded from.
    const QString number = g->TextMatrix(row, 2);
    try {
        const int n = RepairOrder::voidOrder(gConn, number, gUserName, Clock::now());
        if (n == 0) {
            MsgBox(QString::fromUtf8(RepairOrder::kChangedElsewhere));
            reloadRow(row);
            return;
        }
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("作废失败：") + e.message(), vbOKOnly | vbExclamation);
        return;
    }
    g->setRowBackColor(row, palette().color(QPalette::Button));
    g->setRowData(row, -1);
    Command13->setEnabled(false);
    Command12->setEnabled(false);
    Command4->setEnabled(false);
}

// ---- printing ----------------------------------------------------------------------------

void frm报修接待::Command5_Click()
{
    // A format of the department for this window prints through the print dialog.
    bool hasFormat = false;
    try {
        hasFormat = frm打印控制::hasFormatFor(formName(), gDeptCode, gDeptName);
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("读取打印格式失败：") + e.message(), vbOKOnly | vbExclamation);
    }
    if (hasFormat) {
        const QString number = Text1(6)->text();
        frm打印控制::printDocuments(formName(), {PrintCondition("编号", number)}, {PrintCondition("编号", number)});
        return;
    }
    TaskSheetRequest r;
    r.number = Text1(6)->text();
    r.requestTime = Text1(0)->text();
    r.requester = Text1(1)->text();
    r.address = Text1(2)->text();
    r.phone = Text1(3)->text();
    r.content = Text1(4)->text();
    r.appointment = Text1(5)->text();
    r.receptionist = Combo2->currentText();
    r.placeOption = Option3(0)->isChecked() ? 0 : (Option3(1)->isChecked() ? 1 : -1);
    r.otherPlace = Text4->text();
    const int office = currentOffice();
    if (Option2(0)->isChecked()) {
        r.hasOffice = office >= 0;
        if (r.hasOffice) {
            r.areaName = mOffices[office].name;
            r.officeName = mOffices[office].name;
            r.officeAddress = mOffices[office].address;
            r.officeTel = mOffices[office].tel;
        }
    } else {
        r.areaName = gDeptName;
    }
    Forms::show<frm维修服务任务单打印>()->fill(r);
}

void frm报修接待::Command11_Click()
{
    const int office = currentOffice();
    auto* sheet = Forms::show<frm维修服务任务单打印>();
    if (office >= 0)
        sheet->fillBlank(true, mOffices[office].name, mOffices[office].address, mOffices[office].tel);
    else
        sheet->fillBlank(false, QString(), QString(), QString());
}

// ---- lookups --------------------------------------------------------------------------------

void frm报修接待::管理处列表()
{
    RecordSet rs;
    if (hasReceptionRight())
        rs = gConn.query("SELECT GYD_DH, Gyd_name, GYD_DZ, GYD_TEL, 商用物业 FROM 设置管理处 ORDER BY GYD_DH");
    else
        rs = gConn.query("SELECT GYD_DH, Gyd_name, GYD_DZ, GYD_TEL, 商用物业 FROM 设置管理处 WHERE 对应部门代号 = ? ORDER BY GYD_DH",
                         {gDeptCode});
    Combo3->clear();
    mOffices.clear();
    for (int r = 0; r < rs.count(); ++r) {
        ReceptionOffice o;
        o.name = rs.text(r, "Gyd_name");
        o.address = rs.text(r, "GYD_DZ");
        o.tel = rs.text(r, "GYD_TEL");
        o.code = rs.text(r, "GYD_DH");
        // A missing flag counts as residential.
        o.commercial = isTrue(rs.value(r, "商用物业"));
        addCodeName(Combo3, o.code, o.name);
        Combo3->setItemData(Combo3->count() - 1, o.commercial ? -1 : 0);
        mOffices << o;
    }
    if (!mOffices.isEmpty()) {
        Combo3->setCurrentIndex(0);
        Combo3_Click();
    }
}

void frm报修接待::Combo3_Click()
{
    const int i = currentOffice();
    if (i < 0)
        return;
    WaitCursor wait;
    try {
        地址列表(mOffices[i].commercial ? 1 : 0);
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("读入地址失败：") + e.message(), vbOKOnly | vbExclamation);
    }
}

void frm报修接待::地址列表(int mode)
{
    TreeView1->hide();
    TreeView1->setProperty("Tag", QString::number(mode));
    const QString office = codeOf(Combo3->currentText());
    TreeView1->clearNodes();
    单元记录表.clear();
    const Dialect& d = gConn.dialect();
    auto byLength = [&](const QStringList& cols) {
        QStringList parts;
        for (const QString& c : cols)
            parts << d.length(c) + ", " + c;
        return parts.join(", ");
    };
    const QString addressCols = "地址1, 字1, 地址2, 字2, 地址3, 字3, 地址4, 字4";
    if (mode == 0) {
        const RecordSet rs = gConn.query("SELECT L_ID, " + addressCols + " FROM 楼表 WHERE 管理处 = ? ORDER BY "
                                             + byLength({"地址1", "地址2", "地址3", "地址4"}),
                                         {office});
        for (int r = 0; r < rs.count(); ++r) {
            QTreeWidgetItem* n = TreeView1->addNode(QString(), "$" + rs.text(r, "L_ID"), joinParts(rs, r, kBuildingParts));
            if (n) {
                n->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
                TreeView1->addPlaceholder(n);
            }
        }
    } else {
        // Only buildings, units, letting states, ownerships and tenancies valid today.
        const QDate today = Clock::today();
        const QDateTime tomorrow(today.addDays(1), QTime(0, 0));
        const QDateTime now = Clock::now();
        const QString units = "SELECT S_ID FROM 室表 WHERE L_ID IN (SELECT L_ID FROM 楼表 WHERE 管理处 = ?)";
        const RecordSet buildings = gConn.query(
            "SELECT L_ID, " + addressCols + " FROM 楼表 WHERE 管理处 = ?"
            " AND (开始日期 IS NULL OR 开始日期 < ?) AND (终止日期 IS NULL OR 终止日期 >= ?) ORDER BY "
                + byLength({"楼编号", "地址1", "地址2", "地址3", "地址4"}),
            {office, tomorrow, tomorrow});
        const RecordSet rooms = gConn.query(
            "SELECT S_ID, L_ID, 室 FROM 室表 WHERE L_ID IN (SELECT L_ID FROM 楼表 WHERE 管理处 = ?)"
            " AND (开始日期 IS NULL OR 开始日期 < ?) AND (结束日期 IS NULL OR 结束日期 >= ?) ORDER BY "
                + byLength({"层次", "室"}) + ", S_ID",
            {office, tomorrow, tomorrow});
        const RecordSet states = gConn.query(
            "SELECT 单元ID, 状态 FROM 单元出租状态 WHERE 单元ID IN (" + units + ") AND 设置日期 < ?"
            " AND (终止日期 IS NULL OR 终止日期 >= ?) ORDER BY 设置日期 DESC, ID DESC",
            {office, tomorrow, tomorrow});
        const RecordSet owners = gConn.query(
            "SELECT 业主产业.S_ID, 业主信息.业主编号, 业主信息.业主姓名, 业主信息.业主属性 FROM 业主产业"
            " INNER JOIN 业主信息 ON 业主产业.业主编号 = 业主信息.业主编号 WHERE 业主产业.S_ID IN (" + units + ")"
            " AND (业主产业.中止日期 IS NULL OR 业主产业.中止日期 > ?) ORDER BY 业主产业.ID",
            {office, now});
        const RecordSet tenants = gConn.query(
            "SELECT 合同单元信息.单元ID, 合同信息.客户编号, 客户信息.客户名称, 客户信息.联系人, 客户信息.联系电话"
            " FROM 合同单元信息 INNER JOIN 合同信息 ON 合同单元信息.合同ID = 合同信息.ID"
            " INNER JOIN 客户信息 ON 合同信息.客户编号 = 客户信息.客户编号 WHERE 合同单元信息.单元ID IN (" + units + ")"
            " AND (合同单元信息.起始日期 IS NULL OR 合同单元信息.起始日期 < ?)"
            " AND (合同单元信息.终止日期 IS NULL OR 合同单元信息.终止日期 >= ?) ORDER BY 合同单元信息.ID",
            {office, tomorrow, tomorrow});
        // A unit with two current records shows once: the first record wins.
        QHash<QString, QString> stateOf;
        for (int r = states.count() - 1; r >= 0; --r)
            stateOf[states.text(r, "单元ID")] = states.text(r, "状态");
        QHash<QString, int> ownerOf, tenantOf;
        for (int r = owners.count() - 1; r >= 0; --r)
            ownerOf[owners.text(r, "S_ID")] = r;
        for (int r = tenants.count() - 1; r >= 0; --r)
            tenantOf[tenants.text(r, "单元ID")] = r;
        QHash<QString, QList<int>> roomsOf;
        for (int r = 0; r < rooms.count(); ++r)
            roomsOf[rooms.text(r, "L_ID")] << r;
        const QIcon buildingIcon = style()->standardIcon(QStyle::SP_DirHomeIcon);
        const QIcon unitIcon = style()->standardIcon(QStyle::SP_FileIcon);
        for (int b = 0; b < buildings.count(); ++b) {
            const QString lid = buildings.text(b, "L_ID");
            if (!TreeView1->addNode(QString(), "L" + lid, joinParts(buildings, b, kBuildingParts), buildingIcon))
                continue;
            for (int r : roomsOf.value(lid)) {
                const QString sid = rooms.text(r, "S_ID");
                QTreeWidgetItem* n = TreeView1->addNode("L" + lid, "S" + sid,
                                                        rooms.text(r, "室") + " [" + stateOf.value(sid) + "]", unitIcon);
                if (!n)
                    continue;
                UnitOccupant u;
                if (ownerOf.contains(sid)) {
                    const int o = ownerOf[sid];
                    u.ownerNo = owners.text(o, "业主编号");
                    u.ownerName = owners.text(o, "业主姓名");
                    u.ownerKind = owners.text(o, "业主属性");
                }
                if (tenantOf.contains(sid)) {
                    const int t = tenantOf[sid];
                    u.customerNo = tenants.text(t, "客户编号");
                    u.customerName = tenants.text(t, "客户名称");
                    u.contact = tenants.text(t, "联系人");
                    u.phone = tenants.text(t, "联系电话");
                }
                n->setData(0, UnitRole, int(单元记录表.size()));
                单元记录表 << u;
            }
        }
    }
    TreeView1->show();
}

void frm报修接待::loadRooms(QTreeWidgetItem* building)
{
    WaitCursor wait;
    TreeView1->setEnabled(false);
    TreeView1->removePlaceholder(building);
    try {
        if (TreeView1->property("Tag").toString() == QStringLiteral("0")) {
            const QString key = TreeView::key(building);
            const RecordSet rs = gConn.query(
                "SELECT 室表.S_ID, 室表.室, 室表.字, 业主表.姓名, 业主表.ZH_ID FROM 室表 LEFT JOIN 业主表 ON 室表.S_ID = 业主表.S_ID"
                " WHERE 业主表.说明 = ? AND 室表.L_ID = ? ORDER BY " + gConn.dialect().length("室表.室") + ", 室表.室",
                {QStringLiteral("新进户"), key.mid(1).toLongLong()});
            const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
            for (int r = 0; r < rs.count(); ++r) {
                const QString room = rs.isNull(r, "室") ? QString() : rs.text(r, "室") + rs.text(r, "字");
                TreeView1->addNode(key, "@" + rs.text(r, "S_ID") + " " + rs.text(r, "ZH_ID"), room + " " + rs.text(r, "姓名"), icon);
            }
            building->setExpanded(true);
        }
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("读入房间失败：") + e.message(), vbOKOnly | vbExclamation);
    }
    TreeView1->setEnabled(true);
}

void frm报修接待::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node || TreeView1->nodeCount() == 0)
        return;
    const QString key = TreeView::key(node);
    if (key.startsWith('$')) {
        bool loaded = false;
        for (int i = 0; i < node->childCount(); ++i)
            loaded = loaded || !TreeView::key(node->child(i)).isEmpty();
        if (!loaded)
            loadRooms(node);
    } else if (key.startsWith('@')) {
        const QString owner = afterBlank(key);
        Text1(1)->Tag.clear();
        Text1(2)->Tag.clear();
        try {
            const RecordSet rs = gConn.query(
                "SELECT " + kBuildingParts.join(", ") + ", 室表.室, 室表.字, 楼表.L_ID, 室表.S_ID, 业主表.ZH_ID,"
                " 业主表.姓名 AS 业户名称, FWXZK.FWXZ_xz AS 房屋性质, 业主表.固定电话, 业主表.移动电话"
                " FROM 楼表 INNER JOIN 室表 ON 楼表.L_ID = 室表.L_ID INNER JOIN 业主表 ON 业主表.S_ID = 室表.S_ID"
                " LEFT JOIN FWXZK ON 室表.房屋性质 = FWXZK.FWXZ_dh WHERE 业主表.ZH_ID = ?",
                {owner});
            if (!rs.isEmpty()) {
                Text1(1)->Tag = rs.text(0, "ZH_ID");
                Text1(2)->Tag = rs.text(0, "S_ID");
                Text1(1)->setText(rs.text(0, "业户名称"));
                Text1(2)->setText(joinParts(rs, 0, kBuildingParts) + rs.text(0, "室") + rs.text(0, "字"));
                Text1(3)->setText((rs.text(0, "固定电话") + " " + rs.text(0, "移动电话")).trimmed());
                Picture3->hide();
                Text1(4)->setFocus();
            }
        } catch (const DbError& e) {
            MsgBox(QStringLiteral("读入业户失败：") + e.message(), vbOKOnly | vbExclamation);
        }
    } else if (key.startsWith('S')) {
        Text1(1)->Tag.clear();
        Text1(2)->Tag.clear();
        const int i = node->data(0, UnitRole).toInt();
        const UnitOccupant u = 单元记录表.value(i);
        Text1(1)->Tag = u.customerNo;
        Text1(1)->setText(u.customerName);
        Text1(3)->setText(u.phone);
        Text1(2)->Tag = key.mid(1);
        QString unit = node->text(0);
        const int bracket = unit.indexOf(" [");
        if (bracket >= 0)
            unit = unit.left(bracket);
        Text1(2)->setText((node->parent() ? node->parent()->text(0) : QString()) + unit);
        Picture3->hide();
        Text1(4)->setFocus();
    }
    StatusPanel(5)->clear();
}

void frm报修接待::设备列表()
{
    TreeView2->clearNodes();
    const RecordSet cats = gConn.query("SELECT 编号, 名称, 上级编号, 级别 FROM 设备类别 ORDER BY 级别, 编号");
    const QIcon catIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon equipIcon = style()->standardIcon(QStyle::SP_ComputerIcon);
    const QIcon partIcon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (int r = 0; r < cats.count(); ++r) {
        const QString code = cats.text(r, "编号").trimmed();
        QString parent = cats.text(r, "上级编号").trimmed();
        parent = parent.isEmpty() || !TreeView2->exists("T" + parent) ? QString() : "T" + parent;
        TreeView2->addNode(parent, "T" + code, code + " " + cats.text(r, "名称"), catIcon);
    }
    const RecordSet eq = gConn.query(
        "SELECT 设备.类型, 设备.编号, 设备.名称, 设备.所属设备编号, 设备保养单位.保养单位 FROM 设备"
        " LEFT JOIN 设备保养单位 ON 设备.编号 = 设备保养单位.设备编号"
        " WHERE 设备.部门编号 = ? AND 设备.报废日期 IS NULL ORDER BY 设备.编号, 设备保养单位.ID",
        {gDeptCode});
    QList<QTreeWidgetItem*> added;
    for (int r = 0; r < eq.count(); ++r) {
        const QString category = "T" + eq.text(r, "类型").trimmed();
        QTreeWidgetItem* n = TreeView2->addNode(TreeView2->exists(category) ? category : QString(), "S" + eq.text(r, "编号"),
                                                eq.text(r, "编号") + " " + eq.text(r, "名称"), equipIcon);
        if (!n)
            continue;   // a second contractor of the same equipment
        TreeView::setTag(n, eq.text(r, "所属设备编号"));
        n->setData(0, ContractorRole, eq.text(r, "保养单位"));
        added << n;
    }
    // Parts go under the equipment they belong to, when it is in the tree.
    for (int i = added.size() - 1; i >= 0; --i) {
        const QString parent = TreeView::tag(added[i]).toString();
        if (!parent.isEmpty() && TreeView2->exists("S" + parent)
            && TreeView2->moveNode(TreeView::key(added[i]), "S" + parent))
            TreeView2->node(TreeView::key(added[i]))->setIcon(0, partIcon);
    }
    if (TreeView2->topLevelItemCount() > 0)
        TreeView2->topLevelItem(0)->setExpanded(true);
    Command19->setEnabled(false);
}

void frm报修接待::TreeView2_NodeClick(QTreeWidgetItem* node)
{
    Command19->setEnabled(node && TreeView::key(node).startsWith('S'));
}

void frm报修接待::TreeView3_NodeClick(QTreeWidgetItem* node) { Command21->setEnabled(node != nullptr); }

void frm报修接待::Command19_Click()
{
    QTreeWidgetItem* n = TreeView2->SelectedItem();
    if (!n || !TreeView::key(n).startsWith('S'))
        return;
    QString name = afterBlank(n->text(0));
    QTreeWidgetItem* p = n;
    while (p->parent() && TreeView::key(p->parent()).startsWith('S')) {
        p = p->parent();
        name = afterBlank(p->text(0)) + " " + name;
    }
    Text1(7)->setText(name);
    Text1(7)->Tag = beforeBlank(n->text(0));
    Text1(8)->clear();
    QString contractor = n->data(0, ContractorRole).toString();
    p = n;
    while (contractor.isEmpty() && p->parent() && TreeView::key(p->parent()).startsWith('S')) {
        p = p->parent();
        contractor = p->data(0, ContractorRole).toString();
    }
    Text1(8)->setText(contractor);
    Picture5->hide();
}

void frm报修接待::Command21_Click()
{
    QTreeWidgetItem* n = TreeView3->SelectedItem();
    if (!n)
        return;
    const QString text = n->text(0);
    const int lt = text.indexOf('<');
    Text1(7)->setText(lt > 0 ? text.left(lt - 1) : text);
    Text1(8)->setText(TreeView::tag(n).toString());
    Text1(7)->Tag = TreeView::key(n).mid(1);
    Picture6->hide();
}

void frm报修接待::Command16_Click()
{
    if (Option3(0)->isChecked()) {
        placePanel(Picture6, Command17, true, true);
        Picture5->hide();
        if (Text1(1)->Tag.isEmpty())
            return;
        if (!Picture6->isHidden()) {
            Picture6->hide();
            return;
        }
        if (Picture6->property("Tag").toString() != Text1(1)->Tag) {
            try {
                const RecordSet rs = gConn.query(
                    "SELECT ID, 名称, 形式, 维修单位, 维修次数 FROM 业主套内设备清单 WHERE ZH_ID = ? AND 终止日期 IS NULL"
                    " ORDER BY 形式, 类别, 名称, 开始日期",
                    {Text1(1)->Tag});
                TreeView3->clearNodes();
                const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
                for (int r = 0; r < rs.count(); ++r) {
                    QTreeWidgetItem* n = TreeView3->addNode(QString(), "P" + rs.text(r, "ID"),
                                                            rs.text(r, "名称") + " <" + rs.text(r, "形式") + "> ["
                                                                + rs.text(r, "维修次数") + "]",
                                                            icon);
                    if (n)
                        TreeView::setTag(n, rs.text(r, "维修单位"));
                }
                Picture6->setProperty("Tag", Text1(1)->Tag);
            } catch (const DbError& e) {
                MsgBox(QStringLiteral("读入套内设备失败：") + e.message(), vbOKOnly | vbExclamation);
                return;
            }
        }
        Command21->setEnabled(false);
        Picture6->show();
        Picture6->raise();
        return;
    }
    placePanel(Picture5, Command17, true, true);
    Picture5->show();
    Picture5->raise();
}

void frm报修接待::Command15_Click() { Picture3->hide(); }
void frm报修接待::Command20_Click() { Picture5->hide(); }
void frm报修接待::Command22_Click() { Picture6->hide(); }

void frm报修接待::Command1_Click()
{
    placePanel(Picture3, Command1, true, true);
    Picture3->setVisible(Picture3->isHidden());
    Picture3->raise();
}

void frm报修接待::Command18_Click()
{
    placePanel(List1, Command18, true, true);
    List1->setVisible(List1->isHidden());
    List1->raise();
}

void frm报修接待::placePanel(QWidget* panel, QWidget* anchor, bool above, bool alignRight, int leftOverride)
{
    const QPoint a = anchor->mapTo(this, QPoint(0, 0));
    int x = leftOverride >= 0 ? leftOverride : (alignRight ? a.x() + anchor->width() - panel->width() : a.x());
    int y = above ? a.y() - panel->height() : a.y() + anchor->height() + 1;
    // Keep the panel inside the window.
    x = qBound(0, x, qMax(0, width() - panel->width()));
    y = qBound(0, y, qMax(0, height() - panel->height()));
    panel->move(x, y);
}

void frm报修接待::Command9_Click()
{
    Picture4->open(0, Text1(0)->text());
    placePanel(Picture4, Command9, false, false, Frame1->x() + Frame1->width() / 2 - Picture4->width() / 2);
    Picture4->raise();
}

void frm报修接待::Command10_Click()
{
    Picture4->open(5, Text1(5)->text());
    placePanel(Picture4, Command10, true, false, Frame1->x() + Frame1->width() / 2 - Picture4->width() / 2);
    Picture4->raise();
}

void frm报修接待::Command7_Click(int target, const QString& value)
{
    if (target == 0) {
        Text1(0)->setText(value);
        if (Text1(5)->text().isEmpty())
            Text1(5)->setText(Text1(0)->text());
    } else {
        Text1(5)->setText(value);
    }
}
