#include "repair/statistics_window.h"
#include "app/db_errors.h"
#include "app/department_tree.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "widgets/mdi_window.h"
#include "widgets/number_text.h"
#include "repair/row_grid.h"
#include "repair/settings_common.h"
#include "repair/statistics_store.h"
#include "repair/task_sheet.h"
#include "repair/timeliness.h"
#include "services/grid_export.h"
#include <QApplication>
#include <deque>
#include <cstdio>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

REGISTER_MENU_WINDOW("报修统计", frm报修统计);

namespace {

using Line = frm报修统计::Line;

QString orText(const QVariant& v, const QString& whenNull) { return v.isNull() ? whenNull : v.toString(); }

const QColor kVoidGrey(0x80, 0x80, 0x80);

// Dates of the list, written directly: a year's list formats hundreds of thousands of them.
QString digits(const char* format, const QDateTime& t, bool withSeconds)
{
    const QDate d = t.date();
    const QTime h = t.time();
    char buf[32];
    const int n = withSeconds ? std::snprintf(buf, sizeof buf, format, d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second())
                              : std::snprintf(buf, sizeof buf, format, d.year(), d.month(), d.day(), h.hour(), h.minute());
    return QString::fromLatin1(buf, n);
}
// "YYYY-MM-DD hh:mm"; empty for no time.
QString timeText(const QDateTime& t) { return t.isValid() ? digits("%04d-%02d-%02d %02d:%02d", t, false) : QString(); }
// The general date text: the date alone at midnight, else date and time with seconds.
// What a time column says of an order without that time: `none`, or nothing when the stored
// time is no real date (its text shows on hover).
QString missing(const statistics::Order& o, const char* stored, const QString& none)
{
    return !o.impossibleTimes.isEmpty() && o.impossibleTimes.contains(QString::fromUtf8(stored)) ? QString() : none;
}

QString generalText(const QDateTime& t)
{
    if (t.time() == QTime(0, 0))
        return digits("%04d-%02d-%02d", t, false);
    return digits("%04d-%02d-%02d %d:%02d:%02d", t, true);
}

// Widths in half-width characters; the stage texts of an order that is not there yet.
const RowGrid<Line>::Columns& columns()
{
    static const RowGrid<Line>::Columns cols = {
        {.header = "序", .align = flexAlignLeftCenter, .chars = 2},
        {.header = "部门", .text = [](const Line& l) { return l.dept; }, .align = flexAlignLeftCenter, .chars = 26},
        {.header = "任务单编号", .text = [](const Line& l) { return l.order->number; }, .align = flexAlignGeneral, .chars = 10},
        {.header = "报修来源", .text = [](const Line& l) { return l.order->source; }, .align = flexAlignLeftCenter, .chars = 10},
        {.header = "报修人", .text = [](const Line& l) { return l.order->requester; }, .align = flexAlignLeftCenter, .chars = 9},
        {.header = "地址", .text = [](const Line& l) { return l.order->address; }, .align = flexAlignLeftCenter, .chars = 27},
        {.header = "联系电话", .text = [](const Line& l) { return l.order->phone; }, .align = flexAlignLeftCenter, .chars = 18},
        {.header = "报修时间", .text = [](const Line& l) { return timeText(l.order->requested); }, .align = flexAlignLeftCenter,
         .chars = 20},
        {.header = "报修内容", .text = [](const Line& l) { return l.order->content; }, .align = flexAlignLeftCenter, .chars = 24,
         .fit = ColumnFit::WrapUnits},
        {.header = "报修部位", .text = [](const Line& l) { return l.order->place; }, .align = flexAlignLeftCenter, .chars = 11},
        {.header = "预约时间", .text = [](const Line& l) { return timeText(l.order->appointment); }, .align = flexAlignLeftCenter,
         .chars = 22},
        {.header = "接待", .text = [](const Line& l) { return l.order->receptionist; }, .align = flexAlignLeftCenter, .chars = 8},
        {.header = "派工时间",
         .text = [](const Line& l) { return l.order->dispatched.isValid() ? generalText(l.order->dispatched) : missing(*l.order, "派工日期", QStringLiteral("未派工")); },
         .align = flexAlignLeftCenter, .chars = 17},
        {.header = "到达时间", .text = [](const Line& l) { return timeText(l.order->started); }, .align = flexAlignLeftCenter,
         .chars = 24},
        {.header = "及时情况", .text = [](const Line& l) { return l.timely; }, .align = flexAlignLeftCenter, .chars = 8},
        {.header = "修理过程",
         .text = [](const Line& l) { return l.order->closedOn.isValid() ? QStringLiteral("修理结束") : QStringLiteral("修理中"); },
         .align = flexAlignLeftCenter, .chars = 8},
        {.header = "销单时间",
         .text = [](const Line& l) { return l.order->closedOn.isValid() ? generalText(l.order->closedOn) : missing(*l.order, "销单日期", QStringLiteral("未销单")); },
         .align = flexAlignLeftCenter, .chars = 19},
        {.header = "回访时间",
         .text = [](const Line& l) { return l.order->visitedAt.isValid() ? timeText(l.order->visitedAt) : missing(*l.order, "回访时间", QStringLiteral("未回访")); },
         .align = flexAlignLeftCenter, .chars = 18},
        {.header = "维修评价", .text = [](const Line& l) { return orText(l.order->appraisal, QStringLiteral("未评价")); },
         .align = flexAlignLeftCenter, .chars = 23},
        {.header = "服务质量",
         .text = [](const Line& l) { return orText(l.order->result, l.followUpRow ? QStringLiteral("无") : QStringLiteral("未回访")); },
         .align = flexAlignLeftCenter, .chars = 8},
        {.header = "完成情况",
         .text = [](const Line& l) {
             if (!l.order->started.isValid())
                 return QString();
             return widgets::flagOf(l.order->done) ? QStringLiteral("完成") : QStringLiteral("未完成");
         },
         .align = flexAlignLeftCenter, .chars = 8},
        {.header = "未完成原因", .text = [](const Line& l) { return l.order->remark; }, .align = flexAlignLeftCenter, .chars = 10},
        {.text = [](const Line& l) { return l.greyed() ? QString() : l.order->office; }, .hidden = true},
        {.text = [](const Line& l) { return l.greyed() ? QString() : l.order->dispatcher; }, .hidden = true},
        {.text = [](const Line& l) { return QString::number(l.id); }, .hidden = true},
    };
    return cols;
}

}

// A voided order reads grey (its line number does not); a follow-up line never does.
class StatisticsGrid : public RowGrid<frm报修统计::Line> {
public:
    using RowGrid<frm报修统计::Line>::RowGrid;

protected:
    void decorate(int gridRow, const frm报修统计::Line& l) override
    {
        if (l.greyed())
            grid()->setRowForeColor(gridRow, kVoidGrey);
        tipStoredTimes(grid(), gridRow, l.order->impossibleTimes,
                       {{frm报修统计::ColTime, "报修时间"},
                        {frm报修统计::ColAppointment, "预约时间"},
                        {frm报修统计::ColDispatched, "派工日期"},
                        {frm报修统计::ColArrived, "维修开始时间"},
                        {frm报修统计::ColClosed, "销单日期"},
                        {frm报修统计::ColVisited, "回访时间"}});
    }
};

frm报修统计::frm报修统计()
{
    setObjectName("frm报修统计");
    setWindowTitle("报修统计");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    buildFilters(outer);

    MSFlexGrid1 = new FlexGrid(this);
    m_list = std::make_unique<StatisticsGrid>(MSFlexGrid1, columns(), ListLook{.headerAlign = flexAlignCenterCenter});
    outer->addWidget(MSFlexGrid1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Command3 = new QPushButton("输出至EXCEL", this);
    Command2 = new QPushButton("关闭", this);
    buttons->addWidget(Command3);
    buttons->addWidget(Command2);
    outer->addLayout(buttons);

    // The drop-down department tree lies over the window under the department box.
    TreeView1 = new TreeView(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->hide();
    m_departments = std::make_unique<DepartmentTree>(TreeView1);

    connect(TreeView1, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::DblClick, this, [this] { MSFlexGrid1_DblClick(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Check5, &QCheckBox::toggled, this, [this] { Check5_Click(); });
    Text1->installEventFilter(this);
    widgets::maximiseWhenActivated(this);
}

frm报修统计::~frm报修统计() = default;

void frm报修统计::buildFilters(QVBoxLayout* outer)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    auto combo = [this](const QStringList& items) {
        auto* c = new QComboBox(this);
        c->addItems(items);
        c->setCurrentIndex(-1);
        c->setMinimumWidth(100);
        return c;
    };

    Label1.set(1, new QLabel("部门", this));
    Text3 = new QLineEdit(this);
    Text3->setReadOnly(true);
    Text3->setMinimumWidth(220);
    Command4 = new QPushButton(this);
    Command4->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    Command4->setFixedWidth(28);
    auto* dept = new QHBoxLayout;
    dept->setSpacing(0);
    dept->addWidget(Text3, 1);
    dept->addWidget(Command4);
    grid->addWidget(Label1(1), 0, 0);
    grid->addLayout(dept, 0, 1, 1, 2);

    Option1.set(0, new QRadioButton("默认（当月报修服务单）", this));
    Option1.set(1, new QRadioButton("指定日期范围", this));
    Option1(0)->setChecked(true);
    grid->addWidget(Option1(0), 0, 3);
    grid->addWidget(Option1(1), 0, 4);
    auto* range = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        auto* d = new QDateTimeEdit(this);
        d->setCalendarPopup(true);
        d->setDisplayFormat("yyyy-MM-dd");
        DTPicker1.set(i, d);
        range->addWidget(d);
        if (i == 0)
            range->addWidget(new QLabel("至", this));
    }
    range->addStretch(1);
    grid->addLayout(range, 0, 5, 1, 3);

    Check2 = new QCheckBox("报修性质", this);
    Combo1 = combo({"业户报修", "内部报修"});
    Check3 = new QCheckBox("报修部位", this);
    Combo2 = combo({"自用部位", "公共部位"});
    Check4 = new QCheckBox("报修状态", this);
    Combo3 = combo({"报修中", "已派工", "已消单", "已回访", "未完成"});
    Check1 = new QCheckBox("有跟随单", this);
    grid->addWidget(Check2, 1, 0);
    grid->addWidget(Combo1, 1, 1);
    grid->addWidget(Check3, 1, 2);
    grid->addWidget(Combo2, 1, 3);
    grid->addWidget(Check4, 1, 4);
    grid->addWidget(Combo3, 1, 5);
    grid->addWidget(Check1, 1, 6);

    Check5 = new QCheckBox("地址或维修人员", this);
    Combo4 = combo({"地址", "维修人员"});
    Text2 = new QLineEdit(this);
    Text2->hide();
    dropControlChars(Text2);
    Label1.set(0, new QLabel("及时率", this));
    Text1 = new QLineEdit("30", this);
    dropControlChars(Text1);
    Text1->setMaximumWidth(60);
    Command1 = new QPushButton("查询", this);
    Command1->setMinimumWidth(80);
    grid->addWidget(Check5, 2, 0);
    grid->addWidget(Combo4, 2, 1);
    grid->addWidget(Text2, 2, 2, 1, 2);
    auto* threshold = new QHBoxLayout;
    threshold->addWidget(Label1(0));
    threshold->addWidget(Text1);
    threshold->addWidget(new QLabel("分钟", this));
    threshold->addStretch(1);
    grid->addLayout(threshold, 2, 4, 1, 2);
    grid->addWidget(Command1, 2, 6);
    grid->setColumnStretch(7, 1);
    outer->addLayout(grid);
}

bool frm报修统计::eventFilter(QObject* o, QEvent* e)
{
    // The minutes box takes digits, ".", "-", Backspace and Enter; anything else typed beeps.
    if (o == Text1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        const bool control = k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (!control && !t.isEmpty() && t.at(0).isPrint()) {
            const QChar ch = t.at(0);
            if (!(ch >= '0' && ch <= '9') && ch != '.' && ch != '-') {
                ++m_refusedKeys;
                QApplication::beep();
                return true;
            }
        }
    }
    return Form::eventFilter(o, e);
}

void frm报修统计::updateActions()
{
    Command1->setEnabled(!m_departments->accepted().isEmpty());
    Text2->setVisible(Check5->isChecked());
}

void frm报修统计::Form_Load()
{
    try {
        m_departments->load(gConn);
        const QDate today = Clock::today();
        const QDate first(today.year(), today.month(), 1);
        DTPicker1(0)->setDateTime(QDateTime(first, QTime(0, 0)));
        DTPicker1(1)->setDateTime(QDateTime(first.addMonths(1), QTime(0, 0)).addSecs(-60));
        MSFlexGrid1->setRows(1);
        专项权限 = statistics::hasSpecialRight(gConn, gDeptCode, gPostCode);
        if (m_departments->select(gDeptCode)) {
            m_departments->accept(gDeptCode);
            Text3->setText(TreeView1->currentItem()->text(0));
            TreeView1->scrollToItem(TreeView1->currentItem());
        }
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description, QString(), repairsettings::programTitle());
    }
    resize(1300, 780);
    updateActions();
}

void frm报修统计::Command4_Click()
{
    if (TreeView1->isVisible()) {
        TreeView1->hide();
        return;
    }
    const QPoint at = Text3->mapTo(this, QPoint(0, Text3->height()));
    TreeView1->setGeometry(at.x(), at.y(), qMax(Text3->width() + Command4->width(), 300), qMin(360, height() - at.y() - 10));
    TreeView1->show();
    TreeView1->raise();
}

void frm报修统计::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    Text3->clear();
    if (!mayChoose(node)) {
        // The rows shown stay those of no department until an accepted click.
        m_departments->accept(QString());
        MsgBox("不属于您所在的项目，请选择您所在项目");
        updateActions();
        return;
    }
    m_departments->accept(DepartmentTree::code(node));
    Text3->setText(node->text(0));
    报修部位列表();
    TreeView1->hide();
    updateActions();
}

bool frm报修统计::mayChoose(const QTreeWidgetItem* node) const
{
    if (专项权限)
        return true;
    const QString own = DepartmentTree::key(gDeptCode);
    for (const QTreeWidgetItem* n = node; n; n = n->parent())
        if (TreeView::key(n) == own)
            return true;
    return false;
}

std::optional<QStringList> frm报修统计::choosableDepartments() const
{
    if (专项权限)
        return std::nullopt;
    QStringList out;
    // The user's own department and everything below it.
    std::vector<const QTreeWidgetItem*> open;
    if (const QTreeWidgetItem* own = TreeView1->node(DepartmentTree::key(gDeptCode)))
        open.push_back(own);
    while (!open.empty()) {
        const QTreeWidgetItem* n = open.back();
        open.pop_back();
        out << DepartmentTree::code(n);
        for (int i = 0; i < n->childCount(); ++i)
            open.push_back(n->child(i));
    }
    return out;
}

void frm报修统计::报修部位列表()
{
    Combo2->clear();
    Combo2->addItems({"自用部位", "公共部位"});
    try {
        Combo2->addItems(statistics::places(gConn, m_departments->accepted()));
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description, QString(), repairsettings::programTitle());
    }
    Combo2->setCurrentIndex(-1);
}

void frm报修统计::Check5_Click()
{
    if (!Check5->isChecked())
        Text2->clear();
    updateActions();
}

void frm报修统计::Command1_Click() { 报修单列表(); }

void frm报修统计::报修单列表()
{
    const QString title = repairsettings::programTitle();
    if (m_departments->accepted().isEmpty()) {
        MsgBox("请选择项目");
        return;
    }
    const struct {
        QCheckBox* check;
        QComboBox* combo;
        const char* message;
    } required[] = {
        {Check2, Combo1, "请选择报修性质！"},
        {Check3, Combo2, "请选择报修部位！"},
        {Check4, Combo3, "请选择报修状态！"},
        {Check5, Combo4, "请选择统计内容！"},
    };
    for (const auto& r : required)
        if (r.check->isChecked() && r.combo->currentIndex() < 0) {
            MsgBox(QString::fromUtf8(r.message), vbInformation, title);
            return;
        }

    statistics::Filter f;
    f.deptCode = m_departments->accepted();
    if (Option1(0)->isChecked())
        statistics::currentMonth(f, Clock::today());
    else
        statistics::dayRange(f, DTPicker1(0)->date(), DTPicker1(1)->date());
    if (Check2->isChecked())
        f.source = Combo1->currentText();
    if (Check3->isChecked())
        f.place = Combo2->currentText();
    if (Check4->isChecked())
        f.stage = statistics::Stage(Combo3->currentIndex() + 1);
    f.withFollowUps = Check1->isChecked();
    if (Check5->isChecked()) {
        f.search = Combo4->currentIndex() == 0 ? statistics::Search::Address : statistics::Search::Repairman;
        f.text = Text2->text();
    }

    WaitCursor wait;
    // The former list goes first: the new one is built in the room it leaves.
    m_list->fill({});
    m_orders.clear();
    m_followUps.clear();
    // Every line first, then the grid in one go. The orders stay with the window: the lines
    // point at them.
    std::vector<statistics::Order> orders;
    std::deque<statistics::Order> followUps;
    QList<Line> lines;
    try {
        orders = statistics::list(gConn, f);
        lines.reserve(qsizetype(orders.size()));
        // Only follow-up rows can list an order twice.
        QSet<QString> listed;
        // A follow-up order is listed only when the user could have chosen its department.
        const std::optional<QStringList> departments = f.withFollowUps ? choosableDepartments() : std::nullopt;
        for (const statistics::Order& o : orders) {
            if (!f.withFollowUps) {
                lines.append(Line{&o});
                continue;
            }
            // Already listed under the order it continues: its own follow-up still comes next.
            if (!listed.contains(o.number)) {
                listed.insert(o.number);
                lines.append(Line{&o});
            }
            for (statistics::Order& later : statistics::followUp(gConn, o.followNumber, departments)) {
                listed.insert(later.number);
                followUps.push_back(std::move(later));
                lines.append(Line{&followUps.back(), true});
            }
        }
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description, QString(), title);
        return;
    }
    const double threshold = timeliness::thresholdOf(Text1->text());
    const QDateTime now = Clock::now();
    const QDateTime wallNow(now.date(), now.time(), Qt::UTC);
    QHash<QString, QString> departments;   // "code name" once per department
    for (Line& l : lines) {
        const statistics::Order& o = *l.order;
        auto d = departments.find(o.deptCode);
        if (d == departments.end())
            d = departments.insert(o.deptCode, o.deptCode + " " + o.deptName);
        l.dept = *d;
        l.id = o.id;
        l.timely = 及时情况判定(o.requested, o.appointment, o.started, wallNow, threshold);
    }
    m_orders = std::move(orders);
    m_followUps = std::move(followUps);
    m_list->fill(lines);
}

const frm报修统计::Line* frm报修统计::lineAt(int gridRow) const { return m_list->rowAt(gridRow); }

void frm报修统计::MSFlexGrid1_Click()
{
    if (MSFlexGrid1->Rows() <= 1 || MSFlexGrid1->Row() < 1)
        return;
    MSFlexGrid1->selectRow(MSFlexGrid1->Row() - 1);
}

void frm报修统计::MSFlexGrid1_DblClick()
{
    if (MSFlexGrid1->Rows() <= 1 || MSFlexGrid1->Row() < 1)
        return;
    const int row = MSFlexGrid1->Row();
    MSFlexGrid1->selectRow(row - 1);
    const Line* line = m_list->rowAt(row);
    if (!line)
        return;
    const qint64 id = line->id;
    RecordSet rs;
    try {
        rs = statistics::sheetOrder(gConn, id);
    } catch (const DbError&) {
        return;
    }
    if (rs.isEmpty())
        return;
    // An open view is refilled where it stands; a closed one opens afresh.
    const bool open = Forms::instance<frm维修服务任务单查看>() != nullptr;
    auto* view = Forms::load<frm维修服务任务单查看>();
    view->fillFromOrder(rs, 0);
    if (!open)
        Forms::show<frm维修服务任务单查看>();
}

void frm报修统计::Command3_Click()
{
    auto* excel = Forms::load<frmToExcel>();
    excel->Config(MSFlexGrid1, "报修统计", "报修统计");
    Forms::show<frmToExcel>();
}

void frm报修统计::Command2_Click() { Unload(); }
