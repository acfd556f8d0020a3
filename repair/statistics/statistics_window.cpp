#include "repair/statistics/statistics_window.h"
#include "app/db_errors.h"
#include "app/department_tree.h"
#include "app/globals.h"
#include "app/program.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/resident_memory.h"
#include "platform/treeview.h"
#include "widgets/box_look.h"
#include "widgets/date_time_text.h"
#include "widgets/mdi_window.h"
#include "widgets/number_text.h"
#include "repair/order_list.h"
#include "repair/row_grid.h"
#include "repair/statistics/statistics_store.h"
#include "repair/task_sheet_view_window.h"
#include "repair/statistics/timeliness.h"
#include "services/grid_export.h"
#include "widgets/picker_panel.h"
#include <QApplication>
#include <QSet>
#include <array>
#include <deque>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <utility>

REGISTER_MENU_WINDOW("报修统计", RepairStatisticsWindow);

namespace {

using Line = RepairStatisticsWindow::Line;
using W = RepairStatisticsWindow;

const QColor kVoidGrey(0x80, 0x80, 0x80);

// Widths in half-width characters; the last three columns are hidden.
QList<ListColumnLayout> columnLayout()
{
    const struct {
        const char* header;
        int chars;
    } shown[] = {
        {"序", 2}, {"部门", 26}, {"任务单编号", 10}, {"报修来源", 10}, {"报修人", 9}, {"地址", 27}, {"联系电话", 18},
        {"报修时间", 20}, {"报修内容", 24}, {"报修部位", 11}, {"预约时间", 22}, {"接待", 8}, {"派工时间", 17},
        {"到达时间", 24}, {"及时情况", 8}, {"修理过程", 8}, {"销单时间", 19}, {"回访时间", 18}, {"维修评价", 23},
        {"服务质量", 8}, {"完成情况", 8}, {"未完成原因", 10}};
    QList<ListColumnLayout> out;
    for (const auto& c : shown)
        out << ListColumnLayout{.header = QString::fromUtf8(c.header), .align = flexAlignLeftCenter, .chars = c.chars};
    out[W::ColNumber].align = flexAlignGeneral;
    // The line number widens to its digits, as reception's does.
    out[W::ColNo].fit = ColumnFit::Widen;
    out[W::ColContent].fit = ColumnFit::WrapUnits;
    // A long address wraps in its line, grown for it; a telephone, two numbers or one, shows
    // whole on one line.
    out[W::ColAddress].fit = ColumnFit::WrapLines;
    out[W::ColPhone].fit = ColumnFit::Widen;
    // Names, places, remarks and the times written in the general form run past the width laid
    // out for them: they widen to their texts while the grid has room (a long one is cut, whole
    // on hover).
    for (int c : {W::ColDept, W::ColSource, W::ColRequester, W::ColPlace, W::ColReceptionist, W::ColDispatched,
                  W::ColClosed, W::ColAppraisal, W::ColQuality, W::ColReason})
        out[c].fit = ColumnFit::Widen;
    while (out.size() < W::ColCount)
        out << ListColumnLayout{.hidden = true};
    return out;
}

}

// The lines of the list, written as the orders are read: each line keeps only its id and whether
// it reads grey, the order itself is not kept. A voided order reads grey (its line number does
// not); a follow-up line never does.
class StatisticsGrid : public ListGridBase {
public:
    explicit StatisticsGrid(FlexGrid* grid) : ListGridBase(grid, columnLayout(), ListLook{.headerAlign = flexAlignCenterCenter})
    {
        m_at.resize(W::ColCount);
    }

    // No lines; painting off until end().
    void begin()
    {
        m_lines.clear();
        beginFill(0);
    }
    void put(const statistics::Order& o, bool followUpRow, const QString& timely)
    {
        const int gridRow = int(m_lines.size()) + 1;
        // Rows are added in steps: the number of orders is known only once they are all read.
        if (gridRow >= m_grid->Rows())
            m_grid->setRows(qMax(64, 2 * m_grid->Rows()));
        const bool greyed = o.voided.isValid() && !followUpRow;
        m_lines.push_back(Line{o.id, greyed});
        writeCells(o, followUpRow, greyed, timely);
        putCells(gridRow, m_at);
        if (greyed)
            m_grid->setRowForeColor(gridRow, kVoidGrey);
        static const QList<StoredTimeCell> timeCells = {
            {W::ColTime, "报修时间"}, {W::ColAppointment, "预约时间"}, {W::ColDispatched, "派工日期"},
            {W::ColArrived, "维修开始时间"}, {W::ColClosed, "销单日期"}, {W::ColVisited, "回访时间"}};
        tipStoredTimes(m_grid, gridRow, o.impossibleTimes, timeCells);
    }
    // The lines put since begin() are the list; painting on again.
    void end()
    {
        m_grid->setRows(1 + int(m_lines.size()));
        endFill();
    }
    const Line* lineAt(int gridRow) const
    {
        if (gridRow < 1 || gridRow > int(m_lines.size()) || gridRow >= m_grid->Rows())
            return nullptr;
        return &m_lines[size_t(gridRow - 1)];
    }

private:
    // Points m_at at each cell's text: the order's own members as they are, fixed texts, and
    // times and numbers written into strings kept from line to line.
    void writeCells(const statistics::Order& o, bool followUpRow, bool greyed, const QString& timely)
    {
        static const QString notDispatched = QStringLiteral("未派工"), notClosed = QStringLiteral("未销单"),
                             notVisited = QStringLiteral("未回访"), notAppraised = QStringLiteral("未评价"),
                             none = QStringLiteral("无"), repairing = QStringLiteral("修理中"),
                             repaired = QStringLiteral("修理结束"), done = QStringLiteral("完成"),
                             notDone = QStringLiteral("未完成"), empty;
        // A time column of an order without that time says `missing`, or nothing when the stored
        // time is no real date (its text shows on hover).
        auto absent = [&o](const char* stored, const QString& missing) -> const QString* {
            return !o.impossibleTimes.isEmpty() && o.impossibleTimes.contains(QString::fromUtf8(stored)) ? &empty : &missing;
        };
        auto made = [this](int c) -> QString& { return m_made[size_t(c)]; };
        m_at[W::ColNo] = &empty;
        m_deptText = m_dept.of(SameTexts<2>{{o.deptCode, o.deptName}}, [&o] { return o.deptCode + ' ' + o.deptName; });
        m_at[W::ColDept] = &m_deptText;
        m_at[W::ColNumber] = &o.number;
        m_at[W::ColSource] = &o.source;
        m_at[W::ColRequester] = &o.requester;
        m_at[W::ColAddress] = &o.address;
        m_at[W::ColPhone] = &o.phone;
        writeDashedListTime(made(W::ColTime), o.requested);
        m_at[W::ColTime] = &made(W::ColTime);
        m_at[W::ColContent] = &o.content;
        m_at[W::ColPlace] = &o.place;
        writeDashedListTime(made(W::ColAppointment), o.appointment);
        m_at[W::ColAppointment] = &made(W::ColAppointment);
        m_at[W::ColReceptionist] = &o.receptionist;
        widgets::writeDefaultDateTime(made(W::ColDispatched), o.dispatched.date(), o.dispatched.time());
        m_at[W::ColDispatched] = o.dispatched.isValid() ? &made(W::ColDispatched) : absent("派工日期", notDispatched);
        writeDashedListTime(made(W::ColArrived), o.started);
        m_at[W::ColArrived] = &made(W::ColArrived);
        m_at[W::ColTimely] = &timely;
        m_at[W::ColProcess] = o.closedOn.isValid() ? &repaired : &repairing;
        widgets::writeDefaultDateTime(made(W::ColClosed), o.closedOn.date(), o.closedOn.time());
        m_at[W::ColClosed] = o.closedOn.isValid() ? &made(W::ColClosed) : absent("销单日期", notClosed);
        writeDashedListTime(made(W::ColVisited), o.visitedAt);
        m_at[W::ColVisited] = o.visitedAt.isValid() ? &made(W::ColVisited) : absent("回访时间", notVisited);
        m_at[W::ColAppraisal] = variantCell(o.appraisal, made(W::ColAppraisal), notAppraised);
        m_at[W::ColQuality] = variantCell(o.result, made(W::ColQuality), followUpRow ? none : notVisited);
        m_at[W::ColDone] = !o.started.isValid() ? &empty : widgets::flagOf(o.done) ? &done : &notDone;
        m_at[W::ColReason] = &o.remark;
        m_at[W::ColOffice] = greyed ? &empty : &o.office;
        m_at[W::ColDispatcher] = greyed ? &empty : &o.dispatcher;
        writeNumber(made(W::ColId), o.id);
        m_at[W::ColId] = &made(W::ColId);
    }
    // A value's text, `whenNull` for Null.
    static const QString* variantCell(const QVariant& v, QString& into, const QString& whenNull)
    {
        if (v.isNull())
            return &whenNull;
        if (v.typeId() == QMetaType::QString)
            return static_cast<const QString*>(v.constData());
        into = v.toString();
        return &into;
    }

    // Line 1 is m_lines[0]. In blocks, not one array: a long first fill would copy an array into
    // fresh memory each time it doubled.
    std::deque<Line> m_lines;
    std::array<QString, W::ColCount> m_made;
    std::vector<const QString*> m_at;
    LastCell<SameTexts<2>> m_dept;   // "code name" of the department last seen
    QString m_deptText;
};

RepairStatisticsWindow::RepairStatisticsWindow()
{
    setObjectName("frm报修统计");
    setWindowTitle("报修统计");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    buildFilters(outer);

    orderGrid = new FlexGrid(this);
    m_list = std::make_unique<StatisticsGrid>(orderGrid);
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
    departmentTree->setHeaderHidden(true);
    departmentTree->hide();
    m_departments = std::make_unique<DepartmentTree>(departmentTree);

    // A drop-down: a click or Enter takes the department the highlight is on (the arrow keys only
    // move the highlight, the tree stays open until a department is taken).
    pickFromDropDown(departmentTree, departmentButton, [this] {
        QTreeWidgetItem* n = departmentTree->currentItem();
        if (!n)
            return false;
        chooseDepartment(n);
        return departmentTree->isHidden();
    });
    connect(orderGrid, &FlexGrid::Click, this, [this] { selectClickedRow(); });
    connect(orderGrid, &FlexGrid::DblClick, this, [this] { showOrderOnSheet(); });
    connect(searchButton, &QPushButton::clicked, this, [this] { listOrders(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { Unload(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportList(); });
    dropDownOf(departmentTree, departmentBox, departmentButton, {},
               [this] { return DropDownPlace{.minWidth = qMax(departmentBox->width() + departmentButton->width(), 300)}; });
    connect(bySearchCheck, &QCheckBox::toggled, this, [this] { searchCheckToggled(); });
    thresholdBox->installEventFilter(this);
    orderGrid->horizontalHeader()->viewport()->installEventFilter(this);
    connect(orderGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
        if (m_headingDrag)
            m_draggedColumns.push_back(section + orderGrid->FixedCols());
    });
    widgets::maximiseWhenActivated(this);
}

RepairStatisticsWindow::~RepairStatisticsWindow() = default;

void RepairStatisticsWindow::buildFilters(QVBoxLayout* outer)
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

    departmentLabel = new QLabel("部门", this);
    departmentBox = new QLineEdit(this);
    lookReadOnly(departmentBox);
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

bool RepairStatisticsWindow::eventFilter(QObject* o, QEvent* e)
{
    if (o == orderGrid->horizontalHeader()->viewport()) {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            m_headingDrag = true;
        // The heading's own handling (a drag's end, a double click's fit) is done first.
        if (e->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, this, [this] { keepDraggedWidths(); });
    }
    // The minutes box takes digits, ".", "-", Backspace and Enter; anything else typed beeps.
    if (o == thresholdBox && e->type() == QEvent::KeyPress) {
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

void RepairStatisticsWindow::keepDraggedWidths()
{
    m_headingDrag = false;
    for (int col : std::exchange(m_draggedColumns, {}))
        if (col < orderGrid->Cols() && !orderGrid->isColumnHidden(col - orderGrid->FixedCols()))
            m_userWidths[col] = orderGrid->pixelsToTwips(orderGrid->columnWidth(col - orderGrid->FixedCols()));
    showUserWidths();
}

void RepairStatisticsWindow::showUserWidths()
{
    const QList<ListColumnLayout>& layout = m_list->layout();
    for (const auto& [col, twips] : m_userWidths) {
        orderGrid->setColWidth(col, twips);
        // A column held to a share of the grid shows as wide as the user made it, past the share too.
        if (col < layout.size() && layout[col].fit == ColumnFit::Widen)
            orderGrid->setColWidthLimited(col, true, twips);
    }
}

void RepairStatisticsWindow::updateActions()
{
    searchButton->setEnabled(!m_departments->accepted().isEmpty());
    searchBox->setVisible(bySearchCheck->isChecked());
}

void RepairStatisticsWindow::Form_Load()
{
    try {
        m_departments->load(gConn);
        const QDate today = Clock::today();
        const QDate first(today.year(), today.month(), 1);
        fromBox->setDateTime(QDateTime(first, QTime(0, 0)));
        toBox->setDateTime(QDateTime(first.addMonths(1), QTime(0, 0)).addSecs(-60));
        orderGrid->setRows(1);
        hasSpecialRight = statistics::hasSpecialRight(gConn, gDeptCode, gPostCode);
        if (m_departments->select(gDeptCode)) {
            m_departments->accept(gDeptCode);
            departmentBox->setText(departmentTree->currentItem()->text(0));
            departmentTree->scrollToItem(departmentTree->currentItem());
        }
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description, QString(), Program::exeName());
    }
    resize(1300, 780);
    updateActions();
}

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
    listPlaces();
    departmentTree->hide();
    updateActions();
}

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

std::optional<QStringList> RepairStatisticsWindow::choosableDepartments() const
{
    if (hasSpecialRight)
        return std::nullopt;
    QStringList out;
    // The user's own department and everything below it.
    std::vector<const QTreeWidgetItem*> open;
    if (const QTreeWidgetItem* own = departmentTree->node(DepartmentTree::key(gDeptCode)))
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

void RepairStatisticsWindow::listPlaces()
{
    placeBox->clear();
    placeBox->addItems({"自用部位", "公共部位"});
    try {
        placeBox->addItems(statistics::places(gConn, m_departments->accepted()));
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description, QString(), Program::exeName());
    }
    placeBox->setCurrentIndex(-1);
}

void RepairStatisticsWindow::searchCheckToggled()
{
    if (!bySearchCheck->isChecked())
        searchBox->clear();
    updateActions();
}

void RepairStatisticsWindow::listOrders()
{
    const QString title = Program::exeName();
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
    for (const auto& r : required)
        if (r.check->isChecked() && r.combo->currentIndex() < 0) {
            MsgBox(QString::fromUtf8(r.message), vbInformation, title);
            return;
        }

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
    if (byStageCheck->isChecked())
        f.stage = statistics::Stage(stageBox->currentIndex() + 1);
    f.withFollowUps = withFollowUpCheck->isChecked();
    if (bySearchCheck->isChecked()) {
        f.search = searchFieldBox->currentIndex() == 0 ? statistics::Search::Address : statistics::Search::Repairman;
        f.text = searchBox->text();
    }

    WaitCursor wait;
    const double threshold = timeliness::thresholdOf(thresholdBox->text());
    const QDateTime now = Clock::now();
    const QDateTime wallNow(now.date(), now.time(), Qt::UTC);
    auto put = [&](const statistics::Order& o, bool followUpRow) {
        m_list->put(o, followUpRow, 及时情况判定(o.requested, o.appointment, o.started, wallNow, threshold));
    };
    // The former list goes first: the new one is written in the room it leaves.
    m_list->begin();
    try {
        if (!f.withFollowUps) {
            statistics::eachOrder(gConn, f, [&put](const statistics::Order& o) { put(o, false); });
        } else {
            // Each order's follow-up is read after the orders, on the same connection.
            const std::vector<statistics::Order> orders = statistics::list(gConn, f);
            // Only follow-up rows can list an order twice.
            QSet<QString> listed;
            // A follow-up order is listed only when the user could have chosen its department.
            const std::optional<QStringList> departments = choosableDepartments();
            for (const statistics::Order& o : orders) {
                // Already listed under the order it continues: its own follow-up still comes next.
                if (!listed.contains(o.number)) {
                    listed.insert(o.number);
                    put(o, false);
                }
                for (const statistics::Order& later : statistics::followUp(gConn, o.followNumber, departments)) {
                    listed.insert(later.number);
                    put(later, true);
                }
            }
        }
    } catch (const DbError& e) {
        m_list->begin();
        m_list->end();
        showUserWidths();
        reportDbError(e, DbErrorStyle::Description, QString(), title);
        return;
    }
    m_list->end();
    showUserWidths();
    // What the reading held (a server's whole result) is freed below the lines just written.
    releaseFreedMemory();
}

const RepairStatisticsWindow::Line* RepairStatisticsWindow::lineAt(int gridRow) const { return m_list->lineAt(gridRow); }

void RepairStatisticsWindow::selectClickedRow()
{
    if (orderGrid->Rows() <= 1 || orderGrid->Row() < 1)
        return;
    orderGrid->selectRow(orderGrid->Row() - 1);
}

void RepairStatisticsWindow::showOrderOnSheet()
{
    if (orderGrid->Rows() <= 1 || orderGrid->Row() < 1)
        return;
    const int row = orderGrid->Row();
    orderGrid->selectRow(row - 1);
    const Line* line = m_list->lineAt(row);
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
    const bool open = Forms::instance<TaskSheetViewWindow>() != nullptr;
    auto* view = Forms::load<TaskSheetViewWindow>();
    view->fillFromOrder(rs, 0);
    if (!open)
        Forms::show<TaskSheetViewWindow>();
}

void RepairStatisticsWindow::exportList()
{
    auto* excel = Forms::load<ExportWindow>();
    excel->setSource(orderGrid, "报修统计", "报修统计");
    Forms::show<ExportWindow>();
}
