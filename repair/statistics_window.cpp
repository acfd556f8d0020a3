/*
 * Shows the window that lists a department's repair orders by period, source, place, stage or
 * search text and grades how promptly each was started. The user picks a department from a
 * drop-down tree, which is checked against the user's own branch, and the search then turns the
 * controls into a Filter, reads the orders and builds display lines. Those lines point at orders
 * held by the window, so the grid has to be emptied before the orders are replaced and filled
 * after they are stored. A double click opens the order on a task sheet, and the grid can be
 * handed to the export window.
 */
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
#include "repair/task_sheet_view_window.h"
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

REGISTER_MENU_WINDOW("报修统计", RepairStatisticsWindow);

namespace {

using Line = RepairStatisticsWindow::Line;

// NULL alone gives the substitute; a stored empty string is shown as empty.
QString orText(const QVariant& v, const QString& whenNull) { return v.isNull() ? whenNull : v.toString(); }

const QColor kVoidGrey(0x80, 0x80, 0x80);

// Dates of the list, written directly: a year's list formats hundreds of thousands of them.
QString digits(const char* format, const QDateTime& t, bool withSeconds)
{
    const QDate d = t.date();
    const QTime h = t.time();
    char buf[32];
    // The format must take six numbers with seconds and at most five without. A date-only format
    // leaves the hour and minute unused, which snprintf permits. The longest text, such as
    // 2024-05-01 09:05:07, has 19 characters and fits the buffer.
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
    // Testing for an empty record first spares building a string for each cell of the usual order.
    // The name in `stored` must be spelled as statistics_store.cpp spells it when it reads the
    // column.
    return !o.impossibleTimes.isEmpty() && o.impossibleTimes.contains(QString::fromUtf8(stored)) ? QString() : none;
}

QString generalText(const QDateTime& t)
{
    // Midnight on 1 May 2024 gives 2024-05-01, and five past nine gives 2024-05-01 9:05:00, with
    // no zero before the hour.
    if (t.time() == QTime(0, 0))
        return digits("%04d-%02d-%02d", t, false);
    return digits("%04d-%02d-%02d %d:%02d:%02d", t, true);
}

// Widths in half-width characters; the stage texts of an order that is not there yet.
const RowGrid<Line>::Columns& columns()
{
    // The order of the entries is the order of the grid's columns, so moving one also affects the
    // Col constants used in decorate. Each text function reads its line afresh through the order
    // pointer. The last three columns are hidden and carry the office, the dispatcher and the id;
    // the first two of these are blank on a greyed line.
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
             // Until a repair has a start time the cell stays empty, whatever the completion flag
             // holds.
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
class StatisticsGrid : public RowGrid<RepairStatisticsWindow::Line> {
public:
    using RowGrid<RepairStatisticsWindow::Line>::RowGrid;

protected:
    void decorate(int gridRow, const RepairStatisticsWindow::Line& l) override
    {
        if (l.greyed())
            grid()->setRowForeColor(gridRow, kVoidGrey);
        // Each pair ties a grid column to the database column under which the store files an
        // unreadable time. The names must match those passed in the store's row reader, or the
        // original text would not be found for its cell.
        tipStoredTimes(grid(), gridRow, l.order->impossibleTimes,
                       {{RepairStatisticsWindow::ColTime, "报修时间"},
                        {RepairStatisticsWindow::ColAppointment, "预约时间"},
                        {RepairStatisticsWindow::ColDispatched, "派工日期"},
                        {RepairStatisticsWindow::ColArrived, "维修开始时间"},
                        {RepairStatisticsWindow::ColClosed, "销单日期"},
                        {RepairStatisticsWindow::ColVisited, "回访时间"}});
    }
};

// Builds the controls and wires them up without touching the database; departments, rights and
// dates are set in Form_Load.
RepairStatisticsWindow::RepairStatisticsWindow()
{
    setObjectName("frm报修统计");
    setWindowTitle("报修统计");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    // The filter controls have to exist before the connections below, which use the search button,
    // the department button and the search check box.
    buildFilters(outer);

    orderGrid = new FlexGrid(this);
    m_list = std::make_unique<StatisticsGrid>(orderGrid, columns(), ListLook{.headerAlign = flexAlignCenterCenter});
    outer->addWidget(orderGrid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    exportButton = new QPushButton("输出至EXCEL", this);
    closeButton = new QPushButton("关闭", this);
    buttons->addWidget(exportButton);
    buttons->addWidget(closeButton);
    outer->addLayout(buttons);

    // The drop-down department tree lies over the window under the department box.
    departmentTree = new TreeView(this);
    // The tree is put in no layout, so toggleDepartmentTree is free to set its position and size.
    departmentTree->setHeaderHidden(true);
    departmentTree->hide();
    m_departments = std::make_unique<DepartmentTree>(departmentTree);

    connect(departmentTree, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { chooseDepartment(n); });
    connect(orderGrid, &FlexGrid::Click, this, [this] { selectClickedRow(); });
    connect(orderGrid, &FlexGrid::DblClick, this, [this] { showOrderOnSheet(); });
    connect(searchButton, &QPushButton::clicked, this, [this] { listOrders(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { Unload(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportList(); });
    connect(departmentButton, &QPushButton::clicked, this, [this] { toggleDepartmentTree(); });
    connect(bySearchCheck, &QCheckBox::toggled, this, [this] { searchCheckToggled(); });
    // The window sees the threshold box's key presses before the box does, which lets eventFilter
    // swallow them.
    thresholdBox->installEventFilter(this);
    widgets::maximiseWhenActivated(this);
}

// Defined here because the window's unique_ptr members delete their objects in it, and
// StatisticsGrid is a complete type only in this file.
RepairStatisticsWindow::~RepairStatisticsWindow() = default;

void RepairStatisticsWindow::buildFilters(QVBoxLayout* outer)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    auto combo = [this](const QStringList& items) {
        auto* c = new QComboBox(this);
        c->addItems(items);
        // Filling an empty box selects its first item. Index -1 undoes that, so listOrders can
        // tell that nothing has been chosen yet.
        c->setCurrentIndex(-1);
        c->setMinimumWidth(100);
        return c;
    };

    departmentLabel = new QLabel("部门", this);
    departmentBox = new QLineEdit(this);
    departmentBox->setReadOnly(true);
    departmentBox->setMinimumWidth(220);
    departmentButton = new QPushButton(this);
    departmentButton->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    departmentButton->setFixedWidth(28);
    auto* dept = new QHBoxLayout;
    dept->setSpacing(0);
    dept->addWidget(departmentBox, 1);
    dept->addWidget(departmentButton);
    grid->addWidget(departmentLabel, 0, 0);
    grid->addLayout(dept, 0, 1, 1, 2);

    thisMonthOption = new QRadioButton("默认（当月报修服务单）", this);
    dateRangeOption = new QRadioButton("指定日期范围", this);
    // Both radio buttons have the window as parent, so Qt keeps them exclusive without a button
    // group. listOrders asks this one alone and takes the date range otherwise.
    thisMonthOption->setChecked(true);
    grid->addWidget(thisMonthOption, 0, 3);
    grid->addWidget(dateRangeOption, 0, 4);
    auto* range = new QHBoxLayout;
    for (QDateTimeEdit** box : {&fromBox, &toBox}) {
        *box = new QDateTimeEdit(this);
        (*box)->setCalendarPopup(true);
        (*box)->setDisplayFormat("yyyy-MM-dd");
        range->addWidget(*box);
        if (box == &fromBox)
            range->addWidget(new QLabel("至", this));
    }
    range->addStretch(1);
    grid->addLayout(range, 0, 5, 1, 3);

    bySourceCheck = new QCheckBox("报修性质", this);
    sourceBox = combo({"业户报修", "内部报修"});
    byPlaceCheck = new QCheckBox("报修部位", this);
    placeBox = combo({"自用部位", "公共部位"});
    byStageCheck = new QCheckBox("报修状态", this);
    // The order matters: listOrders casts the index plus 1 to Stage, the 1 skipping Stage::Any.
    // Inserting an item here needs the same change in the enum.
    stageBox = combo({"报修中", "已派工", "已消单", "已回访", "未完成"});
    withFollowUpCheck = new QCheckBox("有跟随单", this);
    grid->addWidget(bySourceCheck, 1, 0);
    grid->addWidget(sourceBox, 1, 1);
    grid->addWidget(byPlaceCheck, 1, 2);
    grid->addWidget(placeBox, 1, 3);
    grid->addWidget(byStageCheck, 1, 4);
    grid->addWidget(stageBox, 1, 5);
    grid->addWidget(withFollowUpCheck, 1, 6);

    bySearchCheck = new QCheckBox("地址或维修人员", this);
    // listOrders takes index 0 as the address and the other one as the repairman, so these two
    // must keep their order.
    searchFieldBox = combo({"地址", "维修人员"});
    searchBox = new QLineEdit(this);
    searchBox->hide();
    dropControlChars(searchBox);
    timelinessLabel = new QLabel("及时率", this);
    thresholdBox = new QLineEdit("30", this);
    dropControlChars(thresholdBox);
    thresholdBox->setMaximumWidth(60);
    searchButton = new QPushButton("查询", this);
    searchButton->setMinimumWidth(80);
    grid->addWidget(bySearchCheck, 2, 0);
    grid->addWidget(searchFieldBox, 2, 1);
    grid->addWidget(searchBox, 2, 2, 1, 2);
    auto* threshold = new QHBoxLayout;
    threshold->addWidget(timelinessLabel);
    threshold->addWidget(thresholdBox);
    threshold->addWidget(new QLabel("分钟", this));
    threshold->addStretch(1);
    grid->addLayout(threshold, 2, 4, 1, 2);
    grid->addWidget(searchButton, 2, 6);
    grid->setColumnStretch(7, 1);
    outer->addLayout(grid);
}

// Filters what is typed into the minutes box and passes every other event on to Form.
bool RepairStatisticsWindow::eventFilter(QObject* o, QEvent* e)
{
    // The minutes box takes digits, ".", "-", Backspace and Enter; anything else typed beeps.
    if (o == thresholdBox && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        const bool control = k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Only printable text is tested. Keys without text, such as the arrows, and shortcuts that
        // yield control characters pass through to the box.
        if (!control && !t.isEmpty() && t.at(0).isPrint()) {
            const QChar ch = t.at(0);
            if (!(ch >= '0' && ch <= '9') && ch != '.' && ch != '-') {
                ++m_refusedKeys;
                QApplication::beep();
                // Returning true ends the event here, so the refused character never reaches the
                // box.
                return true;
            }
        }
    }
    return Form::eventFilter(o, e);
}

// Brings the search button and the search text box in line with the accepted department and the
// check box. It has to run after a change to either, as the handlers below do.
void RepairStatisticsWindow::updateActions()
{
    searchButton->setEnabled(!m_departments->accepted().isEmpty());
    searchBox->setVisible(bySearchCheck->isChecked());
}

// Loads the department tree and the user's rights, sets the dates to the current month and starts
// with the user's own department accepted.
void RepairStatisticsWindow::Form_Load()
{
    try {
        m_departments->load(gConn);
        const QDate today = Clock::today();
        const QDate first(today.year(), today.month(), 1);
        fromBox->setDateTime(QDateTime(first, QTime(0, 0)));
        // One minute before the next month lands on the last day of this one: for May 2024 that is
        // 31 May 23:59. The box shows and listOrders uses the date alone.
        toBox->setDateTime(QDateTime(first.addMonths(1), QTime(0, 0)).addSecs(-60));
        orderGrid->setRows(1);
        hasSpecialRight = statistics::hasSpecialRight(gConn, gDeptCode, gPostCode);
        // If the user's department is not found in the tree, none is accepted and the search
        // button stays disabled until one is picked.
        if (m_departments->select(gDeptCode)) {
            m_departments->accept(gDeptCode);
            departmentBox->setText(departmentTree->currentItem()->text(0));
            departmentTree->scrollToItem(departmentTree->currentItem());
        }
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description, QString(), repairsettings::programTitle());
    }
    resize(1300, 780);
    // This stands after the catch so that the buttons match the state even when loading failed
    // partway.
    updateActions();
}

void RepairStatisticsWindow::toggleDepartmentTree()
{
    if (departmentTree->isVisible()) {
        departmentTree->hide();
        return;
    }
    const QPoint at = departmentBox->mapTo(this, QPoint(0, departmentBox->height()));
    // The list is at least 300 wide and at most 360 high, and stops 10 pixels above the window's
    // lower edge. In a window 300 high with the box ending at 30, it gets 260.
    departmentTree->setGeometry(at.x(), at.y(), qMax(departmentBox->width() + departmentButton->width(), 300), qMin(360, height() - at.y() - 10));
    departmentTree->show();
    // The tree shares its parent with the grid and the filter controls, so it has to be raised to
    // lie above them.
    departmentTree->raise();
}

// Takes a click in the tree. A permitted department is accepted, named in the box and closes the
// tree; a refused one leaves the tree open and the search disabled, since no department is
// accepted then.
void RepairStatisticsWindow::chooseDepartment(QTreeWidgetItem* node)
{
    departmentBox->clear();
    if (!mayChoose(node)) {
        // The rows shown stay those of no department until an accepted click.
        m_departments->accept(QString());
        MsgBox("不属于您所在的项目，请选择您所在项目");
        updateActions();
        return;
    }
    m_departments->accept(DepartmentTree::code(node));
    departmentBox->setText(node->text(0));
    // This must follow accept, because listPlaces queries by the accepted department.
    listPlaces();
    departmentTree->hide();
    updateActions();
}

// Climbs from the node to the root looking for the user's own department, so that department and
// everything beneath it may be chosen, but not its parents or siblings. With the special right the
// whole tree is open.
bool RepairStatisticsWindow::mayChoose(const QTreeWidgetItem* node) const
{
    if (hasSpecialRight)
        return true;
    const QString own = DepartmentTree::key(gDeptCode);
    for (const QTreeWidgetItem* n = node; n; n = n->parent())
        if (TreeView::key(n) == own)
            return true;
    return false;
}

// Gives the same permission as mayChoose in the form of a list for SQL. No value means no limit;
// an empty list, which results when the user's department is not in the tree, makes followUp
// return nothing.
std::optional<QStringList> RepairStatisticsWindow::choosableDepartments() const
{
    if (hasSpecialRight)
        return std::nullopt;
    QStringList out;
    // The user's own department and everything below it.
    std::vector<const QTreeWidgetItem*> open;
    if (const QTreeWidgetItem* own = departmentTree->node(DepartmentTree::key(gDeptCode)))
        open.push_back(own);
    // Walks the branch with a stack of its own instead of recursion. The order of the codes is of
    // no account, as they end up in an IN list.
    while (!open.empty()) {
        const QTreeWidgetItem* n = open.back();
        open.pop_back();
        out << DepartmentTree::code(n);
        for (int i = 0; i < n->childCount(); ++i)
            open.push_back(n->child(i));
    }
    return out;
}

// Rebuilds the place box for the accepted department: the two fixed places first, then the others
// found in its orders. When the query fails the fixed two remain usable.
void RepairStatisticsWindow::listPlaces()
{
    placeBox->clear();
    placeBox->addItems({"自用部位", "公共部位"});
    try {
        placeBox->addItems(statistics::places(gConn, m_departments->accepted()));
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description, QString(), repairsettings::programTitle());
    }
    // The earlier choice is gone after a rebuild, so with the place box ticked the user must
    // choose again before searching.
    placeBox->setCurrentIndex(-1);
}

void RepairStatisticsWindow::searchCheckToggled()
{
    // Unticking also discards the text, so ticking the box again starts with an empty search.
    if (!bySearchCheck->isChecked())
        searchBox->clear();
    updateActions();
}

// Runs the search in stages: check the choices, build the filter, empty the old list, read orders
// and follow-ups, grade the lines, then store the orders and fill the grid. The checks come before
// the old list is emptied, so a refused search leaves it on screen.
void RepairStatisticsWindow::listOrders()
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
        {bySourceCheck, sourceBox, "请选择报修性质！"},
        {byPlaceCheck, placeBox, "请选择报修部位！"},
        {byStageCheck, stageBox, "请选择报修状态！"},
        {bySearchCheck, searchFieldBox, "请选择统计内容！"},
    };
    // A ticked condition needs a choice in its box. The first one without it is reported and ends
    // the search.
    for (const auto& r : required)
        if (r.check->isChecked() && r.combo->currentIndex() < 0) {
            MsgBox(QString::fromUtf8(r.message), vbInformation, title);
            return;
        }

    // Conditions whose check box is not ticked keep the Filter's defaults.
    statistics::Filter f;
    f.deptCode = m_departments->accepted();
    if (thisMonthOption->isChecked())
        statistics::currentMonth(f, Clock::today());
    else
        statistics::dayRange(f, fromBox->date(), toBox->date());
    if (bySourceCheck->isChecked())
        f.source = sourceBox->currentText();
    if (byPlaceCheck->isChecked())
        f.place = placeBox->currentText();
    // The second item, 已派工, has index 1 and so becomes Stage(2), which is Dispatched.
    if (byStageCheck->isChecked())
        f.stage = statistics::Stage(stageBox->currentIndex() + 1);
    f.withFollowUps = withFollowUpCheck->isChecked();
    if (bySearchCheck->isChecked()) {
        f.search = searchFieldBox->currentIndex() == 0 ? statistics::Search::Address : statistics::Search::Repairman;
        f.text = searchBox->text();
    }

    WaitCursor wait;
    // The former list goes first: the new one is built in the room it leaves.
    m_list->fill({});
    // The grid had to be emptied before this, as its lines point into these two containers.
    m_orders.clear();
    m_followUps.clear();
    // Every line first, then the grid in one go. The orders stay with the window: the lines
    // point at them.
    std::vector<statistics::Order> orders;
    // A deque, because adding at its end leaves earlier elements where they are. In a vector,
    // growth would move them and break the pointers already stored in the lines.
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
            // This runs one query per listed order and goes one step along the chain. If A
            // continues in B and B in C, A brings in B; C appears only if B is itself among the
            // orders found. B's own turn then adds no second line for B, but does add C.
            for (statistics::Order& later : statistics::followUp(gConn, o.followNumber, departments)) {
                // The number has to be noted before the next line moves the order away.
                listed.insert(later.number);
                followUps.push_back(std::move(later));
                lines.append(Line{&followUps.back(), true});
            }
        }
    } catch (const DbError& e) {
        // On failure the orders read so far are dropped with the local variables, and the grid
        // stays empty rather than showing part of a result.
        reportDbError(e, DbErrorStyle::Description, QString(), title);
        return;
    }
    const double threshold = timeliness::thresholdOf(thresholdBox->text());
    const QDateTime now = Clock::now();
    // Now is given the same UTC tag as the stored times, keeping its wall-clock reading, so both
    // sides of the comparison have one form.
    const QDateTime wallNow(now.date(), now.time(), Qt::UTC);
    QHash<QString, QString> departments;   // "code name" once per department
    for (Line& l : lines) {
        const statistics::Order& o = *l.order;
        // Lines of the same department share one text instead of each joining code and name anew.
        auto d = departments.find(o.deptCode);
        if (d == departments.end())
            d = departments.insert(o.deptCode, o.deptCode + " " + o.deptName);
        l.dept = *d;
        l.id = o.id;
        // The grade is worked out once, at the time of the search. An order not yet started keeps
        // it on screen until the next search, however long the window stays open.
        l.timely = 及时情况判定(o.requested, o.appointment, o.started, wallNow, threshold);
    }
    // Moving hands over the storage without relocating the orders, so the pointers in the lines
    // stay good. It must happen before fill, because the grid goes on using those lines after this
    // method ends.
    m_orders = std::move(orders);
    m_followUps = std::move(followUps);
    m_list->fill(lines);
}

const RepairStatisticsWindow::Line* RepairStatisticsWindow::lineAt(int gridRow) const { return m_list->rowAt(gridRow); }

void RepairStatisticsWindow::selectClickedRow()
{
    // Grid row 0 is the header, so one row in all means an empty list and row 0 is no order.
    if (orderGrid->Rows() <= 1 || orderGrid->Row() < 1)
        return;
    // selectRow counts from the first order, the grid from its header: grid row 1 is order 0.
    orderGrid->selectRow(orderGrid->Row() - 1);
}

// Opens the order under a double click on the task sheet. It is read again by its id, since the
// sheet needs columns the list does not hold, such as costs and signatures.
void RepairStatisticsWindow::showOrderOnSheet()
{
    if (orderGrid->Rows() <= 1 || orderGrid->Row() < 1)
        return;
    const int row = orderGrid->Row();
    orderGrid->selectRow(row - 1);
    const Line* line = m_list->rowAt(row);
    if (!line)
        return;
    const qint64 id = line->id;
    RecordSet rs;
    try {
        rs = statistics::sheetOrder(gConn, id);
    } catch (const DbError&) {
        // A failed read ends the action without a message and leaves a sheet already open as it
        // was.
        return;
    }
    if (rs.isEmpty())
        return;
    // An open view is refilled where it stands; a closed one opens afresh.
    const bool open = Forms::instance<TaskSheetViewWindow>() != nullptr;
    // Whether a view was open is asked before this call, because afterwards an instance exists in
    // either case.
    auto* view = Forms::load<TaskSheetViewWindow>();
    // The sheet is filled before it is shown, so a new one opens with its order in place.
    view->fillFromOrder(rs, 0);
    if (!open)
        Forms::show<TaskSheetViewWindow>();
}

// Passes on the grid itself rather than the orders, so the export draws on the list last searched
// and needs no query here. The source is set before the export window is shown.
void RepairStatisticsWindow::exportList()
{
    auto* excel = Forms::load<ExportWindow>();
    excel->setSource(orderGrid, "报修统计", "报修统计");
    Forms::show<ExportWindow>();
}
